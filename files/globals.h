// Global state shared by the subsystems, created and released in stages at
// start-up and shut-down.
#pragma once

#include <cstdint>

// How far the staged start-up has come (0 when the program is loaded; 1 global
// records, 2 chart maps, 5 ini file and tables, 6 global objects, 7 reaction
// models, 8 secondary-reaction work, 9 complete).
extern int32_t InitLevel;

// The global default number of intervals of distributions (initially 64).
extern int32_t DistributionPointCount;

// Sets DistributionPointCount and rebuilds what depends on it.
void SetDistributionPointCount(int32_t count);

#include <QString>

// Folders and file settings (set at start-up by the working-folder step).
extern QString RootFolder;         // the program's root folder (folder of the executable), ending in "/"
extern QString WorkDir;            // the working folder in use, ending in "/"
extern QString IniFilePath;        // the ini file of preferences in use
extern QString FilesFolder;        // the folder the file dialogs open in
extern QString CalibrationFolder;  // the folder of calibration files
extern QString MassExcessFile;     // the user mass-excess file (ini key "MassExcessFile")
extern QString IsomerDatabaseFile; // the isomer data base file

// Folders of the working folder: external degrader profiles ("degrader") and
// the efficiency files of the delay blocks ("calibrations").
extern QString DegraderFolder;
extern QString DelayCalibrationFolder;

// Global physics objects of start-up stage 6 (null before it and after the release).
class Cproj;
class Creglage;
extern Cproj *Projectile;         // the primary beam
extern Creglage *SettingFragment; // the fragment the separator is set for
extern Creglage *CurrentFragment; // the fragment being shown or calculated

// Program-wide values of the straggling formulas (kept outside the options record).
extern double CoefStraggK1;       // coefficient K1 of the energy-straggling formula (0.217)
extern double CoefStraggK2;       // coefficient K2 of the energy-straggling formula (1.12)
extern double StragglingDecrease; // divisor of the energy straggling for reduced widths (1.5)

// The "Resolution" record of the options: thickness errors and detector
// resolutions that new layers of matter copy. The initialisers are the
// defaults the option-file reader uses for absent keys.
struct ResolutionRecord
{
    int32_t MaterialDefectSelection = 1;    // 1 thickness error in micrometres, 0 in per cent
    double MateriaDefectValueProcent = 0.1; // thickness error, per cent
    double MateriaDefectValueMicron = 0.5;  // thickness error, micrometres
    int32_t EnergyValueSelection = 1;       // energy resolution given 0 in per cent, 1 in MeV
    double EnergyValueProcent = 0.1;        // energy resolution, per cent
    double EnergyValueMeV = 0.2;            // energy resolution, MeV
    double TimeResolution = 0.1;            // time resolution (sigma)
    double XspaceResolution = 0.3;          // horizontal position resolution (sigma)
    double YspaceResolution = 0.3;          // vertical position resolution (sigma)
};
extern ResolutionRecord *ResolutionSettings; // valid from start-up stage 1
