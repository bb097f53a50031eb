// Data records a sub-plot owns besides its curves, cells and spots: coloured
// bands, the density title of two-dimensional maps, named colour classes,
// marked nuclei and the colour levels of two-dimensional plots with the two
// built-in 17-colour tables.
#pragma once

#include <QColor>
#include <QString>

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
