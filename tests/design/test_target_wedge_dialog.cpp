// The target-and-wedge optimisation settings on a chain of target, stripper,
// D1, wedge W1, D2, wedge W2 and D3 (48Ca at 140 MeV/u on Be, the fragment
// 42S): default ranges, how numbers show, OK's mending of the ranges, the two
// modes, the wedge combos, the keep block, the wedge-angle question, "Make
// default" and Browse; and the charge-state statistics window.
#include "app/gui_test_support.h"
#include "support/ame2016_mass_fixture.h"
#include "support/chain_fixture.h"
#include "support/form_entries.h"

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/t_tw_dlg.h"
#include "design/tshowchstoptim_dlg.h"
#include "files/global_state.h"
#include "files/option_file.h"
#include "matter/global/charge_exchange.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/block_wedge.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "tests/support/address_space_limit.h"
#include "transmission/analysis/target_wedge.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets a fresh settings record in the global TargetWedgeSettings, which the dialog reads
// when it opens and writes while it is used. Tests prepare the record through R(), open a dialog,
// work its widgets by object name and then check the record. The globals touched here are put back
// or cleared in TearDown, so the tests do not depend on their order.
class TargetWedgeDialogTest : public Ame2016MassesOn<FactoryChainTest>
{
protected:
    void SetUp() override
    {
        // The base comes first because the next line already needs the target block.
        Ame2016MassesOn<FactoryChainTest>::SetUp();
        TargetBlock->material->SetIngredientZ(0, 4, true); // Be
        Projectile = new Cproj(20, 28, 20, 140, 1, 1);
        // Z = 16 and N = 26 make mass number 42.
        CurrentFragment = new Creglage(16, 26, 16);
        MakeBlock(BLOCK::Dipole, "D1", nullptr);
        w1 = dynamic_cast<BLOCK_Wedge *>(MakeBlock(BLOCK::Wedge, "W1", nullptr));
        MakeBlock(BLOCK::Dipole, "D2", nullptr);
        w2 = dynamic_cast<BLOCK_Wedge *>(MakeBlock(BLOCK::Wedge, "W2", nullptr));
        MakeBlock(BLOCK::Dipole, "D3", nullptr);
        // The cast gives null if the factory made another class, and the lines below dereference
        // both pointers.
        ASSERT_TRUE(w1 && w2);
        w1->material->SetIngredientZ(0, 13, true); // Al
        w2->material->SetIngredientZ(0, 29, true); // Cu
        // With homogeneous profiles, OK does not ask about the wedge angle; the tests that need
        // the question switch W1 to WedgeMode themselves.
        w1->ProfileMode = w2->ProfileMode = BLOCK_Wedge::HomogeneousMode;
        TargetWedgeSettings = new TargetWedgeRecord();
        // Browse overwrites this global path, so the old value is kept for TearDown.
        savedLog = TargetWedgeLogFile;
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
    }
    void TearDown() override
    {
        // The test's own objects go before the base is torn down, and each pointer is cleared so
        // that no later test sees a deleted object.
        delete TargetWedgeSettings;
        TargetWedgeSettings = nullptr;
        TargetWedgeLogFile = savedLog;
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
        delete CurrentFragment;
        CurrentFragment = nullptr;
        Ame2016MassesOn<FactoryChainTest>::TearDown();
    }
    TargetWedgeRecord &R() { return *TargetWedgeSettings; }
    // Ranges already set, so that opening computes no defaults.
    void GivenRanges()
    {
        R().Tmin = 10;
        R().Tmax = 20;
        R().Wmin = R().W2min = 1;
        R().Wmax = R().W2max = 2;
    }
    static QLineEdit *Edit(QWidget *d, const char *name) { return d->findChild<QLineEdit *>(name); }
    static QString Text(QWidget *d, const char *name) { return d->findChild<QLabel *>(name)->text(); }
    // Looks for QAbstractButton, so one helper serves push buttons, radio buttons and check boxes.
    static void Click(QWidget *d, const char *name) { d->findChild<QAbstractButton *>(name)->click(); }
    // The optimal thickness of the fragment in a material put in the target.
    double OptimalIn(const Compound &material)
    {
        // The thickness is computed for whatever the target is made of, so the target borrows the
        // other material for one call and gets its own back from this copy.
        const Compound kept(*TargetBlock->material);
        *TargetBlock->material = material;
        const double t = CurrentFragment->OptimalTargetThickness();
        *TargetBlock->material = kept;
        return t;
    }
    // TearDown does not delete these two. A test that deletes a wedge itself sets its pointer to
    // null as well.
    BLOCK_Wedge *w1 = nullptr, *w2 = nullptr;
    QString savedLog;
};

} // namespace

