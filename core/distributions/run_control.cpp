#include "core/distributions/run_control.h"

#include "core/distributions/web_addresses.h"
#include "core/gui_services.h"

#include <QDateTime>
#include <QUrl>
#include <algorithm>
#include <cmath>

unsigned char StopFlag = 0;
unsigned char FitRunFlag = 0;

unsigned char StopRequested()
{
    return StopFlag;
}

QTime WaitProcessingEvents(int msec)
{
    // The end is a time of day: a wait whose end falls after midnight ends at once.
    QTime now = QTime::currentTime();
    const QTime end = now.addMSecs(msec);
    while (now < end) {
        Gui().ProcessEvents(100);
        now = QTime::currentTime();
    }
    return now;
}

int PlaySoundFile(const QString &)
{
    return 0;
}

// No public web site exists yet: a reserved host name, so that no help page is
// ever fetched from a stranger's server. The ini file's group "Addresses" can
// name the real one (key "SiteBase").
const char WebSiteBaseAddress[] = "https://wavopp.example/";

void OpenWebSitePage(const QString &relativePage)
{
    // The base ends in '/': a page given with its own leading '/' would make
    // "//" after the base, another path on the server, which it does not have.
    QString page = relativePage;
    while (page.startsWith('/')) page.remove(0, 1);
    Gui().OpenUrl(QUrl(WebAddress("SiteBase") + page, QUrl::TolerantMode));
}

void OpenUrl(const QString &address)
{
    Gui().OpenUrl(QUrl(address, QUrl::TolerantMode));
}

double DateTimeStampAt(DateTimeStampRecord &s, const QDateTime &when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    s.year = d.year();
    s.month = d.month();
    s.day = d.day();
    s.hour = t.hour();
    s.minute = t.minute();
    s.second = t.second();
    // Hundredths of a second: the count adds them / 100, so msec x 10 would add up to 100 s within one
    // second and two stamps half a second apart would differ by tens of seconds.
    s.hundredths = t.msec() / 10;
    s.count =
        ((((s.year * 12.0 + s.month) * 365.0 / 12.0 + s.day) * 24.0 + s.hour) * 60.0 + s.minute) * 60.0 +
        s.second + s.hundredths / 100.0;
    return s.count;
}

double DateTimeStamp(DateTimeStampRecord &stamp)
{
    return DateTimeStampAt(stamp, QDateTime::currentDateTime());
}

void StampDifference(const DateTimeStampRecord &a, const DateTimeStampRecord &b, DateTimeStampRecord &out)
{
    const double d = std::fabs(a.count - b.count);
    // Rounded to hundredths before the split: rounding only the fraction would make 59.996 s read
    // 59 s and 100 hundredths (a field shown as "59.100"); rounded first it reads 1 min 0.00 s.
    const long long total = static_cast<long long>(std::floor(d * 100.0 + 0.5));
    const long long s = total / 100;
    out = DateTimeStampRecord();
    out.count = d;
    out.hundredths = static_cast<int>(total % 100);
    out.second = static_cast<int>(s % 60);
    out.minute = static_cast<int>((s / 60) % 60);
    out.hour = static_cast<int>((s / 3600) % 24);
    out.day = static_cast<int>(s / 86400);
}
