// Mass tables: every mass excess of the program is answered through the one
// global mass-table set. It holds three tables (the masses of the nuclide data
// base, the user's mass-excess file and the effective table that
// calculations read) and a liquid-drop formula with three parameter sets.
// Empty cells are filled on demand by extrapolation from the nearest
// isotopes, so that every nucleus of a non-empty row has a mass.
//
// User mass-excess file (".wme"): text, one nucleus per line, "%d %.6e"
// (key Z*1000+N, mass excess in MeV) and " %.6e" (its error) when known; Z
// ascending from 1, A ascending within Z; lines beginning with '!' are
// comments. Half-life (".wtime") and branching (".wbase") tables use the same
// format.
#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <vector>

class Celement;
class MassTableSet;

// A float value and a float error for every nucleus Z = 0..200 x N = 0..500;
// -777 marks an empty cell or an unknown error.
class NuclideValueTable
{
public:
    static constexpr int ZCount = 201;
    static constexpr int NCount = 501;

    int highestA[ZCount]; // largest A with a stored cell per Z, -777 for an empty row
    int lowestA[ZCount];  // smallest such A, -777 for an empty row
    bool keepSourceFlags;
    MassTableSet *owner;
    int kind;                  // 0 data-base table, 1 user table, 2 effective table
    std::vector<float> values; // cell (Z, N) at Z * 501 + N
    std::vector<float> errors;
    std::vector<int16_t> sourceFlags; // 1 read from data, 0 computed; empty when not kept
    int entryCount;
    bool extrapolate; // an empty cell is extrapolated when read
    // The lines the last ReadUserFile or ReadAll did not use although they
    // are no comment: a line that is not a key, a value and an optional
    // error, each a number, a nucleus off the chart, a value outside the
    // range, a line too long, a last line cut short. firstRefusal names the
    // first ("line N "text": why"); 0 and empty for a sound file.
    int refusedLines = 0;
    QString firstRefusal;

    NuclideValueTable(MassTableSet *owner, int kind, bool keepSourceFlags);

    // Every value, error and A limit -777, flags 0, count 0.
    void Clear();

    // Value of (A, Z) in MeV (or the table's unit); error receives its error
    // when given. Z = 0: A free neutrons, A x 8.0713171 MeV, error 0. Before
    // start-up level 2 the answer is A (error unchanged). N > 500 gives 0
    // (error unchanged); Z outside 0..200 or N < 0 give -777. An empty cell is
    // extrapolated and kept when the table extrapolates, else -777 (error -777).
    double Value(int A, int Z, double *error = nullptr);
    double ValueOf(const Celement &nucleus, double *error = nullptr);

    // Stores a value and its error (a -777 is stored as it is) and widens the A
    // limits. Cells outside 1 <= A <= 700, 0 <= Z <= 200, 0 <= N <= 500 are
    // ignored.
    void SetValue(int A, int Z, double value, double error);
    // Like SetValue, but a value of -777 is replaced by the extrapolated one
    // (source flag 0); nothing is stored when no extrapolation is possible.
    void Store(int A, int Z, double value, double error);
    // Store, then the source flag (when flags are kept and source >= 0).
    void StoreWithSource(int A, int Z, double value, double error, int source);
    // The cell's source flag; -777 when the table keeps none.
    int SourceFlag(int A, int Z) const;

    // Extrapolated mass excess of an empty cell from up to three nearest
    // isotopes of its row, corrected with the liquid-drop formula; -777 for
    // an empty row.
    double Extrapolate(int A, int Z, double *error);

    // Copies A limits, values and errors; flags copied from a table that keeps
    // them, else 1 for filled and 0 for empty cells.
    void CopyFrom(const NuclideValueTable &other);

    // Every filled cell (SaveUserFile: only those with a non-zero source flag
    // when flags are kept) in file order: 1, or 0 when the file cannot be created.
    int SaveAll(const QString &path) const;
    int SaveUserFile(const QString &path) const;
    // Clears the table, presets 1H..7H and reads the file: 1, or 0 when it
    // cannot be opened.
    int ReadUserFile(const QString &path);
    // Clears the table and reads a file in SaveAll's format (the error
    // column may be absent): 1, or 0 when it cannot be opened (the table is
    // then unchanged). Values outside low..high, or not finite, are skipped
    // and counted in outOfRange (may be null).
    int ReadAll(const QString &path, double low, double high, int *outOfRange = nullptr);
    // Gives every empty row Z = 1..200 one estimated cell; the number of rows filled.
    int FillEmptyRows();

private:
    static bool InRange(int A, int Z);
    int Save(const QString &path, bool onlySourced) const;
    // The value lines of a user or SaveAll file from the current position;
    // the number of lines skipped for a value outside low..high.
    int ReadValueLines(std::FILE *in, double low, double high);
    int FormulaVariant() const;
};

// The mass tables with the mass method code a * 10000 + b * 100 + c (a 1:
// liquid-drop formula; b the base table: 0 data base, 1 or 2 user table; c
// the liquid-drop variant).
class MassTableSet
{
public:
    bool userFileCreated = false;     // the last load created the user mass file
    QString userMassFilePath;         // setting "MassExcessFile" resolved against the configuration folder
    NuclideValueTable dataBaseTable;  // kind 0
    NuclideValueTable userTable;      // kind 1
    NuclideValueTable effectiveTable; // kind 2
    int formulaFlag;                  // a
    int baseTable;                    // b
    int variant;                      // c
    int pendingCode;

