// The plot-type dialog of data sets over the chart: the five families with
// their lists, the "All methods" entry that exists only for a single chain
// drawn as curves, the remembered choices, and the outside chart file with
// its description file, which is this dialog's own choice and never the
// decay-mode map's file.
#include "app/gui_test_support.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "plots/tplotcs2db_dlg.h"
#include "transmission/analysis/nuclide_property_chart.h"
#include "support/plot_type_memory.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using gui_test::AnswerFileDialog;
using gui_test::AnswerMessageBox;
using gui_test::BoxSeen;

// An unreadable file and an empty one both come back as an empty array. The file is closed when f
// goes out of scope, so the caller may rewrite it at once.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The dialog works on global state: remembered choices, file names and two chart maps. SetUp saves
// the names and maps, points the folders at a temporary directory and puts the remembered choices
// at known values; TearDown undoes this, so the tests don't depend on their order. A new global
// that a test changes through the dialog needs a place in both.
class DataSetDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPlotTypeMemory();
        ResetMemory();
        savedSetting = SettingFragment;
        SettingFragment = &setting;
        savedChartFile = DataSetChartFile;
        savedMapFile = TableIso25File;
        savedListFile = TableIso25ListFile;
        savedWorkDir = WorkDir;
        savedDataFolder = DataFolder;
        // The maps are plain global arrays that the dialog and the tests overwrite in place, so
        // their contents are copied byte for byte, not just their file names.
        savedMap.assign(DecayModeMap, DecayModeMap + ChartMapSize);
        savedWorking.assign(WorkingChartMap, WorkingChartMap + ChartMapSize);
        // A working folder of our own with a copy of the installed chart.
        WorkDir = folder.path() + "/";
        DataFolder = QDir(folder.path()).filePath("wavocfg");
        // The folder must exist before the copy, as QFile::copy doesn't create directories. The
        // copy matters because SaveDecayModeMap writes to table2016.iso in DataFolder; with the
        // installed folder in its place, a test would change the installed chart.
        QDir().mkpath(DataFolder);
        QFile::copy(QString(WAVO_CFG_DIR) + "/table2016.iso", DataFolder + "/table2016.iso");
        TableIso25File = "table2016.iso";
        TableIso25ListFile = "decay_mode2017.isolist";
        // With no chart file chosen yet, the dialog's chart button falls back to the name in
        // TableIso25File, which the picked-file test reads as "table2016".
        DataSetChartFile.clear();
    }
    void TearDown() override
    {
        ResetPlotTypeMemory();
        ResetMemory();
        SettingFragment = savedSetting;
        DataSetChartFile = savedChartFile;
        TableIso25File = savedMapFile;
        TableIso25ListFile = savedListFile;
        WorkDir = savedWorkDir;
        DataFolder = savedDataFolder;
        std::memcpy(DecayModeMap, savedMap.data(), ChartMapSize);
        std::memcpy(WorkingChartMap, savedWorking.data(), ChartMapSize);
    }
    // Puts each mode's remembered choices at the values the tests take for a first opening: first
    // list at 0, second list at 2 for modes 0 and 1 and at 1 for the others, and the extra option
    // ticked in mode 0 alone.
    static void ResetMemory()
    {
        const int second[DataSetPlotModeCount] = {2, 2, 1, 1, 1};
        for (int m = 0; m < DataSetPlotModeCount; ++m) {
            DataSetPlotFirst[m] = DataSetPlotDifference[m] = DataSetPlotDecayFilter[m] = 0;
            DataSetPlotSecond[m] = second[m];
            DataSetPlotExtra[m] = m == 0 ? 1 : 0;
        }
        DataSetPlotColourSource = 0;
    }
    template <class W> static W *Get(QWidget &d, const char *name) { return Find<W>(&d, name); }
    static QComboBox *First(QWidget &d) { return Get<QComboBox>(d, "cmb_CS_DB_COMBO1"); }
    static QComboBox *Second(QWidget &d) { return Get<QComboBox>(d, "cmb_CS_DB_COMBO2"); }
    static void Click(QWidget &d, const char *name)
    {
        QTest::mouseClick(Get<QAbstractButton>(d, name), Qt::LeftButton);
    }
    // setText emits textChanged but not textEdited, so the dialog has to follow a limit set by
    // code as well as a typed one. The lower limit starts at 50 from the setting fragment: 50 here
    // leaves a single chain, 52 makes three.
    static void Upper(QWidget &d, int value)
    {
        Get<QLineEdit>(d, "edit_PLOT_CS_EDIT_MAX")->setText(QString::number(value));
    }
    // A copy of the installed chart with three cells changed, as an outside file.
    QString WriteFixture()
    {
        // A map holds one character per nuclide at Z * ChartRowLength + N, the digit '0' plus the
        // decay code. For 120Sn that is row 50, column 70. The checks in this function are EXPECT
        // because gtest's ASSERT macros need a function returning void.
        std::vector<char> map(ChartMapSize, '0');
        EXPECT_GT(LoadChartMapFile(map.data(), DataFolder + "/table2016.iso"), 0);
        map[50 * ChartRowLength + 70] = '0' + DecayAlpha;    // 120Sn
        map[82 * ChartRowLength + 126] = '0' + DecayUnbound; // 208Pb
        map[20 * ChartRowLength + 28] = '0' + DecayUnknown;  // 48Ca
        // Kept so that a test can compare the loaded chart with the file's contents without
        // reading the file again.
        fixtureMap = map;
        const QString path = QDir(folder.path()).filePath("changed.iso");
        EXPECT_TRUE(SaveChartMapFile(map.data(), path));
        return path;
    }
    // The file is flushed and closed when f is destroyed on return, before the dialog can look for
    // it.
    QString WriteDescription()
    {
        const QString path = QDir(folder.path()).filePath("changed.isolist");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        f.write("codes of the changed chart\n");
        return path;
    }

    // gtest builds a new fixture object for each test, so each has its own directory. It is
    // removed with the object, after TearDown has pointed the globals elsewhere.
    QTemporaryDir folder;
    Creglage setting{50, 70, 50};
    Creglage *savedSetting = nullptr;
    QString savedChartFile, savedMapFile, savedListFile, savedWorkDir, savedDataFolder;
    std::vector<char> savedMap, savedWorking, fixtureMap;
    ChartAxisRange choice;
    ChartDataSetLimits limits;
};

