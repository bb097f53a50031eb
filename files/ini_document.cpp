/*
 * Reads, holds and writes settings in the ini text format, with keys of the form "group/name".
 * Parse cuts the text into groups and lines and stores for each key only where its raw value lies
 * in a buffer; ValueOf converts that value on first use and keeps the result. New keys are
 * appended unsorted, and Settle must sort them before a look-up by binary search or a write, which
 * the functions that read the entries see to themselves. Text turns the entries back into ini text
 * through the Escape functions, the counterparts of the Unescape ones. WriteIniFile joins the two
 * halves: it reads the old file, lets the caller set values, checks that the result reads back and
 * saves it.
 */
#include "files/ini_document.h"

#include "core/value_quotes.h"
#include "files/checked_save.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QTextCodec>
#include <QVector>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
// Serves both ways: writing picks a digit by its value, and the "\x" reader takes a digit's
// position here as its value. As the letters are capitals only, that reader raises small letters
// first.
const char HexDigits[] = "0123456789ABCDEF";

QTextCodec *Utf8()
{
    // Looked up by name once and then kept; the codec belongs to Qt and must not be deleted.
    static QTextCodec *const codec = QTextCodec::codecForName("UTF-8");
    return codec;
}

// "foo", "/foo//bar///" -> "foo/bar": no slash at either end, none doubled.
QString NormalizedKey(const QString &key)
{
    // The common case, a plain name, is handed back as it is without building a new string.
    if (!key.contains(QLatin1Char('/'))) return key;
    QString result;
    result.reserve(key.size());
    for (const QStringRef &part : key.splitRef(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!result.isEmpty()) result += QLatin1Char('/');
        result += part;
    }
    return result;
}

// ---- Reading ----------------------------------------------------------

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The first byte at or after i that ends, quotes or splits a line; n when
// there is none before n. The text beyond n up to its next such byte may be
// looked at: it lies within the same buffer, which ends in a zero byte.
int NextSpecial(const char *d, int i, int n)
{
    while (i < n) {
        i += int(std::strcspn(d + i, "\n\r\"=;\\"));
        // strcspn knows nothing of n and may run on into the next group of the same buffer, so a
        // hit at or beyond n counts as none.
        if (i >= n) return n;
        if (d[i] != '\0') return i;
        ++i; // a zero byte inside the text
    }
    return n;
}

