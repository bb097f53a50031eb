#include "core/distributions/run_control.h"

#include "core/distributions/web_addresses.h"
#include "core/gui_services.h"

#include <QDateTime>
#include <QElapsedTimer>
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
    QTime now = QTime::currentTime();
    QElapsedTimer clock;
    clock.start();
    qint64 left = msec;
    while (left > 0) {
        Gui().ProcessEvents(static_cast<int>(std::min<qint64>(left, 100)));
        now = QTime::currentTime();
        left = msec - clock.elapsed();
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
    // Rounded to hundredths first, so that 59.996 s reads 1 min 0.00 s.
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
