// Charge exchange behind a layer by the GLOBAL code (with the Winger or Leon
// formula as fall-back and as blending partner at lower energies), and the
// thickness at which an ion's charge states reach equilibrium, by GLOBAL or
// by a simple estimate from capture and K-ionisation cross sections.
#pragma once

#include <QString>

class Celement;
class Creglage;
class Compound;

// A charge-state model that fills fractions (index = number of bound
// electrons, at least max(Z, 28) entries) for the ion behind target element Zt
// at E MeV/u and returns the mean charge.
using ChargeStatePartnerModel = double (*)(double *fractions, const Celement &ion, double E, int Zt);

// Fractions (incoming in, outgoing out) and mean charge by GLOBAL for ion in
// target element Zt (atomic mass At) behind D mg/cm2 (along the path). GLOBAL
// runs for Z >= "MinZ_Global" and E > 30; between 30 MeV/u and "UB_Global" it
// is blended with the partner model, which also stands in wherever GLOBAL is
// not applicable or gives an implausible answer.
double GlobalChargeStatesWithPartner(double *fractions, const Celement &ion, double E, int Zt, double At,
                                     ChargeStatePartnerModel partner, double D);

// Equilibrium thickness in mg/cm2: method 1 from cross sections, any other
// method by GLOBAL, for the target's first ingredient. -777 when unknown.
double EquilibriumThickness(int method, const Celement &ion, double E, const Compound &target);

// Radiative capture into the K shell of a bare projectile (cm2): the Stobbe
// cross section times the quasi-free target electrons times 1.2002.
double RadiativeCaptureTotal(double Zp, double Zt, double E);
double RadiativeCaptureStobbe(double Zp, double E);
// Target electrons that are quasi-free for a projectile at E MeV/u (never
// negative).
double QuasiFreeElectrons(double Zt, double E);
// Velocity (v/c) of an electron bound by eps keV, taken as that of a free
// electron of kinetic energy eps.
double BoundElectronBeta(double eps);

// The folder of configuration files, "wavocfg/" below the program's root folder.
QString ConfigurationFolder();
// Non-radiative capture of the projectile from the target's shells listed in
// "charge_data\x<Zt>.data" (resolved against folder, the configuration folder
// when empty): first = bare projectile, second = the H-like one (cm2).
// 1 on success; -1 no file, -2 no shell count, -3 shell count not positive,
// -4 truncated block, -5 a shell number outside 1..7, -6 a charge that is
// not positive or not below 1/alpha. Both outputs are 0 unless the file is
// read completely.
int ShellCaptureFromFile(double Zp, double Zt, double E, double &first, double &second,
                         const QString &folder = QString());
double EikonalCaptureSum(double ZA, double Zp, double ZC, int nT1, int nT2, int nP1, int nP2, double E,
                         int flag);
double EikonalCapture(double ZA, double Zp, double ZC, int nT, int nP, double E);

// K-shell ionisation of a one-electron projectile (cm2).
double ProjectileKIonisation(double Zp, double Zt, double E);
// Universal K function at theta = 1 for 0.1 < eta <= 95; -777 outside.
double KIonisationUniversal(double eta);
double KIonisationAsymptote(double eta);

// Bookkeeping of the charge-state combination run of the transmission engine.
struct ChargeStateSetRecord
{
    int stored = 0;
    int visited = 0;
    int skipped = 0;
    int lastStage = 0;
    int failed = 0;
    double result = 0;
    bool prefixFailed = false;
    int stageIndex = 0;
    int *prefixCharges = nullptr; // owned, one per charge-changing stage
    int prefixCount = 0;
};
// Counters 0, result 0, flag cleared, stage index set, an array of the options
// record's stage count (values not set); the last stage is left to the engine.
void ConstructChargeStateSetRecord(ChargeStateSetRecord &record, int stageIndex);
void ReleaseChargeStateSetRecord(ChargeStateSetRecord &record);
