// The Monte-Carlo switches that add randomness to a traced ion besides the
// beam's own draw (straggling, losses by reactions, thickness defects,
// detector resolutions, charge states) off, and first-order optics.
#pragma once

#include "core/state/options_record.h"

inline void QuietTracingOptions(OptionsRecordType &o)
{
    o.strag_ene = o.strag_ang = 0;
    o.loss_reaction = 0;
    o.defect = 0;
    o.MCresolution = o.XYresolution = 0;
    o.ChargeStateMode = 0;
    o.HighOrder = 1;
}
