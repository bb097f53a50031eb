// State shared by the beam and reaction summary of the main window and the
// dialogs that preview or change what it shows.
#pragma once

// The mechanism the summary shows: the options' mechanism, except while the
// mechanism dialog is open and previews its current choice.
extern int DisplayedMechanism;
// Set while the mechanism dialog is open.
extern bool MechanismDialogOpen;
// The next summary refresh checks that the fusion compound nucleus exists
// (starts true; set again by the beam dialog's OK and by loading a project).
extern bool CompoundCheckPending;

// The summary's name of a reaction mechanism (0..11; rich text), "" for others.
const char *MechanismSummaryName(int mechanism);
