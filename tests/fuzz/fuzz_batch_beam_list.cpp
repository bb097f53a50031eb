// The beam list of the batch run on arbitrary bytes: counted as the batch
// dialog counts it, then taken as the run takes it (the counted number and
// one more); every beam taken is checked as the run checks it before use.
#include "fuzz_support.h"

#include "files/batch_beam_list.h"
#include "files/batch_run.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("batch_beam_list", data, size);
    const QString name = QString::fromStdString(path);
    const BatchBeamCount count = CountBatchBeams(name);
    if (!count.opened || count.beams < 0 || count.comments < 0 || count.bad < 0) __builtin_trap();
    const QList<BatchBeamRecord> beams = TakeBatchBeams(name, count.beams + 1);
    if (beams.size() != count.beams) __builtin_trap();
    for (const BatchBeamRecord &beam : beams) {
        if (beam.text.isEmpty() || beam.text.toUtf8().size() > 4 * BatchBeamTextLength) __builtin_trap();
        (void)BatchBeamProblem(beam);
    }
    return 0;
}
