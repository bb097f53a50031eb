// The solenoid block in the chain: its length and mode, its setting matrix,
// and the tuning of its field by the scan of a 1025-point grid around the
// present field, checked against a brute-force scan of the same grid.
#include "optics/block_sol.h"

#include "core/nuclei/kinematics.h"
#include "optics/block_drift.h"

#include "tests/support/chain_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class SolenoidBlockTest : public FactoryChainTest
{
protected:
    BLOCK_Sol *sol = nullptr;
    BLOCK_Drift *drift = nullptr;
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        sol = static_cast<BLOCK_Sol *>(MakeBlock(BLOCK::Solenoid, nullptr, nullptr));
        drift = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "Focus", nullptr));
        drift->SetLength(1, false);
        drift->CalcMatrix(false);
    }
    // The index of the local minimum of the grid values nearest to the
    // middle (interior points only), or -1.
    static int NearestLocalMinimum(const std::vector<double> &v)
    {
        int best = -1;
        for (int i = 1; i + 1 < int(v.size()); ++i)
            if (v[size_t(i)] <= v[size_t(i - 1)] && v[size_t(i)] <= v[size_t(i + 1)] &&
                (best < 0 || std::abs(i - 512) < std::abs(best - 512)))
                best = i;
        return best;
    }
};

} // namespace

TEST_F(SolenoidBlockTest, NewBlockLengthAndMode)
{
    ASSERT_EQ(sol->kind, BLOCK::Solenoid);
    EXPECT_TRUE(sol->IsSelecting());
    EXPECT_DOUBLE_EQ(sol->length, 0.5944);
    EXPECT_DOUBLE_EQ(sol->GetLength(false), 0.5944);
    EXPECT_DOUBLE_EQ(sol->ActiveFraction, 1);
    EXPECT_EQ(sol->ConstructionMode, 1);
    EXPECT_EQ(sol->ApertureX.Slits.Use, 0);
    EXPECT_EQ(sol->ApertureY.AcceptanceOn, 0);
    sol->SetLength(5, false);
    EXPECT_DOUBLE_EQ(sol->length, 0.5944);
    sol->Coil.SecondHalf = 0.7028;
    sol->SetLength(5, true);
    EXPECT_DOUBLE_EQ(sol->length, 1.0);
    EXPECT_DOUBLE_EQ(sol->ActiveFraction, 0.5944);
    sol->enabled = false;
    EXPECT_EQ(sol->GetLength(false), 0);
    EXPECT_DOUBLE_EQ(sol->GetLength(true), 1.0);

    int kind, index;
    const int cases[][3] = {{0, 0, 0}, {5, 0, 5}, {6, 1, 0}, {10, 1, 4}, {12, 2, 0}, {16, 2, 4}, {27, 2, 15}};
    for (const auto &c : cases) {
        BLOCK_Sol::DecodeTuningParameter(c[0], kind, index);
        EXPECT_EQ(kind, c[1]);
        EXPECT_EQ(index, c[2]);
    }
}

// The setting matrix is the solenoid's for the setting fragment at its
// charge Z - ZmQ and the energy behind the previous block.
TEST_F(SolenoidBlockTest, SettingMatrixForTheSettingFragment)
{
    EnergyAfterService = LinearLoss;
    StripperBlock->enabled = false;
    Projectile = new Cproj(18, 22, 18, 100, 1, 1);
    sol->electrons = 1;
    ASSERT_EQ(sol->CalcMatrix(false), 1);
    const double E = BLOCK::PrevEnabled(sol)->GetEnergyAfter(*SettingFragment, -1, false);
    ASSERT_GT(E, 0);
    o_solenoid reference;
    const Celement ion(16, 26, 15);
    reference.CalcMatrix(ion, E, 1, true, nullptr, -1, true);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_DOUBLE_EQ(sol->Maps.Own(i, j), reference.Matrix(i, j)) << i << j;
    EXPECT_NEAR(sol->GetBrho(), BrhoFromMomentum(sol->SettingMomentum(), 15), 1e-12);

    // A remote request the block does not allow is refused.
    sol->RemotePermission = 0;
    EXPECT_EQ(sol->CalcMatrix(true), 0);
}

