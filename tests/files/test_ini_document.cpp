// The in-memory ini file against QSettings itself: the same texts read to
// the same keys, values and format errors, and the same values set over the
// same old files give the same bytes (and the same success) as the checked
// QSettings save that option files used before.
#include "files/ini_document.h"

#include "files/checked_save.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <QTimeZone>
#include <vector>

namespace {
// Gives the same bytes to IniDocument and to QSettings and expects the same outcome from both. The
// reading test writes each text of AwkwardTexts to a file and compares keys, values, groups and
// the format error, with Describe turning each value into text that also shows its type. The two
// saving tests write two copies of an old text, run the same calls through WriteSettingsFile on
// one and WriteIniFile on the other, then compare the results and the bytes left on disk. The
// remaining tests look at the document alone: texts that must survive a write and a parse, and
// saves that set nothing or cannot succeed. The shared state is a temporary folder and a counter,
// which together give each file a name of its own.
class IniDocumentTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    // Starting again at 0 in each test causes no clash: gtest makes a new fixture per test, and
    // with it a new temporary folder.
    int serial = 0;

    // A file name QSettings has not seen in this process (it keeps what it
    // has read under the name).
    QString FreshPath() { return tmp.filePath(QString("f%1.ini").arg(serial++)); }
    // The buffered bytes reach the disk when f is destroyed on return, so the file is complete
    // before the caller opens it. The open is checked with EXPECT because gtest's ASSERT macros
    // need a function that returns void.
    QString WriteText(const QByteArray &text)
    {
        const QString path = FreshPath();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    static QByteArray ReadText(const QString &path)
    {
        QFile f(path);
        // The marker keeps a file that cannot be opened apart from one that is empty, so a save
        // that made no file does not compare equal to one that wrote nothing into it.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

// Texts with the format's awkward corners: groups, comments, quotes,
// escapes, lists, the "@" forms, escaped key names, a byte-order mark,
// line ends of every kind and broken lines.
const std::vector<QByteArray> &AwkwardTexts()
{
    // Each literal becomes a QByteArray up to its first NUL, so a text added here cannot hold a
    // raw NUL byte. The \\0 in the escapes text is a backslash and a digit for the parser to
    // decode. The first entry is the empty file.
    static const std::vector<QByteArray> texts = {
        "",
        "top=1\n[Display]\ndisplay1=3\nthreshold = 0.5 \n",
        "[b]\nk=2\n[a]\nk=1\n[b]\nk=3\nj=4\n",
        "[General]\nx=1\n[%General]\ny=2\n[general]\nz=3\n",
        "; a comment\n[g]\n;k=1\nk=2 ; trailing comment\nq=\"a;b,c=d\"\n",
        "[g]\nlist=a, b ,c\nquoted=\" a \", \"b,c\"\none=\"x\"\nempty=\nblank=   \ntabs=\t v \t\n",
        "[g]\nesc=a\\nb\\tc\\x41\\101\\\"q\\\\z\\?\\'\\e\nhex=\\x41g\\x\nocta=\\0\\777x\ncont=one\\\n two\n",
        "[g]\nat=@@x\nbytes=@ByteArray(a b)\ninv=@Invalid()\nrect=@Rect(1 2 3 4)\nsize=@Size(5 6)\n"
        "point=@Point(7 8)\nstr=@String(s)\nodd=@Rect(1 2)\natlist=@@a, b\nvlist=@Invalid(), x\n",
        "[g]\nsp%20ace=1\n%U0041b=2\na\\b=3\n%zz=4\n%=5\n%2=6\n[sub\\group]\nk=7\n[sp%20ace]\nk=8\n",
        "\xef\xbb\xbf[g]\nu=\xc3\xa9\xe2\x82\xac\n",
        "\xef\xbb\xbfk=1\n[g]\nv=\"\xc3\xa9, x\"\n",
        "[g]\r\nk=1\r\nj=2\rl=3\n\n\n[h]\n  m = 4  \n",
        "[g]\nlatin=\xe9\xff\nkey\xe9=1\n",
        "[g]\nk=1\nk=2\n",
        "[broken\nk=1\n",
        "[g]\nno equals sign\nk=1\n",
        "[g] trailing\nk=\"open quote\nstill=quoted\"\nnext=1\n",
        "=empty key\n[g]\n=v\n \\x=slash\n",
    };
    return texts;
}

// Puts the type number before the contents, so that equal text of different types still differs:
// the int 42 gives "2:42", the string "42" gives "10:42". List items are described recursively,
// which compares the type of each item as well, and byte arrays are shown in hex so that NULs and
// unprintable bytes count.
QString Describe(const QVariant &v)
{
    QString s = QString::number(v.userType()) + ':';
    if (v.userType() == QMetaType::QVariantList)
        for (const QVariant &item : v.toList()) s += Describe(item) + '|';
    else if (v.userType() == QMetaType::QStringList)
        s += v.toStringList().join('|');
    else if (v.userType() == QMetaType::QByteArray)
        s += QString::fromLatin1(v.toByteArray().toHex());
    else
        s += v.toString();
    return s;
}

TEST_F(IniDocumentTest, TextsReadToTheKeysValuesAndErrorsQSettingsReads)
{
    for (const QByteArray &text : AwkwardTexts()) {
        SCOPED_TRACE(text.toStdString());
        const QString path = WriteText(text);
        QSettings settings(path, QSettings::IniFormat);
        const IniDocument doc(path);
        EXPECT_EQ(doc.fileName(), settings.fileName());
        const QStringList keys = settings.allKeys();
        // The order of the keys is compared too. A mismatch ends the whole test here, as the value
        // checks below go through this one list of keys for both sides.
        ASSERT_EQ(doc.allKeys(), keys);
        EXPECT_EQ(doc.HasFormatError(), settings.status() == QSettings::FormatError);
        EXPECT_EQ(doc.childGroups(), settings.childGroups());
        for (const QString &key : keys) {
            SCOPED_TRACE(key.toStdString());
            EXPECT_EQ(Describe(doc.value(key)), Describe(settings.value(key)));
        }
        // Lookups inside a group, of present and missing keys.
        for (const QString &group : settings.childGroups()) {
            // The range of this loop was evaluated once, before any group was entered, so entering
            // one does not change the list being walked. The endGroup at the bottom is needed, or
            // the next group would be looked up inside this one.
            settings.beginGroup(group);
            // A new document for each group starts at the top level and leaves doc alone. It also
            // takes the text through FromText instead of the path constructor used above.
            IniDocument inGroup = IniDocument::FromText(text);
            inGroup.beginGroup(group);
            EXPECT_EQ(inGroup.group(), settings.group());
            EXPECT_EQ(inGroup.allKeys(), settings.allKeys());
            // None of the texts has a key "missing", so this extra name makes contains false on
            // both sides and brings the default 42 back from value.
            for (const QString &key : settings.childKeys() + QStringList{"missing"}) {
                EXPECT_EQ(inGroup.contains(key), settings.contains(key));
                EXPECT_EQ(Describe(inGroup.value(key, 42)), Describe(settings.value(key, 42)));
            }
            settings.endGroup();
        }
    }
}

// The values set in the tests below, with awkward names and contents.
void SetAwkwardValues(const std::function<void(const QString &, const QVariant &)> &set)
{
    // A fixed moment in UTC keeps the stored bytes independent of the time zone of the machine.
    const QDateTime when(QDate(2026, 12, 15), QTime(9, 30), Qt::UTC);
    // The digits and letters after control characters are there on purpose: in "\x01" followed by
    // "1f" a hex escape written without care would take the next characters as more digits. The
    // C++ literals are split for the same reason. 4294967295 is above the int limit of 2147483647
    // and needs qint64, and the byte array gives its length, 3 + 1 + 5 = 9, because it would
    // otherwise end at its NUL.
    const QList<std::pair<QString, QVariant>> values = {
        {"Display/display1", 5},
        {"Display/big", qint64(4294967295LL)},
        {"Display/tenth", 0.1},
        {"Display/tiny", 1e-300},
        {"Display/huge", -1e22},
        {"Display/third", 1.0 / 3},
        {"Plots/lead", " lead"},
        {"Plots/trail", "trail "},
        {"Plots/comma", "a,b"},
        {"Plots/semicolon", "a;b"},
        {"Plots/equals", "a=b"},
        {"Plots/quote", "say \"x\""},
        {"Plots/backslash", "c:\\x\\1"},
        {"Plots/controls", "tab\tline\nbell\a\x01" "1f"},
        {"Plots/nul", QString(QChar(0)) + "1b"},
        {"Plots/latin", QString::fromUtf8("\xc3\xa9t\xc3\xa9")},
        {"Plots/euro", QString::fromUtf8("\xe2\x82\xac" "5")},
        {"Plots/at", "@home"},
        {"Plots/surrogate", QString(QChar(0xd800)) + "x?"},
        {"Plots/empty", ""},
        {"Plots/detector", "2,4,500,0.000415736,0.000,1  ; Number,State,Thickness"},
        {"Lists/strings", QStringList{"a", " b", "c,d", "@e"}},
        {"Lists/none", QStringList{}},
        {"Lists/one", QStringList{"solo"}},
        {"Lists/variants", QVariantList{1, "two"}},
        {"Lists/single", QVariantList{7}},
        {"Other/bytes", QByteArray("raw\0bytes", 9)},
        {"Other/rect", QRect(1, 2, 3, 4)},
        {"Other/size", QSize(5, 6)},
        {"Other/point", QPoint(-7, 8)},
        {"Other/date", QDate(2026, 12, 15)},
        {"Other/when", when},
        {"Other/invalid", QVariant()},
        {"Names/sp ace", 1},
        {"Names/per%cent", 2},
        {QString::fromUtf8("Names/\xc3\x84rger"), 3},
        {QString::fromUtf8("Names/\xe2\x82\xac"), 4},
        {"Names/deep/er", 5},
        {"general/k", 6},
        {"General/k", 7},
        {"top", 8},
        {"/slashed//key/", 9},
    };
    for (const auto &v : values) set(v.first, v.second);
}

TEST_F(IniDocumentTest, ValuesSetOverOldFilesGiveTheBytesAndTheResultOfTheQSettingsSave)
{
    for (const QByteArray &old : AwkwardTexts()) {
        SCOPED_TRACE(old.toStdString());
        const QString bySettings = WriteText(old);
        const QString byDocument = WriteText(old);
        // This callback and the one for the document must make the same calls in the same order,
        // otherwise a difference in the bytes would say nothing about the two writers.
        const bool savedBySettings = WriteSettingsFile(bySettings, [](QSettings &s) {
            SetAwkwardValues([&s](const QString &key, const QVariant &value) { s.setValue(key, value); });
            // Groups entered and left as the option file does.
            s.beginGroup("Display");
            s.setValue("threshold", 2.5);
            s.endGroup();
        });
        const bool savedByDocument = WriteIniFile(byDocument, [](IniDocument &s) {
            SetAwkwardValues([&s](const QString &key, const QVariant &value) { s.setValue(key, value); });
            s.beginGroup("Display");
            s.setValue("threshold", 2.5);
            s.endGroup();
        });
        EXPECT_EQ(savedByDocument, savedBySettings);
        // Compared whether or not the saves succeeded, so where both report failure the files they
        // leave must still match.
        EXPECT_EQ(ReadText(byDocument), ReadText(bySettings));
    }
}

TEST_F(IniDocumentTest, PlainValuesOverFilesThatParseGiveTheQSettingsBytes)
{
    // Only the kinds of values option files hold, so that every clean old
    // file is rewritten (the test above also covers the refused saves).
    for (const QByteArray &old : AwkwardTexts()) {
        SCOPED_TRACE(old.toStdString());
        const QString bySettings = WriteText(old);
        const QString byDocument = WriteText(old);
        // The auto parameter lets one lambda serve both QSettings and IniDocument, so the two
        // sides cannot drift apart. None of the old texts has a Mechanism or Internet group, so
        // both are new in every file.
        const auto set = [](auto &s) {
            s.beginGroup("Mechanism");
            s.setValue("Reaction", 3);
            s.setValue("CoefStraggK1", 0.217);
            s.setValue("colour", qint64(4294967295LL));
            s.endGroup();
            s.beginGroup("Internet");
            s.setValue("CheckingDate", "15-12-2026");
            s.endGroup();
        };
        const bool savedBySettings = WriteSettingsFile(bySettings, [&](QSettings &s) { set(s); });
        const bool savedByDocument = WriteIniFile(byDocument, [&](IniDocument &s) { set(s); });
        EXPECT_EQ(savedByDocument, savedBySettings);
        EXPECT_EQ(ReadText(byDocument), ReadText(bySettings));
    }
}

// Saves skip reading their text back when it holds numbers and texts only:
// every text, whatever its characters, comes back as it was.
TEST_F(IniDocumentTest, TextsComeBackExactlyWhereTheReadBackIsSkipped)
{
    IniDocument doc;
    QStringList texts = {" lead", "trail ", "\t\n", "\"", "a\\b", "x,y", "p;q", "k=v", "@", "@@", "@Invalid()",
                         "@ByteArray(x)", "@String(y)", "\r\n", "\x01" "1", "\x7f" "f", "", " ", "\"a\" , \"b\""};
    QString all;
    // Collects the 384 characters from U+0000 to U+017F in one string: the control characters, all
    // of Latin-1 and some beyond it.
    for (ushort c = 0; c < 0x180; ++c) all += QChar(c);
    // Adds a NUL followed by a digit, a character outside the 16-bit range (stored as a surrogate
    // pair) and half of such a pair on its own.
    texts << all << QString(QChar(0)) + "7" << QString::fromUtf8("\xe2\x82\xac\xf0\x9f\x98\x80")
          << QString(QChar(0xd800)) + "x";
    for (int i = 0; i < texts.size(); ++i) doc.setValue(QString("g/k%1").arg(i), texts[i]);
    doc.setValue("g/number", 0.1);
    doc.setValue(QString::fromUtf8("g/\xc3\xa4 %/x"), 1);
    // The rest of the test has a point only if this document is one whose read-back is skipped,
    // hence the stop when it is not.
    ASSERT_TRUE(doc.ReadsBackUnchecked());
    const IniDocument back = IniDocument::FromText(doc.Text());
    EXPECT_FALSE(back.HasFormatError());
    EXPECT_TRUE(doc.SameKeysAndValues(back));
    // Checks each text through value as well, so the result does not rest on SameKeysAndValues
    // alone. The index printed on failure is the position in texts.
    for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(back.value(QString("g/k%1").arg(i)).toString(), texts[i]) << i;

    // Keys and values that may not come back are read back.
    for (const QByteArray &text : {QByteArray("\xef\xbb\xbf[g]\nk=1\n"), QByteArray("\\x=1\n"), QByteArray("[%general]\nk=1\n"),
                                   QByteArray("[g]\nk=a, b\n"), QByteArray("[g]\nk=@Invalid()\n")})
        EXPECT_FALSE(IniDocument::FromText(text).ReadsBackUnchecked()) << text.toStdString();
}

TEST_F(IniDocumentTest, NothingSetLeavesTheFileAndAFailedSaveLeavesTheOldOne)
{
    // The spaces around the equals sign reveal a rewrite: a saved file would hold "k=1", as the
    // later save into the new folder shows with "k=2".
    const QString path = WriteText("[g]\nk = 1\n");
    EXPECT_TRUE(WriteIniFile(path, [](IniDocument &) {}));
    EXPECT_EQ(ReadText(path), "[g]\nk = 1\n");
    // The folder "sub" does not exist yet. A save with nothing set succeeds without making the
    // file, and the first save that sets a value makes both folder and file.
    const QString missing = tmp.filePath("sub/new.ini");
    EXPECT_TRUE(WriteIniFile(missing, [](IniDocument &) {}));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(WriteIniFile(missing, [](IniDocument &s) { s.setValue("g/k", 2); }));
    EXPECT_EQ(ReadText(missing), "[g]\nk=2\n");
    // A folder path under a plain file cannot be made.
    const QString underPlain = path + "/x.ini";
    EXPECT_FALSE(WriteIniFile(underPlain, [](IniDocument &s) { s.setValue("g/k", 2); }));
}
} // namespace
