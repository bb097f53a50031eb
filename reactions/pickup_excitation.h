// Excited nuclei made when the beam nucleus picks up protons or neutrons
// from a target nucleus while it may lose nucleons of the other kind: for
// every change (dN, dZ) a population cross section and an excitation window,
// written as a CSEV file (reactions/csev_file.h) for the evaporation
// calculator.
//
// Probabilities: the removal of np protons and nn neutrons from the beam and
// the pick-up of mp protons and mn neutrons from the target are
// hypergeometric, C(Z, np) C(N, nn) / C(A, n); the number of picked-up
// nucleons is Poisson with the mean mu = Lambda (Rb + Rt) / v (the radii
// 1.28 A^(1/3) - 0.76 + 0.8 A^(-1/3) fm, v the beam's speed).
#pragma once

#include "reactions/csev_file.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class Compound;
class Cproj;
class PrefragmentModel;

struct PickupCombination
{
    int32_t dN = 0, dZ = 0;
    double RemovalProbability = 0, PickupProbability = 0, PoissonWeight = 0, Weight = 0;
    double CS = 0; // mb; 0: not written
    double ExLow = 0, ExHigh = 0;
};

// The three tables of combinations: proton pick-up (dZ 1..5, dN -10..10),
// neutron pick-up (dN 1..5, dZ -10..10) and both (the neutron table, then the
// proton rows with dN <= 0; the others yield nothing).
struct PickupTables
{
    static constexpr int RowLength = 21;
    static constexpr int TableSize = 105;
    std::vector<PickupCombination> ProtonPickupTable, NeutronPickupTable, BothPickupTable;
    PickupTables();
    // The table of the pick-up mode: 1 proton, 2 neutron, any other both.
    std::vector<PickupCombination> &ForMode(int mode);
};

struct PickupParameters
{
    double Eabrasion = 11; // MeV per removed nucleon
    double Epickup = 7;    // MeV per picked-up nucleon
    double Estart = 10;    // MeV, written into the header only
    double Width = 0.64;   // sigma / mean of one nucleon's excitation
    double Lambda = 1e20;  // pick-up rate, 1/s
    int CS = 1;            // 0 geometrical cross sections, 1 the total below
    double TotalCS = 100;  // mb
};

// The total pick-up cross section of the generator (not an option).
extern double PickupTotalCS;

// Mean number of pick-ups of the beam on a target of mass At.
double PickupMean(const Cproj &beam, int At, double lambda);
// Hypergeometric probability C(Z, kz) C(N, kn) / C(Z + N, kz + kn), the
// inverse coefficients of k > n counting as 1.
double HypergeometricProbability(int Z, int N, int kz, int kn);

// Fills the table for the beam on the target nucleus (Zt, Nt) and the
// statistics of the combinations with a cross section. The models give the
// geometrical cross sections of option CS 0 (the beam's prefragments and the
// target's); with CS 1 they are not used and may be null.
void CalculatePickup(std::vector<PickupCombination> &table, const PickupParameters &parameters,
                     const Cproj &beam, int Zt, int Nt, PrefragmentModel *beamModel,
                     PrefragmentModel *targetModel, CsevStatistics &stats);

// The prefragment model of the target nucleus (the first ingredient of the
// target material) hitting the beam nucleus, for the target's geometrical
// cross sections: the roles of beam and target swapped, with the main
// model's settings; the program's beam and target stay as they are.
std::unique_ptr<PrefragmentModel> MakeTargetPrefragmentModel(const Cproj &beam, const Compound &target);

// Writes the CSEV file of the table: the header (beam and target, the
// parameters, the column heads) and one row per combination with a cross
// section. False when the file cannot be written completely (it is then
// left as it was).
bool WritePickupFile(const QString &path, const std::vector<PickupCombination> &table,
                     const PickupParameters &parameters, const Cproj &beam, const QString &targetLabel);
