// Reader of transfer-map listings: the exponent code of a term line, the
// placing of first-, second- and higher-order coefficients into a block's
// maps, and the re-reading of a block's linked listing with its results.
// The listings are written here by hand in the line layout of the transport
// code that prints them: title, column headings, separators and term lines of
// five coefficients followed by the exponent code.
#include "optics/transfer_map.h"

#include "core/state/globals.h"
#include "optics/block_optic.h"

#include "tests/support/chain_fixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct CodeCase
{
    const char *line;
    int result;
    std::vector<int> factors;
};

TEST(ExponentCode, OrderAndFactorsOrRejection)
{
    const CodeCase cases[] = {
        {" 1.0 0 0 0 0 100000\n", 1, {0}},
        {" 0 1.0 0 0 0 010000", 1, {1}},
        {" 0 0 1 0 0 200000", 2, {0, 0}},
        {" 0 2.5 0 0 0 110001", 3, {0, 1, 5}},
        {" 1 2 3 4 5 012102", 6, {1, 2, 2, 3, 5, 5}},
        {" 1 0 0 0 0\t100000", 1, {0}},       // a tab before the code
        {" 1 0 0 0 0 100000   \r\n", 1, {0}}, // trailing blanks and line end
        {" 1 0 0 0 0 1000000", 1, {0}},       // extra digits 0: the six-digit code
        {" 1 0 0 0 0 100000000", 1, {0}},
        {" 0 0 0 0 0 000000", 0, {}},
        {" 1 0 0 0 0 550000", 10, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
        {"", -1, {}},
        {"   \n", -1, {}},
        {"100000", -1, {}},                 // no blank before the code
        {" 1 0 0 0 0 160000", -2, {}},      // a digit 6
        {"  X  A  Y  B  L  XABLD", -2, {}}, // column heading
        {" 1 0 0 0 0 10000", -3, {}},       // five digits
        {" 1 0 0 0 0 100000\t", -3, {}},    // a trailing tab ends no code
        {" 1 0 0 0 0 1000000000", -4, {}},  // ten digits
        {" 1 0 0 0 0 1000001", -5, {}},     // non-zero seventh digit
        {" 1 0 0 0 0 100000010", -5, {}},
        {" 1 0 0 0 0 555000", -6, {}}, // fifteen factors do not fit the list
    };
    for (const CodeCase &c : cases) {
        std::string line = c.line;
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back('\0');
        int factors[10] = {};
        const int result = ParseExponentCode(buffer.data(), factors);
        EXPECT_EQ(result, c.result) << c.line;
        if (result > 0 && result == c.result) {
            EXPECT_EQ(std::vector<int>(factors, factors + result), c.factors) << c.line;
        }
    }
}

// Reads the listing from memory into maps, with first-order matrix first and
// the own second-order set.
int ReadListing(const char *text, BlockMatrixFeature &maps, TransferMapCounts &counts)
{
    QByteArray data(text);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    return ReadTransferMap(buffer, maps, maps.Own, maps.OwnSecond, counts);
}

const char *const GoodListing = "  TRANSFER MAP OF THE TEST LINE\n"
                                "\n"
                                "     X            A            Y            B            L        XAYBLD\n"
                                " ------------------------------------------------------------------------\n"
                                "  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00 000000\n"
                                "  1.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00 100000\n"
                                "  0.00000E+00  1.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00 010000\n"
                                "  0.00000E+00  0.00000E+00  1.00000E+00  0.00000E+00  0.00000E+00 200000\n"
                                "  1.00000E-01  2.00000E-01  0.00000E+00  4.00000E-01  5.00000E-01\t100001\n"
                                "  0.00000E+00  2.50000E+00  0.00000E+00  0.00000E+00  0.00000E+00 110001\n"
                                "  1.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00 10000\n"
                                "  1.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00 160000\n"
                                "  1.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00 1000001\n"
                                "  3.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00 100000\t\n"
                                " ------------------------------------------------------------------------\n";

TEST(TransferMapListing, TermsGoToTheirMatrices)
{
    BlockMatrixFeature maps(nullptr);
    // Earlier contents that the reader must replace.
    maps.Own(0, 0) = 7;
    maps.Own(3, 4) = 2;
    maps.OwnSecond[4](1, 1) = 9;
    MapCoefficient old;
    const int f[6] = {0, 0, 0, 0, 0, 0};
    old.Set(3, 0, 0, f, 1.0);
    maps.Terms.push_back(old);
    maps.SetSecondOrder(true);
    maps.SetHighOrder(true);

    TransferMapCounts counts;
    EXPECT_EQ(ReadListing(GoodListing, maps, counts), 1);
    EXPECT_EQ(counts.Lines, 5);
    EXPECT_EQ(counts.SecondOrder, 5); // 1 for T(y), 4 of the five of code 100001
    EXPECT_EQ(counts.HighOrder, 1);

    // First order: the code picks the column, the five numbers fill rows x..l;
    // row delta stays the identity; unit flag cm.
    OPTICAL_MATRIX identity;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_EQ(maps.Own(i, j), identity(i, j)) << i << "," << j;
    EXPECT_EQ(maps.Own.Unit, 1);

    // Second order: code 200000 with 1 for y gives (x, x) of T(y); code
    // 100001 gives (delta, x) of T(x)..T(l), zeros included.
    const double xd[6] = {0.1, 0.2, 0, 0.4, 0.5, 0};
    for (int out = 0; out < 6; ++out) {
        EXPECT_EQ(maps.OwnSecond[out].Unit, 1);
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 6; ++k) {
                double expected = 0;
                if (out == 2 && j == 0 && k == 0) expected = 1;
                if (j == 5 && k == 0) expected = xd[out];
                EXPECT_EQ(maps.OwnSecond[out](j, k), expected) << out << ": " << j << "," << k;
            }
    }

    // Third order: one term for theta with the factors x, theta, delta.
    ASSERT_EQ(maps.Terms.size(), 1u);
    const MapCoefficient &t = maps.Terms[0];
    EXPECT_EQ(t.Order, 3);
    EXPECT_EQ(t.Output, 1);
    EXPECT_EQ(t.Unit, 1);
    EXPECT_EQ(std::vector<int>(t.Factors, t.Factors + 6), (std::vector<int>{0, 1, 5, 0, 0, 0}));
    EXPECT_EQ(t.Coefficient, 2.5);
    // The reader leaves the flags to its caller.
    EXPECT_EQ(maps.SecondOrder, 0);
    EXPECT_EQ(maps.HighOrder, 0);
}

