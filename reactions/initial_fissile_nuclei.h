// The initial-fissile-nuclei search of abrasion-fission: which excited nuclei
// that fission after abrasion and the de-excitation cascade feed a chosen
// final fission fragment, with what excitation and velocity.
//
// Step I runs the abrasion-ablation cascade of the beam down to Zstop and
// keeps its fissile channels (nodes with a fission cross section, their mean
// excitation and width at fission); optionally the beam's own
// electromagnetic-fission channel is added as a node. CountFissileNuclei
// selects the nuclei used: fission cross section above the threshold and
// N >= Nstop. Step II runs the fission model for every nucleus used at one or
// three excitation energies (entries), collects the final fragment's cross
// section, the excitation of the initial fission fragment, its velocity in
// the centre-of-mass frame and the nucleons it emits, smooths them into
// densities and takes their statistics.
#pragma once

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "reactions/abrasion_fission_settings.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class AbraAbla;
class EvaporationCascade;
class ProgressGauge;
class QFile;
class QObject;

// Switches of the analyser kept while the program runs (not in any file).
extern int IFNPointsMode;      // 0 one point (<E>), 1 three points
extern int IFNStatisticsMode;  // 0 mean and deviation, 1 most probable, 2 median
extern bool IFNDetailedOutput; // write the result file of step II
extern bool IFNWriteLog;       // append a line to the general log after step II
extern bool IFNPlotEachRun;    // the fissile-nuclei chart after every batch entry
extern bool IFNCoulombChannel; // add the beam's electromagnetic-fission channel in step I
extern QString ZNListFileName; // the list of final fragments of the batch run

// The three-point quadrature of a Gaussian excitation distribution: weights
// of the centre and of each side point, offset of the side points in units
// of the width, and the width each point keeps.
constexpr double IFNCentreWeight = 0.6871527369;
constexpr double IFNSideWeight = 0.1564236315;
constexpr double IFNSideOffset = 1.1775;
constexpr double IFNPointWidthFactor = 0.7562409812;
// Most nuclei used in one step II.
constexpr int IFNMaxNucleiUsed = 3000;

// One entry of step II: a fissile nucleus at one excitation energy.
class IFN_element : public AF_FissileNucleus
{
public:
    int point = 0;            // 0 centre, 1 lower, 2 upper point
    double excitation = 0;    // E*, MeV
    double sigma = 0;         // width of E*, MeV
    double channelCS = 0;     // fission cross section carried by the entry, mb
    double finalCS = 0;       // cross section of the final fragment from this entry, mb
    double excitationIFF = 0; // excitation of the initial fission fragment, MeV
    double dA = 0, dN = 0, dZ = 0; // nucleons, neutrons, protons it emits
    double vcm = 0;           // velocity in the centre-of-mass frame, cm/ns (0: none)

    // From a cascade node: its nucleus, fission cross section, mean
    // excitation at fission and width.
    explicit IFN_element(const AbraAbla &node);
    IFN_element(const Celement &nucleus, double channelCS, double excitation, double sigma);
};

// Protons emitted on the way to the final fragment: dA - dN, never below 1e-9.
inline double IFNEmittedProtons(double dA, double dN)
{
    return dA - dN > 1e-9 ? dA - dN : 1e-9;
}

// Fission cross section (mb), mean excitation at fission and its width (MeV) of a node.
double NodeFissionCS(const AbraAbla &node);

// The fission model's answer for one entry: fills finalCS and, when it is
// above 0, excitationIFF, dA, dN, dZ and vcm.
class IFNEntryModel
{
public:
    virtual ~IFNEntryModel() = default;
    virtual void Calculate(IFN_element &entry, const Celement &finalFragment, double beamEnergy) = 0;
};

// The abrasion-fission model (kind 5) with its fragment kinematics.
class IFNFissionModel : public IFNEntryModel
{
public:
    void Calculate(IFN_element &entry, const Celement &finalFragment, double beamEnergy) override;
};

// The model that step II uses: the installed one (tests), else the
// abrasion-fission model. Install null to go back to it; the caller keeps
// ownership.
IFNEntryModel &ActiveIFNEntryModel();
void InstallIFNEntryModel(IFNEntryModel *model);

// The quantities with statistics, in the order of the log line's groups.
enum IFNQuantity { IFN_Zpfn, IFN_Npfn, IFN_Epfn, IFN_Eiff, IFN_Vcm, IFN_dA, IFN_dN, IFN_dZ, IFNQuantityCount };
// The smoothed result densities.
enum IFNResult { IFNRes_Epfn, IFNRes_dN, IFNRes_dA, IFNRes_dZ, IFNRes_Eiff, IFNRes_Vcm, IFNResultCount };

struct IFNStatistic
{
    double centre = 0, lower = 0, upper = 0;
};

// How a step II ended.
enum class IFNRunEnd {
    NotRun,          // no cascade, no nucleus used or more than IFNMaxNucleiUsed
    ResultFileError, // the result file could not be created: nothing else done
    Done
};

class IFNSearch
{
public:
    // Region and cuts.
    int Zstop = 0, Nstop = 0;
    double threshold = 1e-8; // mb
    int points = 1;          // 1 or 3
    int statisticsMode = 2;
    // Final fragment, beam energy (MeV/u) and smoothing widths (MeV) of E*pfn and E*iff.
    Celement finalFragment{50, 82};
    double beamEnergy = 0;
    double sigmaPfn = 18, sigmaIff = 5.5;

    // Step I.
    std::unique_ptr<EvaporationCascade> cascade;
    double coulombIntegral = 0;
    IFNStatistic coulomb;
    // CountFissileNuclei.
    int fissileCount = 0, usedCount = 0, entryCount = 0;
    double regionCS = 0, workEstimate = 0;
    // Step II.
    std::vector<IFN_element> entries;
    int entriesMade = 0;
    double finalTotal = 0;
    std::unique_ptr<distribution> results[IFNResultCount];
    IFNStatistic stats[IFNQuantityCount];
    double elapsedSeconds = 0;

    IFNSearch();
    ~IFNSearch();

    // Step I: a new cascade of the projectile (Z, N) on the production
    // target down to Zstop, with the electromagnetic-fission channel when
    // asked; then CountFissileNuclei. parent (may be null) owns the gauge.
    void Calculate1(QObject *parent, const Celement &projectile, bool coulombChannel);
    // Adds the projectile as a fissile node with the integral, the centre and
    // the widths of its electromagnetic fission; false when the cascade
    // refuses the nucleus.
    bool AddCoulombChannel(int Z, int N, double integral, double centre, double lower, double upper);
    // Nodes that pass the cuts.
    bool IsUsed(const AbraAbla &node) const;
    int CountFissileNuclei();
    // The entries of the nuclei used, in cascade order (three per nucleus with three points).
    std::vector<IFN_element> MakeEntries() const;
    // Step II. gauge may be null; resultPath empty writes no result file.
    IFNRunEnd Calculate2(IFNEntryModel &model, ProgressGauge *gauge, const QString &resultPath);
    // Frees the entries and result densities.
    void FreeIFNElements();
    // Smoothing and statistics of the entries already calculated.
    void Smooth();
    void Statistics();
};

// A stand-in for step I's cascade (tests): called with the new, empty
// cascade instead of running the abrasion-ablation; null runs the real one.
extern std::function<void(EvaporationCascade &)> IFNCascadeStandIn;

// Statistics of a distribution by mode: 0 mean and deviation, 1 peak, 2
// median with their lower and upper widths.
IFNStatistic IFNStatisticOf(distribution &d, int mode);
IFNStatistic IFNStatisticOf(distribution2 &d, int mode);
