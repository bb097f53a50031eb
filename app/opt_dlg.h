// "Preferences": the settings that belong to no block and no reaction. The
// start-up configuration and option files, the working folder, the rate
// threshold, the numbers of distribution points, the charge-state mode, the
// rigidity reference of the momentum distribution, the cross-section source,
// what the chart of nuclides shows, the views and sounds of the main window
// and a few debugging switches; and the doors to six other option dialogs.
//
// The widgets are filled once from the global state. OK stores them, writes
// the ini file of preferences and tells the main window what must be
// recomputed or redrawn; Cancel, the close button and Esc change nothing.
#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class TOptDlg;
}
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TOptDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TOptDlg(QWidget *parent = nullptr);
    ~TOptDlg() override;

    // The point counts the combos offer.
    static constexpr int PointChoiceCount = 7;
    static const int PointChoices[PointChoiceCount];
    // The index of the first choice not below count; beyond the largest
    // choice, the index of fallback.
    static int PointChoiceIndex(int count, int fallback);

    Ui::TOptDlg *Form() const { return form; }

signals:
    void sendNewSettings();
    void sendRefresh();
    void sendClearCalculation();
    void sendActivateIsoTable();

public slots:
    void CmOk();
    void CmHelp();
    void CmCancel();
    void CmBrowse();
    void CmBrowseOpt();
    void CmPlotOptions();
    void CmSchemeOptions();
    void CmTargetOptimization();
    void CmFileCS();
    void CmLocation();
    void CmFontSize();
    void RB_directory();
    void RB_charge();
    void RB_FILE_CS();

private:
    void Fill();
    // The file chosen in folder (the current folder when it is missing), or
    // an empty text when the file dialog was cancelled.
    QString AskFile(const QString &folder, const QString &filter);

    int chargeStateMode = 0;
    int workInRoot = 0;
    bool fourWayRigidity = false;
    bool ready = false;
    QString startConfigurationFile;
    QString startOptionsFile;

    Ui::TOptDlg *form;
    QLineEdit *threshold;
    QComboBox *points[3];
    QComboBox *displays[2];
    QRadioButton *rigidity[4];
    QLabel *configurationLabel;
    QLabel *optionsLabel;
    QPushButton *fileCSButton;
};
