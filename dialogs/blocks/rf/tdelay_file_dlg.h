// The efficiency file of one mass class of a delay block's rate factor:
// chosen, looked at or cleared. The dialog works on a copy of the term and
// hands it back only on OK (or Return / Enter); Cancel, Esc and the close
// button leave the term as it was. A cancelled file chooser leaves the
// earlier file, and what is shown of it, as they were.
#pragma once

#include "optics/block_delay.h"

#include <QDialog>
#include <QString>

class QKeyEvent;
class QLabel;
class QPushButton;
namespace Ui {
class TDelayFileDlg;
}

class TDelayFileDlg : public QDialog
{
    Q_OBJECT
public:
    TDelayFileDlg(QWidget *parent, EfficiencyTerm *term);
    ~TDelayFileDlg() override;

    const EfficiencyTerm &Copy() const { return copy; }
    bool HasFile() const { return hasFile; }
    const QString &FullPath() const { return fullPath; }

public slots:
    void CmOk();
    void CmCancel();
    void CmOpen();
    void CmView();
    void CmNofile();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ShowFileState();

    EfficiencyTerm *term;
    EfficiencyTerm copy;
    bool hasFile = false;
    QString fullPath;
    QString shownName;
    Ui::TDelayFileDlg *ui;
};
