// Products of a production block carried through the separator with its
// slits in place, on the real engine in the started main window with its
// installed set-up (48Ca at 140 MeV/u on beryllium, tuned to 42S16+): a
// 100 mg/cm2 aluminium foil right behind the stripper is made a reaction
// material; a rate run of 48Ca records the beam there, then 42S runs as made
// in the foil. The independent route to the same numbers: 42S made by the
// beam at the foil's entrance energy in a 100 mg/cm2 aluminium target
// (projectile fragmentation), through the same tune.
#include "main_window_fixture.h"

#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/matrix.h"
#include "optics/calculated_fragment.h"
#include "reactions/production_records.h"
#include "reactions/secondary_reaction_settings.h"
#include "transmission/mc_transmission.h"
#include "transmission/result_table.h"

#include <cmath>
#include <map>

namespace {

class ProductionBlockSlits : public StartedWindowTest
{
protected:
    ProductionMaterialRecord savedSettings;
    BLOCK_M *foil = nullptr;

    void SetUp() override
    {
        StartedWindowTest::SetUp();
        savedSettings = ProductionMaterialSettings;
    }
    void TearDown() override
    {
        delete foil;
        window->ClearCalculation();
        ProductionMaterialSettings = savedSettings;
        StartedWindowTest::TearDown();
    }
    // With the chain as it now is and the method, a rate run of the parent
    // (Z, N) records it in production block 1, whose daughters reach down to
    // lowestZ, lowestN.
    void RecordParent(int method, int Z, int N, int lowestZ, int lowestN)
    {
        window->CmRenewBlocks();
        ProductionMaterialSettings.method = method;
        ProductionMaterialSettings.SetDaughterLimits(Z, N, lowestZ, lowestN);
        CurrentFragment->Set(Z, N, -1);
        window->tableCallTransmissionNoshow();
        EXPECT_EQ(ParentLists[0].Size(), 1);
    }
    // The row of the nucleus made by the mechanism; null when none.
    static const Ccalc *Row(int Z, int N, int mechanism)
    {
        for (int i = 0; i <= ResultTableLast; ++i)
            if (ResultTable[i]->Z == Z && ResultTable[i]->N == N && ResultTable[i]->GetReaction() == mechanism)
                return ResultTable[i];
        return nullptr;
    }
    // The transmission behind the block to the last optical one (where the
    // row's total ends).
    static double Behind(const Ccalc &row, BLOCK *from)
    {
        double product = 1;
        for (BLOCK *b = BLOCK::NextEnabled(from); b; b = BLOCK::NextEnabled(b)) {
            if (!BLOCK::HasOpticalFrom(b, true)) break;
            product *= row.values[b->firstColumn];
        }
        return product;
    }
};

// The figures of one way to 42S behind the stripper.
struct Route
{
    double yield = 0;    // pps made (the production block's yield; 0 for the target route)
    double rate = 0;     // pps at the end
    double behind = 0;   // transmission from the stripper (or the block) to the end
    double sigmaP = 0;   // momentum sigma over mean at Dipole 1's entrance
    double entrance = 0; // MeV/u of the beam at the block's entrance
    const Ccalc *row = nullptr;
};

class ProductionBlockThroughSlits : public ProductionBlockSlits
{
protected:
    // The foil behind the stripper as production block 1, the method, the
    // daughter limits Z 14-20, N 18-28; a rate run of 48Ca records the beam
    // there, then 42S runs as made in the foil.
    Route ThroughFoil(int method)
    {
        Route r;
        window->ClearCalculation();
        delete foil;
        foil = new BLOCK_M(BLOCK::Material, nullptr, 13, StripperBlock);
        foil->SetThickness(100, 3);
        foil->ReactionMaterial = 1;
        RecordParent(method, 20, 28, 14, 18);
        if (ParentLists[0].Empty()) return r;
        r.entrance = ParentLists[0][0].energy;
        CurrentFragment->Set(16, 26, -1);
        window->tableCallTransmissionNoshow();
        D2calc *product = FindProductOf(ProductLists[0], Celement(16, 26));
        EXPECT_NE(product, nullptr);
        if (!product) return r;
        r.yield = product->CalculateAfterMaterial(false);
        Measure(r, 9, foil);
        return r;
    }
    // The row of 42S made by the mechanism: its rate, its transmission
    // behind the block, the momentum width at Dipole 1's entrance.
    static void Measure(Route &r, int mechanism, BLOCK *from)
    {
        r.row = Row(16, 26, mechanism);
        EXPECT_NE(r.row, nullptr);
        if (!r.row) return;
        r.rate = r.row->values[Ccalc::RateColumn];
        r.behind = Behind(*r.row, from);
        distribution *p = BLOCK::FindOfKind(BLOCK::Dipole, 1)->EntranceMomentum;
        r.sigmaP = p->Sigma() / p->Mean();
    }
    // The independent route: 42S made by the beam at that energy in a
    // 100 mg/cm2 aluminium target (projectile fragmentation), the same tune.
    Route InTarget(double energy)
    {
        Route r;
        window->ClearCalculation();
        EXPECT_NE(foil, nullptr);
        if (!foil) return r;
        auto *target = static_cast<BLOCK_Compound_CS *>(TargetBlock);
        *target->material = *foil->material;
        target->SetThickness(100, 3);
        delete foil;
        foil = nullptr;
        Projectile->energy = energy;
        window->CmRenewBlocks();
        CurrentFragment->Set(16, 26, -1);
        window->tableCallTransmissionNoshow();
        Measure(r, 0, StripperBlock);
        return r;
    }
};

} // namespace

