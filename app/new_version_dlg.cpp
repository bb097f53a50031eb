#include "app/new_version_dlg.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "core/distributions/web_addresses.h"
#include "core/state/globals.h"
#include "files/option_file.h"
#include "files/version.h"
#include "ui_new_version_dlg.h"

#include <QDate>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkRequest>
#include <cstring>

const char ProgramRevisionDate[] = "26-DEC-2020";

bool NewVersionReminderEnabled = true;

const char *const ReminderPeriodNames[8] = {"never",           "daily",   "weekly",
                                            "every two weeks", "monthly", "every two months",
                                            "every half-year", "yearly"};

namespace {

// The option group "Internet" in the marks of changed groups.
constexpr unsigned InternetGroup = 10;

const char *const SiteKeys[3] = {"SiteBase", "SiteMirror1", "SiteMirror2"};

// The download list: the web site's download page; the former FTP site
// (entry 1) has no address.
QString DownloadAddress(int index)
{
    return index == 0 ? WebAddress("DownloadPage") : QString();
}

void StoreCheckingDate(const QDate &date)
{
    const QByteArray text = FormatDate(date).toLatin1();
    qstrncpy(CheckingDate, text.constData(), sizeof CheckingDate);
}

} // namespace

QString VersionSiteAddress(int index)
{
    if (index < 0 || index > 2) index = 0;
    return WebAddress(SiteKeys[index]);
}

bool ParseVersionReply(const QString &text, QString &version, QString &date)
{
    const int cr = text.indexOf(QChar(13));
    if (cr < 0) return false;
    version = text.left(cr);
    date = text.mid(cr + 2);
    date.remove(QChar(13));
    date.remove(QChar(10));
    return true;
}

bool IsNewerVersion(const QString &version)
{
    return VersionNumber(version.toUtf8()).Packed() > VersionNumber(QByteArray(ProgramVersion)).Packed();
}

TNewVersionDlg::TNewVersionDlg(QWidget *parent, bool startupMode_)
    : QDialog(parent), startupMode(startupMode_), manager(new QNetworkAccessManager(this)),
      form(new Ui::TNewVersionDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    siteBox = form->cmb_NV_SITE;
    downloadBox = form->cmb_NV_FTP;
    periodBox = form->cmb_NV_TIME_TO_CHECK;
    yourVersionLabel = form->label_NV_YOUR_VERSION;
    yourDateLabel = form->label_NV_YOUR_VERSION_DATE;
    lastVersionLabel = form->label_NV_LAST_VERSION;
    lastDateLabel = form->label_NV_LAST_VERSION_DATE;
    checkingDateLabel = form->label_NV_CHECKING_DATE;

    connect(siteBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TNewVersionDlg::CmWEB);
    connect(downloadBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TNewVersionDlg::CmFTP);
    connect(periodBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TNewVersionDlg::CmTime);
    connect(form->pB_DEFAULT1, &QPushButton::clicked, this, &TNewVersionDlg::CmDefault);
    connect(form->pB_NV_CHECK, &QPushButton::clicked, this, &TNewVersionDlg::CmCheck);
    connect(form->pB_NV_GET, &QPushButton::clicked, this, &TNewVersionDlg::CmGet);
    connect(form->pB_NV_SEE, &QPushButton::clicked, this, &TNewVersionDlg::CmSee);
    connect(form->pbCancel, &QPushButton::clicked, this, &TNewVersionDlg::CmCancel);
    form->label_NV_BMP_REF->hide();

    yourVersionLabel->setText(ProgramVersion);
    yourDateLabel->setText(ProgramRevisionDate);
    ShowCheckingDate();

    for (int i = 0; i < 3; ++i) siteBox->addItem(VersionSiteAddress(i));
    downloadBox->addItem(DownloadAddress(0));
    for (const char *name : ReminderPeriodNames) periodBox->addItem(name);
    // An index outside a list leaves its box without a current item.
    siteBox->setCurrentIndex(WAVOversion_website >= 0 && WAVOversion_website < 3 ? WAVOversion_website : -1);
    downloadBox->setCurrentIndex(WAVOftpsite == 0 ? 0 : -1);
    periodBox->setCurrentIndex(periodicity >= 0 && periodicity < 8 ? periodicity : -1);
    constructed = true;

    if (startupMode)
        QTimer::singleShot(500, this, &TNewVersionDlg::CmCheck);
    else
        show();
}

TNewVersionDlg::~TNewVersionDlg()
{
    ReleaseReply();
    delete form;
}

