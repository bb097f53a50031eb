// Option files (".wopt"): the calculation options of the options record, the
// model globals and the settings records of several tools, in about thirty
// groups of a Qt ini file. A default option file is read at start-up; users
// load and save option files from the file menu; the groups that dialogs
// change are marked and written back to the current option file by the main
// window's timer and at shut-down.
//
// Keys are looked up by name: the order of groups and keys carries no
// meaning, a missing key takes its default, a value that does not convert
// reads as 0, and groups and keys the program does not know stay in a file
// it writes.
#pragma once

#include <QString>
#include <cstdint>

class QSettings;

// Marks of changed groups. First word: bit n marks the group block n (0
// "Distribution" and "Display", 1 "Resolution" and "Plots", 3 "Evaporation",
// 4 "EvapAuto", 5 "Excitation", 6 "Mechanism", 7 "Velocity", "Momentum" and
// the cross-section keys of "Mechanism", 8 "Friedman", 9 "Convolution",
// 10 "Internet", 11 "MSP144", 12 "Scheme", 14 "Fusion", 15 "Fission",
// 16 "CoulombFission", 17 "AbrasionFission", 18 "CSfile",
// 19 "ChargeSuppression", 20 "FisCS_suppression", 21 "FissionBarrier",
// 22 "SecReactions", 23 "DataFit", 24 "TargetOptimization", 25 "DataTW",
// 26 "GammaDetector", 27 "SecTarget", 28 "MC_options", 29 "ProtonPickup",
// 30 "RayFile"); second word: bit 0 "Levmar", bit 1 the radiation-residue
// group. Other bits name no group.
extern uint32_t OptionsChangedFlags[2];

// Sets bit (n mod 32) of the first or of the second word.
void MarkOptionsChanged(unsigned n);
void MarkExtraOptionsChanged(unsigned n);

// Reads every group of the file (a relative name is taken in OptionsFolder).
// A missing or unreadable file gives every key its default. Needs the
// records of start-up stage 1; the mass method is applied when the mass
// tables exist.
void ReadOptionsFile(const QString &path);
// The same for an option file opened as s, at its top level; file names it
// in the messages of refused values.
void ReadOptions(QSettings &s, const QString &file);

// Gives the scheme view's settings (sizes, margin, background, colours)
// their defaults; nothing before the record exists.
void SetSchemeDefaults();

// Writes every group block (all) or the marked ones into the file, keeping
// what else it holds, then clears both words of marks. A null path means the
// current option file, CurrentOptionsFileName resolved against
// OptionsFolder; when that name is empty or begins with "?" (no option file
// is current), or a given path begins with "?", nothing is written and the
// marks stay.
void WriteOptionsFile(const QString *path, bool all);
// True when the last WriteOptionsFile that had a file to write could not
// store it. The write itself stays silent and spends the marks; the commands
// ask here so that a failed save is said rather than passed off as done and
// the changes lost unseen.
bool LastOptionsWriteFailed();
