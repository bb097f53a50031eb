#include "core/distributions/text_tokens.h"

#include "core/gui_services.h"

#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#if defined(_WIN32)
#include <locale.h>
#else
#include <clocale>
#include <cstdlib>
#include <locale.h>
#endif

namespace {

const int32_t kMissing = -777;

inline bool IsLineEnd(char c)
{
    return c == '\0' || c == '\n' || c == '\r';
}

inline bool IsSeparator(char c)
{
    switch (c) {
    case '\t':
    case ' ':
    case ',':
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '|':
    case '}':
        return true;
    default:
        return false;
    }
}

// A token starting with a character from 'B' to 'y' is a word, not a number.
inline bool IsWordStart(char c)
{
    return c >= 'B' && c <= 'y';
}

// Skips separators; null when the line ends first.
const char *SkipSeparators(const char *p)
{
    while (!IsLineEnd(*p) && IsSeparator(*p)) ++p;
    return IsLineEnd(*p) ? nullptr : p;
}

// End of the token that starts at p: the separator after it, or null when the
// token runs to the end of the line.
const char *EndOfToken(const char *p)
{
    while (!IsLineEnd(*p) && !IsSeparator(*p)) ++p;
    return IsLineEnd(*p) ? nullptr : p;
}

// atoi without its undefined behaviour on overflow: a number beyond the
// 32-bit range in a data file is held at the nearest end of the range.
int32_t TokenToInt(const char *p)
{
    errno = 0;
    long v = std::strtol(p, nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// atof with '.' as the decimal separator whatever the user's locale: the
// application object switches the process to the user's locale, under which
// the C library would read "1.5" as 1 (decimal comma).
double TokenToDouble(const char *p)
{
#if defined(_WIN32)
    static const _locale_t cLocale = _create_locale(LC_ALL, "C");
    return cLocale ? _strtod_l(p, nullptr, cLocale) : std::atof(p);
#else
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale ? strtod_l(p, nullptr, cLocale) : std::atof(p);
#endif
}

} // namespace

double StrtodC(const char *text, char **end)
{
#if defined(_WIN32)
    static const _locale_t cLocale = _create_locale(LC_ALL, "C");
    return cLocale ? _strtod_l(text, end, cLocale) : std::strtod(text, end);
#else
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale ? strtod_l(text, end, cLocale) : std::strtod(text, end);
#endif
}

double LeadingDouble(const char *text)
{
    return text ? TokenToDouble(text) : 0;
}

const char *NextToken(const char *position)
{
    if (!position) return nullptr;
    return SkipSeparators(position);
}

const char *ReadIntToken(int32_t &value, const char *position)
{
    if (!position) return nullptr;
    const char *start = SkipSeparators(position);
    if (!start) {
        value = kMissing;
        return nullptr;
    }
    value = IsWordStart(*start) ? kMissing : TokenToInt(start);
    return EndOfToken(start);
}

const char *ReadShortToken(int16_t &value, const char *position)
{
    if (!position) return nullptr;
    const char *start = SkipSeparators(position);
    if (!start) {
        value = 0;
        return nullptr;
    }
    value = IsWordStart(*start) ? static_cast<int16_t>(kMissing) : static_cast<int16_t>(TokenToInt(start));
    return EndOfToken(start);
}

const char *ReadDoubleToken(double &value, const char *position)
{
    if (!position) return nullptr;
    const char *start = SkipSeparators(position);
    if (!start) {
        value = kMissing;
        return nullptr;
    }
    value = IsWordStart(*start) ? kMissing : TokenToDouble(start);
    return EndOfToken(start);
}

const char *ReadFloatToken(float &value, const char *position)
{
    if (!position) return nullptr;
    const char *start = SkipSeparators(position);
    if (!start) {
        value = kMissing;
        return nullptr;
    }
    if (IsWordStart(*start)) {
        value = static_cast<float>(kMissing);
    } else {
        // A number beyond the float range becomes an infinity of its sign (its
        // plain conversion to float would be undefined behaviour).
        const double v = TokenToDouble(start);
        constexpr double kFloatMax = std::numeric_limits<float>::max();
        value = v > kFloatMax    ? std::numeric_limits<float>::infinity()
                : v < -kFloatMax ? -std::numeric_limits<float>::infinity()
                                 : static_cast<float>(v);
    }
    return EndOfToken(start);
}

const char *TokenEnd(const char *position)
{
    if (!position) return nullptr;
    return EndOfToken(position);
}

const char *FindInLine(const char *position, char c)
{
    if (!position) return nullptr;
    for (const char *p = position; !IsLineEnd(*p); ++p)
        if (*p == c) return p;
    return nullptr;
}

char *ReadQuotedToken(char *buffer, char *text, bool copy)
{
    // A missing text (a line not read) has no quote; searching it would
    // dereference nothing.
    if (!text) return nullptr;
    char *open = std::strchr(text, '"');
    if (!open) return nullptr;
    if (!copy) return open + 1;
    char *close = std::strchr(open + 1, '"');
    if (!close) return nullptr;
    *close = '\0';
    if (close - (open + 1) < 99) std::memcpy(buffer, open + 1, static_cast<size_t>(close - open));
    return close + 1;
}

const char *ReadWordToken(char *buffer, const char *position, int max)
{
    // The buffer is emptied first: a missing word (no position, or only
    // separators up to the line end) reads as no word, not as the word of the
    // previous call, which the caller would take for this line's.
    buffer[0] = '\0';
    if (!position) return nullptr;
    const char *p = SkipSeparators(position);
    if (!p) return nullptr;
    int count = 0;
    while (!IsLineEnd(*p) && !IsSeparator(*p)) {
        buffer[count] = *p;
        buffer[count + 1] = '\0';
        ++count;
        if (count >= max + 1) return p;
        ++p;
    }
    return p;
}

const char *FindLineEnd(const char *text)
{
    const char *p = text;
    while (*p && *p != '\n' && *p != ';') ++p;
    return p;
}

const char *FindFieldEnd(const char *text)
{
    const char *p = text;
    while (*p && *p != '\n' && *p != ':' && *p != ';') ++p;
    return p;
}

int TrimSpaces(char *text, bool all)
{
    if (all) {
        char *out = text;
        for (const char *in = text; *in && *in != '\n'; ++in)
            if (*in != ' ') *out++ = *in;
        *out = '\0';
        return static_cast<int>(out - text);
    }
    int n = static_cast<int>(std::strlen(text));
    while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
    return n;
}

void StripMarkup(char *out, const char *text)
{
    for (; *text; ++text)
        if (*text != '~' && *text != '$') *out++ = *text;
    *out = '\0';
}

int MarkupWidthCorrection(const char *text)
{
    int dollars = 0, spaces = 0;
    for (; *text; ++text) {
        if (*text == '$') ++dollars;
        if (*text == ' ') ++spaces;
    }
    return dollars + spaces / 3;
}

QString numberZero(double x, char format, int precision, int maxDigits)
{
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format)));
    const double ax = std::fabs(x);
    if (c == 'g') {
        if (ax > 10000 || ax < std::pow(10.0, -std::max(precision - 1, 0)))
            return QString::number(x, format, precision);
        c = 'f';
        format = 'f';
    }
    if (c == 'e') return QString::number(x, format, precision);
    if (precision < 0 || c != 'f')
        Gui().ShowTitledMessage(MessageKind::Information, "'numberZero\" function", "Wrong parameters", nullptr);
    if (maxDigits <= 0) maxDigits = 10;
    if (ax < 1e-10) return "0";
    // The integer part of log10 of a NaN or an infinity has no int value (its
    // conversion below would be undefined): their texts "nan", "inf", "-inf".
    if (!std::isfinite(x)) return QString::number(x, 'f', precision);

    QString s = QString::number(x, format, precision);
    const int g = static_cast<int>(std::trunc(std::log10(ax)));
    if (precision > 0) {
        const int limit = std::max(maxDigits, precision - 1);
        int removed = 0;
        while (removed < precision) {
            const int point = s.indexOf('.');
            const int decimals = point < 0 ? 0 : s.size() - point - 1;
            if (decimals <= 0 || decimals + g <= limit) break;
            s.chop(1);
            ++removed;
        }
    }
    if (s.contains('.')) {
        while (s.endsWith('0')) s.chop(1);
        if (s.endsWith('.')) s.chop(1);
    }
    return s;
}

