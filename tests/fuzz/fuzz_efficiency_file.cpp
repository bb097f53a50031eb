// The efficiency file reader of the delay block (".cal": point count and log
// flags, then "x y" lines) on arbitrary bytes, then the table looked up
// across and beyond its range as the block's rates are.
#include "fuzz_support.h"

#include "optics/block_delay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("efficiency", data, size);
    EfficiencyFile file;
    if (file.SetFileName(QString::fromStdString(path), true) != 1) return 0;
    for (double x = 1e-3; x < 1e7; x *= 3.1) (void)file.Value(x);
    const EfficiencyFile copy(file);
    (void)copy.Value(10);
    return 0;
}
