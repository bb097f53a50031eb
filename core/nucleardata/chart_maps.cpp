/*
 * Holds the chart maps in memory and moves them between files, lookups and edits. The decay-mode
 * and discovery files are checked in full before they replace a map, while the working map is read
 * without that check. Lookups turn a cell's character into a code, and the Celement methods
 * forward to them with their own Z and N, so all nuclei share the same global maps. A separate
 * isomer list is read line by line with refusals collected. The working map can also be filled as
 * a copy of the decay-mode map with marks for nuclei that a rate file makes reachable.
 */
#include "core/nucleardata/chart_maps.h"

#include "core/checked_commit.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/nuclei/nucleus_text.h"
#include "core/state/globals.h"
#include "core/value_checks.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The index is the code stored in the map files, so the order must match DecayModeCodeValue;
// inserting a name in the middle would change the meaning of saved maps.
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
    // Global arrays start as zero bytes, which a lookup would turn into code 0 - 48 = -48. This
    // constructor runs during static initialization and gives every cell a valid code before a
    // file is loaded.
    ClearMaps()
    {
        std::memset(DecayModeMap, '0', sizeof DecayModeMap);
        std::memset(DiscoveryMap, '0', sizeof DiscoveryMap);
        std::memset(WorkingChartMap, '0', sizeof WorkingChartMap);
    }
} clearMaps;

// Guards the cell index: without the N limit, Z = 10, N = 501 would land on the cell of Z = 11, N
// = 0.
bool OnChart(int Z, int N)
{
    return Z >= 0 && Z <= 200 && N >= 0 && N <= 500;
}

// The character minus '0' is the code, so '@' gives 64 - 48 = 16. With cut set, 'C' (19) and above
// read as 0; the working map is read without the cut because 'C' is its facility mark.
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
    // Cleared only after the file has opened, so a failed open leaves the map alone, while short
    // rows and missing lines end up as '0'.
    std::memset(map, '0', ChartMapSize);
    int taken = 0;
    char word[4096];
    for (int Z = 0; Z <= 200; ++Z) {
        // "%s" skips any white space, line ends included, so a blank line does not use up a row
        // and the rows after it move up by one.
        if (std::fscanf(in, "%4095s", word) != 1) break;
        const size_t n = std::min<size_t>(std::strlen(word), ChartRowLength);
        std::memcpy(map + Z * ChartRowLength, word, n);
        taken += int(n);
        // A word longer than the buffer: skip the rest of it.
        int c;
        // Without this the tail of an overlong word would be taken as the row of the next Z.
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
    // Row 0 is written as zeros whatever the map holds, so changes to cells with Z = 0 last only
    // in memory.
    text.append(ChartRowLength, '0').append('\n');
    for (int Z = 1; Z <= 200; ++Z) text.append(map + Z * ChartRowLength, ChartRowLength).append('\n');
    return SaveChecked(path, text);
}

// Each line passes through name, flags, value, duplicate and capacity checks, and only a line that
// passes them all is stored. For example "178Hf,3,120" gives key 72106, flags 3 and value 120. The
// old list is dropped before the file is opened, and refusals is left untouched when the open
// fails.
int ReadIsomerFileList(const QString &path, LineRefusals *refusals)
{
    IsomerFileList.clear();
    LineRefusals refused;
    FILE *in = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!in) return -1;
    // A full list is 500 lines of some 20 characters; the list is written by
    // hand, its last line may go without its line end.
    TableLines lines(in, refused, 1024 * 1024, LastLineEnd::Optional);
    // Grows in step with IsomerFileList, so the index of a duplicate also finds the line that gave
    // it first.
    std::vector<int> givenOn; // the line of each record, as the list
    static const NumberRange flagBits{0, 7}, values{0, 1e9};
    while (const char *line = lines.Next()) {
        const char *comma = std::strchr(line, ',');
        const QByteArray name(line, comma ? int(comma - line) : int(std::strlen(line)));
        // A line with a comma but no name is not blank; it goes on to the nucleus check.
        if (name.trimmed().isEmpty() && !comma) continue; // a blank line
        const auto refuse = [&](const QString &why) { refused.Add(lines.Number(), line, why); };
        IsomerFileRecord r;
        int Z = 0, N = 0, charge = 0;
        if (!NucleusFromText(name, Z, N, charge)) {
            refuse(QString("the nucleus is not %1").arg(NucleusTextExpected));
            continue;
        }
        r.key = Z * 1000 + N;
        if (comma) {
            const char *p = comma + 1;
            double flags = 0;
            const TokenNumber read = ReadNumberToken(p, flags, flagBits);
            // The range check alone would let 2.5 through; the floor comparison refuses it before
            // the conversion to int.
            if (read == TokenNumber::Refused || flags != std::floor(flags)) {
                refuse("the marker flags are no whole number from 0 to 7");
                continue;
            }
            r.flags = int(flags);
            if (const char *second = std::strchr(comma + 1, ',')) {
                p = second + 1;
                if (ReadNumberToken(p, r.value, values) == TokenNumber::Refused) {
                    refuse(QString("the value is not %1").arg(values.Text()));
                    continue;
                }
            }
        }
        const auto same = std::find_if(IsomerFileList.begin(), IsomerFileList.end(),
                                       [&](const IsomerFileRecord &e) { return e.key == r.key; });
        if (same != IsomerFileList.end()) {
            refuse(QString("the nucleus is given already on line %1").arg(givenOn[size_t(same - IsomerFileList.begin())]));
            continue;
        }
        // Comes after the duplicate check, so a repeated nucleus in a full list is refused as a
        // repeat and reading goes on. The first new nucleus beyond the capacity ends the reading,
        // and its single refusal stands for all the lines after it.
        if (int(IsomerFileList.size()) == IsomerMarkCapacity) {
            refuse(QString("the list holds at most %1 nuclei; this line and those after it are not read")
                       .arg(IsomerMarkCapacity));
            break;
        }
        IsomerFileList.push_back(r);
        givenOn.push_back(lines.Number());
    }
    std::fclose(in);
    if (refusals) *refusals = refused;
    return int(IsomerFileList.size());
}

