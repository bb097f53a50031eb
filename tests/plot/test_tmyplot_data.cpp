// Set-data operations of a sub-plot: curves and their copies, error curves,
// marked nuclei, bands, chart cells with their colour scale, the nuclide
// background, fragment curves, legend classes, and refilling and destroying
// a sub-plot (run under AddressSanitizer in the checked build).
#include "plot/tmyplot.h"

#include "core/distributions/distribution2.h"
#include "core/nucleardata/chart_maps.h"
#include "core/numerics/rich_text.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "reactions/fusion_hooks.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A distribution of 11 points on 0..10 with the values base + i.
distribution Ramp(double base, const char *unit)
{
    // The third argument counts intervals, so the array holds 11 values and the loop has to
    // include i = 10. Ramp(5, nullptr), for example, gives 5, 6, ... 15.
    distribution d(0, 10, 10, nullptr, unit);
    for (int i = 0; i <= 10; ++i) d.values[i] = base + i;
    // The values were written straight into the array, so the statistics are reset before the
    // distribution is returned.
    d.ResetStatistics();
    return d;
}

// Turns the curve's character unit into a QString, so that EXPECT_EQ compares the text and not two
// pointers.
QString Unit(const PlotCurve &c)
{
    return QString::fromLatin1(c.curve->unit);
}

} // namespace

// Kind -1 means that the sub-plot holds no data; ClearData returns to it as well. The picked
// position starts at -777, the number that SetCells treats as a missing value.
TEST(TMyPlotData, NewSubPlotIsEmpty)
{
    TMyPlot plot;
    EXPECT_EQ(plot.kind, -1);
    EXPECT_EQ(plot.itemCount, 0);
    EXPECT_TRUE(plot.curves.empty());
    EXPECT_EQ(plot.xTitle, "X-Axis");
    EXPECT_EQ(plot.yTitle, "Y-Axis");
    EXPECT_EQ(plot.valueUnit, "mb");
    EXPECT_TRUE(plot.note.isEmpty());
    EXPECT_FALSE(plot.colourTablesExist);
    EXPECT_EQ(plot.markedCount, 0);
    EXPECT_EQ(plot.pickedX, -777);
    EXPECT_EQ(plot.drawMethod, 3);
    EXPECT_EQ(plot.legendMode, 1);
}

// Label styles, map options and the charge-state mode are those of the moment
// the sub-plot is made.
TEST(TMyPlotData, PreferencesCopiedAtConstruction)
{
    // The test changes two globals, one of them to point at a local record. Both are saved here
    // and put back before the function ends, or later tests would follow a dangling pointer.
    const ChartLabelSettings savedSettings = RdgPlotSettings;
    OptionsRecordType *savedOptions = OptionsRecord;
    OptionsRecordType options;
    options.ChargeStateMode = 1;
    OptionsRecord = &options;
    RdgPlotSettings.Ident.Bold = 1;
    RdgPlotSettings.Value.VShift = -3;
    RdgPlotSettings.Grid = 0;
    RdgPlotSettings.Slits = 7;
    TMyPlot plot;
    // Restored before the expectations: the sub-plot can now pass only with values it copied while
    // it was constructed, not by reading the globals late.
    RdgPlotSettings = savedSettings;
    OptionsRecord = savedOptions;
    EXPECT_EQ(plot.identLabelStyle.Bold, 1);
    EXPECT_EQ(plot.valueLabelStyle.VShift, -3);
    EXPECT_EQ(plot.mapOptions[5], 0); // Grid
    EXPECT_EQ(plot.mapOptions[6], 7); // Slits
    EXPECT_EQ(plot.chargeStateMode, 1);
}

