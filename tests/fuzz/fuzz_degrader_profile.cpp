// The degrader profile reader (curved profiles and custom shapes of the wedge
// block) on arbitrary bytes (the first byte chooses: even a curved profile,
// odd a custom shape), then what the wedge does with a profile read: scaled
// to a thickness, thicknesses looked up across and beyond the grid, the
// profile written back as text and as a file.
#include "fuzz_support.h"

#include "optics/block_wedge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    const std::string &path = fuzz::WriteScratchFile("profile", data + 1, size - 1);
    static const std::string savePath = fuzz::ScratchPath("profile-saved");
    DegraderProfile profile(data[0] & 1);
    if (profile.Read(QString::fromStdString(path)) < 0) return 0;
    profile.ScaleToThickness(1000);
    for (double x = -40; x <= 40; x += 3.7) {
        (void)profile.Thickness->ValueExtrapolated(x, 3, false, false);
        (void)profile.Height->ValueExtrapolated(x, 3, false, false);
    }
    (void)profile.ToText();
    profile.Write(QString::fromStdString(savePath));
    return 0;
}
