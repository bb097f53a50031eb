/*
 * Follows the two fragments of a fission from their excitation energies to their kinetic energies
 * and the nuclei left after evaporation. RunTwoFragmentPass does this for one split, changing the
 * caller's reaction in place and publishing its outcome in a global record, and in batch mode it
 * shifts neutrons between the fragments to reach a requested final mass. ScanFragmentTKE repeats a
 * simpler form for a range of charge splits, on temporary reactions. Both take the total
 * excitation from the same two methods, chosen by an option, and weigh the kinetic energy per
 * nucleon with the mass left after evaporation.
 */
#include "reactions/two_fragment_pass.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "reactions/fission_barrier.h"
#include "reactions/two_body_reaction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

// Written at the end of RunTwoFragmentPass; a pass that returns early with wantsManual leaves the
// previous contents in place.
TwoFragmentRecord TwoFragmentResult;

namespace {

constexpr double UnitMeV = 931.494061;

QString HtmlName(const Celement &nucleus)
{
    return QString::fromLatin1(nucleus.GetName(10));
}

// Mass in u of the bare nucleus.
double BareMass(const Celement &nucleus)
{
    return nucleus.IonMass(nucleus.Z);
}

// An energy per nucleon can be negative when a product's total energy falls below its rest energy;
// such a split counts as having no kinetic energy.
double Positive(long double x)
{
    return x > 0 ? static_cast<double>(x) : 0.0;
}

QString TwoDecimals(double x)
{
    return numberZero(x, 'f', 2);
}

// The name of a final fragment, with its percentage when that is positive
// and not exactly 100.
QString FinalText(const Celement &final, double percent)
{
    QString text = HtmlName(final);
    if (percent > 0 && percent != 100) text += QString::asprintf("<font size=2>: %.1f%%</font>", percent);
    return text;
}

QString CountText(double n)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", n);
    TrimNumberText(text, ' ');
    return QString::fromLatin1(text).trimmed();
}

// Both must change together: ComputeQ reads the product's rest energy, while SetEnergy reads that
// of the centre-of-mass copy.
void SetWithCopy(RelativElement &product, RelativElement &copy, double excitation)
{
    product.SetExcitation(excitation);
    copy.SetExcitation(excitation);
}

// Runs the kinematics again at the present beam energy, which is needed after each change of
// excitation or nucleus.
void Recompute(TwoBodyReactionTable &r)
{
    r.Compute(static_cast<double>(r.projectile.energyPerNucleon));
}

bool HasMass(int Z, int N)
{
    return N >= 0 && Celement(Z, N).MassExcess() != -777.0;
}

// One neutron from D to C, when D has one to give and both new nuclei have
// masses. The search for a listed mass has no other end: for a mass that C
// cannot reach (one above what the split holds) it would move neutrons past
// D's last one, into nuclei with a negative neutron number and no mass, and
// never stop. Refused here, it ends with the last split that exists.
bool MoveNeutron(TwoBodyReactionTable &r)
{
    const int zc = r.ejectile.Z, nc = r.ejectile.N + 1, zd = r.residue.Z, nd = r.residue.N - 1;
    if (nd < 0 || !HasMass(zc, nc) || !HasMass(zd, nd)) return false;
    const Celement c(zc, nc), d(zd, nd);
    const double e = static_cast<double>(r.projectile.energyPerNucleon);
    // Protons stay where they are and the neutron total is conserved. The energy passed here is
    // provisional, since the next Recompute replaces it, and the excitations start from 0 because
    // the caller shares them anew.
    r.ejectile.Reset(c, 0, e);
    r.ejectileCM.Reset(c, 0, e);
    r.residue.Reset(d, 0, e);
    r.residueCM.Reset(d, 0, e);
    return true;
}

} // namespace

// Grows with Z^2 / A and is 0 up to 34.25. For Z = 92, A = 236 the ratio is 35.86, which gives
// about 5.7 MeV.
double ScissionDissipation(int Z, int A)
{
    if (A <= 0) return 0;
    return std::max(0.0, 3.53 * (double(Z) * Z / A - 34.25));
}

// Excitation above the fission barrier plus the scission term. The first part is floored at 0, so
// an excitation below the barrier still leaves the scission term.
double DissipatedExcitation(const TwoBodyReaction &r)
{
    const int Z = r.TotalZ(), A = r.TotalA();
    const double excitation = r.FusionQValue();
    const double barrier = FissionBarrier(A, Z, 0, -1, -1, false);
    return std::max(0.0, excitation - barrier) + ScissionDissipation(Z, A);
}

