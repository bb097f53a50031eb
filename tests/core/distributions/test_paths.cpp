// Path rules on stored Windows-style names and on Unix paths, and the small
// string helpers.
#include "core/distributions/paths.h"

#include "core/distributions/distribution.h"
#include "core/state/globals.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cstring>
#include <gtest/gtest.h>

TEST(Paths, MakeAbsoluteExamples)
{
    struct Case
    {
        const char *path, *base, *result;
        int code;
    } cases[] = {
        {"data\\files\\a.txt", "C:/Prog", "C:/Prog/data/files/a.txt", -1},
        {"D:\\x.txt", "C:/Prog", "D:/x.txt", -1},
        {"//server/share/y.wcn", "C:/Prog", "//server/share/y.wcn", -1},
        // A folder that ends in '/' gets no second separator.
        {"wavocfg/ionization.csv", "/opt/wavo/", "/opt/wavo/wavocfg/ionization.csv", -1},
        // The line feed is removed; the result is its position.
        {"a.wpp\n", "C:/Prog", "C:/Prog/a.wpp", 13},
    };
    // The function edits its argument in place, so each case works on a fresh QString. A result of
    // -1 goes with input that holds no line feed. In the last case 13 is counted in the joined
    // path: "C:/Prog/" gives 8 characters and "a.wpp" 5, while in the input the line feed stood at
    // 5.
    for (const Case &c : cases) {
        QString path = c.path;
        EXPECT_EQ(MakeAbsolutePath(path, c.base), c.code) << c.path;
        EXPECT_EQ(path, c.result) << c.path;
    }
    // Without a base folder a relative path stays relative (no root '/').
    QString relative = "cfg\\a.wcn";
    MakeAbsolutePath(relative, "");
    EXPECT_EQ(relative, "cfg/a.wcn");
    QString empty;
    EXPECT_EQ(MakeAbsolutePath(empty, "C:/Prog"), -3);
    EXPECT_TRUE(empty.isEmpty());
}

// A Unix absolute path must not get the base folder put in front of it (the
// drive-letter and network-path rules alone would treat it as relative).
TEST(Paths, UnixAbsolutePathIsKept)
{
    QString path = "/home/user/x.wpp";
    MakeAbsolutePath(path, "/opt/wavo/");
    EXPECT_EQ(path, "/home/user/x.wpp");
    QString chars = "/tmp/a.wopt";
    MakeAbsolutePathChars(chars, "/opt/wavo");
    EXPECT_EQ(chars, "/tmp/a.wopt");
}

TEST(Paths, RelativeAndStrip)
{
    QString p = "C:/Prog/x/C:/Prog/y";
    // Both occurrences of the base go, compared without case, which leaves "/x//y"; the leading
    // '/' is then dropped. The result 4 is the length of what remains.
    EXPECT_EQ(MakeRelativePath(p, "c:/prog"), 4);
    EXPECT_EQ(p, "x//y");
    QString empty;
    EXPECT_EQ(MakeRelativePath(empty, "c:/prog"), -3);
    QString other = "/data/z";
    EXPECT_EQ(StripBaseDirectory(other, "C:/Prog"), 7); // nothing removed: the leading '/' stays
    EXPECT_EQ(other, "/data/z");

    char path[] = "C:/PROG/cfg/a.wcn";
    // Unlike the QString versions, this returns the number of characters removed: "C:/PROG/" is 8,
    // while the remaining text has 9.
    EXPECT_EQ(StripBaseDirectoryChars(path, "c:/prog"), 8);
    EXPECT_STREQ(path, "cfg/a.wcn");
    char miss[] = "C:/Programs/a.wcn";
    // "C:/Programs" begins with the base, but the match must end at a separator, so this counts as
    // no match.
    EXPECT_EQ(StripBaseDirectoryChars(miss, "c:/prog"), -1);
    char none[] = "";
    EXPECT_EQ(StripBaseDirectoryChars(none, "c:/prog"), -3);
}

