/*
 * Holds the model names, in the order of the VelocityMethod numbers.
 */
#include "dialogs/mechanisms/velocity_models.h"

const char *const VelocityModelLabels[VelocityModelCount] = {
    "Constant", "Borrel", "Rami", "Convolution", "Two-body reaction", "Morrissey"};
