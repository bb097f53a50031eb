// The ini file of preferences "wavopp.ini" and the preference globals it
// keeps: the start-up configuration and option files, data file names, the
// decay-model choices, display switches, the colours of the chart of nuclides
// and plot defaults.
//
// The working copy is WorkDir + "wavopp.ini"; the root copy, RootFolder +
// "wavopp.ini", always holds "Version/WorkInROOT" (start-up reads it before it
// knows the working folder) and receives every group when the program works
// in its root folder. Switches are 0/1; colours are 24-bit blue-green-red
// integers (blue * 65536 + green * 256 + red) stored as unsigned decimal
// numbers; file names are stored relative to their folders. A missing key
// reads as its default, a present key that is no number as 0.
#pragma once

#include <cstdint>

#include "core/nucleardata/chart_maps.h"

// The name of the ini file of preferences.
inline constexpr char IniFileName[] = "wavopp.ini";

// The drawing of the set-up scheme.
struct SchemeSettingsRecord
{
    int32_t SchemeWork = 1; // show the spectrometer scheme (ini "Display/SchemeWork")
    double SchemeAngle = 0; // drawing angle, degrees (project key "Scheme Angle")
    int32_t Width = 6; // sizes and background of the scheme view
    int32_t Height = 3;
    int32_t Margin = 30;
    int32_t bckgrnd = 1;
    // Colours by block kind and state (blue-green-red).
    uint32_t target = 16777088, stripper = 16744576, dipole = 489483, elec_dipole = 16711808, quadro = 9672561,
             wedge = 65535, wien = 8421440, material = 8388863, drift = 7310965, slits = 16777215, rotate = 65280,
             shift = 16711935, selected = 16776960, GNS = 12632256, D6 = 5886560, FC = 255, Kicker = 32896,
             Buncher = 32896, Solenoid = 5884596, Delay = 15949704, Fit = 33023, disable = 4473924;
};
extern SchemeSettingsRecord *SchemeSettings; // from start-up stage 1

// Label style of nuclide-chart plots.
struct LabelStyle
{
    int32_t Width = 0;  // signed change of the font width
    int32_t Height = 0; // signed change of the font height
    int32_t Italic = 0;
    int32_t Bold = 0;
    int32_t Under = 0;
    int32_t Show = 1;  // 0 "Always", 1 "If good seen", 2 "Never"
    int32_t Color = 0; // 0 black, 1 white, 2 black+shading, 3 white+shading, 4 palette, 5 B/W+shading
    int32_t VShift = 0;
};
// Defaults of the labels of nuclide-chart plots; every new sub-plot copies it.
struct ChartLabelSettings
{
    LabelStyle Ident; // identification labels (A, Z)
    LabelStyle Value; // value labels (cross section, half-life ...)
    int32_t Dim = 1;       // show the unit text of values
    int32_t Sec = 1;       // half-lives all in seconds or in ms, sec, day, year
    int32_t SecS = 0;      // the unit second written "sec" or "s"
    int32_t BorderColor = 0;
    int32_t CellBorder = 0;
    int32_t Grid = 1;
    int32_t Slits = 1; // the green lines that mark the projectile
};
extern ChartLabelSettings RdgPlotSettings;

// Ini group keys of the decay-mode codes 0..18 of the chart of nuclides.
extern const char *const DecayModeKeys[DecayModeCount];
// Colours of the chart cells by decay-mode code: cell fonts, backgrounds, labels.
extern uint32_t DecayFontColours[DecayModeCount];
extern uint32_t DecayBackgroundColours[DecayModeCount];
extern uint32_t DecayLabelColours[DecayModeCount];
extern const uint32_t DefaultDecayFontColours[DecayModeCount];
extern const uint32_t DefaultDecayBackgroundColours[DecayModeCount];
extern const uint32_t DefaultDecayLabelColours[DecayModeCount];

extern uint32_t ChartBackgroundColour; // background of nuclide-chart plots (grey 0xEEEEEE)
extern double TweakPercent;            // step of the value rows of block dialogs, per cent of the value
extern int32_t FusionPlotPointCount;   // points of the fusion cross-section plots
// The separator-settings printout (group "Q5800_printout"): bit n-1 of the
// mask switches item n on; the printout's quadrupole fields are divided by
// their printed factors (UseQuadFudgeFactors) and multiplied by
// ManualQuadFactor (UseManualQuadFactor).
extern uint32_t PrintoutApplyMask;
extern int32_t UseQuadFudgeFactors;
extern int32_t UseManualQuadFactor;
extern double ManualQuadFactor;
extern int32_t AppFontSize;            // main font size, points ("font/size")
extern int32_t ChartFontSize;          // size change of the chart-of-nuclides font, points ("font/table")
// The sizes the font dialog gives, and the only ones read back: 3 to 32
// points (a larger one makes a main window wider than any screen), and a
// chart font change of -3 to +3 points.
constexpr int SmallestFontSize = 3, LargestFontSize = 32;
constexpr int ChartFontSteps = 3;
// Reads "font/size" and "font/table" of the ini file at path: a value that is
// no whole number in its range is refused with the usual message and the
// default (8, 0) holds. A file that gives a group or key twice keeps the
// defaults without a word (ReadIniSettings names it).
void ReadFontSizesFrom(const QString &path);

// "Version/WorkInROOT" of the root copy at rootIni: 1 when the file says 1,
// else 0 (the work in the Documents folder). A value other than 0 or 1, or a
// file that gives a group or key twice, is refused with the usual message
// naming the file (when report) and gives 0.
int32_t ReadWorkInRoot(const QString &rootIni, bool report);

// Reads the working copy once at start-up (InitLevel 5 first) and creates the
// mass-table set, the half-life, branching and ionisation tables. Needs the
// options record and the scheme record of stage 1 and the folders of
// InitMyDocDir. A file that gives a group or key twice is not read: the
// message names the file, the key or group and both values, and every
// preference keeps its default.
void ReadIniSettings();
// Writes every group from the current globals (at shut-down and when a dialog
// makes its settings the default). The root copy first receives
// "Version/WorkInROOT" when it is writable. A file that cannot be written
// completely stays as it was (the new file is checked before it replaces the
// old one); false then.
bool WriteIniSettings();
