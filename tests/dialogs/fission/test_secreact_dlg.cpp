// The secondary-reactions dialog: its form against the table of its
// controls, the filter set by mechanism, the point count, Apply and its
// signals, the live model choice and its restore (Cancel, Esc, close),
// refused filter numbers, the cache buttons and "Calculate down to Z=1".
#include "dialogs/fission/tsecreact_dlg.h"
#include "dialogs/main_window_recorder.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/option_file.h"
#include "files/setting_ranges.h"
#include "optics/chain_queries.h"
#include "plot/plot_data.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/tplotcs2_dlg.h"
#include "plots/tplotcs2base_dlg.h"
#include "reactions/production_cs.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reactions.h"
#include "support/decay_mode_map.h"
#include "support/box_answerer.h"
#include "support/form_entries.h"
#include "support/graph_windows.h"
#include "support/mass_beam_line_fixture.h"
#include "support/window_watch.h"
#include "widgets/list_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QPushButton>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>

namespace {

// Finds a named child anywhere below w. The failure for a missing one is not fatal, so the null
// goes back to the caller and the name in the message tells which control was meant.
template <class T> T *C(QWidget *w, const char *name)
{
    auto *c = w->findChild<T *>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// A gauge that presses Cancel at its first step, as Esc on the real one does.
class StoppingGauge : public ProgressGauge
{
public:
    void Start(const QString &, const QString &, int, int, int, int) override {}
    void SetValue(int) override {}
    // True from the first question on, so a computation that asks its gauge stops as early as it
    // can.
    bool Cancelled() const override { return true; }
    void Stop() override {}
};
class StoppingServices : public GuiServices
{
public:
    bool stop = false;
    // Without stop there is no gauge at all and the work runs through. With it a new gauge is
    // handed over each time; nothing here keeps the pointer.
    ProgressGauge *NewProgressGauge() override { return stop ? new StoppingGauge : nullptr; }
};

// 48Ca at 140 MeV/u on beryllium, the options fresh and the filter sets,
// point count, switch and caches saved.
class SecReactDlgTest : public MassBeamLineTest
{
protected:
    std::unique_ptr<MainWindowRecorder> window;
    // These copies are taken as the fixture is constructed, before SetUp puts the known filter
    // sets into the globals.
    ReactionFilter savedFission = FissionReactionFilter, savedFragmentation = FragmentationReactionFilter;
    int32_t savedPoints = SecondaryReactionPoints;
    int savedSwitch = SecondaryReactions;
    uint32_t savedFlags = 0;
    int32_t savedLevel = 0;
    void SetUp() override
    {
        MassBeamLineTest::SetUp();
        CurrentFragment = new Creglage(16, 26, 16);
        // The order is the three filter uses, the diagonal width, the two "top" distances and then
        // the two "bottom" ones, N before Z. The cells of the dialog show 25, 0, 20, 0 and 5 for
        // this set.
        FissionReactionFilter = ReactionFilter{1, 1, 1, 5, 0, 0, 25, 20};
        FragmentationReactionFilter = ReactionFilter{3, 3, 3, 4, 5, 5, 6, 6};
        // Set before the work distributions are made below, since their size follows it: 32 points
        // give distributions of 16 intervals.
        SecondaryReactionPoints = 32;
        SecondaryReactions = 0;
        savedFlags = OptionsChangedFlags[0];
        OptionsChangedFlags[0] = 0;
        // The dialog counts what is in this cache and enables buttons by it, so entries left from
        // another test would change both.
        SecondaryReactionCaches[0].Clear();
        savedLevel = InitLevel; // the work raises the start-up level
        // The dialog's Apply resizes these work distributions, and the point-count test reads them
        // before the first Apply, so they have to exist by now.
        InitSecondaryReactionWork(false);
        window = std::make_unique<MainWindowRecorder>();
    }
    void TearDown() override
    {
        window.reset();
        // The work is released before InitLevel is put back, the reverse of SetUp, where the level
        // was saved before the work raised it.
        ReleaseSecondaryReactionWork(true);
        InitLevel = savedLevel;
        OptionsChangedFlags[0] = savedFlags;
        FissionReactionFilter = savedFission;
        FragmentationReactionFilter = savedFragmentation;
        SecondaryReactionPoints = savedPoints;
        SecondaryReactions = savedSwitch;
        delete CurrentFragment;
        CurrentFragment = nullptr;
        MassBeamLineTest::TearDown();
    }
    // Typing over the selected text replaces it and emits textEdited(), which setText() does not.
    // Tests that need Apply enabled by an edit therefore go through here.
    static void Type(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static QStringList Items(QComboBox *c)
    {
        QStringList items;
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        return items;
    }
    // Reads bottom before top for N, then for Z, then the diagonal width. That is not the order of
    // the numbers in ReactionFilter, so the two cannot be compared position by position.
    static QStringList Cells(QWidget *d)
    {
        QStringList v;
        for (const char *n : {"edit_SECREACT_DN_BOT", "edit_SECREACT_DN_TOP", "edit_SECREACT_DZ_BOT",
                              "edit_SECREACT_DZ_TOP", "edit_SECREACT_ELLIPSE"})
            v << C<QLineEdit>(d, n)->text();
        return v;
    }
    // The chosen index of the three procedure boxes, #0 to #2. An index is also the value the
    // filter stores: 0 no filter, 1 corner rectangle, 2 diagonal, 3 both.
    static QList<int> Uses(QWidget *d)
    {
        QList<int> v;
        for (int i = 0; i < 3; ++i)
            v << d->findChild<QComboBox *>(QString("cmb_SECREACT_COMBO_%1").arg(i))->currentIndex();
        return v;
    }
};

} // namespace

// A bare QDialog gets the form without the dialog class behind it. So the boxes are empty, the
// count reads 1254 and all cache buttons are enabled; filling and disabling is the class's work.
TEST_F(SecReactDlgTest, FormAsDesigned)
{
    QDialog dialog;
    SetupSecReactForm(dialog);
    EXPECT_EQ(dialog.objectName(), "TSecReactDlg");
    EXPECT_EQ(dialog.windowTitle(), "Secondary reactions in target");
    EXPECT_EQ(dialog.size(), QSize(537, 708));
    // A null text means that none is compared: for the frame, for the boxes, which have no items
    // yet, and for the edits, whose starting texts are checked below.
    static const FormEntry entries[] = {
        {"frame", "QFrame", nullptr},
        {"cB_OPT_SECREACTIONS", "QCheckBox",
         "use the contribution of secondary reactions for fragment\noutput calculations (recommended for "
         "relativistic energies)"},
        {"cmb_OPT_NPsec", "QComboBox", nullptr},
        {"label", "QLabel", "Dimension of secondary reaction contribution distributions (default 32)"},
        {"pB_SR_CALCULATE_ALL", "QPushButton", "Calculate down to Z=1"},
        {"pB_SECREC_SAVE", "QPushButton", "Save Reduced CS"},
        {"pB_SECREC_REDUCED_PLOT", "QPushButton", "Reduced CS plots"},
        {"label_2", "QLabel", "Secondary reactions\nvalues in memory"},
        {"label_SECREC_NUMBER", "QLabel", "1254"},
        {"pB_Clear", "QPushButton", "Clear SR memory"},
        {"pB_SECREC_COEF_PLOT", "QPushButton", "SR coefficient plots"},
        {"groupBox_2", "QGroupBox", "Production Cross Section for Secondary reactions in target"},
        {"cmb_SECREACT_COMBO_EPAX", "QComboBox", nullptr},
        {"groupBox_3", "QGroupBox", "Acceleration filers"},
        {"label_SRDLG_MODE_STATIC", "QLabel", "FISSION mode"},
        {"groupBox_4", "QGroupBox", "Corner Rectangle Filter"},
        {"label_3", "QLabel", "-------------\\ region\nparameter \\ ----------"},
        {"label_4", "QLabel", "\"bottom\"\nclose to fragment"},
        {"label_5", "QLabel", "\"top\"\nclose to projectile"},
        {"label_8", "QLabel", ""},
        {"label_6", "QLabel", "delta N"},
        {"edit_SECREACT_DN_BOT", "QLineEdit", nullptr},
        {"edit_SECREACT_DN_TOP", "QLineEdit", nullptr},
        {"label_7", "QLabel", "delta Z"},
        {"edit_SECREACT_DZ_BOT", "QLineEdit", nullptr},
        {"edit_SECREACT_DZ_TOP", "QLineEdit", nullptr},
        {"groupBox_5", "QGroupBox", "Diagonal Filter"},
        {"label_10", "QLabel",
         "How many isotopes to take into\naccount for calculations from the line\n connecting Projectile to "
         "Fragment"},
        {"edit_SECREACT_ELLIPSE", "QLineEdit", nullptr},
        {"label_9", "QLabel", ""},
        {"groupBox", "QGroupBox", "For these procedures use the next filters"},
        {"label_12", "QLabel", "#0 - Optimum target thickness calculation"},
        {"cmb_SECREACT_COMBO_0", "QComboBox", nullptr},
        {"label_13", "QLabel",
         "#1 - To produce all secondary reactions coefficients\n to be used in transmission calculations "
         "(should be fast)"},
        {"cmb_SECREACT_COMBO_1", "QComboBox", nullptr},
        {"label_14", "QLabel", "#2 - Secondary reactions plots from this dialog"},
        {"cmb_SECREACT_COMBO_2", "QComboBox", nullptr},
        {"pB_OUTPUT_SECONDARY_OPT", "QPushButton", " Secondary Reactions Analysis Plots"},
        {"cbDefault", "QCheckBox", "Make default"},
        {"pbOk", "QPushButton", "  OK"},
        {"pbCancel", "QPushButton", "  Cancel"},
        {"pB_Apply", "QPushButton", "  Apply"},
        {"pbHelp", "QPushButton", "  Help"},
    };
    CheckFormEntries(dialog, entries);
    CheckButtonIcons(dialog, {{"pB_SR_CALCULATE_ALL", ":/trans.gif"},
                              {"pB_SECREC_SAVE", ":/save.png"},
                              {"pB_SECREC_REDUCED_PLOT", ":/plot.png"},
                              {"pB_Clear", ":/clear.gif"},
                              {"pB_SECREC_COEF_PLOT", ":/plot.png"},
                              {"pB_OUTPUT_SECONDARY_OPT", ":/plot.png"},
                              {"pbOk", ":/sign_ok.png"},
                              {"pbCancel", ":/cancel.png"},
                              {"pB_Apply", ":/apply.bmp"},
                              {"pbHelp", ":/help1.png"}});
    // Starting texts of the form. Opening the dialog replaces them with the numbers of the filter
    // set in use.
    const char *edits[][2] = {{"edit_SECREACT_DN_BOT", "4"},
                              {"edit_SECREACT_DN_TOP", "5"},
                              {"edit_SECREACT_DZ_BOT", "4"},
                              {"edit_SECREACT_DZ_TOP", "5"},
                              {"edit_SECREACT_ELLIPSE", "4"}};
    for (const auto &e : edits) EXPECT_EQ(C<QLineEdit>(&dialog, e[0])->text(), e[1]) << e[0];
    // The form adds no items, so lists such as the point counts and the models must come from the
    // dialog's constructor.
    for (QComboBox *c : dialog.findChildren<QComboBox *>()) EXPECT_EQ(c->count(), 0) << c->objectName().toStdString();
    for (const char *b : {"pB_SR_CALCULATE_ALL", "pB_SECREC_SAVE", "pB_SECREC_REDUCED_PLOT", "pB_Clear",
                          "pB_SECREC_COEF_PLOT"}) {
        EXPECT_EQ(C<QPushButton>(&dialog, b)->iconSize(), QSize(32, 32)) << b;
        EXPECT_TRUE(C<QPushButton>(&dialog, b)->isEnabled()) << b;
    }
    EXPECT_FALSE(C<QCheckBox>(&dialog, "cB_OPT_SECREACTIONS")->isChecked());
    EXPECT_FALSE(C<QCheckBox>(&dialog, "cbDefault")->isChecked());
    EXPECT_EQ(C<QPushButton>(&dialog, "pbOk")->font().family(), "Arial");
    EXPECT_EQ(C<QPushButton>(&dialog, "pbOk")->font().pointSize(), 8);

    static const char *const tabOrder[] = {"cB_OPT_SECREACTIONS", "cmb_OPT_NPsec", "pB_SR_CALCULATE_ALL",
                                           "pB_SECREC_SAVE", "pB_SECREC_REDUCED_PLOT", "pB_Clear",
                                           "pB_SECREC_COEF_PLOT", "cmb_SECREACT_COMBO_EPAX", "edit_SECREACT_DN_BOT",
                                           "edit_SECREACT_DN_TOP", "edit_SECREACT_DZ_BOT", "edit_SECREACT_DZ_TOP",
                                           "edit_SECREACT_ELLIPSE", "cmb_SECREACT_COMBO_0", "cmb_SECREACT_COMBO_1",
                                           "cmb_SECREACT_COMBO_2", "pB_OUTPUT_SECONDARY_OPT", "cbDefault", "pbOk",
                                           "pbCancel", "pB_Apply", "pbHelp"};
    CheckTabOrder(dialog, tabOrder);
}

// One dialog serves two filter sets, and the reaction mechanism decides which it shows and writes.
// Each case edits one set through the dialog and checks that the other has not moved.
TEST_F(SecReactDlgTest, FilterSetByMechanism)
{
    struct Case
    {
        int mechanism;
        const char *mode;
        QStringList cells; // DN_BOT, DN_TOP, DZ_BOT, DZ_TOP, ELLIPSE
        QList<int> uses;
        ReactionFilter *edited, *untouched;
    };
    // Mechanism 0 works on the fragmentation set, 5 and 3 on the fission set. The fragmentation
    // set {3, 3, 3, 4, 5, 5, 6, 6} is shown as bottom 6, top 5 for both N and Z, width 4, and
    // index 3 in all three boxes.
    const Case cases[] = {
        {0, "FRAGMENTATION mode", {"6", "5", "6", "5", "4"}, {3, 3, 3}, &FragmentationReactionFilter,
         &FissionReactionFilter},
        {5, "FISSION mode", {"25", "0", "20", "0", "5"}, {1, 1, 1}, &FissionReactionFilter,
         &FragmentationReactionFilter},
        {3, "FISSION mode", {"25", "0", "20", "0", "5"}, {1, 1, 1}, &FissionReactionFilter,
         &FragmentationReactionFilter},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mechanism);
        // Has to precede the constructor, which picks the filter set and the mode label by it.
        OptionsRecord->Reaction = c.mechanism;
        // A copy and not a pointer: comparing the set with itself later would prove nothing.
        const ReactionFilter before = *c.untouched;
        TSecReactDlg dialog(nullptr);
        EXPECT_EQ(C<QLabel>(&dialog, "label_SRDLG_MODE_STATIC")->text(), c.mode);
        EXPECT_EQ(Cells(&dialog), c.cells);
        EXPECT_EQ(Uses(&dialog), c.uses);
        EXPECT_EQ(Items(C<QComboBox>(&dialog, "cmb_SECREACT_COMBO_1")),
                  QStringList({"NO filter", "Corner rectangle filter", "Diagonal filter",
                               "Corner rectangle or Diagonal filters"}));
        // One edited cell and one changed box, to follow both kinds of control into the record.
        Type(C<QLineEdit>(&dialog, "edit_SECREACT_DN_TOP"), "7");
        dialog.findChild<QComboBox *>("cmb_SECREACT_COMBO_2")->setCurrentIndex(0);
        dialog.CmApply();
        EXPECT_EQ(c.edited->NdeltaTop, 7);
        EXPECT_EQ(c.edited->FilterUse2, 0);
        // Compare gives 1 for equal sets. The edited set is put back right after, because the
        // cases for mechanisms 5 and 3 share the fission set and the second expects its first
        // values again.
        EXPECT_EQ(c.untouched->Compare(before), 1);
        *c.edited = c.edited == &FissionReactionFilter ? ReactionFilter{1, 1, 1, 5, 0, 0, 25, 20}
                                                       : ReactionFilter{3, 3, 3, 4, 5, 5, 6, 6};
    }
}

TEST_F(SecReactDlgTest, PointCountApplyAndSignals)
{
    // Not one of the counts on offer, so the dialog falls back to 64. The setting itself still
    // holds 2000 until Apply writes the 64.
    SecondaryReactionPoints = 2000;
    TSecReactDlg dialog(nullptr);
    auto *points = C<QComboBox>(&dialog, "cmb_OPT_NPsec");
    EXPECT_EQ(Items(points), QStringList({"16", "32", "64", "128", "256", "512", "1024"}));
    EXPECT_EQ(points->currentText(), "64");
    auto *apply = C<QPushButton>(&dialog, "pB_Apply");
    // Nothing has been edited yet. The fallback to 64 does not count as an edit, which is why
    // Apply is called as a slot below.
    EXPECT_FALSE(apply->isEnabled());
    // The work distributions follow the new count: 64 points, 32 intervals.
    ASSERT_NE(FragmentOutput[0], nullptr);
    // Still the size made in SetUp from 32 points: opening the dialog and showing another count
    // does not touch the distributions.
    EXPECT_EQ(FragmentOutput[0]->n, 16);
    dialog.CmApply();
    EXPECT_EQ(SecondaryReactionPoints, 64);
    // Half the number of points: 64 points make 32 intervals, as 32 made 16 before. A changed
    // count without this resizing would leave the next calculation on the old grid.
    EXPECT_EQ(FragmentOutput[0]->n, 32);
    EXPECT_EQ(window->calls, QStringList({"ClearCalculation", "RedrawSetup"}));

    // Nothing but a filter changed: the results only.
    window->calls.clear();
    // A filter bears on the results and not on the set-up, so after this edit ClearCalculation is
    // expected without RedrawSetup. The call list is cleared first to leave out the calls of the
    // earlier Apply.
    Type(C<QLineEdit>(&dialog, "edit_SECREACT_ELLIPSE"), "3");
    EXPECT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    // Applying makes the dialog and the settings agree again, so the button goes back to disabled
    // until the next edit.
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(window->calls, QStringList({"ClearCalculation"}));

    // The switch: the set-up too; "Make default" marks the group once.
    window->calls.clear();
    // click() toggles the box and emits clicked() as a user's press would. It was off, since SetUp
    // puts SecondaryReactions to 0, so 1 is expected after Apply.
    C<QCheckBox>(&dialog, "cB_OPT_SECREACTIONS")->click();
    C<QCheckBox>(&dialog, "cbDefault")->setChecked(true);
    dialog.CmApply();
    EXPECT_EQ(SecondaryReactions, 1);
    EXPECT_EQ(window->calls, QStringList({"ClearCalculation", "RedrawSetup"}));
    // Bit 22 of the first flag word stands for this group of options; testing it with a mask lets
    // other bits be set as well.
    EXPECT_TRUE(OptionsChangedFlags[0] & (1u << 22));
    // Apply unticks the box while the dialog stays open, so a further Apply does not mark the
    // defaults again unless the user asks for it.
    EXPECT_FALSE(C<QCheckBox>(&dialog, "cbDefault")->isChecked());
}

// The model is the one choice written before OK or Apply, and the old value is kept for Cancel.
// The loop leaves the dialog in three ways and shows which of them puts it back.
TEST_F(SecReactDlgTest, ModelWrittenLiveAndRestoredOnlyOnCancel)
{
    OptionsRecord->CrossSectionSR = 1;
    enum Leave { CancelButton, Escape, CloseButton };
    for (Leave leave : {CancelButton, Escape, CloseButton}) {
        SCOPED_TRACE(leave);
        TSecReactDlg dialog(nullptr);
        auto *model = C<QComboBox>(&dialog, "cmb_SECREACT_COMBO_EPAX");
        ASSERT_EQ(model->count(), 4);
        // The number in the text is one more than the index: index 3 reads "4 : ". The record
        // stores the index, not the number shown.
        EXPECT_TRUE(model->itemText(3).startsWith("4 : FRACS"));
        EXPECT_EQ(model->currentIndex(), 1);
        // Changing the index by code emits currentIndexChanged() too, so the write happens here
        // although nobody clicked and the dialog is not even shown.
        model->setCurrentIndex(3);
        EXPECT_EQ(OptionsRecord->CrossSectionSR, 3); // at once
        dialog.show();
        if (leave == CancelButton) QTest::mouseClick(C<QPushButton>(&dialog, "pbCancel"), Qt::LeftButton);
        if (leave == Escape) QTest::keyClick(&dialog, Qt::Key_Escape);
        if (leave == CloseButton) dialog.close();
        EXPECT_FALSE(dialog.isVisible());
        // Closing by other means than the Cancel button keeps the new model.
        EXPECT_EQ(OptionsRecord->CrossSectionSR, leave == CancelButton ? 1 : 3);
        // Puts the starting model back, since two of the three ways leave 3 and the next pass
        // expects to open on index 1.
        OptionsRecord->CrossSectionSR = 1;
    }
    // Applied, the new model stays through Cancel.
    TSecReactDlg dialog(nullptr);
    C<QComboBox>(&dialog, "cmb_SECREACT_COMBO_EPAX")->setCurrentIndex(2);
    // Apply makes the current model the one that Cancel returns to: the Cancel that follows leaves
    // 2 and does not go back to the 1 from before.
    dialog.CmApply();
    dialog.CmCancel();
    EXPECT_EQ(OptionsRecord->CrossSectionSR, 2);
}

TEST_F(SecReactDlgTest, NegativeFilterNumbersWarnAfterTheOthersAreApplied)
{
    // Picks the fragmentation set, whose tops are 5 and bottoms 6; these are the values that
    // refused cells must keep.
    OptionsRecord->Reaction = 0;
    TSecReactDlg dialog(nullptr);
    Type(C<QLineEdit>(&dialog, "edit_SECREACT_DN_TOP"), "-3");
    // The filter holds whole numbers and the fraction is cut off, not rounded: 2.7 becomes 2.
    Type(C<QLineEdit>(&dialog, "edit_SECREACT_DZ_TOP"), "2.7");
    // Cut to a whole number this is 0, and it is accepted as such: negative as typed, yet not
    // refused like -3.
    Type(C<QLineEdit>(&dialog, "edit_SECREACT_DN_BOT"), "-0.5");
    Type(C<QLineEdit>(&dialog, "edit_SECREACT_DZ_BOT"), "abc");
    // Made before the click, because a message box blocks the click until it is answered.
    BoxAnswerer answerer;
    dialog.show();
    QTest::mouseClick(C<QPushButton>(&dialog, "pbOk"), Qt::LeftButton);
    // Two separate boxes in a fixed order: first the one for negative values, which names no cell,
    // then the one that lists the cells that are no numbers with their text.
    EXPECT_EQ(answerer.boxes, QStringList({"Check cells!|Values should be not negative!",
                                           "Check cells!|Not a number, the filter keeps its value:\n"
                                           "delta Z \"bottom\": \"abc\""}));
    // Refusal works cell by cell: -3 leaves the 5 standing, while the 2 and the 0 from the
    // neighbouring cells are written.
    EXPECT_EQ(FragmentationReactionFilter.NdeltaTop, 5); // kept
    EXPECT_EQ(FragmentationReactionFilter.ZdeltaTop, 2);
    EXPECT_EQ(FragmentationReactionFilter.NdeltaBot, 0);
    EXPECT_EQ(FragmentationReactionFilter.ZdeltaBot, 6); // not a number: kept
    // One call in spite of two messages. Some filters did change, so old results are no longer
    // valid, but the set-up needs no redraw.
    EXPECT_EQ(window->calls, QStringList({"ClearCalculation"}));
    EXPECT_FALSE(dialog.isVisible()); // OK still closes
}

// A filter number beyond the range the project and the option file read it
// with: 1e10 does not fit the filter's integer (it would come out as some
// other, even negative, distance) and a saved 1000001 would be refused when
// read back. Such a number is named and its filter keeps its value; the
// largest readable number is taken.
TEST_F(SecReactDlgTest, FilterNumbersBeyondTheReadableRangeAreNamedAndKept)
{
    OptionsRecord->Reaction = 0;
    TSecReactDlg dialog(nullptr);
    // The last number still accepted; the next cell is one above it. The pair pins the limit down
    // exactly, so an off-by-one in the comparison fails one of the two checks below.
    Type(C<QLineEdit>(&dialog, "edit_SECREACT_DN_TOP"), "1000000");
    Type(C<QLineEdit>(&dialog, "edit_SECREACT_DZ_TOP"), "1000001");
    Type(C<QLineEdit>(&dialog, "edit_SECREACT_ELLIPSE"), "1e10");
    BoxAnswerer answerer;
    dialog.show();
    QTest::mouseClick(C<QPushButton>(&dialog, "pB_Apply"), Qt::LeftButton);
    // All cells above the limit share one box, a line each with the text as typed. That is why
    // "1e10" appears and not the number written out.
    EXPECT_EQ(answerer.boxes, QStringList({"Check cells!|Above 1000000, the filter keeps its value:\n"
                                           "delta Z \"top\": \"1000001\"\n"
                                           "diagonal filter width: \"1e10\""}));
    EXPECT_EQ(FragmentationReactionFilter.NdeltaTop, 1000000);
    EXPECT_EQ(FragmentationReactionFilter.ZdeltaTop, 5); // kept
    EXPECT_EQ(FragmentationReactionFilter.ellipse, 4);   // kept
    // Ties the dialog's limit to the range the files are read with. If Ranges::FilterDistance is
    // narrowed without the dialog following, this fails.
    EXPECT_TRUE(Ranges::FilterDistance.Holds(FragmentationReactionFilter.NdeltaTop));
}

TEST_F(SecReactDlgTest, CacheButtonsFollowTheEntries)
{
    // These four work on stored coefficients and are useless on an empty cache. "Calculate down to
    // Z=1" is left out since it is what fills the cache.
    const char *const cacheButtons[] = {"pB_Clear", "pB_SECREC_REDUCED_PLOT", "pB_SECREC_COEF_PLOT",
                                        "pB_SECREC_SAVE"};
    {
        TSecReactDlg dialog(nullptr);
        EXPECT_EQ(C<QLabel>(&dialog, "label_SECREC_NUMBER")->text(), "0");
        for (const char *b : cacheButtons) EXPECT_FALSE(C<QPushButton>(&dialog, b)->isEnabled()) << b;
        EXPECT_TRUE(C<QPushButton>(&dialog, "pB_SR_CALCULATE_ALL")->isEnabled());
    }
    // The dialog is opened anew after these two entries, 47K and 46Ar with their coefficients, and
    // has to count them on opening.
    SecondaryReactionCaches[0].Store(Celement(19, 28), 1.2);
    SecondaryReactionCaches[0].Store(Celement(18, 28), 1.4);
    TSecReactDlg dialog(nullptr);
    EXPECT_EQ(C<QLabel>(&dialog, "label_SECREC_NUMBER")->text(), "2");
    for (const char *b : cacheButtons) EXPECT_TRUE(C<QPushButton>(&dialog, b)->isEnabled()) << b;
    QTest::mouseClick(C<QPushButton>(&dialog, "pB_Clear"), Qt::LeftButton);
    // Last() is the index of the last entry and not a count: -1 when empty, 1 with the two entries
    // above. The label therefore shows Last() + 1.
    EXPECT_EQ(SecondaryReactionCaches[0].Last(), -1);
    EXPECT_EQ(C<QLabel>(&dialog, "label_SECREC_NUMBER")->text(), "0");
    // Clearing the memory asks for a redraw of the set-up but not for ClearCalculation, unlike
    // Apply.
    EXPECT_EQ(window->calls, QStringList({"RedrawSetup"}));
    for (const char *b : cacheButtons) EXPECT_FALSE(C<QPushButton>(&dialog, b)->isEnabled()) << b;

    // The analysis of one fragment is the main window's.
    window->calls.clear();
    QTest::mouseClick(C<QPushButton>(&dialog, "pB_OUTPUT_SECONDARY_OPT"), Qt::LeftButton);
    EXPECT_EQ(window->calls, QStringList({"CmOutputSecondary"}));
}

// The computation down to Z = 1 on the chart's nuclei, 48Ca with 16 points.
TEST_F(SecReactDlgTest, CalculateDownToZ1)
{
    // Holds the chart of nuclei for the whole test. Without it loaded there would be nothing to go
    // through, so the test ends here if that fails.
    InstalledDecayModeMap chart;
    ASSERT_TRUE(chart.loaded);
    StoppingServices gui;
    // The services object is local to this test. The global pointer must be reset at the end, or
    // it would point to a dead object afterwards.
    InstallGuiServices(&gui);
    CreateCrossSectionDispatcher(nullptr);
    OptionsRecord->Reaction = 0;
    OptionsRecord->CrossSection = 2;
    TargetBlock->material->SetThickness(500, 3);
    // The smallest count on offer, which keeps the three computations below short.
    SecondaryReactionPoints = 16;
    StopFlag = 0;
    {
        // The inner block destroys the dialog before the dispatcher and the services are taken
        // away at the end.
        TSecReactDlg dialog(nullptr);
        QTest::mouseClick(C<QPushButton>(&dialog, "pB_SR_CALCULATE_ALL"), Qt::LeftButton);
        // The work moves the global CurrentFragment along, and it ends on the last nucleus, Z = 1
        // and N = 0. The fragment set in SetUp is not restored by it.
        EXPECT_EQ(CurrentFragment->Z, 1);
        EXPECT_EQ(CurrentFragment->N, 0);
        const SecondaryReactionCache &cache = SecondaryReactionCaches[0];
        // Fatal on failure, because with an empty cache the loop over the entries would check
        // nothing and pass.
        ASSERT_GT(cache.Last(), 100);
        EXPECT_EQ(C<QLabel>(&dialog, "label_SECREC_NUMBER")->text(), QString::number(cache.Last() + 1));
        // Every stored nucleus inside the rectangle (1, 0) to (Zb + 1, Nb + 2).
        for (int i = 0; i <= cache.Last(); ++i) {
            // The limits are the beam's numbers with their margins: 20 + 1 = 21 for Z and 28 + 2 =
            // 30 for N.
            const Celement *n = cache.Nucleus(i);
            EXPECT_TRUE(n->Z >= 1 && n->Z <= 21 && n->N >= 0 && n->N <= 30) << n->Z << " " << n->N;
        }
        EXPECT_TRUE(C<QPushButton>(&dialog, "pB_SECREC_SAVE")->isEnabled());

        // Stopped: nothing is kept and the count says so.
        gui.stop = true;
        // The cache is full from the first run at this point. The -1 afterwards shows that a
        // stopped run also drops the earlier entries, so partial and old coefficients cannot mix.
        QTest::mouseClick(C<QPushButton>(&dialog, "pB_SR_CALCULATE_ALL"), Qt::LeftButton);
        EXPECT_EQ(cache.Last(), -1);
        EXPECT_EQ(C<QLabel>(&dialog, "label_SECREC_NUMBER")->text(), "0");
        // The buttons follow the emptied cache, as they do after "Clear SR memory".
        EXPECT_FALSE(C<QPushButton>(&dialog, "pB_SECREC_SAVE")->isEnabled());
        // The stop does not carry over into the next computation.
        EXPECT_EQ(StopFlag, 0);
        gui.stop = false;
        // A third run with the stop switched off. Were StopFlag still set from the cancelled one,
        // this would end early and leave the cache short.
        QTest::mouseClick(C<QPushButton>(&dialog, "pB_SR_CALCULATE_ALL"), Qt::LeftButton);
        EXPECT_GT(cache.Last(), 100);
    }
    StopFlag = 0;
    // Released here because this test made it itself; the fixture's TearDown does not.
    ReleaseCrossSectionDispatcher();
    InstallGuiServices(nullptr);
}

namespace {

// Answers the next cross-section plot-type chooser with OK (or Cancel).
class ChooserAnswer
{
public:
    // Set by the timer and read after the click has returned. A test that checks seen makes sure
    // that the chooser came up and the plot was not drawn without asking.
    bool seen = false, hiddenMethods = false;
    explicit ChooserAnswer(bool ok)
    {
        // The click that opens the chooser returns only when the chooser closes, so the answer has
        // to come from a timer running in the chooser's own event loop. An object of this class
        // must therefore be made before the click.
        QObject::connect(&timer, &QTimer::timeout, [this, ok] {
            if (auto *d = qobject_cast<TPlotCS2Dlg *>(QApplication::activeModalWidget())) {
                seen = true;
                // Read while the chooser is open, since the next step closes it.
                hiddenMethods = d->findChild<QComboBox *>("cmb_PLOT_CS_CB")->isHidden();
                QTest::mouseClick(d->findChild<QPushButton *>(ok ? "pbOk" : "pbCancel"), Qt::LeftButton);
            }
        });
        timer.start(5);
    }

private:
    // A member, so the timer stops with the object and cannot call the lambda on a dead one.
    QTimer timer;
};

// The cache of the transmission runs with a few fragments of 48Ca, the
// primary cross sections from EPAX 2.
class SecReactPlotTest : public SecReactDlgTest
{
protected:
    // The chooser's choices are globals that outlive a test. The tests write them to steer the
    // plot and press OK without touching the chooser, so they are saved here and put back in
    // TearDown.
    int savedType = LastPlotType, savedOf = LastFunctionOf, savedLow = LastLowerLimit, savedHigh = LastUpperLimit,
        savedParity = LastParity, savedDimension = PlotDimension;
    void SetUp() override
    {
        SecReactDlgTest::SetUp();
        CreateCrossSectionDispatcher(nullptr);
        OptionsRecord->Reaction = 0;
        OptionsRecord->CrossSection = 2;
        SecondaryReactionCache &cache = SecondaryReactionCaches[0];
        // Empties the cache after the reaction and the model have been chosen and before the
        // entries go in, as it would drop anything stored earlier.
        cache.ClearAndRekey();
        // 47K, 46K, 46Ar, 45Ar, 44Ar; 70Zn lies far above the beam: no
        // primary cross section.
        for (const auto &[z, n, f] : {std::tuple{19, 28, 1.2}, std::tuple{19, 27, 1.3}, std::tuple{18, 28, 1.4},
                                      std::tuple{18, 27, 1.5}, std::tuple{18, 26, 1.6}, std::tuple{30, 40, 1.7}})
            cache.Store(Celement(z, n), f);
    }
    void TearDown() override
    {
        LastPlotType = savedType;
        LastFunctionOf = savedOf;
        LastLowerLimit = savedLow;
        LastUpperLimit = savedHigh;
        LastParity = savedParity;
        PlotDimension = savedDimension;
        // Goes before the base TearDown, the reverse of SetUp, where the base came first.
        ReleaseCrossSectionDispatcher();
        SecReactDlgTest::TearDown();
    }
    // The primary production cross section of (Z, N) in mb, from the
    // parametrisation the plots ask.
    static double Primary(int z, int n) { return CrossSectionDispatcher->CrossSection(z, z + n, -1, true); }
};

} // namespace

TEST_F(SecReactPlotTest, CoefficientPlotShowsFragmentsWithAPrimaryCrossSection)
{
    // The rest of the test counts on this: if 70Zn had a cross section, six cells would be right
    // and not five.
    ASSERT_LT(Primary(30, 40), 1e-97); // far above the beam
    TargetBlock->material->SetThickness(500, 3);
    TSecReactDlg dialog(nullptr);
    // The plot opens its own window and returns nothing to the test. Comparing the open windows
    // before and after the click is how it is found.
    const QList<TGraph *> before = GraphWindows();
    QTest::mouseClick(C<QPushButton>(&dialog, "pB_SECREC_COEF_PLOT"), Qt::LeftButton);
    TGraph *graph = NewGraphWindow(before);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->kind, 25);
    ASSERT_EQ(graph->plots.size(), 1u);
    const TMyPlot *plot = graph->plots[0];
    // Six coefficients are stored and five are drawn; 70Zn falls out because its primary cross
    // section counts as zero.
    ASSERT_EQ(plot->cells.size(), 5u);
    for (const PlotCell &c : plot->cells) {
        // In this chart y is Z and x is N. The reduced chart in the next test has them the other
        // way round, so a check cannot be copied from one to the other.
        EXPECT_NE(c.y, 30) << "70Zn has no primary cross section";
        // The cells hold the coefficients themselves, not products with a cross section; 1.2 for
        // 47K is the smallest one stored.
        EXPECT_GE(c.value, 1.2);
        // Half a unit to either side of the nucleus, so neighbouring cells meet without a gap.
        EXPECT_EQ(c.halfX, 0.5);
    }
    EXPECT_EQ(graph->infoLines[2], "Total number of SR coefficients = 6; &nbsp;&nbsp;   Number with nonzero primary "
                                   "cross sections = 5");
    // The point count as set in SetUp; the info lines record the conditions the coefficients
    // belong to.
    EXPECT_TRUE(graph->infoLines[0].contains("(NPsec=32)"));
    // The target with its thickness of 500 mg/cm2.
    EXPECT_TRUE(graph->infoLines[0].contains(" (500 ")) << graph->infoLines[0].toStdString();
    EXPECT_TRUE(graph->infoLines[1].contains("2<sup>nd</sup> reaction: EPAX"));
    // The beam, 48Ca, marked at (N, Z).
    ASSERT_GE(plot->markedCount, 1);
    EXPECT_EQ(plot->markedNuclei[0].n, 28);
    EXPECT_EQ(plot->markedNuclei[0].z, 20);
    EXPECT_EQ(plot->markedNuclei[0].size, 0.25);
    Dispose(graph);
}