TEST(TransferMapListing, FewerThanFiveNumbersMakeTheStatusFaulty)
{
    BlockMatrixFeature maps(nullptr);
    TransferMapCounts counts;
    const char *listing = "  1.0  0.0  0.0  0.0 100000\n"       // four numbers
                          "  0.0  1.0  0.0  0.0  0.0 010000\n"; // a good line after it
    EXPECT_EQ(ReadListing(listing, maps, counts), -3);
    EXPECT_EQ(counts.Lines, 2);
    EXPECT_EQ(counts.Status, -3);
    // The faulty line stores nothing; the good one is still read.
    EXPECT_EQ(maps.Own(0, 0), 1);
    EXPECT_EQ(maps.Own(4, 0), 0);
    EXPECT_EQ(maps.Own(1, 1), 1);
}

// A coefficient that is no finite number is no coefficient: the line stores
// nothing (before, "nan" was stored as -777 in the matrix with success) and
// the first such line is named.
TEST(TransferMapListing, CoefficientsThatAreNoNumbersMakeTheStatusFaulty)
{
    for (const char *bad : {"nan", "n/a", "inf", "-inf", "1e999", "0.5kG", "word"}) {
        BlockMatrixFeature maps(nullptr);
        TransferMapCounts counts;
        const std::string listing = std::string("  0.0  1.0  0.0  0.0  0.0 010000\n") + "  " + bad +
                                    "  0.0  0.0  0.0  0.0 100000\n" + "  0.0  0.0  2.0  0.0  0.0 001000\n";
        EXPECT_EQ(ReadListing(listing.c_str(), maps, counts), -3) << bad;
        EXPECT_EQ(counts.BadLineNumber, 2) << bad;
        EXPECT_TRUE(counts.BadLine.startsWith(bad)) << bad;
        // The faulty line leaves the identity's 1 in place.
        EXPECT_EQ(maps.Own(0, 0), 1) << bad;
        EXPECT_EQ(maps.Own(1, 1), 1) << bad;
        EXPECT_EQ(maps.Own(2, 2), 2) << bad;
    }
}

