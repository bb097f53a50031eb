// The abrasion-fission dialog and its restore dialog: the forms, opening on
// each mechanism, the refusals, the live region edits and their Cancel, OK
// with its signals, the hints of a cascade of 238U at 1 GeV/u on beryllium
// with their plot, "use in code", restoring and loading earlier settings.
#include "dialogs/fission/abrasion_fission_dlg.h"
#include "dialogs/fission/abrasion_fission_restore_dlg.h"
#include "dialogs/fission/initfn_af_dlg.h"
#include "dialogs/main_window_recorder.h"

#include "app/gui_test_support.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/text_tokens.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "files/option_file.h"
#include "plot/plot_data.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/fission_barrier.h"
#include "reactions/fusion_hooks.h"
#include "reactions/prefragment_model.h"
#include "support/fission_fixture.h"
#include "support/message_recorder.h"
#include "support/nucleus_cells.h"
#include "support/text_files.h"
#include "support/file_dialog_answers.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// The index is the energy region everywhere in these tests: classNucleus[i], computed[i] and the
// object names go in this order, and bit i of HML (1, 2, 4) turns region i on. Reordering the
// array would pair names with the wrong class.
const char *const Regions[3] = {"LOW", "MID", "HIGH"};

// Completes an object name of the form, so RegionName("rB_AF_RB_", 2) gives "rB_AF_RB_HIGH". i
// must be 0 to 2.
QString RegionName(const char *prefix, int i)
{
    return QString(prefix) + Regions[i];
}

// The values of a fissile nucleus, for comparisons.
struct NucleusValues
{
    int Z, N;
    double weight, excitation, width;
    // The doubles are compared exactly on purpose: the tests ask whether a set was copied or given
    // back unchanged, so no tolerance is wanted.
    bool operator==(const NucleusValues &o) const
    {
        return Z == o.Z && N == o.N && weight == o.weight && excitation == o.excitation && width == o.width;
    }
};
// Takes the values out by copy, so a snapshot stays as it was while the dialog edits the nucleus
// behind the pointer. The initializer follows the order of the fields in NucleusValues.
NucleusValues ValuesOf(const AF_FissileNucleus *n)
{
    return {n->Z, n->N, n->weight, n->meanExcitation, n->width};
}

