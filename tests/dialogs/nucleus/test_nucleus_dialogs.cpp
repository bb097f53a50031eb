// The nucleus-choosing dialogs on their own: the cells and arrows, the status
// line from the chart of nuclides, the result protocol with the pick on the
// chart, the keys, the ion's charge and the charge states of a fragment.
#include "chart_main_window.h"
#include "tests/app/gui_test_support.h"
#include "tests/support/chain_fixture.h"
#include "tests/support/decay_mode_map.h"
#include "tests/support/nucleus_cells.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/setupq_dlg.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "dialogs/nucleus/d_cn_charge_optimum.h"
#include "dialogs/nucleus/tcn_optimal_dlg.h"
#include "dialogs/nucleus/tcs_dlg.h"
#include "dialogs/nucleus/tcn_presure_dlg.h"
#include "dialogs/nucleus/tcn_scan_dlg.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/result_columns.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <memory>

namespace {

using gui_test::AnswerMessageBox;
using gui_test::BoxSeen;
using gui_test::WhenShown;
using nucleus_cells::Cell;
using nucleus_cells::Press;
using nucleus_cells::Status;
using nucleus_cells::Type;

// A chain of target, stripper and the dipoles D1 and D2 (charge indexes 0
// and 1), the decay-mode map made from NUBASE2016, and the current fragment.
class NucleusDialogTest : public FactoryChainTest
{
protected:
    // A member of the fixture, so it is built before SetUp runs and lives until the test object is
    // destroyed. The decay-mode texts expected in the status line depend on it.
    InstalledDecayModeMap map;
    BLOCK *D1 = nullptr;
    BLOCK *D2 = nullptr;
    // Keeps the global cross-section list while a test runs with its own, so that TearDown can put
    // the same pointer back.
    CrossSectionList *savedList = nullptr;
    void SetUp() override
    {
        // A fatal failure here leaves SetUp, and gtest then skips the test body, so no status text
        // is compared without the decay-mode data.
        ASSERT_TRUE(map.loaded);
        FactoryChainTest::SetUp();
        D1 = MakeBlock(BLOCK::Dipole, "D1", nullptr);
        D2 = MakeBlock(BLOCK::Dipole, "D2", nullptr);
        // Has to run after both dipoles are in the chain, and again whenever a test adds, disables
        // or deletes a block, because the rows of the charge list depend on this assignment.
        AssignBlockChargeStates();
        // Starts as Z 1, N 0, so a test that later finds Z 16 or 28 here knows that the dialog
        // wrote it.
        CurrentFragment = new Creglage(1, 0, 1);
        Projectile = new Cproj(18, 22, 18, 100, 1, 1); // 40Ar at 100 MeV/u, as the program always has one
        savedList = UserCrossSections;
        UserCrossSections = new CrossSectionList; // made at start-up in the program
    }
    void TearDown() override
    {
        // Frees the list made in SetUp. This must come before the next line, which overwrites the
        // last pointer to it.
        delete UserCrossSections;
        UserCrossSections = savedList;
        delete CurrentFragment;
        // Cleared before the base class tears down the chain, so nothing called from there can
        // reach the freed fragment through the global.
        CurrentFragment = nullptr;
        FactoryChainTest::TearDown();
    }
    // Sets how many electrons the ion keeps in each of the two stages. A new nucleus then gets
    // charge Z minus that number, so 0 and 2 with Z 20 give 20+ and 18+. The assertion guards the
    // two fixed indexes, but when it fails it leaves this helper and not the calling test.
    void SetElectrons(int first, int second)
    {
        ASSERT_EQ(OptionsRecord->StageCount, 2);
        OptionsRecord->StageChargeChoices[0] = first;
        OptionsRecord->StageChargeChoices[1] = second;
    }
    // Reads the charge list from top to bottom, one string per row such as "16+   D1". The dialog
    // must own a comboBox_Charge, since the pointer is used without a check.
    static QStringList Rows(QWidget *dialog)
    {
        QStringList rows;
        auto *list = dialog->findChild<QComboBox *>("comboBox_Charge");
        for (int i = 0; i < list->count(); ++i) rows << list->itemText(i);
        return rows;
    }
};

// Runs the dialog with exec() while action plays the user; returns exec's value.
template <typename D> int Exec(D &dialog, std::function<void(D *)> action)
{
    // Armed before exec(), which blocks until the dialog closes; the action must therefore close
    // the dialog itself. The named variable keeps the helper object alive across the call.
    auto answer = WhenShown<D>(action);
    return dialog.exec();
}

// Each row starts a fresh dialog on 32S, makes one edit and compares the Z cell, the working
// nucleus and the status line. The working nucleus can move even when the cells are in error: Z
// 999 is taken over while the status reads "error!".
TEST_F(NucleusDialogTest, CellsGiveTheNucleusOrError)
{
    struct Case
    {
        const char *name;
        std::function<void(QWidget *)> type;
        int Z, A; // of the working nucleus; 0: not checked
        const char *zCell;
        const char *status; // nullptr: any decay-mode text
    };
    // Builds an edit of one cell. The closure copies the two pointers, which is enough because
    // they point to string literals that outlive the table.
    auto cell = [](const char *c, const char *text) {
        return [=](QWidget *d) { Cell(d, c)->setText(text); };
    };
    // Changing the symbol keeps A, so "fe" on 32S gives Z 26 with A 32, that is N 6. An unknown or
    // empty symbol falls back to Z 1. A 700 at Z 100 passes the cell check and is reported as not
    // existing, whereas A 701 at Z 16 is already a cell error.
    const Case cases[] = {
        {"lower-case symbol", cell("El", "fe"), 26, 32, "26", nullptr},
        {"upper-case symbol", cell("El", "FE"), 26, 32, "26", nullptr},
        {"unknown symbol", cell("El", "Xx"), 1, 32, "1", nullptr},
        {"emptied symbol", cell("El", ""), 1, 32, "1", nullptr},
        {"A below Z", [](QWidget *d) { Type(d, 16, 10); }, 0, 0, "16", "error!"},
        {"A 701", cell("A", "701"), 0, 0, "16", "error!"},
        {"Z 999", cell("Z", "999"), 999, 0, "999", "error!"},
        {"Z 40 with A 32", cell("Z", "40"), 0, 0, "40", "error!"},
        {"A 700, N 600", [](QWidget *d) { Type(d, 100, 700); }, 100, 700, "100", "Doesn't exist!"},
        {"emptied A", cell("A", ""), 16, 16, "16", "error!"}, // A reads 1, below Z: N = 0
    };
    for (const Case &c : cases) {
        Celement caller(16, 16); // 32S
        int result = 0;
        d_CN0_Dlg d(nullptr, &caller, &result, nullptr);
        c.type(&d);
        EXPECT_EQ(Cell(&d, "Z")->text(), c.zCell) << c.name;
        if (c.Z) {
            EXPECT_EQ(d.WorkingNucleus().Z, c.Z) << c.name;
        }
        if (c.A) {
            EXPECT_EQ(d.WorkingNucleus().A, c.A) << c.name;
        }
        if (c.status)
            EXPECT_EQ(Status(&d), c.status) << c.name;
        else
            EXPECT_NE(Status(&d), "error!") << c.name;
        // Checks both directions: code -1 must come with "error!" and with no other text. "Doesn't
        // exist!" is thus a different state, which matters because OK refuses the first and merely
        // warns on the second.
        EXPECT_EQ(d.StatusCode() == -1, Status(&d) == "error!") << c.name;
    }
    // The emptied A cell reads "1".
    Celement caller(16, 16);
    int result = 0;
    d_CN0_Dlg d(nullptr, &caller, &result, nullptr);
    Cell(&d, "A")->setText("");
    EXPECT_EQ(Cell(&d, "A")->text(), "1");
}

// Decay modes of NUBASE2016 (../shared/data/nubase2016.txt): 208Pb "stbl",
// 14C "B-=100", 11C "B+=100".
TEST_F(NucleusDialogTest, StatusLineFollowsTheNuclideDataBase)
{
    struct Case
    {
        int Z, A;
        const char *status;
    };
    // The second number is the mass number A, as in the cells, and not N: 82 and 208 mean N 126.
    // Each dialog starts on 32S, so the expected text has to come from the typed nuclide.
    for (const Case &c : {Case{82, 208, "Stable"}, Case{6, 14, "Beta- decay"}, Case{6, 11, "Beta+ decay"}}) {
        Celement caller(16, 16);
        int result = 0;
        d_CN0_Dlg d(nullptr, &caller, &result, nullptr);
        Type(&d, c.Z, c.A);
        EXPECT_EQ(Status(&d), c.status) << c.Z << " " << c.A;
    }
}

// One press moves Z or N by one, and a press that would leave the chart changes nothing. The rows
// try the edges Z 1, Z 200, N 0 and N 500.
TEST_F(NucleusDialogTest, ArrowsStopAtTheEdgesOfTheChart)
{
    struct Case
    {
        int Z, N;
        const char *button;
        int newZ, newN;
    };
    // The first two rows are ordinary steps, 16 to 17 protons and 16 to 15 neutrons. The other
    // four start on an edge and expect the same Z and N back.
    const Case cases[] = {
        {16, 16, "pushButton_ZP", 17, 16},     {16, 16, "pushButton_NM", 16, 15},
        {200, 300, "pushButton_ZP", 200, 300}, {1, 0, "pushButton_ZM", 1, 0},
        {20, 0, "pushButton_NM", 20, 0},       {150, 500, "pushButton_NP", 150, 500},
    };
    for (const Case &c : cases) {
        Celement caller(c.Z, c.N);
        int result = 0;
        d_CN0_Dlg d(nullptr, &caller, &result, nullptr);
        Press(&d, c.button);
        EXPECT_EQ(d.WorkingNucleus().Z, c.newZ) << c.button << " " << c.Z;
        EXPECT_EQ(d.WorkingNucleus().N, c.newN) << c.button << " " << c.Z;
        // The nucleus is built from Z and N but the cell shows A, so the expected value is their
        // sum: 17 + 16 = 33 after the first row.
        EXPECT_EQ(Cell(&d, "A")->text().toInt(), c.newZ + c.newN) << c.button;
        EXPECT_EQ(Cell(&d, "Z")->text().toInt(), c.newZ) << c.button;
    }
}

// Follows OK through its two outcomes with the same caller and main window. Cell errors keep the
// dialog open and hand nothing over; a nucleus off the chart gives a warning and is then accepted.
TEST_F(NucleusDialogTest, OkRefusesErrorCellsAndWarnsOnANucleusOffTheChart)
{
    ChartMainWindow window;
    Celement caller(16, 16);
    CurrentFragment->Set(50, 82, 50);
    // The charge 40 differs from both Z 50 and the later Z 100, so the stage charges found at the
    // end show whether they were really reset.
    CurrentFragment->SetAllCharges(40);
    int result = 0;
    {
        d_CN0_Dlg d(nullptr, &caller, &result, nullptr);
        BoxSeen seen;
        bool stillOpen = false;
        const int code = Exec<d_CN0_Dlg>(d, [&](d_CN0_Dlg *dlg) {
            Type(dlg, 16, 10);
            // Must be armed before OK is pressed, because the message box blocks inside that press
            // until it is answered.
            auto box = AnswerMessageBox(QMessageBox::Ok, &seen);
            Press(dlg, "pbOk");
            // Read inside the action, while the dialog still runs; after exec() has returned it
            // would be hidden in either case. The Cancel that follows is what lets exec() return.
            stillOpen = dlg->isVisible();
            Press(dlg, "pbCancel");
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.text, "Check cells!");
        EXPECT_TRUE(stillOpen);
        // The 0 passed in has been replaced by -1, the value that stands for no accepted choice.
        EXPECT_EQ(result, -1);
        EXPECT_EQ(caller.A, 32);
        EXPECT_EQ(CurrentFragment->Z, 50);
        EXPECT_TRUE(window.calls.isEmpty());
    }
    {
        // Z 100, A 700: N 600 lies beyond the chart.
        d_CN0_Dlg d(nullptr, &caller, &result, nullptr);
        BoxSeen seen;
        const int code = Exec<d_CN0_Dlg>(d, [&](d_CN0_Dlg *dlg) {
            Type(dlg, 100, 700);
            auto box = AnswerMessageBox(QMessageBox::Ok, &seen);
            // No Cancel follows here: once the warning is answered, this OK has to close the
            // dialog itself, or exec() would not return.
            Press(dlg, "pbOk");
        });
        EXPECT_EQ(code, 1);
        EXPECT_EQ(seen.text, "This isotope doesn't exist!");
        EXPECT_EQ(result, 1);
        EXPECT_EQ(caller.Z, 100);
        EXPECT_EQ(caller.A, 700);
        // The current fragment takes the nucleus, its stage charges reset to Z.
        EXPECT_EQ(CurrentFragment->Z, 100);
        EXPECT_EQ(CurrentFragment->A, 700);
        for (int i = 0; i < CurrentFragment->stageCount; ++i)
            EXPECT_EQ(CurrentFragment->stageCharges[i], 100) << i;
        // The window is shared with the refused attempt above, so a single entry also shows that
        // the refusal asked for no locating.
        EXPECT_EQ(window.calls, QStringList{"slotMainLocateAff"});
    }
}

// A base opened with a parent stays a window of its own: its window flags
// keep the dialog type beside the two title-bar hints (flags without a type
// would make it a child widget drawn inside its parent).
TEST_F(NucleusDialogTest, ABaseWithAParentStaysAWindowNotAChildWidget)
{
    // Declared before the dialogs, so it is destroyed after them. Each dialog has then left its
    // parent, and the parent does not try to delete a local object.
    QWidget owner;
    Celement nucleus(16, 16);
    int r0 = 10, rt = 10, r1 = 10;
    d_CN0_base_Dlg cn0(&owner, &nucleus, &r0, nullptr);
    d_CN0_baseT_Dlg cnt(&owner, &nucleus, &rt, nullptr);
    d_CN1_base_Dlg cn1(&owner, &nucleus, &r1, nullptr);
    // The casts give the braced list one element type, which a range-for over different dialog
    // classes needs.
    for (QDialog *d : {static_cast<QDialog *>(&cn0), static_cast<QDialog *>(&cnt), static_cast<QDialog *>(&cn1)}) {
        EXPECT_TRUE(d->isWindow()) << d->metaObject()->className();
        EXPECT_EQ(d->windowType(), Qt::Dialog) << d->metaObject()->className();
        EXPECT_TRUE(d->windowFlags() & Qt::WindowCloseButtonHint);
    }
}

// The int handed to a chooser works both ways: on entry it carries the mode, later the result.
// Mode 9 still leaves the button usable and mode 10 takes it away, by hiding it in two of the
// dialogs and disabling it in the other two.
TEST_F(NucleusDialogTest, ModeAboveNineHidesOrDisablesTheNuclidesButton)
{
    struct Shown
    {
        bool hidden, enabled;
    };
    auto button = [](QWidget &d) {
        auto *b = d.findChild<QPushButton *>("pushButton_Nuclides");
        // Uses isHidden() because these dialogs are not shown: isVisible() would be false for the
        // button whatever the mode.
        return Shown{b->isHidden(), b->isEnabled()};
    };
    for (int mode : {9, 10}) {
        const bool off = mode > 9;
        Celement nucleus(16, 16);
        Creglage fragment(16, 16, 16);
        // Each dialog needs its own variable. d_CN0_Dlg overwrites its one with -1, and a second
        // dialog sharing it would read that as its mode.
        int r0 = mode, r1 = mode, r2 = mode, rt = mode;
        d_CN0_Dlg cn0(nullptr, &nucleus, &r0, nullptr);
        d_CN1_Dlg cn1(nullptr, &nucleus, &r1, nullptr);
        d_CN2_Dlg cn2(nullptr, &fragment, &r2, nullptr);
        d_CN0_baseT_Dlg twin(nullptr, &nucleus, &rt, nullptr);
        for (QWidget *hiding : {static_cast<QWidget *>(&cn0), static_cast<QWidget *>(&cn2)}) {
            EXPECT_EQ(button(*hiding).hidden, off) << mode;
        }
        for (QWidget *disabling : {static_cast<QWidget *>(&cn1), static_cast<QWidget *>(&twin)}) {
            EXPECT_FALSE(button(*disabling).hidden) << mode;
            EXPECT_EQ(button(*disabling).enabled, !off) << mode;
        }
        EXPECT_EQ(r0, -1);
    }
}

// Under exec() the button ends the dialog and leaves the pick to the caller. The typed 58Ni goes
// to the current fragment while the caller's nucleus stays 32S.
TEST_F(NucleusDialogTest, NuclidesButtonUnderExecClosesWithTwo)
{
    Celement caller(16, 16);
    int result = 0;
    d_CN0_Dlg d(nullptr, &caller, &result, nullptr);
    const int code = Exec<d_CN0_Dlg>(d, [](d_CN0_Dlg *dlg) {
        Type(dlg, 28, 58);
        Press(dlg, "pushButton_Nuclides");
    });
    // The value of exec() is the same as after Cancel; what tells the two apart is the result, 2
    // here and -1 there.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(caller.Z, 16);
    EXPECT_EQ(CurrentFragment->Z, 28);
    EXPECT_EQ(CurrentFragment->A, 58);
}

// Counts the times a widget is hidden.
struct HideCounter : QObject
{
    int hides = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) ++hides;
        // Returning false passes the event on, so the watched widget still behaves as usual.
        return false;
    }
};

