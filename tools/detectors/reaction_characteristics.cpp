#include "tools/detectors/reaction_characteristics.h"

#include "ui_t_rce_dlg.h"
#include "ui_t_reaction_characteristics_dlg.h"
#include "ui_tparticipant_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "databases/tdb_dlg.h"
#include "reactions/fusion.h"
#include "widgets/list_windows.h"
#include "widgets/platform.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <initializer_list>

namespace {

constexpr double Missing = -777;

// Every cell: fixed point with the row's decimals, trailing zeros dropped.
QString Value(double v, int decimals)
{
    return numberZero(v, 'f', decimals, 10);
}

// A value built from a mass excess that the mass table lacks.
QString ValueOrUnknown(double v, int decimals)
{
    return v == Missing ? QStringLiteral("unknown") : Value(v, decimals);
}

// Mass number (right-aligned in two places) and symbol, without charge.
QString PlainName(const Celement &nucleus)
{
    return QString::fromLatin1(nucleus.GetName(0, false, -1));
}

// Title bar with a close button only, the program's icon, freed on closing.
void SetUpUtilityWindow(QDialog *dialog)
{
    InitAppResources();
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
}

// A value cell with its quantity and decimals.
struct ValueCell
{
    QLabel *cell;
    double value;
    int decimals;
};

void FillCells(std::initializer_list<ValueCell> cells)
{
    for (const ValueCell &c : cells) c.cell->setText(Value(c.value, c.decimals));
}

// The three participant buttons: projectile, target, compound nucleus "*".
void NameParticipantButtons(const FusionReaction &r, QPushButton *projectile, QPushButton *target,
                            QPushButton *compound)
{
    projectile->setText(PlainName(*r.projectile));
    target->setText(PlainName(*r.target));
    compound->setText(PlainName(*r.compound) + "*");
}

// Opens a participant window without waiting.
void OpenParticipantWindow(const SharedFusionReaction &calculator, const Participant *participant)
{
    (new TParticipant_Dlg(nullptr, calculator, participant))->open();
}

} // namespace

// ---------------------------------------------------------------------------
// One participant

TParticipant_Dlg::TParticipant_Dlg(QWidget *parent, SharedFusionReaction calculator_,
                                   const Participant *participant_)
    : QDialog(parent), form(new Ui::TParticipant_Dlg), calculator(std::move(calculator_)),
      participant(participant_)
{
    SetUpUtilityWindow(this);
    form->setupUi(this);
    setWindowTitle(PlainName(*participant));
    connect(form->pbCancel, &QPushButton::clicked, this, &TParticipant_Dlg::CmCancel);
    connect(form->pB_RCP_DATABASE, &QPushButton::clicked, this, &TParticipant_Dlg::CmDatabase);

    const Participant &p = *participant;
    form->label_RCP_Qgg->setText(ValueOrUnknown(p.massExcess, 2));
    form->label_RCP_R->setText(Value(p.R, 2));
    form->label_RCP_R1->setText(Value(p.R2, 2));
    form->label_RCP_C->setText(Value(p.C, 2));
    form->label_RCP_C1->setText(Value(p.C2, 2));
    form->label_RCP_Rcharge->setText(Value(p.R4, 2));
    form->label_RCP_Ra->setText(Value(p.K, 2));
}

TParticipant_Dlg::~TParticipant_Dlg() = default;