// The cases of the set-data operations, each on a fresh sub-plot.
TEST(TMyPlotData, SetDataOperations)
{
    // The bases 1, 100 and 200 are far apart, so the first value of a stored curve tells which
    // input it came from.
    const distribution a = Ramp(1, "Reglage"), b = Ramp(100, "cm"), c = Ramp(200, "cm");
    const distribution *three[3] = {&a, &b, &c};
    const char *legends[3] = {"<sup>132</sup>Sn", "unused", nullptr};
    // A weight of 0 drops its input. Inputs 0 and 2 survive and close up to curves 0 and 1, while
    // legends and weights are still looked up by input position.
    const double weights[3] = {1, 0, 2};

    {
        SCOPED_TRACE("weights 1, 0, 2 keep two curves; errors attach to the kept index");
        TMyPlot plot;
        plot.SetDistributions(3, three, legends, weights, 0, true, 2, true);
        EXPECT_EQ(plot.kind, 1);
        ASSERT_EQ(plot.itemCount, 2);
        ASSERT_EQ(plot.curves.size(), 2u);
        // The copy's unit is overwritten with a tag of the two-digit curve index and the plot
        // kind. The index is that of the kept curve: the third input gets 01, not 02.
        EXPECT_EQ(Unit(plot.curves[0]), "00 plot1");
        EXPECT_EQ(Unit(plot.curves[1]), "01 plot1");
        EXPECT_EQ(plot.curves[1].curve->values[0], 200); // the third input
        EXPECT_EQ(plot.curves[1].weight, 2);
        // Legends are converted from HTML to marked text on the way in, where a superscript stands
        // between dollar signs.
        EXPECT_EQ(plot.curves[0].legend, "$132$Sn");
        EXPECT_EQ(plot.curves[1].legend, " "); // no legend given
        EXPECT_STREQ(a.unit, "Reglage");       // the caller's distribution is untouched
        EXPECT_EQ(plot.legendMode, 0);
        EXPECT_TRUE(plot.colourMode);
        EXPECT_EQ(plot.drawMethod, 2);
        EXPECT_TRUE(plot.drawSymbols);
        EXPECT_EQ(plot.resultColumn, -1);

        distribution errors = Ramp(0.5, nullptr);
        plot.SetYErrors(1, &errors);
        ASSERT_TRUE(plot.curves[1].yErrors);
        EXPECT_FALSE(plot.curves[0].yErrors);
        EXPECT_EQ(plot.curves[1].yErrors->values[3], 3.5);
        // Two curves exist, so 2 is one past the end and -1 lies before the start. Both calls have
        // to return without touching a curve.
        plot.SetYErrors(2, &errors); // no such curve
        plot.SetXErrors(-1, &errors);
        EXPECT_FALSE(plot.curves[0].xErrors);

        // Overwritten in place; an all-zero distribution changes nothing.
        const distribution *before = plot.curves[1].yErrors.get();
        // The address is kept to show that a second call writes into the existing error curve and
        // does not allocate a new one.
        distribution larger = Ramp(7, nullptr);
        plot.SetYErrors(1, &larger);
        EXPECT_EQ(plot.curves[1].yErrors.get(), before);
        EXPECT_EQ(plot.curves[1].yErrors->values[0], 7);
        distribution zeros(0, 10, 10);
        plot.SetYErrors(1, &zeros);
        EXPECT_EQ(plot.curves[1].yErrors->values[0], 7);
    }
    {
        SCOPED_TRACE("only a unit of exactly Reglage highlights");
        // The four units cover a match, a longer text with the same beginning, a different case
        // and no unit at all. The comparison must therefore be exact, case-sensitive and able to
        // take a null pointer.
        const distribution tagged = Ramp(1, "Reglage"), longer = Ramp(1, "Reglage2"),
                           lower = Ramp(1, "reglage"), none = Ramp(1, nullptr);
        const distribution *four[4] = {&tagged, &longer, &lower, &none};
        const double ones[4] = {1, 1, 1, 1};
        TMyPlot plot;
        plot.SetDistributions(4, four, nullptr, ones, 1, false, 3, false);
        ASSERT_EQ(plot.curves.size(), 4u);
        EXPECT_TRUE(plot.curves[0].highlighted);
        EXPECT_FALSE(plot.curves[1].highlighted);
        EXPECT_FALSE(plot.curves[2].highlighted);
        EXPECT_FALSE(plot.curves[3].highlighted);
    }
    {
        SCOPED_TRACE("appending keeps the old curves, legends and error curves");
        TMyPlot plot;
        // Both starting curves have the unit cm, so neither is highlighted. The highlight found
        // later on curve 2 comes from the appended input a.
        const distribution *two[2] = {&b, &c};
        const char *names[2] = {"first", "second"};
        const double ones[2] = {1, 1};
        plot.SetDistributions(2, two, names, ones, 1, false, 3, false);
        distribution errors = Ramp(0.5, nullptr);
        plot.SetYErrors(0, &errors);
        const distribution2 *oldCurve = plot.curves[0].curve.get();
        const distribution *oldErrors = plot.curves[0].yErrors.get();
        // As with the weights 1, 0, 2, the texts are indexed by input: "skipped" belongs to the
        // dropped one and "fourth" to the third input, which becomes curve 3.
        const char *more[3] = {"third", "skipped", "fourth"};
        plot.AddDistributions(3, three, more, weights);
        EXPECT_EQ(plot.kind, 1);
        ASSERT_EQ(plot.itemCount, 4);
        // Equal addresses prove that growing the list hands over the old distributions and does
        // not copy them, so pointers to a curve's data survive an append.
        EXPECT_EQ(plot.curves[0].curve.get(), oldCurve);
        EXPECT_EQ(plot.curves[0].yErrors.get(), oldErrors);
        EXPECT_EQ(plot.curves[0].legend, "first");
        EXPECT_EQ(plot.curves[1].legend, "second");
        EXPECT_EQ(plot.curves[2].legend, "third");
        EXPECT_EQ(plot.curves[3].legend, "fourth");
        EXPECT_EQ(Unit(plot.curves[2]), "02 plot1");
        EXPECT_EQ(Unit(plot.curves[3]), "03 plot1");
        EXPECT_TRUE(plot.curves[2].highlighted);
        EXPECT_FALSE(plot.curves[3].yErrors);
        // Nothing kept: nothing happens.
        const double zero[1] = {0};
        // One call keeps no input because of its weight, the other is given none. Appending then
        // changes nothing, unlike SetXYCurves below, which clears the sub-plot when its count is
        // 0.
        plot.AddDistributions(1, three, more, zero);
        plot.AddDistributions(0, three, more, weights);
        EXPECT_EQ(plot.itemCount, 4);
    }
    {
        SCOPED_TRACE("x-y curves");
        TMyPlot plot;
        // Filled first, so that the empty call after it has curves to remove. That call passes
        // null arrays, which a count of 0 must leave unread, and still switches the kind to 2.
        plot.SetDistributions(3, three, legends, weights, 1, false, 3, false);
        plot.SetXYCurves(0, nullptr, nullptr, nullptr, 1, false, 3, false);
        EXPECT_EQ(plot.kind, 2);
        EXPECT_EQ(plot.itemCount, 0);
        EXPECT_TRUE(plot.curves.empty());

        distribution2 xy(0, 1, 3, nullptr, "cm");
        // Unevenly spaced abscissae, four for three intervals. Had the copy rebuilt them from the
        // range 0..1, its last x would be 1 and not 2.
        const double x[4] = {0, 0.1, 0.5, 2};
        xy.SetXValues(x);
        const distribution2 *list[2] = {&xy, &xy};
        const double w[2] = {1, 3};
        plot.SetXYCurves(2, list, nullptr, w, 1, false, 3, false);
        ASSERT_EQ(plot.itemCount, 2);
        // Both copies carry the same tag here, so the unit of an x-y curve does not identify its
        // index as it does for SetDistributions.
        EXPECT_EQ(Unit(plot.curves[0]), "02 plot1");
        EXPECT_EQ(Unit(plot.curves[1]), "02 plot1");
        EXPECT_EQ(plot.curves[1].curve->x[3], 2); // own abscissae copied
        EXPECT_EQ(plot.curves[0].legend, "0");    // a null legend as the converter gives it
        EXPECT_FALSE(plot.curves[0].highlighted);

        // Replaces the two curves by one of weight 1. The unit is still cm, which did not
        // highlight above, so here the highlight is requested by the call itself.
        plot.SetXYCurve(&xy, "line", 2, true, 0, false);
        ASSERT_EQ(plot.itemCount, 1);
        EXPECT_TRUE(plot.curves[0].highlighted);
        EXPECT_EQ(plot.curves[0].weight, 1);
        EXPECT_EQ(plot.curves[0].legend, "line");
    }
    {
        SCOPED_TRACE("a sixth marked nucleus replaces the fifth");
        TMyPlot plot;
        plot.MarkNucleus(1, 1, 1); // not a chart plot: ignored
        EXPECT_EQ(plot.markedCount, 0);
        // Zero cells with null arrays are enough to make this a chart plot of kind 25, which is
        // all that MarkNucleus requires.
        plot.SetCells(0, nullptr, nullptr, nullptr, nullptr, nullptr, true, 25, nullptr, nullptr);
        // N runs 10, 20, ... 60. The first five fill slots 0 to 4; the sixth finds no free slot
        // and overwrites slot 4, so slot 3 keeps 40 and slot 4 changes from 50 to 60.
        for (int i = 1; i <= 6; ++i) plot.MarkNucleus(10 * i, i, 0.5);
        EXPECT_EQ(plot.markedCount, 5);
        EXPECT_EQ(plot.markedNuclei[3].n, 40);
        EXPECT_EQ(plot.markedNuclei[4].n, 60);
        EXPECT_EQ(plot.markedNuclei[4].z, 6);
    }
    {
        SCOPED_TRACE("bands: n = 0 keeps them, ClearBands removes them, ClearData leaves them");
        TMyPlot plot;
        PlotBand one, two;
        one.Set(2, "Slit", 5, 1, -777, -777);
        // The second band has a null label, which must be copied like any other.
        two.Set(3, QString(), 0, 1, 0, 1);
        const PlotBand *list[2] = {&one, &two};
        plot.SetBands(2, list);
        ASSERT_EQ(plot.bands.size(), 2u);
        one.label = "changed"; // copies were taken
        EXPECT_EQ(plot.bands[0].label, "Slit");
        plot.SetBands(0, list);
        EXPECT_EQ(plot.bands.size(), 2u);
        // A count above 0 replaces the list and does not append: only the second band, with colour
        // index 3, remains.
        plot.SetBands(1, list + 1);
        ASSERT_EQ(plot.bands.size(), 1u);
        EXPECT_EQ(plot.bands[0].colourIndex, 3);
        // Bands are independent of the data. Neither the filling with curves nor the ClearData
        // after it may remove the band set above.
        plot.SetDistributions(3, three, legends, weights, 1, false, 3, false);
        plot.ClearData();
        EXPECT_EQ(plot.bands.size(), 1u);
        plot.ClearBands();
        EXPECT_TRUE(plot.bands.empty());
    }
}

