#include "core/nucleardata/chart_maps.h"

#include "core/checked_commit.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char *const DecayModeNames[DecayModeCount] = {"Doesn't exist!",
                                                    "Stable",
                                                    "Beta+ decay",
                                                    "Beta- decay",
                                                    "Beta+ & Beta- decay",
                                                    "Alpha decay",
                                                    "Alpha & Beta+ decay",
                                                    "Alpha & Beta- decay",
                                                    "Proton decay",
                                                    "Proton & Beta+ decay",
                                                    "Proton & Alpha decay",
                                                    "Spontaneous fission",
                                                    "SF & Beta+ decay",
                                                    "SF & Beta- decay",
                                                    "SF & Alpha decay",
                                                    "Unbound",
                                                    "Unknown",
                                                    "Beta- & Beta-n decay",
                                                    "Beta+ & Beta+p decay"};

char DecayModeMap[ChartMapSize];
char DiscoveryMap[ChartMapSize];
char WorkingChartMap[ChartMapSize];
QString TableIso25File = "table2016.iso";
std::vector<IsomerFileRecord> IsomerFileList;

namespace {

// Every cell of the three maps starts as '0' ("Doesn't exist!").
struct ClearMaps
{
    ClearMaps()
    {
        std::memset(DecayModeMap, '0', sizeof DecayModeMap);
        std::memset(DiscoveryMap, '0', sizeof DiscoveryMap);
        std::memset(WorkingChartMap, '0', sizeof WorkingChartMap);
    }
} clearMaps;

bool OnChart(int Z, int N)
{
    return Z >= 0 && Z <= 200 && N >= 0 && N <= 500;
}

int Code(const char *map, int Z, int N, bool cut)
{
    if (!OnChart(Z, N)) return 0;
    if (Z == 0 && N == 0) return -1;
    const char c = map[Z * ChartRowLength + N];
    if (cut && c >= 'C') return 0;
    return c - '0';
}

} // namespace

int LoadChartMapFile(char *map, const QString &path)
{
    FILE *in = std::fopen(QFile::encodeName(path).constData(), "rt");
    if (!in) return -1;
    std::memset(map, '0', ChartMapSize);
    int taken = 0;
    char word[4096];
    for (int Z = 0; Z <= 200; ++Z) {
        if (std::fscanf(in, "%4095s", word) != 1) break;
        const size_t n = std::min<size_t>(std::strlen(word), ChartRowLength);
        std::memcpy(map + Z * ChartRowLength, word, n);
        taken += int(n);
        // A word longer than the buffer: skip the rest of it.
        int c;
        while (std::strlen(word) == sizeof word - 1 && (c = std::fgetc(in)) != EOF && c > ' ') {
        }
    }
    std::fclose(in);
    return taken;
}

bool SaveChartMapFile(const char *map, const QString &path)
{
    // Through a temporary file in the same folder that replaces the old file
    // only when every row is written: a full disk or a size limit leaves the
    // old map as it was.
    QByteArray text;
    text.reserve(201 * (ChartRowLength + 1));
    text.append(ChartRowLength, '0').append('\n');
    for (int Z = 1; Z <= 200; ++Z) text.append(map + Z * ChartRowLength, ChartRowLength).append('\n');
    return SaveChecked(path, text);
}

int ReadIsomerFileList(const QString &path)
{
    IsomerFileList.clear();
    FILE *in = std::fopen(QFile::encodeName(path).constData(), "rt");
    if (!in) return -1;
    char line[100]; // at most 99 characters of a line are read
    while (int(IsomerFileList.size()) < IsomerMarkCapacity && std::fgets(line, sizeof line, in)) {
        const bool whole = std::strchr(line, '\n') != nullptr || std::feof(in);
        line[std::strcspn(line, "\r\n")] = '\0';
        if (!whole) { // skip the rest of an overlong line
            int c = std::fgetc(in);
            while (c != EOF && c != '\n') c = std::fgetc(in);
        }
        char *comma = std::strchr(line, ',');
        if (comma) *comma = '\0';
        if (line[std::strspn(line, " \t")] == '\0') continue;
        IsomerFileRecord r;
        Celement nucleus;
        nucleus.SetFromText(line);
        r.key = nucleus.Z * 1000 + nucleus.N;
        if (comma) {
            r.flags = int(std::strtol(comma + 1, nullptr, 10));
            if (const char *second = std::strchr(comma + 1, ',')) r.value = std::strtod(second + 1, nullptr);
        }
        IsomerFileList.push_back(r);
    }
    std::fclose(in);
    return int(IsomerFileList.size());
}

