// The calculation report against tables written by hand from its formats:
// a small result table of two nuclei (one with three charge-state rows) on a
// chain target, stripper, dipole "Dipole1" and a slit drift of length 0.
#include "files/results_report.h"

#include "core/distributions/run_control.h"
#include "core/nuclei/element_tables.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "optics/result_columns.h"
#include "transmission/fragment_observables.h"
#include "transmission/result_table.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QRegularExpression>
#include <array>
#include <cstdio>

namespace {

class ResultsReportTest : public ::testing::Test
{
protected:
    int32_t savedLevel = InitLevel;
    int savedSR = SecondaryReactions;
    BLOCK *dipole = nullptr, *slit = nullptr;

    void SetUp() override
    {
        InitLevel = 0;
        // As at the program's start: the default target is built before the
        // element densities are read, so its microns follow the compiled table.
        ResetElementTablesToCompiled();
        AllocateGlobalRecords();
        InitGlobalObjects();
        InitKeyChoicesAndGates();
        ClearResultTable();
        while (LastBlock != StripperBlock) delete LastBlock;
        TargetBlock->SetName("Target", true);
        StripperBlock->SetName("Str", true);
        dipole = MakeBlock(BLOCK::Dipole, "Dipole1", nullptr);
        slit = MakeBlock(BLOCK::Drift, "slit", nullptr);
        slit->SetLength(0, true);
        AssignBlockChargeStates();
        ResultColumnsLayout->Rebuild();
        SecondaryReactions = 1;
    }
    void TearDown() override
    {
        ClearResultTable();
        ReleaseGlobalObjects();
        ReleaseGlobalRecords();
        InitLevel = savedLevel;
        SecondaryReactions = savedSR;
    }