class ReloadMatrixFileTest : public FactoryChainTest
{
protected:
    QTemporaryDir dir;
    QString savedWorkDir = WorkDir;
    BLOCK_Optic *block = nullptr;
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        WorkDir = dir.path() + "/";
        block = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Drift, "Linked", nullptr));
    }
    void TearDown() override
    {
        WorkDir = savedWorkDir;
        FactoryChainTest::TearDown();
    }
    // Writes the listing into the working folder and links the block to it
    // by its relative name.
    void Link(const char *name, const char *text)
    {
        if (text) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        std::string copy = name;
        block->SetMatrixFile(copy.data());
    }
};

TEST_F(ReloadMatrixFileTest, GoodListingSetsBothOrderFlags)
{
    Link("map.txt", GoodListing);
    EXPECT_EQ(block->ReloadMatrixFile(), 5);
    EXPECT_EQ(block->Maps.SecondOrder, 1);
    EXPECT_EQ(block->Maps.HighOrder, 1);
    EXPECT_EQ(block->Maps.OwnSecond[2](0, 0), 1);
    EXPECT_EQ(block->Maps.Terms.size(), 1u);
}

TEST_F(ReloadMatrixFileTest, HighOrderFlagNeedsSecondOrderTerms)
{
    Link("map3.txt", "  0.0  2.5  0.0  0.0  0.0 110001\n"
                     "  0.0  0.0  0.0  0.0  0.0 200000\n");
    EXPECT_EQ(block->ReloadMatrixFile(), 2);
    EXPECT_EQ(block->Maps.SecondOrder, 0);
    EXPECT_EQ(block->Maps.HighOrder, 0);
    EXPECT_EQ(block->Maps.Terms.size(), 1u);
}

TEST_F(ReloadMatrixFileTest, FailuresGiveTheirCodes)
{
    Link("absent.txt", nullptr);
    EXPECT_EQ(block->ReloadMatrixFile(), -1);
    block->SetMatrixFile(nullptr);
    EXPECT_EQ(block->ReloadMatrixFile(), -1);

    // Only headings and separators: no term line; the first-order matrix is
    // the identity and the second and higher orders are empty.
    block->Maps.Own(0, 1) = 3;
    Link("heads.txt", "  TRANSFER MAP\n     X     A     Y     B     L   XAYBLD\n ---------\n\n");
    EXPECT_EQ(block->ReloadMatrixFile(), -2);
    EXPECT_EQ(block->Maps.Own(0, 1), 0);
    EXPECT_EQ(block->Maps.Own(0, 0), 1);
    EXPECT_TRUE(block->Maps.Terms.empty());

    // A line of four numbers, or a coefficient that is no number: -3, and
    // the block keeps the maps it had (no order flag set, although a
    // second-order coefficient was read; before, "nan" was stored as -777).
    for (const char *faulty : {"  0.0  2.5  0.0  0.0 110001\n", "  nan  2.5  0.0  0.0  0.0 110001\n"}) {
        SCOPED_TRACE(faulty);
        block->Maps.Own(0, 1) = 3;
        block->Maps.OwnSecond[2](0, 0) = 0.5;
        Link("short.txt", (std::string("  0.0  0.0  1.0  0.0  0.0 200000\n") + faulty).c_str());
        EXPECT_EQ(block->ReloadMatrixFile(), -3);
        EXPECT_EQ(block->Maps.SecondOrder, 0);
        EXPECT_EQ(block->Maps.HighOrder, 0);
        EXPECT_EQ(block->Maps.Own(0, 1), 3);
        EXPECT_EQ(block->Maps.OwnSecond[2](0, 0), 0.5);
        EXPECT_TRUE(block->Maps.Terms.empty());
    }
}

} // namespace