TEST(Paths, FoldersAndNames)
{
    QString folder;
    ExtractDirectory("C:/a/b.txt", folder);
    EXPECT_EQ(folder, "C:/a/");
    // Without a separator the whole name comes back, not an empty folder.
    ExtractDirectory("b.txt", folder);
    EXPECT_EQ(folder, "b.txt");
    // FilesFolder is a global, so it is put back afterwards to keep this test from affecting
    // others.
    const QString saved = FilesFolder;
    RememberFileFolder("/home/u/run/x.wpp");
    EXPECT_EQ(FilesFolder, "/home/u/run/");
    FilesFolder = saved;
    EXPECT_EQ(DirectoryOfPath("/a/b/c.cal"), "/a/b/");

    // A '/' at position 0 stays in the name, a dot that starts the name begins no suffix, and only
    // the last suffix is cut.
    struct Case
    {
        const char *path;
        int keep;
        const char *name;
    } cases[] = {{"/name.txt", 0, "/name"},
                 {"dir/.cfg", 0, ".cfg"},
                 {"C:\\d\\e.f.wpp", 0, "e.f"},
                 {"C:\\d\\e.f.wpp", 1, "e.f.wpp"},
                 {"plain", 0, "plain"}};
    for (const Case &c : cases) EXPECT_EQ(FileNameOfPath(c.path, c.keep), c.name) << c.path;

    char out[64];
    // The char version does not split at a backslash, whereas FileNameOfPath above does.
    FileNameOfPathChars("a\\b.txt", out, 0);
    EXPECT_STREQ(out, "a\\b");
    FileNameOfQPathChars("x/y/z.dat", out, 1);
    EXPECT_STREQ(out, "z.dat");
}

TEST(Paths, Suffixes)
{
    // The only dot belongs to a folder, so nothing is cut and the result is 0. When a suffix is
    // cut, the result is the position of its dot: 5 in "run/a.wpp".
    QString p = "C:/dir.old/file";
    EXPECT_EQ(RemoveSuffix(p), 0);
    EXPECT_EQ(p, "C:/dir.old/file");
    QString dot = ".profile";
    EXPECT_EQ(RemoveSuffix(dot), 0);
    QString cut = "run/a.wpp";
    EXPECT_EQ(RemoveSuffix(cut), 5);
    EXPECT_EQ(cut, "run/a");
    QString empty;
    EXPECT_EQ(RemoveSuffix(empty), -3);

    QString suffix;
    EXPECT_EQ(SuffixOfPath("a.b/c.wcn", suffix), 5);
    EXPECT_EQ(suffix, "wcn");
    EXPECT_EQ(SuffixOfPath(".hidden", suffix), 0);
    EXPECT_TRUE(suffix.isEmpty());

    char buf[64] = "keep";
    // The 30-character suffix is refused and the buffer keeps its text. The "noext" case also
    // returns 0 yet overwrites the buffer, so 0 alone does not tell whether it changed.
    EXPECT_EQ(SuffixOfPathChars("file.abcdefghijklmnopqrstuvwxyz0123", buf), 0);
    EXPECT_STREQ(buf, "keep");
    EXPECT_EQ(SuffixOfPathChars("x.motrace", buf), 1);
    EXPECT_STREQ(buf, "motrace");
    EXPECT_EQ(SuffixOfPathChars("noext", buf), 0);
    EXPECT_STREQ(buf, "noext");
}

