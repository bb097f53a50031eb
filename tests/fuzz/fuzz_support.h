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

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}
