// The three fissile nuclei of the abrasion-fission model (low, middle and
// high excitation), each with its formation cross section (mb), excitation
// energy and its width (MeV).
#pragma once

#include "core/nuclei/element.h"

#include <cstdint>

struct FissileNucleusRecord
{
    Celement nucleus{92, 146, 92};
    double crossSection = 0; // mb
    double excitation = 0;   // MeV
    double width = 0;        // MeV
};

constexpr int FissileNucleusCount = 3;
extern FissileNucleusRecord FissileNuclei[FissileNucleusCount];

// A fissile nucleus with its production cross section and the mean and width
// of its excitation energy.
class AF_FissileNucleus : public Celement
{
public:
    double weight = 0;         // production cross section, mb
    double meanExcitation = 0; // MeV
    double width = 0;          // MeV
    uint8_t needsCheck = 0;    // automatic defaults the user has not confirmed yet

    // The nucleus with its natural flag on.
    AF_FissileNucleus(int Z, int N, double weight, double meanExcitation, double width);
    ~AF_FissileNucleus() override = default;

    // Nucleus, weight, mean excitation, width and check mark of another one.
    void CopyParameters(const AF_FissileNucleus &other);
    // Cross section, mean excitation and width.
    void SetValues(double weight, double meanExcitation, double width);
};

// The beam and target a set of class nuclei was made for.
struct BeamSnapshot
{
    Celement beam{14, -1, 0, true};
    double energy = 0; // MeV/u
    int targetZ = 0;   // main element of the target material

    // The current beam, its energy and the target's main element.
    void Store();
};

// The abrasion-fission settings: one representative fissile nucleus for each
// excitation class (0 low, 1 middle, 2 high) and the beam they belong to.
class AbrasionFissionSettings
{
public:
    AF_FissileNucleus *classNucleus[3] = {nullptr, nullptr, nullptr}; // owned, present after Init
    BeamSnapshot *currentBeam = nullptr;                                // owned, present after Init
    int hmlBits = 7; // bit k: class k is an additional mechanism

    AbrasionFissionSettings() = default;
    AbrasionFissionSettings(const AbrasionFissionSettings &) = delete;
    AbrasionFissionSettings &operator=(const AbrasionFissionSettings &) = delete;
    ~AbrasionFissionSettings() { Release(); }

    // Stores the current beam and makes the three class nuclei from it with
    // their default shifts, cross sections and excitations.
    void Init();
    void Release();

    // Energy per nucleon of a fragment of the class (0..2) made by a beam of
    // E MeV/u: E times the class nucleus's velocity ratio to the stored beam
    // (E itself when the class is empty).
    double FragmentEnergy(int index, double E) const;
};

// Class defaults k = 0..3: the beam nucleus less (dZ, dN), weight (mb) and
// mean excitation (MeV), width 5 MeV, marked for checking.
void SetClassDefaults(AF_FissileNucleus &nucleus, int k, const Celement *beam);

// The global settings (null before CreateAbrasionFissionSettings).
extern AbrasionFissionSettings *AbrasionFission;
void CreateAbrasionFissionSettings();
void ReleaseAbrasionFissionSettings();