// A 238U beam at 1 GeV/u on beryllium with the installed data, the
// abrasion-fission record and a recording main window.
class AbrasionFissionDialogTest : public FissionBeamTest
{
protected:
    // The target is chosen in the constructor because GoogleTest calls SetUp only afterwards, so
    // the base fixture finds Z = 4 already in place.
    AbrasionFissionDialogTest() { targetZ = 4; }
    void SetUp() override
    {
        FissionBeamTest::SetUp();
        // The models and the settings are released in TearDown in the reverse of this order,
        // before the base fixture is taken down.
        CreatePrefragmentModels();
        CreateAbrasionFissionSettings();
        CurrentFragment = new Creglage(50, 70, -1);
        SettingFragment = new Creglage(50, 82, -1);
        // ReactionSet and the changed flags are globals that the OK of the dialog writes, so they
        // are kept here and put back in TearDown. Otherwise one test's choices would reach the
        // next.
        savedSet = ReactionSet;
        savedFlags = OptionsChangedFlags[0];
        window = std::make_unique<MainWindowRecorder>();
    }
    void TearDown() override
    {
        window.reset();
        OptionsChangedFlags[0] = savedFlags;
        ReactionSet = savedSet;
        delete CurrentFragment;
        // The global is cleared along with the object, so that no later code finds a pointer to a
        // deleted nucleus.
        CurrentFragment = nullptr;
        delete SettingFragment;
        SettingFragment = nullptr;
        ReleaseAbrasionFissionSettings();
        ReleasePrefragmentModels();
        FissionBeamTest::TearDown();
    }
    // Finds a widget at any depth by object name. The check is an EXPECT because a fatal assertion
    // cannot stand in a function that returns a value; a missing name is therefore reported and
    // null is still returned to the caller.
    template <class T> static T *Child(QWidget *w, const QString &name)
    {
        auto *c = w->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    // Sends real key presses, so the cell's validator and input handling take part as they do for
    // a user; setText would go past them. The old text is selected first so that the first key
    // replaces it: 70 typed over 40 gives "70", not "4070".
    static void Type(QWidget *d, const QString &edit, const QString &text)
    {
        auto *e = Child<QLineEdit>(d, edit);
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // Clicks OK with every box answered; the titles and texts of the boxes.
    static QStringList ClickAnswering(QWidget *d, const char *button)
    {
        QStringList boxes;
        // The answer is armed before the click because a modal box runs its own event loop inside
        // the click; code after mouseClick would run only once the box had been closed. The list
        // is captured by reference and is complete when the click returns.
        auto answer = gui_test::WhenShown<QMessageBox>(
            [&boxes](QMessageBox *box) {
                // Title and text are joined with a bar, the form in which the expected refusals
                // are written, so one comparison covers both.
                boxes << box->windowTitle() + "|" + box->text();
                box->accept();
            },
            true);
        QTest::mouseClick(Child<QPushButton>(d, button), Qt::LeftButton);
        return boxes;
    }
    // Held by pointer so that the recorder is made after the records in SetUp and destroyed first
    // in TearDown, while they still exist.
    std::unique_ptr<MainWindowRecorder> window;
    uint32_t savedSet = 0, savedFlags = 0;
};

// ---- forms ----

struct FormEntry
{
    const char *name;
    const char *className;
    const char *parent; // the group box that holds it, or "" for the dialog
    const char *text;   // nullptr: not compared (filled by the dialog)
};

// Checks the table row by row against the widgets found by name. A name that is missing or used
// twice ends this function through the ASSERT, but the calling test goes on, since a fatal
// assertion returns only from the function it stands in.
void CheckForm(QWidget *form, const std::vector<FormEntry> &entries)
{
    for (const FormEntry &e : entries) {
        SCOPED_TRACE(e.name);
        const QList<QWidget *> found = form->findChildren<QWidget *>(e.name);
        ASSERT_EQ(found.size(), 1);
        QWidget *w = found[0];
        // The class name is that of the widget's own meta-object, so a subclass with its own
        // Q_OBJECT does not pass for its base.
        EXPECT_STREQ(w->metaObject()->className(), e.className);
        if (*e.parent) {
            // Climbs through all ancestors instead of asking the direct parent alone, so a control
            // inside a nested box or a container widget still counts as held by the outer box.
            QWidget *box = w->parentWidget();
            while (box && box->objectName() != e.parent) box = box->parentWidget();
            EXPECT_NE(box, nullptr) << "not inside " << e.parent;
        }
        if (!e.text) continue;
        // Only labels, buttons and group boxes supply a text. For other widgets it stays empty,
        // which is why the line edits stand in the tables with nullptr and leave the loop before
        // the comparison.
        QString text;
        if (auto *l = qobject_cast<QLabel *>(w))
            text = l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            text = b->text();
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            text = g->title();
        EXPECT_EQ(text, QString::fromUtf8(e.text));
    }
}

// The focus chain restricted to the named widgets.
QStringList TabOrder(QWidget *dialog, const QStringList &names)
{
    // Names serves both as filter and as the expected order: the names are gathered in the order
    // the chain meets them, and the caller compares the result with the same list. A name not in
    // the chain is simply absent and makes the lists differ.
    QStringList order;
    QWidget *w = dialog->nextInFocusChain();
    // The focus chain is a ring, so the walk ends when it is back at the dialog. The guard bounds
    // the walk at 1000 steps should it not come back.
    for (int guard = 0; w != dialog && guard < 1000; ++guard, w = w->nextInFocusChain())
        if (names.contains(w->objectName()) && !order.contains(w->objectName())) order << w->objectName();
    return order;
}

// Makes the fifteen rows, five controls for each of three regions, that the main and the restore
// dialog have in common; box is the group box that holds them in the form at hand.
std::vector<FormEntry> RegionTable(const char *box)
{
    std::vector<FormEntry> e;
    for (int i = 0; i < 3; ++i) {
        // FormEntry keeps bare pointers, so the bytes of the built names must outlive this
        // function. The array is shared by all calls and a new call reassigns it, so a table has
        // to be used up before the next one is made, as the forms test does.
        static QByteArray names[3][5];
        names[i][0] = ("rB_AF_RB_" + QString(Regions[i])).toLatin1();
        names[i][1] = ("cB_AF_CHECKBOX_USE_" + QString(Regions[i])).toLatin1();
        names[i][2] = ("pB_AF_FISSILE_PUT_" + QString(Regions[i])).toLatin1();
        names[i][3] = ("edit_AF_EX_" + QString(Regions[i])).toLatin1();
        names[i][4] = ("edit_AF_CS_" + QString(Regions[i])).toLatin1();
        // The empty string demands a button without a caption, which differs from nullptr: that
        // skips the comparison because the dialog fills the text at run time.
        e.push_back({names[i][0].constData(), "QRadioButton", box, ""});
        e.push_back({names[i][1].constData(), "QCheckBox", box, ""});
        e.push_back({names[i][2].constData(), "QPushButton", box, nullptr});
        e.push_back({names[i][3].constData(), "QLineEdit", box, nullptr});
        e.push_back({names[i][4].constData(), "QLineEdit", box, nullptr});
    }
    return e;
}

// At namespace scope because qInstallMessageHandler takes a plain function pointer, which cannot
// carry a captured list.
QStringList Warnings;
void RecordWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Debug and info messages are dropped; warnings and anything graver are kept.
    if (type != QtDebugMsg && type != QtInfoMsg) Warnings << text;
}

TEST_F(AbrasionFissionDialogTest, TheFormsHoldEveryNamedControl)
{
    Warnings.clear();
    // The handler is in place only while the dialog is constructed, so that what Qt complains
    // about while the form is built is caught. The previous handler is back before the first
    // expectation.
    const QtMessageHandler previous = qInstallMessageHandler(RecordWarnings);
    TAbrasionFissionDlg d;
    qInstallMessageHandler(previous);
    EXPECT_TRUE(Warnings.isEmpty()) << Warnings.join("\n").toStdString();
    EXPECT_EQ(d.windowTitle(), "Abrasion-Fission");
    EXPECT_EQ(d.size(), QSize(894, 546));
    // The mask leaves three hints to look at: the close button must be there, and the minimise and
    // maximise buttons must not.
    EXPECT_EQ(d.windowFlags() & (Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
              Qt::WindowCloseButtonHint);
    std::vector<FormEntry> entries = RegionTable("groupBox31");
    const std::vector<FormEntry> others = {
        {"groupBox31", "QGroupBox", "", "Energy region definitions"},
        {"label_beam_8", "QLabel", "groupBox31", "LOW"},
        {"label_beam_10", "QLabel", "groupBox31", "HIGH"},
        {"label_25", "QLabel", "groupBox31", "Perform transmission calculations\n for this energy region"},
        {"pB_AF_RESTORE_BUTTON", "QPushButton", "groupBox31", "Restore previous settings"},
        {"label_AF_SUM_CS_STATIC", "QLabel", "groupBox31", nullptr},
        {"groupBox32", "QGroupBox", "", "Reaction mechanism settings"},
        {"pB_AF_LOAD_FROM_FILE", "QPushButton", "groupBox32",
         "   Load Fission, Evaporation, Excit.Energy Region settings from file"},
        {"pB_MECHANISM_PREFRAGMEMT", "QPushButton", "groupBox32", "  Evaporation settings"},
        {"pB_MECHANISM_AF_IFN", "QPushButton", "groupBox32",
         "Utility:\n   Initial fissile nucleus analysis\n   for selected fragment"},
        {"cB_AF_CHECKBOX_VELOCITY", "QCheckBox", "groupBox32",
         "Calculate Fissile nuclei velocity\nbased on the Projectile\nFragmentation model (DJM)"},
        {"pbOk", "QPushButton", "", "  OK"},
        {"cbDefault", "QCheckBox", "", "Make default"},
        {"groupBox_2", "QGroupBox", "",
         "WAVO++ Abrasion-Ablation calculations to estimate excitation energy regions"},
        {"pB_AA_CALCULATE_ALL", "QPushButton", "groupBox_2",
         "         1. Calculate.         2. Use \"All\" hints in code.        3. Plot"},
        {"pB_AA_CALCULATE", "QPushButton", "groupBox_2", "  Calculate  *"},
        {"label_43", "QLabel", "groupBox34", "* -   takes about 0.5 - 1 minute"},
        {"pB_AF_HINT_PUT_LOW", "QPushButton", "groupBox_2", "use in code**"},
        {"pB_AF_HINT_PUT_MID", "QPushButton", "groupBox_2", "use in code"},
        {"label_44", "QLabel", "groupBox34",
         "** - Low-excitation Abrasion-Fission and\n       EM fission results will be used together"},
        {"label_beam_14", "QLabel", "groupBox_2", "EM <small>fission</small>"},
        {"label_AF_SUM_LMHEM_ST", "QLabel", "groupBox_2", "L+M+H+EM"},
        {"label_34", "QLabel", "groupBox34", "Fission barrier      <  LOW  < "},
        {"label_39", "QLabel", "groupBox34", "<  HIGH    "},
        {"edit_AF_EBOUND1", "QLineEdit", "groupBox34", nullptr},
        {"edit_AF_ZB_COEF", "QLineEdit", "groupBox34", nullptr},
        {"label_2", "QLabel", "groupBox34",
         "Default values are 40 & 180 MeV for dE<sub>x</sub>=13.3 MeV/dA, and 80 & 250 MeV for "
         "dE<sub>x</sub>=27. "},
    };
    entries.insert(entries.end(), others.begin(), others.end());
    CheckForm(&d, entries);
    // The radios exclude each other; the use boxes do not.
    auto *low = Child<QRadioButton>(&d, "rB_AF_RB_LOW");
    auto *high = Child<QRadioButton>(&d, "rB_AF_RB_HIGH");
    high->setChecked(true);
    EXPECT_FALSE(low->isChecked());
    low->setChecked(true);
    EXPECT_FALSE(high->isChecked());
    // A sample of the chain, not the whole of it: controls that lie between these names are
    // ignored, so a new control in between does not break the test, while a changed order of the
    // listed ones does.
    const QStringList tabs = {"rB_AF_RB_LOW",
                              "cB_AF_CHECKBOX_USE_LOW",
                              "pB_AF_FISSILE_PUT_LOW",
                              "edit_AF_EX_LOW",
                              "edit_AF_CS_HIGH",
                              "pB_AF_RESTORE_BUTTON",
                              "pB_AA_CALCULATE_ALL",
                              "edit_AF_NB_COEF",
                              "pbOk",
                              "cbDefault",
                              "pbHelp",
                              "pbCancel"};
    EXPECT_EQ(TabOrder(&d, tabs), tabs);
    d.reject();

    TAbrasionFissionRestoreDlg r;
    EXPECT_EQ(r.windowTitle(), "Abrasion-Fission restore previous settings");
    EXPECT_EQ(r.size(), QSize(395, 308));
    // The second table may be built now because the first one, whose names share the same storage,
    // has already been checked.
    std::vector<FormEntry> restore = RegionTable("groupBox_2");
    const std::vector<FormEntry> restoreOthers = {
        {"label", "QLabel", "", "previous settings were for"},
        {"label_30", "QLabel", "groupBox_2", "Excitation energy region"},
        {"label_36", "QLabel", "groupBox_2", "Cross sections sum (mb)"},
        {"label_beam_12", "QLabel", "groupBox_2", "LOW"},
        {"label_beam_14", "QLabel", "groupBox_2", "HIGH"},
        {"pbOk", "QPushButton", "", "  Accept"},
        {"pbCancel", "QPushButton", "", "  Cancel"},
    };
    restore.insert(restore.end(), restoreOthers.begin(), restoreOthers.end());
    CheckForm(&r, restore);

    // The reaction line keeps its 300 pixels in the wide dialog.
    d.show();
    auto *reaction = d.findChild<QLabel *>("label_AA_REACTION");
    ASSERT_NE(reaction, nullptr);
    EXPECT_EQ(reaction->width(), 300);
    EXPECT_GE(reaction->height(), 20);
}

// ---- opening, Cancel and the region edits ----

TEST_F(AbrasionFissionDialogTest, OpeningOnFragmentationChoosesTheLowRegionAndCancelTakesItBack)
{
    OptionsRecord->Reaction = 0;
    // 6 is the middle and the high bit (2 + 4) without the low one. Opening moves the reaction
    // from 0 to 4, the mechanism of the low region, and adds its bit: 6 + 1 = 7.
    OptionsRecord->HML = 6;
    const NucleusValues before = ValuesOf(AbrasionFission->classNucleus[1]);
    TAbrasionFissionDlg d;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Child<QRadioButton>(&d, RegionName("rB_AF_RB_", i))->isChecked());
    EXPECT_EQ(OptionsRecord->Reaction, 4);
    EXPECT_EQ(OptionsRecord->HML, 7);
    EXPECT_TRUE(Child<QCheckBox>(&d, "cB_AF_CHECKBOX_USE_LOW")->isChecked());
    // The box of the mechanism's own region is ticked and locked, so the user cannot switch that
    // region off.
    EXPECT_FALSE(Child<QCheckBox>(&d, "cB_AF_CHECKBOX_USE_LOW")->isEnabled());
    // Live edits reach the record; Cancel takes everything back.
    Type(&d, "edit_AF_CS_MID", "123");
    Type(&d, "edit_AF_EX_MID", "77");
    EXPECT_DOUBLE_EQ(AbrasionFission->classNucleus[1]->weight, 123);
    // Armed before the button is pressed, for the chooser is answered while the click is still
    // being handled; the nucleus is already replaced on the line after the click.
    auto chooser = gui_test::WhenShown<d_CN0_Dlg>([](d_CN0_Dlg *c) {
        nucleus_cells::Type(c, 80, 200); // 200Hg
        nucleus_cells::Press(c, "pbOk");
    });
    QTest::mouseClick(Child<QPushButton>(&d, "pB_AF_FISSILE_PUT_MID"), Qt::LeftButton);
    EXPECT_NE(AbrasionFission->classNucleus[1]->Z, before.Z);
    // QDialog turns Escape into reject, so this covers the way out without the Cancel button. The
    // result is 0, and the reaction, the region bits and the middle nucleus must be those from
    // before the opening.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(OptionsRecord->Reaction, 0);
    EXPECT_EQ(OptionsRecord->HML, 6);
    EXPECT_TRUE(ValuesOf(AbrasionFission->classNucleus[1]) == before);
}

TEST_F(AbrasionFissionDialogTest, OpeningOnTheHighRegionSetsItsBit)
{
    // Reaction 6 goes with the high region, whose bit is 4, as reaction 4 goes with bit 1. HML
    // starts at 0 so that the bit seen afterwards can only come from the opening.
    OptionsRecord->Reaction = 6;
    OptionsRecord->HML = 0;
    TAbrasionFissionDlg d;
    EXPECT_TRUE(Child<QRadioButton>(&d, "rB_AF_RB_HIGH")->isChecked());
    EXPECT_EQ(OptionsRecord->HML, 4);
    // Without a previous set there is nothing to restore.
    EXPECT_FALSE(Child<QPushButton>(&d, "pB_AF_RESTORE_BUTTON")->isEnabled());
    d.reject();
}

// The comparison with the stored beam happens in the constructor: with 1000 stored, the accepted
// span is 700 to 1400, so 1500 triggers the reset. The weight 55 differs from the default 300,
// which tells the set put aside from the fresh one.
TEST_F(AbrasionFissionDialogTest, ABeamChangeResetsTheRegionsAndKeepsTheOldSet)
{
    AbrasionFission->classNucleus[0]->SetParameters(55, 44, 5);
    Projectile->energy = 1500; // stored 1000: outside 0.7 to 1.4 times
    TAbrasionFissionDlg d;
    ASSERT_NE(AbrasionFission->savedNucleus[0], nullptr);
    EXPECT_DOUBLE_EQ(AbrasionFission->savedNucleus[0]->weight, 55);
    EXPECT_DOUBLE_EQ(AbrasionFission->classNucleus[0]->weight, 300); // the default of the low class
    EXPECT_TRUE(Child<QPushButton>(&d, "pB_AF_RESTORE_BUTTON")->isEnabled());
    d.reject();
}

// One text typed into one cell, followed by OK. For an accepted text the box is empty and not
// looked at; for a refused one it must be the only box that appears.
struct CheckCase
{
    const char *edit, *text;
    bool accepted;
    const char *box; // "title|text" of the refusal
};

TEST_F(AbrasionFissionDialogTest, BoundariesAndStopCoefficientsAreChecked)
{
    // Both limits belong to the allowed range, although the message writes them with a plain "<":
    // 15 and 150 pass, 14.9 and 150.1 do not. The coefficients likewise allow 0.1 and 1
    // themselves.
    const CheckCase cases[] = {
        {"edit_AF_EBOUND1", "15", true, ""},
        {"edit_AF_EBOUND1", "150", true, ""},
        {"edit_AF_EBOUND1", "14.9", false, "Check cells!|15 < E_boundary_1 < 150"},
        {"edit_AF_EBOUND1", "150.1", false, "Check cells!|15 < E_boundary_1 < 150"},
        {"edit_AF_EBOUND1", "240", false, "Check cells!|15 < E_boundary_1 < 150"},
        {"edit_AF_ZB_COEF", "0.1", true, ""},
        {"edit_AF_ZB_COEF", "1", true, ""},
        {"edit_AF_ZB_COEF", "0.09", false, "Error!|check coefficients\nto get Zstop and Nstop!"},
        {"edit_AF_NB_COEF", "1.01", false, "Error!|check coefficients\nto get Zstop and Nstop!"},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.text);
        TAbrasionFissionDlg d;
        // The dialog has to be shown, or the later isVisible check could not tell a refused OK,
        // which leaves it open, from an accepted one.
        d.show();
        // The validator would refuse 1.01 and 150.1 while typing: set the text.
        Child<QLineEdit>(&d, c.edit)->setText(c.text);
        const QStringList boxes = ClickAnswering(&d, "pbOk");
        if (c.accepted) {
            EXPECT_TRUE(boxes.isEmpty());
            EXPECT_EQ(d.result(), 1);
        } else {
            EXPECT_EQ(boxes, QStringList({c.box}));
            EXPECT_TRUE(d.isVisible()); // stays open with the typed text
            EXPECT_EQ(Child<QLineEdit>(&d, c.edit)->text(), c.text);
            // Closed through Cancel so that what the refused dialog changed is given back before
            // the next case opens its own.
            d.CmCancel();
        }
    }
    // Equal boundaries are accepted; a lower one above the upper is refused.
    {
        TAbrasionFissionDlg d;
        d.show();
        Child<QLineEdit>(&d, "edit_AF_EBOUND1")->setText("100");
        Child<QLineEdit>(&d, "edit_AF_EBOUND2")->setText("100");
        EXPECT_TRUE(ClickAnswering(&d, "pbOk").isEmpty());
    }
    {
        TAbrasionFissionDlg d;
        d.show();
        // 120 lies within 15 to 150, so the range check has nothing to object to and the order of
        // the two boundaries is the only reason left for a refusal.
        Child<QLineEdit>(&d, "edit_AF_EBOUND1")->setText("120");
        Child<QLineEdit>(&d, "edit_AF_EBOUND2")->setText("100");
        EXPECT_EQ(ClickAnswering(&d, "pbOk"), QStringList({"Check cells!|E_bound LOW > E_bound HIGH !"}));
        d.CmCancel();
    }
    // Zstop of 238U with 0.75: 92 x 0.75 = 69.
    TAbrasionFissionDlg d;
    Child<QLineEdit>(&d, "edit_AF_ZB_COEF")->setText("0.75");
    EXPECT_EQ(Child<QLabel>(&d, "label_AF_ZMIN")->text(), "Z<sub>stop</sub> = 69");
    // The calculate-use-plot button with a refused coefficient warns once and
    // computes nothing.
    d.show();
    Child<QLineEdit>(&d, "edit_AF_NB_COEF")->setText("0.05");
    // Empties the record of the earlier accepted dialogs, whose OK reached the main window, so
    // that any call found below comes from this click.
    window->calls.clear();
    EXPECT_EQ(ClickAnswering(&d, "pB_AA_CALCULATE_ALL").size(), 1);
    EXPECT_EQ(AbrasionFission->computed[0], nullptr);
    EXPECT_TRUE(window->calls.isEmpty());
    d.CmCancel();
}