// One logical line from pos: blank lines and comment lines skipped, quoted
// line ends and escaped ones kept in the line; a ";" outside quotes ends it.
// The position of the first "=" outside quotes, or -1. False at the end.
bool NextLine(const char *d, int n, int &pos, int &lineStart, int &lineLength, int &equals)
{
    // Quotes are tracked per logical line: inside them a line end, a ";" or an "=" is ordinary
    // text.
    bool inQuotes = false;
    equals = -1;
    lineStart = pos;
    while (lineStart < n && IsSpace(d[lineStart])) ++lineStart;
    int i = lineStart;
    while (i < n) {
        i = NextSpecial(d, i, n);
        if (i == n) goto done;
        const char c = d[i++];
        if (c == '=') {
            // Only the first "=" divides key from value; later ones belong to the value, so
            // "a=b=c" gives key "a" and value "b=c".
            if (!inQuotes && equals == -1) equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == lineStart + 1) {
                ++lineStart;
            } else if (!inQuotes) {
                // The line end is left outside the line. pos then points at it, and the next call
                // skips it as leading blank space.
                --i;
                goto done;
            }
        } else if (c == '\\') {
            if (i < n) {
                // The byte after a backslash is taken along unseen, so an escaped quote does not
                // switch inQuotes. A two-byte line end is taken whole, otherwise its second byte
                // would end the line.
                const char next = d[i++];
                if (i < n && ((next == '\n' && d[i] == '\r') || (next == '\r' && d[i] == '\n'))) ++i;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            // A ";" at the start of the line makes it a comment: lineStart moves to the next text
            // and the search goes on from there. A later ";" ends the line and pos stays on it, so
            // for "a=1;note" this call gives "a=1" and the next one skips ";note" as a comment.
            if (i == lineStart + 1) {
                while (i < n && d[i] != '\n' && d[i] != '\r') ++i;
                while (i < n && IsSpace(d[i])) ++i;
                lineStart = i;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        }
    }
done:
    pos = i;
    // Zero only when nothing but blanks and comments was left, which is how the callers' loops
    // end.
    lineLength = i - lineStart;
    return lineLength > 0;
}

// A group or key name: "\" is "/", "%XX" and "%UXXXX" are characters.
void UnescapeKey(const char *data, int from, int to, QString &result)
{
    // Names without "\" and "%" hold nothing to convert and are appended in one piece.
    const size_t length = size_t(to - from);
    if (!std::memchr(data + from, '\\', length) && !std::memchr(data + from, '%', length)) {
        result.append(QLatin1String(data + from, to - from));
        return;
    }
    result.reserve(result.size() + (to - from));
    int i = from;
    while (i < to) {
        const int c = uchar(data[i]);
        if (c == '\\') {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        // A "%" in the last place has no digits after it and stands for itself.
        if (c != '%' || i == to - 1) {
            result += QLatin1Char(char(c));
            ++i;
            continue;
        }
        int digits = 2;
        int first = i + 1;
        if (data[i + 1] == 'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        // Too few characters before the end, or characters that are no hex number, leave ok false.
        // Then only the "%" is copied and the rest is read as plain text: "%41" gives "A", while
        // "%4" stays "%4".
        const int code = first + digits > to ? 0 : QByteArray(data + first, digits).toInt(&ok, 16);
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
}

// Characters before limit are never removed. The callers set it to protect text that was there
// earlier or that came from an escape, such as a tab written as "\t".
void ChopTrailingBlanks(QString &text, int limit)
{
    int n = text.size() - 1;
    while (n >= limit && (text.at(n) == QLatin1Char(' ') || text.at(n) == QLatin1Char('\t'))) text.truncate(n--);
}

// A value: quotes, escapes and commas; a list when it holds an unquoted comma.
bool UnescapeValue(const char *d, int from, int to, QString &text, QStringList &list, QTextCodec *codec)
{
    static const char simpleEscapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                            {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                            {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false; // the current item holds a quote
    char16_t code = 0;
    int i = from;
    // Length of text up to which blanks are kept; it moves forward after each escape, so only
    // unescaped blanks at the end of an unquoted item are dropped.
    int chopLimit = 0;
    char c = 0;

    if (!std::memchr(d + from, '\\', size_t(to - from)) && !std::memchr(d + from, '"', size_t(to - from)) &&
        !std::memchr(d + from, ',', size_t(to - from))) {
        // Nothing but the text: blanks around it dropped.
        while (i < to && (d[i] == ' ' || d[i] == '\t')) ++i;
        const int before = text.size();
        if (codec)
            text += codec->toUnicode(d + i, to - i);
        else
            text.append(QLatin1String(d + i, to - i));
        ChopTrailingBlanks(text, before);
        return false;
    }

// Reached at the start, after a separating comma and after a closing quote; hence "1, 2" gives the
// items "1" and "2".
skipBlanks:
    while (i < to && (d[i] == ' ' || d[i] == '\t')) ++i;
normal:
    chopLimit = text.size();
    while (i < to) {
        switch (d[i]) {
        case '\\': {
            // A backslash as the last byte of the value has nothing to escape and is dropped.
            if (++i >= to) goto end;
            c = d[i++];
            for (const auto &e : simpleEscapes)
                if (c == e[0]) {
                    text += QLatin1Char(e[1]);
                    goto normal;
                }
            if (c == 'x') {
                code = 0;
                if (i >= to) goto end;
                // The byte is looked at but not consumed. If it is no hex digit, the "\x" yields
                // nothing and the byte is then read as ordinary text.
                c = d[i];
                if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) goto hex;
            } else if (c >= '0' && c <= '7') {
                // The first digit is already consumed, so it starts the number. This branch also
                // reads back the "\0" that EscapeText writes for a zero character.
                code = char16_t(c - '0');
                goto octal;
            } else if (c == '\n' || c == '\r') {
                // an escaped line end continues the value
                if (i < to && (d[i] == '\n' || d[i] == '\r') && d[i] != c) ++i;
            }
            // any other escaped character is dropped
            chopLimit = text.size();
            break;
        }
        case '"':
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            // Blanks after a closing quote are not part of the item, but other text there still
            // joins it: the value "a" b, with quotes round the a only, reads as "ab".
            if (!inQuotes) goto skipBlanks;
            break;
        case ',':
            if (!inQuotes) {
                // An item that held quotes keeps its trailing blanks, since they may have stood
                // inside the quotes.
                if (!quoted) ChopTrailingBlanks(text, chopLimit);
                if (!isList) {
                    isList = true;
                    list.clear();
                }
                list.append(text);
                text.clear();
                quoted = false;
                ++i;
                goto skipBlanks;
            }
            Q_FALLTHROUGH();
        default: {
            // Starting one further on takes the byte at i whatever it is, which is how a comma
            // inside quotes gets into the text.
            int j = i + 1;
            while (j < to && d[j] != '\\' && d[j] != '"' && d[j] != ',') ++j;
            // Converting run by run cannot split a character: runs end only at ASCII bytes, and
            // those never occur inside a multi-byte UTF-8 sequence.
            if (codec) {
                text += codec->toUnicode(d + i, j - i);
            } else {
                const int n = text.size();
                text.resize(n + (j - i));
                QChar *out = text.data() + n;
                for (int k = i; k < j; ++k) *out++ = QLatin1Char(d[k]);
            }
            i = j;
        }
        }
    }
    if (!quoted) ChopTrailingBlanks(text, chopLimit);
    goto end;

hex:
    while (i < to) {
        c = d[i];
        if (c >= 'a') c = char(c - ('a' - 'A'));
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) break;
        // The code has 16 bits, so a longer number keeps its last four digits: "\x12345" gives
        // 0x2345. This greedy reading is why EscapeText escapes a hex digit that follows a number.
        code = char16_t((code << 4) + (std::strchr(HexDigits, c) - HexDigits));
        ++i;
    }
    text += QChar(code);
    if (i >= to) goto end;
    goto normal;

octal:
    while (i < to && d[i] >= '0' && d[i] <= '7') {
        code = char16_t((code << 3) + (d[i] - '0'));
        ++i;
    }
    text += QChar(code);
    if (i >= to) goto end;
    goto normal;

end:
    // The item after the last comma is added here even when empty, so "a," is a list of "a" and an
    // empty text.
    if (isList) list.append(text);
    return isList;
}

// The parts of "@Rect(1 2 3 4)" after the "(" at open.
QStringList SplitArguments(const QString &s, int open)
{
    QStringList result;
    QString item;
    for (int i = open + 1; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char(')')) {
            result.append(item);
        } else if (c == QLatin1Char(' ')) {
            // Each space ends an item, so a doubled space gives an empty item. The count then no
            // longer fits, and ValueOfText returns the whole text as a plain string.
            result.append(item);
            item.clear();
        } else {
            item.append(c);
        }
    }
    return result;
}

// The counterpart of TextOfValue: a leading "@" marks a typed value, and a text that fits none of
// the forms stays a string.
QVariant ValueOfText(const QString &s)
{
    if (!s.startsWith(QLatin1Char('@'))) return QVariant(s);
    if (s.endsWith(QLatin1Char(')'))) {
        // The prefix has 11 characters and the closing bracket one, so "@ByteArray(ab)" of 14
        // characters gives the 2 from position 11.
        if (s.startsWith(QLatin1String("@ByteArray("))) return QVariant(s.midRef(11, s.size() - 12).toLatin1());
        if (s.startsWith(QLatin1String("@String("))) return QVariant(s.midRef(8, s.size() - 9).toString());
        if (s.startsWith(QLatin1String("@Variant(")) || s.startsWith(QLatin1String("@DateTime("))) {
            const bool dateTime = s.at(1) == QLatin1Char('D');
            // The closing bracket stays at the end of the bytes; the stream reads only what the
            // value needs and leaves it.
            QByteArray bytes = s.midRef(dateTime ? 10 : 9).toLatin1();
            QDataStream stream(&bytes, QIODevice::ReadOnly);
            // The stream versions must be the ones TextOfValue writes with, or stored values are
            // read wrongly.
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant result;
            stream >> result;
            return result;
        }
        if (s.startsWith(QLatin1String("@Rect("))) {
            const QStringList a = SplitArguments(s, 5);
            if (a.size() == 4) return QVariant(QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()));
        } else if (s.startsWith(QLatin1String("@Size("))) {
            const QStringList a = SplitArguments(s, 5);
            if (a.size() == 2) return QVariant(QSize(a[0].toInt(), a[1].toInt()));
        } else if (s.startsWith(QLatin1String("@Point("))) {
            const QStringList a = SplitArguments(s, 6);
            if (a.size() == 2) return QVariant(QPoint(a[0].toInt(), a[1].toInt()));
        } else if (s == QLatin1String("@Invalid()")) {
            return QVariant();
        }
    }
    // A doubled "@" stands for a text that itself begins with one: "@@home" gives "@home".
    if (s.startsWith(QLatin1String("@@"))) return QVariant(s.mid(1));
    return QVariant(s);
}

// The list stays a string list, with doubled "@" undone, as long as no item is marked as typed.
// The first item with a single "@" turns the whole list into one of variants, converted afresh
// from the untouched items.
QVariant ValueOfList(const QStringList &items)
{
    QStringList out = items;
    for (int i = 0; i < out.size(); ++i) {
        if (!items.at(i).startsWith(QLatin1Char('@'))) continue;
        if (items.at(i).size() >= 2 && items.at(i).at(1) == QLatin1Char('@')) {
            out[i].remove(0, 1);
        } else {
            QVariantList values;
            values.reserve(items.size());
            for (const QString &item : items) values.append(ValueOfText(item));
            return values;
        }
    }
    return out;
}

// ---- Writing ----------------------------------------------------------

// Character classes of ASCII for writing: bit 0 a key character written as
// it is, bit 1 a value character written as it is (printable, not one of the
// characters that are escaped or make a value quoted).
struct CharacterClasses
{
    unsigned char bits[128] = {};
    constexpr CharacterClasses()
    {
        for (int c = 0; c < 128; ++c) {
            // Characters outside this set are escaped by EscapeKey, so a written key contains no
            // blank, "=", ";" or bracket that the reader could take for structure.
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                c == '-' || c == '.')
                bits[c] |= 1;
            if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != ';' && c != ',' && c != '=') bits[c] |= 2;
        }
    }
};
// Built at compile time. The table has 128 places, so a character must be tested to be below 128
// before it is used as an index, as both users do.
constexpr CharacterClasses Classes;

