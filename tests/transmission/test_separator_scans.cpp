// The separator scans: the optimum-target scan (grid, dead points, rate
// corrections, charge-state weight, optimum, restore on every way out,
// batch mode), the rigidity scan and the gas-pressure scan, on the chain of
// rate_chain_fixture.h (48Ca at 140 MeV/u on beryllium, tuned to 46Ar) with
// a host stub that records what the scans ask of the windows.

#include "core/distributions/run_control.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block_dipole.h"
#include "optics/block_gfs.h"
#include "optics/result_columns.h"
#include "reactions/reaction_settings.h"
#include "reactions/secondary_reaction_settings.h"
#include "transmission/analysis/scan_settings.h"
#include "transmission/analysis/separator_scans.h"
#include "transmission/optimum_target_state.h"
#include "transmission/transport.h"

#include "tests/transmission/rate_chain_fixture.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Answers the scans' questions as the test sets them and records the calls.
class RecordingHost : public ScanHost
{
public:
    // Answers.
    bool accept = true;
    OptimumTargetChoice choice;
    int chargeOpt = 0;           // the chooser's charge-state check box
    Creglage chosen{18, 28, 18}; // the nucleus the chooser picks
    bool continueWithBeam = false;
    int stopAtPoint = -1;           // Cancel on the gauge at this point
    std::function<void()> transmit; // null: the engine's
    std::function<int()> tune;      // null: the engine's
    double chargeRate = 0;          // the combination search's answer (0: none)
    int chargeAnswer = 0;           // the result dialog's answer
    std::vector<int> bestElectrons; // Z - q of the best combination per stage (empty: fully stripped)

    // Records.
    int choosers = 0, beamQuestions = 0, transmits = 0, progress = 0, searches = 0, results = 0;
    int areaRuns = 0, allReactions = 0, brhoWarnings = 0;
    std::vector<double> thickness, normalThickness, angles, stripperAngles;
    std::vector<Creglage> allReactionNuclei;
    struct Shown
    {
        std::vector<double> rates[4];
        double weights[4] = {0, 0, 0, 0};
        double optimum = 0, brhoHigh = 0, brho1Weight = 0;
        int m = 0, e = 0, step = 0, deadFrom = -1;
        bool batch = false, chargeOptimisation = false, stopped = false;
        QString title, info2;
    };
    std::vector<Shown> shown;
    std::vector<BrhoScanPlot> brho;
    std::vector<GasScanPlot> gas;

    bool ChooseOptimumTarget(OptimumTargetChoice &c) override
    {
        ++choosers;
        if (!accept) return false;
        *CurrentFragment = chosen;
        c = choice;
        OptimumTargetChargeOpt = chargeOpt;
        return true;
    }
    bool ContinueWithBeam() override
    {
        ++beamQuestions;
        return continueWithBeam;
    }
    bool Progress(int) override { return progress++ == stopAtPoint; }
    int Tune() override { return tune ? tune() : ScanHost::Tune(); }
    void Transmit() override
    {
        ++transmits;
        thickness.push_back(TargetBlock->material->Thickness(3));
        normalThickness.push_back(TargetBlock->material->Thickness(1));
        angles.push_back(TargetBlock->material->angle);
        stripperAngles.push_back(StripperBlock->material->angle);
        if (transmit)
            transmit();
        else
            ScanHost::Transmit();
    }
    double SearchChargeStates(Creglage &fragment) override
    {
        ++searches;
        for (int s = 0; s < int(bestElectrons.size()) && s < fragment.stageCount; ++s)
            fragment.stageCharges[s] = fragment.Z - bestElectrons[s];
        return chargeRate;
    }
    int ChargeResult(const Creglage &, const Creglage &best, double, double, int preset) override
    {
        ++results;
        const int answer = preset == -777 ? 1 : chargeAnswer;
        if (answer > 0) {
            // What the result dialog's Accept does: the blocks take the combination.
            const Creglage kept(*SettingFragment);
            *SettingFragment = best;
            SetBlockChargesFromFragment();
            *SettingFragment = kept;
        }
        return answer;
    }
    void ShowOptimumTarget(OptimumTargetPlot &plot) override
    {
        Shown s;
        for (int k = 0; k < 4; ++k) {
            s.rates[k].assign(plot.rates[k].values.values,
                              plot.rates[k].values.values + plot.rates[k].values.n + 1);
            s.weights[k] = plot.rates[k].weight;
        }
        s.optimum = plot.optimum;
        s.brhoHigh = plot.brhoHigh;
        s.brho1Weight = plot.rigidities[0].weight;
        s.m = plot.searchMode;
        s.e = plot.reportedCurve;
        s.step = plot.step;
        s.batch = plot.batch;
        s.chargeOptimisation = plot.chargeOptimisation;
        s.stopped = plot.stopped;
        s.deadFrom = plot.deadFrom;
        s.title = plot.rateTitle;
        s.info2 = plot.info[2];
        shown.push_back(s);
    }
    bool ChooseBrhoScan() override
    {
        ++choosers;
        *CurrentFragment = chosen;
        return accept;
    }
    void BeamChosenForBrhoScan() override { ++brhoWarnings; }
    void AreaRates() override
    {
        ++areaRuns;
        ResultRateSum += 5; // the rectangle's rates
    }
    void TransmitAllReactions() override
    {
        ++allReactions;
        allReactionNuclei.push_back(*CurrentFragment);
        ResultRateSum += 1000;
    }
    void ShowBrhoScan(BrhoScanPlot &plot) override { brho.push_back(plot); }
    bool ChooseGasScan() override
    {
        ++choosers;
        *CurrentFragment = chosen;
        return accept;
    }
    void ShowGasScan(GasScanPlot &plot) override { gas.push_back(plot); }
};

