// The ".mat" file of one transport matrix: the writer's exact bytes (a golden
// file written here by hand from the format: "N U ", then each value and a
// blank, each row closed by one more blank), the choice between six decimals
// and six significant digits, a round trip, and what the reader refuses. A
// refused file leaves the matrix exactly as it was.
#include "optics/matrix_file.h"

#include "optics/matrix.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <random>

namespace {

int Read(const QByteArray &text, bool sixOnly, MATRIX &m, int *row = nullptr)
{
    QBuffer in;
    in.setData(text);
    in.open(QIODevice::ReadOnly);
    return ReadMatrixFile(in, sixOnly, m, row);
}

TEST(MatrixFile, CentimetreIdentityIsWrittenByteForByte)
{
    OPTICAL_MATRIX identity;
    identity.Unit = 1;
    const QByteArray golden = "6 1 \n"
                              "1.000000 0.000000 0.000000 0.000000 0.000000 0.000000  \n"
                              "0.000000 1.000000 0.000000 0.000000 0.000000 0.000000  \n"
                              "0.000000 0.000000 1.000000 0.000000 0.000000 0.000000  \n"
                              "0.000000 0.000000 0.000000 1.000000 0.000000 0.000000  \n"
                              "0.000000 0.000000 0.000000 0.000000 1.000000 0.000000  \n"
                              "0.000000 0.000000 0.000000 0.000000 0.000000 1.000000  \n";
    EXPECT_EQ(MatrixFileText(identity, 6, 6, 6), golden);
}

TEST(MatrixFile, FormatIsChosenOnTheValueBeforeRounding)
{
    MATRIX m(1, 3);
    m(0, 0) = 123.456;    // six significant digits in exponent form
    m(0, 1) = 99.9999999; // below 100: six decimals, rounding up to 100
    m(0, 2) = -4e-7;      // below the sixth decimal
    EXPECT_EQ(MatrixFileText(m, 1, 3, 1), QByteArray("1 0 \n1.23456e+02 100.000000 -0.000000  \n"));
}

TEST(MatrixFile, RandomMatrixRoundTripsToTheWrittenDigits)
{
    std::mt19937 random(83);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-3, 4);
    OPTICAL_MATRIX m;
    m.Unit = 1;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) m(i, j) = mantissa(random) * std::pow(10.0, exponent(random));
    MATRIX back(2, 2);
    ASSERT_EQ(Read(MatrixFileText(m, 6, 6, 6), true, back), MatrixFileRead);
    ASSERT_EQ(back.Rows(), 6);
    EXPECT_EQ(back.Unit, 1);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            const double v = m(i, j);
            // Half a unit of the last digit written.
            const double tolerance = std::fabs(v) < 100 ? 5e-7 : 5e-6 * std::fabs(v);
            EXPECT_NEAR(back(i, j), v, tolerance * 1.0001) << i << "," << j;
        }
}

TEST(MatrixFile, SeparatorsAndAMissingUnitFlagRead)
{
    MATRIX m(1, 1);
    ASSERT_EQ(Read("3\n(1.0, 2.0, 3.0)\n[4|5|6] 99 more\n7,8,9\nignored line\n", false, m), MatrixFileRead);
    EXPECT_EQ(m.Rows(), 3);
    EXPECT_EQ(m.Unit, 0);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(m(k / 3, k % 3), k + 1);
}

TEST(MatrixFile, RefusedFilesLeaveTheMatrixAsItWas)
{
    const struct
    {
        const char *text;
        bool sixOnly;
        int status;
        int row; // failing row for a bad format
    } cases[] = {
        {"", true, MatrixFileWrongSize, 0},
        {"0 1\n", true, MatrixFileWrongSize, 0},
        {"7 1\n", false, MatrixFileWrongSize, 0},
        {"x 1\n", true, MatrixFileWrongSize, 0},
        {"3 0\n1 0 0\n0 1 0\n0 0 1\n", true, MatrixFileNotOptical, 0},
        {"2 0\n1 2\n3 4 5 6\n", true, MatrixFileNotOptical, 0},
        {"2 0\n1 2\n3\n", false, MatrixFileBadFormat, 2},       // a short row
        {"2 0\n1 2\n", false, MatrixFileBadFormat, 2},          // a missing row
        {"2 0\n1 two\n3 4\n", false, MatrixFileBadFormat, 1},   // a word
        {"2 0\n1 1e999\n3 4\n", false, MatrixFileBadFormat, 1}, // not finite
        {"2 5\n1 0\n0 1\n", false, MatrixFileBadFormat, 0},     // unit flag 5
        {"6 0\n1 2 3 4 5\n", true, MatrixFileBadFormat, 1},     // five numbers
    };
    for (const auto &c : cases) {
        OPTICAL_MATRIX m;
        m(0, 1) = 2.5;
        m.Unit = 1;
        int row = -1;
        EXPECT_EQ(Read(c.text, c.sixOnly, m, &row), c.status) << c.text;
        if (c.status == MatrixFileBadFormat) {
            EXPECT_EQ(row, c.row) << c.text;
        }
        EXPECT_EQ(m(0, 1), 2.5) << c.text;
        EXPECT_EQ(m(0, 0), 1) << c.text;
        EXPECT_EQ(m.Unit, 1) << c.text;
    }
}

} // namespace
