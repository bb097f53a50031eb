// The "Isotopes" window: its form, the options it shows and sets, the chart
// code and discovery mark of one nucleus with their files, the colours of a
// decay-mode code, Cancel, close and OK, and the search of particle-bound
// nuclei and its undo on a small hand-made chart, with the decay-mode table
// reader.
#include "support/bound_search_chart.h"
#include "support/box_answerer.h"
#include "support/file_size_limit.h"
#include "support/form_entries.h"
#include "support/message_recorder.h"
#include "support/radioactivity_calculator_fixture.h"
#include "support/text_files.h"

#include "core/nucleardata/bound_search.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "databases/d_isotop_branch.h"
#include "databases/tisotop_dlg.h"
#include "databases/tisotop_ex_dlg.h"
#include "files/ini_settings.h"
#include "widgets/tmygauge.h"

#include "databases/ui_tisotop_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Object name, class and text of each widget the form is checked for; a null text stands where
// there is no caption to compare, as with the combo boxes and the edit. The same table serves
// before and after retranslateUi, so a caption changed in the form needs one change here.
const FormEntry IsotopesEntries[] = {
    {"widget_cn", "QWidget", nullptr},
    {"groupBox_6", "QGroupBox", "Selected isotope"},
    {"cmb_CN_ISO_CB", "QComboBox", nullptr},
    {"pB_CN_ISO_CHANGE", "QCommandLinkButton", "    Change"},
    {"pB_RenewScene", "QPushButton", "Renew Table \nof Nuclides"},
    {"label_5", "QLabel", "Atomic Mass"},
    {"label_CN_ISO_MASS", "QLabel", "stable"},
    {"label_6", "QLabel", "aem"},
    {"groupBox_2", "QGroupBox", "Properties from Database / Mass formula"},
    {"label_CN_ISO_RESULT_DATABASE", "QLabel", "stable"},
    {"label_11", "QLabel", "Masses from:"},
    {"label_SCN_ISO_MASS_FORMULA", "QLabel", "AME2012 (database) + LDM#1"},
    {"pB_ISO_BUTTON_EXTENDED", "QPushButton", " Decay mode analysis"},
    {"pB_CN_BRANCHING", "QPushButton", " Decay branch ratio database"},
    {"groupBox_7", "QGroupBox", "General properties to show isotopes"},
    {"cB_CN_ISOTOPES_CHECKBOX", "QCheckBox", " Show UnBound isotopes in the chart of nuclides"},
    {"cB_CN_ISOTOPES_CHECKBOX_UNKNOWN", "QCheckBox", " Show UnKnown isotopes in the chart of nuclides"},
    {"cB_CN_ISOMERS_CHECKBOX", "QCheckBox", "Show ISOMER states availabilty\nin the chart of nuclides"},
    {"groupBox", "QGroupBox", "Discovery History"},
    {"cB_ISO_DISCOVERY_CB", "QCheckBox", " Discovery History is Available\n for THIS isotope"},
    {"pB_ISO_SEE_HISTORY", "QPushButton", "See its history"},
    {"cB_ISO_SHOW_HISTORY_IN_CHART", "QCheckBox", "Show Discovery History availability in the chart"},
    {"groupBox_5", "QGroupBox", "Colors: Fonts and background"},
    {"label_16", "QLabel", "chose decay mode"},
    {"cmb_ISOEX_COMBO_COLOR", "QComboBox", nullptr},
    {"label_colorElement", "QLabel", "Font :\nElement"},
    {"pB_ISOEX_FONT", "QCommandLinkButton", "Change"},
    {"label_colorRates", "QLabel", "Font :\nRates"},
    {"pB_ISOEX_LABEL", "QCommandLinkButton", "Change"},
    {"label_colorBackground", "QLabel", "Background"},
    {"pB_ISOEX_BACKGROUND", "QCommandLinkButton", "Change"},
    {"groupBox_3", "QGroupBox", "\"Unknown\" decay mode"},
    {"pB_CN_ISO_TRANSFORM_UNKNOWN", "QPushButton", " Transform \"Unknown\" to \"Doesn't exist\""},
    {"pB_CN_ISO_SEARCH_UNKNOWN", "QPushButton",
     " Search particle bound isotopes (set as \n\"Doesn't exist\")  and mark them as \"Unknown\""},
    {"groupBox_4", "QGroupBox", "Options for search \"UnKnown\" isotopes"},
    {"cB_CNI_CHECKBOX", "QCheckBox", " Include proton emitters if their\n halflives exceed the next threshold"},
    {"label_13", "QLabel", "T_1/2 threshold ="},
    {"edit_CNI_EDIT_THRESHOLD", "QLineEdit", nullptr},
    {"label_14", "QLabel", "sec"},
    {"label_15", "QLabel", "see The Radioactivity dialog (menu \"Utilities\")\n to get details"},
    {"cbDefault", "QCheckBox", "Make default"},
    {"pbOk", "QPushButton", "  OK"},
    {"pbCancel", "QPushButton", "  Cancel"},
};

// Keyboard order, which differs from the order of the table above: the isomer box, for one, comes
// after the threshold edit here, but directly after the "UnKnown" box there.
const char *const IsotopesTabOrder[] = {"cmb_CN_ISO_CB",
                                        "pB_CN_ISO_CHANGE",
                                        "pB_RenewScene",
                                        "cB_CN_ISOTOPES_CHECKBOX",
                                        "cB_CN_ISOTOPES_CHECKBOX_UNKNOWN",
                                        "cB_ISO_DISCOVERY_CB",
                                        "cB_ISO_SHOW_HISTORY_IN_CHART",
                                        "pB_ISO_SEE_HISTORY",
                                        "pB_CN_ISO_TRANSFORM_UNKNOWN",
                                        "pB_CN_ISO_SEARCH_UNKNOWN",
                                        "cB_CNI_CHECKBOX",
                                        "edit_CNI_EDIT_THRESHOLD",
                                        "cB_CN_ISOMERS_CHECKBOX",
                                        "cmb_ISOEX_COMBO_COLOR",
                                        "pB_ISOEX_FONT",
                                        "pB_ISOEX_LABEL",
                                        "pB_ISOEX_BACKGROUND",
                                        "pB_ISO_BUTTON_EXTENDED",
                                        "pB_CN_BRANCHING",
                                        "cbDefault",
                                        "pbOk",
                                        "pbCancel"};

