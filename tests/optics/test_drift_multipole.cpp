// Drift and multipole blocks: effective lengths between calculated
// multipoles, the thick quadrupole from field, aperture and rigidity, field
// scaling on retuning, sextupoles and electrostatic quadrupoles, and a
// two-dipole achromat built from the factory.
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"

#include "tests/support/beam_line_fixture.h"
#include "tests/support/sector_dipole.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const double Pi = std::acos(-1.0);

class DriftTest : public TunedBeamLineTest
{
protected:
    static BLOCK_Drift *Drift(double length)
    {
        auto *d = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, nullptr, nullptr));
        d->length = length;
        return d;
    }
    // A quadrupole (mode 2) recomputed on every update.
    static BLOCK_Drift *Quad(double length, double field, double radius)
    {
        BLOCK_Drift *q = Drift(length);
        q->driftType = BLOCK_Drift::Multipole;
        q->QuadField = field;
        q->QuadRadius = radius;
        q->UpdateMode = 2;
        return q;
    }
    // A sector dipole (no edges) at the rigidity.
    static BLOCK_D *Dipole(double radius, double angle, double brho) { return MakeSectorDipole(radius, angle, brho); }
};

} // namespace

TEST_F(DriftTest, NewDriftIsAFieldFreeElement)
{
    BLOCK_Drift *d = Drift(2);
    EXPECT_EQ(d->letter, 'S');
    EXPECT_EQ(d->category, 2);
    EXPECT_EQ(d->Mode(), BLOCK_Drift::StandardDrift);
    EXPECT_EQ(d->ConstructionMode, 1);
    EXPECT_EQ(d->UpdateMode, 1);
    EXPECT_TRUE(d->AllowsRemoteCalc());
    EXPECT_FALSE(d->ApertureX.Slits.Use);
    EXPECT_FALSE(d->ApertureY.AcceptanceOn);
    EXPECT_EQ(d->CalcMatrix(false), 1);
    // 2 m of drift: 2 mm per mrad.
    EXPECT_EQ(d->Maps.Own.Unit, 0);
    EXPECT_EQ(d->Maps.Own(0, 1), 2);
    EXPECT_EQ(d->Maps.Own(2, 3), 2);
    EXPECT_EQ(d->Maps.Own(0, 0), 1);
    // A section keeps its matrix; the construction mode follows the sub-type.
    d->SetDriftKind(BLOCK_Drift::BeamLineSection);
    EXPECT_EQ(d->ConstructionMode, 0);
    d->Maps.Own(0, 1) = 5;
    EXPECT_EQ(d->CalcMatrix(false), 0);
    EXPECT_EQ(d->Maps.Own(0, 1), 5);
    d->SetConstructionMode(1); // ignored
    EXPECT_EQ(d->ConstructionMode, 0);
}

TEST_F(DriftTest, EffectiveLengthsBetweenCalculatedMultipoles)
{
    // Two 0.5 m multipoles of radius 5 cm in calculated mode with
    // Leff_coef 0.7 around a 2 m drift: Leff = 0.5 + 0.05 * 0.7 = 0.535 m
    // each; the drift loses half of each excess: 2 - 2 * 0.0175 = 1.965 m.
    BLOCK_Drift *q1 = Quad(0.5, 5, 5);
    BLOCK_Drift *d = Drift(2);
    BLOCK_Drift *q2 = Quad(0.5, -5, 5);
    for (BLOCK_Drift *q : {q1, q2}) q->LeffMode = 2;
    d->CalcMatrix(false);
    EXPECT_NEAR(q1->EffectiveLength, 0.535, 1e-12);
    EXPECT_NEAR(q2->EffectiveLength, 0.535, 1e-12);
    EXPECT_NEAR(d->EffectiveLength, 1.965, 1e-12);
    EXPECT_EQ(d->NeighbourFlags, 3);
    EXPECT_EQ(q1->NeighbourFlags, 1);
    EXPECT_NEAR(d->Maps.Own(0, 1), 1.965, 1e-12);
    // Only the next multipole shortens: flag 1.
    q1->LeffMode = 0;
    d->CalcEffectiveLength();
    EXPECT_NEAR(d->EffectiveLength, 2 - 0.0175, 1e-12);
    EXPECT_EQ(d->NeighbourFlags, 1);
    // Mode 0 takes the length and reports the change once.
    q1->EffectiveLength = 0.7;
    EXPECT_EQ(q1->CalcEffectiveLength(), 1);
    EXPECT_EQ(q1->EffectiveLength, 0.5);
    EXPECT_EQ(q1->CalcEffectiveLength(), 0);
    // A sextupole-only multipole takes the sextupole radius.
    q2->QuadField = 0;
    q2->SextField = 2;
    q2->SextRadius = 10;
    q2->CalcEffectiveLength();
    EXPECT_NEAR(q2->EffectiveLength, 0.5 + 0.1 * 0.7, 1e-12);
}