TEST_F(AbrasionFissionDialogTest, AnUnusedRegionLeavesTheSumAndTheReactionSet)
{
    OptionsRecord->Reaction = 4;
    OptionsRecord->HML = 7;
    // 0x70 holds the three bits 0x10, 0x20 and 0x40 of the reaction set. After OK with the middle
    // region off, 0x20 is gone and 0x50 remains.
    ReactionSet = 0x70;
    TAbrasionFissionDlg d;
    d.show();
    const double low = AbrasionFission->classNucleus[0]->weight,
                 mid = AbrasionFission->classNucleus[1]->weight,
                 high = AbrasionFission->classNucleus[2]->weight;
    EXPECT_EQ(Child<QLabel>(&d, "label_AF_SUM_CS_STATIC")->text(), QString::number(low + mid + high));
    // The region is on at this point because HML is 7, so the click switches it off. Its cross
    // section is hidden and leaves the sum, while its nucleus button and excitation cell are only
    // disabled.
    QTest::mouseClick(Child<QCheckBox>(&d, "cB_AF_CHECKBOX_USE_MID"), Qt::LeftButton);
    EXPECT_FALSE(Child<QLineEdit>(&d, "edit_AF_CS_MID")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(&d, "pB_AF_FISSILE_PUT_MID")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(&d, "edit_AF_EX_MID")->isEnabled());
    EXPECT_EQ(Child<QLabel>(&d, "label_AF_SUM_CS_STATIC")->text(), QString::number(low + high));
    // Small cross sections: exponent form, three decimals after a nucleus
    // choice, one after a hint refresh; zero in fixed form.
    AbrasionFission->classNucleus[2]->weight = 0.05;
    AbrasionFission->classNucleus[0]->weight = 0;
    auto chooser = gui_test::WhenShown<d_CN0_Dlg>([](d_CN0_Dlg *c) {
        auto warning = gui_test::AnswerMessageBox(QMessageBox::Ok); // should the nucleus be off the chart
        nucleus_cells::Press(c, "pbOk");
    });
    QTest::mouseClick(Child<QPushButton>(&d, "pB_AF_FISSILE_PUT_HIGH"), Qt::LeftButton);
    EXPECT_EQ(Child<QLineEdit>(&d, "edit_AF_CS_HIGH")->text(), "5.000e-02");
    EXPECT_EQ(Child<QLineEdit>(&d, "edit_AF_CS_LOW")->text(), "0");
    Child<QLineEdit>(&d, "edit_AF_EBOUND2")->setText("200");
    EXPECT_EQ(Child<QLineEdit>(&d, "edit_AF_CS_HIGH")->text(), "5.0e-02");
    // OK: the signals first, then the middle region leaves the reaction set.
    Child<QCheckBox>(&d, "cbDefault")->setChecked(true);
    // Cleared right before OK so that the single bit expected afterwards, bit 17, is known to be
    // set by this OK with "Make default" ticked.
    OptionsChangedFlags[0] = 0;
    QTest::mouseClick(Child<QPushButton>(&d, "pbOk"), Qt::LeftButton);
    EXPECT_EQ(d.result(), 1);
    // The whole list is compared and was never cleared in this test, so it fixes the order of the
    // three calls and also shows that opening and editing the dialog sent none before OK.
    EXPECT_EQ(window->calls, QStringList({"ClearCalculation", "RedrawSetup", "MakeBadSecReact"}));
    EXPECT_EQ(ReactionSet & 0x70, 0x50u);
    EXPECT_EQ(OptionsChangedFlags[0], 1u << 17);
    EXPECT_FALSE(Child<QCheckBox>(&d, "cbDefault")->isChecked());
    // The accepted set is the previous one now, and nothing is marked for checking.
    ASSERT_NE(AbrasionFission->savedNucleus[2], nullptr);
    EXPECT_DOUBLE_EQ(AbrasionFission->savedNucleus[2]->weight, 0.05);
    EXPECT_FALSE(AbrasionFission->AnyNeedsCheck());
}