TEST_F(ProductionBlockThroughSlits, EveryMethodCarriesTheProductsMomentumSpread)
{
    Route made[3];
    for (int method = 0; method < 3; ++method) made[method] = ThroughFoil(method);
    ASSERT_GT(made[0].entrance, 0);
    const Route ref = InTarget(made[0].entrance);
    ASSERT_GT(ref.behind, 0);
    // The width of the product's momentum: Goldhaber's sigma0 of 90 MeV/c
    // (Phys. Lett. 53B (1974) 306) for 42 nucleons out of 48 gives
    // 90 sqrt(42 x 6 / 47) = 208 MeV/c, 0.98 % of the 21200 MeV/c of 42S at
    // 128 MeV/u; the target route gives 0.89 %.
    const double goldhaber = 90 * std::sqrt(42.0 * 6 / 47) / 21200;
    EXPECT_NEAR(ref.sigmaP, goldhaber, 0.3 * goldhaber);
    const char *names[3] = {"Distribution", "Gaussian", "Dispersion"};
    for (int method = 0; method < 3; ++method) {
        SCOPED_TRACE(names[method]);
        const Route &r = made[method];
        ASSERT_GT(r.yield, 0);
        EXPECT_NEAR(r.sigmaP, ref.sigmaP, 0.3 * ref.sigmaP);
        EXPECT_NEAR(r.sigmaP, goldhaber, 0.3 * goldhaber);
        // The share of the yield that passes the slits ("Dispersion" lost a
        // third of it at the second dipole while its spread rode in the
        // points' spread columns).
        EXPECT_NEAR(r.rate / r.yield, ref.behind, 0.1 * ref.behind);
    }
}

TEST_F(ProductionBlockThroughSlits, MonteCarloDrawsTheDispersionProductWithItsSpread)
{
    const Route r = ThroughFoil(2);
    ASSERT_NE(r.row, nullptr);
    ASSERT_GT(r.yield, 0);
    BLOCK *d2 = BLOCK::FindOfKind(BLOCK::Dipole, 2);
    ASSERT_NE(d2, nullptr);
    MCtransmission run(*r.row, 9, MClocation(0, d2, d2, d2), MClocation(2, d2, d2, d2), nullptr, false, false);
    ASSERT_EQ(run.Prepare(), 1);
    const int events = 20000;
    int passed = 0;
    std::map<int, int> codes;
    for (int i = 0; i < events; ++i) {
        double x, y;
        const int c = run.TraceEvent(x, y);
        ++codes[c];
        if (c >= 0) ++passed;
    }
    // Every ion starts in the foil: none is lost there for want of a start.
    EXPECT_EQ(codes[MCtransmission::NoProductionSampler], 0);
    EXPECT_EQ(codes[MCtransmission::NoEnergy], 0);
    // The share that passes is the analytical row's within 3 % (20000
    // ions: 0.4 % statistical) and the independent route's within 10 %.
    const double share = double(passed) / events;
    const double analytical = r.rate / r.yield;
    EXPECT_NEAR(share, analytical, 0.03 * analytical);
    const Route ref = InTarget(r.entrance);
    EXPECT_NEAR(share, ref.behind, 0.1 * ref.behind);
}

