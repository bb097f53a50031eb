// User cross-section files, differential cross sections and the date helpers.
#include "core/crosssections/differential_cs.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/distribution2.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"

#include "tests/support/message_recorder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

class CrossSectionTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    bool ownsOptions = false;
    int savedReaction = 0;
    void SetUp() override
    {
        ownsOptions = OptionsRecord == nullptr;
        if (ownsOptions) OptionsRecord = new OptionsRecordType();
        savedReaction = OptionsRecord->Reaction;
        OptionsRecord->Reaction = 5;
    }
    void TearDown() override
    {
        OptionsRecord->Reaction = savedReaction;
        if (ownsOptions) {
            delete OptionsRecord;
            OptionsRecord = nullptr;
        }
    }
    QByteArray Path(const char *name) const { return dir.filePath(name).toLocal8Bit(); }
};

} // namespace

TEST_F(CrossSectionTest, ReadingLinesOfAFile)
{
    WriteText(dir.filePath("a.cs"), "! first comment\n"
                                    "6 6 12.5\n"        // default code (option "Reaction" = 5), error 0
                                    "7 7 12.5 1.2 R3\n" // error 1.2, code 3
                                    "8 8 12.5 R3\n"     // the code letter is read as the error: -777
                                    "9 9 12.5 R9\n"     // no digit 0..7: the default code, error -777
                                    "16 16 12.5 R8\n"   // the same
                                    "14 14 2 R11\n"     // code 11 as the list writes it, not 1
                                    "15 15 2 R12\n"     // the digit after R: code 1
                                    "10 10 -1 R1\n"     // negative cross section: ignored
                                    "11 -1 3 R1\n"      // N < 0: ignored
                                    "12 12\n"           // no cross section: ignored
                                    "! second comment\n"
                                    "13 13 4 0.5 r2\n"); // lower-case r
    CrossSectionList list;
    EXPECT_EQ(list.Load(), -1); // no file name
    list.SetFileName(Path("a.cs").constData(), nullptr);
    ASSERT_EQ(list.Load(), 1);
    ASSERT_EQ(list.count, 8);
    struct Case
    {
        int Z, N, code;
        double cs, error;
    };
    for (const Case &c : {Case{6, 6, 5, 12.5, 0}, Case{7, 7, 3, 12.5, 1.2}, Case{8, 8, 3, 12.5, -777},
                          Case{9, 9, 5, 12.5, -777}, Case{16, 16, 5, 12.5, -777}, Case{13, 13, 2, 4, 0.5},
                          Case{14, 14, 11, 2, -777}, Case{15, 15, 1, 2, -777}}) {
        const Celement nucleus(c.Z, c.N);
        EXPECT_DOUBLE_EQ(list.CrossSection(nucleus, c.code), c.cs) << c.Z;
        EXPECT_DOUBLE_EQ(list.CrossSectionError(nucleus, c.code), c.error) << c.Z;
    }
    EXPECT_EQ(list.CrossSection(Celement(10, 10), -1), -777);
    EXPECT_EQ(list.Find(Celement(6, 6), 4), -777);
    EXPECT_EQ(list.Find(Celement(6, 6), -1), 0);
    EXPECT_STREQ(list.comment, "! first comment\r\n! second comment  "); // the last CR LF blanked

    // Loading again replaces entries of the same nucleus and code; entries
    // not in the file stay.
    list.Set(Celement(50, 70), 3.0, 0.1, 1);
    WriteText(dir.filePath("a.cs"), "6 6 1.5 R5\n");
    ASSERT_EQ(list.Load(), 1);
    EXPECT_EQ(list.count, 9);
    EXPECT_DOUBLE_EQ(list.CrossSection(Celement(6, 6), 5), 1.5);
    EXPECT_DOUBLE_EQ(list.CrossSection(Celement(50, 70), 1), 3.0);

    // Mode 2 reads two numbers after the code, the excitation window (low,
    // high); one alone drops the line, and so does a reversed window.
    WriteText(dir.filePath("b.cs"),
              "20 20 7 R1 0.25 0.5\n21 21 7 R1 0.5\n22 22 7 R10 0.75 1.5\n23 23 7 R1 0.5 0.25\n");
    CrossSectionList two;
    two.SetFileName(Path("b.cs").constData(), nullptr);
    ASSERT_EQ(two.Load(2), 1);
    ASSERT_EQ(two.count, 2);
    EXPECT_DOUBLE_EQ(two.entries[0]->extra[0], 0.25);
    EXPECT_DOUBLE_EQ(two.entries[0]->extra[1], 0.5);
    EXPECT_EQ(two.entries[1]->reactionCode, 10);
    EXPECT_DOUBLE_EQ(two.entries[1]->extra[0], 0.75);
    EXPECT_DOUBLE_EQ(two.entries[1]->extra[1], 1.5);

    CrossSectionList missing;
    missing.SetFileName(Path("none.cs").constData(), nullptr);
    EXPECT_EQ(missing.Load(), -2);
}

