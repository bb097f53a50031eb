// Fixture of the tests of the link tables of fragment production in
// material: the chain of FactoryChainTest with a result layout, two
// charge-changing stages with the charge-state mode on, the Gaussian method,
// and the production lists of production_links_data.h on request (FillLists).
// Lists, settings and the working folder are restored on tear-down.
#pragma once

#include "core/state/globals.h"
#include "optics/result_columns.h"
#include "reactions/production_records.h"
#include "reactions/secondary_reaction_settings.h"
#include "tests/support/chain_fixture.h"
#include "tests/support/production_links_data.h"

class ProductionLinksTest : public FactoryChainTest
{
protected:
    ProductionMaterialRecord savedSettings = ProductionMaterialSettings;
    QString savedWorkDir = WorkDir;
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        OptionsRecord->StageCount = 2;
        OptionsRecord->ChargeStateMode = 1;
        OptionsRecord->Reaction = 0;
        ProductionMaterialSettings = ProductionMaterialRecord();
        ProductionMaterialSettings.method = 1;
        ResultColumnsLayout = new ResultColumns();
    }
    void TearDown() override
    {
        ClearProductionLists();
        ProductionMaterialSettings = savedSettings;
        WorkDir = savedWorkDir;
        FactoryChainTest::TearDown();
    }

    static void FillLists(int k) { production_links::FillProductionLinks(k); }
};