// Shown without exec(), the dialog hides, lets the main window run the pick, reads the current
// fragment back into its cells and shows itself again. Without a main window the round trip
// returns its own nucleus.
TEST_F(NucleusDialogTest, ModelessNuclidesButtonRunsThePickAndComesBack)
{
    for (bool withMainWindow : {true, false}) {
        // Declared outside the if and before the dialog, so the window lives through the whole
        // pass and is destroyed after the dialog.
        std::unique_ptr<ChartMainWindow> window;
        if (withMainWindow) {
            window = std::make_unique<ChartMainWindow>();
            window->pick = [] { CurrentFragment->Set(50, 82, 50); }; // the click on 132Sn
        }
        Celement caller(16, 16);
        int result = 0;
        d_CN0_Dlg d(nullptr, &caller, &result, nullptr);
        HideCounter counter;
        d.installEventFilter(&counter);
        d.show();
        Press(&d, "pushButton_Nuclides");
        // The count is needed because the dialog is visible both before and after the press;
        // visibility alone could not show that it stepped aside. The hide() at the end of the pass
        // comes after this check.
        EXPECT_EQ(counter.hides, 1) << withMainWindow;
        EXPECT_TRUE(d.isVisible()) << withMainWindow;
        // Stays -1, unlike the 2 given under exec(), since the choice is still open.
        EXPECT_EQ(result, -1) << withMainWindow;
        if (withMainWindow) {
            EXPECT_EQ(window->calls, QStringList{"CM_ChooseFromIsoTable"});
            EXPECT_EQ(Cell(&d, "A")->text(), "132");
            EXPECT_EQ(Cell(&d, "El")->text(), "Sn");
            EXPECT_EQ(Status(&d), "Beta- decay"); // NUBASE2016: 132Sn B-=100
        } else {
            // The dialog's own nucleus went to the current fragment and back.
            EXPECT_EQ(Cell(&d, "A")->text(), "32");
            EXPECT_EQ(Cell(&d, "El")->text(), "S");
        }
        EXPECT_EQ(caller.Z, 16);
        d.hide();
    }
}

