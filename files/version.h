// The program's version and the periodic reminder to look for a new one.
//
// A version text "major.minor.patch" (the program's own is ProgramVersion) is
// kept in the ini file, in the first line of project and configuration files
// and in the reply of the version check. VersionNumber parses it into three
// integers that pack into comparable numbers.
#pragma once

#include <QByteArray>
#include <cstdint>

// The one version number of the program: the ini, project and configuration
// files carry it and the CMake project version is read from this line.
#define WAVO_PROGRAM_VERSION "14.21.03"
constexpr const char *ProgramVersion = WAVO_PROGRAM_VERSION;

struct VersionNumber
{
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;

    VersionNumber() = default;
    VersionNumber(int32_t majorNumber, int32_t minorNumber, int32_t patchNumber)
        : major(majorNumber), minor(minorNumber), patch(patchNumber)
    {
    }
    // The integer at the start of the text (leading blanks and a sign taken,
    // reading stops at the first non-digit), then the integers after the first
    // and the second '.'. Missing parts are 0; a text without digits gives 0.
    explicit VersionNumber(QByteArray text);

    // major * 100000 + minor * 1000 + patch ("14.21.03" -> 1421003).
    int32_t Packed() const { return major * 100000 + minor * 1000 + patch; }
    // The same without the patch number.
    int32_t PackedMajorMinor() const { return major * 100000 + minor * 1000; }
};

// Reminder settings of the option group "Internet": the index into the
// interval table (0 never, 1 a day, 2 a week, 3 two weeks, 4 a month, 5 two
// months, 6 half a year, 7 a year) and the date "dd-MM-yyyy" on or after which
// the next reminder is due.
extern int32_t periodicity;
extern char CheckingDate[12];
// Switches of the web addresses the reminder offers.
extern int32_t WAVOwebsite;
extern int32_t WAVOversion_website;
extern int32_t WAVOftpsite;

// Days between reminders by periodicity 0..7 (-1: never).
extern const int32_t ReminderIntervalDays[8];
// The interval of a periodicity; -1 for 0 and for values outside 0..7.
int32_t ReminderInterval(int32_t periodicityIndex);

// True when the reminder is due: never with periodicity 0, otherwise when
// CheckingDate is today or earlier. A date that names no real day is due.
bool IsVersionCheckDue();
