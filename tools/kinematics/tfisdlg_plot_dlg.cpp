#include "tools/kinematics/tfisdlg_plot_dlg.h"

#include "ui_tfisdlg_plot_dlg.h"

#include "transmission/mc_two_body.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <algorithm>
#include <cmath>

TFisDlgPlotDlg::TFisDlgPlotDlg(QWidget *parent, TwoBodyMC *settingsIn, const TwoBodyReactionTable *,
                               const char *title, int, DiffCS *, int)
    : QDialog(parent), settings(settingsIn), form(new Ui::TFisDlgPlotDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    form->label_Title->setText(QString::fromLatin1(title ? title : ""));
    for (const TwoBodyPlotKind &k : TwoBodyPlotKinds)
        form->comboBox_PlotKind->addItem(QString("%1  :  %2").arg(TwoBodyQuantities[k.y], TwoBodyQuantities[k.x]));
    form->comboBox_Shape->addItems({"Ellipse", "Rectangle"});
    form->comboBox_PlotKind->setCurrentIndex(std::max(0, std::min(15, settings->plotKind)));
    form->lineEdit_AccH->setText(QString::number(settings->accH));
    form->lineEdit_AccV->setText(QString::number(settings->accV));
    form->comboBox_Shape->setCurrentIndex(settings->rectangularAcceptance == 0 ? 0 : 1);
    form->checkBox_Final->setChecked(settings->finalFragment == 1);
    form->checkBox_Target->setChecked(settings->useTarget == 1);
    connect(form->pbOk, &QPushButton::clicked, this, &TFisDlgPlotDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFisDlgPlotDlg::~TFisDlgPlotDlg()
{
    delete form;
}

void TFisDlgPlotDlg::CmOk()
{
    double acceptance[2];
    const QLineEdit *cells[2] = {form->lineEdit_AccH, form->lineEdit_AccV};
    const char *names[2] = {"horizontal angular acceptance", "vertical angular acceptance"};
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        acceptance[i] = cells[i]->text().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(acceptance[i]) || acceptance[i] <= 0 || acceptance[i] > 1e5) {
            QMessageBox::warning(this, "WAVO++ warning",
                                 QString("The %1 must be a number above 0 and at most 100000 mrad.").arg(names[i]));
            return;
        }
    }
    settings->plotKind = form->comboBox_PlotKind->currentIndex();
    settings->accH = acceptance[0];
    settings->accV = acceptance[1];
    settings->rectangularAcceptance = form->comboBox_Shape->currentIndex() == 1 ? 1 : 0;
    settings->finalFragment = form->checkBox_Final->isChecked() ? 1 : 0;
    settings->useTarget = form->checkBox_Target->isChecked() ? 1 : 0;
    accept();
}
