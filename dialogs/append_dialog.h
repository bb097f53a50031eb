// The dialog of the append command: which block of the current chain the
// blocks of another file are appended after (the stripper or an enabled
// block behind it).
#pragma once

#include <QDialog>

class BLOCK;
class QComboBox;
namespace Ui {
class TAppendDlg;
}

class TAppendDlg : public QDialog
{
    Q_OBJECT
public:
    // Lists the stripper and every enabled block after it, the last one
    // selected; OK stores the chosen block through chosen.
    TAppendDlg(QWidget *parent, BLOCK **chosen);
    ~TAppendDlg() override;

    QComboBox *Combo() const { return combo; }

public slots:
    void CmOk();
    void CmCancel() { reject(); }

private:
    BLOCK **output;
    QComboBox *combo;
    Ui::TAppendDlg *ui;
};

// Runs the dialog modally, without parent: the chosen block, or null when
// cancelled.
BLOCK *ChooseBlockToAppendAfter();