// Z 20, A 40 is typed before each action, so the caller's Z tells whether the edit was accepted
// (20) or dropped (16). The plain base and the twin are then tried for their different handling of
// Esc.
TEST_F(NucleusDialogTest, KeysAndClosingOfThePlainChooser)
{
    struct Case
    {
        const char *name;
        std::function<void(d_CN0_Dlg *)> act;
        int code, result;
    };
    // The keypad Enter and Return are two separate Qt key codes, so each has its own row. Return
    // is sent to a cell and not to the dialog, to show that it accepts from there too.
    const Case cases[] = {
        {"Esc", [](d_CN0_Dlg *d) { QTest::keyClick(d, Qt::Key_Escape); }, 0, -1},
        {"Cancel", [](d_CN0_Dlg *d) { Press(d, "pbCancel"); }, 0, -1},
        {"close button", [](d_CN0_Dlg *d) { d->close(); }, 0, -1},
        {"keypad Enter", [](d_CN0_Dlg *d) { QTest::keyClick(d, Qt::Key_Enter, Qt::KeypadModifier); }, 1, 1},
        {"Return in a cell", [](d_CN0_Dlg *d) { QTest::keyClick(Cell(d, "A"), Qt::Key_Return); }, 1, 1},
    };
    for (const Case &c : cases) {
        Celement caller(16, 16);
        int result = 0;
        d_CN0_Dlg d(nullptr, &caller, &result, nullptr);
        const int code = Exec<d_CN0_Dlg>(d, [&](d_CN0_Dlg *dlg) {
            Type(dlg, 20, 40);
            c.act(dlg);
        });
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(caller.Z, c.code ? 20 : 16) << c.name;
    }

    // The base alone has no Cancel of its own: Esc and closing do nothing.
    Celement caller(16, 16);
    int result = 0;
    d_CN0_base_Dlg base(nullptr, &caller, &result, nullptr);
    // Opened with show() and not exec(): neither Esc nor closing ends this dialog, so exec() would
    // not return. The hide() below puts it away.
    base.show();
    QTest::keyClick(&base, Qt::Key_Escape);
    base.close();
    EXPECT_TRUE(base.isVisible());
    base.ValidNucleus(false); // a derived dialog's constructor ends so
    base.CmOk();              // applies without closing
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(base.isVisible());
    base.hide();

    // The twin keeps QDialog's keys: Esc rejects.
    d_CN0_baseT_Dlg twin(nullptr, &caller, &result, nullptr);
    EXPECT_EQ(Exec<d_CN0_baseT_Dlg>(twin, [](d_CN0_baseT_Dlg *d) { QTest::keyClick(d, Qt::Key_Escape); }), 0);
}

