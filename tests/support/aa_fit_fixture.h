// Fixture of the cross-section fit tests: the installed chart and AME2016
// masses, a beryllium target, a 48Ca beam of 140 MeV/u, projectile
// fragmentation with abrasion-ablation and the polynomial excitation model
// (<E*> = a1 d, sigma = a1 sqrt(d)), a cascade down to Z = 17 on a coarse
// grid, and an empty user cross-section list of its own. Every global the
// fits touch is restored on tear-down.
#pragma once

#include "core/crosssections/user_cross_sections.h"
#include "files/cs_fit_settings.h"
#include "files/global_state.h"
#include "reactions/cascade_conditions.h"
#include "reactions/cs_fit_quality.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"
#include "tests/support/cascade_fixture.h"
#include "tests/support/cs_fit_data.h"

#include <memory>

class AAFitTest : public CascadeTest
{
protected:
    void SetUp() override
    {
        CascadeTest::SetUp();
        savedPolynomial = ExcitationPolynomial;
        savedExcitation = ExcitationOptions;
        savedFactor = AA_factor;
        savedLevmar = LevmarSettings;
        savedSelection = CsFitSelection::Current();
        savedList = UserCrossSections;
        savedDataFit = DataFitSettings;
        savedLine[0] = LocalLineKind;
        savedLine[1] = LocalLineFirst;
        savedLine[2] = LocalLineLast;
        UserCrossSections = list.get();
        DataFitSettings = &dataFit;
        OptionsRecord->Reaction = 0;
        OptionsRecord->CrossSection = 0;
        OptionsRecord->CrossSection_FitFile = 1;
        CreateCrossSectionDispatcher(nullptr);
        // The last Z is asked for (and a stored answer of 5 taken when
        // nobody can be asked); the fit must use its own.
        LastZAskMode = 1;
        LastZInput = 5;
        LastZToCalculate = 17;
        NPevaporation = 8;
        EvapMethod = 2;
        ExcitationPolynomial.SetDefaults();
        ExcitationPolynomial.mode = 0;
        ExcitationOptions.Thermalization = 0;
        AA_factor = 1;
        LocalLineKind = 0;
        LocalLineFirst = LocalLineLast = 18;
    }
    void TearDown() override
    {
        ExcitationPolynomial = savedPolynomial;
        ExcitationOptions = savedExcitation;
        AA_factor = savedFactor;
        LevmarSettings = savedLevmar;
        savedSelection.Apply();
        UserCrossSections = savedList;
        DataFitSettings = savedDataFit;
        LocalLineKind = savedLine[0];
        LocalLineFirst = savedLine[1];
        LocalLineLast = savedLine[2];
        CascadeTest::TearDown();
    }
    // The excitation model <E*> = e d, sigma = s sqrt(d).
    static void SetExcitation(double e, double s)
    {
        ExcitationPolynomial.energyByRemoved = {0, e, 0};
        ExcitationPolynomial.sigmaByRemoved = {0, s, 0};
    }
    // Brings the cached cascade down to Z = 17 up to date with the model as
    // it stands (a comparison outside the fits leaves the last Z at 130).
    static void Calculate()
    {
        const int32_t ask = LastZAskMode;
        LastZAskMode = 3; // no question
        LastZToCalculate = 17;
        CrossSectionDispatcher->CrossSection(Projectile->Z, Projectile->A - 1, -1, true);
        LastZAskMode = ask;
    }
    // The cached cascade's residues of Z 17-20 into the user list.
    int FillListFromModel()
    {
        Calculate();
        return FillListFromCascade(*FragmentationCascade, *list);
    }

    std::unique_ptr<CrossSectionList> list = std::make_unique<CrossSectionList>();
    DataFitRecord dataFit;
    AAOptions savedPolynomial;
    ExcitationSettings savedExcitation;
    double savedFactor = 1;
    LevmarRecord savedLevmar;
    CsFitSelection savedSelection;
    CrossSectionList *savedList = nullptr;
    DataFitRecord *savedDataFit = nullptr;
    int32_t savedLine[3] = {};
};
