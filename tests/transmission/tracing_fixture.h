// Fixture of the event-tracing tests: the factory chain with the AME2016
// masses, a 12C6+ beam at 100 MeV/u (10 MHz RF, no bunch length) through a
// target and a stripper of zero thickness, its own beam phase space (every
// coordinate Gaussian, all widths zero until a test sets them), and the
// Monte-Carlo switches that add randomness (straggling, reactions, thickness
// defects, detector resolutions) off. The generator is seeded and its draw
// counter reset, so that it never reseeds from the clock during a test.
#pragma once

#include "core/distributions/random.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/beam.h"
#include "optics/block.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "transmission/mc_gate.h"
#include "transmission/mc_transmission.h"

#include "tests/support/ame2016_mass_fixture.h"
#include "tests/support/chain_fixture.h"
#include "tests/support/quiet_tracing.h"
#include "tests/support/sector_dipole.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

class TracingTest : public Ame2016MassesOn<FactoryChainTest>
{
protected:
    BEAM beam{0, 0, 0, 0, 0, 0};
    BEAM savedOffset;
    MCgate savedGates[MCgateCount];
    MCgate *ownGates = nullptr;

    void SetUp() override
    {
        Ame2016MassesOn::SetUp();
        Projectile = new Cproj(6, 6, 6, 100, 1, 1);
        Projectile->rfFrequency = 10;
        Projectile->bunchLength = 0;
        for (auto &link : beam.Links) link.SetShape1D(0);
        BeamEmittance = &beam;
        savedOffset = BeamAxisOffset;
        for (int i = 0; i < 6; ++i) BeamAxisOffset[i] = 0;
        Layer(TargetBlock)->SetThickness(0, 3);
        Layer(StripperBlock)->SetThickness(0, 3);
        QuietTracingOptions(*OptionsRecord);
        TofRfShift = 0;
        ownGates = MCgates;
        if (!MCgates) MCgates = new MCgate[MCgateCount];
        for (int i = 0; i < MCgateCount; ++i) MCgates[i] = MCgate();
        RandomState = 4711;
        RandomDrawCounter = 0;
    }
    void TearDown() override
    {
        if (!ownGates) {
            delete[] MCgates;
            MCgates = nullptr;
        }
        BeamEmittance = nullptr;
        BeamAxisOffset = savedOffset;
        TofRfShift = 0;
        Ame2016MassesOn::TearDown();
    }

    static BLOCK_Compound *Layer(BLOCK *b) { return static_cast<BLOCK_Compound *>(b); }

    // A drift of the length (m), its slits off.
    static BLOCK_Drift *Drift(double length)
    {
        auto *d = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, nullptr, nullptr));
        d->length = length;
        d->ApertureX.Slits.Use = d->ApertureY.Slits.Use = 0;
        d->CalcMatrix(false);
        return d;
    }
    // A material block of the thickness (mg/cm2 along the path) of element Z, no slits.
    static BLOCK_Compound *Matter(double thickness, int Z = 14)
    {
        auto *m = Layer(MakeBlock(BLOCK::Material, nullptr, nullptr));
        m->SetIngredientZ(0, Z, true);
        m->SetThickness(thickness, 3);
        m->SetThicknessError(0, true);
        m->ApertureX.Slits.Use = m->ApertureY.Slits.Use = 0;
        m->timeResolution = m->xResolution = m->yResolution = 0;
        m->energyResolutionPercent = m->energyResolutionMeV = 0;
        return m;
    }
    // A sector dipole (no edges, first order) of the radius (m) and angle
    // (degrees) tuned to the rigidity (T m), its slits off.
    static BLOCK_D *Dipole(double radius, double angle, double brho)
    {
        BLOCK_D *d = MakeSectorDipole(radius, angle, brho);
        d->CalcMatrix(false);
        d->ApertureX.Slits.Use = d->ApertureY.Slits.Use = 0;
        return d;
    }
    static void SetSlitsX(BLOCK *b, double minus, double plus)
    {
        b->ApertureX.Slits.Use = 1;
        b->ApertureX.Slits.MinusEdge = minus;
        b->ApertureX.Slits.PlusEdge = plus;
    }
    static double BeamBrho() { return BrhoFromEnergy(100, Creglage(6, 6, 6).IonMass(6), 6); }

    // The run of the beam itself (reaction 0) observed at the two locations.
    static std::unique_ptr<MCtransmission> BeamRun(const MClocation &x, const MClocation &y)
    {
        Ccalc beamIon(6, 6);
        auto run = std::make_unique<MCtransmission>(beamIon, 0, x, y, nullptr, false, false);
        return run;
    }

public:
    struct Tally
    {
        int events = 0;
        std::map<int, int> codes; // result code -> events
        std::vector<double> x, y; // of the passed events
    };

protected:
    // n events of the prepared run; the counters reset first.
    static Tally Run(MCtransmission &run, int n)
    {
        ResetAllMcCounters();
        Tally t;
        for (int i = 0; i < n; ++i) {
            double x, y;
            const int c = run.TraceEvent(x, y);
            ++t.events;
            ++t.codes[c];
            if (c >= 0) {
                t.x.push_back(x);
                t.y.push_back(y);
            }
        }
        return t;
    }
    // Every block from the Target on: entered = survived + lost.
    static void ExpectBalancedCounters()
    {
        for (BLOCK *b = FirstBlock; b; b = b->next) {
            const BlockMcCounters &c = b->McCounters;
            EXPECT_EQ(c.Stages[0], c.Stages[1] + c.Losses[0]) << b->name;
        }
    }
};
