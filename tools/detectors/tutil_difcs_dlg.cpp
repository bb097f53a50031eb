/*
 * Lets the user put together a two-body reaction and shows its names, mass excesses, beam energy
 * and Q value. All input ends up in the dialog's own LabCmReaction: the nucleus buttons replace a
 * participant, the excitation cells go through TakeExcitation, and both then call MakeStatic to
 * redraw the labels. The caller's record is written in CmOk alone. The sub-dialogs return their
 * choice partly through the global CurrentFragment.
 */
#include "tools/detectors/tutil_difcs_dlg.h"

#include "ui_tutil_difcs_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "dialogs/nucleus/tbeam_dlg.h"
#include "optics/block.h"
#include "reactions/lab_cm_reaction.h"
#include "reactions/two_body_reaction.h"
#include "widgets/get_main_window.h"
#include "widgets/platform.h"

#include <QDoubleValidator>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QString>

namespace {

// Marks a mass excess that is not known. MakeStatic compares for exact equality, so the marker
// must be passed on without any arithmetic.
constexpr double Missing = -777;

QString Value(double v, int decimals)
{
    return numberZero(v, 'f', decimals, 10);
}

// The reaction the dialog opens on: the primary beam, the first element of
// the target material and the setting fragment (a proton on hydrogen while
// the program has none of them).
LabCmReaction *ReactionOfTheSetUp()
{
    // Each participant falls back on its own. With a beam and a target but no setting fragment,
    // the fragment becomes the beam nucleus, so the dialog opens on elastic scattering, A + B -> A
    // + B.
    const Cproj beam = Projectile ? *Projectile : Cproj(1, 0, 1, 0, 1, 1);
    const Compound *material = TargetBlock ? TargetBlock->material : nullptr;
    const Celement target = material ? Celement(*material) : Celement(1, 0);
    const Celement fragment = SettingFragment ? Celement(*SettingFragment) : Celement(beam);
    // Ownership passes to the caller, and the constructor puts the pointer straight into a
    // unique_ptr.
    return new LabCmReaction(beam, target, fragment);
}

} // namespace

TUtilDifCSDlg::TUtilDifCSDlg(QWidget *parent, TwoBodyReactionTable *reaction_)
    : QDialog(parent), form(new Ui::TUtilDifCSDlg), record(reaction_), reaction(ReactionOfTheSetUp())
{
    InitAppResources();
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    QLineEdit *cells[4] = {form->edit_ES_DQ1, form->edit_ES_DQ2, form->edit_ES_DQ3, form->edit_ES_DQ4};
    for (QLineEdit *cell : cells) {
        auto *validator = new QDoubleValidator(0, 1000000, 4, cell);
        validator->setNotation(QDoubleValidator::StandardNotation);
        cell->setValidator(validator);
    }
    connect(form->pbOk, &QPushButton::clicked, this, &TUtilDifCSDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TUtilDifCSDlg::CmCancel);
    connect(form->pB_ES_BEAM_ENERGY, &QPushButton::clicked, this, &TUtilDifCSDlg::MakeBeam);
    connect(form->pB_ES_BEAM, &QPushButton::clicked, this, &TUtilDifCSDlg::MakeBeam);
    connect(form->pB_ES_TARGET, &QPushButton::clicked, this, &TUtilDifCSDlg::MakeTarget);
    connect(form->pB_ES_FRAGMENT, &QPushButton::clicked, this, &TUtilDifCSDlg::MakeFragment);
    connect(form->edit_ES_DQ1, &QLineEdit::textChanged, this, &TUtilDifCSDlg::ValidQ1);
    connect(form->edit_ES_DQ2, &QLineEdit::textChanged, this, &TUtilDifCSDlg::ValidQ2);
    connect(form->edit_ES_DQ3, &QLineEdit::textChanged, this, &TUtilDifCSDlg::ValidQ3);
    connect(form->edit_ES_DQ4, &QLineEdit::textChanged, this, &TUtilDifCSDlg::ValidQ4);
    // The slot is looked up by name at run time because QMainWindow itself does not declare it.
    // Checking for it first avoids a failed connection when the main window has no such slot.
    if (QMainWindow *main = GetMainWindow())
        if (main->metaObject()->indexOfSlot("CM_ChooseFromIsoTable()") >= 0)
            connect(this, SIGNAL(sendChooseIso()), main, SLOT(CM_ChooseFromIsoTable()));

    // Beam and target enter in their ground states; the residual is derived.
    form->edit_ES_DQ1->setEnabled(false);
    form->edit_ES_DQ2->setEnabled(false);
    form->pB_ES_RESIDUAL->setEnabled(false);
    // Writing the cells fires ValidQ1 to ValidQ4, but TakeExcitation ignores them because ready is
    // still false.
    for (QLineEdit *cell : cells) cell->setText(Value(0, 2));

    // This has to come before MakeResidual, whose call to MakeStatic would otherwise return
    // without filling the labels.
    ready = true;
    MakeResidual();
}

TUtilDifCSDlg::~TUtilDifCSDlg() = default;

void TUtilDifCSDlg::MakeResidual()
{
    reaction->MakeResidual();
    MakeStatic();
}

