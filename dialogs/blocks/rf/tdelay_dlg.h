// The editor of a delay block: the three factors a fragment's transmission
// is multiplied by (survival over a hold-up time, a fixed efficiency and an
// efficiency read from a file against the rate), each switched on by itself
// and given for light, medium and heavy fragments split at two mass numbers.
// Use flags and mass numbers go into the block as they are edited, files
// when their dialog is accepted, values on OK. Cancel, Esc and the close
// button give back the three records as they were at opening.
#pragma once

#include "optics/block_delay.h"

#include <QDialog>

class QCheckBox;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSignalMapper;
class TGraph;
namespace Ui {
class TDelayDlg;
}

class TDelayDlg : public QDialog
{
    Q_OBJECT
public:
    TDelayDlg(QWidget *parent, BLOCK *block);
    ~TDelayDlg() override;

    BLOCK *Block() const { return block; }
    int Mode() const { return 0; }
    // The window CmPlot opened last (null when it drew nothing).
    TGraph *LastPlot() const { return lastPlot; }

signals:
    void sendCmRefresh();
    void sendClearCalculation();

public slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmGeneral();
    void CmCheckTime();
    void CmCheckEff();
    void CmCheckRate();
    void ValidTime();
    void ValidEff();
    void ValidRate();
    void CmPlot(int index);
    void CmFile(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The widgets of one record: use box, mass cells and their repeats.
    struct RecordControls
    {
        QCheckBox *use;
        QLineEdit *mass[2];
        QLabel *repeat[2];
    };
    void CheckRecord(EffStruct &record, const RecordControls &c, QLineEdit *const values[3]);
    void ReadMasses(EffStruct &record, const RecordControls &c);

    BLOCK_Delay *block;
    EffStruct savedTime, savedRate, savedEff;
    bool ready = false;
    RecordControls time{}, eff{}, rate{};
    QLineEdit *timeValues[3] = {};
    QLineEdit *effValues[3] = {};
    // The texts the value cells were opened with (three significant digits).
    QString shownTimes[3], shownEffs[3];
    QPushButton *fileButtons[3] = {};
    QPushButton *plotButtons[3] = {};
    // The class index (0 to 2) of a clicked File or Plot button.
    QSignalMapper *fileMapper = nullptr;
    QSignalMapper *plotMapper = nullptr;
    TGraph *lastPlot = nullptr;
    Ui::TDelayDlg *ui;
};
