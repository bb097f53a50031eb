// The gate dialog of the Monte-Carlo transmission, headless, on the chain of
// McChainTest: how a gate opens, which controls its
// condition and quantity enable, the refusals of OK, the order of the window
// limits, Cancel, and every quantity code reached from the buttons and lists.
#include "montecarlo/tgate_dlg.h"

#include "optics/block.h"
#include "transmission/mc_gate.h"

#include "support/message_recorder.h"
#include "montecarlo/mc_chain_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

#include <functional>

namespace {

// Drives the gate dialog directly through its buttons, lists and slots, and reads the outcome back
// from the gate it was given. Opening a dialog reads the gate and can already repair it, so a test
// sets the gate up first and constructs the dialog afterwards. Edits then stay in the controls
// until CmOk writes them, while a refused OK or CmCancel leaves them out of the gate. Refusals are
// seen through the message recorder, which holds each message as title and text joined by a bar.
// One case table and one loop over the quantity codes share the gate and recorder of this fixture.
class GateDialogTest : public McChainTest
{
public:
    MCgate gate;
    MessageRecorder recorder;
    void SetUp() override
    {
        // The base fixture is set up first, because the gate below is built from its blocks D1, M1
        // and W1.
        McChainTest::SetUp();
        // Mode 0, BP on D1, TOFstart on M1 and TOFstop on W1. Start and stop differ, so a
        // time-of-flight kind chosen later passes the identical-blocks check of OK.
        gate.location = MClocation(0, D1, M1, W1);
        gate.condition = 1;
        gate.enabled = true;
    }
};

// Looks a child up by object name and type. The check is an EXPECT because gtest's ASSERT macros
// need a function returning void. Callers dereference the result at once, so the name must exist
// in the form.
template <class T> T *Find(QWidget &w, const char *name)
{
    T *found = w.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}
QComboBox *Combo(QWidget &w, const char *name)
{
    return Find<QComboBox>(w, name);
}
QLineEdit *Edit(QWidget &w, const char *name)
{
    return Find<QLineEdit>(w, name);
}

TEST_F(GateDialogTest, ListsHoldTheWalkUpToTheFirstFaradayCup)
{
    TGateDlg dialog(nullptr, &gate);
    QStringList names, matter;
    for (int i = 0; i < Combo(dialog, "cmb_CN_MC_BLOCK1")->count(); ++i)
        names << Combo(dialog, "cmb_CN_MC_BLOCK1")->itemText(i);
    for (int i = 0; i < Combo(dialog, "cmb_CN_MC_BLOCK1START")->count(); ++i)
        matter << Combo(dialog, "cmb_CN_MC_BLOCK1START")->itemText(i);
    // The whole list is compared, so order matters and the cup itself is the last entry.
    EXPECT_EQ(names, QStringList({"Stripper", "D1", "M1", "W1", "FC"}));
    // The dipole is no matter block; M2 lies behind the cup.
    EXPECT_FALSE(matter.contains("D1"));
    EXPECT_FALSE(matter.contains("M2"));
    // Only the first three entries are fixed here. Later cases rely on these positions: 0 is the
    // Stripper, 1 is M1 and 2 is W1.
    EXPECT_EQ(matter.mid(0, 3), QStringList({"Stripper", "M1", "W1"}));
    EXPECT_EQ(Combo(dialog, "cmb_CN_MC_BLOCK1STOP")->count(), matter.size());
    EXPECT_EQ(Combo(dialog, "cmb_CN_MC_BLOCK1")->currentText(), "D1");
    EXPECT_EQ(Combo(dialog, "cmb_CN_MC_BLOCK1START")->currentText(), "M1");
    EXPECT_EQ(Combo(dialog, "cmb_CN_MC_BLOCK1STOP")->currentText(), "W1");
    EXPECT_EQ(Find<QLabel>(dialog, "label_CN_MC_MESSAGE1")->text(), "After BLOCK");
}

// One case: how the gate is before opening, what the user does, what the
// dialog and the gate show afterwards.
struct GateCase
{
    const char *name;
    // Changes the gate before the dialog is constructed. It may be nullptr, in which case the loop
    // skips it and the default gate is used.
    std::function<void(GateDialogTest &)> before;
    // Called without a check for empty, so a case with nothing to do must pass an empty lambda,
    // not nullptr.
    std::function<void(TGateDlg &)> act;
    std::function<void(TGateDlg &, GateDialogTest &)> check;
};

TEST_F(GateDialogTest, Cases)
{
    const GateCase cases[] = {
        {"code 22 opens on Velocity_XY", [](GateDialogTest &t) { t.gate.location.mode = 22; },
         [](TGateDlg &) {},
         [](TGateDlg &d, GateDialogTest &) {
             // Button 18 stands for codes 18 to 24, and the list entry supplies the rest: 22 - 18
             // = 4, so this is entry 4 of the velocity list.
             EXPECT_TRUE(d.KindButton(18)->isChecked());
             EXPECT_EQ(Combo(d, "cmb_CN_MC_CB_VEL1")->currentText(), "Velocity_XY [cm/ns]");
             EXPECT_TRUE(Combo(d, "cmb_CN_MC_CB_VEL1")->isEnabled());
             EXPECT_FALSE(Combo(d, "cmb_CN_MC_CB_ION1")->isEnabled());
         }},
        {"code 31 opens on A/q", [](GateDialogTest &t) { t.gate.location.mode = 31; }, [](TGateDlg &) {},
         [](TGateDlg &d, GateDialogTest &) {
             // Button 19 covers the codes from 25 up: 31 - 25 = 6, so entry 6 of the ion list.
             EXPECT_TRUE(d.KindButton(19)->isChecked());
             EXPECT_EQ(Combo(d, "cmb_CN_MC_CB_ION1")->currentText(), "A/q");
             EXPECT_TRUE(Combo(d, "cmb_CN_MC_CB_ION1")->isEnabled());
             EXPECT_FALSE(Combo(d, "cmb_CN_MC_CB_VEL1")->isEnabled());
         }},
        {"absent disables, AND enables", [](GateDialogTest &t) { t.gate.condition = 0; },
         [](TGateDlg &d) {
             // These checks sit in the action because they describe the dialog as opened, before
             // the click on AND changes it.
             EXPECT_TRUE(d.ConditionButton(0)->isChecked());
             for (int i = 0; i < TGateDlg::KindCount; ++i) EXPECT_FALSE(d.KindButton(i)->isEnabled()) << i;
             for (const char *c : {"cmb_CN_MC_BLOCK1", "cmb_CN_MC_BLOCK1START", "cmb_CN_MC_BLOCK1STOP",
                                   "cmb_CN_MC_CB_VEL1", "cmb_CN_MC_CB_ION1"})
                 EXPECT_FALSE(Combo(d, c)->isEnabled()) << c;
             EXPECT_FALSE(Edit(d, "edit_MCGATE_V1")->isEnabled());
             EXPECT_FALSE(Edit(d, "edit_MCGATE_V2")->isEnabled());
             EXPECT_FALSE(Find<QCheckBox>(d, "cB_CN_MC_RF1")->isEnabled());
             d.ConditionButton(1)->click();
         },
         [](TGateDlg &d, GateDialogTest &) {
             // With a condition chosen the kinds come back, except 12 and 15, which stay disabled
             // under any condition tested here.
             for (int i = 0; i < TGateDlg::KindCount; ++i)
                 EXPECT_EQ(d.KindButton(i)->isEnabled(), i != 12 && i != 15) << i;
             EXPECT_TRUE(Combo(d, "cmb_CN_MC_BLOCK1")->isEnabled());
             EXPECT_TRUE(Edit(d, "edit_MCGATE_V1")->isEnabled());
             EXPECT_TRUE(Edit(d, "edit_MCGATE_V2")->isEnabled());
         }},
        {"time of flight takes start and stop", nullptr, [](TGateDlg &d) { d.KindButton(16)->click(); },
         [](TGateDlg &d, GateDialogTest &) {
             // The test never shows the dialog, so isVisible would be false for its children in
             // every state. isHidden tells whether the widget itself was hidden explicitly.
             EXPECT_TRUE(Find<QLabel>(d, "label_CN_MC_MESSAGE1")->isHidden());
             EXPECT_FALSE(Combo(d, "cmb_CN_MC_BLOCK1")->isEnabled());
             EXPECT_TRUE(Combo(d, "cmb_CN_MC_BLOCK1START")->isEnabled());
             EXPECT_TRUE(Combo(d, "cmb_CN_MC_BLOCK1STOP")->isEnabled());
             EXPECT_FALSE(Find<QCheckBox>(d, "cB_CN_MC_RF1")->isHidden());
             // Goes back to a kind with a single block, to show that the switch to start and stop
             // is undone and not just applied once.
             d.KindButton(13)->click();
             EXPECT_FALSE(Find<QLabel>(d, "label_CN_MC_MESSAGE1")->isHidden());
             EXPECT_EQ(Find<QLabel>(d, "label_CN_MC_MESSAGE1")->text(), "Into block");
             EXPECT_TRUE(Combo(d, "cmb_CN_MC_BLOCK1")->isEnabled());
             EXPECT_FALSE(Combo(d, "cmb_CN_MC_BLOCK1START")->isEnabled());
             EXPECT_TRUE(Find<QCheckBox>(d, "cB_CN_MC_RF1")->isHidden());
         }},
        {"RF puts stop on its first entry", [](GateDialogTest &t) { t.gate.location.mode = 16; },
         [](TGateDlg &d) { Find<QCheckBox>(d, "cB_CN_MC_RF1")->click(); },
         [](TGateDlg &d, GateDialogTest &t) {
             // The stop list opened on W1, entry 2. Ticking RF moves it to entry 0, the Stripper,
             // and locks it there.
             EXPECT_EQ(Combo(d, "cmb_CN_MC_BLOCK1STOP")->currentIndex(), 0);
             EXPECT_FALSE(Combo(d, "cmb_CN_MC_BLOCK1STOP")->isEnabled());
             EXPECT_TRUE(Combo(d, "cmb_CN_MC_BLOCK1START")->isEnabled());
             // The start list left on that same first entry: refused.
             Combo(d, "cmb_CN_MC_BLOCK1START")->setCurrentIndex(0);
             d.CmOk();
             EXPECT_EQ(t.recorder.titled, QStringList("Check settings!|START and STOP\nare identical blocks!"));
             // Rejected is 0, which is also the result of a QDialog that has not finished. It
             // shows that OK did not accept, not that the dialog closed, and the same dialog is
             // used again below.
             EXPECT_EQ(d.result(), QDialog::Rejected);
             EXPECT_FALSE(t.gate.location.RF_TOF);
             EXPECT_EQ(t.gate.location.TOFstop, t.W1);
             // A different start is taken, RF and all.
             Combo(d, "cmb_CN_MC_BLOCK1START")->setCurrentIndex(1);
             d.CmOk();
             EXPECT_EQ(d.result(), QDialog::Accepted);
             EXPECT_TRUE(t.gate.location.RF_TOF);
             EXPECT_EQ(t.gate.location.TOFstart, t.M1);
             EXPECT_EQ(t.gate.location.TOFstop, StripperBlock);
         }},
        {"identical start and stop write nothing",
         [](GateDialogTest &t) {
             t.gate.location.mode = 17;
             // A value unlike the 7 typed below, so that a write during the refused OK would show.
             t.gate.v1 = 1;
         },
         [](TGateDlg &d) {
             // Entry 1 is M1, the block the start list already stands on.
             Combo(d, "cmb_CN_MC_BLOCK1STOP")->setCurrentIndex(1);
             Edit(d, "edit_MCGATE_V1")->setText("7");
             d.CmOk();
         },
         [](TGateDlg &d, GateDialogTest &t) {
             EXPECT_EQ(t.recorder.titled, QStringList("Check settings!|START and STOP\nare identical blocks!"));
             EXPECT_EQ(d.result(), QDialog::Rejected);
             EXPECT_EQ(t.gate.v1, 1);
             EXPECT_EQ(t.gate.location.TOFstop, t.W1);
         }},
        {"window limits in order",
         nullptr,
         [](TGateDlg &d) {
             // Typed in descending order on purpose: OK accepts 50 and -20 and stores the smaller
             // as v1, giving -20 and 50.
             Edit(d, "edit_MCGATE_V1")->setText("50");
             Edit(d, "edit_MCGATE_V2")->setText("-20");
             d.CmOk();
         },
         [](TGateDlg &d, GateDialogTest &t) {
             EXPECT_EQ(d.result(), QDialog::Accepted);
             EXPECT_EQ(t.gate.v1, -20);
             EXPECT_EQ(t.gate.v2, 50);
         }},
        {"a limit that is no number is refused by name",
         nullptr,
         [](TGateDlg &d) {
             // A lone minus sign does not convert to a number. The second limit is valid, yet it
             // must not be stored either, since the gate is written as a whole or not at all.
             Edit(d, "edit_MCGATE_V1")->setText("-");
             Edit(d, "edit_MCGATE_V2")->setText("5");
             d.CmOk();
         },
         [](TGateDlg &d, GateDialogTest &t) {
             EXPECT_EQ(d.result(), QDialog::Rejected);
             EXPECT_EQ(t.recorder.titled, QStringList("Check settings!|\"v1\" is not a number!"));
             // The limits of a freshly constructed MCgate, which the loop assigns before the case
             // runs.
             EXPECT_EQ(t.gate.v1, -100);
             EXPECT_EQ(t.gate.v2, 100);
         }},
        {"OK keeps enabled off",
         [](GateDialogTest &t) { t.gate.enabled = false; },
         [](TGateDlg &d) {
             // Changing the condition proves that OK wrote to the gate, so enabled being still
             // false is not merely the effect of nothing having been stored.
             d.ConditionButton(2)->click();
             d.CmOk();
         },
         [](TGateDlg &, GateDialogTest &t) {
             EXPECT_FALSE(t.gate.enabled);
             EXPECT_EQ(t.gate.condition, 2);
         }},
        {"Cancel keeps the repaired gate",
         [](GateDialogTest &t) {
             t.gate.location.mode = 16;
             // A time-of-flight gate without a stop block is what opening has to repair.
             t.gate.location.TOFstop = nullptr;
         },
         [](TGateDlg &d) {
             // Must come before the kind button: the repair leaves condition 0, which disables the
             // kind buttons, and click() does nothing on a disabled button.
             d.ConditionButton(1)->click();
             d.KindButton(7)->click();
             Edit(d, "edit_MCGATE_V1")->setText("3");
             Combo(d, "cmb_CN_MC_BLOCK1")->setCurrentIndex(3);
             d.CmCancel();
         },
         [](TGateDlg &d, GateDialogTest &t) {
             EXPECT_EQ(d.result(), QDialog::Rejected);
             // The repair: the missing stop is the Stripper and the gate no
             // longer acts; nothing of the dialog's edits.
             EXPECT_EQ(t.gate.location.TOFstop, StripperBlock);
             EXPECT_EQ(t.gate.condition, 0);
             EXPECT_EQ(t.gate.location.mode, 16);
             EXPECT_EQ(t.gate.location.BP, t.D1);
             EXPECT_EQ(t.gate.v1, -100);
             EXPECT_TRUE(t.gate.enabled);
         }},
        {"a block behind the first cup opens at the first entry",
         [](GateDialogTest &t) { t.gate.location.BP = t.M2; },
         [](TGateDlg &d) {
             // Neither OK nor Cancel runs in this case, so the Stripper found in BP by the check,
             // like the condition 0 seen here, comes from opening alone.
             EXPECT_EQ(Combo(d, "cmb_CN_MC_BLOCK1")->currentIndex(), 0);
             EXPECT_TRUE(d.ConditionButton(0)->isChecked());
         },
         [](TGateDlg &, GateDialogTest &t) { EXPECT_EQ(t.gate.location.BP, StripperBlock); }},
    };
    for (const GateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture object, so the gate is rebuilt here to the state SetUp
        // gives. Without it the edits of one case would reach the next.
        gate = MCgate();
        gate.location = MClocation(0, D1, M1, W1);
        gate.condition = 1;
        gate.enabled = true;
        // The refusal checks compare the complete list of messages, so those of earlier cases must
        // go.
        recorder.titled.clear();
        if (c.before) c.before(*this);
        // Constructed after the case's preparation, since opening reads the gate and may repair
        // it.
        TGateDlg dialog(nullptr, &gate);
        c.act(dialog);
        c.check(dialog, *this);
    }
}

// Every code but the envelope (12) and the energy deposition (15) is
// reached from its button and, for velocities and ion parameters, its list
// entry, and OK stores it.
TEST_F(GateDialogTest, EveryCodeFromItsButtonAndEntry)
{
    for (int code = 0; code < 34; ++code) {
        if (code == 12 || code == 15) continue;
        SCOPED_TRACE(code);
        // Starts from a mode other than the one under test, so the final comparison can hold only
        // if OK stored the code. Code 0 therefore starts from 1.
        gate.location.mode = code == 0 ? 1 : 0;
        TGateDlg dialog(nullptr, &gate);
        // Maps a code to its button: 24 gives button 18 with entry 6, 25 gives button 19 with
        // entry 0, and 33 gives button 19 with entry 8. Codes below 18 are their own button.
        const int kind = code >= 25 ? 19 : code >= 18 ? 18 : code;
        dialog.KindButton(kind)->click();
        if (kind == 18) Combo(dialog, "cmb_CN_MC_CB_VEL1")->setCurrentIndex(code - 18);
        if (kind == 19) Combo(dialog, "cmb_CN_MC_CB_ION1")->setCurrentIndex(code - 25);
        dialog.CmOk();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(gate.location.mode, code);
    }
    // The gate's condition is still 1 here, so the two buttons are disabled because of their kind
    // and not because the gate is absent.
    TGateDlg dialog(nullptr, &gate);
    EXPECT_FALSE(dialog.KindButton(12)->isEnabled());
    EXPECT_FALSE(dialog.KindButton(15)->isEnabled());
}

} // namespace
