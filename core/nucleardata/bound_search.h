// The bulk operations of the isotopes window on the decay-mode map: the
// search of particle-bound nuclei that the chart does not hold (each becomes
// "Unknown"), its undo, and the reading of a whole map from a decay-mode
// table file.
//
// Decay-mode table file: text lines of at most 79 characters (the rest of a
// longer line is read as a further line). A line beginning with '!' is a
// comment; any other line holds an integer key Z*1000+N and a number, the
// decay-mode code. The reading stops at the first line whose key is missing
// or not positive (a blank line, a key of 0) and at the end of the file.
#pragma once

#include <QString>

// What the search reads of a cell; the defaults ask the nucleus (Z, N) with
// the program's masses. Tests may replace them.
struct BoundSearchSources
{
    // Energetic decay code (EnergeticDecayCode, decay_modes.h).
    int (*energeticCode)(int Z, int N);
    // Proton-emission half-life in seconds, -777 none.
    double (*protonHalfLife)(int Z, int N);
    BoundSearchSources();
};

struct BoundSearchOptions
{
    bool includeProtonEmitters = false;
    double protonThreshold = 1e-9; // seconds
};

// Whether a cell coded "Doesn't exist!" becomes "Unknown": bound with no
// decay open (energetic code 0) or with decays open (8 and above); a one- or
// two-proton emitter below the barrier (5, 6) only when proton emitters are
// included and its proton half-life reaches the threshold; never a
// neutron-unbound nucleus, one unbound above the barrier or an alpha emitter
// above the barrier (1, 2, 3, 4, 7).
bool BecomesUnknown(int Z, int N, const BoundSearchOptions &options, const BoundSearchSources &sources);

// Marks "Unknown" every cell of row Z (N = 0..500) coded "Doesn't exist!"
// that BecomesUnknown accepts; other cells are not touched. Returns the
// number of cells marked.
int SearchUnknownRow(int Z, const BoundSearchOptions &options,
                     const BoundSearchSources &sources = BoundSearchSources());

// Sets every cell of the map coded "Unknown" (Z = 0..200, N = 0..500) to
// "Doesn't exist!"; the number of cells changed.
int TransformUnknownToNone();

struct DecayModeTableRead
{
    int stored = 0;     // codes written into the map
    int outOfRange = 0; // lines skipped for a code outside 0..18
    bool opened = false;
};
// Clears the whole decay-mode map and reads the file into it (format above).
// Lines with Z outside 1..200, N above 500 or the value -777 are skipped and
// the reading goes on; so are codes outside 0..18, counted in outOfRange.
// A file that cannot be opened leaves the map as it was. The map file is
// not written.
DecayModeTableRead ReadDecayModeTableFile(const QString &path);
