// The settings of the peak search, kept in "bi.ini" in the working folder
// (groups "Sizes" and "Search").
#pragma once

#include <QString>

struct BiSearchSettingsRecord
{
    // Sizes: the search window and the expected peak widths, in coordinates.
    double xmin = -10000, xmax = 10000, xsigma = 10;
    double ymin = -10000, ymax = 10000, ysigma = 10;
    // Search.
    int minbipeak = 4;           // a chain needs minbipeak + 1 member rows
    int bi_step = 2;             // largest row step of a growing chain
    int stepave = 3;             // half-width of the smoothing kernel in points
    int SubstractBackground = 0; // non-zero: row peaks lose their background
    int Nrun = 100;              // kept in the file; the search does not read it
    double level = 10;           // a good peak has an Area above level
    double siglevel = 0.3;       // width band of good two-dimensional peaks
    double sigave = 0.8;         // width of the smoothing kernel in bins
    double piklev = 0.01;        // foot level as a fraction of the peak's height
    double coefsi = 2.3;         // half-width of the slope window in expected widths
};

// The settings of the peak-search windows.
extern BiSearchSettingsRecord BiSearchSettings;

// The file: WorkDir + "bi.ini".
QString BiSettingsPath();

// Reads the file into BiSearchSettings; a missing key gives its default. A
// value that is no number in its range is reported by name and its default
// kept; a file that gives a group or key twice is reported with both values
// and every default holds.
void LoadBiSettings();
// Writes all sixteen keys; false when the file could not be written (the old
// file then stays as it was).
bool SaveBiSettings();
// Saves the settings when a peak-search window is left.
void ReleaseBiSearch();

// The name of the first setting that the search cannot work with (not a
// finite number, a width or kernel that is not positive, a count out of its
// range); empty when all are usable.
QString BiSettingsProblem(const BiSearchSettingsRecord &settings);
