/*
 * Converts between an ion's energy E in MeV/u and its other kinematic cells, does the same for the
 * six cells of a complete-fusion reaction, and fills the columns of the ion-mass window. E is the
 * hub in both calculators: an inverse function turns the typed cell into E, and a forward function
 * derives the cells from E. FusionResidueAt computes through the shared beam, target and compound
 * objects, so it changes them under a scope guard whose destructor restores them. IonMassColumnOf
 * switches a shared option in the same way for one mass call.
 */
#include "tools/calculators/ion_calculations.h"

#include "core/nucleardata/ionisation_energy.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <iterator>

// M is the mass at the ion's present charge, and brho, erho, tke and amev are built on it. The
// erho cell comes out in V while EnergyFromCell takes MJ/C, so the two differ by a factor of 1e6.
IonKinematicCells IonCellsFromEnergy(const Celement &ion, double E)
{
    IonKinematicCells c;
    c.M = ion.IonMass(ion.q);
    c.brho = BrhoFromEnergy(E, c.M, ion.q);
    c.erho = ErhoFromEnergy(E, c.M, ion.q);
    c.tke = E * c.M;
    c.beta = BetaFromEnergy(E);
    c.gamma = GammaFromEnergy(E);
    c.velocity = LightCmPerNs * c.beta;
    c.p = ion.MomentumFromEnergy(E, 0);
    c.pq = ion.MomentumPerCharge(E, 0);
    // Rescales from mass units to nucleons: with M = 39.95, A = 40 and E = 100 MeV/u the cell is
    // 99.875. An A of 0 gives 0 instead of a division by zero.
    c.amev = ion.A > 0 ? c.M / ion.A * E : 0;
    return c;
}

CellEnergy EnergyFromCell(const Celement &ion, int mode, double v)
{
    CellEnergy r;
    const double M = ion.IonMass(ion.q);
    switch (mode) {
    case PhysCalcEnergyU: r.E = v; break;
    case PhysCalcBrho: r.E = EnergyFromBrho(v, M, ion.q); break;
    case PhysCalcErho: r.E = EnergyFromErho(v * 1e6, M, ion.q); break;
    case PhysCalcMomentum: r.E = ion.EnergyFromMomentum(v, 0); break;
    case PhysCalcMomPerQ: r.E = ion.EnergyFromMomentumPerCharge(v, 0); break;
    case PhysCalcEnergyA: r.E = M > 0 ? ion.A / M * v : 0; break;
    case PhysCalcTKE: r.E = M > 0 ? v / M : 0; break;
    case PhysCalcVelocity:
    case PhysCalcBeta: {
        const double beta = mode == PhysCalcVelocity ? v / LightCmPerNs : v;
        // A typed velocity of 30 cm/ns is beta 1.0007, so it is refused: E stays 0 and the caller
        // gets a text to put into the cell.
        if (beta >= 1)
            r.replacement = "0.1";
        else
            r.E = EnergyFromBeta(beta);
        break;
    }
    case PhysCalcGamma:
        if (v < 1)
            r.replacement = "1.1";
        else
            r.E = EnergyFromGamma(v);
        break;
    default: break;
    }
    // An inverse that ends in infinity or NaN is reported as 0, so callers get a finite E.
    if (!std::isfinite(r.E)) r.E = 0;
    return r;
}

// Example with mp = 40, mt = 60, mcn = 100, Q = -50 and E = 5: the beam has 200 MeV, the centre of
// mass 120, the excitation is 70, the recoil 80 and the residue 0.8 MeV/u, which times 100 u is
// the recoil again.
void FusionCellsFromEnergy(double E, const FusionMasses &m, double cells[FusionCellCount])
{
    const double Elab = E * m.mp;
    const double Ecm = m.mcn > 0 ? Elab * m.mt / m.mcn : 0;
    const double ratio = m.mcn > 0 ? m.mp / m.mcn : 0;
    cells[0] = E;
    cells[1] = Elab;
    cells[2] = Ecm;
    cells[3] = Ecm + m.Q;
    cells[4] = Elab - Ecm;
    cells[5] = E * ratio * ratio;
}

// Solves the formulas of FusionCellsFromEnergy for E. With the same masses, an excitation of 70
// gives (70 + 50) * 100 / 2400 = 5, and a recoil of 80 gives 80 / 40 / 0.4 = 5.
double FusionEnergyFromCell(int index, double x, const FusionMasses &m)
{
    if (m.mp <= 0 || m.mt <= 0 || m.mcn <= 0) return 0;
    switch (index) {
    case 0: return x;
    case 1: return x / m.mp;
    case 2: return x * m.mcn / (m.mp * m.mt);
    case 3: return (x - m.Q) * m.mcn / (m.mp * m.mt);
    // The recoil share 1 - mt / mcn must be positive, or the division would blow up or turn the
    // sign of E.
    case 4: return m.mt < m.mcn ? x / m.mp / (1 - m.mt / m.mcn) : 0;
    case 5: return x / ((m.mp / m.mcn) * (m.mp / m.mcn));
    default: return 0;
    }
}

