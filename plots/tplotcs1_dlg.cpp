#include "plots/tplotcs1_dlg.h"

#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "reactions/cs_fit_quality.h"

#include "ui_tplotcs1_dlg.h"

#include <QCheckBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TPlotCS1Dlg::TPlotCS1Dlg(QWidget *parent, PlotChoice *lineChoice, int *value, int mode)
    : TPlotCS0baseDlg(parent, new ChartAxisRange), form(new Ui::TPlotCS1Dlg), lineChoice(lineChoice),
      value(value)
{
    form->setupUi(this);
    PlaceBasePanel(form->widget_accept2);
    if (lineChoice && lineChoice->kind >= 0 && lineChoice->kind < TypeCount) {
        typeButtons[lineChoice->kind]->setChecked(true);
        TPlotCS0baseDlg::CmRB();
    }
    form->cB_PLOTCS1_USER_CS->setChecked(lineChoice && lineChoice->option != 0);
    form->cB_PLOTCS1_USER_CS->setVisible(mode != 1);
    form->edit_PLOTCS1_VALUE->setValidator(new QIntValidator(-400, 400, form->edit_PLOTCS1_VALUE));
    int start = LocalLineFirst;
    if (start == -777) start = SettingFragment ? SettingFragment->Z : 1;
    form->edit_PLOTCS1_VALUE->setText(QString::number(start));
    connect(form->pbOk, &QPushButton::clicked, this, &TPlotCS1Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TPlotCS1Dlg::CmCancel);
}

TPlotCS1Dlg::~TPlotCS1Dlg()
{
    delete form;
    delete choice;
}

void TPlotCS1Dlg::CmOk()
{
    const QString text = form->edit_PLOTCS1_VALUE->text().trimmed();
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < -400 || v > 400) {
        Gui().ShowMessage(
            MessageKind::Warning,
            QString("Value of the line: \"%1\" is not a whole number from -400 to 400.").arg(text),
            QString());
        return;
    }
    TPlotCS0baseDlg::CmOk();
    LocalLineKind = choice->kindX;
    if (lineChoice) {
        lineChoice->kind = LocalLineKind;
        lineChoice->option = form->cB_PLOTCS1_USER_CS->isChecked() ? 1 : 0;
    }
    if (value) *value = v;
    LocalLineFirst = v;
    accept();
}

void TPlotCS1Dlg::CmCancel()
{
    TPlotCS0baseDlg::CmCancel();
    reject();
}
