/*
 * Forwards each target query to the installed function, if any.
 */
#include "core/state/production_target.h"

ProductionTargetFunction ProductionTargetService = nullptr;

const Compound *ProductionTargetMaterial()
{
    return ProductionTargetService ? ProductionTargetService() : nullptr;
}
