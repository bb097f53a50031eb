// The numbers of the ion calculators against hand calculations: the
// kinematic cells of one ion, the fusion energies for a thin target with the
// set-up left untouched, and the ion-mass columns with the switch restored.
#include "tools/calculators/ion_calculations.h"

#include "core/nucleardata/ionisation_energy.h"
#include "core/nuclei/kinematics.h"
#include "tests/support/ionisation_table_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// AME2016 mass excesses (M. Wang et al., Chin. Phys. C 41 (2017) 030003), MeV.
constexpr double kAr40Excess = -35.03989464;
constexpr double kFe56Excess = -60.607082;
// Electron rest mass in u, 0.51099891 MeV over 931.494061 MeV per u, about 5.486e-4; the hand sums
// below take it off once for each electron removed.
constexpr double kElectronU = 0.51099891 / 931.494061;

// Any test here: the installed masses, a fresh options record, a gold
// target and the 16O beam; electron binding off unless a test says so.
using IonCalculationsTest = IonisationTableTest;

TEST_F(IonCalculationsTest, ArgonCellsEqualTheHandCalculation)
{
    // The arguments are Z, N and charge, so this is 40Ar with no electrons left. No binding term
    // enters M because the binding switch is off here.
    const Celement ar(18, 22, 18);
    const double E = 100;
    // Bare 40Ar: atom mass less 18 electrons; gamma = 1 + E / u.
    const double M = 40 + (kAr40Excess - 18 * 0.51099891) / 931.494061;
    const double gamma = 1 + E / 931.494061, beta = std::sqrt(1 - 1 / (gamma * gamma));
    const IonKinematicCells c = IonCellsFromEnergy(ar, E);
    EXPECT_NEAR(c.M, M, 1e-7);
    EXPECT_NEAR(c.gamma, gamma, 1e-12);
    EXPECT_NEAR(c.beta, beta, 1e-12);
    EXPECT_NEAR(c.velocity, 29.9792458 * beta, 1e-10);
    EXPECT_NEAR(c.brho, 3.107129578 * M * beta * gamma / 18, 1e-6);
    EXPECT_NEAR(c.erho, 9.32764e8 * M * gamma * beta * beta / 18, 1e-6 * c.erho);
    // E is per u and not per nucleon, so the total is E times the ion mass: with M about 39.9525 u
    // it is 3995.25 MeV. Dividing that by the 40 nucleons gives the slightly smaller 99.88 checked
    // in amev below.
    EXPECT_NEAR(c.tke, E * M, 1e-7 * c.tke);
    EXPECT_NEAR(c.p, M * 931.494061 * beta * gamma, 1e-6 * c.p);
    EXPECT_NEAR(c.pq, M * 931.494061 * beta * gamma / 18 / 1000, 1e-6 * c.pq);
    EXPECT_NEAR(c.amev, M / 40 * E, 1e-7 * c.amev);
}

// Round trip through both directions of the calculator: the cells computed from one energy are fed
// back one at a time, and each must return that energy by itself.
TEST_F(IonCalculationsTest, EveryCellTypedBackGivesTheEnergy)
{
    for (int q : {1, 8, 18}) {
        const Celement ar(18, 22, q);
        const double E = 100;
        const IonKinematicCells c = IonCellsFromEnergy(ar, E);
        // Each mode is paired with the value in the unit that EnergyFromCell expects. The electric
        // rigidity is the one cell whose typed unit differs from the computed one, hence the
        // factor 1e-6.
        const struct {
            int mode;
            double value;
        } cells[] = {{PhysCalcEnergyU, E},         {PhysCalcBrho, c.brho},  {PhysCalcErho, c.erho * 1e-6},
                     {PhysCalcMomentum, c.p},      {PhysCalcMomPerQ, c.pq}, {PhysCalcEnergyA, c.amev},
                     {PhysCalcTKE, c.tke},         {PhysCalcVelocity, c.velocity},
                     {PhysCalcBeta, c.beta},       {PhysCalcGamma, c.gamma}};
        for (const auto &cell : cells) {
            const CellEnergy back = EnergyFromCell(ar, cell.mode, cell.value);
            // A null replacement means the typed value was accepted as it stands; otherwise it
            // points to the text that is to take its place.
            EXPECT_EQ(back.replacement, nullptr);
            EXPECT_NEAR(back.E, E, 1e-7 * E) << "mode " << cell.mode << " q " << q;
        }
    }
}

