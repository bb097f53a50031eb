// The nuclide and isomer data bases: key search, half-life decoding, values
// and isomer groups, on the installed data bases (made from AME2016 and
// NUBASE2016) and on small tables written here.
#include "core/gui_services.h"
#include "core/nucleardata/ionisation_energy.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

namespace {

const QString kCfg = QString(WAVO_CFG_DIR);

struct RecordingServices : GuiServices
{
    std::vector<std::pair<MessageKind, QString>> messages;
    QString lastInformative;
    void ShowMessage(MessageKind kind, const QString &text, const QString &informative) override
    {
        messages.push_back({kind, text});
        lastInformative = informative;
    }
};

// Saves and restores the global tables and the isomer setting around a test.
class DataBaseTest : public ::testing::Test
{
protected:
    DBaseFile *savedNuclides = nullptr, *savedIsomers = nullptr;
    QString savedIsomerFile, savedWorkDir;
    QTemporaryDir dir;
    RecordingServices gui;
    void SetUp() override
    {
        savedNuclides = NuclideDataBase;
        savedIsomers = IsomerDataBase;
        savedIsomerFile = IsomerDatabaseFile;
        savedWorkDir = WorkDir;
        NuclideDataBase = nullptr;
        IsomerDataBase = nullptr;
        InstallGuiServices(&gui);
    }
    void TearDown() override
    {
        InstallGuiServices(nullptr);
        CloseNuclearDataBases();
        NuclideDataBase = savedNuclides;
        IsomerDataBase = savedIsomers;
        IsomerDatabaseFile = savedIsomerFile;
        WorkDir = savedWorkDir;
    }
    // An empty table with the fields of an installed one, for hand-made records.
    QString EmptyCopyOf(const char *installed, const char *name)
    {
        DBaseFile source(kCfg + "/" + installed);
        EXPECT_EQ(source.Open(), 0);
        DBaseFile copy(dir.filePath(name));
        EXPECT_EQ(source.CreateEmptyCopy(copy), 0);
        return copy.path;
    }
};

void AppendRecord(DBaseFile &t, const std::vector<std::pair<int, const char *>> &fields)
{
    t.BlankRecord();
    for (int i = 1; i <= t.fieldCount; ++i) t.SetField(i, "*");
    for (const auto &f : fields) t.SetField(f.first, f.second);
    t.AppendRecord();
}

} // namespace

