// The charge-state optimisation dialog: its lines and rows for 132Sn at two
// dipoles, and its state before and after a Calculate that finds nothing.
#include "tests/app/gui_test_support.h"
#include "tests/support/chain_fixture.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/nucleus/d_cn_charge_optimum.h"
#include "optics/block.h"
#include "optics/result_columns.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The fixture works on global state: two dipoles in the block chain, a fully stripped 132Sn as
// CurrentFragment and a 136Xe beam. The tests read stage index 0 as D1 and index 1 as D2, so the
// order in which the dipoles are made matters.
class ChargeOptimumDialogTest : public FactoryChainTest
{
protected:
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        MakeBlock(BLOCK::Dipole, "D1", nullptr);
        MakeBlock(BLOCK::Dipole, "D2", nullptr);
        // Runs once both dipoles exist, since the tests count on two stages, one for each dipole.
        AssignBlockChargeStates();
        CurrentFragment = new Creglage(50, 82, 50);
        CurrentFragment->EnsureStages();
        // Charge 50 equals Z, so each stage starts with no electrons left; a later 49 at D2 is
        // then plainly the work of the code under test.
        CurrentFragment->SetAllCharges(50);
        Projectile = new Cproj(54, 82, 54, 100, 1, 1); // 136Xe at 100 MeV/u
    }
    void TearDown() override
    {
        // The fragment goes before the base class takes its state down, and the global is nulled
        // so that nothing there can follow a dangling pointer.
        delete CurrentFragment;
        CurrentFragment = nullptr;
        FactoryChainTest::TearDown();
    }
    // Looks a widget up by type and object name and gives null when there is none. The callers use
    // the pointer unchecked, so the names here must stay in step with the form.
    template <typename W> static W *Child(QWidget *d, const char *name) { return d->findChild<W *>(name); }
    static QStringList Rows(QWidget *d, const char *name)
    {
        QStringList rows;
        auto *list = Child<QComboBox>(d, name);
        for (int i = 0; i < list->count(); ++i) rows << list->itemText(i);
        return rows;
    }
};

} // namespace

namespace {

// The search as it would end for 132Sn: 50+ at D1, 49+ at D2.
double Found5049(Creglage *fragment, bool)
{
    // The outcome is written straight into the fragment passed in; the return value only tells
    // that something was found.
    fragment->stageCharges[0] = 50;
    fragment->stageCharges[1] = 49;
    // The non-zero value matters: with it ResultValid() becomes true, while the 0 of FindsNothing
    // leaves it false.
    return 1e3;
}

// A search that finds no combination with a rate: the fragment is left.
double FindsNothing(Creglage *, bool)
{
    return 0;
}

// Swaps the static search function for the length of a scope. The saved pointer is taken by the
// member initialiser, which runs before the constructor body overwrites Search. The destructor
// puts it back even when a failed ASSERT leaves the test early. It has to be a named variable,
// because a temporary would restore the search at once.
struct SearchSwap
{
    d_CN_chargeOptimum::ChargeSearch saved = d_CN_chargeOptimum::Search;
    explicit SearchSwap(d_CN_chargeOptimum::ChargeSearch s) { d_CN_chargeOptimum::Search = s; }
    ~SearchSwap() { d_CN_chargeOptimum::Search = saved; }
};

} // namespace

TEST_F(ChargeOptimumDialogTest, LinesAndRowsOfTheCurrentAndTheBestCombination)
{
    ASSERT_EQ(OptionsRecord->StageCount, 2);
    // A copy with its own stage charges: changing D2 in it must leave CurrentFragment alone, as
    // the two different lines below show.
    Creglage best(*CurrentFragment);
    best.stageCharges[1] = 49;
    EXPECT_EQ(StageChargesLine(*CurrentFragment), "50+ 50+ ");
    EXPECT_EQ(StageChargesLine(best), "50+ 49+ ");
    EXPECT_EQ(SelectingBlockChargeRows(best, "  "), QStringList({"50+  D1", "49+  D2"}));

    int result = 0;
    d_CN_chargeOptimum d(nullptr, CurrentFragment, "Optimum charge state combination", &result);
    EXPECT_EQ(Child<QLabel>(&d, "label_CN_CHARGE")->text(), "50+ 50+ ");
    // Before a calculation the result label holds one blank, not an empty text.
    EXPECT_EQ(Child<QLabel>(&d, "label_CN_CHARGE_CALCUL")->text(), " ");
    EXPECT_EQ(Rows(&d, "cmb_CN_CHARGE_COMBO"), QStringList({"50+   D1", "50+   D2"}));
    EXPECT_TRUE(Child<QPushButton>(&d, "pB_CN_CHARGE_CALCULATE")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&d, "pbOk")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(&d, "cmb_CN_CHARGE_COMBO_CALCUL")->isEnabled());

    // Nothing found: no result, Accept stays disabled and does nothing.
    const SearchSwap swap(FindsNothing);
    // The search was swapped after the dialog was built, so this relies on Search being looked up
    // when the calculation runs and not at construction.
    d.CmCalculateCharge();
    EXPECT_FALSE(d.ResultValid());
    EXPECT_FALSE(Child<QPushButton>(&d, "pbOk")->isEnabled());
    // Called directly because a disabled button would swallow a click; the slot itself must refuse
    // when there is no result.
    d.CmOk();
    EXPECT_EQ(OptionsRecord->ChargeStateMode, 0);
    EXPECT_EQ(d.CurrentCopy().stageCharges[1], 50);
}

