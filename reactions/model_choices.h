// How many choices each calculation model offers that the engine has a case
// for: the option and project files accept exactly these indexes.
#pragma once

// The fragment velocity (OptionsRecordType::VelocityMethod): 0 constant,
// 1 Borrel, 2 Rami, 3 convolution, 4 two-body reaction, 5 Morrissey.
constexpr int VelocityModelCount = 6;
// The excitation energy of prefragments (EvapMethod): 0 surface, 1 pick-up,
// 2 polynomial, 3 hole sum.
constexpr int ExcitationMethodCount = 4;
// The production distributions of a secondary target
// (ProductionMaterialRecord::method): 0 distribution, 1 Gaussian,
// 2 dispersion.
constexpr int ProductionMethodCount = 3;