void TParticipant_Dlg::CmDatabase()
{
    if (CurrentFragment) CurrentFragment->SetNucleus(*participant);
    // The data base frees itself when it closes.
    auto *dialog = new TDBDlg(nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
}

void TParticipant_Dlg::CmCancel()
{
    reject();
}

// ---------------------------------------------------------------------------
// At one energy

T_RCE_Dlg::T_RCE_Dlg(QWidget *parent, SharedFusionReaction calculator_)
    : QDialog(parent), calculator(std::move(calculator_)), form(new Ui::T_RCE_Dlg)
{
    // The form's formula for the critical angular momentum (label_57) ends in
    // "-0.5", the half the calculator subtracts beside it: a formula reading
    // "-0.2" would not give the value shown in its own row.
    form->setupUi(this);
    SetUpUtilityWindow(this);
    connect(form->pbCancel, &QPushButton::clicked, this, &T_RCE_Dlg::CmCancel);
    connect(form->pB_RCE_COMPOUND, &QPushButton::clicked, this, &T_RCE_Dlg::CmCompound);
    connect(form->pB_RCE_TARGET, &QPushButton::clicked, this, &T_RCE_Dlg::CmTarget);
    connect(form->pB_RCE_PROJECTILE, &QPushButton::clicked, this, &T_RCE_Dlg::CmProjectile);

    const FusionReaction &r = *calculator;
    FillCells({
        {form->label_RC_Elab, r.Elab, 1},
        {form->label_RC_Elab_div_A, r.E, 2},
        {form->label_RC_Ecm, r.Ecm, 1},
    });
    form->label_RC_Excitation->setText(ValueOrUnknown(r.Ex, 1));
    FillCells({
        {form->label_RC_ETA, r.eta, 2},
        {form->label_RC_k, r.k, 2},
        {form->label_RC_A_parameter, r.a, 2},
        {form->label_RC_Theta_gr, r.thetaL, 2}, // grazing angle
        {form->label_RC_QP_CM, r.thetaGr, 2},   // quarter-point angle
        {form->label_RC_Lmax, r.Lgr, 1},
        {form->label_RC_Lcritical, r.Ltouch, 1},
        {form->label_RC_CScrit, r.sigmaTouch, 1},
        {form->label_RC_CSmax, r.sigmaGr, 1},
        {form->label_RC_CSKox, r.sigmaR, 1},
        {form->label_RC_Dgr, r.dGr, 2},
        {form->label_RC_AngleDifr, r.thetaDiff, 2},
        {form->label_RC_FRadius, r.rB, 2},
        {form->label_RC_FBarrier, r.VB, 2},
        {form->label_RC_FCS, r.sigmaFus[0], 1},
        {form->label_CS_TOTAL_BASS, r.sigma3, 1},
    });
    NameParticipantButtons(r, form->pB_RCE_PROJECTILE, form->pB_RCE_TARGET, form->pB_RCE_COMPOUND);
}

T_RCE_Dlg::~T_RCE_Dlg() = default;

void T_RCE_Dlg::CmCompound()
{
    OpenParticipantWindow(calculator, calculator->compound);
}

void T_RCE_Dlg::CmTarget()
{
    OpenParticipantWindow(calculator, calculator->target);
}

void T_RCE_Dlg::CmProjectile()
{
    OpenParticipantWindow(calculator, calculator->projectile);
}

void T_RCE_Dlg::CmCancel()
{
    reject();
}

// ---------------------------------------------------------------------------
// The energy-independent table

T_Reaction_Characteristics_Dlg::T_Reaction_Characteristics_Dlg(QWidget *parent)
    : QDialog(parent), calculator(std::make_shared<FusionReaction>()), form(new Ui::T_Reaction_Characteristics_Dlg)
{
    form->setupUi(this);
    SetUpUtilityWindow(this);
    calculator->InitFromBeam(0);

    connect(form->pbCancel, &QPushButton::clicked, this, &T_Reaction_Characteristics_Dlg::CmCancel);
    connect(form->pB_RC_COMPOUND, &QPushButton::clicked, this, &T_Reaction_Characteristics_Dlg::CmCompound);
    connect(form->pB_RC_TARGET, &QPushButton::clicked, this, &T_Reaction_Characteristics_Dlg::CmTarget);
    connect(form->pB_RC_PROJECTILE, &QPushButton::clicked, this, &T_Reaction_Characteristics_Dlg::CmProjectile);
    connect(form->pB_RC_BUTTON_ENERGY, &QPushButton::clicked, this,
            &T_Reaction_Characteristics_Dlg::CmButtonEnergy);

    const FusionReaction &r = *calculator;
    if (!r.projectile) {
        // No beam or no target material: nothing to characterise. The
        // calculator holds no participants then; their windows, the energy
        // window and the cells would read them through null.
        for (QPushButton *b : {form->pB_RC_PROJECTILE, form->pB_RC_TARGET, form->pB_RC_COMPOUND,
                               form->pB_RC_BUTTON_ENERGY})
            b->setEnabled(false);
        for (QLabel *cell : form->frame->findChildren<QLabel *>(QRegularExpression("^label_RC_")))
            cell->setText("unknown");
        form->edit_RC_ENERGY->clear();
        return;
    }
    form->label_RC_Qgg->setText(ValueOrUnknown(r.Q, 2));
    FillCells({
        {form->label_RC_RpRt, r.Rsum, 2},
        {form->label_RC_CpCt, r.Csum, 2},
        {form->label_RC_Rint, r.Rint, 2},
        {form->label_RC_Rint2, r.rCsum32, 2},
        {form->label_RC_Rbar, r.Rb, 2},
        {form->label_RC_R0, r.RintOverS, 2},
        {form->label_RC_Rc, r.RC, 2},
        {form->label_RC_VC, r.Vint, 2},
        {form->label_RC_VC_Rbar, r.Vb, 2},
        {form->label_RC_VC_Rc, r.VC, 2},
        {form->label_RC_Xf, r.xCN, 2},
        {form->label_RC_TKEfission, r.ldTerm1, 1},
        {form->label_RC_TKEfission85, r.ldTerm2, 1},
        {form->label_RC_TKEfissionWillkins, r.SymmetricFissionEnergy(), 1},
        {form->label_RC_RintB, r.R3sum, 2},
        {form->label_RC_Bint, r.V3, 2},
    });
    NameParticipantButtons(r, form->pB_RC_PROJECTILE, form->pB_RC_TARGET, form->pB_RC_COMPOUND);
    form->edit_RC_ENERGY->setText(Value(r.E, 3));
}

T_Reaction_Characteristics_Dlg::~T_Reaction_Characteristics_Dlg() = default;

void T_Reaction_Characteristics_Dlg::CmButtonEnergy()
{
    constexpr double Lowest = 0.001; // MeV/u
    bool ok = false;
    double E = form->edit_RC_ENERGY->text().toDouble(&ok);
    // "inf" and "nan" convert, but are no energy: every energy-dependent
    // value of the window would be NaN. They are taken as an unusable text.
    if (!ok || !std::isfinite(E) || E < Lowest) {
        E = Lowest;
        form->edit_RC_ENERGY->setText("0.001");
    }
    calculator->SetEnergy(E);
    (new T_RCE_Dlg(nullptr, calculator))->open();
}

void T_Reaction_Characteristics_Dlg::CmCompound()
{
    OpenParticipantWindow(calculator, calculator->compound);
}

void T_Reaction_Characteristics_Dlg::CmTarget()
{
    OpenParticipantWindow(calculator, calculator->target);
}

void T_Reaction_Characteristics_Dlg::CmProjectile()
{
    OpenParticipantWindow(calculator, calculator->projectile);
}

void T_Reaction_Characteristics_Dlg::CmCancel()
{
    reject();
}