using bound_search_chart::Cells;

// Gives the stored character, '0' plus the decay-mode code, not the bare code, so callers compare
// it with values such as '0' + DecayUnknown. Nothing is range-checked: an N of ChartRowLength or
// more would read from a later row.
char Cell(int Z, int N)
{
    return DecayModeMap[Z * ChartRowLength + N];
}

// The copy is independent of DecayModeMap, so a test can take it before an action and compare the
// whole chart afterwards, including cells it did not think of.
std::vector<char> Map()
{
    return std::vector<char>(DecayModeMap, DecayModeMap + ChartMapSize);
}

// Fixture that gives each test its own writable map file and the same start nucleus, and puts back
// the discovery map and the three colour tables, which are globals that the window changes
// directly.
class IsotopesWindow : public RadioactivityCalculatorTest
{
protected:
    // The copies of the globals are taken before the ASSERT below. GoogleTest runs TearDown even
    // when SetUp fails, and TearDown writes these copies back, so they have to be filled by then.
    void SetUp() override
    {
        RadioactivityCalculatorTest::SetUp();
        savedDiscovery.assign(DiscoveryMap, DiscoveryMap + ChartMapSize);
        std::memcpy(savedFont, DecayFontColours, sizeof savedFont);
        std::memcpy(savedLabel, DecayLabelColours, sizeof savedLabel);
        std::memcpy(savedBackground, DecayBackgroundColours, sizeof savedBackground);
        // The closing slash matters, because file names are appended directly, as in WorkDir +
        // "wavocfg/nubtab03_mode.txt".
        WorkDir = dir.path() + "/";
        // QFile::copy creates no folders, so this one is made before the map is copied.
        QDir(dir.path()).mkdir("wavocfg");
        ASSERT_TRUE(QFile::copy(QString(WAVO_CFG_DIR) + "/table2016.iso", MapPath()));
        // QFile::copy passes on the permissions of its source. Were the source read-only, the copy
        // would be too, and the tests that expect the map to be written would fail.
        QFile::setPermissions(MapPath(), QFile::ReadOwner | QFile::WriteOwner);
        // 208Pb, with Z = 82 and N = 126. A test that needs another nucleus sets fragment again
        // before it opens the window.
        fragment = Creglage(82, 126);
        // The hand-made chart is shared by the tests of this program, so entries from an earlier
        // one must not reach the next search.
        Cells.clear();
    }
    // Undoes SetUp in reverse: the windows go first, then the saved globals return, and the base
    // class finishes last.
    void TearDown() override
    {
        // The windows the test opened (a deleted one may take others along).
        QList<QPointer<QWidget>> opened;
        // The windows are collected first and deleted in a second pass. The dialogs under test are
        // not looked for here, since the tests hold them in unique_ptr.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<d_IsotopBranch *>(w) || qobject_cast<TIsotopExDlg *>(w)) opened << w;
        // A QPointer turns null when its window is destroyed, and deleting null does nothing, so a
        // window that went along with an earlier one is not deleted twice.
        for (const QPointer<QWidget> &w : opened) delete w.data();
        std::memcpy(DecayFontColours, savedFont, sizeof savedFont);
        std::memcpy(DecayLabelColours, savedLabel, sizeof savedLabel);
        std::memcpy(DecayBackgroundColours, savedBackground, sizeof savedBackground);
        std::memcpy(DiscoveryMap, savedDiscovery.data(), ChartMapSize);
        RadioactivityCalculatorTest::TearDown();
    }
    static QString MapPath() { return ConfigFilePath(TableIso25File); }
    // The caller owns the window, which has no parent. Options and fragment have to be set before
    // this call, because the window takes its switches and its nucleus from them as it opens.
    std::unique_ptr<TIsotopDlg> Open()
    {
        auto d = std::make_unique<TIsotopDlg>(nullptr);
        d->show();
        return d;
    }
    // Replaces the sources of the search after opening, so that it reads the entries a test has
    // put in Cells instead of working out real nuclei.
    std::unique_ptr<TIsotopDlg> OpenOnTestChart()
    {
        auto d = Open();
        d->SetSearchSources(bound_search_chart::Sources());
        return d;
    }
    // Whether the decay-mode map file holds the map in memory (the file
    // keeps no row Z = 0: it is always written as zeros).
    static bool MapFileHoldsTheMap()
    {
        // Loading overwrites DecayModeMap, so the map in memory is set aside first and put back
        // before the comparison; the caller finds it unchanged. A failed load is reported by a
        // non-fatal EXPECT, so the map is restored in that case too.
        const std::vector<char> inMemory = Map();
        EXPECT_EQ(LoadDecayModeMap(), 1);
        const std::vector<char> read = Map();
        std::memcpy(DecayModeMap, inMemory.data(), ChartMapSize);
        // The comparison starts at index ChartRowLength, which is Z = 1, N = 0. A mark in row Z =
        // 0, such as the one at N = 3 in the search test, therefore makes no difference here and
        // has to be checked in memory.
        return std::equal(read.begin() + ChartRowLength, read.end(), inMemory.begin() + ChartRowLength);
    }
    std::vector<char> savedDiscovery;
    // These must stay true arrays with the element type of the colour tables: SetUp and TearDown
    // take the number of bytes to copy from their sizeof.
    uint32_t savedFont[DecayModeCount], savedLabel[DecayModeCount], savedBackground[DecayModeCount];
};

// Records the order in which the window's chart signals arrive.
struct SignalLog
{
    QStringList names;
    // Make the log after opening the window or after the preparatory clicks, so that it holds the
    // signals of the tested step alone. The lambdas write into this object, so it has to stay in
    // place while the window can still signal.
    explicit SignalLog(TIsotopDlg *d)
    {
        QObject::connect(d, &TIsotopDlg::sendRenewIsoTable, [this] { names << "renew"; });
        QObject::connect(d, &TIsotopDlg::sendActivateIsoTable, [this] { names << "activate"; });
        QObject::connect(d, &TIsotopDlg::sendReloadNavigation, [this] { names << "navigation"; });
        QObject::connect(d, &TIsotopDlg::sendCmDiscovery, [this] { names << "discovery"; });
    }
};

} // namespace

