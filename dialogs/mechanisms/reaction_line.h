// The reaction line at the top of the mechanism dialogs: the primary beam
// with its energy per nucleon, the target material and the settings
// fragment, as rich text.
#pragma once

#include <QString>

// beamFormat takes the beam's name and energy ("%s (%.1f MeV/u) + "); the
// target's label follows (a blank for a target of thickness 0), then arrow
// and the settings fragment's name. Parts whose object is missing are left
// out.
QString MechanismReactionLine(const char *beamFormat, const char *arrow);