bool IsPlainKeyCharacter(uint c)
{
    return c < 128 && (Classes.bits[c] & 1);
}

// Appends the characters of u from i on that are written as they are (of
// the class `bit`); gives the place after them.
int AppendPlainRun(const QChar *u, int i, int n, int bit, QByteArray &out)
{
    // When the character at i is not of the class, nothing is appended and i itself is returned.
    int j = i;
    while (j < n && u[j].unicode() < 128 && (Classes.bits[u[j].unicode()] & bit)) ++j;
    if (j > i) {
        const int at = out.size();
        out.resize(at + (j - i));
        char *to = out.data() + at;
        for (int k = i; k < j; ++k) *to++ = char(u[k].unicode());
    }
    return j;
}

void EscapeKey(const QChar *key, int length, QByteArray &out)
{
    for (int i = 0; i < length; ++i) {
        i = AppendPlainRun(key, i, length, 1, out);
        if (i == length) break;
        uint c = key[i].unicode();
        // The first "/" of a key became the group header, so those left are inner ones; written as
        // "\", they are turned back by UnescapeKey.
        if (c == '/') {
            out += '\\';
        } else if (IsPlainKeyCharacter(c)) {
            out += char(c);
        } else if (c <= 0xFF) {
            // Two digits reach up to 0xFF, so a space becomes "%20"; larger codes need the
            // four-digit form below, such as "%U0416".
            out += '%';
            out += HexDigits[c / 16];
            out += HexDigits[c % 16];
        } else {
            char code[4];
            for (int k = 3; k >= 0; --k, c >>= 4) code[k] = HexDigits[c % 16];
            out += "%U";
            out.append(code, 4);
        }
    }
}

