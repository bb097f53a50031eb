// The CATCHER utility's set-up reader (".isol", a Qt ini file) on arbitrary
// bytes: every value checked to stay finite and in its range, then the
// set-up written back.
#include "fuzz_support.h"

#include "core/state/globals.h"
#include "files/isol_catcher_file.h"
#include "transmission/isol_catcher.h"

#include <cmath>
#include <cstdio>
#include <string>

// Reads the input into a fresh set-up, traps on the first value that breaks a rule, and writes
// back only a set-up that passed every check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string base = fuzz::ScratchPath("isol");
    static const std::string saved = fuzz::ScratchPath("isol-saved") + ".isol";
    const std::string file = fuzz::WriteStampedIniFile(base, ".isol", data, size);
    if (file.empty()) return 0;
    IsolCatcherSetup setup;
    QString path = QString::fromStdString(file);
    int code = 0;
    ReadIsolCatcherFile(setup, path, code);
    const double lengths[6] = {setup.Length_Source_Target, setup.Length_Target_Capture, setup.Target_Radius,
                               setup.Catcher_Radius1,      setup.Catcher_Radius2,       setup.MinimumSize};
    // NaN compares false with both limits, so only the isfinite test catches it.
    for (double l : lengths)
        if (!std::isfinite(l) || l < 0 || l > 1e6) __builtin_trap();
    if (setup.Place < 0 || setup.Place > 2 || setup.Plot < 0 || setup.Plot > 4) __builtin_trap();
    // The mask keeps every bit but the lowest: 0 and 1 pass, while 2 or -1 traps.
    if ((setup.Reaction != 0 && setup.Reaction != 1) || (setup.CrossSectionSwitch & ~1)) __builtin_trap();
    if (!(setup.Projectile.energy > 0) || !std::isfinite(setup.Projectile.energy)) __builtin_trap();
    // This also forces Z to be at least 1, since no q fits between 1 and 0.
    if (setup.Projectile.q < 1 || setup.Projectile.q > setup.Projectile.Z) __builtin_trap();
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(setup.Beam[i]) || setup.Beam[i] < 0) __builtin_trap();
    // A negative code must come with an empty excitation file name; code 0 allows either.
    if (code > 0 || (code < 0 && !setup.ExcitationFile.isEmpty())) __builtin_trap();
    WriteIsolCatcherFile(setup, QString::fromStdString(saved));
    // A trap above ends the process first, leaving the offending file on disk.
    std::remove(file.c_str());
    return 0;
}
