// The two last-Z questions, both "Choose a range to calculate": how far down
// in Z a long calculation over many nuclei goes. TLastZDlg is asked by the
// cascade cross sections (installed as the engine's last-Z dialog),
// TLastZ_SR_Dlg (tlastz_sr_dlg.h) by the preparation of secondary reactions.
// Both answer at once in ask modes 3 and 0, decline at once when the stop
// flag is raised, and answer themselves after LastZAutoCloseMs (1 ms in an
// unattended run); the protocol lives in reactions/evaporation_calculator.h.
// Escape and the title bar reject without raising the stop flag; Cancel
// raises it.
#pragma once

#include <QDialog>

#include <functional>

class Celement;
class QTimer;

namespace Ui {
class TLastZDlg;
}

// What both questions share: the ready flag, the immediate answers and the
// timer that answers for an absent user.
class LastZQuestion : public QDialog
{
    Q_OBJECT
public:
    // An answer given during construction is returned without showing: a
    // plain exec would show a question that has already been answered and
    // wait for an answer nobody can give (the timer acts only before one).
    int exec() override;
    bool IsReady() const { return Ready; }

public slots:
    // Escape and the title bar: rejected without the stop flag, as a plain
    // reject; it also ends the question. Left open, the timer of a question
    // still alive would answer "All nuclei" after the user closed it: the
    // last Z would become 1 and ask mode 2 would turn into 3, so that the
    // run's next fragment would not be asked.
    void reject() override;

protected:
    explicit LastZQuestion(QWidget *parent);
    // After the form is built: the immediate answers, then the timer, whose
    // action runs while nobody has answered.
    void Start(const std::function<void()> &calculate, const std::function<void()> &cancel,
               const std::function<void()> &timeout);
    void Answer(bool accepted);
    // "Illegal value has been input!"
    void IllegalValue();

    bool Ready = false;
    bool answeredEarly = false;
};

class TLastZDlg : public LastZQuestion
{
    Q_OBJECT
public:
    // kind: the caller's model (0 abrasion-ablation, 1 fusion residue); -1
    // after a cross section typed by hand.
    TLastZDlg(QWidget *parent, Celement *nucleus, int *kind);
    ~TLastZDlg() override;

    // The engine's hook: asks for nucleus; true with lastZ (or kind -1) when answered.
    static bool Ask(const Celement &nucleus, int &lastZ, int &kind);

public slots:
    void RB();
    void CmCancel();
    void CmMan();
    void CmCalculate();

private:
    Ui::TLastZDlg *form;
    Celement *nucleus;
    int *ResultKind;
    int ByZ = 1;
};