void EscapeText(const QString &text, QByteArray &out, QTextCodec *codec)
{
    bool needsQuotes = false;
    // Set after "\0" or a "\x" number: a hex digit directly after it would be read as part of that
    // number.
    bool escapeNextIfDigit = false;
    // These two forms carry raw bytes as characters. Without the codec each one from 0x7F on is
    // written as a "\x" number and comes back unchanged.
    const bool useCodec = codec && !text.startsWith(QLatin1String("@ByteArray(")) &&
                          !text.startsWith(QLatin1String("@Variant("));
    // out already holds the earlier lines and the key, so the quotes must go in at this place and
    // not at the beginning.
    const int start = out.size();
    const QChar *u = text.unicode();
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        if (!escapeNextIfDigit) {
            i = AppendPlainRun(u, i, n, 2, out);
            if (i == n) break;
        }
        const uint c = u[i].unicode();
        if (c == ';' || c == ',' || c == '=') needsQuotes = true;
        if (escapeNextIfDigit && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            // The flag stays set, because the next character now follows a number again: character
            // 1 followed by "bc" is written "\x1\x62\x63".
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
        case '\0':
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += char(c);
            break;
        default:
            // Without a codec everything from 0x7F on becomes a number, which keeps the output
            // plain ASCII.
            if (c <= 0x1F || (c >= 0x7F && !useCodec)) {
                out += "\\x" + QByteArray::number(c, 16);
                escapeNextIfDigit = true;
            } else if (useCodec) {
                out += codec->fromUnicode(&u[i], 1);
            } else {
                out += char(c);
            }
        }
    }
    // The reader drops blanks around an unquoted value, so a space at either end needs quotes just
    // as a separator does. An empty text gets none.
    if (needsQuotes || (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

QString TextOfValue(const QVariant &v)
{
    switch (v.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
        const QByteArray a = v.toByteArray();
        return QLatin1String("@ByteArray(") + QLatin1String(a.constData(), a.size()) + QLatin1Char(')');
    }
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QKeySequence: {
        // A text with a zero character is wrapped in "@String(...)", and one that begins with "@"
        // gets a second one, so that ValueOfText does not take it for a typed value.
        QString result = v.toString();
        if (result.contains(QChar::Null))
            result = QLatin1String("@String(") + result + QLatin1Char(')');
        else if (result.startsWith(QLatin1Char('@')))
            result.prepend(QLatin1Char('@'));
        return result;
    }
    case QMetaType::QRect: {
        const QRect r = v.toRect();
        return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize: {
        const QSize s = v.toSize();
        return QString::asprintf("@Size(%d %d)", s.width(), s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = v.toPoint();
        return QString::asprintf("@Point(%d %d)", p.x(), p.y());
    }
    default: {
        const bool dateTime = v.userType() == QMetaType::QDateTime;
        QByteArray a;
        {
            QDataStream s(&a, QIODevice::WriteOnly);
            // Fixed versions keep the stored bytes independent of the Qt version in use;
            // ValueOfText must name the same ones.
            s.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            s << v;
        }
        return QLatin1String(dateTime ? "@DateTime(" : "@Variant(") + QLatin1String(a.constData(), a.size()) +
               QLatin1Char(')');
    }
    }
}

void EscapeValue(const QVariant &v, QByteArray &out, QTextCodec *codec)
{
    const int type = v.userType();
    // Integers are written as their decimal digits.
    if (type == QMetaType::Int || type == QMetaType::LongLong) {
        // The longest number, the sign and 19 digits, needs 21 bytes with the closing zero.
        char digits[24];
        std::snprintf(digits, sizeof digits, "%lld", v.toLongLong());
        out += digits;
        return;
    }
    // A variant list of one item has no comma to show that it is a list, so it goes to TextOfValue
    // and is stored as a "@Variant(...)". A string list of one item is written as that item and
    // reads back as a single string.
    if (type == QMetaType::QStringList || (type == QMetaType::QVariantList && v.toList().size() != 1)) {
        const QVariantList items = v.toList();
        if (items.isEmpty()) {
            out += "@Invalid()";
            return;
        }
        for (int i = 0; i < items.size(); ++i) {
            // The reader skips the blank after the comma; commas inside an item are covered by the
            // quotes EscapeText puts round it.
            if (i != 0) out += ", ";
            EscapeText(TextOfValue(items.at(i)), out, codec);
        }
    } else {
        EscapeText(TextOfValue(v), out, codec);
    }
}
} // namespace

// ---- IniDocument ------------------------------------------------------

IniDocument::IniDocument(const QString &fileName) : file(QFileInfo(fileName).absoluteFilePath())
{
    // A file that cannot be opened is not reported here: the document simply has no entries.
    QFile in(fileName);
    if (in.open(QIODevice::ReadOnly)) Parse(in.readAll());
}

IniDocument IniDocument::FromText(const QByteArray &text, const QString &fileName)
{
    IniDocument doc;
    // The name is only recorded; the content comes from text alone.
    if (!fileName.isEmpty()) doc.file = QFileInfo(fileName).absoluteFilePath();
    doc.Parse(text);
    return doc;
}

void IniDocument::Parse(const QByteArray &data)
{
    // The lines of each group, as ranges of the text in the order of the
    // file (a group named twice is read as one, its parts joined by a line
    // end); the groups are then read in sorted order.
    QMap<QString, QVector<std::pair<int, int>>> groups;
    QString current;
    int currentStart = 0;
    int pos = 0;
    int lineStart = 0;
    int lineLength = 0;
    int equals = -1;
    const char *d = data.constData();
    const int n = data.size();
    // The byte-order mark decides the character set of the whole document: with it, values are
    // read and written as UTF-8, without it as Latin-1 with escapes.
    if (n >= 3 && uchar(d[0]) == 0xef && uchar(d[1]) == 0xbb && uchar(d[2]) == 0xbf) {
        utf8 = true;
        pos = 3; // the mark still belongs to the first line of the top level
    }
    QSet<QString> headers;
    while (NextLine(d, n, pos, lineStart, lineLength, equals)) {
        // This first pass looks only for headers; going through NextLine keeps a "[" inside a
        // quoted value that spans lines from being taken for one.
        if (d[lineStart] != '[') continue;
        groups[current].append({currentStart, lineStart});
        const char *line = d + lineStart;
        const char *close = static_cast<const char *>(std::memchr(line, ']', size_t(lineLength)));
        // Without a "]" the rest of the line is used as the name, and the mark makes WriteIniFile
        // refuse to replace the file.
        if (!close) headerError = true;
        const QByteArray name = QByteArray(line + 1, close ? int(close - line) - 1 : lineLength - 1).trimmed();
        current.clear();
        // [General] is the top level, so its keys get no prefix. A group that is really called
        // "General" is written as [%General], and the "%" is taken off here.
        if (name.compare("general", Qt::CaseInsensitive) != 0) {
            if (name.compare("%general", Qt::CaseInsensitive) == 0)
                current = QLatin1String(name.constData() + 1);
            else
                UnescapeKey(name.constData(), 0, name.size(), current);
            current += QLatin1Char('/');
        }
        if (headers.contains(current) && repeated.isEmpty())
            repeated = QString("the group [%1] twice").arg(QuotedValue(name.constData(), name.size()));
        headers.insert(current);
        currentStart = pos;
    }
    // The last group runs to the end of the text; without any header the whole text is the top
    // level.
    groups[current].append({currentStart, n});

    // The values are converted when they are first asked for: a save
    // replaces most of the old file's values without looking at them.
    buffers.push_back(data);
    for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
        const QVector<std::pair<int, int>> &parts = g.value();
        // Buffer 0 is the text itself, and a group in one piece is read in place. Only a group in
        // several pieces gets a buffer of its own, in which its positions start at 0.
        int buffer = 0;
        int offset = parts.first().first;
        int length = parts.first().second - parts.first().first;
        if (parts.size() > 1) {
            QByteArray joined;
            for (const auto &part : parts) {
                if (!joined.isEmpty()) joined.append('\n');
                joined.append(d + part.first, part.second - part.first);
            }
            buffer = int(buffers.size());
            buffers.push_back(joined);
            offset = 0;
            length = joined.size();
        }
        const char *lines = buffers[size_t(buffer)].constData() + offset;
        pos = 0;
        // The value text of each key of the group, while no repeat is found.
        QHash<QString, QByteArray> given;
        while (NextLine(lines, length, pos, lineStart, lineLength, equals)) {
            if (equals == -1) {
                // A line without "=" is marked as an error and skipped; the lines after it are
                // still read.
                if (lines[lineStart] != ';') lineError = true;
                continue;
            }
            int keyEnd = equals;
            while (keyEnd > lineStart && (lines[keyEnd - 1] == ' ' || lines[keyEnd - 1] == '\t')) --keyEnd;
            Entry entry;
            entry.key.reserve(g.key().size() + keyEnd - lineStart);
            entry.key += g.key();
            UnescapeKey(lines, lineStart, keyEnd, entry.key);
            if (repeated.isEmpty()) {
                const QByteArray text = QByteArray(lines + equals + 1, lineLength - (equals + 1 - lineStart)).trimmed();
                const auto before = given.constFind(entry.key);
                if (before != given.cend())
                    repeated = QString("the key \"%1\" twice: \"%2\" and \"%3\"")
                                   .arg(QuotedValue(entry.key), QuotedValue(before->constData(), before->size()),
                                        QuotedValue(text.constData(), text.size()));
                else
                    given.insert(entry.key, text);
            }
            entry.buffer = buffer;
            // A position of 0 or more means the value is still raw text. For "ab=12" at offset 0
            // the start is 3 and the length 5 - 3 = 2.
            entry.rawStart = offset + equals + 1;
            entry.rawLength = lineLength - (equals + 1 - lineStart);
            entries.push_back(std::move(entry));
        }
    }
    Settle();
}

// settled counts the entries at the front known to be sorted and unique; new ones are only ever
// appended behind them, so equal counts mean there is nothing to do. Being const, it still
// reorders the entries, so positions and pointers into them do not outlast it.
void IniDocument::Settle() const
{
    if (settled == entries.size()) return;
    const auto before = [](const Entry &a, const Entry &b) { return a.key < b.key; };
    // A file written by a save is read in order already.
    if (std::adjacent_find(entries.cbegin(), entries.cend(),
                           [](const Entry &a, const Entry &b) { return !(a.key < b.key); }) == entries.cend()) {
        settled = entries.size();
        return;
    }
    // Sorted by key; of equal keys the one given or set last holds.
    std::stable_sort(entries.begin(), entries.end(), before);
    // The stable sort leaves equal keys in the order they were given, so each later one replaces
    // the one kept before it: a=1, b=2, a=3 is sorted to a=1, a=3, b=2 and shrinks to a=3, b=2.
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (kept > 0 && entries[kept - 1].key == entries[i].key)
            entries[kept - 1] = std::move(entries[i]);
        else if (kept != i)
            entries[kept++] = std::move(entries[i]);
        else
            ++kept;
    }
    entries.resize(kept);
    settled = kept;
}

