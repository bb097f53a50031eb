// Chart maps: the installed decay-mode map (made from NUBASE2016) against
// the nuclide data base, file round trips, code lookups and the marks of the
// facility rates.
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/value_checks.h"
#include "files/global_state.h"

#include "tests/support/file_size_limit.h"
#include "tests/support/message_recorder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const QString kCfg = QString(WAVO_CFG_DIR);

// Keeps the global maps, folders and tables of the program as they were.
class ChartMapTest : public ::testing::Test
{
protected:
    std::vector<char> savedDecay, savedDiscovery, savedWorking;
    QString savedWorkDir, savedRoot, savedRates, savedMapFile;
    DBaseFile *savedNuclides = nullptr;
    QTemporaryDir dir;
    void SetUp() override
    {
        savedDecay.assign(DecayModeMap, DecayModeMap + ChartMapSize);
        savedDiscovery.assign(DiscoveryMap, DiscoveryMap + ChartMapSize);
        savedWorking.assign(WorkingChartMap, WorkingChartMap + ChartMapSize);
        savedWorkDir = WorkDir;
        savedRoot = RootFolder;
        savedRates = RatesFolder;
        savedMapFile = TableIso25File;
        savedNuclides = NuclideDataBase;
        NuclideDataBase = nullptr;
        // The installed files, as the program finds them: WorkDir/wavocfg/.
        WorkDir = QFileInfo(kCfg).absolutePath() + "/";
        ASSERT_EQ(QFileInfo(kCfg).fileName(), "wavocfg");
    }
    void TearDown() override
    {
        std::memcpy(DecayModeMap, savedDecay.data(), ChartMapSize);
        std::memcpy(DiscoveryMap, savedDiscovery.data(), ChartMapSize);
        std::memcpy(WorkingChartMap, savedWorking.data(), ChartMapSize);
        WorkDir = savedWorkDir;
        RootFolder = savedRoot;
        RatesFolder = savedRates;
        TableIso25File = savedMapFile;
        if (NuclideDataBase) {
            NuclideDataBase->Close();
            delete NuclideDataBase;
        }
        NuclideDataBase = savedNuclides;
    }
};

} // namespace

// Decay modes of NUBASE2016 (nubase2016.txt): 56Fe stbl; 11Li B-=100 with
// B-n = 86.3 (delayed neutrons: 17); 100Sn B+=100 (2); 14C B-=100 (3).
TEST_F(ChartMapTest, InstalledDecayModeMap)
{
    ASSERT_EQ(LoadDecayModeMap(), 1);
    ASSERT_EQ(LoadDiscoveryMap(), 1);
    struct Case
    {
        const char *nucleus;
        int Z, N, code;
    };
    for (const Case &c :
         {Case{"56Fe", 26, 30, DecayStable}, Case{"208Pb", 82, 126, DecayStable},
          Case{"11Li", 3, 8, DecayBetaMinusDelayedN}, Case{"100Sn", 50, 50, DecayBetaPlus},
          Case{"14C", 6, 8, DecayBetaMinus},
          // Beyond the drip lines, listed by no evaluation: does not exist.
          Case{"38O", 8, 30, DecayNone}, Case{"250Sn", 50, 200, DecayNone}, Case{"90Sn", 50, 40, DecayNone}})
        EXPECT_EQ(Celement(c.Z, c.N).DecayModeCode(), c.code) << c.nucleus;
    EXPECT_GT(Celement(3, 8).DecayModeCode(), 0);   // 11Li exists
    EXPECT_GT(Celement(50, 50).DecayModeCode(), 0); // 100Sn exists
    EXPECT_EQ(Celement(6, 6).DiscoveryCode(), 1);
    EXPECT_STREQ(DecayModeNames[DecayModeCode(26, 30)], "Stable");
    EXPECT_TRUE(IsDecayModeOfKind(DecayModeCode(3, 8), 0)); // 11Li: beta-

    // Every cell holds a code 0..18; the row of Z = 0 is all '0'.
    for (int i = 0; i < ChartMapSize; ++i) ASSERT_TRUE(DecayModeMap[i] >= '0' && DecayModeMap[i] <= 'B') << i;
    for (int N = 0; N <= 500; ++N) ASSERT_EQ(DecayModeMap[N], '0');

    // Against the nuclide data base: every nucleus of AME2016 is on the
    // chart; "stable" is code 1, "unbound" code 15; code 1 is stable or
    // lives 1e20 s and longer.
    ASSERT_EQ(OpenNuclideDataBase(kCfg + "/wavo2016.dbf"), 0);
    DBaseFile &t = *NuclideDataBase;
    int checked = 0;
    for (uint32_t r = 1; r <= t.recordCount; ++r) {
        ASSERT_EQ(t.GoToRecord(r), 0);
        const int key = int(t.CurrentKey());
        const int Z = key / 1000, N = key % 1000;
        if (Z == 0) continue; // the neutron: row 0 is written as zeros
        char unit[16];
        t.GetField(14, unit);
        const int u = FindHalfLifeUnit(unit);
        const int code = DecayModeCode(Z, N);
        EXPECT_GT(code, 0) << key;
        if (u == 18) {
            EXPECT_EQ(code, DecayStable) << key;
        }
        if (u == 19) {
            EXPECT_EQ(code, DecayUnbound) << key;
        }
        if (code == DecayStable) {
            Celement e;
            e.Z = Z;
            e.N = N;
            e.A = Z + N;
            const double halfLife = e.DataBaseHalfLife(nullptr);
            EXPECT_GE(halfLife, 1e20 * (1 - 0.1)) << key; // "Py" is 3.154e22 s here
        }
        ++checked;
    }
    EXPECT_GT(checked, 3000);
}