// A row of the current fragment as the engine stores it: rate, total and
// energy after the target (MeV/u) given, every transmission 1.
void StoreRow(double rate, double all, double energy)
{
    auto *row = new Ccalc(*CurrentFragment);
    row->EnsureResults();
    row->SetResultsToOne();
    row->SetReaction(OptionsRecord->Reaction);
    row->values[Ccalc::RateColumn] = rate;
    row->values[Ccalc::AllReactionsColumn] = all;
    row->values[Ccalc::EnergyAfterTargetColumn] = energy;
    row->values[Ccalc::EnergyDeviationColumn] = 0.5;
    AppendToResultTable(row);
}

// Everything the optimum-target scan must leave as it found it.
struct SavedItems
{
    Compound target, stripper;
    Creglage setting;
    std::vector<double> brho;
    std::vector<int> electrons, stageChoices;
    double threshold;
    int fissionPoints, secondary, secondaryPoints, chargeMode, selector;

    SavedItems()
        : target(*TargetBlock->material), stripper(*StripperBlock->material), setting(*SettingFragment),
          threshold(OptionsRecord->threshold), fissionPoints(OptionsRecord->FisDeexcitFunctionPoints),
          secondary(SecondaryReactions), secondaryPoints(SecondaryReactionPoints),
          chargeMode(OptionsRecord->ChargeStateMode), selector(SecondaryCacheSelector)
    {
        for (BLOCK *b = BLOCK::FindSelectingForward(StripperBlock, true); b;
             b = BLOCK::FindSelectingForward(BLOCK::NextEnabled(b), true)) {
            brho.push_back(static_cast<BLOCK_Optic *>(b)->GetBrho());
            electrons.push_back(b->electrons);
        }
        stageChoices.assign(OptionsRecord->StageChargeChoices,
                            OptionsRecord->StageChargeChoices + std::max(OptionsRecord->StageCount, 0));
    }
};

bool SameBytes(const double *a, const double *b, int n)
{
    return std::memcmp(a, b, n * sizeof(double)) == 0;
}
bool SameMaterial(const Compound &a, const Compound &b)
{
    return SameBytes(a.thickness, b.thickness, 8) && SameBytes(&a.angle, &b.angle, 1) &&
           SameBytes(&a.density, &b.density, 1) && a.flags == b.flags && a.text == b.text;
}
bool SameFragment(const Creglage &a, const Creglage &b)
{
    if (a.Z != b.Z || a.A != b.A || a.q != b.q || a.stageCount != b.stageCount) return false;
    for (int s = 0; s < a.stageCount; ++s)
        if (a.stageCharges[s] != b.stageCharges[s]) return false;
    return true;
}

class OptimumTargetTest : public RateChainTest
{
protected:
    RecordingHost host;
    double T = 0;
    void SetUp() override
    {
        RateChainTest::SetUp();
        Creglage(20, 28, 20).SetDecayModeCode(1); // the beam is on the chart
        *CurrentFragment = *SettingFragment;
        T = SettingFragment->OptimalTargetThickness();
        NPforOptimalTargetPlot = 32;
        OptionsRecord->SplineOptimalTargetPlot = 0;
        OptionsRecord->TargetOptimizationMode = 0;
        OptimumTargetMode = 0;
        OptimumTargetChargeOpt = 0;
        IgnoreRateThreshold = 0;
        CalculationState = 1;
        StopFlag = 0;
        // Without the physics: a rate rising and falling with the thickness
        // (the maximum at 0.4 T), and the separator left as it is.
        host.tune = [] { return 1; };
        host.transmit = [this] {
            const double x = TargetBlock->material->Thickness(3) / T;
            StoreRow(1e3 * x * std::exp(-x / 0.4), 3e3 * x * std::exp(-x / 0.4), 100 - 50 * x);
        };
    }
    void TearDown() override
    {
        OptimumTargetMode = 0;
        OptimumTargetChargeOpt = 0;
        NPforOptimalTargetPlot = 50;
        CalculationState = 1;
        RateChainTest::TearDown();
    }
};