double QValueExcitation(const TwoBodyReaction &r, const Celement &f1, const Celement &f2)
{
    // The mass that splits: the projectile, with the target when it takes
    // part (fusion-fission), so that the nucleons add up.
    const double entrance = BareMass(r.projectile) + (r.targetless ? 0.0 : BareMass(r.target));
    // The scaled energy release acts as a temperature in E = a T^2, summed over both fragments. A
    // summed level density parameter of 24 and an fQ of 0.9 MeV add 19.4 MeV to the projectile's
    // own excitation.
    const double fQ = OptionsOrDefaults().Fis_f * UnitMeV * (entrance - BareMass(f1) - BareMass(f2));
    return (f1.LevelDensityParameter(0, false, false) + f2.LevelDensityParameter(0, false, false)) * fQ * fQ +
           static_cast<double>(r.projectile.excitation);
}

double TotalFragmentExcitation(const TwoBodyReaction &r, const Celement &f1, const Celement &f2)
{
    return OptionsOrDefaults().FisTXEmethod == 0 ? DissipatedExcitation(r) : QValueExcitation(r, f1, f2);
}

// Changes the reaction it is given: excitations, tables, de-excited nuclei and, in batch mode,
// possibly the neutron split. Batch mode disregards the requested source and calculates the
// excitations itself.
TwoFragmentPassOutput RunTwoFragmentPass(TwoBodyReactionTable &r, const TwoFragmentPassInput &in)
{
    TwoFragmentPassOutput out;
    const bool batch = in.batchMode > 0;
    const int source = batch ? 0 : in.source;
    // A further round happens only after a neutron has moved from residue to ejectile, so the
    // residue's finite neutron number bounds the loop.
    for (;;) {
        out.fragmentName = HtmlName(r.ejectile);
        out.residueName = HtmlName(r.residue);
        double eC = in.manualExC, eD = in.manualExD;
        if (source == 0) {
            // Excitations left from an earlier round or pass are cleared, so that the sharing
            // starts from unexcited fragments.
            SetWithCopy(r.ejectile, r.ejectileCM, 0);
            SetWithCopy(r.residue, r.residueCM, 0);
            r.ejectile.ShareExcitation(r.residue, TotalFragmentExcitation(r, r.ejectile, r.residue), &eC, &eD);
        }
        SetWithCopy(r.ejectile, r.ejectileCM, eC);
        SetWithCopy(r.residue, r.residueCM, eD);
        Recompute(r);
        // In batch mode a negative Q value is taken out of the excitations here. The shared values
        // eC and eD are reported unreduced, and the evaporation below starts from the reduced
        // ones.
        r.ComputeQ(batch);
        out.exC = eC;
        out.exD = eD;
        out.qText = TwoDecimals(r.qValue) + " MeV";
        out.exCText = TwoDecimals(eC);
        out.exDText = TwoDecimals(eD);

        r.EvaporateProduct(0);
        // ComputeQ may have lowered the excitations of the centre-of-mass copies, so their
        // energies have to be calculated again before they are read.
        Recompute(r);
        const double epsC = Positive(r.ejectileCM.energyPerNucleon);
        out.finalCText = FinalText(*r.deexcitedEjectile, 100 * r.ejectileProbability);
        // Evaporation is taken to leave the velocity unchanged, so the energy per nucleon is kept
        // and only the mass shrinks: 0.7 MeV/u gives 98 MeV for 140 u but 96.6 MeV for 138 u.
        out.tkeCalculated = epsC * BareMass(*r.deexcitedEjectile);
        out.countCText = CountText(r.ejectileEvaporated);

        if (batch && out.tkeCalculated > 0) {
            const int reached = r.deexcitedEjectile->A;
            // The requested mass is the one after evaporation. If 140 is wanted and the fragment
            // ends at 138, a neutron is added and the whole round repeated. When MoveNeutron
            // refuses, the pass goes on with the split it has.
            if (in.requestedMass > reached && MoveNeutron(r)) {
                ++out.neutronsMoved;
                continue;
            }
            if (in.requestedMass < reached && out.neutronsMoved > 0) {
                // The last neutron overshot: the listed nucleus is the one
                // below, reached by one more evaporated neutron.
                const Celement &f = *r.deexcitedEjectile;
                *r.deexcitedEjectile = Celement(f.Z, f.N - 1);
                // Half of the probability not taken by the most probable nucleus is assigned to
                // this neighbour: a probability of 0.6 shows as 20%.
                out.finalCText = FinalText(*r.deexcitedEjectile, (1 - r.ejectileProbability) * 100 * 0.5);
                r.ejectileEvaporated += 1;
                out.countCText = CountText(r.ejectileEvaporated);
                out.tkeCalculated = Positive(r.ejectileCM.energyPerNucleon) * BareMass(*r.deexcitedEjectile);
            }
        }
        break;
    }

    // The residue is evaporated once the loop has settled the split, as its neutron number could
    // still change before that.
    r.EvaporateProduct(1);
    Recompute(r);
    r.ComputeQ(batch);
    const double epsD = Positive(r.residueCM.energyPerNucleon);
    out.finalDText = FinalText(*r.deexcitedResidue, 100 * r.residueProbability);
    out.countDText = CountText(r.residueEvaporated);
    out.tkeCalculated += epsD * BareMass(*r.deexcitedResidue);

    if (batch && out.tkeCalculated > 0) {
        // The products take their excitations again; their centre-of-mass
        // copies keep what the Q value left them.
        r.ejectile.SetExcitation(out.exC);
        r.residue.SetExcitation(out.exD);
        Recompute(r);
        out.tkeCalculated = BareMass(*r.deexcitedEjectile) * Positive(r.ejectileCM.energyPerNucleon) +
                            BareMass(*r.deexcitedResidue) * Positive(r.residueCM.energyPerNucleon);
    }

    // Interactive use with calculated excitations cannot continue with a negative Q value, so the
    // caller is told to ask for manual ones.
    if (r.qValue < 0 && source == 0 && !batch) {
        out.wantsManual = true;
        return out;
    }

    TwoFragmentResult.Nevap3 = r.ejectileEvaporated;
    TwoFragmentResult.Nevap4 = r.residueEvaporated;
    TwoFragmentResult.TKE = out.tkeCalculated;
    // Packs the nucleus before evaporation into one number: Z = 56, N = 84 becomes 56084.
    TwoFragmentResult.Index3 = r.ejectile.Z * 1000 + r.ejectile.N;
    TwoFragmentResult.Index4 = r.residue.Z * 1000 + r.residue.N;
    TwoFragmentResult.Ex3 = static_cast<double>(r.ejectile.excitation);
    TwoFragmentResult.Ex4 = static_cast<double>(r.residue.excitation);
    return out;
}

