// Choosing a nucleus with its charge states: Z and A, OK, Cancel, and a pick
// on the chart of nuclides. Least form: the nucleus only.
#pragma once

#include <QDialog>

namespace Ui {
class d_CN2_Dlg;
}
class Creglage;

class d_CN2_Dlg : public QDialog
{
    Q_OBJECT
public:
    // Edits fragment on OK; *result becomes 1 on OK, 2 for a pick on the
    // chart and stays as it was on Cancel.
    d_CN2_Dlg(QWidget *parent, Creglage *fragment, int *result, const QString &title);
    ~d_CN2_Dlg() override;

    int ChosenZ() const;
    int ChosenA() const;

public slots:
    void accept() override;
    void PickOnChart();

private:
    Ui::d_CN2_Dlg *form;
    Creglage *fragment;
    int *result;
};