// Converts a raw value once and marks it done with -1. This changes the entry within a const call,
// so even plain reading of one document from two threads needs a lock.
const QVariant &IniDocument::ValueOf(const Entry &entry) const
{
    if (entry.rawStart >= 0) {
        const char *d = buffers[size_t(entry.buffer)].constData();
        QString text;
        text.reserve(entry.rawLength);
        QStringList list;
        const bool isList =
            UnescapeValue(d, entry.rawStart, entry.rawStart + entry.rawLength, text, list, utf8 ? Utf8() : nullptr);
        entry.value = isList ? ValueOfList(list) : ValueOfText(text);
        entry.rawStart = -1;
    }
    return entry.value;
}

IniDocument::Entries::const_iterator IniDocument::LowerBound(const QString &key) const
{
    Settle();
    return std::lower_bound(entries.cbegin(), entries.cend(), key,
                            [](const Entry &e, const QString &k) { return e.key < k; });
}

QByteArray IniDocument::Text() const
{
    // Keys by their group (the part before the first "/"; the top level also
    // takes the keys that begin with "/", without it), groups in sorted order
    // and keys sorted within them. Of two keys that then read alike the later
    // one holds.
    struct Line
    {
        // The parts refer to the keys and values inside entries, so nothing may be added or sorted
        // until the text is complete.
        QStringRef group;
        QStringRef rest;
        const QVariant *value;
    };
    Settle();
    std::vector<Line> lines;
    lines.reserve(entries.size());
    for (const Entry &e : entries) {
        const int slash = e.key.indexOf(QLatin1Char('/'));
        if (slash < 0)
            lines.push_back({QStringRef(), QStringRef(&e.key), &ValueOf(e)});
        else
            lines.push_back({e.key.leftRef(slash), e.key.midRef(slash + 1), &ValueOf(e)});
    }
    const auto before = [](const Line &a, const Line &b) {
        const int c = a.group.compare(b.group);
        return c != 0 ? c < 0 : a.rest < b.rest;
    };
    // Sorted already unless there are top-level keys or a group's name goes
    // on with a character that sorts before "/".
    if (!std::is_sorted(lines.cbegin(), lines.cend(), before)) std::stable_sort(lines.begin(), lines.end(), before);

    QTextCodec *codec = utf8 ? Utf8() : nullptr;
    QByteArray out;
    out.reserve(int(entries.size()) * 32);
    bool inGroup = false;
    QStringRef group;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        // Equal lines are neighbours after sorting. The keys "/x" and "x" both read as "x" of the
        // top level; "/x" sorts first, so the value of "x" is the one written.
        if (i + 1 < lines.size() && lines[i + 1].group == line.group && lines[i + 1].rest == line.rest) continue;
        // inGroup is needed for the first line: the empty starting group equals the top level, and
        // without it the [General] header would be left out.
        if (!inGroup || line.group != group) {
            QByteArray header;
            EscapeKey(line.group.unicode(), line.group.size(), header);
            if (header.isEmpty())
                header = "[General]";
            else if (header.compare("general", Qt::CaseInsensitive) == 0)
                header = "[%General]";
            else
                header = '[' + header + ']';
            if (inGroup) out += '\n';
            out += header;
            out += '\n';
            inGroup = true;
            group = line.group;
        }
        EscapeKey(line.rest.unicode(), line.rest.size(), out);
        out += '=';
        EscapeValue(*line.value, out, codec);
        out += '\n';
    }
    return out;
}

