/*
 * Checks numbers, names and table lines read from text and turns refusals into messages for the
 * user. The checked readers convert a text, test it against a NumberRange and write the result
 * only when it passes; the refusing functions build a line and hand it to Report. Report shows it
 * at once, or collects it while a FileValueScope is alive, and the outermost scope then shows one
 * message for all. RefusalOutcome swaps the closing words of value refusals in the same nested
 * way. The token readers only return a status, and TableLines notes its refusals through
 * LineRefusals.
 */
#include "core/value_checks.h"

#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/value_quotes.h"

#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

// Not-a-number, infinities and subnormals fail whatever the limits are, while 0 is judged by the
// limits alone: Energy refuses it, Thickness accepts it.
bool NumberRange::Holds(double x) const
{
    if (!std::isfinite(x) || std::fpclassify(x) == FP_SUBNORMAL) return false;
    return (lowOpen ? x > low : x >= low) && (highOpen ? x < high : x <= high);
}

// A subnormal such as 1e-310 may lie inside the limits, so quoting them would not explain its
// refusal; the text names the smallest normal double, about 2.23e-308, instead.
QString NumberRange::Expected(double x) const
{
    if (std::fpclassify(x) != FP_SUBNORMAL) return Text();
    return QString("a usable number: it is not 0 but below %1 in size, too small to calculate with")
        .arg(std::numeric_limits<double>::min(), 0, 'g', 3);
}

QString NumberRange::Text() const
{
    const double max = std::numeric_limits<double>::max();
    // Limits that span all doubles say nothing to a reader, so they are left out; Energy in
    // contrast gives "a finite number above 0 and at most 1000000".
    if (low <= -max && high >= max) return "a finite number";
    return QString("a finite number %1 %2 and %3 %4")
        .arg(lowOpen ? "above" : "of at least")
        .arg(low, 0, 'g', 10)
        .arg(highOpen ? "below" : "at most")
        .arg(high, 0, 'g', 10);
}

