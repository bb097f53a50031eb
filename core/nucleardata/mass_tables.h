// Mass tables: every mass excess of the program is answered through the one
// global mass-table set, whose effective table the calculations read.
//
// This file holds the table of nuclide values and the set's three tables with
// their lookup; reading the data base and the user mass file, the liquid-drop
// formula and the filling of empty cells by extrapolation belong here too and
// are added with them.
#pragma once

#include <cstdint>
#include <vector>

class Celement;
class MassTableSet;

// A float value and a float error for every nucleus Z = 0..200 x N = 0..500;
// -777 marks an empty cell or an unknown error. Also used for half-life and
// branching tables.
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
    bool extrapolate; // an empty cell is to be extrapolated when read

    NuclideValueTable(MassTableSet *owner, int kind, bool keepSourceFlags);

    // Every value, error and A limit -777, flags 0, count 0.
    void Clear();

    // Value of (A, Z) in MeV (or the table's unit); error receives its error
    // when given. Z = 0: A free neutrons, A x 8.0713171 MeV, error 0. Before
    // start-up level 2 the answer is A (error unchanged). N > 500 gives 0
    // (error unchanged); Z outside 0..200 or N < 0 give -777. An empty cell
    // answers -777 with error -777.
    double Value(int A, int Z, double *error = nullptr) const;
    double ValueOf(const Celement &nucleus, double *error = nullptr) const;

    // Stores a value and its error (a -777 is stored as it is) and widens the A
    // limits. Cells outside 1 <= A <= 700, 0 <= Z <= 200, 0 <= N <= 500 are
    // ignored.
    void SetValue(int A, int Z, double value, double error);
    // The cell's source flag; -777 when the table keeps none.
    int SourceFlag(int A, int Z) const;

    // Copies A limits, values and errors; flags copied from a table that keeps
    // them, else 1 for filled and 0 for empty cells.
    void CopyFrom(const NuclideValueTable &other);

private:
    static bool InRange(int A, int Z);
};

// The mass tables: data-base masses, the user's mass-excess file and the
// effective table that calculations use, with the mass method code
// a * 10000 + b * 100 + c (a 1: liquid-drop formula; b the base table: 0 data
// base, 1 or 2 user table; c the liquid-drop variant).
class MassTableSet
{
public:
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

    // Value of table 1 (user), 2 (effective) or otherwise the data-base table.
    double TableMassExcess(int A, int Z, double *error, int tableIndex) const;
};

// The one mass-table set (created at start-up; null before).
extern MassTableSet *MassTables;
