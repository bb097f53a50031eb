// The Coulomb-fission settings dialog: how the excitation of the fissioning
// beam is described (the average of its EM-fission de-excitation function,
// or an excitation energy and cross section typed by hand), the fission and
// evaporation settings, the five plots of the electromagnetic excitation and
// of the fission fragments, and the normalisation of the fragment plots.
//
// OK writes the three options of the "CoulombFission" group; Cancel, Esc and
// the close button leave them. The normalisation radios act at once.
#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;
namespace Ui {
class TMechanismCoulombFissionDlg;
}

// How the Coulomb-fission fragment plots weight their excitation energies:
// 0 total fission 1 mb at every energy, 1 the beam's EM-fission function.
// 1 at start, never saved.
extern int FissionCSNormalizationMode;
// The remembered choices of the fragment excitation-function plot: the show
// mode (0 final results, 1 with the intermediate ones) and the number of
// isotopes (0 all). Both 0 at start, never saved.
extern int ExcitationPlotMode;
extern int ExcitationPlotIsotopes;

// Builds the dialog's Designer form alone on a dialog, as designed (nothing
// filled from the options, no connection); the widgets belong to the dialog.
void SetupCoulombFissionForm(QDialog &dialog);

class TMechanismCoulombFissionDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TMechanismCoulombFissionDlg(QWidget *parent);
    ~TMechanismCoulombFissionDlg() override;

signals:
    void sendClearCalculation();
    void sendRedrawSetup();

public slots:
    void CmFissionProperties();
    void CmEMexcitationPlot();
    void CmEMexcitationEnergyPlot();
    void CmFissionFragmentsPlot0();
    void CmFissionFragmentsPlot1();
    void CmExcitationFunctionPlot();
    void CmRBmodeNormalization();
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmApply();
    void CmPrefragment();
    void CmRBpoints();

private:
    void EnableManualEdits();
    void EmitSettingsChanged();

    Ui::TMechanismCoulombFissionDlg *form;
    bool ready = false;
    QRadioButton *pointsRadio[3];
    QLineEdit *excitationEdit;
    QLineEdit *crossSectionEdit;
};
