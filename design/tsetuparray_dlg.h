// "Operations with block arrays": enables, disables, deletes or moves a
// contiguous range of the blocks behind the stripper, any number of times
// until Quit; each executed operation renews the main window's blocks.
#pragma once

#include <QDialog>

class BLOCK;
class QRadioButton;

namespace Ui {
class TSetupArrayDlg;
}

class TSetupArrayDlg : public QDialog
{
    Q_OBJECT
public:
    // firstRow, lastRow: the selected rows of the design table (the target
    // is row 0), preset as the two ends of the range.
    TSetupArrayDlg(QWidget *parent, int firstRow, int lastRow);
    ~TSetupArrayDlg() override;

    int Mode() const { return mode; }
    int RangeCount() const { return rangeCount; }

signals:
    void sendRenewBlocks();

public slots:
    void CmOk();
    void CmCancel();
    void CmComboBoxBeenChanged();
    void CmRBmode();

private:
    void FillBlockLists();

    Ui::TSetupArrayDlg *form;
    bool ready = false;
    QRadioButton *modeButtons[5] = {};
    int mode = 0;
    int rangeCount = 0;
    int firstIndex = -1, lastIndex = -1, afterIndex = -1;
    BLOCK *firstBlock = nullptr, *lastBlock = nullptr, *afterBlock = nullptr; // the blocks of those entries
};
