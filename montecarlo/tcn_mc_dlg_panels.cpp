// The two quantity panels of the Monte-Carlo dialog: which quantity each side
// plots, where it is taken, how the panels couple for the energy deposition
// and the envelope, and the check of the places before a run.
#include "montecarlo/tcn_mc_dlg.h"

#include "files/mc_selection_settings.h"
#include "montecarlo/mc_location_list.h"
#include "optics/block.h"

#include "ui_tcn_mc_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

namespace {

// The position in this table is the quantity's index everywhere else: it goes into dXsel and dYsel
// and into the radio ids. "EN" is 12, "ED" 15, "TOF" 16, "LEN" 17, "V" 18 and "Z" 19, so
// reordering entries would break the numeric tests below.
constexpr const char *QuantitySuffixes[20] = {"X",  "T",   "Y",   "P",    "D",    "R",  "A",
                                              "E",  "TKE", "M",   "BRHO", "ERHO", "EN", "L",
                                              "RA", "ED",  "TOF", "LEN",  "V",    "Z"};

// A combo without a selection reports -1, which becomes a null block here instead of an access
// outside the list.
BLOCK *At(const std::vector<BLOCK *> &list, int position)
{
    return position >= 0 && position < int(list.size()) ? list[position] : nullptr;
}

} // namespace

// Indexes below 18 are already the code. Velocity items count up from 18 and ion items from 25:
// index 18 with item 2 gives 20, index 19 with item 2 gives 27. The two ranges stay apart as long
// as the velocity item is at most 6.
int McLocationCode(int index, int velocityItem, int ionItem)
{
    if (index == 18) return index + velocityItem;
    if (index == 19) return index + ionItem + 6;
    return index;
}

// The combo still emits its change signal, but the handlers here return while ready is false. The
// old value is put back rather than true, so a call made while ready is already false leaves it
// false.
void TCN_MC_Dlg::SetQuietly(QComboBox *combo, int index)
{
    const bool was = ready;
    ready = false;
    combo->setCurrentIndex(index);
    ready = was;
}

