/*
 * Parses version texts into comparable integers and decides whether the reminder is due. The
 * decision reads two globals, the periodicity index and the stored date, and changes neither.
 */
#include "files/version.h"

#include <QDate>
#include <cstdlib>

int32_t periodicity = 6;
char CheckingDate[12] = "01-01-2001";
int32_t WAVOwebsite = 0;
int32_t WAVOversion_website = 0;
int32_t WAVOftpsite = 0;

const int32_t ReminderIntervalDays[8] = {-1, 1, 7, 14, 30, 61, 183, 365};

namespace {
// strtol without its overflow reporting: the integer at the start of text.
int32_t LeadingInteger(const char *text)
{
    return int32_t(std::strtol(text, nullptr, 10));
}
} // namespace

VersionNumber::VersionNumber(QByteArray text)
{
    const char *s = text.constData();
    major = LeadingInteger(s);
    const int first = text.indexOf('.');
    // Without a dot, minor and patch keep their 0; "14.21.03" gives 14, 21 and 3.
    if (first < 0) return;
    minor = LeadingInteger(s + first + 1);
    const int second = text.indexOf('.', first + 1);
    if (second >= 0) patch = LeadingInteger(s + second + 1);
}

int32_t ReminderInterval(int32_t periodicityIndex)
{
    if (periodicityIndex < 0 || periodicityIndex > 7) return -1;
    return ReminderIntervalDays[periodicityIndex];
}

bool IsVersionCheckDue()
{
    if (periodicity == 0) return false;
    // The bound of 11 keeps the read inside the 12-byte array even if no terminator is stored.
    const QDate due =
        QDate::fromString(QString::fromLatin1(CheckingDate, int(qstrnlen(CheckingDate, 11))), "dd-MM-yyyy");
    if (!due.isValid()) return true;
    return due.daysTo(QDate::currentDate()) >= 0;
}
