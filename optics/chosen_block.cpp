#include "optics/chosen_block.h"

BLOCK *ChosenBlock = nullptr;