TEST_F(CrossSectionTest, WritingAndEditing)
{
    CrossSectionList list;
    EXPECT_EQ(list.Save(), -1);
    EXPECT_EQ(list.Set(Celement(6, 6), 12.5, 0, 3), 1);
    EXPECT_EQ(list.Set(Celement(8, 8), 1.25e-3, 2e-4, 0), 2);
    EXPECT_EQ(list.Set(Celement(6, 6), 12.5, 0, 3), 0); // existing entry: its index
    ASSERT_EQ(list.Save(Path("out.cs").constData(), nullptr), 1);
    EXPECT_EQ(ReadText(dir.filePath("out.cs")), "6 6     12.5 R3\n8 8  0.00125   0.0002 R0");
    // A copy under another name: the list keeps its own file and comment.
    EXPECT_EQ(list.fileName, nullptr);
    EXPECT_EQ(list.Save(), -1);
    list.SetFileName(Path("own.cs").constData(), "! own\r\n");
    ASSERT_EQ(list.Save(Path("copy.cs").constData(), "copy"), 1);
    EXPECT_STREQ(list.fileName, Path("own.cs").constData());
    EXPECT_STREQ(list.comment, "! own\r\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("own.cs")));
    ASSERT_EQ(list.Save(), 1);
    EXPECT_EQ(ReadText(dir.filePath("own.cs")).substr(0, 6), "! own\r");
    list.SetFileName(nullptr, nullptr);

    // The comment gets its '!' marks; the file reads back the same.
    ASSERT_EQ(list.Save(Path("c.cs").constData(), "made by hand\n! checked"), 1);
    EXPECT_EQ(ReadText(dir.filePath("c.cs")),
              "!made by hand\n! checked\n6 6     12.5 R3\n8 8  0.00125   0.0002 R0");
    CrossSectionList back;
    back.SetFileName(Path("c.cs").constData(), nullptr);
    ASSERT_EQ(back.Load(), 1);
    ASSERT_EQ(back.count, 2);
    EXPECT_DOUBLE_EQ(back.CrossSection(Celement(8, 8), 0), 1.25e-3);
    EXPECT_DOUBLE_EQ(back.CrossSectionError(Celement(8, 8), 0), 2e-4);
    EXPECT_EQ(ReadText(dir.filePath("c.cs")).substr(0, 14), "!made by hand\n");
    EXPECT_EQ(list.Save(dir.filePath("no/dir/x.cs").toLocal8Bit().constData(), nullptr), -2);

    // Removal: the last entry takes the freed place; a negative code removes
    // every entry of the nucleus.
    list.Set(Celement(6, 6), 2.0, 0, 1);
    list.Set(Celement(10, 10), 2.0, 0, 1);
    EXPECT_EQ(list.count, 4);
    EXPECT_EQ(list.FindOtherCode(Celement(6, 6), 3), 2);
    EXPECT_EQ(list.Remove(Celement(8, 8), 0), 1);
    EXPECT_EQ(list.entries[1]->Z, 10);
    EXPECT_EQ(list.Remove(Celement(8, 8), 0), 0);
    EXPECT_EQ(list.Remove(Celement(6, 6), -1), 1);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0]->Z, 10);
    list.Clear();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.CrossSectionAt(0), -777);
}

// A nucleus given twice for one reaction: the later line's value stays.
// With the replace switch the earlier entry is removed first (the last entry
// takes its place and the new one is appended); without it the entry is
// updated where it stands. Other reactions of the nucleus are other rows.
TEST_F(CrossSectionTest, ALaterLineOfTheSameNucleusAndReactionReplacesTheEarlier)
{
    WriteText(dir.filePath("twice.cs"), "6 6 12.5 R1\n7 7 2 R1\n6 6 99 R1\n6 6 4 R2\n");
    for (int replace : {1, 0}) {
        SCOPED_TRACE(replace);
        CrossSectionList list;
        list.AppendOverwrite = replace;
        list.Set(Celement(50, 70), 3.0, 0.1, 1);
        list.SetFileName(Path("twice.cs").constData(), nullptr);
        int taken = 0;
        ASSERT_EQ(list.Load(0, &taken), 1);
        EXPECT_EQ(taken, 4);
        ASSERT_EQ(list.count, 4);
        EXPECT_DOUBLE_EQ(list.CrossSection(Celement(6, 6), 1), 99);
        EXPECT_DOUBLE_EQ(list.CrossSection(Celement(6, 6), 2), 4);
        EXPECT_DOUBLE_EQ(list.CrossSection(Celement(50, 70), 1), 3.0);
        EXPECT_EQ(list.Find(Celement(6, 6), 1), replace ? 2 : 1);
        EXPECT_EQ(list.entries[1]->Z, replace ? 7 : 6);
    }
}