QString ChartMapFileProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    // A sound map is 201 lines of 501 characters and a line end: a larger
    // file is damaged whatever it holds, and is not read further.
    constexpr qint64 Longest = 201 * (ChartRowLength + 2);
    // The limit allows for "\r\n" line ends: 201 * 503 = 101103 bytes. The one extra byte makes a
    // larger file fail one of the checks below instead of passing as its sound beginning.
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
        // The last row needs its line end too, since without it a complete file cannot be told
        // from one cut at that point.
        if (!ended) return QString("line %1: the file ends inside it (cut short?)").arg(line);
    }
    if (line < 201) return QString("the file ends after line %1 (a map has 201 lines; cut short?)").arg(line);
    return QString();
}

namespace {
// Reads the map file at path unless it is damaged (map then unchanged).
int LoadCheckedMap(char *map, const QString &path, QString *problem)
{
    // A missing file returns here with problem untouched; once the check has run, problem is
    // overwritten, with an empty text for a sound file.
    if (!QFileInfo(path).isFile()) return -1;
    const QString found = ChartMapFileProblem(path);
    if (problem) *problem = found;
    if (!found.isEmpty()) return -2;
    return LoadChartMapFile(map, path) < 0 ? -1 : 1;
}
} // namespace

// The path is built from TableIso25File at each call, here and in SaveDecayModeMap, so changing
// the setting between a load and a save writes to the new name.
int LoadDecayModeMap(QString *problem)
{
    return LoadCheckedMap(DecayModeMap, ConfigFilePath(TableIso25File), problem);
}

int LoadDiscoveryMap(QString *problem)
{
    return LoadCheckedMap(DiscoveryMap, ConfigFilePath("discovery.iso"), problem);
}

// Skips ChartMapFileProblem, which would refuse a map containing the facility mark 'C'.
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

// Groups overlap because a code can name two decays: code 6 belongs to both 1 and 3. Codes 0, 1,
// 15 and 16 belong to no group.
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
    // The "::" is needed because the member of the same name hides the free function here.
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

// Const because it changes the shared map and not the nucleus; off the chart it does nothing. The
// code is not checked, so callers must keep it within 0 to 18: a character past 'B' reads back as
// 0 and, once saved, makes the next load refuse the file.
void Celement::SetDecayModeCode(int code) const
{
    if (OnChart(Z, N)) DecayModeMap[Z * ChartRowLength + N] = char('0' + code);
}

void Celement::SetDiscoveryCode(int code) const
{
    if (OnChart(Z, N)) DiscoveryMap[Z * ChartRowLength + N] = char('0' + code);
}

// Linear search; the reader refuses repeated nuclei, so the first match is the only one in a list
// it has filled.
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
    // Done whatever Load returned, so the previous working map is lost even when the rate file
    // cannot be read.
    std::memcpy(WorkingChartMap, DecayModeMap, ChartMapSize);
    const double events = std::max(minimumEvents, 1.0);
    for (int i = 0; i < rates.count; ++i) {
        const Ccross &e = *rates.entries[size_t(i)];
        if (!OnChart(e.Z, e.N)) continue;
        const int cell = e.Z * ChartRowLength + e.N;
        // The crossSection field carries the rate per second here. With 10 days and one event
        // wanted, a rate of 2e-6 gives 864000 * 2e-6 = 1.728 and is marked, while 1e-6 gives 0.864
        // and is not. Each entry is judged alone: rates of repeated entries are not added up.
        if (DecayModeMap[cell] == '@' && days * 86400.0 * e.crossSection / events > 1)
            WorkingChartMap[cell] = FacilityMarkCharacter;
    }
    return result;
}

int MarkFacilityRateNuclei(double days, double minimumEvents)
{
    return MarkFacilityRateNucleiFrom(QDir(RatesFolder).filePath("DOKA_rate.cs"), days, minimumEvents);
}
