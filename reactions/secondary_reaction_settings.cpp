#include "reactions/secondary_reaction_settings.h"

int32_t SecondaryReactionPoints = 32;
ReactionFilter FissionReactionFilter = {5, 0, 0, 25, 20, {1, 1, 1}};
ReactionFilter FragmentationReactionFilter = {4, 5, 5, 6, 6, {3, 3, 3}};
ProductionMaterialRecord ProductionMaterialSettings;
