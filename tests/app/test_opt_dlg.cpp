// The Preferences dialog in a started main window: what it shows of the
// global state, what OK stores and tells the main window (in which order),
// what the ini file and the option file then hold, and that Cancel leaves
// everything as it was.
#include "gui_test_support.h"
#include "main_window_fixture.h"
#include "support/box_answerer.h"
#include "tests/dialogs/dialog_settings.h"
#include "tests/support/message_recorder.h"
#include "tests/support/text_files.h"

#include "app/cs_file_dlg.h"
#include "app/opt_dlg.h"
#include "core/distributions/distribution.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/topttarget_dlg.h"
#include "files/global_state.h"
#include "files/ini_settings.h"
#include "files/option_file.h"
#include "optics/result_columns.h"
#include "plots/toplot_dlg.h"
#include "views/option_dialogs.h"
#include "views/tscheme_opt_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QValidator>

#include <functional>
#include <memory>

namespace {

// Checks the Preferences dialog against the program's global state in a started main window. A
// test first sets the globals, then Open() builds a new dialog over them together with a
// SignalLog, and the test edits widgets found by their object names. OK, Cancel or a browse button
// then ends the step, and the test compares the globals, the order of the emitted signals and the
// ini or option file with what it expects. The globals have to be set before Open(), because the
// widgets show the state they were built over. Several tests walk a table of cases and open a new
// dialog for each row.
template <class T> T *Child(QWidget *dialog, const char *name)
{
    // Both the object name and the type T must match, at any depth below the dialog. On a miss the
    // name is reported first and null is returned, so the log tells which widget was wanted.
    T *child = dialog->findChild<T *>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The dialog's four signals as they come, by name.
class SignalLog
{
public:
    // Each signal is connected twice: a spy counts it, and a lambda adds its name to the shared
    // list. The spies alone could not tell which of two different signals came first.
    explicit SignalLog(TOptDlg *dialog)
        : newSettings(dialog, &TOptDlg::sendNewSettings), refresh(dialog, &TOptDlg::sendRefresh),
          clear(dialog, &TOptDlg::sendClearCalculation), activate(dialog, &TOptDlg::sendActivateIsoTable)
    {
        QObject::connect(dialog, &TOptDlg::sendNewSettings, [this] { order << "new settings"; });
        QObject::connect(dialog, &TOptDlg::sendRefresh, [this] { order << "refresh"; });
        QObject::connect(dialog, &TOptDlg::sendClearCalculation, [this] { order << "clear"; });
        QObject::connect(dialog, &TOptDlg::sendActivateIsoTable, [this] { order << "chart"; });
    }
    // Zero means that the dialog has told the main window nothing at all, which is what the Cancel
    // cases check.
    int Total() const { return newSettings.count() + refresh.count() + clear.count() + activate.count(); }
    // Names in the order of emission, repeats included, so comparing the whole list also catches a
    // signal sent twice.
    QStringList order;
    QSignalSpy newSettings, refresh, clear, activate;
};

// Holds one dialog and one log at a time. A test may call Open() repeatedly; each call starts with
// a fresh dialog over the present globals and an empty log.
class PreferencesTest : public StartedWindowTest
{
public: // the tables of cases drive the dialog through the fixture
    void SetUp() override
    {
        // The base class starts the window first, so the values saved next are those the started
        // window works with.
        StartedWindowTest::SetUp();
        saved = {WorkInROOT, RootIniWritable, DefaultConfigurationFile, DefaultOptionFile};
        // The three pointers are dereferenced from here on. A fatal failure in SetUp() makes the
        // framework skip the test body, so no test runs with one of them null.
        ASSERT_TRUE(OptionsRecord && SchemeSettings && ResultColumnsLayout);
        // A known starting point: charge states off with the recommended
        // point counts in use.
        OptionsRecord->ChargeStateMode = 0;
        OptionsRecord->Reaction = 0;
        NPsimple = 64;
        NPcharge_states = 32;
        NPwedge = 16;
        // With charge states off the count in use is NPsimple. Both must be 64, or an OK without
        // any edit would already change the count.
        if (DistributionPointCount != 64) SetDistributionPointCount(64);
    }
    // The saved globals go back before the base class takes the window down. DebugDumpOn is not
    // saved but simply switched off, since a test may have turned it on.
    void TearDown() override
    {
        DebugDumpOn = 0;
        WorkInROOT = saved.workInRoot;
        RootIniWritable = saved.rootWritable;
        DefaultConfigurationFile = saved.configuration;
        DefaultOptionFile = saved.options;
        StartedWindowTest::TearDown();
    }
    // A new dialog over the current state, with its signals logged.
    void Open()
    {
        // The old dialog goes first and takes its connections with it. Only then is the old log
        // replaced, so no connected lambda outlives the log it writes to while a dialog is being
        // exchanged.
        dialog = std::make_unique<TOptDlg>();
        log = std::make_unique<SignalLog>(dialog.get());
        dialog->show();
    }
    // Looks in the current dialog only. A pointer obtained here is dead after the next Open(), so
    // widgets are looked up again after reopening.
    template <class T> T *W(const char *name) { return Child<T>(dialog.get(), name); }
    // As a user's click: the clicked() signal follows the state change.
    void Click(const char *name) { W<QAbstractButton>(name)->click(); }
    // The fixture still owns the dialog after it has closed, so result() and the log can be read
    // afterwards.
    void Ok() { Click("pbOk"); }
    static QString IniValue(const QString &key)
    {
        // A new QSettings object is made for each question, and a missing key or file gives an
        // empty string.
        return QSettings(IniFilePath, QSettings::IniFormat).value(key).toString();
    }
    // The main window's option file, absolute.
    QString OptionFile() const
    {
        QString file = window->files.OptionFileName;
        // A relative name counts from OptionsFolder; an absolute one is returned unchanged.
        if (QDir::isRelativePath(file)) file = OptionsFolder + "/" + file;
        return file;
    }
    static QByteArray Contents(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened gives the same empty array as an empty file, so callers
        // that care check for existence or emptiness themselves.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The member order must match the braced list assigned in SetUp().
    struct
    {
        int32_t workInRoot;
        bool rootWritable;
        QString configuration, options;
    } saved;
    std::unique_ptr<TOptDlg> dialog;
    std::unique_ptr<SignalLog> log;
};

// ---------------------------------------------------------------------------
// Filling
// ---------------------------------------------------------------------------

TEST_F(PreferencesTest, FormShowsTheGlobalState)
{
    OptionsRecord->threshold = 1e-10;
    OptionsRecord->CrossSection_FitFile = 0;
    OptionsRecord->display1 = 3;
    OptionsRecord->display2 = 6;
    OptionsRecord->navigation = 1;
    OptionsRecord->sound = 0;
    // One path is relative and the other absolute; both labels must show the bare file name,
    // "Q5800_2019.wcn" and "DOKA_2021.wopt".
    DefaultConfigurationFile = "BRAL/Q5800_2019.wcn";
    DefaultOptionFile = "/somewhere/options/DOKA_2021.wopt";
    Open();
    EXPECT_EQ(dialog->objectName(), "TOptDlg");
    EXPECT_EQ(dialog->windowTitle(), "Preferences");
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(W<QLineEdit>("edit_OPT_THRESHOLD")->text(), "1.0e-10");
    EXPECT_EQ(W<QLabel>("label_OPTIONS_START")->text(), "Q5800_2019.wcn");
    EXPECT_EQ(W<QLabel>("label_OPTIONS_START_OPT")->text(), "DOKA_2021.wopt");
    EXPECT_TRUE(W<QRadioButton>("rB_OPT_CHARGE_NO")->isChecked());
    EXPECT_TRUE(W<QRadioButton>("rB_OPT_CS_FIT")->isChecked());
    EXPECT_TRUE(W<QCheckBox>("cB_OPT_NAVIGATION")->isChecked());
    EXPECT_FALSE(W<QCheckBox>("cB_OPT_SOUND")->isChecked());
    EXPECT_FALSE(W<QCheckBox>("cbDefault")->isChecked());
    EXPECT_EQ(W<QPushButton>("pbOk")->text(), "  OK");
    EXPECT_TRUE(W<QPushButton>("pbOk")->isDefault()); // Enter in the threshold field is OK
    EXPECT_EQ(W<QPushButton>("pbCancel")->text(), "  Cancel");
    EXPECT_EQ(W<QPushButton>("pbHelp")->text(), "  Help");

    // Seven point counts in each combo, the recommended ones selected.
    for (const char *name : {"cmb_OPT_NPsimple", "cmb_OPT_NPcharge", "cmb_OPT_NPwedge"}) {
        // Other tests choose counts by index in this list: 0 is 16, 1 is 32, 3 is 128, 4 is 256
        // and 6 is 1024.
        auto *combo = W<QComboBox>(name);
        ASSERT_EQ(combo->count(), 7) << name;
        EXPECT_EQ(combo->itemText(0), "16");
        EXPECT_EQ(combo->itemText(6), "1024");
    }
    EXPECT_EQ(W<QComboBox>("cmb_OPT_NPsimple")->currentText(), "64");
    EXPECT_EQ(W<QComboBox>("cmb_OPT_NPcharge")->currentText(), "32");
    EXPECT_EQ(W<QComboBox>("cmb_OPT_NPwedge")->currentText(), "16");

    // One display item per result column: the general ones by title, block
    // columns as "block - title".
    const auto &columns = ResultColumnsLayout->descriptors;
    auto *display1 = W<QComboBox>("cmb_OPT_CALC1");
    ASSERT_EQ(display1->count(), int(columns.size()));
    EXPECT_EQ(W<QComboBox>("cmb_OPT_CALC2")->count(), int(columns.size()));
    EXPECT_EQ(display1->itemText(0), QString::fromUtf8(columns[0].Title));
    // An item's index is its column's index in the descriptors, which is why display1 and display2
    // can be compared with currentIndex() directly. The first column with a block name is enough
    // to check the joined form, so the loop stops there.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].BlockName) {
            EXPECT_EQ(display1->itemText(int(i)),
                      QString("%1 - %2").arg(columns[i].BlockName, columns[i].Title));
            break;
        }
    EXPECT_EQ(display1->currentIndex(), 3);
    EXPECT_EQ(W<QComboBox>("cmb_OPT_CALC2")->currentIndex(), 6);

    // The picture of the dialog.
    QApplication::processEvents();
    // Pending show and layout events were handled just before, so the grab has the finished form.
    // Only the existence of the picture is checked, not its content.
    const QString picture = gui_test::SaveGrab(dialog.get(), "preferences_dialog");
    EXPECT_TRUE(QFile::exists(picture));
}

TEST_F(PreferencesTest, ThresholdFieldShowsOneDecimalAndTakesOnlyNumbers)
{
    // The text has one decimal and an exponent of at least two digits, so 5e-3 is shown as
    // "5.0e-03".
    struct
    {
        double value;
        const char *shown;
    } shown[] = {{1e-10, "1.0e-10"}, {5e-3, "5.0e-03"}, {2.5e+4, "2.5e+04"}};
    for (const auto &c : shown) {
        OptionsRecord->threshold = c.value;
        Open();
        EXPECT_EQ(W<QLineEdit>("edit_OPT_THRESHOLD")->text(), c.shown);
    }
    const QValidator *validator = W<QLineEdit>("edit_OPT_THRESHOLD")->validator();
    ASSERT_TRUE(validator);
    // Only the Acceptable state counts as taken, so a text that is merely Intermediate is expected
    // as false. Four decimals pass, as in 3.1416, while the five of 1.23456 do not, and neither
    // does a negative number.
    struct
    {
        const char *text;
        bool acceptable;
    } typed[] = {{"1.0e-10", true}, {"3.1416", true}, {"1e10", true}, {"-1", false}, {"abc", false},
                 {"1.23456", false}};
    for (const auto &c : typed) {
        // validate() takes the text and the cursor position by non-const reference, so each case
        // needs its own variables.
        QString text = c.text;
        int position = 0;
        EXPECT_EQ(validator->validate(text, position) == QValidator::Acceptable, c.acceptable) << c.text;
    }
}

TEST_F(PreferencesTest, PointCountsBeyondTheTableTakeTheNextOrTheFallback)
{
    // A count missing from the list moves up to the next entry: 100 becomes 128 for all three.
    // Past the last entry, 1024, a fallback is used instead: 2000 becomes 128 for NPsimple but 64
    // for the other two. The ends of the list, 16 and 1024, stay as they are.
    struct
    {
        int current;
        const char *simpleShown;
        int simple, others;
    } cases[] = {{100, "128", 128, 128}, {2000, "128", 128, 64}, {16, "16", 16, 16}, {1024, "1024", 1024, 1024}};
    for (const auto &c : cases) {
        NPsimple = NPcharge_states = NPwedge = c.current;
        Open();
        EXPECT_EQ(W<QComboBox>("cmb_OPT_NPsimple")->currentText(), c.simpleShown) << c.current;
        // No combo is touched here. OK stores what the combos show, so an unlisted count is
        // replaced even without an edit.
        Ok();
        EXPECT_EQ(NPsimple, c.simple) << c.current;
        EXPECT_EQ(NPcharge_states, c.others) << c.current;
        EXPECT_EQ(NPwedge, c.others) << c.current;
        // The count in use follows NPsimple because SetUp() left the charge states off.
        EXPECT_EQ(DistributionPointCount, c.simple) << c.current;
    }
}

// ---------------------------------------------------------------------------
// OK: what it tells the main window
// ---------------------------------------------------------------------------

TEST_F(PreferencesTest, OkSignalsFollowWhatChanged)
{
    // Every expected list ends in exactly one of "clear" and "chart": either the calculation is
    // dropped or the chart is activated. "new settings" comes only with the charge-state switch.
    // That switch clears only if the count in use changes with it: going from 64 to 32 points
    // does, while 64 to 64 ends in "chart".
    struct Case
    {
        const char *name;
        int chargeCount; // NPcharge_states before
        std::function<void(PreferencesTest &)> edit;
        QStringList expected;
        // DistributionPointCount after OK. It is NPcharge_states once charge states are on,
        // otherwise NPsimple, so choosing index 3 for the latter gives 128.
        int pointsAfter;
    } cases[] = {
        {"no change", 32, [](PreferencesTest &) {}, {"chart"}, 64},
        {"charge states on, fewer points", 32, [](PreferencesTest &t) { t.Click("rB_OPT_CHARGE_YES"); },
         {"new settings", "refresh", "clear"}, 32},
        {"charge states on, same points", 64, [](PreferencesTest &t) { t.Click("rB_OPT_CHARGE_YES"); },
         {"new settings", "chart"}, 64},
        {"wedge points only", 32,
         [](PreferencesTest &t) { t.W<QComboBox>("cmb_OPT_NPwedge")->setCurrentIndex(4); }, {"chart"}, 64},
        {"navigation map", 32, [](PreferencesTest &t) { t.Click("cB_OPT_NAVIGATION"); }, {"refresh", "chart"},
         64},
        {"calculation time", 32, [](PreferencesTest &t) { t.Click("cB_OPT_SHOW_TIME"); }, {"clear"}, 64},
        {"edge effect", 32, [](PreferencesTest &t) { t.Click("rB_OPTION_EDGE_NO"); }, {"clear"}, 64},
        {"sound and logos", 32,
         [](PreferencesTest &t) {
             // Two switches that both call for a repaint are changed together, and the expected
             // list still has a single "refresh".
             t.Click("cB_OPT_SOUND");
             t.Click("cB_OPT_LAB");
         },
         {"refresh", "chart"}, 64},
        {"points of the mode in use", 32,
         [](PreferencesTest &t) { t.W<QComboBox>("cmb_OPT_NPsimple")->setCurrentIndex(3); },
         {"refresh", "clear"}, 128},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The OK of the previous row stored its edits in these globals, so every row starts by
        // setting them again. Without this a click would toggle from an unknown state and the
        // expected signals would not hold.
        OptionsRecord->ChargeStateMode = 0;
        OptionsRecord->CutEdgeEffect = 1;
        OptionsRecord->ShowTime = 0;
        NPsimple = 64;
        NPcharge_states = c.chargeCount;
        NPwedge = 16;
        SetDistributionPointCount(64);
        // With the old file gone, its existence after OK shows that this very OK wrote it, even in
        // the row without a change.
        QFile::remove(IniFilePath);
        Open();
        c.edit(*this);
        Ok();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(log->order, c.expected);
        EXPECT_EQ(DistributionPointCount, c.pointsAfter);
        EXPECT_TRUE(QFile::exists(IniFilePath));
    }
    // The last row leaves the wedge combo alone, so its OK stored the 16 set at the start of the
    // round.
    EXPECT_EQ(NPwedge, 16);
}

TEST_F(PreferencesTest, OkWithoutChangeRewritesTheIniFile)
{
    OptionsRecord->navigation = 1;
    // The file is given values that differ from those in memory, 0 against 1 for navigation, so
    // finding the memory's values later proves a rewrite. Each temporary QSettings writes its
    // value out when it is destroyed at the end of the statement.
    QSettings(IniFilePath, QSettings::IniFormat).setValue("Display/navigation", 0);
    QSettings(IniFilePath, QSettings::IniFormat).setValue("DefaultFiles/Configuration", "stale.wcn");
    const QString configuration = DefaultConfigurationFile;
    Open();
    Ok();
    EXPECT_EQ(log->order, QStringList{"chart"});
    EXPECT_EQ(IniValue("Display/navigation"), "1");
    EXPECT_EQ(IniValue("DefaultFiles/Configuration"), configuration);
}

TEST_F(PreferencesTest, RigidityReferenceDependsOnTheMechanism)
{
    // The mechanism decides which of two fields OK writes. Where the left and right peaks are
    // enabled it is BrhoMaxMeanLeftRight, with 0 for maximum, 2 for left and 3 for right;
    // otherwise it is BrhoMaxMean, with 0 for maximum and 1 for mean. The other field keeps its
    // starting value: mechanism 2 with "left" gives 1 and 2.
    struct
    {
        int reaction;
        const char *chosen;
        bool peaksEnabled;
        int mean, leftRight;
    } cases[] = {
        {0, "rB_OPT_BRHO_MAX", false, 0, 3},   // fragmentation: maximum or mean only
        {1, "rB_OPT_BRHO_MAX", false, 0, 3},   // fusion residues
        {2, "rB_OPT_BRHO_LEFT", true, 1, 2},   // fusion-fission
        {3, "rB_OPT_BRHO_MAX", true, 1, 0},    // Coulomb fission
        {7, "rB_OPT_BRHO_RIGHT", true, 1, 3},  // two-body reactions
        {8, "rB_OPT_BRHO_MEAN", false, 1, 3},  // ISOL
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reaction);
        OptionsRecord->Reaction = c.reaction;
        // The starting pair 1 and 3 stands for mean in one field and right in the other, so the
        // button checked on opening shows which field the dialog has read.
        OptionsRecord->BrhoMaxMean = 1;
        OptionsRecord->BrhoMaxMeanLeftRight = 3;
        Open();
        EXPECT_EQ(W<QRadioButton>("rB_OPT_BRHO_LEFT")->isEnabled(), c.peaksEnabled);
        EXPECT_EQ(W<QRadioButton>("rB_OPT_BRHO_RIGHT")->isEnabled(), c.peaksEnabled);
        // The stored reference of the mechanism's kind is the one checked.
        EXPECT_TRUE(W<QRadioButton>(c.peaksEnabled ? "rB_OPT_BRHO_RIGHT" : "rB_OPT_BRHO_MEAN")->isChecked());
        Click(c.chosen);
        Ok();
        EXPECT_EQ(OptionsRecord->BrhoMaxMean, c.mean);
        EXPECT_EQ(OptionsRecord->BrhoMaxMeanLeftRight, c.leftRight);
        // Mechanisms 7 and 8 choose the reference that is already stored. OK must then send no
        // "clear", because the calculation is still valid.
        const bool changed = c.mean != 1 || c.leftRight != 3;
        EXPECT_EQ(log->clear.count(), changed ? 1 : 0);
    }
    OptionsRecord->Reaction = 0;
}

TEST_F(PreferencesTest, ThresholdIsAtLeastTheFloor)
{
    // Empty, blank, zero and too small input all end at 1e-30, so the stored threshold is never
    // zero. Values above the floor are stored as typed.
    struct
    {
        const char *text;
        double stored;
    } cases[] = {{"", 1e-30}, {"   ", 1e-30}, {"0", 1e-30}, {"1e-40", 1e-30}, {"2.5e-7", 2.5e-7}, {"1.0e-10", 1e-10}};
    for (const auto &c : cases) {
        // This value is none of the expected results, so a match can only come from the OK below.
        OptionsRecord->threshold = 1e-3;
        Open();
        // setText() does not ask the validator, so even the blank text gets into the field.
        W<QLineEdit>("edit_OPT_THRESHOLD")->setText(c.text);
        Ok();
        EXPECT_DOUBLE_EQ(OptionsRecord->threshold, c.stored) << '"' << c.text << '"';
    }
    // A field the user emptied by keys.
    Open();
    auto *field = W<QLineEdit>("edit_OPT_THRESHOLD");
    field->selectAll();
    // The same empty field is reached here through key events, the way a user would get there,
    // instead of through setText().
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_TRUE(field->text().isEmpty());
    Ok();
    EXPECT_DOUBLE_EQ(OptionsRecord->threshold, 1e-30);
}

TEST_F(PreferencesTest, SwitchesReachTheirVariables)
{
    // Each row pairs a check box with a function that reads its variable. A function is needed
    // because the value is read twice, before the click and after OK, and the variables live in
    // different places.
    struct Switch
    {
        const char *box;
        std::function<int32_t()> value;
    } switches[] = {
        {"cB_OPT_NAVIGATION", [] { return OptionsRecord->navigation; }},
        {"cB_OPT_SPECTROMETER_SCHEME", [] { return SchemeSettings->SchemeWork; }},
        {"cB_OPT_ANIMATION", [] { return OptionsRecord->Animation3d; }},
        {"cB_OPT_LAB", [] { return OptionsRecord->ShowLab; }},
        {"cB_OPT_SOUND", [] { return OptionsRecord->sound; }},
        {"cB_OPT_SHOW_FIT", [] { return OptionsRecord->ShowFit; }},
        {"cB_OPT_SCATTERING", [] { return OptionsRecord->Scattering; }},
        {"cB_OPT_SHOW_TIME", [] { return OptionsRecord->ShowTime; }},
        // the request the next charge-state run reads (it opens the statistics window)
        {"cB_OPT_DEBUG_CSO", [] { return OptionsRecord->ShowChargeStateOptimum; }},
        {"cB_OPT_DEBUG", [] { return int32_t(DebugDumpOn); }},
        {"cB_OPT_SHOW_AA", [] { return OptionsRecord->AA_show; }},
        {"cB_OPT_ANGLE_TARGET_STRIPPER", [] { return OptionsRecord->AngleTargetStripper; }},
    };
    // The starting state of a switch does not matter: the box must first agree with its variable,
    // and after one click OK must store the opposite, as exactly 0 or 1.
    for (const Switch &s : switches) {
        Open();
        const bool before = W<QCheckBox>(s.box)->isChecked();
        EXPECT_EQ(s.value() != 0, before) << s.box;
        Click(s.box);
        Ok();
        EXPECT_EQ(s.value(), before ? 0 : 1) << s.box;
    }
    DebugDumpOn = 0;
    OptionsRecord->ShowChargeStateOptimum = 0;

    // The display items and the cross-section source.
    Open();
    W<QComboBox>("cmb_OPT_CALC1")->setCurrentIndex(5);
    W<QComboBox>("cmb_OPT_CALC2")->setCurrentIndex(0);
    // Clicks the source that is not in use, so that OK sees a real change.
    Click(OptionsRecord->CrossSection_FitFile ? "rB_OPT_CS_FIT" : "rB_OPT_CS_FILE");
    // Worked out before OK, which overwrites the field it is derived from.
    const int32_t source = OptionsRecord->CrossSection_FitFile ? 0 : 1;
    Ok();
    EXPECT_EQ(OptionsRecord->display1, 5);
    EXPECT_EQ(OptionsRecord->display2, 0);
    EXPECT_EQ(OptionsRecord->CrossSection_FitFile, source);
    // The changed source asks for "clear". The display items set in the same OK add neither
    // "refresh" nor "chart".
    EXPECT_EQ(log->order, QStringList{"clear"});
}

TEST_F(PreferencesTest, CrossSectionFileButtonFollowsTheSource)
{
    OptionsRecord->CrossSection_FitFile = 0;
    Open();
    // This pointer serves the first dialog only, where the button has to follow the radio buttons
    // at once. After the second Open() it is looked up again.
    auto *button = W<QPushButton>("pB_PREF_FILE_CS");
    EXPECT_FALSE(button->isEnabled());
    Click("rB_OPT_CS_FILE");
    EXPECT_TRUE(button->isEnabled());
    Click("rB_OPT_CS_FIT");
    EXPECT_FALSE(button->isEnabled());
    OptionsRecord->CrossSection_FitFile = 1;
    Open();
    EXPECT_TRUE(W<QPushButton>("pB_PREF_FILE_CS")->isEnabled());
}

// ---------------------------------------------------------------------------
// Working folder and start-up files
// ---------------------------------------------------------------------------

TEST_F(PreferencesTest, WorkingFolderChoiceNeedsAWritableRootFolder)
{
    // Without a writable root folder both choices are disabled, yet the one in force stays checked
    // so that the user can still see it.
    for (bool writable : {false, true}) {
        RootIniWritable = writable;
        WorkInROOT = 0;
        Open();
        EXPECT_EQ(W<QLabel>("label_OPTIONS_PRIVILEGIES")->text(), writable ? "Yes" : "No");
        EXPECT_EQ(W<QRadioButton>("rB_OPT_MYDOC")->isEnabled(), writable);
        EXPECT_EQ(W<QRadioButton>("rB_OPT_ROOT")->isEnabled(), writable);
        EXPECT_TRUE(W<QRadioButton>("rB_OPT_MYDOC")->isChecked());
    }
}

TEST_F(PreferencesTest, ChangedWorkingFolderAsksForARestartOnceOnOk)
{
    RootIniWritable = true;
    WorkInROOT = 0;
    // Cancel comes first because OK leaves WorkInROOT at 1, and both rounds need to start from 0.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Declared before the script, whose handlers write to it by reference, so it outlives
        // them.
        QStringList boxes;
        gui_test::DialogScript<QMessageBox> script(
            {[&](QMessageBox *b) {
                 boxes << b->windowTitle() + "|" + b->text();
                 b->button(QMessageBox::Ok)->click();
             },
             [&](QMessageBox *b) {
                 // Takes a second box if one should come. Its title would make the list longer
                 // than the single expected entry, which is how "once" is checked.
                 boxes << b->windowTitle();
                 b->button(QMessageBox::Ok)->click();
             }});
        Open();
        Click("rB_OPT_ROOT");
        Click(ok ? "pbOk" : "pbCancel");
        // Gives a box that is shown late, after the dialog has closed, time to appear and be
        // recorded.
        QTest::qWait(30);
        if (ok) {
            EXPECT_EQ(boxes, QStringList{"WAVO++ work directory has been changed|It is necessary to restart "
                                         "WAVO<sup>++</sup><br> to make effective some of your changes!"});
            EXPECT_EQ(WorkInROOT, 1);
            // The root copy of the ini file says so for the next start.
            EXPECT_EQ(QSettings(RootFolder + "wavopp.ini", QSettings::IniFormat).value("Version/WorkInROOT"),
                      1);
        } else {
            EXPECT_TRUE(boxes.isEmpty());
            EXPECT_EQ(WorkInROOT, 0);
            EXPECT_EQ(log->Total(), 0);
        }
    }
    // Reopened: the choice stands and going back asks again.
    Open();
    EXPECT_TRUE(W<QRadioButton>("rB_OPT_ROOT")->isChecked());
}

