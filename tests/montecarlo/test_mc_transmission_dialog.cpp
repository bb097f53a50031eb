// The Monte-Carlo transmission dialog, headless, on the chain of McChainTest
// (Target, Stripper, D1, M1, W1, FC, M2; the dialog lists Stripper .. FC):
// its start block and mechanism at construction, the choices that outlive it,
// the coupled quantity panels, the checks of the places before a run, the
// gate rows, the file buttons, the "Distribution" call to the main window,
// the prefragment map and the run to a ray file.
#include "montecarlo/tcn_mc_dlg.h"

#include "core/crosssections/differential_cs.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "files/mc_selection_settings.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/reaction_product_map.h"
#include "transmission/mc_gate.h"
#include "transmission/mc_input_rays.h"
#include "transmission/mc_isotope_list.h"
#include "transmission/ray_file_settings.h"
#include "transmission/result_table.h"
#include "widgets/get_main_window.h"

#include "app/gui_test_support.h"
#include "montecarlo/mc_chain_fixture.h"
#include "support/ame2016_mass_fixture.h"
#include "support/url_recorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

namespace {

using gui_test::Answer;
using gui_test::WhenShown;

// The dialog with its modal sub-dialogs replaced: the rays generator returns
// a chosen block index.
class ScriptedDialog : public TCN_MC_Dlg
{
public:
    using TCN_MC_Dlg::TCN_MC_Dlg;
    // Index into the dialog's block lists, counted from Stripper at 0. It is handed over only when
    // generatorAnswer is 1.
    int generatorIndex = 0;
    int generatorAnswer = 0;

protected:
    // Stands in for the modal generator. The index is written only on answer 1, so with any other
    // answer the caller's variable keeps its value, as after a Quit.
    int RunRaysGenerator(int *blockIndex) override
    {
        if (generatorAnswer == 1) *blockIndex = generatorIndex;
        return generatorAnswer;
    }
    // The launch itself is tested on its own: no run is traced here.
    MCtransmission *MakeRun(const Ccalc &, int, bool, bool) override { return nullptr; }
    // Left empty on purpose: a run gets as far as its checks and stops here, so a test can inspect
    // what those checks resolved.
    void StartEventGeneration(TGraph *) override {}
};

// Owns at most one dialog at a time. The dialog is held through a QPointer, which turns null when
// the object is destroyed, so a test can tell a hidden dialog from a freed one.
class McDialogTest : public McDialogStateTest
{
public:
    // The dialog receives the address of this member, so it has to live in the fixture and not in
    // Open().
    int mode = 1;
    QPointer<ScriptedDialog> dialog;

