// Staged creation and release of the global state.
//
// The main window builds the global objects in stages while it is being
// constructed; each stage raises InitLevel to its own value (1 records, 2
// chart maps, 5 ini file and tables, 6 global objects, 7 reaction models, 8
// secondary-reaction work, 9 key choices and gates: start-up complete). A
// stage called again later to rebuild its objects leaves a higher level
// unchanged. The release runs in the reverse order, driven by InitLevel, and
// frees only what exists.
#pragma once

#include "transmission/mc_gate.h"
#include "core/numerics/phys_value.h"
#include "transmission/ray_file_settings.h"

#include <QString>
#include <cstdint>

class Celement;
class Compound;
class distribution;

// Gas densities of the elements, g/cm3 (Z 0..200): the element density / 1000,
// and the tabulated gas density for H, He, N, O, Ne, Ar, Kr and Xe.
extern double GasStateDensity[201];

// The detector settings of the identification plots: block short names
// (letter and ordinal, at most four characters) of the detectors, in the
// order of the Name* indices, then the plot switches.
struct PlotDetectorSettings
{
    enum Name {
        DeDetector,     // "dE-detector-1st"
        De2Detector,    // "dE-detector-2nd"
        TofStart,       // "Start of TOF"
        TofStop,        // "Stop  of TOF"
        BrhoPlotBlock,  // "PlotBrho"
        WedgePlotBlock, // "PlotWedge"
        XDetector,      // "X-detector"
        X2Detector,     // the second X detector (no project key)
        YDetector,      // "Y-detector"
        TkeDetector,    // "TKE-detector"
        RoTilting,      // "Tilting"
        RoStopper,      // "Stopper"
        RoWedge,        // "RO_Wedge"
        ConditionBlock, // "ConditionBlock"
        NameCount
    };
    char names[NameCount][5] = {};
    int32_t UseCondition = 0;
    int32_t AcquisitionStart = 0;  // time-of-flight start: 0 detector, 1 RF ("Start target")
    int32_t RfTriggerFraction = 1; // fraction of the RF trigger
    int32_t IdentLabels = 0;
    double Threshold2D = 1e-10; // plot threshold
};
extern PlotDetectorSettings *PlotOptions; // from stage 1

// Option group "DataFit": the abrasion-ablation data fit (excitation-energy
// and width ranges with their point counts, four coefficients).
struct DataFitRecord
{
    double Emin = 10;
    double Emax = 30;
    int32_t E_N = 11;
    double Smin = 4;
    double Smax = 20;
    int32_t S_N = 9;
    double coef0 = 3, coef1 = 2, coef2 = 0.5, coef3 = 1;
    int32_t Divide = 1;
};
extern DataFitRecord *DataFitSettings; // from stage 1

class BLOCK;
// Option group "DataTW": the two-wedge and RF optimisation. A range bound of
// -777 is unset.
struct TargetWedgeRecord
{
    double Tmin = -777, Tmax = -777; // target thickness range
    int32_t T_N = 20;
    double Wmin = -777, Wmax = -777; // first wedge range
    int32_t W_N = 15;
    double W2min = -777, W2max = -777; // second wedge range
    int32_t W2_N = 15;
    int32_t dP = 3;
    int32_t dN = 3;
    double coef0 = 1, coef1 = 1, coef2 = 0.1;
    int32_t mode = 0;        // 0 target and wedge, 1 wedge and wedge
    int32_t keepBlock = 0;   // 0 none, k the k-th enabled selecting block after the stripper
    int32_t firstWedge = 0;  // among the enabled wedges in beam order, from 0; -1 none
    int32_t secondWedge = 0; // the same
    int32_t PrimaryBeam = 1;
    int32_t WedgeAngle = 1;
    // Set together only while an RF-separator optimisation runs: the block
    // whose slits are varied and the separator.
    BLOCK *SlitBlock = nullptr;
    BLOCK *RFBlock = nullptr;
};
extern TargetWedgeRecord *TargetWedgeSettings; // from stage 1
// Analysis log of the target-and-wedge optimisation ("target_wedge.fit" at
// start; a relative name is taken in the working folder when used).
extern QString TargetWedgeLogFile;
// Output file of the RF-separator optimisation (the project's name with
// "_RFopt.fit" by default), and the separator's tuning mode at the last
// accepted optimisation settings (-1 at start).
extern QString RFOptLogFileName;
extern int32_t RFOptLastMode;

extern RayFileSettings *CurrentRayFileSettings; // from stage 1