TEST_F(SolenoidBlockTest, TuningBelowATenthOfATeslaStartsThere)
{
    // A quantity that does not depend on the field (a zero input envelope)
    // leaves the tuned field at the middle of the grid 0.01..1 T: 0.1 T.
    sol->Coil.Field = 0.02;
    sol->UseGlobalMatrix = 0;
    sol->TuningParameter = 0;
    sol->TuneToMomentum(SettingFragment->MomentumFromEnergy(50));
    EXPECT_NEAR(sol->Coil.Field, 0.1, 1e-3);
    EXPECT_NEAR(sol->Coil.Current, sol->Coil.CentralField / sol->Coil.FieldConstant, 1e-9);
}

// Parameter 16 (|(theta|x)| of the tuning matrix) and parameter 4 (the
// radius of the output envelope at the reference drift's end): the tuned
// field lies within one grid step of the nearest local minimum that a scan
// of every grid point finds.
TEST_F(SolenoidBlockTest, TunedFieldIsTheNearestDipOfTheGrid)
{
    const double p = SettingFragment->MomentumFromEnergy(50);
    const double E = SettingFragment->EnergyFromMomentum(p, 0);
    sol->UseGlobalMatrix = 0;
    sol->Reference.SetBlock(drift);
    sol->InputEnvelope[0] = sol->InputEnvelope[2] = 1;
    sol->InputEnvelope[1] = sol->InputEnvelope[3] = 10;
    struct Case
    {
        int parameter;
        double field;
    };
    for (const Case c : {Case{16, 10.0}, Case{4, 5.0}, Case{10, 5.0}}) {
        sol->TuningParameter = c.parameter;
        if (c.parameter == 10) {
            sol->InputRay[0] = 2;
            sol->InputRay[1] = 5;
        }
        const double low = c.field / 10, high = c.field * 10;
        std::vector<double> x(1025), v(1025);
        for (int i = 0; i <= 1024; ++i) {
            x[size_t(i)] = low * std::pow(high / low, i / 1024.0);
            sol->Coil.Field = x[size_t(i)];
            sol->CalcTuneMatrices(*SettingFragment, E, false, drift);
            v[size_t(i)] = sol->TuningValue();
        }
        const int m = NearestLocalMinimum(v);
        ASSERT_GT(m, 0) << c.parameter;
        sol->Coil.Field = c.field;
        sol->TuneToMomentum(p);
        const double gridStep = std::log(high / low) / 1024;
        EXPECT_LE(std::fabs(std::log(sol->Coil.Field / x[size_t(m)])), gridStep * 1.0001)
            << c.parameter << " tuned " << sol->Coil.Field << " scan " << x[size_t(m)];
        EXPECT_NE(m, 512) << c.parameter;
    }
}

TEST_F(SolenoidBlockTest, TuningKeepsCurrentMode)
{
    const double p = SettingFragment->MomentumFromEnergy(50);
    sol->UseGlobalMatrix = 0;
    sol->Reference.SetBlock(drift);
    sol->TuningParameter = 16;
    sol->Coil.Mode = 1;
    sol->Coil.Current = 250;
    sol->Coil.Update();
    const double before = sol->Coil.Field;
    sol->TuneToMomentum(p);
    EXPECT_EQ(sol->Coil.Mode, 1);
    EXPECT_NE(sol->Coil.Field, before);
    EXPECT_NEAR(sol->Coil.Current * sol->Coil.FieldConstant * sol->Coil.CoilFactor(), sol->Coil.Field, 1e-9);
    // Its own map is that of the new field (the chain's optics were recomputed).
    const double field = sol->Coil.Field;
    sol->Coil.Update();
    EXPECT_NEAR(sol->Coil.Field, field, 1e-9);
}

// Without a block of the reference name the quantity is taken at the
// solenoid's exit; with it the drift behind is multiplied in.
TEST_F(SolenoidBlockTest, WithoutTheReferenceBlockTheQuantityIsAtTheExit)
{
    const double E = 50;
    sol->UseGlobalMatrix = 0;
    char name[] = "Nowhere";
    sol->Reference.SetBlockName(name);
    ASSERT_EQ(sol->Reference.FindBlock(), nullptr);
    sol->CalcTuneMatrices(*SettingFragment, E, true, sol->Reference.FindBlock());
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_DOUBLE_EQ(sol->TuningMatrix(i, j), sol->Coil.Matrix(i, j));
    const double exitXTheta = sol->TuningMatrix(0, 1);
    sol->Reference.SetBlock(drift);
    sol->CalcTuneMatrices(*SettingFragment, E, true, sol->Reference.FindBlock());
    // One metre of drift: (x|theta) grows by (theta|theta) x 1 mm/mrad.
    EXPECT_NEAR(sol->TuningMatrix(0, 1), exitXTheta + sol->Coil.Matrix(1, 1), 1e-12);
}
