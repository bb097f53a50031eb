#include "design/tshowchstoptim_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "matter/global/charge_exchange.h"

#include "ui_tshowchstoptim_dlg.h"

#include <QIcon>
#include <QLabel>

#include <algorithm>

TShowChStOptimDlg::TShowChStOptimDlg(QWidget *parent, const ChargeStateSetRecord &stats)
    : QDialog(parent), form(new Ui::TShowChStOptimDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // Percentages of all combinations; none counts as one.
    const double base = std::max(stats.visited, 1) * 0.01;
    const int zero = stats.visited - stats.skipped - stats.stored - stats.failed;
    form->label_CSO_ALL->setNum(stats.visited);
    form->label_CSO_ZERO->setNum(zero);
    form->label_CSO_GOOD->setNum(stats.stored);
    form->label_CSO_OPTIM->setNum(stats.skipped);
    form->label_CSO_LAST->setNum(stats.failed);
    auto percent = [base](int count) { return numberZero(count / base, 'f', 2, 0); };
    form->label_CSO_RATIO_ZERO->setText(percent(zero));
    form->label_CSO_RATIO_GOOD->setText(percent(stats.stored));
    form->label_CSO_RATIO_OPTIM->setText(percent(stats.skipped));
    form->label_CSO_RATIO_LAST->setText(percent(stats.failed));
    if (CurrentFragment) form->label_CSO_STAT_NUCLEUS->setText(QString::fromLatin1(CurrentFragment->GetName(10)));
}

TShowChStOptimDlg::~TShowChStOptimDlg()
{
    delete form;
}

void TShowChStOptimDlg::on_pbOk_clicked()
{
    accept();
}