TEST(TMyPlotData, CopyCurvesTakesDataButNotErrors)
{
    const distribution a = Ramp(1, "Reglage"), b = Ramp(5, nullptr);
    const distribution *two[2] = {&a, &b};
    const char *legends[2] = {"A$2$", "B"};
    const double weights[2] = {2, 3};
    TMyPlot source;
    source.SetDistributions(2, two, legends, weights, 0, true, 5, true);
    // The source needs an error curve, otherwise its absence from the copy would prove nothing.
    source.SetYErrors(0, &b);
    TMyPlot copy;
    copy.CopyCurvesFrom(source);
    EXPECT_EQ(copy.kind, 1);
    ASSERT_EQ(copy.itemCount, 2);
    // Different addresses show a deep copy: each sub-plot owns its distributions and can be
    // destroyed without affecting the other.
    EXPECT_NE(copy.curves[0].curve.get(), source.curves[0].curve.get());
    EXPECT_EQ(copy.curves[1].curve->values[2], 7);
    EXPECT_EQ(copy.curves[1].weight, 3);
    // The source curve's unit was already replaced by its tag, so the copy cannot find the
    // highlight again from the text. The flag itself has to be carried over.
    EXPECT_TRUE(copy.curves[0].highlighted);
    EXPECT_FALSE(copy.curves[0].yErrors);
    EXPECT_EQ(copy.curves[0].legend, source.curves[0].legend);
    EXPECT_EQ(copy.drawMethod, 5);
    EXPECT_EQ(copy.legendMode, 0);
}