TEST_F(DataSetDialogTest, EachModeHasItsTextsAndLists)
{
    // first and second count the real data sets in the two lists, without the "All methods" entry.
    // Mode 0 has 5, so its lists hold 6 entries and "All methods" sits at index 5.
    struct Case
    {
        int mode, first, second;
        const char *data, *dif, *extra;
    };
    const Case cases[] = {
        {0, 5, 5, "plot one data set", "difference between\ndata sets",
         "Show extrapolated values\nbased on selected LDM\nfor missing data in databases"},
        {1, 7, 7, "plot one data set", "difference between\ndata sets", "Empty"},
        {2, 4, 4, "Experiment,Beta,Alpha,Proton", "Experiment or compilation set:\nmin(Beta,Alpha,Proton)",
         "Include \"unbound\" isotopes"},
        {3, 5, 5, "plot one data set", "difference between\ndata sets", "Include \"unbound\" isotopes"},
        {4, 6, 6, "plot one data set", "difference between\ndata sets", "Include \"unbound\" isotopes"},
    };
    // Set before the dialogs are built because the list text includes this name without folder and
    // extension: "mine/user_masses.wme" appears as "user_masses".
    MassExcessFile = "mine/user_masses.wme";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        TPlotCS2DB_Dlg d(nullptr, c.mode, &choice, &limits);
        EXPECT_EQ(d.windowTitle(), "Choose a Plot Type");
        EXPECT_EQ(Get<QRadioButton>(d, "rB_CS_DB_RB_DATA")->text(), c.data);
        EXPECT_EQ(Get<QRadioButton>(d, "rB_CS_DB_RB_DIF")->text(), c.dif);
        EXPECT_EQ(Get<QCheckBox>(d, "cB_PLOT_CS_SHOW_EXTRAPOLATE")->text(), c.extra);
        // One data set of a single chain as curves: the lists end with "All
        // methods", except the half-lives' second list, which is for differences.
        ASSERT_EQ(First(d)->count(), c.first + 1);
        EXPECT_EQ(First(d)->itemText(c.first), "All methods");
        ASSERT_EQ(Second(d)->count(), c.mode == 2 ? c.second : c.second + 1);
        if (c.mode != 2) {
            EXPECT_EQ(Second(d)->itemText(c.second), "All methods");
        }
        // Outside the half-life family both lists name the same data set at the same index, so an
        // index means the same in either. The half-lives have two different lists, checked by
        // their own texts.
        if (c.mode != 2) {
            for (int i = 0; i < c.first; ++i) EXPECT_EQ(First(d)->itemText(i), Second(d)->itemText(i));
        } else {
            EXPECT_EQ(First(d)->itemText(0), "0 - Experimental values");
            EXPECT_EQ(Second(d)->itemText(1), "1 - Min (Beta,Alpha,Proton)");
        }
        auto *filter = Get<QComboBox>(d, "cmb_PLOTDB_DECAYMODE");
        // "All modes" takes index 0, so a decay code sits one place further down: code c is entry
        // c + 1. The remembered-choices test relies on this with DecayAlpha + 1.
        ASSERT_EQ(filter->count(), 20);
        EXPECT_EQ(filter->itemText(0), "All modes");
        EXPECT_EQ(filter->itemText(19), "Beta+ & Beta+p decay");
        // The per-capita and summed plot types are never offered.
        d.show();
        // isVisible is false for any child of a window that isn't shown, so this loop means
        // something only after show().
        for (int i = 0; i < PlotTypeCount; ++i) EXPECT_EQ(d.TypeButton(i)->isVisible(), i < 5) << i;
    }
    EXPECT_EQ(DataSetPlotEntries(0)[1], "Database: 1 - User's ME file (user_masses)");
    EXPECT_EQ(DataSetPlotEntries(0)[2], "Calculation: 0 - Liquid Drop Model (regular)");
    EXPECT_EQ(DataSetPlotEntries(0)[4], "Calculation: 2 - LDM#1 + shell corrections");
    EXPECT_TRUE(DataSetPlotEntries(4)[4].startsWith("qMax of all above"));
    // SetUp doesn't save this global, so the test sets it again itself.
    MassExcessFile = "AME2016.wme";
}

