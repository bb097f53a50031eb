// The ini file of preferences: defaults, write and re-read, conversions,
// names relative to their folders, the root copy and a failed write.
#include "files/ini_settings.h"

#include "core/nucleardata/ionisation_energy.h"
#include "core/nucleardata/mass_tables.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "files/setting_ranges.h"
#include "reactions/fission_barrier.h"

#include "tests/support/message_recorder.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include <functional>

namespace {
// A working folder and a root folder in a temporary folder, with the records
// the reader fills.
class IniSettingsTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString work, root;
    struct Saved
    {
        QString rootFolder = RootFolder, workDir = WorkDir, ini = IniFilePath, config = ConfigFolder,
                options = OptionsFolder, data = DataFolder, rootData = RootDataFolder,
                documentsData = DocumentsDataFolder, files = FilesFolder,
                configuration = DefaultConfigurationFile, option = DefaultOptionFile,
                mapFile = TableIso25File, massFile = MassExcessFile, isomerFile = IsomerDatabaseFile,
                twinsol = TwinsolFile, catcher = IsolCatcherFile, userDbf = UserDBFFile,
                listFile = TableIso25ListFile;
        QString barriers[4] = {BarrierFileUser, BarrierFileEtfsi, BarrierFileMoller08, BarrierFileMoller15};
        int32_t workInRoot = WorkInROOT, level = InitLevel;
        bool rootWritable = RootIniWritable;
        ChartLabelSettings labels = RdgPlotSettings;
    } saved;

    void SetUp() override
    {
        work = tmp.filePath("work") + "/";
        root = tmp.filePath("root") + "/";
        QDir().mkpath(work);
        QDir().mkpath(root);
        RootFolder = root;
        WorkDir = work;
        IniFilePath = work + "wavopp.ini";
        ConfigFolder = work + "config";
        OptionsFolder = work + "options";
        DataFolder = work + "wavocfg";
        RootDataFolder = root + "wavocfg";
        DocumentsDataFolder = work + "wavocfg";
        FilesFolder = work + "files";
        WorkInROOT = 0;
        RootIniWritable = true;
        InitLevel = 0;
        OptionsRecord = new OptionsRecordType();
        SchemeSettings = new SchemeSettingsRecord();
    }
    void TearDown() override
    {
        ReleaseGlobalObjects(); // the tables of level 5
        delete OptionsRecord;
        OptionsRecord = nullptr;
        delete SchemeSettings;
        SchemeSettings = nullptr;
        RootFolder = saved.rootFolder;
        WorkDir = saved.workDir;
        IniFilePath = saved.ini;
        ConfigFolder = saved.config;
        OptionsFolder = saved.options;
        DataFolder = saved.data;
        RootDataFolder = saved.rootData;
        DocumentsDataFolder = saved.documentsData;
        FilesFolder = saved.files;
        DefaultConfigurationFile = saved.configuration;
        DefaultOptionFile = saved.option;
        TableIso25File = saved.mapFile;
        MassExcessFile = saved.massFile;
        IsomerDatabaseFile = saved.isomerFile;
        TwinsolFile = saved.twinsol;
        IsolCatcherFile = saved.catcher;
        UserDBFFile = saved.userDbf;
        TableIso25ListFile = saved.listFile;
        BarrierFileUser = saved.barriers[0];
        BarrierFileEtfsi = saved.barriers[1];
        BarrierFileMoller08 = saved.barriers[2];
        BarrierFileMoller15 = saved.barriers[3];
        WorkInROOT = saved.workInRoot;
        RootIniWritable = saved.rootWritable;
        RdgPlotSettings = saved.labels;
        InitLevel = saved.level;
    }
    void WriteIni(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
};
} // namespace

