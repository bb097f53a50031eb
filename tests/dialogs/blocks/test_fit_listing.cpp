// The printouts of the optics at a fitting-constraint block: the layout
// written out by hand from the listing's formats, the weighting by the beam
// in the aberration list, and the rating of each final coordinate.
#include "dialogs/blocks/rf/fit_listing.h"

#include "optics/beam.h"
#include "optics/matrix.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace {

const QString Zero = "   0          "; // 14 characters
const QString Sep = QString(93, '-');

struct Optics
{
    OPTICAL_MATRIX R;
    OPTICAL_MATRIX T[6];
    BEAM beam{1, 2, 3, 4, 5, 6};
    Optics()
    {
        R.SetIdentity();
        R.Unit = 0;
        for (OPTICAL_MATRIX &t : T) {
            t.SetZero();
            t.Unit = 0;
        }
        beam.Unit = 0;
    }
};

} // namespace

TEST(FitListing, MatrixModeLaysOutTheMatricesAsWrittenByHand)
{
    Optics o;
    o.R(0, 1) = -2.5;    // (x|theta)
    o.T[1](3, 2) = 0.125; // (theta|y phi)
    QString title;
    const QString text = FitListingText("F1", o.R, o.T, o.beam, 0, FitListingMatrices, &title);
    EXPECT_EQ(title, "  Block: \"F1\"    Matrices: \"GLOBAL\"");
    const QStringList lines = text.split('\n');
    // Header (13 lines), six coordinates of six rows with five separators, and
    // the empty rest after the last line break.
    ASSERT_EQ(lines.size(), 13 + 6 * 6 + 5 + 1);
    EXPECT_EQ(lines[0], title);
    EXPECT_EQ(lines[1], QString(59, ' ') + "transport format [mm-mrad]");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "                        * TRANSFORM 1 *");
    EXPECT_EQ(lines[4], "  1 [X]:    +1.0000e+00  -2.5000e+00" + Zero + Zero + Zero + Zero);
    EXPECT_EQ(lines[7], "  4 [F]:  " + Zero + Zero + Zero + "  +1.0000e+00" + Zero + Zero);
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[11], Sep);
    EXPECT_EQ(lines[12], "                        * TRANSFORM 2 *");
    // Coordinate 1: triangular rows of 1 to 6 cells, then the separator.
    for (int j = 0; j < 6; ++j) {
        QString expected = QString("  1   %1:  ").arg(j + 1);
        for (int k = 0; k <= j; ++k) expected += Zero;
        EXPECT_EQ(lines[13 + j], expected);
    }
    EXPECT_EQ(lines[19], Sep);
    EXPECT_EQ(lines[20 + 3], "  2   4:  " + Zero + Zero + "  +1.2500e-01" + Zero);
    // No separator after coordinate 6, no analysis in matrix mode.
    EXPECT_EQ(lines.last(), "");
    EXPECT_FALSE(text.contains("Aberration analysis"));
}

TEST(FitListing, CentimetresConvertCopiesOnly)
{
    Optics o;
    o.R(0, 1) = 1; // 1 mm/mrad is 0.1 cm/mrad
    const QString text = FitListingText("F1", o.R, o.T, o.beam, 1, FitListingMatrices, nullptr);
    const QStringList lines = text.split('\n');
    EXPECT_EQ(lines[1], QString(59, ' ') + "transport format [cm-mrad]");
    EXPECT_TRUE(lines[4].startsWith("  1 [X]:    +1.0000e+00  +1.0000e-01 ")) << lines[4].toStdString();
    EXPECT_EQ(o.R.Unit, 0);
    EXPECT_EQ(o.R(0, 1), 1);
    EXPECT_EQ(o.beam.Unit, 0);
    EXPECT_EQ(o.beam[0], 1);
}

TEST(FitListing, AberrationsWeighTermsByTheBeamAndKeepTheFirstLargest)
{
    Optics o; // beam 1, 2, 3, 4, 5, 6
    o.R.SetZero();
    o.R(0, 0) = 2;      // x: 2 * b1 = 2 ...
    o.R(0, 1) = 1;      // ... and 1 * b2 = 2, equal: the first is kept (index 11)
    o.T[0](1, 1) = 1;   // T(x; theta, theta) b2 b2 = 4
    o.T[0](3, 0) = -1; // T(x; x, phi) b1 b4 = -4, equal magnitude, met later
    QString title;
    const QString text = FitListingText("F1", o.R, o.T, o.beam, 0, FitListingAberrations, &title);
    EXPECT_EQ(title, "  Block: \"F1\"    Aberrations (Elements normalized on Phase Space)");
    const QStringList lines = text.split('\n');
    EXPECT_EQ(lines[1], "                    1st order : (a/b)*beam(b); 2nd order: (a/b/c)*beam(b)*beam(c)");
    EXPECT_EQ(lines[5], "  1 [X]:    +2.0000e+00  +2.0000e+00" + Zero + Zero + Zero + Zero);
    EXPECT_EQ(lines[15], "  1   2:  " + Zero + "  +4.0000e+00");
    const int at = lines.indexOf("        *  Aberration analysis  *    (Absolute largest value)");
    ASSERT_GT(at, 0);
    EXPECT_EQ(lines[at + 2], "       :     1st order        |     2nd order       |");
    EXPECT_EQ(lines[at + 3], "       : index     value      |  index     value    |   status");
    EXPECT_EQ(lines[at + 4], Sep);
    // |m2| = 2 |m1|: "Critical". Second-order index 100 r + 10 k + j.
    EXPECT_EQ(lines[at + 5], "  1 [X]:  11     +2.00e+00    |   122    +4.00e+00  |  Critical");
    // All-zero rows keep index 0 and value 0.
    EXPECT_EQ(lines[at + 6], "  2 [T]:  00     +0.00e+00    |   000    +0.00e+00  |   ");
}

TEST(FitListing, RatingsFollowTheRatioOfTheLargestTerms)
{
    const struct
    {
        double m1, m2;
        const char *status;
    } cases[] = {
        {2.0e-3, 1.0e-3, "attention"},  {0.5, 0.5, "Critical"}, {0.25, 0.75, "VERY Critical"},
        {0.75, 0.25, "attention"},      {0.75, 0.2, " "},       {0, 1, " "},
        {-0.5, 0.5, "Critical"},
    };
    for (const auto &c : cases) EXPECT_STREQ(AberrationStatus(c.m1, c.m2), c.status) << c.m1 << " " << c.m2;
}

TEST(FitListing, ALongBlockNameStaysWhole)
{
    Optics o;
    const QString name(500, 'N');
    QString title;
    FitListingText(name, o.R, o.T, o.beam, 0, FitListingAberrations, &title);
    EXPECT_EQ(title, "  Block: \"" + name + "\"    Aberrations (Elements normalized on Phase Space)");
}
