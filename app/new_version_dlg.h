// The check for a newer version of the program: asks the program's web site
// for its version text, shows it beside the running version and, when it is
// newer, a picture that says so. The dialog also holds the settings of the
// check (site, download page, how often the reminder runs).
//
// The reply is only read as text and compared; nothing received is stored or
// run.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QUrl>
#include <QtNetwork/QNetworkReply>

namespace Ui {
class TNewVersionDlg;
}
class QComboBox;
class QLabel;
class QNetworkAccessManager;

// The program's revision date, shown beside its version.
extern const char ProgramRevisionDate[];
// The period names of the reminder, by periodicity 0..7.
extern const char *const ReminderPeriodNames[8];

// The site address the version request goes to, by index 0..2 (the web site,
// then its two mirrors); an index outside the list takes the first one.
QString VersionSiteAddress(int index);

// The newest version and its date read from the text of a version reply:
// the version ends at the first carriage return; the rest starts one
// character after it with every carriage return and line feed removed.
// False (nothing read) when the text holds no carriage return.
bool ParseVersionReply(const QString &text, QString &version, QString &date);
// True when the version text packs to more than the running program's.
bool IsNewerVersion(const QString &version);

class TNewVersionDlg : public QDialog
{
    Q_OBJECT

public:
    // startupMode: opened by the start-up reminder; the request then goes out
    // by itself 500 ms later and the dialog closes when it ends unless a newer
    // version was reported. In interactive mode the dialog shows itself.
    TNewVersionDlg(QWidget *parent, bool startupMode);
    ~TNewVersionDlg() override;

    bool NewerAvailable() const { return newerAvailable; }
    QUrl RequestUrl() const { return url; }
    bool RequestPending() const { return reply != nullptr; }

public slots:
    void CmWEB();
    void CmFTP();
    void CmTime();
    void CmCheck();
    void CmGet();
    void CmSee();
    void CmDefault();
    void CmCancel();
    void httpFinished();
    void httpReadyRead();
    void cancelDownload();
    void error(QNetworkReply::NetworkError code);

private:
    void ShowCheckingDate();
    // Lets go of the pending reply: disconnected from this dialog, aborted
    // while it still runs when abortRunning is set, and deleted later.
    void ReleaseReply(bool abortRunning = true);

    bool constructed = false;
    bool newerAvailable = false;
    bool startupMode = false;
    char dateText[12] = {};
    QComboBox *siteBox = nullptr;
    QComboBox *downloadBox = nullptr;
    QComboBox *periodBox = nullptr;
    QLabel *yourVersionLabel = nullptr;
    QLabel *yourDateLabel = nullptr;
    QLabel *lastVersionLabel = nullptr;
    QLabel *lastDateLabel = nullptr;
    QLabel *checkingDateLabel = nullptr;
    QUrl url;
    QNetworkAccessManager *manager = nullptr;
    QNetworkReply *reply = nullptr;
    // The bytes of the pending reply received so far: a reply may arrive in
    // several pieces, and the whole text read so far is parsed each time.
    QByteArray received;
    Ui::TNewVersionDlg *form = nullptr;
};

// Whether the start-up runs the periodic reminder; switched off where no
// request may leave the machine (the program's test mode, its tests and its
// picture program).
extern bool NewVersionReminderEnabled;

// The periodic reminder of the start-up: when the check is due, moves the
// next date to tomorrow plus the period, writes the option file and then
// opens the dialog in start-up mode. The date goes into the current option
// file; while no project names one, into loadedOptionFile (the option file
// the start-up read), so that the next start finds the new date. Returns the
// dialog (parentless, deleted when closed), or nullptr when the check was
// not due.
TNewVersionDlg *RunNewVersionReminderCheck(const QString &loadedOptionFile = QString());
