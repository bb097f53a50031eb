// The twin-solenoid utility's settings file (".twnsl", Qt ini format), also
// written as the scratch file "scratch.twinsol": the three solenoids with
// their electrodes, the tracking range, the ion, the beam half-widths, the
// test ray, the window's plot options and the absorber.
#pragma once

#include <QString>
#include <QStringList>

class TwinSolSystem;

// The window's plot choices kept in the file's group "plot_options".
struct TwinSolPlotOptions
{
    int TransportBeamSigma = 0;
    int TransportBeamRay = 1;
    int RayTrace = 1;
    int ScratchFileData = 0;
    int SelectedPlot = 0; // "ComboSelectPos": 0 .. 5 = X, T, Y, P, R, A
};

// The shortest tracking step (m): the calculation's grid divides by it.
constexpr double TwinSolMinimumStep = 0.00001;

// The beam half-widths (1, 20, 1, 20, 0, 0) and the test ray (5, 20, -5, 25,
// 0, 0) that a new twin-solenoid window gives its system before reading.
void SetTwinSolWindowBeams(TwinSolSystem &system);

// A relative settings-file name is resolved against FilesFolder, where the
// preferences keep the last file relative to.
QString TwinSolSettingsPath(const QString &name);

// Reads path (made absolute in place against FilesFolder) into system and
// options. No regular file of that name, or a file that is empty or lacks
// the group "twinsol" (the last one written: also a file cut short): false,
// nothing changed (the reason in problems). A missing group or key keeps the
// value in memory (a missing "absorber" the whole absorber); the plot
// options take their defaults
// (0, 1, 1, 0, 0). A value that is not a number in its range is named in
// problems and the value in memory stays. A step below TwinSolMinimumStep is
// raised to it. The ion is made anew from Z, N, Q, energy and intensity
// (counted in pps). The positions are updated.
bool ReadTwinSolSettings(QString &path, TwinSolSystem &system, TwinSolPlotOptions &options,
                         QStringList *problems);

// Writes every key; a failed write leaves the old file as it was and
// returns false.
bool WriteTwinSolSettings(const QString &path, const TwinSolSystem &system, const TwinSolPlotOptions &options);
