// The project and configuration file reader (".wpp", ".wcn") on arbitrary
// bytes (the first byte chooses: even a project, odd a configuration), read as
// an opened file is: the version from its first line, every section, the
// block chain rebuilt and each block's sections; then everything read is
// written back.
#include "fuzz_support.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/state/globals.h"
#include "files/global_state.h"
#include "files/project_file.h"
#include "optics/calculated_fragment.h"
#include "optics/block.h"
#include "transmission/result_table.h"

#include <QBuffer>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    static const bool started = [] {
        InitLevel = 0;
        AllocateGlobalRecords();
        InitGlobalObjects();
        InitKeyChoicesAndGates();
        // Profile and efficiency file names resolve in a folder that does not exist.
        DegraderFolder = DelayCalibrationFolder = QString::fromStdString(fuzz::ScratchPath("project-none"));
        return true;
    }();
    (void)started;
    // As the File menu opens a project: the results and the user cross
    // sections of the one before are cleared first.
    ClearResultTable();
    if (UserCrossSections) UserCrossSections->Clear();
    const int mode = data[0] & 1;
    const QByteArray text(reinterpret_cast<const char *>(data + 1), int(size - 1));
    QBuffer in;
    in.setData(text);
    in.open(QIODevice::ReadOnly);
    ReadProjectFile(in, mode, ProjectVersionNumber(text.left(text.indexOf('\n'))), 0);
    // Refused values never reach the set-up: the point count stays within
    // the preferences dialog's choices and every result kept is finite.
    if (DistributionPointCount < 16 || DistributionPointCount > 1024) __builtin_trap();
    for (int r = 0; r <= ResultTableLast; ++r)
        for (int j = 0; j < ResultTable[r]->valueCount; ++j)
            if (!std::isfinite(ResultTable[r]->values[j])) __builtin_trap();
    if (!std::isfinite(ResultRateSum)) __builtin_trap();
    // The gates' blocks are found again in the chain read (or are the
    // Stripper); codes and conditions stay in their ranges.
    if (MCgates)
        for (int i = 0; i < MCgateCount; ++i) {
            const MClocation &l = MCgates[i].location;
            if (l.mode < 0 || l.mode > 33 || MCgates[i].condition < 0 || MCgates[i].condition > 2) __builtin_trap();
            for (const BLOCK *b : {l.BP, l.TOFstart, l.TOFstop}) {
                bool found = false;
                for (const BLOCK *c = FirstBlock; c && !found; c = c->next) found = c == b;
                if (!found) __builtin_trap();
            }
        }

    // The user cross-section list goes into the written project, never into
    // a file named by the input.
    if (UserCrossSections) UserCrossSections->AttachedInside = 1;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    WriteProjectFile(nullptr, out, "fuzz.wpp", mode);

    // What the input made is released with it (the gates let go of its
    // blocks, as the reader does), so that an input leaves no
    // more allocated than it found (libFuzzer looks for leaks, at great cost,
    // after every input that does).
    ClearResultTable();
    if (UserCrossSections) UserCrossSections->Clear();
    ReleaseBlocksAfterStripper();
    return 0;
}
