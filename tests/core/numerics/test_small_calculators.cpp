// The engines of the small calculators: the units converter against handbook
// conversions (NIST SP 811 exact definitions: inch 25.4 mm, pound
// 453.59237 g, grain 64.79891 mg, U.S. gallon 231 in^3, atm 101325 Pa), the
// pocket calculator against key sequences worked by hand, and the
// error-of-the-mean line reader.
#include "core/distributions/math_helpers.h"
#include "core/numerics/error_mean_rows.h"
#include "core/numerics/pocket_calculator.h"
#include "core/numerics/unit_conversion.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>

#include "tests/support/message_recorder.h"
#include "core/value_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
// The shown texts of page p with x in unit `selected` (0-based).
QStringList Shown(int page, int selected, double x)
{
    double out[ConverterMaxUnits];
    ConvertUnits(page, selected, x, out);
    QStringList texts;
    for (int m = 0; m < ConverterFactorTable[page].unitCount; ++m) texts << ConverterText(out[m]);
    return texts;
}
} // namespace

// ---- units converter ----

TEST(UnitConverter, TablesHoldTheirUnits)
{
    const int counts[] = {5, 11, 11, 9, 8, 8, 8, 4, 9, 12};
    int total = 0;
    for (int p = 0; p < ConverterPageCount; ++p) {
        EXPECT_EQ(ConverterFactorTable[p].unitCount, counts[p]) << p;
        total += counts[p];
        if (p != ConverterTemperaturePage) {
            EXPECT_EQ(ConverterFactorTable[p].factors[0], 1) << p;
        }
    }
    EXPECT_EQ(total, 85);
}

