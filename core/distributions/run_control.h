// Small services the whole program shares: the stop flag that ends long
// calculations, a delay that keeps the window alive, the sound-cue hook,
// opening web pages and documents with the system's handlers, and date-time
// stamps for elapsed-time displays.
//
// The program has one GUI thread: a long calculation runs inside the slot that
// started it and lets the event loop run between its steps. The stop flag is
// how a button press or a key during such a calculation reaches the loop.
// Moving calculations to a worker thread would require an atomic flag.
#pragma once

#include <QString>
#include <QTime>

class QDateTime;

// 1 asks the running calculation to stop. Every long calculation sets it to 0
// before it starts and stops at the first 1 it reads between steps.
extern unsigned char StopFlag;
// Set while the cross-section fit and the abrasion-ablation matrix fit run:
// the plot-type dialogs then accept at once.
extern unsigned char FitRunFlag;
// The current value of StopFlag.
unsigned char StopRequested();

// Waits msec milliseconds while pending window events run in slices of at
// most 100 ms; returns the time of day read last. The wait is measured with a
// monotonic clock, so it also lasts its full length across midnight.
QTime WaitProcessingEvents(int msec);

// Hook for sound cues at the start and end of long runs: plays nothing, 0.
int PlaySoundFile(const QString &fileName);

// The program's web site; help buttons open pages below it.
extern const char WebSiteBaseAddress[];
// Opens the site base address (WebAddress("SiteBase"), WebSiteBaseAddress
// unless the ini file names another) followed by the relative page (a path, optionally
// with a "#page=" anchor); an empty page opens the base address itself.
void OpenWebSitePage(const QString &relativePage);
// Opens a web address or a local document (PDF, workbook, ...) with the
// system's default handler; the text is parsed tolerantly.
void OpenUrl(const QString &address);

// A date-time stamp: the local date and time, the hundredths of a second and
// the running count in seconds used to take differences.
struct DateTimeStampRecord
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
    double count = 0;
};

// Fills the record from the current local date and time; returns the count:
// ((((year*12 + month)*365/12 + day)*24 + hour)*60 + minute)*60 + second
// + hundredths/100. The year is taken as 365 days of 12 equal months, which is
// fine for differences within a run.
double DateTimeStamp(DateTimeStampRecord &stamp);
// The same for a given local date and time.
double DateTimeStampAt(DateTimeStampRecord &stamp, const QDateTime &when);
// out = |a - b|: count = |a.count - b.count|, split into hundredths, seconds,
// minutes and hours of the day; the whole days go to day (month, year 0).
void StampDifference(const DateTimeStampRecord &a, const DateTimeStampRecord &b, DateTimeStampRecord &out);