// ---- hints ----

TEST_F(AbrasionFissionDialogTest, HintsOfTheCascadeAndTheirPlot)
{
    OptionsRecord->Reaction = 4;
    TAbrasionFissionDlg d;
    d.show();
    auto *status = Child<QLabel>(&d, "label_AA_STATUS_MESSAGE");
    auto *calculate = Child<QPushButton>(&d, "pB_AA_CALCULATE");
    auto *plot = Child<QPushButton>(&d, "pB_AA_PLOT");
    EXPECT_EQ(status->text(), "no calculations were found");
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(calculate->isEnabled());
    EXPECT_FALSE(plot->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&d, "pB_AF_HINT_PUT_LOW")->isEnabled());
    EXPECT_EQ(Child<QLabel>(&d, "label_AA_CS_LOW_HINT")->text(), " ");
    EXPECT_FALSE(Child<QLabel>(&d, "label_AF_SUM_LMH")->isVisible());

    // The cascade runs inside the click, so the hints are there as soon as it returns. The button
    // then goes off and the plot button on, since nothing has changed that would call for another
    // calculation.
    QTest::mouseClick(calculate, Qt::LeftButton);
    ASSERT_NE(AbrasionFission->emFission, nullptr);
    EXPECT_FALSE(status->isVisible());
    EXPECT_FALSE(calculate->isEnabled());
    EXPECT_TRUE(plot->isEnabled());
    // The electromagnetic hint is stored apart from the three regions but shown as a fourth row of
    // the same kind, so it is put last here and the loop can treat all four alike.
    const AF_FissileNucleus *hints[4] = {AbrasionFission->computed[0], AbrasionFission->computed[1],
                                         AbrasionFission->computed[2], AbrasionFission->emFission};
    const char *rows[4] = {"LOW", "MID", "HIGH", "EM"};
    double lmh = 0;
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(hints[k], nullptr);
        EXPECT_EQ(Child<QLabel>(&d, QString("label_AA_CS_%1_HINT").arg(rows[k]))->text(),
                  numberZero(hints[k]->weight, 'f', 1));
        EXPECT_EQ(Child<QLabel>(&d, QString("label_AA_EE_%1_HINT").arg(rows[k]))->text(),
                  numberZero(hints[k]->meanExcitation, 'f', 1));
        // The fourth row is left out of this sum: the first total is low, middle and high only,
        // and the second adds the electromagnetic part to it.
        if (k < 3) lmh += hints[k]->weight;
    }
    EXPECT_EQ(Child<QLabel>(&d, "label_AF_SUM_LMH")->text(), numberZero(lmh, 'f', 1));
    EXPECT_EQ(Child<QLabel>(&d, "label_AF_SUM_LMHEM")->text(), numberZero(lmh + hints[3]->weight, 'f', 1));
    EXPECT_TRUE(Child<QLabel>(&d, "label_AF_SUM_LMHEM")->isVisible());

    // The plot: five curves, the sum the last; the forced settings come back.
    const DeexcitationSettings before = DeexcitationSettings::Current();
    QTest::mouseClick(plot, Qt::LeftButton);
    EXPECT_TRUE(SameSettings(before, DeexcitationSettings::Current()));
    // The dialog gives no access to the plot window it opens, so it is looked for among the
    // visible top-level widgets. A graph left open by another test could be taken for it.
    TGraph *graph = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<TGraph *>(w); g && g->isVisible()) graph = g;
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->windowTitle(), "Fission excitation functions");
    ASSERT_EQ(graph->plots.size(), 1u);
    // The marker on the energy axis must stand at the fission barrier of the beam nucleus, mass
    // 238 and charge 92, as computed independently here.
    const double B = FissionBarrier(238, 92, 0, -1, -1, false);
    EXPECT_NEAR(graph->plots[0]->xMarkerCentre, B, 1e-9);
    // y from 0 to 1.1 times the sum's largest value (with the autoscale margin).
    ASSERT_EQ(graph->plots[0]->curves.size(), 5u);
    const distribution2 &sum = *graph->plots[0]->curves[4].curve;
    // The curve holds n + 1 points, indices 0 to n, so the end pointer for the search is values +
    // n + 1; values + n would leave out the last point.
    const double sumMax = *std::max_element(sum.values, sum.values + sum.n + 1);
    ASSERT_GT(sumMax, 0);
    // The two factors multiply to 1.265: a largest value of 100 gives an axis up to 126.5.
    EXPECT_DOUBLE_EQ(graph->plots[0]->homeYMax, 1.15 * 1.1 * sumMax);
    // Thin curves through three-point interpolation (the sum was built the
    // same way), not the window's default thickness.
    EXPECT_EQ(graph->plots[0]->drawMethod, 2);
    EXPECT_EQ(graph->plots[0]->lineThickness, 1);
    EXPECT_EQ(graph->plots[0]->legendMode, 1);
    // The progress gauge is window-modal; left open it would block the plot.
    EXPECT_FALSE(graph->progressActive);
    EXPECT_FALSE(graph->gauge.isVisible());
    graph->close();
    // The test removes the window itself, so that it is no longer among the top-level widgets that
    // are searched.
    delete graph;

    // A boundary edit makes the hints stale: status back, buttons swapped.
    Type(&d, "edit_AF_EBOUND1", "70");
    EXPECT_EQ(status->text(), "probably settings have been changed");
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(calculate->isEnabled());
    EXPECT_FALSE(plot->isEnabled());
    // An edit only marks the hints as out of date and does not discard them; contrast the restore,
    // which drops them and brings back the "no calculations were found" message.
    EXPECT_NE(AbrasionFission->computed[0], nullptr);
    d.reject();
}