// The ion's charge is kept within 1 to Z while the cell keeps what was typed. A change of Z sets
// the charge to the new Z; a change of A leaves it alone.
TEST_F(NucleusDialogTest, IonCharge)
{
    struct Case
    {
        const char *name;
        int Z, N, q;
        std::function<void(QWidget *)> act;
        int newQ;
        const char *qCell;
    };
    // The last two columns can differ: with Z 16, typing 20 leaves "20" in the cell but gives the
    // ion charge 16, and 0 or an empty cell gives 1. Starting at charge 5 shows the reset: Z plus
    // gives 17, while editing A keeps 5.
    const Case cases[] = {
        {"q above Z", 16, 16, 16, [](QWidget *d) { Cell(d, "Q")->setText("20"); }, 16, "20"},
        {"q 0", 16, 16, 16, [](QWidget *d) { Cell(d, "Q")->setText("0"); }, 1, "0"},
        {"q empty", 16, 16, 16, [](QWidget *d) { Cell(d, "Q")->setText(""); }, 1, ""},
        {"Z plus", 16, 16, 5, [](QWidget *d) { Press(d, "pushButton_ZP"); }, 17, "17"},
        {"new Z typed", 16, 16, 5, [](QWidget *d) { Cell(d, "Z")->setText("18"); }, 18, "18"},
        {"A edited", 16, 16, 5, [](QWidget *d) { Cell(d, "A")->setText("34"); }, 5, "5"},
    };
    for (const Case &c : cases) {
        Celement ion(c.Z, c.N, c.q);
        int result = 0;
        d_CN1_Dlg d(nullptr, &ion, &result, nullptr);
        EXPECT_EQ(Cell(&d, "Q")->text(), QString::number(c.q)) << c.name;
        c.act(&d);
        EXPECT_EQ(d.WorkingNucleus().q, c.newQ) << c.name;
        EXPECT_EQ(Cell(&d, "Q")->text(), c.qCell) << c.name;
        // A charge out of range is corrected silently; it does not count as a cell error, so OK is
        // not refused for it.
        EXPECT_NE(Status(&d), "error!") << c.name;
    }
    // OK hands the ion over with its charge.
    Celement ion(16, 16, 16);
    int result = 0;
    d_CN1_Dlg d(nullptr, &ion, &result, "Ion");
    EXPECT_EQ(d.windowTitle(), "Ion");
    EXPECT_EQ(Exec<d_CN1_Dlg>(d,
                              [](d_CN1_Dlg *dlg) {
                                  Cell(dlg, "Q")->setText("14");
                                  Press(dlg, "pbOk");
                              }),
              1);
    EXPECT_EQ(ion.q, 14);
    EXPECT_EQ(CurrentFragment->Z, 16);
}