    MassTableSet(int a, int b, int c);
    MassTableSet(const MassTableSet &) = delete;
    MassTableSet &operator=(const MassTableSet &) = delete;

    // a * 10000 + b * 100 + c with a clamped to 0..1, b and c to 0..2.
    static int MethodCode(int a, int b, int c);
    int CurrentCode() const { return MethodCode(formulaFlag, baseTable, variant); }
    // A new pending code; -1 keeps that digit of the pending code.
    int SetPendingMethod(int a, int b, int c);
    // Applies the pending code: 1 when the method changed, else 0.
    int ApplyPendingMethod();

    // Reads the masses of the nuclide data base, fills empty rows, then reads
    // the user mass file (or creates it from the data-base masses).
    void LoadDataBaseMasses();
    // The effective table: formula masses of every nucleus on the chart (a =
    // 1), else a copy of the user (b != 0) or data-base table.
    void BuildEffectiveTable();

    // Value of table 1 (user), 2 (effective) or otherwise the data-base table.
    double TableMassExcess(int A, int Z, double *error, int tableIndex);
    int SourceFlagIn(int A, int Z, int tableIndex) const;
    // Stores into the user table (and the effective table when asked); -777
    // with source 0 removes a user value (the cell is then extrapolated).
    void SetUserMass(int A, int Z, double value, double error, int source, bool alsoEffective);
    // Writes the user table to the user mass file (1, or 0); on success with
    // a = 0 and b = 1 the effective table becomes a copy of the user table.
    int SaveUserTable();

    // The table of a table index (1 user, 2 effective, else data base).
    NuclideValueTable &Table(int tableIndex);
    const NuclideValueTable &Table(int tableIndex) const;
};

// Liquid-drop binding energy in MeV of (A, Z) for variant 0..2 (-1: the set's
// variant); -777 for A <= 0 or another variant. Variant 2 with corrections
// adds fixed amounts for light nuclei and shell terms for the others.
double LiquidDropBindingEnergy(int A, int Z, int variant, bool corrections);
// Shell-correction energy of the ground state (MeV) by the liquid-drop
// formula of variant 2: the binding energy without its shell and
// light-nucleus terms minus the one with them (negative at closed shells).
double LiquidDropShellEnergy(int A, int Z);
// Mass excess in MeV by the liquid-drop formula with corrections:
// (A - Z) x 8.0713171 + Z x 7.2889705 - B.
double LiquidDropMassExcess(int A, int Z, int variant);

// Whether the path converted to local 8-bit text is non-empty (the table's
// file is not read).
bool PrepareTablePath(NuclideValueTable &table, const QString &path);

// The one mass-table set (created at start-up; null before).
extern MassTableSet *MassTables;

// Counts the changes of the nuclear data that masses are read from: raised by every cell of a value
// table that a store changes, every clear or copy of a table, and every read of the ionisation energies.
// A memo of masses taken at one count holds while the count stays (with the same MassTables, start-up
// level, extrapolation switch of the effective table and ionisation option); a table's cells written
// directly are not counted.
extern unsigned NuclearDataGeneration;

// Names of the base tables 0 and 1 ("0 - AME2016 (database)", "1 - User's ME
// file") and of the liquid-drop variants 0..2, each beginning with its number
// and " - ".
extern const char *const MassSourceNames[2];
extern const char *const LdmVariantNames[3];
// The mass source line of the radioactivity calculators, from the set given
// (the program's when null): with the liquid-drop formula "LDM " and the
// variant's name; otherwise the base table's name without its number and
// dash, for the user file followed by " [file name]" (no folder, no
// extension), then " + LDM" and the variant number.
QString MassSourceText(const MassTableSet *set = nullptr);
// The half-life (s) and branching (fraction) tables of the decay dialogs:
// no owner, kind 0, no source flags, no extrapolation (null before start-up).
extern NuclideValueTable *BetaHalfLifeTable;
extern NuclideValueTable *AlphaHalfLifeTable;
extern NuclideValueTable *BranchingRatioTable;
// Their files (made absolute at start-up).
extern QString BetaHalfLifeFile;   // "wavocfg/beta_halflives.wtime"
extern QString AlphaHalfLifeFile;  // "wavocfg/alpha_halflives.wtime"
extern QString BranchingRatioFile; // "wavocfg/branching_ratio.wbase"
// Creates the three tables empty (when missing).
void CreateDecayValueTables();
// Reads BranchingRatioTable from BranchingRatioFile (SaveAll's format):
// -1 when there is no table, 0 when the file cannot be opened (the table
// stays as it was), else 1; outOfRange (may be null) receives the number of
// lines skipped for a branch outside 0..1.
int LoadBranchingRatioTable(int *outOfRange = nullptr);
// Reads AlphaHalfLifeTable (partial alpha half-lives, s) from
// AlphaHalfLifeFile in the same way; values not above 0 are skipped and
// counted.
int LoadAlphaHalfLifeTable(int *outOfRange = nullptr);
void ReleaseDecayValueTables();
