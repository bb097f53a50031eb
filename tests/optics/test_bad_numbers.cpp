// Bad numbers at the physics entry points: not-a-number, infinite, zero and
// negative energies, thicknesses, nuclear charges, mass numbers and ionic
// charges (as a damaged file or a half-typed field hands them over) give the
// unknown value -777 or a finite result, never a NaN shown as a number, and
// never hang (the test's time-out catches a loop).
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "matter/stopping/charge_states.h"
#include "matter/stopping/stopping_environment.h"
#include "optics/block.h"
#include "optics/block_matter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const double kBadValues[] = {kNaN, kInf, -kInf, 0.0, -5.0};
const double kGoodEnergy = 100;    // MeV/u
const double kGoodThickness = 200; // mg/cm2

bool Defined(double x)
{
    return x == -777 || std::isfinite(x);
}

class BadNumbers : public StoppingEnvironment
{
protected:
    void SetUp() override
    {
        StoppingEnvironment::SetUp();
        TargetBlock = new BLOCK_Cible("Target", 4, nullptr);
        StripperBlock = new BLOCK_Stripper("Stripper", 6, nullptr);
    }
    void TearDown() override
    {
        while (LastBlock) delete LastBlock;
        StoppingEnvironment::TearDown();
    }

    // Every energy-loss entry point for one ion, energy and thickness; each
    // result must be defined.
    void CheckAll(const Creglage &ion, double E, double t, const std::string &what)
    {
        SCOPED_TRACE(what);
        Compound carbon = Element(6, kGoodThickness);
        for (int method = 0; method <= 4; ++method)
            EXPECT_TRUE(Defined(ion.StoppingPower(carbon, E, method))) << "stopping power, method " << method;
        EXPECT_TRUE(Defined(ion.Range(E, carbon))) << "range";
        EXPECT_TRUE(Defined(ion.EnergyAfter(E, carbon, t))) << "energy after";
        EXPECT_TRUE(Defined(ion.EnergyStraggling(E, carbon, t))) << "energy straggling";
        EXPECT_TRUE(Defined(ion.AngularStraggling(E, carbon, t))) << "angular straggling";
        for (int model = 0; model <= 5; ++model) {
            SCOPED_TRACE("charge-state model " + std::to_string(model));
            OptionsRecord->ChargeState = model;
            double sigma = 0;
            EXPECT_TRUE(Defined(ion.MeanCharge(E, carbon, sigma, true))) << "mean charge";
            EXPECT_TRUE(Defined(sigma)) << "charge-state width";
            EXPECT_TRUE(Defined(ion.ChargeStateDistribution(E, carbon, true))) << "charge-state mean";
            for (int j = 0; j < ChargeStateMaxZ; ++j)
                ASSERT_TRUE(Defined(ChargeStateFractions[j])) << "fraction " << j;
        }
        OptionsRecord->ChargeState = 3;
        const double m = ion.A > 0 ? double(ion.A) : 1.0;
        // The rigidity conversions report no error: what enters them is kept
        // finite where it is read, and a NaN passes through as a NaN, not as a
        // number that looks like a rigidity.
        if (std::isfinite(E)) {
            EXPECT_TRUE(Defined(BrhoFromEnergy(E, m, ion.q))) << "Brho from energy";
            EXPECT_TRUE(Defined(EnergyFromBrho(E, m, ion.q))) << "energy from Brho";
        } else if (std::isnan(E)) {
            EXPECT_TRUE(std::isnan(BrhoFromEnergy(E, m, ion.q))) << "Brho from energy";
            EXPECT_TRUE(std::isnan(EnergyFromBrho(E, m, ion.q))) << "energy from Brho";
        }

        // One transport through a matter block of thickness t.
        auto *layer = new BLOCK_M(BLOCK::Material, nullptr, 6, nullptr);
        layer->SetThickness(std::isfinite(t) ? t : kGoodThickness, 3);
        if (!std::isfinite(t)) layer->SetThicknessValue(t);
        EXPECT_TRUE(Defined(layer->GetEnergyAfter(ion, E, false))) << "block transport";
        delete layer;
    }
};

} // namespace

TEST_F(BadNumbers, EnergiesAndThicknesses)
{
    const Creglage ion(6, 6, 6); // 12C6+
    for (double bad : kBadValues) {
        CheckAll(ion, bad, kGoodThickness, "energy " + std::to_string(bad));
        CheckAll(ion, kGoodEnergy, bad, "thickness " + std::to_string(bad));
    }
}

TEST_F(BadNumbers, NuclearChargeMassAndIonicCharge)
{
    struct Case
    {
        int Z, N, q;
        const char *what;
    };
    const Case cases[] = {
        {0, 1, 0, "Z = 0 (neutron)"}, {-6, 6, 6, "Z < 0"},       {6, -6, 6, "A = 0"},
        {6, -10, 6, "A < 0"},         {6, 6, 0, "neutral atom"}, {6, 6, -2, "negative charge"},
        {6, 6, 9, "charge above Z"},
    };
    for (const Case &c : cases) {
        // The values as a caller may set them, without the constructor's
        // clamping of Z, N and q.
        Creglage ion(6, 6, 6);
        ion.Z = c.Z;
        ion.N = c.N;
        ion.A = c.Z + c.N;
        ion.q = c.q;
        CheckAll(ion, kGoodEnergy, kGoodThickness, c.what);
    }
}
