/*
 * Sets up the Qt application, runs the main window and takes everything down again. RunProgram is
 * the driver: it picks the normal or the logging message services, installs the openers for the
 * plot dialogs, calls PrepareApplication and keeps MainWindow in an inner block round the event
 * loop. The order matters, since later steps read globals such as RootFolder and AppFontSize that
 * earlier ones fill in, and the services must outlive the window.
 */
#include "app/startup.h"

#include "app/mainwindow.h"
#include "app/new_version_dlg.h"
#include "app/qt_gui_services.h"
#include "core/state/globals.h"
#include "dialogs/matter/thick_dlg.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "files/ini_settings.h"
#include "plots/matter_plot_dlgs.h"
#include "plots/tfusion_plot_dlgs.h"
#include "tools/calculators/calculators.h"
#include "widgets/platform.h"
#include "widgets/program_style.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <clocale>
#include <memory>
#include <new>
#include <qpa/qwindowsysteminterface.h>

QString CommandLineFile;
int CommandLineMode = 0;

int CommandLineModeOf(const QString &argument)
{
    // Only the last dot counts, and folders are not split off: "a.b.WPP" gives 1, while
    // "run.wpp/data" has the suffix "wpp/data" and gives 5. Mode 0 never comes from here; the
    // caller sets it when there is no argument.
    const int dot = argument.lastIndexOf('.');
    const QString suffix = dot > 0 ? argument.mid(dot + 1).toLower() : QString();
    if (suffix == "wpp") return 1;
    if (suffix == "wcn") return 2;
    if (suffix == "motsec") return 3;
    if (suffix == "motrace") return 4;
    return 5;
}

int ScreenFontSize(int size, double devicePixelRatio, double logicalDpi)
{
    // The two tests add up: size 10 becomes 9 at ratio 2 and 96 dpi, and 8 at 144 dpi whatever the
    // ratio. There is no lower limit.
    if (devicePixelRatio >= 2 || logicalDpi >= 120) --size;
    if (logicalDpi >= 144) --size;
    return size;
}

void ReadFontSizes()
{
    const QString rootIni = RootFolder + IniFileName;
    QString path = rootIni;
    // Quietly: the working folder's choice names a refused value.
    if (ReadWorkInRoot(rootIni, false) == 0) {
        const QString documents =
            QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0);
        path = documents + "/WAVOcute/" + IniFileName;
    }
    ReadFontSizesFrom(path);
}

void ReleaseOffscreenScreens()
{
    if (QGuiApplication::platformName() != "offscreen") return;
    // screens() returns its own copy of the list, so removing a screen does not disturb the loop.
    for (QScreen *screen : QGuiApplication::screens())
        QWindowSystemInterface::handleScreenRemoved(screen->handle());
}

namespace {

// The process tests' hook: with WAVO_TEST_HOOK naming a file, message boxes
// are written into that file instead of being shown (questions take their
// default answer), and the program reports what its start-up loaded and
// closes its window as soon as the event loop runs.
class LoggingGuiServices : public QtGuiServices
{
public:
    explicit LoggingGuiServices(QString path) : path(std::move(path)) {}
    void Log(const QString &line) const
    {
        // Opened and closed for each line, so earlier lines are already in the file if the program
        // dies. The temporary stream flushes at the end of its statement, before the file closes.
        // If the file cannot be opened, the line is dropped silently.
        QFile file(path);
        if (!file.open(QIODevice::Append | QIODevice::Text)) return;
        QTextStream(&file) << line << "\n";
    }
    void ShowMessage(MessageKind kind, const QString &text, const QString &informative) override
    {
        // Indexed by the numeric value of MessageKind, so the names must follow the order of its
        // enumerators.
        const char *names[] = {"Information", "Warning", "Critical"};
        // One arg call fills in all three values, so a "%2" inside the text is left as it stands.
        Log(QString("box\t%1\t%2\t%3").arg(names[int(kind)], Escaped(text), Escaped(informative)));
    }
    void ShowTitledMessage(MessageKind kind, const QString &title, const QString &text, QObject *) override
    {
        const char *names[] = {"Information", "Warning", "Critical"};
        Log(QString("titled\t%1\t%2\t%3").arg(names[int(kind)], Escaped(title), Escaped(text)));
    }
    bool AskYesNo(const QString &text, bool defaultYes) override
    {
        Log("question\t" + Escaped(text));
        return defaultYes;
    }
    QuestionAnswer AskQuestion(const QString &title, const QString &text, bool withCancel,
                               QuestionAnswer defaultAnswer) override
    {
        Log("question\t" + Escaped(title) + "\t" + Escaped(text));
        return defaultAnswer;
    }
    void OpenUrl(const QUrl &url) override { Log("url\t" + url.toString()); }

private:
    // A line break becomes a backslash and an n, which keeps each entry on one line.
    static QString Escaped(QString text) { return text.replace('\n', "\\n"); }
    QString path;
};

} // namespace

QString ProgramFolderOf(const QString &program)
{
    QString path = program;
    path.replace('\\', '/');
    const int slash = path.lastIndexOf('/');
    // The slash is kept in the cut, so "/prog" gives "/" and not an empty path; "./prog" run in
    // "/work" ends as "/work/".
    const QString folder =
        slash < 0 ? QDir::currentPath() : QFileInfo(path.left(slash + 1)).absoluteFilePath();
    // One separator at the end and none doubled, so that the folder is a
    // plain prefix of every path below it.
    const QString clean = QDir::cleanPath(folder);
    return clean.endsWith('/') ? clean : clean + "/";
}