TEST_F(PreferencesTest, BrowseChoosesStartupFilesOnlyForOk)
{
    ASSERT_TRUE(QDir().mkpath(ConfigFolder));
    ASSERT_TRUE(QDir().mkpath(OptionsFolder));
    const QString configuration = ConfigFolder + "/beam time.wcn";
    const QString options = OptionsFolder + "/quiet.wopt";
    for (const QString &f : {configuration, options}) {
        // Opening for writing creates the files empty; the test uses only their names.
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString before = DefaultConfigurationFile;

    // A cancelled file dialog changes nothing.
    Open();
    const QString label = W<QLabel>("label_OPTIONS_START")->text();
    QString startFolder;
    {
        // The empty name stands for a cancelled file dialog. The answer lives only as long as this
        // block, so the next click gets its own.
        auto answer = gui_test::AnswerFileDialog("", &startFolder);
        Click("pB_OPTION_BROWSE");
    }
    // Comparing as QDir ignores differences in spelling, such as a trailing slash.
    EXPECT_EQ(QDir(startFolder), QDir(ConfigFolder));
    EXPECT_EQ(W<QLabel>("label_OPTIONS_START")->text(), label);

    // Chosen, then Cancel: the label shows it, the global keeps its value.
    {
        auto answer = gui_test::AnswerFileDialog(configuration);
        Click("pB_OPTION_BROWSE");
    }
    EXPECT_EQ(W<QLabel>("label_OPTIONS_START")->text(), "beam time.wcn");
    Click("pbCancel");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(DefaultConfigurationFile, before);

    // Chosen, then OK: both files become the start-up files, kept in the ini
    // file relative to their folders.
    Open();
    {
        auto answer = gui_test::AnswerFileDialog(configuration);
        Click("pB_OPTION_BROWSE");
    }
    {
        auto answer = gui_test::AnswerFileDialog(options, &startFolder);
        Click("pB_OPTION_BROWSE_OPT");
    }
    EXPECT_EQ(QDir(startFolder), QDir(OptionsFolder));
    EXPECT_EQ(W<QLabel>("label_OPTIONS_START_OPT")->text(), "quiet.wopt");
    Ok();
    EXPECT_EQ(IniValue("DefaultFiles/Configuration"), "beam time.wcn");
    EXPECT_EQ(IniValue("DefaultFiles/OptionFile"), "quiet.wopt");
}

// ---------------------------------------------------------------------------
// Cancel and "Make default"
// ---------------------------------------------------------------------------

TEST_F(PreferencesTest, CancelCloseAndEscLeaveEverything)
{
    // Three ways of leaving without OK, which must all count as Rejected.
    const std::pair<const char *, std::function<void(PreferencesTest &)>> endings[] = {
        {"Cancel", [](PreferencesTest &t) { t.Click("pbCancel"); }},
        {"close", [](PreferencesTest &t) { t.dialog->close(); }},
        {"Esc", [](PreferencesTest &t) { QTest::keyClick(t.dialog.get(), Qt::Key_Escape); }},
    };
    for (const auto &[name, end] : endings) {
        SCOPED_TRACE(name);
        OptionsRecord->threshold = 1e-10;
        const int32_t navigation = OptionsRecord->navigation;
        // Removed so that a file found afterwards could only come from this dialog.
        QFile::remove(IniFilePath);
        Open();
        W<QLineEdit>("edit_OPT_THRESHOLD")->setText("3e-3");
        Click("rB_OPT_CHARGE_YES");
        Click("cB_OPT_NAVIGATION");
        W<QComboBox>("cmb_OPT_NPsimple")->setCurrentIndex(6);
        // "Make default" is ticked as well: Cancel must win over it and write nothing.
        Click("cbDefault");
        end(*this);
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(log->Total(), 0);
        // Compared exactly, without a tolerance, since a value that nobody has written again
        // cannot have moved.
        EXPECT_EQ(OptionsRecord->threshold, 1e-10);
        EXPECT_EQ(OptionsRecord->ChargeStateMode, 0);
        EXPECT_EQ(OptionsRecord->navigation, navigation);
        EXPECT_EQ(NPsimple, 64);
        EXPECT_EQ(DistributionPointCount, 64);
        EXPECT_FALSE(QFile::exists(IniFilePath));
    }
}

// Every group is marked, not only the preferences' own: the scattering switch
// lives in "Mechanism" and would otherwise never reach the file.
TEST_F(PreferencesTest, MakeDefaultMarksEveryOptionGroupForThePeriodicWrite)
{
    const QString file = OptionFile();
    ASSERT_FALSE(file.isEmpty());

    // Without the box the option file is left alone.
    const QByteArray before = Contents(file);
    Open();
    // Changes a real option, so the unchanged file below shows that OK alone does not write option
    // files.
    Click("cB_OPT_SHOW_AA");
    Ok();
    EXPECT_EQ(Contents(file), before);

    QFile::remove(file);
    // With this mechanism the left and right peaks can be chosen, so the click on "left" below is
    // stored as 2 in BrhoMaxMeanLeftRight.
    OptionsRecord->Reaction = 3;
    Open();
    W<QLineEdit>("edit_OPT_THRESHOLD")->setText("2.5e-7");
    Click("rB_OPT_CHARGE_YES");
    // The indices 4, 1 and 0 stand for 256, 32 and 16 points, the counts expected after the file
    // is read back.
    W<QComboBox>("cmb_OPT_NPsimple")->setCurrentIndex(4);
    W<QComboBox>("cmb_OPT_NPcharge")->setCurrentIndex(1);
    W<QComboBox>("cmb_OPT_NPwedge")->setCurrentIndex(0);
    Click("rB_OPT_BRHO_LEFT");
    Click("rB_OPT_CS_FIT");
    Click("cB_OPT_SCATTERING");
    Click("cB_OPT_SHOW_TIME");
    Click("cB_OPT_DEBUG_CSO");
    W<QComboBox>("cmb_OPT_CALC1")->setCurrentIndex(4);
    Click("cbDefault");
    Ok();
    // Marked only: the main window's periodic check writes the file.
    EXPECT_FALSE(QFile::exists(file));
    // The marks are single bits spread over two words, 31 in the first and 2 in the second. All of
    // them have to be set.
    EXPECT_EQ(OptionsChangedFlags[0], 0x7fffffffu);
    EXPECT_EQ(OptionsChangedFlags[1], 3u);
    // The periodic check is called directly, so the test need not wait for it. It writes the file
    // and takes the marks away again.
    window->refresh_bmpLab();
    EXPECT_EQ(OptionsChangedFlags[0], 0u);
    ASSERT_TRUE(QFile::exists(file));
    const QStringList groups = QSettings(file, QSettings::IniFormat).childGroups();
    for (const char *group : {"Distribution", "Display", "Resolution", "Plots", "Evaporation", "Mechanism",
                              "Fission", "CSfile", "SecReactions", "MC_options", "RayFile", "Levmar"})
        EXPECT_TRUE(groups.contains(group)) << group;

    // Other values in memory, then the file read back.
    const int32_t scattering = OptionsRecord->Scattering;
    OptionsRecord->threshold = 1;
    OptionsRecord->ChargeStateMode = 0;
    OptionsRecord->BrhoMaxMeanLeftRight = 0;
    OptionsRecord->CrossSection_FitFile = 1;
    OptionsRecord->Scattering = !scattering;
    OptionsRecord->ShowTime = 0;
    OptionsRecord->display1 = 0;
    // None of the three counts was saved as 1024, so each one must come from the file.
    NPsimple = NPcharge_states = NPwedge = 1024;
    ReadOptionsFile(file);
    EXPECT_DOUBLE_EQ(OptionsRecord->threshold, 2.5e-7);
    EXPECT_EQ(OptionsRecord->ChargeStateMode, 1);
    EXPECT_EQ(NPsimple, 256);
    EXPECT_EQ(NPcharge_states, 32);
    EXPECT_EQ(NPwedge, 16);
    EXPECT_EQ(OptionsRecord->BrhoMaxMeanLeftRight, 2);
    EXPECT_EQ(OptionsRecord->CrossSection_FitFile, 0);
    EXPECT_EQ(OptionsRecord->Scattering, scattering);
    EXPECT_EQ(OptionsRecord->ShowTime, 1);
    EXPECT_EQ(OptionsRecord->display1, 4);
    // The debugging switch lives in no file and is off after a read.
    EXPECT_EQ(OptionsRecord->ShowChargeStateOptimum, 0);
    OptionsRecord->Reaction = 0;
}

// ---------------------------------------------------------------------------
// The other option dialogs
// ---------------------------------------------------------------------------

TEST_F(PreferencesTest, OptionButtonsOpenTheirDialogsModally)
{
    // The class names are compared as text through the meta object, which lets one loop handle six
    // unrelated dialog types.
    struct
    {
        const char *button;
        const char *className;
    } buttons[] = {{"pB_OPT_PLOT_OPTIONS", "TOplotDlg"},
                   {"pB_OPT_SCHEME", "TSchemeOptDlg"},
                   {"pB_OPT_OPTTARGET", "TOptTargetDlg"},
                   {"pB_PREF_FILE_CS", "TCSfileDlg"},
                   {"pB_OPT_LOCATIONS", "d_Option_location"},
                   {"pB_OPT_FONT_SIZE", "d_Option_size"}};
    // The cross-section file button is enabled only with this source, and click() does nothing on
    // a disabled button.
    OptionsRecord->CrossSection_FitFile = 1;
    Open();
    dialog->hide(); // the only dialog the answer may see is the one opened
    for (const auto &b : buttons) {
        // Empty at the start of each round, so a button that opens nothing fails the comparison
        // instead of passing on the previous name.
        QString seen;
        bool modal = false, parentless = false;
        auto answer = gui_test::WhenShown<QDialog>([&](QDialog *d) {
            seen = d->metaObject()->className();
            modal = d->windowModality() == Qt::ApplicationModal;
            parentless = d->parentWidget() == nullptr;
            // Ends the modal dialog. Until then the Click() below does not return, which is why
            // the answer is set up before it.
            d->reject();
        });
        Click(b.button);
        EXPECT_EQ(seen, b.className);
        EXPECT_TRUE(modal) << b.button;
        EXPECT_TRUE(parentless) << b.button;
    }
    // The dialogs were all rejected, so the preferences had nothing to pass on.
    EXPECT_EQ(log->Total(), 0);
}

TEST_F(PreferencesTest, AcceptedLocationsRefreshAndFontSizeWritesTheIni)
{
    Open();
    {
        auto answer = gui_test::WhenShown<d_Option_location>(
            [](d_Option_location *d) { d->findChild<QPushButton *>("pbOk")->click(); });
        Click("pB_OPT_LOCATIONS");
    }
    // The refresh comes as soon as the locations are accepted, without waiting for the OK of the
    // preferences.
    EXPECT_EQ(log->order, QStringList{"refresh"});

    QFile::remove(IniFilePath);
    gui_test::BoxSeen box;
    {
        // Two answers are set up before the one click: the size dialog comes first, and accepting
        // it brings up the message box.
        auto size = gui_test::WhenShown<d_Option_size>([](d_Option_size *d) {
            d->findChild<QLineEdit *>("leSize")->setText("13");
            d->findChild<QPushButton *>("pbOk")->click();
        });
        auto message = gui_test::AnswerMessageBox(QMessageBox::Ok, &box);
        Click("pB_OPT_FONT_SIZE");
    }
    EXPECT_EQ(box.title, "Font size changed!");
    EXPECT_EQ(IniValue("font/size"), "13");
    // Still the one entry from the locations above: a new font size goes to the ini file and sends
    // no signal.
    EXPECT_EQ(log->order, QStringList{"refresh"});

    // Refused: no message, no ini file.
    QFile::remove(IniFilePath);
    box = {};
    {
        auto size = gui_test::WhenShown<d_Option_size>([](d_Option_size *d) { d->reject(); });
        auto message = gui_test::AnswerMessageBox(QMessageBox::Ok, &box);
        Click("pB_OPT_FONT_SIZE");
        // Leaves time for a message that might come late, so that its absence below means
        // something.
        QTest::qWait(30);
    }
    EXPECT_FALSE(box.shown);
    EXPECT_FALSE(QFile::exists(IniFilePath));
}

// The Preferences command opens the dialog modally and its OK reaches the
// main window's slots.
TEST_F(PreferencesTest, MenuCommandRunsTheDialog)
{
    const int repaints = window->ChartRepaintCount();
    bool opened = false;
    // The main window creates this dialog itself, so the fixture's dialog and log take no part and
    // the button is searched for in the dialog passed in.
    auto answer = gui_test::WhenShown<TOptDlg>([&](TOptDlg *d) {
        opened = d->windowModality() == Qt::ApplicationModal && !d->parentWidget();
        d->findChild<QPushButton *>("pbOk")->click();
    });
    window->findChild<QAction *>("action_Preferences")->trigger();
    EXPECT_TRUE(opened);
    EXPECT_GT(window->ChartRepaintCount(), repaints);
}

} // namespace