TEST(OptimumTargetGridTest, PointsAndEnds)
{
    // Fewer than 4 intervals asked give 32; 4 stays 4.
    const OptimumTargetGrid g3 = OptimumTargetGridFor(0, 1000, 3);
    EXPECT_EQ(g3.N, 32);
    EXPECT_DOUBLE_EQ(g3.At(0), 1.0);
    EXPECT_DOUBLE_EQ(g3.At(32), 999.0);
    const OptimumTargetGrid g4 = OptimumTargetGridFor(0, 1000, 4);
    EXPECT_EQ(g4.N, 4);
    EXPECT_DOUBLE_EQ(g4.At(2), 500.0);
    const OptimumTargetGrid angle = OptimumTargetGridFor(1, 1000, 50);
    EXPECT_DOUBLE_EQ(angle.At(0), 0.0);
    EXPECT_DOUBLE_EQ(angle.At(50), 75.0);
}

TEST_F(OptimumTargetTest, ThicknessScanWalksTheGridAndFindsTheMaximum)
{
    NPforOptimalTargetPlot = 3;
    ASSERT_TRUE(RunOptimumTarget(host));
    // 33 points, then once more at the optimum.
    ASSERT_EQ(host.transmits, 34);
    EXPECT_NEAR(host.thickness[0], 0.001 * T, 1e-9 * T);
    EXPECT_NEAR(host.thickness[32], 0.999 * T, 1e-9 * T);
    EXPECT_NEAR(host.thickness[16] - host.thickness[15], 0.998 * T / 32, 1e-9 * T);
    ASSERT_EQ(host.shown.size(), 1u);
    const auto &s = host.shown[0];
    // x exp(-x / 0.4) peaks at x = 0.4 (its derivative vanishes there).
    EXPECT_NEAR(s.optimum, 0.4 * T, 0.01 * T);
    EXPECT_NEAR(host.thickness[33], s.optimum, 1e-9 * T);
    // The first rigidity, drawn as its normalized curve times its weight, on
    // an axis up to 1.1 times it (Tm).
    const double d1 = static_cast<BLOCK_Optic *>(dipole)->GetBrho();
    EXPECT_DOUBLE_EQ(s.brho1Weight, d1);
    EXPECT_DOUBLE_EQ(s.brhoHigh, 1.1 * d1);
    // The maximum is the reported events: 1e3 * 0.4 / e.
    EXPECT_NEAR(s.weights[0], 1e3 * 0.4 / std::exp(1.0), 0.01 * 1e3 * 0.4 / std::exp(1.0));
    // Line 2: search mode, events, optimum with the target's formula.
    EXPECT_TRUE(s.info2.startsWith("Searching Mode : Reglage; &nbsp;  Events : ")) << s.info2.toStdString();
    EXPECT_TRUE(s.info2.contains(QString::asprintf("%.1f mg/cm<sup>2</sup> (", s.optimum)))
        << s.info2.toStdString();
    EXPECT_TRUE(s.info2.endsWith("&mu;m)"));
    // The answer is in the target's unit (mg/cm2 normal; no tilt at the optimum).
    ASSERT_EQ(TargetBlock->material->Unit(), 1);
    EXPECT_NEAR(OptimumTargetResult, s.optimum, 1e-9 * s.optimum);
}

TEST_F(OptimumTargetTest, AngleScanKeepsThePhysicalThicknessAndTiltsTheStripperWhenAsked)
{
    NPforOptimalTargetPlot = 4;
    host.choice.variable = 1;
    host.transmit = [] { StoreRow(1, 1, 100); };
    const double normal = TargetBlock->material->Thickness(1);
    for (int tilt : {0, 1}) {
        OptionsRecord->AngleTargetStripper = tilt;
        host.transmits = 0;
        host.angles.clear();
        host.stripperAngles.clear();
        host.normalThickness.clear();
        ASSERT_TRUE(RunOptimumTarget(host));
        ASSERT_GE(host.angles.size(), 5u);
        for (int j = 0; j <= 4; ++j) {
            EXPECT_DOUBLE_EQ(host.angles[j], 75.0 * j / 4) << j;
            EXPECT_DOUBLE_EQ(host.stripperAngles[j], tilt ? 75.0 * j / 4 : 0.0) << j;
            EXPECT_NEAR(host.normalThickness[j], normal, 1e-9 * normal) << j;
        }
    }
    OptionsRecord->AngleTargetStripper = 0;
}