// ---- the form ----

TEST(IsotopesForm, HasItsObjectsTabOrderAndPlaceholders)
{
    // A plain QDialog carries the form here, so the test sees the designer's own placeholders
    // before TIsotopDlg replaces them with values of a nucleus.
    QDialog d;
    Ui::TIsotopDlg form;
    form.setupUi(&d);
    EXPECT_EQ(d.objectName(), "TIsotopDlg");
    EXPECT_EQ(d.size(), QSize(844, 506));
    EXPECT_EQ(d.windowTitle(), "Isotopes");
    CheckFormEntries(d, IsotopesEntries);
    // Both lists are empty in the form; the window fills them with the decay modes when it opens.
    EXPECT_EQ(form.cmb_CN_ISO_CB->count(), 0);
    EXPECT_EQ(form.cmb_ISOEX_COMBO_COLOR->count(), 0);
    EXPECT_EQ(form.edit_CNI_EDIT_THRESHOLD->text(), "1.0e-09");
    // With no validator the edit takes any text, even "x" or nothing, and it is left to the window
    // to turn that into a usable threshold.
    EXPECT_EQ(form.edit_CNI_EDIT_THRESHOLD->validator(), nullptr);
    EXPECT_EQ(form.pB_ISOEX_FONT->font().family(), "Segoe UI");
    CheckButtonIcons(d, {{"pB_ISO_BUTTON_EXTENDED", ":/trans.gif"},
                         {"pB_CN_BRANCHING", ":/setup.png"},
                         {"pB_CN_ISO_TRANSFORM_UNKNOWN", ":/clear.gif"},
                         {"pB_CN_ISO_SEARCH_UNKNOWN", ":/trans.gif"},
                         {"pbOk", ":/sign_ok.png"},
                         {"pbCancel", ":/cancel.png"}});
    CheckTabOrder(d, IsotopesTabOrder);

    // Every caption is spoilt first, so the second check passes only if retranslateUi sets each
    // one again. Check boxes and command links are covered by the QAbstractButton loop.
    for (QLabel *l : d.findChildren<QLabel *>()) l->setText("x");
    for (QLineEdit *e : d.findChildren<QLineEdit *>()) e->setText("x");
    for (QAbstractButton *b : d.findChildren<QAbstractButton *>()) b->setText("x");
    for (QGroupBox *g : d.findChildren<QGroupBox *>()) g->setTitle("x");
    d.setWindowTitle("x");
    form.retranslateUi(&d);
    CheckFormEntries(d, IsotopesEntries);
    EXPECT_EQ(form.edit_CNI_EDIT_THRESHOLD->text(), "1.0e-09");
    EXPECT_EQ(d.windowTitle(), "Isotopes");
}

// ---- opening and the switches ----

// 208Pb: the options as the window finds them; AME2016 gives its atomic
// mass 207.976652 u (mass excess -21748.598 keV).
TEST_F(IsotopesWindow, OpensOnTheCurrentFragmentWithTheOptions)
{
    // The switches get alternating values, so a box that showed its neighbour's option would fail
    // the checks below.
    options.ChartSwitch = 1;
    options.ShowUnbound = 0;
    options.ShowUnknown = 1;
    options.IncludeUnbound = 0;
    options.DiscoveryHistory = 1;
    options.HalflifeThresholdUnbound = 2.5e-7;
    auto d = Open();
    Ui::TIsotopDlg &f = *d->Form();
    EXPECT_EQ(d->windowTitle(), "Isotopes");
    EXPECT_TRUE(f.cB_CN_ISOMERS_CHECKBOX->isChecked());
    EXPECT_FALSE(f.cB_CN_ISOTOPES_CHECKBOX->isChecked());
    EXPECT_TRUE(f.cB_CN_ISOTOPES_CHECKBOX_UNKNOWN->isChecked());
    EXPECT_FALSE(f.cB_CNI_CHECKBOX->isChecked());
    EXPECT_TRUE(f.cB_ISO_SHOW_HISTORY_IN_CHART->isChecked());
    EXPECT_FALSE(f.cbDefault->isChecked());
    EXPECT_EQ(f.edit_CNI_EDIT_THRESHOLD->text(), "2.50e-07");
    // The edit is disabled because IncludeUnbound is 0: the threshold counts only when proton
    // emitters are included.
    EXPECT_FALSE(f.edit_CNI_EDIT_THRESHOLD->isEnabled());
    // Shown with five decimals: 208 - 21748.598 / 931494.1 = 207.976652, which rounds to
    // 207.97665.
    EXPECT_EQ(f.label_CN_ISO_MASS->text(), "207.97665");
    // The expected text comes from the nucleus itself instead of a literal, so this checks that
    // the window shows what EnergeticDecayModes writes, not the physics behind it.
    char text[DecayModeTextSize] = {};
    Celement(82, 126).EnergeticDecayModes(text, nullptr);
    EXPECT_EQ(f.label_CN_ISO_RESULT_DATABASE->text(), QString::fromLatin1(text));
    // The position of an item in either list is the decay-mode code itself, so setCurrentIndex can
    // be given a code directly. Both lists start on the code of the nucleus, which is stable for
    // 208Pb.
    for (QComboBox *c : {f.cmb_CN_ISO_CB, f.cmb_ISOEX_COMBO_COLOR}) {
        EXPECT_EQ(c->count(), DecayModeCount);
        EXPECT_EQ(c->itemText(16), "Unknown");
        EXPECT_EQ(c->currentIndex(), DecayStable);
    }
    EXPECT_EQ(d->ColourCode(), DecayStable);
    EXPECT_TRUE(f.cmb_CN_ISO_CB->isEnabled());
    EXPECT_TRUE(f.pB_CN_ISO_CHANGE->isEnabled());
    EXPECT_FALSE(d->findChild<QPushButton *>("pushButton_Nuclides")->isHidden());
}

