// The option-file reader (".wopt", a Qt ini file) on arbitrary bytes: every
// group into the options record and the model globals, the detector material
// of "MSP144" through the material-settings reader (also read into a
// material of its own), then every group written back.
#include "fuzz_support.h"

#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "files/global_state.h"
#include "files/material_settings.h"
#include "files/option_file.h"

#include <QSettings>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = [] {
        InitLevel = 0;
        AllocateGlobalRecords();
        return true;
    }();
    (void)started;
    // Qt keeps parsed ini files by name and rereads one only when its time
    // stamp or size changed. The inputs take turns on a few names (a name of
    // its own each would grow Qt's cache with every input, and the leak
    // checker would then look at every input again), and each input's file
    // gets a time stamp later than any before, so it is always read anew.
    static const std::string base = fuzz::ScratchPath("options");
    static long serial = 0;
    const long turn = serial++;
    const std::string path = base + "-" + std::to_string(turn % 4) + ".wopt";
    static const std::string saved = fuzz::ScratchPath("options-saved") + ".wopt";
    {
        FILE *f = std::fopen(path.c_str(), "wb");
        if (!f) return 0;
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
        const struct timespec stamp[2] = {{1000000000L + turn, 0}, {1000000000L + turn, 0}};
        utimensat(AT_FDCWD, path.c_str(), stamp, 0);
    }
    ReadOptionsFile(QString::fromStdString(path));
    // Refused counts never reach the distributions.
    if (DistributionPointCount < 16 || DistributionPointCount > 1024) __builtin_trap();
    {
        QSettings s(QString::fromStdString(path), QSettings::IniFormat);
        Compound material(14, 0, 0);
        ReadMaterialSettings(s, "MSP144", material);
        (void)material.MainIngredient();
        (void)material.Label(0, false);
        (void)material.AtomsPerMillibarn();
        (void)material.RadiationLength(0);
    }
    const QString out = QString::fromStdString(saved);
    WriteOptionsFile(&out, true);
    std::remove(path.c_str());
    return 0;
}
