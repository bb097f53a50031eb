// The production-mechanism dialog: the reaction that makes the fragments
// (one radio per mechanism, the three abrasion-fission regions sharing one),
// the further mechanisms whose yields a run computes besides it, and on
// three more tabs the energy-loss, straggling, charge-state and mass/isomer
// data-base options. Each mechanism's settings dialog opens from its row.
//
// The mechanism, the set of further mechanisms and the names of the user
// mass file and of the isomer data base change at once while the dialog is
// open, so that the settings dialogs opened from here see the new choice;
// Cancel, Esc and the close button put them back and tell nobody. Every
// other option is written by OK, which then tells the main window what
// changed (RedrawSetup, ClearCalculation, then RedrawSetup again or
// NewSettings when the mechanism changed).
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>

#include <cstdint>

class QCheckBox;
class QPushButton;
class QRadioButton;
namespace Ui {
class TMechanismDlg;
}

// The abrasion-fission region the single "Abrasion-Fission" radio chooses:
// 0 low, 1 middle, 2 high excitation (mechanism 4 + region).
extern uint32_t AbrasionFissionRegion;

class TMechanismDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TMechanismDlg(QWidget *parent = nullptr);
    ~TMechanismDlg() override;

    // The position (0..8) of the checked mechanism radio; -1 when none is
    // (opened on production in a block, before the user picks one).
    int RadioSlot() const { return radioSlot; }
    // The scheme picture shown for a radio slot: 0..6, -1 for none.
    static int PictureOfSlot(int slot);
    int ShownPicture() const { return shownPicture; }

public slots:
    void RB();
    void CmCheckCalc();
    void CmFragmentation();
    void CmFusionResidual();
    void CmFusionFission();
    void CmCoulombFission();
    void CmAbrasionFission();
    void CmPrefragment();
    void CmChargeStatesSuppression();
    void CmCBCharge(int);
    void CmCBStragEne(int);
    void RB_EC();
    void CmDatabase();
    void CmUserFileName();
    void CmIsomerDB();
    void CmUserDBF();
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmHelpEnergyCharge();
    void CmHelpLeon();
    void CmHelpStraggling();
    void CmClear();

signals:
    void sendRedrawSetup();
    void sendClearCalculation();
    void sendNewSettings();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FillOptionTabs();
    void WriteOptionTabs();
    void ReplaceMassTables(int a, int b, int c);
    void ShowMechanismPicture(int slot);
    void UpdateSettingsButtons();
    void UpdateAdditionalMechanisms();
    void SyncReactionSetFromChecks();
    void UpdateChargeStateControls();
    void UpdateStragglingControls();
    void RestoreOnCancel();
    QString ChooseDataFile(const QString &filter);
    int CurrentMechanism() const;

    Ui::TMechanismDlg *form;
    bool ready = false;
    int savedMechanism = 0;
    uint32_t savedReactionSet = 0;
    int radioSlot = -1;
    int shownPicture = -1;
    QString configFolder;
    QString savedMassFile, savedIsomerFile, savedUserDBFile; // absolute, as at opening
    QPixmap pictures[7];
    QRadioButton *radios[9] = {};
    QPushButton *settings[9] = {};
    QCheckBox *boxes[9] = {};
};