TEST_F(DriftTest, MultipoleTypes)
{
    BLOCK_Drift *q = Quad(0.5, 5, 5);
    EXPECT_EQ(Drift(1)->MultipoleType(), -1);
    q->EffectiveLength = 0;
    EXPECT_EQ(q->MultipoleType(), 0); // no effective length: nothing, whatever the fields
    q->EffectiveLength = 0.5;
    EXPECT_EQ(q->MultipoleType(), 1);
    q->SextField = 1;
    EXPECT_EQ(q->MultipoleType(), 3);
    q->QuadField = 0;
    EXPECT_EQ(q->MultipoleType(), 2);
    q->SextRadius = 0;
    EXPECT_EQ(q->MultipoleType(), 0);
}

// The quadrupole is made with an effective length of 0: the matrix takes the
// effective length of its mode (0: the length) first, not the stale 0 of a drift.
TEST_F(DriftTest, ThickQuadrupoleWithTheEffectiveLengthOfItsMode)
{
    // k = B / (a Brho) = 0.5 T / (0.05 m * 1 Tm) = 10 m^-2; Leff = 0.5 m,
    // psi = Leff sqrt(k) = 0.5 sqrt(10). Focusing in x for B > 0:
    // (x|x) = cos psi, (x|theta) = sin psi / sqrt(k) m = 0.1 sin psi / sqrt(k)
    // cm/mrad, (theta|x) = -sqrt(k) sin psi /m = -10 sqrt(k) sin psi mrad/cm;
    // defocusing in y with cosh and sinh.
    Dipole(2, 30, 1.0); // the rigidity of the setting fragment at the quadrupole
    BLOCK_Drift *q = Quad(0.5, 5, 5);
    EXPECT_NEAR(q->GetBrho(), 1.0, 1e-12);
    const double k = 10, psi = 0.5 * std::sqrt(10.0);
    struct Case
    {
        double field;
        int focus, defocus;
    } cases[] = {{5, 0, 2}, {-5, 2, 0}};
    for (const Case &c : cases) {
        q->QuadField = c.field;
        EXPECT_EQ(q->CalcMatrix(false), 1);
        const OPTICAL_MATRIX &R = q->Maps.Own;
        const int p = c.focus, o = c.defocus;
        EXPECT_EQ(R.Unit, 1);
        EXPECT_NEAR(R(p, p), std::cos(psi), 1e-12);
        EXPECT_NEAR(R(p + 1, p + 1), std::cos(psi), 1e-12);
        EXPECT_NEAR(R(p, p + 1), 0.1 * std::sin(psi) / std::sqrt(k), 1e-12);
        EXPECT_NEAR(R(p + 1, p), -10 * std::sqrt(k) * std::sin(psi), 1e-12);
        EXPECT_NEAR(R(o, o), std::cosh(psi), 1e-12);
        EXPECT_NEAR(R(o, o + 1), 0.1 * std::sinh(psi) / std::sqrt(k), 1e-12);
        EXPECT_NEAR(R(o + 1, o), 10 * std::sqrt(k) * std::sinh(psi), 1e-12);
        EXPECT_NEAR(q->CorrespondBrho, 1.0, 1e-12);
    }
    // Second order: the chromatic focusing term (x; x delta) = (psi/2) sin psi
    // per per cent.
    q->QuadField = 5;
    q->SecondOrderOn = 1;
    q->CalcMatrix(false);
    EXPECT_NEAR(q->Maps.OwnSecond[0](5, 0), psi / 2 * std::sin(psi) * 0.01, 1e-12);
    EXPECT_NEAR(q->Maps.OwnSecond[2](5, 2), -psi / 2 * std::sinh(psi) * 0.01, 1e-12);
}