// The fresh record has no ranges, so opening the dialog computes them as fractions of the optimal
// thicknesses. The reference values are worked out before the dialog opens.
TEST_F(TargetWedgeDialogTest, DefaultRangesAfterAnOptionFileWasRead)
{
    const double T = CurrentFragment->OptimalTargetThickness();
    const double W1 = OptimalIn(*w1->material), W2 = OptimalIn(*w2->material);
    ASSERT_GT(T, 0);
    ASSERT_GT(W1, 0);
    // If both wedges had the same optimum, the last two checks could not tell which material was
    // used.
    ASSERT_NE(W1, W2);
    // A full copy, because computing the wedge defaults must leave no trace in the target.
    const Compound before(*TargetBlock->material);
    T_TW_Dlg d(nullptr, false);
    // An optimum of 100 would give a target range of 5 to 80 and, for a wedge, 1 to 70.
    EXPECT_DOUBLE_EQ(R().Tmin, 0.05 * T);
    EXPECT_DOUBLE_EQ(R().Tmax, 0.8 * T);
    EXPECT_DOUBLE_EQ(R().Wmin, 0.01 * W1);
    EXPECT_DOUBLE_EQ(R().Wmax, 0.7 * W1);
    EXPECT_DOUBLE_EQ(R().W2min, 0.01 * W1); // both combos start on the first wedge
    EXPECT_EQ(R().T_N, 20);
    EXPECT_EQ(R().W_N, 15);
    EXPECT_EQ(R().W2_N, 15);
    // The target's material is the one before, field by field.
    const Compound &after = *TargetBlock->material;
    EXPECT_EQ(after.IngredientCount(), before.IngredientCount());
    EXPECT_EQ(after.ingredients[0].Z, before.ingredients[0].Z);
    EXPECT_EQ(after.ingredients[0].mass, before.ingredients[0].mass);
    for (int unit = 0; unit < 8; ++unit) EXPECT_EQ(after.Thickness(unit), before.Thickness(unit)) << unit;
    // The cells show the ranges; W2 from its own material after a combo choice.
    EXPECT_EQ(Edit(&d, "edit_TW_E_N")->text(), "20");
    d.findChild<QComboBox *>("cmb_TW_WEDGE2_COMBO")->setCurrentIndex(1);
    // Choosing the other wedge is followed by this button, which recomputes the ranges; only then
    // does W2min come from the second wedge's material.
    Click(&d, "pB_TW_MAKE_LOCAL");
    EXPECT_DOUBLE_EQ(R().W2min, 0.01 * W2);
    EXPECT_DOUBLE_EQ(R().W2max, 0.7 * W2);
}