void TCN_MC_Dlg::FillPanels()
{
    const Ui::TCN_MC_Dlg &f = *form;
    QGroupBox *groups[2] = {f.gB_CN_MC_GROUP1, f.gB_CN_MC_GROUP2};
    QLabel *messages[2] = {f.label_CN_MC_MESSAGE1, f.label_CN_MC_MESSAGE2};
    QComboBox *blocks[2] = {f.cmb_CN_MC_BLOCK1, f.cmb_CN_MC_BLOCK2};
    QComboBox *starts[2] = {f.cmb_CN_MC_BLOCK1START, f.cmb_CN_MC_BLOCK2START};
    QComboBox *stops[2] = {f.cmb_CN_MC_BLOCK1STOP, f.cmb_CN_MC_BLOCK2STOP};
    QComboBox *velocities[2] = {f.cmb_CN_MC_CB_VEL1, f.cmb_CN_MC_CB_VEL2};
    QComboBox *ions[2] = {f.cmb_CN_MC_CB_ION1, f.cmb_CN_MC_CB_ION2};
    // The button on side 0 copies the block from Y and the one on side 1 copies it from X, hence
    // the crossed names.
    QPushButton *as[2] = {f.pB_MC_AS_Y, f.pB_MC_AS_X};
    for (int s = 0; s < 2; ++s) {
        Side &side = sides[s];
        side.group = groups[s];
        side.message = messages[s];
        side.block = blocks[s];
        side.start = starts[s];
        side.stop = stops[s];
        side.velocity = velocities[s];
        side.ion = ions[s];
        side.as = as[s];
        side.rf = findChild<QCheckBox *>(QString("cB_CN_MC_RF%1").arg(s + 1));
        side.buttons = new QButtonGroup(this);
        for (int i = 0; i < 20; ++i) {
            side.radios[i] =
                findChild<QRadioButton *>(QString("rB_CN_MC_%1%2").arg(QuantitySuffixes[i]).arg(s + 1));
            // The id packs side and quantity into one number, which ChooseQuantity takes apart
            // again.
            side.buttons->addButton(side.radios[i], 20 * s + i);
        }
        // idClicked comes from a user's click and not from setChecked, so restoring the radios
        // further down does not call CmRB. The combos' currentIndexChanged does fire on changes
        // made in code, which is why their handlers test ready.
        connect(side.buttons, &QButtonGroup::idClicked, this, &TCN_MC_Dlg::CmRB);
        connect(side.block, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &TCN_MC_Dlg::make_deposition);
    }
    connect(f.cmb_CN_MC_CB_VEL1, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TCN_MC_Dlg::make_VEL_combo1);
    connect(f.cmb_CN_MC_CB_VEL2, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TCN_MC_Dlg::make_VEL_combo2);
    connect(f.cmb_CN_MC_CB_ION1, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TCN_MC_Dlg::make_AZQ_combo1);
    connect(f.cmb_CN_MC_CB_ION2, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TCN_MC_Dlg::make_AZQ_combo2);
    connect(f.cB_CN_MC_RF1, &QCheckBox::clicked, this, &TCN_MC_Dlg::CmCBRF1);
    connect(f.cB_CN_MC_RF2, &QCheckBox::clicked, this, &TCN_MC_Dlg::CmCBRF2);
    connect(f.pB_MC_AS_Y, &QPushButton::clicked, this, &TCN_MC_Dlg::CmMakeAsY);
    connect(f.pB_MC_AS_X, &QPushButton::clicked, this, &TCN_MC_Dlg::CmMakeAsX);

    // Block combos at the start block; behind the first Faraday cup (not in
    // the list) at the list's last entry.
    const std::vector<BLOCK *> list = McLocationBlocks();
    for (BLOCK *b : list)
        for (Side &side : sides) side.block->addItem(QString::fromLatin1(b->name ? b->name : ""));
    int at = McLocationIndex(list, startBlock);
    if (at < 0) at = int(list.size()) - 1;
    for (Side &side : sides) side.block->setCurrentIndex(at);
    sides[0].rf->setChecked(locationX.RF_TOF);
    sides[1].rf->setChecked(locationY.RF_TOF);

    // The default STOP is the first material block at or after the start block, counted among
    // material blocks alone. With material, drift (the start block), material, the result is 1. If
    // no material follows, it stays -1 and the combo shows no selection.
    int stop = -1, matter = 0;
    bool passedStart = false;
    for (BLOCK *b : list) {
        if (b == startBlock) passedStart = true;
        // CheckLocations uses the positions in these two combos as indexes into
        // McLocationMatterBlocks, so the filter and the order here must agree with that list.
        if (!b->IsMatter()) continue;
        for (Side &side : sides) {
            side.stop->addItem(QString::fromLatin1(b->name ? b->name : ""));
            side.start->addItem(QString::fromLatin1(b->name ? b->name : ""));
        }
        if (passedStart && stop < 0) stop = matter;
        ++matter;
    }
    for (Side &side : sides) {
        side.start->setCurrentIndex(0);
        side.stop->setCurrentIndex(stop);
    }
    for (int i = 0; i < 20; ++i) {
        sides[0].radios[i]->setChecked(dXsel == i);
        sides[1].radios[i]->setChecked(dYsel == i);
    }
    sides[0].velocity->setCurrentIndex(dVEL_X);
    sides[1].velocity->setCurrentIndex(dVEL_Y);
    sides[0].ion->setCurrentIndex(dAZQ_X);
    sides[1].ion->setCurrentIndex(dAZQ_Y);
}

void TCN_MC_Dlg::CmRB(int id)
{
    if (!ready) return;
    ChooseQuantity(id);
}

// The coupling runs before the widgets are updated because the update reads the deposition and
// envelope flags. ApplyRfChoice comes last, as it has the final say on the STOP combo for quantity
// 16.
void TCN_MC_Dlg::ChooseQuantity(int id)
{
    // Id 35 gives side 1 and index 15, the energy deposition on Y.
    const int s = id / 20, index = id % 20;
    if (sides[s].radios[index]->isChecked()) (s == 0 ? dXsel : dYsel) = index;
    if (ready) CoupleDepositionBlocks();
    UpdateLocationWidgets();
    if (index == 16 && ready) ApplyRfChoice(s);
    form->pB_CN_MC_FILE->setVisible(!(XisDeposition || YisDeposition || XisEnvelope || YisEnvelope));
}

