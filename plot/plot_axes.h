// The axis record of a sub-plot: the x and y ranges that the plot area shows,
// whether each axis is linear or logarithmic, and the linear ranges kept while
// an axis is logarithmic, with the mapping between values and fractions of the
// plot area.
//
// On a logarithmic axis the ranges are held as log10 of the values, and the
// upper edge carries a margin of a tenth of the span in decades. The y range
// is always sorted; a linear x range keeps the order it was given, so
// xLow > xHigh is an inverted x axis (values grow to the left).
//
// Value-to-fraction operations take data values (linear, also on a
// logarithmic axis); fraction-to-value operations return axis coordinates,
// that is log10 of the value on a logarithmic axis.
#pragma once

struct PlotAxes
{
    double xLow = 0;    // value at the left edge of the plot area (log10 form when logarithmic)
    double xHigh = 10;  // value at the right edge
    double yLow = 10;   // value at the bottom edge
    double yHigh = 100; // value at the top edge
    double yLinLow = 10, yLinHigh = 100; // linear y range when y was last made logarithmic
    double xLinLow = 0, xLinHigh = 10;   // the same for x
    int yLog = 0;                        // 1: y logarithmic, 0: linear
    int xLog = 0;                        // 1: x logarithmic, 0: linear

    // Sets both ranges and both scales. Equal ends are widened by adding 1 to
    // the second one. On a logarithmic axis an upper end <= 0 becomes 1 and a
    // lower end <= 0 becomes a thousandth of the upper end before the log.
    void SetRanges(double xA, double xB, double yA, double yB, int xLogFlag, int yLogFlag);

    // Fraction of the plot width (0 at the left edge) and height (0 at the
    // bottom). On a logarithmic axis zero, negative values and values below
    // the lower edge map to the lower edge. With clamp the value is first
    // limited to the axis range.
    double XToFraction(double x, bool clamp) const;
    double YToFraction(double y, bool clamp) const;

    // Axis coordinate at a fraction of the width or height; the clamped forms
    // first limit the fraction to 0..1.
    double FractionToX(double fraction) const;
    double FractionToXUnclamped(double fraction) const;
    double FractionToY(double fraction) const;
    double FractionToYUnclamped(double fraction) const;

    // Switch one axis between linear and logarithmic; the other axis keeps its
    // range, its saved linear range and its scale. Back to linear restores the
    // linear range saved when the axis was made logarithmic.
    void ToggleLogY();
    void ToggleLogX();

    // Exchanges the two x ends (scale and saved linear range stay).
    void InvertX();

    // True when xLow <= x <= xHigh and yLow <= y <= yHigh (axis
    // coordinates): after InvertX no x lies inside.
    bool Contains(double x, double y) const;

private:
    void SetX(double xA, double xB, int xLogFlag);
    void SetY(double yA, double yB, int yLogFlag);
};
