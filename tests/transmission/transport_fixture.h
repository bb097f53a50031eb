// Fixture of the transport and result-table tests: the factory chain of
// chain_fixture.h with a 180 mg/cm2 beryllium target and an empty stripper,
// a 1 pnA 48Ca beam at 140 MeV/u, the working row, and every engine switch
// and the step observer back to their defaults on tear-down. Tests add their
// blocks and then call Layout().
#pragma once

#include "core/gui_services.h"
#include "optics/beam.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "reactions/secondary_reactions.h"
#include "transmission/result_table.h"
#include "transmission/transport.h"

#include "tests/support/chain_fixture.h"

#include <memory>
#include <vector>

// Counts the messages the engine shows.
class CountingGui : public GuiServices
{
public:
    int messages = 0;
    void ShowMessage(MessageKind, const QString &, const QString &) override { ++messages; }
};

class TransportTest : public FactoryChainTest
{
protected:
    CountingGui gui;

    void SetUp() override
    {
        FactoryChainTest::SetUp();
        InstallGuiServices(&gui);
        Target()->SetThickness(180, 1);
        Stripper()->SetThickness(0, 1);
        Projectile = new Cproj(20, 28, 20, 140, 1, 1);
        CurrentFragment = new Creglage(16, 26, -1);
    }
    void TearDown() override
    {
        ClearResultTable();
        ReleaseResultSnapshot();
        delete WorkingRow;
        WorkingRow = nullptr;
        delete CurrentFragment;
        CurrentFragment = nullptr;
        TransportStepObserver = nullptr;
        TransportAlive = TargetOnlyMode = IgnoreRateThreshold = 0;
        SlitCutFlag = AcceptanceCutFlag = 0;
        SecondaryReactions = 0;
        for (auto &cache : SecondaryReactionCaches) cache.Clear();
        InstallGuiServices(nullptr);
        FactoryChainTest::TearDown();
    }

    static BLOCK_Cible *Target() { return static_cast<BLOCK_Cible *>(TargetBlock); }
    static BLOCK_Compound *Stripper() { return static_cast<BLOCK_Compound *>(StripperBlock); }

    // Stages (one per selecting block) and result columns of the chain as
    // built; a fresh working row. The slits of the blocks behind the
    // stripper are switched off, so the transverse steps pass the fragment
    // whole; tests of cuts switch them on afterwards.
    void Layout()
    {
        for (BLOCK *b = StripperBlock ? StripperBlock->next : nullptr; b; b = b->next)
            b->ApertureX.Slits.Use = b->ApertureY.Slits.Use = 0;
        AssignBlockChargeStates();
        delete ResultColumnsLayout;
        ResultColumnsLayout = new ResultColumns();
        delete WorkingRow;
        WorkingRow = new Ccalc(16, 26);
    }

    // A fragment of the current layout with the cross sections (mb) in the
    // target and the stripper and every other value 1 past column 6.
    static Ccalc Fragment(int Z, int N, double sigmaTarget, double sigmaStripper = 0)
    {
        Ccalc f(Z, N);
        f.SetResultsToOne();
        f.values[Ccalc::TargetCrossSectionColumn] = sigmaTarget;
        f.values[Ccalc::StripperCrossSectionColumn] = sigmaStripper;
        f.SetReaction(OptionsRecord->Reaction);
        return f;
    }

    static double Col(const Ccalc &f, const BLOCK *b, int j) { return f.values[b->firstColumn + j]; }
};

// A Gaussian beam at the target (shape code 0: drawn over +-3 sigma) of
// sigma 2 mm and 5 mrad in X, 1 mm and 5 mrad in Y, 0.1 % in momentum, its
// X axis 0.5 mm off.
class TargetBeamTest : public TransportTest
{
protected:
    std::unique_ptr<BEAM> beam;
    BEAM savedOffset;
    void SetUp() override
    {
        TransportTest::SetUp();
        savedOffset = BeamAxisOffset;
        beam = std::make_unique<BEAM>(2, 5, 1, 5, 0, 0.1);
        for (auto &link : beam->Links) link.SetShape1D(0);
        BeamEmittance = beam.get();
        BeamAxisOffset[0] = 0.5;
        Layout();
    }
    void TearDown() override
    {
        BeamEmittance = nullptr;
        BeamAxisOffset = savedOffset;
        TransportTest::TearDown();
    }
};
