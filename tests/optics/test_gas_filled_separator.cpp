// The gas-filled separator: its gas, pressure scaling, tuning with the mean
// charge in the gas, charge-exchange broadening and transmission factors.
#include "core/nuclei/kinematics.h"
#include "optics/block_dipole.h"
#include "optics/block_gfs.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/chain_queries.h"
#include "transmission/tuning.h"

#include "tests/support/chain_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double Pi = std::acos(-1.0);

class GasFilledSeparatorTest : public FactoryChainTest
{
protected:
    static BLOCK_GFS *Make()
    {
        return static_cast<BLOCK_GFS *>(MakeBlock(BLOCK::GasFilledSeparator, nullptr, nullptr));
    }
};

} // namespace

TEST_F(GasFilledSeparatorTest, NewBlockHoldsHeliumAtOneAtmosphere)
{
    BLOCK *b = MakeBlock(BLOCK::GasFilledSeparator, nullptr, nullptr);
    auto *g = dynamic_cast<BLOCK_GFS *>(b);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Gas().ingredients[0].Z, 2);
    EXPECT_TRUE(g->Gas().IsGas());
    EXPECT_EQ(g->Pressure, 760);
    EXPECT_EQ(g->GasMode, 1);
    EXPECT_EQ(g->TuneWithMeanCharge, 0);
    EXPECT_EQ(g->QuadsBefore + g->QuadsAfter, 0);
    EXPECT_EQ(g->material, nullptr); // an optical block: no matter-block material
    // Ideal gas at 760 Torr and 293.15 K: rho = P M / (R T)
    // = 101325 Pa * 4.0026 g/mol / (8.31446 J/(mol K) * 293.15 K) = 1.6640e-4 g/cm3.
    EXPECT_NEAR(g->DensityAt760, 1.6640e-4, 2e-8);
    EXPECT_DOUBLE_EQ(g->density, g->DensityAt760);
    // Gas length = arc of the default dipole, 3 m x 45 degrees = 3 pi / 4 m;
    // the block length stays 12 m in Section mode.
    EXPECT_NEAR(g->GasLength, 3 * Pi / 4, 1e-12);
    EXPECT_EQ(g->length, 12);
    // 2.35619e6 micrometres x 1.6640e-4 g/cm3 / 10 = 39.21 mg/cm2.
    EXPECT_NEAR(g->Thickness(3), 39.21, 0.01);
    EXPECT_NEAR(g->UpdateGas(), g->Thickness(3), 1e-12);
}

TEST_F(GasFilledSeparatorTest, PressureDensityAndGasMode)
{
    BLOCK_GFS *g = Make();
    const double t0 = g->Thickness(3);
    g->SetPressure(1520);
    EXPECT_NEAR(g->Thickness(3), 2 * t0, 1e-9);
    // Invalid values change nothing.
    g->SetPressure(0);
    g->SetPressure(-5);
    g->SetGasDensity(0);
    g->SetGasMode(2);
    g->SetGasMode(-1);
    EXPECT_EQ(g->Pressure, 1520);
    EXPECT_EQ(g->GasMode, 1);
    EXPECT_NEAR(g->Thickness(3), 2 * t0, 1e-9);
    g->SetGasDensity(2 * g->DensityAt760);
    EXPECT_NEAR(g->Thickness(3), 4 * t0, 1e-9);
    // With the gas off the pressure is stored but the gas stays as it was.
    g->SetGasMode(0);
    g->SetPressure(380);
    EXPECT_EQ(g->Pressure, 380);
    EXPECT_NEAR(g->Thickness(3), 4 * t0, 1e-9);
    EXPECT_EQ(g->RefreshGas(), 0);
    g->SetGasMode(1);
    EXPECT_NEAR(g->Thickness(3), t0, 1e-9);
    // A fixed gas length instead of the arc.
    g->LengthFromArc = 0;
    g->GasLength = 1;
    EXPECT_NEAR(g->RefreshGas(), t0 / (3 * Pi / 4), 1e-9);
}

