// Files of excited nuclei ("CSEV", extension ".csev"): the starting set of
// the evaporation calculator's file mode. 8-bit text; a line whose first
// character is '!' is a comment; every other line is a row of seven columns
// separated by blanks, tabs or commas:
//   Z  N  CS(mb)  dCS(mb)  Shape  ExLow(MeV)  ExHigh(MeV)
// Shape 0 Gaussian (the bounds are its half-maximum points), 1 rectangle,
// 2 and 3 the two triangles; it may carry a reaction marker "R" ("R0").
// A row is taken when Z (1..400) and N (0..400) are whole numbers, CS and dCS
// numbers from 0 to 1e6 mb, the bounds numbers from 0 to 1000 MeV with
// ExLow <= ExHigh, and text follows each of its first six columns.
#pragma once

#include "reactions/evaporation_cascade.h"

#include <QString>
#include <cstdint>

// The file of the calculator's file mode (resolved against WorkDir when
// relative; "evapfile.csev" at start); the cascade reads the same file.
inline QString &CsevFileName = CascadeInputFile;
// 1: the file mode renames its result files automatically.
extern int32_t CsevAutoRename;

struct CsevStatistics
{
    int32_t Count = 0;
    double TotalCS = 0;  // mb
    int32_t MaxN = 0, MaxZ = 0, MinN = 200, MinZ = 200;
    double MeanExcitation = 0; // CS-weighted mean of (ExLow + ExHigh) / 2, MeV
    double MeanN = 0, MeanZ = 0;

    void Reset() { *this = CsevStatistics(); }
    // One accepted nucleus; Finish turns the sums into means.
    void Add(int Z, int N, double cs, double exLow, double exHigh);
    void Finish();
};

struct CsevRow
{
    int32_t Z = 0, N = 0;
    double cs = 0, dcs = 0;
    int32_t shape = -777;
    double exLow = 0, exHigh = 0;
};

// How a reader takes the Shape column: as an integer token (the dialog's
// statistics, where "R0" reads as missing and does not matter), or as the
// number after the line's first 'R' (else 'r'), at the column itself when
// neither occurs (the cascade).
enum class CsevShape { Token, AfterMarker };

// Parses one line into row; false for a comment and for a row the format
// rejects. refusal (optional) then says why a line that starts with a
// number was refused (empty for the other lines).
bool ParseCsevRow(const char *line, CsevRow &row, CsevShape shape, QString *refusal = nullptr);

// Reads the file's statistics (reset first): false when the file cannot be
// opened (the statistics stay reset); a file without rows is read. The
// refused rows are named in one warning of the file.
bool ReadCsevStatistics(const QString &path, CsevStatistics &stats);

// The header comment that the outside fusion-evaporation codes write:
// "!PACE4 " (else "!Gemini ") followed by the compound nucleus's Z and N, its
// excitation energy (MeV), formation cross section (mb), a mode and the
// largest compound-nucleus spin (hbar).
struct EvaporationCodeHeader
{
    enum Code { None, Pace4, Gemini } code = None;
    int32_t Z = 0, N = 0;
    double excitation = 0, crossSection = 0;
    int32_t mode = 0;
    double spin = 0;
};
// Finds and reads the header in a comment text (several lines); false
// without one, or when its Z (1..400), N (0..400), excitation (0..1000 MeV)
// or cross section (0..1e6 mb) is no number in range (the header is then
// cleared). A mode or spin that is no number stays 0.
bool ParseEvaporationCodeHeader(const char *comment, EvaporationCodeHeader &header);