namespace Ranges {
const NumberRange Finite{-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
const NumberRange Int32{double(std::numeric_limits<int32_t>::min()),
                        double(std::numeric_limits<int32_t>::max())};
const NumberRange DistributionPoints{16, 1024};
const NumberRange OtherPoints{4, 1024};
// The third value opens the low end, so 0 itself is refused here while 1e6 is still accepted.
const NumberRange Energy{0, 1e6, true};
const NumberRange Intensity{0, 1e20};
const NumberRange Thickness{0, 1e10};
const NumberRange Density{0, 100, true};
const NumberRange TiltAngle{-89.9, 89.9};
const NumberRange NonNegative{0, 1e30};
const NumberRange AtomicMass{0, 1000, true};
const NumberRange Length{0, 1e4};
const NumberRange PositiveLength{0, 1e4, true};
const NumberRange CrossSection{0, 1e6};
const NumberRange Excitation{0, 1000};
// The limit leaves room for adding up: even 1e58 values of this size stay below the largest
// double, about 1.8e308.
const NumberRange Summable{0, 1e250};
const NumberRange Fraction{0, 1}, OpenFraction{0, 1, true, true};
const NumberRange NucleonCount{0, 400};
} // namespace Ranges

namespace {
// State shared by nested scopes: how many are alive, the file of the innermost one, and the lines
// refused since the outermost one began.
int ScopeDepth = 0;
QString ScopeFile;
QStringList Collected;

QString ShortName(const QString &file)
{
    return file.isEmpty() ? QString("(unnamed file)") : QFileInfo(file).fileName();
}

// A refusal: collected under a scope (whose message names the file), else
// shown at once with the file's name.
void Report(const QString &file, const QString &line)
{
    if (ScopeDepth > 0) {
        Collected << line;
        return;
    }
    const QString name = file.isEmpty() ? ScopeFile : file;
    Gui().ShowMessage(MessageKind::Warning, QString("A value of %1 was refused").arg(ShortName(name)),
                      QString("%1\n%2").arg(name, line));
}
} // namespace

FileValueScope::FileValueScope(const QString &file) : previousFile(ScopeFile)
{
    // Only the outermost scope starts a new list; an inner one adds to the list already begun.
    if (ScopeDepth++ == 0) Collected.clear();
    ScopeFile = file;
}

FileValueScope::~FileValueScope()
{
    // The name is taken before the enclosing scope's file is restored, because the message below
    // still needs it.
    const QString file = ScopeFile;
    ScopeFile = previousFile;
    // An inner scope leaves its lines for the outermost one to show, and a scope without refusals
    // shows nothing.
    if (--ScopeDepth > 0 || Collected.isEmpty()) return;
    // A badly damaged file can hold thousands of refused values: the first
    // ones are listed and the rest counted.
    constexpr int Listed = 20;
    QStringList lines = Collected.mid(0, Listed);
    if (Collected.size() > Listed) lines << QString("... and %1 more.").arg(Collected.size() - Listed);
    const int count = Collected.size();
    // Lines and count have been copied by now. The depth is already 0 too, so a refusal raised
    // while the message is open is shown directly instead of joining this list.
    Collected.clear();
    Gui().ShowMessage(MessageKind::Warning,
                      QString("%1 value%2 of %3 %4 refused")
                          .arg(count)
                          .arg(count == 1 ? "" : "s")
                          .arg(ShortName(file))
                          .arg(count == 1 ? "was" : "were"),
                      QString("%1\n%2").arg(file, lines.join('\n')));
}

namespace {
RefusalOutcome::Outcome CurrentOutcome = nullptr;
void *CurrentOutcomeContext = nullptr;

bool IsBlankCharacter(QChar c)
{
    return c.isSpace();
}
} // namespace

// Each object remembers the callback it replaces and its destructor puts that back, so objects
// must end in reverse order of creation. The context has to stay valid as long as the object
// lives.
RefusalOutcome::RefusalOutcome(Outcome outcome, void *context)
    : previous(CurrentOutcome), previousContext(CurrentOutcomeContext)
{
    CurrentOutcome = outcome;
    CurrentOutcomeContext = context;
}
RefusalOutcome::~RefusalOutcome()
{
    CurrentOutcome = previous;
    CurrentOutcomeContext = previousContext;
}

QString QuotedValue(const QString &text, int most)
{
    int start = 0;
    while (start < text.size() && IsBlankCharacter(text[start])) ++start;
    // Trailing blanks count towards the length here: with most = 3, "12" followed by four blanks
    // is cut to "12 ...", whereas with most = 10 it becomes "12".
    if (text.size() - start > most) {
        // Blanks before the cut are kept: the cut is marked by "...".
        return text.mid(start, most) + "...";
    }
    int end = text.size();
    while (end > start && IsBlankCharacter(text[end - 1])) --end;
    return text.mid(start, end - start);
}

// A negative length means the text runs to its zero byte; with a length given, a zero byte still
// ends it earlier. Null gives an empty quote.
QString QuotedValue(const char *text, int length, int most)
{
    if (!text) return QString();
    // Only most + 1 characters after the leading blanks are looked at.
    int start = 0;
    while ((length < 0 || start < length) && text[start] &&
           std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    // Up to most + 1 characters are taken, so that the overload called below can tell a longer
    // text from one that just fits and add the "...".
    int n = 0;
    while (n <= most && (length < 0 || start + n < length) && text[start + n]) ++n;
    return QuotedValue(QString::fromLatin1(text + start, n), most);
}

void RefuseValue(const QString &key, const QString &text, const QString &expected, const QString &file)
{
    const QString kept =
        CurrentOutcome ? CurrentOutcome(key, CurrentOutcomeContext) : "the current value is kept";
    // All four texts go into one arg call: with chained calls, a "%3" inside the quoted value
    // would itself be replaced.
    Report(file, QString("\"%1\" = \"%2\" is not %3; %4.").arg(key, QuotedValue(text), expected, kept));
}

bool CheckNumber(double x, const NumberRange &range, const QString &key, const QString &text,
                 const QString &file)
{
    if (range.Holds(x)) return true;
    RefuseValue(key, text, range.Expected(x), file);
    return false;
}

bool CheckNameText(const QString &key, const QByteArray &text, int most, const QString &file)
{
    const bool control = std::any_of(text.cbegin(), text.cend(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // count as control characters.
        const unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
    if (!control && text.size() <= most) return true;
    // The quote shows what the file holds, a control character as "?".
    QByteArray shown = text.left(QuotedCharacters + 1);
    for (char &c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    RefuseValue(key, QString::fromLatin1(shown),
                QString("a name of at most %1 characters without control characters").arg(most), file);
    return false;
}

namespace {
// Key is a template parameter so that a plain character key becomes a QString only when a value is
// refused. On refusal neither out nor end is changed.
template <class Key>
bool ReadNumber(const char *text, const NumberRange &range, const Key &key, double &out, const char **end)
{
    char *stop = nullptr;
    const double x = StrtodC(text, &stop);
    // The texts of a refusal are made only for one.
    if (stop == text) {
        RefuseValue(QString(key), QuotedValue(text), range.Text());
        return false;
    }
    if (!range.Holds(x)) {
        // Only the characters that formed the number are quoted, not the rest of the line.
        RefuseValue(QString(key), QuotedValue(text, int(stop - text)), range.Expected(x));
        return false;
    }
    // A negative zero passes a range that starts at a closed 0, so the sign is dealt with here,
    // after the check.
    out = WithoutZeroSign(x);
    if (end) *end = stop;
    return true;
}
} // namespace

bool ReadCheckedNumber(const char *text, const NumberRange &range, const QString &key, double &out,
                       const char **end)
{
    return ReadNumber(text, range, key, out, end);
}
bool ReadCheckedNumber(const char *text, const NumberRange &range, const char *key, double &out,
                       const char **end)
{
    return ReadNumber(text, range, QLatin1String(key), out, end);
}

void RefuseLine(int lineNumber, const QByteArray &text, const QString &reason, const QString &file)
{
    const QString shown = QuotedValue(text.constData(), text.size(), QuotedLineCharacters);
    // The number goes in first, as digits cannot bring in a new place marker; a line number of 0
    // or less is left out.
    Report(file, lineNumber > 0 ? QString("line %1 \"%2\": %3.").arg(lineNumber).arg(shown, reason)
                                : QString("\"%1\": %2.").arg(shown, reason));
}

void LineRefusals::Add(int lineNumber, const char *line, const QString &why)
{
    // Every refusal is counted but only the first is worded, so a table with thousands of bad
    // lines costs little.
    if (count++ == 0)
        first = QString("line %1 \"%2\": %3")
                    .arg(lineNumber)
                    .arg(QuotedValue(line, int(std::strcspn(line, "\r\n")), QuotedLineCharacters), why);
}

// Gives the next line without its line end, or null at the end of the file or when reading must
// stop. The text lives in the object's own buffer and is overwritten by the next call.
const char *TableLines::Next()
{
    while (true) {
        int c = std::getc(in);
        if (c == EOF) return nullptr;
        ++number;
        int n = 0;
        bool longer = false;
        for (; c != EOF && c != '\n'; c = std::getc(in)) {
            if (++bytes > mostBytes) {
                line[n] = '\0';
                refusals.Add(number, line,
                             QString("the file goes on beyond %1 bytes, more than a sound table holds; the rest is "
                                     "not read")
                                 .arg(mostBytes));
                return nullptr;
            }
            // Characters past the limit are read but dropped, which keeps the line numbers right;
            // the buffer needs LongestLine + 1 places for the closing zero.
            if (n == LongestLine)
                longer = true;
            else
                line[n++] = c == 0 ? '\x01' : char(c); // a zero byte would end the text early
        }
        if (n > 0 && line[n - 1] == '\r') --n;
        line[n] = '\0';
        if (longer) {
            refusals.Add(number, line, QString("the line is longer than %1 characters").arg(LongestLine));
            if (c == EOF) return nullptr;
            continue;
        }
        // A last line without a line end may have lost digits, "125" having become "12", so a line
        // of numbers is refused while a closing remark passes.
        if (c == EOF && lastEnd == LastLineEnd::Required && StartsWithNumber(line)) {
            refusals.Add(number, line, "the file ends inside this line (cut short?)");
            return nullptr;
        }
        return line;
    }
}

void RefuseFile(const QString &reason, const QString &file)
{
    Report(file, reason + ".");
}

// Missing sets position to null, so further calls also give Missing. Refused still moves past the
// token, letting the caller go on with the next one; out changes only on Read.
TokenNumber ReadNumberToken(const char *&position, double &out, const NumberRange &range)
{
    const char *start = position ? NextToken(position) : nullptr;
    if (!start) {
        position = nullptr;
        return TokenNumber::Missing;
    }
    const char *end = TokenEnd(start);
    position = end;
    size_t length = 0;
    while (start[length] && start[length] != '\n' && start[length] != '\r' && start + length != end) ++length;
    // The token alone: strtod must not read past it into the next one.
    char buffer[64];
    // At most 63 characters fit beside the closing zero; a longer token is refused rather than cut
    // to a different number.
    if (length == 0 || length >= sizeof buffer) return TokenNumber::Refused;
    std::memcpy(buffer, start, length);
    buffer[length] = 0;
    char *stop = nullptr;
    const double x = StrtodC(buffer, &stop);
    // A ';' right after the number ends it (a field or comment follows).
    if (stop == buffer || (*stop != 0 && *stop != ';') || !range.Holds(x)) return TokenNumber::Refused;
    out = WithoutZeroSign(x);
    return TokenNumber::Read;
}

TokenNumber ReadIntegerToken(const char *&position, int &out, const NumberRange &range)
{
    double x = 0;
    // The range is narrowed to what int can hold, since converting a larger double such as 3e9 to
    // int is undefined.
    const NumberRange whole{std::max(range.low, double(std::numeric_limits<int>::min())),
                            std::min(range.high, double(std::numeric_limits<int>::max())), range.lowOpen,
                            range.highOpen};
    const TokenNumber read = ReadNumberToken(position, x, whole);
    if (read != TokenNumber::Read) return read;
    // The value decides, not the spelling: "3.0" and "1e3" are read, "2.5" is refused.
    if (x != std::floor(x)) return TokenNumber::Refused;
    out = int(x);
    return TokenNumber::Read;
}

// A leading number is enough, so "12abc" counts; null and a line without tokens do not.
bool StartsWithNumber(const char *line)
{
    const char *token = line ? NextToken(line) : nullptr;
    if (!token) return false;
    char *stop = nullptr;
    StrtodC(token, &stop);
    return stop != token;
}
