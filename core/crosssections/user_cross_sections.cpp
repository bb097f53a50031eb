/*
 * Keeps cross sections given by the user in a flat list, merges them from a text file and writes
 * them back. Find is the search behind the lookups, Set, AttachDiffCS and Remove; Load passes each
 * accepted row through the last of these and Set. The list owns its entries and an entry its
 * angular table, and count has to stay equal to the size of entries. SetFileName must come before
 * Load or a Save without a name. The date functions at the end share no state with the list and
 * work through a day number.
 */
#include "core/crosssections/user_cross_sections.h"

#include "core/value_checks.h"

#include "core/crosssections/differential_cs.h"
#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"

#include <QFile>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

CrossSectionList *UserCrossSections = nullptr;

namespace {
// The nuclide chart: Z 1..200, N 0..500.
constexpr double kMaxZ = 200, kMaxN = 500;
} // namespace

// ---------------------------------------------------------------------------
// Ccross
// ---------------------------------------------------------------------------

Ccross::Ccross(const Celement &nucleus, int code, const DiffCS *diff) : Celement(nucleus), reactionCode(code)
{
    if (diff) {
        diffCS = new DiffCS(*diff);
        crossSection = diffCS->total;
    }
}

// Handing over to the assignment works because the member initialisers have already set diffCS to
// null, so the delete there has nothing to free.
Ccross::Ccross(const Ccross &other) : Celement(other)
{
    *this = other;
}

Ccross &Ccross::operator=(const Ccross &other)
{
    if (&other == this) return *this;
    Celement::operator=(other);
    crossSection = other.crossSection;
    error = other.error;
    reactionCode = other.reactionCode;
    extra[0] = other.extra[0];
    extra[1] = other.extra[1];
    DiffCS *copy = other.diffCS ? new DiffCS(*other.diffCS) : nullptr;
    delete diffCS;
    diffCS = copy;
    return *this;
}

Ccross::~Ccross()
{
    delete diffCS;
}

// ---------------------------------------------------------------------------
// CrossSectionList

// ---------------------------------------------------------------------------

CrossSectionList::CrossSectionList()
{
    entries.reserve(Capacity + 1);
}

CrossSectionList::~CrossSectionList()
{
    Clear();
    delete[] fileName;
    delete[] comment;
}

int CrossSectionList::Count(int code, int mode) const
{
    if (code < 0 && mode == 0) return count;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Ccross &e = *entries[size_t(i)];
        if (mode == 1 && e.diffCS) continue;
        if (mode == 2 && !e.diffCS) continue;
        if (code >= 0 && e.reactionCode != code) continue;
        ++n;
    }
    return n;
}

int CrossSectionList::Find(const Celement &nucleus, int code) const
{
    for (int i = 0; i < count; ++i) {
        const Ccross &e = *entries[size_t(i)];
        if (e.IsSameNucleus(nucleus) && (code < 0 || e.reactionCode == code)) return i;
    }
    return -777;
}

int CrossSectionList::FindOtherCode(const Celement &nucleus, int code) const
{
    for (int i = 0; i < count; ++i) {
        const Ccross &e = *entries[size_t(i)];
        if (e.IsSameNucleus(nucleus) && e.reactionCode != code) return i;
    }
    return -777;
}

double CrossSectionList::CrossSection(const Celement &nucleus, int code) const
{
    const int i = Find(nucleus, code);
    return i < 0 ? -777 : entries[size_t(i)]->crossSection;
}

double CrossSectionList::CrossSectionError(const Celement &nucleus, int code) const
{
    const int i = Find(nucleus, code);
    return i < 0 ? -777 : entries[size_t(i)]->error;
}

double CrossSectionList::CrossSectionAt(int index) const
{
    return index < 0 || index >= count ? -777 : entries[size_t(index)]->crossSection;
}

DiffCS *CrossSectionList::DiffCSAt(int index) const
{
    return index < 0 || index >= count ? nullptr : entries[size_t(index)]->diffCS;
}

int CrossSectionList::Set(const Celement &nucleus, double crossSection, double error, int code, double extra1,
                          double extra2)
{
    // Tested before the search, so a full list refuses an update as well as a new entry.
    if (count >= Capacity) return -2;
    int i = Find(nucleus, code);
    int result = i;
    if (i < 0) {
        entries.push_back(new Ccross(nucleus, code));
        i = count++;
        // A new entry reports the new count, an update its index: the first entry of an empty list
        // gives 1, a later update of it gives 0.
        result = count;
    }
    Ccross &e = *entries[size_t(i)];
    e.crossSection = crossSection;
    e.error = error;
    e.reactionCode = code;
    e.extra[0] = extra1;
    e.extra[1] = extra2;
    delete e.diffCS;
    e.diffCS = nullptr;
    return result;
}

