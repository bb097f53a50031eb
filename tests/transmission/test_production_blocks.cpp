// Production blocks: fragments that reach a reaction material behind the
// stripper are recorded there as primaries (once, with enough rate); the
// products of a production block start their transport there with the
// block's yield as their production rate. Products are put into the lists
// by hand.
#include "core/distributions/distribution_set.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reactions.h"

#include "tests/support/decay_mode_map.h"
#include "tests/transmission/transport_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class ProductionBlockTest : public TransportTest
{
protected:
    BLOCK_Compound_CS *p[3] = {};
    BLOCK *after = nullptr;
    ProductionMaterialRecord savedSettings;
    void SetUp() override
    {
        TransportTest::SetUp();
        savedSettings = ProductionMaterialSettings;
        ProductionMaterialSettings.threshold = 1e-7;
        ProductionMaterialSettings.method = 0;
        OptionsRecord->threshold = 1e-10;
        for (auto &m : p) {
            m = static_cast<BLOCK_Compound_CS *>(MakeBlock(BLOCK::Material, nullptr, nullptr));
            m->ReactionMaterial = 1;
            m->SetThickness(100, 3);
        }
        after = MakeBlock(BLOCK::Drift, "Q", nullptr);
        Layout();
    }
    void TearDown() override
    {
        ClearProductionLists();
        ChargeStateSearchActive = 0;
        ProductionMaterialSettings = savedSettings;
        TransportTest::TearDown();
    }
    // The fragment at block b: 100 MeV/u entering, 90 MeV/u leaving.
    static void Reach(Ccalc &f, BLOCK *b, int stage = 0)
    {
        const double p1 = f.MomentumFromEnergy(100), p2 = f.MomentumFromEnergy(90);
        b->EntranceMomentum->SetGaussian(-0.02 * p1, 0.02 * p1, p1, p1 * 0.002);
        b->ExitMomentum->SetGaussian(-0.02 * p2, 0.02 * p2, p2, p2 * 0.002);
        TakeProductionEntrance(f, b);
        TakeProductionExit(f, b);
        RecordProductionPrimary(f, b, stage);
    }
    // The first block of aluminium (100 mg/cm2), making 16 <= Z <= 20 of
    // the 48Ca beam.
    void AluminiumFirst()
    {
        p[0]->SetIngredientZ(0, 13, true);
        p[0]->SetThickness(100, 3);
        ProductionMaterialSettings.SetDaughterLimits(20, 28, 16, 22);
    }
    // The unreacted beam carried (mechanism 0), recorded as a parent where it
    // reaches a reaction material.
    static void CarryTheBeam()
    {
        OptionsRecord->Reaction = 0;
        Ccalc beam = Fragment(20, 28, 1);
        beam.SetBeamFlag(true);
        beam.Transport(nullptr, nullptr, 0, true, false);
    }
    // A product of production block k with its cross section, yield and a
    // Gaussian energy around 100 MeV/u.
    static D2calc &Product(int k, double sigma, double yield)
    {
        D2calc d(Celement(16, 26));
        d.meanCrossSection = sigma;
        d.energy = 100;
        d.yield = yield;
        d.bestXSpread = d.bestYSpread = 1;
        d.distributions.dist[SlotEnergy]->SetGaussian(-5, 5, 100, 1);
        for (int s : {SlotAngleX, SlotAngleY}) d.distributions.dist[s]->SetGaussian(-10, 10, 0, 3);
        for (int s : {SlotPositionX, SlotPositionY}) d.distributions.dist[s]->SetGaussian(-3, 3, 0, 1);
        return *ProductLists[k].AppendCopy(d);
    }
};

} // namespace

