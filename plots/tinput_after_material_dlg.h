// "Charge Distribution plot AFTER:": the block of matter after which a plot
// shows the fragment. Lists the target and every enabled matter block after
// it; OK writes the chosen block through the caller's pointer and gives 1,
// Cancel or closing gives 0 and leaves the pointer alone.
#pragma once

#include <QDialog>

class BLOCK;
class QComboBox;

namespace Ui {
class TInputAfterMaterialDlg;
}

class TInputAfterMaterialDlg : public QDialog
{
    Q_OBJECT
public:
    TInputAfterMaterialDlg(QWidget *parent, BLOCK **block);
    ~TInputAfterMaterialDlg() override;

public slots:
    void CmOk();
    void CmCancel();

private:
    Ui::TInputAfterMaterialDlg *form;
    BLOCK **block; // the caller's; written only by OK
    QComboBox *combo; // the form's block list
};