void PrepareApplication(int argc, char **argv)
{
    // Qt adopts the user's locale; numbers in every data file and text of the
    // program use the decimal point, whatever the user's language.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setOrganizationName("BRAL/KRU");
    QCoreApplication::setApplicationName("WAVO++");
    // The version of the Qt library actually loaded, not a fixed number: a
    // report of a fault must name the library the program ran with, and a
    // fixed "5.15.2" would be plainly wrong on every other 5.15 release.
    qDebug() << QString("%1-bit executable").arg(QT_POINTER_SIZE * 8) << "Qt Version:" << qVersion();
    // QApplication takes ownership of the style and deletes it.
    QApplication::setStyle(new ProgramStyle);
    InitAppResources();
    QFile style(":/q_style/mainstyle.qss");
    QByteArray sheet;
    if (style.open(QIODevice::ReadOnly)) sheet = style.readAll();
    const int zero = sheet.indexOf('\0');
    if (zero >= 0) sheet.truncate(zero);
    qApp->setStyleSheet(QString::fromLatin1(sheet));

    // Must come before ReadFontSizes, which looks for the ini file in RootFolder and in turn
    // settles the AppFontSize read further down.
    RootFolder = ProgramFolderOf(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString());
    ReadFontSizes();
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i)
        qDebug() << "monitor" << i + 1 << screens[i]->devicePixelRatio() << screens[i]->physicalDotsPerInch()
                 << screens[i]->logicalDotsPerInch();
    int size = AppFontSize;
    if (QScreen *primary = QGuiApplication::primaryScreen()) {
        size = ScreenFontSize(AppFontSize, primary->devicePixelRatio(), primary->logicalDotsPerInch());
        qDebug() << "primary screen" << screens.size() + 1 << primary->devicePixelRatio()
                 << primary->physicalDotsPerInch() << primary->logicalDotsPerInch() << size;
    }
    SubstituteMissingFonts();
    QApplication::setFont(QFont("Arial", size, QFont::Normal, false));

    CommandLineFile.clear();
    CommandLineMode = 0;
    if (argc > 1) {
        CommandLineFile = QString::fromLocal8Bit(argv[1]).replace('\\', '/');
        CommandLineMode = CommandLineModeOf(CommandLineFile);
    }
    qDebug() << "FrameWorkFlag="
             << "false"
             << "  WAVOrootPATH=" << RootFolder
             << "  arguments=" << (CommandLineFile.isEmpty() ? QString("no argument") : CommandLineFile);
}

void InstallFusionPlotWindows()
{
    FusionPlotResidueChooser = [](Celement *residue) {
        int result = 10; // no picking on the chart
        d_CN0_Dlg chooser(nullptr, residue, &result, "Residue");
        return chooser.exec();
    };
    // The calculator deletes itself when exec returns.
    FusionPlotCalculator = [] { (new Fusion_Res_calculator(nullptr))->exec(); };
}

void InstallMatterPlotWindows()
{
    // Nothing opens at this point: the dialog is built on each call and destroyed once exec has
    // returned, and its result code goes back to the caller.
    MatterPlotProjectileChooser = [](Celement *projectile) {
        int result = 10; // no picking on the chart
        d_CN0_Dlg chooser(nullptr, projectile, &result, "Projectile");
        return chooser.exec();
    };
    MatterPlotMaterialEditor = [](Compound *material) {
        ThickMatDlg editor(nullptr, material, "Material", 1);
        return editor.exec();
    };
}

int RunProgram(int argc, char **argv)
{
    // Has to be set before the application object is built, or Qt ignores it.
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    // Takes argc by reference and removes the options Qt handles itself, such as -platform, so
    // PrepareApplication finds the program's own argument in argv[1].
    QApplication app(argc, argv);
    const QString hookFile = qEnvironmentVariable("WAVO_TEST_HOOK");
    std::unique_ptr<QtGuiServices> services;
    LoggingGuiServices *hook = nullptr;
    if (hookFile.isEmpty()) {
        services = std::make_unique<QtGuiServices>();
    } else {
        services = std::make_unique<LoggingGuiServices>(hookFile);
        hook = static_cast<LoggingGuiServices *>(services.get());
        // The test mode asks no web site.
        NewVersionReminderEnabled = false;
    }
    InstallGuiServices(services.get());
    InstallFusionPlotWindows();
    InstallMatterPlotWindows();
    PrepareApplication(argc, argv);

    int result = 0;
    {
        MainWindow window;
        // A failed start-up becomes the exit code; the window is never shown and the event loop
        // never runs.
        if (window.StartupFailure() != 0) {
            result = window.StartupFailure();
        } else {
            const QSize available = QGuiApplication::primaryScreen()->availableSize();
            // Four fifths of the free screen area: 1366 x 728 gives 1092.8 and 582.4, so 1093 x
            // 582.
            window.resize(qRound(qRound(4.0 * available.width()) / 5.0),
                          qRound(qRound(4.0 * available.height()) / 5.0));
            window.show();
            window.PostShowStartUp();
            if (hook) {
                hook->Log(QString("started\tproject=%1\tconfiguration=%2\toptions=%3\tmode=%4")
                              .arg(window.files.NoName ? QString() : window.files.ProjectFileName,
                                   window.StartupConfiguration(), window.StartupOptionFile())
                              .arg(CommandLineMode));
                // The zero timer waits for the event loop. Closing the window at once would come
                // before exec, which would then miss the signal to quit.
                QTimer::singleShot(0, &window, &QWidget::close);
            }
            try {
                result = app.exec();
            } catch (const std::bad_alloc &) {
                qDebug() << "exception : std::bad_alloc";
                result = 1;
            }
            // Overrides whatever exec returned, 0 included.
            if (window.ExitRequested()) result = 1;
        }
    }
    // Uninstalled while the object still exists, since the unique_ptr frees it only on return.
    InstallGuiServices(nullptr);
    ReleaseOffscreenScreens();
    return result;
}
