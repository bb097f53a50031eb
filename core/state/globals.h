// Global state shared by the subsystems, created and released in stages at
// start-up and shut-down.
#pragma once

#include <cstdint>

// How far the staged start-up has come (0 when the program is loaded; 1 global
// records, 2 chart maps, 5 ini file and tables, 6 global objects, 7 reaction
// models, 8 secondary-reaction work, 9 complete).
extern int32_t InitLevel;

// The global default number of intervals of distributions (initially 64; set
// through SetDistributionPointCount of the global state).
extern int32_t DistributionPointCount;

// Point counts of new distributions: with the charge-state mode off
// ("NPsimple") and on ("NPcharge_states"), and of the wedge calculations.
extern int32_t NPsimple;        // 64
extern int32_t NPcharge_states; // 32
extern int32_t NPwedge;         // 32

// Event plots: the compression of the event distributions ("MCtransform"),
// the side in pixels (1..30) of the square drawn for one event in the
// analysis plots and in the Monte-Carlo plots, and the multiplier of the
// plots' Z scale.
extern int32_t DistributionCompression; // 2
extern int32_t EventPixels;             // 1
extern int32_t EventPixelsMC;           // 2
extern double Zscale_mult;              // 1

// Points of the optimal-target plot.
extern int32_t NPforOptimalTargetPlot; // 50

// Charge-state suppression: a fragment's or the beam's charge state is
// dropped when its own fraction or the cumulative probability of its
// combination falls below these thresholds.
extern double FragmentIndivid; // 1e-3
extern double FragmentTotal;   // 1e-5
extern double BeamIndivid;     // 1e-12
extern double BeamTotal;       // 1e-15

// Radiation-residue calculator: irradiation rate (pps), irradiation time and
// decay time (s).
extern double IrrRate;   // 1e10
extern double IrrTime;   // 100
extern double DecayTime; // 1000

// Settings of the bounded Levenberg-Marquardt minimiser of the optics and
// cross-section fits: the five options (scale of the initial damping, the
// thresholds on the gradient, on the relative step and on the error norm,
// and the finite-difference step, negative for central differences), the
// iteration limit, the bounds switch and the example problem (0..15).
struct LevmarRecord
{
    double opts[5] = {0.001, 1e-15, 1e-15, 1e-20, 1e-6};
    int32_t Niter = 10;
    int32_t UseBounds = 1;
    int32_t Example = 4;
};
extern LevmarRecord LevmarSettings;

#include <QString>

// Folders and file settings (set at start-up by InitMyDocDir). Folder texts
// of the file dialogs end without "/"; RootFolder, WorkFolder and WorkDir end
// with "/".
extern QString RootFolder;   // the program's root folder (folder of the executable)
extern QString WorkFolder;   // the Documents working folder: Documents + "/WAVOcute/"
extern QString WorkDir;      // the working folder in use: WorkFolder or RootFolder
extern QString IniFilePath;  // WorkDir + "wavopp.ini", the ini file of preferences in use
extern int32_t WorkInROOT;   // 1 when the root folder is the working folder (ini "Version/WorkInROOT")
extern bool RootIniWritable; // the root copy of "wavopp.ini" could be opened for writing at start-up
extern bool NewerVersionRun; // the program is newer (major, minor) than the working ini file
extern bool FirstRun;        // the working ini file could not be opened at start-up
extern QString ProjectTitle; // title and comment text of the project (project key "Title")

// Default folders of the file dialogs.
extern QString PrintoutDataFolder;        // separator-settings printouts
extern QString PrintoutFilePath;          // the printout chosen last (empty at start-up, never saved)
extern QString DegraderFolder;            // WorkDir + "degrader": degrader profiles
extern QString CalibrationFolder;         // WorkDir + "calibrations": block calibration files
extern QString DelayCalibrationFolder;    // WorkDir + "calibrations": delay-block efficiency files
extern QString ExcitationFileFolder;      // WorkDir + "CrossSections": excitation-energy functions
extern QString FilesFolder;               // WorkDir + "files"; the folder the file dialogs open in
extern QString ProjectFolder;             // projects (starts as FilesFolder)
extern QString ConfigFolder;              // WorkDir + "config": configurations
extern QString OptionsFolder;             // WorkDir + "options": option files
extern QString DataFolder;                // WorkDir + "wavocfg": chart maps, data bases, mechanism data
extern QString RootDataFolder;            // RootFolder + "wavocfg"
extern QString DocumentsDataFolder;       // WorkFolder + "wavocfg"
extern QString RatesFolder;               // RootFolder + "wavocfg/rates": facility rate files
extern QString SpectraFolder;             // WorkDir + "spectra": spectra and contour files
extern QString CrossSectionsFolder;       // WorkDir + "CrossSections": cross-section files
extern QString FitResultsFolder;          // WorkDir + "results": fit logs
extern QString BatchResultsFolder;        // WorkDir + "results": batch runs
extern QString OptimisationResultsFolder; // WorkDir + "results": RF and target-wedge optimisation
extern QString MeanDataFolder;            // WorkDir + "data": error-of-mean data files

// Default file names; each user resolves its name against its own folder.
extern QString DefaultConfigurationFile; // "BRAL/Q5800_2019.wcn" in ConfigFolder
extern QString DefaultOptionFile;        // "DOKA_2021.wopt" in OptionsFolder
extern QString TableIso25ListFile;       // "decay_mode2017.isolist" in DataFolder (decay-mode isotope list)
extern QString HelpFile;                 // "Wavo.hlp", made absolute against RootFolder
extern QString IonizationFile;           // "wavocfg/ionization.csv", made absolute against RootFolder
extern QString MassExcessFile;           // "AME2016.wme": the user mass-excess file (in DataFolder)
extern QString IsomerDatabaseFile;       // "isomer.dbf": the isomer data base (in DataFolder)
extern QString BarrierFileUser;          // "fis-barrier-user.dat" (fission-barrier tables, in DataFolder)
extern QString BarrierFileEtfsi;         // "fis-barrier-etfsi.dat"
extern QString BarrierFileMoller08;      // "fis-barrier-Moller08.dat"
extern QString BarrierFileMoller15;      // "fis-barrier-Moller15.dat"
extern QString TransportFileName;        // "for001.dat": input of the outside transport code
extern QString TwinsolFile;              // "twinsol_origin.twnsl" in FilesFolder
extern QString IsolCatcherFile;          // "catcher_origin.isol" in FilesFolder
extern QString FoilFileName;             // "empty.foil": the stripper-foil settings file (in FilesFolder; not in the preferences)
extern QString UserDBFFile;              // "user_database.dbf" in DataFolder

// The file names of the current configuration ("*" at start-up: none) and of
// the current option file (empty until one is read or written).
extern QString CurrentConfigurationName;
extern QString CurrentOptionsFileName;

// Project state: the project differs from its file.
extern bool ProjectModified;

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
