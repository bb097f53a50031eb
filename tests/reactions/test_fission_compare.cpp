// The snapshot of the settings of a fission-fragment table: the drift bands
// it tolerates, hard and soft failures, and every setting the table is
// computed from.
#include "reactions/fission_cs.h"

#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/reaction_settings.h"
#include "reactions/statistical_deexcitation.h"
#include "tests/support/mass_beam_line_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// 238U at 1 GeV/u on a lead target, Coulomb fission chosen; the snapshot
// holds a fissile 238U of 100 mb at 12 MeV.
class FissionSnapshotTest : public MassBeamLineTest
{
protected:
    // The constructor runs before SetUp, so targetZ is already 82 when MassBeamLineTest::SetUp is
    // called.
    FissionSnapshotTest() { targetZ = 82; }
    // Beam, target thickness and reaction are set before Store, because the snapshot is taken from
    // their current values; a change made after Store would count as drift.
    void SetUp() override
    {
        MassBeamLineTest::SetUp();
        delete Projectile;
        Projectile = new Cproj(92, 146, 92, 1000, 1, 1);
        TargetBlock->material->SetThickness(1000, 3);
        OptionsRecord->Reaction = 3;
        // Kept before any test body runs, so that TearDown can put back the de-excitation settings
        // that the tests alter.
        saved = DeexcitationSettings::Current();
        compare.Store(&fissile, true);
    }
    void TearDown() override
    {
        saved.Restore();
        MassBeamLineTest::TearDown();
    }
    double Thickness() const { return BlockThickness(TargetBlock); }
    AF_FissileNucleus fissile{92, 146, 100, 12, 0};
    FissionCompare compare;
    DeexcitationSettings saved{};
};

// Each case scales one input against the snapshot taken in SetUp and compares without refresh, so
// the snapshot stays the same reference for all cases.
TEST_F(FissionSnapshotTest, DriftBandsOfTheInputs)
{
    ASSERT_TRUE(compare.IsUnchanged(&fissile, false));
    // A snapshot that holds a nucleus does not match a missing one.
    EXPECT_FALSE(compare.IsUnchanged(nullptr, false));
    const double E = Projectile->energy, t = Thickness();
    struct Case
    {
        const char *what;
        double factor;
        // The values sit close to both sides of each limit. For the stored 100 mb, 101 still holds
        // and 99 does not; for 12 MeV, 12.12 holds and 11.82 does not. Energy holds at 10 % either
        // way, and the thickness limit lies between 16 and 17 %.
        bool holds;
    } cases[] = {{"weight", 1.01, true},       {"weight", 0.99, false},   {"excitation", 1.01, true},
                 {"excitation", 0.985, false}, {"energy", 1.10, true},    {"energy", 0.90, true},
                 {"energy", 1.11, false},      {"thickness", 1.16, true}, {"thickness", 0.84, true},
                 {"thickness", 1.17, false},   {"thickness", 0.83, false}};
    for (const Case &c : cases) {
        const std::string what = c.what;
        AF_FissileNucleus current = fissile;
        if (what == "weight") current.weight *= c.factor;
        if (what == "excitation") current.meanExcitation *= c.factor;
        if (what == "energy") Projectile->energy = E * c.factor;
        if (what == "thickness") TargetBlock->material->SetThickness(t * c.factor, 3);
        EXPECT_EQ(compare.IsUnchanged(&current, false), c.holds) << c.what << " " << c.factor;
        // Both are put back whichever input was scaled, so the drifts of two cases never add up;
        // the nucleus needs no reset because current is a fresh copy in each pass.
        Projectile->energy = E;
        TargetBlock->material->SetThickness(t, 3);
    }
    // The manual Coulomb-fission values within 5 %.
    OptionsRecord->FisDeexcitFunctionPoints = 2;
    compare.Store(&fissile, true);
    const double ex = OptionsRecord->FisEXmanually, cs = OptionsRecord->FisCSmanually;
    // The band is relative to the current value, not the stored one: stored over current is 0.95 /
    // 0.9999 = 0.9501 here and 1.05 / 1.0001 = 1.0499 for the cross section, both just inside 0.95
    // to 1.05. The excitation itself has risen by 5.25 %.
    OptionsRecord->FisEXmanually = ex / 0.95 * 0.9999;
    OptionsRecord->FisCSmanually = cs / 1.05 * 1.0001;
    EXPECT_TRUE(compare.IsUnchanged(&fissile, false));
    // Stored over current is now 1 / 0.94 = 1.064, outside the band.
    OptionsRecord->FisCSmanually = cs * 0.94;
    EXPECT_FALSE(compare.IsUnchanged(&fissile, false));
    // A snapshot without the beam energy never holds for Coulomb fission.
    OptionsRecord->FisCSmanually = cs;
    // With both manual values back at their originals, they cannot be what makes the last
    // comparison fail.
    OptionsRecord->FisEXmanually = ex;
    compare.Store(nullptr, false);
    EXPECT_EQ(compare.beamEnergy, -1);
    EXPECT_FALSE(compare.IsUnchanged(&fissile, false));
}