TEST_F(DriftTest, RetuningScalesTheFieldsOrKeepsTheMatrix)
{
    BLOCK_D *d = Dipole(2, 30, 1.0);
    BLOCK_Drift *q = Quad(0.5, 5, 5);
    q->SextField = 3;
    q->CalcMatrix(false); // update mode 2: recomputed at 1 Tm
    const double r11 = q->Maps.Own(0, 0);
    q->UpdateMode = 1;
    d->SetBrho(2.0);
    EXPECT_EQ(q->CalcMatrix(false), 0); // fields follow the rigidity, matrix kept
    EXPECT_NEAR(q->QuadField, 10, 1e-9);
    EXPECT_NEAR(q->SextField, 6, 1e-9);
    EXPECT_NEAR(q->CorrespondBrho, 2.0, 1e-12);
    EXPECT_EQ(q->Maps.Own(0, 0), r11);
    // Update mode 0: nothing at all.
    q->UpdateMode = 0;
    d->SetBrho(4.0);
    EXPECT_EQ(q->CalcMatrix(false), 0);
    EXPECT_NEAR(q->QuadField, 10, 1e-9);
}

TEST_F(DriftTest, SextupoleAndElectrostaticQuadrupole)
{
    Dipole(2, 30, 1.0);
    // A sextupole alone without second order is a drift: 0.1 Leff cm/mrad.
    BLOCK_Drift *s = Quad(0.4, 0, 5);
    s->SextField = 2;
    s->EffectiveLength = 0.4;
    s->CalcMatrix(false);
    EXPECT_NEAR(s->Maps.Own(0, 1), 0.04, 1e-15);
    EXPECT_EQ(s->Maps.OwnSecond[0](0, 0), 0);
    // With second order: thick-sextupole terms, s = 1000 Bs / (as^2 Brho)
    // = 80, f = 0.04: (theta; x x) = -s f.
    s->SecondOrderOn = 1;
    s->CalcMatrix(false);
    EXPECT_NEAR(s->Maps.OwnSecond[1](0, 0), -80 * 0.04, 1e-12);
    EXPECT_NEAR(s->Maps.OwnSecond[0](0, 0), -80 * 0.04 * 0.04 / 2, 1e-12);

    // Electrostatic quadrupole without a usable electric rigidity: identity,
    // not even a drift.
    delete SettingFragment;
    SettingFragment = nullptr;
    BLOCK_Drift *e = Drift(0.5);
    e->driftType = BLOCK_Drift::ElectrostaticQuad;
    e->Voltage = 10;
    e->UpdateMode = 2;
    e->Maps.Own(0, 1) = 3;
    EXPECT_EQ(e->CalcMatrix(false), 1);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_EQ(e->Maps.Own(i, j), i == j ? 1 : 0);
}