    // The dialog goes first: its locations point at blocks of the chain, which belongs to the base
    // fixture.
    void TearDown() override
    {
        Close();
        McDialogStateTest::TearDown();
    }
    // Destroys the previous dialog before building the next, so a test can call it repeatedly to
    // see what a new dialog takes over from the globals. The returned reference is valid until the
    // next Open, Close or Quit. Position 1 is the stripper.
    ScriptedDialog &Open(int position = 1)
    {
        Close();
        mode = 1;
        dialog = new ScriptedDialog(nullptr, SettingFragment, &mode, position);
        dialog->show();
        return *dialog;
    }
    void Close()
    {
        // Deleting is harmless when there is no dialog or when a Quit has already freed it,
        // because the QPointer then yields null.
        delete dialog.data();
        // Deferred deletes normally wait for an event loop, which the tests do not run, so they
        // are flushed by hand. Otherwise an object released with deleteLater would survive into
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <class T> T *Find(const QString &name)
    {
        // Looks up a child by its object name. An ASSERT cannot be used in a function that returns
        // a value, so a missing widget is recorded with its name and null is returned.
        T *found = dialog->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QComboBox *Combo(const char *name) { return Find<QComboBox>(name); }
    // Side 1 is the X axis and side 2 the Y axis: Radio("TOF", 1) looks for "rB_CN_MC_TOF1".
    QRadioButton *Radio(const char *suffix, int side)
    {
        return Find<QRadioButton>(QString("rB_CN_MC_%1%2").arg(suffix).arg(side));
    }
    // A user's click on a quantity radio.
    void Choose(const char *suffix, int side) { Radio(suffix, side)->click(); }
    std::string ComboText(const char *name) { return Combo(name)->currentText().toStdString(); }
    // CheckLocations with any warning answered: the warning's text, empty
    // when none was shown, and the result.
    std::pair<std::string, int> Check()
    {
        std::string text;
        Answer answer = WhenShown<QMessageBox>([&](QMessageBox *box) {
            text = (box->windowTitle() + "|" + box->text()).toStdString();
            box->button(QMessageBox::Ok)->click();
        });
        // The call blocks while a message box is open, so the answer has to be armed before it and
        // stay alive until it returns. The result is 1 when the places are accepted and 0 when
        // they are refused.
        const int r = dialog->CheckLocations();
        return {text, r};
    }
};

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

TEST_F(McDialogTest, StartBlockFromTheMenuPosition)
{
    // Positions of the main window's block menu: 0 target, 1 stripper, then
    // D1, M1, W1, FC, M2. Behind the Faraday cup the block lists end at FC.
    const struct
    {
        int position;
        const char *start;
        const char *shown;
    } cases[] = {{0, "Stripper", "Stripper"},
                 {1, "Stripper", "Stripper"},
                 {2, "D1", "D1"},
                 {4, "W1", "W1"},
                 {6, "M2", "FC"},
                 {99, "M2", "FC"}};
    // The start block and the displayed block are compared separately because they can differ.
    // Position 6 starts at M2, which is not in the lists, so both combos show FC. Position 99 is
    // past the end of the chain and gives the same result as the last block.
    for (const auto &c : cases) {
        ScriptedDialog &d = Open(c.position);
        EXPECT_STREQ(d.StartBlock()->name, c.start) << c.position;
        EXPECT_EQ(ComboText("cmb_CN_MC_BLOCK1"), c.shown) << c.position;
        EXPECT_EQ(ComboText("cmb_CN_MC_BLOCK2"), c.shown) << c.position;
        // The run then resolves a block, never a null one (at the cup it
        // refuses X there).
        Check();
        // An ASSERT, because the next line dereferences the pointer.
        ASSERT_NE(d.locationX.BP, nullptr) << c.position;
        EXPECT_STREQ(d.locationX.BP->name, c.shown);
    }
}

// At namespace scope because a Qt message handler is a plain function pointer and cannot capture a
// local list.
QStringList DebugLines;
// Keeps debug messages and drops the other types for as long as it is installed.
void KeepDebugLine(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtDebugMsg) DebugLines << text;
}

TEST_F(McDialogTest, DebugLineAndMechanismFromTheOptions)
{
    // Codes 7 and 16 are the energy and time-of-flight quantities. They differ from each other and
    // from zero, so a swapped or reset axis would show up.
    dXsel = 7;
    dYsel = 16;
    dIso_mode = 2;
    // With -1 there is no remembered mechanism, and the dialog falls back to the reaction in the
    // options, here 3.
    MCDialogMechanism = -1;
    OptionsRecord->Reaction = 3;
    DebugLines.clear();
    // Installed before Open() because the line is printed during construction. The previous
    // handler is put back right after it, so later messages go their usual way.
    QtMessageHandler previous = qInstallMessageHandler(KeepDebugLine);
    Open();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(DebugLines.contains("MC dialog starts Xsel, Ysel, Iso_mode_save 7 16 2"))
        << DebugLines.join("\n").toStdString();
    EXPECT_EQ(MCDialogMechanism, 3);
    EXPECT_EQ(ComboText("cmb_CN_REACTION_STRING"), "Coulomb fission");
    EXPECT_EQ(dialog->locationX.mode, 7);
    EXPECT_EQ(dialog->locationY.mode, 16);
    EXPECT_EQ(dialog->isoMode, 2);
}

TEST_F(McDialogTest, SecondaryTargetMechanismsFollowTheChain)
{
    // One secondary target: "Secondary Target ~2" is not offered.
    MakeReactionMaterial(M1);
    // The remembered mechanism 10 needs a second secondary target. With M1 alone it is not in the
    // list, so the dialog resets the choice to 0, the first item.
    MCDialogMechanism = 10;
    Open();
    EXPECT_EQ(MCDialogMechanism, 0);
    EXPECT_EQ(ComboText("cmb_CN_REACTION_STRING"), "Projectile Fragmentation");
    // Nine items stand for mechanisms 0 to 7 and 9. The second secondary target below adds
    // mechanism 10 as a tenth item, at index 9.
    EXPECT_EQ(Combo("cmb_CN_REACTION_STRING")->count(), 9);

    MakeReactionMaterial(W1);
    MCDialogMechanism = 10;
    Open();
    EXPECT_EQ(MCDialogMechanism, 10);
    EXPECT_EQ(Combo("cmb_CN_REACTION_STRING")->currentIndex(), 9);
    EXPECT_EQ(ComboText("cmb_CN_REACTION_STRING"), "Secondary Target ~2");
    // The ISOL method is never offered.
    EXPECT_EQ(Combo("cmb_CN_REACTION_STRING")->findText("ISOL method"), -1);

    // The prefragment button only for the fission and two-body kinds.
    auto *prefragments = Find<QPushButton>("pB_CN_MC_PREFRAGMENT");
    for (int item = 0; item < Combo("cmb_CN_REACTION_STRING")->count(); ++item) {
        Combo("cmb_CN_REACTION_STRING")->setCurrentIndex(item);
        // Number 8 has no item, so the list index and the mechanism part ways after item 7: item 8
        // is mechanism 9 and item 9 is mechanism 10.
        const int mechanism = item > 7 ? item + 1 : item;
        EXPECT_EQ(MCDialogMechanism, mechanism);
        EXPECT_EQ(!prefragments->isHidden(), mechanism >= 2 && mechanism <= 7) << mechanism;
    }
}

TEST_F(McDialogTest, OpticsOrderCappedAndCycled)
{
    // The order is limited by what the optics maps of the chain offer. With second-order maps on
    // D1 the limit is 2, so the 3 set below is lowered when the dialog opens.
    static_cast<BLOCK_Optic *>(D1)->Maps.SetSecondOrder(true);
    OptionsRecord->HighOrder = 3;
    Open();
    EXPECT_EQ(OptionsRecord->HighOrder, 2);
    auto *optics = Find<QPushButton>("pB_MC_OPTICS_BUTTON");
    int orders[3];
    // Each click moves to the next order and wraps to 1 after the highest one. Starting from the
    // capped 2, three clicks give 1, 2, 1.
    for (int &o : orders) {
        optics->click();
        o = OptionsRecord->HighOrder;
    }
    EXPECT_EQ(orders[0], 1);
    EXPECT_EQ(orders[1], 2);
    EXPECT_EQ(orders[2], 1);
}

// ---------------------------------------------------------------------------
// What outlives the dialog
// ---------------------------------------------------------------------------

TEST_F(McDialogTest, QuitThenOpenAgainShowsTheSameChoices)
{
    OptionsRecord->ChargeStateMode = 1;
    // Both flags start at 0, so the ones found after the click come from choosing the group.
    OptionsRecord->loss_reaction = 0;
    OptionsRecord->charge = 0;
    Open(3);
    Find<QRadioButton>("rB_MC_RB_GROUP")->click();
    // At once.
    EXPECT_EQ(OptionsRecord->loss_reaction, 1);
    EXPECT_EQ(OptionsRecord->charge, 1);
    EXPECT_FALSE(Find<QWidget>("gB_RM")->isEnabled());
    Choose("E", 1);
    Choose("V", 2);
    // Item 5 of the velocity list becomes quantity code 18 + 5 = 23, which is checked on the Y
    // location after the dialog is opened again.
    Combo("cmb_CN_MC_CB_VEL2")->setCurrentIndex(5);
    Combo("cmb_CN_REACTION_STRING")->setCurrentIndex(4);
    Find<QCheckBox>("cB_MCTRANS_GATE3_CB")->click();
    EXPECT_TRUE(MCgates[2].enabled);
    EXPECT_FALSE(Find<QPushButton>("pB_MCTRANS_GATE3_BUTTON")->isHidden());

    // Quit hides the dialog at once but frees it through a deferred delete. The hidden state
    // therefore has to be checked before the events are flushed, and the null pointer after.
    Find<QPushButton>("pbCancel")->click();
    EXPECT_FALSE(MCDialogOpen);
    EXPECT_TRUE(dialog->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()); // Quit frees it

    // Cleared between the two dialogs, so that the ones expected below can only have been set
    // while the second dialog was built.
    OptionsRecord->loss_reaction = 0;
    OptionsRecord->charge = 0;
    Open(3);
    EXPECT_TRUE(MCDialogOpen);
    EXPECT_EQ(dialog->isoMode, 1);
    EXPECT_TRUE(Find<QRadioButton>("rB_MC_RB_GROUP")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("rB_MC_RB_MANUALLY")->isChecked());
    // Again at the construction while the group stays chosen.
    EXPECT_EQ(OptionsRecord->loss_reaction, 1);
    EXPECT_EQ(OptionsRecord->charge, 1);
    EXPECT_TRUE(Radio("E", 1)->isChecked());
    EXPECT_TRUE(Radio("V", 2)->isChecked());
    EXPECT_EQ(Combo("cmb_CN_MC_CB_VEL2")->currentIndex(), 5);
    EXPECT_EQ(dialog->locationY.mode, 23);
    EXPECT_EQ(MCDialogMechanism, 4);
    EXPECT_EQ(ComboText("cmb_CN_REACTION_STRING"), "Abrasion-Fission (Low Ex)");
    EXPECT_TRUE(Find<QCheckBox>("cB_MCTRANS_GATE3_CB")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("cB_MCTRANS_GATE2_CB")->isChecked());

    // The close button is Quit too: the close event itself is ignored, the
    // Quit hides the dialog.
    QCloseEvent close;
    // The event is sent directly rather than through close(), which keeps it in the test's hands
    // so that its accepted flag can be read afterwards.
    QCoreApplication::sendEvent(dialog.data(), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_FALSE(MCDialogOpen);
    EXPECT_EQ(dIso_mode, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(McDialogTest, KeypadEnterRunsTheCheckAndEscQuits)
{
    Open();
    // Energy behind the Faraday cup is a combination the check refuses. The warning is therefore
    // visible proof that the key reached the check, and the dialog stays open afterwards.
    Choose("E", 1);
    QComboBox *x = Combo("cmb_CN_MC_BLOCK1");
    x->setCurrentIndex(x->findText("FC"));
    std::string text;
    {
        Answer answer = WhenShown<QMessageBox>([&](QMessageBox *box) {
            text = (box->windowTitle() + "|" + box->text()).toStdString();
            box->button(QMessageBox::Ok)->click();
        });
        // The keypad key is Key_Enter, a different code from the main Key_Return. The call returns
        // after the box has been answered, which is why the answer lives in its own scope.
        QTest::keyClick(dialog.data(), Qt::Key_Enter, Qt::KeypadModifier);
    }
    EXPECT_EQ(text, "Check settings!|It is impossible to\nset this paramater after\nthe Faraday cup!");
    EXPECT_TRUE(MCDialogOpen);
    EXPECT_FALSE(dialog->isHidden());

    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    EXPECT_FALSE(MCDialogOpen);
    EXPECT_TRUE(dialog->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(McDialogTest, HelpOpensTheManual)
{
    Open();
    // Has to exist before the click, so that the address is recorded when the help button opens
    // it.
    UrlRecorder urls;
    Find<QPushButton>("pB_MC_HELP")->click();
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened.front().endsWith("doc/manual.pdf")) << urls.opened.front().toStdString();
}

// ---------------------------------------------------------------------------
// Quantity panels
// ---------------------------------------------------------------------------

TEST_F(McDialogTest, EnergyDepositionAndEnvelopeCoupleTheBlocks)
{
    Open(3); // M1
    // Puts Y on D1 while X stands on M1. The M1 found in the Y combo afterwards can then only come
    // from the coupling.
    Combo("cmb_CN_MC_BLOCK2")->setCurrentIndex(1);
    Choose("ED", 1);
    EXPECT_TRUE(dialog->XisDeposition);
    EXPECT_EQ(ComboText("cmb_CN_MC_BLOCK2"), "M1");
    EXPECT_FALSE(Combo("cmb_CN_MC_BLOCK2")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("pB_MC_AS_X")->isEnabled());
    EXPECT_EQ(Find<QLabel>("label_CN_MC_MESSAGE1")->text(), "Into block");
    EXPECT_EQ(Find<QLabel>("label_CN_MC_MESSAGE2")->text(), "Into block");
    EXPECT_FALSE(Find<QLabel>("label_BITMAP_DEPOSITION_REF")->isHidden());
    EXPECT_TRUE(Find<QLabel>("label_BITMAP_ENVELOPE_REF")->isHidden());
    EXPECT_TRUE(Find<QPushButton>("pB_CN_MC_FILE")->isHidden());
    // The X block carries Y along.
    Combo("cmb_CN_MC_BLOCK1")->setCurrentIndex(3);
    EXPECT_EQ(ComboText("cmb_CN_MC_BLOCK2"), "W1");

    // Now both axes carry a block quantity, an envelope on X and a deposition on Y. Both combos
    // are locked, both reference pictures are shown and the two axes share one block index.
    Choose("EN", 1);
    Choose("ED", 2);
    EXPECT_TRUE(dialog->XisEnvelope);
    EXPECT_TRUE(dialog->YisDeposition);
    EXPECT_FALSE(Combo("cmb_CN_MC_BLOCK1")->isEnabled());
    EXPECT_FALSE(Combo("cmb_CN_MC_BLOCK2")->isEnabled());
    EXPECT_EQ(Combo("cmb_CN_MC_BLOCK1")->currentIndex(), Combo("cmb_CN_MC_BLOCK2")->currentIndex());
    EXPECT_FALSE(Find<QLabel>("label_BITMAP_DEPOSITION_REF")->isHidden());
    EXPECT_FALSE(Find<QLabel>("label_BITMAP_ENVELOPE_REF")->isHidden());

    // Back to plain quantities: free blocks, the ray-file button again.
    Choose("X", 1);
    Choose("Y", 2);
    EXPECT_TRUE(Combo("cmb_CN_MC_BLOCK1")->isEnabled());
    EXPECT_TRUE(Combo("cmb_CN_MC_BLOCK2")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("pB_CN_MC_FILE")->isHidden());
    EXPECT_EQ(Find<QLabel>("label_CN_MC_MESSAGE1")->text(), "After BLOCK");
}

TEST_F(McDialogTest, TimeOfFlightWithAndWithoutRfThenLength)
{
    Open(3);
    Choose("TOF", 1);
    auto *rf = Find<QCheckBox>("cB_CN_MC_RF1");
    QComboBox *start = Combo("cmb_CN_MC_BLOCK1START"), *stop = Combo("cmb_CN_MC_BLOCK1STOP");
    EXPECT_FALSE(Combo("cmb_CN_MC_BLOCK1")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("pB_MC_AS_Y")->isEnabled());
    EXPECT_EQ(Find<QLabel>("label_CN_MC_MESSAGE1")->text(), " ");
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_FALSE(rf->isHidden());
    EXPECT_TRUE(Find<QCheckBox>("cB_CN_MC_RF2")->isHidden());
    // The STOP combo starts at the start block, M1.
    EXPECT_EQ(stop->currentText(), "M1");
    // START and STOP differ here, so the time of flight is accepted. This is the counterpart to
    // the refusal once the RF box is ticked.
    EXPECT_EQ(Check().second, 1);

    // With RF the STOP combo is set to item 0 and locked. START is at item 0 as well, so both name
    // the same block and the check refuses the pair.
    rf->click();
    EXPECT_TRUE(dialog->locationX.RF_TOF);
    EXPECT_EQ(stop->currentIndex(), 0);
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_EQ(start->currentIndex(), 0);
    EXPECT_EQ(Check(),
              std::make_pair(std::string("Check settings!|START and STOP\nare identical blocks!"), 0));

    // Flight length shares the START and STOP combos with the time of flight but not the RF box.
    // The box is hidden and STOP is free again, while the RF flag itself keeps its value for a
    // return to TOF.
    Choose("LEN", 1);
    EXPECT_TRUE(rf->isHidden());
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_TRUE(dialog->locationX.RF_TOF);
    EXPECT_EQ(dialog->locationX.mode, 17);
}

TEST_F(McDialogTest, VelocityAndIonItemsGiveEveryCode)
{
    Open();
    Choose("V", 1);
    // Items are found by their text, so the test ties the visible name to the code: "Beta" is item
    // 5 and 18 + 5 = 23.
    Combo("cmb_CN_MC_CB_VEL1")->setCurrentIndex(Combo("cmb_CN_MC_CB_VEL1")->findText("Beta"));
    EXPECT_EQ(dialog->locationX.mode, 23);
    EXPECT_TRUE(Combo("cmb_CN_MC_CB_VEL1")->isEnabled());
    EXPECT_FALSE(Combo("cmb_CN_MC_CB_ION1")->isEnabled());
    Choose("Z", 2);
    Combo("cmb_CN_MC_CB_ION2")->setCurrentIndex(Combo("cmb_CN_MC_CB_ION2")->findText("A/q"));
    EXPECT_EQ(dialog->locationY.mode, 31);
    // The globals hold the index within the list, not the quantity code. "A/q" is item 6 of the
    // ion list, whose codes start at 25, which gives 31 for the location.
    EXPECT_EQ(dAZQ_Y, 6);
    EXPECT_EQ(dVEL_X, 5);

    const char *plain[18] = {"X", "T",    "Y",    "P",  "D", "R",  "A",  "E",   "TKE",
                             "M", "BRHO", "ERHO", "EN", "L", "RA", "ED", "TOF", "LEN"};
    // A set drops repeated codes. The 18 plain quantities, 7 velocities and 9 ion items must give
    // 34 different codes. With a smallest of 0 and a largest of 33 that leaves no gap and no
    // duplicate.
    std::set<int> codes;
    for (const char *s : plain) {
        Choose(s, 1);
        codes.insert(dialog->locationX.mode);
    }
    // The radio has to be chosen first: the velocity list determines the location's code only
    // while its quantity is the selected one.
    Choose("V", 1);
    for (int i = 0; i < 7; ++i) {
        Combo("cmb_CN_MC_CB_VEL1")->setCurrentIndex(i);
        codes.insert(dialog->locationX.mode);
    }
    Choose("Z", 1);
    for (int i = 0; i < 9; ++i) {
        Combo("cmb_CN_MC_CB_ION1")->setCurrentIndex(i);
        codes.insert(dialog->locationX.mode);
    }
    EXPECT_EQ(codes.size(), 34u);
    EXPECT_EQ(*codes.begin(), 0);
    EXPECT_EQ(*codes.rbegin(), 33);
}

TEST_F(McDialogTest, CheckLocationsRefusesWrongPlaces)
{
    // Adds a block that is optical and yet filled with matter. An energy loss plot is accepted
    // there but refused at the plain dipole D1.
    auto *gas = MakeBlock(BLOCK::GasFilledSeparator, "G1", W1);
    ASSERT_NE(gas, nullptr);
    // List: Stripper, D1, M1, W1, G1, FC.
    const struct
    {
        // The quantity and block apply to the X axis. An empty message means that no box may
        // appear and that the check must return 1.
        const char *quantity;
        const char *block;
        const char *message;
    } cases[] = {
        {"E", "FC", "It is impossible to\nset this paramater after\nthe Faraday cup!"},
        {"L", "FC", ""},
        {"RA", "Stripper", "Sorry!\nNo range plot for \ntarget or stripper!"},
        {"L", "D1",
         "Energy loss, Range,\nEnergy Deposition\noptions should apply\nonly for MATERIAL blocks!\n"},
        {"L", "G1", ""},
        {"ED", "Stripper", "Sorry!\nNo Energy deposition plot\nfor target or stripper!"},
        {"E", "M1", ""},
    };
    Open();
    // A plain quantity on Y leaves the X axis as the one that decides between acceptance and
    // refusal.
    Choose("X", 2);
    for (const auto &c : cases) {
        // The quantity is chosen before the block, since choosing one can couple, lock or release
        // the block combos.
        Choose(c.quantity, 1);
        QComboBox *x = Combo("cmb_CN_MC_BLOCK1");
        x->setCurrentIndex(x->findText(c.block));
        Combo("cmb_CN_MC_BLOCK2")->setCurrentIndex(1); // D1 for Y unless coupled
        const auto [text, result] = Check();
        EXPECT_EQ(text, c.message[0] ? std::string("Check settings!|") + c.message : "")
            << c.quantity << " " << c.block;
        EXPECT_EQ(result, c.message[0] ? 0 : 1) << c.quantity << " " << c.block;
        // The location is resolved even when the check refuses it, so this holds for the rejected
        // cases too.
        EXPECT_STREQ(dialog->locationX.BP->name, c.block);
    }
}

// ---------------------------------------------------------------------------
// Gate rows and file buttons
// ---------------------------------------------------------------------------

TEST_F(McDialogTest, GateRowsDescribeTheirGates)
{
    // A default gate brings the limits -100 and 100 that appear in the label. Condition 2 is
    // displayed as "NOT" and condition 1 as "AND".
    MCgates[0] = MCgate();
    MCgates[0].enabled = true;
    MCgates[0].condition = 2;
    MCgates[0].location = MClocation(0, D1, StripperBlock, StripperBlock);
    MCgates[1].enabled = true;
    MCgates[1].condition = 1;
    // The two limits show that the label uses short number forms: 0.125 stays decimal and 2.5e-5
    // keeps a one-digit exponent.
    MCgates[1].v1 = 0.125;
    MCgates[1].v2 = 2.5e-5;
    // A time-of-flight gate is described by its start and stop blocks, M1 and W1, and its first
    // block is ignored. The X gate above does the opposite and names D1 alone.
    MCgates[1].location = MClocation(16, StripperBlock, M1, W1);
    MCgates[2].enabled = true;
    MCgates[2].condition = 1;
    MCgates[2].location = MClocation(0, M2, StripperBlock, StripperBlock); // behind the cup
    Open();
    EXPECT_EQ(Find<QLabel>("label_MCTRANS_GATE1_STATIC")->text(), "\"NOT\"      [-100, 100]");
    EXPECT_EQ(Find<QLabel>("label_MCTRANS_GATE1_STATIC2")->text(), "< X [mm] >  after  D1");
    EXPECT_EQ(Find<QLabel>("label_MCTRANS_GATE2_STATIC")->text(), "\"AND\"      [0.125, 2.5e-5]");
    EXPECT_EQ(Find<QLabel>("label_MCTRANS_GATE2_STATIC2")->text(),
              "< Time of flight [ns] >  between  M1 and W1");
    EXPECT_EQ(Find<QLabel>("label_MCTRANS_GATE3_STATIC")->text(), "no gate");
    // M2 cannot be selected in the dialog, so the gate is dropped in the global array as well and
    // not just in its label.
    EXPECT_EQ(MCgates[2].condition, 0);
    EXPECT_TRUE(Find<QLabel>("label_MCTRANS_GATE3_STATIC2")->isHidden());
    EXPECT_TRUE(Find<QPushButton>("pB_MCTRANS_GATE4_BUTTON")->isHidden());
    // Off: the labels stay, greyed.
    Find<QCheckBox>("cB_MCTRANS_GATE1_CB")->click();
    EXPECT_FALSE(MCgates[0].enabled);
    EXPECT_FALSE(Find<QLabel>("label_MCTRANS_GATE1_STATIC")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("pB_MCTRANS_GATE1_BUTTON")->isHidden());
}

TEST_F(McDialogTest, FileButtonsNameTheFilesAndCounts)
{
    const struct
    {
        QString list;
        // The index of the last entry, not a count: -1 stands for an empty list and gives "ions:
        // 0".
        int listLast;
        QString rays;
        int rayCount;
        const char *listText;
        const char *raysText;
    } cases[] = {
        {"", -1, "", 0, "-- no file --", "-- no file --"},
        {"/data/ions.listiso", -1, "/data/beam.inrays", 0, "ions: 0", "-- no file --"},
        {"/data/ions.listiso", -1, "/data/beam.inrays", 250, "ions: 0", "beam: 250"},
    };
    // A ray file counts as present only when it has rays. With 0 rays the button reads "-- no file
    // --" despite the name, and with 250 it shows the base name and the count, "beam: 250".
    for (const auto &c : cases) {
        MCIsotopeListFile = c.list;
        ResultSnapshotLast = c.listLast;
        InputRaysFile = c.rays;
        InputRaysCount = c.rayCount;
        Open();
        EXPECT_EQ(Find<QPushButton>("pB_MC_LISTFILE_DLG")->text().toStdString(), c.listText);
        EXPECT_EQ(Find<QPushButton>("pB_MC_OUTSIDEFILE_DLG")->text().toStdString(), c.raysText);
    }
}

// ---------------------------------------------------------------------------
// The main window's "Distribution" call
// ---------------------------------------------------------------------------

class FakeMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Runs inside the transmission call, the one moment when the values switched for that call can
    // be observed.
    std::function<void()> onTransmission;
    int activations = 0;
public slots:
    // Counted rather than merely accepted, so that a missing or doubled activation is noticed.
    void ActivateIsoTable() { ++activations; }
    void RedrawSetup() {}
    void tableCallTransmissionShow()
    {
        // Calling an empty std::function throws, so a window without a callback ignores the
        // request.
        if (onTransmission) onTransmission();
    }
    void ClearCalculation() {}
    void CmTransPrev() {}
};

TEST_F(McDialogTest, AnalyticalRunsTheMainWindowOnTheFragmentAndMechanism)
{
    FakeMainWindow main;
    main.setObjectName("MainWindow");
    main.show();
    // The options hold reaction 1 and the dialog mechanism 3. Because they differ, both the switch
    // during the call and the return to the old value can be seen.
    OptionsRecord->Reaction = 1;
    ReactionSet = 0x7;
    MCDialogMechanism = 3;
    TransmissionCallKind = 0;
    TransmissionCallZ = 0;
    Open();
    // Filled by the callback and compared after the click. Reading the globals only at the end
    // would show the restored values instead of those the calculation ran with.
    bool hidden = false;
    int reaction = -1, kind = 0, Z = 0;
    uint32_t set = 0;
    int fragmentZ = 0, fragmentN = 0;
    main.onTransmission = [&] {
        hidden = dialog->isHidden();
        reaction = OptionsRecord->Reaction;
        set = ReactionSet;
        kind = TransmissionCallKind;
        Z = TransmissionCallZ;
        fragmentZ = CurrentFragment->Z;
        fragmentN = CurrentFragment->N;
    };
    Find<QPushButton>("pB_CN_MC_ANALYTICAL")->click();
    EXPECT_TRUE(hidden);
    EXPECT_EQ(main.activations, 1);
    EXPECT_EQ(reaction, 3);
    // The set is a bit mask, narrowed for the call to the single bit of mechanism 3, which is 8.
    // The former 0x7, bits 0 to 2, is back afterwards.
    EXPECT_EQ(set, 1u << 3);
    EXPECT_EQ(kind, 1);
    // Z 16 and N 26 belong to the fragment the dialog was opened with, which has to be the current
    // fragment during the call.
    EXPECT_EQ(Z, 16);
    EXPECT_EQ(fragmentZ, 16);
    EXPECT_EQ(fragmentN, 26);
    EXPECT_EQ(OptionsRecord->Reaction, 1);
    EXPECT_EQ(ReactionSet, 0x7u);
    EXPECT_FALSE(dialog->isHidden());
}

// ---------------------------------------------------------------------------
// Prefragments
// ---------------------------------------------------------------------------

TEST_F(McDialogTest, NoConjugateFragmentIsAnError)
{
    // No beam and no fissile model: nothing breaks up into the fragment.
    MCDialogMechanism = 2;
    Open();
    std::string text;
    Answer answer = WhenShown<QMessageBox>([&](QMessageBox *box) {
        text = (box->windowTitle() + "|" + box->text()).toStdString();
        box->button(QMessageBox::Ok)->click();
    });
    Find<QPushButton>("pB_CN_MC_PREFRAGMENT")->click();
    EXPECT_EQ(text, "Error!|There is not a conjugate\nfission fragment for this case!");
    EXPECT_NE(dialog->prefragmentMap, nullptr); // kept for the next request
}

using McDialogMassTest = Ame2016MassesOn<McDialogTest>;

TEST_F(McDialogMassTest, FusionFissionSystemMovesWithTheCompoundVelocity)
{
    // 48Ca at 5 MeV/u on 208Pb, the compound 256No. Fully stripped ion masses
    // from AME2016 atomic masses minus Z electron masses (binding of the
    // electrons neglected): 48Ca 47.952523 - 20 x 0.000548580 u, 256No
    // 256.094283 - 102 x 0.000548580 u; 1 u = 931.494 MeV.
    Projectile = new Cproj(20, 28, 20, 5, 1, 1);
    Compound lead(82, 100, 1);
    FusionCompound = new C_fusion_compound(*Projectile, lead);
    // Assigns just the nuclide part of the compound and leaves its other members alone. The
    // numbers are the sums of beam and target: 20 + 82 = 102 protons and 28 + 126 = 154 neutrons.
    static_cast<Celement &>(*FusionCompound) = Celement(102, 154);
    const double u = 931.494, mp = 47.952523 - 20 * 0.00054858, mc = 256.094283 - 102 * 0.00054858;
    const double gamma = 1 + 5 / u, beta = std::sqrt(1 - 1 / (gamma * gamma)) * mp / mc;
    const double expected = (1 / std::sqrt(1 - beta * beta) - 1) * u; // about 0.1755 MeV/u
    Open();
    dialog->BuildPrefragmentMap(Celement(50, 78), 2);
    ASSERT_NE(dialog->prefragmentMap, nullptr);
    EXPECT_NEAR(dialog->prefragmentMap->projectileEnergy, expected, 1e-3 * expected);
    EXPECT_EQ(OptionsRecord->Reaction, 0); // restored
    // The pointer is global, so it is cleared after the delete to keep later tests from reaching a
    // freed compound.
    delete FusionCompound;
    FusionCompound = nullptr;
}

TEST_F(McDialogTest, UserDifferentialCrossSectionOfTheNucleusAndMechanismIsUsed)
{
    // A two-body break-up of 48Ca on the target into 28Si and its partner;
    // the user's dsigma/dOmega carries the fragments' excitations, which the
    // map then takes instead of its own.
    Projectile = new Cproj(20, 28, 20, 50, 1, 1);
    const Celement si28(14, 14);
    // Registers a cross section for this nucleus under mechanism 7. The entry index is negative
    // when there is none, hence the ASSERT before it is used.
    FlatDifferentialCS user(si28, 7);
    ASSERT_GE(user.entry, 0);
    // An arbitrary value that serves as a marker: finding 12.5 in the map shows that the user's
    // entry was read. It has to be set before the map is built.
    UserCrossSections->DiffCSAt(user.entry)->extra[0] = 12.5;
    Open();
    dialog->BuildPrefragmentMap(si28, 7);
    EXPECT_EQ(dialog->prefragmentMap->fragmentExcitation, 12.5);
    // Another mechanism's entry is not this one's.
    dialog->BuildPrefragmentMap(si28, 3);
    // The nucleus is the same and only the mechanism differs, so the zero shows that both are part
    // of the match and that the 12.5 of the previous map is not carried over.
    EXPECT_EQ(dialog->prefragmentMap->fragmentExcitation, 0);
}

// ---------------------------------------------------------------------------
// Run to a ray file
// ---------------------------------------------------------------------------

TEST_F(McDialogTest, RayFileRunTakesTheGeneratorChoices)
{
    Open();
    // Set after Open(), since every new dialog starts with an answer of 0.
    dialog->generatorAnswer = 1;
    dialog->generatorIndex = 2; // M1
    raySettings.X_axis = 7;
    raySettings.Y_axis = 9;
    // Three of the four slots filled below are in use. Each is an offset from the stripper, so 0
    // is Stripper itself, 3 is W1, and 9 runs off the chain and resolves to null.
    raySettings.Nlocations = 3;
    raySettings.locat[0] = 0;
    raySettings.locat[1] = 3; // Stripper -> D1 -> M1 -> W1
    raySettings.locat[2] = 9; // beyond the chain
    raySettings.locat[3] = 1; // not used
    // A leftover pointer in a slot past the count. Finding null there afterwards proves that
    // unused slots are cleared and not simply skipped.
    raySettings.blocks[3] = D1;
    Find<QPushButton>("pB_CN_MC_FILE")->click();
    EXPECT_EQ(ComboText("cmb_CN_MC_BLOCK1"), "M1");
    EXPECT_EQ(ComboText("cmb_CN_MC_BLOCK2"), "M1");
    EXPECT_TRUE(Radio("E", 1)->isChecked());
    EXPECT_TRUE(Radio("M", 2)->isChecked());
    EXPECT_FALSE(Radio("X", 1)->isChecked());
    // The axis codes of the ray settings replace the dialog's own choices, 7 for energy on X and 9
    // for mass on Y, in the globals as well as in the radios.
    EXPECT_EQ(dXsel, 7);
    EXPECT_EQ(dYsel, 9);
    EXPECT_EQ(raySettings.blocks[0], StripperBlock);
    EXPECT_EQ(raySettings.blocks[1], W1);
    EXPECT_EQ(raySettings.blocks[2], nullptr);
    EXPECT_EQ(raySettings.blocks[3], nullptr);
    EXPECT_STREQ(dialog->locationX.BP->name, "M1"); // the run's check resolved them

    // Quit in the generator changes nothing.
    dialog->generatorAnswer = 0;
    // The ray settings still hold 7 for X. Had the cancelled generator been applied, the selection
    // would go back to 7 instead of staying at 0.
    Choose("X", 1);
    Find<QPushButton>("pB_CN_MC_FILE")->click();
    EXPECT_EQ(dXsel, 0);
}

} // namespace

#include "test_mc_transmission_dialog.moc"
