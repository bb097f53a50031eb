// The texts of the Monte-Carlo map of two reaction fragments (title, the
// three information lines, the marker lines of the lab angles) and of the
// registration-efficiency batch that runs that map for every nucleus of a ZN
// list: its output name, the number of events it accepts, its table (three
// lines of settings, the column line, one row per nucleus) and its
// remaining-time label. Widget-free; the windows that use them live in
// tools/kinematics.
#pragma once

#include <QString>

class Compound;
class TwoBodyMC;
class TwoBodyReactionTable;
struct TwoFragmentRecord;

// The batch's files, kept while the program runs (never saved): the ZN list
// and the table written; both empty at start.
extern QString ZNInputFile;
extern QString ZNOutputFile;

// What the texts are made of: the reaction as the settings dialog left it,
// the settings, the calculator's reaction kind (0 two-body, 1 scattering, 2
// break-up) and beam kind (0 heavy ion, else neutron or gamma), the run
// energy as shown (MeV/u for a heavy ion, MeV else) and the target layer
// (only its label is read, and only when the settings take the target into
// account).
struct TwoFragmentTextInput
{
    const TwoBodyReactionTable *reaction = nullptr;
    const TwoBodyMC *settings = nullptr;
    int reactionKind = 0;
    int beamKind = 0;
    double energy = 0;
    Compound *target = nullptr;
};

struct TwoFragmentMapTexts
{
    QString title;    // HTML
    QString lines[3]; // the information lines; line 2 empty for the excited fragments
};
TwoFragmentMapTexts MakeTwoFragmentMapTexts(const TwoFragmentTextInput &in);

// A pair of marker lines at centre +- halfWidth (mrad); none when halfWidth
// is 0. The lab angles get lines at 90 and 180 degrees: the signed ones (Ax,
// Ay) at +-90, the polar one (A) at 90 and 180.
struct MarkerPair
{
    double halfWidth = 0, centre = 0;
};
MarkerPair LabAngleMarkers(int quantity);

// "list.zn" -> "list_out.zn", "list" -> "list_out": "_out" before the last
// '.' of the file name (a '.' of a folder does not count).
QString BatchOutputName(const QString &input);

// The number of events per nucleus: 10 to 1e8, both included.
bool BatchEventCountAcceptable(double events);
extern const char BatchEventCountWarningTitle[];
extern const char BatchEventCountWarning[];

// Table lines 1 to 3 (also the information lines of the result maps), from
// the settings after the first nucleus' settings dialog. exA: the
// projectile's excitation (MeV).
struct BatchHeaderInput
{
    QString inputFile;
    const TwoBodyMC *settings = nullptr;
    const TwoBodyReactionTable *reaction = nullptr; // the projectile's name
    double energy = 0;
    double exA = 0;
    Compound *target = nullptr;
};
struct BatchHeader
{
    QString lines[3];
};
BatchHeader MakeBatchHeader(const BatchHeaderInput &in);
// Lines 1 to 5 of the table, each ended by a line feed.
QString BatchTableHead(const BatchHeader &header);

// The final yield: yield x efficiency / 100; an unknown yield (-777) stays
// unknown.
double BatchFinalYield(double yield, double efficiency);
// One row for nucleus code Z * 1000 + N with its yield after the target, its
// efficiency (per cent) and the last excitation and evaporation pass, ended
// by a line feed.
QString BatchTableRow(int code, double yield, double efficiency, const TwoFragmentRecord &pass);

// The progress label before nucleus i (from 0) of count, elapsed seconds
// after the start: "it remains hh:mm:ss", the time of the nuclei not yet run
// at the mean time of those run so far (00:00:00 before the first).
QString BatchRemainingText(double elapsedSeconds, int count, int i);
