#include "reactions/fusion_hooks.h"

double ReactionPlaces[ReactionPlaceCount][ReactionPlaceColumnCount] = {};

void CalcReactionPlaces() {}

double ReactionPlacesAverage(int mode)
{
    if (mode != 0 && mode != 1) return 0;
    const int column = mode == 0 ? ReactionPlaceFusionCS : ReactionPlaceFusionFissionCS;
    double sum = 0;
    for (int row = 0; row < ReactionPlaceCount; ++row) sum += ReactionPlaces[row][column];
    return sum > 0 ? sum / ReactionPlaceCount : 0;
}