    // A row with its first stage charge, rate, total transmission, target
    // cross section, the target's secondary-reaction coefficient and
    // charge ratio, and the block transmissions of target, stripper, dipole, slit.
    Ccalc *AddRow(int Z, int N, int q, double rate, double total, double cs, double coefficient,
                  std::array<double, 4> blocks, double qRatio = 1)
    {
        Ccalc *row = new Ccalc(Z, N);
        row->EnsureResults();
        if (row->stageCount > 0) row->stageCharges[0] = q;
        row->values[0] = rate;
        row->values[3] = rate * 3;
        row->values[4] = cs;
        row->values[6] = total;
        BLOCK *b[4] = {TargetBlock, StripperBlock, dipole, slit};
        for (int i = 0; i < 4; ++i) row->values[b[i]->firstColumn] = blocks[i];
        row->values[TargetBlock->firstColumn + 8] = coefficient;
        row->values[TargetBlock->firstColumn + 6] = qRatio;
        row->SetReaction(0);
        AppendToResultTable(row);
        return row;
    }
    void FillTable()
    {
        // Stored out of order: the report sorts (Z, N, charges decreasing).
        AddRow(16, 26, 14, 1.5e-4, 0.125, 0.5, 1.003, {0.5, 0.125, 0.015, 1});
        AddRow(17, 21, 17, 2e-3, 0.5, 3, 1.01, {0, 1, 0.9996, 0.5});
        AddRow(16, 26, 16, 1e-3, 0.5, 0.5, 1.003, {1.003, 1, 0.9996, 0.5});
        AddRow(16, 26, 15, 5e-4, 0.25, 0.5, 1.003, {0.5, 1, 0.125, 1});
    }
    // Matter blocks "start" (no thickness) and "stop" (of `stopThickness`
    // mg/cm2) after the slit, the time-of-flight start and stop.
    void AddTimeOfFlightDetectors(double stopThickness)
    {
        BLOCK *start = MakeBlock(BLOCK::Material, "start", nullptr);
        BLOCK *stop = MakeBlock(BLOCK::Material, "stop", nullptr);
        start->material->SetThickness(0, 1);
        stop->material->SetThickness(stopThickness, 1);
        AssignBlockChargeStates();
        ResultColumnsLayout->Rebuild();
        std::snprintf(PlotOptions->names[PlotDetectorSettings::TofStart], 5, "M1");
        std::snprintf(PlotOptions->names[PlotDetectorSettings::TofStop], 5, "M2");
    }
    static QByteArray Report(int kind)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        WriteResultsReport(buffer, "/tmp/run.wpp", kind);
        return buffer.data();
    }
    // The report with its date and time masked, and with the half-life cells
    // (data-base values) masked when `halfLives`.
    static std::string Masked(QByteArray text, bool halfLives)
    {
        QString s = QString::fromLatin1(text);
        s.replace(QRegularExpression(
                      "  Date : [ 0-9]{2}/[ 0-9]{2}/[0-9]{4}    Time : [0-9]{2}:[0-9]{2}:[0-9]{2} \n"),
                  "  Date : dd/mm/yyyy    Time : hh:mm:ss \n");
        if (halfLives) s.replace(QRegularExpression("\\|(?!-----)[-+ 0-9.e]{8,9}\\|\n"), "|T1/2....|\n");
        return s.toLatin1().toStdString();
    }
    // The report's header for the fixture's set-up: the default beam, target
    // and reaction models; `configuration` the letters of the blocks after the
    // stripper and `blocks` their lines of the block table.
    static std::string Head(const char *configuration, const char *blocks)
    {
        const std::string border(91, '=');
        return std::string(
                   "                    WAVO++ calculations     Version 14.21.03\n"
                   "\n"
                   "  File : /tmp/run.wpp \n"
                   "Config : * \n"
                   "Option :  \n"
                   "  Date : dd/mm/yyyy    Time : hh:mm:ss \n"
                   " Title :  \n"
                   "\n"
                   "          Projectile : 48Ca20+ at 140 MeV/u - Intensity : 1 pnA\n"
                   // 180 mg/cm2 of Be at 1.85 g/cm3: 0.180 / 1.85 cm = 972.973 microns.
                   "          Target     : Be               180     mg/cm2 (972.973 microns)  angle=0.00 "
                   "mrad\n"
                   "          Settings on: 42S\n"
                   "\n"
                   "            Reaction : Projectile Fragmentation\n"
                   "\n"
                   "         Mechanism : Vopt/Vbeam=Convolution       Momentum=[3] Convolution\n"
                   "                   : Velocity options - Exceed=Yes  g=0.950 MeV/fm^2\n"
                   "                   : Sigma0=90.0  SigmaD=200.0  SigmaM=87.0 Sigma0conv=120.0 MeV/c\n"
                   "                   : mode=Excitation from Abrasion Model     coef=1.0000     "
                   "shift=-1.0000\n"
                   "           Methods : Cross Section=2  Charge states=3  EnergyLoss=4  NP=64  NPevap=32\n"
                   "                   : Secondary reactions=On\n"
                   "\n"
                   "            Configuration : ") +
               configuration +
               "\n"
               " Momentum Acceptance dp/p : 100.00% \n"
               "\n" +
               border + "\n" +
               "|     Block        |       Name      |            Principal characteristics               "
               "|\n" +
               border + "\n" +
               // Dipole of 3 m radius: B = Brho / rho = 2 / 3 T.
               "| Dipole           | Dipole1         | Brho=2.0000 Tm   (B=0.6667 T)                      |\n"
               "| Drift            | slit            | slits                                              "
               "|\n" +
               blocks + border + "\n\n";
    }
    static constexpr const char *TimeOfFlightTitle =
        "\n\n"
        "===================================================================================================="
        "======\n"
        "================== Time of flight, energy and energy loss calculations (3 tables) "
        "========================\n"
        "===================================================================================================="
        "======\n"
        "\n\n"
        "Calculated by \"Ellipse\" method\n"
        "\n"
        "                   Table 1.     Time of flight, Energy after stripper\n";

    // The part of the text from the line holding `from` up to the line
    // holding `to` (included); the half-life cells (data-base values) masked.
    static QByteArray Section(const QByteArray &text, const char *from, const char *to)
    {
        const int a = text.lastIndexOf('\n', text.indexOf(from)) + 1;
        const int b = text.indexOf('\n', text.indexOf(to, a));
        QString s = QString::fromLatin1(text.mid(a, b + 1 - a));
        s.replace(QRegularExpression("\\|(?!-----)[-+ 0-9.e]{8,9}\\|\n"), "|T1/2....|\n");
        return s.toLatin1();
    }
};

