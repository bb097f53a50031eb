// Fixture of the tests of the fragment-kinematics models for the settings
// fragment: MassBeamLineTest (AME2016 masses, 48Ca at 140 MeV/u on
// beryllium) with the settings fragment 44S, the prefragment models, no
// momentum-width corrections, and the model globals the dialogs edit
// restored on tear-down. KnownNuclei makes a chart of only the given nuclei
// for its lifetime.
#pragma once

#include "core/nucleardata/chart_maps.h"
#include "reactions/prefragment_model.h"
#include "reactions/reaction_settings.h"
#include "tests/support/mass_beam_line_fixture.h"

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

class SettingsFragmentTest : public MassBeamLineTest
{
protected:
    void SetUp() override
    {
        MassBeamLineTest::SetUp();
        OptionsRecord->sigma_corr[0] = OptionsRecord->sigma_corr[1] = 0;
        SettingFragment = new Creglage(16, 28, 16);
        CurrentFragment = new Creglage(16, 28, 16);
        CreatePrefragmentModels();
        for (size_t i = 0; i < ModelCount; ++i) saved[i] = *Models()[i];
    }
    void TearDown() override
    {
        for (size_t i = 0; i < ModelCount; ++i) *Models()[i] = saved[i];
        ReleasePrefragmentModels();
        delete CurrentFragment;
        CurrentFragment = nullptr;
        delete SettingFragment;
        SettingFragment = nullptr;
        MassBeamLineTest::TearDown();
    }

private:
    static constexpr size_t ModelCount = 7;
    static double *const *Models()
    {
        static double *const models[ModelCount] = {&Sigma0,
                                                   &SigmaM,
                                                   &SigmaConvol,
                                                   &V0,
                                                   &BindingEnergyVV0,
                                                   &ShiftVV0,
                                                   &ConvolutionExcitationSettings.G_Surface};
        return models;
    }
    double saved[ModelCount] = {};
};

// Only the given (Z, N) are known on the chart while this lives.
class KnownNuclei
{
public:
    explicit KnownNuclei(std::initializer_list<std::pair<int, int>> nuclei)
        : savedMap(DecayModeMap, DecayModeMap + ChartMapSize)
    {
        std::memset(DecayModeMap, '0', ChartMapSize);
        for (const auto &zn : nuclei) Mark(zn.first, zn.second);
    }
    ~KnownNuclei() { std::memcpy(DecayModeMap, savedMap.data(), ChartMapSize); }
    KnownNuclei(const KnownNuclei &) = delete;
    KnownNuclei &operator=(const KnownNuclei &) = delete;
    static void Mark(int Z, int N) { Celement(Z, N).SetDecayModeCode(DecayBetaMinus); }

private:
    std::vector<char> savedMap;
};