TEST(UnitConverter, HandbookConversions)
{
    struct Case
    {
        int page, from;
        double x;
        int to;
        const char *shown;
    } cases[] = {
        // 1 m in the other length units (NIST: 1 in = 25.4 mm, 1 mile = 1609.344 m).
        {3, 2, 1, 0, "1e+06"},       {3, 2, 1, 1, "1000"},       {3, 2, 1, 3, "0.001"},
        {3, 2, 1, 4, "39370.1"},     {3, 2, 1, 5, "39.3701"},    {3, 2, 1, 6, "3.28084"},
        {3, 2, 1, 7, "1.09361"},     {3, 2, 1, 8, "0.000621371"}, {3, 0, 1, 8, "6.21371e-10"},
        // 1 atm = 101325 Pa = 760.002 torr with the 133.322 Pa torr.
        {6, 5, 1, 4, "760.002"},
        // 1 U.S. gallon = 231 in^3 = 128 fl oz = 8 pints = 4 quarts.
        {9, 8, 1, 4, "231"},         {9, 8, 1, 5, "128"},        {9, 8, 1, 6, "8"},
        {9, 8, 1, 7, "4"},
        // 1 rad = 57.2958 deg = 63.662 grades.
        {0, 3, 1, 2, "57.2958"},     {0, 3, 1, 4, "63.662"},
        // 1 lb = 7000 grains = 16 oz; 1 grain = 64.79891 mg.
        {4, 6, 1, 4, "7000"},        {4, 6, 1, 5, "16"},         {4, 4, 1, 0, "64.7989"},
        // 1 d = 86400 s; a calendar year is 365 d.
        {8, 6, 1, 3, "86400"},       {8, 7, 1, 6, "365"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Shown(c.page, c.from, c.x)[c.to], c.shown) << c.page << " " << c.from << " -> " << c.to;
}

TEST(UnitConverter, TemperaturesGoThroughKelvin)
{
    struct Case
    {
        int from;
        double x;
        const char *K, *C, *F, *R;
    } cases[] = {
        {0, 273.15, "273.15", "0", "32", "491.67"},
        {2, -40, "233.15", "-40", "-40", "419.67"},
        {0, 273.15001, "273.15", "0", "32", "491.67"}, // 1e-5 K below 5e-5: 0 C
        {0, 273.1501, "273.15", "0.0001", "32.0002", "491.67"},
        {1, -273.15, "0", "-273.15", "-459.67", "0"},
        {0, 0.00001, "0", "-273.15", "-459.67", "0"}, // 1.8e-5 R below 5e-5
    };
    for (const Case &c : cases) {
        const QStringList s = Shown(ConverterTemperaturePage, c.from, c.x);
        EXPECT_EQ(s[1], c.C) << c.x;
        EXPECT_EQ(s[2], c.F) << c.x;
        EXPECT_EQ(s[3], c.R) << c.x;
        if (c.from != 0) {
            EXPECT_EQ(s[0], c.K) << c.x;
        }
    }
}

TEST(UnitConverter, InputTextsThatAreNoNumbersCountAsZero)
{
    for (const char *text : {"", "abc", "1,5", "-", "inf", "nan", "1.5.2"}) EXPECT_EQ(ConverterInput(text), 0) << text;
    EXPECT_EQ(ConverterInput("  1.5e3 "), 1500);
    EXPECT_EQ(ConverterInput("-2"), -2);
}

// ---- pocket calculator ----

namespace {
// Presses the keys of a sequence: each character is a key; "~" stands for
// the sign key '_' and "<" for backspace.
PocketCalculator Press(const std::string &keys, int angleMode = 0)
{
    PocketCalculator c;
    c.angleMode = angleMode;
    for (char k : keys) c.PressKey(k == '~' ? '_' : k == '<' ? 8 : k);
    return c;
}
} // namespace

TEST(PocketCalculator, KeySequences)
{
    struct Case
    {
        const char *keys;
        const char *display;
        QStringList log;
    } cases[] = {
        {"2+3*4=", "20", {"2 + 3", "Answer 5", "5 * 4", "Answer 20"}},
        {"200+10%", "220", {"200 + 20", "Answer 220"}},
        {"200*10%", "20", {"200 * 0.1", "Answer 20"}},
        {"2X10=", "1024", {"2 X 10", "Answer 1024"}},
        {"5+3==", "8", {"5 + 3", "Answer 8"}},
        {"5++3=", "8", {"5 + 3", "Answer 8"}},
        {"1/3=", "0.3333333333333", {"1 / 3", "Answer 0.333333"}},
        {"1~/3=", "-0.333333333333", {"-1 / 3", "Answer -0.333333"}},
        {"2q", "1.4142135623731", {"2 'Q'", "Answer 1.41421"}},
        {"123456789*10=", "1.23456789e+09", {"1.23457e+08 * 10", "Answer 1.23457e+09"}},
        {"5-5=", "0.00000000e+00", {"5 - 5", "Answer 0"}},
        {"0.1+0.2=", "0.3", {"0.1 + 0.2", "Answer 0.3"}},
        {"2+16q=", "4", {"16 'Q'", "Answer 4"}},
        {"16q5", "45", {"16 'Q'", "Answer 4"}},
        {"007", "7", {}},
        {"000", "0", {}},
        {".", "0.", {}},
        {"1..2", "1.2", {}},
        {"~", "-0", {}},
        {"5+3=<", "0", {"5 + 3", "Answer 8"}},
        {"30i", "0.5", {"0.523599 'I'", "Answer 0.5"}},
        {"0.5a", "30", {"0.5 'A'", "Answer 30"}},
    };
    for (const Case &c : cases) {
        const PocketCalculator calc = Press(c.keys);
        EXPECT_EQ(calc.DisplayText(), c.display) << c.keys;
        EXPECT_EQ(calc.log, c.log) << c.keys;
    }
}

TEST(PocketCalculator, ErrorsLockEveryKeyButClear)
{
    for (const char *keys : {"2~X2=", "1/0=", "1~q", "0g", "2a"}) {
        PocketCalculator calc = Press(keys);
        EXPECT_EQ(calc.DisplayText(), "Error") << keys;
        EXPECT_EQ(calc.entryState, 2);
        for (int k : {int('5'), int('+'), int('='), int('Q'), int('_'), 8}) calc.PressKey(k);
        EXPECT_EQ(calc.DisplayText(), "Error") << keys;
        calc.PressKey('c');
        EXPECT_EQ(calc.DisplayText(), "0") << keys;
        calc.PressKey('7');
        EXPECT_EQ(calc.DisplayText(), "7") << keys;
    }
    EXPECT_TRUE(Press("1/0=").log.isEmpty());
}

TEST(PocketCalculator, TwentySecondCharacterIsTheLast)
{
    const PocketCalculator c = Press(std::string(25, '9'));
    EXPECT_EQ(c.DisplayText(), QString(22, '9'));
    EXPECT_EQ(Press(std::string(22, '9') + ".").DisplayText(), QString(22, '9'));
}

TEST(PocketCalculator, AngleModeKeysConvertOnTheChange)
{
    // 180 then "rad" in degree mode: the twelve-decimal rounding of pi is
    // larger than pi, so it shows 3.14159265359.
    PocketCalculator c = Press("180");
    c.PressKey('R');
    EXPECT_EQ(c.DisplayText(), "3.14159265359");
    c.angleMode = 1; // the radio button's own slot runs after the key
    c.PressKey('R');  // already radians: unchanged, logged as its own answer
    EXPECT_EQ(c.DisplayText(), "3.14159265359");
    EXPECT_EQ(c.log.last(), "Answer 3.14159");
    c.PressKey('D'); // back to degrees: 3.14159265359 rad is 180.0000000000119 deg
    EXPECT_EQ(c.DisplayText(), "180.000000000012");
    EXPECT_EQ(Press("90s", 1).log.first(), "90 'S'"); // radians: no conversion
}

TEST(PocketCalculator, EscapeIsTheWindowsClose)
{
    PocketCalculator c;
    EXPECT_FALSE(c.PressKey(27));
    EXPECT_TRUE(c.PressKey('5'));
    EXPECT_TRUE(c.PressKey('@')); // unknown: nothing changes
    EXPECT_EQ(c.DisplayText(), "5");
}

TEST(PocketCalculator, FormatOfLargeAndSmallValues)
{
    char text[32];
    bool negative = false;
    FormatCalculatorNumber(1e10, text, &negative);
    EXPECT_STREQ(text, "1.00000000e+10");
    FormatCalculatorNumber(-2.0000000000001, text, &negative);
    EXPECT_STREQ(text, "2");
    EXPECT_TRUE(negative);
    FormatCalculatorNumber(1e-9, text, &negative);
    EXPECT_STREQ(text, "1.00000000e-09");
    PocketCalculator c = Press("1e");
    c.PressKey('e'); // e^e
    EXPECT_EQ(c.DisplayText(), "15.154262241479"); // exp(2.718281828459) by hand
}

// ---- error of the mean ----

TEST(ErrorMeanLines, TokensEndARow)
{
    double v[4];
    EXPECT_EQ(ReadErrorMeanLine("1 2 abc 4", v), 2);
    EXPECT_EQ(ReadErrorMeanLine("! comment 1 2", v), -1);
    // Only a "!" in the first column makes a comment; elsewhere it is a word
    // that ends the numbers.
    EXPECT_EQ(ReadErrorMeanLine(" ! 1 2", v), 0);
    EXPECT_EQ(ReadErrorMeanLine("1,2\t3 4 5", v), 4);
    EXPECT_EQ(v[3], 4);
    EXPECT_EQ(ReadErrorMeanLine("1 -777 3", v), 1);
    // A number that is NaN, infinite or beyond 1e30 refuses the line.
    for (const char *refused : {"1e999 2", "1 nan", "1e308 1e308", "1 2 inf", "1e31 1", "1 -1e31"})
        EXPECT_EQ(ReadErrorMeanLine(refused, v), -2) << refused;
    EXPECT_EQ(ReadErrorMeanLine("", v), 0);
}

namespace {
std::vector<ErrorMeanRow> Rows(const QByteArray &text, int format, int *columns)
{
    QByteArray bytes = text;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    std::vector<ErrorMeanRow> rows;
    ReadErrorMeanRows(device, format, rows, columns);
    return rows;
}
} // namespace

// Refused lines are skipped and named in one warning of the file; the rest
// gives the hand mean of FormatsLimitsAndTheHandExample (before, a line
// "1e308 1e308" made the mean "inf" and its errors "nan").
TEST(ErrorMeanLines, RefusedLinesAreSkippedAndNamed)
{
    MessageRecorder recorder;
    int columns = 0;
    std::vector<ErrorMeanRow> rows;
    {
        FileValueScope scope("/data/hostile.txt");
        rows = Rows("1 10\n1e308 1e308\n2 20\n5 -3\n3 10\n4 nan 1\n", 0, &columns);
    }
    ASSERT_EQ(rows.size(), 3u);
    std::vector<double *> records;
    for (ErrorMeanRow &r : rows) records.push_back(r.data());
    double out[WeightedMeanStatCount];
    WeightedMeanStatistics(records.data(), 3, out);
    EXPECT_DOUBLE_EQ(out[0], 2);
    ASSERT_EQ(recorder.messages.size(), 1);
    const QString m = recorder.messages[0];
    // The three lines and the count of the rows used and left out.
    EXPECT_TRUE(m.startsWith("4 values of hostile.txt were refused")) << m.toStdString();
    for (const char *named : {"line 2 \"1e308 1e308\"", "line 4 \"5 -3\": a weight or an error is negative",
                              "line 6 \"4 nan 1\"", "3 of the 6 rows read are used, 3 left out."})
        EXPECT_TRUE(m.contains(named)) << named << " in " << m.toStdString();
}

TEST(ErrorMeanLines, FormatsLimitsAndTheHandExample)
{
    int columns = 0;
    std::vector<ErrorMeanRow> rows = Rows("! X Y\n1 10\n2 20\n3 10\nword\n", 0, &columns);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(columns, 2);
    std::vector<double *> records;
    for (ErrorMeanRow &r : rows) records.push_back(r.data());
    double out[WeightedMeanStatCount];
    WeightedMeanStatistics(records.data(), 3, out);
    // By hand: <X> = 80/40 = 2, Sig = sqrt(20/40), d[<X>]stat = sqrt(600)/40.
    EXPECT_DOUBLE_EQ(out[0], 2);
    EXPECT_NEAR(out[4], std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(out[1], std::sqrt(600.0) / 40, 1e-15);
    EXPECT_EQ(out[2], 0);

    // Format 1: X, errX, Y, errY; a two-value line has Y = 0 (no weight).
    rows = Rows("1 0.5 10 2\n7 0.1\n", 1, &columns);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][2], 0.5);
    EXPECT_EQ(rows[0][1], 10);
    EXPECT_EQ(rows[0][3], 2);
    EXPECT_EQ(rows[1][1], 0);
    EXPECT_EQ(columns, 4);

    // 600 data lines: the first 499 are kept.
    QByteArray many;
    for (int i = 0; i < 600; ++i) many += QByteArray::number(i) + " 1\n";
    EXPECT_EQ(Rows(many, 0, &columns).size(), 499u);
    EXPECT_EQ(Rows(many, 0, &columns).back()[0], 498);

    // A line of 1400 characters is read in two pieces.
    QByteArray longLine;
    while (longLine.size() < 1400) longLine += "1 ";
    EXPECT_EQ(Rows(longLine + "\n", 0, &columns).size(), 2u);
}