// Charge-state mode on: Q1 column, sum lines after every nucleus (also the
// last), secondary-reaction coefficient column; transmissions 0, 100, 100.0,
// 12.5, 1.5 with their decimals; names cut or padded to five characters.
TEST_F(ResultsReportTest, TransmissionTableWithChargeStatesAndSecondaryReactions)
{
    OptionsRecord->ChargeStateMode = 1;
    ASSERT_EQ(Creglage::GlobalStageCount(), 1);
    FillTable();
    const QByteArray border = QByteArray(91, '=') + "\n";
    const QByteArray golden =
        border +
        "| A El| A | Z |Q1 |Re|  Rate  | Total* |   CS   |SecReact|Targe|Str  |Dipol|slit |  T 1/2 |\n"
        "|     |   |   |   |  |  (pps) | Trans% |  (mb)  |  coef. |trans|trans|trans|trans|   sec  |\n"
        "|-----|---|---|---|--|--------|--------|--------|--------|-----|-----|-----|-----|--------|\n"
        "| 38Cl| 38| 17| 17|FA|2.00e-03|4.95e+01|3.00e+00|1.01e+00| 0   | 100 |100.0|50.00|T1/2....|\n"
        "| 38Cl| 38| 17|-- Sum|6.00e-03|--------|--------|--------|-----|-----|-----|-----|--------|\n"
        "| 42S | 42| 16| 16|FA|1.00e-03|4.99e+01|5.00e-01|       1| 100 | 100 |100.0|50.00|T1/2....|\n"
        "| 42S | 42| 16| 15|FA|5.00e-04|2.49e+01|5.00e-01|       1|49.85| 100 |12.50| 100 |T1/2....|\n"
        "| 42S | 42| 16| 14|FA|1.50e-04|1.25e+01|5.00e-01|       1|49.85|12.50|1.500| 100 |T1/2....|\n"
        "| 42S | 42| 16|-- Sum|4.50e-04|--------|--------|--------|-----|-----|-----|-----|--------|\n" +
        border;
    const QByteArray text = Report(1);
    EXPECT_EQ((border + Section(text, "| A El|", "-- Sum|4.50e-04") + border).toStdString(),
              golden.toStdString());
    // The table is left sorted.
    ASSERT_EQ(ResultTableLast, 3);
    EXPECT_EQ(ResultTable[0]->Z, 17);
    EXPECT_EQ(ResultTable[1]->stageCharges[0], 16);
    EXPECT_EQ(ResultTable[3]->stageCharges[0], 14);
    EXPECT_TRUE(
        text.contains("\n                    ALMOST : 0.0037  pps\n\n* - Total & Target transmissions are "
                      "decreased by the Secondary Reactions coefficient\n"));
}

// Without the charge-state mode and for fragmentation: no Q columns and no sum
// lines; secondary reactions off: no coefficient column.
TEST_F(ResultsReportTest, WithoutChargeStatesThereAreNoSumLines)
{
    SecondaryReactions = 0;
    FillTable();
    const QByteArray text = Report(1);
    EXPECT_FALSE(text.contains("Sum"));
    EXPECT_TRUE(
        text.contains("| A El| A | Z |Re|  Rate  | Total* |   CS   |Targe|Str  |Dipol|slit |  T 1/2 |\n"));
    EXPECT_TRUE(text.contains("| 38Cl| 38| 17|FA|2.00e-03|4.95e+01|3.00e+00| 0   | 100 |100.0|50.00|"));
    // Abrasion-fission classes have sum lines without charge states.
    OptionsRecord->Reaction = 5;
    EXPECT_TRUE(Report(1).contains(
        "| 42S | 42| 16|Sum4.50e-04|--------|--------|-----|-----|-----|-----|--------|\n"));
}

TEST_F(ResultsReportTest, BlockTableAndHeader)
{
    const QByteArray text = Report(1);
    EXPECT_TRUE(text.startsWith(
        "                    WAVO++ calculations     Version 14.21.03\n\n  File : /tmp/run.wpp \n"));
    EXPECT_TRUE(text.contains("            Configuration : DS\n Momentum Acceptance dp/p : "));
    // A drift of length 0 shows "slits".
    QByteArray slitLine(91, ' ');
    slitLine += '\n';
    for (int c : {0, 19, 37, 90}) slitLine[c] = '|';
    slitLine.replace(2, 5, "Drift").replace(21, 4, "slit").replace(39, 5, "slits");
    EXPECT_TRUE(text.contains(slitLine)) << text.toStdString();
    EXPECT_TRUE(text.contains("                   : Secondary reactions=On\n"));
    // Empty table: the ALMOST line ends the report, no transmission table.
    EXPECT_TRUE(text.endsWith("\n                    ALMOST : 0       pps\n"));
    EXPECT_FALSE(text.contains("Transmission and Rate"));
}