// Requires an earlier EvaporateProduct(0). Both results are 0 when that has not run or when the
// fragment lost no nucleons.
void EmissionBroadening(const TwoBodyReaction &r, bool useTarget, double &energyBroadening,
                        double &angularBroadening)
{
    energyBroadening = angularBroadening = 0;
    if (!r.deexcitedEjectile || r.deexcitedEjectile->A >= r.ejectile.A) return;
    const Celement final(r.deexcitedEjectile->Z, r.deexcitedEjectile->N);
    double beam = static_cast<double>(r.projectile.energyPerNucleon);
    if (useTarget && r.targetMaterial) {
        const Compound &material = *r.targetMaterial;
        // The reaction is placed at half the target thickness, so the beam energy there is used. A
        // stopped beam gets a tiny energy to keep the velocity ratio below defined.
        beam = r.projectile.EnergyAfter(beam, material, 0.5 * material.Thickness(3));
        if (beam <= 0) beam = 1e-5;
    }
    const double p = Celement::ResidueWidthOrZero(r.ejectile, final, static_cast<double>(r.ejectile.excitation));
    const double mass = BareMass(final);
    if (mass <= 0) return;
    energyBroadening = p * p / (mass * UnitMeV);
    const double betaP = BetaFromEnergy(final.EnergyFromMomentum(p));
    const double betaB = BetaFromEnergy(beam);
    // Angle between the beam direction and a sideways recoil, in mrad: velocities of 0.001 and 0.1
    // give about 10.
    angularBroadening = betaB > 0 ? 1000 * std::atan(betaP / betaB) : 0;
}

// Gives the fragment the compound's neutron-to-proton ratio. The lighter charge is cut down to a
// whole number and the heavier one rounded. For 92 protons and 144 neutrons, Z1 = 38 gives 59.48,
// hence 59 and 85, and Z1 = 54 gives 84.52, hence 85 and 59.
void ChargeDensitySplit(int Zcn, int Ncn, int Z1, int &N1, int &N2)
{
    double n = Zcn > 0 ? double(Ncn) * Z1 / Zcn : 0;
    if (Z1 > Zcn - Z1) n += 0.5;
    N1 = static_cast<int>(n);
    N2 = Ncn - N1;
}

