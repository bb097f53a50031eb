// Small helpers shared by the energy-loss library tests.
#pragma once

#include <string>
#include <vector>

#include "L_Atima/atima14/atima_material.h"
#include "L_Atima/atima14/atima_records.h"
#include "tests/support/stopping_tables.h"

inline AtimaMaterial Water(double I = 0)
{
    return AtimaMaterialFromList({{0, 1, 2}, {0, 8, 1}}, 1.0, I);
}
