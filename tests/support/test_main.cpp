// Common main of every test program: a Qt application object exists for the
// whole run (headless), so code that needs one (timers, event loop, widgets in
// GUI tests) behaves as in the program. The suite runs many cases in one
// process (see tests/CMakeLists.txt): after each case the global state that
// cases change and the program sets only once is put back as it was at the
// start of the process, so every case starts as it would alone.
#include "core/nuclei/element_tables.h"
#include "core/state/globals.h"
#include "files/global_state.h"
#include "files/mc_selection_settings.h"

#include <gtest/gtest.h>

#ifdef WAVO_TEST_GUI
#include <QApplication>
#include <QScreen>
#include <qpa/qwindowsysteminterface.h>
#endif
#include <QCoreApplication>

#include <algorithm>
#include <clocale>
#include <iterator>

namespace {

// What a case may change of the state a fresh process starts with: the
// element tables and gas densities (the start-up fills them from the
// stopping-power tables once), the Monte-Carlo dialog's choices, and the
// default file names (made absolute against the root folder of the case that
// used them first).
class StartStateKeeper : public ::testing::EmptyTestEventListener
{
public:
    StartStateKeeper()
    {
        std::copy(std::begin(ElementAtomicMass), std::end(ElementAtomicMass), atomicMass);
        std::copy(std::begin(ElementDensity), std::end(ElementDensity), density);
        std::copy(std::begin(GasStateDensity), std::end(GasStateDensity), gasDensity);
        std::copy(std::begin(McSelectionSettings), std::end(McSelectionSettings), mcSelection);
        for (std::size_t i = 0; i < std::size(fileNames); ++i) fileNameValues[i] = *fileNames[i];
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        std::copy(std::begin(atomicMass), std::end(atomicMass), ElementAtomicMass);
        std::copy(std::begin(density), std::end(density), ElementDensity);
        std::copy(std::begin(gasDensity), std::end(gasDensity), GasStateDensity);
        std::copy(std::begin(mcSelection), std::end(mcSelection), McSelectionSettings);
        for (std::size_t i = 0; i < std::size(fileNames); ++i) *fileNames[i] = fileNameValues[i];
    }

private:
    double atomicMass[std::size(ElementAtomicMass)];
    double density[std::size(ElementDensity)];
    double gasDensity[std::size(GasStateDensity)];
    int32_t mcSelection[std::size(McSelectionSettings)];
    QString *const fileNames[17] = {&DefaultConfigurationFile, &DefaultOptionFile, &TableIso25ListFile,
                                    &HelpFile, &IonizationFile, &MassExcessFile, &IsomerDatabaseFile,
                                    &BarrierFileUser, &BarrierFileEtfsi, &BarrierFileMoller08,
                                    &BarrierFileMoller15, &TransportFileName, &TwinsolFile,
                                    &IsolCatcherFile, &FoilFileName, &UserDBFFile, &PrintoutFilePath};
    QString fileNameValues[17];
};
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
#ifdef WAVO_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    // As in the program: the decimal point whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    ::testing::UnitTest::GetInstance()->listeners().Append(new StartStateKeeper);
    const int result = RUN_ALL_TESTS();
#ifdef WAVO_TEST_GUI
    // Qt 5.15's headless platform never removes the screens it announced, so
    // they would outlive the application (and show as leaks): remove them as
    // the other platforms do when they shut down.
    if (QGuiApplication::platformName() == "offscreen")
        for (QScreen *screen : QGuiApplication::screens())
            QWindowSystemInterface::handleScreenRemoved(screen->handle());
#endif
    return result;
}
