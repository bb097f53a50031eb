// The contour of a two-dimensional sub-plot: a polygon of at most 99 corners
// that the user clicks or loads from a ".contour" file, with the statistics of
// the map inside it.
//
// Contour file: comment lines start with "!"; every other line holds one
// corner, x then y, written "%-10.5g %-10.5g" and read by ReadDoubleToken
// (blanks, tabs, commas, parentheses or brackets between the numbers); lines
// without two numbers are skipped; at most 99 corners are taken.
#pragma once

#include <QString>

#include <memory>
#include <vector>

// One corner: inAxisValues 0 while x and y are the item coordinates of a click
// that the next paint turns into axis values, 1 once they are axis values.
struct ContourPoint
{
    double x = 0, y = 0;
    unsigned char inAxisValues = 1;
};

class PlotContour
{
public:
    static constexpr int MaxPoints = 99;

    PlotContour() = default;
    // Corners, closed flag and name; hasFile follows the name; statistics 0.
    PlotContour(const PlotContour &other);
    PlotContour &operator=(const PlotContour &) = delete;

    // Reads a contour file into this (new) record. count becomes -1 without a
    // path, -2 when the file cannot be opened, else the number of corners
    // read; the contour is closed with two corners or more and tied to the
    // file. Comment lines (without their "!") are appended to comments when
    // it is given, each ended by a carriage return and a line feed.
    void Load(const char *path, QString *comments);
    // Writes the comment (every line that does not start with "!" gets one;
    // empty lines stay empty; one line feed after it) and the corners. -1
    // without a path, -2 when the file cannot be created (nothing changes
    // then), else 1 and the contour is tied to the file.
    int Save(const char *path, const char *comment);

    // Appends a corner unless 99 are held; the statistics are cleared.
    void AddPoint(double x, double y, int inAxisValues);
    // Replaces corner index when it exists.
    void SetPoint(int index, double x, double y, int inAxisValues);
    void ClearStatistics();

    bool closed = false;
    double area = 0, sum = 0, maximum = 0, xAtMaximum = 0, yAtMaximum = 0;
    double meanX = 0, meanY = 0, widthX = 0, widthY = 0, covariance = 0;
    bool hasFile = false;
    int count = 0;
    std::vector<ContourPoint> points;
    QString name; // file name without folder and extension; null before the first load or save
};
