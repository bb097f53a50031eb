/*
 * Puts one question and turns every way of answering it into a single result. The dialog hands its
 * own handlers to Start, so an immediate answer, a click and the timer take the same path through
 * CmCalculate or CmCancel. Ready is the shared gate: Start raises it, Answer lowers it, and a
 * handler that finds it down does nothing. Ask is the blocking entry that copies the accepted Z
 * out to the caller.
 */
#include "evaporation/tlastz_dlg.h"

#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/state/globals.h"
#include "reactions/evaporation_calculator.h"
#include "reactions/reaction_settings.h"
#include "ui_tlastz_dlg.h"
#include "widgets/platform.h"

#include <QApplication>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

// ---- LastZQuestion ----

LastZQuestion::LastZQuestion(QWidget *parent) : QDialog(parent)
{
    InitAppResources();
}

void LastZQuestion::Start(const std::function<void()> &calculate, const std::function<void()> &cancel,
                          const std::function<void()> &timeout)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Raised before the switch because the actions called there test it and would return without
    // answering.
    Ready = true;
    switch (LastZImmediateAnswer()) {
    case LastZImmediate::Decline:
        answeredEarly = true;
        cancel();
        return;
    case LastZImmediate::Calculate:
        answeredEarly = true;
        calculate();
        // Answer lowers Ready, so a lowered flag means the value was taken and no timer is needed.
        if (!Ready) return;
        answeredEarly = false; // a refused Z waits for the user
        break;
    case LastZImmediate::Wait:
        break;
    }
    const int ms = LastZWaitMs();
    // The action is captured by value, since the caller's function object is a temporary that is
    // gone when the timer fires. With this as context, Qt drops the call once the dialog is
    // destroyed.
    QTimer::singleShot(ms, UnattendedRunFlag ? Qt::PreciseTimer : Qt::CoarseTimer, this, [this, timeout] {
        if (Ready) timeout();
    });
}

int LastZQuestion::exec()
{
    if (answeredEarly) return result();
    return QDialog::exec();
}

void LastZQuestion::Answer(bool accepted)
{
    // Lowered first, so a later click or the timer cannot answer twice. The calls below name
    // QDialog because a plain reject() would come back here without end.
    Ready = false;
    if (accepted)
        QDialog::accept();
    else
        QDialog::reject();
}

void LastZQuestion::reject()
{
    // Escape and the title bar: no answer, no stop.
    Answer(false);
}

void LastZQuestion::IllegalValue()
{
    Gui().ShowTitledMessage(MessageKind::Warning, "Error!", "Illegal value has been input!", this);
}

// ---- TLastZDlg ----

TLastZDlg::TLastZDlg(QWidget *parent, Celement *nucleus, int *kind)
    : LastZQuestion(parent), form(new Ui::TLastZDlg), nucleus(nucleus), ResultKind(kind)
{
    form->setupUi(this);
    auto *validator = new QDoubleValidator(0, 1e20, 3, form->edit_LASTZ_MB);
    validator->setNotation(QDoubleValidator::StandardNotation);
    form->edit_LASTZ_MB->setValidator(validator);
    connect(form->pB_LASTZ_CALCULATE, &QPushButton::clicked, this, &TLastZDlg::CmCalculate);
    connect(form->pB_LASTZ_MAN, &QPushButton::clicked, this, &TLastZDlg::CmMan);
    connect(form->pbCancel, &QPushButton::clicked, this, &TLastZDlg::CmCancel);
    connect(form->rB_LASTZ_ALL, &QRadioButton::clicked, this, &TLastZDlg::RB);
    connect(form->rB_LASTZ_CHOOSE, &QRadioButton::clicked, this, &TLastZDlg::RB);

    ByZ = 1;
    const int fragmentZ = nucleus ? nucleus->Z : 1;
    LastZOffer(fragmentZ);
    form->rB_LASTZ_ALL->setChecked(false);
    form->rB_LASTZ_CHOOSE->setChecked(true);
    form->edit_LASTZ->setReadOnly(false);
    form->edit_LASTZ->setText(QString::number(LastZInput));
    const int k = kind ? *kind : 0;
    if (k > 0 && k < ReactionCodeCount) form->label_LASTZ_MESS->setText(ReactionCodeNames.Descriptive[k]);
    if (nucleus) form->label_LASTZ_ELEMENT->setText(QString::fromLatin1(nucleus->GetName(10)));
    form->edit_LASTZ_MB->setText(" ");
    if (CrossSectionDialogOpen > 0) {
        form->pB_LASTZ_MAN->setEnabled(false);
        form->edit_LASTZ_MB->setEnabled(false);
    }
    // Comes last, since it may calculate or cancel at once from the fields set above. The timer
    // sets ByZ to 0, as RB does for the "all" button.
    Start([this] { CmCalculate(); }, [this] { CmCancel(); },
          [this] {
              ByZ = 0;
              CmCalculate();
          });
}

TLastZDlg::~TLastZDlg()
{
    delete form;
}

bool TLastZDlg::Ask(const Celement &nucleus, int &lastZ, int &kind)
{
    // The question takes a non-const pointer, so it gets a copy, declared first to outlive it.
    Celement fragment(nucleus);
    TLastZDlg question(QApplication::activeWindow(), &fragment, &kind);
    if (question.exec() != QDialog::Accepted) return false;
    // With kind -1 lastZ keeps its old value, so callers must look at kind first.
    if (kind != -1) lastZ = LastZToCalculate;
    return true;
}

void TLastZDlg::RB()
{
    if (!Ready) return;
    ByZ = !form->rB_LASTZ_ALL->isChecked();
    form->edit_LASTZ->setReadOnly(form->rB_LASTZ_ALL->isChecked());
}

void TLastZDlg::CmCalculate()
{
    if (!Ready) return;
    bool ok = false;
    double z = form->edit_LASTZ->text().trimmed().toDouble(&ok);
    // Unreadable text counts as 0; a refused value leaves the question open for another try.
    if (!ok) z = 0;
    if (!LastZCalculate(ByZ != 0, z)) {
        IllegalValue();
        return;
    }
    Answer(true);
}

void TLastZDlg::CmMan()
{
    if (!Ready) return;
    bool ok = false;
    double cs = form->edit_LASTZ_MB->text().trimmed().toDouble(&ok);
    if (!ok) cs = 0;
    // Works on a copy, so a refused cross section leaves the caller's kind unchanged.
    int kind = ResultKind ? *ResultKind : 0;
    if (!nucleus || !LastZManual(*nucleus, cs, kind)) {
        Gui().ShowTitledMessage(MessageKind::Warning, "Attention!", "Cross section input\nvalue is invalid", this);
        return;
    }
    if (ResultKind) *ResultKind = kind;
    Answer(true);
}

void TLastZDlg::CmCancel()
{
    if (!Ready) return;
    LastZCancel();
    Answer(false);
}