TEST_F(IonCalculationsTest, ImpossibleVelocitiesBecomeTheStandardTexts)
{
    const Celement ar(18, 22, 18);
    // The limits themselves are refused too: beta of exactly 1 and a velocity of exactly c have no
    // finite energy, and a gamma below 1 is no motion at all. Beta and velocity fall back to 0.1,
    // gamma to 1.1.
    const struct {
        int mode;
        double value;
        const char *text;
    } cases[] = {{PhysCalcBeta, 1.0, "0.1"},     {PhysCalcBeta, 3.0, "0.1"},     {PhysCalcVelocity, 29.9792458, "0.1"},
                 {PhysCalcVelocity, 40, "0.1"},  {PhysCalcGamma, 0.99, "1.1"},   {PhysCalcGamma, 0, "1.1"}};
    for (const auto &c : cases) {
        const CellEnergy r = EnergyFromCell(ar, c.mode, c.value);
        ASSERT_NE(r.replacement, nullptr) << c.mode << " " << c.value;
        EXPECT_STREQ(r.replacement, c.text);
    }
    // Just below light: a real energy.
    EXPECT_GT(EnergyFromCell(ar, PhysCalcBeta, 0.999).E, 1000);
}

TEST_F(IonCalculationsTest, RigiditiesDivideByMaxQOneAndMomentumPerChargeOnlyFromTwo)
{
    const double E = 50;
    for (int q : {1, 2, 18}) {
        const Celement ar(18, 22, q);
        const IonKinematicCells c = IonCellsFromEnergy(ar, E);
        const double M = ar.IonMass(q);
        // Beta times gamma taken from gamma alone, since (beta gamma)^2 = gamma^2 - 1; this ties
        // the rigidity and momentum cells to the gamma cell of the same result.
        const double bg = std::sqrt(c.gamma * c.gamma - 1);
        const int divisor = std::max(q, 1);
        EXPECT_NEAR(c.brho, 3.107129578 * M * bg / divisor, 1e-6) << q;
        EXPECT_NEAR(c.erho, 9.32764e8 * M * c.gamma * c.beta * c.beta / divisor, 1e-6 * c.erho) << q;
        const double p = M * 931.494061 * bg;
        // The momentum is in MeV/c and this cell in GeV/c, hence the 1000. For q = 1 both branches
        // agree; for q = 18 the cell is p / 18000.
        EXPECT_NEAR(c.pq, (q >= 2 ? p / q : p) / 1000, 1e-6 * c.pq) << q;
    }
}