// Derives the enabled state and labels of both panels from the selections and flags, then renews
// the two location codes. It changes no selection, so it can be called repeatedly; while
// validationOn is false it leaves the codes as they were.
void TCN_MC_Dlg::UpdateLocationWidgets()
{
    if (!validationOn) return;
    const int q[2] = {dXsel, dYsel};
    // Entry 0 tells whether Y leads and entry 1 whether X leads. A side that follows the other has
    // its block combo and copy button locked.
    const bool otherCouples[2] = {YisDeposition || YisEnvelope, XisDeposition || XisEnvelope};
    for (int s = 0; s < 2; ++s) {
        Side &side = sides[s];
        // Quantities 13 and 14 concern their own side, but 15 on either side changes both labels,
        // since the two sides then share one block.
        const bool into = q[s] == 13 || q[s] == 14 || q[0] == 15 || q[1] == 15;
        side.message->setText(into ? "Into block" : "After BLOCK");
        const bool between = q[s] == 16 || q[s] == 17;
        if (between) {
            side.message->setText(" ");
            side.block->setEnabled(false);
            side.as->setEnabled(false);
        } else {
            side.block->setEnabled(!otherCouples[s]);
            side.as->setEnabled(!otherCouples[s]);
        }
        side.start->setEnabled(between);
        side.stop->setEnabled(between);
        side.rf->setVisible(q[s] == 16);
    }
    // This has to follow the loop, which has just enabled STOP for every side with quantity 16 or
    // 17.
    if (dXsel == 16 && locationX.RF_TOF) sides[0].stop->setEnabled(false);
    if (dYsel == 16 && locationY.RF_TOF) sides[1].stop->setEnabled(false);
    for (int s = 0; s < 2; ++s) {
        sides[s].velocity->setEnabled(q[s] == 18);
        sides[s].ion->setEnabled(q[s] == 19);
    }
    locationX.mode = McLocationCode(dXsel, dVEL_X, dAZQ_X);
    locationY.mode = McLocationCode(dYsel, dVEL_Y, dAZQ_Y);
    form->cB_MCTRANS_REPLOT->setEnabled(!plotWindow.isNull());
    ShowNcalc();
}

// X takes precedence when both sides choose the same special quantity: 15 with 15 sets just
// XisDeposition, and 12 with 12 just XisEnvelope. With 15 on one side and 12 on the other two
// flags are set, and CheckRunSettings refuses that pair at launch.
void TCN_MC_Dlg::CoupleDepositionBlocks()
{
    if (dXsel == 15) {
        XisDeposition = true;
        YisDeposition = false;
        XisEnvelope = false;
        YisEnvelope = dYsel == 12;
    } else {
        XisDeposition = false;
        YisDeposition = dYsel == 15;
        if (dXsel == 12) {
            XisEnvelope = true;
            YisEnvelope = false;
        } else {
            XisEnvelope = false;
            YisEnvelope = dYsel == 12;
            sides[1].block->setEnabled(true);
        }
    }
    if (dXsel == 15 || dXsel == 12) {
        // The copy is made quietly because both block combos are connected to make_deposition,
        // which would otherwise enter this method again in the middle of the coupling.
        SetQuietly(sides[1].block, sides[0].block->currentIndex());
        sides[1].block->setEnabled(false);
    }
    if (YisDeposition || YisEnvelope) {
        SetQuietly(sides[0].block, sides[1].block->currentIndex());
        sides[0].block->setEnabled(false);
    } else {
        sides[0].block->setEnabled(true);
    }
    form->label_BITMAP_DEPOSITION_REF->setVisible(XisDeposition || YisDeposition);
    form->label_BITMAP_ENVELOPE_REF->setVisible(XisEnvelope || YisEnvelope);
    UpdateLocationWidgets();
}

// With RF on, the STOP combo is moved to the first material block and locked. Switching RF off
// unlocks it but does not bring back the earlier selection.
void TCN_MC_Dlg::ApplyRfChoice(int s)
{
    MClocation &location = s == 0 ? locationX : locationY;
    location.RF_TOF = sides[s].rf->isChecked();
    if (location.RF_TOF) sides[s].stop->setCurrentIndex(0);
    sides[s].stop->setEnabled(!location.RF_TOF);
}