TEST_F(ProductionBlockTest, AFragmentReachingAReactionMaterialIsRecordedOnce)
{
    Ccalc f = Fragment(16, 26, 10);
    Reach(f, p[0]);
    ASSERT_EQ(ParentLists[0].Size(), 1);
    const P2calc &primary = ParentLists[0][0];
    // 10 mb in the 180 mg/cm2 target, every transmission 1.
    const double expected = Projectile->intensity[2] * 10 * Target()->AtomsPerMillibarn();
    EXPECT_NEAR(primary.rate, expected, expected * 1e-9);
    EXPECT_NEAR(primary.energy, 100, 0.01);
    EXPECT_NEAR(primary.exitEnergy, 90, 0.01);
    EXPECT_EQ(primary.mechanism, 0);
    Reach(f, p[0]);
    EXPECT_EQ(ParentLists[0].Size(), 1);

    // Below the threshold of 1e-7 pps (the display threshold is lower): not recorded.
    Ccalc rare = Fragment(17, 26, 1e-20);
    Reach(rare, p[0]);
    EXPECT_EQ(ParentLists[0].Size(), 1);
    // Not during a charge-state search.
    ChargeStateSearchActive = 1;
    Ccalc other = Fragment(15, 26, 10);
    Reach(other, p[0]);
    EXPECT_EQ(ParentLists[0].Size(), 1);
    ChargeStateSearchActive = 0;
    Reach(other, p[0]);
    EXPECT_EQ(ParentLists[0].Size(), 2);
}

TEST_F(ProductionBlockTest, ProductsOfTheSecondBlockArePrimariesInTheThirdOnlyWithTertiary)
{
    for (int tertiary : {0, 1}) {
        ProductionMaterialSettings.tertiary = tertiary;
        Ccalc f = Fragment(16, 26, 10);
        f.SetReaction(10);
        Reach(f, p[2]);
        EXPECT_EQ(ParentLists[2].Size(), tertiary);
    }
    // Its production rate: the cross section times the second block's atoms.
    const double expected = Projectile->intensity[2] * 10 * p[1]->AtomsPerMillibarn();
    EXPECT_NEAR(ParentLists[2][0].rate, expected, expected * 1e-9);
}

TEST_F(ProductionBlockTest, AProductStartsInItsBlockWithTheBlocksYield)
{
    OptionsRecord->Reaction = 9;
    const double yield = 1e4;
    Product(0, 10, yield);
    Ccalc f = Fragment(16, 26, 10);
    EXPECT_GT(f.Transport(nullptr, nullptr, 0, true, false), 0);
    const double n = p[0]->AtomsPerMillibarn();
    const double I = Projectile->intensity[2];
    const double unreacted = f.values[Target()->firstColumn + 5];
    EXPECT_NEAR(10 * n * I * unreacted, yield, yield * 1e-9);
    double rest = 1;
    for (BLOCK *b = p[0]; b; b = BLOCK::NextEnabled(b)) rest *= f.values[b->firstColumn];
    EXPECT_NEAR(f.values[Ccalc::RateColumn], yield * rest, yield * 1e-9);
    EXPECT_TRUE(Target()->TargetDistributionSet.HasContent());

    // A yield beyond what the block can make: the factor stays 1.
    ProductLists[0][0].yield = 1e30;
    Ccalc g = Fragment(16, 26, 10);
    g.Transport(nullptr, nullptr, 0, true, false);
    EXPECT_EQ(g.values[Target()->firstColumn + 5], 1);

    // No product entry: not calculated.
    ProductLists[0].Clear();
    Ccalc h = Fragment(16, 26, 10);
    EXPECT_EQ(h.Transport(nullptr, nullptr, 0, true, false), -777);
}

TEST_F(ProductionBlockTest, WithoutAReactionMaterialMechanism9GivesRateZero)
{
    for (auto *m : p) m->ReactionMaterial = 0;
    Layout();
    OptionsRecord->Reaction = 9;
    Product(0, 10, 1e4);
    Ccalc f = Fragment(16, 26, 10);
    EXPECT_EQ(f.Transport(nullptr, nullptr, 0, true, false), 0);
    EXPECT_EQ(f.values[Ccalc::RateColumn], 0);
}

