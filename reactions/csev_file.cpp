#include "reactions/csev_file.h"

#include "core/distributions/text_tokens.h"
#include "core/value_checks.h"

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

bool ParseCsevRow(const char *line, CsevRow &row, CsevShape shape, QString *refusal)
{
    if (refusal) refusal->clear();
    if (!line || line[0] == '!') return false;
    row = CsevRow();
    // Only a line that starts with a number was meant as a row: the others
    // (blank lines, titles) are passed over without a word.
    const bool meant = StartsWithNumber(line);
    auto refuse = [&](const QString &why) {
        if (refusal && meant) *refusal = why;
        return false;
    };
    const char *p = line;
    if (ReadIntegerToken(p, row.Z, Ranges::NucleonCount) != TokenNumber::Read || row.Z < 1 || !p)
        return refuse("Z is no whole number from 1 to 400");
    if (ReadIntegerToken(p, row.N, Ranges::NucleonCount) != TokenNumber::Read || !p)
        return refuse("N is no whole number from 0 to 400");
    if (ReadNumberToken(p, row.cs, Ranges::CrossSection) != TokenNumber::Read || !p)
        return refuse("the cross section is no number from 0 to 1e6 mb");
    if (ReadNumberToken(p, row.dcs, Ranges::CrossSection) != TokenNumber::Read || !p)
        return refuse("the cross-section error is no number from 0 to 1e6 mb");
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
    // Text must follow each of the first six columns; the window lies in
    // 0..1000 MeV, its low end not above its high end. A row whose upper end
    // is missing (a blank after the lower end) is refused and named, not
    // taken with the missing-value mark -777 MeV as its upper end: such a
    // window would give the cascade no energies and the mean excitation a
    // wrong value (every value from a file is checked where it enters).
    if (!p || ReadNumberToken(p, row.exLow, Ranges::Excitation) != TokenNumber::Read || !p ||
        ReadNumberToken(p, row.exHigh, Ranges::Excitation) != TokenNumber::Read)
        return refuse("the excitation window is not two numbers from 0 to 1000 MeV");
    if (row.exLow > row.exHigh) return refuse("the excitation window is reversed (low end above high end)");
    return true;
}

bool ReadCsevStatistics(const QString &path, CsevStatistics &stats)
{
    stats.Reset();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    FileValueScope scope(path);
    CsevRow row;
    QString refusal;
    int lineNumber = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(1000);
        if (line.isEmpty()) break;
        ++lineNumber;
        if (ParseCsevRow(line.constData(), row, CsevShape::Token, &refusal))
            stats.Add(row.Z, row.N, row.cs, row.exLow, row.exHigh);
        else if (!refusal.isEmpty())
            RefuseLine(lineNumber, line, refusal + "; skipped");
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
    // The values start seven characters after the '!'. A header whose
    // nucleus, excitation, cross section or spin is no number in its range
    // is no header.
    const EvaporationCodeHeader::Code code = header.code;
    const char *p = marker + 7;
    const bool good = ReadIntegerToken(p, header.Z, Ranges::NucleonCount) == TokenNumber::Read && header.Z >= 1 &&
                      ReadIntegerToken(p, header.N, Ranges::NucleonCount) == TokenNumber::Read &&
                      ReadNumberToken(p, header.excitation, Ranges::Excitation) == TokenNumber::Read &&
                      ReadNumberToken(p, header.crossSection, Ranges::CrossSection) == TokenNumber::Read;
    if (!good) {
        header = EvaporationCodeHeader();
        return false;
    }
    header.code = code;
    int mode = 0;
    if (ReadIntegerToken(p, mode) == TokenNumber::Read) header.mode = mode;
    double spin = 0;
    if (ReadNumberToken(p, spin, NumberRange{0, 1000}) == TokenNumber::Read) header.spin = spin;
    return true;
}
