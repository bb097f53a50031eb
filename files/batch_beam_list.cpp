#include "files/batch_beam_list.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>

#include <algorithm>
#include <type_traits>

#include <climits>
#include <cstring>

namespace {

constexpr int MaxLineLength = 509;

bool IsSeparator(char c)
{
    return c != 0 && std::strchr(" \t,()[]{|}", c) != nullptr;
}

bool IsLineEnd(const QByteArray &line, int i)
{
    return i >= line.size() || line[i] == '\n' || line[i] == '\r' || line[i] == 0;
}

// A token starting with a letter other than 'A' and 'z' (or one of the signs
// between the capitals and the small letters) is a word, not a number.
bool IsWord(char c)
{
    return c >= 'B' && c <= 'y';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The leading decimal number of the token [from, to): optional sign, digits,
// with allowFraction a fractional part and an exponent. 0 when the token does
// not start with a number.
QByteArray NumberPrefix(const QByteArray &line, int from, int to, bool allowFraction)
{
    int i = from;
    if (i < to && (line[i] == '+' || line[i] == '-')) ++i;
    int digits = 0;
    while (i < to && IsDigit(line[i])) ++i, ++digits;
    if (allowFraction && i < to && line[i] == '.') {
        ++i;
        while (i < to && IsDigit(line[i])) ++i, ++digits;
    }
    if (digits == 0) return QByteArray();
    if (allowFraction && i < to && (line[i] == 'e' || line[i] == 'E')) {
        int j = i + 1;
        if (j < to && (line[j] == '+' || line[j] == '-')) ++j;
        if (j < to && IsDigit(line[j])) {
            while (j < to && IsDigit(line[j])) ++j;
            i = j;
        }
    }
    return line.mid(from, i - from);
}

class LineCursor
{
public:
    explicit LineCursor(const QByteArray &text) : line(text) {}

    // Skips separators; false at the line's end.
    bool NextToken()
    {
        while (!IsLineEnd(line, pos) && IsSeparator(line[pos])) ++pos;
        return !IsLineEnd(line, pos);
    }
    // The token at the cursor; the cursor moves behind it.
    void Take(int &from, int &to)
    {
        from = pos;
        while (!IsLineEnd(line, pos) && !IsSeparator(line[pos])) ++pos;
        to = pos;
    }
    bool AtEnd() const { return IsLineEnd(line, pos); }
    const QByteArray &line;

private:
    int pos = 0;
};

// Reads one numeric field; false (the field -777) when it is missing, and
// `last` when it ends the line.
template <typename T> bool ReadField(LineCursor &cursor, T &field, bool &last)
{
    last = false;
    if (!cursor.NextToken()) {
        field = T(-777);
        return false;
    }
    int from = 0, to = 0;
    cursor.Take(from, to);
    const QByteArray &line = cursor.line;
    if (IsWord(line[from])) {
        field = T(-777);
    } else if constexpr (std::is_floating_point_v<T>) {
        const QByteArray number = NumberPrefix(line, from, to, true);
        bool ok = false;
        const double value = number.isEmpty() ? 0 : number.toDouble(&ok);
        // A number beyond the double range ("1e999") would be infinite and
        // carry an infinite energy or thickness into the run: it reads as a
        // missing value instead.
        field = ok ? T(value) : T(number.isEmpty() ? 0 : -777);
    } else {
        const QByteArray number = NumberPrefix(line, from, to, false);
        bool ok = false;
        const long long value = number.isEmpty() ? 0 : number.toLongLong(&ok);
        // Digits beyond the int range would wrap round to an unrelated (even
        // negative) A, Z or index: they stay at the nearest end of the range.
        if (!number.isEmpty() && !ok)
            field = number.startsWith('-') ? T(INT_MIN) : T(INT_MAX);
        else
            field = T(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
    }
    last = cursor.AtEnd();
    return true;
}

} // namespace

int BatchBeamRecord::SetText(const QString &name)
{
    text = name;
    return int(text.toUtf8().size()) + 1;
}

int ReadBatchBeamLine(QIODevice *file, BatchBeamRecord &record)
{
    if (!file || !file->isReadable() || file->atEnd()) return -1;
    const QByteArray line = file->readLine(MaxLineLength + 1);
    if (line.isEmpty()) return -1;
    if (line[0] == '!' || line[0] == ';') return 0;
    LineCursor cursor(line);
    bool last = false;
    // Every numeric field must be followed by a further field on the line.
    const auto field = [&](auto &value, int code) { return ReadField(cursor, value, last) && !last ? 0 : code; };
    int code = 0;
    if ((code = field(record.A, -3)) || (code = field(record.Z, -4)) || (code = field(record.energy, -5)) ||
        (code = field(record.intensity, -6)) || (code = field(record.intensityUnit, -7)) ||
        (code = field(record.targetAtoms, -8)) || (code = field(record.targetZ, -9)) ||
        (code = field(record.thickness, -10)) || (code = field(record.reaction, -11)))
        return code;
    if (!cursor.NextToken()) return -11;
    int from = 0, to = 0;
    cursor.Take(from, to);
    const QByteArray name = line.mid(from, std::min(to - from, BatchBeamTextLength));
    if (record.SetText(QString::fromLocal8Bit(name)) <= 0) return -12;
    return 1;
}

BatchBeamCount CountBatchBeams(const QString &path)
{
    BatchBeamCount count;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return count;
    count.opened = true;
    BatchBeamRecord record;
    for (int result; (result = ReadBatchBeamLine(&file, record)) != -1;) {
        if (result == 1)
            ++count.beams;
        else if (result == 0)
            ++count.comments;
        else
            ++count.bad;
    }
    return count;
}

QList<BatchBeamRecord> TakeBatchBeams(const QString &path, int wanted)
{
    QList<BatchBeamRecord> beams;
    QFile file(path);
    if (wanted <= 0 || path.isEmpty() || !file.open(QIODevice::ReadOnly)) return beams;
    BatchBeamRecord record;
    while (beams.size() < wanted) {
        const int result = ReadBatchBeamLine(&file, record);
        if (result == -1) break;
        if (result == 1) beams << record;
    }
    return beams;
}
