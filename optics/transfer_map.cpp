#include "optics/transfer_map.h"

#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/state/globals.h"
#include "core/value_checks.h"
#include "optics/block_optic.h"

#include <QFile>
#include <cstring>

namespace {

constexpr int LineLimit = 200; // lines are read up to 199 characters
constexpr int MaxFactors = 10;

bool IsCodeSeparator(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

int ParseExponentCode(char *line, int factors[10])
{
    int end = int(std::strlen(line));
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\n' || line[end - 1] == '\r')) --end;
    line[end] = '\0';
    if (end == 0) return -1;

    int digits = 0;
    int start = end - 1;
    for (; start >= 0; --start) {
        const char c = line[start];
        if (IsCodeSeparator(c)) break;
        if (c < '0' || c > '5') return -2;
        if (++digits == 10) return -4;
    }
    if (start < 0) return -1;
    if (digits < 6) return -3;

    int order = 0;
    for (int m = 0; m < digits; ++m) {
        const int power = line[start + 1 + m] - '0';
        if (power == 0) continue;
        if (m >= 6) return -5;
        if (order + power > MaxFactors) return -6;
        for (int k = 0; k < power; ++k) factors[order++] = m;
    }
    return order;
}

int ReadTransferMap(QIODevice &file, BlockMatrixFeature &maps, OPTICAL_MATRIX &first, OPTICAL_MATRIX *second,
                    TransferMapCounts &counts)
{
    first.SetIdentity();
    first.Unit = 1;
    for (int i = 0; i < 6; ++i) {
        second[i].ChangeUnits(1, 2, i);
        second[i].SetZero();
    }
    maps.Terms.clear();
    maps.SetSecondOrder(false);
    maps.SetHighOrder(false);

    char line[LineLimit];
    int lineNumber = 0;
    while (!file.atEnd()) {
        const qint64 read = file.readLine(line, LineLimit);
        if (read < 0) break;
        ++lineNumber;
        const QByteArray text(line);
        int factors[MaxFactors] = {};
        const int order = ParseExponentCode(line, factors);
        if (order < 1 || order > 5) continue;
        ++counts.Lines;

        // Five finite numbers before the code: the fifth read must stop
        // before the end of the line, else the code itself was taken as a
        // coefficient. A word or "nan" among them is no coefficient either:
        // taken as the tokenizer's -777 or as NaN it would enter the block's
        // map and every ray transported through it, with success reported.
        double c[5] = {0, 0, 0, 0, 0};
        const char *position = line;
        bool numbers = true;
        for (double &value : c)
            if (ReadNumberToken(position, value) != TokenNumber::Read) numbers = false;
        if (!numbers || !position) {
            if (counts.Status != -3) {
                counts.BadLineNumber = lineNumber;
                counts.BadLine = text.trimmed();
            }
            counts.Status = -3;
            continue;
        }

        if (order == 1) {
            for (int i = 0; i < 5; ++i) first(i, factors[0]) = c[i];
        } else if (order == 2) {
            const int k = factors[0], j = factors[1];
            for (int i = 0; i < 5; ++i) {
                second[i](j, k) = c[i];
                if (c[i] != 0.0) ++counts.SecondOrder;
            }
        } else {
            for (int i = 0; i < 5; ++i) {
                if (c[i] == 0.0) continue;
                MapCoefficient term;
                term.Set(order, i, 1, factors, c[i]);
                maps.Terms.push_back(term);
                ++counts.HighOrder;
            }
        }
    }
    return counts.Status;
}

int BLOCK_Optic::ReloadMatrixFile()
{
    QString path = MatrixFile ? QString::fromLocal8Bit(MatrixFile) : QString();
    if (path.isEmpty()) return -1;
    MakeAbsolutePath(path, WorkDir);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return -1;

    // A listing with a faulty term line changes nothing: the maps before the
    // read come back. Left half-read, the block would carry a map made of
    // part of the listing and part of the identity, and transport with it.
    const OPTICAL_MATRIX own(Maps.Own);
    OPTICAL_MATRIX second[6];
    for (int i = 0; i < 6; ++i) second[i] = Maps.OwnSecond[i];
    const std::vector<MapCoefficient> terms = Maps.Terms;
    const uint8_t secondOrder = Maps.SecondOrder, highOrder = Maps.HighOrder;
    TransferMapCounts counts;
    ReadTransferMap(file, Maps, Maps.Own, Maps.OwnSecond, counts);
    file.close();

    if (counts.Lines == 0) return -2;
    if (counts.Status == -3) {
        Maps.Own = own;
        for (int i = 0; i < 6; ++i) Maps.OwnSecond[i] = second[i];
        Maps.Terms = terms;
        Maps.SecondOrder = secondOrder;
        Maps.HighOrder = highOrder;
        return -3;
    }
    Maps.SetSecondOrder(counts.SecondOrder > 0);
    Maps.SetHighOrder(counts.HighOrder > 0 && counts.SecondOrder > 0);
    return counts.Lines;
}