TEST_F(OptimumTargetTest, DeadPointsAndAllLaterOnesAreZeroWithoutTransport)
{
    NPforOptimalTargetPlot = 32;
    // (a) the tuning leaves the last selecting block at 1e-5 Tm from point 20 on.
    int tunes = 0;
    host.tune = [&] {
        if (++tunes == 21) d2->SetBrho(1e-5);
        return 1;
    };
    ASSERT_TRUE(RunOptimumTarget(host));
    EXPECT_EQ(host.shown[0].deadFrom, 20);
    EXPECT_EQ(host.transmits, 20 + 1); // points 0..19 and the optimum
    for (int k = 0; k < 2; ++k)
        for (int j = 20; j <= 32; ++j) EXPECT_EQ(host.shown[0].rates[k][j], 0.0) << k << " " << j;

    // (b) less than 3.4 % leaves target and stripper unstopped from point 10 on.
    host = RecordingHost();
    host.tune = [] { return 1; };
    int calls = 0;
    host.transmit = [&] {
        StoreRow(100 + calls, 300, 100);
        if (calls++ >= 10) ResultTable[0]->values[TargetBlock->firstColumn + 7] = 0.033;
    };
    ASSERT_TRUE(RunOptimumTarget(host));
    EXPECT_EQ(host.shown[0].deadFrom, 10);
    EXPECT_EQ(host.transmits, 11 + 1);
    for (int j = 10; j <= 32; ++j) EXPECT_EQ(host.shown[0].rates[0][j], 0.0) << j;
    EXPECT_GT(host.shown[0].rates[0][9], 0.0);
}

TEST_F(OptimumTargetTest, FirstPointRaisedAndSearchModesWithoutSecondaryReactions)
{
    // The first point 0: raised to a thousandth of the second.
    host.transmit = [this] {
        const double x = TargetBlock->material->Thickness(3) / T;
        StoreRow(x < 0.01 ? 0 : 1e3 * x * std::exp(-x / 0.4), 2e3, 100);
    };
    for (auto [mode, expected] : {std::pair{0, 0}, {1, 1}, {2, 0}, {3, 1}}) {
        OptionsRecord->TargetOptimizationMode = mode;
        host.shown.clear();
        ASSERT_TRUE(RunOptimumTarget(host));
        const auto &s = host.shown[0];
        EXPECT_EQ(s.m, expected) << mode;
        EXPECT_DOUBLE_EQ(s.rates[0][0], 0.001 * s.rates[0][1]) << mode;
        // Mechanism 0 with the charge-state mode off: "All" is hidden and
        // the events come from "Reglage".
        EXPECT_EQ(s.weights[1], 0.0);
        EXPECT_EQ(s.weights[2], 0.0);
        EXPECT_EQ(s.e, 0) << mode;
    }
}

TEST_F(OptimumTargetTest, ChargeStateWeightIsOneOverTheWidthBehindTheTarget)
{
    // Energies from 140 down to 2 MeV/u, so that wide and narrow
    // distributions (sigma <= 0.5 at the top) are both met.
    host.transmit = [this] {
        const double x = TargetBlock->material->Thickness(3) / T;
        StoreRow(1000, 1000, 140 - 138 * x);
    };
    host.chargeOpt = 1;
    host.chargeRate = 0; // no combination found: no result dialog
    ASSERT_TRUE(RunOptimumTarget(host));
    const auto &s = host.shown[0];
    EXPECT_TRUE(s.chargeOptimisation);
    const Compound &target = *TargetBlock->material;
    int narrow = 0, wide = 0;
    for (int j = 1; j <= 32; ++j) {
        const double x = (0.001 + 0.998 * j / 32);
        double sigma = 0;
        Creglage(18, 28, 18).MeanCharge(140 - 138 * x, target, sigma, false);
        const double f = sigma > 0.5 ? 1 / sigma : 2;
        (sigma > 0.5 ? wide : narrow)++;
        EXPECT_NEAR(s.rates[0][j] * s.weights[0], 1000 * f, 1e-6 * 1000 * f) << j;
    }
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, 0);
    EXPECT_EQ(host.searches, 1);
    EXPECT_EQ(host.results, 0);
}

