#include "transmission/mc_input_rays.h"

#include "core/distributions/text_tokens.h"

#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstring>

QString InputRaysFile;
int InputRaysCount = -1;
InputRaysCounters InputRaysStatistics;

namespace {

bool IsComment(const char *line)
{
    return line[0] == '!' || line[0] == ';';
}

// An optional column: kept unless the token gave a finite value other than
// the missing-value mark.
void TakeOptional(double value, double &field)
{
    if (value != -777 && std::isfinite(value)) field = value;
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

// An integer column: the leading integer of its token ("26+" reads 26), or
// the value of a real written as a whole number ("2.600000e+01", as the
// output ray file writes Z, N and q, reads 26, not 2).
const char *ReadWholeToken(int32_t &value, const char *position)
{
    double real = -777;
    ReadDoubleToken(real, position);
    const char *end = ReadIntToken(value, position);
    if (std::isfinite(real) && std::fabs(real) < 1e9 && real == std::floor(real)) value = int32_t(real);
    return end;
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
    double v[9];
    for (double &value : v) {
        p = ReadDoubleToken(value, p);
        if (!p || !std::isfinite(value)) return InputRayLine::Other;
    }
    ray.Z = Z;
    ray.N = N;
    ray.q = q;
    ray.X = v[0], ray.dX = v[1], ray.Xp = v[2], ray.dXp = v[3];
    ray.Y = v[4], ray.dY = v[5], ray.Yp = v[6], ray.dYp = v[7];
    ray.E = v[8];
    double value = -777;
    p = ReadDoubleToken(value, p);
    TakeOptional(value, ray.dE);
    if (p) {
        value = -777;
        p = ReadDoubleToken(value, p);
        TakeOptional(value, ray.t);
        if (p) {
            value = -777;
            ReadDoubleToken(value, p);
            TakeOptional(value, ray.dt);
        }
    }
    return InputRayLine::Ray;
}

int CountInputRays(const QString &path)
{
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "r");
    if (!file) return -1;
    InputRaysStatistics = {0, 0, 0};
    char line[InputRayLineSize];
    bool continued = false;
    InputRay scratch;
    while (NextLine(file, line, continued)) {
        ++InputRaysStatistics.lines;
        switch (ParseInputRayLine(line, scratch)) {
        case InputRayLine::Comment: ++InputRaysStatistics.comments; break;
        case InputRayLine::Ray: ++InputRaysStatistics.rays; break;
        case InputRayLine::Other: break;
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