namespace {

// The wedge made a production block: 42S, the tuned fragment, reaches it and
// makes 41S there; 41S made in the target reaches it too, and 40S is made
// there by both. The products pass the second half with the slits on.
class ProductionInWedge : public ProductionBlockSlits
{
protected:
    BLOCK_Compound_CS *wedge = nullptr;
    uint8_t savedFlag = 0;

    void SetUp() override
    {
        ProductionBlockSlits::SetUp();
        wedge = dynamic_cast<BLOCK_Compound_CS *>(BLOCK::FindOfKind(BLOCK::Wedge, 1));
        if (wedge) savedFlag = wedge->ReactionMaterial;
    }
    void TearDown() override
    {
        if (wedge) wedge->ReactionMaterial = savedFlag;
        ProductionBlockSlits::TearDown();
    }
    // By the method: the rates of 41S and 40S made in the wedge (0 for no
    // row), the yield of 41S and that of 40S made by 41S (pps); made, when
    // given, the whole yields of 41S and 40S in the wedge.
    void Rates(int method, double rates[2], double yields[2], double *made = nullptr)
    {
        window->ClearCalculation();
        wedge->ReactionMaterial = 1;
        RecordParent(method, 16, 26, 16, 22);
        for (int k = 0; k < 2; ++k) {
            CurrentFragment->Set(16, 25 - k, -1);
            window->tableCallTransmissionNoshow();
            const Ccalc *row = Row(16, 25 - k, 9);
            rates[k] = row ? row->values[Ccalc::RateColumn] : 0;
        }
        const D2calc *made41 = FindProductOf(ProductLists[0], Celement(16, 25));
        const D2calc *made40 = FindProductOf(ProductLists[0], Celement(16, 24));
        yields[0] = made41 ? made41->yield : 0;
        yields[1] = 0;
        if (made40)
            for (const P2D &e : made40->entries)
                if (e.parent && e.parent->Z == 16 && e.parent->N == 25) yields[1] += e.yield;
        if (made) {
            made[0] = yields[0];
            made[1] = made40 ? made40->yield : 0;
        }
    }
    // The momentum window of the second dipole's slits for a product made in
    // the wedge (a fraction): the second stage takes a place x in the wedge
    // and a rigidity offset d from its tune to x R11 + d D at the slits, with
    // R11 and D from the first-order matrices from the target to the wedge
    // (w) and to the dipole (f): R11 = R11f / R11w, D = R16f - R11 R16w.
    double SlitWindow() const
    {
        BLOCK *d2 = BLOCK::FindOfKind(BLOCK::Dipole, 2);
        OPTICAL_MATRIX w, f;
        wedge->CumulativeMatrix(&w);
        d2->CumulativeMatrix(&f);
        const double R11 = f.Elements[0][0] / w.Elements[0][0];
        const double D = f.Elements[0][5] - R11 * w.Elements[0][5]; // mm per %
        return std::fabs(d2->ApertureX.Slits.Width()) / 2 / D / 100;
    }
};

// The share of a product that the slits pass, by hand. Behind the
// achromatic second stage (R11 D1 = -D for the places the first stage
// dispersed) a product made in the wedge sits at its rigidity offset from
// the parent whatever its place there, spread by the reaction's momentum
// alone; the slits take the Gaussian's tail within +-window of the tune.
// The offset: the mass ratio Ad/Ap at the parent's velocity times the
// fragment's velocity v_f/v_p = sqrt(1 - 8 MeV (Ap - Ad) / (Ap E)) (Borrel
// et al., Z. Phys. A 314 (1983) 191), dp/p = gamma^2 dv/v; the width:
// Goldhaber's sigma0 = 90 MeV/c (Phys. Lett. 53B (1974) 306) times
// sqrt(Ad (Ap - Ad) / (Ap - 1)), boosted by gamma, over the product's
// momentum Ad x 931.494 MeV x beta gamma. E in MeV/u.
double TailShare(double Ap, double Ad, double E, double window)
{
    const double u = 931.494, gamma = 1 + E / u, bg = std::sqrt(gamma * gamma - 1);
    const double dv = std::sqrt(1 - 8 * (Ap - Ad) / (Ap * E)) - 1;
    const double offset = 1 - Ad / Ap * (1 + gamma * gamma * dv);
    const double sigma = 90 * std::sqrt(Ad * (Ap - Ad) / (Ap - 1)) * gamma / (Ad * u * bg);
    return 0.5 * (std::erfc((offset - window) / (sigma * M_SQRT2)) - std::erfc((offset + window) / (sigma * M_SQRT2)));
}

} // namespace

