// Abrasion-ablation cascade: the node of the evaporation cascade and the grid
// of growing steps used for excitation energies by the cascade and by sums of
// distributions.
//
// A node (AbraAbla) is a de-excitation nucleus that carries populations over
// its excitation energy, each with an integral in mb: an initial population
// built by its constructor (abrasion prefragment, a window given by the
// caller, or fusion of the beam through the target), and the populations its
// parents hand over, one per emission channel. Decay adds them up, splits the
// sum by the branching ratios of the eleven channels at every excitation
// energy, keeps the part that does not decay as the residue of this nucleus
// and hands each particle channel's part, carried to the daughter's
// excitation energy, to the daughter node.
//
// Every population of a node lives on the node's own energy grid, which
// depends on the nucleus and the reaction alone, never on the populations:
// the cascade is then one linear map from the starting populations to the
// residues (the cascade of several prefragments is the sum of their
// cascades) and the residues follow the starting populations smoothly (a
// grid that followed the populations moved its points across the
// thresholds as the excitation parameters changed). A grid point is a cell
// of content (from the midpoint below to the one above); the lowest decay
// threshold is a cell boundary.
#pragma once

#include "reactions/statistical_deexcitation.h"

#include <vector>

class Compound;
class EvaporationCascade;
class distribution2;

// The target block's material (null without a matter target block).
const Compound *TargetMaterialOfBlock();

// Codes of the constructor's sigma in the fusion-residue mode: -776 builds the
// prefragment of the abrasion picture, -1 the fusion population through the target.
constexpr double AbrasionPopulationCode = -776;
constexpr double FusionPopulationCode = -1;

class AbraAbla : public SCelement
{
public:
    distribution2 *Incoming[DecayChannelCount] = {}; // from the parent through channel c (owned)
    distribution2 *Outgoing[DecayChannelCount] = {}; // leaving through channel c
    double CSinit = 0, CSrest = 0, CSsum = 0, CSevapor = 0, CSparent = 0;
    double factorl = 0, CSgeom = 0, CSlost = 0;
    double IncomingCS[DecayChannelCount] = {};
    double OutgoingCS[DecayChannelCount] = {};
    // c < 10: part of Incoming[c] below the threshold; 10: part of the initial population.
    double ResidueByChannel[DecayChannelCount] = {};
    AbraAbla *Prev = nullptr, *Next = nullptr;
    EvaporationCascade *Cascade = nullptr;
    char dau[6] = " ", par[6] = " ";
    double Ex_H = 0, Ex_L = 0;
    double MeanE = 0, SigmaE = 0, Temperature = -1;
    double MeanExcit = 0, SigmaExcit = 0;
    bool Processed = false, OffChart = false;
    distribution2 *Init = nullptr, *Sum = nullptr, *SumInit = nullptr, *Residue = nullptr;
    int Shape = 0;
    int N_D = 0, N_P = 0;
    bool OwnsOutgoing[DecayChannelCount] = {};
    // The energy grid of every population of this node (NPevaporation + 1
    // points from 0 to GridTop); empty until known: a daughter in a run of
    // one excited nucleus gets it from the first parent that feeds it.
    std::vector<double> Grid;
    double GridTop = 0;
    // Below this energy nothing decays (-1: an unbound nucleus that keeps nothing).
    double ResidueThreshold = 0;

    // The node (Z, N) at angular momentum L following prev, with its initial
    // population: by the cascade's mode, the abrasion prefragment, the window
    // [E_a, E_b] with cross section sigma (mb) and the given shape, or the
    // fusion population (sigma codes above).
    AbraAbla(EvaporationCascade *cascade, int Z, int N, int L, AbraAbla *prev, double E_a, double E_b,
             double sigma, int shape);
    ~AbraAbla() override;
    AbraAbla(const AbraAbla &) = delete;
    AbraAbla &operator=(const AbraAbla &) = delete;

    // The de-excitation step; the parents must have decayed before.
    void Decay();
    // Deletes every population this node owns.
    void ReleaseDistributions();

    // The grid from 0 to top: points spaced evenly in the root of the energy
    // (finer where the thresholds are), the residue threshold moved onto a
    // cell boundary.
    void SetGrid(double top);
    // A grid of growing steps from low to high (steps even below 1 MeV of
    // width), the residue threshold on a cell boundary: the grid of a node
    // outside a run of abrasion prefragments.
    void SetExpandingGrid(double low, double high);
    // The grid top of a node in a run of abrasion prefragments: 1.75 times
    // the reach of the prefragments with as many abraded nucleons at 13.3 MeV
    // and 9.6 MeV per nucleon (mean + 3 widths), or the reach of the
    // excitation model as it stands when that is higher.
    double AbrasionGridTop();

private:
    void AlignThreshold();
    // The excitation of the abrasion prefragment this nucleus is (by
    // EvapMethod) into the model's excitation record; false without a model.
    bool AbrasionExcitation(double &mean, double &width);
    double ExcitationReach = -1; // top of the model's excitation for this nucleus (-1: not asked)
    void BuildAbrasionPopulation();
    void BuildWindowPopulation(double E_a, double E_b, double sigma);
    void BuildFusionPopulation();
};