int CrossSectionList::AttachDiffCS(const Celement &nucleus, int code, const DiffCS *diff)
{
    if (!diff) return -1;
    if (count >= Capacity) return -2;
    const int i = Find(nucleus, code);
    if (i < 0) {
        entries.push_back(new Ccross(nucleus, code, diff));
        return ++count;
    }
    Ccross &e = *entries[size_t(i)];
    // diff may be this entry's own table, so it is copied before the delete.
    DiffCS *copy = new DiffCS(*diff);
    delete e.diffCS;
    e.diffCS = copy;
    e.crossSection = copy->total;
    e.error = 0;
    e.extra[0] = e.extra[1] = 0;
    e.reactionCode = code;
    return i;
}

int CrossSectionList::SetDiffCS(int index, const DiffCS *diff)
{
    if (index < 0 || index >= count) return -1;
    if (!diff) return -2;
    Ccross &e = *entries[size_t(index)];
    DiffCS *copy = new DiffCS(*diff);
    delete e.diffCS;
    e.diffCS = copy;
    // AttachDiffCS takes the total as stored in the copy; here it is computed again from the table
    // before it becomes the cross section.
    copy->ComputeAngular();
    e.crossSection = copy->total;
    e.error = 0;
    e.extra[0] = e.extra[1] = 0;
    return 1;
}

// Fills the gap with a copy of the last entry, so the order is not kept: removing index 1 of 5
// entries puts the one from index 4 there. The index must be valid, which Remove ensures through
// Find.
void CrossSectionList::RemoveAt(int index)
{
    const size_t last = size_t(count - 1);
    if (size_t(index) != last) *entries[size_t(index)] = *entries[last];
    delete entries[last];
    entries.pop_back();
    --count;
}

int CrossSectionList::Remove(const Celement &nucleus, int code)
{
    int i = Find(nucleus, code);
    if (i < 0) return 0;
    do {
        RemoveAt(i);
        // RemoveAt may have moved another entry into this place, so the search starts afresh; with
        // a code given, one removal ends the loop.
        i = code < 0 ? Find(nucleus, code) : -1;
    } while (i >= 0);
    return 1;
}

void CrossSectionList::Clear()
{
    for (Ccross *e : entries) delete e;
    entries.clear();
    count = 0;
}

void CrossSectionList::SetFileName(const char *name, const char *commentText)
{
    // The texts may be this list's own: copy before freeing.
    char *newName = NewTextCopy(name, true);
    char *newComment = name && commentText ? NewTextCopy(commentText, false) : nullptr;
    delete[] fileName;
    delete[] comment;
    fileName = newName;
    comment = newComment;
}

const char *CrossSectionList::FilePath(bool absolute)
{
    if (!fileName) return nullptr;
    path = QString::fromLocal8Bit(fileName);
    if (absolute)
        MakeAbsolutePath(path, RootFolder);
    else
        MakeRelativePath(path, RootFolder);
    pathChars = path.toLocal8Bit();
    return pathChars.constData();
}