TEST_F(FissionSnapshotTest, HardAndSoftFailures)
{
    // The barrier factor: false even with refresh, the old factor kept.
    OptionsRecord->FissionBarrierFactor = 1.1;
    EXPECT_FALSE(compare.IsUnchanged(&fissile, true));
    EXPECT_EQ(compare.barrierFactor, 1.0);
    // Fails again without refresh because the refreshing call above did not take over the factor
    // 1.1; only going back to 1.0 makes the snapshot match.
    EXPECT_FALSE(compare.IsUnchanged(&fissile, false));
    OptionsRecord->FissionBarrierFactor = 1.0;
    EXPECT_TRUE(compare.IsUnchanged(&fissile, false));
    // A shell depth: with refresh the new depth is stored at once.
    OptionsRecord->FissionShell0.dU -= 0.1;
    EXPECT_FALSE(compare.IsUnchanged(&fissile, false));
    // The refreshing call still reports the change once, although it stores the new depth; the
    // next comparison then holds with the depth left changed.
    EXPECT_FALSE(compare.IsUnchanged(&fissile, true));
    EXPECT_EQ(compare.shells[0].dU, OptionsRecord->FissionShell0.dU);
    EXPECT_TRUE(compare.IsUnchanged(&fissile, false));
    // The shell width is not a setting of the table.
    OptionsRecord->FissionShell1.width *= 2;
    EXPECT_TRUE(compare.IsUnchanged(&fissile, false));
    // Before any snapshot every table counts as unchanged.
    FissionCompare fresh;
    // With stored false the comparison is skipped, so even a null nucleus passes here, while it
    // fails against a real snapshot.
    fresh.stored = false;
    EXPECT_TRUE(fresh.IsUnchanged(&fissile, false));
    EXPECT_TRUE(fresh.IsUnchanged(nullptr, false));
}

// A setting changed by delta and put back exactly.
struct Change
{
    const char *name;
    // Both act on the live setting; undo has to leave it exactly as it was, since the tests
    // compare again afterwards.
    std::function<void()> change, undo;
};
// The lambdas hold the field by reference, so it must outlive the Change. T is deduced from both
// field and delta, so their types must agree: 1 for an integer field, 1.0 for a double.
template <class T> Change Vary(const char *name, T &field, T delta)
{
    // Copied when the Change is built, before anything is altered. Undo assigns this copy instead
    // of subtracting delta, because adding and subtracting 1e-12 in floating point need not give
    // back the same number.
    auto saved = std::make_shared<T>(field);
    return {name, [&field, delta] { field += delta; }, [&field, saved] { field = *saved; }};
}

