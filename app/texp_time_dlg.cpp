/*
 * Shows a duration that is formatted once, at construction; the two accessors lend out labels that
 * the dialog keeps owning.
 */
#include "app/texp_time_dlg.h"

#include "ui_texp_time_dlg.h"
#include "widgets/platform.h"

TExpTimeDlg::TExpTimeDlg(QWidget *parent, long long seconds) : QDialog(parent), form(new Ui::TExpTimeDlg)
{
    InitAppResources();
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // 3725 seconds give 01:02:05. Hours are not wrapped into days, so 360000 seconds show as
    // 100:00:00.
    form->label_string->setText(QString::asprintf("%02lld:%02lld:%02lld", seconds / 3600, seconds % 3600 / 60,
                                                  seconds % 60));
    form->label_sec->setText(QString::number(seconds));
    connect(form->pbCancel, &QPushButton::clicked, this, &TExpTimeDlg::CmCancel);
}

TExpTimeDlg::~TExpTimeDlg()
{
    delete form;
}

QLabel *TExpTimeDlg::ClockLabel() const
{
    return form->label_string;
}

QLabel *TExpTimeDlg::SecondsLabel() const
{
    return form->label_sec;
}

void TExpTimeDlg::CmCancel()
{
    reject();
}
