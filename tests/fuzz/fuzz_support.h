// Shared pieces of the fuzz targets (each includes this header once): the
// readers under test take file names, so every input is written to one
// scratch file per process first; the readers' debug output is silenced (one
// line per damaged input would drown the fuzzer's own report and slow it).
#pragma once

#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fuzz {

// A scratch file named after the target and the process, removed when the
// process ends.
inline std::string ScratchPath(const std::string &name)
{
    struct Removal
    {
        std::vector<std::string> paths;
        ~Removal()
        {
            for (const auto &p : paths) std::remove(p.c_str());
        }
    };
    static Removal removal;
    const char *dir = std::getenv("TMPDIR");
    std::string path =
        std::string(dir && *dir ? dir : "/tmp") + "/wavo-fuzz-" + name + "-" + std::to_string(getpid());
    removal.paths.push_back(path);
    return path;
}

// Writes the bytes to the target's scratch file and returns its path.
inline const std::string &WriteScratchFile(const char *name, const uint8_t *data, size_t size)
{
    static const std::string path = ScratchPath(name);
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

// Writes the bytes to an ini file for Qt's settings reader, named after base
// (a ScratchPath), and returns its path (empty when it cannot be written). Qt keeps parsed ini files by name
// and rereads one only when its time stamp or size changed: every input is
// written under one name (a name of its own each would grow Qt's cache with
// every input), and each input's file gets a time stamp later than any
// before, so it is always read anew. When an input ends with more
// allocations than releases, libFuzzer runs it again and looks for leaks
// only if the second run does the same: under one name the second run
// replaces the cached copy of the same input, as many blocks as it frees.
inline std::string WriteStampedIniFile(const std::string &base, const char *suffix, const uint8_t *data,
                                       size_t size)
{
    static long serial = 0;
    const long turn = serial++;
    const std::string path = base + suffix;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return std::string();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    const struct timespec stamp[2] = {{1000000000L + turn, 0}, {1000000000L + turn, 0}};
    utimensat(AT_FDCWD, path.c_str(), stamp, 0);
    return path;
}

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}