int CrossSectionList::Load(int mode, int *taken)
{
    if (taken) *taken = 0;
    if (!FilePath(true)) return -1;
    FILE *in = std::fopen(path.toUtf8().constData(), "rt");
    if (!in) return -2;
    // Reached only once the file is open, so a failed open keeps the old comment. Entries are not
    // cleared: the rows are merged into them.
    delete[] comment;
    comment = nullptr;
    std::string commentText;
    const int defaultCode = OptionsRecord ? OptionsRecord->Reaction : 0;
    char line[1000];
    // Rows that start with a number but are refused are named in one warning.
    FileValueScope scope(path);
    int lineNumber = 0;
    const auto refuse = [&](const char *why) {
        if (StartsWithNumber(line)) RefuseLine(lineNumber, QByteArray(line), why);
    };
    // Cross sections of at most 1e6 mb; a rate file (mode 0) may hold rates,
    // of at most 1e250 so that sums stay finite.
    const double largest = mode == 2 ? 1e6 : 1e250;
    while (std::fgets(line, sizeof line, in)) {
        ++lineNumber;
        if (line[0] == '!') {
            std::string text = line;
            const size_t lf = text.find('\n');
            if (lf != std::string::npos) text.replace(lf, 1, "\r\n");
            commentText += text;
            continue;
        }
        // The first capital R anywhere in the row wins; a small r counts only when there is none.
        const char *r = std::strchr(line, 'R');
        if (!r) r = std::strchr(line, 'r');
        double Z = -777, N = -777, cs = -777, error = 0;
        const char *pos = ReadDoubleToken(Z, line);
        if (!pos) continue; // Z is the line's last token
        pos = ReadDoubleToken(N, pos);
        if (!pos) continue;
        pos = ReadDoubleToken(cs, pos);
        if (pos && NextToken(pos)) ReadDoubleToken(error, pos); // a missing error is 0
        // Z and N must name a nucleus of the chart (a value beyond it, or not a
        // number, makes the line unreadable), the cross section a finite
        // value; an error that is not a number counts as unknown.
        if (!(Z > 0 && Z <= kMaxZ && N >= 0 && N <= kMaxN)) {
            refuse("Z or N names no nucleus of the chart; skipped");
            continue;
        }
        if (!NumberRange{0, largest}.Holds(cs)) {
            refuse(mode == 2 ? "the cross section is no number from 0 to 1e6 mb; skipped"
                             : "the value is no number from 0 to 1e250; skipped");
            continue;
        }
        if (!std::isfinite(error)) error = 0;
        int code = defaultCode;
        const char *afterTag = r && r[1] ? r + 2 : nullptr;
        if (r && r[1] >= '0' && r[1] <= '7') code = r[1] - '0';
        // Save writes the codes of the production blocks as "R10" and "R11";
        // read by their first digit they would come back as entries of
        // reaction 1 and replace its values.
        if (r && r[1] == '1' && (r[2] == '0' || r[2] == '1') && !std::isdigit(static_cast<unsigned char>(r[3]))) {
            // R11 gives 10 + 1 = 11, and the window is read from after both digits. A third digit,
            // as in R110, leaves the code at 1.
            code = 10 + (r[2] - '0');
            afterTag = r + 3;
        }
        double extra1 = 0, extra2 = 0;
        // Without the tag a row has no excitation window: (0, 0).
        if (mode == 2 && r) {
            // In mode 2 the row "50 82 1.5 0.1 R1 10 40" gives 1.5 mb with error 0.1, code 1 and a
            // window of 10 to 40 MeV.
            const char *at = afterTag;
            at = ReadDoubleToken(extra1, at);
            if (!at) continue;
            ReadDoubleToken(extra2, at);
            // The excitation window: 0 to 1000 MeV, its low end not above its high end.
            if (!(extra1 >= 0 && extra2 <= 1000 && extra1 <= extra2)) {
                refuse("the excitation window is not low <= high within 0 to 1000 MeV; skipped");
                continue;
            }
        }
        const Celement nucleus(int(Z), int(N), -1, true);
        // Set alone would update the old entry in place. Removing it first moves the nucleus to
        // the end of the list and, when the list is full, frees the place that Set needs.
        if (AppendOverwrite) Remove(nucleus, code);
        if (Set(nucleus, WithoutZeroSign(cs), error, code, extra1, extra2) >= 0 && taken) ++*taken;
    }
    std::fclose(in);
    // The line end of the last comment line becomes blanks, and Save then adds the final line feed
    // itself. The test of n keeps the unsigned n - 2 from wrapping on an empty comment.
    const size_t n = commentText.size();
    for (size_t k = n >= 2 ? n - 2 : 0; k < n; ++k)
        if (commentText[k] == '\n' || commentText[k] == '\r') commentText[k] = ' ';
    if (!commentText.empty()) comment = NewTextCopy(commentText.c_str(), false);
    return 1;
}