// Covers both number forms: plain up to six significant digits, and an exponent for the larger
// value.
TEST_F(TargetWedgeDialogTest, NumbersShowAsThePhysicistTypesThem)
{
    R().Tmin = 123.4567;
    R().Tmax = 12345.6;
    R().Wmin = 1;
    R().Wmax = 2;
    R().W2min = 1;
    R().W2max = 2;
    R().coef0 = 1;
    R().coef1 = 0.1;
    T_TW_Dlg d(nullptr, false);
    // 123.4567 is rounded to six significant digits.
    EXPECT_EQ(Edit(&d, "edit_TW_E_MIN")->text(), "123.457");
    EXPECT_TRUE(Edit(&d, "edit_TW_E_MAX")->text().contains('e')) << Edit(&d, "edit_TW_E_MAX")->text().toStdString();
    // 12345.6 kept to three digits is 1.23e4. Comparing the parsed number leaves the exact
    // spelling of the exponent open.
    EXPECT_DOUBLE_EQ(Edit(&d, "edit_TW_E_MAX")->text().toDouble(), 12300); // three significant digits
    // The cells count from 1 and the record from 0, so COEF1 shows coef0.
    EXPECT_EQ(Edit(&d, "edit_TW_COEF1")->text(), "1");
    EXPECT_EQ(Edit(&d, "edit_TW_COEF2")->text(), "0.1");
}

// One dialog is confirmed three times with different faulty input, and the mended values are read
// from the record after each OK.
TEST_F(TargetWedgeDialogTest, OkMendsTheRanges)
{
    R() = TargetWedgeRecord();
    R().Wmin = R().W2min = 1;
    R().Wmax = R().W2max = 3;
    R().Tmin = 5;
    R().Tmax = 6;
    T_TW_Dlg d(nullptr, false);
    // Equal ends 5..5 are opened to 5..6, reversed ends 8..2 are swapped, and 0 points become 1
    // point with both ends at the lower value 4.
    const struct
    {
        const char *min, *max, *points;
        double lower, upper;
        int count;
    } cases[] = {{"5", "5", "10", 5, 6, 10}, {"8", "2", "10", 2, 8, 10}, {"4", "9", "0", 4, 4, 1}};
    for (const auto &c : cases) {
        Edit(&d, "edit_TW_E_MIN")->setText(c.min);
        Edit(&d, "edit_TW_E_MAX")->setText(c.max);
        Edit(&d, "edit_TW_E_N")->setText(c.points);
        Click(&d, "pbOk");
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(R().Tmin, c.lower) << c.min << ".." << c.max;
        EXPECT_EQ(R().Tmax, c.upper) << c.min << ".." << c.max;
        EXPECT_EQ(R().T_N, c.count) << c.points;
        // Clears Accepted, so the next pass only succeeds if its own click accepts the dialog.
        d.setResult(0);
    }
}

// In the second mode the same cells serve other fields: the first group shows W instead of T, the
// second W2 instead of W.
TEST_F(TargetWedgeDialogTest, TheSecondModeRelabelsAndCancelGivesTheModeBack)
{
    R().Tmin = 10;
    R().Tmax = 20;
    R().Wmin = 1;
    R().Wmax = 2;
    R().W2min = 3;
    R().W2max = 4;
    R().secondWedge = 1;
    const TargetWedgeRecord before = R();
    T_TW_Dlg d(nullptr, false);
    // isVisible() is true only for children of a shown dialog, and the checks on the second combo
    // need it.
    d.show();
    EXPECT_FALSE(d.findChild<QComboBox *>("cmb_TW_WEDGE2_COMBO")->isVisible());
    Click(&d, "rB_WW");
    // The mode is written at the click, before any OK, which is why Cancel has something to
    // restore.
    EXPECT_EQ(R().mode, 1);
    EXPECT_EQ(Text(&d, "label_TW_STAT_THICK_TARGET"), "Wedge1");
    EXPECT_EQ(Text(&d, "label_TW_STAT_THICK_WEDGE"), "Wedge2");
    EXPECT_EQ(Text(&d, "label_TW_STATIC_COMBO1"), "Wedge Block 1");
    EXPECT_TRUE(d.findChild<QComboBox *>("cmb_TW_WEDGE2_COMBO")->isVisible());
    EXPECT_TRUE(d.findChild<QLabel *>("label_TW_WEDGE_PROP2")->isVisible());
    // Wmin is 1 where Tmin, 10, stood in the first mode, and the second group now ends at W2max,
    // 4.
    EXPECT_EQ(Edit(&d, "edit_TW_E_MIN")->text(), "1");
    EXPECT_EQ(Edit(&d, "edit_TW_SIG_MAX")->text(), "4");
    // Refilling the cells changed nothing in the record.
    EXPECT_EQ(R().Tmin, before.Tmin);
    EXPECT_EQ(R().Wmax, before.Wmax);
    EXPECT_EQ(R().W2min, before.W2min);
    // A typed range stays; the mode and the first wedge come back.
    Edit(&d, "edit_TW_E_MAX")->setText("7");
    d.findChild<QComboBox *>("cmb_TW_WEDGE_COMBO")->setCurrentIndex(1);
    EXPECT_EQ(R().firstWedge, 1);
    Click(&d, "pbCancel");
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(R().mode, 0);
    EXPECT_EQ(R().firstWedge, 0);
    // The 7 was typed into the "E_MAX" cell, but in this mode that cell belongs to Wmax.
    EXPECT_EQ(R().Wmax, 7);
}

