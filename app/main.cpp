// WAVO++ program entry. Until the main window exists, the program runs the
// staged start-up of the engine, reports its state in one line and ends.
#include "app/qt_gui_services.h"
#include "core/distributions/random.h"
#include "core/distributions/run_control.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "files/global_state.h"
#include "files/globals.h"
#include "matter/stopping/straggling.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <clocale>

namespace {
void ReleaseAll()
{
    ReleaseGlobalObjects();
    ReleaseGlobalRecords();
    CloseNuclearDataBases();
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

    // The program works in its root folder: the folder of the executable.
    RootFolder = QDir(QCoreApplication::applicationDirPath()).absolutePath() + "/";
    WorkDir = RootFolder;

    if (OpenNuclideDataBase() != 0) return -3; // the message names the file
    AllocateGlobalRecords();
    if (AllocateChartMaps() < 0) {
        Gui().ShowMessage(MessageKind::Critical, "Error!", "Isotope's file is absent!");
        ReleaseAll();
        return -1;
    }
    CreateNuclearTables();
    MassTables->LoadDataBaseMasses();
    MassTables->BuildEffectiveTable();
    InitGlobalObjects();
    ReopenIsomerDatabase();
    BuildLandauSampler();
    BuildBellSampler();
    SeedRandomFromClock();
    StopFlag = 0;

    const Celement lead(82, 126, -1, false);
    QTextStream out(stdout);
    out << "WAVO++ " << WAVO_VERSION_STRING << ": engine ready (start-up level " << InitLevel << ", beam "
        << Projectile->Title(1) << ", mass excess of 208Pb " << lead.MassExcess(false)
        << " MeV), configuration " << QDir(RootFolder).filePath("wavocfg") << "\n";

    ReleaseAll();
    return 0;
}