TEST(TMyPlotData, TextsAndDensityTitle)
{
    TMyPlot plot;
    // A null title leaves the present one in place. SetValueUnit and SetNote differ: for them null
    // clears the text.
    plot.SetAxisTitles("B<sub>&rho;</sub>", nullptr);
    EXPECT_EQ(plot.yTitle, "Y-Axis");
    EXPECT_EQ(plot.xTitle, HtmlToMarkedText("B<sub>&rho;</sub>"));
    plot.SetAxisTitleTexts(QString(), "Counts");
    EXPECT_EQ(plot.yTitle, "Counts");
    plot.SetValueUnit(nullptr);
    EXPECT_TRUE(plot.valueUnit.isEmpty());
    plot.SetNote("x<sup>2</sup>");
    EXPECT_EQ(plot.note, "x$2$");
    plot.UpdateDensityTitle(); // no density record: the note stays
    EXPECT_EQ(plot.note, "x$2$");
    // UpdateDensityTitle acts only when this record exists. From then on it overwrites the note,
    // built from the name and unit of the value and of both axes; the trailing space is part of
    // the result.
    plot.quantities = std::make_unique<PlotQuantities>();
    plot.quantities->mode = 2;
    plot.quantities->value = {{1, 1}, "N", "counts"};
    plot.quantities->x = {{1, 1}, "x", "mm"};
    plot.quantities->y = {{1, 1}, "y", "mm"};
    plot.UpdateDensityTitle();
    EXPECT_EQ(plot.note, "dd( N [counts] ) / d( x [mm] ) / d( y [mm] ) ");
    plot.SetNote(nullptr);
    EXPECT_TRUE(plot.note.isEmpty());
}

