// The beam energy and the target thickness found from the first selecting
// block's rigidity and a charge state of the primary beam behind the target.
#include "core/nuclei/kinematics.h"
#include "optics/block_optic.h"
#include "transmission/tuning.h"

#include "tests/transmission/matter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 48Ca 140 MeV/u on 180 mg/cm2 of the default target, D1 at 3 Tm.
class ChargeStateCalibrationTest : public MatterTransportTest
{
protected:
    ChargeStateCalibrationTest() : MatterTransportTest(0.01) {}
    static const Compound &TargetMaterial() { return *TargetBlock->material; }
    // The energy per nucleon at which the beam of charge q has D1's rigidity.
    static double EnergyAtD1(int q)
    {
        return EnergyFromBrho(FirstSelectingBrho(), Projectile->IonMass(q), q);
    }
};

} // namespace

TEST_F(ChargeStateCalibrationTest, BeamEnergyCarriedThroughTheTiltedTargetGivesTheRigidityBack)
{
    // The energy found, slowed in the target along its tilted path by the
    // energy-loss service, must come out at the energy of the rigidity: the
    // two directions go through the range table in opposite ways.
    for (double tilt : {0.0, 40.0}) {
        TargetBlock->material->SetAngle(tilt);
        const double t = TargetBlock->material->Thickness(3);
        ASSERT_NEAR(t, 180 / std::cos(tilt * 3.14159265358979323846 / 180), 1e-6 * t); // along the path
        for (int q : {20, 19, 18}) {
            const double after = EnergyAtD1(q);
            const double before = BeamEnergyFromFirstBrho(q);
            ASSERT_GT(before, after) << q;
            const double back = Projectile->EnergyAfter(before, TargetMaterial(), t);
            EXPECT_NEAR(back, after, 1e-4 * after) << "tilt " << tilt << " q " << q;
        }
    }
}

TEST_F(ChargeStateCalibrationTest, ThicknessIsTheRangeDifferenceOrMinusOneAboveTheBeamEnergy)
{
    const Compound &m = TargetMaterial();
    // D1 at 3 Tm: 48Ca20+ there has about 73 MeV/u, below the 140 of the beam.
    const double after = EnergyAtD1(20);
    ASSERT_LT(after, Projectile->energy);
    EXPECT_NEAR(TargetThicknessFromFirstBrho(20),
                Projectile->Range(Projectile->energy, m) - Projectile->Range(after, m), 1e-9);
    // D1 at 5 Tm: 48Ca20+ of 140 MeV/u has only 4.23 Tm.
    static_cast<BLOCK_Optic *>(dipole)->SetBrho(5);
    ASSERT_GT(EnergyAtD1(20), Projectile->energy);
    EXPECT_EQ(TargetThicknessFromFirstBrho(20), -1);
}

TEST_F(ChargeStateCalibrationTest, WithoutSelectingBlockTheRigidityIsZero)
{
    dipole->enabled = false;
    ASSERT_EQ(FirstSelectingBrho(), 0);
    const Compound &m = TargetMaterial();
    // E after = 0: the thickness is the beam's whole range, and the energy
    // before is the one whose range is the target's thickness.
    EXPECT_NEAR(TargetThicknessFromFirstBrho(20), Projectile->Range(Projectile->energy, m), 1e-9);
    const double E = BeamEnergyFromFirstBrho(20);
    EXPECT_NEAR(Projectile->Range(E, m), m.Thickness(3), 1e-3 * m.Thickness(3));
}