TEST_F(ChartMapTest, LookupsAndGroups)
{
    std::memset(DecayModeMap, '0', ChartMapSize);
    Celement sn(50, 70);
    sn.SetDecayModeCode(16);
    EXPECT_EQ(DecayModeMap[50 * 501 + 70], '@');
    EXPECT_EQ(DecayModeCode(50, 70), 16);
    DecayModeMap[50 * 501 + 71] = 'C';
    EXPECT_EQ(DecayModeCode(50, 71), 0); // 'C' and later read 0
    EXPECT_EQ(DecayModeCode(0, 0), -1);
    EXPECT_EQ(DecayModeCode(201, 10), 0);
    EXPECT_EQ(DecayModeCode(10, 501), 0);
    WorkingChartMap[50 * 501 + 71] = 'C';
    EXPECT_EQ(WorkingMapCode(50, 71), 'C' - '0'); // no upper cut
    Celement far;
    far.Z = 300;
    far.SetDecayModeCode(3); // ignored
    EXPECT_EQ(DecayModeCode(200, 0), 0);

    // The groups of every code.
    const std::vector<std::vector<int>> groups = {
        {3, 4, 7, 13, 17}, {2, 4, 6, 9, 12, 18}, {8, 9, 10}, {5, 6, 7, 10, 14}, {11, 12, 13, 14}};
    for (int g = 0; g < 5; ++g)
        for (int code = 0; code < DecayModeCount; ++code) {
            const bool expected = std::find(groups[size_t(g)].begin(), groups[size_t(g)].end(), code) !=
                                  groups[size_t(g)].end();
            EXPECT_EQ(IsDecayModeOfKind(code, g), expected) << code << " " << g;
        }
    EXPECT_FALSE(IsDecayModeOfKind(3, 5));

    IsomerFileList = {{26030, 1.0, 0}, {50070, 2.0, 1}};
    EXPECT_EQ(sn.IsomerFileListIndex(), 1);
    EXPECT_EQ(Celement(26, 31).IsomerFileListIndex(), -1);
    IsomerFileList.clear();
    EXPECT_EQ(Celement(26, 30).IsomerFileListIndex(), -1);
}

