// Fragment production in a production block, on the real engine in the
// started main window with its default set-up (48Ca at 140 MeV/u on
// beryllium, setting fragment 42S16+): the wedge made a reaction material and
// the slits behind it opened. The rate run of 42S records it there as a
// parent of the block's products; 41S is then calculated as made in the
// wedge and carried through the second dipole. Nothing cuts behind the
// wedge, so each way of carrying the product's distributions
// ("Distribution", "Gaussian", "Dispersion") gives the product's rate as its
// yield in the block.
#include "main_window_fixture.h"

#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/calculated_fragment.h"
#include "reactions/production_records.h"
#include "reactions/secondary_reaction_settings.h"
#include "transmission/result_table.h"

#include <utility>
#include <vector>

namespace {

class ProductionBlockMethods : public StartedWindowTest
{
protected:
    ProductionMaterialRecord savedSettings;
    BLOCK_Compound_CS *block = nullptr;
    std::vector<std::pair<BLOCK *, std::pair<int, int>>> slits;

    void SetUp() override
    {
        StartedWindowTest::SetUp();
        savedSettings = ProductionMaterialSettings;
        block = dynamic_cast<BLOCK_Compound_CS *>(BLOCK::FindOfKind(BLOCK::Wedge, 1));
        ASSERT_NE(block, nullptr);
        for (BLOCK *b = block->next; b; b = b->next) {
            slits.push_back({b, {b->ApertureX.Slits.Use, b->ApertureY.Slits.Use}});
            b->ApertureX.Slits.Use = b->ApertureY.Slits.Use = 0;
        }
        ASSERT_GT(block->Thickness(3), 0);
        block->ReactionMaterial = 1;
        window->CmRenewBlocks();
    }
    void TearDown() override
    {
        if (block) block->ReactionMaterial = 0;
        for (auto &[b, use] : slits) {
            b->ApertureX.Slits.Use = use.first;
            b->ApertureY.Slits.Use = use.second;
        }
        window->ClearCalculation();
        ProductionMaterialSettings = savedSettings;
        StartedWindowTest::TearDown();
    }
    // The row of the nucleus made by the mechanism; null when none.
    static const Ccalc *Row(int Z, int N, int mechanism)
    {
        for (int i = 0; i <= ResultTableLast; ++i)
            if (ResultTable[i]->Z == Z && ResultTable[i]->N == N &&
                ResultTable[i]->GetReaction() == mechanism)
                return ResultTable[i];
        return nullptr;
    }
};

} // namespace

TEST_F(ProductionBlockMethods, EveryMethodGivesTheProductItsYield)
{
    const char *names[3] = {"Distribution", "Gaussian", "Dispersion"};
    double rates[3] = {};
    for (int method = 0; method < 3; ++method) {
        SCOPED_TRACE(names[method]);
        window->ClearCalculation();
        ProductionMaterialSettings.method = method;
        CurrentFragment->Set(16, 26, -1);
        window->tableCallTransmissionNoshow();
        ASSERT_EQ(ParentLists[0].Size(), 1);
        EXPECT_TRUE(ParentLists[0][0].IsSameNucleus(Celement(16, 26)));
        D2calc *product = FindProductOf(ProductLists[0], Celement(16, 25));
        ASSERT_NE(product, nullptr);
        const double yield = product->CalculateAfterMaterial(false);
        ASSERT_GT(yield, 0);

        CurrentFragment->Set(16, 25, -1);
        window->tableCallTransmissionNoshow();
        const Ccalc *made = Row(16, 25, 9);
        ASSERT_NE(made, nullptr) << "no row of 41S made in the block";
        rates[method] = made->values[Ccalc::RateColumn];
        // Nothing cuts behind the wedge (the layers behind the last dipole
        // are not counted in the total): the rate is the block's yield.
        EXPECT_NEAR(rates[method], yield, 1e-6 * yield);
    }
    EXPECT_NEAR(rates[1], rates[0], 1e-6 * rates[0]);
    EXPECT_NEAR(rates[2], rates[0], 1e-6 * rates[0]);
}