// Each show switch sets its field at once and has the chart and the
// navigation view redrawn.
// The mass-source line names the liquid-drop variant by its number after
// "LDM #" (under the formula) or " + LDM#" (after the base table).
TEST_F(IsotopesWindow, MassSourceLineNamesTheVariantByNumber)
{
    ASSERT_TRUE(MassTables);
    // Kept in the order formula flag, base table, variant; the lines at the end of the test put
    // them back by the same indices.
    const int saved[3] = {MassTables->formulaFlag, MassTables->baseTable, MassTables->variant};
    const QString savedPath = MassTables->userMassFilePath;
    // Only my_masses should appear in the line, without the folder and the extension.
    MassTables->userMassFilePath = "/some/folder/my_masses.txt";
    const struct
    {
        // With the formula flag at 1 the base table is not named. With the flag at 0, base table 0
        // gives AME2016 and 1 gives the user's file. The variants 2, 1 and 0 differ from case to
        // case, so a fixed number in the text would be noticed.
        int formula, base, variant;
        const char *text;
    } cases[] = {
        {1, 0, 2, "LDM #2"},
        {0, 0, 1, " AME2016 (database) + LDM#1"},
        {0, 1, 0, " User's ME file [my_masses] + LDM#0"},
    };
    for (const auto &c : cases) {
        MassTables->formulaFlag = c.formula;
        MassTables->baseTable = c.base;
        MassTables->variant = c.variant;
        // The line is read from a newly opened window in each case, after the mass tables have
        // been changed.
        auto d = Open();
        EXPECT_EQ(d->Form()->label_SCN_ISO_MASS_FORMULA->text(), c.text) << c.text;
    }
    // The checks in the loop are non-fatal, so a wrong text does not keep these lines from
    // restoring the shared tables.
    MassTables->formulaFlag = saved[0];
    MassTables->baseTable = saved[1];
    MassTables->variant = saved[2];
    MassTables->userMassFilePath = savedPath;
}

TEST_F(IsotopesWindow, ShowSwitchesSetTheirFieldsAtOnce)
{
    options.ChartSwitch = 0;
    options.ShowUnbound = 0;
    options.ShowUnknown = 0;
    auto d = Open();
    SignalLog log(d.get());
    // Pairs a box with the options field it should set, so one loop can test the three switches
    // alike.
    struct Case
    {
        QCheckBox *box;
        int32_t OptionsRecordType::*field;
    } cases[] = {{d->Form()->cB_CN_ISOMERS_CHECKBOX, &OptionsRecordType::ChartSwitch},
                 {d->Form()->cB_CN_ISOTOPES_CHECKBOX, &OptionsRecordType::ShowUnbound},
                 {d->Form()->cB_CN_ISOTOPES_CHECKBOX_UNKNOWN, &OptionsRecordType::ShowUnknown}};
    for (const Case &c : cases) {
        // Clearing here leaves just the signals of the first click; those of the second click are
        // not checked, only its effect on the field.
        log.names.clear();
        c.box->click();
        EXPECT_EQ(options.*c.field, 1);
        EXPECT_EQ(log.names, QStringList({"activate", "navigation"}));
        c.box->click();
        EXPECT_EQ(options.*c.field, 0);
    }
    log.names.clear();
    d->Form()->cB_ISO_SHOW_HISTORY_IN_CHART->click();
    EXPECT_EQ(options.DiscoveryHistory, 1);
    // The history switch has the chart redrawn but does not reload the navigation view, unlike the
    // three switches above.
    EXPECT_EQ(log.names, QStringList({"activate"}));
}

TEST_F(IsotopesWindow, ProtonSwitchAndThreshold)
{
    // Starting at 1 means the box opens ticked, so the first click switches the proton emitters
    // off and the second switches them on again.
    options.IncludeUnbound = 1;
    auto d = Open();
    Ui::TIsotopDlg &f = *d->Form();
    EXPECT_TRUE(f.edit_CNI_EDIT_THRESHOLD->isEnabled());
    f.cB_CNI_CHECKBOX->click();
    EXPECT_EQ(options.IncludeUnbound, 0);
    EXPECT_FALSE(f.edit_CNI_EDIT_THRESHOLD->isEnabled());
    f.cB_CNI_CHECKBOX->click();
    EXPECT_EQ(options.IncludeUnbound, 1);
    EXPECT_TRUE(f.edit_CNI_EDIT_THRESHOLD->isEnabled());
    // The stored threshold is held between 1e-20 and 1e10: "1e-25" is raised to 1e-20 and "5e12"
    // lowered to 1e10. An empty text and "x" give no number and end at the lower limit, as "0"
    // does.
    const struct
    {
        const char *text;
        double stored;
    } cases[] = {{"3e-6", 3e-6}, {"0", 1e-20}, {"", 1e-20}, {"1e-25", 1e-20}, {"5e12", 1e10}, {"x", 1e-20}};
    for (const auto &c : cases) {
        // The 7 is a value none of the cases expects. Without it, a text that stored nothing could
        // pass on the 1e-20 left by the case before.
        options.HalflifeThresholdUnbound = 7;
        // setText sends textChanged but neither textEdited nor editingFinished, so the option has
        // to follow the text as it changes, without Enter or loss of focus.
        f.edit_CNI_EDIT_THRESHOLD->setText(c.text);
        EXPECT_DOUBLE_EQ(options.HalflifeThresholdUnbound, c.stored) << c.text;
    }
}

// ---- the nucleus's code and discovery mark ----

TEST_F(IsotopesWindow, ChangeWritesTheMapAndRedrawsTheChart)
{
    fragment = Creglage(84, 128);
    auto d = Open();
    SignalLog log(d.get());
    // The global fragment is moved to 14C while the window stands on 212Po. The click must act on
    // the window's own nucleus and set fragment back to it, or a change made elsewhere would
    // redirect the new code.
    fragment = Creglage(6, 8);
    d->Form()->cmb_CN_ISO_CB->setCurrentIndex(DecayAlphaBetaMinus);
    d->Form()->pB_CN_ISO_CHANGE->click();
    EXPECT_EQ(Celement(84, 128).DecayModeCode(), DecayAlphaBetaMinus);
    EXPECT_EQ(d->CurrentCode(), DecayAlphaBetaMinus);
    EXPECT_TRUE(MapFileHoldsTheMap());
    EXPECT_EQ(fragment.Z, 84);
    EXPECT_EQ(fragment.N, 128);
    EXPECT_EQ(log.names, QStringList({"activate"}));
    // The line with the decay mode has to follow the new code at once, without the window being
    // opened again.
    EXPECT_EQ(d->findChild<QLabel *>("label_DecayLine")->text(), "Alpha & Beta- decay");
}