TEST_F(TargetWedgeDialogTest, EscAndTheCloseButtonOnlyReject)
{
    // Only Cancel gives the mode and the first wedge back; Esc and the close
    // button reject with everything the user changed left in the record.
    R().secondWedge = 1;
    // Pass 0 presses Esc, pass 1 closes the window.
    for (int way = 0; way < 2; ++way) {
        // The pass before leaves mode and first wedge at 1, so both are reset for the checks to
        // mean anything.
        R().mode = 0;
        R().firstWedge = 0;
        T_TW_Dlg d(nullptr, false);
        d.show();
        Click(&d, "rB_WW");
        d.findChild<QComboBox *>("cmb_TW_WEDGE_COMBO")->setCurrentIndex(1);
        ASSERT_EQ(R().firstWedge, 1);
        if (way == 0) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // Delivered synchronously to the dialog itself, so the result can be read on the next
            // lines without running the event loop.
            QApplication::sendEvent(&d, &esc);
        } else {
            d.close();
        }
        EXPECT_FALSE(d.isVisible()) << way;
        EXPECT_EQ(d.result(), QDialog::Rejected) << way;
        EXPECT_EQ(R().mode, 1) << way;
        EXPECT_EQ(R().firstWedge, 1) << way;
    }
}

// Takes the wedges out of the chain one at a time. Each dialog lives in its own scope, so none is
// open while a block is deleted.
TEST_F(TargetWedgeDialogTest, WedgeCombosWithOneWedgeAndWithNone)
{
    GivenRanges();
    w1->ProfileMode = BLOCK_Wedge::WedgeMode;
    w1->ProfilePurpose = 0;
    {
        T_TW_Dlg d(nullptr, false);
        EXPECT_EQ(Text(&d, "label_TW_WEDGE_PROP1"), "Wedge-Achr");
        d.findChild<QComboBox *>("cmb_TW_WEDGE_COMBO")->setCurrentIndex(1);
        EXPECT_EQ(Text(&d, "label_TW_WEDGE_PROP1"), "Homogns");
    }
    delete w2;
    w2 = nullptr;
    {
        T_TW_Dlg d(nullptr, false);
        // With one wedge left, both combos can only point to entry 0, which is what the second
        // mode then refuses.
        EXPECT_EQ(R().firstWedge, 0);
        EXPECT_EQ(R().secondWedge, 0);
        Click(&d, "rB_WW");
        gui_test::BoxSeen seen;
        // Armed before the click, because the message box is modal and the click does not return
        // until it is answered.
        auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        Click(&d, "pbOk");
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, "Optimization mode: Wedge & Wedge");
        EXPECT_EQ(seen.text, "The First Wedge block\nis identical to\nthe Second Wedge block!");
        EXPECT_NE(d.result(), QDialog::Accepted);
    }
    delete w1;
    w1 = nullptr;
    // The block above left the second mode switched on in the record, as its dialog was not
    // cancelled.
    R().mode = 0;
    {
        T_TW_Dlg d(nullptr, false);
        // -1 stands for "no wedge", since 0 would be a valid entry.
        EXPECT_EQ(R().firstWedge, -1);
        for (const char *name : {"edit_TW_SIG_MIN", "edit_TW_SIG_MAX", "edit_TW_SIG_N"}) {
            EXPECT_TRUE(Edit(&d, name)->text().trimmed().isEmpty()) << name; // the count's mask drops the blank
            EXPECT_FALSE(Edit(&d, name)->isEnabled()) << name;
        }
        EXPECT_FALSE(d.findChild<QComboBox *>("cmb_TW_WEDGE_COMBO")->isEnabled());
        EXPECT_EQ(Text(&d, "label_TW_WEDGE_PROP1"), " ");
        // A target cell typed meanwhile leaves the wedge's blank cells
        // unread: the wedge keeps its range and its 15 points for a chain
        // that has one again.
        Edit(&d, "edit_TW_E_MAX")->setText("30");
        EXPECT_EQ(R().Tmax, 30);
        Click(&d, "pbOk");
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // These are still the values of GivenRanges; OK did not turn the blank cells into zeros.
    EXPECT_EQ(R().Wmin, 1);
    EXPECT_EQ(R().Wmax, 2);
    EXPECT_EQ(R().W_N, 15);
}