// The variable of a project key with two choices: the value of the first and
// of the second choice and their texts.
struct KeyChoice
{
    int32_t *variable;
    int32_t firstValue;
    int32_t secondValue;
    const char *firstText;
    const char *secondText;
};
// Stage 9: "Charge states", "Cross section", "Start target".
constexpr int KeyChoiceCount = 3;
extern KeyChoice *KeyChoices[KeyChoiceCount];
// "Start target": the acquisition start of times of flight, "Detector" or
// "RF      " (KeyChoices[2]).
extern KeyChoice *&AcquisitionStartChoice;

// The four Monte-Carlo gates (MCgates, transmission/mc_gate.h) exist from stage 9.

// Fragmentation cross-section models by index (0 abrasion-ablation, 1 EPAX
// 1.00, 2 EPAX 2.15, 3 EPAX 2.15 with user modifications, 4 EPAX 3.1a, 5 FRACS).
constexpr int FragmentationModelCount = 6;
extern QString FragmentationModelNames[FragmentationModelCount];
// "WavFus v." and, from stage 1, the version of the fusion-evaporation code.
extern QString FusionCodeName;

// Materials of the calculators (silicon 100 um from stage 6).
extern Compound *CalculatorRangeMaterial;
extern Compound *GoodiesLossMaterial;
extern Compound *GoodiesRangeMaterial;
// Detector material of the "MSP144" utility (aluminium, from stage 1).
extern Compound *MSP144Detector;
// Focal-plane detector calibration of the "MSP144" utility:
// X[m] = det_a * (X[chan] - det_x1) / (det_x2 - det_x1) + det_b, and the
// last distance det_xm (m).
struct MSP144Record
{
    double det_a = 0.19;
    double det_b = 2.23;
    double det_x1 = 100;
    double det_x2 = 1000;
    double det_xm = 2.4;
};
extern MSP144Record MSP144Settings;
// Nuclei of stage 6: the corners of the area calculation ("Highest", "Lowerst")
// and the reference nucleus of the navigation map.
extern Celement *PreviousAreaHighest;
extern Celement *PreviousAreaLowest;
extern Celement *NavigationReferenceNucleus;
// Calibration of the total kinetic energy of fission fragments, MeV (project key "TKE_calibration").
extern PhysValue TkeCalibration;

// Sets DistributionPointCount and rebuilds what depends on it. The callers
// pass counts checked where they entered (the preferences dialog's choices,
// the file readers' range of 16 to 1024).
void SetDistributionPointCount(int32_t count);

// Stage 1: file-name texts, the options record and the settings records, the
// default block chain (target and stripper first), its charge-state stages,
// the result-column layout and the user cross-section list.
void AllocateGlobalRecords();

// Stage 2: loads the decay-mode map (and the discovery map); -1 when the
// decay-mode map cannot be opened, -2 when it is damaged (told with its
// line; the start-up then ends the program), else 1. A damaged discovery map
// is told and left empty.
int AllocateChartMaps();

// The objects the ini reader makes at level 5: the mass-table set (data base,
// liquid-drop variant 2), the half-life and branching tables and the
// ionisation-energy table of IonizationFile, and the fission-barrier tables.
// Each file's lines that are not used are named in one warning with the
// file and the first of them (the rest of the file is used); an ionisation
// table that lacks energies (a file cut at a line end) is told too.
void CreateNuclearTables();

// Stage 6: the result bookkeeping emptied, the gas densities, start values of
// the options, the primary beam (48Ca20+ at 140 MeV/u, 1 pnA), the settings
// and current fragments (42S fully stripped), materials, nuclei, the caches,
// the target slits and beam vectors; the optics are left to be recomputed.
void InitGlobalObjects();

// Stage 7: the reaction models' work distribution and the two random
// samplers, with DistributionPointCount points (the Landau sampler twice).
void InitReactionModels();
void ReleaseReactionModels();

// Stage 9: the three key choices and the four Monte-Carlo gates.
void InitKeyChoicesAndGates();

// Fills IsomerFileList from RootFolder + "wavocfg/isomers.txt": one line per
// nucleus "name,flags,page", at most 500 lines. A missing file leaves the
// list empty; a line without a comma gives flags and page 0. The lines not
// used are named in one warning with the file and the first of them.
void ReadIsomerMarkList();

// The staged release, driven by InitLevel: above 8 the marked option groups
// are written, the result table cleared and the stage-9 objects freed; then
// stages 8, 7, 6, the tables of level 5 and the chart maps.
void ReleaseGlobalObjects();

// Frees what stage 1 made: the layout, the block chain (from its tail), the
// settings records and the options record.
void ReleaseGlobalRecords();
