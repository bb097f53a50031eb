// Upload of linked transfer maps: the report lines of good, missing, empty
// and faulty listings at their columns, the counts, and the maps read into
// the linked blocks. The expected texts are written by hand from the report's
// layout: kind at 0, quoted name at 12, line count at 31 or message at 25,
// file name at 59; separators of 87 dashes.
// Recalculation of the element-built blocks: lines of 91 characters with the
// number and kind at 0, quoted name at 17, option at 40, status at 54 and
// change at 70; separators of 83 dashes.
#include "app/linked_map_reports.h"

#include "core/state/globals.h"
#include "optics/block_drift.h"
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

TEST_F(LinkedMapUploadTest, LongNamesKeepTheColumns)
{
    // A name of 500 characters is cut by the line count; a file name of 200
    // characters stands whole at the end of the line.
    const std::string file = std::string(196, 'f') + ".map";
    Linked(BLOCK::Drift, std::string(500, 'n').c_str(), file.c_str(), "  1.0  0.0  0.0  0.0  0.0 100000\n");
    int links = 0, good = 0;
    const QStringList lines = UploadLinkedMapsReport("WAVO++", When, links, good).split('\n');
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[7],
              "Drift       \"" + QString(18, 'n') + "1" + QString(27, ' ') + QString::fromStdString(file));
    EXPECT_EQ(good, 1);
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

const char *const RecalcHead =
    "WAVO++ - line.wpp\n"
    "\n"
    "05-03-2026  07:08:09\n"
    "\n"
    "-----------------------------------------------------------------------------------\n"
    "  N   Block       Name                   Option         Status           delta\n"
    "-----------------------------------------------------------------------------------\n";

class EBlockRecalculationTest : public FactoryChainTest
{
protected:
    // A standard drift whose stored map belongs to the given length.
    BLOCK_Drift *Drift(const char *name, double storedLength)
    {
        auto *d = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, name, nullptr));
        d->SetLength(storedLength, false);
        return d;
    }
};

TEST_F(EBlockRecalculationTest, NoOpticalBlockGivesZeroTotals)
{
    EBlockRecalculationCounts counts;
    const QString text = EBlockRecalculationReport("WAVO++ - line.wpp", When, counts);
    EXPECT_EQ(text, QString(RecalcHead) + "\nNumber of optical blocks: 0\nNumber of vezi links: 0\n"
                                          "Number of updated blocks: 0\nNumber of modified blocks: 0\n");
}

TEST_F(EBlockRecalculationTest, ChangesOfTheOwnMapsAreReported)
{
    // Stored for 1 m, now 2 m long: (x|theta) and (y|phi) go from 1 to 2 mm/mrad.
    BLOCK_Drift *longer = Drift("Longer", 1);
    longer->SetLength(2, true);
    const double s0 = longer->Maps.Own.Sum();
    Drift("Same", 1);
    // A stored sum just under 8 / 1.01 of a 1 m drift: a change of 1 %, checked.
    BLOCK_Drift *onePercent = Drift("OnePercent", 1);
    onePercent->Maps.Own(0, 1) = 1.9207920792079216;
    onePercent->Maps.Own(2, 3) = 0;
    // A change of 1e-4 %: checked, no change printed.
    Drift("Tiny", 1)->SetLength(1 + 4e-6, true);
    // A stored map summing to 0 is compared against 1: 8 / 1 - 1 = +700 %.
    Drift("Zero", 1)->Maps.Own.SetZero();
    Drift("Slit", 0);
    auto *linked = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "Bend", nullptr));
    std::string file = "bend.map";
    linked->SetMatrixFile(file.data());
    MakeBlock(BLOCK::Dipole, "Section", nullptr); // section-built: left alone
    Drift("Off", 1)->enabled = false;

    EBlockRecalculationCounts counts;
    const QString text = EBlockRecalculationReport("WAVO++ - line.wpp", When, counts);

    // The change of the longer drift from the element sums of both maps.
    const double s1 = longer->Maps.Own.Sum();
    EXPECT_EQ(QString::asprintf("%+.3f%%", 100 * (s1 / s0 - 1)), "+25.000%");
    const char *const rows =
        "  1:  Drift      \"Longer\"               standard      == MODIFIED ==  +25.000%             \n"
        "  2:  Drift      \"Same\"                 standard         checked                           \n"
        "  3:  Drift      \"OnePercent\"           standard         checked      +1.000%              \n"
        "  4:  Drift      \"Tiny\"                 standard         checked                           \n"
        "  5:  Drift      \"Zero\"                 standard      == MODIFIED ==  +700.000%            \n"
        "  6:  Drift      \"Slit\"                 SLITS            checked                           \n"
        "  7:  Dipole     \"Bend\"                               __vezi-link__                        \n"
        "  8:  Dipole     \"Section\"                                                                 \n"
        "-----------------------------------------------------------------------------------\n"
        "\nNumber of optical blocks: 8\nNumber of vezi links: 1\n"
        "Number of updated blocks: 6\nNumber of modified blocks: 2\n";
    EXPECT_EQ(text, QString(RecalcHead) + rows);
    for (const QString &line : text.split('\n'))
        if (line.startsWith("  ") && line.contains(':')) {
            EXPECT_EQ(line.size(), 91) << line.toStdString();
        }
    EXPECT_EQ(counts.Optical, 8);
    EXPECT_EQ(counts.Links, 1);
    EXPECT_EQ(counts.Updated, 6);
    EXPECT_EQ(counts.Modified, 2);
    EXPECT_EQ(longer->Maps.Own(0, 1), 2.0);
}

TEST_F(EBlockRecalculationTest, LongNameIsCutAndTheLineKeepsItsLength)
{
    // Cut by the option at column 40; a linked block's name runs to the
    // status at column 54.
    Drift(std::string(500, 'n').c_str(), 1);
    auto *linked =
        static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, std::string(500, 'm').c_str(), nullptr));
    std::string file = "bend.map";
    linked->SetMatrixFile(file.data());
    EBlockRecalculationCounts counts;
    const QStringList lines = EBlockRecalculationReport("WAVO++", When, counts).split('\n');
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[7],
              "  1:  Drift      \"" + QString(22, 'n') + "standard         checked" + QString(27, ' '));
    EXPECT_EQ(lines[8], "  2:  Dipole     \"" + QString(36, 'm') + "__vezi-link__" + QString(24, ' '));
}

} // namespace
