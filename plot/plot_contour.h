// The polygon contour of a two-dimensional sub-plot: its corners, the test of
// a point against it, the ".contour" text files it is loaded from and saved
// to, and the statistics of the map inside it (filled by the sub-plot).
//
// Corners are kept as data values of the axes: on a logarithmic axis the
// value itself, not its decimal exponent. A corner clicked with the mouse is
// first kept in item coordinates (flag 0) until the sub-plot converts it.
//
// File layout: comment lines begin with "!"; every other line holds one
// corner, x then y, written as "%-10.5g %-10.5g" and separated by blanks (on
// reading also by tabs, commas, parentheses or brackets); lines are separated
// by a line feed, none follows the last corner; at most 99 corners are read.
// A corner is two finite numbers; a line that starts with a number but is no
// corner is skipped and named in one warning of the file, and only the
// first 999 characters of a line are read.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

struct ContourPoint
{
    double x = 0, y = 0;
    uint8_t flag = 0; // 0: item coordinates of a click, 1: axis values
};

class PlotContour
{
public:
    static constexpr int MaxPoints = 99;

    // An empty, open contour without a file.
    PlotContour();
    // Corners, closed flag and name; statistics 0; has a file when it has a name.
    PlotContour(const PlotContour &other);
    PlotContour &operator=(const PlotContour &) = delete;

    // Replaces everything by the contents of the file at path. count becomes
    // -1 for a null path, -2 when the file cannot be read, else the number of
    // corners taken (0 when the file held none); closed with two corners or
    // more. The comment lines (without their "!") are appended to comments
    // when it is given, each ending in CR LF; the last two line-end
    // characters of the buffer become blanks.
    void Load(const char *path, QString *comments);
    // Writes the comment (every line that does not begin with "!" gets one,
    // empty lines stay empty) and a line feed, then the corners. -1 for a null
    // path, -2 when the file cannot be written (an existing file is kept
    // unchanged), else 1.
    int Save(const char *path, const char *comment);

    // Appends a corner unless MaxPoints are held; statistics 0. A corner
    // added unties the contour from its file (no file, no name): the file no
    // longer holds it.
    void AddPoint(double x, double y, int flag);
    // Replaces corner index when it exists; statistics 0.
    void SetPoint(int index, double x, double y, int flag);
    void ClearStatistics();

    // True inside the polygon (closed by the edge from the last corner back
    // to the first) or on its boundary; false without corners. Crossings of
    // the vertical line through (x, y) are counted below and above the
    // point; a corner on that line counts when the polygon passes through
    // the line there and not when it only touches it.
    bool Contains(double x, double y) const;

    bool closed = false;
    // Statistics: kind-29 area, sum, maximum and its place, value-weighted
    // means, standard deviations and covariance of the positions.
    double area = 0, sum = 0, maximum = 0, xAtMaximum = 0, yAtMaximum = 0;
    double meanX = 0, meanY = 0, widthX = 0, widthY = 0, covariance = 0;
    bool hasFile = false;
    // Number of corners; after a failed load -1 (no path) or -2 (unreadable).
    int count = 0;
    std::vector<ContourPoint> points;
    // File name of the last load or save without folder and suffix; null when none.
    QString name;
};

// The clock of the default comment header of contour files (tests fix it).
using ContourClock = QDateTime (*)();
void SetContourClock(ContourClock clock); // null: the current date and time

// The comment text offered for a contour without a file: five lines, each
// ending in a line feed: "dd-mm-yyyy hh:mm:ss   Version <program version>",
// "Plot name : <caption>", "X-axis: <title>", "Y-axis: <title>",
// "Number of points: <count>".
QString DefaultContourComments(const QString &caption, const QString &xTitle, const QString &yTitle,
                               int count);