TEST_F(IniSettingsTest, WithoutAFileEveryDefaultAndEveryTableExists)
{
    for (uint32_t &c : DecayFontColours) c = 1;
    BarrierFileUser = "fis-barrier-user.dat";
    ReadIniSettings();
    EXPECT_EQ(InitLevel, 5);
    EXPECT_NE(MassTables, nullptr);
    EXPECT_NE(BetaHalfLifeTable, nullptr);
    EXPECT_NE(AlphaHalfLifeTable, nullptr);
    EXPECT_NE(BranchingRatioTable, nullptr);
    EXPECT_NE(IonizationEnergyTable, nullptr);
    EXPECT_EQ(BarrierFileUser, work + "wavocfg/fis-barrier-user.dat");

    const OptionsRecordType &o = *OptionsRecord;
    EXPECT_EQ(DefaultConfigurationFile, "BRAL/Q5800_2019.wcn");
    EXPECT_EQ(DefaultOptionFile, "DOKA_2021.wopt");
    EXPECT_EQ(MassExcessFile, "AME2016.wme");
    EXPECT_EQ(o.ionization_energy, 1);
    EXPECT_EQ(o.ProtonDecayCode, 1);
    EXPECT_EQ(o.L_2p, 1);
    EXPECT_DOUBLE_EQ(o.ProtonDecayRadius, 1.17);
    EXPECT_EQ(o.SpontaneousFissionModel, 4);
    EXPECT_EQ(o.A_cluster, 12);
    EXPECT_DOUBLE_EQ(o.ClusterEmissionRadius, 1.02);
    EXPECT_EQ(ChartBackgroundColour, 0xEEEEEEu);
    EXPECT_EQ(o.ShowUnknown, 1);
    EXPECT_DOUBLE_EQ(o.HalflifeThresholdStable, 1e14);
    EXPECT_EQ(o.SchemeLocation, 2);
    EXPECT_EQ(SchemeSettings->SchemeWork, 1);
    EXPECT_EQ(o.EnvelopeXY, 2);
    EXPECT_DOUBLE_EQ(TweakPercent, 1.0);
    EXPECT_EQ(FusionPlotPointCount, 32);
    EXPECT_EQ(RdgPlotSettings.BorderColor, 844033);
    EXPECT_EQ(RdgPlotSettings.Ident.Height, 1);
    EXPECT_EQ(RdgPlotSettings.Ident.Bold, 1);
    EXPECT_EQ(RdgPlotSettings.Value.Width, -2);
    EXPECT_EQ(RdgPlotSettings.Value.Italic, 1);
    EXPECT_EQ(PrintoutApplyMask, 507u);
    EXPECT_DOUBLE_EQ(ManualQuadFactor, 0.9707);
    // Chart colours by decay mode: the stable cells' grey background, the
    // beta- background 0xE00050 (blue 0xE0, red 0x50) and every font colour.
    EXPECT_EQ(DecayBackgroundColours[DecayStable], 0xC0C0C0u);
    EXPECT_EQ(DecayBackgroundColours[DecayBetaMinus], 0xE00050u);
    for (int code = 0; code < DecayModeCount; ++code) {
        EXPECT_EQ(DecayFontColours[code], DefaultDecayFontColours[code]);
        EXPECT_EQ(DecayLabelColours[code], DefaultDecayLabelColours[code]);
    }
}

