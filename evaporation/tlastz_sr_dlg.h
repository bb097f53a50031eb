// The question down to which nucleus the secondary reactions of a run are
// calculated. It edits the lower corner it is given and answers itself with
// OK when nobody does within a few seconds; a refusal raises StopFlag.
#pragma once

#include <QDialog>
#include <QTimer>

namespace Ui {
class TLastZ_SR_Dlg;
}
class Celement;

class TLastZ_SR_Dlg : public QDialog
{
    Q_OBJECT

public:
    // How long the question waits before it accepts itself (ms).
    static int AutoAcceptMs;

    TLastZ_SR_Dlg(QWidget *parent, Celement *nucleus);
    ~TLastZ_SR_Dlg() override;

    Ui::TLastZ_SR_Dlg *Form() const { return form; }

public slots:
    void accept() override;
    void reject() override;

private:
    void ShowCountdown();

    Ui::TLastZ_SR_Dlg *form;
    Celement *nucleus;
    QTimer countdown;
    int remainingMs;
};
