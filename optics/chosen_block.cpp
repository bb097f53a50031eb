/*
 * Defines the single shared selection pointer, which starts out null.
 */
#include "optics/chosen_block.h"

BLOCK *SelectedBlock = nullptr;