namespace {

// Puts the beam energy and the target's thickness (in its own unit), unit
// and tilt back when it goes out of scope, however the calculation ends;
// then the compound nucleus and the reaction places follow the restored
// set-up again.
class FusionSetupGuard
{
public:
    FusionSetupGuard(Cproj &beam, Compound &target)
        : beam(beam), target(target), energy(beam.energy), unit(target.Unit()),
          thickness(target.Thickness(target.Unit())), angle(target.angle)
    {
        std::copy(std::begin(target.thickness), std::end(target.thickness), savedThickness);
        std::copy(std::begin(target.thicknessError), std::end(target.thicknessError), savedError);
    }
    ~FusionSetupGuard()
    {
        beam.energy = energy;
        target.SetAngle(angle);
        target.SetThickness(thickness, unit);
        // The other units exactly as they were, not derived again.
        std::copy(std::begin(savedThickness), std::end(savedThickness), target.thickness);
        std::copy(std::begin(savedError), std::end(savedError), target.thicknessError);
        // These two come last because they work from the beam and target; run any earlier, they
        // would keep results of the temporary thin target.
        if (FusionCompound) FusionCompound->Update(beam, target);
        CalcReactionPlaces();
    }
    // A copy would restore the set-up a second time at the end of its own scope.
    FusionSetupGuard(const FusionSetupGuard &) = delete;
    FusionSetupGuard &operator=(const FusionSetupGuard &) = delete;

private:
    Cproj &beam;
    Compound &target;
    double energy;
    int unit;
    double thickness, angle;
    // The constructor copies the target's arrays from begin to end, so these must hold at least as
    // many elements as those do.
    double savedThickness[8], savedError[8];
};

} // namespace

FusionResidueValues FusionResidueAt(double E)
{
    FusionResidueValues v;
    // Written as !(E > 0) so that NaN is turned away together with zero and negative energies.
    if (!(E > 0) || !Projectile || !TargetBlock || !TargetBlock->material || !FusionCompound) return v;
    Compound &target = *TargetBlock->material;
    {
        // The guard ends with this block and then recomputes the compound and the reaction places,
        // so every result has to be copied into v before the closing brace.
        FusionSetupGuard guard(*Projectile, target);
        Projectile->energy = E;
        target.SetAngle(0);
        target.SetThickness(0.01, 1);
        FusionCompound->Update(*Projectile, target);
        v.Q = FusionCompound->Q;
        v.barrier = FusionCompound->barrier;
        v.radius = FusionCompound->barrierRadius;
        CalcReactionPlaces();
        v.masses.mp = Projectile->IonMass(Projectile->Z);
        // Without a target nucleus the mass is 0, and FusionEnergyFromCell then answers 0 for
        // these masses.
        v.masses.mt = FusionCompound->target ? FusionCompound->target->IonMass(FusionCompound->target->Z) : 0;
        v.masses.mcn = FusionCompound->IonMass(FusionCompound->Z);
        v.masses.Q = v.Q;
        FusionCellsFromEnergy(E, v.masses, v.cells);
        // Cells 0, 1 and 4 keep the plain formulas while 2, 3 and 5 are overwritten, so cells 2
        // and 4 need not add up exactly to cell 1.
        const double *entrance = ReactionPlaces[ReactionPlaceEntrance];
        v.cells[2] = entrance[ReactionPlaceCmEnergy];
        v.cells[3] = entrance[ReactionPlaceExcitation];
        v.cells[5] = entrance[ReactionPlaceFragmentEnergy];
        v.crossSection = entrance[ReactionPlaceFusionCS];
        v.residueCharge = entrance[ReactionPlaceFragmentCharge];
    }
    v.valid = true;
    return v;
}

BindingSwitchOn::BindingSwitchOn() : saved(OptionsRecord->ionization_energy)
{
    OptionsRecord->ionization_energy = 1;
}

BindingSwitchOn::~BindingSwitchOn() { OptionsRecord->ionization_energy = saved; }

IonMassColumn IonMassColumnOf(const Celement &nucleus, int k)
{
    IonMassColumn c;
    const int Z = nucleus.Z;
    // k counts removed electrons, so at k = Z nothing is left to bind: the shell stays " " and the
    // binding 0.
    const bool inTable = IonizationEnergyTable && Z >= 1 && Z <= IonisationEnergyTable::MaxZ && k >= 0 && k < Z;
    c.shell = " ";
    if (inTable) {
        const auto &entry = IonizationEnergyTable->lists[Z].entries;
        if (size_t(k) < entry.size() && entry[k].text) c.shell = QString::fromStdString(*entry[k].text);
        else c.shell.clear();
        c.bindingKeV = IonizationEnergyTable->Cumulative(Z, k) * 0.001;
    }
    {
        BindingSwitchOn on;
        // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined
        // when its bounds are reversed.
        c.massU = nucleus.IonMass(std::clamp(k, 0, std::max(Z, 0)));
    }
    c.massGeV = c.massU * AtomicMassUnitMeV * 0.001;
    return c;
}

// For Z = 6, "abc" and "-3" give 1 and "99" gives 6. The limit Z is applied last, so Z = 0 gives
// 0.
int IonChargeFromText(const QString &text, int Z)
{
    bool ok = false;
    const int a = text.trimmed().toInt(&ok);
    const int q = std::max(ok ? a : 0, 1);
    return std::min(q, Z);
}