TEST_F(DataSetDialogTest, AllMethodsOnlyForASingleChainOfCurves)
{
    TPlotCS2DB_Dlg d(nullptr, 3, &choice, &limits);
    d.show();
    First(d)->setCurrentIndex(5); // "All methods"
    // Chains 50 to 52 are three, so "All methods" goes and the list shrinks from 6 entries to 5.
    // The selected index 5 no longer exists and the choice moves to the last real set, 4.
    Upper(d, 52);
    ASSERT_EQ(First(d)->count(), 5);
    EXPECT_EQ(First(d)->currentIndex(), 4);
    EXPECT_EQ(First(d)->currentText(), "4 - Experimental half-life values");
    EXPECT_EQ(Second(d)->count(), 6); // outside the half-life family the second list keeps it
    Upper(d, 50);
    ASSERT_EQ(First(d)->count(), 6);
    EXPECT_EQ(First(d)->itemText(5), "All methods");
    // A chart has no curves to gather; a difference has its own second list.
    Click(d, "rB_PLOT_CS_RB_TWODIM");
    EXPECT_EQ(First(d)->count(), 5);
    Click(d, "rB_PLOT_CS_RB_ONEDIM");
    Click(d, "rB_CS_DB_RB_DIF");
    EXPECT_EQ(First(d)->count(), 5);
    // The record follows the click at once, before OK.
    EXPECT_EQ(limits.difference, 1);
}