TEST(Strings, CopiesAndHeapTexts)
{
    char out[16];
    EXPECT_STREQ(CopyQStringToChars(out, "Ca48"), "Ca48");
    EXPECT_STREQ(CopyQStringBounded(out, "short", 8), "short");
    EXPECT_STREQ(CopyQStringBounded(out, "much too long", 8), "much to");
    // Nothing is written outside the buffer: a size of 0 writes nothing, and
    // five two-byte letters (10 bytes in UTF-8) in 8 bytes are cut to 7 and
    // the NUL, the byte after the 8 untouched.
    std::memset(out, 'x', sizeof out);
    CopyQStringBounded(out, "abc", 0);
    EXPECT_EQ(out[0], 'x');
    // The locale codec is shared by the whole process. It is set to UTF-8 so that each letter
    // takes two bytes on every machine, then restored.
    QTextCodec *const locale = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    CopyQStringBounded(out, QString::fromUtf8("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"), 8);
    QTextCodec::setCodecForLocale(locale);
    // The cut counts bytes, not letters: three whole letters make 6, and the seventh is the first
    // half of the fourth.
    EXPECT_EQ(std::strlen(out), 7u);
    EXPECT_EQ(out[8], 'x');

    char *t = ReplaceString(nullptr, "Be");
    t = AppendString(t, "(9)");
    EXPECT_STREQ(t, "Be(9)");
    // A null source returns null but leaves the old text allocated. The result goes into a
    // separate variable because assigning it to t would lose the only pointer to free.
    char *same = ReplaceString(t, nullptr);
    EXPECT_EQ(same, nullptr);
    EXPECT_STREQ(t, "Be(9)"); // kept
    delete[] t;

    EXPECT_EQ(NewTextCopy(nullptr, true), nullptr);
    for (const bool cut : {true, false}) {
        char *copy = NewTextCopy("first\nsecond", cut);
        EXPECT_STREQ(copy, cut ? "first" : "first\nsecond");
        delete[] copy;
    }

    char buf[12] = "ab";
    // The result counts the characters added, here the 3 of "7-x"; -1 below means that the text
    // already fills the given size.
    EXPECT_EQ(AppendFormat(12, buf, "%d-%s", 7, "x"), 3);
    EXPECT_STREQ(buf, "ab7-x");
    char full[4] = "abc";
    EXPECT_EQ(AppendFormat(3, full, "%d", 1), -1);

    char low[] = "AbC\nDE";
    EXPECT_STREQ(ToLowerAsciiLine(low), "abc\nDE");
    char all[] = "AbC\nDE";
    EXPECT_STREQ(ToLowerChars(all), "abc\nde");
}

TEST(Strings, ParseVersion)
{
    VersionRecord v;
    EXPECT_EQ(ParseVersion("10.4.31", v), 1);
    EXPECT_EQ(v.major, 10);
    EXPECT_EQ(v.minor, 4);
    EXPECT_EQ(v.patch, 31);
    // code2 is 10 * 100 + 4, and code3 is 1004 * 1000 + 31.
    EXPECT_EQ(v.code2, 1004);
    EXPECT_EQ(v.code3, 1004031);
    // The same record is reused, so code3 must be cleared of the earlier 1004031. The major number
    // is stored even though the result is 0.
    EXPECT_EQ(ParseVersion("17", v), 0);
    EXPECT_EQ(v.major, 17);
    EXPECT_EQ(v.code3, 0);
}

TEST(Strings, WriteDistributionText)
{
    // Three points on 0.5, 0.75, 1.0 (first 0.5, step 0.25, n = 2).
    distribution d(0.5, 1.0, 2);
    const double v[3] = {1.0, 2.5e-4, 12340.0};
    // The upper index is inclusive: n = 2 means three values.
    for (int i = 0; i <= 2; ++i) d.values[i] = v[i];
    QTemporaryDir dir;
    const QString path = dir.filePath("dist.txt");
    WriteDistributionText(path, d);
    // Declared after the temporary folder, the file is destroyed and closed before the folder is
    // removed.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("0.500 1.000e+00 \n0.750 2.500e-04 \n1.000 1.234e+04 \n"));
    // A file that cannot be opened: nothing happens.
    WriteDistributionText(dir.filePath("no/such/folder/x.txt"), d);
    EXPECT_FALSE(QFile::exists(dir.filePath("no/such/folder/x.txt")));
}
