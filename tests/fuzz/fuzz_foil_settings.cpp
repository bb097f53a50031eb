// The stripper-foil settings-file reader (".foil", a Qt ini file) on
// arbitrary bytes: every value into the beam, the spot and the foil
// settings, each checked to stay in its range; then the calculation runs on
// what was read and the file is written back.
#include "fuzz_support.h"

#include "files/foil_settings_file.h"
#include "matter/foil_lifetime.h"

#include <QStringList>

#include <cmath>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string base = fuzz::ScratchPath("foil");
    static const std::string saved = fuzz::ScratchPath("foil-saved") + ".foil";
    const std::string path = fuzz::WriteStampedIniFile(base, ".foil", data, size);
    if (path.empty()) return 0;
    FoilSettings = FoilSettingsRecord();
    const double spot[6] = {1, 0, 1, 0, 0, 0};
    FoilLifetimeModel model(Cproj(18, 22, 18, 10, 100, 1), Compound(6, 1, 2), spot);
    QStringList problems;
    ReadFoilSettingsFile(QString::fromStdString(path), model, &problems);
    const FoilSettingsRecord &s = FoilSettings;
    if (s.FluxStructure < 0 || s.FluxStructure > 3 || s.SpotShape < 0 || s.SpotShape > 2) __builtin_trap();
    if (s.CapacityMode < 0 || s.CapacityMode > 1 || s.PlotDimension < 0 || s.PlotDimension > 4) __builtin_trap();
    if (!(s.epsilon >= 0 && s.epsilon <= 1) || !(s.WAVOcoef >= 0.1 && s.WAVOcoef <= 10)) __builtin_trap();
    for (double v : model.Spot)
        if (!std::isfinite(v) || v < 0) __builtin_trap();
    if (!std::isfinite(model.Beam.energy) || model.Beam.Z < 1) __builtin_trap();
    model.Calculate();
    WriteFoilSettingsFile(QString::fromStdString(saved), model);
    std::remove(path.c_str());
    return 0;
}
