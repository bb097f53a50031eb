// The separator-settings printout on arbitrary bytes: read into a printout
// and the multipoles of a small chain (target, stripper, a dipole named D1,
// slits, a wedge and two multipoles), then every item applied.
#include "fuzz_support.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/separator_printout.h"
#include "optics/block.h"
#include "optics/block_drift.h"
#include "optics/block_factory.h"

namespace {

void BuildChain()
{
    OptionsRecord = new OptionsRecordType();
    TargetBlock = MakeBlock(BLOCK::Target, "Target", nullptr);
    StripperBlock = MakeBlock(BLOCK::Stripper, "Stripper", nullptr);
    SettingFragment = new Creglage(16, 26, 16);
    Projectile = new Cproj(20, 28, 20, 140, 1, 1);
    MakeBlock(BLOCK::Dipole, "D1", nullptr);
    MakeBlock(BLOCK::Drift, "I2_slits", nullptr);
    MakeBlock(BLOCK::Wedge, "Wedge", nullptr);
    for (const char *name : {"Q123QA", "X1"})
        static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, name, nullptr))->SetDriftKind(BLOCK_Drift::Multipole);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool built = (BuildChain(), true);
    (void)built;
    const std::string &path = fuzz::WriteScratchFile("separator_printout", data, size);
    static SeparatorPrintout printout;
    QString message;
    if (ReadSeparatorPrintout(QString::fromStdString(path), printout, &message) == PrintoutReadResult::Read) {
        ApplyPrintoutItems(printout, 0x7FFF);
        ApplyPrintoutMultipoles(0x7FFF, true, true, 0.9707);
    }
    return 0;
}
