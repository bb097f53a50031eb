// The transmission statistics of a fragment; an empty window so far.
#pragma once

#include <QDialog>

namespace Ui {
class TShowRateDlg;
}
class Creglage;

class TShowRateDlg : public QDialog
{
    Q_OBJECT

public:
    TShowRateDlg(QWidget *parent, Creglage *fragment);
    ~TShowRateDlg() override;

private:
    Ui::TShowRateDlg *form;
    Creglage *fragment;
};
