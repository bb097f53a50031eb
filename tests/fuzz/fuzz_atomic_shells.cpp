// The atomic-shell file "charge_data/x<Z>.data" of the equilibrium thickness
// by cross sections on arbitrary bytes: both capture sums of a heavy and a
// light projectile at a slow and a fast energy. A file that is read must give
// finite sums; one that is refused must leave them 0.
#include "fuzz_support.h"

#include "matter/global/charge_exchange.h"

#include <QString>

#include <cerrno>
#include <cmath>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The reader takes a folder and finds charge_data/x<Z>.data below it.
    static const std::string folder = fuzz::ScratchPath("atomic-shells");
    struct Folders
    {
        std::string sub;
        bool made;
        explicit Folders(const std::string &top)
            : sub(top + "/charge_data"), made((mkdir(top.c_str(), 0700) == 0 || errno == EEXIST) &&
                                              (mkdir(sub.c_str(), 0700) == 0 || errno == EEXIST))
        {
        }
        // before the scratch folder itself goes (it was registered first)
        ~Folders() { rmdir(sub.c_str()); }
    };
    static const Folders folders(folder);
    if (!folders.made) return 0;
    const std::string path = folders.sub + "/x79.data";
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    for (const double Zp : {92.0, 8.0})
        for (const double E : {30.0, 1000.0}) {
            double first = -1, second = -1;
            const int rc =
                ShellCaptureFromFile(Zp, 79, E, first, second, QString::fromStdString(folder + "/"));
            if (rc == 1) {
                if (!std::isfinite(first) || !std::isfinite(second)) __builtin_trap();
            } else if (rc != -1 && (first != 0 || second != 0)) {
                __builtin_trap();
            }
        }
    std::remove(path.c_str());
    return 0;
}