// At 9999 entries the list takes nothing more, not even a new value for an
// entry it holds: Set and AttachDiffCS answer -2 and the entry keeps its value.
TEST_F(CrossSectionTest, AFullListRefusesNewAndExistingEntries)
{
    CrossSectionList list;
    for (int i = 0; i < CrossSectionList::Capacity; ++i)
        ASSERT_EQ(list.Set(Celement(1 + i / 400, i % 400), 1, 0, 0), i + 1);
    EXPECT_EQ(list.Set(Celement(100, 100), 1, 0, 0), -2);
    EXPECT_EQ(list.Set(Celement(1, 0), 7, 0, 0), -2);
    EXPECT_DOUBLE_EQ(list.CrossSection(Celement(1, 0), 0), 1);
    DiffCS diff;
    WriteText(dir.filePath("iso.dat"), "0 1\n90 1\n180 1\n");
    ASSERT_GT(diff.Load(Path("iso.dat").constData()), 0);
    EXPECT_EQ(list.AttachDiffCS(Celement(1, 0), 0, &diff), -2);
    EXPECT_EQ(list.DiffCSAt(0), nullptr);
    EXPECT_EQ(list.count, CrossSectionList::Capacity);
}

// Lines whose numbers cannot name a nucleus or a cross section (reduced from
// fuzzed files: a Z of 7.6e30 once went through an int conversion outside its
// range) are skipped like any unreadable line, in both modes; the good
// lines around them are read.
TEST_F(CrossSectionTest, LinesWithNumbersOutOfRangeAreSkipped)
{
    const char *bad[] = {"7.6e30 6 1", "6 7.6e30 1", "-7.6e30 6 1", "201 6 1",  "6 501 1",
                         "-nan 6 1",   "6 -nan 1",   "6 6 -nan",    "6 6 1e999"};
    for (int mode : {0, 2}) {
        for (const char *line : bad) {
            SCOPED_TRACE(line);
            WriteText(dir.filePath("bad.cs"),
                      std::string("2 2 1 R1 0 0\n") + line + " R1 0 0\n3 3 1 R1 0 0\n");
            CrossSectionList list;
            list.SetFileName(Path("bad.cs").constData(), nullptr);
            ASSERT_EQ(list.Load(mode), 1);
            ASSERT_EQ(list.count, 2);
            EXPECT_EQ(list.entries[0]->Z, 2);
            EXPECT_EQ(list.entries[1]->Z, 3);
        }
    }
    // An error that is not a number counts as unknown (0).
    WriteText(dir.filePath("err.cs"), "6 6 5 -nan R1\n");
    CrossSectionList list;
    list.SetFileName(Path("err.cs").constData(), nullptr);
    ASSERT_EQ(list.Load(), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.CrossSectionError(Celement(6, 6), 1), 0);
}

