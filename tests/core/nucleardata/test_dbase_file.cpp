// The dBASE table file: tables written byte by byte here after the public
// dBASE III layout (32-byte header, 32-byte field descriptors, 0x0D, records
// with a deletion-flag byte, 0x1A) are read, edited, ordered and packed.
#include "core/nucleardata/dbase_file.h"

#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct FieldSpec
{
    const char *name;
    char type;
    uint8_t length;
    uint8_t decimals;
};

// Builds a dBASE III file: header, descriptors, terminator, records (each
// given without its deletion flag, which is written as a blank), end byte.
std::string MakeTable(const std::vector<FieldSpec> &fields, const std::vector<std::string> &records,
                      uint8_t version = 0x03, uint8_t year = 116, uint8_t month = 5, uint8_t day = 17)
{
    uint16_t recordLength = 1;
    for (const auto &f : fields) recordLength += f.length;
    const uint16_t headerLength = uint16_t(32 * fields.size() + 33);
    std::string b(32, '\0');
    b[0] = char(version);
    b[1] = char(year);
    b[2] = char(month);
    b[3] = char(day);
    const uint32_t n = uint32_t(records.size());
    for (int i = 0; i < 4; ++i) b[4 + i] = char((n >> (8 * i)) & 0xFF);
    b[8] = char(headerLength & 0xFF);
    b[9] = char(headerLength >> 8);
    b[10] = char(recordLength & 0xFF);
    b[11] = char(recordLength >> 8);
    for (const auto &f : fields) {
        std::string d(32, '\0');
        std::memcpy(&d[0], f.name, std::strlen(f.name));
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        b += d;
    }
    b += '\x0D';
    for (const auto &r : records) {
        std::string rec = " " + r;
        rec.resize(recordLength, ' ');
        b += rec;
    }
    b += '\x1A';
    return b;
}

void WriteFile(const QString &path, const std::string &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
}

std::string ReadFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray a = f.readAll();
    return std::string(a.constData(), size_t(a.size()));
}

// KEY N 6, NAME C 5, DATE D 8: record length 1 + 19 = 20.
const std::vector<FieldSpec> kFields = {{"KEY", 'N', 6, 0}, {"NAME", 'C', 5, 0}, {"DATE", 'D', 8, 0}};

std::string Rec(const char *key, const char *name, const char *date = "20160101")
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%6s%-5s%8s", key, name, date);
    return buf;
}

std::vector<uint32_t> Keys(DBaseFile &t)
{
    std::vector<uint32_t> keys;
    for (uint32_t i = 1; i <= t.recordCount; ++i) {
        EXPECT_EQ(t.GoToRecord(i), 0);
        keys.push_back(t.CurrentKey());
    }
    return keys;
}

class DBaseFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString Path(const char *name) const { return dir.path() + "/" + name; }
};

} // namespace

