// The option-file reader (".wopt", a Qt ini file) on arbitrary bytes: every
// group into the options record and the model globals, the detector material
// of "MSP144" through the material-settings reader (also read into a
// material of its own), then every group written back. The bytes go into a
// file that is opened once, as ReadOptionsFile opens it.
#include "fuzz_support.h"

#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "files/global_state.h"
#include "files/material_settings.h"
#include "files/option_file.h"

#include <QSettings>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = [] {
        InitLevel = 0;
        AllocateGlobalRecords();
        return true;
    }();
    (void)started;
    static const std::string saved = fuzz::ScratchPath("options-saved") + ".wopt";
    static const std::string base = fuzz::ScratchPath("options-input");
    const QString input = QString::fromStdString(fuzz::WriteStampedIniFile(base, ".wopt", data, size));
    if (input.isEmpty()) return 0;
    QSettings s(input, QSettings::IniFormat);
    ReadOptions(s, input);
    // Refused counts never reach the distributions.
    if (DistributionPointCount < 16 || DistributionPointCount > 1024) __builtin_trap();
    {
        Compound material(14, 0, 0);
        ReadMaterialSettings(s, "MSP144", material);
        (void)material.MainIngredient();
        (void)material.Label(0, false);
        (void)material.AtomsPerMillibarn();
        (void)material.RadiationLength(0);
    }
    const QString out = QString::fromStdString(saved);
    WriteOptionsFile(&out, true);
    return 0;
}