TEST_F(ResultsReportTest, ReactionSummary)
{
    // Empty table: the ALMOST line only.
    EXPECT_EQ(Report(3).toStdString(), "\n                    ALMOST : 0       pps\n");
    FillTable();
    // Reference block: the target (no stripper); its charge ratio 1.
    // 42S q16: S = 1e-3, P = 2e-3 -> 50 %, R = S -> 100 %.
    const std::string golden = " A \t Z \t Q \tRate,pps\t Trans,%\t CS, mb \tq-trans,%\n"
                               " 38\t 17\t 17\t2.00e-03\t5.00e+01\t3.00e+00\t1.00e+02\n"
                               " 42\t 16\t 16\t1.00e-03\t5.00e+01\t5.00e-01\t1.00e+02\n"
                               " 42\t 16\t 15\t5.00e-04\t2.50e+01\t5.00e-01\t1.00e+02\n"
                               " 42\t 16\t 14\t1.50e-04\t1.25e+01\t5.00e-01\t1.00e+02\n";
    EXPECT_EQ(Report(3).toStdString(), golden);
}

// Rows of one nucleus and one first stage charge make one summary line: the
// rates, cross sections and charge-weighted rates add, the transmission is
// the summed rate over the summed production (rate / transmission).
TEST_F(ResultsReportTest, ReactionSummarySumsRowsOfOneNucleusAndFirstCharge)
{
    AddRow(16, 26, 16, 1e-3, 0.5, 0.5, 1, {1, 1, 1, 1});
    AddRow(16, 26, 16, 3e-3, 0.25, 0.5, 1, {1, 1, 1, 1}, 0.5);
    AddRow(16, 26, 15, 5e-4, 0.25, 0.5, 1, {1, 1, 1, 1});
    // By hand, q = 16: S = 4e-3; P = 1e-3/0.5 + 3e-3/0.25 = 1.4e-2 -> 28.57 %;
    // CS = 0.5 + 0.5; R = 1e-3 x 1 + 3e-3 x 0.5 = 2.5e-3 -> 62.5 % of S.
    // q = 15 alone: its own total, 25 %.
    const std::string golden = " A \t Z \t Q \tRate,pps\t Trans,%\t CS, mb \tq-trans,%\n"
                               " 42\t 16\t 16\t4.00e-03\t2.86e+01\t1.00e+00\t6.25e+01\n"
                               " 42\t 16\t 15\t5.00e-04\t2.50e+01\t5.00e-01\t1.00e+02\n";
    EXPECT_EQ(Report(3).toStdString(), golden);
}

// A row that nothing passes (rate 0 at transmission 0, a charge state the
// slits stop) adds nothing to the production: 0 / 0 would make the group's
// transmission "nan".
TEST_F(ResultsReportTest, ReactionSummaryRowOfZeroTransmissionGivesNoNaN)
{
    AddRow(16, 26, 16, 1e-3, 0.5, 0.5, 1, {1, 1, 1, 1});
    AddRow(16, 26, 16, 0, 0, 0.5, 1, {1, 1, 1, 1});
    const std::string golden = " A \t Z \t Q \tRate,pps\t Trans,%\t CS, mb \tq-trans,%\n"
                               " 42\t 16\t 16\t1.00e-03\t5.00e+01\t1.00e+00\t1.00e+02\n";
    EXPECT_EQ(Report(3).toStdString(), golden);
}

// The report's gauge is stopped with the stop flag cleared, also when the
// report ends early (no time-of-flight blocks), and a raised flag does not
// shorten the report.
TEST_F(ResultsReportTest, TheReportEndsWithTheStopFlagCleared)
{
    FillTable();
    for (int kind : {0, 1, 3}) {
        StopFlag = 1;
        const QByteArray text = Report(kind);
        EXPECT_EQ(StopFlag, 0) << kind;
        EXPECT_TRUE(text.contains(kind == 3 ? " 38\t 17\t 17\t" : "ALMOST : 0.0037  pps")) << kind;
    }
}

TEST_F(ResultsReportTest, UndefinedTimeOfFlightBlocksEndTheReport)
{
    FillTable();
    const QByteArray text = Report(0);
    EXPECT_TRUE(text.contains("ALMOST : 0.0037  pps"));
    EXPECT_TRUE(text.endsWith(
        "     Table 1.     Time of flight, Energy after stripper\n\n  Start of TOF  or   Stop of "
        "TOF  is not defined!!!!"));
}

