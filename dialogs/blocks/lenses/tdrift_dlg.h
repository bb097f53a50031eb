// The drift block editor: the block's kind (beam-line section, standard
// drift, magnetic multipole, electrostatic quadrupole, finger slits), the
// settings dialog of each kind, slits, the optical matrix, the general
// settings, and what the set-up scheme shows for the block. A kind change
// goes into the block at once; Cancel puts back the kind, the length, the
// effective length and the own matrices of the opening. Result 1 after OK.
#pragma once

#include "dialogs/blocks/lenses/lens_editing.h"

#include <QDialog>

class BLOCK_Drift;
class QCloseEvent;
class QKeyEvent;
class QRadioButton;
namespace Ui {
class TDriftDlg;
}

class TDriftDlg : public QDialog
{
    Q_OBJECT
public:
    TDriftDlg(QWidget *parent, BLOCK_Drift *block);
    ~TDriftDlg() override;

    BLOCK_Drift *Block() const { return block; }
    bool ModeChanged() const { return modeChanged; }

signals:
    void sendRefresh();

public slots:
    void CmOk();
    void CmCancel();
    void CmRB();
    void CmStandardOMcalculate();
    void CmMultipole();
    void CmEQuadrupole();
    void CmFinger();
    void CmSlits();
    void CmOptic();
    void CmGeneral();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ShowLengths();
    void EnableSettings(int kind);

    BLOCK_Drift *block;
    Ui::TDriftDlg *ui;
    bool ready = false;
    bool modeChanged = false;
    bool kindClicked = false; // a mode click happened: Cancel restores the opening
    QRadioButton *modeButtons[5];
    QRadioButton *showButtons[4];
    // The opening.
    int openingKind = 0;
    double openingLength = 0, openingLeff = 0;
    OwnMapsCopy openingMaps;
};
