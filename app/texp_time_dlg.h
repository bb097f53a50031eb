// The window that shows how long a complete rate run took, as hours,
// minutes and seconds and as seconds.
#pragma once

#include <QDialog>

namespace Ui {
class TExpTimeDlg;
}
class QLabel;

class TExpTimeDlg : public QDialog
{
    Q_OBJECT

public:
    TExpTimeDlg(QWidget *parent, long long seconds);
    ~TExpTimeDlg() override;

    QLabel *ClockLabel() const;
    QLabel *SecondsLabel() const;

public slots:
    void CmCancel();

private:
    Ui::TExpTimeDlg *form;
};
