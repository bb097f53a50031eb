#include "transmission/mc_input_rays.h"

#include "core/distributions/text_tokens.h"
#include "core/value_checks.h"

#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

QString InputRaysFile;
int InputRaysCount = -1;
InputRaysCounters InputRaysStatistics;

namespace {

bool IsComment(const char *line)
{
    return line[0] == '!' || line[0] == ';';
}

// The next part of the file into line; false at the end of the file. The
// remainder of a line that filled the whole buffer is a part of its own,
// unless it is only the line's end.
bool NextLine(std::FILE *file, char (&line)[InputRayLineSize], bool &continued)
{
    for (;;) {
        if (!std::fgets(line, InputRayLineSize, file)) return false;
        const size_t length = std::strlen(line);
        const bool wasContinued = continued;
        continued = length == size_t(InputRayLineSize - 1) && line[length - 1] != '\n';
        if (wasContinued && (std::strcmp(line, "\n") == 0 || std::strcmp(line, "\r\n") == 0)) continue;
        return true;
    }
}

// An integer column: a whole number (also written as a real,
// "2.600000e+01" as the output ray file writes Z, N and q, reads 26), or a
// whole number followed by its charge sign ("26+" reads 26). Anything else
// (a number beyond the int range, "1e300", a fraction, a word) reads -777.
const char *ReadWholeToken(int32_t &value, const char *position)
{
    value = -777;
    const char *start = position ? NextToken(position) : nullptr;
    const char *end = position;
    double real = 0;
    const TokenNumber read = ReadNumberToken(end, real, NumberRange{-1e9, 1e9});
    if (read == TokenNumber::Read) {
        if (real == std::floor(real)) value = int32_t(real);
        return end;
    }
    if (read == TokenNumber::Refused && start) {
        char *stop = nullptr;
        const long whole = std::strtol(start, &stop, 10);
        const bool signFollows = stop != start && (*stop == '+' || *stop == '-') && TokenEnd(stop) == end &&
                                 (stop + 1 == end || (!end && (stop[1] == 0 || stop[1] == '\n' || stop[1] == '\r')));
        if (signFollows && whole > -1000000000L && whole < 1000000000L) value = int32_t(whole);
    }
    return end;
}

// An optional column: kept unless the token is a finite number in range
// other than the missing-value mark -777.
const char *ReadOptional(double &field, const char *position, const NumberRange &range)
{
    double value = 0;
    if (ReadNumberToken(position, value, range) == TokenNumber::Read && value != -777) field = value;
    return position;
}

} // namespace

InputRayLine ParseInputRayLine(const char *line, InputRay &ray)
{
    if (IsComment(line)) return InputRayLine::Comment;
    int32_t Z = -777, N = -777, q = -777;
    const char *p = ReadWholeToken(Z, line);
    if (!p) return InputRayLine::Other; // no token, or Z alone
    p = ReadWholeToken(N, p);
    if (!p) return InputRayLine::Other;
    p = ReadWholeToken(q, p);
    if (!p) return InputRayLine::Other;
    if (Z < 1 || Z > 200 || N < 0 || N > 500 || q < 1 || q > 200) return InputRayLine::Other;
    // X to E: finite numbers, the energy above 0.
    double v[9];
    for (int i = 0; i < 9; ++i) {
        const TokenNumber read = ReadNumberToken(p, v[i], i == 8 ? Ranges::Energy : Ranges::Finite);
        if (read != TokenNumber::Read || !p) return InputRayLine::Other;
    }
    ray.Z = Z;
    ray.N = N;
    ray.q = q;
    ray.X = v[0], ray.dX = v[1], ray.Xp = v[2], ray.dXp = v[3];
    ray.Y = v[4], ray.dY = v[5], ray.Yp = v[6], ray.dYp = v[7];
    ray.E = v[8];
    p = ReadOptional(ray.dE, p, Ranges::NonNegative);
    if (p) {
        p = ReadOptional(ray.t, p, Ranges::Finite);
        if (p) ReadOptional(ray.dt, p, Ranges::NonNegative);
    }
    return InputRayLine::Ray;
}

int CountInputRays(const QString &path)
{
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "r");
    if (!file) return -1;
    InputRaysStatistics = {0, 0, 0, 0};
    char line[InputRayLineSize];
    bool continued = false;
    InputRay scratch;
    // Lines that start with a number but are no ray are named in one warning.
    FileValueScope scope(path);
    while (NextLine(file, line, continued)) {
        ++InputRaysStatistics.lines;
        switch (ParseInputRayLine(line, scratch)) {
        case InputRayLine::Comment: ++InputRaysStatistics.comments; break;
        case InputRayLine::Ray: ++InputRaysStatistics.rays; break;
        case InputRayLine::Other:
            if (!continued && StartsWithNumber(line)) {
                ++InputRaysStatistics.skipped;
                RefuseLine(InputRaysStatistics.lines, QByteArray(line),
                           "not a ray (Z 1-200, N 0-500, q 1-200 as whole numbers, X to E finite, E above "
                           "0); skipped");
            }
            break;
        }
    }
    std::fclose(file);
    return InputRaysStatistics.rays;
}

int ReadInputRay(std::FILE *file, InputRay &ray, bool recycle)
{
    if (!file) return InputRaysNoFile;
    char line[InputRayLineSize];
    bool continued = false;
    bool rewound = false;
    for (;;) {
        if (!NextLine(file, line, continued)) {
            // A whole pass from the first line without a ray ends the data
            // even with recycling.
            if (!recycle || rewound) return InputRaysEnd;
            if (std::fseek(file, 0, SEEK_SET) != 0) return InputRaysNoRewind;
            std::clearerr(file);
            rewound = true;
            continued = false;
            continue;
        }
        if (ParseInputRayLine(line, ray) == InputRayLine::Ray) return 1;
    }
}
