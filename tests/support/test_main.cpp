// Common main of every test program: a Qt application object exists for the
// whole run (headless), so code that needs one (timers, event loop, widgets in
// GUI tests) behaves as in the program. The suite runs many cases in one
// process (see tests/CMakeLists.txt): after each case the global state that
// cases change and the program sets only once is put back as it was at the
// start of the process, so every case starts as it would alone.
#include "support/start_state.h"

#include <gtest/gtest.h>

#ifdef WAVO_TEST_GUI
#include <QApplication>
#include <QScreen>
#include <qpa/qwindowsysteminterface.h>
#endif
#include <QCoreApplication>

#include <clocale>

namespace {

// Puts back after every case the state a fresh process starts with (see
// support/start_state.h).
class StartStateKeeper : public ::testing::EmptyTestEventListener
{
public:
    void OnTestEnd(const ::testing::TestInfo &) override { start.Restore(); }

private:
    const StartState start;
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
