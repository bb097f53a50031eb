// The evaporation cascade: a list of de-excitation nodes (AbraAbla), one per
// nucleus, keyed Z*1000 + N. Run seeds the list in one of four modes and lets
// the nodes decay one by one, always the heaviest key not yet decayed, so that
// every node has received all its incoming populations before it decays;
// daughters join the list as they appear. Afterwards the caller reads residue
// cross sections (ResidueCS), mean losses (MeanLosses), the sums and the plot
// copies of the first decay, and calls Clear before running the record again
// or deleting it.
//
// Modes: 0 abrasion-ablation of the beam over the chart, 1 one excited
// nucleus (fusion residue), 2 one nucleus without a population, 3 initial
// populations read from a text file.
//
// Result files (text): the cross-section table (wcs, wcr in mode 1), the
// parent-daughter table (wpd) and the fission table (wfcs).
#pragma once

#include "core/nuclei/element.h"
#include "reactions/reaction_settings.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <vector>

class AbraAbla;
class QObject;
class distribution2;

// A copy of the de-excitation switches and modes (the globals of
// reaction_settings.h), for drivers that impose their own values for one
// run and restore the user's afterwards.
struct DeexcitationSettings
{
    int16_t channelSwitches[DecayChannelCount];
    int16_t stateDensityMode;
    int32_t modeApfManual;
    int32_t tunnelling;
    float evaporationVelocity;
    int32_t evapUnstableNuclei;
    int32_t npEvaporation;

    // The globals as they stand.
    static DeexcitationSettings Current();
    // Writes this copy back into the globals.
    void Restore() const;
};

// Name of the initial-settings file (csev) of mode 3, relative to the working folder.
extern QString CascadeInputFile;

class EvaporationCascade
{
public:
    AbraAbla *Current = nullptr;
    double MeanNucleonLoss = 0, MeanNeutronLoss = 0;
    bool WriteParentDaughter = false;
    double ChannelTotal[DecayChannelCount] = {};
    double ResidueFromParent[10] = {};
    double ResidueFromInit = 0;
    double TotalRest = 0, TotalLost = 0, TotalInit = 0;
    bool Fast = false;
    // Set in runs of abrasion prefragments (mode 0, and mode 1 with the
    // abrasion code): every node's grid then follows from the nucleus and the
    // beam alone, the same in the beam's cascade and in a prefragment's own.
    bool AbrasionGrids = false;
    int FastBelowThreshold = 0, FastSmallShare = 0, FastDropped = 0, FastResidueDropped = 0;
    distribution2 *PlotIncoming[DecayChannelCount] = {};
    distribution2 *PlotOutgoingByParent[DecayChannelCount] = {};
    distribution2 *PlotOutgoing[DecayChannelCount] = {};
    distribution2 *PlotParticle[DecayChannelCount] = {};
    distribution2 *PlotInit = nullptr, *PlotSum = nullptr, *PlotSumInit = nullptr, *PlotResidue = nullptr;
    Celement *InitialNucleus = nullptr;
    double InitialThreshold = 0, InitialSeparation = 0, InitialBarrier = 0;
    int LowestZ = 0;
    int DefaultShape = 0;
    int KeyLimit = 0;
    AbraAbla *Head = nullptr, *Tail = nullptr;
    AbraAbla *Decaying = nullptr;
    double DropThreshold = 0;
    int Mode = 0;
    bool RemoveAfterDecay = false;
    int NodeCount = 0, CreatedCount = 0, ProcessedCount = 0;
    int StartKey = 0, TargetKey = 0;
    // Set when the user cancelled the last run (the stop flag stays raised).
    bool Cancelled = false;
    // Residue cross sections at or below 0 that the balance of a decay raised to 0.
    int ClampedResidues = 0;

    // Scratch arrays of the decay step, kept between nodes: daughter
    // excitation and available energy per channel and point, the receiving
    // grid, the content carried over; for the fold of a particle's thermal
    // spectrum the level-density exponent at the grid points (WorkValues), its
    // slope per interval (WorkTop), the kernel per half interval (WorkX) and
    // the daughter population it makes (WorkFolded), the midpoints of the
    // intervals, 1 / slope^2 there (WorkInverse) and the scales of the
    // intervals below the one holding the available energy (WorkScale).
    std::vector<double> WorkDE[DecayChannelCount], WorkU[DecayChannelCount];
    std::vector<double> WorkGrid, WorkWeights, WorkX, WorkTop, WorkValues, WorkFolded, WorkMid, WorkInverse,
        WorkScale;
    // The decay step's finer grid: abscissae, population, residue, and each
    // channel's part.
    std::vector<double> WorkSubX, WorkSubV, WorkSubR, WorkFine, WorkRise, WorkTable, WorkInit,
        WorkOut[DecayChannelCount];

    // Results of MeanLosses besides its return value: the nucleus with the
    // largest residue and its share of all residues.
    Celement mostProbable;
    double probability = 1;

    EvaporationCascade() = default;
    virtual ~EvaporationCascade();
    EvaporationCascade(const EvaporationCascade &) = delete;
    EvaporationCascade &operator=(const EvaporationCascade &) = delete;

    // Runs a cascade. parent (may be null): a progress gauge is shown and the
    // cancel key honoured. nucleus: projectile or compound (overwritten in
    // mode 3). L: angular momentum of the first node. E_a, E_b, sigma: window
    // and cross section of the first node in mode 1. Empty names take the
    // default names in the working folder. keyLimit 0 disables the key limit.
    void Run(QObject *parent, Celement &nucleus, int L, int mode, bool remove, int lowestZ, bool writeCS,
             bool writePD, bool writeFCS, double E_a, double E_b, double sigma, int defaultShape,
             const QString &nameCS, const QString &namePD, const QString &nameFCS,
             const Celement *initialNucleus, int keyLimit);
    // A mode-1 run of one excited nucleus with the window [low, high] MeV and
    // the cross section weight (mb), without gauge and files.
    virtual void RunExcited(const Celement &nucleus, double low, double high, double weight);

    bool AddNucleus(int Z, int N, double E_a, double E_b, double sigma, int shape);
    bool FindNucleus(int Z, int N, bool create);
    AbraAbla *NextToDecay() const;
    void RemoveNucleus(AbraAbla *node);
    virtual void Clear();
    double ResidueCS(int A, int Z) const;
    // The largest residue; Current, mostProbable and probability follow it. In
    // mode 1 also the mean nucleon and neutron losses.
    virtual double MeanLosses();

    // The default name of a result file (0 cross sections, 1 parent-daughter,
    // 2 fission) for the mode and the starting nucleus.
    static QString DefaultFileName(int table, int mode, const Celement &nucleus);

private:
    struct Files;
    // Links a new node after the tail; it becomes Current.
    void Append(AbraAbla *node);
    void ReadInitialSettings(Celement &nucleus);
    void WriteRows(Files &files, const AbraAbla &node);
    void WriteEnds(Files &files);
};

// A nucleus found on the nuclide chart (a positive decay-mode code).
bool IsOnChart(int Z, int N);

// The cascade that two-body reactions use to de-excite their products: a test
// may install a stand-in (the caller keeps ownership); null takes a cascade of
// its own.
EvaporationCascade *InstalledEvaporationCascade();
void InstallEvaporationCascade(EvaporationCascade *cascade);