// The hints are made by hand, as Z, N, cross section, mean excitation and width, so no cascade has
// to run and the combined numbers can be worked out on paper. The nucleus comes from the low hint
// because 300 mb outweighs 100 mb.
TEST_F(AbrasionFissionDialogTest, UseInCodeCombinesTheLowAndTheElectromagneticHints)
{
    AbrasionFissionSettings &r = *AbrasionFission;
    r.computed[0] = new AF_FissileNucleus(90, 140, 300, 40, 6);
    r.computed[1] = new AF_FissileNucleus(88, 136, 500, 120, 20);
    r.computed[2] = new AF_FissileNucleus(84, 128, 200, 260, 30);
    r.emFission = new AF_FissileNucleus(92, 146, 100, 15, 4);
    TAbrasionFissionDlg d;
    d.show();
    QTest::mouseClick(Child<QPushButton>(&d, "pB_AF_HINT_PUT_LOW"), Qt::LeftButton);
    // (100 x 15 + 300 x 40) / 400 = 33.75 MeV, 400 mb, the larger hint's nucleus.
    const AF_FissileNucleus &low = *r.classNucleus[0];
    EXPECT_EQ(low.Z, 90);
    EXPECT_EQ(low.N, 140);
    EXPECT_DOUBLE_EQ(low.weight, 400);
    EXPECT_DOUBLE_EQ(low.meanExcitation, 33.75);
    EXPECT_EQ(Child<QLineEdit>(&d, "edit_AF_CS_LOW")->text(), "400");
    QTest::mouseClick(Child<QPushButton>(&d, "pB_AF_HINT_PUT_MID"), Qt::LeftButton);
    EXPECT_TRUE(ValuesOf(r.classNucleus[1]) == ValuesOf(r.computed[1]));
    // Both low and EM zero: the low region stays.
    r.computed[0]->weight = 0;
    r.emFission->weight = 0;
    const NucleusValues kept = ValuesOf(r.classNucleus[0]);
    QTest::mouseClick(Child<QPushButton>(&d, "pB_AF_HINT_PUT_ALL"), Qt::LeftButton);
    EXPECT_TRUE(ValuesOf(r.classNucleus[0]) == kept);
    EXPECT_TRUE(ValuesOf(r.classNucleus[2]) == ValuesOf(r.computed[2]));
    d.reject();
}