TEST_F(SecReactPlotTest, ReducedPlotAsCurvesAndAsChart)
{
    TSecReactDlg dialog(nullptr);
    // Isotopes of K and Ar over N.
    LastPlotType = 0;
    // With this choice the lines are isotopes and N runs along x. The limits that follow are then
    // values of Z, 18 and 19, one line each.
    LastFunctionOf = 2;
    LastLowerLimit = 18;
    LastUpperLimit = 19;
    LastParity = 0;
    PlotDimension = 0;
    {
        const QList<TGraph *> before = GraphWindows();
        ChooserAnswer answer(true);
        QTest::mouseClick(C<QPushButton>(&dialog, "pB_SECREC_REDUCED_PLOT"), Qt::LeftButton);
        EXPECT_TRUE(answer.seen);
        // The box for the method has no use for this plot, so the dialog hides it in the chooser.
        EXPECT_TRUE(answer.hiddenMethods);
        TGraph *graph = NewGraphWindow(before);
        ASSERT_NE(graph, nullptr);
        // Kind 1 holds curves, while the charts in this file are of kind 25.
        EXPECT_EQ(graph->kind, 1);
        const TMyPlot *plot = graph->plots[0];
        ASSERT_EQ(plot->curves.size(), 2u);
        EXPECT_EQ(plot->curves[0].legend, "Z=18");
        EXPECT_EQ(plot->curves[1].legend, "Z=19");
        // Each line normalised to its maximum, the maximum its weight: the
        // reduced cross section is the coefficient times the primary one.
        const double k47 = 1.2 * Primary(19, 28);
        const double k46 = 1.3 * Primary(19, 27);
        // The larger of the two potassium products is the maximum of the line Z=19. The tolerance
        // is relative to it, because cross sections vary over many orders of magnitude.
        EXPECT_NEAR(plot->curves[1].weight, std::max(k46, k47), 1e-9 * k47);
        // 6 and 5 again, with 70Zn missing from the second number. The three "bad" counters stay
        // at 0, so leaving it out is not counted there.
        EXPECT_EQ(graph->infoLines[2], "Total number of SR coefficients = 6; &nbsp;  Number of reduced CS = 5  "
                                       "<sup>(bad1=0;  bad2=0;  bad3=0)</sup>");
        EXPECT_EQ(plot->xMarkerCentre, 28); // the beam's N
        Dispose(graph);
    }
    // The same as a chart: one cell per reduced cross section at (Z, N).
    PlotDimension = 1;
    {
        // Taken afresh for each plot. The earlier graph is disposed of first, so the new window is
        // the only difference between the lists.
        const QList<TGraph *> before = GraphWindows();
        ChooserAnswer answer(true);
        QTest::mouseClick(C<QPushButton>(&dialog, "pB_SECREC_REDUCED_PLOT"), Qt::LeftButton);
        TGraph *graph = NewGraphWindow(before);
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->kind, 25);
        const TMyPlot *plot = graph->plots[0];
        ASSERT_EQ(plot->cells.size(), 5u);
        QList<QPair<int, int>> at;
        // Z comes first here, as x. The coordinates are whole numbers held as doubles, so the
        // conversion to int loses nothing.
        for (const PlotCell &c : plot->cells) at << qMakePair(int(c.x), int(c.y));
        EXPECT_TRUE(at.contains(qMakePair(19, 28)));
        EXPECT_TRUE(at.contains(qMakePair(18, 26)));
        // The marker has to follow the axes: 20 lies along x and 28 along y, while in the curves
        // over N above the x marker was at 28.
        EXPECT_EQ(plot->xMarkerCentre, 20); // the beam's Z along x
        EXPECT_EQ(plot->yMarkerCentre, 28);
        Dispose(graph);
    }
    // The sums at constant Z: one point per line, against Z.
    LastPlotType = 6;
    // Back from chart to curves for the sums; the limits of 18 and 19 are kept from above.
    PlotDimension = 0;
    {
        const QList<TGraph *> before = GraphWindows();
        ChooserAnswer answer(true);
        QTest::mouseClick(C<QPushButton>(&dialog, "pB_SECREC_REDUCED_PLOT"), Qt::LeftButton);
        TGraph *graph = NewGraphWindow(before);
        ASSERT_NE(graph, nullptr);
        const TMyPlot *plot = graph->plots[0];
        ASSERT_EQ(plot->curves.size(), 1u);
        EXPECT_EQ(plot->xTitle, "Protons (Z)");
        EXPECT_EQ(plot->yTitle, "sum(CS); Z=const[mb]");
        const distribution2 &sums = *plot->curves[0].curve;
        // n counts intervals, so two points mean n = 1 and values[0] and values[1] are both valid.
        ASSERT_EQ(sums.n, 1); // one interval between the two lines
        EXPECT_EQ(sums.x[0], 18);
        // Each sum adds coefficient times primary cross section over the stored isotopes of one
        // element: 46Ar, 45Ar and 44Ar at Z = 18, 47K and 46K at Z = 19.
        const double argon = 1.4 * Primary(18, 28) + 1.5 * Primary(18, 27) + 1.6 * Primary(18, 26);
        const double potassium = 1.2 * Primary(19, 28) + 1.3 * Primary(19, 27);
        EXPECT_NEAR(sums.values[0], argon, 1e-9 * argon);
        EXPECT_NEAR(sums.values[1], potassium, 1e-9 * potassium);
        EXPECT_EQ(plot->xMarkerCentre, 20); // the beam's Z
        Dispose(graph);
    }
    // Lines without any entry (Z = 10, 11) draw and count nothing, in a
    // frame of finite, positive range.
    LastPlotType = 0;
    // No stored fragment has Z = 10 or 11, so the plot has nothing to scale itself by. Both the
    // separate lines (type 0) and the sums (type 6) are tried.
    LastLowerLimit = 10;
    LastUpperLimit = 11;
    for (int type : {0, 6}) {
        SCOPED_TRACE(type);
        LastPlotType = type;
        const QList<TGraph *> before = GraphWindows();
        ChooserAnswer answer(true);
        QTest::mouseClick(C<QPushButton>(&dialog, "pB_SECREC_REDUCED_PLOT"), Qt::LeftButton);
        TGraph *graph = NewGraphWindow(before);
        ASSERT_NE(graph, nullptr);
        const TMyPlot *plot = graph->plots[0];
        // Separate lines without entries must yield no curve at all. For the sums a curve is
        // allowed, so nothing is asked of it here.
        EXPECT_TRUE(type == 6 || plot->curves.empty());
        EXPECT_TRUE(graph->infoLines[2].contains("Number of reduced CS = 0  <sup>(bad1=0;  bad2=0;  bad3=0)"))
            << graph->infoLines[2].toStdString();
        // A range taken over no values can easily end up infinite or empty; the checks demand
        // finite limits, above 0 and in the right order.
        EXPECT_TRUE(std::isfinite(plot->homeYMin) && std::isfinite(plot->homeYMax));
        EXPECT_GT(plot->homeYMin, 0);
        EXPECT_LT(plot->homeYMin, plot->homeYMax);
        Dispose(graph);
    }
    // Cancel in the chooser draws nothing.
    const QList<TGraph *> before = GraphWindows();
    ChooserAnswer answer(false);
    QTest::mouseClick(C<QPushButton>(&dialog, "pB_SECREC_REDUCED_PLOT"), Qt::LeftButton);
    // Makes sure the chooser was really there and was cancelled. Otherwise the missing graph below
    // could just as well mean that the click did nothing.
    EXPECT_TRUE(answer.seen);
    EXPECT_EQ(NewGraphWindow(before), nullptr);
}