TEST_F(FissionSnapshotTest, EverySettingOfTheTableIsCompared)
{
    OptionsRecordType &o = *OptionsRecord;
    // Break-up is switched on before the snapshot, so that the break-up temperature and
    // diffuseness in the list count as settings of the table.
    ChannelSwitches[ChannelBreakup] = 1;
    compare.Store(&fissile, true);
    ASSERT_TRUE(compare.IsUnchanged(&fissile, false));
    // Each change must make the table stale; the old value is put back.
    const std::vector<Change> cases = {
        Vary("FisOddEvenCorrections", o.FisOddEvenCorrections, 1),
        Vary("FisPostScissionEvaporation", o.FisPostScissionEvaporation, -1),
        Vary("FisCS_Global", o.FisCS_Global, 1e-12),
        Vary("FisTXEmethod", o.FisTXEmethod, 1),
        Vary("Fis_f", o.Fis_f, 1e-4),
        Vary("FisEXsigma", o.FisEXsigma, 1.0),
        Vary("FissionBarrierMode", o.FissionBarrierMode, 1),
        Vary("ShellCorrections", o.ShellCorrections, -1),
        Vary("OddEvenCorrections", o.OddEvenCorrections, -1),
        Vary("FB_InOutMax", o.FB_InOutMax, -1),
        Vary("ModeForUser", o.ModeForUser, 1),
        Vary("VanishMode", o.VanishMode, 1),
        Vary("ZdeltaOddEven", ZdeltaOddEven, 0.5),
        Vary("NdeltaOddEven", NdeltaOddEven, 0.5),
        Vary("FisBeta1", o.FisBeta1, 0.01),
        Vary("FisBeta2", o.FisBeta2, 0.01),
        Vary("FisTKE_d", o.FisTKE_d, 0.1),
        Vary("FisBetaFit", o.FisBetaFit, 1),
        Vary("A_Pairing", A_Pairing, 1),
        Vary("tun_a0", tun_a0, 0.1),
        Vary("tun_a1", tun_a1, 0.1),
        Vary("tun_a2", tun_a2, 0.1),
        Vary("Energy_in_T", Energy_in_T, 0.1),
        Vary("AvoidUnboundCS", AvoidUnboundCS, 1),
        Vary("DissipationKramers", o.DissipationKramers, 1),
        Vary("DissipationStepFunction", o.DissipationStepFunction, -1),
        Vary("DissipationBeta", o.DissipationBeta, 0.5),
        Vary("BreakupTemperature150", o.BreakupTemperature150, 0.5),
        Vary("BreakupDiffuseness", o.BreakupDiffuseness, 0.01),
        Vary("DeltaOddEvenEvap", DeltaOddEvenEvap, 0.5),
        Vary("DeltaOddEvenFission", DeltaOddEvenFission, 0.5),
        {"target element", [&] { TargetBlock->material->SetIngredientZ(0, 79, true); },
         [&] { TargetBlock->material->SetIngredientZ(0, 82, true); }},
        {"beam", [&] { Projectile->Set(92, 143, 92); }, [&] { Projectile->Set(92, 146, 92); }},
    };
    for (const Change &c : cases) {
        c.change();
        EXPECT_FALSE(compare.IsUnchanged(&fissile, false)) << c.name;
        c.undo();
        // Shows that undo really restored the setting, so a failure in a later case belongs to
        // that case alone.
        EXPECT_TRUE(compare.IsUnchanged(&fissile, false)) << c.name;
    }
    // Without break-up its limit does not matter for Coulomb fission.
    ChannelSwitches[ChannelBreakup] = 0;
    // Stored anew with break-up off, so that the diffuseness is the only difference in the
    // comparison that follows.
    compare.Store(&fissile, true);
    const Change breakup = Vary("BreakupDiffuseness", o.BreakupDiffuseness, 0.01);
    breakup.change();
    EXPECT_TRUE(compare.IsUnchanged(&fissile, false));
    breakup.undo();
}

// The same change of DepthHole is tried under both reactions: it makes the snapshot stale for
// Reaction 4 and leaves it valid for Reaction 3.
TEST_F(FissionSnapshotTest, PrefragmentSettingsCountForAbrasionFission)
{
    OptionsRecord->Reaction = 4;
    const int32_t method = EvapMethod;
    EvapMethod = 1;
    compare.Store(&fissile, true);
    const double depth = DepthHole;
    DepthHole = depth + 1;
    EXPECT_FALSE(compare.IsUnchanged(&fissile, false));
    // Put back before G_Surface is changed, so that each of the two settings has to be noticed by
    // itself.
    DepthHole = depth;
    const double surface = ExcitationOptions.G_Surface;
    ExcitationOptions.G_Surface = surface + 0.1;
    EXPECT_FALSE(compare.IsUnchanged(&fissile, false));
    ExcitationOptions.G_Surface = surface;
    // With both values back the snapshot holds again, so the two failures above came from these
    // settings alone.
    EXPECT_TRUE(compare.IsUnchanged(&fissile, false));
    // Coulomb fission does not depend on them.
    OptionsRecord->Reaction = 3;
    // A new snapshot is needed because the previous one was taken under Reaction 4.
    compare.Store(&fissile, true);
    DepthHole = depth + 1;
    EXPECT_TRUE(compare.IsUnchanged(&fissile, false));
    DepthHole = depth;
    EvapMethod = method;
}

} // namespace
