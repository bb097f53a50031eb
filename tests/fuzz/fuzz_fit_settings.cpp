// The cross-section fit's settings-file reader (".fitset", a Qt ini file) on
// arbitrary bytes: every key into the fit selection, the weights, the last
// Z, the local line and the minimiser settings, each checked to stay in its
// range; then the settings written back.
#include "fuzz_support.h"

#include "core/state/globals.h"
#include "files/cs_fit_settings.h"
#include "files/global_state.h"
#include "reactions/reaction_settings.h"

#include <QStringList>

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static DataFitRecord dataFit;
    DataFitSettings = &dataFit;
    static const std::string base = fuzz::ScratchPath("fitset");
    static const std::string saved = fuzz::ScratchPath("fitset-saved") + ".fitset";
    const std::string path = fuzz::WriteStampedIniFile(base, ".fitset", data, size);
    if (path.empty()) return 0;
    int kind = 0, value = 1;
    QStringList problems;
    LoadFitSettingsFile(QString::fromStdString(path), kind, value, &problems);
    // Whatever the file held, every value is within its range.
    const LevmarRecord &l = LevmarSettings;
    if (kind < 0 || kind > 4 || value < -400 || value > 400) __builtin_trap();
    if (LastZToCalculate < 1 || LastZToCalculate > 130) __builtin_trap();
    if (l.Niter < 1 || l.Example < 0 || l.Example > 15 || (l.UseBounds != 0 && l.UseBounds != 1)) __builtin_trap();
    for (double o : l.opts)
        if (!std::isfinite(o) || std::fabs(o) > 1) __builtin_trap();
    const double weights[4] = {dataFit.coef0, dataFit.coef1, dataFit.coef2, dataFit.coef3};
    for (double w : weights)
        if (!std::isfinite(w) || w < 0) __builtin_trap();
    for (int b = 0; b < 2; ++b)
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(EBounds[b][i]) || !std::isfinite(SigBounds[b][i]))
                __builtin_trap();
    SaveFitSettingsFile(QString::fromStdString(saved), kind, value, nullptr);
    std::remove(path.c_str());
    return 0;
}
