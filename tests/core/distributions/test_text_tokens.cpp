// Tokenizer and number texts. The expected texts are written out by hand from
// the reading rules (separators, word tokens, -777 for missing values) and the
// display rules of the number fields.
#include "core/distributions/text_tokens.h"

#include "core/gui_services.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <langinfo.h>
#include <limits>
#include <locale.h>

namespace {
struct CountingServices : GuiServices
{
    int messages = 0;
    QString title, text;
    void ShowTitledMessage(MessageKind, const QString &t, const QString &x, QObject *) override
    {
        ++messages;
        title = t;
        text = x;
    }
};
} // namespace

TEST(TextTokens, IntegersBetweenBracketsAndCommas)
{
    const char line[] = "  (12, 34)";
    int32_t v = 0;
    const char *p = ReadIntToken(v, line);
    EXPECT_EQ(v, 12);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, ',');
    p = ReadIntToken(v, p);
    EXPECT_EQ(v, 34);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, ')');
    // Only a separator is left: the token is missing.
    p = ReadIntToken(v, p);
    EXPECT_EQ(v, -777);
    EXPECT_EQ(p, nullptr);
}

TEST(TextTokens, WordAndOddFirstCharacters)
{
    struct Case
    {
        const char *line;
        int32_t value;
    } cases[] = {{"abc", -777}, {"A12", 0}, {"z9", 0}, {"B1", -777}, {"y", -777}, {"_x", -777}, {"-17", -17}};
    for (const Case &c : cases) {
        int32_t v = 5;
        EXPECT_EQ(ReadIntToken(v, c.line), nullptr) << c.line;
        EXPECT_EQ(v, c.value) << c.line;
    }
}

TEST(TextTokens, ReadingPastTheLastToken)
{
    // "1 2": the second read ends the line, so the third leaves its output.
    int32_t v = 0;
    const char *p = ReadIntToken(v, "1 2");
    p = ReadIntToken(v, p);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(p, nullptr);
    v = 99;
    EXPECT_EQ(ReadIntToken(v, p), nullptr);
    EXPECT_EQ(v, 99);

    // "1 2 ": the trailing blank leaves a position, the third read is missing.
    p = ReadIntToken(v, "1 2 ");
    p = ReadIntToken(v, p);
    ASSERT_NE(p, nullptr);
    ReadIntToken(v, p);
    EXPECT_EQ(v, -777);
}

TEST(TextTokens, ShortDoubleFloatReaders)
{
    int16_t s = 7;
    ReadShortToken(s, "");
    EXPECT_EQ(s, 0);
    ReadShortToken(s, "word");
    EXPECT_EQ(s, -777);
    ReadShortToken(s, "70000"); // truncated to 16 bits: 70000 - 65536
    EXPECT_EQ(s, 4464);

    const char line[] = "1e3|2.5\r\n";
    double d = 0;
    const char *p = ReadDoubleToken(d, line);
    EXPECT_DOUBLE_EQ(d, 1000.0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, '|');
    float f = 0;
    EXPECT_EQ(ReadFloatToken(f, p), nullptr); // the carriage return ends the line
    EXPECT_FLOAT_EQ(f, 2.5f);
    ReadDoubleToken(d, "   \t");
    EXPECT_EQ(d, -777);
    // A number beyond the float range is an infinity of its sign.
    ReadFloatToken(f, "1e39");
    EXPECT_EQ(f, std::numeric_limits<float>::infinity());
    ReadFloatToken(f, "-1e300");
    EXPECT_EQ(f, -std::numeric_limits<float>::infinity());
    // An integer beyond 32 bits is held at the end of the range (atoi's
    // overflow is undefined).
    int32_t i = 0;
    ReadIntToken(i, "99999999999");
    EXPECT_EQ(i, 2147483647);
    ReadIntToken(i, "-99999999999");
    EXPECT_EQ(i, -2147483647 - 1);
    char buffer[8] = "kept";
    EXPECT_EQ(ReadQuotedToken(buffer, nullptr, true), nullptr);
    EXPECT_STREQ(buffer, "kept");
}

