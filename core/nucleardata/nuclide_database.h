// The nuclide and isomer data bases: two global dBASE tables holding the
// evaluated nuclear data of the program.
//
// Nuclide data base ("wavocfg/wavo2016.dbf"), one record per nucleus in
// ascending key order, fields from 1:
//   1 key Z*1000+N, 2 A, 3 element (editor's), 4 Z, 5 mass excess (MeV),
//   6 total binding energy, 7 Q(beta-), 8 S(2n), 9 S(2p), 10 Q(alpha), 11 S(n),
//   12 S(p), 13 half-life (abundance in per cent for a stable nucleus),
//   14 half-life unit (a name of HalfLifeUnitTable), 15 half-life uncertainty,
//   16 error of fields 5 and 6, 17..22 errors of fields 7..12 (MeV),
//   23 the ground state's J-pi as NUBASE prints it (blank when unknown; a
//   table without the field has none).
// A value whose text begins with '*' or "Absent!" is missing.
//
// Isomer data base ("wavocfg/isomer.dbf"), exactly 21 fields, key
// A*1000000 + Z*10000 + level in ascending order, so that the records of one
// nucleus are adjacent.
#pragma once

#include "core/nucleardata/dbase_file.h"

#include <QString>

class QObject;

// The two tables (created by OpenNuclideDataBase / ReopenIsomerDatabase; null before).
extern DBaseFile *NuclideDataBase;
extern DBaseFile *IsomerDataBase;

struct HalfLifeUnit
{
    const char *name;
    double seconds; // factor to seconds; 0 for the special units
};
// "ys" ... "Py" (indices 0..17), then "stable", "unbound", "unknown", "private".
constexpr int HalfLifeUnitCount = 22;
extern const HalfLifeUnit HalfLifeUnitTable[HalfLifeUnitCount];
// Index of the unit named text (blanks ignored), -1 when none.
int FindHalfLifeUnit(const char *text);

// Set by every half-life lookup of the data base: the abundance (per cent) of
// the last stable nucleus looked up (-777 otherwise) and whether the last
// lookup met the unit "private".
extern double LastStableAbundance;
extern bool HalfLifePrivateFlag;

// The ground-state J-pi of (Z, N) in the nuclide data base, e.g. "11/2-",
// "(1/2+)", "7/2-#"; empty when the nucleus or the field is absent or blank.
QString GroundStateSpinParity(int Z, int N);

// The file of the configuration folder: name itself when it is an absolute
// path, else WorkDir + "wavocfg/" + name.
QString ConfigFilePath(const QString &name);

// Opens the nuclide data base at path (default: "wavo2016.dbf" of the
// configuration folder). On failure shows "Error! [code=%1]" with "File is
// wrong or absent!" and the file's path, and returns the code (the start-up
// then ends the program); 0 on success.
int OpenNuclideDataBase(const QString &path = QString());

// Closes the isomer table when open and opens it again from the setting
// IsomerDatabaseFile (default "isomer.dbf" of the configuration folder),
// read-write when the file allows it, else read-only. An open error shows
// the warning "Isomer database error!\n [code=%d]"; a table with a field
// count other than 21 shows "Wrong database structure!" and is closed. The
// boxes stand over parent (a window, or null) and are titled with the
// setting's file name without folder and extension ("isomer"). The program
// goes on with the table closed in both cases. On every path the isomer list
// is then rebuilt through IsomerListRebuilder. The parent is a QObject as
// this layer knows no widgets.
void ReopenIsomerDatabase(QObject *parent = nullptr);

// Rebuilds the isomer list of the calculated nuclei from the table now open
// (installed by the transmission engine's owner; null: nothing to rebuild).
extern int (*IsomerListRebuilder)();

// Closes and releases both tables (each closed only when open).
void CloseNuclearDataBases();

// True when the text of a value field marks it missing: it begins (after
// blanks) with '*' or with "Absent!".
bool IsMissingDataBaseText(const char *text);