TEST_F(ChartMapTest, FileRoundTripAndShortRows)
{
    WorkDir = dir.path() + "/";
    QDir(dir.path()).mkdir("wavocfg");
    QFile::copy(kCfg + "/table2016.iso", dir.path() + "/wavocfg/table2016.iso");
    ASSERT_EQ(LoadDecayModeMap(), 1);
    std::vector<char> loaded(DecayModeMap, DecayModeMap + ChartMapSize);
    DecayModeMap[5] = '3'; // row Z = 0 is never written
    Celement(50, 70).SetDecayModeCode(DecayBetaPlusDelayedP);
    SaveDecayModeMap();
    std::memset(DecayModeMap, '0', ChartMapSize);
    ASSERT_EQ(LoadDecayModeMap(), 1);
    EXPECT_EQ(DecayModeMap[5], '0');
    EXPECT_EQ(DecayModeCode(50, 70), DecayBetaPlusDelayedP);
    loaded[50 * 501 + 70] = 'B';
    EXPECT_EQ(std::vector<char>(DecayModeMap, DecayModeMap + ChartMapSize), loaded);

    // A short row leaves the rest '0'; a missing file gives -1.
    std::string text = std::string(501, '0') + "\n";
    for (int Z = 1; Z <= 200; ++Z) text += (Z == 50 ? std::string("1111") : std::string(501, '3')) + "\n";
    WriteText(dir.filePath("short.iso"), text);
    EXPECT_EQ(LoadNuclideMapFile(dir.filePath("short.iso")), 501 + 199 * 501 + 4);
    EXPECT_EQ(WorkingMapCode(50, 3), 1);
    EXPECT_EQ(WorkingMapCode(50, 4), 0);
    EXPECT_EQ(WorkingMapCode(51, 400), 3);
    EXPECT_EQ(LoadNuclideMapFile(dir.filePath("none.iso")), -1);
    // Rows longer than 501 characters (one longer than any read buffer) give
    // 501 cells each and never spill into the next row; rows after the end of
    // the file are '0'.
    WriteText(dir.filePath("long.iso"),
              std::string(501, '0') + "\n" + std::string(5000, '2') + "\n" + std::string(600, '3') + "\n");
    EXPECT_EQ(LoadNuclideMapFile(dir.filePath("long.iso")), 3 * 501);
    EXPECT_EQ(WorkingMapCode(1, 0), 2);
    EXPECT_EQ(WorkingMapCode(1, 500), 2);
    EXPECT_EQ(WorkingMapCode(2, 0), 3);
    EXPECT_EQ(WorkingMapCode(2, 500), 3);
    EXPECT_EQ(WorkingMapCode(3, 0), 0);
    TableIso25File = "none.iso";
    EXPECT_EQ(LoadDecayModeMap(), -1);
}

// The start-up check of a map file: the installed maps and one the program
// writes are sound; a map of random bytes, one cut short (inside a line or
// after one), with a character that is no code, a row of another length or
// a line too many is named with its line and why, and the decay-mode map in
// memory stays as it was.
TEST_F(ChartMapTest, ADamagedMapIsNamedWithItsLineAndNotRead)
{
    EXPECT_EQ(ChartMapFileProblem(kCfg + "/table2016.iso"), "");
    EXPECT_EQ(ChartMapFileProblem(kCfg + "/discovery.iso"), "");
    WorkDir = dir.path() + "/";
    QDir(dir.path()).mkdir("wavocfg");
    ASSERT_TRUE(QFile::copy(kCfg + "/table2016.iso", dir.filePath("wavocfg/table2016.iso")));
    ASSERT_EQ(LoadDecayModeMap(), 1);
    ASSERT_TRUE(SaveDecayModeMap());
    EXPECT_EQ(ChartMapFileProblem(dir.filePath("wavocfg/table2016.iso")), "");

    const std::string row(501, '1'), zero(501, '0');
    std::string whole = zero + "\n";
    for (int Z = 1; Z <= 200; ++Z) whole += row + "\n";
    std::string noise(4096, ' ');
    unsigned state = 191;
    for (char &c : noise) c = char((state = state * 1664525u + 1013904223u) >> 24);
    const struct
    {
        const char *name;
        std::string text, why;
    } cases[] = {
        {"random bytes", noise, "line 1, column "},
        {"cut inside a line", whole.substr(0, 120 * 502 + 200), "line 121: 200 code characters, a row has 501"},
        {"cut after a line", whole.substr(0, 120 * 502), "the file ends after line 120 (a map has 201 lines; cut short?)"},
        {"no code", zero + "\n" + row.substr(0, 40) + "C" + row.substr(41) + "\n",
         "line 2, column 41: 'C' is no code character ('0' to 'B')"},
        {"short row", zero + "\n1111\n", "line 2: 4 code characters, a row has 501"},
        {"a line too many", whole + row + "\n", "line 202: a map has 201 lines"},
        {"no last line end", whole.substr(0, whole.size() - 1), "line 201: the file ends inside it (cut short?)"},
    };
    const std::vector<char> before(DecayModeMap, DecayModeMap + ChartMapSize);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(dir.filePath("wavocfg/table2016.iso"), c.text);
        const QString problem = ChartMapFileProblem(dir.filePath("wavocfg/table2016.iso"));
        EXPECT_TRUE(problem.startsWith(QString::fromStdString(c.why))) << problem.toStdString();
        QString told;
        EXPECT_EQ(LoadDecayModeMap(&told), -2);
        EXPECT_EQ(told, problem);
        EXPECT_EQ(std::vector<char>(DecayModeMap, DecayModeMap + ChartMapSize), before);
    }
    // Line ends of either kind are sound.
    std::string crlf;
    for (size_t at = 0; at < whole.size(); ++at) crlf += whole[at] == '\n' ? std::string("\r\n") : std::string(1, whole[at]);
    WriteText(dir.filePath("wavocfg/table2016.iso"), crlf);
    EXPECT_EQ(LoadDecayModeMap(), 1);
    EXPECT_EQ(DecayModeCode(26, 30), 1);
}

