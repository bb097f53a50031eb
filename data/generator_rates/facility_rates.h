// The facility rate sets installed in "wavocfg/rates": the primary beams of
// each set, the beam power or current, and the numbers of the rate formula.
//
// Fast-beam sets: every beam at 200 MeV/u on 1 g/cm2 of beryllium,
//   rate = sigma x (atoms per cm2) x (ions per second) x survival,
// sigma from the program's fragmentation parametrisation, survival
// exp(-ln 2 x 1 us / T1/2) when the set takes the flight into account. The
// best beam of each nucleus gives its rate and its beam-map code.
//
// The facility rate file: the v.1.08 set at 400 kW with, besides, the nuclei
// of unknown decay mode and half-life at the rate before the flight.
//
// ISOL set: protons of 70 MeV and 1 mA on a uranium target, the fragment
// cross sections those of the abrasion-fission model for 238U at 70 MeV/u on
// hydrogen (the same reaction in inverse kinematics), times the release
// efficiency and exp(-ln 2 x 10 ms / T1/2).
#pragma once

#include <cmath>

namespace facility_rates {

constexpr double AvogadroNumber = 6.02214076e23;     // 1/mol (SI 2019)
constexpr double ElementaryCharge = 1.602176634e-19; // C (SI 2019)
constexpr double JoulePerMeV = 1.602176634e-13;
constexpr double BerylliumMass = 9.0121831;    // g/mol, standard atomic weight
constexpr double Uranium238Mass = 238.0507884; // g/mol, atomic mass of 238U
constexpr double BeamEnergy = 200;             // MeV/u of every fast beam
constexpr double TargetThickness = 1.0;        // g/cm2 of beryllium
constexpr double FlightTime = 1e-6;            // s, fragment separator
constexpr double IsolProtonCurrent = 1e-3;     // A
constexpr double IsolProtonEnergy = 70;        // MeV
constexpr double IsolTargetThickness = 50;     // g/cm2 of 238U in the ISOL target
constexpr double IsolEfficiency = 0.05;        // release, ionisation and extraction
constexpr double IsolExtractionTime = 1e-2;    // s

// Ions per second of a beam of mass number A at E MeV/u carrying the power
// (W): power / (A x E x 1 MeV).
inline double IonRateOfPower(double watts, int A, double energyPerNucleon)
{
    return watts / (A * energyPerNucleon * JoulePerMeV);
}
// Ions per second of a current of particle nanoamperes.
inline double IonRateOfCurrent(double particleNanoAmperes)
{
    return particleNanoAmperes * 1e-9 / ElementaryCharge;
}
// Atoms per cm2 of a target of t g/cm2 and molar mass M.
inline double AtomsPerCm2(double t, double molarMass)
{
    return t * AvogadroNumber / molarMass;
}
// The share of nuclei of half-life T (s) left after t (s); 1 for stable
// nuclei (T of 1e20 s or more).
inline double Survival(double halfLife, double t)
{
    if (halfLife >= 1e20) return 1;
    return std::exp(-std::log(2.0) * t / halfLife);
}

struct Beam
{
    const char *name; // legend text, mass number and element symbol
    int Z, A;
    unsigned colour; // 0xRRGGBB of the beam's class in the beam plot
    double pnA;      // particle current of the sets that list currents
};

// The beams of the facility, by increasing mass.
constexpr Beam FacilityBeams[] = {
    {"18O", 8, 18, 0x1f77b4, 0},     {"22Ne", 10, 22, 0xaec7e8, 0},   {"36Ar", 18, 36, 0xff7f0e, 0},
    {"40Ar", 18, 40, 0xffbb78, 0},   {"48Ca", 20, 48, 0x2ca02c, 0},   {"58Ni", 28, 58, 0x98df8a, 0},
    {"64Ni", 28, 64, 0xd62728, 0},   {"78Kr", 36, 78, 0xff9896, 0},   {"86Kr", 36, 86, 0x9467bd, 0},
    {"124Xe", 54, 124, 0xc5b0d5, 0}, {"136Xe", 54, 136, 0x8c564b, 0}, {"208Pb", 82, 208, 0xe377c2, 0},
    {"238U", 92, 238, 0x7f7f7f, 0},
};
// The first-year beams.
constexpr Beam FirstYearBeams[] = {
    {"18O", 8, 18, 0x1f77b4, 0},   {"36Ar", 18, 36, 0xff7f0e, 0},   {"40Ar", 18, 40, 0xffbb78, 0},
    {"48Ca", 20, 48, 0x2ca02c, 0}, {"58Ni", 28, 58, 0x98df8a, 0},   {"78Kr", 36, 78, 0xff9896, 0},
    {"86Kr", 36, 86, 0x9467bd, 0}, {"136Xe", 54, 136, 0x8c564b, 0}, {"238U", 92, 238, 0x7f7f7f, 0},
};
// The laboratory's beam list, with particle currents.
constexpr Beam LaboratoryBeams[] = {
    {"18O", 8, 18, 0x1f77b4, 1000},  {"48Ca", 20, 48, 0x2ca02c, 500},   {"70Zn", 30, 70, 0xbcbd22, 300},
    {"78Kr", 36, 78, 0xff9896, 300}, {"124Xe", 54, 124, 0xc5b0d5, 100}, {"238U", 92, 238, 0x7f7f7f, 50},
};

enum class CrossSections { Epax215, Epax3 };

// One fast-beam set: its files (in "wavocfg/rates"), the beams, the beam
// power in W (0: the beams' own currents), the model and the flight
// survival.
struct FastBeamSet
{
    const char *rateFile, *mapFile, *legendFile;
    const Beam *beams;
    int beamCount;
    double watts;
    CrossSections model;
    bool flight;
};

template <int n> constexpr int CountOf(const Beam (&)[n])
{
    return n;
}

constexpr FastBeamSet FastBeamSets[] = {
    {"BRAL_rate.cs", "BRAL_rate.iso", "BRAL_rate.isolist", LaboratoryBeams, CountOf(LaboratoryBeams), 0,
     CrossSections::Epax215, false},
    {"DOKA_rate108.cs", "DOKA_rate108.iso", "DOKA_rate108.isolist", FacilityBeams, CountOf(FacilityBeams),
     4e5, CrossSections::Epax215, true},
    {"DOKA_rate107.cs", "DOKA_rate107.iso", "DOKA_rate.isolist", FacilityBeams, CountOf(FacilityBeams), 4e5,
     CrossSections::Epax3, false},
    {"DOKA_rate108a.cs", "DOKA_rate108a.iso", "DOKA_rate108a.isolist", FirstYearBeams,
     CountOf(FirstYearBeams), 1e4, CrossSections::Epax215, true},
    {"DOKA_rate108b.cs", "DOKA_rate108b.iso", "DOKA_rate108b.isolist", FacilityBeams, CountOf(FacilityBeams),
     5e4, CrossSections::Epax215, true},
};
constexpr const char *IsolRateFile = "ISOL_rate.cs";

// The facility's rate file for the chart of the nuclei it would find
// ("DOKA_rate.cs": nuclei of unknown decay mode whose rate gives enough
// events in a run are marked): the rates of the v.1.08 set at 400 kW, with
// the nuclei of unknown decay mode that the data base gives no half-life
// listed too. Their rate takes no flight survival: an upper bound.
constexpr const char *FacilityRateFile = "DOKA_rate.cs";
constexpr int FacilityRateSet = 1; // index in FastBeamSets
constexpr int UnknownDecayModeCode = 16;

// Rates below this (pps, one nucleus in about twelve days) are not listed.
constexpr double SmallestRate = 1e-6;

} // namespace facility_rates
