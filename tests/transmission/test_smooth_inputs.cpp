// Rates that move smoothly with their inputs: the chain of the start-up
// (target, stripper, two dipoles with a wedge between them, seven silicon
// layers) tuned to its setting fragment, and the rates of a few nuclei when
// the beam energy, the target's thickness or the second dipole's Brho moves
// by a relative 1e-12. A rate is a smooth function of these inputs (the
// fragment's distributions and every cut move continuously with them), so
// it moves by a few times 1e-12 of itself at most, unless the rate's
// logarithm is extremely steep; decisions taken on values at the level of
// the rounding (where a grid starts, which end of a fold is kept) move it
// by a whole grid step instead, which shows as a change of 1e-4 to 1e-2.
//
// The nuclei are those the 238U run showed such steps for (205Tl-211Tl
// behind the dipoles' slits, 64Cu; 71Ge and 180Hf, whose rates moved by
// 1-3e-7 with the rounding of a fold by transforms in the far tail that the
// first dipole's slit reads), the setting fragment and neighbours;
// the whole chart is the benchmark's (bench_transport) and takes too long
// for the suite under the sanitizers.
#include "core/crosssections/user_cross_sections.h"
#include "core/nucleardata/mass_tables.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "optics/beam.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"
#include "transmission/tuning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace {

using RowKey = std::tuple<int, int, int>; // Z, N, ionic charge
using Rates = std::map<RowKey, double>;

// A beam, a target thickness, a setting fragment and the nuclei whose rates
// are read.
struct SetUp
{
    const char *name;
    int beamZ, beamN;
    double energy, targetMg;
    int settingZ, settingN;
    std::vector<std::pair<int, int>> nuclei;
};

const SetUp Uranium{"238U on 1 g/cm2 Be, 132Sn",
                    92,
                    146,
                    345,
                    1000,
                    50,
                    82,
                    {{81, 124}, {81, 125}, {81, 126}, {81, 127}, {81, 128}, {81, 129}, {81, 130}, {29, 35}, {50, 82}, {32, 39}, {72, 108}}};
const SetUp Calcium{"48Ca on 180 mg/cm2 Be, 42S", 20, 28, 140, 180, 16, 26, {{16, 26}, {15, 25}, {16, 27}, {14, 24}}};

// The chain of the start-up with a 1 pnA beam of the start-up's emittance,
// the masses of the release's tables, the rate threshold off, and every
// nucleus of the set-up in a user cross-section list (1e-3 A mb).
class SmoothInputsTest : public ::testing::Test
{
protected:
    BEAM beam = BEAM(1.5, 3.3, 1.5, 3.3, 0, 0.15);
    CrossSectionList list;
    CrossSectionList *savedList = nullptr;
    std::vector<Creglage> marked;

    void SetUp() override
    {
        AllocateGlobalRecords();
        BeamEmittance = &beam;
        Projectile = new Cproj(92, 146, 92, 345, 1, 1);
        SettingFragment = new Creglage(16, 26, -1);
        CurrentFragment = new Creglage(16, 26, -1);
        OptionsRecord->threshold = 0;
        InitLevel = 2;
        MassTables = new MassTableSet(1, 0, 2);
        savedList = UserCrossSections;
        UserCrossSections = &list;
        OptionsRecord->CrossSection_FitFile = 1;
    }
    void TearDown() override
    {
        for (const Creglage &n : marked) n.SetDecayModeCode(0);
        UserCrossSections = savedList;
        ClearResultTable();
        delete MassTables;
        MassTables = nullptr;
        InitLevel = 0;
        BeamEmittance = nullptr;
        delete Projectile;
        delete SettingFragment;
        delete CurrentFragment;
        Projectile = nullptr;
        SettingFragment = CurrentFragment = nullptr;
        ReleaseGlobalRecords();
    }

    static BLOCK_Optic *SecondDipole()
    {
        int seen = 0;
        for (BLOCK *b = FirstBlock; b; b = b->next)
            if (b->IsSelecting() && ++seen == 2) return static_cast<BLOCK_Optic *>(b);
        return nullptr;
    }
    // The beam at the energy and the target at the thickness given, the
    // chain tuned to the setting fragment; false when the tuning fails.
    bool Tune(const ::SetUp &s, double energy, double targetMg)
    {
        *Projectile = Cproj(s.beamZ, s.beamN, s.beamZ, energy, 1, 1);
        *SettingFragment = Creglage(s.settingZ, s.settingN, -1);
        SettingFragment->EnsureStages();
        *CurrentFragment = *SettingFragment;
        TargetBlock->material->SetThickness(targetMg, 1);
        RecalcBlockOptics();
        if (TuneSpectrometer() != 1) return false;
        for (auto [Z, N] : s.nuclei) {
            Creglage n(Z, N, -1);
            n.SetDecayModeCode(1); // bound, whatever the chart says
            list.Set(n, 1e-3 * (Z + N), 0, OptionsRecord->Reaction);
            marked.push_back(n);
        }
        return true;
    }
    // Every row the nuclei of the set-up give on the chain as it is.
    static Rates Pass(const ::SetUp &s)
    {
        ClearResultTable();
        for (auto [Z, N] : s.nuclei) {
            *CurrentFragment = Creglage(Z, N, -1);
            TransmitFragment(nullptr, 0, false);
        }
        Rates rates;
        for (int i = 0; i <= ResultTableLast; ++i)
            rates[{ResultTable[i]->Z, ResultTable[i]->N, ResultTable[i]->q}] =
                ResultTable[i]->values[Ccalc::RateColumn];
        return rates;
    }
    // The rows of the set-up with one input moved by the relative amount:
    // 0 the beam energy, 1 the target thickness (both tuned again), 2 the
    // second dipole's Brho after the tuning.
    Rates Moved(const ::SetUp &s, int input, double relative)
    {
        const double energy = s.energy * (input == 0 ? 1 + relative : 1);
        const double target = s.targetMg * (input == 1 ? 1 + relative : 1);
        if (!Tune(s, energy, target)) return {};
        if (input == 2) SecondDipole()->SetBrho(SecondDipole()->GetBrho() * (1 + relative));
        return Pass(s);
    }
};

