// Queries over the global block chain: the selecting blocks and the reaction
// materials, optics over the chain (matrix units, orders, momentum and
// angular acceptances), distances, times of flight and chain membership.
//
// Units: distances m, times ns (speed of light 0.299792458 m/ns), momentum
// acceptance per cent, angular acceptance mrad.
#pragma once

class BLOCK;
class Creglage;

// Option settings read here, bound to the option file by its reader:
// "SecondaryReactions" of the option group "SecReactions" (secondary
// reactions in the target switched on), "AcquisitionStart" of the group
// "Plots" (1: times of flight are measured from the RF signal), and the
// shift in ns added to a time of flight before it is folded into the RF
// period: set in the plot options, saved with the project ("Shift of TOF
// for RF").
extern int SecondaryReactions;
extern int AcquisitionStart;
extern double TofRfShift;

// ---- optics over the chain ----
// Unit flag (0 mm, 1 cm) of the maps of every optical block after the
// stripper, enabled or not.
void SetMatrixUnitsAll(int unit);
// The largest map order of the enabled optical blocks after the stripper, at least 1.
int MaxMatrixOrder();
// Momentum acceptance (per cent) of the slits and angular acceptances in
// front of the first Faraday cup; 100 without any.
double CalcMomentumAcceptance();
// Angular acceptances (mrad) at the target in X and Y imposed by the blocks
// from the first selecting one on, with the angular gains that carry them
// there; true when a limit was found (limits stay 1e50 otherwise).
bool CalcAngularAcceptance(double limits[2], double gains[2]);

// ---- distances and times of flight ----
// Sum of the optical lengths from the one of a and b met first to the other,
// both included; negative when b comes first, 0 when a is b, -1 when one is
// not in the chain.
double DistanceBetweenBlocks(BLOCK *a, BLOCK *b);
// Time of flight (ns) of the ion over the same walk, each optical block at
// the velocity behind it; length receives the distance walked.
double TimeOfFlightBetween(const Creglage &ion, BLOCK *a, BLOCK *b, double &length);
// The optical block containing the path position s (m, over the enabled
// non-fit blocks), with offset = s minus its entrance position; null beyond
// the last block.
BLOCK *BlockAtPosition(double s, double &offset);
// Time of flight of the ion with energy (MeV/u) given at `from` (forward:
// walking from `from` up to `to`, excluded) or at the entrance of `to`
// (backward: walking back from the block before `to` down to `from`),
// losing or regaining energy in the matter blocks. time receives the sum;
// the result is that time, or with the RF acquisition start its fold into
// the RF period plus `periods` periods; -777 when an ion stops.
double TimeOfFlightFromEnergy(const Creglage &ion, int periods, double &time, double energy, BLOCK *from,
                              BLOCK *to, bool forward);
// The same with a change of ion after the middle block: ion1 with energy1
// from `from` to `middle` (included), ion2 with energy2 on to `to`. parts
// receives the first part, the second part and the total.
double TimeOfFlightWithStop(const Creglage &ion1, const Creglage &ion2, int periods, double parts[3],
                            double energy1, double energy2, BLOCK *from, BLOCK *middle, BLOCK *to,
                            bool forward);
// The time folded into the RF period when the acquisition starts with the
// RF signal; the time unchanged otherwise.
double FoldIntoRfPeriod(double time, int periods);

// ---- chain membership and counts ----
BLOCK *EarlierBlock(BLOCK *a, BLOCK *b);
BLOCK *LaterBlock(BLOCK *a, BLOCK *b);
int CountEnabledBlocks();
int CountBlocks();
bool IsInChain(const BLOCK *block, bool stopAtCup);
bool HasSolenoid(bool stopAtCup);
bool HasGasFilledSeparator(bool stopAtCup);
// First enabled Faraday cup from the stripper on; else the last enabled
// optical block; else the stripper.
BLOCK *FinalBlock();

// ---- selecting blocks ----
BLOCK *FirstSelectingBlock(bool stopAtCup);
BLOCK *SecondSelectingBlock(bool stopAtCup);
double FirstSelectingBrho();
double SecondSelectingBrho();
int CountSelectingBlocks(bool stopAtCup);
BLOCK *LastOpticalBlock();
BLOCK *LastSelectingBlock();

// ---- reaction materials (after the stripper, before any Faraday cup) ----
int ReactionMaterialIndex(const BLOCK *block);
BLOCK *NthReactionMaterial(int n);
// Keeps at most three reaction materials; returns 1 plus the number kept.
int LimitReactionMaterials();

// Energy per nucleon (MeV/u) with which the ion reaches block B. From the
// nearest enabled selecting block before B: the momentum it passes for the
// ion, slowed in the material of every enabled matter block between the two
// (the given E is not used). Without one: a given E >= 0 is returned
// unchanged; E < 0 starts from the stripper's momentum for the ion and slows
// it in the matter between the stripper and B.
double IonEnergyAtBlock(const Creglage &ion, BLOCK *B, double E);