// A mirror-symmetric achromat: drift - dipole - drift d - quadrupole -
// drift d - dipole - drift, sector dipoles rho = 1 m, alpha = 20 deg,
// Brho = 1 Tm, quadrupole 5 kG at 5 cm (k = 10 m^-2, Leff = 0.5 m).
// An off-momentum ray starting on axis leaves the first dipole with
// (x, x') = (rho (1 - cos a), sin a) delta; after the drift d,
// x = rho (1 - cos a) + d sin a, x' = sin a. The ray is achromatic at the end
// when, by the mirror symmetry, x' = 0 at the middle of the quadrupole:
// half a thick quadrupole (l = 0.25 m, K = sqrt k) gives
// x'_mid = -K sin(K l) x + cos(K l) x' = 0, so x'/x = K tan(K l) and
//   d = 1 / (K tan(K l)) - rho (1 - cos a) / sin a
//     = 1 / (3.162278 * 1.010396) - 0.176327 = 0.312974 - 0.176327 = 0.136647 m.
// (Thin-lens check: f = 1/(k Leff) = 0.2 m, x' - x/(2f) = 0 gives
// d = 0.4 - 0.176 = 0.224 m, the same order.)
TEST_F(DriftTest, TwoDipoleAchromatFromTheFactory)
{
    const double K = std::sqrt(10.0), l = 0.25, a = 20 * Pi / 180;
    const double d = 1 / (K * std::tan(K * l)) - (1 - std::cos(a)) / std::sin(a);
    EXPECT_NEAR(d, 0.136647, 1e-6);

    Drift(1.0);
    BLOCK_D *d1 = Dipole(1, 20, 1.0);
    Drift(d);
    BLOCK_Drift *q = Quad(0.5, 5, 5);
    Drift(d);
    BLOCK_D *d2 = Dipole(1, 20, 1.0);
    Drift(1.5);
    d1->CalcMatrix(false);
    d2->CalcMatrix(false);
    RecalcBlockOptics();
    EXPECT_FALSE(OpticsRecalcPending);
    EXPECT_NEAR(q->CorrespondBrho, 1.0, 1e-12);
    // Unit 0: mm per per cent and mrad per per cent.
    EXPECT_EQ(TotalMatrix.Unit, 0);
    EXPECT_NEAR(TotalMatrix(0, 5), 0, 1e-9);
    EXPECT_NEAR(TotalMatrix(1, 5), 0, 1e-9);
    // The dispersion in the middle is x = rho (1 - cos a) + d sin a per unit
    // momentum: in mm per per cent 10 x.
    EXPECT_NEAR(d1->Maps.Cumulative(0, 5), 10 * (1 - std::cos(a)), 1e-9);

    // Off the achromatic setting the system disperses.
    q->QuadField = 4;
    RecalcBlockOptics();
    EXPECT_GT(std::fabs(TotalMatrix(1, 5)), 0.1);
}

