/*
 * Defines three global flags, which start out false.
 */
#include "optics/block_edit_flags.h"

bool BlockEditAccepted = false;
bool MatterEditAccepted = false;
bool TargetEdited = false;