// Colour scales of chart plots coloured by value.
TEST(TMyPlotData, CellColourScales)
{
    // The outer sub-plot is refilled from block to block, so each of the first three cases also
    // checks that the scale of the previous one is replaced.
    TMyPlot plot;
    {
        SCOPED_TRACE("counts 2, 3, 10 fall back to a linear scale");
        // The arrays go in as x, half width in x, y, half width in y, then the values that choose
        // the colours.
        const double x[3] = {1, 2, 3}, h[3] = {0.5, 0.5, 0.5}, v[3] = {2, 3, 10};
        plot.SetCells(3, x, h, x, h, v, true, 25, nullptr, nullptr);
        EXPECT_EQ(plot.kind, 25);
        EXPECT_EQ(plot.itemCount, 3);
        EXPECT_FALSE(plot.logColourScale);
        EXPECT_TRUE(plot.colourTablesExist);
        EXPECT_TRUE(plot.colourMode);
        // Linear levels from 2 - 1e-25 in steps of (10 - 2) / 17.
        EXPECT_DOUBLE_EQ(plot.linearStep, 8.0 / 17);
        // The offset of 1e-25 vanishes beside 2 in double precision. The last level lies at 2 + 16
        // x 0.470588 = 9.529, so the largest value, 10, is above it.
        EXPECT_DOUBLE_EQ(plot.colourLevels[0][16].value, 2 + 16 * 8.0 / 17);
    }
    {
        SCOPED_TRACE("0.5 and 1000, logarithmic; -777 left out; labels up to 18 characters");
        // The scale starts a factor 1.2 below the smallest value and climbs log10(2000) = 3.301
        // decades in 16 steps. Its last level is near 0.41667 x 2000 = 833, below the largest
        // value. The -777 must not take part in finding the smallest value.
        const double x[3] = {1, 2, 3}, h[3] = {0.5, 0.5, 0.5}, v[3] = {0.5, -777, 1000};
        // A negative code and one that needs more than 32 bits show that codes keep their sign and
        // full width. Codes and labels follow the input position, so cell 1 takes those of input
        // 2.
        const int64_t codes[3] = {-5, 6, 0x123456789abcdefLL};
        const char *labels[3] = {"<sup>12</sup>C", "dropped", "nineteen characters"};
        plot.SetCells(3, x, h, x, h, v, true, 25, codes, labels);
        ASSERT_EQ(plot.itemCount, 2);
        EXPECT_TRUE(plot.logColourScale);
        EXPECT_NEAR(plot.scaleStart, 0.5 / 1.2, 1e-12);                  // 0.41667
        EXPECT_NEAR(plot.scaleStep, std::log10(1000 / 0.5) / 16, 1e-12); // 0.20631
        EXPECT_NEAR(plot.scaleStep, 0.20631, 1e-5);
        EXPECT_EQ(plot.cells[0].code, -5);
        EXPECT_EQ(plot.cells[1].code, 0x123456789abcdefLL);
        EXPECT_EQ(plot.cells[0].label, "$12$C");
        EXPECT_TRUE(plot.cells[1].label.isEmpty()); // 19 characters
        EXPECT_EQ(plot.cells[1].x, 3);
    }
    {
        SCOPED_TRACE("every value -777");
        // With no value left, the scale falls back to fixed numbers. They fit a smallest value of
        // 1e-100 in the formulas used above: divided by 1.2, and less 1e-25, which rounds to
        // -1e-25.
        const double x[2] = {1, 2}, v[2] = {-777, -777};
        plot.SetCells(2, x, x, x, x, v, true, 25, nullptr, nullptr);
        EXPECT_EQ(plot.kind, 25);
        EXPECT_EQ(plot.itemCount, 0);
        EXPECT_TRUE(plot.cells.empty());
        EXPECT_DOUBLE_EQ(plot.scaleStart, 1e-100 / 1.2);
        EXPECT_DOUBLE_EQ(plot.scaleStep, 0.1);
        EXPECT_DOUBLE_EQ(plot.linearStart, -1e-25);
        plot.SetCells(2, nullptr, x, x, x, v, true, 25, nullptr, nullptr); // no positions: no cells
        EXPECT_EQ(plot.itemCount, 0);
    }
    {
        SCOPED_TRACE("a class chart has no colour levels");
        const double x[1] = {1}, v[1] = {3};
        // A fresh sub-plot hides the outer one, whose colour tables already exist and would make
        // the check for missing tables fail.
        TMyPlot plot;
        plot.SetCells(1, x, x, x, x, v, false, 35, nullptr, nullptr);
        EXPECT_EQ(plot.kind, 35);
        EXPECT_FALSE(plot.colourTablesExist);
        EXPECT_EQ(plot.linearStart, -1e50);
        EXPECT_EQ(plot.scaleStart, 1e-50);
        EXPECT_TRUE(plot.legendClasses.empty());
    }
}

// One method serves both kinds of plot: on a chart coloured by value it switches the colour scale
// and leaves the axes alone, on curves it switches the y axis.
TEST(TMyPlotData, ToggleLogScaleByKind)
{
    TMyPlot plot;
    const double x[1] = {1}, v[1] = {100};
    plot.SetCells(1, x, x, x, x, v, true, 25, nullptr, nullptr);
    // Level 1 of the first table before the switch. A different number afterwards shows that the
    // levels were rebuilt and not just the flag changed.
    const double decade = plot.colourLevels[0][1].value;
    plot.ToggleLogScale();
    EXPECT_FALSE(plot.logColourScale);
    EXPECT_NE(plot.colourLevels[0][1].value, decade);
    EXPECT_FALSE(plot.axes.yLog);

    const distribution d = Ramp(1, nullptr);
    const distribution *one[1] = {&d};
    const double w[1] = {1};
    plot.SetDistributions(1, one, nullptr, w, 1, false, 3, false);
    plot.ToggleLogScale();
    // The setting and the axis record both hold the state and have to change together.
    EXPECT_TRUE(plot.logY);
    EXPECT_EQ(plot.axes.yLog, 1);
}

// The copy for the zoom window of a chart plot: positions and values only,
// with the colour scale of the source.
TEST(TMyPlotData, CopyCellsKeepsTheColourScale)
{
    TMyPlot source;
    // The half widths differ, so cell 1 with 0.4 shows that each cell's own size is copied. Codes
    // and labels are set in the source to make their absence from the copy meaningful.
    const double x[2] = {1, 2}, h[2] = {0.5, 0.4}, v[2] = {0.5, 1000};
    const int64_t codes[2] = {3, 4};
    const char *labels[2] = {"a", "b"};
    source.SetCells(2, x, h, x, h, v, true, 25, codes, labels);
    TMyPlot copy;
    copy.CopyCellsFrom(source, 25);
    ASSERT_EQ(copy.itemCount, 2);
    EXPECT_EQ(copy.cells[1].halfX, 0.4);
    EXPECT_EQ(copy.cells[1].code, 0);
    EXPECT_TRUE(copy.cells[1].label.isEmpty());
    EXPECT_EQ(copy.scaleStep, source.scaleStep);
    ASSERT_TRUE(copy.colourTablesExist);
    for (int i : {0, 9, 16}) EXPECT_EQ(copy.colourLevels[1][i].value, source.colourLevels[1][i].value);
}