// The item is stored first because UpdateLocationWidgets computes the location code from dVEL_X
// and not from the combo. The three handlers that follow keep the same order.
void TCN_MC_Dlg::make_VEL_combo1()
{
    if (!ready) return;
    dVEL_X = sides[0].velocity->currentIndex();
    UpdateLocationWidgets();
}

void TCN_MC_Dlg::make_VEL_combo2()
{
    if (!ready) return;
    dVEL_Y = sides[1].velocity->currentIndex();
    UpdateLocationWidgets();
}

void TCN_MC_Dlg::make_AZQ_combo1()
{
    if (!ready) return;
    dAZQ_X = sides[0].ion->currentIndex();
    UpdateLocationWidgets();
}

void TCN_MC_Dlg::make_AZQ_combo2()
{
    if (!ready) return;
    dAZQ_Y = sides[1].ion->currentIndex();
    UpdateLocationWidgets();
}

// Serves the block combos of both sides: a move on the leading side is passed on to the follower.
void TCN_MC_Dlg::make_deposition()
{
    if (!ready) return;
    CoupleDepositionBlocks();
}

void TCN_MC_Dlg::CmCBRF1()
{
    if (ready) ApplyRfChoice(0);
}

void TCN_MC_Dlg::CmCBRF2()
{
    if (ready) ApplyRfChoice(1);
}

// The index is set without SetQuietly, so make_deposition runs as if the user had picked the
// block.
void TCN_MC_Dlg::CmMakeAsY()
{
    sides[0].block->setCurrentIndex(sides[1].block->currentIndex());
}

void TCN_MC_Dlg::CmMakeAsX()
{
    sides[1].block->setCurrentIndex(sides[0].block->currentIndex());
}

// Returns 1 when the places can be used and 0 after showing a refusal. The blocks are written into
// locationX and locationY before the checks, so they reflect the dialog even when the launch is
// refused.
int TCN_MC_Dlg::CheckLocations()
{
    const std::vector<BLOCK *> list = McLocationBlocks();
    const std::vector<BLOCK *> matter = McLocationMatterBlocks();
    MClocation *locations[2] = {&locationX, &locationY};
    for (int s = 0; s < 2; ++s) {
        locations[s]->BP = At(list, sides[s].block->currentIndex());
        locations[s]->TOFstart = At(matter, sides[s].start->currentIndex());
        locations[s]->TOFstop = At(matter, sides[s].stop->currentIndex());
    }
    const char *refusal = nullptr;
    // The first refusal is kept and later ones are dropped, so the order of the loops decides
    // which message the user sees.
    auto refuse = [&](const char *text) {
        if (!refusal) refusal = text;
    };
    // Two combos without a selection both give null, compare equal and are refused here as well.
    for (const MClocation *l : locations)
        if (l->IsBetween() && l->TOFstart == l->TOFstop) refuse("START and STOP\nare identical blocks!");
    // A side without a block (no list) is refused as not a material block;
    // the Faraday check needs one.
    if (!XisDeposition && !YisDeposition)
        for (const MClocation *l : locations)
            if ((l->mode < 13 || l->mode > 17) && l->BP && l->BP->kind == BLOCK::FaradayCup)
                refuse("It is impossible to\nset this paramater after\nthe Faraday cup!");
    // A gas-filled separator is accepted for codes 13 to 15 beside the blocks that report
    // IsMatter.
    for (const MClocation *l : locations)
        if (l->mode >= 13 && l->mode <= 15 &&
            !(l->BP && (l->BP->IsMatter() || l->BP->kind == BLOCK::GasFilledSeparator)))
            refuse(
                "Energy loss, Range,\nEnergy Deposition\noptions should apply\nonly for MATERIAL blocks!\n");
    for (const MClocation *l : locations)
        if (l->mode == 14 && l->BP == StripperBlock)
            refuse("Sorry!\nNo range plot for \ntarget or stripper!");
    for (const MClocation *l : locations)
        if (l->mode == 15 && l->BP == StripperBlock)
            refuse("Sorry!\nNo Energy deposition plot\nfor target or stripper!");
    if (!refusal) return 1;
    QMessageBox box(QMessageBox::Warning, "Check settings!", refusal, QMessageBox::Ok, this);
    box.exec();
    return 0;
}