TEST_F(ChargeOptimumDialogTest, WithoutASelectingBlockTheListSaysSo)
{
    // Disables the blocks after the stripper, which leaves no block that selects a charge. The
    // list must then hold one explaining row and not be empty.
    for (BLOCK *b = StripperBlock->next; b; b = b->next) b->enabled = false;
    EXPECT_EQ(SelectingBlockChargeRows(*CurrentFragment, "   "), QStringList({"No charge states"}));
}

// Over a parent the dialog stays a window of its own (not drawn inside it),
// titled by its form.
TEST_F(ChargeOptimumDialogTest, WithAParentItIsAWindowOfItsOwn)
{
    // Declared before the dialog on purpose: locals are destroyed in reverse order, so the dialog
    // detaches from its parent first. The other way round the parent would delete a child that
    // lives on the stack.
    QWidget parent;
    int result = 0;
    d_CN_chargeOptimum d(&parent, CurrentFragment, "Optimum charge state combination", &result);
    EXPECT_TRUE(d.isWindow());
    EXPECT_EQ(d.windowType(), Qt::Dialog);
    EXPECT_TRUE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(d.windowTitle(), "Optimum charge state combination");
}


// Runs Accept with the mode off and on. Both passes must end in the same state, and only the
// question box tells them apart: it appears when the mode has to be switched from 0 to 1.
TEST_F(ChargeOptimumDialogTest, AcceptSetsTheSeparatorAndTurnsTheModeOn)
{
    const SearchSwap swap(Found5049);
    // SettingFragment is a separate object from CurrentFragment. It starts at 50+ everywhere, so
    // the 49 found at D2 after the first Accept comes from that Accept.
    SettingFragment->Set(50, 82, 50);
    SettingFragment->EnsureStages();
    SettingFragment->SetAllCharges(50);
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        OptionsRecord->ChargeStateMode = mode;
        // The first pass leaves a 1 for D2, so the choices are cleared before each pass.
        OptionsRecord->StageChargeChoices[0] = OptionsRecord->StageChargeChoices[1] = 0;
        int result = 0;
        d_CN_chargeOptimum d(nullptr, CurrentFragment, "Optimum charge state combination", &result);
        int emitted = 0;
        QObject::connect(&d, &d_CN_chargeOptimum::sendNewSettings, [&] { ++emitted; });
        d.CmCalculateCharge();
        ASSERT_TRUE(d.ResultValid());
        // In the second pass this also shows that the first Accept left CurrentFragment at 50+
        // 50+.
        EXPECT_EQ(Child<QLabel>(&d, "label_CN_CHARGE")->text(), "50+ 50+ ");
        EXPECT_EQ(Child<QLabel>(&d, "label_CN_CHARGE_CALCUL")->text(), "50+ 49+ ");
        EXPECT_EQ(Rows(&d, "cmb_CN_CHARGE_COMBO_CALCUL"), QStringList({"50+  D1", "49+  D2"}));
        EXPECT_FALSE(Child<QPushButton>(&d, "pB_CN_CHARGE_CALCULATE")->isEnabled());
        EXPECT_TRUE(Child<QPushButton>(&d, "pbOk")->isEnabled());

        gui_test::BoxSeen seen;
        // Armed before CmOk, because a modal box would block the call with nobody to answer it.
        auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        d.CmOk();
        EXPECT_EQ(seen.shown, mode == 0);
        if (mode == 0) {
            EXPECT_EQ(seen.title, "Option is changed!");
        }
        EXPECT_EQ(OptionsRecord->ChargeStateMode, 1);
        // The choices count electrons, Z - q: 50 - 50 = 0 at D1 and 50 - 49 = 1 at D2. The second
        // dipole's electrons field must agree.
        EXPECT_EQ(OptionsRecord->StageChargeChoices[0], 0);
        EXPECT_EQ(OptionsRecord->StageChargeChoices[1], 1);
        EXPECT_EQ(BLOCK::FindOfKind(BLOCK::Dipole, 2)->electrons, 1);
        EXPECT_EQ(SettingFragment->stageCharges[1], 49);
        EXPECT_EQ(emitted, 1);
        // After Accept both buttons are off, so the same result cannot be applied twice, and the
        // accepted combination is shown as the current one.
        EXPECT_FALSE(Child<QPushButton>(&d, "pbOk")->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(&d, "pB_CN_CHARGE_CALCULATE")->isEnabled());
        EXPECT_EQ(Child<QLabel>(&d, "label_CN_CHARGE")->text(), "50+ 49+ ");
    }
    EXPECT_EQ(DistributionPointCount, NPcharge_states);
}

