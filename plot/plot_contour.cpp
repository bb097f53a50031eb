#include "plot/plot_contour.h"

#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"

#include <QFile>

#include <cstdio>
#include <cstring>

namespace {
QString BareFileName(const char *path)
{
    char name[1024];
    FileNameOfPathChars(path, name, 0);
    return QString::fromUtf8(name);
}
} // namespace

PlotContour::PlotContour(const PlotContour &other)
    : closed(other.closed), hasFile(!other.name.isNull()), count(other.count), points(other.points),
      name(other.name)
{
}

void PlotContour::ClearStatistics()
{
    area = sum = maximum = xAtMaximum = yAtMaximum = 0;
    meanX = meanY = widthX = widthY = covariance = 0;
}

void PlotContour::AddPoint(double x, double y, int inAxisValues)
{
    if (count >= MaxPoints) return;
    points.push_back({x, y, static_cast<unsigned char>(inAxisValues)});
    count = int(points.size());
    ClearStatistics();
}

void PlotContour::SetPoint(int index, double x, double y, int inAxisValues)
{
    if (index < 0 || index >= count) return;
    points[size_t(index)] = {x, y, static_cast<unsigned char>(inAxisValues)};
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
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        count = -2;
        return;
    }
    name = BareFileName(path);
    char line[1000];
    qint64 length;
    while ((length = file.readLine(line, sizeof line)) > 0) {
        if (line[0] == '!') {
            if (comments) {
                QString text = QString::fromLocal8Bit(line + 1);
                const bool ended = text.endsWith('\n');
                if (ended) text.chop(1);
                *comments += ended ? text + "\r\n" : text;
            }
            continue;
        }
        double x = -777, y = -777;
        const char *position = ReadDoubleToken(x, line);
        ReadDoubleToken(y, position);
        if (x == -777 || y == -777) continue;
        AddPoint(x, y, 1);
    }
    if (comments) {
        for (int i = comments->size() - 1; i >= 0 && i >= comments->size() - 2; --i)
            if ((*comments)[i] == '\n' || (*comments)[i] == '\r') (*comments)[i] = ' ';
    }
    closed = count > 1;
    hasFile = true;
    ClearStatistics();
}

int PlotContour::Save(const char *path, const char *comment)
{
    if (!path) return -1;
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return -2;
    name = BareFileName(path);
    QByteArray text;
    if (comment) {
        bool lineStart = true;
        for (const char *c = comment; *c; ++c) {
            if (lineStart && *c != '!' && *c != '\n' && *c != '\r') text += '!';
            text += *c;
            lineStart = *c == '\n' || *c == '\r';
        }
        text += '\n';
    }
    char row[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(row, sizeof row, "%-10.5g %-10.5g", points[size_t(i)].x, points[size_t(i)].y);
        if (i > 0) text += '\n';
        text += row;
    }
    file.write(text);
    file.close();
    hasFile = true;
    return 1;
}
