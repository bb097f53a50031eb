/*
 * Defines the program's shared variables and their values at load time; it holds no functions.
 * Numbers and pointers are set before any code runs, but the QString objects are built during
 * static initialisation, whose order between source files C++ leaves open. Initialisers of globals
 * elsewhere must therefore not read these strings.
 */
#include "core/state/globals.h"

int32_t InitLevel = 0;
// The header repeats many of these starting values in its comments, so a change here needs the
// same change there.
int32_t DistributionPointCount = 64;
int32_t NPsimple = 64;
int32_t NPcharge_states = 32;
int32_t NPwedge = 32;
int32_t DistributionCompression = 2;
int32_t EventPixels = 1;
int32_t EventPixelsMC = 2;
double Zscale_mult = 1;
int32_t NPforOptimalTargetPlot = 50;
double FragmentIndivid = 1e-3;
double FragmentTotal = 1e-5;
double BeamIndivid = 1e-12;
double BeamTotal = 1e-15;
double IrrRate = 1e10;
double IrrTime = 100;
double DecayTime = 1000;
// Takes its defaults from the member initialisers of LevmarRecord.
LevmarRecord LevmarSettings;

QString RootFolder;
QString WorkFolder;
QString WorkDir;
QString IniFilePath;
int32_t WorkInROOT = 0;
bool RootIniWritable = false;
bool NewerVersionRun = false;
bool FirstRun = false;
QString ProjectTitle;

QString PrintoutDataFolder;
QString PrintoutFilePath;
QString DegraderFolder;
QString CalibrationFolder;
QString DelayCalibrationFolder;
QString ExcitationFileFolder;
QString FilesFolder;
QString ProjectFolder;
QString ConfigFolder;
QString OptionsFolder;
QString DataFolder;
QString RootDataFolder;
QString DocumentsDataFolder;
QString RatesFolder;
QString SpectraFolder;
QString CrossSectionsFolder;
QString FitResultsFolder;
QString BatchResultsFolder;
QString OptimisationResultsFolder;
QString MeanDataFolder;

QString DefaultConfigurationFile = "BRAL/Q5800_2019.wcn";
QString DefaultOptionFile = "DOKA_2021.wopt";
QString TableIso25ListFile = "decay_mode2017.isolist";
QString HelpFile = "Wavo.hlp";
QString IonizationFile = "wavocfg/ionization.csv";
QString MassExcessFile = "AME2016.wme";
QString IsomerDatabaseFile = "isomer.dbf";
QString BarrierFileUser = "fis-barrier-user.dat";
QString BarrierFileEtfsi = "fis-barrier-etfsi.dat";
QString BarrierFileMoller08 = "fis-barrier-Moller08.dat";
QString BarrierFileMoller15 = "fis-barrier-Moller15.dat";
QString TransportFileName = "for001.dat";
QString TwinsolFile = "twinsol_origin.twnsl";
QString IsolCatcherFile = "catcher_origin.isol";
QString FoilFileName = "empty.foil";
QString UserDBFFile = "user_database.dbf";

QString CurrentConfigurationName;
QString CurrentOptionsFileName;

bool ProjectModified = false;

// Code that can run before these objects are created or after their release must test for null.
Cproj *Projectile = nullptr;
Creglage *SettingFragment = nullptr;
Creglage *CurrentFragment = nullptr;

double CoefStraggK1 = 0.217;
double CoefStraggK2 = 1.12;
double StragglingDecrease = 1.5;

// Only the pointer is defined here; the defaults of ResolutionRecord take effect when a record is
// constructed.
ResolutionRecord *ResolutionSettings = nullptr;