// The keep list holds the fixed text and the dipoles, not the wedges, so its last valid index here
// is 3.
TEST_F(TargetWedgeDialogTest, KeepBlockIsLimitedAndLocked)
{
    GivenRanges();
    // Beyond the list on purpose: 9 is brought down to 3, which is D3.
    R().keepBlock = 9;
    {
        T_TW_Dlg d(nullptr, false);
        auto *combo = d.findChild<QComboBox *>("cmb_TW_KEEP_COMBO");
        EXPECT_EQ(combo->count(), 4); // no keep value, D1, D2, D3
        EXPECT_EQ(R().keepBlock, 3);
        EXPECT_EQ(combo->currentText(), "D3");
    }
    // The second constructor argument locks the combo, which then shows entry 0 although the
    // record still held 3 from the dialog above.
    T_TW_Dlg locked(nullptr, true);
    auto *combo = locked.findChild<QComboBox *>("cmb_TW_KEEP_COMBO");
    EXPECT_EQ(combo->currentText(), "no keep value");
    EXPECT_FALSE(combo->isEnabled());
}

// An achromatic first wedge without a block named for its angle calculation.
TEST_F(TargetWedgeDialogTest, AchromaticWedgeWithoutItsBlockAsks)
{
    GivenRanges();
    w1->ProfileMode = BLOCK_Wedge::WedgeMode;
    w1->ProfilePurpose = 0;
    T_TW_Dlg d(nullptr, false);
    // Differs from the record's initial 3, so the dP checks show whether OK stored anything.
    Edit(&d, "edit_TW_DELTAZ")->setText("5");
    {
        gui_test::BoxSeen seen;
        auto box = gui_test::AnswerMessageBox(QMessageBox::No, &seen);
        Click(&d, "pbOk");
        EXPECT_EQ(seen.title, "WAVO++ attention");
        EXPECT_TRUE(seen.text.startsWith("The first wedge block\ndoes not have a stated"));
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(R().dP, 3); // nothing stored
    }
    {
        // Yes opens the wedge editor; cancelling it keeps the dialog open.
        auto box = gui_test::AnswerMessageBox(QMessageBox::Yes);
        QStringList editors;
        auto editor = gui_test::WhenShown<QDialog>([&](QDialog *w) {
            // The dialog under test and message boxes are QDialogs too and are left alone here;
            // the box is answered by the helper above.
            if (w == &d || qobject_cast<QMessageBox *>(w)) return;
            editors << w->objectName();
            w->reject();
        }, true);
        Click(&d, "pbOk");
        EXPECT_FALSE(editors.isEmpty());
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(R().dP, 3);
    }
    // With the block named, OK stores.
    w1->SetBlockName(const_cast<char *>("D2"));
    // The profile is still achromatic. Only the named block has changed, and that is enough for OK
    // to go through without a question.
    Click(&d, "pbOk");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(R().dP, 5);
}

