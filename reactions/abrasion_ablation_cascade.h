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
// energy, keeps the part below the lowest decay threshold as the residue of
// this nucleus and hands each particle channel's part, carried to the
// daughter's excitation energy, to the daughter node.
#pragma once

#include "reactions/statistical_deexcitation.h"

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

private:
    void BuildAbrasionPopulation();
    void BuildWindowPopulation(double E_a, double E_b, double sigma);
    void BuildFusionPopulation();
};