// A map file that cannot be written says so; the code stays on the chart.
TEST_F(IsotopesWindow, FailedMapWriteIsReported)
{
    auto d = Open();
    MessageRecorder recorder;
    d->Form()->cmb_CN_ISO_CB->setCurrentIndex(DecayUnknown);
    {
        // The limit lies below the size of the two maps, so both writes fail. The block ends
        // before the messages are checked, which lifts the limit for whatever is written later.
        FileSizeLimit limit(1000);
        d->Form()->pB_CN_ISO_CHANGE->click();
        d->Form()->cB_ISO_DISCOVERY_CB->click();
    }
    // Fatal on purpose: the next lines index the list, and a shorter one would be read past its
    // end.
    ASSERT_EQ(recorder.messages.size(), 2);
    EXPECT_TRUE(recorder.messages[0].startsWith("The decay-mode map could not be written.|" + MapPath()));
    EXPECT_TRUE(recorder.messages[1].startsWith("The discovery map could not be written.|"));
    // Memory is changed although the file is not, so chart and file differ until a later write
    // succeeds.
    EXPECT_EQ(Celement(82, 126).DecayModeCode(), DecayUnknown);
}

TEST_F(IsotopesWindow, DiscoveryBoxWritesTheMapAndShowsTheHistoryButton)
{
    // The mark is cleared before opening, so the test does not depend on what the discovery map
    // holds for 208Pb.
    Celement(82, 126).SetDiscoveryCode(0);
    auto d = Open();
    Ui::TIsotopDlg &f = *d->Form();
    EXPECT_FALSE(f.cB_ISO_DISCOVERY_CB->isChecked());
    EXPECT_TRUE(f.pB_ISO_SEE_HISTORY->isHidden());
    f.cB_ISO_DISCOVERY_CB->click();
    EXPECT_EQ(Celement(82, 126).DiscoveryCode(), 1);
    EXPECT_FALSE(f.pB_ISO_SEE_HISTORY->isHidden());
    const std::vector<char> inMemory(DiscoveryMap, DiscoveryMap + ChartMapSize);
    // The map in memory is wiped before loading, so the comparison can succeed only with data that
    // came from the file. Here the whole map is compared, row Z = 0 included.
    std::memset(DiscoveryMap, '0', ChartMapSize);
    ASSERT_EQ(LoadDiscoveryMap(), 1);
    EXPECT_EQ(std::vector<char>(DiscoveryMap, DiscoveryMap + ChartMapSize), inMemory);

    SignalLog log(d.get());
    // As with the chart code, the window hands over its own nucleus: fragment must be 208Pb again
    // by the time the test looks at it after the discovery signal.
    fragment = Creglage(6, 8);
    f.pB_ISO_SEE_HISTORY->click();
    EXPECT_EQ(fragment.Z, 82);
    EXPECT_EQ(fragment.N, 126);
    EXPECT_EQ(log.names, QStringList({"discovery"}));

    f.cB_ISO_DISCOVERY_CB->click();
    EXPECT_EQ(Celement(82, 126).DiscoveryCode(), 0);
    EXPECT_TRUE(f.pB_ISO_SEE_HISTORY->isHidden());

    // Cells that give no nucleus: nothing to mark, nothing to change.
    d->findChild<QLineEdit *>("lineEdit_Z")->setText("300");
    // With no nucleus the code is -1, which is no index into the map or the lists, so the controls
    // that would use it are disabled.
    EXPECT_EQ(d->CurrentCode(), -1);
    EXPECT_FALSE(f.cB_ISO_DISCOVERY_CB->isEnabled());
    EXPECT_FALSE(f.cmb_CN_ISO_CB->isEnabled());
    EXPECT_FALSE(f.pB_CN_ISO_CHANGE->isEnabled());
}

// ---- colours ----

// A colour picked for code 5 ("Alpha decay") is stored blue-green-red, the
// sample shows it with its contrast text colour (each byte 255 at or below
// 128, else 0), and Cancel keeps it.
TEST_F(IsotopesWindow, PickedColourIsStoredAndShownAndStaysAfterCancel)
{
    auto d = Open();
    Ui::TIsotopDlg &f = *d->Form();
    // The choice in this list alone decides which code gets the colour; the nucleus of the window
    // stays 208Pb.
    f.cmb_ISOEX_COMBO_COLOR->setCurrentIndex(DecayAlpha);
    EXPECT_EQ(d->ColourCode(), DecayAlpha);
    SignalLog log(d.get());
    // The answer is handed over before the click, because the click does not return until the
    // colour dialog is closed.
    AnswerModal(
        [](QWidget *w) {
            auto *chooser = qobject_cast<QColorDialog *>(w);
            // This ASSERT leaves only the lambda; the test itself goes on after it.
            ASSERT_NE(chooser, nullptr);
            chooser->setCurrentColor(QColor(10, 20, 200));
            chooser->accept();
        },
        [&] { f.pB_ISOEX_BACKGROUND->click(); });
    // Red sits in the lowest byte: 200 * 65536 + 20 * 256 + 10 = 13112330 for red 10, green 20,
    // blue 200.
    EXPECT_EQ(DecayBackgroundColours[DecayAlpha], 200u * 65536 + 20 * 256 + 10);
    EXPECT_EQ(log.names, QStringList({"activate", "navigation"}));
    const QPalette p = f.label_colorBackground->palette();
    EXPECT_EQ(p.color(QPalette::Window), QColor(10, 20, 200));
    // Red 10 and green 20 are at or below 128 and give 255, while blue 200 is above it and gives
    // 0, so the text is yellow.
    EXPECT_EQ(p.color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_TRUE(f.label_colorBackground->autoFillBackground());
    // The palette alone does not prove that the label paints its background, so a pixel near the
    // top edge of the drawn label is checked as well.
    const QImage shown = f.label_colorBackground->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, 3)), QColor(10, 20, 200));

    // A colour dialog closed without a choice changes nothing.
    const uint32_t font = DecayFontColours[DecayAlpha];
    AnswerModal([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); }, [&] { f.pB_ISOEX_FONT->click(); });
    EXPECT_EQ(DecayFontColours[DecayAlpha], font);

    f.pbCancel->click();
    EXPECT_EQ(DecayBackgroundColours[DecayAlpha], 200u * 65536 + 20 * 256 + 10);
}