TEST_F(IonCalculationsTest, FusionCellsAndTheirInversesFollowTheHandFormulas)
{
    // An empty stripper adds no energy loss of its own, so that the hand formulas can hold.
    StripperBlock->material->SetThickness(0, 1);
    // The hand masses take the mass excess in keV, while the Q value below sums the same excesses
    // in MeV.
    const double mp = fusion_hand_case::IonMass(16, 8, -4737.00135),
                 mt = fusion_hand_case::IonMass(197, 79, -31139.738),
                 mcn = fusion_hand_case::IonMass(213, 87, -3552.848);
    const double Q = -4.73700135 - 31.139738 + 3.552848; // mass excesses in, compound out
    const double E = 6;
    const FusionResidueValues v = FusionResidueAt(E);
    ASSERT_TRUE(v.valid);
    EXPECT_NEAR(v.masses.mp, mp, 1e-6);
    EXPECT_NEAR(v.masses.mt, mt, 1e-6);
    EXPECT_NEAR(v.masses.mcn, mcn, 1e-6);
    EXPECT_NEAR(v.Q, Q, 1e-3);
    // At 6 MeV/u the beam carries about 96 MeV, of which 197/213 or about 89 MeV is available in
    // the centre of mass. Adding Q of about -32.3 leaves some 56 MeV of excitation, and the
    // remaining 7 MeV is the recoil of the compound.
    const double Elab = E * mp, Ecm = Elab * mt / mcn;
    EXPECT_NEAR(v.cells[0], E, 1e-12);
    EXPECT_NEAR(v.cells[1], Elab, 1e-4);
    EXPECT_NEAR(v.cells[2], Ecm, 1e-3 * Ecm);
    EXPECT_NEAR(v.cells[3], Ecm + Q, 1e-3 * Ecm);
    EXPECT_NEAR(v.cells[4], Elab - Ecm, 1e-4);
    // The residue moves with the compound, then slows in the 0.01 mg/cm2 of
    // gold behind the entrance: a little below the hand value, never above.
    const double residue = E * (mp / mcn) * (mp / mcn);
    // The hand value is 6 * (16/213)^2, about 0.034 MeV/u: momentum conservation scales the
    // velocity by mp/mcn, and the energy per u goes with its square.
    EXPECT_LE(v.cells[5], residue);
    EXPECT_GT(v.cells[5], 0.98 * residue);
    // Every cell's inverse gives E back from the hand values.
    double hand[FusionCellCount];
    // The inverses are fed from the plain formulas and not from v.cells, whose residue energy
    // already includes the slowing in gold and would not lead back to E within 1e-9.
    FusionCellsFromEnergy(E, v.masses, hand);
    for (int i = 0; i < FusionCellCount; ++i) EXPECT_NEAR(FusionEnergyFromCell(i, hand[i], v.masses), E, 1e-9) << i;
    EXPECT_FALSE(FusionResidueAt(0).valid);
    EXPECT_FALSE(FusionResidueAt(-1).valid);
}

TEST_F(IonCalculationsTest, FusionLeavesTheSetupAndTheReactionPlacesBitForBit)
{
    Compound &target = *TargetBlock->material;
    // Tilt, thickness unit and beam energy are all set to distinctive values, so that a
    // calculation which put back defaults instead of the saved state would show up.
    target.SetAngle(25);
    target.SetThickness(5, 3);
    Projectile->energy = 7.25;
    // The compound and the reaction places are brought up to date with this set-up before the
    // snapshot; otherwise a mere refresh later on would look like a change.
    FusionCompound->Update(*Projectile, target);
    CalcReactionPlaces();
    const Compound before = target;
    const double energy = Projectile->energy;
    const double Q = FusionCompound->Q, Ecm = FusionCompound->Ecm, Ex = FusionCompound->excitation,
                 barrier = FusionCompound->barrier;
    double places[ReactionPlaceCount][ReactionPlaceColumnCount];
    std::memcpy(places, ReactionPlaces, sizeof places);
    for (double E : {4.0, 6.0, 12.5, 30.0}) ASSERT_TRUE(FusionResidueAt(E).valid);
    // Bytes are compared because a restore by back-conversion, say of a thickness through another
    // unit, could differ in the last bit and still pass a tolerance.
    EXPECT_EQ(std::memcmp(&energy, &Projectile->energy, sizeof energy), 0);
    EXPECT_EQ(target.Unit(), 3);
    EXPECT_EQ(std::memcmp(before.thickness, target.thickness, sizeof before.thickness), 0);
    EXPECT_EQ(std::memcmp(&before.angle, &target.angle, sizeof before.angle), 0);
    EXPECT_EQ(FusionCompound->Q, Q);
    EXPECT_EQ(FusionCompound->Ecm, Ecm);
    EXPECT_EQ(FusionCompound->excitation, Ex);
    EXPECT_EQ(FusionCompound->barrier, barrier);
    EXPECT_EQ(std::memcmp(places, ReactionPlaces, sizeof places), 0);
}