// Legend classes of a class chart: a name between double quotes and a
// decimal colour number 0xRRGGBB per line.
TEST(TMyPlotData, LegendClassFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes a class file and returns its path. The QFile closes when the lambda returns, so the
    // text is on disk before SetCells opens the file.
    auto write = [&](const char *name, const QByteArray &text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return dir.filePath(name);
    };
    const double x[1] = {1}, v[1] = {2};
    TMyPlot plot;
    {
        SCOPED_TRACE("two classes, then a line without a quote ends the reading");
        // The list is sized by counting the lines with a quote, then filled until a line has none.
        // 16711680 is 0xFF0000, red, and 255 is blue. "Later" is counted but never reached, so it
        // keeps the default grey of its index.
        plot.legendClassFile = write(
            "a.txt", "\"Proton rich\" 16711680\n\"Neutron rich\"   255\nend of list\n\"Later\" 65280\n");
        plot.SetCells(1, x, x, x, x, v, false, 35, nullptr, nullptr);
        ASSERT_EQ(plot.legendClasses.size(), 3u); // three lines hold a quote
        EXPECT_EQ(plot.legendClasses[0].name, "Proton rich");
        EXPECT_EQ(plot.legendClasses[0].colour, QColor(Qt::red));
        EXPECT_EQ(plot.legendClasses[1].name, "Neutron rich");
        EXPECT_EQ(plot.legendClasses[1].colour, QColor(Qt::blue));
        EXPECT_TRUE(plot.legendClasses[2].name.isEmpty()); // not reached: grey 16 x 2
        EXPECT_EQ(plot.legendClasses[2].colour, QColor(32, 32, 32));
    }
    {
        SCOPED_TRACE("seventeen classes, none read: the 17th grey would be 256, no colour");
        // The first line has no quote, so reading ends at once and all 17 classes keep their
        // defaults of 16 x index. Index 15 gives 240; index 16 would give 256 and is held at 255.
        QByteArray text = "stop at once\n";
        for (int i = 0; i < 17; ++i) text += "\"later\" 255\n";
        plot.legendClassFile = write("many.txt", text);
        plot.SetCells(1, x, x, x, x, v, false, 35, nullptr, nullptr);
        ASSERT_EQ(plot.legendClasses.size(), 17u);
        EXPECT_EQ(plot.legendClasses[15].colour, QColor(240, 240, 240));
        EXPECT_TRUE(plot.legendClasses[16].colour.isValid());
        EXPECT_EQ(plot.legendClasses[16].colour, QColor(255, 255, 255));
    }
    {
        SCOPED_TRACE("a last line without a line end is read; one quote uses up a class");
        // Class 0 is black as the default grey 16 x 0. Class 1 is black because its colour number
        // 0 was read; its default would have been 16.
        plot.legendClassFile = write("b.txt", "\"only one quote\n\"Stable\" 0");
        plot.SetCells(1, x, x, x, x, v, false, 35, nullptr, nullptr);
        ASSERT_EQ(plot.legendClasses.size(), 2u);
        EXPECT_TRUE(plot.legendClasses[0].name.isEmpty());
        EXPECT_EQ(plot.legendClasses[0].colour, QColor(0, 0, 0));
        EXPECT_EQ(plot.legendClasses[1].name, "Stable");
        EXPECT_EQ(plot.legendClasses[1].colour, QColor(0, 0, 0));
    }
    {
        SCOPED_TRACE("a file that cannot be opened gives no classes");
        // The sub-plot still holds two classes from the block before, so an empty list also shows
        // that old classes are discarded.
        plot.legendClassFile = dir.filePath("missing.txt");
        plot.SetCells(1, x, x, x, x, v, false, 35, nullptr, nullptr);
        EXPECT_TRUE(plot.legendClasses.empty());
    }
}

