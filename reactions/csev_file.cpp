#include "reactions/csev_file.h"

#include "core/distributions/text_tokens.h"

#include <QFile>

#include <algorithm>
#include <cstring>

int32_t CsevAutoRename = 0;

void CsevStatistics::Add(int Z, int N, double cs, double exLow, double exHigh)
{
    ++Count;
    TotalCS += cs;
    MaxN = std::max(MaxN, N);
    MaxZ = std::max(MaxZ, Z);
    MinN = std::min(MinN, N);
    MinZ = std::min(MinZ, Z);
    MeanExcitation += (exLow + exHigh) * cs * 0.5;
    MeanN += N * cs;
    MeanZ += Z * cs;
}

void CsevStatistics::Finish()
{
    if (TotalCS > 0) {
        MeanExcitation /= TotalCS;
        MeanN /= TotalCS;
        MeanZ /= TotalCS;
    }
}

bool ParseCsevRow(const char *line, CsevRow &row, CsevShape shape)
{
    if (!line || line[0] == '!') return false;
    row = CsevRow();
    const char *p = ReadIntToken(row.Z, line);
    if (p) p = ReadIntToken(row.N, p);
    if (p) p = ReadDoubleToken(row.cs, p);
    if (p) p = ReadDoubleToken(row.dcs, p);
    if (p) {
        if (shape == CsevShape::Token) {
            p = ReadIntToken(row.shape, p);
        } else if (const char *start = NextToken(p)) {
            // The shape after the line's reaction marker, else the column itself.
            const char *marker = std::strchr(line, 'R');
            if (!marker) marker = std::strchr(line, 'r');
            if (marker && marker >= start)
                ReadIntToken(row.shape, marker + 1);
            else
                ReadIntToken(row.shape, start);
            p = TokenEnd(start);
        } else {
            p = nullptr;
        }
    }
    // Text must follow each of the first six columns.
    if (p) p = ReadDoubleToken(row.exLow, p);
    if (!p) return false;
    ReadDoubleToken(row.exHigh, p);
    if (row.Z < 1 || row.N < 0 || row.cs < 0) return false;
    // A bound that is no number (a blank after the sixth column) is no window.
    return row.exLow != -777 && row.exHigh != -777;
}

bool ReadCsevStatistics(const QString &path, CsevStatistics &stats)
{
    stats.Reset();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    CsevRow row;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(1000);
        if (line.isEmpty()) break;
        if (ParseCsevRow(line.constData(), row, CsevShape::Token))
            stats.Add(row.Z, row.N, row.cs, row.exLow, row.exHigh);
    }
    stats.Finish();
    return true;
}

bool ParseEvaporationCodeHeader(const char *comment, EvaporationCodeHeader &header)
{
    header = EvaporationCodeHeader();
    if (!comment) return false;
    const char *marker = std::strstr(comment, "!PACE4 ");
    header.code = EvaporationCodeHeader::Pace4;
    if (!marker) {
        marker = std::strstr(comment, "!Gemini ");
        header.code = EvaporationCodeHeader::Gemini;
    }
    if (!marker) {
        header.code = EvaporationCodeHeader::None;
        return false;
    }
    // The values start seven characters after the '!'.
    const char *p = marker + 7;
    p = ReadIntToken(header.Z, p);
    p = ReadIntToken(header.N, p);
    p = ReadDoubleToken(header.excitation, p);
    p = ReadDoubleToken(header.crossSection, p);
    p = ReadIntToken(header.mode, p);
    ReadDoubleToken(header.spin, p);
    return true;
}
