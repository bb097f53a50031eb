// The rays generator: prepares a Monte-Carlo run that writes the output ray
// file (which fields at which locations, how many rays, the output mode, the
// unit, the file format and name) and the plot that accompanies it. The
// controls act on a working copy of the settings; Run checks the counts and
// stores it, Quit stores nothing. Beside it, the note on the detector
// resolutions the rays can carry.
#pragma once

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
struct RayFileSettings;
namespace Ui {
class TCN_MC_file_Dlg;
class resolutionInfo;
} // namespace Ui

class TCN_MC_file_Dlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int FieldRows = 15;
    static constexpr int LocationRows = 12;
    static constexpr int MaxRays = 1000000;
    // settings: the record Run stores into (CurrentRayFileSettings);
    // blockIndex: the caller's block of the plot, read here and written on
    // Run; sourceMode: the caller's isotope source (0 one fragment, 1 group
    // already calculated, 2 isotope list file, 3 input rays file).
    TCN_MC_file_Dlg(QWidget *parent, RayFileSettings *settings, int *blockIndex, int sourceMode);
    ~TCN_MC_file_Dlg() override;

    const RayFileSettings &WorkingCopy() const { return *work; }

public slots:
    void CmOk();
    void CmCancel();
    void CmUnit();
    void CmChangeN();
    void CmChangeLoc();
    void CmBrowse();
    void CmRBmode();
    void CmResolution();

protected:
    // The save-file dialog; an empty name when cancelled.
    virtual QString AskSaveFile(const QString &start);

private:
    void FillControls();
    void UpdateControls();
    // The field choices and the number-column box into the working copy,
    // so that refilling the controls keeps them.
    void TakeChoices();
    void DescribeSource();
    void DescribeGate();
    // The count in a cell checked against 1..high; false after the warning
    // that names the cell.
    bool CheckCount(int value, int high, const char *cell);

    RayFileSettings *settings;
    RayFileSettings *work;
    int *blockIndex;
    int sourceMode;
    bool filling = false;
    int locationCount = 0;
    QComboBox *fieldCombos[FieldRows];
    QLabel *fieldLabels[FieldRows];
    QComboBox *locationCombos[LocationRows];
    QLabel *locationLabels[LocationRows];
    QButtonGroup *modes;
    Ui::TCN_MC_file_Dlg *form;
};

// The note on the detector resolutions that the rays generator can use.
class resolutionInfo : public QDialog
{
    Q_OBJECT

public:
    explicit resolutionInfo(QWidget *parent = nullptr);
    ~resolutionInfo() override;

public slots:
    void CmOk();

private:
    Ui::resolutionInfo *form;
};