// Values of the installed data base against the evaluations: AME2016
// (mass16.txt) and NUBASE2016 (nubase2016.txt).
TEST_F(DataBaseTest, InstalledNuclideDataBase)
{
    ASSERT_EQ(OpenNuclideDataBase(kCfg + "/wavo2016.dbf"), 0);
    double error = 0;
    // 208Pb: AME2016 mass excess -21748.598(1.148) keV.
    Celement pb(82, 126);
    EXPECT_NEAR(pb.DataBaseValue(8, &error), -21.7486, 5e-5);
    EXPECT_NEAR(error, 0.001148, 1e-9);
    // Binding energy per nucleon of 208Pb: AME2016 7867.453(6) keV.
    EXPECT_NEAR(pb.DataBaseValue(10, &error), 7.867453, 1e-5);
    EXPECT_EQ(error, -777);
    // Every data-base quantity type of 208Pb against the same masses (keV):
    // S(n) 7367.868, S(2n) 14105.648, S(p) 8003.118, S(2p) 15380.738, Q(alpha)
    // 516.631, Q(beta-) -2878.375 (worked out from the AME2016 mass excesses
    // of 208Pb and its neighbours), binding energy 126 x 8071.317 + 82 x
    // 7288.971 + 21748.598 = 1636430.127.
    struct TypeCase
    {
        int type;
        double keV;
    };
    for (const TypeCase &c :
         {TypeCase{0, 7367.868}, TypeCase{1, 14105.648}, TypeCase{2, 8003.118}, TypeCase{3, 15380.738},
          TypeCase{4, 516.631}, TypeCase{5, -2878.375}, TypeCase{8, -21748.598}, TypeCase{9, 1636430.127}}) {
        SCOPED_TRACE(c.type);
        EXPECT_NEAR(pb.DataBaseValue(c.type, &error) * 1000, c.keV, 0.02);
        EXPECT_GT(error, 0);
        EXPECT_LT(error, 0.05); // 20 keV for S(2p), 1 to 6 keV for the others
    }
    // 14C: NUBASE2016 5.70(3) ky; 5700 y x 3.154e7 s = 1.7978e11 s.
    Celement c14(6, 8);
    EXPECT_NEAR(c14.DataBaseHalfLife(&error), 1.8e11, 0.01 * 1.8e11);
    EXPECT_NEAR(error, 0.03 * 3.154e10, 1e3);
    EXPECT_EQ(LastStableAbundance, -777);
    // 56Fe: stable, abundance 91.754(36) %.
    Celement fe(26, 30);
    EXPECT_EQ(fe.DataBaseHalfLife(&error), 1e20);
    EXPECT_DOUBLE_EQ(LastStableAbundance, 91.754);
    EXPECT_EQ(fe.DataBaseValue(7, &error), 1e20);
    // 100Sn is in AME2016; Z = 130 is never searched.
    EXPECT_TRUE(Celement(50, 50).FindInNuclideDataBase());
    EXPECT_EQ(NuclideDataBase->CurrentKey(), 50050u);
    EXPECT_FALSE(Celement(130, 200).FindInNuclideDataBase());
    EXPECT_FALSE(Celement(50, 200).FindInNuclideDataBase()); // absent nucleus
    EXPECT_EQ(Celement(50, 200).DataBaseValue(8, &error), -777);
    EXPECT_EQ(error, -777);
    // Q(beta-) of 1H is missing ("*" in the table): value and error -777.
    EXPECT_EQ(Celement(1, 0).DataBaseValue(5, &error), -777);
    EXPECT_EQ(error, -777);
    EXPECT_EQ(pb.DataBaseValue(6, &error), -777); // type 6 is not held
}

// Every key is found from any starting record, the first and last included.
TEST_F(DataBaseTest, KeySearchFromAnyStart)
{
    ASSERT_EQ(OpenNuclideDataBase(kCfg + "/wavo2016.dbf"), 0);
    DBaseFile &t = *NuclideDataBase;
    const uint32_t n = t.recordCount;
    std::vector<uint32_t> keys(n + 1);
    for (uint32_t i = 1; i <= n; ++i) {
        ASSERT_EQ(t.GoToRecord(i), 0);
        keys[i] = t.CurrentKey();
    }
    auto find = [&](uint32_t i, uint32_t start) {
        ASSERT_EQ(t.GoToRecord(start), 0);
        Celement e;
        e.Z = int(keys[i] / 1000);
        e.N = int(keys[i] % 1000);
        ASSERT_TRUE(e.FindInNuclideDataBase()) << keys[i] << " from " << start;
        ASSERT_EQ(t.currentRecord, i);
    };
    // Every key from a scattered start; the first and last keys from many.
    for (uint32_t i = 1; i <= n; ++i) find(i, (i * 7919u) % n + 1);
    for (uint32_t start = 1; start <= n; start += 37) {
        find(1, start);
        find(n, start);
    }
}

