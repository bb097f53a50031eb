// The beam list of the batch run: one line at a time into a record, its
// return codes, what a bad line leaves in the record, and counting a list.
#include "files/batch_beam_list.h"

#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include <string>

namespace {

// The record as the reader leaves it before any line: every field marked.
BatchBeamRecord Marked()
{
    BatchBeamRecord r;
    r.A = r.Z = r.intensityUnit = r.targetAtoms = r.targetZ = r.reaction = 999;
    r.energy = r.intensity = r.thickness = 999;
    r.SetText("kept");
    return r;
}

int ReadOne(const std::string &text, BatchBeamRecord &record)
{
    QByteArray bytes = QByteArray::fromStdString(text);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadBatchBeamLine(&buffer, record);
}

} // namespace

TEST(BatchBeamList, LinesGiveTheirCodesAndFields)
{
    const std::string name150(150, 'n');
    struct Case {
        const char *what;
        std::string line;
        int code;
        int A, Z, unit, atoms, targetZ, reaction;
        double energy, intensity, thickness;
        std::string text;
    };
    const Case cases[] = {
        // The example of the file's description: 48Ca at 140 MeV/u, 80 pnA, 500 mg/cm2 of Be.
        {"a full line", "48 20 140.0 80 1 1 4 500 0 ca48_be.txt\n", 1, 48, 20, 1, 1, 4, 0, 140, 80, 500,
         "ca48_be.txt"},
        {"every separator kind", "48\t20,(140)[80]{1}|1 4 500 0 x.txt\n", 1, 48, 20, 1, 1, 4, 0, 140, 80, 500, "x.txt"},
        {"integers cut, exponents read", "48.9 20 1e2 8e1 1 1 4 5.5e2 0 e.txt\n", 1, 48, 20, 1, 1, 4, 0, 100, 80, 550,
         "e.txt"},
        {"a word stands for a missing number", "48 20 140 80 1 1 Be 500 0 w.txt\n", 1, 48, 20, 1, 1, -777, 0, 140,
         80, 500, "w.txt"},
        {"1,000 is two fields", "48 20 140 80 1,000 4 500 0 t.txt\n", 1, 48, 20, 1, 0, 4, 0, 140, 80, 500, "t.txt"},
        {"a long name is cut after 101 characters", "48 20 140 80 1 1 4 500 0 " + name150 + "\n", 1, 48, 20, 1, 1,
         4, 0, 140, 80, 500, std::string(101, 'n')},
        {"a last line without a line feed", "48 20 140 80 1 1 4 500 0 last.txt", 1, 48, 20, 1, 1, 4, 0, 140, 80, 500,
         "last.txt"},
        // Beyond the number types: an A that would wrap round to a negative
        // one stays at the largest int, an infinite thickness reads as missing.
        {"numbers beyond their types", "99999999999 20 140 80 1 1 4 1e999 0 big.txt\n", 1, 2147483647, 20, 1, 1, 4,
         0, 140, 80, -777, "big.txt"},
        {"the name ends at a blank; the rest is not read", "48 20 140 80 1 1 4 500 0 a.txt more\r\n", 1, 48, 20, 1,
         1, 4, 0, 140, 80, 500, "a.txt"},
        // Bad lines keep the fields before the failing one (which holds its
        // value when it was there, -777 when not) and the old name.
        {"a blank line", "\n", -3, -777, 999, 999, 999, 999, 999, 999, 999, 999, "kept"},
        {"a blank before the comment mark", " !x\n", -3, 0, 999, 999, 999, 999, 999, 999, 999, 999, "kept"},
        {"the energy ends the line", "48 20 140\n", -5, 48, 20, 999, 999, 999, 999, 140, 999, 999, "kept"},
        {"the thickness ends the line", "48 20 140 80 1 1 4 500\n", -10, 48, 20, 1, 1, 4, 999, 140, 80, 500, "kept"},
        {"nine fields without a name", "48 20 140 80 1 1 4 500 0\n", -11, 48, 20, 1, 1, 4, 0, 140, 80, 500, "kept"},
        {"nine fields and separators", "48 20 140 80 1 1 4 500 0 ,, \n", -11, 48, 20, 1, 1, 4, 0, 140, 80, 500,
         "kept"},
        // Comments leave the record alone.
        {"a comment", "! A Z E\n", 0, 999, 999, 999, 999, 999, 999, 999, 999, 999, "kept"},
        {"a comment after a semicolon", ";48 20\n", 0, 999, 999, 999, 999, 999, 999, 999, 999, 999, "kept"},
        {"the end of the file", "", -1, 999, 999, 999, 999, 999, 999, 999, 999, 999, "kept"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BatchBeamRecord r = Marked();
        EXPECT_EQ(ReadOne(c.line, r), c.code);
        EXPECT_EQ(r.A, c.A);
        EXPECT_EQ(r.Z, c.Z);
        EXPECT_EQ(r.energy, c.energy);
        EXPECT_EQ(r.intensity, c.intensity);
        EXPECT_EQ(r.intensityUnit, c.unit);
        EXPECT_EQ(r.targetAtoms, c.atoms);
        EXPECT_EQ(r.targetZ, c.targetZ);
        EXPECT_EQ(r.thickness, c.thickness);
        EXPECT_EQ(r.reaction, c.reaction);
        EXPECT_EQ(r.text.toStdString(), c.text);
    }
}

TEST(BatchBeamList, NoDeviceIsTheEnd)
{
    BatchBeamRecord r;
    EXPECT_EQ(ReadBatchBeamLine(nullptr, r), -1);
}

TEST(BatchBeamList, LongLinesAreReadInPieces)
{
    // 601 characters: the first 509 make one line (a beam whose name is cut),
    // the other 92 another (a bad one).
    const std::string line = "48 20 140 80 1 1 4 500 0 " + std::string(575, 'x') + "\n";
    QByteArray bytes = QByteArray::fromStdString(line);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BatchBeamRecord r;
    EXPECT_EQ(ReadBatchBeamLine(&buffer, r), 1);
    EXPECT_EQ(r.text.size(), 101);
    EXPECT_EQ(ReadBatchBeamLine(&buffer, r), -3);
    EXPECT_EQ(r.A, -777); // the rest starts with the word "xxx..."
    EXPECT_EQ(ReadBatchBeamLine(&buffer, r), -1);
}

TEST(BatchBeamList, CountingAndTakingAList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.batch");
    WriteText(path, "! beams of the week\n"
                    "48 20 140 80 1 1 4 500 0 ca48.txt\n"
                    "; krypton\n"
                    "78 36 100 10 1 1 4 300 0 kr78.txt\n"
                    "48 20 140\n"
                    "238 92 345 1 1 1 4 1000 0 u238.txt");
    const BatchBeamCount count = CountBatchBeams(path);
    EXPECT_TRUE(count.opened);
    EXPECT_EQ(count.beams, 3);
    EXPECT_EQ(count.comments, 2);
    EXPECT_EQ(count.bad, 1);

    // Fewer wanted: the first ones; more wanted than the list holds: those it holds.
    const QList<BatchBeamRecord> two = TakeBatchBeams(path, 2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[1].text, "kr78.txt");
    const QList<BatchBeamRecord> all = TakeBatchBeams(path, 5);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[2].A, 238);
    EXPECT_EQ(all[2].text, "u238.txt");

    const BatchBeamCount absent = CountBatchBeams(dir.filePath("absent.batch"));
    EXPECT_FALSE(absent.opened);
    EXPECT_EQ(absent.beams, 0);
    EXPECT_TRUE(TakeBatchBeams(dir.filePath("absent.batch"), 3).isEmpty());
}
