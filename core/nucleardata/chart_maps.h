// Chart maps: for every nucleus Z = 0..200, N = 0..500 one code character
// ('0' + code) in a map of 201 x 501 cells, row Z starting at Z * 501.
//
// The decay-mode map codes: 0 "Doesn't exist!", 1 "Stable", 2 "Beta+ decay",
// 3 "Beta- decay", 4 "Beta+ & Beta- decay", 5 "Alpha decay", 6 "Alpha & Beta+
// decay", 7 "Alpha & Beta- decay", 8 "Proton decay", 9 "Proton & Beta+ decay",
// 10 "Proton & Alpha decay", 11 "Spontaneous fission", 12 "SF & Beta+ decay",
// 13 "SF & Beta- decay", 14 "SF & Alpha decay", 15 "Unbound", 16 "Unknown",
// 17 "Beta- & Beta-n decay", 18 "Beta+ & Beta+p decay". A positive code means
// that the nucleus exists on the chart.
//
// Map file: 201 text lines, line Z holding the 501 code characters of row Z;
// the line of Z = 0 is always written as 501 '0'.
#pragma once

#include <QString>

#include <vector>

constexpr int ChartRowLength = 501;
constexpr int ChartMapSize = 201 * ChartRowLength;

enum DecayModeCodeValue {
    DecayNone = 0,
    DecayStable = 1,
    DecayBetaPlus = 2,
    DecayBetaMinus = 3,
    DecayBetaPlusMinus = 4,
    DecayAlpha = 5,
    DecayAlphaBetaPlus = 6,
    DecayAlphaBetaMinus = 7,
    DecayProton = 8,
    DecayProtonBetaPlus = 9,
    DecayProtonAlpha = 10,
    DecayFission = 11,
    DecayFissionBetaPlus = 12,
    DecayFissionBetaMinus = 13,
    DecayFissionAlpha = 14,
    DecayUnbound = 15,
    DecayUnknown = 16,
    DecayBetaMinusDelayedN = 17,
    DecayBetaPlusDelayedP = 18,
};
constexpr int DecayModeCount = 19;
extern const char *const DecayModeNames[DecayModeCount];

// The three maps; every cell '0' until a map is loaded.
extern char DecayModeMap[ChartMapSize];
extern char DiscoveryMap[ChartMapSize];
extern char WorkingChartMap[ChartMapSize];

// The file of the decay-mode map (setting "TableIso25File"), resolved against
// the configuration folder.
extern QString TableIso25File;

// Reads a map file into map: one whitespace-delimited word per row, at most
// 501 characters taken, the rest of the row '0'. Returns the number of code
// characters taken, -1 when the file cannot be opened.
int LoadChartMapFile(char *map, const QString &path);
// Writes a map file through a temporary file that replaces the old one only
// when complete; false (the old file unchanged) when it cannot be written.
bool SaveChartMapFile(const char *map, const QString &path);

// Why the map file at path is damaged: "line N: why" for the first line
// that is not 501 code characters ('0' to 'B') with its line end, or for
// fewer or more than 201 lines; empty for a sound file (or one that cannot
// be opened).
QString ChartMapFileProblem(const QString &path);
// 1; -1 when the file cannot be opened; -2 when it is damaged (problem, when
// given, says where and why; the map is then not changed).
int LoadDecayModeMap(QString *problem = nullptr);
int LoadDiscoveryMap(QString *problem = nullptr);
// The number of code characters taken, or -1.
int LoadNuclideMapFile(const QString &path);
// Write the maps to their files; false when a file cannot be written (the
// old file then stays as it was, the map in memory keeps its changes).
bool SaveDecayModeMap();
bool SaveDiscoveryMap();

// 0 off the chart (Z outside 0..200, N outside 0..500), -1 for Z = N = 0,
// else the cell's character minus '0' (0 for 'C' and later characters).
int DecayModeCode(int Z, int N);
int DiscoveryCode(int Z, int N);
// The same ranges on the working map, without the upper cut.
int WorkingMapCode(int Z, int N);

// Decay-mode groups: 0 beta- (3, 4, 7, 13, 17), 1 beta+ (2, 4, 6, 9, 12, 18),
// 2 proton (8, 9, 10), 3 alpha (5, 6, 7, 10, 14), 4 fission (11..14); any
// other group false.
bool IsDecayModeOfKind(int code, int group);

// The isomer marker list read at start-up from "wavocfg/isomers.txt" (at
// most IsomerMarkCapacity records), searched by Celement::IsomerFileListIndex.
constexpr int IsomerMarkCapacity = 500;
struct IsomerFileRecord
{
    int key = 0;      // Z * 1000 + N
    double value = 0; // page of the nucleus in the outside chart web page
    int flags = 0;    // bit i: the chart draws marker i (0..2) on the cell
};
extern std::vector<IsomerFileRecord> IsomerFileList;

// Reads IsomerFileList from a text file, one nucleus per line: the nuclide
// name ("178Hf"), then after a comma the marker flag bits (0 to 7) and after
// a second comma a number (the value, a page number, 0 to 1e9); a missing
// comma leaves flags or value 0. Blank lines are skipped. A line whose
// nucleus is no nucleus of the chart, whose flags or value are out of range,
// that repeats a nucleus, that is too long or cut short, or that comes after
// IsomerMarkCapacity records is not used and counted in refusals (when
// given). Returns the number of records, or -1 when the file cannot be
// opened, which leaves the list empty (the program runs without it).
struct LineRefusals;
int ReadIsomerFileList(const QString &path, LineRefusals *refusals = nullptr);

// The working-map code of a nucleus not yet observed that a facility run
// would produce: one past the decay-mode codes, so that it is never taken for
// one of them ('A', code 17, is "Beta- & Beta-n decay" in the map).
constexpr int FacilityMarkCode = DecayModeCount;
constexpr char FacilityMarkCharacter = char('0' + FacilityMarkCode);
// The colour board of that chart (in the rates folder): entry i names
// working-map code i + 1, the decay modes 1..18, then the mark.
constexpr const char *FacilityDecayBoardFile = "DOKA_decay.isolist";

// Loads "DOKA_rate.cs" from RatesFolder (rates in particles
// per second), copies the decay-mode map into the working map and marks
// (FacilityMarkCharacter) every unknown nucleus ('@') for which days x 86400
// x rate / max(minimum events, 1) > 1. Returns the result of reading the
// rate file.
int MarkFacilityRateNuclei(double days, double minimumEvents);
// The same with the rate file given.
int MarkFacilityRateNucleiFrom(const QString &rateFile, double days, double minimumEvents);
