// Data records a sub-plot owns: its curves, chart cells and spots, coloured
// bands, the density title of two-dimensional maps, named colour classes,
// marked nuclei and the colour levels of two-dimensional plots with the two
// built-in 17-colour tables.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <memory>

class distribution;
class distribution2;
class Creglage;

// One curve of a one-dimensional plot: a copy of the caller's distribution
// with optional error half-widths per point. The weight multiplies the values
// when drawn, exported and in the statistics (the errors are not multiplied).
struct PlotCurve
{
    std::unique_ptr<distribution2> curve;
    std::unique_ptr<distribution> xErrors;
    std::unique_ptr<distribution> yErrors;
    double weight = 1.0;
    bool highlighted = false;
    bool visible = true;
    QString legend; // marked text

    PlotCurve();
    PlotCurve(PlotCurve &&) noexcept;
    PlotCurve &operator=(PlotCurve &&) noexcept;
    ~PlotCurve();
};

// One cell of a chart plot: the rectangle x +- halfX by y +- halfY.
struct PlotCell
{
    double x = 0, halfX = 0, y = 0, halfY = 0;
    double value = 0;
    int64_t code = 0; // the caller's per-cell code, kept bit for bit
    QString label;    // marked text, at most 18 characters
};

// One spot of an identification or peak plot.
struct PlotSpot
{
    double x = 0, xWidth = 0, y = 0, yWidth = 0;
    double value = 0;             // the shown value
    double values[3] = {0, 0, 0}; // rate, isomer-gamma rate, detected-gamma rate
    std::unique_ptr<Creglage> nucleus;
    QString label, name;
    bool shown = false;
    int32_t nb = 0;
    double amplitude = 0;

    PlotSpot();
    PlotSpot(PlotSpot &&) noexcept;
    PlotSpot &operator=(PlotSpot &&) noexcept;
    ~PlotSpot();
};

// A coloured band across the plot area. The x pair and the y pair are kept in
// ascending order; a y end of -777 makes the band span the full height.
struct PlotBand
{
    double x1 = 0, x2 = 0, y1 = -777, y2 = -777;
    int colourIndex = 0; // the block kind whose colour the band takes
    QString label;       // null when the band has none

    void Set(int colour, const QString &text, double xa, double xb, double ya, double yb);
};

// One quantity of a density title: two scale numbers set by the Monte-Carlo
// map (the second turns a density into a sum over this axis), name and unit.
struct PlotQuantity
{
    double scale[2] = {1.0, 1.0};
    QString name, unit;
};

// The density title of a two-dimensional map: the plotted value per x
// (mode 0), per y (mode 1) or per x and per y (mode 2).
struct PlotQuantities
{
    PlotQuantity value, x, y;
    int mode = 0;

    // "d( N [counts] ) / d( x [mm] ) " and so on; "dd" for mode 2.
    void BuildTitle(QString &target) const;
};

// A named colour class of a chart plot coloured by classes.
struct LegendClass
{
    QString name;
    QColor colour;
};

struct MarkedNucleus
{
    double n = 0, z = 0, size = 0;
};

struct ColourLevel
{
    double value = 0;
    QColor colour;
};

constexpr int ColourLevelCount = 17;
// The built-in colour tables, level 0 first: A runs from dark violet through
// blue, green and yellow to magenta, B from light grey to black.
extern const QRgb ColourTableA[ColourLevelCount];
extern const QRgb ColourTableB[ColourLevelCount];
