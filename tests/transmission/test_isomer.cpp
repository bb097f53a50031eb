// Isomeric gamma lines: the detection window, the data-base reading with its
// defaults, the isomer list of the engine and the random-gamma factor.
#include "transmission/isomer.h"

#include "core/nucleardata/dbase_file.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/gamma_detector_efficiency.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/chain_queries.h"
#include "optics/calculated_fragment.h"
#include "transmission/isomer_list.h"
#include "transmission/result_table.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <utility>
#include <vector>

namespace {

const QString kCfg = QString(WAVO_CFG_DIR);

// A detector with a flat 10 % efficiency: the geometrical part alone with a
// stored 10 % (area derived), delay 0, gate 20 µs, one reference gamma per
// fragment.
class IsomerTest : public ::testing::Test
{
protected:
    DBaseFile *savedIsomers = nullptr;
    QString savedFile;
    GammaDetectorEfficiency savedDetector;
    QTemporaryDir dir;
    void SetUp() override
    {
        savedIsomers = IsomerDataBase;
        savedFile = IsomerDatabaseFile;
        savedDetector = GammaDetector;
        IsomerDataBase = nullptr;
        GammaDetector.SetDefaults();
        GammaDetector.useGeometrical = 1;
        GammaDetector.useEnergy = 0;
        GammaDetector.mode = GammaDetectorEfficiency::DeriveArea;
        GammaDetector.geometricalEfficiency = 10;
    }
    void TearDown() override
    {
        EmptyIsomerList();
        ClearResultTable();
        if (IsomerDataBase) {
            IsomerDataBase->Close();
            delete IsomerDataBase;
        }
        IsomerDataBase = savedIsomers;
        IsomerDatabaseFile = savedFile;
        GammaDetector = savedDetector;
    }
    // Opens a copy of the installed table's structure holding the given
    // records: {key, A, Z, gamma energy, intensity %, half-life µs, ratio %}.
    void OpenTable(const std::vector<std::vector<const char *>> &rows)
    {
        DBaseFile source(kCfg + "/isomer.dbf");
        ASSERT_EQ(source.Open(), 0);
        DBaseFile t(dir.filePath("iso.dbf"));
        ASSERT_EQ(source.CreateEmptyCopy(t), 0);
        ASSERT_EQ(t.Open(), 0);
        const int fields[] = {1, 2, 3, 4, 6, 8, 13};
        for (const auto &row : rows) {
            t.BlankRecord();
            for (int i = 0; i < 7; ++i) t.SetField(fields[i], row[i]);
            t.AppendRecord();
        }
        t.Close();
        IsomerDatabaseFile = t.path;
        ReopenIsomerDatabase();
        ASSERT_NE(IsomerDataBase->state, 0u);
    }
};

} // namespace

TEST_F(IsomerTest, DefaultDetectorLine)
{
    // The default detector ([B] alone) at 1330 keV: 100 x 1.39905 x
    // (1330 + 5.9211988)^-0.69523 = 0.93907 % (by hand), times intensity,
    // isomeric ratio and the share of decays inside the window.
    GammaDetector.SetDefaults();
    IsomerGammaLine line;
    line.energy = 1330;
    line.halfLife = 2;
    line.intensity = 0.8;
    line.isomericRatio = 0.25;
    line.Compute(0);
    const double window = 1 - std::exp(-0.693 / 2 * 20); // delay 0, gate 20 µs
    EXPECT_NEAR(line.efficiency, 0.0093907, 5e-8);
    EXPECT_NEAR(line.detectedFraction, 0.0093907 * 0.8 * 0.25 * window, 1e-8); // 0.2 x the 5e-8 above
    // Below the 100 keV threshold nothing is detected.
    line.energy = 99;
    line.Compute(0);
    EXPECT_EQ(line.detectedFraction, 0);
}

TEST_F(IsomerTest, DetectionWindow)
{
    // Delay 0, gate 20 µs, flight 1000 ns = 1 µs, half-life 1 µs: the window
    // is 1..21 µs, decay fraction e^-0.693 - e^-(0.693 x 21) = 0.500074 - 4.8e-7.
    IsomerGammaLine line;
    line.energy = 500;
    line.halfLife = 1;
    line.intensity = 0.5;
    line.isomericRatio = 0.4;
    line.Compute(1000);
    const double window = std::exp(-0.693) - std::exp(-0.693 * 21);
    EXPECT_DOUBLE_EQ(line.flightTime, 1);
    EXPECT_DOUBLE_EQ(line.decayFraction, window);
    EXPECT_DOUBLE_EQ(line.efficiency, 0.1);
    EXPECT_DOUBLE_EQ(line.yieldPerNucleus, 0.2);
    EXPECT_DOUBLE_EQ(line.detectedFraction, 0.1 * 0.2 * window);
    // A longer delay shifts the window: delay 9 µs -> 10..30 µs.
    GammaDetector.delay = 9;
    line.Compute(1000);
    EXPECT_DOUBLE_EQ(line.decayFraction, std::exp(-0.693 * 10) - std::exp(-0.693 * 30));
    // No gamma energy: no efficiency, nothing detected.
    line.energy = -777;
    line.Compute(1000);
    EXPECT_EQ(line.efficiency, 0);
    EXPECT_EQ(line.detectedFraction, 0);
}