TEST_F(DBaseFileTest, ReadsHandMadeHeaderAndFields)
{
    WriteFile(Path("t.dbf"), MakeTable(kFields, {Rec("1001", "AB"), Rec("2002", "CDE", "19991231")}));
    DBaseFile t(Path("t.dbf"));
    ASSERT_EQ(t.Open(), 0);
    EXPECT_EQ(t.state, 1u);
    EXPECT_EQ(t.openMode, 2u);
    EXPECT_EQ(t.version, 3);
    EXPECT_EQ(t.year, 16); // stored 116 is read as 16
    EXPECT_EQ(t.month, 5);
    EXPECT_EQ(t.day, 17);
    EXPECT_EQ(t.recordCount, 2u);
    EXPECT_EQ(t.headerLength, 32 * 3 + 33);
    EXPECT_EQ(t.recordLength, 20);
    ASSERT_EQ(t.fieldCount, 3);
    EXPECT_STREQ(t.descriptors[1].name, "NAME");
    EXPECT_EQ(t.descriptors[2].offset, 1u + 6 + 5);
    EXPECT_EQ(t.currentRecord, 1u);

    char text[64];
    EXPECT_EQ(t.GetField(1, text), 'N');
    EXPECT_STREQ(text, "  1001");
    EXPECT_EQ(t.GetField(2, text), 'C');
    EXPECT_STREQ(text, "AB   "); // blanks kept
    ASSERT_EQ(t.GoToRecord(2), 0);
    EXPECT_EQ(t.GetField(3, text), 'D');
    DBaseDateToText(text);
    EXPECT_STREQ(text, "12/31/99");
    EXPECT_EQ(t.GetField(0, text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(t.GetField(4, text), 0);
    EXPECT_EQ(t.SetField(4, "x"), 0);
}

TEST_F(DBaseFileTest, DateTextAndErrorReport)
{
    char date[12] = "20160704";
    DBaseDateToText(date);
    EXPECT_STREQ(date, "07/04/116");
    char blank[12] = " 0000000";
    DBaseDateToText(blank);
    EXPECT_STREQ(blank, "  /  /  ");
    EXPECT_EQ(ReportDBaseError(8, "x"), "Error opening file:Not enough memory.\n");
    EXPECT_EQ(ReportDBaseError(11, "a.dbf"), "Error opening file:File a.dbf is not a dBASE III file");
    EXPECT_EQ(ReportDBaseError(2, "a.dbf"), "Error opening file:Can not open file a.dbf");
    EXPECT_EQ(ReportDBaseError(105, "a.dbf"), "Error opening file:");
}

TEST_F(DBaseFileTest, BadFilesGiveCodesNotCrashes)
{
    struct Case
    {
        const char *what;
        std::string bytes;
        int code;
    };
    std::string memo = MakeTable(kFields, {Rec("1", "A")}, 0x83);
    std::string monthZero = MakeTable(kFields, {Rec("1", "A")}, 0x03, 116, 0);
    std::string dbase4 = MakeTable(kFields, {Rec("1", "A")}, 0x04);
    // Header claims 3 records of 200 bytes and 255 fields but the file ends early.
    std::string truncated = MakeTable(kFields, {Rec("1", "A")});
    truncated[4] = 3;
    truncated[8] = char(0xFF);
    truncated[9] = char(0x1F);
    truncated[10] = char(200);
    const std::vector<Case> cases = {
        {"version 0x83 opens", memo, 0},
        {"month 0", monthZero, 11},
        {"version 4", dbase4, 11},
        {"empty file", std::string(), 11},
        {"short header", std::string("\x03\x10\x01", 3), 11},
        {"text file", std::string("Z A value\n1 2 3\n"), 11},
        {"header claims more than the file holds", truncated, 11},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("bad.dbf"), c.bytes);
        DBaseFile t(Path("bad.dbf"));
        EXPECT_EQ(t.Open(), c.code);
        if (c.code != 0) {
            EXPECT_EQ(t.state, 0u);
            EXPECT_EQ(t.file, nullptr);
            continue;
        }
        // Whatever the header claims, reads stay inside the buffer.
        char text[300];
        for (int i = 0; i <= t.fieldCount + 1; ++i) t.GetField(i, text);
        for (uint32_t r = 0; r <= t.recordCount + 1; ++r) t.GoToRecord(r);
    }
    DBaseFile missing(Path("none.dbf"));
    EXPECT_EQ(missing.Open(), 2);
    EXPECT_EQ(missing.openMode, 0u);

    WriteFile(Path("m.dbf"), memo);
    DBaseFile m(Path("m.dbf"));
    ASSERT_EQ(m.Open(), 0);
    ASSERT_EQ(m.DumpStructure(Path("m.txt")), 1);
    const std::string dump = ReadFile(Path("m.txt"));
    EXPECT_NE(dump.find("Version:           dBASE III with Memo file\n"), std::string::npos);
    EXPECT_NE(dump.find("Updated:           05/17/16\n"), std::string::npos);
    EXPECT_NE(dump.find("  2 NAME         C    5     0\n"), std::string::npos);
    EXPECT_EQ(m.DumpStructure(dir.path() + "/no/such/dir.txt"), -1);
}

TEST_F(DBaseFileTest, RecordNumbersOutOfRange)
{
    WriteFile(Path("t.dbf"), MakeTable(kFields, {Rec("1", "A"), Rec("2", "B")}));
    DBaseFile t(Path("t.dbf"));
    ASSERT_EQ(t.Open(), 0);
    EXPECT_EQ(t.GoToRecord(0), 105);
    EXPECT_EQ(t.GoToRecord(3), 105);
    EXPECT_EQ(t.WriteRecord(3), 105);
    EXPECT_EQ(t.currentRecord, 1u);
    EXPECT_EQ(t.WriteRecord(0), 0);
    EXPECT_EQ(t.currentRecord, 0u);
    EXPECT_EQ(t.state, 1u); // nothing written
}

TEST_F(DBaseFileTest, EmptyTableOpensWithoutCurrentRecord)
{
    WriteFile(Path("e.dbf"), MakeTable(kFields, {}));
    DBaseFile t(Path("e.dbf"));
    ASSERT_EQ(t.Open(), 0);
    EXPECT_EQ(t.recordCount, 0u);
    EXPECT_EQ(t.currentRecord, 0u);
}

TEST_F(DBaseFileTest, EditAppendCloseRoundTrip)
{
    const std::string original = MakeTable(kFields, {Rec("1001", "AB")});
    WriteFile(Path("t.dbf"), original);
    {
        DBaseFile t(Path("t.dbf"));
        ASSERT_EQ(t.Open(), 0);
        EXPECT_EQ(t.SetField(2, "XY"), 5);
        char text[16];
        t.GetField(2, text);
        EXPECT_STREQ(text, "XY   ");
        EXPECT_EQ(t.SetField(2, "TOOLONGTEXT"), 5);
        t.GetField(2, text);
        EXPECT_STREQ(text, "TOOLO");
        ASSERT_EQ(t.WriteRecord(1), 0);
        EXPECT_EQ(t.state, 2u);
        t.BlankRecord();
        EXPECT_EQ(t.recordBuffer[0], ' ');
        t.SetField(1, "2002");
        t.SetField(2, "NEW");
        t.SetField(3, "20260101");
        ASSERT_EQ(t.AppendRecord(), 0);
        EXPECT_EQ(t.recordCount, 2u);
        EXPECT_EQ(t.currentRecord, 2u);
        EXPECT_EQ(t.Close(), 1);
        EXPECT_EQ(t.state, 0u);
    }
    const std::string bytes = ReadFile(Path("t.dbf"));
    const size_t header = 32 * 3 + 33;
    ASSERT_EQ(bytes.size(), header + 2 * 20 + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_EQ(uint8_t(bytes[4]), 2);
    // The date of the last update: today, year from 1900 reduced by 100.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(uint8_t(bytes[1]), (today.year() - 1900) % 256 % 100);
    EXPECT_EQ(uint8_t(bytes[2]), today.month());
    EXPECT_EQ(uint8_t(bytes[3]), today.day());
    EXPECT_EQ(bytes.substr(header, 20), " " + Rec("1001", "TOOLO"));
    EXPECT_EQ(bytes.substr(header + 20, 20), std::string(" 2002  NEW  20260101")); // texts left-aligned
    // Reserved header bytes and descriptors are left as they were.
    EXPECT_EQ(bytes.substr(12, header - 12), original.substr(12, header - 12));

    // A second edit writes its end byte at the end of the file, behind the
    // first one; the records are counted from the header and stay as they were.
    DBaseFile t(Path("t.dbf"));
    ASSERT_EQ(t.Open(), 0);
    ASSERT_EQ(t.WriteRecord(1), 0);
    t.Close();
    const std::string again = ReadFile(Path("t.dbf"));
    EXPECT_EQ(again.size(), header + 2 * 20 + 2);
    EXPECT_EQ(again.substr(header + 2 * 20), std::string("\x1A\x1A"));
    ASSERT_EQ(t.Open(), 0);
    EXPECT_EQ(Keys(t), (std::vector<uint32_t>{1001, 2002}));
}

namespace {
// Opens files as the system does for a table without write permission:
// reading only. The permission bits alone do not show it to a program that
// runs as root, which may write any file.
FILE *OpenWithoutWriting(const char *path, const char *mode)
{
    if (std::strchr(mode, '+') || std::strchr(mode, 'w') || std::strchr(mode, 'a')) {
        errno = EACCES;
        return nullptr;
    }
    return std::fopen(path, mode);
}
} // namespace

// A table that may only be read opens in mode 1, reads its records and refuses
// to delete a record; the file stays as it was.
TEST_F(DBaseFileTest, ReadOnlyFileOpensInModeOne)
{
    WriteFile(Path("r.dbf"), MakeTable(kFields, {Rec("1", "A"), Rec("2", "B")}));
    const std::string before = ReadFile(Path("r.dbf"));
    QFile::setPermissions(Path("r.dbf"), QFile::ReadOwner);
    DBaseOpenFile = OpenWithoutWriting;
    DBaseFile t(Path("r.dbf"));
    const int opened = t.Open();
    const uint32_t mode = t.openMode;
    const uint32_t records = t.recordCount;
    const int gone = t.GoToRecord(1) == 0 ? t.DeleteCurrentRecord() : 99;
    t.Close();
    DBaseOpenFile = std::fopen;
    ASSERT_EQ(opened, 0);
    EXPECT_EQ(mode, 1u);
    EXPECT_EQ(records, 2u);
    EXPECT_EQ(gone, -1);
    EXPECT_EQ(ReadFile(Path("r.dbf")), before);
}

TEST_F(DBaseFileTest, MoveRecordInOrder)
{
    struct Case
    {
        const char *what;
        std::vector<const char *> keys;
        uint32_t current;
        const char *newKey; // key given to the current record before the move
        std::vector<uint32_t> expected;
        uint32_t expectedCurrent;
    };
    const std::vector<Case> cases = {
        {"smallest key last moves to first", {"20", "30", "40", "50"}, 4, "10", {10, 20, 30, 40}, 1},
        {"largest key first moves to last", {"20", "30", "40", "50"}, 1, "60", {30, 40, 50, 60}, 4},
        {"middle record downward", {"10", "20", "30", "40", "50"}, 2, "45", {10, 30, 40, 45, 50}, 4},
        {"middle record upward", {"10", "20", "30", "40", "50"}, 4, "15", {10, 15, 20, 30, 50}, 2},
        {"equal keys are passed downward", {"10", "20", "30", "30", "40"}, 2, "30", {10, 30, 30, 30, 40}, 4},
        {"in place stays", {"10", "20", "30"}, 2, "20", {10, 20, 30}, 2},
        {"one record", {"10"}, 1, "99", {10}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> recs;
        for (const char *k : c.keys) recs.push_back(Rec(k, "R"));
        WriteFile(Path("o.dbf"), MakeTable(kFields, recs));
        DBaseFile t(Path("o.dbf"));
        ASSERT_EQ(t.Open(), 0);
        ASSERT_EQ(t.GoToRecord(c.current), 0);
        t.SetField(1, c.newKey);
        t.SetField(2, "MOVED");
        ASSERT_EQ(t.MoveRecordInOrder(), 0);
        EXPECT_EQ(t.currentRecord, c.expectedCurrent);
        char text[16];
        t.GetField(2, text);
        EXPECT_STREQ(text, "MOVED");
        EXPECT_EQ(Keys(t), c.expected);
    }
}

TEST_F(DBaseFileTest, PackKeepsPositiveKeysOnly)
{
    WriteFile(Path("p.dbf"), MakeTable(kFields, {Rec("0", "Z"), Rec("-5", "N"), Rec("1001", "K")}));
    DBaseFile t(Path("p.dbf"));
    ASSERT_EQ(t.Open(), 0);
    EXPECT_EQ(t.PackedCopyPath(), Path("p.db1"));
    ASSERT_EQ(t.Pack(), 0);
    EXPECT_EQ(t.state, 1u); // the table itself stays open and unchanged
    EXPECT_EQ(t.currentRecord, 3u);
    DBaseFile packed(Path("p.db1"));
    ASSERT_EQ(packed.Open(), 0);
    ASSERT_EQ(packed.recordCount, 1u);
    EXPECT_EQ(packed.CurrentKey(), 1001u);
    char text[16];
    packed.GetField(2, text);
    EXPECT_STREQ(text, "K    ");
    EXPECT_EQ(packed.headerLength, 32 * 3 + 33);
    EXPECT_EQ(packed.recordLength, 20);

    DBaseFile noExt(dir.path() + "/dir.x/table");
    EXPECT_EQ(noExt.PackedCopyPath(), dir.path() + "/dir.x/table.db1");
    DBaseFile copy(dir.path() + "/missing/c.dbf");
    EXPECT_EQ(t.CreateEmptyCopy(copy), 2);
}

TEST_F(DBaseFileTest, DeleteCurrentRecordReplacesTheFile)
{
    WriteFile(Path("d.dbf"), MakeTable(kFields, {Rec("1", "A"), Rec("2", "B"), Rec("3", "C")}));
    DBaseFile t(Path("d.dbf"));
    ASSERT_EQ(t.Open(), 0);
    ASSERT_EQ(t.GoToRecord(2), 0);
    ASSERT_EQ(t.DeleteCurrentRecord(), 0);
    EXPECT_EQ(t.state, 1u);
    EXPECT_EQ(t.recordCount, 2u);
    EXPECT_EQ(Keys(t), (std::vector<uint32_t>{1, 3}));
    EXPECT_FALSE(QFile::exists(Path("d.db1")));
}

// A table cut off inside its records (a failed copy, a full disk) is
// refused instead of read past its end; the report names the file.
TEST_F(DBaseFileTest, TruncatedTableIsRefusedAndNamed)
{
    const std::string whole = MakeTable(kFields, {Rec("1", "A"), Rec("2", "B"), Rec("3", "C")});
    const size_t header = 32 * 3 + 33;
    for (size_t cut : {size_t(20), header - 1, header + 20 + 7, header + 3 * 20 - 1}) {
        SCOPED_TRACE(cut);
        WriteFile(Path("cut.dbf"), whole.substr(0, cut));
        DBaseFile t(Path("cut.dbf"));
        EXPECT_EQ(t.Open(), 11);
        EXPECT_EQ(t.state, 0u);
    }
    // Without the end byte the table is complete and opens.
    WriteFile(Path("cut.dbf"), whole.substr(0, header + 3 * 20));
    DBaseFile t(Path("cut.dbf"));
    EXPECT_EQ(t.Open(), 0);
    EXPECT_TRUE(ReportDBaseError(DBaseCorrupt, Path("cut.dbf")).contains(Path("cut.dbf")));
}

namespace {
QString gDebugOutput;
void CollectDebugOutput(QtMsgType, const QMessageLogContext &, const QString &text)
{
    gDebugOutput += text + "\n";
}
} // namespace

// A header announcing records of length 0 (reduced from a fuzzed table: one
// record, every other byte intact) once sent reads through a null buffer; the
// table is refused as damaged and the file named.
TEST_F(DBaseFileTest, ZeroRecordLengthIsRefusedAndNamed)
{
    std::string bytes = MakeTable(kFields, {Rec("1", "A")});
    bytes[10] = 0;
    bytes[11] = 0;
    WriteFile(Path("zero.dbf"), bytes);
    gDebugOutput.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectDebugOutput);
    DBaseFile t(Path("zero.dbf"));
    const int code = t.Open();
    qInstallMessageHandler(previous);
    EXPECT_EQ(code, DBaseNotDBase);
    EXPECT_EQ(t.state, 0u);
    EXPECT_EQ(t.file, nullptr);
    EXPECT_TRUE(gDebugOutput.contains(Path("zero.dbf"))) << gDebugOutput.toStdString();
    EXPECT_EQ(t.GoToRecord(1), DBaseRecordOutOfRange);
}

namespace {
const char *gFailingRenameSource = nullptr;
int RenameFailingFor(const char *from, const char *to)
{
    if (gFailingRenameSource && std::string(from).find(gFailingRenameSource) != std::string::npos) return -1;
    return std::rename(from, to);
}
} // namespace

// A failed rename on the way must never lose the table: whichever step
// fails, the table is open again as it was, with every record in its place.
TEST_F(DBaseFileTest, DeleteCurrentRecordKeepsTheTableWhenRenamingFails)
{
    struct Case
    {
        const char *failing; // part of the source name of the rename that fails
        int code;
    };
    for (const Case &c : {Case{".db1", -3}, Case{"d.dbf", -2}}) {
        SCOPED_TRACE(c.failing);
        WriteFile(Path("d.dbf"), MakeTable(kFields, {Rec("1", "A"), Rec("2", "B"), Rec("3", "C")}));
        DBaseFile t(Path("d.dbf"));
        ASSERT_EQ(t.Open(), 0);
        ASSERT_EQ(t.GoToRecord(2), 0);
        gFailingRenameSource = c.failing;
        DBaseRenameFile = RenameFailingFor;
        const int code = t.DeleteCurrentRecord();
        DBaseRenameFile = std::rename;
        gFailingRenameSource = nullptr;
        EXPECT_EQ(code, c.code);
        EXPECT_NE(t.state, 0u);
        EXPECT_EQ(t.openMode, 2u);
        EXPECT_EQ(t.currentRecord, 2u);
        EXPECT_EQ(t.CurrentKey(), 2u);
        t.Close();
        EXPECT_FALSE(QFile::exists(Path("d.db1")));
        EXPECT_FALSE(QFile::exists(Path("d.dbf.bak")));
        DBaseFile back(Path("d.dbf"));
        ASSERT_EQ(back.Open(), 0);
        // The record keeps its key: a 0 amid the keys would break the order.
        EXPECT_EQ(Keys(back), (std::vector<uint32_t>{1, 2, 3}));
    }
}

// A packed copy the system does not take whole (here a file-size limit, as on
// a full disc: the copy's second record fails) is removed and Pack gives -1;
// deleting a record through it gives -5 and the table keeps every record
// with its key, where replacing the table by the copy would lose the records
// the copy misses.
TEST_F(DBaseFileTest, PackedCopyCutShortNeverReplacesTheTable)
{
    WriteFile(Path("f.dbf"), MakeTable(kFields, {Rec("1", "A"), Rec("2", "B"), Rec("3", "C")}));
    const std::string before = ReadFile(Path("f.dbf"));
    DBaseFile t(Path("f.dbf"));
    ASSERT_EQ(t.Open(), 0);
    const long long limit = t.headerLength + t.recordLength + 5;
    int packed = 0;
    {
        FileSizeLimit cut(limit);
        packed = t.Pack();
    }
    EXPECT_EQ(packed, -1);
    EXPECT_FALSE(QFile::exists(Path("f.db1")));
    EXPECT_EQ(ReadFile(Path("f.dbf")), before);

    ASSERT_EQ(t.GoToRecord(1), 0);
    int deleted = 0;
    {
        FileSizeLimit cut(limit);
        deleted = t.DeleteCurrentRecord();
    }
    EXPECT_EQ(deleted, -5);
    EXPECT_EQ(t.openMode, 2u);
    EXPECT_EQ(t.currentRecord, 1u);
    EXPECT_FALSE(QFile::exists(Path("f.db1")));
    EXPECT_EQ(Keys(t), (std::vector<uint32_t>{1, 2, 3}));
    t.Close();
    DBaseFile back(Path("f.dbf"));
    ASSERT_EQ(back.Open(), 0);
    EXPECT_EQ(Keys(back), (std::vector<uint32_t>{1, 2, 3}));
}

// A write the system refuses (here a file-size limit, as on a full disc)
// is reported, and the table keeps its count and its records: no partial
// record joins the table.
TEST_F(DBaseFileTest, RefusedAppendLeavesTheTableAsItWas)
{
    WriteFile(Path("a.dbf"), MakeTable(kFields, {Rec("1", "A"), Rec("2", "B")}));
    const long long size = (long long)ReadFile(Path("a.dbf")).size();
    DBaseFile t(Path("a.dbf"));
    ASSERT_EQ(t.Open(), 0);
    ASSERT_EQ(t.GoToRecord(2), 0);
    t.BlankRecord();
    t.SetField(1, "3");
    int code = 0;
    {
        // The header, the two records and half of a third one fit.
        FileSizeLimit limit(size + 9);
        code = t.AppendRecord();
    }
    EXPECT_EQ(code, DBaseWriteFailed);
    EXPECT_EQ(t.recordCount, 2u);
    EXPECT_EQ(t.currentRecord, 2u);
    EXPECT_EQ(t.AppendRecord(), 0) << "the next write goes through";
    t.Close();
    DBaseFile back(Path("a.dbf"));
    ASSERT_EQ(back.Open(), 0);
    EXPECT_EQ(Keys(back), (std::vector<uint32_t>{1, 2, 3}));
}

// A move whose writes the system refuses part-way (here a file-size limit,
// as on a full disc) is reported, and the file keeps every record where it
// was: none lost, none twice. Upward the first places are written before the
// limit is met, downward the very first write meets it. The buffer keeps the
// edited record, and the move goes through once the limit is gone.
TEST_F(DBaseFileTest, RefusedMoveLeavesTheTableAsItWas)
{
    struct Case
    {
        const char *what;
        uint32_t current;
        const char *newKey;
        std::vector<uint32_t> movedKeys;
    };
    const Case cases[] = {
        {"first record upward", 1, "60", {20, 30, 40, 50, 60}},
        {"last record downward", 5, "5", {5, 10, 20, 30, 40}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("m.dbf"),
                  MakeTable(kFields, {Rec("10", "A"), Rec("20", "B"), Rec("30", "C"), Rec("40", "D"), Rec("50", "E")}));
        DBaseFile t(Path("m.dbf"));
        ASSERT_EQ(t.Open(), 0);
        ASSERT_EQ(t.GoToRecord(c.current), 0);
        t.SetField(1, c.newKey);
        t.SetField(2, "MOVED");
        ASSERT_EQ(t.WriteRecord(c.current), 0);
        const std::string before = ReadFile(Path("m.dbf"));
        int code = 0;
        {
            // The header, two records and 9 bytes of the third fit.
            FileSizeLimit limit(t.headerLength + 2 * t.recordLength + 9);
            code = t.MoveRecordInOrder();
        }
        EXPECT_EQ(code, DBaseWriteFailed);
        EXPECT_EQ(ReadFile(Path("m.dbf")), before);
        EXPECT_EQ(t.currentRecord, c.current);
        char text[16];
        t.GetField(2, text);
        EXPECT_STREQ(text, "MOVED");

        EXPECT_EQ(t.MoveRecordInOrder(), 0);
        EXPECT_EQ(Keys(t), c.movedKeys);
        t.Close();
    }
}

// A text longer than its field is cut to the field's width in bytes, but
// never inside a UTF-8 character; 8-bit text is cut where it stands.
TEST_F(DBaseFileTest, SetFieldCutsAtACharacterBoundary)
{
    WriteFile(Path("u.dbf"), MakeTable(kFields, {Rec("1", "A")}));
    DBaseFile t(Path("u.dbf"));
    ASSERT_EQ(t.Open(), 0);
    ASSERT_EQ(t.GoToRecord(1), 0);
    struct Case
    {
        const char *text, *stored; // NAME is 5 bytes wide
    };
    const Case cases[] = {
        {"Ab\xc3\xa9\x63", "Ab\xc3\xa9\x63"},             // "Abéc" fits exactly
        {"Abcd\xc3\xa9", "Abcd "},                        // a 2-byte character across the edge goes whole
        {"Ab\xe2\x82\xac\xe2\x82\xac", "Ab\xe2\x82\xac"}, // 3-byte euro signs: the second does not fit
        {"Abc\xf0\x9f\x98\x80", "Abc  "},                 // a 4-byte character
        {"Abcd\xb5x", "Abcd\xb5"},                        // Latin-1 micro sign: a byte of its own
        {"Abcdefg", "Abcde"},
    };
    char text[16];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t.SetField(2, c.text);
        t.GetField(2, text);
        EXPECT_STREQ(text, c.stored);
    }
}

TEST_F(DBaseFileTest, EmptyCopyRoundTrip)
{
    WriteFile(Path("s.dbf"), MakeTable(kFields, {Rec("7", "SEVEN")}, 0x83));
    DBaseFile src(Path("s.dbf"));
    ASSERT_EQ(src.Open(), 0);
    {
        DBaseFile copy(Path("c.dbf"));
        ASSERT_EQ(src.CreateEmptyCopy(copy), 0);
        EXPECT_EQ(copy.state, 2u);
        EXPECT_EQ(copy.currentRecord, 0u);
        EXPECT_EQ(copy.recordCount, 0u);
        copy.BlankRecord();
        copy.SetField(1, "42");
        copy.AppendRecord();
    } // the destructor closes the copy
    DBaseFile back(Path("c.dbf"));
    ASSERT_EQ(back.Open(), 0);
    EXPECT_EQ(back.version, 0x83);
    EXPECT_EQ(back.fieldCount, 3);
    EXPECT_EQ(back.recordCount, 1u);
    EXPECT_EQ(back.CurrentKey(), 42u);
    EXPECT_EQ(ReadFile(Path("c.dbf")).size(), size_t(32 * 3 + 33 + 20 + 1));
}

// The table keeps its records in memory once read: after each of its own
// writes (an edit, an append, a move, a refused append) every record it reads
// is the one a fresh reader of the file finds.
TEST_F(DBaseFileTest, ReadsFollowTheTablesOwnWrites)
{
    WriteFile(Path("w.dbf"), MakeTable(kFields, {Rec("10", "A"), Rec("20", "B"), Rec("30", "C")}));
    DBaseFile t(Path("w.dbf"));
    ASSERT_EQ(t.Open(), 0);
    const auto records = [](DBaseFile &table) {
        std::vector<std::string> r;
        for (uint32_t i = 1; i <= table.recordCount; ++i) {
            EXPECT_EQ(table.GoToRecord(i), 0);
            r.emplace_back(table.recordBuffer.data(), table.recordLength);
        }
        return r;
    };
    // The file's bytes at the places of the records the table counts (the
    // header counts an appended record only on Close).
    const auto expectAsTheFile = [&](const char *step) {
        SCOPED_TRACE(step);
        const std::string bytes = ReadFile(Path("w.dbf"));
        std::vector<std::string> stored;
        for (uint32_t i = 0; i < t.recordCount; ++i)
            stored.push_back(bytes.substr(t.headerLength + size_t(i) * t.recordLength, t.recordLength));
        EXPECT_EQ(records(t), stored);
    };
    expectAsTheFile("opened");
    ASSERT_EQ(t.GoToRecord(2), 0);
    t.SetField(2, "EDIT");
    ASSERT_EQ(t.WriteRecord(2), 0);
    expectAsTheFile("record 2 edited");
    t.BlankRecord();
    t.SetField(1, "15");
    t.SetField(2, "NEW");
    ASSERT_EQ(t.AppendRecord(), 0);
    expectAsTheFile("record appended");
    ASSERT_EQ(t.MoveRecordInOrder(), 0);
    EXPECT_EQ(Keys(t), (std::vector<uint32_t>{10, 15, 20, 30}));
    expectAsTheFile("record moved into order");
    t.BlankRecord();
    t.SetField(1, "40");
    {
        FileSizeLimit limit(t.headerLength + 4 * t.recordLength + 5);
        EXPECT_EQ(t.AppendRecord(), DBaseWriteFailed);
    }
    expectAsTheFile("append refused");
    t.Close();
}
