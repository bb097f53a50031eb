// Version texts and the new-version reminder.
#include "files/version.h"

#include "core/crosssections/user_cross_sections.h"

#include <gtest/gtest.h>

#include <QDate>
#include <cstring>

// Checks how version texts are parsed and packed into one comparable integer, and when the
// new-version reminder falls due. The parsing test builds its values on the spot. The reminder
// test drives IsVersionCheckDue through the globals periodicity and CheckingDate, so it saves both
// first and puts them back at the end.
TEST(VersionNumber, ParsesMajorMinorPatchAndPacks)
{
    struct Case
    {
        const char *text;
        int major, minor, patch, packed;
    };
    // Packed is major * 100000 + minor * 1000 + patch: 6.1.2 gives 600000 + 1000 + 2 = 601002.
    // Missing or empty parts count as 0.
    const Case cases[] = {
        {"14.21.03", 14, 21, 3, 1421003}, {"14.21", 14, 21, 0, 1421000},
        {"9", 9, 0, 0, 900000},           {"", 0, 0, 0, 0},
        {"Version", 0, 0, 0, 0},          {" 6.1.2 beta", 6, 1, 2, 601002},
        {"14..5", 14, 0, 5, 1400005},
    };
    for (const Case &c : cases) {
        const VersionNumber v{QByteArray(c.text)};
        EXPECT_EQ(v.major, c.major) << c.text;
        EXPECT_EQ(v.minor, c.minor) << c.text;
        EXPECT_EQ(v.patch, c.patch) << c.text;
        EXPECT_EQ(v.Packed(), c.packed) << c.text;
    }
    EXPECT_EQ(VersionNumber(QByteArray("14.21.03")).PackedMajorMinor(), 1421000);
    // Even patch 99 stays below the next minor version: 1420099 < 1421000.
    EXPECT_EQ(VersionNumber(14, 20, 99).Packed(), 1420099);
    // The program's own version, as the files carry it.
    EXPECT_STREQ(ProgramVersion, "14.21.03");
    EXPECT_EQ(VersionNumber(QByteArray(ProgramVersion)).Packed(), 1421003);
}

TEST(VersionNumber, ReminderIsDueOnOrAfterItsDate)
{
    const int savedPeriodicity = periodicity;
    char saved[12];
    std::memcpy(saved, CheckingDate, sizeof saved);
    // Copies at most 11 characters and always ends the text with a null; a dd-MM-yyyy date needs
    // 10.
    auto setDate = [](const QString &text) { qstrncpy(CheckingDate, text.toLatin1().constData(), 12); };
    const QDate today = QDate::currentDate();

    // Periodicity 6 stands for 183 days, yet today's date is already due: CheckingDate holds the
    // due date itself, with no interval added.
    periodicity = 6;
    setDate(FormatDate(today));
    EXPECT_TRUE(IsVersionCheckDue());
    setDate(FormatDate(today.addDays(-1)));
    EXPECT_TRUE(IsVersionCheckDue());
    setDate(FormatDate(today.addDays(1)));
    EXPECT_FALSE(IsVersionCheckDue());
    // No such day: due.
    setDate("31-02-2021");
    EXPECT_TRUE(IsVersionCheckDue());
    setDate("");
    EXPECT_TRUE(IsVersionCheckDue());

    // Periodicity 0: never, whatever the date.
    periodicity = 0;
    // The same dates, or older, were due under periodicity 6.
    for (const QString &date : {FormatDate(today), FormatDate(today.addDays(-400)), QString("31-02-2021")}) {
        setDate(date);
        EXPECT_FALSE(IsVersionCheckDue()) << date.toStdString();
    }

    // The intervals by periodicity, and none outside the table.
    const int days[8] = {-1, 1, 7, 14, 30, 61, 183, 365};
    for (int p = 0; p < 8; ++p) EXPECT_EQ(ReminderInterval(p), days[p]);
    EXPECT_EQ(ReminderInterval(8), -1);
    EXPECT_EQ(ReminderInterval(-1), -1);

    periodicity = savedPeriodicity;
    std::memcpy(CheckingDate, saved, sizeof saved);
}
