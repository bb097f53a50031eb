/*
 * Edits one Monte Carlo gate: the quantity tested, the place it is taken at, the condition and a
 * window of two limits. The constructor validates the caller's gate, copies it and splits its mode
 * number into a button kind and a combo entry; UpdateControls joins them again after each change
 * and decides which widgets can be used. The ready flag holds the slots back until the widgets are
 * filled. Blocks and limits are read by TakeSettings when CmOk runs, and the caller's gate is
 * overwritten only if that succeeds.
 */
#include "montecarlo/tgate_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "montecarlo/mc_location_list.h"
#include "optics/block.h"
#include "transmission/mc_gate.h"
#include "widgets/platform.h"

#include "ui_tgate_dlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Object-name stems of the quantity buttons, by kind.
const char *const KindStems[TGateDlg::KindCount] = {"X",  "T", "Y",    "P",    "D",  "R",  "A",
                                                    "E",  "TKE", "M",  "BRHO", "ERHO", "EN", "L",
                                                    "RA", "ED", "TOF", "LEN",  "V",    "Z"};
// The position is the condition value and the button id: 0 absent, 1 AND, 2 NOT.
const char *const ConditionStems[3] = {"ABSENT", "AND", "NOT"};
// Entry n stands for mode 18 + n, so the seven entries cover 18..24. An eighth would run into the
// ion modes, which start at 25.
const char *const VelocityEntries[7] = {"Velocity   [cm/ns]", "Velocity_Z [cm/ns]", "Velocity_X [cm/ns]",
                                        "Velocity_Y [cm/ns]", "Velocity_XY [cm/ns]", "Beta", "Gamma"};
// Entry n stands for mode 25 + n, covering 25..33; mode 27 is entry 2, the atomic number.
const char *const IonEntries[9] = {"Mass (amu)",          "A  (mass number)", "Z  (atomic number)",
                                   "N  (neutron number)", "q  (ion charge)",  "Z-q",
                                   "A/q",                 "A-2q",             "A-3q"};
// Positions in KindStems and so button ids. Below 18 the id is also the stored mode; for 18 and 19
// the mode depends on the combo entry as well.
constexpr int VelocityKind = 18, IonKind = 19, EnvelopeKind = 12, DepositionKind = 15;
constexpr int TimeOfFlight = 16;

BLOCK *At(const std::vector<BLOCK *> &list, int index)
{
    // An empty combo reports index -1, which gives null here instead of a read outside the list.
    return index >= 0 && index < int(list.size()) ? list[size_t(index)] : nullptr;
}

void Fill(QComboBox *combo, const std::vector<BLOCK *> &list, const BLOCK *current)
{
    for (const BLOCK *b : list) combo->addItem(b->name ? b->name : "");
    // A negative index is raised to 0, so that the first entry is shown.
    combo->setCurrentIndex(std::max(0, McLocationIndex(list, current)));
}

} // namespace