void TNewVersionDlg::ShowCheckingDate()
{
    if (periodicity <= 0) {
        checkingDateLabel->setText(" ");
        return;
    }
    FormatDateWithMonthName(dateText, CheckingDate);
    checkingDateLabel->setText(QString::fromLatin1(dateText));
}

void TNewVersionDlg::CmWEB()
{
    if (constructed) WAVOversion_website = siteBox->currentIndex();
}

void TNewVersionDlg::CmFTP()
{
    if (constructed) WAVOftpsite = downloadBox->currentIndex();
}

void TNewVersionDlg::CmTime()
{
    if (!constructed) return;
    periodicity = periodBox->currentIndex();
    // "never" (-1 day) stores yesterday; the label then shows a blank.
    StoreCheckingDate(ShiftDate(QDate::currentDate(), ReminderInterval(periodicity), false));
    ShowCheckingDate();
}

void TNewVersionDlg::CmCheck()
{
    // A second request replaces the pending one: the old reply is aborted
    // and can no longer reach this dialog.
    ReleaseReply();
    received.clear();
    url = QUrl(VersionSiteAddress(WAVOversion_website) + "version", QUrl::TolerantMode);
    reply = manager->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, this, &TNewVersionDlg::httpFinished);
    connect(reply, &QIODevice::readyRead, this, &TNewVersionDlg::httpReadyRead);
    connect(reply, &QNetworkReply::errorOccurred, this, &TNewVersionDlg::error);
}

void TNewVersionDlg::httpReadyRead()
{
    if (!reply) return;
    received += reply->readAll();
    // The text up to the first zero byte, as the version file is plain text.
    const int zero = received.indexOf('\0');
    const QString text = QString::fromUtf8(zero < 0 ? received : received.left(zero));
    QString version, date;
    if (ParseVersionReply(text, version, date)) {
        lastVersionLabel->setText(version);
        lastDateLabel->setText(date);
        newerAvailable = IsNewerVersion(version);
        if (startupMode && newerAvailable) show();
    }
    form->label_NV_BMP_REF->setVisible(newerAvailable);
}

void TNewVersionDlg::error(QNetworkReply::NetworkError)
{
    // The failed reply ends by itself.
    ReleaseReply(false);
    lastVersionLabel->setText("false");
    lastDateLabel->setText("no results");
    // The request has ended: no finished() follows from the released reply.
    if (startupMode && !newerAvailable) close();
}

void TNewVersionDlg::httpFinished()
{
    ReleaseReply(false);
    if (startupMode && !newerAvailable) close();
}

void TNewVersionDlg::cancelDownload()
{
    if (reply) reply->abort();
}

void TNewVersionDlg::ReleaseReply(bool abortRunning)
{
    if (!reply) return;
    QNetworkReply *old = reply;
    reply = nullptr;
    disconnect(old, nullptr, this, nullptr);
    if (abortRunning && old->isRunning()) old->abort();
    old->deleteLater();
}

void TNewVersionDlg::CmGet()
{
    if (WAVOftpsite == 1) QMessageBox::warning(this, "FTP", "no ftp more", QMessageBox::Ok);
    const QString address = DownloadAddress(WAVOftpsite);
    if (!address.isEmpty()) OpenUrl(address);
}

void TNewVersionDlg::CmSee()
{
    OpenUrl(VersionSiteAddress(0) + "changes.html");
}

void TNewVersionDlg::CmDefault()
{
    MarkOptionsChanged(InternetGroup);
}

void TNewVersionDlg::CmCancel()
{
    reject();
}

TNewVersionDlg *RunNewVersionReminderCheck(const QString &loadedOptionFile)
{
    if (!IsVersionCheckDue()) return nullptr;
    StoreCheckingDate(ShiftDate(QDate::currentDate().addDays(1), ReminderInterval(periodicity), false));
    MarkOptionsChanged(InternetGroup);
    // Without a current option file the new date would be lost, and the
    // reminder would come back at every start.
    const bool noCurrentFile = CurrentOptionsFileName.isEmpty() || CurrentOptionsFileName.startsWith('?');
    if (noCurrentFile && !loadedOptionFile.isEmpty()) {
        const QString path = QDir(OptionsFolder).absoluteFilePath(loadedOptionFile);
        WriteOptionsFile(&path, false);
    } else {
        WriteOptionsFile(nullptr, false);
    }
    auto *dialog = new TNewVersionDlg(nullptr, true);
    // Freed when it closes (by itself or by the user) rather than hidden and
    // kept: nothing reaches a closed reminder again.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}
