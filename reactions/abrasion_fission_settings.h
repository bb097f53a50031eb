// The three fissile nuclei of the abrasion-fission model (low, middle and
// high excitation), each with its formation cross section (mb), excitation
// energy and its width (MeV), the beam they were made for, a restore point
// and the classes proposed by a calculation from an abrasion-ablation cascade.
#pragma once

#include "core/nuclei/element.h"

#include <cstdint>

class QObject;
class distribution2;
struct OptionsRecordType;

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
    // A copy of the nucleus.
    AF_FissileNucleus(const Celement &nucleus, double weight, double meanExcitation, double width);
    // Natural silicon with the defaults of the class.
    explicit AF_FissileNucleus(int classIndex);
    // Natural silicon, then the nucleus and values of another one when given.
    explicit AF_FissileNucleus(const AF_FissileNucleus *other);
    AF_FissileNucleus(const AF_FissileNucleus &) = default;
    AF_FissileNucleus &operator=(const AF_FissileNucleus &) = default;
    ~AF_FissileNucleus() override = default;

    // The defaults of class k (0..3, others 0) for the current beam.
    void SetDefaults(int classIndex);
    using Celement::Set;
    // Nucleus and values; the user has confirmed them.
    void Set(const Celement &nucleus, double weight, double meanExcitation, double width);
    // The values only; the user has confirmed them.
    void SetParameters(double weight, double meanExcitation, double width);
    // Nucleus, weight, mean excitation, width and check mark of another one
    // (nothing for null).
    void CopyParameters(const AF_FissileNucleus &other);
    void CopyParameters(const AF_FissileNucleus *other);
};

// The beam and target a set of class nuclei was made for.
struct BeamSnapshot
{
    Celement beam{14, -1, 0, true};
    double energy = 0; // MeV/u
    int targetZ = 0;   // main element of the target material

    // The current beam, its energy and the target's main element.
    void Store();
    // The current beam has the stored Z and A, an energy E with the stored
    // one in [0.7 E, 1.4 E], and the target the stored main element.
    bool Matches() const;
    void Assign(const BeamSnapshot &other);
};

// The abrasion-fission settings: one representative fissile nucleus for each
// excitation class (0 low, 1 middle, 2 high) and the beam they belong to.
// computed[], emFission and the four distributions are made together by
// Calculate and deleted together by ClearComputed.
class AbrasionFissionSettings
{
public:
    AF_FissileNucleus *classNucleus[3] = {nullptr, nullptr, nullptr}; // present after Init
    AF_FissileNucleus *computed[3] = {nullptr, nullptr, nullptr};     // proposed by the last calculation
    AF_FissileNucleus *emFission = nullptr; // electromagnetic fission of the beam nucleus
    AF_FissileNucleus *savedNucleus[3] = {nullptr, nullptr, nullptr}; // restore point
    BeamSnapshot *currentBeam = nullptr;                              // the beam the class nuclei hold for
    BeamSnapshot *savedBeam = nullptr;                                // the beam of the restore point
    distribution2 *computedExcitation[3] = {nullptr, nullptr,
                                            nullptr}; // cross section vs excitation, per class
    distribution2 *emFissionDistribution = nullptr;   // electromagnetic fission vs excitation
    int hmlBits = 7;                                  // bit k: class k is an additional mechanism
    int subMechanism = 0;                             // the mechanism in force less 4, limited to 0..2

    AbrasionFissionSettings() = default;
    AbrasionFissionSettings(const AbrasionFissionSettings &) = delete;
    AbrasionFissionSettings &operator=(const AbrasionFissionSettings &) = delete;
    ~AbrasionFissionSettings() { Release(); }

    // Stores the current beam and makes the three class nuclei with their
    // defaults; no restore point, nothing computed.
    void Init();
    void Release();
    void ClearComputed();
    void ClearSaved();
    // The other's snapshots, class nuclei, restore point, class bits and
    // computed classes (not the sub-mechanism).
    void CopyFrom(const AbrasionFissionSettings &other);
    bool AnyNeedsCheck() const;
    void ClearNeedsCheck();
    // Makes the restore point of the class nuclei and beam; with options the
    // class bits and the sub-mechanism are taken from them.
    void SaveForCancel(const OptionsRecordType *options);
    // A restore point, then the defaults for the current beam.
    void ResetToDefaults();
    // Whether the class nuclei hold for the current beam; when not and reset
    // is 1 they are reset to the defaults first.
    bool CheckBeam(int reset);
    // Back to the restore point (nothing without one); with options the
    // class bits and the mechanism are written back.
    void Restore(OptionsRecordType *options);
    // Takes a computed class (1, 2) or, for any other index, the low class
    // combined with electromagnetic fission.
    void ApplyComputed(int index);

    // Energy per nucleon of a fragment of the class (0..2) made by a beam of
    // E MeV/u: E times the class nucleus's velocity ratio to the stored beam
    // (E itself when the class is empty).
    double FragmentEnergy(int index, double E) const;

    // Proposes the three classes and electromagnetic fission of the beam
    // nucleus for the current beam; returns 1.
    int Calculate(QObject *parent);
    // The three classes from an abrasion-ablation cascade of the beam;
    // returns 1.
    int ComputeFissileClasses(QObject *parent);
};

// The sum of the four computed excitation functions on the low class's
// grid: the low function plus the middle, high and electromagnetic ones
// interpolated there (three points in log y, clamped at 0, no
// extrapolation). False, and out untouched, without computed functions.
bool SumOfExcitationFunctions(const AbrasionFissionSettings &settings, distribution2 &out);

// Class defaults k = 0..3: the beam nucleus less (dZ, dN) with Z >= 4 and
// N >= 8 (the nucleus unchanged without a beam), weight (mb) and mean
// excitation (MeV), width 5 MeV, marked for checking.
void SetClassDefaults(AF_FissileNucleus &nucleus, int k, const Celement *beam);

// The global settings (null before CreateAbrasionFissionSettings).
extern AbrasionFissionSettings *AbrasionFission;
void CreateAbrasionFissionSettings();
void ReleaseAbrasionFissionSettings();