// Two passes, first a plain OK and then one with the default box ticked, show that only the second
// marks the options as changed.
TEST_F(TargetWedgeDialogTest, MakeDefaultMarksDataTWAndScalingIsStored)
{
    GivenRanges();
    // Starts at 1 so that the click on the calculation button has to change it to 0.
    R().WedgeAngle = 1;
    {
        T_TW_Dlg d(nullptr, false);
        // The scaling chosen after the last mode click still reaches the record.
        Click(&d, "rB_TW_RB_CALC");
        d.findChild<QCheckBox *>("cB_TW_PRIMARY_BEAM")->setChecked(false);
        Edit(&d, "edit_TW_COEF3")->setText("0.25");
        Click(&d, "pbOk");
        EXPECT_EQ(R().WedgeAngle, 0);
        EXPECT_EQ(R().PrimaryBeam, 0);
        // The third coefficient cell writes coef2, again one off from the name of the cell.
        EXPECT_EQ(R().coef2, 0.25);
        EXPECT_EQ(OptionsChangedFlags[0], 0u);
    }
    T_TW_Dlg d(nullptr, false);
    d.findChild<QCheckBox *>("cbDefault")->setChecked(true);
    Click(&d, "pbOk");
    // Equality, not a bit test: no other flag in the first word may be set along with bit 25.
    EXPECT_EQ(OptionsChangedFlags[0], 1u << 25);
}

// The record of the path is the global string; the label shows only its last component.
TEST_F(TargetWedgeDialogTest, BrowseStoresTheChosenPath)
{
    GivenRanges();
    QTemporaryDir dir;
    const QString chosen = dir.path() + "/scan_TW.fit";
    T_TW_Dlg d(nullptr, false);
    EXPECT_EQ(Text(&d, "label_TW_NAME_MIN_FILE"), "target_wedge.fit");
    auto answer = gui_test::AnswerFileDialog(chosen);
    Click(&d, "pB_TW_FILE_MIN_CHOOSE");
    EXPECT_EQ(TargetWedgeLogFile, chosen);
    EXPECT_EQ(Text(&d, "label_TW_NAME_MIN_FILE"), "scan_TW.fit");
    // An empty answer stands for a cancelled file dialog, which must not overwrite the path chosen
    // before.
    auto cancel = gui_test::AnswerFileDialog(QString());
    Click(&d, "pB_TW_FILE_MIN_CHOOSE");
    EXPECT_EQ(TargetWedgeLogFile, chosen);
}

// ---------------------------------------------------------------------------
// The statistics window

TEST(ChargeStateStatisticsWindow, CountsAndPercentages)
{
    Creglage fragment(16, 26, 16);
    Creglage *saved = CurrentFragment;
    // Points the global at a local object, so the saved pointer must be put back before the
    // function ends.
    CurrentFragment = &fragment;
    // The zero count is what remains of all: 1000 - 700 - 200 - 100 = 0, and 3 - 1 = 2, which is
    // 66.67 percent. With nothing counted, every percentage is "0" rather than the result of a
    // division by zero.
    const struct
    {
        int all, good, last, removed;
        const char *zero, *good_, *last_, *zeroPct, *removedPct;
    } cases[] = {
        {1000, 700, 200, 100, "0", "70", "20", "0", "10"},
        {3, 1, 0, 0, "2", "33.33", "0", "66.67", "0"},
        {0, 0, 0, 0, "0", "0", "0", "0", "0"},
    };
    for (const auto &c : cases) {
        ChargeStateSetRecord stats;
        stats.visited = c.all;
        stats.stored = c.good;
        stats.failed = c.last;
        stats.skipped = c.removed;
        TShowChStOptimDlg window(nullptr, stats);
        auto text = [&](const char *name) { return window.findChild<QLabel *>(name)->text(); };
        EXPECT_EQ(text("label_CSO_ALL"), QString::number(c.all));
        EXPECT_EQ(text("label_CSO_ZERO"), c.zero);
        EXPECT_EQ(text("label_CSO_RATIO_GOOD"), c.good_) << c.all;
        EXPECT_EQ(text("label_CSO_RATIO_LAST"), c.last_) << c.all;
        EXPECT_EQ(text("label_CSO_RATIO_ZERO"), c.zeroPct) << c.all;
        EXPECT_EQ(text("label_CSO_RATIO_OPTIM"), c.removedPct) << c.all;
        EXPECT_EQ(text("label_CSO_STAT_NUCLEUS"), QString::fromLatin1(fragment.GetName(10)));
        // The name is rich text with the mass number, 16 + 26 = 42, as a superscript.
        EXPECT_TRUE(text("label_CSO_STAT_NUCLEUS").contains("<sup>42"));
    }
    CurrentFragment = saved;
}