TEST_F(IniSettingsTest, AWriteHoldsEveryGroupAndReadsBackTheSameValues)
{
    ReadIniSettings();
    OptionsRecord->L_1p = 3;
    OptionsRecord->ClusterEmissionRadius = 1.25;
    OptionsRecord->HalflifeThresholdUnbound = 2.5e-8;
    OptionsRecord->EnvelopePlotQuads = 1;
    SchemeSettings->SchemeWork = 0;
    ChartBackgroundColour = 4294967295u;
    DecayLabelColours[DecayAlpha] = 4294967295u;
    DecayFontColours[DecayUnknown] = 0x123456;
    RdgPlotSettings.Sec = 0;
    RdgPlotSettings.SecS = 1;
    RdgPlotSettings.Value.VShift = -3;
    RdgPlotSettings.BorderColor = int32_t(0xFFFFFFFFu);
    TweakPercent = 2.5;
    PrintoutApplyMask = 3;
    AppFontSize = 10;
    DefaultConfigurationFile = ConfigFolder + "/LAB/sep.wcn";
    WriteIniSettings();

    QSettings ini(IniFilePath, QSettings::IniFormat);
    for (const char *group :
         {"font", "Version", "DefaultFiles", "Display", "MatrixEnvelope", "Mechanism", "Calculation", "Plot",
          "ProtonDecay", "AlphaDecay", "SpontaneousFission", "ClusterEmission", "RDG_main", "RDG_Ident",
          "RDG_Value", "Decay_Font", "Decay_Background", "Decay_Label", "Q5800_printout"})
        EXPECT_TRUE(ini.childGroups().contains(group)) << group;
    int colourKeys = 0;
    for (const char *group : {"Decay_Font", "Decay_Background", "Decay_Label"}) {
        ini.beginGroup(group);
        colourKeys += ini.childKeys().size();
        ini.endGroup();
    }
    EXPECT_EQ(colourKeys, 57);
    EXPECT_EQ(ini.value("Version/WAVO").toString(), "14.21.03");
    EXPECT_EQ(ini.value("Display/TOI_background").toString(), "4294967295");
    EXPECT_EQ(ini.value("RDG_main/BorderColor").toString(), "4294967295");
    EXPECT_EQ(ini.value("DefaultFiles/Configuration").toString(), "LAB/sep.wcn");
    EXPECT_EQ(ini.value("font/size").toInt(), 10);

    const std::string written = ReadText(IniFilePath);
    // Everything back to other values, then read.
    ReleaseGlobalObjects();
    delete OptionsRecord;
    OptionsRecord = new OptionsRecordType();
    SchemeSettings->SchemeWork = 1;
    ChartBackgroundColour = 0;
    DecayLabelColours[DecayAlpha] = 0;
    DecayFontColours[DecayUnknown] = 0;
    RdgPlotSettings = ChartLabelSettings();
    TweakPercent = 1;
    PrintoutApplyMask = 0;
    ReadIniSettings();
    EXPECT_EQ(OptionsRecord->L_1p, 3);
    EXPECT_DOUBLE_EQ(OptionsRecord->ClusterEmissionRadius, 1.25);
    EXPECT_DOUBLE_EQ(OptionsRecord->HalflifeThresholdUnbound, 2.5e-8);
    EXPECT_EQ(OptionsRecord->EnvelopePlotQuads, 1);
    EXPECT_EQ(SchemeSettings->SchemeWork, 0);
    EXPECT_EQ(ChartBackgroundColour, 4294967295u);
    EXPECT_EQ(DecayLabelColours[DecayAlpha], 4294967295u);
    EXPECT_EQ(DecayFontColours[DecayUnknown], 0x123456u);
    EXPECT_EQ(RdgPlotSettings.Sec, 0);
    EXPECT_EQ(RdgPlotSettings.SecS, 1);
    EXPECT_EQ(RdgPlotSettings.Value.VShift, -3);
    EXPECT_EQ(uint32_t(RdgPlotSettings.BorderColor), 0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(TweakPercent, 2.5);
    EXPECT_EQ(PrintoutApplyMask, 3u);
    EXPECT_EQ(DefaultConfigurationFile, "LAB/sep.wcn");
    // The root copy holds the switch only.
    QSettings rootIni(root + "wavopp.ini", QSettings::IniFormat);
    EXPECT_EQ(rootIni.allKeys(), QStringList{"Version/WorkInROOT"});
    // Every key the writer writes comes back: written again, the same text.
    ASSERT_TRUE(WriteIniSettings());
    EXPECT_EQ(FirstLineDifference(written, ReadText(IniFilePath)), "");
}

// A present value that is not a number is refused, the variable keeps its
// value, and the file's refusals come in one message naming the keys.
// Start-up reads the branchings that the branching dialog saved; a branch
// outside 0..1 is skipped and named. A later reading of the ini file does
// not read the file again over the table in memory.
TEST_F(IniSettingsTest, StartUpReadsTheSavedBranchingFile)
{
    const QString savedFile = BranchingRatioFile;
    BranchingRatioFile = work + "branching_ratio.wbase";
    QFile f(BranchingRatioFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("83129 6.406000e-01\n19021 8.928000e-01 1.000000e-03\n84128 1.5\n");
    f.close();
    MessageRecorder gui;
    ReadIniSettings();
    ASSERT_NE(BranchingRatioTable, nullptr);
    EXPECT_FLOAT_EQ(float(BranchingRatioTable->Value(212, 83)), 0.6406f);
    EXPECT_FLOAT_EQ(float(BranchingRatioTable->Value(40, 19)), 0.8928f);
    EXPECT_EQ(BranchingRatioTable->Value(212, 84), -777);
    ASSERT_EQ(gui.messages.size(), 1);
    EXPECT_EQ(gui.messages[0], "Lines of the branching-ratio file were not used.|" + BranchingRatioFile +
                                   ", line 3 \"84128 1.5\": the value is outside 0 .. 1; 1 line(s) not used, the "
                                   "others are.");

    BranchingRatioTable->SetValue(212, 83, 0.5, -777);
    ReadIniSettings();
    EXPECT_FLOAT_EQ(float(BranchingRatioTable->Value(212, 83)), 0.5f);
    BranchingRatioFile = savedFile;
}

// Start-up reads the installed tables made from NUBASE2016 (G. Audi et al.,
// Chin. Phys. C 41 (2017) 030001): partial alpha half-lives 212Po 294.7 ns
// (A = 100), 212Bi 60.55 m / 0.3594 = 1.011e4 s; branching of 212Bi
// A = 35.94 %, B- = 64.06 %. A branching the user saves goes into the same
// file and is read back after a restart; the other entries stay.
TEST_F(IniSettingsTest, StartUpReadsTheInstalledDecayTablesAndTheUsersSave)
{
    const QString savedAlpha = AlphaHalfLifeFile, savedBranching = BranchingRatioFile;
    QDir().mkpath(root + "wavocfg");
    AlphaHalfLifeFile = root + "wavocfg/alpha_halflives.wtime";
    BranchingRatioFile = root + "wavocfg/branching_ratio.wbase";
    ASSERT_TRUE(QFile::copy(QString(WAVO_CFG_DIR) + "/alpha_halflives.wtime", AlphaHalfLifeFile));
    ASSERT_TRUE(QFile::copy(QString(WAVO_CFG_DIR) + "/branching_ratio.wbase", BranchingRatioFile));
    MessageRecorder gui;
    ReadIniSettings();
    EXPECT_TRUE(gui.messages.isEmpty());
    ASSERT_NE(AlphaHalfLifeTable, nullptr);
    ASSERT_NE(BranchingRatioTable, nullptr);
    EXPECT_NEAR(AlphaHalfLifeTable->Value(212, 84), 2.947e-7, 0.0005e-7);
    EXPECT_NEAR(AlphaHalfLifeTable->Value(212, 83), 1.011e4, 0.0005e4);
    EXPECT_FLOAT_EQ(float(BranchingRatioTable->Value(212, 83)), 0.3594f);
    const double potassium = BranchingRatioTable->Value(40, 19);
    EXPECT_FLOAT_EQ(float(potassium), 0.1072f); // 40K: B+ = 10.72 of B- = 89.28

    // The branching dialog's save: the whole table into the file.
    BranchingRatioTable->SetValue(212, 83, 0.5, -777);
    ASSERT_EQ(BranchingRatioTable->SaveAll(BranchingRatioFile), 1);
    ReleaseGlobalObjects();
    InitLevel = 0;
    ReadIniSettings();
    ASSERT_NE(BranchingRatioTable, nullptr);
    EXPECT_FLOAT_EQ(float(BranchingRatioTable->Value(212, 83)), 0.5f);
    EXPECT_EQ(BranchingRatioTable->Value(40, 19), potassium);
    EXPECT_NEAR(AlphaHalfLifeTable->Value(212, 84), 2.947e-7, 0.0005e-7);
    AlphaHalfLifeFile = savedAlpha;
    BranchingRatioFile = savedBranching;
}

// An alpha half-life that is not above 0 s is skipped and named; the rest
// is read.
TEST_F(IniSettingsTest, StartUpSkipsAlphaHalfLivesNotAboveZero)
{
    const QString savedAlpha = AlphaHalfLifeFile;
    AlphaHalfLifeFile = work + "alpha_halflives.wtime";
    QFile f(AlphaHalfLifeFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("84128 2.947000e-07 1.0e-09\n83129 -1.0\n92146 0\n");
    f.close();
    MessageRecorder gui;
    ReadIniSettings();
    ASSERT_NE(AlphaHalfLifeTable, nullptr);
    EXPECT_FLOAT_EQ(float(AlphaHalfLifeTable->Value(212, 84)), 2.947e-7f);
    EXPECT_EQ(AlphaHalfLifeTable->Value(212, 83), -777);
    EXPECT_EQ(AlphaHalfLifeTable->Value(238, 92), -777);
    ASSERT_EQ(gui.messages.size(), 1);
    EXPECT_TRUE(gui.messages[0].startsWith("Lines of the alpha half-life file were not used.|" + AlphaHalfLifeFile +
                                           ", line 2 \"83129 -1.0\": the value is outside "))
        << gui.messages[0].toStdString();
    EXPECT_TRUE(gui.messages[0].endsWith("; 2 line(s) not used, the others are."));
    AlphaHalfLifeFile = savedAlpha;
}

// Every preference has its range: a value outside it (or no number) is
// refused with the usual message naming the file and the key, and the
// default holds; the values at the ends of each range, which the dialogs
// give, are read without a word and come back through the writer.
TEST_F(IniSettingsTest, EveryPreferenceHasItsRange)
{
    struct Case
    {
        const char *key, *refused, *end;
        std::function<double()> value;
        double byDefault, atEnd;
    };
    OptionsRecordType &o = *OptionsRecord;
    const Case cases[] = {
        {"Display/SchemeLocation", "4", "3", [&] { return o.SchemeLocation; }, 2, 3},
        {"Display/sound", "2", "1", [&] { return o.sound; }, 0, 1},
        {"Display/SchemeWork", "7", "0", [] { return SchemeSettings->SchemeWork; }, 1, 0},
        {"MatrixEnvelope/XY", "3", "0", [&] { return o.EnvelopeXY; }, 2, 0},
        {"MatrixEnvelope/Diagonal", "-1", "2", [&] { return o.EnvelopeDiagonal; }, 0, 2},
        {"Mechanism/ionization_energy", "5", "0", [&] { return o.ionization_energy; }, 1, 0},
        {"ProtonDecay/Code", "2", "0", [&] { return o.ProtonDecayCode; }, 1, 0},
        {"ClusterEmission/Z_cluster", "0", "200", [&] { return o.Z_cluster; }, 6, 200},
        {"ClusterEmission/A_cluster", "701", "1", [&] { return o.A_cluster; }, 12, 1},
        {"Display/HalflifeThresholdUnbound", "0", "1e-20", [&] { return o.HalflifeThresholdUnbound; }, 1e-9, 1e-20},
        {"Display/HalflifeThresholdStable", "inf", "1e20", [&] { return o.HalflifeThresholdStable; }, 1e14, 1e20},
        {"Display/DecayBranchRatio", "1e9", "50", [&] { return o.DecayBranchRatio; }, 5, 50},
        {"Plot/NP_fusion_plot", "5000", "1024", [] { return FusionPlotPointCount; }, 32, 1024},
        {"Calculation/Tweak", "0", "49.5", [] { return TweakPercent; }, 1, 49.5},
        {"RDG_Value/Color", "6", "5", [] { return RdgPlotSettings.Value.Color; }, 0, 5},
        {"RDG_Ident/Show", "3", "2", [] { return RdgPlotSettings.Ident.Show; }, 1, 2},
        {"RDG_Ident/Width", "7", "-3", [] { return RdgPlotSettings.Ident.Width; }, 0, -3},
        {"RDG_Value/VShift", "nan", "6", [] { return RdgPlotSettings.Value.VShift; }, 0, 6},
        {"RDG_main/Grid", "abc", "0", [] { return RdgPlotSettings.Grid; }, 1, 0},
        {"Q5800_printout/Factors", "2", "0", [] { return UseQuadFudgeFactors; }, 1, 0},
    };
    const auto write = [&](bool refused) {
        // Each group once: a group given twice refuses the whole file.
        QMap<QByteArray, QByteArray> groups;
        for (const Case &c : cases) {
            const QByteArray key = c.key;
            const int slash = key.indexOf('/');
            groups["[" + key.left(slash) + "]\n"] += key.mid(slash + 1) + "=" + (refused ? c.refused : c.end) + "\n";
        }
        QByteArray text;
        for (auto g = groups.cbegin(); g != groups.cend(); ++g) text += g.key() + g.value();
        WriteIni(IniFilePath, text);
    };
    write(true);
    {
        MessageRecorder gui;
        ReadIniSettings();
        ASSERT_EQ(gui.messages.size(), 1);
        EXPECT_TRUE(gui.messages[0].contains(IniFilePath));
        for (const Case &c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_TRUE(gui.messages[0].contains(QString("\"%1\" = \"%2\" is not").arg(c.key, c.refused)))
                << gui.messages[0].toStdString();
            EXPECT_DOUBLE_EQ(c.value(), c.byDefault);
        }
    }
    ReleaseGlobalObjects();
    InitLevel = 0;
    write(false);
    MessageRecorder gui;
    ReadIniSettings();
    EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join("\n").toStdString();
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(c.value(), c.atEnd) << c.key;
    // Written and read again: the same values, no message.
    ASSERT_TRUE(WriteIniSettings());
    ReleaseGlobalObjects();
    InitLevel = 0;
    ReadIniSettings();
    EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join("\n").toStdString();
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(c.value(), c.atEnd) << c.key;
}

// The font keys: a size of 500 points (it made the main window 8453 x 2796
// pixels) or 2, a chart font change of 9 are refused with the usual message
// naming the file and the key, and the defaults hold; the ends of the font
// dialog's ranges are read without a word.
TEST_F(IniSettingsTest, FontSizesOutsideTheFontDialogsRangeAreRefused)
{
    const struct
    {
        const char *text;
        int size, table;
        const char *refused;
    } cases[] = {
        {"size=500\ntable=0\n", 8, 0, "\"font/size\" = \"500\""},
        {"size=2\ntable=-1\n", 8, -1, "\"font/size\" = \"2\""},
        {"size=abc\n", 8, 0, "\"font/size\" = \"abc\""},
        {"size=12\ntable=9\n", 12, 0, "\"font/table\" = \"9\""},
        {"size=32\ntable=3\n\n", 32, 3, ""}, // a length of its own: QSettings keeps a file of unchanged size and time
        {"size=3\ntable=-3\n", 3, -3, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        WriteIni(IniFilePath, QByteArray("[font]\n") + c.text);
        MessageRecorder gui;
        AppFontSize = 11;
        ChartFontSize = 1;
        ReadFontSizesFrom(IniFilePath);
        EXPECT_EQ(AppFontSize, c.size);
        EXPECT_EQ(ChartFontSize, c.table);
        ASSERT_EQ(gui.messages.size(), *c.refused ? 1 : 0);
        if (*c.refused) {
            EXPECT_TRUE(gui.messages[0].contains(IniFilePath)) << gui.messages[0].toStdString();
            EXPECT_TRUE(gui.messages[0].contains(c.refused)) << gui.messages[0].toStdString();
        }
    }
    AppFontSize = 8;
    ChartFontSize = 0;
}

// Without the file the table starts empty.
TEST_F(IniSettingsTest, StartUpWithoutBranchingFileLeavesTheTableEmpty)
{
    const QString savedFile = BranchingRatioFile;
    BranchingRatioFile = work + "absent.wbase";
    ReadIniSettings();
    ASSERT_NE(BranchingRatioTable, nullptr);
    EXPECT_EQ(BranchingRatioTable->entryCount, 0);
    EXPECT_EQ(BranchingRatioTable->Value(212, 83), -777);
    BranchingRatioFile = savedFile;
}

TEST_F(IniSettingsTest, APresentValueThatIsNoNumberIsRefused)
{
    MessageRecorder gui;
    OptionsRecord->L_2p = 3;
    OptionsRecord->ProtonDecayRadius = 1.25;
    ChartBackgroundColour = 0x123456u;
    WriteIni(IniFilePath, "[ProtonDecay]\nL_2p=two\nRadius=x\n[Display]\nTOI_background=grey\n");
    ReadIniSettings();
    EXPECT_EQ(OptionsRecord->L_2p, 3);
    EXPECT_DOUBLE_EQ(OptionsRecord->ProtonDecayRadius, 1.25);
    EXPECT_EQ(ChartBackgroundColour, 0x123456u);
    EXPECT_EQ(OptionsRecord->L_1p, 0); // absent: its default
    EXPECT_EQ(OptionsRecord->ProtonDecayCode, 1);
    ASSERT_EQ(gui.messages.size(), 1);
    for (const char *part : {"\"ProtonDecay/L_2p\" = \"two\"", "\"ProtonDecay/Radius\" = \"x\"",
                             "\"Display/TOI_background\" = \"grey\""})
        EXPECT_TRUE(gui.messages[0].contains(part)) << part;
}

// Half-life model settings outside what the models know are refused: the
// model numbers, the proton cases and orbital indexes, a radius of 0 fm.
TEST_F(IniSettingsTest, HalfLifeModelSettingsOutsideTheirRangesAreRefused)
{
    MessageRecorder gui;
    OptionsRecord->AlphaDecayModel = 2;
    OptionsRecord->SpontaneousFissionModel = 5;
    OptionsRecord->ProtonDecayUse = 1;
    OptionsRecord->L_1p = 4;
    OptionsRecord->ClusterEmissionRadius = 1.1;
    WriteIni(IniFilePath, "[AlphaDecay]\nModel=5\n[SpontaneousFission]\nModel=-1\n[ProtonDecay]\nUse=3\n"
                          "L_1p=26\n[ClusterEmission]\nRadius=0\n");
    ReadIniSettings();
    EXPECT_EQ(OptionsRecord->AlphaDecayModel, 2);
    EXPECT_EQ(OptionsRecord->SpontaneousFissionModel, 5);
    EXPECT_EQ(OptionsRecord->ProtonDecayUse, 1);
    EXPECT_EQ(OptionsRecord->L_1p, 4);
    EXPECT_DOUBLE_EQ(OptionsRecord->ClusterEmissionRadius, 1.1);
    ASSERT_EQ(gui.messages.size(), 1);
    for (const char *key : {"AlphaDecay/Model", "SpontaneousFission/Model", "ProtonDecay/Use", "ProtonDecay/L_1p",
                            "ClusterEmission/Radius"})
        EXPECT_TRUE(gui.messages[0].contains(key)) << key;
    // The last values inside the ranges are taken.
    WriteIni(IniFilePath, "[AlphaDecay]\nModel=4\n[SpontaneousFission]\nModel=0\n[ProtonDecay]\nL_1p=25\n");
    ReadIniSettings();
    EXPECT_EQ(OptionsRecord->AlphaDecayModel, 4);
    EXPECT_EQ(OptionsRecord->SpontaneousFissionModel, 0);
    EXPECT_EQ(OptionsRecord->L_1p, 25);
}

TEST_F(IniSettingsTest, NamesAreStoredRelativeToTheirFoldersIgnoringCase)
{
    ConfigFolder = "c:/w/CONFIG";
    DataFolder = "/home/u/w/config";
    WriteIni(IniFilePath,
             "[DefaultFiles]\nConfiguration=C:/W/config/test.wcn\nOptionFile=d:/elsewhere/o.wopt\n"
             "TableIso25File=/home/u/W/config/a.wcn\n");
    ReadIniSettings();
    EXPECT_EQ(DefaultConfigurationFile, "test.wcn");
    EXPECT_EQ(DefaultOptionFile, "d:/elsewhere/o.wopt"); // another folder: unchanged
    EXPECT_EQ(TableIso25File, "a.wcn");

    // The isomer data base may lie in any of the three data folders.
    ReleaseGlobalObjects();
    WriteIni(IniFilePath, ("[Mechanism]\nIsomerDatabaseFile=" + RootDataFolder + "/iso.dbf\n").toUtf8());
    ReadIniSettings();
    EXPECT_EQ(IsomerDatabaseFile, "iso.dbf");
}

TEST_F(IniSettingsTest, WorkingInTheRootFolderWritesTheRootCopy)
{
    WorkInROOT = 1;
    WriteIniSettings();
    QSettings rootIni(root + "wavopp.ini", QSettings::IniFormat);
    EXPECT_EQ(rootIni.value("Version/WorkInROOT").toInt(), 1);
    EXPECT_EQ(rootIni.value("Version/WAVO").toString(), "14.21.03");
    EXPECT_TRUE(rootIni.childGroups().contains("Decay_Label"));
    EXPECT_FALSE(QFile::exists(IniFilePath));

    // A root copy that cannot be written: the working copy gets everything.
    RootIniWritable = false;
    WriteIniSettings();
    EXPECT_TRUE(QSettings(IniFilePath, QSettings::IniFormat).childGroups().contains("Decay_Label"));
}

// A write that fails early or only at the end (a full disk; root too) leaves
// the old file byte for byte and says so.
TEST_F(IniSettingsTest, AFailedWriteLeavesTheOldFileAsItWas)
{
    RootIniWritable = false;
    ASSERT_TRUE(WriteIniSettings());
    QFile file(IniFilePath);
    const long long size = file.size();
    WriteIni(IniFilePath, "[font]\nsize=12\n");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    for (const long long limit : EarlyAndLateFailures(size)) {
        SCOPED_TRACE(limit);
        bool written = true;
        {
            const FileSizeLimit full(limit);
            written = WriteIniSettings();
        }
        EXPECT_FALSE(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
    }
}

// Every value the half-life windows give the preferences comes back through
// a write and a fresh read, without a word: the radius cells (above 0 up to
// their top), the orbital momenta (0, from the shell, to 25), the proton
// cases and the alpha and fission models of the windows' lists.
TEST_F(IniSettingsTest, EveryHalfLifeModelSettingTheWindowsGiveComesBack)
{
    struct Case
    {
        const char *what;
        std::function<void(double)> set;
        std::function<double()> get;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"ProtonDecay/Radius", [](double x) { OptionsRecord->ProtonDecayRadius = x; }, [] { return OptionsRecord->ProtonDecayRadius; },
         {1e-4, 1.17, Ranges::ProtonEmissionRadius.high}},
        {"ClusterEmission/Radius", [](double x) { OptionsRecord->ClusterEmissionRadius = x; },
         [] { return OptionsRecord->ClusterEmissionRadius; }, {1e-4, 1.02, Ranges::ClusterEmissionRadius.high}},
        {"ProtonDecay/L_1p", [](double x) { OptionsRecord->L_1p = int(x); }, [&] { return double(OptionsRecord->L_1p); }, {0, 25}},
        {"ProtonDecay/L_2p", [](double x) { OptionsRecord->L_2p = int(x); }, [&] { return double(OptionsRecord->L_2p); }, {0, 25}},
        {"ProtonDecay/Use", [](double x) { OptionsRecord->ProtonDecayUse = int(x); }, [&] { return double(OptionsRecord->ProtonDecayUse); },
         {0, 1, 2}},
        {"AlphaDecay/Model", [](double x) { OptionsRecord->AlphaDecayModel = int(x); },
         [&] { return double(OptionsRecord->AlphaDecayModel); }, {0, 1, 2, 3, 4}},
        {"SpontaneousFission/Model", [](double x) { OptionsRecord->SpontaneousFissionModel = int(x); },
         [&] { return double(OptionsRecord->SpontaneousFissionModel); }, {0, 1, 2, 3, 4, 5}},
    };
    MessageRecorder gui;
    int serial = 0;
    for (const Case &c : cases)
        for (double x : c.values) {
            SCOPED_TRACE(std::string(c.what) + " = " + std::to_string(x));
            // Qt keeps a parsed ini file by name: a file for each case.
            IniFilePath = work + QString("wavopp%1.ini").arg(serial++);
            ReadIniSettings();
            c.set(x);
            ASSERT_TRUE(WriteIniSettings());
            delete OptionsRecord; // a fresh start
            OptionsRecord = new OptionsRecordType();
            gui.messages.clear();
            ReadIniSettings();
            EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
            EXPECT_DOUBLE_EQ(c.get(), x);
        }
}

// A key or group given twice in the preferences (QSettings would read them as
// one, the later value holding by accident): nothing of the file is read,
// every preference keeps its default, the tables are made all the same, and
// one message names the file, the key or group and both values. The font
// sizes read before the window exists keep their defaults too.
TEST_F(IniSettingsTest, AKeyOrGroupGivenTwiceKeepsEveryDefault)
{
    const struct
    {
        const char *text, *named;
    } cases[] = {
        {"[Display]\nsound=1\nSchemeLocation=3\nsound=0\n[font]\nsize=12\n",
         "the key \"Display/sound\" twice: \"1\" and \"0\""},
        {"[Display]\nsound=1\n[font]\nsize=12\n[Display]\nSchemeLocation=3\n", "the group [Display] twice"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        delete OptionsRecord;
        OptionsRecord = new OptionsRecordType();
        ReleaseGlobalObjects();
        InitLevel = 0;
        WriteIni(IniFilePath, c.text);
        MessageRecorder gui;
        ReadFontSizesFrom(IniFilePath);
        EXPECT_EQ(AppFontSize, 8);
        EXPECT_TRUE(gui.messages.isEmpty());
        ReadIniSettings();
        EXPECT_EQ(OptionsRecord->sound, 0);
        EXPECT_EQ(OptionsRecord->SchemeLocation, 2);
        EXPECT_NE(MassTables, nullptr);
        EXPECT_NE(IonizationEnergyTable, nullptr);
        ASSERT_EQ(gui.messages.size(), 1);
        EXPECT_TRUE(gui.messages[0].contains(IniFilePath)) << gui.messages[0].toStdString();
        EXPECT_TRUE(gui.messages[0].contains(c.named)) << gui.messages[0].toStdString();
        EXPECT_TRUE(gui.messages[0].contains("keep their defaults")) << gui.messages[0].toStdString();
    }
}

// Start-up reads the ionisation energies and the fission-barrier tables
// line by line: a damaged line (a value that is no finite number in its
// range, a line cut short) is left out and named with its file in one
// warning; the program goes on with the sound lines. An ionisation table
// that lacks energies (cut at a line end) is told too: the sound table has
// every ion of Z = 1..110, 110 x 111 / 2 = 6105 lines.
TEST_F(IniSettingsTest, DamagedIonisationAndBarrierFilesAreNamedWithTheirLine)
{
    const QString savedIonisation = IonizationFile, savedEtfsi = BarrierFileEtfsi;
    QFile installed(QString(WAVO_CFG_DIR) + "/ionization.csv");
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = installed.readAll().split('\n');
    ASSERT_EQ(lines.size(), 6106); // and an empty piece after the last line end
    ASSERT_EQ(lines[2], "2,1,54.417763110,1,1s");
    const auto join = [&](int from, int to) {
        QByteArray text;
        for (int i = from; i < to; ++i) text += lines[i] + '\n';
        return text;
    };
    IonizationFile = work + "ionization.csv";
    BarrierFileEtfsi = work + "etfsi.dat";
    const QString ionisationLine = ", line 3 \"2,1,inf,1,1s\": the energy (eV) is not a finite number above 0 and at most 1000000; 1 line(s) "
                                   "not used, the others are.";
    const struct
    {
        const char *what;
        QByteArray ionisation, barriers;
        QStringList messages;
        double heliumIon, uranium; // Energy(2, 1), Energy(92, 0) in eV
    } cases[] = {
        {"a sound table", join(0, 6105), "# Z A inner outer\n92 238 5.70 4.90\n", {}, 54.41776311, 6.19405},
        {"an infinite energy", join(0, 2) + "2,1,inf,1,1s\n" + join(3, 6105), "92 238 5.70 4.90\n",
         {"Lines of the ionisation-energy file were not used.|" + IonizationFile + ionisationLine,
          "The ionisation-energy file is incomplete.|" + IonizationFile +
              " lacks 1 of the 6105 ionisation energies (cut short?); the ion masses leave out the binding of "
              "those electrons."},
         0, 6.19405},
        {"a table cut inside a line", join(0, 5000) + "92,3", "92 238 5.70 4.90\n94 239 1e400 1\n9",
         {"Lines of the fission-barrier file were not used.|" + BarrierFileEtfsi +
              ", line 2 \"94 239 1e400 1\": the inner barrier (MeV) is not a finite number of at least -1000 and at most 200; 2 line(s) not "
              "used, the others are.",
          "Lines of the ionisation-energy file were not used.|" + IonizationFile +
              ", line 5001 \"92,3\": the file ends inside this line (cut short?); 1 line(s) not used, the others "
              "are.",
          "The ionisation-energy file is incomplete.|" + IonizationFile +
              " lacks 1105 of the 6105 ionisation energies (cut short?); the ion masses leave out the binding of "
              "those electrons."},
         54.41776311, 6.19405},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto &[path, text] : {std::pair{IonizationFile, c.ionisation}, {BarrierFileEtfsi, c.barriers}})
            WriteIni(path, text);
        ReleaseGlobalObjects();
        InitLevel = 0;
        MessageRecorder gui;
        ReadIniSettings();
        EXPECT_EQ(gui.messages.join("\n").toStdString(), c.messages.join("\n").toStdString());
        ASSERT_NE(IonizationEnergyTable, nullptr);
        EXPECT_NEAR(IonizationEnergyTable->Energy(2, 1), c.heliumIon, 1e-9);
        EXPECT_NEAR(IonizationEnergyTable->Energy(92, 0), c.uranium, 1e-9);
        ASSERT_NE(BarrierTableModel3, nullptr);
        EXPECT_EQ(BarrierTableModel3->Lookup(238, 92, 0), 5.70);
        EXPECT_EQ(BarrierTableModel3->Lookup(239, 94, 0), -776);
    }
    IonizationFile = savedIonisation;
    BarrierFileEtfsi = savedEtfsi;
}
