// The fission-fragment model that every fission mechanism shares: how the
// fragments' total excitation energy is found (dissipated energy, or the
// reaction Q-value with its parameter f), the width of the fragment
// excitation, the angular distribution and its cut by momentum slits,
// odd-even corrections and post-scission evaporation, the deformations at
// scission with the tip distance of the kinetic-energy systematics, and the
// two shell valleys of the mass split.
//
// The shell cells are live: each keystroke writes every valid shell value
// into the options record, so the potential plot shows them as typed; the
// Cancel button puts back the shells found at opening (Esc and the close
// button only reject: the live shells stay). The other
// settings are written at OK. OK refuses invalid shell cells (nothing
// written); an f outside 0 < f <= 0.2 keeps the stored f and the dialog
// open, but the other settings are written.
#pragma once

#include "core/state/fission_shell.h"

#include <QDialog>

class QLineEdit;
namespace Ui {
class TFissionPropertiesDlg;
}

class TFissionPropertiesDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TFissionPropertiesDlg(QWidget *parent);
    ~TFissionPropertiesDlg() override;

signals:
    void sendClearCalculation();
    void sendRedrawSetup();

public slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmHelp2();
    void CmShells();
    void CmPlotPotential();
    void CmPutOriginal();
    void CmPutOriginal2();
    void CM_FisCS_Suppression();
    void CmEEmode();

private:
    void ApplySettings();
    // Writes six texts into the shell cells and checks them once.
    void PutShellTexts(const char *const (&texts)[6]);

    Ui::TFissionPropertiesDlg *form;
    bool ready = false;
    bool shellError = false;
    bool valueError = false; // f, or a width, deformation or tip distance out of range, at the last OK
    FissionShell backup[2];
    QLineEdit *shellCells[2][3]; // position, strength, curvature of each channel
};
