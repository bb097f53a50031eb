// The utilities' beam editor with picks on the chart of nuclides: the beam
// dialog runs on a copy of the ion until it is closed; each request to pick
// the nucleus on the chart hides the calling window, lets pick() leave the
// chosen nucleus in the current fragment, gives the copy that nucleus and
// shows the caller again before the dialog reopens.
#pragma once

#include <functional>

class BEAM;
class Cproj;
class QWidget;

// True after OK: copy (and phaseSpace, when given) hold the edit and the
// current fragment has the copy's nucleus. False after Cancel.
bool EditBeamWithChartPicks(QWidget *caller, Cproj &copy, BEAM *phaseSpace, bool warnUnstable, int mode,
                            const std::function<void()> &pick);
