// Globals of the main window's state slots.
#pragma once

#include <QString>

// The number of additional production blocks plus one, as the last result
// clearing saw it.
extern int ReactionMaterialCountSeen;
// File name of the RF-optimisation fit log, made from the project's name.
extern QString RFOptLogFileName;

// The message of an effective-length error code ("good" for 0; "" for an
// unknown code).
const char *EffectiveLengthMessage(int code);

// The answer of the nucleus-choosing dialogs: 1 accepted, 2 pick on the
// chart, anything else cancelled.
extern int ChooseNucleusResult;
