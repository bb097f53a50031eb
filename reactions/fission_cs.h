// Fissile nuclei and the objects behind the fission mechanisms (fusion-fission,
// Coulomb fission and the three abrasion-fission classes), and the snapshot of
// the settings a fission object was made with.
//
// A fission object stands for one fissile nucleus with its production cross
// section and mean excitation energy; the reaction-product map reads its
// nucleus, masses and excitation.
#pragma once

#include "reactions/abrasion_fission_settings.h"

// A fissile nucleus with its cross section and excitation (the nuclear
// quantities of the fission model join here).
class FissileNucleus : public AF_FissileNucleus
{
public:
    FissileNucleus(int Z, int N, double weight, double meanExcitation, double width = 5.0)
        : AF_FissileNucleus(Z, N, weight, meanExcitation, width)
    {
    }
    ~FissileNucleus() override = default;

    virtual void SetNucleus(const Celement &nucleus) { SetNucleus(nucleus.Z, nucleus.N, nucleus.q); }
    virtual void SetNucleus(int Z, int N, int charge) { Celement::Set(Z, N, charge); }
    virtual void SetExcitation(double E, bool recompute) { meanExcitation = E; }
    virtual void SetWeight(double w, bool recompute) { weight = w; }
};

// The fission object of one fission mechanism or abrasion-fission class.
class FissionCS : private FissileNucleus
{
public:
    int kind = 2; // 2 fusion-fission, 3 Coulomb fission, 4..6 abrasion-fission class 0..2

    FissionCS(const Celement &nucleus, int kind, double weight, double meanExcitation)
        : FissileNucleus(nucleus.Z, nucleus.N, weight, meanExcitation), kind(kind)
    {
    }
    ~FissionCS() override = default;

    using FissileNucleus::SetExcitation;
    using FissileNucleus::SetNucleus;
    using FissileNucleus::SetWeight;

    // The fissile nucleus with its cross section and excitation.
    const AF_FissileNucleus &Fissile() const { return *this; }
    const Celement &Nucleus() const { return *this; }

    virtual double ExcitationEnergy() const { return meanExcitation; } // MeV
    virtual int Z() const { return Celement::Z; }
    virtual int N() const { return Celement::N; }
    virtual int A() const { return Celement::A; }
    virtual double AtomicMass() const { return Celement::AtomicMass(); } // u
    virtual double IonMass() const { return Celement::IonMass(Celement::Z); } // bare ion, u
};

// The settings a fission object was made with: the fissile nucleus (the
// further settings of the fission model join here).
class FissionCompare : public AF_FissileNucleus
{
public:
    FissionCompare();
    ~FissionCompare() override = default;

    // Takes the fissile nucleus (null keeps the stored one).
    void Store(const AF_FissileNucleus *nucleus, bool keepEnergy);
    // True when a fission object made for the stored settings may serve the
    // current settings and that fissile nucleus; false without a nucleus.
    bool IsUnchanged(const AF_FissileNucleus *nucleus, bool refresh);
    // Same Z and A, weight and mean excitation within 1 % of the other's.
    bool SameFissileNucleus(const AF_FissileNucleus &other) const;

private:
    bool stored = false;
};
