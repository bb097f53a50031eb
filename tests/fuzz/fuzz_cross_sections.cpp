// The user cross-section list reader (".cs") on arbitrary bytes, in both
// modes (the first byte chooses: odd bytes read the two extra values of
// mode 2), then the lookups and the writer of the list.
#include "fuzz_support.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/nuclei/element.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    const int mode = (data[0] & 1) ? 2 : 0;
    const std::string &path = fuzz::WriteScratchFile("cs", data + 1, size - 1);
    static const std::string savePath = fuzz::ScratchPath("cs-saved");
    CrossSectionList list;
    list.SetFileName(path.c_str(), nullptr);
    if (list.Load(mode) != 1) return 0;
    for (int i = 0; i < list.count; ++i) {
        const Ccross &c = *list.entries[size_t(i)];
        (void)list.Find(c, c.reactionCode);
        (void)list.CrossSection(c, -1);
        (void)list.CrossSectionError(c, c.reactionCode);
    }
    (void)list.Count(-1, 0);
    list.Save(savePath.c_str(), nullptr);
    return 0;
}