// The background of a chart plot: every bound nucleus of the installed decay
// map (made from NUBASE2016), counted here straight from the map characters.
TEST(TMyPlotData, NuclideBackground)
{
    // The decay map is a global array that loading overwrites. The map and both path settings are
    // saved here and put back at the end for the other tests.
    std::vector<char> saved(DecayModeMap, DecayModeMap + ChartMapSize);
    const QString savedWorkDir = WorkDir, savedFile = TableIso25File;
    // absolutePath drops the last path component and returns no trailing slash, so one is added.
    WorkDir = QFileInfo(QString(WAVO_CFG_DIR)).absolutePath() + "/";
    TableIso25File = "table2016.iso";
    ASSERT_EQ(LoadDecayModeMap(), 1);

    int expected = 0, unknown = 0;
    for (int z = 1; z <= 200; ++z)
        for (int n = 0; n <= 500; ++n) {
            // The map has one row per Z with N as the column. A code is stored as its distance
            // from '0'; characters from 'C' upwards count as 0. So '?' is 15, which is left out,
            // and '@' is 16, which is counted and drawn smaller.
            const char c = DecayModeMap[z * ChartRowLength + n];
            const int code = c < 'C' ? c - '0' : 0;
            if (code > 0 && code != 15) ++expected;
            if (code == 16) ++unknown;
        }
    // Guards against an empty or wrong table, with which the comparison of counts below would
    // prove little.
    ASSERT_GT(expected, 3000);

    TMyPlot plot;
    plot.SetNuclideBackground(2, 0); // not a chart plot yet
    EXPECT_EQ(plot.backgroundCount, 0);
    const double x[1] = {1}, v[1] = {2};
    plot.SetCells(1, x, x, x, x, v, false, 25, nullptr, nullptr);
    // The arguments choose what goes on x and y: 2 stands for N and 0 for Z, as the position of
    // 56Fe at x = 30, y = 26 confirms.
    plot.SetNuclideBackground(2, 0); // x = N, y = Z
    EXPECT_TRUE(plot.backgroundBuilt);
    ASSERT_EQ(plot.backgroundCount, expected);
    int small = 0;
    bool ironFound = false;
    for (const PlotCell &c : plot.backgroundCells) {
        if (c.halfX == 0.4) ++small;
        if (c.x == 30 && c.y == 26) ironFound = c.halfX == 0.5 && c.halfY == 0.5; // stable 56Fe
    }
    EXPECT_EQ(small, unknown);
    EXPECT_TRUE(ironFound);

    // Built once; a refill of the cells keeps it; ClearData removes it and
    // the next call builds it again.
    const PlotCell *first = plot.backgroundCells.data();
    // The axes are swapped, yet the cells stay where they are: once built, the background ignores
    // new arguments until it has been removed.
    plot.SetNuclideBackground(0, 2);
    EXPECT_EQ(plot.backgroundCells.data(), first);
    // This refill empties the background and resets its flag, so SetNuclideBackground has to be
    // called again after SetCells. Only then do the swapped axes take effect.
    plot.SetCells(1, x, x, x, x, v, false, 25, nullptr, nullptr);
    EXPECT_EQ(plot.backgroundCount, 0);
    EXPECT_FALSE(plot.backgroundBuilt);
    plot.SetNuclideBackground(0, 2); // x = Z, y = N
    EXPECT_EQ(plot.backgroundCount, expected);
    // Z = 1 now lies on x for the first cell.
    EXPECT_EQ(plot.backgroundCells[0].x, 1);

    std::memcpy(DecayModeMap, saved.data(), ChartMapSize);
    WorkDir = savedWorkDir;
    TableIso25File = savedFile;
}

namespace {
// Two result rows of 132Sn that differ only by their mechanism, and 130Cd.
class FragmentCurvesTest : public ::testing::Test
{
protected:
    // Saves the globals before replacing them, then builds in order: options, target and stripper
    // blocks with their charge states, the column layout, the setting fragment and finally the
    // rows.
    void SetUp() override
    {
        savedOptions = OptionsRecord;
        savedLayout = ResultColumnsLayout;
        savedSetting = SettingFragment;
        savedSet = ReactionSet;
        OptionsRecord = new OptionsRecordType();
        TargetBlock = new BLOCK_Cible("Target", 4, nullptr);
        StripperBlock = new BLOCK_Stripper("Stripper", 6, nullptr);
        AssignBlockChargeStates();
        ResultColumnsLayout = new ResultColumns();
        setting = new Creglage(50, 82);
        SettingFragment = setting;
        // Rows 0 and 1 share Z = 50 and N = 82, the nucleus of the setting fragment; row 2 has Z =
        // 48.
        for (int i = 0; i < 3; ++i) rows[i] = new Ccalc(i < 2 ? 50 : 48, 82);
        rows[1]->SetReaction(1);
    }
    // Takes things down from the rows backwards, while layout and options still exist, and
    // restores the saved pointers last. The loop over the blocks relies on each deletion moving
    // LastBlock on, finally to null.
    void TearDown() override
    {
        for (Ccalc *row : rows) delete row;
        delete setting;
        while (LastBlock) delete LastBlock;
        delete ResultColumnsLayout;
        delete OptionsRecord;
        OptionsRecord = savedOptions;
        ResultColumnsLayout = savedLayout;
        SettingFragment = savedSetting;
        ReactionSet = savedSet;
    }
    OptionsRecordType *savedOptions = nullptr;
    ResultColumns *savedLayout = nullptr;
    Creglage *savedSetting = nullptr, *setting = nullptr;
    uint32_t savedSet = 0;
    Ccalc *rows[3] = {};
};
} // namespace