TEST_F(DataBaseTest, HalfLifeUnitsAndMissingValues)
{
    const QString path = EmptyCopyOf("wavo2016.dbf", "units.dbf");
    {
        DBaseFile t(path);
        ASSERT_EQ(t.Open(), 0);
        // key, A, Z, mass excess, binding energy, half-life, unit, error, error of ME
        AppendRecord(t, {{1, "10010"}, {2, "20"}, {4, "10"}, {13, "1.5"}, {14, "  sec  "}, {15, "0.1"}});
        AppendRecord(t, {{1, "10011"}, {2, "21"}, {4, "10"}, {13, "2"}, {14, "ky"}, {15, "*"}});
        AppendRecord(t, {{1, "10012"}, {2, "22"}, {4, "10"}, {13, "99.98"}, {14, "stable"}});
        AppendRecord(t, {{1, "10013"}, {2, "23"}, {4, "10"}, {13, "#see note"}, {14, "private"}});
        AppendRecord(t,
                     {{1, "10014"}, {2, "24"}, {4, "10"}, {5, "Absent!"}, {6, "200"}, {13, "0"}, {14, "ms"}});
        AppendRecord(t, {{1, "10015"}, {2, "25"}, {4, "10"}, {13, "3"}, {14, "unbound"}});
        AppendRecord(t, {{1, "10016"}, {2, "26"}, {4, "10"}, {13, "3"}, {14, "fortnight"}});
        AppendRecord(t, {{1, "10017"}, {2, "27"}, {4, "10"}, {13, "-1"}, {14, "stable"}});
        AppendRecord(t, {{1, "10018"}, {2, "28"}, {4, "10"}, {13, "*"}, {14, "stable"}});
    }
    ASSERT_EQ(OpenNuclideDataBase(path), 0);
    struct Case
    {
        int N;
        double halfLife, error;
        bool privateFlag;
        double abundance;
    };
    const std::vector<Case> cases = {
        {10, 1.5, 0.1, false, -777},    {11, 2 * 3.154e10, -777, false, -777}, // 6.308e10 s; unknown error
        {12, 1e20, -777, false, 99.98}, {13, -777, -777, true, -777},
        {14, -777, -777, false, -777}, // a value of 0
        {15, -777, -777, false, -777}, // unbound
        {16, -777, -777, false, -777}, // no such unit
        {17, 0, 0, false, -777},       // negative abundance
        {18, 1e20, -777, false, 0},    // stable with its abundance missing is still stable
        {40, -777, -777, false, -777}, // no record
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.N);
        double error = 5;
        char note[64] = "x";
        EXPECT_DOUBLE_EQ(Celement(10, c.N).DataBaseHalfLife(&error, note), c.halfLife);
        EXPECT_DOUBLE_EQ(error, c.error);
        EXPECT_EQ(HalfLifePrivateFlag, c.privateFlag);
        EXPECT_DOUBLE_EQ(LastStableAbundance, c.abundance);
        if (c.privateFlag) {
            EXPECT_STREQ(note, "see note   "); // field 13 without its first character
        }
    }
    double error = 0;
    Celement e(10, 14);
    EXPECT_EQ(e.DataBaseValue(8, &error), -777); // "Absent!"
    EXPECT_EQ(error, -777);
    EXPECT_DOUBLE_EQ(e.DataBaseValue(10, &error), 200.0 / 24);
    EXPECT_EQ(error, -777);
    EXPECT_EQ(Celement(10, 10).DataBaseValue(9, &error), -777); // "*"
    EXPECT_EQ(FindHalfLifeUnit(" P y "), 17);
    EXPECT_EQ(FindHalfLifeUnit("s"), -1);
}

TEST_F(DataBaseTest, IsomerGroups)
{
    const QString path = EmptyCopyOf("isomer.dbf", "iso.dbf");
    {
        DBaseFile t(path);
        ASSERT_EQ(t.Open(), 0);
        for (const char *key : {"56260000", "57260000", "57260001", "57260002", "57270000", "58260010"})
            AppendRecord(t, {{1, key}});
    }
    IsomerDatabaseFile = path;
    Celement fe57(26, 31);
    EXPECT_EQ(fe57.IsomerCount(), -1); // table not open yet
    ReopenIsomerDatabase();
    ASSERT_NE(IsomerDataBase->state, 0u);
    DBaseFile &t = *IsomerDataBase;
    EXPECT_EQ(fe57.IsomerCount(), 3);
    EXPECT_EQ(t.CurrentKey(), 57260000u);
    for (uint32_t start = 1; start <= t.recordCount; ++start) {
        ASSERT_EQ(t.GoToRecord(start), 0);
        int position = 5; // beyond the group: the first of them
        EXPECT_EQ(fe57.FindIsomers(position), 3) << start;
        EXPECT_EQ(position, 1);
        EXPECT_EQ(t.CurrentKey(), 57260000u);
        position = 2;
        EXPECT_EQ(fe57.FindIsomers(position), 3);
        EXPECT_EQ(t.CurrentKey(), 57260001u);
        struct Other
        {
            int Z, N, count;
        };
        for (const Other &o : {Other{26, 30, 1}, Other{27, 30, 1}, Other{26, 32, 1}, Other{25, 31, -1},
                               Other{26, 33, -1}, Other{1, 0, -1}}) {
            ASSERT_EQ(t.GoToRecord(start), 0);
            EXPECT_EQ(Celement(o.Z, o.N).IsomerCount(), o.count) << o.Z << " " << o.N << " from " << start;
        }
    }
    // Position -777: the record the table stands on, when it is in the group.
    ASSERT_EQ(t.GoToRecord(4), 0);
    int position = -777;
    EXPECT_EQ(fe57.FindIsomers(position), 3);
    EXPECT_EQ(position, 3);
    Celement far;
    far.Z = 201;
    far.N = 10;
    EXPECT_EQ(far.IsomerCount(), -2);

    // 180mTa of the installed table (NUBASE2016).
    IsomerDatabaseFile = kCfg + "/isomer.dbf";
    ReopenIsomerDatabase();
    ASSERT_NE(IsomerDataBase->state, 0u);
    EXPECT_GE(Celement(73, 107).IsomerCount(), 1);
    EXPECT_TRUE(gui.messages.empty());
}