// ---- restore and load ----

// The analyser button runs the initial-fissile-nuclei analyser modally: the
// click returns only when it is closed (shown beside this modal dialog it
// would take no input).
TEST_F(AbrasionFissionDialogTest, TheAnalyserButtonRunsTheAnalyserModally)
{
    TAbrasionFissionDlg d;
    d.show();
    bool seen = false, modal = false;
    {
        auto close = gui_test::WhenShown<InitFN_AF_Dlg>([&](InitFN_AF_Dlg *a) {
            seen = true;
            // Modality is read while the analyser is open, because nothing of it is left to ask
            // once the click has returned.
            modal = a->isModal() && QApplication::activeModalWidget() == a;
            a->reject();
        });
        QTest::mouseClick(Child<QPushButton>(&d, "pB_MECHANISM_AF_IFN"), Qt::LeftButton);
        EXPECT_TRUE(seen);
    }
    EXPECT_TRUE(modal);
    // Looks at hidden windows too: the analyser must have been destroyed after its run, not merely
    // closed.
    for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<InitFN_AF_Dlg *>(w), nullptr);
}

TEST_F(AbrasionFissionDialogTest, RestoreBringsBackTheSetBeforeABeamReset)
{
    AbrasionFission->classNucleus[0]->SetParameters(55, 44, 5);
    // Handmade hints give the restore something to drop; without them the null check at the end
    // would hold from the start and prove nothing.
    AbrasionFission->computed[0] = new AF_FissileNucleus(90, 140, 300, 40, 6);
    AbrasionFission->computed[1] = new AF_FissileNucleus(88, 136, 500, 120, 20);
    AbrasionFission->computed[2] = new AF_FissileNucleus(84, 128, 200, 260, 30);
    AbrasionFission->emFission = new AF_FissileNucleus(92, 146, 100, 15, 4);
    Projectile->energy = 1500;
    TAbrasionFissionDlg d; // resets to the defaults for the new energy
    d.show();
    // Cancel in the restore dialog changes nothing.
    {
        // Each answer lives in its own scope, so the one that cancels is gone before the one that
        // accepts is set up; both wait for the same type of dialog.
        auto cancel = gui_test::WhenShown<TAbrasionFissionRestoreDlg>([](TAbrasionFissionRestoreDlg *r) {
            QTest::mouseClick(r->findChild<QPushButton *>("pbCancel"), Qt::LeftButton);
        });
        QTest::mouseClick(Child<QPushButton>(&d, "pB_AF_RESTORE_BUTTON"), Qt::LeftButton);
    }
    // Still the default set by the beam reset, not the 55 put aside, so Cancel has copied nothing.
    EXPECT_DOUBLE_EQ(AbrasionFission->classNucleus[0]->weight, 300);
    QString shown;
    {
        auto accept =
            gui_test::WhenShown<TAbrasionFissionRestoreDlg>([&shown](TAbrasionFissionRestoreDlg *r) {
                // The text is copied out here because the restore dialog is no longer at hand
                // after the click; the expectation on it can then stand with the others below.
                shown = r->findChild<QLineEdit *>("edit_AF_CS_LOW")->text();
                EXPECT_TRUE(r->findChild<QLineEdit *>("edit_AF_CS_LOW")->isReadOnly());
                QTest::mouseClick(r->findChild<QPushButton *>("pbOk"), Qt::LeftButton);
            });
        QTest::mouseClick(Child<QPushButton>(&d, "pB_AF_RESTORE_BUTTON"), Qt::LeftButton);
    }
    EXPECT_EQ(shown, "55");
    EXPECT_DOUBLE_EQ(AbrasionFission->classNucleus[0]->weight, 55);
    EXPECT_EQ(Child<QLineEdit>(&d, "edit_AF_CS_LOW")->text(), "55");
    // The hints went with the restore.
    EXPECT_EQ(AbrasionFission->computed[0], nullptr);
    EXPECT_EQ(Child<QLabel>(&d, "label_AA_STATUS_MESSAGE")->text(), "no calculations were found");
    EXPECT_FALSE(Child<QPushButton>(&d, "pB_AA_PLOT")->isEnabled());
    d.reject();
}