namespace {

// Answers the next file dialog with path.
class FileAnswer
{
public:
    // Made before the click, since the file dialog blocks it. The watch hands windows to the
    // lambda, which passes over those that are no file dialog and, once it has answered, over
    // further ones.
    explicit FileAnswer(const QString &path)
        : watch([this, path](QWidget *w) {
              auto *d = qobject_cast<QFileDialog *>(w);
              if (!d || answered) return true;
              // Set before the dialog is accepted, so that a call arriving during accept() does
              // not answer a second time.
              answered = true;
              title = d->windowTitle();
              filters = d->nameFilters();
              // The name is entered in the edit field of Qt's own file dialog, which has this
              // object name, and also through selectFile(). If the field is not found, the second
              // way remains.
              if (auto *name = d->findChild<QLineEdit *>("fileNameEdit")) name->setText(path);
              d->selectFile(path);
              // accept() is protected in QFileDialog but public in QDialog, hence the cast. Being
              // virtual, the call still runs the file dialog's own version.
              static_cast<QDialog *>(d)->accept();
              return true;
          })
    {
    }
    QString title;
    QStringList filters;

private:
    bool answered = false;
    // Declared last on purpose of order: it is built once title, filters and answered exist, and
    // destroyed before them, so its lambda never touches a dead member.
    WindowWatch watch;
};

} // namespace