// Data files always use '.': a user locale with a decimal comma (which the
// application object makes the process locale) must not change the numbers.
TEST(TextTokens, DecimalPointWhateverTheLocale)
{
    locale_t comma = nullptr;
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if ((comma = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr)))) break;
    // scripts/deps.sh generates de_DE.UTF-8 for the test set-up.
    ASSERT_NE(comma, nullptr) << "no locale with a decimal comma is installed (scripts/deps.sh makes one)";
    ASSERT_STREQ(nl_langinfo_l(RADIXCHAR, comma), ",");
    const locale_t previous = uselocale(comma);
    const struct
    {
        const char *line;
        double value;
    } cases[] = {{"1.5", 1.5}, {"  -2.25e-3,", -2.25e-3}, {"(0.5)", 0.5}};
    for (const auto &c : cases) {
        double d = 0;
        float f = 0;
        ReadDoubleToken(d, c.line);
        ReadFloatToken(f, c.line);
        EXPECT_DOUBLE_EQ(d, c.value) << c.line;
        EXPECT_FLOAT_EQ(f, static_cast<float>(c.value)) << c.line;
    }
    uselocale(previous);
    freelocale(comma);
}

TEST(TextTokens, PositionsAndWords)
{
    const char line[] = "ab{cd} ef\nxx";
    EXPECT_EQ(NextToken(line + 2), line + 3);
    EXPECT_EQ(TokenEnd(line), line + 2);
    EXPECT_EQ(TokenEnd(line + 7), nullptr); // "ef" runs to the line feed
    EXPECT_EQ(TokenEnd(nullptr), nullptr);
    EXPECT_EQ(FindInLine(line, 'e'), line + 7);
    EXPECT_EQ(FindInLine(line, 'x'), nullptr); // after the end of the line

    char word[8];
    const char *p = ReadWordToken(word, "ABCDEFG", 3);
    EXPECT_STREQ(word, "ABCD");
    EXPECT_EQ(*p, 'D');
    p = ReadWordToken(word, " Fe,Ni", 5);
    EXPECT_STREQ(word, "Fe");
    EXPECT_EQ(*p, ',');
    const char last[] = "Si";
    EXPECT_EQ(ReadWordToken(word, last, 5), last + 2); // stops at the NUL, not null
    EXPECT_EQ(ReadWordToken(word, "  ", 5), nullptr);
    EXPECT_STREQ(word, "");
    // No position: no word either, not the word of the call before.
    ReadWordToken(word, "Ni", 5);
    EXPECT_EQ(ReadWordToken(word, nullptr, 5), nullptr);
    EXPECT_STREQ(word, "");

    EXPECT_EQ(*FindLineEnd("Si 14 ; comment"), ';');
    EXPECT_EQ(*FindFieldEnd("key: value"), ':');
}

TEST(TextTokens, QuotedTokens)
{
    char text[] = "name = \"beam file\" rest";
    char buffer[100] = "unchanged";
    EXPECT_EQ(ReadQuotedToken(buffer, text, false), text + 8);
    char *after = ReadQuotedToken(buffer, text, true);
    EXPECT_STREQ(buffer, "beam file");
    EXPECT_STREQ(after, " rest");
    char open[] = "x \"never closed";
    EXPECT_EQ(ReadQuotedToken(buffer, open, true), nullptr);
    char none[] = "no quote";
    EXPECT_EQ(ReadQuotedToken(buffer, none, false), nullptr);
}

TEST(TextTokens, SpacesAndMarkup)
{
    char a[] = " a b  c \nd";
    EXPECT_EQ(TrimSpaces(a, true), 3);
    EXPECT_STREQ(a, "abc");
    char b[] = "x y   ";
    EXPECT_EQ(TrimSpaces(b, false), 3);
    EXPECT_STREQ(b, "x y");

    char out[32];
    StripMarkup(out, "cm$2$ E~kin~");
    EXPECT_STREQ(out, "cm2 Ekin");
    EXPECT_EQ(MarkupWidthCorrection("mg/cm$2$      "), 2 + 2); // 6 blanks
}