int CrossSectionList::Save(const char *name, const char *commentText)
{
    // A given name is a copy elsewhere: the list keeps its own file name and
    // comment.
    const char *text = name ? commentText : comment;
    // path serves as the work buffer, so after a copy is saved it names the copy, while fileName
    // still names the list's own file.
    if (name) {
        path = QString::fromLocal8Bit(name);
        const int lf = path.indexOf('\n');
        if (lf >= 0) path.truncate(lf);
        if (path.isEmpty()) return -1;
        MakeAbsolutePath(path, RootFolder);
    } else if (!FilePath(true)) {
        return -1;
    }
    FILE *out = std::fopen(path.toUtf8().constData(), "wt");
    if (!out) return -2;
    if (text && text[0]) {
        bool lineStart = true;
        for (const char *c = text; *c; ++c) {
            // A comment line that has text but no '!' gets one, or Load would read it as data:
            // lines "a" and "b" are written as "!a" and "!b".
            if (lineStart && *c != '!' && *c != '\n' && *c != '\r') std::fputc('!', out);
            std::fputc(*c, out);
            lineStart = *c == '\n' || *c == '\r';
        }
        if (!lineStart) std::fputc('\n', out);
    }
    for (int i = 0; i < count; ++i) {
        const Ccross &e = *entries[size_t(i)];
        if (i > 0) std::fputc('\n', out);
        // Four significant digits are written, so 1.23456 comes back from the file as 1.235.
        std::fprintf(out, "%d %d %8.4g", e.Z, e.N, e.crossSection);
        // An unknown error, 0 or -777, is left out, and Load then gives 0.
        if (e.error > 0) std::fprintf(out, " %8.4g", e.error);
        // Extra values and angular tables do not go into the file.
        std::fprintf(out, " R%d", e.reactionCode);
    }
    // Buffered rows may reach the disk only at the close, so its failure counts as a failed save.
    return std::fclose(out) == 0 ? 1 : -2;
}

// ---------------------------------------------------------------------------
// Dates
// ---------------------------------------------------------------------------

namespace {
// February stands with 28 days; the two conversions below add the leap day themselves.
const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}

// Every fourth year counts as a leap year, which fits the calendar from 1901 to 2099. For 1 March
// 2000 the days of the year are 31 + 29 + 1 = 61, the earlier leap days (2000 - 1901) / 4 = 24,
// and 365 * 2000 - 693500 = 36500, in all 36585.
int DayNumber(const QDate &date)
{
    const int year = date.year();
    int days = date.day();
    for (int m = 1; m < date.month(); ++m) days += kMonthDays[m - 1] + (m == 2 && year % 4 == 0 ? 1 : 0);
    return days + (year - 1901) / 4 + 365 * year - 693500;
}

QDate DateFromDayNumber(int n)
{
    const int y = int(n / 365.25);
    // Day 36585 gives y = 100 and r = 36585 - 36500 - 24 = 61; taking off 31 and 29 leaves 1 March
    // 2000.
    int r = n - 365 * y - (y - 1) / 4;
    int month = 1;
    for (; month < 12; ++month) {
        const int length = kMonthDays[month - 1] + (month == 2 && y % 4 == 0 ? 1 : 0);
        if (r <= length) break;
        r -= length;
    }
    return QDate(1900 + y, month, r);
}

QDate DateFromText(const char *text)
{
    const size_t n = std::strlen(text);
    // The fields are read at fixed offsets 0, 3 and 6, so day and month need two characters each.
    // A field beyond the end of the text reads as 0, which makes the QDate invalid.
    auto at = [&](size_t i) { return i < n ? std::atoi(text + i) : 0; };
    return QDate(at(6), at(3), at(0));
}

QString FormatDate(const QDate &date)
{
    return QString::asprintf("%02d-%02d-%04d", date.day(), date.month(), date.year());
}

QDate ShiftDate(const QDate &date, int days, bool notInPast)
{
    int n = DayNumber(date);
    const int today = DayNumber(QDate::currentDate());
    // With notInPast, today's date and days = 3 give the date 4 days from now, as the count starts
    // from tomorrow.
    if (notInPast && n <= today) n = today + 1;
    return DateFromDayNumber(n + days);
}

char *FormatDateWithMonthName(char *buffer, const char *text)
{
    static const char *const names[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const size_t n = std::strlen(text);
    auto at = [&](size_t i) { return i < n ? std::atoi(text + i) : 0; };
    const int month = at(3);
    // The remainders hold day and year to 2 and 4 digits, so the text has 11 characters and fits
    // the 12 bytes with its end mark: "05-11-2024" becomes "05-NOV-2024". A month outside 1 to 12
    // is shown as JAN.
    std::snprintf(buffer, 12, "%02d-%3s-%04d", std::abs(at(0)) % 100,
                  names[month >= 1 && month <= 12 ? month - 1 : 0], std::abs(at(6)) % 10000);
    return buffer;
}