QString ChartMapFileProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    // A sound map is 201 lines of 501 characters and a line end: a larger
    // file is damaged whatever it holds, and is not read further.
    constexpr qint64 Longest = 201 * (ChartRowLength + 2);
    const QByteArray text = file.read(Longest + 1);
    const QByteArray highest(1, char('0' + DecayModeCount - 1));
    int line = 0;
    for (int start = 0; start < text.size();) {
        ++line;
        int end = text.indexOf('\n', start);
        const bool ended = end >= 0;
        if (!ended) end = text.size();
        QByteArray row = text.mid(start, end - start);
        start = end + 1;
        if (row.endsWith('\r')) row.chop(1);
        if (line > 201) return QString("line %1: a map has 201 lines").arg(line);
        for (int i = 0; i < row.size(); ++i) {
            const char c = row[i];
            if (c < '0' || c > highest[0])
                return QString("line %1, column %2: '%3' is no code character ('0' to '%4')")
                    .arg(line)
                    .arg(i + 1)
                    .arg(c >= 32 && c < 127 ? QString(QChar(c)) : QString("\\x%1").arg(uchar(c), 2, 16, QChar('0')))
                    .arg(QString::fromLatin1(highest));
        }
        if (row.size() != ChartRowLength)
            return QString("line %1: %2 code characters, a row has %3").arg(line).arg(row.size()).arg(ChartRowLength);
        if (!ended) return QString("line %1: the file ends inside it (cut short?)").arg(line);
    }
    if (line < 201) return QString("the file ends after line %1 (a map has 201 lines; cut short?)").arg(line);
    return QString();
}

namespace {
// Reads the map file at path unless it is damaged (map then unchanged).
int LoadCheckedMap(char *map, const QString &path, QString *problem)
{
    if (!QFileInfo(path).isFile()) return -1;
    const QString found = ChartMapFileProblem(path);
    if (problem) *problem = found;
    if (!found.isEmpty()) return -2;
    return LoadChartMapFile(map, path) < 0 ? -1 : 1;
}
} // namespace

int LoadDecayModeMap(QString *problem)
{
    return LoadCheckedMap(DecayModeMap, ConfigFilePath(TableIso25File), problem);
}

int LoadDiscoveryMap(QString *problem)
{
    return LoadCheckedMap(DiscoveryMap, ConfigFilePath("discovery.iso"), problem);
}

int LoadNuclideMapFile(const QString &path)
{
    return LoadChartMapFile(WorkingChartMap, path);
}

bool SaveDecayModeMap()
{
    return SaveChartMapFile(DecayModeMap, ConfigFilePath(TableIso25File));
}

bool SaveDiscoveryMap()
{
    return SaveChartMapFile(DiscoveryMap, ConfigFilePath("discovery.iso"));
}

int DecayModeCode(int Z, int N)
{
    return Code(DecayModeMap, Z, N, true);
}

int DiscoveryCode(int Z, int N)
{
    return Code(DiscoveryMap, Z, N, true);
}

int WorkingMapCode(int Z, int N)
{
    return Code(WorkingChartMap, Z, N, false);
}

bool IsDecayModeOfKind(int code, int group)
{
    switch (group) {
    case 0:
        return code == 3 || code == 4 || code == 7 || code == 13 || code == 17;
    case 1:
        return code == 2 || code == 4 || code == 6 || code == 9 || code == 12 || code == 18;
    case 2:
        return code >= 8 && code <= 10;
    case 3:
        return code == 5 || code == 6 || code == 7 || code == 10 || code == 14;
    case 4:
        return code >= 11 && code <= 14;
    default:
        return false;
    }
}

int Celement::DecayModeCode() const
{
    return ::DecayModeCode(Z, N);
}

int Celement::DiscoveryCode() const
{
    return ::DiscoveryCode(Z, N);
}

int Celement::WorkingMapCode() const
{
    return ::WorkingMapCode(Z, N);
}

void Celement::SetDecayModeCode(int code) const
{
    if (OnChart(Z, N)) DecayModeMap[Z * ChartRowLength + N] = char('0' + code);
}

void Celement::SetDiscoveryCode(int code) const
{
    if (OnChart(Z, N)) DiscoveryMap[Z * ChartRowLength + N] = char('0' + code);
}

int Celement::IsomerFileListIndex() const
{
    const int key = Z * 1000 + N;
    for (size_t i = 0; i < IsomerFileList.size(); ++i)
        if (IsomerFileList[i].key == key) return int(i);
    return -1;
}

int MarkFacilityRateNucleiFrom(const QString &rateFile, double days, double minimumEvents)
{
    CrossSectionList rates;
    const QByteArray name = QFile::encodeName(rateFile);
    rates.SetFileName(name.constData(), nullptr);
    const int result = rates.Load(0);
    std::memcpy(WorkingChartMap, DecayModeMap, ChartMapSize);
    const double events = std::max(minimumEvents, 1.0);
    for (int i = 0; i < rates.count; ++i) {
        const Ccross &e = *rates.entries[size_t(i)];
        if (!OnChart(e.Z, e.N)) continue;
        const int cell = e.Z * ChartRowLength + e.N;
        if (DecayModeMap[cell] == '@' && days * 86400.0 * e.crossSection / events > 1)
            WorkingChartMap[cell] = FacilityMarkCharacter;
    }
    return result;
}

int MarkFacilityRateNuclei(double days, double minimumEvents)
{
    return MarkFacilityRateNucleiFrom(QDir(RatesFolder).filePath("DOKA_rate.cs"), days, minimumEvents);
}
