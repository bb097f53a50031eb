// The cross-section fit of the abrasion-ablation excitation parameters in the
// started program: the installed options, set-up and grids as the main
// window loads them, the fit's conditions made as its dialog makes them.
// Cross sections made by the program's own cascade at <E*> a1 = 18 MeV and
// sigma a1 = 9 MeV (Z 17-20, spoilt by +-5 %) must be recovered from a start
// below and from one above.
#include "main_window_fixture.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/state/options_record.h"
#include "design/cs_fit.h"
#include "reactions/cs_fit_quality.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"
#include "tests/support/cs_fit_data.h"

#include <QTemporaryDir>

#include <iostream>

namespace {

class StartedCsFitTest : public StartedWindowTest
{
protected:
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        savedPolynomial = ExcitationPolynomial;
        savedMethod = EvapMethod;
        savedCrossSection = OptionsRecord ? OptionsRecord->CrossSection : 0;
        savedFitFile = OptionsRecord ? OptionsRecord->CrossSection_FitFile : 0;
        savedLine[0] = LocalLineKind;
        savedLine[1] = LocalLineFirst;
        savedLine[2] = LocalLineLast;
    }
    // What the fit and its conditions change is put back for the next test.
    void TearDown() override
    {
        if (UserCrossSections) UserCrossSections->Clear();
        ExcitationPolynomial = savedPolynomial;
        EvapMethod = savedMethod;
        if (OptionsRecord) {
            OptionsRecord->CrossSection = savedCrossSection;
            OptionsRecord->CrossSection_FitFile = savedFitFile;
        }
        LocalLineKind = savedLine[0];
        LocalLineFirst = savedLine[1];
        LocalLineLast = savedLine[2];
        StartedWindowTest::TearDown();
    }
    AAOptions savedPolynomial;
    int32_t savedMethod = 0, savedCrossSection = 0, savedFitFile = 0;
    int32_t savedLine[3] = {};
    static void SetExcitation(double e, double s)
    {
        ExcitationPolynomial.energyByRemoved = {0, e, 0};
        ExcitationPolynomial.sigmaByRemoved = {0, s, 0};
    }
    // The residues of the cascade down to Z = 17 at the excitation set, into
    // the user list as the measured data.
    static int FillListFromModel()
    {
        const int32_t ask = LastZAskMode;
        LastZAskMode = 3; // computed without asking
        LastZToCalculate = 17;
        CrossSectionDispatcher->CrossSection(Projectile->Z, Projectile->A - 1, -1, true);
        LastZAskMode = ask;
        UserCrossSections->Clear();
        return FillListFromCascade(*FragmentationCascade, *UserCrossSections);
    }
};
// Its cases that leave the window as they found it share one.
using StartedCsFitOnSharedWindow = StartedCsFitTest;

TEST_F(StartedCsFitOnSharedWindow, RecoversTheParametersFromBelowAndAbove)
{
    ASSERT_TRUE(Projectile && UserCrossSections && CrossSectionDispatcher);
    ASSERT_EQ(Projectile->Z, 20);
    ASSERT_EQ(Projectile->A, 48);
    MakeCsFitItems();
    ExcitationPolynomial.mode = 0;
    SetExcitation(18, 9);
    ASSERT_GE(FillListFromModel(), 20);
    ASSERT_EQ(FirstUnmetCsFitCondition(), 0);
    // The line the dialog compares along: the argon chain.
    LocalLineKind = 0;
    LocalLineFirst = LocalLineLast = 18;
    double truth = 0;
    {
        CrossSectionFit atTruth;
        atTruth.localLineValue = 18;
        truth = atTruth.EvaluateTarget();
    }
    ASSERT_GT(truth, 0);
    QTemporaryDir dir;
    const double starts[][2] = {{13, 6}, {23, 12}};
    for (const auto &start : starts) {
        SetExcitation(start[0], start[1]);
        CrossSectionFit fit;
        fit.localLineKind = 0;
        fit.localLineValue = 18;
        QString error;
        ASSERT_TRUE(fit.RunFit(dir.filePath("fit.mfit"), &error)) << error.toStdString();
        const double e = ExcitationPolynomial.energyByRemoved.c1, s = ExcitationPolynomial.sigmaByRemoved.c1;
        std::cout << "[ fit     ] started program, from " << start[0] << "/" << start[1]
                  << ": <E*> a1 = " << e << " MeV, sigma a1 = " << s << " MeV; target " << fit.initialTarget
                  << " -> " << fit.finalTarget << " (truth " << truth << ")" << std::endl;
        EXPECT_NEAR(e, 18, 0.05 * 18) << start[0];
        EXPECT_NEAR(s, 9, 0.05 * 9) << start[0];
        EXPECT_LE(fit.finalTarget, truth) << start[0];
    }
}

} // namespace