// In a difference of mass data sets "All methods" names no table: the plot
// would look up the data base under that name and subtract it (a wrong
// difference with a right-looking legend). OK refuses it and stays open.
TEST_F(DataSetDialogTest, AllMethodsInADifferenceIsRefusedNotPlottedAsTheDataBase)
{
    // The premise of the test: without the refusal, "All methods" would give the same code as
    // entry 0. If the codes ever become distinct, this line stops the test and its reasoning has
    // to be thought through again.
    ASSERT_EQ(MassDataSet::Code(MassDataSet::All, false), MassDataSet::Code(0, false));
    TPlotCS2DB_Dlg d(nullptr, 0, &choice, &limits);
    d.show();
    Click(d, "rB_CS_DB_RB_DIF");
    ASSERT_EQ(Second(d)->itemText(Second(d)->count() - 1), "All methods");
    Second(d)->setCurrentIndex(Second(d)->count() - 1);
    BoxSeen box;
    // The answer is arranged before the click, since a modal box holds up the click until it is
    // closed.
    auto answer = AnswerMessageBox(QMessageBox::Ok, &box);
    Click(d, "pbOk");
    EXPECT_TRUE(box.shown);
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.isVisible());
}

// The half-life family shows one list at a time: the first for a single data set, the second for a
// difference. The hidden list is still filled, so its count can be checked.
TEST_F(DataSetDialogTest, HalfLivesSwapTheListsAndTheSecondFollowsTheChain)
{
    TPlotCS2DB_Dlg d(nullptr, 2, &choice, &limits);
    d.show();
    EXPECT_TRUE(First(d)->isVisible());
    EXPECT_FALSE(Second(d)->isVisible());
    EXPECT_EQ(Second(d)->count(), 4); // one data set: the second list has no "All methods"
    Click(d, "rB_CS_DB_RB_DIF");
    EXPECT_FALSE(First(d)->isVisible());
    EXPECT_TRUE(Second(d)->isVisible());
    // A difference over the single chain Z = 50 adds "All methods" to the 4 real entries. Raising
    // the upper limit to 55 takes it away again, and the selection drops from 4 to 3.
    ASSERT_EQ(Second(d)->count(), 5);
    Second(d)->setCurrentIndex(4);
    Upper(d, 55);
    EXPECT_EQ(Second(d)->count(), 4);
    EXPECT_EQ(Second(d)->currentIndex(), 3);
    Click(d, "rB_CS_DB_RB_DATA");
    EXPECT_TRUE(First(d)->isVisible());
    // The limits still span 50 to 55, so the first list comes back without "All methods", with 4
    // entries where a single chain would give 5.
    EXPECT_EQ(First(d)->count(), 4);
}