// With the reactions summed, the two 132Sn rows give one curve whose integral
// is the weighted sum of theirs and whose legend value is their mean weighted
// by integral x weight.
TEST_F(FragmentCurvesTest, SummedReactionsMakeOneCurve)
{
    // The value 2 selects summed reactions; without it the two 132Sn rows would not be merged.
    OptionsRecord->PlotReaction = 2;
    distribution a(0, 10, 10), b(0, 10, 10), c(0, 10, 10);
    for (int i = 0; i <= 10; ++i) {
        a.values[i] = 1; // integral 10
        b.values[i] = 3; // integral 30
        c.values[i] = 0.5 * i;
    }
    a.ResetStatistics();
    b.ResetStatistics();
    c.ResetStatistics();
    const distribution *list[3] = {&a, &b, &c};
    const double weights[3] = {2, 0.5, 1};
    rows[0]->values[0] = 4;
    rows[1]->values[0] = 10;
    rows[2]->values[0] = 0.7;

    TMyPlot plot;
    // The frame comes first because it sets the home range, here up to 100, against which the
    // summed curve is compared.
    plot.SetupFrame(0, 0, 1000, 1000, 0, 0, 10, 0, 100, false, false, false);
    // The 0 after the rows picks the result column whose value is appended to the legend. The next
    // test passes -1 and gets a legend without a value.
    plot.SetFragmentCurves(3, list, rows, 0, weights, 1, true, 3, false);
    EXPECT_EQ(plot.kind, 0);
    EXPECT_EQ(plot.resultColumn, 0);
    ASSERT_EQ(plot.itemCount, 2);
    const PlotCurve &sn = plot.curves[0];
    // 132Sn is the setting fragment, so its curve is highlighted and that of 130Cd is not.
    EXPECT_TRUE(sn.highlighted);
    EXPECT_FALSE(plot.curves[1].highlighted);
    // The weights 2 and 0.5 are already contained in the summed values. The curve's own weight
    // must be 1, or they would be applied twice.
    EXPECT_EQ(sn.weight, 1.0);
    // 2 x 10 + 0.5 x 30 = 35.
    EXPECT_NEAR(sn.curve->Integral(), 35, 1e-9);
    EXPECT_EQ(Unit(sn), "00 plot0");
    EXPECT_EQ(Unit(plot.curves[1]), "01 plot0");
    // (4 x 20 + 10 x 15) / 35 = 6.571...
    EXPECT_TRUE(sn.legend.endsWith(":6.6")) << sn.legend.toStdString();
    EXPECT_TRUE(sn.legend.startsWith("$132$Sn")) << sn.legend.toStdString();
    // One member: its own weight and value.
    EXPECT_EQ(plot.curves[1].weight, 1.0);
    EXPECT_TRUE(plot.curves[1].legend.endsWith(":0.7")) << plot.curves[1].legend.toStdString();
    // The summed top, 2 x 1 + 0.5 x 3 = 3.5, lies inside the home range.
    EXPECT_EQ(plot.homeYMax, 100);
}

// The home range follows a summed curve that rises above it.
TEST_F(FragmentCurvesTest, SummedCurveAboveTheRangeRaisesIt)
{
    OptionsRecord->PlotReaction = 2;
    distribution a(0, 10, 10);
    for (int i = 0; i <= 10; ++i) a.values[i] = 10;
    a.ResetStatistics();
    const distribution *list[2] = {&a, &a};
    // The same distribution is passed for both rows, so the sum reaches 20 everywhere, above the
    // frame's upper end of 5. The home range then rises to 22, a tenth above the top.
    const double weights[2] = {1, 1};
    TMyPlot plot;
    plot.SetupFrame(0, 0, 1000, 1000, 0, 0, 10, 0, 5, false, false, false);
    plot.SetFragmentCurves(2, list, rows, -1, weights, 1, true, 3, false);
    ASSERT_EQ(plot.itemCount, 1);
    EXPECT_NEAR(plot.homeYMax, 1.1 * 20, 1e-9); // top 20 = 10 + 10
    EXPECT_FALSE(plot.curves[0].legend.contains(':'));
}

// Refilling a sub-plot with data of other kinds and destroying it frees every
// copy once (checked by AddressSanitizer's leak and double-free detection).
TEST(TMyPlotData, RefillAndDestroy)
{
    const distribution d = Ramp(1, "cm");
    const distribution *list[2] = {&d, &d};
    const char *legends[2] = {"a", "b"};
    const double weights[2] = {1, 1};
    const double x[2] = {1, 2}, v[2] = {1, 500};
    const char *labels[2] = {"x", "y"};
    PlotBand band;
    band.Set(1, "band", 0, 1, 0, 1);
    const PlotBand *bands[1] = {&band};
    // Created with new so that the test decides when it is destroyed, with data still inside.
    auto *plot = new TMyPlot;
    plot->SetBands(1, bands);
    for (int round = 0; round < 3; ++round) {
        plot->SetDistributions(2, list, legends, weights, 1, false, 3, false);
        plot->SetYErrors(0, &d);
        plot->SetXErrors(1, &d);
        // Appends to curves that already own error curves, giving four; SetCells then has to free
        // all of them when it changes the kind.
        plot->AddDistributions(2, list, legends, weights);
        plot->SetCells(2, x, x, x, x, v, true, 25, nullptr, labels);
        plot->SetNuclideBackground(2, 0);
        plot->MarkNucleus(1, 1, 1);
        plot->BeginPeaks(3, nullptr);
        EXPECT_EQ(plot->spots.size(), 3u);
        // A spot owns its nucleus, so BeginSpectrum must free it along with the spots.
        plot->spots[0].nucleus = std::make_unique<Creglage>(6, 6);
        plot->BeginSpectrum();
        EXPECT_TRUE(plot->spots.empty());
        plot->ClearData();
        EXPECT_EQ(plot->kind, -1);
        EXPECT_FALSE(plot->colourTablesExist);
    }
    // Filled once more after the last ClearData, so that the destructor has cells, labels and
    // colour tables to free. The error call meets an empty curve list, where even index 0 is out
    // of range.
    plot->SetCells(2, x, x, x, x, v, true, 25, nullptr, labels);
    plot->SetYErrors(0, &d);
    delete plot;
}