#include "dialogs/nucleus/topt_charge_show_results_dlg.h"
#include "optics/block_optic.h"

// Goes through the result dialog in scoped blocks that share current and best. Only the last block
// changes current, so the earlier ones still see 50+ 50+ against 50+ 49+ and the order of the
// blocks matters.
TEST_F(ChargeOptimumDialogTest, ResultDialogAppliesTheBestAndClosesByItself)
{
    Creglage current(*CurrentFragment), best(*CurrentFragment);
    best.stageCharges[1] = 49;
    // FindOfKind counts from 1. The downcast is unchecked and gives access to the electron fields
    // of the optical blocks.
    auto *d1 = static_cast<BLOCK_Optic *>(BLOCK::FindOfKind(BLOCK::Dipole, 1));
    auto *d2 = static_cast<BLOCK_Optic *>(BLOCK::FindOfKind(BLOCK::Dipole, 2));

    // Equal records: Accept disabled from the start.
    {
        int result = 0;
        Creglage same(best);
        TOptChargeShowResultsDlg d(nullptr, &same, &best, &result, 1e3, 100);
        EXPECT_FALSE(Child<QPushButton>(&d, "pB_CNOPT_ACCEPT")->isEnabled());
        // The usual delay is 5000 ms; the -777 request further down shortens it to 50 ms.
        EXPECT_EQ(d.Delay(), 5000);
    }
    // Over a parent it stays a window of its own (not drawn inside it).
    {
        QWidget parent;
        int result = 0;
        Creglage same(best);
        TOptChargeShowResultsDlg d(&parent, &same, &best, &result, 1e3, 100);
        EXPECT_TRUE(d.isWindow());
        EXPECT_EQ(d.windowType(), Qt::Dialog);
        EXPECT_TRUE(d.windowFlags() & Qt::WindowCloseButtonHint);
    }
    // The reaction: the projectile and its energy, then the target's formula,
    // or a blank for a target without thickness.
    {
        int result = 0;
        delete Projectile;
        Projectile = new Cproj(20, 28, 20, 140, 1, 0); // 48Ca, 140 MeV/u
        ASSERT_TRUE(TargetBlock && TargetBlock->material);
        TargetBlock->material->SetThickness(100, 3);
        const QString beam = QString::asprintf("%s(%.1f MeV/u) + ", Projectile->GetName(10), Projectile->energy);
        // Taken while the target still has a thickness, as the dialog must show this formula only
        // in that case.
        const QString formula = TargetBlock->material->Label(0, false);
        {
            TOptChargeShowResultsDlg d(nullptr, &current, &best, &result, 1e3, 100);
            EXPECT_EQ(Child<QLabel>(&d, "label_OPTCS_REACTION")->text(), beam + formula);
        }
        // The dialog is built anew after the thickness changes, so each label is checked against
        // the target as it was at construction.
        TargetBlock->material->SetThickness(0, 3);
        {
            TOptChargeShowResultsDlg d(nullptr, &current, &best, &result, 1e3, 100);
            EXPECT_EQ(Child<QLabel>(&d, "label_OPTCS_REACTION")->text(), beam + " ");
            // The thickness shown is the 100 passed to the constructor, although the target block
            // itself is now at 0.
            EXPECT_EQ(Child<QLabel>(&d, "label_OPTCS_THICK")->text(), numberZero(100, 'e', 2));
        }
    }
    // Mode off: the question first; No applies nothing.
    {
        OptionsRecord->ChargeStateMode = 0;
        int result = 0;
        TOptChargeShowResultsDlg d(nullptr, &current, &best, &result, 1e3, 100);
        EXPECT_EQ(Child<QLabel>(&d, "label_CN_CHARGE_CURRENT_STATIC")->text(), "50+ 50+ ");
        EXPECT_EQ(Child<QLabel>(&d, "label_CN_CHARGE_CALCUL_STATIC")->text(), "50+ 49+ ");
        EXPECT_EQ(Rows(&d, "cmb_CN_CHARGE_CALCUL_COMBO"), QStringList({"50+   D1", "49+   D2"}));
        gui_test::BoxSeen seen;
        auto box = gui_test::AnswerMessageBox(QMessageBox::No, &seen);
        d.CmAccept();
        EXPECT_EQ(seen.title, "Turn on ?!");
        // A refusal must leave everything as it was: the result code, the mode, the electrons at
        // D2 and the current record.
        EXPECT_EQ(result, 0);
        EXPECT_EQ(OptionsRecord->ChargeStateMode, 0);
        EXPECT_EQ(d2->electrons, 0);
        EXPECT_EQ(current.stageCharges[1], 50);
    }
    // Batch use (-777): after 50 ms the combination is applied and the
    // dialog closes with 2; each block's Z - q is also its saved one.
    {
        // With the mode already on, no question box comes up that would wait for an answer during
        // exec().
        OptionsRecord->ChargeStateMode = 1;
        SettingFragment->Set(50, 82, 50);
        // The variable works both ways: -777 asks for batch use, the constructor resets it to 0,
        // and closing writes 2.
        int result = -777;
        TOptChargeShowResultsDlg d(nullptr, &current, &best, &result, 1e3, 100);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(d.Delay(), 50);
        // Nobody clicks here, so exec() returns only because the dialog's own timer accepts it.
        EXPECT_EQ(d.exec(), QDialog::Accepted);
        EXPECT_EQ(result, 2);
        EXPECT_TRUE(current.IsSame(best));
        EXPECT_EQ(d1->electrons, 0);
        EXPECT_EQ(d2->electrons, 1);
        EXPECT_EQ(d2->SavedElectrons, 1);
        EXPECT_EQ(OptionsRecord->StageChargeChoices[1], 1);
    }
}

