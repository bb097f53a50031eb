// The menu commands that leave the program: pages of the program's web site
// and of partner sites, mail to the authors, the spreadsheets installed with
// the program, the outside calculation codes, the pictures of the Help menu
// and the refresh of the working folder from the installation.
#include "app/mainwindow.h"
#include "core/distributions/run_control.h"
#include "core/distributions/web_addresses.h"
#include "core/state/globals.h"
#include "files/version.h"
#include "files/work_folder.h"
#include "widgets/image_viewer.h"
#include "widgets/platform.h"

#include <QMessageBox>
#include <QUrl>

namespace {

// The version text that ends the subject of every mail to the authors.
QString VersionText()
{
    return QStringLiteral("Version ") + QLatin1String(ProgramVersion);
}

// The mail link to the contact of the address table under key with the
// subject prefix; the table holds the address as a "mailto:" link.
QString ContactMailLink(const char *key, const char *subjectPrefix)
{
    QString address = WebAddress(key);
    if (!address.startsWith("mailto:", Qt::CaseInsensitive)) address.prepend("mailto:");
    return address + "?subject=" + subjectPrefix;
}

// A file installed beside the program, as an address for the system's
// handler of its type.
QString RootFileAddress(const QString &name)
{
    return QUrl::fromLocalFile(RootFolder + name).toString();
}

} // namespace

void MainWindow::OpenContactMail(const QString &mailLink)
{
    OpenUrl(mailLink + VersionText());
}

void MainWindow::StartOutsideProgram(const QString &path)
{
    // The outside code runs on its own: nothing waits for it or reads its
    // output, and a program that cannot be started is not reported. It is
    // started detached rather than through a process object left alive: such
    // an object, never freed, would gather everything the code prints into
    // this program's memory for as long as the code runs, one more per start.
    LaunchDetached(path, QStringList());
}

// ---------------------------------------------------------------------------
// Pages of the web site and of partner sites
// ---------------------------------------------------------------------------

void MainWindow::on_actionContents_triggered()
{
    OpenWebSitePage("documentation.html");
}

void MainWindow::on_actionLectures_triggered()
{
    OpenWebSitePage("paper/2013_Euroschool.htm");
}

void MainWindow::on_actionOakmere_USA_triggered()
{
    OpenWebSitePage("wavo.html");
}

void MainWindow::on_actionDocumentation_for_Stabilty_plot_calculations_triggered()
{
    OpenWebSitePage("9_8/WAVO_stability_plot.pdf");
}

void MainWindow::on_actionNRV_triggered()
{
    OpenUrl(WebAddress("PartnerPage1"));
}

void MainWindow::on_actionQuorin_triggered()
{
    OpenUrl(WebAddress("PartnerPage2"));
}

// ---------------------------------------------------------------------------
// Mail to the authors
// ---------------------------------------------------------------------------

void MainWindow::on_actionGeneral_questions_Reaction_mechanism_triggered()
{
    OpenContactMail(ContactMailLink("ContactMail", "WAVO++ : General questions - "));
}

void MainWindow::on_actionoperations_at_OS_Windows_triggered()
{
    OpenContactMail(ContactMailLink("ContactMail", "WAVO++ : MS Windows - "));
}

void MainWindow::on_actionOperations_at_iOC_triggered()
{
    OpenContactMail(ContactMailLink("DeveloperMail", "WAVO++ : OS Mac - "));
}

void MainWindow::on_actionOperations_at_UNIX_triggered()
{
    OpenContactMail(ContactMailLink("SystemsContactMail", "WAVO++ : Linux(UNIX) - "));
}

// ---------------------------------------------------------------------------
// Spreadsheets and outside codes installed with the program
// ---------------------------------------------------------------------------

void MainWindow::on_actionWAVO_for_Excel_triggered()
{
    OpenUrl(RootFileAddress("wavo.xlsm"));
}

void MainWindow::on_actionQ5800_PID_calculator_Excel_32bit_triggered()
{
    OpenUrl(RootFileAddress("PID_Calibration.xlsx"));
}

void MainWindow::on_actionThe_code_GLOBAL_triggered()
{
    StartOutsideProgram(RootFolder + "Global.exe");
}

void MainWindow::on_actionThe_code_CHARGE_triggered()
{
    StartOutsideProgram(RootFolder + "Charge.exe");
}

void MainWindow::on_action_code_ETACHA4_triggered()
{
    StartOutsideProgram(RootFolder + "ETACHA4_GUI.exe");
}

void MainWindow::on_action_code_GEMINI_GUI_triggered()
{
    StartOutsideProgram(RootFolder + "Gemini.exe");
}

void MainWindow::on_actionPACE4_fusion_evaporation_code_triggered()
{
    StartOutsideProgram(RootFolder + "PACE4.exe");
}

// ---------------------------------------------------------------------------
// Pictures and the working folder
// ---------------------------------------------------------------------------

void MainWindow::on_actionViewSpectrometer0_triggered()
{
    ShowSeparatorPicture(0);
}
void MainWindow::on_actionViewSpectrometer1_triggered()
{
    ShowSeparatorPicture(1);
}
void MainWindow::on_actionViewSpectrometer2_triggered()
{
    ShowSeparatorPicture(2);
}
void MainWindow::on_actionViewSpectrometer3_triggered()
{
    ShowSeparatorPicture(3);
}
void MainWindow::on_actionViewSpectrometer4_triggered()
{
    ShowSeparatorPicture(4);
}
void MainWindow::on_actionViewSpectrometer5_triggered()
{
    ShowSeparatorPicture(5);
}
void MainWindow::on_actionViewSpectrometer6_triggered()
{
    ShowSeparatorPicture(6);
}
void MainWindow::on_actionViewSpectrometer7_triggered()
{
    ShowSeparatorPicture(7);
}
void MainWindow::on_actionViewSpectrometer8_triggered()
{
    ShowSeparatorPicture(8);
}
void MainWindow::on_actionViewSpectrometer9_triggered()
{
    ShowSeparatorPicture(9);
}

void MainWindow::on_actionPeriodic_Table_of_Elements_triggered()
{
    ShowPeriodicTable();
}

void MainWindow::on_actionMyDocumentsUpdate_triggered()
{
    // The installation's copies replace the files of the working folder.
    const int copied = CopyFilesToWorkFolder(true);
    QMessageBox::information(
        this, "Copy to MyDocuments",
        QString("%1 files have been copied\nfrom the root directory to\nMyDocuments folder").arg(copied),
        QMessageBox::Ok);
}
