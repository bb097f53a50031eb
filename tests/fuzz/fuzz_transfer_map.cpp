// The transfer-map listing reader on arbitrary bytes: a block linked to the
// listing re-reads it as the upload of linked maps does, its maps are brought
// back to millimetres as the chain keeps them, and every stored term is
// checked to apply to a six-coordinate ray.
#include "fuzz_support.h"

#include "optics/block_optic.h"
#include "optics/transfer_map.h"

#include <QByteArray>

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("transfer_map", data, size);
    static BLOCK_Optic *block = [&] {
        auto *b = new BLOCK_Optic(BLOCK::Drift, "Linked", nullptr);
        std::vector<char> name(path.begin(), path.end());
        name.push_back('\0');
        b->SetMatrixFile(name.data());
        return b;
    }();

    const int result = block->ReloadMatrixFile();
    if (result == 0 || result < -3) std::abort();
    BlockMatrixFeature &maps = block->Maps;
    for (const MapCoefficient &term : maps.Terms)
        if (!term.IsApplicable() || term.Order < 3 || term.Order > 5) std::abort();
    (void)maps.MaxOrder();
    maps.ChangeUnits(0);

    // Each line on its own through the code parser, as the reader sees it.
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    for (const QByteArray &line : text.split('\n')) {
        QByteArray copy = line.left(199);
        int factors[10] = {};
        const int order = ParseExponentCode(copy.data(), factors);
        for (int i = 0; i < order && i < 10; ++i)
            if (factors[i] < 0 || factors[i] > 5) std::abort();
    }
    return 0;
}
