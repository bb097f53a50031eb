#include "core/nuclei/fission_production.h"

#include "core/nuclei/element.h"
#include "core/state/options_record.h"

int FissionProductionStatus(const Celement &nucleus)
{
    if (nucleus.DecayModeCode() > 0) return 1;
    const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    if (mechanism >= 3 && mechanism <= 6) {
        // Fissile sources (fission yields and cross sections) are not
        // available in the engine: no nucleus off the chart is produced.
        return 0;
    }
    return 0;
}
