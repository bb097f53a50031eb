// The energy with which an ion reaches a block.
#include "core/nuclei/kinematics.h"
#include "optics/block_dipole.h"
#include "optics/block_matter.h"
#include "transmission/tuning.h"

#include "tests/support/chain_fixture.h"

#include <gtest/gtest.h>

namespace {

class IonEnergyAtBlockTest : public FactoryChainTest
{
protected:
    static BLOCK_Compound *Layer(double mgPerCm2)
    {
        auto *m = static_cast<BLOCK_Compound *>(MakeBlock(BLOCK::Material, nullptr, nullptr));
        m->SetThickness(mgPerCm2, 3);
        return m;
    }
};

} // namespace

TEST_F(IonEnergyAtBlockTest, FromTheDipoleBeforeThroughTheMatterBetween)
{
    // With the stand-in loss of 0.01 MeV/u per mg/cm2:
    // Stripper | M(100) D(2 Tm) M(50) M(70, disabled) M(0) B | M(30)
    EnergyAfterService = LinearLoss;
    Projectile = new Cproj(18, 22, 18, 100, 1, 1);
    BLOCK *m1 = Layer(100);
    auto *d = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, nullptr, nullptr));
    d->SetBrho(2);
    Layer(50);
    Layer(70)->enabled = false;
    Layer(0);
    BLOCK *b = MakeBlock(BLOCK::Drift, nullptr, nullptr);
    Layer(30);
    const Creglage ion(16, 24, 16);

    // The dipole passes p = Brho q c for the fully stripped ion; the given
    // energy is not used.
    const double atDipole = ion.EnergyFromMomentum(MomentumFromBrho(2, 16), 0);
    for (double given : {-1.0, 0.0, 50.0}) EXPECT_NEAR(IonEnergyAtBlock(ion, b, given), atDipole - 0.5, 1e-9);
    // Right behind the dipole: nothing between.
    EXPECT_NEAR(IonEnergyAtBlock(ion, BLOCK::NextEnabled(d), 7), atDipole, 1e-9);

    // Without a selecting block before: a given energy >= 0 is returned
    // unchanged; -1 starts behind the stripper at the beam's energy per
    // nucleon (no production stage here) and slows in the first layer.
    EXPECT_EQ(IonEnergyAtBlock(ion, d, 50), 50);
    EXPECT_EQ(IonEnergyAtBlock(ion, d, 0), 0);
    EXPECT_NEAR(IonEnergyAtBlock(ion, d, -1), 100 - 1.0, 1e-9);
    EXPECT_NEAR(IonEnergyAtBlock(ion, m1, -1), 100, 1e-9);
    // A block before the stripper collects nothing.
    EXPECT_NEAR(IonEnergyAtBlock(ion, TargetBlock, -1), 100, 1e-9);
}