TEST_F(IonCalculationsTest, HydrogenBareMassIsTheProtonMass)
{
    const Celement h(1, 0, 1);
    // H atom 1.00782503207 u less one electron plus 13.598 eV of binding.
    const double proton = 1.00782503207 - kElectronU + 13.598e-6 / 931.494061;
    EXPECT_NEAR(proton, 1.007276467, 1e-9); // CODATA proton mass, a check of the hand sum
    EXPECT_NEAR(IonMassColumnOf(h, 1).massU, proton, 2e-7);
    // At charge 1 hydrogen has no electron left, so there is no shell to name and no remaining
    // binding energy.
    EXPECT_EQ(IonMassColumnOf(h, 1).shell, " ");
    EXPECT_EQ(IonMassColumnOf(h, 1).bindingKeV, 0);
    EXPECT_EQ(IonChargeFromText("1", 1), 1);
    // A charge above Z is cut down to Z, here from 5 to 1.
    EXPECT_EQ(IonChargeFromText("5", 1), 1);
}

TEST_F(IonCalculationsTest, IronColumnsAndTheChargeRule)
{
    const Celement fe(26, 30, 26);
    // Charge 0 asks for the neutral atom, whose mass is A plus the mass excess: 56 - 0.06506 =
    // 55.93494 u.
    const IonMassColumn atom = IonMassColumnOf(fe, 0);
    EXPECT_NEAR(atom.massU, kFe56Excess / 931.494061 + 56, 1e-7);
    EXPECT_NEAR(atom.massGeV, atom.massU * 0.931494061, 1e-12);
    for (int Q : {1, 10, 25}) {
        const IonMassColumn ion = IonMassColumnOf(fe, Q);
        EXPECT_DOUBLE_EQ(ion.bindingKeV, table->Cumulative(26, Q) * 0.001);
        // Cumulative(26, Q) is the binding in eV of the electrons still held at charge Q. Its
        // difference from the value at charge 0 is the energy spent on removing Q electrons, which
        // makes the ion heavier than the atom less their rest masses.
        EXPECT_NEAR(ion.massU, atom.massU - Q * kElectronU + (table->Cumulative(26, 0) - table->Cumulative(26, Q)) * 1e-6 / 931.494061, 1e-9);
        EXPECT_FALSE(ion.shell.trimmed().isEmpty());
    }
    // With a table of zeros the comparisons in the loop would agree trivially; this shows that
    // real values were behind them.
    EXPECT_GT(table->Cumulative(26, 0), 1e4); // the file was read
    const struct {
        const char *text;
        int Q;
    } typed[] = {{"200", 26}, {"0", 1}, {"iron", 1}, {"", 1}, {"-3", 1}, {"12", 12}};
    // The result is held between 1 and Z, and text that is no number ends at 1 like zero and
    // negative input.
    for (const auto &t : typed) EXPECT_EQ(IonChargeFromText(t.text, 26), t.Q) << t.text;
}

TEST_F(IonCalculationsTest, BindingSwitchStaysAsItWasAndHeavyIonsCarryNoBinding)
{
    const Celement fe(26, 30, 26);
    // The mass columns include binding whatever the option says, so both settings must survive the
    // call; testing one alone would miss a switch simply left at the other.
    for (int sw : {0, 1}) {
        OptionsRecord->ionization_energy = sw;
        IonMassColumnOf(fe, 13);
        EXPECT_EQ(OptionsRecord->ionization_energy, sw);
    }
    // Z = 112 lies beyond the table: the masses are those without binding.
    const Celement cn(112, 173, 112);
    // The loop above leaves the switch at 1, so it is cleared before the reference mass without
    // binding is taken.
    OptionsRecord->ionization_energy = 0;
    const double plain = cn.IonMass(50);
    EXPECT_EQ(IonMassColumnOf(cn, 50).massU, plain);
    EXPECT_EQ(IonMassColumnOf(cn, 50).bindingKeV, 0);
}

} // namespace