// The rows are the enabled selecting blocks behind the stripper. The chain is changed between
// dialogs, and the inner scopes end each dialog before blocks are added or deleted.
TEST_F(NucleusDialogTest, ChargeStateListFollowsTheChain)
{
    Creglage sulphur(16, 16, 16); // 32S
    sulphur.SetAllCharges(16);
    int result = 0;
    {
        d_CN2_Dlg d(nullptr, &sulphur, &result, nullptr);
        EXPECT_EQ(Rows(&d), (QStringList{"16+   D1", "16+   D2"}));
    }
    // A dipole before the stripper and a disabled one after it have no row.
    BLOCK *before = MakeBlock(BLOCK::Dipole, "D0", TargetBlock);
    BLOCK *off = MakeBlock(BLOCK::Dipole, "D3", nullptr);
    off->enabled = false;
    // Repeated after the chain has changed, so the next dialog is built from assignments that take
    // in the new block and the disabled one.
    AssignBlockChargeStates();
    {
        d_CN2_Dlg d(nullptr, &sulphur, &result, nullptr);
        EXPECT_EQ(Rows(&d), (QStringList{"16+   D1", "16+   D2"}));
    }
    delete before;
    delete off;
    // No selecting block after the stripper.
    delete D1;
    delete D2;
    // D1 and D2 were deleted by the test itself; this fixture's TearDown does not use the two
    // pointers, so they are not freed twice there.
    AssignBlockChargeStates();
    d_CN2_Dlg d(nullptr, &sulphur, &result, nullptr);
    EXPECT_EQ(Rows(&d), QStringList{"No charge states"});
}

