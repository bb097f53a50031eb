/*
 * Keeps one representative fissile nucleus per excitation class, tied to a snapshot of the beam
 * and target it was made for, and can replace it with values computed from a cascade. Init must
 * run first, since it creates the class nuclei and the snapshots. When CheckBeam finds that beam
 * or target has moved too far, ResetToDefaults saves a restore point, refreshes the snapshot and
 * rebuilds the nuclei. Calculate only fills the proposals, and ApplyComputed then moves a chosen
 * one into the class nuclei. The settings object owns the nuclei, snapshots and distributions it
 * points to, so copying it means deep copies.
 */
#include "reactions/abrasion_fission_settings.h"

#include "core/distributions/distribution2.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_barrier.h"
#include "reactions/fission_drivers.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/reaction_settings.h"

#include <algorithm>
#include <cmath>

AbrasionFissionSettings *AbrasionFission = nullptr;

namespace {

// The mechanism index of the class less 4, limited to the three classes.
int SubMechanismOf(int reaction)
{
    // Reactions 4, 5 and 6 give 0, 1 and 2; a lower one gives 0 and a higher one 2. Restore adds
    // the 4 back, so it can only write 4, 5 or 6.
    return std::clamp(reaction - 4, 0, 2);
}

// Z of the target material's main element, 0 without a target.
int TargetMainZ()
{
    const Compound *material = TargetBlock ? TargetBlock->material : nullptr;
    return material ? material->ingredients[material->mainIngredient].Z : 0;
}

// Takes the pointer by reference so that the owner's own field becomes null. Release can therefore
// run repeatedly, as it does when Init is followed by the destructor, without deleting an object
// twice.
template <class T> void DeleteAndNull(T *&p)
{
    delete p;
    p = nullptr;
}

// The caller owns the copy. The check mark is copied along with the values.
AF_FissileNucleus *CopyOrNull(const AF_FissileNucleus *other)
{
    return other ? new AF_FissileNucleus(*other) : nullptr;
}

distribution2 *CopyOrNull(const distribution2 *other)
{
    return other ? new distribution2(*other) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// AF_FissileNucleus
// ---------------------------------------------------------------------------

AF_FissileNucleus::AF_FissileNucleus(int Z, int N, double weight, double meanExcitation, double width)
    : Celement(Z, N, 0, true), weight(weight), meanExcitation(meanExcitation), width(width)
{
}

AF_FissileNucleus::AF_FissileNucleus(const Celement &nucleus, double weight, double meanExcitation,
                                     double width)
    : Celement(nucleus), weight(weight), meanExcitation(meanExcitation), width(width)
{
}

// The silicon base matters only when there is no beam: SetClassDefaults then leaves the nucleus
// alone and sets just the values.
AF_FissileNucleus::AF_FissileNucleus(int classIndex) : Celement(14, -1, 0, true)
{
    SetDefaults(classIndex);
}

AF_FissileNucleus::AF_FissileNucleus(const AF_FissileNucleus *other) : Celement(14, -1, 0, true)
{
    CopyParameters(other);
}

// Reads the global Projectile, so the result depends on the beam at the time of the call and not
// on a stored snapshot.
void AF_FissileNucleus::SetDefaults(int classIndex)
{
    SetClassDefaults(*this, classIndex, Projectile);
}

void AF_FissileNucleus::Set(const Celement &nucleus, double w, double excitation, double sigma)
{
    Celement::operator=(nucleus);
    SetParameters(w, excitation, sigma);
}

void AF_FissileNucleus::SetParameters(double w, double excitation, double sigma)
{
    weight = w;
    meanExcitation = excitation;
    width = sigma;
    // Clearing the mark here makes each caller of this method, including the four-argument Set,
    // count as a confirmation. SetClassDefaults therefore writes the fields directly, because it
    // has to leave the mark on.
    needsCheck = 0;
}

void AF_FissileNucleus::CopyParameters(const AF_FissileNucleus &other)
{
    Celement::operator=(other);
    weight = other.weight;
    meanExcitation = other.meanExcitation;
    width = other.width;
    needsCheck = other.needsCheck;
}

void AF_FissileNucleus::CopyParameters(const AF_FissileNucleus *other)
{
    if (other) CopyParameters(*other);
}

void SetClassDefaults(AF_FissileNucleus &nucleus, int k, const Celement *beam)
{
    struct ClassDefault
    {
        int dZ, dN;
        double weight, excitation;
    };
    // Rows are the classes 0 to 3. For a beam with Z = 92 and N = 146, class 0 is (92, 145), class
    // 1 (90, 142), class 2 (88, 138), and class 3 the beam nucleus itself.
    static const ClassDefault defaults[4] = {
        {0, 1, 300, 25}, {2, 4, 1000, 100}, {4, 8, 800, 250}, {0, 0, 1800, 15}};
    if (k < 0 || k > 3) k = 0;
    const ClassDefault &d = defaults[k];
    // The lower limits keep light beams valid: Z = 5 in class 2 would give 1 and becomes 4. The
    // three-argument Set comes from Celement and changes the nucleus only.
    if (beam) nucleus.Set(std::max(beam->Z - d.dZ, 4), std::max(beam->N - d.dN, 8), 0);
    nucleus.weight = d.weight;
    nucleus.meanExcitation = d.excitation;
    nucleus.width = 5.0;
    nucleus.needsCheck = 1;
}

// ---------------------------------------------------------------------------
// BeamSnapshot
// ---------------------------------------------------------------------------

void BeamSnapshot::Store()
{
    // Without a projectile the beam and energy stored earlier stay, while the target is still
    // refreshed. The energy needs its own field because beam keeps only the Celement part of the
    // projectile.
    if (Projectile) {
        beam = *Projectile;
        energy = Projectile->energy;
    }
    targetZ = TargetMainZ();
}

bool BeamSnapshot::Matches() const
{
    if (!Projectile) return false;
    const double E = Projectile->energy;
    // The window is relative to the present energy E. Nuclei stored at 100 MeV/u still match while
    // E is between about 71.4 and 142.9 MeV/u. Z, A and the target's main element must agree
    // exactly.
    return energy >= 0.7 * E && energy <= 1.4 * E && beam.Z == Projectile->Z && beam.A == Projectile->A &&
           targetZ == TargetMainZ();
}

void BeamSnapshot::Assign(const BeamSnapshot &other)
{
    beam = other.beam;
    energy = other.energy;
    targetZ = other.targetZ;
}

// ---------------------------------------------------------------------------
// AbrasionFissionSettings
// ---------------------------------------------------------------------------

void AbrasionFissionSettings::Init()
{
    // Frees whatever an earlier Init left, so Init can be called again to start afresh; pointers
    // to the old nuclei or snapshots are then no longer valid.
    Release();
    currentBeam = new BeamSnapshot;
    savedBeam = new BeamSnapshot;
    currentBeam->Store();
    for (int k = 0; k < 3; ++k) classNucleus[k] = new AF_FissileNucleus(k);
    // 7 sets bits 0, 1 and 2, so all three classes start as additional mechanisms.
    hmlBits = 7;
    // The mechanism in force, so that a Restore before the first
    // SaveForCancel writes back a valid class.
    subMechanism = SubMechanismOf(OptionsRecord ? OptionsRecord->Reaction : 4);
}

void AbrasionFissionSettings::Release()
{
    for (AF_FissileNucleus *&nucleus : classNucleus) DeleteAndNull(nucleus);
    DeleteAndNull(currentBeam);
    DeleteAndNull(savedBeam);
    ClearComputed();
    ClearSaved();
}

// The results go as one set, since they all describe the same beam. Pointers to a computed nucleus
// or distribution must not be kept across this call.
void AbrasionFissionSettings::ClearComputed()
{
    for (int k = 0; k < 3; ++k) {
        DeleteAndNull(computed[k]);
        DeleteAndNull(computedExcitation[k]);
    }
    DeleteAndNull(emFission);
    DeleteAndNull(emFissionDistribution);
}

void AbrasionFissionSettings::ClearSaved()
{
    for (AF_FissileNucleus *&nucleus : savedNucleus) DeleteAndNull(nucleus);
}

void AbrasionFissionSettings::CopyFrom(const AbrasionFissionSettings &other)
{
    // Copying onto itself has to stop here, because ClearSaved and ClearComputed below would
    // delete the source objects before they are copied.
    if (&other == this) return;
    if (other.currentBeam) {
        if (!currentBeam) currentBeam = new BeamSnapshot;
        currentBeam->Assign(*other.currentBeam);
    }
    if (other.savedBeam) {
        if (!savedBeam) savedBeam = new BeamSnapshot;
        savedBeam->Assign(*other.savedBeam);
    }
    // A class nucleus absent in the other object leaves the one here as it is, and so does an
    // absent snapshot. The restore point and the computed results further down are mirrored
    // exactly, absent ones included.
    for (int k = 0; k < 3; ++k) {
        if (other.classNucleus[k]) {
            if (!classNucleus[k]) classNucleus[k] = new AF_FissileNucleus(k);
            classNucleus[k]->CopyParameters(*other.classNucleus[k]);
        }
    }
    ClearSaved();
    for (int k = 0; k < 3; ++k) savedNucleus[k] = CopyOrNull(other.savedNucleus[k]);
    hmlBits = other.hmlBits;
    ClearComputed();
    for (int k = 0; k < 3; ++k) {
        computed[k] = CopyOrNull(other.computed[k]);
        computedExcitation[k] = CopyOrNull(other.computedExcitation[k]);
    }
    emFission = CopyOrNull(other.emFission);
    emFissionDistribution = CopyOrNull(other.emFissionDistribution);
}

bool AbrasionFissionSettings::AnyNeedsCheck() const
{
    for (const AF_FissileNucleus *nucleus : classNucleus)
        if (nucleus && nucleus->needsCheck) return true;
    return false;
}

void AbrasionFissionSettings::ClearNeedsCheck()
{
    for (AF_FissileNucleus *nucleus : classNucleus)
        if (nucleus) nucleus->needsCheck = 0;
}

// Replaces any earlier restore point; only one level is kept. With null options the class bits and
// sub-mechanism saved before stay, so a later Restore writes those back.
void AbrasionFissionSettings::SaveForCancel(const OptionsRecordType *options)
{
    if (!savedBeam) savedBeam = new BeamSnapshot;
    if (currentBeam) savedBeam->Assign(*currentBeam);
    if (options) {
        hmlBits = options->HML;
        subMechanism = SubMechanismOf(options->Reaction);
    }
    ClearSaved();
    for (int k = 0; k < 3; ++k) savedNucleus[k] = CopyOrNull(classNucleus[k]);
}

void AbrasionFissionSettings::ResetToDefaults()
{
    // Must come before Store, or the restore point would pair the old nuclei with the new beam.
    SaveForCancel(nullptr);
    if (!currentBeam) currentBeam = new BeamSnapshot;
    currentBeam->Store();
    for (int k = 0; k < 3; ++k)
        if (classNucleus[k]) classNucleus[k]->SetDefaults(k);
    // The proposals were calculated for the former beam, so they are dropped together with its
    // nuclei.
    ClearComputed();
}

bool AbrasionFissionSettings::CheckBeam(int reset)
{
    // The result is taken before any reset, so the caller gets false even though the nuclei fit
    // the current beam afterwards. That tells it that the values have changed.
    const bool matches = currentBeam && currentBeam->Matches();
    if (!matches && reset == 1) ResetToDefaults();
    return matches;
}

void AbrasionFissionSettings::Restore(OptionsRecordType *options)
{
    // SaveForCancel copies all three nuclei together, so the first one serves as the sign that a
    // restore point exists. The point is not deleted here, and Restore can be repeated.
    if (!savedNucleus[0]) return;
    ClearComputed();
    if (options) {
        options->HML = hmlBits;
        options->Reaction = subMechanism + 4;
    }
    if (savedBeam) {
        if (!currentBeam) currentBeam = new BeamSnapshot;
        currentBeam->Assign(*savedBeam);
    }
    for (int k = 0; k < 3; ++k) {
        if (!classNucleus[k] || !savedNucleus[k]) continue;
        classNucleus[k]->CopyParameters(*savedNucleus[k]);
        // Restored values count as confirmed, even if the saved copy still carried the check mark.
        classNucleus[k]->needsCheck = 0;
    }
}

void AbrasionFissionSettings::ApplyComputed(int index)
{
    if (index == 1 || index == 2) {
        // Computed nuclei are built with the mark at 0, so copying one also clears the class's
        // check mark.
        if (computed[index] && classNucleus[index]) classNucleus[index]->CopyParameters(*computed[index]);
        return;
    }
    // The low class: the computed one together with electromagnetic fission
    // of the beam nucleus, weighted by their cross sections.
    if ((!computed[0] && !emFission) || !classNucleus[0]) return;
    const double wb = computed[0] ? computed[0]->weight : 0,
                 Eb = computed[0] ? computed[0]->meanExcitation : 0;
    const double wa = emFission ? emFission->weight : 0, Ea = emFission ? emFission->meanExcitation : 0;
    // Avoids dividing by a vanishing sum in the weighted mean below; the low class then keeps its
    // present values.
    if (wa + wb < 1e-10) return;
    // Nucleus and width come from the larger contribution, on equal weights from the cascade. With
    // 100 mb at 15 MeV from electromagnetic fission and 300 mb at 25 MeV from the cascade, the
    // cascade nucleus is taken with 400 mb and 22.5 MeV.
    const AF_FissileNucleus *larger = emFission && (wa > wb || !computed[0]) ? emFission : computed[0];
    classNucleus[0]->Set(*larger, wa + wb, (wa * Ea + wb * Eb) / (wa + wb), larger->width);
}

double AbrasionFissionSettings::FragmentEnergy(int index, double E) const
{
    if (index < 0 || index > 2 || !classNucleus[index] || !currentBeam) return E;
    // Uses the stored beam and not Projectile, so the ratio stays consistent with the class nuclei
    // if the projectile has changed since.
    const Celement &b = currentBeam->beam;
    const Cproj beam(b.Z, b.N, b.q, E, 0, 1);
    return EnergyFromVelocityRatio(E, Celement::VelocityRatio(beam, *classNucleus[index], E));
}

int AbrasionFissionSettings::Calculate(QObject *parent)
{
    // Runs first because a reset replaces the restore point and the class nuclei. Projectile must
    // be set, as it is dereferenced below without a test.
    CheckBeam(1);
    ClearComputed();
    // Electromagnetic fission of the beam nucleus: its cross section, the
    // most probable excitation and the width of the distribution.
    emFissionDistribution = new distribution2(2, 85, 16);
    FissionProbabilityVsExcitation(nullptr, *emFissionDistribution, Projectile->energy, 85);
    distribution2 &d = *emFissionDistribution;
    // The weight is the integral over the whole distribution, while the excitation is the position
    // of its maximum and not its mean.
    emFission = new AF_FissileNucleus(Projectile->Z, Projectile->N, d.Integral(), d.MaxPosition(), d.Sigma());
    return ComputeFissileClasses(parent);
}

int AbrasionFissionSettings::ComputeFissileClasses(QObject *parent)
{
    // The cascade runs under fixed de-excitation settings: channels 1n, 1p,
    // alpha, fission and break-up, level-density mode 2 chosen
    // automatically, tunnelling, quality velocities, stable nuclei only and
    // 32 energy points; the user's come back afterwards.
    const DeexcitationSettings saved = DeexcitationSettings::Current();
    const DeexcitationSettings run{{1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0}, 2, 0, 1, 0.0f, 0, 32};
    // These settings are global, so any way out added below must also pass through
    // saved.Restore().
    run.Restore();

    const int Zb = Projectile->Z, Nb = Projectile->N;
    const double B = FissionBarrier(Projectile->A, Zb, 0, -1, -1, false);
    Celement beam(Zb, Nb);
    EvaporationCascade cascade;
    // Truncates, whereas Zmin below rounds. With Zb = 92 and a coefficient of 0.8 the product is
    // 73.6: the cascade goes down to 73 and the sum starts at 74.
    const int lowestZ = std::max(4, int(Zb * OptionsRecord->Zb_coef));
    cascade.Run(parent, beam, 0, 0, false, lowestZ, false, false, false, 0, 0, -1, -1, QString(), QString(),
                QString(), nullptr, 0);

    // Excitation grid x_k = x_0 (700 / x_0)^(k / 32), x_0 = B + 1.
    constexpr int Points = 33;
    double grid[Points];
    const double x0 = B + 1;
    // The steps have a constant ratio, which puts more points at low excitation. With B = 6 the
    // grid starts at 7, reaches 70 at k = 16 and ends at 700.
    for (int k = 0; k < Points; ++k) grid[k] = x0 * std::pow(700 / x0, k / 32.0);
    for (int c = 0; c < 3; ++c) {
        delete computedExcitation[c];
        computedExcitation[c] = new distribution2(0, 1, Points - 1);
        for (int k = 0; k < Points; ++k) computedExcitation[c]->SetX(k, grid[k]);
    }
    const int Nmin = int(Nb * OptionsRecord->Nb_coef + 0.5), Zmin = int(Zb * OptionsRecord->Zb_coef + 0.5);
    double sum[3] = {}, sumZ[3] = {}, sumN[3] = {};
    for (const AbraAbla *node = cascade.Head; node; node = node->Next) {
        const double sigma = node->OutgoingCS[ChannelFission];
        // The negated comparison also skips a cross section that is not a number.
        if (!(sigma > 1e-11) || node->N < Nmin || node->Z < Zmin) continue;
        const double Ef = node->MeanExcit, s = std::max(node->SigmaExcit, 1.0);
        // A boundary value belongs to the class above it: an excitation equal to Eboundary1 is
        // counted as middle.
        const int c = Ef < OptionsRecord->Eboundary1 ? 0 : Ef < OptionsRecord->Eboundary2 ? 1 : 2;
        sum[c] += sigma;
        sumZ[c] += node->Z * sigma;
        sumN[c] += node->N * sigma;
        distribution2 &d = *computedExcitation[c];
        for (int k = 0; k < Points; ++k) {
            const double t = grid[k] - Ef;
            // Spreads the node's cross section over excitation as a normalised Gaussian. The width
            // is at least 1 MeV, which prevents a division by zero. Parts of the curve outside the
            // grid are lost, so the class weight comes from sum[c] and not from this distribution.
            d.values[k] += sigma / (std::sqrt(2 * M_PI) * s) * std::exp(-t * t / (2 * s * s));
        }
    }
    for (int c = 0; c < 3; ++c) {
        distribution2 &d = *computedExcitation[c];
        for (int k = 0; k < Points; ++k) d.values[k] = std::max(0.0, d.values[k]);
        // The values were written directly, so the statistics are reset before the maximum and
        // width are asked for.
        d.ResetStatistics();
        const double w = sum[c], norm = w > 1 ? w : 1;
        const double meanZ = sumZ[c] / norm, meanN = sumN[c] / norm;
        // Rounds to the nearest integer but not below 1: a mean of 88.6 gives 89. A class that
        // received no node ends as Z = 1, N = 1 with weight 0.
        const int Z = meanZ + 0.5 > 1 ? int(meanZ + 0.5) : 1;
        const int N = meanN + 0.5 > 1 ? int(meanN + 0.5) : 1;
        delete computed[c];
        computed[c] =
            new AF_FissileNucleus(Z, N, w, std::max(0.0, d.MaxPosition()), std::max(0.0, d.Sigma()));
    }
    cascade.Clear();
    saved.Restore();
    return 1;
}

void CreateAbrasionFissionSettings()
{
    if (!AbrasionFission) AbrasionFission = new AbrasionFissionSettings;
    // On a repeated call the object stays at its address but loses its nuclei, restore point and
    // proposals.
    AbrasionFission->Init();
}

void ReleaseAbrasionFissionSettings()
{
    DeleteAndNull(AbrasionFission);
}

bool SumOfExcitationFunctions(const AbrasionFissionSettings &settings, distribution2 &out)
{
    const distribution2 *low = settings.computedExcitation[0];
    if (!low) return false;
    // Copies the low function first, because its grid is the one the others are interpolated on;
    // whatever out held before is replaced.
    out = *low;
    const distribution2 *others[3] = {settings.computedExcitation[1], settings.computedExcitation[2],
                                      settings.emFissionDistribution};
    for (const distribution2 *other : others)
        if (other) out.AddInterpolated(*other, 3, true, true, false);
    return true;
}