// Pins the fixed labels by object name, class and exact text, including line breaks and trailing
// blanks.
TEST(ChargeStateStatisticsWindow, FormEntries)
{
    ChargeStateSetRecord stats;
    TShowChStOptimDlg window(nullptr, stats);
    const FormEntry entries[] = {
        {"label_6", "QLabel", "N all"},
        {"label_26", "QLabel", "Number of all charge states\ncombinations after filters"},
        {"label_23", "QLabel", "Ratios\nto N_all"},
        {"label_7", "QLabel", "N good"},
        {"label_8", "QLabel", "N last"},
        {"label_9", "QLabel", "N zero"},
        {"label_10", "QLabel", "N removed"},
        {"label_32", "QLabel", "Number of \"N_zero\" ions\noptimized away"},
        {"label_11", "QLabel", "fragment  "},
        {"pbOk", "QPushButton", " Quit"},
    };
    CheckFormEntries(window, entries);
    EXPECT_EQ(window.windowTitle(), "Charge state optimization statistics");
}

// Counts beyond the three-digit cells (an option file once set T_N = W_N =
// 100000: the dialog showed 100 and the run asked for 1e10 points and ended
// in std::bad_alloc) are held to the scan's limit, and the cells show the
// counts the scan uses.
TEST_F(TargetWedgeDialogTest, CountsAreHeldToTheLimitAndShownAsUsed)
{
    GivenRanges();
    R().T_N = 100000;
    R().W_N = 100000;
    R().W2_N = -5;
    T_TW_Dlg d(nullptr, false);
    // Merely opening the dialog corrects the record; no OK is needed.
    EXPECT_EQ(R().T_N, TargetWedgeMaxPoints);
    EXPECT_EQ(R().W_N, TargetWedgeMaxPoints);
    // The lower limit is one point, so a negative count cannot reach the scan.
    EXPECT_EQ(R().W2_N, 1);
    EXPECT_EQ(Edit(&d, "edit_TW_E_N")->text(), "999");
    EXPECT_EQ(Edit(&d, "edit_TW_SIG_N")->text(), "999");
    // The grid of the largest counts: 999 x 999 points, indexed in 64 bits,
    // within 2 GiB more address space.
    const TargetWedgeGrid grid = TargetWedgeGridFor(0, {10, 20, 100000}, {1, 2, 100000}, {1, 2, 1}, true, false);
    EXPECT_EQ(grid.K1, 999);
    EXPECT_EQ(grid.K2, 999);
    // 999 x 999 = 998001. The raw counts of 100000 were passed in, so the grid applies the limit
    // by itself.
    EXPECT_EQ(grid.Count(), 998001);
    TargetWedgeScan scan;
    {
        // The limit is confined to this block and covers only the allocation in Start().
        AddressSpaceLimit limit;
        EXPECT_NO_THROW(scan.Start(grid));
    }
    // ASSERT, because back() below must not be called on an empty list.
    ASSERT_EQ(scan.points.size(), 998001u);
    // The last point lies exactly on the upper end of both ranges, so the grid includes its end
    // points.
    EXPECT_DOUBLE_EQ(scan.points.back().x1, 20);
    EXPECT_DOUBLE_EQ(scan.points.back().x2, 2);
}