TEST_F(AbrasionFissionDialogTest, LoadingSettingsFromAProjectAndCancel)
{
    // Reaction 4 with HML 1 is a state that opening leaves alone, since the low bit is already
    // set. Any change of these values seen later thus comes from a load.
    OptionsRecord->Reaction = 4;
    OptionsRecord->HML = 1;
    OptionsRecord->Eboundary1 = 80;
    const double zb = OptionsRecord->Zb_coef;
    const NucleusValues before = ValuesOf(AbrasionFission->classNucleus[1]);
    QTemporaryDir dir;
    // The values differ from those set above, so a load cannot go unnoticed: region bits 2 against
    // 1 and a lower boundary of 60 against 80. The other sections are missing on purpose, for the
    // first of the two loads.
    const QByteArray classes = "Version 14.21.03\n\n[abrasion_fission]\n"
                               "                HML_show = 2\n"
                               "             BoundaryLow = 60\n"
                               "            BoundaryHigh = 200\n"
                               "                Velocity = 0\n";
    TAbrasionFissionDlg d;
    d.show();
    FileDialogAnswers files;
    // A project without the other reaction-model sections every saved
    // project holds (cut short, or no project) is refused with its name and
    // the sections it lacks, and the classes stay as they were (before, its
    // classes were taken without a word).
    {
        MessageRecorder gui;
        const QString cut = dir.filePath("cut.wpp");
        WriteText(cut, classes.toStdString());
        files.answer = cut;
        QTest::mouseClick(Child<QPushButton>(&d, "pB_AF_LOAD_FROM_FILE"), Qt::LeftButton);
        // The refusal comes before anything is taken over: even the section that is present in the
        // file leaves no trace in the record.
        EXPECT_EQ(OptionsRecord->HML, 1);
        EXPECT_DOUBLE_EQ(OptionsRecord->Eboundary1, 80);
        ASSERT_EQ(gui.messages.size(), 1);
        EXPECT_EQ(gui.messages[0], "Reaction models|" + cut +
                                       " was not read: it lacks the sections [fission], [evaporation], "
                                       "[fission_barrier], [excitation_energy], [evapauto], which every saved "
                                       "project holds; the file is damaged or cut short. The settings stay as "
                                       "they were.");
    }
    const QString project = dir.filePath("settings.wpp");
    // The added sections are empty, which is enough: the check asks whether the headings are
    // there, not what they hold.
    WriteText(project,
              (classes + "[fission]\n[evaporation]\n[fission_barrier]\n[excitation_energy]\n[evapauto]\n").toStdString());
    files.answer = project;
    QTest::mouseClick(Child<QPushButton>(&d, "pB_AF_LOAD_FROM_FILE"), Qt::LeftButton);
    EXPECT_EQ(files.caption, "Open");
    EXPECT_EQ(files.filters, "WAVO++ files (*.wpp);;All files (*.*)");
    // The low region (the mechanism's) joins the loaded middle one.
    EXPECT_EQ(OptionsRecord->HML, 3);
    EXPECT_DOUBLE_EQ(OptionsRecord->Eboundary1, 60);
    EXPECT_EQ(Child<QLineEdit>(&d, "edit_AF_EBOUND1")->text(), "80"); // the edits keep their text
    EXPECT_FALSE(Child<QCheckBox>(&d, "cB_AF_CHECKBOX_VELOCITY")->isChecked());
    // An edit after the load, so that Cancel has two layers to undo. It must go back to the state
    // at opening, HML 1 and boundary 80, and not merely to the one just after the file was read.
    Type(&d, "edit_AF_ZB_COEF", "0.5");
    QTest::mouseClick(Child<QPushButton>(&d, "pbCancel"), Qt::LeftButton);
    EXPECT_EQ(OptionsRecord->HML, 1);
    EXPECT_EQ(OptionsRecord->Reaction, 4);
    EXPECT_DOUBLE_EQ(OptionsRecord->Eboundary1, 80);
    EXPECT_DOUBLE_EQ(OptionsRecord->Zb_coef, zb);
    EXPECT_TRUE(ValuesOf(AbrasionFission->classNucleus[1]) == before);
}

} // namespace
