// The settings of the projectile-fragmentation mechanism: the model of the
// fragment's velocity after the reaction and the model of the width of its
// momentum distribution with their options, the cross-section model with the
// coefficients of the modified EPAX 2.15 and the "FAST" abrasion-ablation
// mode. Beside each model stands what it gives for the settings fragment,
// and the values the program uses with the present choice.
//
// The model choices and their parameters change at once while the dialog is
// open, so that the values shown and the dialogs opened from here use them;
// Cancel puts back the values of opening and tells nobody; Esc and the
// close button only close the window, leaving the edits in force. The cross-section model, the FAST mode and the EPAX coefficients
// are written by OK, which then tells the main window to redraw the set-up
// and that the results are stale. After OK the velocity model is the
// convolution exactly when the width method is.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
namespace Ui {
class TFragmentationDlg;
}

class TFragmentationDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TFragmentationDlg(QWidget *parent);
    ~TFragmentationDlg() override;

    Ui::TFragmentationDlg *Ui() const { return form; }
    // The folder the characteristic file is proposed in.
    const QString &DefaultFolder() const { return defaultFolder; }

public slots:
    void RB();
    void CmGenerateFile();
    void CmExceed();
    void CmPfaff();
    void CmPfaffExclude();
    void CmSymmetry();
    void ValidCBApf();
    void ValidV();
    void ValidEB();
    void ValidShift();
    void ValidG();
    void Valid_VMorr();
    void Valid_Asym();
    void RB2();
    void ValidS0();
    void ValidSD();
    void ValidSM();
    void ValidSC();
    void ValidCorrect();
    void CmFriedman();
    void CmPrefragment();
    void CmEx();
    void CmClear();
    void CmCBCrossSection();
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmAsymHelp();
    void CmConvolution();

signals:
    void sendRedrawSetup();
    void sendClearCalculation();
    void sendNewSettings();

private:
    void ShowModelValues();
    void ShowBorrelRatio();
    // Checks radio index of the group alone (none for an index outside it).
    static void CheckRadio(QRadioButton *const *radios, int count, int index);
    // The coupling of the two groups: the notice, the other group's radio
    // checked without running its slot, then follow (that slot) once.
    void SwitchOtherModel(const char *notice, QRadioButton *const *radios, int count, int index,
                          void (TFragmentationDlg::*follow)());
    void RestoreSaved();
    // The number of a live edit when it is one within the edit's range.
    static bool Acceptable(const QLineEdit *edit, double &value);

    Ui::TFragmentationDlg *form;
    bool ready = false;
    bool constructed = false;
    bool settingIsBeam = false;
    QString defaultFolder;
    // The values of opening, put back by Cancel.
    int savedWidthMethod = 0;
    int savedCorrection[2] = {0, 0};
    double savedSigma0 = 0, savedSigmaD = 0, savedSigmaM = 0, savedSigmaConv = 0;
    double savedV0 = 0, savedBinding = 0, savedShift = 0, savedGSurface = 0;
    double savedKMorr = 0, savedKMorrHalf = 0, savedAsymmetry = 0;
    int savedVelocityModel = 0, savedRamiPrefragment = 0, savedExceed = 0, savedSymmetry = 0, savedPfaff = 0,
        savedChargeExchangePfaff = 0;
    double twoBodyRatio = 0;
    double cmRatio = 0;
    QRadioButton *velocityRadios[6] = {};
    QRadioButton *widthRadios[4] = {};
    QLineEdit *coefficientEdits[5] = {};
};