// Every value the window lets in (each cell at both ends of its validator,
// each combo choice and radio button), stored by OK with "Make default",
// comes back from the preferences and the option file through their readers
// without a word: each file written again after the reading is the one
// written.
TEST_F(PreferencesTest, EveryValueTheWindowLetsInComesBackFromItsFiles)
{
    using namespace dialog_settings;
    BoxAnswerer boxes;
    const QString file = OptionFile();
    ASSERT_FALSE(file.isEmpty());
    Open();
    // Collected from a dialog that is then thrown away; every setting is applied later to a newly
    // opened one.
    const std::vector<Setting> settings = SettingsOf(*dialog);
    dialog->reject();
    // Guards the loop below, which would pass without checking anything if the list came back
    // empty.
    EXPECT_GT(settings.size(), 30u);
    MessageRecorder gui;
    int serial = 0;
    // Nothing is reset between rounds, so each setting is stored on top of those before it.
    for (const Setting &s : settings) {
        SCOPED_TRACE(SetText(s).toStdString());
        Open();
        Apply(*dialog, s);
        Click("cbDefault");
        Ok();
        window->refresh_bmpLab(); // the periodic write of the marked groups
        // Both files are copied before the readers run, so the comparison is with what OK and the
        // periodic write produced.
        const QByteArray ini = Contents(IniFilePath), options = Contents(file);
        ASSERT_FALSE(ini.isEmpty());
        ASSERT_FALSE(options.isEmpty());
        // Anything said while storing is dropped, so that only messages from the two readers
        // count.
        gui.messages.clear();
        ReadOptionsFile(file);
        ReadIniSettings();
        EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
        ASSERT_TRUE(WriteIniSettings());
        // The file is written again from the values just read. An empty result means there is no
        // differing line, so a value that was rounded, clipped or lost on reading would show up
        // here by its line.
        EXPECT_EQ(FirstLineDifference(Contents(IniFilePath).toStdString(), ini.toStdString()), "");
        // The second copy goes next to the original under a numbered name, which leaves the
        // original in place for the comparison.
        const QString again = QFileInfo(file).path() + QString("/again%1.wopt").arg(serial++);
        WriteOptionsFile(&again, true);
        ASSERT_FALSE(LastOptionsWriteFailed());
        EXPECT_EQ(FirstLineDifference(Contents(again).toStdString(), options.toStdString()), "");
        QFile::remove(again);
    }
}