TEST_F(GasFilledSeparatorTest, WithoutGasItIsADipole)
{
    auto *d = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, nullptr, nullptr));
    BLOCK_GFS *g = Make();
    g->SetGasMode(0);
    for (BLOCK_D *b : {d, static_cast<BLOCK_D *>(g)}) {
        b->Radius = 2.5;
        b->Angle = 30;
        b->FieldIndex = 0.3;
        b->HalfGap = 4;
        b->TuneToMomentum(9000);
        b->CalcMatrix(false);
    }
    EXPECT_EQ(g->TuneWithMeanCharge, 0);
    EXPECT_DOUBLE_EQ(g->GetBrho(), d->GetBrho());
    EXPECT_DOUBLE_EQ(g->Field, d->Field);
    const Creglage ion(16, 24, 16);
    EXPECT_DOUBLE_EQ(g->CalcMomentum(ion, -1, false), d->CalcMomentum(ion, -1, false));
    EXPECT_DOUBLE_EQ(g->GetMomentum(ion, -1, false), d->GetMomentum(ion, -1, false));
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            EXPECT_DOUBLE_EQ(g->Maps.Own(i, j), d->Maps.Own(i, j)) << i << j;
            for (int k = 0; k < 6; ++k)
                EXPECT_DOUBLE_EQ(g->Maps.OwnSecond[k](i, j), d->Maps.OwnSecond[k](i, j));
        }
    EXPECT_EQ(g->ChargeFluctuationWidth(0), 0);
    EXPECT_EQ(g->RefreshExitMeanCharge(*SettingFragment, true), 0);
    EXPECT_EQ(g->RefreshMeanCharge(*SettingFragment, 5, true), 0);
}

TEST_F(GasFilledSeparatorTest, ElectronCaptureCrossSection)
{
    // Hand evaluation of the scaling of Schlachter et al. (1983):
    // E~ = E[keV/u] / (Z^1.25 q^0.7), sigma~ = 1.1e-8 E~^-4.8 (1 - exp(-0.037 E~^2.2))
    // (1 - exp(-2.44e-5 E~^2.6)) cm2 and sigma = sigma~ q^0.5 / Z^1.8.
    struct Case
    {
        double E, q, Z, sigma;
    };
    for (Case c : {Case{0.1, 20, 2, 6.937285865e-15}, Case{1.0, 30, 2, 1.143035636e-16},
                   Case{0.5, 10, 1, 8.648332875e-18}}) {
        EXPECT_NEAR(BLOCK_GFS::ChargeChangingCrossSection(c.E, c.q, c.Z), c.sigma, 1e-9 * c.sigma) << c.E;
        EXPECT_DOUBLE_EQ(BLOCK_GFS::ChargeChangingCrossSectionChecked(c.E, c.q, c.Z),
                         BLOCK_GFS::ChargeChangingCrossSection(c.E, c.q, c.Z));
    }
    EXPECT_EQ(BLOCK_GFS::ChargeChangingCrossSectionChecked(0.9e-5, 10, 2), -777);
    EXPECT_EQ(BLOCK_GFS::ChargeChangingCrossSectionChecked(1, 10, 0.5), -777);
    EXPECT_EQ(BLOCK_GFS::ChargeChangingCrossSectionChecked(1, 0.9, 2), -777);
}