// With an aluminium production block right after the stripper, the walk of
// the unreacted beam records the beam there as a parent and makes its
// products (EPAX 2.15 in aluminium); a product transported as mechanism 9
// starts with the block's yield of it.
TEST_F(ProductionBlockTest, TheBeamsProductsStartInTheBlockWithTheirYield)
{
    InstalledDecayModeMap chart;
    ASSERT_TRUE(chart.loaded);
    AluminiumFirst();
    CarryTheBeam();
    ASSERT_EQ(ParentLists[0].Size(), 1);
    const P2calc &parent = ParentLists[0][0];
    EXPECT_TRUE(parent.IsSameNucleus(Celement(20, 28)));
    EXPECT_GT(parent.products, 5);
    EXPECT_EQ(CountProductParents(ProductLists[0]), parent.products);

    // 44Ar (Z 18, N 26): its yield is the parent's rate times EPAX times the atoms.
    D2calc *product = FindProductOf(ProductLists[0], Celement(18, 26));
    ASSERT_NE(product, nullptr);
    const double yield = product->CalculateAfterMaterial(false);
    const double atoms = p[0]->AtomsPerMillibarn();
    EXPECT_NEAR(yield, parent.rate * product->meanCrossSection * atoms, 1e-9 * yield);

    OptionsRecord->Reaction = 9;
    Ccalc f = Fragment(18, 26, product->meanCrossSection);
    EXPECT_GT(f.Transport(nullptr, nullptr, 0, true, false), 0);
    const double unreacted = f.values[Target()->firstColumn + 5];
    ASSERT_LT(unreacted, 1); // not capped
    EXPECT_NEAR(product->meanCrossSection * atoms * Projectile->intensity[2] * unreacted, yield,
                1e-9 * yield);
}

// The three ways of carrying a product's distributions ("Distribution",
// "Gaussian" and "Dispersion") start the same product with the block's yield
// of it: 44Ar made of the 48Ca beam in the aluminium block. The "Gaussian"
// way keeps only mean, sigma and extent of each distribution and fills the
// start from them. Behind the block there are only layers without slits, so
// the shapes hardly matter: the rates agree within 1 %.
TEST_F(ProductionBlockTest, EveryMethodStartsTheProductWithItsYield)
{
    InstalledDecayModeMap chart;
    ASSERT_TRUE(chart.loaded);
    AluminiumFirst();
    double rates[3] = {};
    for (int method = 0; method < 3; ++method) {
        SCOPED_TRACE(method);
        ClearProductionLists();
        ProductionMaterialSettings.method = method;
        CarryTheBeam();
        ASSERT_EQ(ParentLists[0].Size(), 1);
        D2calc *product = FindProductOf(ProductLists[0], Celement(18, 26));
        ASSERT_NE(product, nullptr);
        const double yield = product->CalculateAfterMaterial(true);
        ASSERT_GT(yield, 0);

        OptionsRecord->Reaction = 9;
        Ccalc f = Fragment(18, 26, product->meanCrossSection);
        EXPECT_GT(f.Transport(nullptr, nullptr, 0, true, false), 0);
        rates[method] = f.values[Ccalc::RateColumn];
        // The rate is the yield times the transmissions from the block on.
        double rest = 1;
        for (BLOCK *b = p[0]; b; b = BLOCK::NextEnabled(b)) rest *= f.values[b->firstColumn];
        EXPECT_GT(rest, 0.5);
        EXPECT_NEAR(rates[method], yield * rest, 1e-6 * yield);
    }
    EXPECT_NEAR(rates[1], rates[0], 0.01 * rates[0]);
    EXPECT_NEAR(rates[2], rates[0], 0.01 * rates[0]);
}

// Carried apart ("Dispersion"), a product's intensity at each of its own
// abscissae is its parent's, read by straight lines between the parent's
// points (no parabola through three of them): 44Ar of the 48Ca beam in the
// aluminium block.
TEST_F(ProductionBlockTest, ACarriedApartProductReadsItsParentByStraightLines)
{
    InstalledDecayModeMap chart;
    ASSERT_TRUE(chart.loaded);
    AluminiumFirst();
    ProductionMaterialSettings.method = 2;
    CarryTheBeam();
    D2calc *product = FindProductOf(ProductLists[0], Celement(18, 26));
    ASSERT_NE(product, nullptr);
    ASSERT_GT(product->CalculateAfterMaterial(true), 0);
    ASSERT_EQ(product->entries.size(), 1u);
    const DistributionSet &own = *product->distributions.set;
    const distribution2 &parent = product->entries[0].distributions.set->Column(ColumnIntensity);
    const distribution2 &argument = own.Column(own.argument);
    const distribution2 &intensity = own.Column(ColumnIntensity);
    int between = 0;
    for (int j = 0; j <= argument.n; ++j) {
        const double x = argument.x[j];
        for (int i = 0; i < parent.n; ++i) {
            const double a = parent.x[i], b = parent.x[i + 1];
            if (!((x - a) * (x - b) < 0)) continue;
            const double line = parent.values[i] + (parent.values[i + 1] - parent.values[i]) * (x - a) / (b - a);
            EXPECT_NEAR(intensity.values[j], std::max(0.0, line), 1e-12 * std::fabs(line) + 1e-300) << j;
            ++between;
        }
    }
    EXPECT_GT(between, 4);
}

