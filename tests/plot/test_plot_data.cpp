// Bands, density titles and the built-in colour tables of a sub-plot.
#include "plot/plot_data.h"

#include <gtest/gtest.h>

TEST(PlotBand, SetSortsBothPairsAndCopies)
{
    PlotBand band;
    // Both pairs go in high end first, 20 before -5 and 7 before 2, so a Set that stored them as
    // given would fail on x and on y.
    band.Set(3, "Slit", 20, -5, 7, 2);
    EXPECT_EQ(band.x1, -5);
    EXPECT_EQ(band.x2, 20);
    EXPECT_EQ(band.y1, 2);
    EXPECT_EQ(band.y2, 7);
    EXPECT_EQ(band.colourIndex, 3);
    PlotBand copy = band;
    band.label = "changed";
    EXPECT_EQ(copy.label, "Slit");
    PlotBand full;
    // Equal bounds pass through the sorting unchanged, and a null label must stay null, not merely
    // empty.
    full.Set(1, QString(), 0, 1, -777, -777);
    EXPECT_TRUE(full.label.isNull());
    EXPECT_EQ(full.y1, -777);
}

TEST(PlotQuantities, TitlePerMode)
{
    PlotQuantities q;
    q.value.name = "N";
    q.value.unit = "counts";
    q.x.name = "x";
    q.y.name = "y";
    // With one unit on both axes, only the names x and y show which axis a title used.
    q.x.unit = q.y.unit = "mm";
    const struct
    {
        // Mode 2 divides by both axes, 0 by x alone, 1 by y alone; the trailing blank is part of
        // each title.
        int mode;
        const char *title;
    } cases[] = {
        {2, "dd( N [counts] ) / d( x [mm] ) / d( y [mm] ) "},
        {0, "d( N [counts] ) / d( x [mm] ) "},
        {1, "d( N [counts] ) / d( y [mm] ) "},
    };
    for (const auto &c : cases) {
        q.mode = c.mode;
        // The preset text shows that BuildTitle replaces the string instead of appending to it.
        QString title = "old";
        q.BuildTitle(title);
        EXPECT_EQ(title, c.title) << c.mode;
    }
}

// Spot checks of the tables against the listed RGB values.
TEST(ColourTables, LevelsZeroNineSixteen)
{
    // name() gives lower-case #rrggbb without alpha, so the expected strings must be lower case
    // and alpha goes unchecked.
    EXPECT_EQ(QColor(ColourTableA[0]).name(), "#4f3f8f");
    EXPECT_EQ(QColor(ColourTableA[9]).name(), "#ffff00");
    EXPECT_EQ(QColor(ColourTableA[16]).name(), "#ff1fff");
    EXPECT_EQ(QColor(ColourTableB[0]).name(), "#f0f0f0");
    EXPECT_EQ(QColor(ColourTableB[9]).name(), "#919191");
    EXPECT_EQ(QColor(ColourTableB[16]).name(), "#000000");
}
