// "Load Q5800 settings": reads a settings printout of the Q5800 separator's
// control system and applies the values the user picks to the loaded
// separator configuration, which is then recomputed and saved under a new
// name. Four numbered steps: open the extended configuration, choose a
// printout, read it, apply it. Modeless; deleted when closed.
#pragma once

#include "files/separator_printout.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class Q5800printoutDlg;
}

class Q5800printoutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit Q5800printoutDlg(QWidget *parent);
    ~Q5800printoutDlg() override;

    // Byte flags, 0 or 1.
    uint8_t ready = 0;        // construction finished; the display may be refreshed
    uint8_t fileSelected = 0; // PrintoutFilePath names a file that opened
    uint8_t loaded = 0;       // a printout has been read since the file was chosen
    uint8_t calculated = 0;   // the values were applied since the last read
    SeparatorPrintout printout;

signals:
    void sendCmFileOpenQ5800();
    void sendCmMatrixEnvelope();
    void sendCmRenewBlocks();
    void sendCmFileSaveAs();
    void sendCmEBlockRecalculate1();
    void sendCmRefresh();
    void sendCmSaveQuadFields();

public slots:
    void CmOk();
    void CmHelp();
    void CmCancel();
    void CmBrowse();
    void CmView();
    void CmLoad();
    void CmLoad_Q5800();
    void CmCalculate();
    void CmMapPlot();
    void CmMakeQuadScratch();
    void EnPathChanged();

private:
    void Refresh();
    void StoreCheckStates();
    QString MaterialText(Compound &material) const;
    static QString SlitText(const double edges[2]);

    Ui::Q5800printoutDlg *ui;
    QLabel *titleLabels[3];
    QCheckBox *useBoxes[15];
    QLabel *valueLabels[15];
};