// Time-of-flight detectors of zero thickness: Table 3 keeps only the A,
// charge and reaction columns; the RF acquisition start adds one
// 10-character column to every line of Table 1.
TEST_F(ResultsReportTest, TimeOfFlightTables)
{
    AddTimeOfFlightDetectors(0);
    AddRow(16, 26, 16, 1e-3, 0.5, 0.5, 1, {1, 1, 1, 1});
    auto table1 = [](const QByteArray &text) {
        QList<QByteArray> lines;
        const int a = text.indexOf("Table 1."), b = text.indexOf("Table 2.");
        for (const QByteArray &l : text.mid(a, b - a).split('\n'))
            if (l.startsWith(QByteArray(14, ' ') + "|")) lines << l;
        return lines;
    };
    PlotOptions->AcquisitionStart = 0;
    const QByteArray detector = Report(2);
    EXPECT_TRUE(detector.contains("     Start of TOF = start         Stop of TOF = stop\n"));
    EXPECT_TRUE(detector.contains("     Acquisition start = Detector     Length = "));
    PlotOptions->AcquisitionStart = 1;
    const QByteArray rf = Report(2);
    EXPECT_TRUE(rf.contains("     Acquisition start = RF           Length = "));
    const QList<QByteArray> a = table1(detector), b = table1(rf);
    ASSERT_EQ(a.size(), 4);
    ASSERT_EQ(b.size(), a.size());
    for (int i = 0; i < a.size(); ++i) EXPECT_EQ(b[i].size(), a[i].size() + 10) << b[i].toStdString();
    EXPECT_TRUE(b[0].contains("| TOF HF  |"));
    // Table 3 without matter of positive thickness.
    const int t3 = rf.indexOf("Table 3.");
    ASSERT_GT(t3, 0);
    EXPECT_EQ(rf.mid(t3).toStdString(), "Table 3.     Energy loss in materials (MeV)\n\n"
                                        "==========\n"
                                        "|        |\n"
                                        "|--------|\n"
                                        "| A Z |Re|\n"
                                        "|-----|--|\n"
                                        "| 42S |FA|\n"
                                        "==========\n");
}

TEST(ResultsReportHelpers, DecimalsAndAngleColumn)
{
    EXPECT_EQ(PercentDecimals(0), 0);
    EXPECT_EQ(PercentDecimals(100), 0);
    EXPECT_EQ(PercentDecimals(99.96), 1);
    EXPECT_EQ(PercentDecimals(12.5), 2);
    EXPECT_EQ(PercentDecimals(1.5), 3);
    EXPECT_EQ(DecimalsThatFit(123.4, 7), 3); // 3 digits + point in 7
    EXPECT_EQ(DecimalsThatFit(0.5, 5), 3);
    EXPECT_EQ(DecimalsThatFit(1e9, 7), 0);
    EXPECT_EQ(DecimalsThatFit(-1, 7), 0);
    QByteArray line = "abc\n";
    AppendAngleAtColumn(line, 1.5, 6);
    EXPECT_EQ(line, QByteArray("abc   angle=1.50 mrad\n"));
    line = "abcdefgh\n";
    AppendAngleAtColumn(line, 0, 6);
    EXPECT_EQ(line, QByteArray("abcdefgh  angle=0.00 mrad\n"));
}

// The whole report of kind 0 without time-of-flight blocks: header, block
// table, transmission table, the time-of-flight title and the line that ends it.
TEST_F(ResultsReportTest, WholeReportWithTransmissionTable)
{
    FillTable();
    const std::string border(87, '=');
    const std::string golden =
        Head("DS", "") +
        "\n"
        "                       Transmission and Rate calculations\n"
        "\n"
        "Calculated by \"Distribution\" method\n"
        "\n" +
        border + "\n" +
        "| A El| A | Z |Re|  Rate  | Total* |   CS   |SecReact|Targe|Str  |Dipol|slit |  T 1/2 |\n"
        "|     |   |   |  |  (pps) | Trans% |  (mb)  |  coef. |trans|trans|trans|trans|   sec  |\n"
        "|-----|---|---|--|--------|--------|--------|--------|-----|-----|-----|-----|--------|\n"
        // 38Cl: 50 % / 1.01 = 49.5 %; 42S: 50 % / 1.003 = 49.85 %, target 100.3 % / 1.003 = 100 %.
        "| 38Cl| 38| 17|FA|2.00e-03|4.95e+01|3.00e+00|1.01e+00| 0   | 100 |100.0|50.00|T1/2....|\n"
        "| 42S | 42| 16|FA|1.00e-03|4.99e+01|5.00e-01|       1| 100 | 100 |100.0|50.00|T1/2....|\n"
        "| 42S | 42| 16|FA|5.00e-04|2.49e+01|5.00e-01|       1|49.85| 100 |12.50| 100 |T1/2....|\n"
        "| 42S | 42| 16|FA|1.50e-04|1.25e+01|5.00e-01|       1|49.85|12.50|1.500| 100 |T1/2....|\n" +
        border + "\n" +
        // 2e-3 + 1e-3 + 5e-4 + 1.5e-4 = 3.65e-3 pps.
        "\n"
        "                    ALMOST : 0.0037  pps\n"
        "\n"
        "* - Total & Target transmissions are decreased by the Secondary Reactions coefficient\n" +
        TimeOfFlightTitle +
        "\n"
        "  Start of TOF  or   Stop of TOF  is not defined!!!!";
    EXPECT_EQ(Masked(Report(0), true), golden);
}