TEST_F(GasFilledSeparatorTest, TuningWithTheMeanCharge)
{
    BLOCK_GFS *g = Make();
    Creglage &f = *SettingFragment;
    const double p = f.MomentumFromEnergy(5.0, 0);
    EXPECT_EQ(g->ChargeFluctuationWidth(0), 0); // no mean charge yet

    // Charge-state mode off: the block switches to the mean charge.
    OptionsRecord->ChargeStateMode = 0;
    g->TuneToMomentum(p);
    EXPECT_EQ(g->TuneWithMeanCharge, 1);
    double width = 0;
    const double q = f.MeanCharge(5.0, g->Gas(), width, true);
    ASSERT_GT(q, 1);
    EXPECT_NEAR(g->GetBrho(), BrhoFromMomentum(p, q), 1e-12);
    EXPECT_DOUBLE_EQ(g->SettingMeanCharge, q);
    EXPECT_DOUBLE_EQ(g->LastMeanCharge, q);
    EXPECT_DOUBLE_EQ(g->LastChargeWidth, width);
    EXPECT_NEAR(g->LastEnergy, 5.0, 1e-9);

    // The broadening: exchange coefficient x (width / q) / sqrt(collisions)
    // x 100 x |(x|delta)|, the collisions being sigma x helium atoms per cm2
    // (thickness / 4.002602 g/mol x Avogadro).
    g->CalcMatrix(false);
    g->ExchangeCoefficient = 1.5;
    const double atoms = g->Thickness(3) * 1e-3 / 4.002602 * 6.02214076e23;
    const double n = BLOCK_GFS::ChargeChangingCrossSection(5.0, q, 2) * atoms;
    for (int plane : {0, 1}) {
        const double expected = 1.5 * width / q / std::sqrt(n) * 100 * std::fabs(g->Dispersion(plane, false));
        EXPECT_NEAR(g->ChargeFluctuationWidth(plane), expected, 1e-3 * expected + 1e-15) << plane;
    }
    EXPECT_GT(g->ChargeFluctuationWidth(0), 0);
    g->LastEnergy = 0.9e-5;
    EXPECT_EQ(g->ChargeFluctuationWidth(0), 0);
    g->LastEnergy = 5;
    g->LastMeanCharge = 0.5;
    EXPECT_EQ(g->ChargeFluctuationWidth(0), 0);

    // Charge-state mode on and the flag off: the block's charge state.
    OptionsRecord->ChargeStateMode = 1;
    g->TuneWithMeanCharge = 0;
    g->TuneToMomentum(p);
    EXPECT_EQ(g->TuneWithMeanCharge, 0);
    EXPECT_NEAR(g->GetBrho(), BrhoFromMomentum(p, 16), 1e-12);
    // ... and with the flag on, the mean charge again.
    g->TuneWithMeanCharge = 1;
    g->TuneToMomentum(p);
    EXPECT_NEAR(g->GetBrho(), BrhoFromMomentum(p, q), 1e-12);
}

TEST_F(GasFilledSeparatorTest, MomentumAndExitMeanChargeBehindADipole)
{
    EnergyAfterService = LinearLoss;
    auto *d = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, nullptr, nullptr));
    d->SetBrho(1.0);
    auto *m = MakeBlock(BLOCK::Material, nullptr, nullptr);
    static_cast<BLOCK_Compound *>(m)->SetThickness(20, 3);
    BLOCK_GFS *g = Make();
    g->SetBrho(0.9);
    const Creglage ion(16, 24, 16);
    // Entrance: the dipole's momentum for q = 16, less 0.2 MeV/u in the
    // material; exit: less 0.01 MeV/u per mg/cm2 of gas.
    const double entrance = ion.EnergyFromMomentum(MomentumFromBrho(1.0, 16), 0) - 0.2;
    EXPECT_NEAR(IonEnergyAtBlock(ion, g, -1), entrance, 1e-9);
    const double exit = entrance - 0.01 * g->Thickness(3);
    EXPECT_NEAR(g->ExitEnergy(ion, -1), exit, 1e-9);
    double width = 0;
    const double q = ion.MeanCharge(exit, g->Gas(), width, true);
    EXPECT_NEAR(g->CalcMomentum(ion, -1, false), MomentumFromBrho(0.9, q), 1e-9);
    EXPECT_NEAR(g->LastEnergy, exit, 1e-9);

    // The optics recalculation refreshes the setting fragment's mean charge
    // at the exit of a block tuned with it.
    g->TuneWithMeanCharge = 1;
    g->SettingMeanCharge = 0;
    RecalcBlockOptics();
    const double settingExit =
        SettingFragment->EnergyFromMomentum(MomentumFromBrho(1.0, 16), 0) - 0.2 - 0.01 * g->Thickness(3);
    EXPECT_NEAR(g->LastEnergy, settingExit, 1e-9);
    EXPECT_DOUBLE_EQ(g->SettingMeanCharge, SettingFragment->MeanCharge(settingExit, g->Gas(), width, true));
    // RestoreSetting brings the rigidity back and refreshes it too.
    g->SaveSetting();
    g->SetBrho(3);
    g->SettingMeanCharge = 0;
    g->RestoreSetting();
    EXPECT_DOUBLE_EQ(g->GetBrho(), 0.9);
    EXPECT_GT(g->SettingMeanCharge, 0);
}