namespace {
void PadExponentPass(QString &s)
{
    if (!s.endsWith("e-0")) s.replace("e-", "e-0", Qt::CaseInsensitive);
    if (!s.endsWith("e+0")) s.replace("e+", "e+0", Qt::CaseInsensitive);
}

// Drops one leading zero of the exponent; an exponent that is a lone 0 stays.
void TrimExponentPass(QString &s)
{
    if (!s.endsWith("e-0")) s.replace("e-0", "e-");
    if (!s.endsWith("e+0")) s.replace("e+0", "e+");
}

using ExponentPass = void (*)(QString &);

QString WithPasses(QString s, ExponentPass pass, bool twice)
{
    pass(s);
    if (twice) pass(s);
    return s;
}

void PassesInPlace(char *text, ExponentPass pass, bool twice)
{
    const QByteArray bytes = WithPasses(QString::fromLocal8Bit(text), pass, twice).toLocal8Bit();
    std::memcpy(text, bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
}
} // namespace

QString NumberTextExp(double x, int precision, bool twice)
{
    return WithPasses(QString::number(x, 'e', precision), PadExponentPass, twice);
}

void PadExponentZero(char *text, bool twice) { PassesInPlace(text, PadExponentPass, twice); }

QString FormatScientific(double value, int precision, bool twice)
{
    return WithPasses(QString::number(value, 'e', precision), TrimExponentPass, twice);
}

void TrimExponentZero(char *text, bool twice) { PassesInPlace(text, TrimExponentPass, twice); }

void TrimNumberText(char *text, char fill)
{
    const int n = static_cast<int>(std::strlen(text));
    if (n == 0) return;

    int percentAt = -1;
    if (char *pc = std::strchr(text, '%')) {
        percentAt = static_cast<int>(pc - text);
        *pc = fill;
    }

    int expAt = -1;
    if (char *e = std::strchr(text, 'E'))
        expAt = static_cast<int>(e - text);
    else if (char *e2 = std::strchr(text, 'e'))
        expAt = static_cast<int>(e2 - text);
    std::string exponent;
    if (expAt >= 0) {
        const int expEnd = percentAt > expAt ? percentAt : n;
        exponent.assign(text + expAt, static_cast<size_t>(expEnd - expAt));
        for (int i = expAt; i < expEnd; ++i) text[i] = fill;
        if (exponent.size() == 4 && exponent[2] == '0') exponent.erase(2, 1);
    }

    // The mantissa ends at the exponent or at the removed '%' sign.
    int mantissaEnd = n;
    if (expAt >= 0) mantissaEnd = std::min(mantissaEnd, expAt);
    if (percentAt >= 0) mantissaEnd = std::min(mantissaEnd, percentAt);
    const bool hasPoint = std::memchr(text, '.', static_cast<size_t>(mantissaEnd)) != nullptr;

    int writeAt;
    if (!hasPoint) {
        if (expAt >= 0) {
            writeAt = expAt;
        } else {
            if (percentAt >= 0) text[n - 1] = '%';
            return;
        }
    } else {
        int end = mantissaEnd; // one past the last kept character
        int dropped = 0;
        while (end > 0 && text[end - 1] == '0' && dropped < mantissaEnd - 1) {
            text[--end] = fill;
            ++dropped;
        }
        if (end > 0 && text[end - 1] == '.') text[--end] = fill;
        writeAt = end;
    }
    for (char ch : exponent)
        if (writeAt < n) text[writeAt++] = ch;
    if (percentAt >= 0 && writeAt < n) text[writeAt] = '%';
}