TGateDlg::TGateDlg(QWidget *parent, MCgate *gate)
    : QDialog(parent), gate(gate), work(nullptr), form(new Ui::TGateDlg)
{
    form->setupUi(this);
    SetToolDialogFrame(this);
    // Acts on the caller's gate itself, before the copy is taken, so the dialog starts from
    // validated values. The pointer must not be null.
    gate->Validate(true);
    work = new MCgate(*gate);

    for (QLineEdit *e : {form->edit_MCGATE_V1, form->edit_MCGATE_V2}) {
        auto *validator = new QDoubleValidator(-1e9, 1e9, 4, e);
        // Standard notation keeps exponents out of typed input. The validator does not restrict
        // setText, and TakeSettings does its own conversion.
        validator->setNotation(QDoubleValidator::StandardNotation);
        e->setValidator(validator);
    }

    kinds = new QButtonGroup(this);
    kinds->setExclusive(true);
    // The id is the position of the stem, and the object name is built around it: "TKE" gives
    // rB_CN_MC_TKE1 with id 8.
    for (int i = 0; i < KindCount; ++i)
        kinds->addButton(findChild<QAbstractButton *>(QString("rB_CN_MC_") + KindStems[i] + "1"), i);
    conditions = new QButtonGroup(this);
    conditions->setExclusive(true);
    for (int i = 0; i < 3; ++i)
        conditions->addButton(findChild<QAbstractButton *>(QString("rB_MCGATE_RB_") + ConditionStems[i]), i);
    connect(kinds, &QButtonGroup::idClicked, this, &TGateDlg::CmRB);
    connect(conditions, &QButtonGroup::idClicked, this, &TGateDlg::CmRBstatus);
    connect(form->pbOk, &QPushButton::clicked, this, &TGateDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TGateDlg::CmCancel);
    connect(form->cB_CN_MC_RF1, &QCheckBox::clicked, this, &TGateDlg::CmCBRF1);
    connect(form->cmb_CN_MC_CB_ION1, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TGateDlg::make_AZQ_combo);
    connect(form->cmb_CN_MC_CB_VEL1, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TGateDlg::make_VEL_combo);

    const MClocation &at = work->location;
    blocks = McLocationBlocks();
    matterBlocks = McLocationMatterBlocks();
    Fill(form->cmb_CN_MC_BLOCK1, blocks, at.BP);
    Fill(form->cmb_CN_MC_BLOCK1START, matterBlocks, at.TOFstart);
    Fill(form->cmb_CN_MC_BLOCK1STOP, matterBlocks, at.TOFstop);
    form->cB_CN_MC_RF1->setChecked(at.RF_TOF);

    // Splits the stored mode: 30 gives the ion kind with entry 5, 20 the velocity kind with entry
    // 2, and 7 is itself the kind.
    if (at.mode > 24) {
        kind = IonKind;
        ionIndex = at.mode - 25;
    } else if (at.mode >= 18) {
        kind = VelocityKind;
        velocityIndex = at.mode - 18;
    } else {
        kind = at.mode;
    }
    for (int i = 0; i < KindCount; ++i) kinds->button(i)->setChecked(i == kind);
    if (QAbstractButton *b = conditions->button(work->condition)) b->setChecked(true);

    // The first addItem moves an empty combo to index 0 and fires its slot. Since ready is still
    // false, a velocityIndex of 2 is not reset to 0 before it is applied below.
    for (const char *entry : VelocityEntries) form->cmb_CN_MC_CB_VEL1->addItem(entry);
    for (const char *entry : IonEntries) form->cmb_CN_MC_CB_ION1->addItem(entry);
    form->cmb_CN_MC_CB_VEL1->setCurrentIndex(velocityIndex);
    form->cmb_CN_MC_CB_ION1->setCurrentIndex(ionIndex);

    form->edit_MCGATE_V1->setText(numberZero(work->v1, 'g', 4, 10));
    form->edit_MCGATE_V2->setText(numberZero(work->v2, 'g', 4, 10));

    kinds->button(EnvelopeKind)->setEnabled(false);
    kinds->button(DepositionKind)->setEnabled(false);
    // Must be set before the call, as UpdateControls does nothing without it.
    ready = true;
    UpdateControls();
}

TGateDlg::~TGateDlg()
{
    delete work;
    delete form;
}

// Gives null for an id outside 0..19.
QAbstractButton *TGateDlg::KindButton(int i) const
{
    return kinds->button(i);
}

QAbstractButton *TGateDlg::ConditionButton(int condition) const
{
    return conditions->button(condition);
}

void TGateDlg::UpdateControls()
{
    if (!ready) return;
    // The inverse of the split in the constructor: velocity entry 2 gives 18 + 2 = 20. The mode is
    // stored even while the gate is absent, so switching the condition back on keeps the chosen
    // quantity.
    code = kind == VelocityKind ? 18 + velocityIndex : kind == IonKind ? 25 + ionIndex : kind;
    work->location.mode = code;
    const bool active = work->condition != 0;
    // A broad pass by condition comes first; the steps after it narrow the result, so their order
    // matters.
    for (QAbstractButton *b : kinds->buttons()) b->setEnabled(active);
    for (QWidget *w : std::initializer_list<QWidget *>{form->cmb_CN_MC_BLOCK1, form->cmb_CN_MC_BLOCK1START,
                                                       form->cmb_CN_MC_BLOCK1STOP, form->cB_CN_MC_RF1})
        w->setEnabled(active);
    if (!active) {
        for (QWidget *w : std::initializer_list<QWidget *>{form->cmb_CN_MC_CB_VEL1, form->cmb_CN_MC_CB_ION1,
                                                           form->edit_MCGATE_V1, form->edit_MCGATE_V2})
            w->setEnabled(false);
    } else {
        form->cmb_CN_MC_CB_VEL1->setEnabled(kind == VelocityKind);
        form->cmb_CN_MC_CB_ION1->setEnabled(kind == IonKind);
        form->edit_MCGATE_V1->setEnabled(true);
        form->edit_MCGATE_V2->setEnabled(true);
        form->label_CN_MC_MESSAGE1->setText(code >= 13 && code <= 15 ? "Into block" : "After BLOCK");
        // Modes 16 and 17 run between two blocks and use START and STOP; the other modes use the
        // single block.
        const bool between = code == 16 || code == 17;
        form->label_CN_MC_MESSAGE1->setVisible(!between);
        form->cmb_CN_MC_BLOCK1->setEnabled(!between);
        form->cmb_CN_MC_BLOCK1START->setEnabled(between);
        form->cmb_CN_MC_BLOCK1STOP->setEnabled(between);
        form->cB_CN_MC_RF1->setVisible(code == TimeOfFlight);
    }
    // Has to follow the branch above, which enables STOP for time of flight. With the RF option
    // set, STOP is not selectable.
    if (code == TimeOfFlight && work->location.RF_TOF) form->cmb_CN_MC_BLOCK1STOP->setEnabled(false);
    // Repeated here because the loop over all kinds enables these two buttons again whenever the
    // gate is active.
    kinds->button(EnvelopeKind)->setEnabled(false);
    kinds->button(DepositionKind)->setEnabled(false);
}