// ---- closing ----

TEST_F(IsotopesWindow, CancelAndEscPutBackTheOptionsAndCloseKeepsThem)
{
    // The three ways share one set of starting values, set anew in each round because the round
    // with "close" leaves the options changed.
    for (const char *how : {"Cancel", "Esc", "close"}) {
        options.ChartSwitch = 0;
        options.ShowUnknown = 1;
        options.DiscoveryHistory = 0;
        options.HalflifeThresholdStable = 1e14;
        options.DecayBranchRatio = 5;
        options.ShowUnbound = 0;
        options.IncludeUnbound = 1;
        options.HalflifeThresholdUnbound = 1e-9;
        auto d = Open();
        Ui::TIsotopDlg &f = *d->Form();
        f.cB_CN_ISOMERS_CHECKBOX->click();
        f.cB_CN_ISOTOPES_CHECKBOX->click();
        f.cB_CN_ISOTOPES_CHECKBOX_UNKNOWN->click();
        f.cB_ISO_SHOW_HISTORY_IN_CHART->click();
        // Two clicks return IncludeUnbound to 1, which leaves the threshold edit enabled for the
        // text set next.
        f.cB_CNI_CHECKBOX->click();
        f.cB_CNI_CHECKBOX->click();
        f.edit_CNI_EDIT_THRESHOLD->setText("4e-3");
        // These two options have no control in this window. Cancel must still put them back, so
        // what it restores is the state at opening, including fields changed elsewhere in the
        // meantime.
        options.HalflifeThresholdStable = 5e15; // the decay analysis, meanwhile
        options.DecayBranchRatio = 9;
        SignalLog log(d.get());
        CloseBy(how, d.get(), f.pbCancel);
        EXPECT_FALSE(d->isVisible()) << how;
        // Plain closing also ends as Rejected, so a caller cannot tell from the result whether the
        // options were kept. The three ways send the same signals too.
        EXPECT_EQ(d->QDialog::result(), QDialog::Rejected) << how;
        EXPECT_EQ(log.names, QStringList({"activate", "navigation"})) << how;
        // Compared as a std::string, since comparing the two pointers would not compare the words.
        const bool kept = std::string(how) == "close";
        EXPECT_EQ(options.ChartSwitch, kept ? 1 : 0) << how;
        EXPECT_EQ(options.ShowUnbound, kept ? 1 : 0) << how;
        EXPECT_EQ(options.ShowUnknown, kept ? 0 : 1) << how;
        EXPECT_EQ(options.DiscoveryHistory, kept ? 1 : 0) << how;
        EXPECT_DOUBLE_EQ(options.HalflifeThresholdUnbound, kept ? 4e-3 : 1e-9) << how;
        EXPECT_DOUBLE_EQ(options.HalflifeThresholdStable, kept ? 5e15 : 1e14) << how;
        EXPECT_DOUBLE_EQ(options.DecayBranchRatio, kept ? 9 : 5) << how;
    }
}

// OK with "Make default" writes the ini file even when the cells are
// refused ("Check cells!"), then closes.
TEST_F(IsotopesWindow, OkWithMakeDefaultWritesTheIniFileEvenAfterCheckCells)
{
    BoxAnswerer boxes;
    auto d = Open();
    d->Form()->cB_CN_ISOTOPES_CHECKBOX->click();
    // No nucleus has Z = 300, so OK has to refuse the cells; the ini file and the closing must not
    // depend on that.
    d->findChild<QLineEdit *>("lineEdit_Z")->setText("300");
    d->Form()->cbDefault->setChecked(true);
    d->Form()->pbOk->click();
    ASSERT_TRUE(QFile::exists(IniFilePath));
    // A separate QSettings reads the value from the file, which shows that the switch clicked
    // above was saved and not just set in memory.
    EXPECT_EQ(QSettings(IniFilePath, QSettings::IniFormat).value("Display/ShowUnbound").toInt(), 1);
    EXPECT_EQ(boxes.boxes, QStringList({"|Check cells!"}));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->QDialog::result(), QDialog::Accepted);

    // A file that cannot be written is said; the window still closes.
    {
        MessageRecorder recorder;
        auto f = Open();
        f->Form()->cbDefault->setChecked(true);
        {
            // At 100 bytes the ini file cannot be completed. The limit ends with the block, before
            // the checks.
            FileSizeLimit limit(100);
            f->Form()->pbOk->click();
        }
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_TRUE(recorder.messages[0].startsWith("The ini file could not be written.|" + IniFilePath));
        EXPECT_EQ(f->QDialog::result(), QDialog::Accepted);
    }

    // Without "Make default" no file is written.
    QFile::remove(IniFilePath);
    auto e = Open();
    e->Form()->pbOk->click();
    EXPECT_FALSE(QFile::exists(IniFilePath));
    // Still lead: the refused Z = 300 never reached fragment, and this window was opened on the
    // old nucleus.
    EXPECT_EQ(fragment.Z, 82);
}

// A threshold typed above 1e10 is held at 1e10, so that "Make default"
// writes one the ini reader takes back at the next start (above it the
// reader refuses the key and the default 1e-9 returns).
TEST_F(IsotopesWindow, ThresholdMadeDefaultIsReadBack)
{
    options.IncludeUnbound = 1;
    auto d = Open();
    // The edit goes on showing what was typed; it is the option that is limited to 1e10, and OK
    // writes the option.
    d->Form()->edit_CNI_EDIT_THRESHOLD->setText("5e12");
    d->Form()->cbDefault->setChecked(true);
    d->Form()->pbOk->click();
    ASSERT_TRUE(QFile::exists(IniFilePath));
    // Set to the value a refused key would leave, so only a successful read can bring 1e10 back.
    // The empty message list shows that the reader objected to nothing.
    options.HalflifeThresholdUnbound = 1e-9;
    MessageRecorder recorder;
    ReadIniSettings();
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join("\n").toStdString();
    EXPECT_DOUBLE_EQ(options.HalflifeThresholdUnbound, 1e10);
}

