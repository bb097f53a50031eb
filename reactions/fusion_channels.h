// How the flux of a beam on a target element splits over the partial waves:
// interaction, capture into the compound, quasi-fission, fast fission,
// deep-inelastic, direct and quasi-elastic, and elastic, with the first step
// of the compound's de-excitation (residue, first-chance fission, break-up)
// per angular momentum from the evaporation cascade; and the "Fusion Details"
// report of a reaction with its channels.
//
// Cross sections in mb, energies in MeV, angular momenta in units of hbar.
#pragma once

#include <QString>

#include <functional>
#include <vector>

class FusionReaction;
class QObject;

// ---- Channels of a partial wave ----
enum FusionChannel {
    ChannelInteraction,
    ChannelCapture,
    ChannelCompound,
    ChannelQuasiFission,
    ChannelFastFission,
    ChannelDeepInelastic,
    ChannelDirectQE,
    ChannelElastic,
    FusionChannelCount
};
extern const char *const FusionChannelLongNames[FusionChannelCount];
extern const char *const FusionChannelShortNames[FusionChannelCount];

// The first de-excitation step of the compound nucleus.
enum CompoundStep { StepResidue, StepFission, StepBreakup, CompoundStepCount };

// The options of the fusion model that the channels read.
struct FusionChannelOptions
{
    int barrierShape = 1;     // 1 quantum-mechanical transmission T(L), otherwise classical (t = 1)
    bool pcn = true;          // P_CN(L) splits the inner flux into compound and quasi-fission
    bool vanishing = true;    // fast fission above the vanishing of the fission barrier
    double diffuseness = 1;   // of every partial-wave cut-off (at least 0.01)
};

// The options record's values (the defaults without one).
FusionChannelOptions CurrentFusionChannelOptions();

// The characteristic angular momenta of a reaction as the channels use them:
// lcrit the number of partial waves with a pocket (CountBarrierWaves), ldir
// the first wave that turns before touching, lgr the grazing L, lr the L
// whose barrier at R_int equals E_cm, lvanish where the compound's fission
// barrier vanishes.
struct FusionAngularMomenta
{
    double lgr = 0, lr = 0;
    int lcrit = 0, ldir = 0, lvanish = 0;
    double k = 0; // wave number, 1/fm

    double Lmax() const { return lgr > lr ? lgr : lr; }
};
FusionAngularMomenta AngularMomentaOf(const FusionReaction &reaction, int lvanish);

// The compound's first-step channel fractions over L = 0..N, kept by their
// user between runs. A run sets stale only when it is cancelled: its zeros
// are no result.
struct CompoundChannelFractions
{
    int N = -1; // -1 before the first run
    std::vector<double> fraction[CompoundStepCount];
    double largest[CompoundStepCount] = {0, 0, 0};
    double smallest[CompoundStepCount] = {1, 1, 1}; // smallest positive value
    bool stale = true;
    // Fission cross section of the compound at the target entrance with
    // angular momentum 0 (mb), as the fusion-fission rates use it.
    double entranceFission = 0;

    bool Usable() const { return N >= 0 && !stale; }
    double At(int step, int L) const;
};

// N = max(5, min(trunc Lmax, max(lcrit, lvanish))) + 5.
int CompoundChannelRange(const FusionAngularMomenta &m);

// One cascade of the compound at the entrance of the target with angular
// momentum L: the residue, fission and break-up cross sections and the
// compound formation cross section they came from (mb).
struct CompoundCascadeResult
{
    double residue = 0, fission = 0, breakup = 0, formation = 0;
};
using CompoundCascade = std::function<CompoundCascadeResult(int L)>;
// The program's cascade: FusionFissionAtTargetPoints at place 0 with
// angular momentum L (FusionCompound, the target block, the reaction places).
CompoundCascadeResult EntranceCascade(QObject *parent, int L);

// Fills the fractions over L = 0..N under a progress gauge ("Compound
// de-excitation channels", "it remains %1 points"); below lvanish from the
// cascade, above it fission, or break-up once a break-up fraction above 0.5
// was found. The reaction-place table is the same afterwards as before.
// Returns false when the gauge was cancelled (the rest stays 0, stale set).
bool ComputeDeexcitationChannels(CompoundChannelFractions &f, const FusionAngularMomenta &m,
                                 const CompoundCascade &cascade);

// The channels of every partial wave L = 0 .. trunc(Ltop).
struct FusionPartialCrossSections
{
    double Ltop = 0; // max(12, trunc Lmax) + 4 d
    std::vector<double> wave[FusionChannelCount];
    double total[FusionChannelCount] = {};
    bool present[FusionChannelCount] = {};
    double compoundStep[CompoundStepCount] = {0, 0, 0}; // residue, fission, break-up
    double largest = 1e-10;                              // of interaction and elastic over L

    int Points() const { return int(wave[0].size()); }
    // The lower end of the plot's y axis (0: linear).
    double PlotLowerBound() const;
};

// transmission(L): Hill-Wheeler T(L); formation(L): P_CN(L). Both are read
// only when their option asks for them.
FusionPartialCrossSections CalcPartialCrossSections(const FusionAngularMomenta &m, const FusionChannelOptions &o,
                                                    const CompoundChannelFractions &f,
                                                    const std::function<double(int)> &transmission,
                                                    const std::function<double(int)> &formation);
// The same with T(L) and P_CN(L) of the reaction.
FusionPartialCrossSections CalcPartialCrossSections(FusionReaction &reaction, const FusionAngularMomenta &m,
                                                    const FusionChannelOptions &o,
                                                    const CompoundChannelFractions &f);

// ---- The "Fusion Details" report ----
struct FusionDetailsInput
{
    int kind = 0;            // 0 fusion-residue, 1 fusion-fission
    QString reactionLine;    // the dialog's reaction line (rich text)
    int potential = 1;       // 0 Bass, 1 Woods-Saxon
    double wsV0 = 105, wsR0 = 1.12, wsA = 0.75;
    double hOmega = 3;
    FusionChannelOptions options;
    FusionAngularMomenta momenta;
    double ldirectAA = 0;    // k (R_p + R_t + b) / 2
    double entranceFission = 0; // kind 1: the fission cross section the rates use
};
// The reference cross section X of "Cross section used in calculations":
// kind 0 sigma_Bass P_CN(0), kind 1 the entrance fission cross section.
double FusionReferenceCrossSection(const FusionReaction &reaction, const FusionDetailsInput &in);
// The whole report (HTML).
QString FusionDetailsReport(const FusionReaction &reaction, const FusionDetailsInput &in,
                            const FusionPartialCrossSections &cs);
