#include "evaporation/tlastz_sr_dlg.h"

#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "ui_tlastz_sr_dlg.h"
#include "widgets/platform.h"

#include <QPushButton>

int TLastZ_SR_Dlg::AutoAcceptMs = 5000;

TLastZ_SR_Dlg::TLastZ_SR_Dlg(QWidget *parent, Celement *nucleus)
    : QDialog(parent), form(new Ui::TLastZ_SR_Dlg), nucleus(nucleus), remainingMs(AutoAcceptMs)
{
    InitAppResources();
    form->setupUi(this);
    if (nucleus) {
        form->spinZ->setValue(nucleus->Z);
        form->spinN->setValue(nucleus->N);
    }
    form->buttonBox->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(form->buttonBox, &QDialogButtonBox::accepted, this, &TLastZ_SR_Dlg::accept);
    connect(form->buttonBox, &QDialogButtonBox::rejected, this, &TLastZ_SR_Dlg::reject);
    countdown.setInterval(100);
    connect(&countdown, &QTimer::timeout, this, [this] {
        remainingMs -= countdown.interval();
        if (remainingMs <= 0) {
            countdown.stop();
            accept();
            return;
        }
        ShowCountdown();
    });
    ShowCountdown();
    countdown.start(std::min(100, std::max(1, AutoAcceptMs)));
}

TLastZ_SR_Dlg::~TLastZ_SR_Dlg()
{
    delete form;
}

void TLastZ_SR_Dlg::ShowCountdown()
{
    form->labelCountdown->setText(tr("OK in %1 s").arg((remainingMs + 999) / 1000));
}

void TLastZ_SR_Dlg::accept()
{
    countdown.stop();
    if (nucleus) nucleus->Set(form->spinZ->value(), form->spinN->value(), -1);
    QDialog::accept();
}

void TLastZ_SR_Dlg::reject()
{
    countdown.stop();
    StopFlag = 1;
    QDialog::reject();
}