TkeScanResult ScanFragmentTKE(const TwoBodyReaction &r, const std::function<bool(int)> &stop)
{
    TkeScanResult s;
    s.Zcn = r.TotalZ();
    s.Ncn = r.TotalN();
    s.excitation = r.FusionQValue();
    s.txe0 = DissipatedExcitation(r);
    // Z1 runs from 2 to Zcn - 2, so 92 protons give 89 points; with 3 or fewer there is no split
    // and the result holds no points.
    const int count = s.Zcn - 3;
    if (count <= 0) return s;
    const bool fromQ = OptionsOrDefaults().FisTXEmethod != 0;
    const double energy = static_cast<double>(r.projectile.energyPerNucleon);
    const double projectileExcitation = static_cast<double>(r.projectile.excitation);
    s.points.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The callback receives the progress in percent. Returning true ends the scan, and the
        // points gathered so far are kept.
        if (stop && stop(100 * i / count)) {
            s.stopped = true;
            break;
        }
        TkeScanPoint p;
        p.Z1 = i + 2;
        p.Z2 = s.Zcn - p.Z1;
        ChargeDensitySplit(s.Zcn, s.Ncn, p.Z1, p.N1, p.N2);
        const Celement f1(p.Z1, p.N1), f2(p.Z2, p.N2);
        const double tkeA = f1.CoulombBarrierChecked(f2);
        const double txe = fromQ ? QValueExcitation(r, f1, f2) : s.txe0;
        double e1 = 0, e2 = 0;
        f1.ShareExcitation(f2, txe, &e1, &e2);
        // The split of the reaction's own entrance channel, so that the
        // nucleons of a fusion-fission add up.
        TwoBodyReaction split(energy, r.projectile, projectileExcitation, r.target, 0, f1, e1, f2, e2,
                              r.targetless);
        // The split was given its energy in the constructor, so the centre-of-mass energies are
        // ready; as in the single pass, they are weighted with the masses after evaporation.
        split.EvaporateProduct(0);
        const double k1 = static_cast<double>(split.ejectileCM.energyPerNucleon) * BareMass(*split.deexcitedEjectile);
        split.EvaporateProduct(1);
        const double tkeB =
            static_cast<double>(split.residueCM.energyPerNucleon) * BareMass(*split.deexcitedResidue) + k1;
        double m1 = split.ejectileEvaporated, m2 = split.residueEvaporated;
        // Light and heavy are told apart by neutron number. Only the energies and evaporated
        // counts are exchanged; Z1, N1, Z2 and N2 keep the scan's order.
        if (p.N2 < p.N1) {
            std::swap(e1, e2);
            std::swap(m1, m2);
        }
        // Energies share one range and neutron counts another, with the summed count included. The
        // ranges take the values before the clamping applied to the stored point.
        s.leftMax = std::max({s.leftMax, tkeA, tkeB, e1, e2});
        s.rightMin = std::min({s.rightMin, m1 + m2, m1, m2});
        s.rightMax = std::max({s.rightMax, m1 + m2, m1, m2});
        p.tkeSystematics = std::max(0.0, tkeA);
        p.tkeCalculated = std::max(0.0, tkeB);
        p.excitationLight = std::max(0.0, e1);
        p.excitationHeavy = std::max(0.0, e2);
        p.evaporatedLight = std::max(0.0, m1);
        p.evaporatedHeavy = std::max(0.0, m2);
        s.points.push_back(p);
    }
    return s;
}

QString TkeScanInfoLine(int line, const TwoBodyReaction &r, double excitation)
{
    const OptionsRecordType &o = OptionsOrDefaults();
    if (line == 0) {
        const QString f = o.FisTXEmethod == 1 ? QString::asprintf(" (f=%.4f);", o.Fis_f) : QString(";");
        return QString::asprintf("Excitation energy: %.1f MeV; Quad-deformation method: %s; &nbsp; TXEmethod: %1d",
                                 excitation, o.FisBetaFit == 1 ? "Fit" : "Manual", int(o.FisTXEmethod)) +
               f +
               QString::asprintf(" &nbsp;  Shells: N1={%d,%.2f,%.2f},&nbsp;  N2={%d,%.2f,%.2f}",
                                 int(o.FissionShell0.N), o.FissionShell0.dU, o.FissionShell0.C,
                                 int(o.FissionShell1.N), o.FissionShell1.dU, o.FissionShell1.C);
    }
    if (line == 1) return "Assuming an unchanged charge density to get a fragment neutron number. It is not averaging!";
    QString text = QString::asprintf("Manual quad-deformation @ scission beta1=%.3f, beta2=%.3f;  distance tip d=%.2f; "
                                     "no shells and pairing corrctns for TKE(Wilkins)",
                                     o.FisBeta1, o.FisBeta2, o.FisTKE_d);
    if (!r.targetless) text += "; &nbsp; suggesting Fusion-Fission reaction";
    return text;
}
