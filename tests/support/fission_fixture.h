// Fixture of the fission tests that run cascades: the installed chart and
// AME2016 masses (InstalledDataTest), a fresh options record, a lead target
// and a carbon stripper, and the beam 238U at 1 GeV/u (target and energy
// can be chosen by a deriving fixture, as the two Coulomb-fission ones do). Tear-down releases the
// dispatcher with its fission tables and the compound nucleus, restores every
// de-excitation setting, lowers the stop flag and removes installed GUI
// services. Also: a comparison of de-excitation settings and GUI services
// whose gauges press Cancel at once.
#pragma once

#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fusion.h"
#include "reactions/production_cs.h"
#include "tests/support/installed_data_fixture.h"

#include <algorithm>
#include <iterator>
#include <vector>

class FissionBeamTest : public InstalledDataTest
{
protected:
    void SetUp() override
    {
        InstalledDataTest::SetUp();
        saved = DeexcitationSettings::Current();
        OptionsRecord = new OptionsRecordType();
        TargetBlock = new BLOCK_Cible("Target", targetZ, nullptr);
        StripperBlock = new BLOCK_Stripper("Stripper", 6, nullptr);
        Projectile = new Cproj(92, 146, 92, beamEnergy, 1, 1);
    }
    void TearDown() override
    {
        ReleaseCrossSectionDispatcher();
        delete FusionCompound;
        FusionCompound = nullptr;
        delete Projectile;
        Projectile = nullptr;
        while (LastBlock) delete LastBlock;
        delete OptionsRecord;
        OptionsRecord = nullptr;
        saved.Restore();
        StopFlag = 0;
        InstallGuiServices(nullptr);
        InstalledDataTest::TearDown();
    }
    DeexcitationSettings saved{};
    int targetZ = 82;          // lead; a deriving fixture may choose another
    double beamEnergy = 1000;  // MeV/u
};

// 238U at 500 MeV/u on gold: the electromagnetic excitation of the Coulomb-fission plots.
class UraniumOnGoldTest : public FissionBeamTest
{
protected:
    UraniumOnGoldTest()
    {
        targetZ = 79;
        beamEnergy = 500;
    }
};

// Coulomb fission of the beam with the setting fragment 140Xe; the fragment
// tables without post-scission evaporation where the options decide.
class CoulombFissionFragmentTest : public FissionBeamTest
{
protected:
    void SetUp() override
    {
        FissionBeamTest::SetUp();
        OptionsRecord->Reaction = 3;
        OptionsRecord->FisPostScissionEvaporation = 0;
        SettingFragment = new Creglage(54, 86, 54);
    }
    void TearDown() override
    {
        delete SettingFragment;
        SettingFragment = nullptr;
        FissionBeamTest::TearDown();
    }
    // Fusion-fission with a compound nucleus of 92 protons and N neutrons (the
    // fusion of beam and target does not matter) and the two shell channels
    // N 82, dU -2.5 MeV, C 1.4 and N 90, dU -5.5 MeV, C 0.16.
    void FusionFissionCompound(int N)
    {
        OptionsRecord->Reaction = 2;
        if (!FusionCompound) FusionCompound = new C_fusion_compound(*Projectile, *TargetBlock->material);
        static_cast<Celement &>(*FusionCompound) = Celement(92, N);
        OptionsRecord->FissionShell0 = {82, -2.5, 1.4, 0.65, 1};
        OptionsRecord->FissionShell1 = {90, -5.5, 0.16, 0.65, 1};
    }
};

// Every field of the two copies equal.
inline bool SameSettings(const DeexcitationSettings &a, const DeexcitationSettings &b)
{
    return std::equal(std::begin(a.channelSwitches), std::end(a.channelSwitches), b.channelSwitches) &&
           a.stateDensityMode == b.stateDensityMode && a.modeApfManual == b.modeApfManual &&
           a.tunnelling == b.tunnelling && a.evaporationVelocity == b.evaporationVelocity &&
           a.evapUnstableNuclei == b.evapUnstableNuclei && a.npEvaporation == b.npEvaporation;
}

// Gauges that press Cancel on their first check; records the gauges' titles
// and labels, how often they were stopped and the status-bar texts.
class CancellingGui : public GuiServices
{
public:
    struct Gauge : ProgressGauge
    {
        CancellingGui *owner;
        explicit Gauge(CancellingGui *o) : owner(o) {}
        void Start(const QString &title, const QString &label, int, int, int, int) override
        {
            owner->titles.push_back(title);
            owner->labels.push_back(label);
        }
        void SetValue(int) override {}
        bool Cancelled() const override { return true; }
        void Stop() override { ++owner->stops; }
    };
    std::vector<QString> titles, labels, statusTexts;
    int stops = 0;
    ProgressGauge *NewProgressGauge() override { return new Gauge(this); }
    void ShowStatusText(const QString &text) override { statusTexts.push_back(text); }
    void ProcessEvents(int) override {}
};
