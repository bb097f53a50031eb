// The input rays file of the Monte-Carlo transmission: a text file of ions
// (nucleus, charge, position, angles, energy and time behind the target,
// each with an optional standard deviation) that replaces the beam and the
// reaction as the source of a run. One ray per line:
//
//   Z N q X dX X' dX' Y dY Y' dY' E dE [t dt]
//
// in mm, mrad, MeV/u and ns. A line whose first character is '!' or ';' is
// a comment. Tokens are read by the shared tokenizer (blank, tab, comma,
// brackets and '|' separate them). Z, N and q are whole numbers, also with a
// charge sign ("26+" is 26) or written as a real ("2.600000e+01", as the
// output ray file writes them, is 26). A line is a ray when Z is in 1..200,
// N in 0..500, q in 1..200, and X to E are finite numbers, E above 0, each
// of Z to E followed by a separator; the optional dE, t and dt are read
// while a separator follows the column before. Other lines are passed over
// by both the reader and the count; the count names in one warning those
// that start with a number.
#pragma once

#include <QString>

#include <cstdio>

struct InputRay
{
    int Z = 16, N = 16, q = 16;
    double X = 0, dX = 0, Xp = 0, dXp = 0; // mm, mrad
    double Y = 0, dY = 0, Yp = 0, dYp = 0; // mm, mrad
    double E = 10, dE = 0;                 // MeV/u
    double t = 0, dt = 0;                  // ns

    // Every field back to its default (above).
    void Reset() { *this = InputRay(); }
};

// Counters of the last count: every line read, the comment lines and the
// rays; -1 for a counter not counted yet.
struct InputRaysCounters
{
    int lines = -1;
    int comments = -1;
    int rays = -1;
    int skipped = -1; // lines that start with a number but are no ray
};

// The chosen file (empty: none), set by the rays dialog's OK.
extern QString InputRaysFile;
// Rays that the count found in InputRaysFile; below 1: no usable file.
extern int InputRaysCount;
extern InputRaysCounters InputRaysStatistics;

// Lines are read into a buffer of this size; a longer line is read in
// parts, each handled as a line of its own.
constexpr int InputRayLineSize = 5000;

// Results of ReadInputRay besides 1 (a ray was read).
constexpr int InputRaysEnd = -910;       // no further ray and no recycling
constexpr int InputRaysNoFile = -912;    // null stream
constexpr int InputRaysNoRewind = -913;  // recycling, but the file cannot be rewound

enum class InputRayLine { Comment, Ray, Other };

// One line of the file (NUL-terminated; a line feed or carriage return ends
// it too). For a ray, ray takes Z to E and those of dE, t and dt that the
// line holds; a value that is no finite number (a word such as a remark) or
// a negative dE or dt leaves it at what ray held. For other lines ray is
// unchanged.
InputRayLine ParseInputRayLine(const char *line, InputRay &ray);

// Counts the file: -1 when it cannot be opened (the counters then stay),
// else InputRaysStatistics is set and the number of rays returned.
int CountInputRays(const QString &path);

// Reads the next ray of the open file into ray (after Reset, the columns a
// line does not reach keep their defaults). Lines that are not rays are
// passed over, as CountInputRays passes them, so a run reads exactly the
// rays that the count found. At the end of the file: InputRaysEnd without
// recycle; with recycle the file is rewound and reading goes on, but a pass
// from the first line that finds no ray gives InputRaysEnd (no endless
// rewinding), and a failed rewind InputRaysNoRewind. InputRaysNoFile for a
// null file. Allocates nothing.
int ReadInputRay(std::FILE *file, InputRay &ray, bool recycle);
