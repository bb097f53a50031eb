// The readers of the small settings files on arbitrary bytes (first input
// byte: even the peak search's "bi.ini", odd the preferences' "wavopp.ini"
// as start-up reads it first): every value read lies in its range (the
// peak search can work with every setting; the working-folder switch is 0
// or 1, the font sizes those of the font dialog), and a file giving a key or
// group twice leaves every default.
#include "fuzz_support.h"

#include "core/state/globals.h"
#include "files/ini_document.h"
#include "files/ini_settings.h"
#include "files/spectra/bi_settings.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <string>

namespace {
// A working folder of its own for "bi.ini", removed at the end.
struct Folder
{
    std::string path = fuzz::ScratchPath("settings-dir");
    Folder() { QDir().mkpath(QString::fromStdString(path)); }
    ~Folder()
    {
        std::remove((path + "/bi.ini").c_str());
        std::remove((path + "/wavopp.ini").c_str());
        std::remove(path.c_str());
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Folder folder;
    if (size == 0) return 0;
    const bool preferences = data[0] & 1;
    const std::string path = fuzz::WriteStampedIniFile(folder.path + (preferences ? "/wavopp" : "/bi"), ".ini",
                                                       data + 1, size - 1);
    if (path.empty()) return 0;
    const QString name = QString::fromStdString(path);
    const bool repeated = !IniDocument(name).Repeated().isEmpty();
    if (preferences) {
        const int32_t workInRoot = ReadWorkInRoot(name, true);
        if (workInRoot != 0 && (workInRoot != 1 || repeated)) __builtin_trap();
        ReadFontSizesFrom(name);
        if (AppFontSize < SmallestFontSize || AppFontSize > LargestFontSize) __builtin_trap();
        if (ChartFontSize < -ChartFontSteps || ChartFontSize > ChartFontSteps) __builtin_trap();
        if (repeated && (AppFontSize != 8 || ChartFontSize != 0)) __builtin_trap();
    } else {
        WorkDir = QString::fromStdString(folder.path) + "/";
        BiSearchSettings.level = 1234;
        LoadBiSettings();
        // A refused value keeps the current one, which was usable: every setting stays usable.
        if (!BiSettingsProblem(BiSearchSettings).isEmpty()) __builtin_trap();
    }
    return 0;
}
