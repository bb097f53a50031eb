// What the last block editors opened by the main window for a chosen block
// reported: whether a block editor or a target/stripper editor was accepted,
// and whether the target was edited (the beam dialog, the project reader and
// the beam table look at it).
#pragma once

extern bool BlockEditAccepted;
extern bool MatterEditAccepted;
extern bool TargetEdited;
