// The production target as the nuclear data see it: its material, which the
// spectrometer's block chain holds. The chain installs the look-up; without
// it (no chain linked) there is no target.
#pragma once

class Compound;

// The material of the production target; null without a target.
const Compound *ProductionTargetMaterial();

using ProductionTargetFunction = const Compound *(*)();
extern ProductionTargetFunction ProductionTargetService;
