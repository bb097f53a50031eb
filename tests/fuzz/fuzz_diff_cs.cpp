// The differential cross-section file reader on arbitrary bytes, with the
// angular table and total derived from what was read.
#include "fuzz_support.h"

#include "core/crosssections/differential_cs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("diffcs", data, size);
    DiffCS cs;
    int comments = 0, points = 0, lines = 0;
    if (cs.Load(path.c_str(), &comments, &points, &lines) <= 0) return 0;
    (void)cs.AngularDistribution();
    const DiffCS copy(cs);
    (void)copy.total;
    return 0;
}