// The two buttons to the other windows open them on the nucleus and close
// this one; each use opens another analysis window.
TEST_F(IsotopesWindow, ButtonsOpenTheBranchingAndAnalysisWindowsOnTheNucleus)
{
    auto d = Open();
    // One neutron more than the start nucleus, so the checks can tell the nucleus of the window
    // from the one it was opened on.
    d->findChild<QPushButton *>("pushButton_NP")->click(); // 209Pb
    d->Form()->pB_CN_BRANCHING->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(fragment.N, 127);
    d_IsotopBranch *branching = nullptr;
    // The dialog gives no handle to the window it opens, so it is looked up among the top-level
    // widgets by its class.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<d_IsotopBranch *>(w)) branching = b;
    ASSERT_NE(branching, nullptr);
    EXPECT_TRUE(branching->isVisible());
    EXPECT_EQ(branching->WorkingNucleus().N, 127);

    // Opens on 209Pb, as the previous window left it in fragment; one neutron less leads back to
    // 208Pb.
    auto e = Open();
    e->findChild<QPushButton *>("pushButton_NM")->click(); // 208Pb
    e->Form()->pB_ISO_BUTTON_EXTENDED->click();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(fragment.N, 126);
    TIsotopExDlg *analysis = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *x = qobject_cast<TIsotopExDlg *>(w)) analysis = x;
    ASSERT_NE(analysis, nullptr);
    EXPECT_TRUE(analysis->isVisible());
    EXPECT_EQ(analysis->WorkingNucleus().N, 126);

    // A QPointer shows whether the first analysis window survives the opening of the second, which
    // a plain pointer could not.
    QPointer<TIsotopExDlg> first = analysis;
    auto g = Open();
    g->Form()->pB_ISO_BUTTON_EXTENDED->click();
    int analyses = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TIsotopExDlg *>(w)) ++analyses;
    EXPECT_EQ(analyses, 2);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
}

// ---- the search and its undo, on a small chart ----

TEST_F(IsotopesWindow, SearchMarksBoundEmptyCellsAndWritesTheMap)
{
    // Every cell gets a code, so only the cells emptied below are candidates. Otherwise empty
    // cells of the real chart would be searched as well.
    std::memset(DecayModeMap, '0' + DecayUnbound, ChartMapSize);
    // One row per kind of answer the search can meet at Z = 40: N, the energetic mode, the proton
    // half-life (-777 where none applies) and the character expected in the map. The threshold is
    // 1e-6 s, so N = 8 with exactly 1e-6 is marked, while N = 9 with 5e-7 is below it and stays
    // empty.
    const struct
    {
        int N, energetic;
        double protonHalfLife;
        char after;
    } row[] = {{0, EnergeticStable, -777, '0' + DecayUnknown},
               {1, EnergeticNeutronUnbound, -777, '0'},
               {2, EnergeticTwoNeutronUnbound, -777, '0'},
               {3, EnergeticProtonAboveBarrier, -777, '0'},
               {4, EnergeticTwoProtonAboveBarrier, -777, '0'},
               {5, EnergeticAlphaAboveBarrier, -777, '0'},
               {6, EnergeticAlpha, -777, '0' + DecayUnknown},
               {7, 910, -777, '0' + DecayUnknown},
               {8, EnergeticProtonEmission, 1e-6, '0' + DecayUnknown}, // at the threshold
               {9, EnergeticTwoProtonEmission, 5e-7, '0'}};
    // Each case needs both steps: an empty cell in the map, so that the search looks at it, and an
    // entry in Cells, so that it gets the intended answer.
    for (const auto &r : row) {
        DecayModeMap[40 * ChartRowLength + r.N] = '0';
        Cells[{40, r.N}] = {r.energetic, r.protonHalfLife};
    }
    Cells[{40, 20}] = {EnergeticStable, -777}; // coded: stays
    DecayModeMap[40 * ChartRowLength + 20] = '0' + DecayBetaMinus;
    DecayModeMap[0 * ChartRowLength + 3] = '0';
    Cells[{0, 3}] = {EnergeticStable, -777}; // the row Z = 0 is searched too
    options.IncludeUnbound = 1;
    options.HalflifeThresholdUnbound = 1e-6;
    auto d = OpenOnTestChart();
    SignalLog log(d.get());
    bool gaugeSeen = false;
    QTimer watch;
    // A timer of interval 0 fires whenever events are processed, so it runs during the search
    // although the click has not yet returned. The gauge is looked for both as the active modal
    // widget and among the visible windows.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *g = qobject_cast<TMyGauge *>(QApplication::activeModalWidget()))
            gaugeSeen = gaugeSeen || g->windowTitle() == "Search particle bound isotopes";
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<TMyGauge *>(w))
                gaugeSeen = gaugeSeen || (g->isVisible() && g->windowTitle() == "Search particle bound isotopes");
    });
    watch.start(0);
    d->Form()->pB_CN_ISO_SEARCH_UNKNOWN->click();
    watch.stop();
    EXPECT_TRUE(gaugeSeen);
    for (const auto &r : row) EXPECT_EQ(Cell(40, r.N), r.after) << r.N;
    EXPECT_EQ(Cell(40, 20), '0' + DecayBetaMinus);
    EXPECT_EQ(Cell(0, 3), '0' + DecayUnknown);
    EXPECT_TRUE(MapFileHoldsTheMap());
    // The table is renewed before the chart and the navigation view are redrawn; the order is part
    // of the check.
    EXPECT_EQ(log.names, QStringList({"renew", "activate", "navigation"}));

    // Without the proton switch no emitter is marked; a second search
    // leaves the first one's marks.
    options.IncludeUnbound = 0;
    // Cell N = 8 is emptied before the copy is taken. An equal map afterwards shows that the
    // emitter stayed unmarked and that the other cells, marked ones included, were left alone.
    DecayModeMap[40 * ChartRowLength + 8] = '0';
    const std::vector<char> before = Map();
    d->Form()->pB_CN_ISO_SEARCH_UNKNOWN->click();
    EXPECT_EQ(Map(), before);
}

