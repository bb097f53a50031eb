// "Abrasion-Fission": the abrasion-fission mechanism's settings. Fragments
// come from the fission of prefragments that abrasion left excited; the
// excitation energies are split into a low, a middle and a high region, each
// represented by one fissile nucleus with its cross section and mean
// excitation energy. The dialog chooses the region that is the production
// mechanism (4, 5 or 6), the regions calculated besides it, the three nuclei,
// the two region boundaries and the coefficients where the abrasion-ablation
// estimate stops; its right half estimates the regions from a cascade of the
// beam (the hints) and plots their excitation functions. Editing is live;
// Cancel, Esc and the close button put everything back.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TAbrasionFissionDlg;
}
class AbrasionFissionSettings;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// True while the abrasion-fission dialog is open.
extern bool AbrasionFissionDialogOpen;

class TAbrasionFissionDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TAbrasionFissionDlg(QWidget *parent = nullptr);
    ~TAbrasionFissionDlg() override;

    bool Calculated() const { return calculated; }

signals:
    void sendClearCalculation();
    void sendRedrawSetup();
    void sendMakeBadSecReactions();

public slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmRB();
    void make_static();
    void CmPut0() { ChooseNucleus(0); }
    void CmPut1() { ChooseNucleus(1); }
    void CmPut2() { ChooseNucleus(2); }
    void EnChangeEnergyCs();
    void CmEb();
    void CmZb();
    void CmFissionProperties();
    void CmPrefragment();
    void CmExE();
    void CmPlotFissileNuclei();
    void CmRestore();
    void CmOpenFile();
    void CmCalculate();
    void CmCalculateAll();
    void CmPlot();
    void CmPutHint0() { PutHint(0); }
    void CmPutHint1() { PutHint(1); }
    void CmPutHint2() { PutHint(2); }
    void CmPutHintAll();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ApplyRegionChoice();
    void FillRegionEdits();
    void EmitSettingsChanged();
    void StoreRegionUse();
    bool CheckBoundaries();
    bool CheckStopCoefficients();
    void UpdateHints();
    void ChooseNucleus(int region);
    void PutHint(int region);
    // Region radios from the mechanism and use boxes from the region bits.
    void SetRegionControls();

    Ui::TAbrasionFissionDlg *form;
    bool ready = false;
    bool calculated = false;
    // What Cancel puts back.
    std::unique_ptr<AbrasionFissionSettings> backup;
    double backupZb = 0, backupNb = 0, backupE1 = 0, backupE2 = 0;
    int backupHML = 0, backupMechanism = 0;

    QRadioButton *regionRadio[3];
    QCheckBox *useBox[3];
    QPushButton *nucleusButton[3];
    QLineEdit *excitationEdit[3];
    QLineEdit *crossSectionEdit[3];
};