// A missing or wrong isomer data base is a warning and the table stays
// closed; a missing nuclide data base is reported with its name.
TEST_F(DataBaseTest, OpeningFailures)
{
    IsomerDatabaseFile = dir.filePath("none.dbf");
    ReopenIsomerDatabase();
    EXPECT_EQ(IsomerDataBase->state, 0u);
    ASSERT_EQ(gui.messages.size(), 1u);
    EXPECT_EQ(gui.messages[0].first, MessageKind::Warning);
    // Titled with the file name; the text gives the code.
    EXPECT_EQ(gui.messages[0].second, "none: Isomer database error!\n [code=2]");
    EXPECT_EQ(Celement(26, 30).IsomerCount(), -1);

    IsomerDatabaseFile = kCfg + "/wavo2016.dbf"; // 22 fields
    ReopenIsomerDatabase();
    ASSERT_EQ(gui.messages.size(), 2u);
    EXPECT_EQ(gui.messages[1].second, "wavo2016: Wrong database structure!");
    EXPECT_EQ(IsomerDataBase->state, 0u);

    // A relative setting is looked for in the configuration folder.
    WorkDir = dir.path() + "/";
    EXPECT_EQ(ConfigFilePath("isomer.dbf"), dir.path() + "/wavocfg/isomer.dbf");
    EXPECT_EQ(ConfigFilePath("/abs/x.dbf"), "/abs/x.dbf");

    EXPECT_EQ(OpenNuclideDataBase(dir.filePath("missing.dbf")), 2);
    ASSERT_EQ(gui.messages.size(), 3u);
    EXPECT_EQ(gui.messages[2].first, MessageKind::Critical);
    EXPECT_EQ(gui.messages[2].second, "Error! [code=2]");
    EXPECT_EQ(gui.lastInformative, "File is wrong or absent!\n" + dir.filePath("missing.dbf"));
    EXPECT_FALSE(Celement(26, 30).FindInNuclideDataBase());
}

// The installed ionisation table: helium (NIST ASD) 24.587387936 eV for the
// neutral atom and 54.417763110 eV for He+, together 79.005151 eV; the
// hydrogen-like value agrees with the Bohr value with reduced mass,
// 4 x 13.605693 eV x (1 - m_e/M_He) = 54.4153 eV, up to the relativistic and
// QED corrections, of order (Z alpha)^2 x 54 eV = 0.01 eV.
TEST(InstalledIonisationTable, HeliumSumsTo79eV)
{
    const IonisationEnergyTable table(kCfg + "/ionization.csv");
    EXPECT_EQ(table.missingCount, 0);
    EXPECT_NEAR(table.Cumulative(2, 0), 79.005, 0.0005);
    EXPECT_NEAR(table.Energy(2, 1), 4 * 13.605693 * (1 - 5.4858e-4 / 4.0015), 0.01);
    EXPECT_NEAR(table.BindingOfRemoved(2, 2), 79.005151, 1e-6);
}