// A map that cannot be written whole leaves the old file byte for byte, says
// so, and keeps the change in memory; both maps go through the same writer.
TEST_F(ChartMapTest, FailedSaveKeepsTheOldFileAndTheChange)
{
    WorkDir = dir.path() + "/";
    QDir(dir.path()).mkdir("wavocfg");
    const QString mapPath = dir.path() + "/wavocfg/table2016.iso";
    const QString discoveryPath = dir.path() + "/wavocfg/discovery.iso";
    ASSERT_TRUE(QFile::copy(kCfg + "/table2016.iso", mapPath));
    ASSERT_TRUE(QFile::copy(kCfg + "/table2016.iso", discoveryPath));
    ASSERT_EQ(LoadDecayModeMap(), 1);
    const std::string before = ReadText(mapPath);
    const long long full = 201 * 502; // what the writer writes
    Celement(50, 70).SetDecayModeCode(DecayUnknown);
    std::memset(DiscoveryMap, '4', ChartMapSize);
    for (long long limit : EarlyAndLateFailures(full)) {
        FileSizeLimit fsize(limit);
        EXPECT_FALSE(SaveDecayModeMap()) << limit;
        EXPECT_FALSE(SaveDiscoveryMap()) << limit;
    }
    EXPECT_EQ(ReadText(mapPath), before);
    EXPECT_EQ(ReadText(discoveryPath), before);
    EXPECT_EQ(QDir(dir.path() + "/wavocfg").entryList(QDir::Files).size(), 2); // no temporary left
    EXPECT_EQ(DecayModeCode(50, 70), DecayUnknown);
    // Without a limit the change reaches the file.
    ASSERT_TRUE(SaveDecayModeMap());
    ASSERT_EQ(LoadDecayModeMap(), 1);
    EXPECT_EQ(DecayModeCode(50, 70), DecayUnknown);
}

// 7 days x 86400 s x 2e-5 /s / 10 events = 1.21 > 1: marked; 1e-5 /s gives 0.60.
TEST_F(ChartMapTest, FacilityRateMarks)
{
    std::memset(DecayModeMap, '0', ChartMapSize);
    DecayModeMap[40 * 501 + 90] = '@';
    DecayModeMap[40 * 501 + 91] = '@';
    DecayModeMap[40 * 501 + 80] = '3';
    RatesFolder = dir.path() + "/wavocfg/rates";
    QDir(dir.path()).mkpath("wavocfg/rates");
    WriteText(dir.path() + "/wavocfg/rates/DOKA_rate.cs", "! rates\n40 90 2e-5\n40 91 1e-5\n40 80 1\n");
    EXPECT_EQ(MarkFacilityRateNuclei(7, 10), 1);
    EXPECT_EQ(WorkingMapCode(40, 90), FacilityMarkCode);
    EXPECT_EQ(WorkingMapCode(40, 91), 16);
    // The mark is none of the decay-mode codes, "Beta- & Beta-n decay" included.
    EXPECT_EQ(FacilityMarkCode, 19);
    EXPECT_EQ(WorkingMapCode(40, 80), 3); // known nuclei are not marked
    EXPECT_EQ(DecayModeCode(40, 90), 16); // the decay-mode map is unchanged
    // Fewer than one event counts as one: 7 x 86400 x 1e-5 = 6.05 > 1.
    EXPECT_EQ(MarkFacilityRateNuclei(7, 0), 1);
    EXPECT_EQ(WorkingMapCode(40, 91), FacilityMarkCode);
    RatesFolder = dir.path() + "/none";
    EXPECT_EQ(MarkFacilityRateNuclei(7, 10), -2);
}