TEST_F(IsomerTest, LinesFromTheDataBase)
{
    OpenTable({
        {"178720000", "178", "72", "426", "97", "4", "50"}, // 178Hf level with a 4 µs half-life
        {"178720001", "178", "72", "93", "0", "0", "0"},    // defaults: 100 %, 100 %, 0.001 µs
        {"178720002", "178", "72", "-777", "-777", "2", "-777"},
    });
    Cisomer hf(Celement(72, 106), 1, 3, 0);
    ASSERT_EQ(hf.lineCount, 3);
    const IsomerGammaLine &a = *hf.lines[0], &b = *hf.lines[1], &c = *hf.lines[2];
    EXPECT_EQ(a.energy, 426);
    EXPECT_DOUBLE_EQ(a.intensity, 0.97);
    EXPECT_DOUBLE_EQ(a.isomericRatio, 0.5);
    // Window 0..20 µs, half-life 4 µs: 1 - e^(-0.693 x 5).
    EXPECT_DOUBLE_EQ(a.detectedFraction, 0.1 * 0.485 * (1 - std::exp(-0.693 / 4 * 20)));
    EXPECT_EQ(b.intensity, 1);
    EXPECT_EQ(b.isomericRatio, 1);
    EXPECT_EQ(b.halfLife, 0.001);
    EXPECT_EQ(c.record, 3);
    EXPECT_EQ(c.detectedFraction, 0); // no gamma energy
    EXPECT_DOUBLE_EQ(hf.DetectedFraction(), a.detectedFraction + b.detectedFraction);
    // 50 records or more: no lines.
    Cisomer many(Celement(72, 106), 1, 50, 0);
    EXPECT_EQ(many.lineCount, 0);
    EXPECT_EQ(many.DetectedFraction(), 0);
}

TEST_F(IsomerTest, InstalledDataBaseHasNoGammaLines)
{
    // The installed table comes from NUBASE2016, which lists levels and
    // half-lives but no gamma rays: every line of 178Hf (isomers at 1147 and
    // 2446 keV) detects nothing.
    IsomerDatabaseFile = kCfg + "/isomer.dbf";
    ReopenIsomerDatabase();
    ASSERT_NE(IsomerDataBase->state, 0u);
    Celement hf(72, 106);
    int position = 1;
    const int records = hf.FindIsomers(position);
    ASSERT_GE(records, 2);
    Cisomer iso(hf, int(IsomerDataBase->currentRecord), records, 500);
    ASSERT_EQ(iso.lineCount, records);
    for (int i = 0; i < iso.lineCount; ++i) {
        EXPECT_EQ(iso.lines[i]->energy, -777);
        EXPECT_GT(iso.lines[i]->halfLife, 0);
        EXPECT_EQ(iso.lines[i]->detectedFraction, 0);
    }
}

TEST_F(IsomerTest, IsomerListEntries)
{
    Ccalc hf(72, 106);
    hf.values = new double[4]();
    hf.valueCount = 4;
    EXPECT_EQ(FindInIsomerList(hf), -1); // empty list
    EXPECT_EQ(hf.FindOrAddIsomer(), -1); // not produced
    hf.values[Ccalc::AllReactionsColumn] = 1e3;
    EXPECT_EQ(hf.FindOrAddIsomer(), -2); // data base closed
    OpenTable({{"178720000", "178", "72", "426", "97", "4", "50"},
               {"180720000", "180", "72", "332", "94", "5.5", "0"}});
    // A data base object that is not open counts as closed too.
    IsomerDataBase->Close();
    EXPECT_EQ(hf.FindOrAddIsomer(), -2);
    ASSERT_EQ(IsomerDataBase->Open(), 0);
    Ccalc w(74, 106);
    w.values = new double[4]();
    w.valueCount = 4;
    w.values[Ccalc::AllReactionsColumn] = 1;
    EXPECT_EQ(w.FindOrAddIsomer(), -3);
    EXPECT_EQ(IsomerListLast, -1);
    EXPECT_EQ(hf.FindOrAddIsomer(), 0);
    EXPECT_EQ(hf.FindOrAddIsomer(), 0); // found again, not added
    EXPECT_EQ(IsomerListLast, 0);
    EXPECT_EQ(IsomerList[0]->firstRecord, 1);
    EXPECT_EQ(IsomerList[0]->lineCount, 1);
    EXPECT_EQ(FindInIsomerList(w), -2);
    Ccalc hf180(72, 108);
    hf180.values = new double[4]();
    hf180.valueCount = 4;
    hf180.values[Ccalc::AllReactionsColumn] = 1;
    EXPECT_EQ(hf180.FindOrAddIsomer(), 1);
    EXPECT_EQ(IsomerList[1]->firstRecord, 2);
}