#include "dialogs/nucleus/tcn_optimal_dlg.h"
#include "optics/chain_queries.h"

#include <QCheckBox>

// Above 200 MeV/u secondary reactions are always asked for: the caller's
// variable is 1 from the opening on, even when the dialog is cancelled;
// below, it is the option's value.
TEST_F(ChargeOptimumDialogTest, OptimalTargetAsksForSecondaryReactionsAbove200MeVPerNucleon)
{
    struct Case
    {
        double energy;
        int option, expected;
    };
    // The option is a global outside the fixture, so it is put back at the end of the test.
    const int savedOption = SecondaryReactions;
    // 250 forces 1 although the option is 0; 200 is not above the limit and keeps the option's 0;
    // 150 keeps the option's 1.
    for (const Case &c : {Case{250, 0, 1}, Case{200, 0, 0}, Case{150, 1, 1}}) {
        SCOPED_TRACE(c.energy);
        Projectile->energy = c.energy;
        SecondaryReactions = c.option;
        // The start value -5 is neither of the expected results, so a variable that was not
        // written would show.
        int result = 0, secondary = -5, dependent = 0, charges = 0;
        TCNoptimalDlg d(nullptr, CurrentFragment, "Choose Fragment", &result, &secondary, &dependent, &charges);
        EXPECT_EQ(Child<QCheckBox>(&d, "cB_CN_SECREACTIONS")->isChecked(), c.expected == 1);
        d.CmCancel();
        EXPECT_EQ(secondary, c.expected);
    }
    SecondaryReactions = savedOption;
}

// Covers the four pairs of mode and offered charges. The Set button follows the mode, and the
// charge box is open only when the caller passes 0, not -777.
TEST_F(ChargeOptimumDialogTest, OptimalTargetSetButtonFollowsTheModeAndTheChargeBox)
{
    for (const int mode : {0, 1}) {
        OptionsRecord->ChargeStateMode = mode;
        for (const int offered : {0, -777}) {
            // Gives each pair its own trace number: 0, 1, 10 and 11.
            SCOPED_TRACE(mode * 10 + (offered ? 1 : 0));
            int result = 0, secondary = 0, dependent = 0, charges = offered;
            TCNoptimalDlg d(nullptr, CurrentFragment, "Choose Fragment", &result, &secondary, &dependent, &charges);
            auto *set = Child<QPushButton>(&d, "pushButton_Set");
            auto *box = Child<QCheckBox>(&d, "cB_CN_OPT_CHARGE");
            EXPECT_EQ(set->isEnabled(), mode == 1);
            EXPECT_EQ(box->isEnabled(), offered == 0);
            if (offered == 0) {
                box->click(); // a search asked for: no charges to set by hand
                // Only mode 1 shows a change here, from enabled to disabled; in mode 0 the button
                // was off before the click.
                EXPECT_FALSE(set->isEnabled());
            }
        }
    }
}