// After the nucleus changes, each stage gets Z minus its electron count, but at least 1+.
TEST_F(NucleusDialogTest, NewNucleusTakesTheElectronsPerStage)
{
    struct Case
    {
        int first, second;
        QStringList rows;
    };
    // With Z 20 the subtraction gives 18 for 2 electrons, 0 for 20 and -5 for 25; the last two are
    // raised to 1+.
    const Case cases[] = {
        {0, 2, {"20+   D1", "18+   D2"}}, {0, 20, {"20+   D1", "1+   D2"}}, {1, 25, {"19+   D1", "1+   D2"}}};
    for (const Case &c : cases) {
        SetElectrons(c.first, c.second);
        Creglage sulphur(16, 16, 16);
        // Begins with 16+ in both stages, so none of the expected rows could be a value left over
        // from before the edit.
        sulphur.SetAllCharges(16);
        int result = 0;
        d_CN2_Dlg d(nullptr, &sulphur, &result, nullptr);
        Cell(&d, "Z")->setText("20"); // A 32 stays: 32Ca
        EXPECT_EQ(Rows(&d), c.rows) << c.second;
    }
}

// Follows charges set by hand through the editor, a cancelled editor, OK and a change of A. They
// live in the dialog's working fragment until OK copies them to the caller and to the current
// fragment.
TEST_F(NucleusDialogTest, ChargesSetWithSetStayUntilTheNucleusChanges)
{
    ChartMainWindow window;
    // With no electrons kept, a reset gives charge Z, so 16+ below means reset and 14+ means set
    // by hand.
    SetElectrons(0, 0);
    OptionsRecord->ChargeStateMode = 1;
    Creglage sulphur(16, 16, 16);
    sulphur.SetAllCharges(16);
    int result = 0;
    d_CN2_Dlg d(nullptr, &sulphur, &result, nullptr);
    // Fatal on purpose: a click on a disabled button does nothing, so the editor would not open
    // and the checks inside it would not run.
    ASSERT_TRUE(d.findChild<QPushButton *>("pushButton_Set")->isEnabled());
    {
        // The editor: D2 gets 14+; OK asks the main window to renew the blocks.
        auto editor = WhenShown<SetupQ_dlg>([](SetupQ_dlg *e) {
            EXPECT_EQ(e->CurrentRow(), 2); // D1, the first selecting block
            // D1 sits in row 2, so D2 is row 3. The row must be selected before the charge is
            // typed, because the value goes to the selected block.
            e->findChild<QTableWidget *>("table")->selectRow(3);
            e->findChild<QLineEdit *>("edit_SETUP_ZMQ")->setText("14");
            e->CmOk();
        });
        Press(&d, "pushButton_Set");
    }
    EXPECT_EQ(window.calls, QStringList{"CmRenewBlocks"});
    EXPECT_EQ(Rows(&d), (QStringList{"16+   D1", "14+   D2"}));
    Cell(&d, "A")->setText("32"); // the same A again
    EXPECT_EQ(Rows(&d), (QStringList{"16+   D1", "14+   D2"}));
    {
        // A cancelled editor changes nothing.
        auto editor = WhenShown<SetupQ_dlg>([](SetupQ_dlg *e) {
            e->findChild<QLineEdit *>("edit_SETUP_ZMQ")->setText("10");
            e->CmCancel();
        });
        Press(&d, "pushButton_Set");
    }
    EXPECT_EQ(Rows(&d), (QStringList{"16+   D1", "14+   D2"}));
    EXPECT_EQ(sulphur.stageCharges[1], 16); // the caller's, until OK
    Press(&d, "pbOk");
    EXPECT_EQ(result, 1);
    // The second stage now carries the 14 set by hand, where the check before OK still found 16.
    EXPECT_EQ(sulphur.stageCharges[1], 14);
    EXPECT_EQ(CurrentFragment->Z, 16);
    EXPECT_EQ(CurrentFragment->stageCharges[0], 16);
    EXPECT_EQ(CurrentFragment->stageCharges[1], 14);

    // A new A resets them.
    d_CN2_Dlg again(nullptr, &sulphur, &result, nullptr);
    // This dialog starts from the 14+ that OK has just stored in the caller's fragment. It is not
    // accepted, so the fragment keeps 14+ for the dialog opened below.
    Cell(&again, "A")->setText("34");
    EXPECT_EQ(Rows(&again), (QStringList{"16+   D1", "16+   D2"}));

    // With the charge-state mode off, Set is disabled and the list stays.
    OptionsRecord->ChargeStateMode = 0;
    d_CN2_Dlg off(nullptr, &sulphur, &result, nullptr);
    EXPECT_FALSE(off.findChild<QPushButton *>("pushButton_Set")->isEnabled());
    EXPECT_EQ(Rows(&off), (QStringList{"16+   D1", "14+   D2"}));
}

