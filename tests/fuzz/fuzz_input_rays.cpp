// Input rays files on arbitrary bytes: counted, then read ray by ray without
// recycling to the end of the data and with recycling for twice the count
// plus one (a file without rays must end the reading); every ray read
// checked against the column ranges; every line through the line parser.
#include "fuzz_support.h"

#include "transmission/mc_input_rays.h"

#include <QString>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

void CheckRay(const InputRay &r)
{
    if (r.Z < 1 || r.Z > 200 || r.N < 0 || r.N > 500 || r.q < 1 || r.q > 200) std::abort();
    for (double v : {r.X, r.dX, r.Xp, r.dXp, r.Y, r.dY, r.Yp, r.dYp, r.E, r.dE, r.t, r.dt})
        if (!std::isfinite(v)) std::abort();
    // An energy above 0 and spreads that are not negative.
    if (!(r.E > 0) || r.dE < 0 || r.dt < 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("input_rays", data, size);
    const int count = CountInputRays(QString::fromStdString(path));
    for (bool recycle : {false, true}) {
        std::FILE *file = std::fopen(path.c_str(), "r");
        if (!file) return 0;
        InputRay ray;
        int read = 0;
        for (int i = 0; i < 2 * count + 2; ++i) {
            ray.Reset();
            const int code = ReadInputRay(file, ray, recycle);
            if (code != 1) break;
            CheckRay(ray);
            ++read;
        }
        std::fclose(file);
        // Without recycling the reader finds exactly the rays counted.
        if (!recycle && read != count) std::abort();
    }
    const std::string text(reinterpret_cast<const char *>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        InputRay ray;
        if (ParseInputRayLine(line.c_str(), ray) == InputRayLine::Ray) CheckRay(ray);
        start = end + 1;
    }
    return 0;
}
