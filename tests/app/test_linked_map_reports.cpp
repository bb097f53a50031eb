// Upload of linked transfer maps: the report lines of good, missing, empty
// and faulty listings at their columns, the counts, and the maps read into
// the linked blocks. The expected texts are written by hand from the report's
// layout: kind at 0, quoted name at 12, line count at 31 or message at 25,
// file name at 59; separators of 87 dashes.
#include "app/linked_map_reports.h"

#include "files/globals.h"
#include "optics/block_optic.h"

#include "tests/support/chain_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

const QDateTime When(QDate(2026, 3, 5), QTime(7, 8, 9));

const char *const Head =
    " Upload linked VEZI matrices\n"
    "WAVO++ - line.wpp\n"
    "05-03-2026  07:08:09\n"
    "\n"
    "---------------------------------------------------------------------------------------\n"
    "Block       Name        Number of Lines / Status          Filename\n"
    "---------------------------------------------------------------------------------------\n";

class LinkedMapUploadTest : public FactoryChainTest
{
protected:
    QTemporaryDir dir;
    QString savedWorkDir = WorkDir;
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        WorkDir = dir.path() + "/";
    }
    void TearDown() override
    {
        WorkDir = savedWorkDir;
        FactoryChainTest::TearDown();
    }
    BLOCK_Optic *Linked(int kind, const char *name, const char *file, const char *listing)
    {
        auto *block = static_cast<BLOCK_Optic *>(MakeBlock(kind, name, nullptr));
        if (listing) {
            QFile f(dir.filePath(file));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(listing);
        }
        std::string copy = file;
        block->SetMatrixFile(copy.data());
        return block;
    }
};

TEST_F(LinkedMapUploadTest, NoLinkGivesHeaderAndZeroCounts)
{
    MakeBlock(BLOCK::Drift, "Q1", nullptr);
    int links = -1, good = -1;
    const QString text = UploadLinkedMapsReport("WAVO++ - line.wpp", When, links, good);
    EXPECT_EQ(text, QString(Head) + "\nNumber of links: 0      Number of good links: 0");
    EXPECT_EQ(links, 0);
    EXPECT_EQ(good, 0);
}

TEST_F(LinkedMapUploadTest, EachLinkReportsItsLinesOrItsFault)
{
    BLOCK_Optic *q1 = Linked(BLOCK::Drift, "Q1", "map.txt",
                             "  TRANSFER MAP\n"
                             "  1.0  0.0  0.0  0.0  0.0 100000\n"
                             "  2.0  1.0  0.0  0.0  0.0 010000\n");
    Linked(BLOCK::Dipole, "Dip", "absent.txt", nullptr);
    MakeBlock(BLOCK::Drift, "Plain", nullptr); // not linked: not listed
    Linked(BLOCK::Drift, "Empty", "heads.txt", "  TRANSFER MAP\n     X     A     Y     B     L   XAYBLD\n");
    Linked(BLOCK::Drift, "A very long drift name", "short.txt", "  1.0  0.0  0.0 100000\n");
    Linked(BLOCK::Drift, "Off", "map.txt", nullptr)->enabled = false; // disabled: not listed

    int links = 0, good = 0;
    const QString text = UploadLinkedMapsReport("WAVO++ - line.wpp", When, links, good);
    const char *const rows =
        "Drift       \"Q1\"               2                           map.txt\n"
        "Dipole      \"Dip\"        Link is broken! No file!          absent.txt\n"
        "Drift       \"Empty\"      No VEZI lines! Wrong file?        heads.txt\n"
        "Drift       \"A very long VEZI line iterparetation error!   short.txt\n"
        "---------------------------------------------------------------------------------------\n"
        "\nNumber of links: 4      Number of good links: 1";
    EXPECT_EQ(text, QString(Head) + rows);
    EXPECT_EQ(links, 4);
    EXPECT_EQ(good, 1);
    // The good listing is the linked drift's own map now, in cm.
    EXPECT_EQ(q1->Maps.Own(0, 1), 2.0);
    EXPECT_EQ(q1->Maps.Own(1, 1), 1.0);
    EXPECT_EQ(q1->Maps.Own.Unit, 1);
}

TEST(RowLayout, ValuesStartAtTheirColumnAndCutARunOn)
{
    QString row = "Kind";
    PlaceInRow(row, 8, "a-name-running-on");
    PlaceInRow(row, 12, "next");
    EXPECT_EQ(row, "Kind    a-nanext");
    QString empty;
    PlaceInRow(empty, 3, "x");
    EXPECT_EQ(empty, "   x");
}

} // namespace