TEST_F(CrossSectionTest, DifferentialCrossSections)
{
    // Isotropic 1 mb/sr over 0..180 degrees: 4 pi mb.
    WriteText(dir.filePath("iso.dat"), "! my data\n; second comment\n0 1\n45 1\n90 1\n135 1\n180 1\n");
    DiffCS iso;
    EXPECT_EQ(iso.AngularDistribution(), nullptr);
    EXPECT_EQ(iso.Load(nullptr), -1);
    EXPECT_EQ(iso.Load(Path("none.dat").constData()), -2);
    int comments = 0, points = 0, lines = 0;
    ASSERT_EQ(iso.Load(Path("iso.dat").constData(), &comments, &points, &lines), 5);
    EXPECT_EQ(comments, 2);
    EXPECT_EQ(points, 5);
    EXPECT_EQ(lines, 7);
    EXPECT_STREQ(iso.comment, " my data");
    EXPECT_STREQ(iso.fileName, "iso.dat");
    EXPECT_NEAR(iso.total, 4 * M_PI, 1e-6);
    ASSERT_NE(iso.AngularDistribution(), nullptr);
    EXPECT_EQ(iso.dTheta->n, 1800);
    // dCS/dTheta at 90 degrees: 2 pi sin(90) x 1 mb/sr.
    EXPECT_NEAR(iso.dTheta->values[900], 2 * M_PI, 1e-9);

    // Points from 10 to 170 degrees, unordered, with bad lines skipped: the
    // table is completed at 0 and 180 by extrapolation.
    WriteText(dir.filePath("part.dat"), "170 2\n10 2\n90 2\n185 4\n-5 1\n50 -1\n-nan 1\n60 -nan\n70 1e999\n");
    DiffCS part;
    ASSERT_EQ(part.Load(Path("part.dat").constData()), 3);
    ASSERT_NE(part.dOmega, nullptr);
    EXPECT_EQ(part.dOmega->n, 4); // 5 points
    EXPECT_EQ(part.dOmega->x[0], 0);
    EXPECT_EQ(part.dOmega->x[4], 180);
    EXPECT_DOUBLE_EQ(part.dOmega->values[0], 2);
    EXPECT_DOUBLE_EQ(part.dOmega->values[4], 2);
    EXPECT_NEAR(part.total, 8 * M_PI, 1e-6);

    // A copy carries the table but builds its own angular table.
    DiffCS copy(part);
    EXPECT_EQ(copy.dTheta, nullptr);
    EXPECT_DOUBLE_EQ(copy.total, part.total);
    EXPECT_STREQ(copy.fileName, "part.dat");

    WriteText(dir.filePath("empty.dat"), "! nothing\n");
    DiffCS empty;
    EXPECT_EQ(empty.Load(Path("empty.dat").constData()), 0);
    EXPECT_EQ(empty.dOmega, nullptr);
    EXPECT_EQ(empty.AngularDistribution(), nullptr);

    // Attached to a user cross section.
    CrossSectionList list;
    EXPECT_EQ(list.AttachDiffCS(Celement(6, 6), 2, nullptr), -1);
    EXPECT_EQ(list.AttachDiffCS(Celement(6, 6), 2, &iso), 1);
    EXPECT_NEAR(list.CrossSectionAt(0), 4 * M_PI, 1e-6);
    list.Set(Celement(7, 7), 1, 0, 2);
    EXPECT_EQ(list.Count(-1, 2), 1);
    EXPECT_EQ(list.Count(-1, 1), 1);
    EXPECT_EQ(list.Count(2, 0), 2);
    EXPECT_EQ(list.SetDiffCS(1, &part), 1);
    EXPECT_NEAR(list.CrossSectionAt(1), 8 * M_PI, 1e-6);
    EXPECT_EQ(list.Count(-1, 2), 2);
    EXPECT_EQ(list.SetDiffCS(2, &part), -1);
    EXPECT_EQ(list.SetDiffCS(0, nullptr), -2);
    EXPECT_EQ(list.AttachDiffCS(Celement(6, 6), 2, &part), 0); // existing: its index
    EXPECT_NEAR(list.CrossSection(Celement(6, 6), 2), 8 * M_PI, 1e-6);
}

TEST(Dates, DayNumbersAndTexts)
{
    EXPECT_EQ(DayNumber(QDate(1900, 1, 1)), 1);
    // Days from 1 January 1900 to 1 January 2000: 100 x 365 + 24 leap days = 36524.
    EXPECT_EQ(DayNumber(QDate(2000, 1, 1)), 36525);
    for (QDate d(1901, 3, 1); d < QDate(2099, 12, 31); d = d.addDays(1)) {
        ASSERT_EQ(DateFromDayNumber(DayNumber(d)), d);
        ASSERT_EQ(DayNumber(d.addDays(1)), DayNumber(d) + 1) << d.toString().toStdString();
    }
    EXPECT_EQ(DateFromText("05-03-2021"), QDate(2021, 3, 5));
    EXPECT_EQ(FormatDate(QDate(2021, 3, 5)), "05-03-2021");
    char buffer[16];
    EXPECT_STREQ(FormatDateWithMonthName(buffer, "05-03-2021"), "05-MAR-2021");
    EXPECT_EQ(ShiftDate(QDate(2021, 3, 5), 30, false), QDate(2021, 4, 4));
    EXPECT_EQ(ShiftDate(QDate(2001, 1, 1), 1, true), QDate::currentDate().addDays(2));
}
