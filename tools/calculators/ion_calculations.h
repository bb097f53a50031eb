// The numbers behind the ion calculators, free of widgets: the kinematic
// cells of one ion and their inverses (physical calculator), the energies of
// a complete-fusion reaction for a negligibly thin target (fusion-residue
// calculator), and the atom, ion and bare-nucleus columns of the ion-mass
// window.
#pragma once

#include <QString>

#include <cstdint>

class Celement;

// ---- Physical calculator: one ion ----

// Input modes: the cell that is typed into.
enum PhysCalcMode {
    PhysCalcEnergyU = 0,   // MeV/u (per mass unit of the ion)
    PhysCalcBrho = 1,      // T m
    PhysCalcErho = 2,      // MJ/C
    PhysCalcMomentum = 3,  // MeV/c
    PhysCalcMomPerQ = 4,   // GeV/c per charge
    PhysCalcAfter = 5,     // energy after a block of the set-up
    PhysCalcEnergyA = 6,   // AMeV (per nucleon)
    PhysCalcTKE = 7,       // MeV
    PhysCalcVelocity = 8,  // cm/ns
    PhysCalcBeta = 9,
    PhysCalcGamma = 10,
    PhysCalcRangeMass = 11,   // range in mass units
    PhysCalcRangeLength = 12, // range in length units
    PhysCalcRemain = 13,      // energy remaining behind the loss layer
    PhysCalcModeCount = 14
};

// Below this energy (MeV/u) an input changes no cell.
constexpr double PhysCalcMinEnergy = 1e-5;
// Speed of light in cm/ns.
constexpr double LightCmPerNs = 29.9792458;

// The kinematic cells of an ion of energy E (MeV/u of its own mass M =
// IonMass at its charge).
struct IonKinematicCells
{
    double M = 0;        // u
    double amev = 0;     // M / A * E
    double tke = 0;      // E * M, MeV
    double brho = 0;     // T m
    double erho = 0;     // V
    double beta = 0;
    double gamma = 1;
    double velocity = 0; // cm/ns
    double p = 0;        // MeV/c
    double pq = 0;       // GeV/c per charge (per q only for q >= 2)
};
IonKinematicCells IonCellsFromEnergy(const Celement &ion, double E);

// E (MeV/u) from a value typed into a kinematic cell (modes 0..4, 6..10).
// Beta at or above 1 (velocity at or above light) and gamma below 1 are not
// converted: the cell's text is to become replacement ("0.1", "1.1") and
// that text is the input. Modes without a kinematic cell give E = 0.
struct CellEnergy
{
    double E = 0;
    const char *replacement = nullptr;
};
CellEnergy EnergyFromCell(const Celement &ion, int mode, double value);

// ---- Fusion-residue calculator ----

// Bare-nucleus masses (u) of projectile, target nucleus and compound, and
// the fusion Q-value (MeV).
struct FusionMasses
{
    double mp = 0, mt = 0, mcn = 0, Q = 0;
};

// The six cells: beam MeV/u, beam MeV, centre of mass, excitation, compound
// recoil, residue MeV/u.
constexpr int FusionCellCount = 6;
// Non-relativistic values from the beam energy E (MeV/u).
void FusionCellsFromEnergy(double E, const FusionMasses &m, double cells[FusionCellCount]);
// E from a value typed into cell index (the residue moving with the compound).
double FusionEnergyFromCell(int index, double x, const FusionMasses &m);

// What the fusion-residue window shows for the beam energy E (MeV/u) on the
// current beam, target block and setting fragment, computed for a target of
// 0.01 mg/cm2 without tilt. The beam energy, the target's thickness, unit and
// tilt are put back on every path, FusionCompound is updated from the
// restored set-up and the reaction places are computed again for it.
struct FusionResidueValues
{
    bool valid = false;    // false: E <= 0 or no beam, target or compound
    double Q = 0, barrier = 0, radius = 0;
    FusionMasses masses;
    double cells[FusionCellCount] = {0, 0, 0, 0, 0, 0}; // cells 2, 3, 5 from the entrance row
    double crossSection = 0; // mb, entrance row
    double residueCharge = 0;
};
FusionResidueValues FusionResidueAt(double E);

// ---- Ion mass and ionisation energies ----

// One column of the ion-mass summary: the ion of charge k, electron binding
// counted whatever the options say (the switch is put back).
struct IonMassColumn
{
    QString shell;        // ground-shell configuration, " " for k >= Z
    double bindingKeV = 0; // binding of the remaining electrons
    double massU = 0;
    double massGeV = 0;
};
// Sets the options' electron-binding switch on for its lifetime and puts the
// user's value back on every path out.
class BindingSwitchOn
{
public:
    BindingSwitchOn();
    ~BindingSwitchOn();
    BindingSwitchOn(const BindingSwitchOn &) = delete;
    BindingSwitchOn &operator=(const BindingSwitchOn &) = delete;

private:
    int32_t saved;
};

IonMassColumn IonMassColumnOf(const Celement &nucleus, int k);
// The charge that a text in the charge cell stands for: a number within 1..Z
// (text that is no number counts as 0).
int IonChargeFromText(const QString &text, int Z);