TEST_F(GasFilledSeparatorTest, TransmissionFactorsAndColumns)
{
    BLOCK_GFS *g = Make();
    ResultColumnsLayout = new ResultColumns();
    ASSERT_EQ(g->columnCount, 8);
    const int c = g->firstColumn;
    // The gas counts as the block's material while it is on.
    EXPECT_EQ(ResultColumnsLayout->descriptors[c + 5].State, ColumnDescriptor::Active);
    EXPECT_EQ(ResultColumnsLayout->descriptors[c + 7].State, ColumnDescriptor::Active);
    std::vector<double> row(ResultColumnsLayout->columnCount, 0);
    const double base = g->Transmission(row.data());
    EXPECT_DOUBLE_EQ(base, g->BLOCK::Transmission(nullptr));
    g->UnreactedFactor = 0.8;
    g->ChargeStateFactor = 0.5;
    g->UnstoppedFactor = 0.25;
    EXPECT_DOUBLE_EQ(g->Transmission(row.data()), base * 0.1);
    EXPECT_DOUBLE_EQ(row[c], base * 0.1);
    EXPECT_DOUBLE_EQ(row[c + 5], 0.8);
    EXPECT_DOUBLE_EQ(row[c + 6], 0.5);
    EXPECT_DOUBLE_EQ(row[c + 7], 0.25);
    g->UnstoppedFactor = 0;
    EXPECT_EQ(g->Transmission(row.data()), 0);
    EXPECT_EQ(row[c + 7], 0);
    EXPECT_EQ(g->ResetTransmission(), 1);
    EXPECT_EQ(g->UnreactedFactor * g->ChargeStateFactor * g->UnstoppedFactor, 1);
    g->SetGasMode(0);
    ResultColumnsLayout->Refresh();
    EXPECT_EQ(ResultColumnsLayout->descriptors[c + 5].State, ColumnDescriptor::Inactive);
}

// The separator's charge ratio (column 6) is shown in charge-state runs
// whenever its gas is on: the gas changes every ion's charge, so it needs no
// following selecting block. A thick stripper in front of it is not measured
// through the separator (the gas changes the charge again) and falls back to
// showing its own ratio.
TEST_F(GasFilledSeparatorTest, ChargeRatioColumnFollowsTheGasInChargeStateRuns)
{
    static_cast<BLOCK_Compound *>(TargetBlock)->SetThickness(100, 3);
    static_cast<BLOCK_Compound *>(StripperBlock)->SetThickness(20, 3);
    BLOCK_GFS *g = Make();
    MakeBlock(BLOCK::FaradayCup, "Cup", g);
    ResultColumnsLayout = new ResultColumns();
    ResultColumns &L = *ResultColumnsLayout;
    const int c = g->firstColumn + 6;
    const auto state = [&L](const BLOCK *b) { return L.descriptors[b->firstColumn + 6].State; };

    struct Case
    {
        int chargeStateMode, gasMode;
        int separator, stripper;
    } cases[] = {
        {1, 1, ColumnDescriptor::Active, ColumnDescriptor::Active},
        {0, 1, ColumnDescriptor::Inactive, ColumnDescriptor::Inactive},
        // Without gas there is no layer whose charges the ratio could hold.
        {1, 0, ColumnDescriptor::Inactive, ColumnDescriptor::Active},
    };
    for (const Case &k : cases) {
        OptionsRecord->ChargeStateMode = k.chargeStateMode;
        g->SetGasMode(k.gasMode);
        L.Refresh();
        ASSERT_EQ(g->firstColumn + 6, c);
        EXPECT_EQ(L.descriptors[c].State, k.separator) << k.chargeStateMode << k.gasMode;
        EXPECT_EQ(state(StripperBlock), k.stripper) << k.chargeStateMode << k.gasMode;
        // The target's ratio is never measured: the stripper changes the charge behind it.
        EXPECT_EQ(state(TargetBlock), ColumnDescriptor::Inactive) << k.chargeStateMode << k.gasMode;
    }
}