// The isomer markers: one nucleus per line, its name, then the flag bits and a
// page number after commas (fixtures/isomers.txt: 178Hf Z 72 N 106, 180Ta Z 73
// N 107, 93Mo Z 42 N 51, 242Am Z 95 N 147, and a blank line). The list is read
// at start-up from the configuration folder when the file is there; without
// it the start-up goes on with an empty list.
TEST_F(ChartMapTest, IsomerMarkerFile)
{
    const QString fixture = QString(WAVO_SOURCE_DIR) + "/tests/core/nucleardata/fixtures/isomers.txt";
    ASSERT_EQ(ReadIsomerFileList(fixture), 4);
    const struct
    {
        int key, flags;
        double value;
    } expected[] = {{72106, 5, 12}, {73107, 1, 0}, {42051, 0, 0}, {95147, 3, 7}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(IsomerFileList[size_t(i)].key, expected[i].key) << i;
        EXPECT_EQ(IsomerFileList[size_t(i)].flags, expected[i].flags) << i;
        EXPECT_EQ(IsomerFileList[size_t(i)].value, expected[i].value) << i;
    }
    EXPECT_EQ(Celement(72, 106).IsomerFileListIndex(), 0);
    EXPECT_EQ(Celement(95, 147).IsomerFileListIndex(), 3);
    EXPECT_EQ(Celement(72, 107).IsomerFileListIndex(), -1);

    // A missing file leaves the list empty; a long file stops at 500
    // records, and the first line not read is named.
    EXPECT_EQ(ReadIsomerFileList(dir.filePath("none.txt")), -1);
    EXPECT_TRUE(IsomerFileList.empty());
    std::string many;
    for (int i = 0; i < 300; ++i) many += std::to_string(26 + i) + "Fe,1,2\n" + std::to_string(82 + i) + "Pb,1,2\n";
    WriteText(dir.filePath("many.txt"), many);
    LineRefusals refused;
    EXPECT_EQ(ReadIsomerFileList(dir.filePath("many.txt"), &refused), 500);
    EXPECT_EQ(refused.count, 1);
    EXPECT_EQ(refused.first, "line 501 \"276Fe,1,2\": the list holds at most 500 nuclei; this line and those "
                             "after it are not read");

    // Start-up: read from the root folder's wavocfg/ when present, optional otherwise.
    const QString savedRoot = RootFolder;
    RootFolder = dir.path() + "/";
    QDir(dir.path()).mkdir("wavocfg");
    ReadIsomerMarkList();
    EXPECT_TRUE(IsomerFileList.empty());
    ASSERT_TRUE(QFile::copy(fixture, dir.path() + "/wavocfg/isomers.txt"));
    ReadIsomerMarkList();
    EXPECT_EQ(IsomerFileList.size(), 4u);
    EXPECT_EQ(Celement(42, 51).IsomerFileListIndex(), 2);
    RootFolder = savedRoot;
    IsomerFileList.clear();
}

// A damaged isomer-mark file at start-up: each line that is no record of the
// list (a nucleus off the chart's grid, an unknown symbol, flags beyond the
// three marker bits, a value that is no number, a nucleus given twice, a
// line longer than any of the list) is left out, and one warning names the file, the
// first such line and how many there are; the sound lines are used.
TEST_F(ChartMapTest, ADamagedIsomerMarkFileIsNamedWithItsLine)
{
    const QString savedRoot = RootFolder;
    RootFolder = dir.path() + "/";
    QDir(dir.path()).mkdir("wavocfg");
    const QString path = dir.path() + "/wavocfg/isomers.txt";
    WriteText(path, std::string("178Hf,5,12\n"
                                "0Ca,1,2\n"     // no nucleus: A below Z
                                "180Xx,1\n"     // no element
                                "93Mo,9\n"      // flags beyond bits 0..2
                                "242Am,3,nan\n" // no number
                                "178Hf,1,1\n"   // given again
                                "180Ta,1\n") +
                        "93Mo,1," + std::string(300, '4') + "\n" + // longer than any line of the list
                        "16O,1");                                  // the last line without its end: read
    MessageRecorder gui;
    ReadIsomerMarkList();
    ASSERT_EQ(IsomerFileList.size(), 3u);
    EXPECT_EQ(IsomerFileList[0].key, 72106);
    EXPECT_EQ(IsomerFileList[0].flags, 5);
    EXPECT_EQ(IsomerFileList[1].key, 73107);
    EXPECT_EQ(IsomerFileList[2].key, 8008);
    ASSERT_EQ(gui.messages.size(), 1);
    EXPECT_TRUE(gui.messages[0].startsWith("Lines of the isomer-mark file were not used.|" + path +
                                           ", line 2 \"0Ca,1,2\": the nucleus is not a nucleus of the chart"))
        << gui.messages[0].toStdString();
    EXPECT_TRUE(gui.messages[0].endsWith("; 6 line(s) not used, the others are."))
        << gui.messages[0].toStdString();

    // The sound fixture says nothing.
    gui.messages.clear();
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(QString(WAVO_SOURCE_DIR) + "/tests/core/nucleardata/fixtures/isomers.txt", path));
    ReadIsomerMarkList();
    EXPECT_EQ(IsomerFileList.size(), 4u);
    EXPECT_TRUE(gui.messages.isEmpty());
    RootFolder = savedRoot;
    IsomerFileList.clear();
}
