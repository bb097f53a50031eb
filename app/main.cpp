// WAVO++ program entry. Until the main window exists, the program runs the
// staged start-up of the engine in the main window's order, reports its state
// in one line and runs the clean-up.
#include "app/platform.h"
#include "app/qt_gui_services.h"
#include "core/distributions/random.h"
#include "core/distributions/run_control.h"
#include "core/distributions/web_addresses.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "files/global_state.h"
#include "files/globals.h"
#include "files/ini_settings.h"
#include "files/version.h"
#include "files/work_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <clocale>

namespace {
// The font sizes come from the root copy of "wavopp.ini" when it says the
// program works in its root folder, else from the Documents working copy.
void ReadFontSizes()
{
    const QString rootIni = QDir(RootFolder).filePath("wavopp.ini");
    QString path = rootIni;
    if (QSettings(rootIni, QSettings::IniFormat).value("Version/WorkInROOT", 0).toInt() == 0) {
        const QString documents =
            QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0);
        path = QDir(documents).filePath("WAVOcute/wavopp.ini");
    }
    QSettings ini(path, QSettings::IniFormat);
    AppFontSize = ini.value("font/size", 8).toInt();
    ChartFontSize = ini.value("font/table", 0).toInt();
}

void ReleaseAll()
{
    ReleaseGlobalObjects();
    ReleaseGlobalRecords();
    CloseNuclearDataBases();
    ReleaseDefaultFileNames();
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Qt adopts the user's locale; numbers in every data file and text of the
    // program use the decimal point, whatever the user's language.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setOrganizationName("BRAL/KRU");
    QCoreApplication::setApplicationName("WAVO++");
    QtGuiServices services;
    InstallGuiServices(&services);

    // The program's root folder: the folder of the executable.
    RootFolder = QDir(QCoreApplication::applicationDirPath()).absolutePath() + "/";
    ReadFontSizes();

    InitMyDocDir();
    LoadWebAddresses(IniFilePath);
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) SubstituteMissingFonts();
    if (OpenNuclideDataBase() != 0) return -3; // the message names the file
    AllocateGlobalRecords();
    if (AllocateChartMaps() < 0) {
        Gui().ShowMessage(MessageKind::Critical, "Error!", "Isotope's file is absent!");
        ReleaseAll();
        return -1;
    }
    ReadIniSettings();
    MassTables->LoadDataBaseMasses();
    MassTables->BuildEffectiveTable();
    InitGlobalObjects();
    ReopenIsomerDatabase();
    InitReactionModels();
    InitSecondaryReactionStage();
    InitKeyChoicesAndGates();
    ReadIsomerMarkList();
    SeedRandomFromClock();
    StopFlag = 0;

    const Celement lead(82, 126, -1, false);
    QTextStream out(stdout);
    out << "WAVO++ " << ProgramVersion << ": engine ready (start-up level " << InitLevel << ", beam "
        << Projectile->Title(1) << ", mass excess of 208Pb " << lead.MassExcess(false)
        << " MeV), working folder " << WorkDir << "\n";

    WriteIniSettings();
    ReleaseAll();
    return 0;
}