// Refused cells are not handed over: the working fragment has followed the
// typed Z 999 already, and writing it into the caller's fragment on a refused
// OK would leave that nucleus there after Cancel.
TEST_F(NucleusDialogTest, CancelAfterRefusedOkLeavesNoUnconfirmedNucleusInTheCallersFragment)
{
    Creglage sulphur(16, 16, 16);
    // Chosen different from Z 16, so a reset of the stage charges in the caller's fragment would
    // show up as well as a changed nucleus.
    sulphur.SetAllCharges(14);
    int result = 0;
    d_CN2_Dlg d(nullptr, &sulphur, &result, nullptr);
    BoxSeen seen;
    const int code = Exec<d_CN2_Dlg>(d, [&](d_CN2_Dlg *dlg) {
        Cell(dlg, "Z")->setText("999");
        ASSERT_EQ(dlg->WorkingFragment().Z, 999);
        auto box = AnswerMessageBox(QMessageBox::Ok, &seen);
        Press(dlg, "pbOk");
        // The refused OK leaves the dialog open, so this press is what ends exec(), with 0.
        Press(dlg, "pbCancel");
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen.text, "Check cells!");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(sulphur.Z, 16);
    EXPECT_EQ(sulphur.A, 32);
    EXPECT_EQ(sulphur.stageCharges[0], 14);
    EXPECT_EQ(sulphur.stageCharges[1], 14);
}

// The base frame covers the placeholder of the derived form after a resize;
// the grabs are saved in build/screenshots for looking at the forms.
// Every chooser opened over a parent stays a window of its own: flags that
// dropped the dialog's window type would draw it inside the parent.
TEST_F(NucleusDialogTest, ChoosersWithAParentAreWindowsOfTheirOwn)
{
    QWidget parent;
    Creglage sulphur(16, 16, 16);
    int r2 = 0, r3 = 0, r4 = 0, secondary = 0, dependent = 0, charges = 0, index = 0;
    double low = 0.1, high = 10;
    d_CN2_Dlg cn2(&parent, &sulphur, &r2, "Setting Fragment");
    TCNoptimalDlg optimal(&parent, &sulphur, "Choose Fragment", &r3, &secondary, &dependent, &charges);
    TCNpresureDlg pressure(&parent, &sulphur, &r4, &low, &high, &index);
    // The casts bring three different classes to one element type for the list; each failure
    // message then names the real class through its meta-object.
    for (QDialog *d : {static_cast<QDialog *>(&cn2), static_cast<QDialog *>(&optimal), static_cast<QDialog *>(&pressure)}) {
        EXPECT_TRUE(d->isWindow()) << d->metaObject()->className();
        EXPECT_EQ(d->windowType(), Qt::Dialog) << d->metaObject()->className();
        EXPECT_TRUE(d->windowFlags() & Qt::WindowCloseButtonHint) << d->metaObject()->className();
    }
}

// Opens each chooser, enlarges it and compares the base frame's rectangle with that of the
// placeholder it has to cover.
TEST_F(NucleusDialogTest, BaseFrameLiesOverThePlaceholder)
{
    Creglage sulphur(16, 16, 16);
    Celement nucleus(16, 16, 14);
    int r0 = 0, r1 = 0, r2 = 0;
    d_CN2_Dlg cn2(nullptr, &sulphur, &r2, "Setting Fragment");
    d_CN0_Dlg cn0(nullptr, &nucleus, &r0, nullptr);
    d_CN1_Dlg cn1(nullptr, &nucleus, &r1, nullptr);
    // The choosers on the fragment chooser's base: frame_base2 over their own
    // widget_cn, the base frame over widget_cn2 inside it.
    int r3 = 0, r4 = 0, r5 = 0, secondary = 0, dependent = 0, charges = 0, index = 0, area[6] = {};
    double low = 0.1, high = 10, rangeLow = 0, rangeHigh = 1;
    TCNoptimalDlg optimal(nullptr, &sulphur, "Choose Fragment", &r3, &secondary, &dependent, &charges);
    TCNpresureDlg pressure(nullptr, &sulphur, &r4, &low, &high, &index);
    TCNscanDlg scan(nullptr, &sulphur, &r5, &rangeLow, &rangeHigh, area);
    int r6 = 0;
    d_CN_chargeOptimum optimum(nullptr, &sulphur, "Charge states", &r6);
    TCSDlg crossSections(nullptr, &nucleus);
    // One row per dialog: its base frame, the object name of the placeholder to be covered, and
    // the name under which the picture is saved.
    struct Case
    {
        QDialog *dialog;
        QGroupBox *base;
        const char *placeholder, *picture;
    };
    for (const Case &c :
         {Case{&cn2, cn2.BaseFrame(), "widget_cn2", "nucleus_chooser_cn2"},
          Case{&cn0, cn0.BaseFrame(), "widget_cn", "nucleus_chooser_cn0"},
          Case{&cn1, cn1.BaseFrame(), "widget_cn", "nucleus_chooser_cn1"},
          Case{&optimal, optimal.BaseFrame(), "widget_cn2", "nucleus_chooser_optimal"},
          Case{&pressure, pressure.BaseFrame(), "widget_cn2", "nucleus_chooser_pressure"},
          Case{&scan, scan.BaseFrame(), "widget_cn2", "nucleus_chooser_scan"},
          Case{&optimum, optimum.BaseFrame(), "widget_cn", "nucleus_chooser_charge_optimum"},
          Case{&crossSections, crossSections.BaseFrame(), "widget_cn", "nucleus_chooser_cross_sections"}}) {
        QDialog *d = c.dialog;
        d->show();
        // The larger size makes the layout move the placeholder, so a frame that had been placed
        // just once, at the old size, would no longer match.
        d->resize(d->width() + 60, d->height() + 30);
        // Layout changes are delivered as events; without this pass the rectangles could still be
        // those from before the resize.
        QApplication::processEvents();
        QWidget *frame = d->findChild<QWidget *>(c.placeholder);
        QWidget *base = c.base;
        // The placeholder may lie inside another widget, so its corner is mapped to the dialog's
        // coordinates before comparing. For example, a placeholder at (5, 5) in a widget at (10,
        // 20) has its corner at (15, 25) in the dialog.
        EXPECT_EQ(base->geometry(), QRect(frame->mapTo(d, QPoint(0, 0)), frame->size())) << c.picture;
        EXPECT_TRUE(base->isVisible()) << c.picture;
        gui_test::SaveGrab(d, c.picture);
        d->hide();
    }
    EXPECT_EQ(cn2.windowTitle(), "Setting Fragment");
    // This ion chooser was given no title and falls back to its own, while the one above shows the
    // title passed in.
    EXPECT_EQ(cn1.windowTitle(), "Choose ion");
}

} // namespace