void TUtilDifCSDlg::MakeStatic()
{
    if (!ready) return;
    const LabCmReaction &r = *reaction;
    // Both label arrays follow the index order of Participant and massExcess: beam, target,
    // fragment, residual. Changing the order in one place would put a value beside the wrong
    // nucleus.
    QLabel *names[4] = {form->label_ES_BEAM_STATIC, form->label_ES_TARGET_STATIC, form->label_ES_FRAGMENT_STATIC,
                        form->label_ES_RESIDUAL_STATIC};
    QLabel *excesses[4] = {form->label_ES_ME1_STATIC, form->label_ES_ME2_STATIC, form->label_ES_ME3_STATIC,
                           form->label_ES_ME4_STATIC};
    for (int i = 0; i < 4; ++i) {
        const Celement &p = r.Participant(i);
        // A participant with neither protons nor neutrons is a photon, as when a capture reaction
        // leaves no residual nucleus.
        names[i]->setText(p.Z == 0 && p.N == 0 ? QStringLiteral("gamma")
                                               : QString::fromLatin1(p.GetName(10, false, -1)));
        excesses[i]->setText(r.massExcess[i] == Missing ? QStringLiteral("unknown") : Value(r.massExcess[i], 2));
    }
    form->label_ES_ENERGY_STATIC->setText(Value(r.beam.energy, 1) + " MeV/u");
    // The Q value is computed only when the masses are known; otherwise the marker for a missing
    // mass could enter the sum and give a number that looks real.
    form->label_EQ_QGROUND_STATIC->setText(
        "Q-value = " + (r.MassesKnown() ? Value(r.QValue(), 2) + " MeV" : QStringLiteral("unknown")));
}

void TUtilDifCSDlg::ValidQ()
{
    MakeStatic();
}

void TUtilDifCSDlg::TakeExcitation(int which)
{
    if (!ready) return;
    // The index which selects both the cell and the entry of excitation, so the cells must stand
    // in the order of the LabCmReaction constants passed by the four slots. A text of 1.5 stores
    // 1.5, and an empty cell stores 0.
    QLineEdit *cells[4] = {form->edit_ES_DQ1, form->edit_ES_DQ2, form->edit_ES_DQ3, form->edit_ES_DQ4};
    bool ok = false;
    const double value = cells[which]->text().toDouble(&ok);
    // The validator keeps negative and overlong numbers out; what still does
    // not convert counts as 0.
    reaction->excitation[which] = ok && value >= 0 && value <= 1000000 ? value : 0;
    MakeStatic();
}

void TUtilDifCSDlg::ValidQ1()
{
    TakeExcitation(LabCmReaction::Beam);
}

void TUtilDifCSDlg::ValidQ2()
{
    TakeExcitation(LabCmReaction::Target);
}

void TUtilDifCSDlg::ValidQ3()
{
    TakeExcitation(LabCmReaction::Fragment);
}

void TUtilDifCSDlg::ValidQ4()
{
    TakeExcitation(LabCmReaction::Residual);
}

void TUtilDifCSDlg::MakeBeam()
{
    // Editing a copy means that leaving the beam dialog by Cancel keeps the reaction as it was.
    Cproj copy(reaction->beam);
    for (;;) {
        int result = 0;
        TBeamDlg dialog(nullptr, &copy, nullptr, nullptr, &result, false, 0);
        if (dialog.exec() == QDialog::Accepted) break;
        // A result of 2 asks for a pick on the chart; anything else without acceptance is a
        // cancel. After a pick the loop opens the beam dialog again on the chosen nucleus, so the
        // user can still set the energy before accepting.
        if (result != 2) return;
        hide();
        // A direct Qt connection runs the slot before emit returns, so the next line can already
        // read the pick from CurrentFragment.
        emit sendChooseIso();
        if (CurrentFragment) copy.SetNucleus(*CurrentFragment);
        show();
    }
    if (CurrentFragment) CurrentFragment->SetNucleus(copy);
    reaction->SetBeam(copy);
    MakeStatic();
}

bool TUtilDifCSDlg::ChooseNucleus(const Celement &nucleus, const char *title)
{
    Celement chosen(nucleus);
    int mode = 10; // no pick on the chart
    d_CN0_Dlg dialog(nullptr, &chosen, &mode, title);
    // The answer is not taken from chosen, which serves only to open the dialog. Callers read
    // CurrentFragment, so a null pointer there counts as no choice even after OK.
    return dialog.exec() == QDialog::Accepted && CurrentFragment;
}

void TUtilDifCSDlg::MakeTarget()
{
    if (!ChooseNucleus(reaction->target, "Target")) return;
    reaction->SetTarget(*CurrentFragment);
    MakeStatic();
}

void TUtilDifCSDlg::MakeFragment()
{
    if (!ChooseNucleus(reaction->fragment, "Fragment")) return;
    reaction->SetFragment(*CurrentFragment);
    MakeStatic();
}

void TUtilDifCSDlg::CmOk()
{
    // WriteTo is skipped for a null record, and the dialog still closes as accepted.
    if (record) reaction->WriteTo(*record);
    accept();
}

void TUtilDifCSDlg::CmCancel()
{
    reject();
}
