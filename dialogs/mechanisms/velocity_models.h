// The names of the fragment velocity models, by the options' VelocityMethod.
#pragma once

constexpr int VelocityModelCount = 6;
// 0 constant, 1 Borrel, 2 Rami, 3 convolution, 4 two-body reaction, 5 Morrissey.
extern const char *const VelocityModelLabels[VelocityModelCount];
