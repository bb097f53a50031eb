// The two fragments C and D of a break-up, transfer or scattering, and what
// particle evaporation makes of them: the total excitation energy of a pair of
// fission fragments from the systematics (dissipated energy or reaction Q
// value), its sharing, the de-excitation of both fragments with the total
// kinetic energy of the final fragments in the centre of mass, the search of
// the primary fragment whose residue has a listed mass, the broadening of the
// final fragment by the emitted nucleons, and the scan of the total kinetic
// energy over every split of a fissioning nucleus.
//
// Energies in MeV (MeV/u where marked), masses in u, angles in mrad.
#pragma once

#include <QString>

#include <functional>
#include <vector>

class Celement;
class TwoBodyReaction;
class TwoBodyReactionTable;

// The last complete pass: what the registration-efficiency batch writes into
// its table for every nucleus.
struct TwoFragmentRecord
{
    int Index4 = 0;    // Z * 1000 + N of the primary partner D
    int Index3 = 0;    // Z * 1000 + N of the primary fragment C
    double TKE = 0;    // TKE(CM) of the final fragments, MeV
    double Ex4 = 0;    // excitation energy of D, MeV
    double Ex3 = 0;    // excitation energy of C, MeV
    double Nevap4 = 0; // mean number of nucleons evaporated from D
    double Nevap3 = 0; // the same from C
};
extern TwoFragmentRecord TwoFragmentResult;

// ---- Total excitation energy of a fragment pair ----
// The dissipated part 3.53 (Z^2/A - 34.25), at least 0.
double ScissionDissipation(int Z, int A);
// Method 0: max(0, E* - B_f) + ScissionDissipation of the reaction's compound
// (projectile plus, unless target-less, target), E* its fusion Q value and
// B_f its fission barrier at angular momentum 0 by the options' model.
double DissipatedExcitation(const TwoBodyReaction &reaction);
// Method 1: (a1 + a2) (f 931.494061 (M - M1 - M2))^2 + E*p, M the mass of the
// projectile plus, unless target-less, the target (u, bare nuclei), a the
// level-density parameters at zero excitation, f the option Fis_f, E*p the
// projectile's excitation.
double QValueExcitation(const TwoBodyReaction &reaction, const Celement &f1, const Celement &f2);
// By the option FisTXEmethod (0 dissipation, else Q value).
double TotalFragmentExcitation(const TwoBodyReaction &reaction, const Celement &f1, const Celement &f2);

// ---- The excitation and evaporation pass ----
struct TwoFragmentPassInput
{
    int source = 0;        // 0 the systematics, 1 the manual energies
    int batchMode = 0;     // 0 interactive, 1 and 2 a batch run (the systematics always)
    int requestedMass = 0; // batch: the mass number of the final C searched
    double manualExC = 0, manualExD = 0;
};

struct TwoFragmentPassOutput
{
    // Label texts (rich text): names of C and D, the Q value, the two
    // excitations, the final fragments with their probability and the mean
    // numbers of evaporated nucleons.
    QString fragmentName, residueName;
    QString qText, exCText, exDText;
    QString finalCText, countCText, finalDText, countDText;
    double exC = 0, exD = 0;       // the excitations given to C and D
    double tkeCalculated = 0;      // TKE(CM) of the final fragments
    int neutronsMoved = 0;         // batch: neutrons moved from D to C
    // An interactive pass on the systematics that ended with a negative Q:
    // the caller switches to the manual energies and runs the pass again;
    // TwoFragmentResult was not written.
    bool wantsManual = false;
};

// Gives C (the ejectile) and D (the residue) their excitations, recomputes
// the reaction at the projectile's energy, evaporates both, and, in a batch
// run, moves neutrons from D to C until the residue of C has the requested
// mass (or D has no neutron to give, or a nucleus of the next split has no
// mass). Writes TwoFragmentResult unless wantsManual.
TwoFragmentPassOutput RunTwoFragmentPass(TwoBodyReactionTable &reaction, const TwoFragmentPassInput &input);

// ---- Broadening of the final fragment by the evaporated nucleons ----
// Zero when the final C is not lighter than C. Else p = the recoil momentum
// spread of the chain C -> final C at C's excitation (MeV/c), the energy
// broadening p^2 / (931.494061 M) with M the final C's mass (u) and the
// angular broadening 1000 atan(beta_p / beta_b), beta_b of the beam at the
// reaction point: the projectile's energy, or behind half of the target
// material when useTarget (1e-5 MeV/u when nothing is left).
void EmissionBroadening(const TwoBodyReaction &reaction, bool useTarget, double &energyBroadening,
                        double &angularBroadening);

// ---- Total kinetic energy over the splits of a fissioning nucleus ----
// Neutron numbers of the fragments with the charge density of the nucleus:
// N1 = int(Ncn Z1 / Zcn + 0.5 when Z1 > Zcn - Z1), N2 = Ncn - N1.
void ChargeDensitySplit(int Zcn, int Ncn, int Z1, int &N1, int &N2);

struct TkeScanPoint
{
    int Z1 = 0, N1 = 0, Z2 = 0, N2 = 0;
    double tkeSystematics = 0; // Wilkins, [A]
    double tkeCalculated = 0;  // from the sharing and evaporation, [B]
    double excitationLight = 0, excitationHeavy = 0;
    double evaporatedLight = 0, evaporatedHeavy = 0;
};

struct TkeScanResult
{
    int Zcn = 0, Ncn = 0;
    double excitation = 0; // E*, the fusion Q value of the reaction
    double txe0 = 0;       // method-0 total excitation
    // One point per Z1 = 2 .. Zcn - 2, stored values clamped at 0; fewer
    // after a stop.
    std::vector<TkeScanPoint> points;
    // Over the unclamped values: the largest energy, and the smallest and
    // largest numbers of evaporated nucleons (the sum included).
    double leftMax = -1e50, rightMin = 1e50, rightMax = -1e50;
    bool stopped = false;
};

// Stop is asked before every point with the progress in per cent; true ends
// the scan, keeping the points made. Leaves the reaction as it is.
TkeScanResult ScanFragmentTKE(const TwoBodyReaction &reaction, const std::function<bool(int percent)> &stop);

// The plot's three information lines (0, 1, 2) for the reaction and the
// options.
QString TkeScanInfoLine(int line, const TwoBodyReaction &reaction, double excitation);
