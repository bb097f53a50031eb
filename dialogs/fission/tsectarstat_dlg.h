// The statistics of fragment production in the materials after the target,
// opened from the fragment-production options; run modally. For now its
// window alone: its title and the button that closes it.
#pragma once

#include <QDialog>

namespace Ui {
class TSecTarStatDlg;
}

class TSecTarStatDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TSecTarStatDlg(QWidget *parent);
    ~TSecTarStatDlg() override;

public slots:
    void CmCancel();

private:
    Ui::TSecTarStatDlg *form;
};