// Checking the effective lengths of a line: a multipole longer than its iron
// needs a standard drift on each side to take the excess; a drift shortened
// below zero is an error too. Each case is the line behind the stripper.
TEST_F(DriftTest, EffectiveLengthCheckOfTheLine)
{
    enum Piece { D, Q, Qk, Dip, Sec };
    struct Case
    {
        const char *line;
        std::vector<Piece> pieces;
        int failing; // index of the failing piece, -1 for none
        int error;
    };
    // Q: 0.5 m multipole in calculated mode, radius 5 cm: Leff = 0.535 m.
    // Qk: the same kept at its length. D: 1 m standard drift, Sec: section.
    const Case cases[] = {
        {"drift, multipole, drift", {D, Q, D}, -1, 0},
        {"kept multipole needs no neighbours", {Dip, Qk, Dip}, -1, 0},
        {"dipole before the multipole", {Dip, Q, D}, 1, 2},
        {"section before the multipole", {Sec, Q, D}, 1, 3},
        {"multipole at the end of the line", {D, Q}, 1, 4},
        {"dipole after the multipole", {D, Q, Dip}, 1, 4},
        {"section after the multipole", {D, Q, Sec}, 1, 5},
        {"two multipoles side by side", {D, Q, Q, D}, 1, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<BLOCK *> made;
        for (Piece p : c.pieces) {
            BLOCK *b = nullptr;
            switch (p) {
            case D:
                b = Drift(1);
                break;
            case Sec:
                b = Drift(1);
                static_cast<BLOCK_Drift *>(b)->SetDriftKind(BLOCK_Drift::BeamLineSection);
                break;
            case Q:
            case Qk:
                b = Quad(0.5, 5, 5);
                static_cast<BLOCK_Drift *>(b)->LeffMode = p == Q ? 2 : 0;
                break;
            case Dip:
                b = Dipole(3, 45, 2);
                break;
            }
            made.push_back(b);
        }
        EffectiveLengthError = -1;
        BLOCK *failing = CheckEffectiveLengths();
        EXPECT_EQ(failing, c.failing < 0 ? nullptr : made[c.failing]);
        EXPECT_EQ(EffectiveLengthError, c.error);
        for (BLOCK *b : made) delete b;
    }

    // A 0.01 m drift between two multipoles that each take 0.0175 m of it.
    Drift(1);
    BLOCK_Drift *q1 = Quad(0.5, 5, 5);
    BLOCK_Drift *d = Drift(0.01);
    BLOCK_Drift *q2 = Quad(0.5, 5, 5);
    q1->LeffMode = q2->LeffMode = 2;
    Drift(1);
    EXPECT_EQ(CheckEffectiveLengths(), d);
    EXPECT_EQ(EffectiveLengthError, 1);
}

// Electrostatic quadrupole in closed form: pole voltage V at aperture a gives
// the gradient 2 V / a^2, so k = 2 V / (a^2 eps) with eps the electric
// rigidity; psi = Leff sqrt(k); the positive voltage focuses x. In cm and
// mrad (p|p') = 0.1 sin psi / K, (p'|p) = -10 K sin psi (K in 1/m).
TEST_F(DriftTest, ElectrostaticQuadrupoleInClosedForm)
{
    Dipole(2, 30, 1.0);
    BLOCK_Drift *e = Drift(0.3);
    e->driftType = BLOCK_Drift::ElectrostaticQuad;
    e->QuadRadius = 4;
    e->UpdateMode = 2;
    const double eps = e->ElectricRigidity();
    ASSERT_GT(eps, 1e-4);
    struct Case
    {
        double volts; // kV
        int focus, defocus;
    } cases[] = {{20, 0, 2}, {-20, 2, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.volts);
        e->Voltage = c.volts;
        EXPECT_EQ(e->CalcMatrix(false), 1);
        const double k = 2 * std::fabs(c.volts) * 1000 / (0.04 * 0.04 * eps);
        const double K = std::sqrt(k), psi = 0.3 * K;
        const OPTICAL_MATRIX &R = e->Maps.Own;
        const int p = c.focus, o = c.defocus;
        EXPECT_EQ(R.Unit, 1);
        EXPECT_NEAR(R(p, p), std::cos(psi), 1e-12);
        EXPECT_NEAR(R(p + 1, p + 1), std::cos(psi), 1e-12);
        EXPECT_NEAR(R(p, p + 1), 0.1 * std::sin(psi) / K, 1e-12);
        EXPECT_NEAR(R(p + 1, p) / (-10 * K * std::sin(psi)), 1, 1e-12);
        EXPECT_NEAR(R(o, o), std::cosh(psi), 1e-12);
        EXPECT_NEAR(R(o, o + 1), 0.1 * std::sinh(psi) / K, 1e-12);
        EXPECT_NEAR(R(o + 1, o) / (10 * K * std::sinh(psi)), 1, 1e-12);
        EXPECT_NEAR(e->CorrespondErho, eps, 1e-9 * eps);
        EXPECT_FALSE(e->Maps.SecondOrder);
    }
    // No voltage: a drift of 0.1 Leff cm/mrad.
    e->Voltage = 0;
    e->CalcMatrix(false);
    EXPECT_NEAR(e->Maps.Own(0, 1), 0.03, 1e-15);
    EXPECT_EQ(e->Maps.Own(1, 0), 0);
}

// A quadrupole with a sextupole goes through the magnet map; its first
// order must be the thick quadrupole of the closed form (k = 10 m^-2,
// psi = 0.5 sqrt 10), whatever the sextupole adds in second order.
TEST_F(DriftTest, QuadrupoleWithSextupoleKeepsTheQuadrupoleFirstOrder)
{
    Dipole(2, 30, 1.0);
    BLOCK_Drift *q = Quad(0.5, 5, 5);
    q->SecondOrderOn = 1;
    q->SextField = 2;
    q->SextRadius = 5;
    EXPECT_EQ(q->CalcMatrix(false), 1);
    const double k = 10, psi = 0.5 * std::sqrt(10.0);
    const OPTICAL_MATRIX &R = q->Maps.Own;
    EXPECT_EQ(R.Unit, 1);
    EXPECT_NEAR(R(0, 0), std::cos(psi), 1e-9);
    EXPECT_NEAR(R(0, 1), 0.1 * std::sin(psi) / std::sqrt(k), 1e-9);
    EXPECT_NEAR(R(2, 2), std::cosh(psi), 1e-9);
    EXPECT_NEAR(R(2, 3), 0.1 * std::sinh(psi) / std::sqrt(k), 1e-9);
    EXPECT_NEAR(R(0, 5), 0, 1e-9); // no bending: no dispersion
    EXPECT_TRUE(q->Maps.SecondOrder);
}
