#include "plots/tplotcs1_dlg.h"

#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "reactions/cs_fit_quality.h"

#include "ui_tplotcs1_dlg.h"

#include <QIntValidator>

TPlotCS1Dlg::TPlotCS1Dlg(QWidget *parent, PlotChoice *choice, int *value, int mode)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form(new Ui::TPlotCS1Dlg), choice(choice), value(value)
{
    form->setupUi(this);
    for (int k = 0; k < 5; ++k) form->cmb_PLOTCS1_KIND->addItem(LocalLineNames[k]);
    const int kind = choice && choice->kind >= 0 && choice->kind <= 4 ? choice->kind : 0;
    form->cmb_PLOTCS1_KIND->setCurrentIndex(kind);
    form->cB_PLOTCS1_USER_CS->setChecked(choice && choice->option != 0);
    form->cB_PLOTCS1_USER_CS->setVisible(mode != 1);
    form->edit_PLOTCS1_VALUE->setValidator(new QIntValidator(-400, 400, form->edit_PLOTCS1_VALUE));
    int start = LocalLineFirst;
    if (start == -777) start = SettingFragment ? SettingFragment->Z : 1;
    form->edit_PLOTCS1_VALUE->setText(QString::number(start));
    connect(form->pbOk, &QPushButton::clicked, this, &TPlotCS1Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TPlotCS1Dlg::~TPlotCS1Dlg()
{
    delete form;
}

void TPlotCS1Dlg::CmOk()
{
    const QString text = form->edit_PLOTCS1_VALUE->text().trimmed();
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < -400 || v > 400) {
        Gui().ShowMessage(MessageKind::Warning,
                          QString("Value of the line: \"%1\" is not a whole number from -400 to 400.").arg(text),
                          QString());
        return;
    }
    LocalLineKind = form->cmb_PLOTCS1_KIND->currentIndex();
    if (choice) {
        choice->kind = LocalLineKind;
        choice->option = form->cB_PLOTCS1_USER_CS->isChecked() ? 1 : 0;
    }
    if (value) *value = v;
    LocalLineFirst = v;
    accept();
}