// A fragment made before the result layout has no row: it is not produced
// (-1), and its missing column 3 is never read. A full list (5000 entries)
// refuses a nucleus of the data base that is not in it (-4) and stays as it
// was, while one already listed is still found.
TEST_F(IsomerTest, RowlessFragmentAndFullList)
{
    OpenTable({{"178720000", "178", "72", "426", "97", "4", "50"},
               {"180720000", "180", "72", "332", "94", "5.5", "0"}});
    Ccalc early(72, 106);
    ASSERT_EQ(early.values, nullptr);
    EXPECT_EQ(early.FindOrAddIsomer(), -1);
    EXPECT_EQ(IsomerListLast, -1);

    Ccalc hf(72, 106);
    hf.values = new double[4]();
    hf.valueCount = 4;
    hf.values[Ccalc::AllReactionsColumn] = 1;
    for (int i = 0; i < IsomerListCapacity - 1; ++i)
        ASSERT_EQ(AppendToIsomerList(new Cisomer(Celement(1, 0), 1, 0, 0)), i);
    const int last = hf.FindOrAddIsomer(); // fills the last place
    ASSERT_EQ(last, IsomerListCapacity - 1);
    Ccalc hf180(72, 108);
    hf180.values = new double[4]();
    hf180.valueCount = 4;
    hf180.values[Ccalc::AllReactionsColumn] = 1;
    EXPECT_EQ(hf180.FindOrAddIsomer(), -4);
    EXPECT_EQ(IsomerListLast, IsomerListCapacity - 1);
    EXPECT_EQ(FindInIsomerList(hf180), -2);
    EXPECT_EQ(hf.FindOrAddIsomer(), last); // listed: found, not refused
}

TEST_F(IsomerTest, ChainWithoutFinalBlockGivesNoDecayFractionAboveOne)
{
    // A target alone: no stripper, no optical block, so there is no final block
    // and the time of flight answers -1 ns. A line of half-life 0 (read as
    // 0.001 µs) in the window 0..20 µs decays wholly: fraction 1. Had -1 ns been
    // taken as the flight, the window would open at -0.001 µs and the fraction
    // would be e^0.693 - e^(-0.693 x 19999), about 2.
    OptionsRecord = new OptionsRecordType();
    TargetBlock = MakeBlock(BLOCK::Target, "Target", nullptr);
    ASSERT_EQ(FinalBlock(), nullptr);
    OpenTable({{"178720000", "178", "72", "426", "100", "0", "100"}});
    Ccalc hf(72, 106);
    hf.values = new double[4]();
    hf.valueCount = 4;
    hf.values[Ccalc::AllReactionsColumn] = 1;
    const int index = hf.FindOrAddIsomer();
    ASSERT_EQ(index, 0);
    ASSERT_EQ(IsomerList[index]->lineCount, 1);
    EXPECT_EQ(IsomerList[index]->lines[0]->flightTime, 0);
    EXPECT_DOUBLE_EQ(IsomerList[index]->lines[0]->decayFraction, 1);
    while (LastBlock) delete LastBlock;
    TargetBlock = nullptr;
    delete OptionsRecord;
    OptionsRecord = nullptr;
}

TEST_F(IsomerTest, RandomGammas)
{
    EXPECT_EQ(RandomGammaPerFragment(), 0); // empty table
    Ccalc *row = new Ccalc(6, 6);
    row->values = new double[1]{5};
    row->valueCount = 1;
    AppendToResultTable(row);
    EXPECT_EQ(ResultRateSum, 5);
    // Flat 10 % (also at 0 keV), one gamma per fragment, gate 20 µs:
    // 4000 keV x (1 / 4000) x 20e-6 x 10 = 2e-4.
    const double expected = 2e-4;
    EXPECT_NEAR(RandomGammaPerFragment(), expected, 1e-15);
    GammaDetector.gammaPerFragment = 3;
    EXPECT_NEAR(RandomGammaPerFragment(), 3 * expected, 1e-15);
}