// Esc on the gauge (the interrupt question answered Yes) stops the walk: the
// rows done keep their marks, the others are untouched, the map is written.
TEST_F(IsotopesWindow, StoppedSearchKeepsItsMarksAndWritesTheMap)
{
    std::memset(DecayModeMap, '0' + DecayUnbound, ChartMapSize);
    // One bound empty cell in each row from 0 to 200 works as a trace: the marked ones show how
    // far the walk came.
    for (int Z = 0; Z <= 200; ++Z) {
        DecayModeMap[Z * ChartRowLength + 10] = '0';
        Cells[{Z, 10}] = {EnergeticStable, -777};
    }
    auto d = OpenOnTestChart();
    // Counts the timer calls that found a gauge, not rows of the chart. Waiting for the twentieth
    // gives the search time to finish some rows before it is stopped.
    int rowsSeen = 0;
    bool asked = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *gauge = qobject_cast<TMyGauge *>(QApplication::activeModalWidget());
        if (!gauge) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *g = qobject_cast<TMyGauge *>(w); g && g->isVisible()) gauge = g;
        }
        // The count rises only if a gauge is there and the question has not been answered, since
        // the conditions are evaluated from left to right.
        if (!gauge || asked || ++rowsSeen < 20) return;
        // The answer is scheduled before the key is sent, because the question opened by Esc keeps
        // keyClick from returning until it is answered.
        QTimer::singleShot(1, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                asked = true;
                box->button(QMessageBox::Yes)->click();
            }
        });
        QTest::keyClick(gauge, Qt::Key_Escape);
    });
    answer.start(0);
    d->Form()->pB_CN_ISO_SEARCH_UNKNOWN->click();
    answer.stop();
    EXPECT_TRUE(asked);
    // Counts marked rows upward from Z = 0 to the first unmarked one. A result from 1 to 200 means
    // the walk stopped partway, and the loop below requires all the remaining rows to be
    // untouched, so no mark may lie beyond the stop.
    int marked = 0;
    while (marked <= 200 && Cell(marked, 10) == '0' + DecayUnknown) ++marked;
    EXPECT_GT(marked, 0);
    EXPECT_LT(marked, 201);
    for (int Z = marked; Z <= 200; ++Z) EXPECT_EQ(Cell(Z, 10), '0') << Z;
    EXPECT_TRUE(MapFileHoldsTheMap());
    // Neither the gauge nor the question may be left open as a modal window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(IsotopesWindow, UndoAfterYesTurnsEveryUnknownBackAndCancelChangesNothing)
{
    const char unknown = '0' + DecayUnknown;
    // Marks in three rows far apart, row 0 among them, show that the undo covers the chart and
    // does not skip its edge.
    for (int Z : {0, 40, 200}) DecayModeMap[Z * ChartRowLength + 3] = unknown;
    DecayModeMap[40 * ChartRowLength + 4] = '0' + DecayUnbound;
    // The undo works on the codes in the map alone, so the hand-made sources are not needed.
    auto d = Open();
    const std::vector<char> before = Map();
    {
        BoxReplies cancel(QMessageBox::Cancel);
        d->Form()->pB_CN_ISO_TRANSFORM_UNKNOWN->click();
        ASSERT_EQ(cancel.boxes.size(), 1);
        EXPECT_TRUE(cancel.boxes[0].startsWith("Are you sure?|It's a rather lengthy operation, \n"));
    }
    EXPECT_EQ(Map(), before);

    // Built from the whole map, so marks that were there before the test are expected to turn back
    // too, and each other code must stay as it was.
    std::vector<char> expected = before;
    for (char &c : expected)
        if (c == unknown) c = '0';
    // Made after the cancelled attempt, so it lists only what the confirmed one sends.
    SignalLog log(d.get());
    {
        BoxReplies yes(QMessageBox::Yes);
        d->Form()->pB_CN_ISO_TRANSFORM_UNKNOWN->click();
        ASSERT_EQ(yes.boxes.size(), 1);
    }
    EXPECT_EQ(Map(), expected);
    EXPECT_EQ(Cell(0, 3), '0');
    EXPECT_EQ(Cell(40, 4), '0' + DecayUnbound);
    EXPECT_TRUE(MapFileHoldsTheMap());
    EXPECT_EQ(log.names, QStringList({"renew", "activate", "navigation"}));
}

// ---- the decay-mode table ----

TEST_F(IsotopesWindow, DecayModeTableRebuildsTheMapWithoutWritingIt)
{
    options.ShowUnbound = 0;
    auto d = Open();
    QFile map(MapPath());
    // The bytes of the file are kept and the file closed, so that it can be opened again at the
    // end for a fresh comparison.
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    const QByteArray file = map.readAll();
    map.close();
    WriteText(WorkDir + "wavocfg/nubtab03_mode.txt", "! NUBASE modes\n"
                                                    "82126 1\n"
                                                    "201001 3\n"
                                                    "82600 3\n"
                                                    "82127 -777\n"
                                                    "84128 5\n"
                                                    "\n"
                                                    "6008 3\n");
    SignalLog log(d.get());
    const DecayModeTableRead read = d->ReadDecayModeTable();
    EXPECT_EQ(read.stored, 2);
    EXPECT_EQ(Celement(82, 126).DecayModeCode(), DecayStable);
    EXPECT_EQ(Celement(84, 128).DecayModeCode(), DecayAlpha);
    EXPECT_EQ(Celement(82, 127).DecayModeCode(), DecayNone);
    EXPECT_EQ(Celement(6, 8).DecayModeCode(), DecayNone);
    // The box is ticked to match the new table, but the option and the chart signals, which a
    // click would bring, must stay as they were.
    EXPECT_TRUE(d->Form()->cB_CN_ISOTOPES_CHECKBOX->isChecked());
    EXPECT_EQ(options.ShowUnbound, 0); // the box's slot does not run
    EXPECT_TRUE(log.names.isEmpty());
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    // Compared byte for byte: the rebuilt map lives in memory only, and the file still holds the
    // old one.
    EXPECT_EQ(map.readAll(), file);
}