TEST(NumberText, NumberZeroExamples)
{
    struct Case
    {
        double x;
        char format;
        int precision, maxDigits;
        const char *text;
    } cases[] = {
        {2.50, 'f', 2, 10, "2.5"},
        {3, 'f', 2, 10, "3"},
        {-0.5, 'g', 3, 10, "-0.5"},
        {5e-11, 'f', 3, 10, "0"},
        {20000, 'g', 3, 10, "2e+04"},
        {1234.5, 'f', 3, 10, "1234.5"},
        {100, 'f', 0, 0, "100"},
        {12345.678, 'f', 8, 10, "12345.678"},
        {1.5e-5, 'e', 2, 10, "1.50e-05"},
        {0.000012345, 'g', 3, 10, "1.23e-05"},
        // log10 gives 3 for 1234: 8 decimals + 3 exceed 10, so one decimal of
        // "1234.12345679" is cut.
        {1234.123456789, 'f', 8, 10, "1234.1234567"},
        // Not a number or infinite (a damaged file's value) is named, never
        // shown as digits.
        {std::nan(""), 'f', 3, 10, "nan"},
        {HUGE_VAL, 'g', 3, 10, "inf"},
        {-HUGE_VAL, 'f', 3, 10, "-inf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(numberZero(c.x, c.format, c.precision, c.maxDigits), c.text) << c.x << " " << c.format;
}

TEST(NumberText, WrongFormatShowsOneBoxPerCall)
{
    CountingServices rec;
    InstallGuiServices(&rec);
    numberZero(1.5, 'x', 2, 10);
    EXPECT_EQ(rec.messages, 1);
    numberZero(1.5, 'x', 2, 10);
    EXPECT_EQ(rec.messages, 2);
    EXPECT_EQ(rec.title, "'numberZero\" function");
    EXPECT_EQ(rec.text, "Wrong parameters");
    EXPECT_EQ(numberZero(1.25, 'f', -1, 10), "1.25"); // negative precision: box, then the text
    EXPECT_EQ(rec.messages, 3);
    InstallGuiServices(nullptr);
}

TEST(NumberText, ExponentPadding)
{
    char one[32] = "1.5e-5";
    PadExponentZero(one, false);
    EXPECT_STREQ(one, "1.5e-05");
    char two[32] = "1.5E-5";
    PadExponentZero(two, true);
    EXPECT_STREQ(two, "1.5e-005");
    EXPECT_EQ(NumberTextExp(12345.0, 2, false), "1.23e+004");
}

// Shortening the exponent undoes the padding; a lone zero exponent stays.
TEST(NumberText, ExponentTrimming)
{
    struct Case
    {
        const char *in;
        bool twice;
        const char *out;
    };
    const Case cases[] = {
        {"1.2e+005", true, "1.2e+5"},  {"1.2e+005", false, "1.2e+05"}, {"1.0e+000", true, "1.0e+0"},
        {"1.0e+00", false, "1.0e+0"},  {"1.0e+0", true, "1.0e+0"},     {"3.5e-007", true, "3.5e-7"},
        {"2e-05 4e+03", false, "2e-5 4e+3"}, {"12.5", true, "12.5"},
    };
    for (const Case &c : cases) {
        char text[32];
        std::strcpy(text, c.in);
        TrimExponentZero(text, c.twice);
        EXPECT_STREQ(text, c.out) << c.in;
    }
    EXPECT_EQ(FormatScientific(123.45, 5, false), "1.23450e+2");
    EXPECT_EQ(FormatScientific(-0.00012, 2, true), "-1.20e-4");
    EXPECT_EQ(FormatScientific(1.0, 1, true), "1.0e+0");
}

TEST(NumberText, TrimNumberTextKeepsTheLength)
{
    struct Case
    {
        const char *in;
        char fill;
        const char *out;
    } cases[] = {
        {"1.2500e+05", ' ', "1.25e+5   "},
        {"12.50%", ' ', "12.5% "},
        {"1200", ' ', "1200"},
    };
    for (int i = 0; i < 3; ++i) {
        char buf[32];
        std::strcpy(buf, cases[i].in);
        TrimNumberText(buf, cases[i].fill);
        EXPECT_STREQ(buf, cases[i].out) << cases[i].in;
    }
    // Without a point the '%' goes to the last position.
    char pct[] = "15% ";
    TrimNumberText(pct, ' ');
    EXPECT_STREQ(pct, "15 %");

    char zeros[] = "3.000";
    TrimNumberText(zeros, '\0');
    EXPECT_EQ(std::memcmp(zeros, "3\0\0\0\0", 6), 0);
    char empty[] = "";
    TrimNumberText(empty, ' ');
    EXPECT_STREQ(empty, "");
}
