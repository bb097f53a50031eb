// Fixture of the Monte-Carlo dialog tests: the chain Target, Stripper,
// dipole D1, material M1, wedge W1, Faraday cup FC and a material M2 behind
// the cup, so the blocks the dialogs list are Stripper, D1, M1, W1 and FC.
#pragma once

#include "core/crosssections/differential_cs.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "files/global_state.h"
#include "files/mc_selection_settings.h"
#include "montecarlo/tcn_mc_dlg.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "transmission/mc_gate.h"
#include "transmission/mc_input_rays.h"
#include "transmission/mc_isotope_list.h"
#include "transmission/ray_file_settings.h"

#include "support/chain_fixture.h"
#include "support/graph_windows.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

class McChainTest : public FactoryChainTest
{
public:
    BLOCK *D1 = nullptr, *M1 = nullptr, *W1 = nullptr, *FC = nullptr, *M2 = nullptr;

    // A reaction material with a thickness (a secondary target).
    static void MakeReactionMaterial(BLOCK *b)
    {
        auto *m = dynamic_cast<BLOCK_Compound_CS *>(b);
        ASSERT_NE(m, nullptr);
        m->ReactionMaterial = 1;
        m->SetThickness(100, 3);
        ASSERT_TRUE(BLOCK::IsReactionMaterial(b));
    }

protected:
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        D1 = MakeBlock(BLOCK::Dipole, "D1", nullptr);
        M1 = MakeBlock(BLOCK::Material, "M1", nullptr);
        W1 = MakeBlock(BLOCK::Wedge, "W1", nullptr);
        FC = MakeBlock(BLOCK::FaradayCup, "FC", nullptr);
        M2 = MakeBlock(BLOCK::Material, "M2", nullptr);
    }
};

// The chain with the globals the transmission dialog reads and writes saved
// and given back: the gates (fresh ones meanwhile), the dialog's selections
// (at their defaults), its mechanism (0), the output ray settings (the
// test's own), the current fragment and the file names of the sources. Plot
// windows a test leaves open are closed; a test deletes its dialog first.
class McDialogStateTest : public McChainTest
{
public:
    MCgate *savedGates = nullptr;
    int32_t savedSelections[7] = {};
    int savedMechanism = 0;
    RayFileSettings *savedRaySettings = nullptr;
    RayFileSettings raySettings;
    QList<TGraph *> graphsBefore;

protected:
    void SetUp() override
    {
        McChainTest::SetUp();
        graphsBefore = GraphWindows();
        savedGates = MCgates;
        MCgates = new MCgate[MCgateCount];
        std::copy(McSelectionSettings, McSelectionSettings + 7, savedSelections);
        std::copy(McSelectionDefaults, McSelectionDefaults + 7, McSelectionSettings);
        savedMechanism = MCDialogMechanism;
        MCDialogMechanism = 0;
        savedRaySettings = CurrentRayFileSettings;
        CurrentRayFileSettings = &raySettings;
        CurrentFragment = new Creglage(16, 26, 16);
    }
    void TearDown() override
    {
        for (TGraph *g : GraphWindows())
            if (!graphsBefore.contains(g)) Dispose(g);
        delete CurrentFragment;
        CurrentFragment = nullptr;
        CurrentRayFileSettings = savedRaySettings;
        delete[] MCgates;
        MCgates = savedGates;
        std::copy(savedSelections, savedSelections + 7, McSelectionSettings);
        MCDialogMechanism = savedMechanism;
        MCIsotopeListFile.clear();
        InputRaysFile.clear();
        InputRaysCount = 0;
        McChainTest::TearDown();
    }
};

// A user list of cross sections in place of the program's for a scope,
// holding a flat differential cross section (1 mb/sr at 0, 90 and 180
// degrees) of the nucleus made by the reaction code; `entry` is its place
// in the list (-1 when it could not be attached).
class FlatDifferentialCS
{
public:
    DiffCS differential;
    int entry = -1;

    FlatDifferentialCS(const Celement &nucleus, int code) : saved(UserCrossSections)
    {
        UserCrossSections = new CrossSectionList();
        const QString path = folder.filePath("flat.dcs");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return;
        file.write("0 1\n90 1\n180 1\n");
        file.close();
        if (differential.Load(path.toLocal8Bit().constData()) <= 0) return;
        if (UserCrossSections->AttachDiffCS(nucleus, code, &differential) >= 0)
            entry = UserCrossSections->Find(nucleus, code);
    }
    ~FlatDifferentialCS()
    {
        delete UserCrossSections;
        UserCrossSections = saved;
    }

private:
    QTemporaryDir folder;
    CrossSectionList *saved;
};