// A product of two parents carried apart ("Dispersion"): 44Ar made in the
// aluminium block of the 48Ca beam and of 46Ar from the target. Each part
// is carried alone, and the row sums them: a block's transmission is what
// of the parts reaching it passes it, each factor column the parts' own
// weighted by what of each reaches the block (its yield times the
// transmissions before). The parts are given factors of their own where the
// production starts (the target's transmission, its ninth column and a
// factor of the stripper), so that the sums differ from either part's.
TEST_F(ProductionBlockTest, AProductOfTwoParentsWeighsEveryFactorColumnOfItsParts)
{
    InstalledDecayModeMap chart;
    ASSERT_TRUE(chart.loaded);
    AluminiumFirst();
    ProductionMaterialSettings.method = 2;
    CarryTheBeam();
    Ccalc argon = Fragment(18, 28, 1e4); // a yield of 44Ar near the beam's
    argon.Transport(nullptr, nullptr, 0, true, false);
    ASSERT_EQ(ParentLists[0].Size(), 2);
    D2calc *product = FindProductOf(ProductLists[0], Celement(18, 26));
    ASSERT_NE(product, nullptr);
    product->CalculateAfterMaterial(true);

    OptionsRecord->Reaction = 9;
    Ccalc f = Fragment(18, 26, product->meanCrossSection);
    const std::vector<std::pair<int, double>> parts = ProductionPartsCarriedApart(f);
    ASSERT_EQ(parts.size(), 2u);
    const int target = Target()->firstColumn;
    ASSERT_GE(Target()->columnCount, 9);
    const int layer = Stripper()->firstColumn;
    // Per part: the target's transmission, its ninth column, the
    // stripper's fourth; set where the part starts in the block (the
    // blocks before it are not walked again).
    const double own[2][3] = {{0.6, 0.2, 0.3}, {0.95, 0.9, 0.8}};
    int started = 0;
    TransportStepObserver = [&](TransportStep s, BLOCK *, Ccalc &c, double r) {
        if (s == TransportStep::ProductionStart && started < 2) {
            c.values[target] = own[started][0];
            c.values[target + 8] = own[started][1];
            c.values[layer + 3] = own[started][2];
            ++started;
        }
        return r;
    };
    // The parts alone, as the product's transport carries them.
    std::vector<std::vector<double>> rows;
    for (const auto &part : parts) {
        Ccalc alone(f);
        const ProductionPartScope scope(part.first);
        alone.Transport(nullptr, nullptr, 0, true, false);
        rows.emplace_back(alone.values, alone.values + alone.valueCount);
    }
    ASSERT_EQ(started, 2);
    started = 0; // the product's own transport starts its parts in the same order
    f.Transport(nullptr, nullptr, 0, true, false);
    ASSERT_EQ(started, 2);
    EXPECT_NE(rows[0][target + 8], rows[1][target + 8]);
    EXPECT_NE(rows[0][layer + 3], rows[1][layer + 3]);

    // What of each part reaches a block, from its yield.
    double reaching[2] = {parts[0].second, parts[1].second};
    for (BLOCK *b = FirstBlock; b; b = b->next) {
        if (b->firstColumn < 0) continue;
        SCOPED_TRACE(b->name);
        const int first = b->firstColumn;
        const double total = reaching[0] + reaching[1];
        for (int j = 1; j < b->columnCount; ++j) {
            const double expected = (reaching[0] * rows[0][first + j] + reaching[1] * rows[1][first + j]) / total;
            EXPECT_NEAR(f.values[first + j], expected, 1e-12) << "column " << j;
        }
        const double passing = reaching[0] * rows[0][first] + reaching[1] * rows[1][first];
        EXPECT_NEAR(f.values[first], passing / total, 1e-12);
        reaching[0] *= rows[0][first];
        reaching[1] *= rows[1][first];
    }
    // The target's ninth column by hand: the parts reach it with their yields alone.
    const double y0 = parts[0].second, y1 = parts[1].second;
    EXPECT_NEAR(f.values[target + 8], (0.2 * y0 + 0.9 * y1) / (y0 + y1), 1e-12);
    EXPECT_GT(y1, 0.1 * y0); // both parts weigh
}