TEST_F(OptimumTargetTest, AFragmentWithoutPrimaryProductionShowsOnlyItsSecondaryRate)
{
    // 45Ar is not in the production list: no primary cross section. Its
    // secondary-reaction factor is in the cache already.
    const Creglage argon(18, 27, 18);
    argon.SetDecayModeCode(1);
    host.chosen = argon;
    host.choice.secondary = 1;
    SecondaryCacheSelector = 0;
    ASSERT_GE(SecondaryReactionCaches[1].Store(argon, 2.0), 0);
    host.transmit = [this] {
        const double x = TargetBlock->material->Thickness(3) / T;
        StoreRow(1e3 * x * std::exp(-x / 0.4), 3e3, 100);
        ResultTable[0]->values[TargetBlock->firstColumn + 8] = 2.0;
    };
    ASSERT_TRUE(RunOptimumTarget(host));
    const auto &s = host.shown[0];
    // Search mode 0 finds no primary rate and turns to "Regl+SecR".
    EXPECT_EQ(s.m, 2);
    EXPECT_EQ(s.e, 2);
    EXPECT_EQ(s.weights[0], 0.0);
    EXPECT_EQ(s.weights[1], 0.0);
    EXPECT_EQ(s.weights[3], 0.0); // mechanism 0, charge-state mode off
    EXPECT_GT(s.weights[2], 0.0);
    EXPECT_NEAR(s.optimum, 0.4 * T, 0.01 * T);
    EXPECT_TRUE(s.info2.startsWith("Searching Mode : Regl+SecR;"));
    EXPECT_TRUE(s.info2.endsWith("&mu;m)   Primary CS=0!!!!")) << s.info2.toStdString();
    EXPECT_EQ(SecondaryReactions, 0);
    EXPECT_EQ(SecondaryCacheSelector, 0);
}

// Every way out of the run leaves the saved items byte for byte.
TEST_F(OptimumTargetTest, EveryEndingRestoresTheSetUp)
{
    // Settings away from the defaults, so that a wrong restore shows.
    TargetBlock->material->SetAngle(10);
    OptionsRecord->threshold = 1e-7;
    OptionsRecord->FisDeexcitFunctionPoints = 7;
    SecondaryReactionPoints = 20;
    SecondaryCacheSelector = 0;
    ResultColumnsLayout->Rebuild();
    enum Ending { Cancel, NoCode, BeamNo, Stop, Normal, Batch, ThirdStep };
    Creglage noCode(18, 40, 18);
    noCode.SetDecayModeCode(0);
    for (Ending ending : {Cancel, NoCode, BeamNo, Stop, Normal, Batch, ThirdStep}) {
        SCOPED_TRACE(int(ending));
        const SavedItems before;
        RecordingHost h;
        h.tune = host.tune;
        h.transmit = host.transmit;
        h.accept = ending != Cancel;
        if (ending == NoCode) h.chosen = noCode;
        if (ending == BeamNo) h.chosen = Creglage(20, 28, 20);
        if (ending == Stop) {
            // An angle scan that tilts the stripper too.
            h.stopAtPoint = 5;
            h.choice.variable = 1;
            OptionsRecord->AngleTargetStripper = 1;
        }
        if (ending == Batch) {
            OptimumTargetMode = 1;
            h.chargeRate = 50;
            OptimumTargetChargeOpt = 1;
        }
        if (ending == ThirdStep) {
            h.chargeOpt = 1;
            h.chargeRate = 50;
            h.chargeAnswer = 2;
        }
        const bool ran = RunOptimumTarget(h);
        OptionsRecord->AngleTargetStripper = 0;
        EXPECT_EQ(ran, ending == Stop || ending == Normal || ending == Batch || ending == ThirdStep);
        if (ending == BeamNo) {
            EXPECT_EQ(h.beamQuestions, 1);
        }
        if (ending == Stop) {
            EXPECT_TRUE(h.shown[0].stopped);
            EXPECT_EQ(h.transmits, 5); // points 0..4, no final calculation
        }
        if (ending == ThirdStep) {
            ASSERT_EQ(h.shown.size(), 2u);
            EXPECT_EQ(h.shown[1].step, 3);
            EXPECT_TRUE(h.shown[1].title.endsWith("3rd step"));
            EXPECT_TRUE(h.shown[0].title.endsWith("1st step"));
        }
        if (ending == Batch) {
            ASSERT_EQ(h.shown.size(), 1u);
            EXPECT_TRUE(h.shown[0].batch);
        }
        EXPECT_TRUE(SameMaterial(*TargetBlock->material, before.target));
        EXPECT_TRUE(SameMaterial(*StripperBlock->material, before.stripper));
        EXPECT_TRUE(SameFragment(*SettingFragment, before.setting));
        int k = 0;
        for (BLOCK *b = BLOCK::FindSelectingForward(StripperBlock, true); b;
             b = BLOCK::FindSelectingForward(BLOCK::NextEnabled(b), true), ++k) {
            const double brho = static_cast<BLOCK_Optic *>(b)->GetBrho();
            EXPECT_TRUE(SameBytes(&before.brho[k], &brho, 1));
            EXPECT_EQ(b->electrons, before.electrons[k]);
        }
        EXPECT_EQ(std::vector<int>(OptionsRecord->StageChargeChoices,
                                   OptionsRecord->StageChargeChoices + OptionsRecord->StageCount),
                  before.stageChoices);
        EXPECT_TRUE(SameBytes(&OptionsRecord->threshold, &before.threshold, 1));
        EXPECT_EQ(OptionsRecord->FisDeexcitFunctionPoints, before.fissionPoints);
        EXPECT_EQ(SecondaryReactions, before.secondary);
        EXPECT_EQ(SecondaryReactionPoints, before.secondaryPoints);
        EXPECT_EQ(OptionsRecord->ChargeStateMode, before.chargeMode);
        EXPECT_EQ(SecondaryCacheSelector, before.selector);
        EXPECT_EQ(ResultTableLast, -1);
        EXPECT_EQ(CalculationState, 1);
        EXPECT_EQ(IgnoreRateThreshold, 0);
        EXPECT_EQ(StopFlag, 0);
        EXPECT_EQ(OptimumTargetMode, 0);
        EXPECT_EQ(OptimumTargetChargeOpt, 0);
    }
}

