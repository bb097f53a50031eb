// The dialog of the two-fragment registration-efficiency batch: the ZN list
// to run (its nuclei counted at once), the table to write and the number of
// Monte-Carlo events per nucleus. The file names and the event count are
// kept for the next opening (ZNInputFile, ZNOutputFile, TwoBodyMaxEvents).
#pragma once

#include <QDialog>

namespace Ui {
class TES_BatchDlg;
}

class TES_BatchDlg : public QDialog
{
    Q_OBJECT
public:
    // count receives the number of nuclei of the input list whenever the
    // list is read (0 when it cannot be).
    TES_BatchDlg(QWidget *parent, int *count);
    ~TES_BatchDlg() override;

    Ui::TES_BatchDlg *Form() const { return form; }
    bool InputValid() const { return inputValid; }

public slots:
    void CmOk();
    void CmHelp();
    void CmCancel();
    void CmBrowse();
    void CmBrowseO();
    void CmView();

private:
    void ReadInput();
    void UpdateView();

    Ui::TES_BatchDlg *form;
    int *count;
    bool inputValid = false;
    int nuclei = 0;
    bool ready = false;
};
