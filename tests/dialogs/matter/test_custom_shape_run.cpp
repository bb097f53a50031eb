// The point-by-point custom-shape run on the start-up chain (D1 with slits,
// the wedge at its dispersive focus, D2 ending at the focal plane with its
// slit): the searched thickness brings every strip to the reference energy
// or position, extrapolation outside the slit window, the evaluation of a
// given profile, and the wedge put back after every run, a cancelled one too.
#include "tests/dialogs/matter/profile_chain_fixture.h"

#include "core/distributions/distribution.h"
#include "core/gui_services.h"
#include "dialogs/matter/tprofile_base_dlg.h"
#include "transmission/custom_shape.h"

#include <cmath>
#include <memory>

namespace {

// A gauge that cancels once it has been set to `after`.
class CancellingGauge : public ProgressGauge
{
public:
    explicit CancellingGauge(int afterIn) : after(afterIn) {}
    void Start(const QString &, const QString &, int, int, int, int) override {}
    void SetValue(int value) override
    {
        ++calls;
        if (calls >= after) cancelled = true;
    }
    bool Cancelled() const override { return cancelled; }
    void Stop() override {}
    int after, calls = 0;
    bool cancelled = false;
};

class CustomRunTest : public ProfileChainTest
{
protected:
    void SetUp() override
    {
        ProfileChainTest::SetUp();
        NPwedge = 64;
        record = std::make_unique<BLOCK_Wedge_Dlg>(wedge);
        record->CalcLimits();
        record->LastBlock = d2;
        TProfileBaseDlg::FormulaWedgeAngles(*record);
        profile = std::make_unique<DegraderProfile>(1);
        profile->Create(NPwedge, 150, 300, true);
    }
    // The run set up as the dialog does for a search in mode.
    std::unique_ptr<CustomShapeRun> Search(CustomShapeRun::Mode mode, ProgressGauge *gauge = nullptr)
    {
        auto run = std::make_unique<CustomShapeRun>(wedge, d2, record->slitLow, record->slitHigh);
        run->mode = mode;
        run->centreMicrons = wedge->material->Thickness(2);
        run->startThickness = wedge->material->Thickness(6);
        const double strip = profile->Thickness->step / CustomStripDivisor(profile->Thickness->n);
        run->trialStep = CustomTrialStep(wedge->material->Thickness(7),
                                         mode == CustomShapeRun::Achromatic ? record->achromaticFormula
                                                                            : record->monochromaticFormula,
                                         strip);
        run->Run(*profile, gauge);
        return run;
    }
    // The wedge's settings a run must leave as they were.
    struct WedgeState
    {
        double minus, plus, angle, mg, density;
        int use, mode, unit;
        explicit WedgeState(BLOCK_Wedge *w)
            : minus(w->ApertureX.Slits.MinusEdge), plus(w->ApertureX.Slits.PlusEdge), angle(w->WedgeAngleValue),
              mg(w->material->Thickness(3)), density(w->material->density), use(w->ApertureX.Slits.Use),
              mode(w->ProfileMode), unit(w->material->Unit())
        {
        }
        void Expect(BLOCK_Wedge *w, const char *when) const
        {
            EXPECT_EQ(w->ApertureX.Slits.MinusEdge, minus) << when;
            EXPECT_EQ(w->ApertureX.Slits.PlusEdge, plus) << when;
            EXPECT_EQ(w->ApertureX.Slits.Use, use) << when;
            EXPECT_EQ(w->WedgeAngleValue, angle) << when;
            EXPECT_EQ(w->ProfileMode, mode) << when;
            EXPECT_DOUBLE_EQ(w->material->Thickness(3), mg) << when;
            EXPECT_EQ(w->material->density, density) << when;
            EXPECT_EQ(w->material->Unit(), unit) << when;
        }
    };
    std::unique_ptr<BLOCK_Wedge_Dlg> record;
    std::unique_ptr<DegraderProfile> profile;
};

bool Inside(const BLOCK_Wedge_Dlg &r, double x)
{
    return r.slitLow <= x && x <= r.slitHigh;
}

TEST_F(CustomRunTest, MonochromaticPointsReachTheReferenceEnergy)
{
    wedge->WedgeAngleValue = 2.5;
    wedge->ApertureX.Slits.Use = 0;
    const WedgeState before(wedge);
    ASSERT_EQ(record->slitLow, -10); // D1's slits make the window
    ASSERT_GT(record->monochromaticFormula, 0);
    auto run = Search(CustomShapeRun::Monochromatic);
    before.Expect(wedge, "monochromatic");
    ASSERT_TRUE(run->centreTransmitted);
    EXPECT_FALSE(run->cancelled);
    EXPECT_EQ(run->strip, 300.0 / 64 / 2);
    const distribution &E = *run->results[CustomShapeRun::MeanE];
    const distribution &t = *run->results[CustomShapeRun::ThicknessMm];
    int inside = 0;
    for (int i = 0; i <= E.n; ++i) {
        if (!Inside(*record, E.Abscissa(i))) continue;
        ++inside;
        EXPECT_NEAR(E.values[i], run->refEnergy, 1e-3 * run->refEnergy) << E.Abscissa(i);
    }
    EXPECT_EQ(inside, 5); // -9.375 .. 9.375 mm
    // The thickness falls towards the low-momentum side, by the slope that
    // the range-energy formula gives (within 10 %).
    const double angle = run->AngleAtZero();
    std::printf("monochromatic: %.3f mrad at X = 0, formula %.3f mrad\n", angle,
                record->monochromaticFormula);
    EXPECT_NEAR(angle, record->monochromaticFormula, 0.1 * record->monochromaticFormula);
    EXPECT_GT(t.values[E.n], t.values[0]);

    // Outside the window each point continues the straight line through its
    // two neighbours on the centre side.
    const int k = E.NearestIndex(record->slitHigh) + 1; // first point above the window
    ASSERT_FALSE(Inside(*record, E.Abscissa(k)));
    for (int i : {k, k + 5, E.n}) {
        const double line = 2 * t.values[i - 1] - t.values[i - 2];
        EXPECT_NEAR(t.values[i], line, 1e-9) << i;
        EXPECT_NEAR(E.values[i], 2 * E.values[i - 1] - E.values[i - 2], 1e-9) << i;
    }
    const int low = E.NearestIndex(record->slitLow) - 1;
    EXPECT_NEAR(t.values[low], 2 * t.values[low + 1] - t.values[low + 2], 1e-9);
    EXPECT_NEAR(t.values[0], 2 * t.values[1] - t.values[2], 1e-9);
}

TEST_F(CustomRunTest, AchromaticPointsMeetTheReferencePosition)
{
    auto run = Search(CustomShapeRun::Achromatic);
    ASSERT_TRUE(run->centreTransmitted);
    const distribution &X = *run->results[CustomShapeRun::MeanX];
    for (int i = 0; i <= X.n; ++i) {
        if (!Inside(*record, X.Abscissa(i))) continue;
        EXPECT_NEAR(X.values[i], run->refPosition, 0.05) << X.Abscissa(i);
    }
    std::printf("achromatic: %.3f mrad at X = 0, formula %.3f mrad\n", run->AngleAtZero(),
                record->achromaticFormula);
    // The rebuilt profile: micrometres, a flat foil of the minimum thickness
    // tilted to make the path thickness.
    run->RebuildProfile(*profile);
    const distribution &T = *profile->Thickness;
    double lowest = 1e30;
    for (int i = 0; i <= T.n; ++i) lowest = std::min(lowest, T.values[i]);
    EXPECT_NEAR(run->minimum, std::max(0.001, lowest), 1e-9);
    const int z = run->zeroIndex;
    EXPECT_NEAR(T.values[z], 1000 * run->results[CustomShapeRun::ThicknessMm]->values[z], 1e-9);
    EXPECT_NEAR(std::cos(std::atan(profile->Tangent->values[z])), run->minimum / T.values[z], 1e-12);
}

TEST_F(CustomRunTest, ACancelledRunKeepsItsPointsAndRestoresTheWedge)
{
    wedge->ApertureX.Slits.Use = 1;
    wedge->ApertureX.Slits.SetEdges(-40, 40, 0, 0);
    wedge->WedgeAngleValue = -1.5;
    record->CalcLimits();
    const WedgeState before(wedge);
    // The working profile holds 2 mm everywhere before the run.
    for (int i = 0; i <= profile->Thickness->n; ++i) profile->Thickness->values[i] = 2000;
    CancellingGauge gauge(3); // the third point is not done
    auto run = Search(CustomShapeRun::Monochromatic, &gauge);
    before.Expect(wedge, "cancelled");
    EXPECT_TRUE(run->cancelled);
    const distribution &t = *run->results[CustomShapeRun::ThicknessMm];
    const distribution &E = *run->results[CustomShapeRun::MeanE];
    const int z = run->zeroIndex;
    // Done: X = 0 and the point below; the rest keeps 2 mm and zeros.
    EXPECT_NEAR(E.values[z], run->refEnergy, 1e-3 * run->refEnergy);
    EXPECT_GT(E.values[z - 1], 0);
    for (int i : {0, z - 2, z + 1, t.n}) {
        EXPECT_EQ(t.values[i], 2) << i;
        EXPECT_EQ(E.values[i], 0) << i;
    }
    run->RebuildProfile(*profile);
    EXPECT_EQ(profile->Thickness->values[z + 1], 2000);
}

TEST_F(CustomRunTest, AnEvaluationKeepsTheProfileAndSkippingKeepsTheCentre)
{
    // A flat 1000 mg/cm2 profile: every strip inside the window has the
    // centre's energy only where the beam momentum matches; without energies
    // every point has the centre's six values.
    const double um = wedge->material->Thickness(2);
    for (int i = 0; i <= profile->Thickness->n; ++i) profile->Thickness->values[i] = um;
    const WedgeState before(wedge);
    for (bool energies : {true, false}) {
        CustomShapeRun run(wedge, d2, record->slitLow, record->slitHigh);
        run.mode = CustomShapeRun::Evaluate;
        run.calcEnergies = energies;
        run.centreMicrons = um;
        run.Run(*profile, nullptr);
        before.Expect(wedge, energies ? "evaluate" : "skip");
        ASSERT_TRUE(run.centreTransmitted);
        const distribution &t = *run.results[CustomShapeRun::ThicknessMm];
        const distribution &E = *run.results[CustomShapeRun::MeanE];
        for (int i = 0; i <= t.n; ++i) EXPECT_NEAR(t.values[i], um / 1000, 1e-12) << i;
        EXPECT_NEAR(E.values[run.zeroIndex], run.refEnergy, 1e-9 * run.refEnergy);
        if (energies) {
            // A flat degrader keeps the momentum spread: the high side arrives faster.
            EXPECT_GT(E.values[run.zeroIndex + 2], E.values[run.zeroIndex - 2]);
        } else {
            for (int i = 0; i <= t.n; ++i) EXPECT_EQ(E.values[i], run.refEnergy) << i;
        }
        EXPECT_NEAR(run.AngleAtZero(), 0, 1e-9);
    }
}

} // namespace
