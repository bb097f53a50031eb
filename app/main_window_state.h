// Globals of the main window's state slots.
#pragma once

#include "files/global_state.h"

#include <QString>

// The number of additional production blocks plus one, as the last result
// clearing saw it.
extern int ReactionMaterialCountSeen;

// The message of an effective-length error code ("good" for 0; "" for an
// unknown code).
const char *EffectiveLengthMessage(int code);

// The answer of the nucleus-choosing dialogs: 1 accepted, 2 pick on the
// chart, anything else cancelled.
extern int ChooseNucleusResult;
