// Isotope list files on arbitrary bytes, read in configurations without
// charge-state stages and with three: the counters must add up, the list
// must hold the good and trouble lines up to its capacity, and every entry
// must be a nucleus in range with charges 1..Z; the statistics text and
// the warning are built.
#include "fuzz_support.h"

#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "optics/calculated_fragment.h"
#include "transmission/mc_isotope_list.h"
#include "transmission/result_table.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("isotope_list", data, size);
    const QString name = QString::fromStdString(path);
    for (int stages : {0, 3}) {
        delete OptionsRecord;
        OptionsRecord = new OptionsRecordType();
        if (stages > 0) OptionsRecord->ResizeStageChargeChoices(stages);
        // A list that a file without a usable isotope must leave as it is.
        ReleaseResultSnapshot();
        AddToResultSnapshot(Ccalc(6, 6));
        const IsotopeListReading r = ReadIsotopeListFile(name);
        int comments = r.total - r.good - r.bad - r.trouble;
        if (comments < 0) std::abort();
        const int listed = r.good + r.trouble;
        if (r.result != (listed > 0 ? 1 : 0)) std::abort();
        if (r.result == 0 && (ResultSnapshotLast != 0 || ResultSnapshot[0]->Z != 6)) std::abort();
        if (r.result == 1 && ResultSnapshotLast + 1 != std::min(listed, ResultSnapshotCapacity)) std::abort();
        for (int i = 0; i <= ResultSnapshotLast; ++i) {
            const Ccalc &c = *ResultSnapshot[i];
            if (c.Z < 1 || c.Z > 200 || c.N < 0 || c.N > 200) std::abort();
            for (int s = 0; s < std::min(stages, c.stageCount); ++s)
                if (c.stageCharges[s] < 1 || c.stageCharges[s] > c.Z) std::abort();
        }
        IsotopeListStatistics(name, r);
        IsotopeListWarning(r);
        ReleaseResultSnapshot();
    }
    delete OptionsRecord;
    OptionsRecord = nullptr;
    return 0;
}
