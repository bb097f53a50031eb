// The compound dictionary reader ("wavocfg/compound.dat") on arbitrary bytes:
// every entry of every group is taken into a material as the dictionary's
// Input buttons take it, and the material's formula and label are built.
#include "fuzz_support.h"

#include "core/nuclei/material.h"
#include "files/compound_dictionary.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const compound_dictionary::Dictionary dictionary =
        compound_dictionary::Parse(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    Compound material(14, 100, 3);
    for (int g = 0; g < compound_dictionary::GroupCount; ++g)
        for (const QString &entry : dictionary.groups[g]) {
            if (entry.size() > compound_dictionary::LineLimit) __builtin_trap();
            (void)compound_dictionary::EntryFormula(entry);
            if (compound_dictionary::ApplyEntry(material, entry, g)) {
                (void)material.BuildFormula(true);
                (void)material.Label(1, false);
                (void)material.AtomsPerMillibarn();
            }
        }
    return 0;
}
