// Tables written by the engine, read back by an independent dBASE reader
// (the Python package dbfread, Debian python3-dbfread): the same fields and
// the same records in key order after appends, edits, reordering and packing.
// Skipped when no Python with dbfread is installed.
#include "core/nucleardata/dbase_file.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <vector>

namespace {

const QString kScript = QString(WAVO_SOURCE_DIR) + "/tests/core/nucleardata/dbf_dump.py";

// The first Python interpreter that can import dbfread, or an empty text.
QString PythonWithDbfread()
{
    static QString found = [] {
        for (const QString &candidate : {QString("/usr/bin/python3"), QString("python3")}) {
            QProcess p;
            p.start(candidate, {"-c", "import dbfread"});
            if (p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
                return candidate;
        }
        return QString();
    }();
    return found;
}

// dbfread's view of the table: header line, field lines, record lines.
QStringList ReadWithDbfread(const QString &python, const QString &table)
{
    QProcess p;
    p.start(python, {kScript, table});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        ADD_FAILURE() << "dbfread failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The same view through the engine's own reader.
QStringList ReadWithEngine(const QString &path)
{
    DBaseFile t(path);
    if (t.Open() != 0) return {};
    QStringList lines;
    lines << QString("records %1 fields %2").arg(t.recordCount).arg(t.fieldCount);
    for (const auto &d : t.descriptors)
        lines << QString("field %1 %2 %3 %4").arg(d.name).arg(QChar(d.type)).arg(d.length).arg(d.decimals);
    std::vector<char> text(256);
    for (uint32_t r = 1; r <= t.recordCount; ++r) {
        t.GoToRecord(r);
        QStringList fields;
        for (int i = 1; i <= t.fieldCount; ++i) {
            t.GetField(i, text.data());
            fields << QString::fromLatin1(text.data()).trimmed();
        }
        lines << fields.join('|');
    }
    return lines;
}

// A table of three fields made from scratch by the engine: the template is
// written by hand once, and everything after comes from DBaseFile.
void MakeTemplate(const QString &path)
{
    std::string b(32, '\0');
    b[0] = 3;
    b[1] = 116;
    b[2] = 5;
    b[3] = 17;
    const int header = 32 * 3 + 33, record = 1 + 7 + 10 + 12;
    b[8] = char(header);
    b[10] = char(record);
    const struct
    {
        const char *name;
        char type;
        int length, decimals;
    } fields[] = {{"KEY", 'N', 7, 0}, {"NAME", 'C', 10, 0}, {"MASS", 'N', 12, 6}};
    for (const auto &f : fields) {
        std::string d(32, '\0');
        std::memcpy(&d[0], f.name, std::strlen(f.name));
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        b += d;
    }
    b += '\x0D';
    b += '\x1A';
    FILE *f = std::fopen(path.toLocal8Bit().constData(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

} // namespace

TEST(DBaseStandardReader, EngineTablesReadTheSameInDbfread)
{
    const QString python = PythonWithDbfread();
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with dbfread not found (Debian package python3-dbfread): "
                        "the check against an independent dBASE reader is skipped";
    QTemporaryDir dir;
    const QString templ = dir.filePath("template.dbf"), path = dir.filePath("nuclei.dbf");
    MakeTemplate(templ);
    {
        DBaseFile source(templ);
        ASSERT_EQ(source.Open(), 0);
        DBaseFile t(path);
        ASSERT_EQ(source.CreateEmptyCopy(t), 0);
        // Appended out of order, each moved to its place by key.
        const struct
        {
            const char *key, *name, *mass;
        } rows[] = {{"82126", "208Pb", "-21.748598"}, {"6006", "12C", "0.000000"},
                    {"50082", "132Sn", "-76.546542"}, {"1000", "1H", "7.288971"},
                    {"92146", "238U", "47.307783"},   {"26030", "56Fe", "-60.607082"}};
        for (const auto &r : rows) {
            t.BlankRecord();
            t.SetField(1, r.key);
            t.SetField(2, r.name);
            t.SetField(3, r.mass);
            ASSERT_EQ(t.AppendRecord(), 0);
            ASSERT_EQ(t.MoveRecordInOrder(), 0);
        }
        // An edit in place: record 2 (12C) gets a new name.
        ASSERT_EQ(t.GoToRecord(2), 0);
        t.SetField(2, "carbon-12");
        ASSERT_EQ(t.WriteRecord(2), 0);
    } // closed by the destructor
    const QStringList written = ReadWithEngine(path);
    ASSERT_EQ(written.size(), 1 + 3 + 6);
    EXPECT_EQ(written[4], "1000|1H|7.288971");
    EXPECT_EQ(written[5], "6006|carbon-12|0.000000");
    EXPECT_EQ(written[9], "92146|238U|47.307783");
    EXPECT_EQ(ReadWithDbfread(python, path), written);

    // Deleting 132Sn packs the table into a new file that replaces the old one.
    {
        DBaseFile t(path);
        ASSERT_EQ(t.Open(), 0);
        ASSERT_EQ(t.GoToRecord(4), 0);
        ASSERT_EQ(t.DeleteCurrentRecord(), 0);
    }
    const QStringList packed = ReadWithEngine(path);
    ASSERT_EQ(packed.size(), 1 + 3 + 5);
    EXPECT_EQ(packed[0], "records 5 fields 3");
    EXPECT_FALSE(packed.join('\n').contains("132Sn"));
    EXPECT_EQ(ReadWithDbfread(python, path), packed);
}

// The installed nuclide data base, made by the generator through the same
// class, reads the same in both readers.
TEST(DBaseStandardReader, InstalledDataBasesReadTheSameInDbfread)
{
    const QString python = PythonWithDbfread();
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with dbfread not found (Debian package python3-dbfread): "
                        "the check against an independent dBASE reader is skipped";
    for (const char *name : {"wavo2016.dbf"}) {
        SCOPED_TRACE(name);
        const QString path = QString(WAVO_CFG_DIR) + "/" + name;
        const QStringList engine = ReadWithEngine(path);
        ASSERT_GT(engine.size(), 1000);
        EXPECT_EQ(ReadWithDbfread(python, path), engine);
    }
}
