#include "transmission/tuning.h"

#include "core/nuclei/element.h"
#include "optics/block.h"
#include "transmission/block_services.h"

double IonEnergyAtBlock(const Creglage &ion, BLOCK *B, double E)
{
    if (!B) return E;
    BLOCK *start = nullptr;
    for (BLOCK *b = BLOCK::PrevEnabled(B); b; b = BLOCK::PrevEnabled(b))
        if (b->IsSelecting()) {
            start = b;
            break;
        }
    if (start) {
        E = ion.EnergyFromMomentum(start->CalcMomentum(ion, -1, false), 0);
    } else {
        if (E >= 0) return E;
        start = StripperBlock;
        if (!start) return E;
        E = ion.EnergyFromMomentum(start->GetMomentum(ion, -1, false), 0);
    }
    // Only a block behind the start collects the matter in between.
    bool behind = false;
    for (BLOCK *b = start->next; b && !behind; b = b->next) behind = b == B;
    if (!behind) return E;
    for (BLOCK *b = start->next; b != B; b = b->next)
        if (b->enabled && b->IsMatter() && b->material && BlockThickness(b) != 0)
            E = EnergyAfterMatter(ion, E, *b->material, BlockThickness(b));
    return E;
}