TEST_F(SecReactPlotTest, SaveWritesTheReducedCrossSectionsOrSaysWhyNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TargetBlock->material->SetThickness(500, 3);
    TSecReactDlg dialog(nullptr);
    const QString path = dir.filePath("ca48.cs2");
    {
        // Each FileAnswer replies once. The block ends it with this save, and the second save
        // below gets its own with another path.
        FileAnswer answer(path);
        QTest::mouseClick(C<QPushButton>(&dialog, "pB_SECREC_SAVE"), Qt::LeftButton);
        EXPECT_EQ(answer.title, "Save");
        EXPECT_EQ(answer.filters, QStringList({"Reduced CS files (*.cs2)", "All files (*.*)"}));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file ends in a line break, which would otherwise add an empty string at the end and make
    // the count 11.
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // 5 + 5 = 10, with 70Zn left out as in the plots. A wrong count stops the test here, before
    // the fixed indexes up to 9 are used.
    ASSERT_EQ(lines.size(), 10); // five header lines, the five fragments with a primary cross section
    EXPECT_EQ(lines[0], "! Reduced cross sections = Calculated CS with Secondary Reactions");
    // The second header line depends on the beam and target names, so just its parts are checked:
    // the start, the arrow, the thickness of 500 and the point count.
    EXPECT_TRUE(lines[1].startsWith("! ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(" -> ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(" (500 ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("   (NPsec=32)")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "! primary reaction \"Projectile Fragmentation\"");
    EXPECT_EQ(lines[3], "! Total number of SR coefficients = 6");
    EXPECT_EQ(lines[4], "! Protons(Z) Neutrons(N) CS(mb)");
    // Entry order; 47K first, its coefficient 1.2 times its primary cross section.
    EXPECT_EQ(lines[5], QString::asprintf("19\t28\t%.4e", 1.2 * Primary(19, 28)));
    // Index 9 is the fifth fragment, 44Ar. 70Zn was stored after it and would have followed as an
    // eleventh line.
    EXPECT_TRUE(lines[9].startsWith("18\t26\t"));
    // The save also opens a viewer for the file; it is closed so that no window stays behind for
    // the rest of the test.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *viewer = qobject_cast<TListWinFile *>(w)) viewer->close();

    // A folder that does not exist: the warning names the file, nothing is written.
    const QString missing = dir.filePath("no/such/folder/ca48.cs2");
    BoxAnswerer boxes;
    {
        FileAnswer answer(missing);
        QTest::mouseClick(C<QPushButton>(&dialog, "pB_SECREC_SAVE"), Qt::LeftButton);
    }
    // The box gives the file name without its folders, and exactly one box appears. The last check
    // shows that the save did not create the path on its own.
    EXPECT_EQ(boxes.boxes, QStringList({"Error of file creation!|Reduced CS file :\nca48.cs2"}));
    EXPECT_FALSE(QFile::exists(missing));
}