bool IniDocument::ReadsBackUnchecked() const
{
    // The byte-order mark is not written again, so such a text would be read back with another
    // character set and must be compared.
    if (utf8) return false;
    Settle();
    for (const Entry &e : entries) {
        switch (ValueOf(e).userType()) {
        case QMetaType::QString:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Bool:
            break;
        default:
            return false;
        }
        const QString &key = e.key;
        // Text drops the leading "/" of such a key, so it would come back under another name.
        if (key.startsWith(QLatin1Char('/'))) return false;
        const int slash = key.indexOf(QLatin1Char('/'));
        // "general" has 7 letters. Any spelling of it is written as [%General], so "general/x"
        // comes back as "General/x".
        if (slash == 7 && key.leftRef(7).compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) return false;
    }
    return true;
}

bool IniDocument::SameKeysAndValues(const IniDocument &other) const
{
    Settle();
    other.Settle();
    if (entries.size() != other.entries.size()) return false;
    // Both lists are sorted without repeats, so equal positions must hold equal keys. Values are
    // compared as text, because a number that was set comes back as a string.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key != other.entries[i].key ||
            ValueOf(entries[i]).toString() != other.ValueOf(other.entries[i]).toString())
            return false;
    return true;
}

void IniDocument::beginGroup(const QString &name)
{
    const QString normal = NormalizedKey(name);
    // An empty name is stacked too, so that each endGroup matches its beginGroup.
    groupStack.append(normal);
    if (!normal.isEmpty()) prefix += normal + QLatin1Char('/');
}