TEST_F(OptimumTargetTest, AnAcceptedCombinationIsTheOnlyLastingChange)
{
    host.chargeOpt = 1;
    host.chargeRate = 50;
    host.chargeAnswer = 1;
    host.bestElectrons = {1, 2};
    const SavedItems before;
    ASSERT_TRUE(RunOptimumTarget(host));
    EXPECT_EQ(host.results, 1);
    ASSERT_EQ(host.shown.size(), 1u); // accepted without a third step
    EXPECT_EQ(static_cast<BLOCK_Optic *>(dipole)->electrons, 1);
    EXPECT_EQ(d2->electrons, 2);
    EXPECT_EQ(SettingFragment->stageCharges[0], 17);
    EXPECT_EQ(SettingFragment->stageCharges[1], 16);
    EXPECT_EQ(SettingFragment->Z, before.setting.Z);
    EXPECT_EQ(static_cast<BLOCK_Optic *>(dipole)->GetBrho(), before.brho[0]);
    EXPECT_EQ(d2->GetBrho(), before.brho[1]);
    EXPECT_TRUE(SameMaterial(*TargetBlock->material, before.target));
    EXPECT_EQ(OptionsRecord->ChargeStateMode, before.chargeMode);
}

TEST_F(OptimumTargetTest, BatchModeLeavesTheOptimumInTheTargetsUnit)
{
    TargetBlock->material->SetUnit(0); // micrometres
    OptimumTargetMode = 1;
    ASSERT_TRUE(RunOptimumTarget(host));
    EXPECT_EQ(host.choosers, 0);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_TRUE(host.shown[0].batch);
    // mg/cm2 = micrometres x density / 10 (no tilt).
    EXPECT_NEAR(OptimumTargetResult, host.shown[0].optimum * 10 / TargetBlock->material->density,
                1e-9 * OptimumTargetResult);
    EXPECT_EQ(OptimumTargetMode, 0);
}

// The physics end to end: the engine tunes and transports 46Ar at every
// point; the optimum lies inside the grid and the rates are positive.
TEST_F(OptimumTargetTest, RealScanOfTheSettingFragment)
{
    host.tune = nullptr;
    host.transmit = nullptr;
    NPforOptimalTargetPlot = 8;
    const SavedItems before;
    ASSERT_TRUE(RunOptimumTarget(host));
    const auto &s = host.shown[0];
    EXPECT_GT(s.weights[0], 0.0);
    EXPECT_GT(s.optimum, 0.001 * T);
    EXPECT_LT(s.optimum, 0.999 * T);
    EXPECT_TRUE(SameMaterial(*TargetBlock->material, before.target));
    EXPECT_EQ(static_cast<BLOCK_Optic *>(dipole)->GetBrho(), before.brho[0]);
}

// ---- rigidity scan ----

TEST(BrhoLimitsTest, OrderedAndWidened)
{
    struct Case
    {
        double min, max, wantMin, wantMax;
    } cases[] = {{1, 5, 1, 5}, {5, 1, 1, 5}, {2.5, 2.5, 2.5, 3.5}};
    for (const Case &c : cases) {
        double a = c.min, b = c.max;
        OrderBrhoLimits(a, b);
        EXPECT_EQ(a, c.wantMin);
        EXPECT_EQ(b, c.wantMax);
    }
}

