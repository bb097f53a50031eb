// Environment of the two-fragment tests (the excitation pass, the TKE scan
// and the settings window): liquid-drop masses (formula variant 2) as mass
// table at start-up level 2, electron binding off, every compound nucleus
// counted as known, the options' fission fields restored afterwards, a
// cleared TwoFragmentResult, and a stand-in evaporation cascade.
#pragma once

#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/two_body_reaction.h"
#include "reactions/two_fragment_pass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

// Final nucleus (Z, N - lost) with lost = evenLoss for even N, oddLoss for
// odd N (odd loss 0 keeps the even one), a fixed probability, and a mean
// loss of Z / 10 when zLoss is set (else lost). The defaults: two neutrons
// with probability 0.6.
struct StandInFragmentCascade : EvaporationCascade
{
    int evenLoss = 2, oddLoss = 0;
    double P = 0.6;
    bool zLoss = false;
    int calls = 0;
    Celement asked;
    void RunExcited(const Celement &nucleus, double, double, double) override
    {
        asked = nucleus;
        ++calls;
    }
    double MeanLosses() override
    {
        const int lost = asked.N % 2 == 0 || oddLoss == 0 ? evenLoss : oddLoss;
        mostProbable = Celement(asked.Z, asked.N - lost);
        probability = P;
        MeanNucleonLoss = zLoss ? asked.Z / 10.0 : lost;
        return P;
    }
    void Clear() override {}
};

class TwoFragmentEnvironment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedLevel = InitLevel;
        InitLevel = 2;
        savedMasses = MassTables;
        MassTables = new MassTableSet(1, 0, 2);
        ownsOptions = OptionsRecord == nullptr;
        if (ownsOptions) OptionsRecord = new OptionsRecordType();
        const OptionsRecordType &o = *OptionsRecord;
        saved = {o.FisTXEmethod, o.Fis_f, o.FisBeta1, o.FisBeta2, o.FisTKE_d, o.FisBetaFit, o.ionization_energy};
        OptionsRecord->ionization_energy = 0;
        OptionsRecord->FisTXEmethod = 0;
        savedKnown = FusionCompoundIsKnown;
        FusionCompoundIsKnown = nullptr;
        InstallEvaporationCascade(&cascade);
        TwoFragmentResult = TwoFragmentRecord();
    }
    void TearDown() override
    {
        InstallEvaporationCascade(nullptr);
        FusionCompoundIsKnown = savedKnown;
        OptionsRecord->FisTXEmethod = saved.FisTXEmethod;
        OptionsRecord->Fis_f = saved.Fis_f;
        OptionsRecord->FisBeta1 = saved.FisBeta1;
        OptionsRecord->FisBeta2 = saved.FisBeta2;
        OptionsRecord->FisTKE_d = saved.FisTKE_d;
        OptionsRecord->FisBetaFit = saved.FisBetaFit;
        OptionsRecord->ionization_energy = saved.ionization_energy;
        if (ownsOptions) {
            delete OptionsRecord;
            OptionsRecord = nullptr;
        }
        delete MassTables;
        MassTables = savedMasses;
        InitLevel = savedLevel;
    }
    // Target-less break-up of (Zp, Np) with excitation Ep into C and D.
    static std::unique_ptr<TwoBodyReactionTable> BreakUp(int Zp, int Np, double Ep, Celement C, Celement D,
                                                         double energy = 500)
    {
        return std::make_unique<TwoBodyReactionTable>(energy, Celement(Zp, Np), Celement(4, 5), C, D, Ep, 0, 0, 0,
                                                      true);
    }

    StandInFragmentCascade cascade;
    MassTableSet *savedMasses = nullptr;
    bool (*savedKnown)(int, int) = nullptr;
    struct
    {
        int32_t FisTXEmethod;
        double Fis_f, FisBeta1, FisBeta2, FisTKE_d;
        int32_t FisBetaFit, ionization_energy;
    } saved{};
    bool ownsOptions = false;
    int savedLevel = 0;
};