void IniDocument::endGroup()
{
    if (groupStack.isEmpty()) {
        qWarning("IniDocument::endGroup: no matching beginGroup()");
        return;
    }
    // The length on the stack tells how much to cut, with one more for the "/": from "a/b/c/",
    // ending the group "b/c" removes 4 characters and leaves "a/".
    const int length = groupStack.takeLast().size();
    if (length > 0) prefix.chop(length + 1);
}

QString IniDocument::group() const
{
    // With no group open the length is -1, for which left() returns the whole, here empty, string.
    return prefix.left(prefix.size() - 1);
}

// The result lives in scratch and the next call overwrites it, so a caller that keeps the key must
// copy it.
const QString &IniDocument::FullKey(const QString &key) const
{
    // Built in the same storage each time: a file is read key by key.
    scratch.resize(prefix.size());
    std::copy(prefix.cbegin(), prefix.cend(), scratch.begin());
    if (key.contains(QLatin1Char('/')))
        scratch += NormalizedKey(key);
    else
        scratch += key;
    return scratch;
}

// The pointer leads into entries and holds only until the next setValue or sort; value() copies
// from it at once.
const QVariant *IniDocument::Find(const QString &key) const
{
    const QString &full = FullKey(key);
    const auto it = LowerBound(full);
    return it == entries.cend() || it->key != full ? nullptr : &ValueOf(*it);
}