void TGateDlg::ApplyRF()
{
    work->location.RF_TOF = form->cB_CN_MC_RF1->isChecked();
    // STOP is put back to the first entry, so a block chosen earlier is not remembered when the RF
    // option is cleared.
    if (work->location.RF_TOF) form->cmb_CN_MC_BLOCK1STOP->setCurrentIndex(0);
    form->cmb_CN_MC_BLOCK1STOP->setEnabled(!work->location.RF_TOF);
}

void TGateDlg::CmRB(int i)
{
    if (!ready || !kinds->button(i) || !kinds->button(i)->isChecked()) return;
    kind = i;
    UpdateControls();
    // Runs after UpdateControls, so that a box already checked also resets STOP when the user
    // switches to time of flight.
    if (i == TimeOfFlight) ApplyRF();
}

void TGateDlg::CmRBstatus(int i)
{
    if (!ready || !conditions->button(i) || !conditions->button(i)->isChecked()) return;
    work->condition = i;
    UpdateControls();
}

void TGateDlg::make_AZQ_combo()
{
    if (!ready) return;
    // The index is -1 when nothing is selected; 0 keeps the mode within the ion range.
    ionIndex = std::max(0, form->cmb_CN_MC_CB_ION1->currentIndex());
    UpdateControls();
}

void TGateDlg::make_VEL_combo()
{
    if (!ready) return;
    velocityIndex = std::max(0, form->cmb_CN_MC_CB_VEL1->currentIndex());
    UpdateControls();
}

void TGateDlg::CmCBRF1()
{
    if (!ready) return;
    ApplyRF();
}

bool TGateDlg::TakeSettings()
{
    MClocation &at = work->location;
    at.BP = At(blocks, form->cmb_CN_MC_BLOCK1->currentIndex());
    at.TOFstart = At(matterBlocks, form->cmb_CN_MC_BLOCK1START->currentIndex());
    at.TOFstop = At(matterBlocks, form->cmb_CN_MC_BLOCK1STOP->currentIndex());
    // Compares pointers, so two missing blocks count as identical too.
    if (at.IsBetween() && at.TOFstart == at.TOFstop) {
        Gui().ShowTitledMessage(MessageKind::Warning, "Check settings!", "START and STOP\nare identical blocks!",
                                this);
        return false;
    }
    // A window limit that is no finite number is refused by name and the
    // gate keeps its window, rather than reading it as 0 (which would move
    // the window silently): every value typed into a dialog is checked
    // where it enters.
    double v[2];
    const QLineEdit *edits[2] = {form->edit_MCGATE_V1, form->edit_MCGATE_V2};
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        v[i] = edits[i]->text().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v[i])) {
            Gui().ShowTitledMessage(MessageKind::Warning, "Check settings!",
                                    QString("\"v%1\" is not a number!").arg(i + 1), this);
            return false;
        }
    }
    // The limits may be typed in either order: 5 and -3 are stored as v1 = -3 and v2 = 5.
    work->v1 = std::min(v[0], v[1]);
    work->v2 = std::max(v[0], v[1]);
    return true;
}

void TGateDlg::CmOk()
{
    // A refusal may leave new blocks in the working copy, but the caller's gate is unchanged and
    // the dialog stays open for correction.
    if (!TakeSettings()) return;
    *gate = *work;
    accept();
}

void TGateDlg::CmCancel()
{
    reject();
}