TEST_F(DataSetDialogTest, ExtraOptionAndRememberedChoicesPerMode)
{
    {
        TPlotCS2DB_Dlg d(nullptr, 0, &choice, &limits);
        d.show();
        auto *extra = Get<QCheckBox>(d, "cB_PLOT_CS_SHOW_EXTRAPOLATE");
        EXPECT_TRUE(extra->isVisible());
        EXPECT_TRUE(extra->isChecked()); // the first time in mode 0
        EXPECT_EQ(First(d)->currentIndex(), 0);
        EXPECT_EQ(Second(d)->currentIndex(), 2);
        // These four choices all differ from the opening values, so the reopened dialog below can
        // show them only if OK stored them.
        extra->setChecked(false);
        First(d)->setCurrentIndex(3);
        Second(d)->setCurrentIndex(1);
        Get<QComboBox>(d, "cmb_PLOTDB_DECAYMODE")->setCurrentIndex(DecayAlpha + 1);
        Click(d, "pbOk");
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(limits.firstSet, 3);
    EXPECT_EQ(limits.secondSet, 1);
    EXPECT_EQ(limits.decayFilter, DecayAlpha + 1);
    EXPECT_EQ(limits.extraOption, 0);
    {
        TPlotCS2DB_Dlg d(nullptr, 0, &choice, &limits);
        EXPECT_EQ(First(d)->currentIndex(), 3);
        EXPECT_EQ(Second(d)->currentIndex(), 1);
        EXPECT_EQ(Get<QComboBox>(d, "cmb_PLOTDB_DECAYMODE")->currentIndex(), DecayAlpha + 1);
        EXPECT_FALSE(Get<QCheckBox>(d, "cB_PLOT_CS_SHOW_EXTRAPOLATE")->isChecked());
    }
    {
        TPlotCS2DB_Dlg d(nullptr, 3, &choice, &limits); // another mode keeps its own
        EXPECT_EQ(First(d)->currentIndex(), 0);
        // Mode 3 still has the starting value from ResetMemory, 1, which here equals the index
        // just stored for mode 0; the first list and the decay filter are what tell the two modes
        // apart.
        EXPECT_EQ(Second(d)->currentIndex(), 1);
        EXPECT_EQ(Get<QComboBox>(d, "cmb_PLOTDB_DECAYMODE")->currentIndex(), 0);
    }
    // The barrier caller's -777 hides the box and comes back unchanged.
    limits.extraOption = -777;
    TPlotCS2DB_Dlg d(nullptr, 1, &choice, &limits);
    d.show();
    EXPECT_FALSE(Get<QCheckBox>(d, "cB_PLOT_CS_SHOW_EXTRAPOLATE")->isVisible());
    Click(d, "pbOk");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(limits.extraOption, -777);
    // The marker goes back to the caller but isn't stored as this mode's remembered option, which
    // keeps its 0.
    EXPECT_EQ(DataSetPlotExtra[1], 0);
}

TEST_F(DataSetDialogTest, OutsideSourceWithCurvesLoadsNoFile)
{
    // The outside source is remembered while the plot is drawn as curves, and both files are
    // absent. Any attempt to load them would raise a message box, so the unseen box below shows
    // that OK read neither.
    DataSetPlotColourSource = 1;
    DataSetChartFile = QDir(folder.path()).filePath("missing.iso");
    TableIso25ListFile = QDir(folder.path()).filePath("missing.isolist");
    TPlotCS2DB_Dlg d(nullptr, 0, &choice, &limits);
    d.show();
    EXPECT_FALSE(Get<QRadioButton>(d, "rB_DB_RB_EXTERNAL")->isEnabled());
    EXPECT_FALSE(Get<QPushButton>(d, "pB_DB_BROWSE_ISO")->isVisible());
    BoxSeen box;
    auto answer = AnswerMessageBox(QMessageBox::Ok, &box);
    Click(d, "pbOk");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(box.shown);
    // The disabled button doesn't reset the source: the remembered 1 is still handed over.
    EXPECT_EQ(limits.colourSource, 1);
}

TEST_F(DataSetDialogTest, ChartFromThePickedFileLeavesTheDecayModeMapAlone)
{
    // The snapshot is taken after loading, so that it holds the real codes of the copied chart and
    // a later change of the map would show up against it.
    ASSERT_EQ(LoadDecayModeMap(), 1);
    const std::vector<char> decayModes(DecayModeMap, DecayModeMap + ChartMapSize);
    const QString fixture = WriteFixture(), description = WriteDescription();
    // The two charts must differ in at least one cell, here 208Pb at row 82, column 126; otherwise
    // the comparisons after OK couldn't tell which file went into which map.
    ASSERT_NE(fixtureMap[82 * ChartRowLength + 126], decayModes[82 * ChartRowLength + 126]);
    {
        TPlotCS2DB_Dlg d(nullptr, 0, &choice, &limits);
        d.show();
        // The buttons start from the settings, shown without folder and extension.
        EXPECT_EQ(Get<QPushButton>(d, "pB_DB_BROWSE_ISO")->text(), "table2016");
        EXPECT_EQ(Get<QPushButton>(d, "pB_DB_BROWSE_ISOLIST")->text(), "decay_mode2017");
        Click(d, "rB_PLOT_CS_RB_TWODIM");
        Click(d, "rB_DB_RB_EXTERNAL");
        EXPECT_TRUE(Get<QPushButton>(d, "pB_DB_BROWSE_ISO")->isVisible());
        EXPECT_TRUE(Get<QGroupBox>(d, "gB_DB_GB2")->isEnabled());
        {
            auto pick = AnswerFileDialog(fixture);
            Click(d, "pB_DB_BROWSE_ISO");
        }
        {
            auto pick = AnswerFileDialog(description);
            Click(d, "pB_DB_BROWSE_ISOLIST");
        }
        EXPECT_EQ(Get<QPushButton>(d, "pB_DB_BROWSE_ISO")->text(), "changed");
        EXPECT_EQ(Get<QPushButton>(d, "pB_DB_BROWSE_ISOLIST")->text(), "changed");
        Click(d, "pbOk");
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    PlotDimension = 0;
    EXPECT_EQ(limits.colourSource, 1);
    // The picked chart goes to WorkingChartMap and the decay-mode map keeps its bytes. Both
    // comparisons are needed: a load into the wrong array would fail the second even if the first
    // held.
    EXPECT_EQ(std::memcmp(WorkingChartMap, fixtureMap.data(), ChartMapSize), 0);
    EXPECT_EQ(std::memcmp(DecayModeMap, decayModes.data(), ChartMapSize), 0);
    EXPECT_EQ(TableIso25File, "table2016.iso");
    EXPECT_EQ(TableIso25ListFile, description); // the description file stays the preference

    // A code change saved afterwards goes to the decay-mode map's file only.
    const QByteArray before = ReadAll(fixture);
    // 122Sn lies outside the three cells changed in the picked file. The new code is set in memory
    // and reaches a file only through SaveDecayModeMap.
    Celement(50, 72).SetDecayModeCode(DecayFission);
    SaveDecayModeMap();
    EXPECT_EQ(ReadAll(fixture), before);
    // Read back from disk into a separate buffer, because DecayModeMap itself would show the new
    // code even if nothing had been written.
    std::vector<char> saved(ChartMapSize, '0');
    ASSERT_GT(LoadChartMapFile(saved.data(), DataFolder + "/table2016.iso"), 0);
    EXPECT_EQ(saved[50 * ChartRowLength + 72], '0' + DecayFission);
}

TEST_F(DataSetDialogTest, MissingDescriptionFileKeepsTheDialogOpen)
{
    const QString fixture = WriteFixture();
    DataSetChartFile = fixture;
    TableIso25ListFile = QDir(folder.path()).filePath("gone.isolist");
    DataSetPlotColourSource = 1;
    // 1 opens the dialog on the two-dimensional chart, where OK reads the outside files. With
    // curves it would read neither and accept at once.
    PlotDimension = 1;
    TPlotCS2DB_Dlg d(nullptr, 0, &choice, &limits);
    d.show();
    BoxSeen box;
    {
        auto answer = AnswerMessageBox(QMessageBox::Ok, &box);
        Click(d, "pbOk");
    }
    EXPECT_EQ(box.title, "Can't open ISOLIST-file!");
    EXPECT_EQ(box.text, "gone.isolist");
    EXPECT_TRUE(d.isVisible());
    // The chart was read before the description was found missing.
    EXPECT_EQ(std::memcmp(WorkingChartMap, fixtureMap.data(), ChartMapSize), 0);

    BoxSeen chart;
    // Changed while the dialog is open: OK takes the name from the global at each click, not from
    // the time of opening. Both files are now missing and the box names the chart, which is read
    // first.
    DataSetChartFile = QDir(folder.path()).filePath("gone.iso");
    {
        auto answer = AnswerMessageBox(QMessageBox::Ok, &chart);
        Click(d, "pbOk");
    }
    EXPECT_EQ(chart.title, "Can't open ISO-file!");
    EXPECT_EQ(chart.text, "gone.iso");
    EXPECT_TRUE(d.isVisible());
    Click(d, "pbCancel");
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

} // namespace

// The fixture sits in the unnamed namespace but is visible to the end of this source file, so the
// test can stand outside it. The object names are those of the two-dimensional base, as in the
// kinematics dialogs; the chain choosers use widget_base0 and widget_accept0.
TEST_F(DataSetDialogTest, BasePanelCoversThePlaceholderAndFollowsAResize)
{
    TPlotCS2DB_Dlg d(nullptr, 0, &choice, &limits);
    ExpectPanelOverPlaceholder(&d, "frame_base2", "widget_accept2");
}
