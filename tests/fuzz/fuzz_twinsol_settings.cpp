// The twin-solenoid settings-file reader (".twnsl", a Qt ini file) on
// arbitrary bytes: every key into a twin-solenoid system and the plot
// options, each checked to stay finite and in its range; then the set-up
// written back.
#include "fuzz_support.h"

#include "core/nuclei/element.h"
#include "files/twinsol_settings.h"
#include "optics/solenoid.h"

#include <QStringList>

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string base = fuzz::ScratchPath("twnsl");
    static const std::string saved = fuzz::ScratchPath("twnsl-saved") + ".twnsl";
    const std::string path = fuzz::WriteStampedIniFile(base, ".twnsl", data, size);
    if (path.empty()) return 0;
    TwinSolSystem system;
    TwinSolPlotOptions options;
    QStringList problems;
    QString name = QString::fromStdString(path);
    ReadTwinSolSettings(name, system, options, &problems);
    if (!(system.Step >= TwinSolMinimumStep) || !std::isfinite(system.Step)) __builtin_trap();
    if (!std::isfinite(system.MaxDistance) || system.MaxDistance < 0) __builtin_trap();
    if (options.SelectedPlot < 0 || options.SelectedPlot > 5) __builtin_trap();
    for (const o_solenoid &s : system.Solenoids) {
        if (s.Direction != 1 && s.Direction != -1) __builtin_trap();
        const double values[] = {s.Current, s.Field, s.CoilLength, s.EffRadius, s.FirstHalf, s.SecondHalf,
                                 s.FieldConstant, s.Electrode.RadiusIn, s.Electrode.VoltageIn, s.Offset};
        for (double v : values)
            if (!std::isfinite(v)) __builtin_trap();
    }
    const Cproj &ion = *system.Ion;
    if (ion.Z < 1 || ion.Z > 130 || ion.q < 1 || ion.q > ion.Z || !(ion.energy > 0)) __builtin_trap();
    WriteTwinSolSettings(QString::fromStdString(saved), system, options);
    std::remove(path.c_str());
    return 0;
}