TEST_F(ProductionInWedge, EveryMethodCarriesWhatTheWedgeMakes)
{
    ASSERT_NE(wedge, nullptr);
    double rates[3][2], yields[3][2], made[3][2];
    for (int method = 0; method < 3; ++method) Rates(method, rates[method], yields[method], made[method]);
    // A rate cannot exceed the product's yield in the wedge (the block's
    // list of products, whatever the method). 41S lies 2.4 % below
    // its parent in magnetic rigidity, 40S as much below 41S and twice that
    // below 42S, so the slits behind the wedge pass only the far tails, which
    // every method must carry. ("Dispersion" passed none of 41S while the
    // ions of one energy, spread across the wedge, were all sent to their
    // mean position; "Gaussian" none of 40S while it filled its Gaussian to
    // 3 sigma, the tune lying more than 3 sigma out.)
    ASSERT_GT(rates[0][0], 0);
    ASSERT_GT(rates[0][1], 0);
    ASSERT_GT(yields[2][0], 0);
    ASSERT_GT(yields[2][1], 0);
    const char *names[3] = {"Distribution", "Gaussian", "Dispersion"};
    for (int method = 0; method < 3; ++method) {
        SCOPED_TRACE(names[method]);
        ASSERT_GT(made[method][0], 0);
        ASSERT_GT(made[method][1], 0);
        EXPECT_GT(rates[method][0], 0);
        EXPECT_LT(rates[method][0], made[method][0]);
        EXPECT_GT(rates[method][1], 0);
        EXPECT_LT(rates[method][1], made[method][1]);
    }
    // "Gaussian" describes the energy spectrum that "Distribution" carries
    // whole by its mean and sigma: the same tails within a factor 3.
    for (int k = 0; k < 2; ++k) {
        EXPECT_GT(rates[1][k], rates[0][k] / 3) << 41 - k;
        EXPECT_LT(rates[1][k], rates[0][k] * 3) << 41 - k;
    }
    // "Dispersion" keeps each ion's energy with its place in the wedge, which
    // the achromatic second stage undoes: 41S made by 42S and 40S made by 41S
    // reach the slits at their rigidity offsets from their parents alone,
    // 4.5 reaction widths out. (The two other methods lose that
    // correlation: the first stage's whole spread reaches the slits and
    // passes orders of magnitude more.)
    // The hand estimate of the share that passes leaves out the slits of the
    // other plane (the reaction's transverse momentum widens the angles: 0.6
    // passes there) and the straggling and the depth of the reaction in the
    // wedge; 4.5 widths out, 2 % more width or 0.7 mm of offset at the slits
    // change the tail by 1.5: the share lies within a factor 5 below it and
    // 1.5 above.
    const double window = SlitWindow();
    const double hand41 = TailShare(42, 41, 131, window), hand40 = TailShare(41, 40, 132.5, window);
    const double share41 = rates[2][0] / yields[2][0];
    EXPECT_GT(share41, hand41 / 5);
    EXPECT_LT(share41, hand41 * 1.5);
    // 40S made by 42S, 4.9 % off and 7 widths out, passes 1e-11 by the same
    // estimate: the rate of 40S is that of its part made by 41S, whose share
    // is 41S's by the hand estimates' ratio (0.87), within a factor 2 (the
    // two products differ by one nucleon in the same wedge: what the
    // estimates leave out changes both alike), and its own hand estimate's
    // within the factors above. Each parent's part must be carried with its
    // own places: with one set, where the part made by 42S (with the wider
    // spread of two nucleons removed) gave more at an energy, that energy
    // took the places of 42S and the ions made by 41S there passed as if
    // made in the middle of the wedge (below a tenth of the hand estimate);
    // merged into one wide spectrum at each place, three orders of magnitude
    // above it.
    const double share40 = rates[2][1] / yields[2][1];
    EXPECT_GT(share40, share41 * hand40 / hand41 / 2);
    EXPECT_LT(share40, share41 * hand40 / hand41 * 2);
    EXPECT_GT(share40, hand40 / 5);
    EXPECT_LT(share40, hand40 * 1.5);
}