class BrhoScanTest : public OptimumTargetTest
{
protected:
    BrhoScanSettingsRecord saved = BrhoScanSettings;
    void TearDown() override
    {
        BrhoScanSettings = saved;
        OptimumTargetTest::TearDown();
    }
};

TEST_F(BrhoScanTest, OptimumAtTheFragmentsRigidityBehindAThinTarget)
{
    Target()->SetThickness(20, 1);
    Stripper()->SetThickness(0, 1);
    // D1 a sector dipole of 5 m radius bent by 30 degrees.
    auto *d = static_cast<BLOCK_D *>(dipole);
    d->Radius = 5;
    d->Angle = 30;
    d->EntranceFringe = d->ExitFringe = 0;
    d->SecondOrderOn = 0;
    d->SetConstructionMode(1);
    d->CalcMatrix(false);
    ASSERT_EQ(TuneSpectrometer(), 1);
    d->EnsureDispersion(0, false);
    ASSERT_GT(d->Dispersion(0, false), 1.0); // D1 sorts by momentum at its slits
    // The fragment's energy behind the target from the engine's row.
    *CurrentFragment = *SettingFragment;
    TransmitFragment(nullptr, 0, false);
    ASSERT_GE(ResultTableLast, 0);
    const double E = ResultTable[0]->values[Ccalc::EnergyAfterTargetColumn];
    ClearResultTable();
    // 46Ar: AME2016 atomic mass 45.968037446 u, less 18 electrons.
    const double M = 45.968037446 * 931.49410242 - 18 * 0.51099895;
    const double K = E * 46;
    const double p = std::sqrt(K * K + 2 * K * M);
    const double expected = p / (299.792458 * 18);
    BrhoScanSettings.min = 0.95 * expected;
    BrhoScanSettings.max = 1.05 * expected;
    BrhoScanSettings.area[4] = 0;
    host.transmit = nullptr;
    NPforOptimalTargetPlot = 32;
    const double d1 = static_cast<BLOCK_Optic *>(dipole)->GetBrho();
    ASSERT_TRUE(RunBrhoScan(host));
    ASSERT_EQ(host.brho.size(), 1u);
    EXPECT_NEAR(host.brho[0].optimum, expected, 0.005 * expected);
    EXPECT_NEAR(BrhoScanOptimum, expected, 0.005 * expected);
    EXPECT_EQ(static_cast<BLOCK_Optic *>(dipole)->GetBrho(), d1);
    EXPECT_EQ(ResultTableLast, -1);
    EXPECT_EQ(CalculationState, 1);
    // Mechanism 0 with the charge-state mode off: "All" hidden.
    EXPECT_EQ(host.brho[0].curves[1].weight, 0.0);
    EXPECT_GT(host.brho[0].curves[0].weight, 0.0);
}

TEST_F(BrhoScanTest, TheBeamJoinsTheBackgroundOnlyOutsideTheRectangleAndWhenAsked)
{
    host.transmit = [] { StoreRow(10, 20, 100); };
    NPforOptimalTargetPlot = 4;
    struct Case
    {
        int area[6];
        bool added;
    } cases[] = {
        {{18, 26, 22, 30, 1, 1}, false}, // 48Ca (Z 20, N 28) inside
        {{10, 10, 14, 16, 1, 1}, true},  // outside, switch on
        {{10, 10, 14, 16, 1, 0}, false}, // outside, switch off
    };
    for (const Case &c : cases) {
        std::copy(c.area, c.area + 6, BrhoScanSettings.area);
        RecordingHost h;
        h.transmit = host.transmit;
        ASSERT_TRUE(RunBrhoScan(h));
        EXPECT_EQ(h.brho[0].beamInBackground, c.added);
        EXPECT_EQ(h.areaRuns, 5);
        EXPECT_EQ(h.allReactions, c.added ? 5 : 0);
        for (const Creglage &n : h.allReactionNuclei) EXPECT_TRUE(n.Z == 20 && n.A == 48);
        EXPECT_EQ(h.brho[0].curves[2].legend.endsWith(" + PrimaryBeam"), c.added);
        // The background curve is the running sum: the rows' rates plus the area's.
        EXPECT_NEAR(h.brho[0].curves[2].weight, 10 + 5 + (c.added ? 1000 : 0), 1e-9);
        EXPECT_TRUE(h.brho[0].logY);
    }
    // The charge-state mode shows "All".
    OptionsRecord->ChargeStateMode = 1;
    RecordingHost h;
    h.transmit = host.transmit;
    ASSERT_TRUE(RunBrhoScan(h));
    EXPECT_GT(h.brho[0].curves[1].weight, 0.0);
    OptionsRecord->ChargeStateMode = 0;
}

