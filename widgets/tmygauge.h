// The progress window of long calculations: a label, a bar and a Cancel
// button. Cancel, Esc and a close request ask before interrupting. The
// checking steps run the event loop once and copy the gauge's cancel state
// into StopFlag; with raiseStopFlag on, a confirmed cancel raises StopFlag at
// once. The gauge is also the engine's ProgressGauge.
#pragma once

#include "core/gui_services.h"

#include <QDialog>

namespace Ui {
class TMyGauge;
}

class TMyGauge : public QDialog, public ProgressGauge
{
    Q_OBJECT

public:
    // label may be null (the form's text stays); an empty title keeps the
    // form's title. Clears StopFlag.
    TMyGauge(QWidget *parent, const QString &title, const char *label, int minimum, int maximum);
    ~TMyGauge() override;

    // When true, Yes to the Cancel question sets StopFlag at once.
    bool raiseStopFlag = false;

    void Start();
    void Stop(bool clearStopFlag);
    void SetRange(int minimum, int maximum);
    void SetValue(int value) override;
    void Step(int value);
    bool StepAndCheck(int value);
    bool CheckCancel() override;
    bool IsCancelled() const { return cancelled; }
    void SetLabel(const char *text);
    void SetLabelText(const QString &text) override;
    int Maximum() const;
    void MoveBy(int dx, int dy);

    // The engine's view of the gauge.
    void Start(const QString &title, const QString &label, int minimum, int maximum, int dx, int dy) override;
    bool Cancelled() const override { return cancelled; }
    void Stop() override;

private slots:
    void on_pB_Cancel_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool cancelled = false;
    Ui::TMyGauge *form;
};
