/*
 * Gives a fragment's production cross section in the target and, for reaction 0, in the stripper.
 * The reaction number picks the source: a fixed or listed value, a product list, the beam itself,
 * or the user list with the dispatcher as fallback.
 */
#include "reactions/fragment_cross_sections.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "reactions/production_cs.h"
#include "reactions/production_records.h"

#include <algorithm>

namespace {

double AtomsPerMb(const BLOCK *block)
{
    return block && block->material ? block->material->AtomsPerMillibarn() : 0.0;
}

// found tells a listed 0 from a missing entry, which also returns 0.
double UserValue(const Celement &nucleus, int code, bool &found)
{
    found = false;
    if (!UserCrossSections) return 0;
    const int i = UserCrossSections->Find(nucleus, code);
    if (i < 0) return 0;
    found = true;
    return UserCrossSections->CrossSectionAt(i);
}

} // namespace

void FragmentProductionCS(double &target, double &stripper, const Celement *fragment)
{
    // stripper carries a request on entry, so it must be read before both outputs are zeroed.
    const bool targetOnly = stripper == TargetCrossSectionOnly;
    target = stripper = 0;
    const Celement *nucleus = fragment ? fragment : CurrentFragment;
    if (!nucleus || !OptionsRecord) return;
    const int m = OptionsRecord->Reaction;
    const bool fromList = OptionsRecord->CrossSection_FitFile == 1;
    bool found = false;
    if (m == 8) {
        target = 1;
        const double v = fromList ? UserValue(*nucleus, 8, found) : 0;
        if (found && v >= 0) target = v;
        return;
    }
    if (m >= 9 && m <= 11) {
        const D2calc *product = FindProductOf(ProductLists[m - 9], *nucleus);
        target = product ? product->meanCrossSection : 0;
        return;
    }
    // The inverse thickness makes cross section times atoms equal 1: 0.02 atoms per mb gives 50
    // mb.
    if (Ccalc::NewRowIsBeam(nucleus->Z, nucleus->N)) {
        const double t = AtomsPerMb(TargetBlock), s = AtomsPerMb(StripperBlock);
        target = t > 0 ? 1 / t : 1;
        stripper = s > 0 ? 1 / s : 0;
        return;
    }
    const double v = fromList ? UserValue(*nucleus, m, found) : 0;
    if (found)
        target = v == 0 ? 1e-99 : v;
    else
        target = CrossSectionDispatcher ? CrossSectionDispatcher->CrossSectionOf(*nucleus, -1, true) : 0;
    // A tiny positive value replaces 0, so the target result here is not exactly zero.
    if (target == 0) target = 1e-99;
    if (m != 0 || targetOnly || !TargetBlock || !StripperBlock || !StripperBlock->material ||
        !CrossSectionDispatcher)
        return;
    // The stripper's value: the dispatcher works on the target's material.
    Compound *saved = TargetBlock->material;
    // The swap changes shared state, so the saved material must go back right after the call;
    // otherwise later target calculations would use the stripper's.
    TargetBlock->material = StripperBlock->material;
    const int model = OptionsRecord->CrossSection == 0 ? 4 : OptionsRecord->CrossSection;
    stripper = std::max(0.0, CrossSectionDispatcher->CrossSectionOf(*nucleus, model, false));
    TargetBlock->material = saved;
}
