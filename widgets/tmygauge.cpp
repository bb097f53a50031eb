#include "tmygauge.h"

#include "core/distributions/run_control.h"
#include "platform.h"
#include "ui_tmygauge.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProgressBar>

TMyGauge::TMyGauge(QWidget *parent, const QString &title, const char *label, int minimum, int maximum)
    : QDialog(parent), form(new Ui::TMyGauge)
{
    InitAppResources();
    form->setupUi(this);
    // A title bar with the title only: no close, minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (!title.isEmpty()) setWindowTitle(title);
    if (label) form->label->setText(QString::fromLocal8Bit(label));
    // A close is turned into the Cancel question (closeEvent), so this never
    // deletes a gauge that its owner destroys.
    setAttribute(Qt::WA_DeleteOnClose);
    form->progressBar->setRange(minimum, maximum);
    setWindowModality(Qt::ApplicationModal);
    hide();
    StopFlag = 0;
}

TMyGauge::~TMyGauge()
{
    delete form;
}

void TMyGauge::Start()
{
    cancelled = false;
    form->progressBar->setValue(0);
    QDialog::open();
    setVisible(true);
}

void TMyGauge::Stop(bool clearStopFlag)
{
    hide();
    if (clearStopFlag) StopFlag = 0;
}

void TMyGauge::SetRange(int minimum, int maximum)
{
    form->progressBar->setRange(minimum, maximum);
}

void TMyGauge::SetValue(int value)
{
    form->progressBar->setValue(value);
}

void TMyGauge::Step(int value)
{
    SetValue(value);
    QCoreApplication::processEvents();
}

bool TMyGauge::StepAndCheck(int value)
{
    SetValue(value);
    return CheckCancel();
}

bool TMyGauge::CheckCancel()
{
    QCoreApplication::processEvents();
    StopFlag = cancelled ? 1 : 0;
    return cancelled;
}

void TMyGauge::SetLabel(const char *text)
{
    form->label->setText(text ? QString::fromLocal8Bit(text) : QString());
}

void TMyGauge::SetLabelText(const QString &text)
{
    form->label->setText(text);
}

int TMyGauge::Maximum() const
{
    return form->progressBar->maximum();
}

void TMyGauge::MoveBy(int dx, int dy)
{
    move(pos() + QPoint(dx, dy));
}

void TMyGauge::Start(const QString &title, const QString &label, int minimum, int maximum, int dx, int dy)
{
    if (!title.isEmpty()) setWindowTitle(title);
    SetLabelText(label);
    SetRange(minimum, maximum);
    Start();
    if (dx != 0 || dy != 0) MoveBy(dx, dy);
}

void TMyGauge::Stop()
{
    Stop(false);
}

void TMyGauge::on_pB_Cancel_clicked()
{
    const auto answer =
        QMessageBox::question(this, tr("Cancel?"), tr("Do you want to interrupt calcualtions?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer == QMessageBox::Yes) {
        cancelled = true;
        if (raiseStopFlag) StopFlag = 1;
    } else if (raiseStopFlag && cancelled) {
        StopFlag = 1;
    }
}

void TMyGauge::keyPressEvent(QKeyEvent *event)
{
    // Esc asks; every other key (Enter and Return too) is swallowed so that
    // it neither closes nor accepts the gauge.
    if (event->key() == Qt::Key_Escape) on_pB_Cancel_clicked();
    event->accept();
}

// A close request from the window system (the gauge shows no close button)
// asks the Cancel question instead of closing the gauge: closed, the gauge
// would delete itself while its owner still holds it (often as a local
// object: a double delete and a crash), and the running calculation could
// no longer be cancelled.
void TMyGauge::closeEvent(QCloseEvent *event)
{
    event->ignore();
    on_pB_Cancel_clicked();
}