std::string Name(const RowKey &k)
{
    return "Z " + std::to_string(std::get<0>(k)) + " N " + std::to_string(std::get<1>(k)) + " q " +
           std::to_string(std::get<2>(k));
}

// Every row above 1e-3 pps moves by at most 1e-8 of itself, and no row
// above 1e-9 pps appears or vanishes, when the beam energy, the target's
// thickness or the second dipole's Brho moves by 1e-12 either way.
TEST_F(SmoothInputsTest, RatesMoveByNoMoreThanTheirInputsUnderARelativeChangeOf1e12)
{
    const char *inputs[3] = {"beam energy", "target thickness", "Brho of Dipole 2"};
    for (const ::SetUp *s : {&Uranium, &Calcium}) {
        const Rates base = Moved(*s, 0, 0);
        ASSERT_FALSE(base.empty()) << s->name;
        for (int input = 0; input < 3; ++input)
            for (double relative : {1e-12, -1e-12}) {
                SCOPED_TRACE(std::string(s->name) + ", " + inputs[input] + " times 1 + " + std::to_string(relative));
                const Rates moved = Moved(*s, input, relative);
                ASSERT_FALSE(moved.empty());
                std::map<RowKey, std::pair<double, double>> rows;
                for (const auto &[k, r] : base) rows[k].first = r;
                for (const auto &[k, r] : moved) rows[k].second = r;
                for (const auto &[k, pair] : rows) {
                    const auto [before, after] = pair;
                    EXPECT_EQ(before > 1e-9, after > 1e-9) << Name(k) << ": " << before << " -> " << after;
                    if (std::max(before, after) > 1e-3)
                        EXPECT_LE(std::fabs(after - before), 1e-8 * std::max(before, after))
                            << Name(k) << ": " << before << " -> " << after;
                }
            }
    }
}

// Scans of the target's thickness and of the second dipole's Brho in 200
// steps of 1e-10 of their value (no tuning between the steps): a smooth
// rate has second differences of the order of the rounding all along, a
// step in the rate shows as a second difference far above the scan's
// typical one. Each second difference stays within 20 times the median of
// the scan's (the rounding's own scatter reaches 3 to 12 times it here; a
// step of a grid point is 1e4 times and more), or within 1e-12 of the rate.
TEST_F(SmoothInputsTest, FineScansOfThicknessAndBrhoShowNoStep)
{
    for (const ::SetUp *s : {&Calcium, &Uranium}) {
        ASSERT_TRUE(Tune(*s, s->energy, s->targetMg)) << s->name;
        BLOCK_Optic *d2 = SecondDipole();
        const double brho = d2->GetBrho();
        for (int input : {1, 2}) {
            SCOPED_TRACE(std::string(s->name) + (input == 1 ? ", thickness scan" : ", Brho scan"));
            std::map<RowKey, std::vector<double>> scans;
            for (int step = -100; step < 100; ++step) {
                const double factor = 1 + 1e-10 * step;
                if (input == 1) {
                    TargetBlock->material->SetThickness(s->targetMg * factor, 1);
                } else {
                    d2->SetBrho(brho * factor);
                }
                for (const auto &[k, r] : Pass(*s)) scans[k].push_back(r);
            }
            TargetBlock->material->SetThickness(s->targetMg, 1);
            d2->SetBrho(brho);
            for (const auto &[k, rates] : scans) {
                ASSERT_EQ(rates.size(), 200u) << Name(k);
                const double top = *std::max_element(rates.begin(), rates.end());
                if (!(top > 1e-9)) continue;
                std::vector<double> second;
                for (size_t i = 1; i + 1 < rates.size(); ++i)
                    second.push_back(std::fabs(rates[i + 1] - 2 * rates[i] + rates[i - 1]));
                std::vector<double> sorted = second;
                std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
                const double bound = std::max(20 * sorted[sorted.size() / 2], 1e-12 * top);
                for (size_t i = 0; i < second.size(); ++i)
                    EXPECT_LE(second[i], bound) << Name(k) << " at step " << i + 1 << ": " << rates[i] << ", "
                                                << rates[i + 1] << ", " << rates[i + 2];
            }
        }
    }
}

} // namespace