// A stand-in for the time-of-flight and energy calculation: fixed values,
// the flight time 10 ns per proton so that rows stay told apart.
void FixedObservables(FragmentObservables &record)
{
    record.flightTime = 10.0 * record.ion->Z;
    record.tofSigma = 0.75;
    record.finalEnergy = 123.456;
    record.finalEnergySigma = 1.25;
    record.dE = 12.5;
    record.dESigma = 0.5;
}

// The whole report of kind 2: header, block table and the three
// time-of-flight and energy tables from the stand-in's values; a detector
// of zero thickness has no line in the energy-loss table.
TEST_F(ResultsReportTest, WholeReportWithTimeOfFlightTables)
{
    AddTimeOfFlightDetectors(10);
    FillTable();
    SetReportObservablesCalculator(FixedObservables);
    const QByteArray text = Report(2);
    SetReportObservablesCalculator(nullptr);
    const std::string indent(14, ' ');
    const std::string table1 = "==================================================";
    const std::string table2 = std::string(66, '=');
    const std::string table3 = std::string(25, '=');
    std::string golden =
        Head(
            "DSMM",
            "| Material         | start           |                                                    |\n"
            "| Material         | stop            | Si               10      mg/cm2                    |\n") +
        TimeOfFlightTitle + "\n" + indent + "     Start of TOF = start         Stop of TOF = stop\n" +
        indent +
        "     Acquisition start = Detector     Length = 0.00 m\n"
        "\n" +
        indent + table1 + "\n" + indent + "| A Z |Re|   TOF   |  dTOF   |  Energy | dEnergy |\n" + indent +
        "|     |  |  (ns)   |  (ns)   | (MeV/u) | (MeV/u) |\n" + indent +
        "|-----|--|---------|---------|---------|---------|\n";
    for (const char *row : {"| 38Cl|FA|  170.00 |    0.75 |    0.00 |    0.00 |\n",
                            "| 42S |FA|  160.00 |    0.75 |    0.00 |    0.00 |\n",
                            "| 42S |FA|  160.00 |    0.75 |    0.00 |    0.00 |\n",
                            "| 42S |FA|  160.00 |    0.75 |    0.00 |    0.00 |\n"})
        golden += indent + row;
    golden += indent + table1 + "\n\n\n" + indent + "     Table 2.     Energy after blocks\n\n" + table2 +
              "\n" +
              "|        |   Dipole1   |    slit     |    start    |    stop     |\n"
              "|--------|-------------|-------------|-------------|-------------|\n"
              "| A Z |Re|E-MeV/u| dE  |E-MeV/u| dE  |E-MeV/u| dE  |E-MeV/u| dE  |\n"
              "|-----|--|-------|-----|-------|-----|-------|-----|-------|-----|\n";
    // 123.456 in 7 characters keeps 2 decimals; 1.25 in 5 keeps 2 (at most 2).
    for (const char *name : {" 38Cl", " 42S ", " 42S ", " 42S "})
        golden += std::string("|") + name + "|FA| 123.46| 1.25| 123.46| 1.25| 123.46| 1.25| 123.46| 1.25|\n";
    golden += table2 + "\n\n\n" + indent + "     Table 3.     Energy loss in materials (MeV)\n\n" + table3 +
              "\n" +
              "|        |     stop     |\n"
              "|--------|--------------|\n"
              "| A Z |Re| Eloss |dEloss|\n"
              "|-----|--|-------|------|\n";
    for (const char *name : {" 38Cl", " 42S ", " 42S ", " 42S "})
        golden += std::string("|") + name + "|FA|  12.50|  0.50|\n";
    golden += table3 + "\n";
    EXPECT_EQ(Masked(text, false), golden);
}

} // namespace
