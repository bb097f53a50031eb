#include "plot/plot_contour.h"

#include "core/checked_commit.h"
#include "core/value_checks.h"

#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "files/version.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Lines of a contour file are read in pieces of at most this many characters.
constexpr int MaxLineLength = 1000;

QString NameOfPath(const char *path)
{
    std::vector<char> name(std::strlen(path) + 1);
    FileNameOfPathChars(path, name.data(), 0);
    return QString::fromUtf8(name.data());
}

ContourClock Clock = nullptr;

int Sign(double v)
{
    return (v > 0) - (v < 0);
}

} // namespace

PlotContour::PlotContour()
{
    points.reserve(MaxPoints + 1);
}

PlotContour::PlotContour(const PlotContour &other) : PlotContour()
{
    count = other.count;
    points = other.points;
    closed = other.closed;
    name = other.name;
    hasFile = !name.isNull();
}

void PlotContour::ClearStatistics()
{
    area = sum = maximum = xAtMaximum = yAtMaximum = 0;
    meanX = meanY = widthX = widthY = covariance = 0;
}

void PlotContour::AddPoint(double x, double y, int flag)
{
    if (count < 0) count = 0;
    if (count >= MaxPoints) return;
    points.push_back({x, y, static_cast<uint8_t>(flag)});
    count = static_cast<int>(points.size());
    hasFile = false;
    name = QString();
    ClearStatistics();
}

void PlotContour::SetPoint(int index, double x, double y, int flag)
{
    if (index < 0 || index >= count) return;
    points[index] = {x, y, static_cast<uint8_t>(flag)};
    ClearStatistics();
}

void PlotContour::Load(const char *path, QString *comments)
{
    count = 0;
    closed = false;
    name = QString();
    points.clear();
    if (!path) {
        count = -1;
        return;
    }
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        count = -2;
        return;
    }
    name = NameOfPath(path);
    // Lines meant as corners but refused are named in one warning.
    FileValueScope scope(QString::fromLocal8Bit(path));
    // A line ends at a line feed, a carriage return or both, as a file from
    // any platform ends its lines.
    const QByteArray all = file.readAll();
    int lineNumber = 0;
    for (int pos = 0; pos < all.size();) {
        int end = pos;
        while (end < all.size() && all[end] != '\n' && all[end] != '\r') ++end;
        const bool ended = end < all.size();
        // The rest of an over-long line is no line of its own: it is passed
        // over (a corner's text after its y is ignored anyway).
        QByteArray line = all.mid(pos, std::min(end - pos, MaxLineLength - 1));
        pos = end;
        if (pos < all.size() && all[pos] == '\r') ++pos;
        if (pos < all.size() && all[pos] == '\n' && (pos == end || all[end] == '\r')) ++pos;
        ++lineNumber;
        if (line.startsWith('!')) {
            if (!comments) continue;
            // A comment line takes CR LF as its end.
            *comments += QString::fromLocal8Bit(line.mid(1) + (ended ? "\r\n" : ""));
            continue;
        }
        // A corner is two finite numbers; text may follow them.
        double x = 0, y = 0;
        const char *at = line.constData();
        const TokenNumber readX = ReadNumberToken(at, x);
        const TokenNumber readY = readX == TokenNumber::Read && at ? ReadNumberToken(at, y) : TokenNumber::Missing;
        if (readX != TokenNumber::Read || readY != TokenNumber::Read) {
            if (StartsWithNumber(line.constData()))
                RefuseLine(lineNumber, line, "a corner is two finite numbers x y; skipped");
            continue;
        }
        // -777 is the program's mark of a missing value, never a corner.
        if (x == -777 || y == -777 || count >= MaxPoints) continue;
        points.push_back({x, y, 1});
        count = static_cast<int>(points.size());
    }
    if (comments)
        for (int k = 1; k <= 2 && comments->size() >= k; ++k) {
            const int at = comments->size() - k;
            if (comments->at(at) == '\n' || comments->at(at) == '\r') (*comments)[at] = ' ';
        }
    closed = count > 1;
    hasFile = true;
    ClearStatistics();
}

int PlotContour::Save(const char *path, const char *comment)
{
    if (!path) return -1;
    // Written beside the old file and put in its place only when complete.
    QSaveFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly)) return -2;
    QByteArray text;
    if (comment) {
        bool lineStart = true;
        for (const char *c = comment; *c; ++c) {
            if (*c == '\n' || *c == '\r') {
                text += *c;
                lineStart = true;
                continue;
            }
            if (lineStart && *c != '!') text += '!';
            lineStart = false;
            text += *c;
        }
        text += '\n';
    }
    char buffer[80];
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += '\n';
        std::snprintf(buffer, sizeof buffer, "%-10.5g %-10.5g", points[i].x, points[i].y);
        text += buffer;
    }
    if (file.write(text) != text.size() || !CommitChecked(file)) return -2;
    name = NameOfPath(path);
    hasFile = true;
    return 1;
}

bool PlotContour::Contains(double x, double y) const
{
    if (count <= 0) return false;
    // A corner on the vertical line through the point is counted by its two
    // edges together, so the walk starts at a corner off that line: the pair
    // of edges at a corner is then never split by the end of the walk.
    int start = 0;
    while (start < count && points[start].x == x) ++start;
    if (start == count) start = 0; // every corner lies on the line: only vertical edges
    int below = 0, above = 0;
    int pending = 0; // direction of a half-counted edge that ended on the line
    for (int k = 0; k < count; ++k) {
        const ContourPoint &a = points[(start + k) % count];
        const ContourPoint &b = points[(start + k + 1) % count];
        if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x)) {
            pending = 0;
            continue;
        }
        if (a.x == b.x) {
            if (y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y)) return true;
            continue;
        }
        const double ye = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        if (y == ye) return true;
        int &counter = ye < y ? below : above;
        if (x != a.x && x != b.x) {
            counter += 2;
            pending = 0;
        } else {
            const int s = Sign(b.x - a.x);
            if (pending == 0) {
                counter += 1;
                pending = s;
            } else {
                counter += pending * s;
                pending = 0;
            }
        }
    }
    below /= 2;
    above /= 2;
    const auto odd = [](int v) { return v > 0 && v % 2 == 1; };
    return (below == 1 && above == 1) || (odd(below) && odd(above));
}

void SetContourClock(ContourClock clock)
{
    Clock = clock;
}

QString DefaultContourComments(const QString &caption, const QString &xTitle, const QString &yTitle,
                               int count)
{
    const QDateTime now = Clock ? Clock() : QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    QString text = QString::asprintf("%02d-%02d-%04d ", d.day(), d.month(), d.year());
    text += QString::asprintf("%02d:%02d:%02d   Version %s", t.hour(), t.minute(), t.second(), ProgramVersion);
    text += "\nPlot name : " + caption;
    text += "\nX-axis: " + xTitle;
    text += "\nY-axis: " + yTitle;
    text += "\nNumber of points: " + QString::number(count);
    text += "\n";
    return text;
}