TEST_F(BrhoScanTest, TheBeamChosenEndsWithTheWarning)
{
    host.chosen = Creglage(20, 28, 20);
    EXPECT_FALSE(RunBrhoScan(host));
    EXPECT_EQ(host.brhoWarnings, 1);
    EXPECT_EQ(host.transmits, 0);
    EXPECT_TRUE(host.brho.empty());
}

// Target and stripper only: nothing to scan.
class NoSelectingBlockTest : public DriverTest
{
};

TEST_F(NoSelectingBlockTest, EveryPointAndTheOptimumAreZero)
{
    Layout();
    *SettingFragment = Creglage(16, 26, 16);
    SettingFragment->SetDecayModeCode(1);
    RecordingHost host;
    host.chosen = *SettingFragment;
    host.transmit = [] { StoreRow(10, 20, 100); };
    BrhoScanSettingsRecord saved = BrhoScanSettings;
    BrhoScanSettings.area[4] = 0;
    ASSERT_TRUE(RunBrhoScan(host));
    BrhoScanSettings = saved;
    EXPECT_EQ(host.transmits, 0);
    const BrhoScanPlot &p = host.brho[0];
    EXPECT_EQ(p.optimum, 0.0);
    for (const ScanCurve &c : p.curves)
        for (int j = 0; j <= c.values.n; ++j) EXPECT_EQ(c.values.values[j], 0.0);
}

// ---- gas-pressure scan ----

TEST(GasPressureGridTest, LimitsAndLogarithmicSteps)
{
    EXPECT_DOUBLE_EQ(GasPressureGrid(0, 10, 32)[0], 1e-5);
    const std::vector<double> p = GasPressureGrid(1, 100, 32);
    ASSERT_EQ(p.size(), 33u);
    const double factor = std::pow(10.0, 2.0 / 32);
    for (int j = 1; j <= 32; ++j) EXPECT_NEAR(p[j] / p[j - 1], factor, 1e-12) << j;
    EXPECT_NEAR(p[32], 100, 1e-9);
    // Reversed limits are put in order; a maximum not above the minimum becomes 10.
    EXPECT_DOUBLE_EQ(GasPressureGrid(100, 1, 4)[0], 1);
    EXPECT_NEAR(GasPressureGrid(5, 5, 4)[4], 10, 1e-12);
}

class GasScanTest : public OptimumTargetTest
{
protected:
    BLOCK_GFS *gfs = nullptr;
    GasScanRangeRecord saved = GasScanRange;
    void SetUp() override
    {
        OptimumTargetTest::SetUp();
        gfs = static_cast<BLOCK_GFS *>(MakeBlock(BLOCK::GasFilledSeparator, "G", nullptr));
        Layout();
        gfs->SetPressure(3.5);
        GasScanRange.min = 1;
        GasScanRange.max = 100;
        GasScanRange.separator = 0;
    }
    void TearDown() override
    {
        GasScanRange = saved;
        OptimumTargetTest::TearDown();
    }
};

TEST_F(GasScanTest, PointsAfterTheFragmentIsLostAreNotComputed)
{
    NPforOptimalTargetPlot = 32;
    int calls = 0;
    host.transmit = [&] {
        if (calls++ < 5) StoreRow(100, 300, 100);
    };
    gfs->SetGasMode(0);
    OptionsRecord->ChargeStateMode = 1;
    const double pressure = gfs->Pressure;
    const double brho = gfs->GetBrho();
    ASSERT_TRUE(RunGasPressureScan(host));
    ASSERT_EQ(host.gas.size(), 1u);
    const GasScanPlot &p = host.gas[0];
    // Five points transmitted, the sixth lost: the rest are not computed.
    EXPECT_EQ(p.computed, 6);
    EXPECT_EQ(host.transmits, 6);
    for (int j = 0; j < 5; ++j) EXPECT_DOUBLE_EQ(p.groups[2].y[0][j], 300) << j;
    for (int g = 0; g < 4; ++g)
        for (const auto &curve : p.groups[g].y)
            for (int j = 5; j <= 32; ++j) EXPECT_EQ(curve[j], -777) << g << " " << j;
    EXPECT_NEAR(p.pressures[1] / p.pressures[0], std::pow(10.0, 2.0 / 32), 1e-12);
    // The block's pressure and gas mode and the charge-state mode are back.
    EXPECT_EQ(gfs->Pressure, pressure);
    EXPECT_EQ(gfs->GasMode, 0);
    EXPECT_EQ(gfs->GetBrho(), brho);
    EXPECT_EQ(OptionsRecord->ChargeStateMode, 1);
    EXPECT_EQ(ResultTableLast, -1);
    OptionsRecord->ChargeStateMode = 0;
}

} // namespace