QVariant IniDocument::value(const QString &key, const QVariant &fallback) const
{
    if (key.isEmpty()) return QVariant();
    const QVariant *v = Find(key);
    // The fallback serves only for an absent key; a key present with an empty value gives that
    // empty value.
    return v ? *v : fallback;
}

void IniDocument::setValue(const QString &key, const QVariant &value)
{
    if (key.isEmpty()) return;
    const QString &full = FullKey(key);
    // A key present is set in place; a new one is added at the end and
    // sorted in at the next look-up (a save adds many before it writes).
    const auto sortedEnd = entries.begin() + std::ptrdiff_t(settled);
    // Only the sorted front is searched. A new key set twice before a look-up is therefore
    // appended twice, and Settle keeps the later one.
    const auto it = std::lower_bound(entries.begin(), sortedEnd, full,
                                     [](const Entry &e, const QString &k) { return e.key < k; });
    if (it != sortedEnd && it->key == full) {
        it->value = value;
        // Without this mark ValueOf would convert the old raw text and overwrite the value just
        // set.
        it->rawStart = -1;
    } else {
        Entry entry;
        entry.key = QString(full.constData(), full.size()); // the scratch stays unshared
        entry.value = value;
        entries.push_back(std::move(entry));
    }
    modified = true;
}

QStringList IniDocument::childGroups() const
{
    QStringList result;
    // In sorted order the keys that share the prefix stand together, so the walk stops at the
    // first one without it.
    for (auto e = LowerBound(prefix); e != entries.cend() && e->key.startsWith(prefix); ++e) {
        const int slash = e->key.indexOf(QLatin1Char('/'), prefix.size());
        if (slash < 0) continue;
        const QStringRef name = e->key.midRef(prefix.size(), slash - prefix.size());
        if (result.isEmpty() || result.last() != name) result.append(name.toString());
    }
    // Key order is not name order: "a-b/x" comes before "a/x" because "-" sorts before "/", while
    // the name "a" comes before "a-b".
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

QStringList IniDocument::allKeys() const
{
    QStringList result;
    for (auto e = LowerBound(prefix); e != entries.cend() && e->key.startsWith(prefix); ++e)
        result.append(e->key.mid(prefix.size()));
    return result;
}

bool WriteIniFile(const QString &path, const std::function<void(IniDocument &)> &write)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) return false;
    const bool existed = info.exists();
    QByteArray old;
    if (existed) {
        QFile in(path);
        // An existing file that cannot be read stops the save; going on as if it were empty would
        // lose its other keys.
        if (!in.open(QIODevice::ReadOnly)) return false;
        old = in.readAll();
    }
    // Starting from the old content keeps the keys that write does not set.
    IniDocument doc = IniDocument::FromText(old, path);
    write(doc);
    // As with QSettings: nothing set writes nothing, and a file that does
    // not parse cleanly is not written over.
    if (!doc.IsModified()) return !doc.HasHeaderError();
    if (doc.HasFormatError()) return false;
    const QByteArray text = doc.Text();
    // What is written must read back as what was set (a value in a file
    // with a byte-order mark may not: the mark is not written again).
    if (!doc.ReadsBackUnchecked()) {
        const IniDocument found = IniDocument::FromText(text);
        if (found.HasHeaderError() || !doc.SameKeysAndValues(found)) return false;
    }
    // The same text is not saved again, so setting values to what they already were leaves the
    // file untouched.
    if (text == old && (existed || text.isEmpty())) return true;
    return SaveChecked(path, text);
}
