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
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// WAVO_TEST_SHARE="k/N" (0 <= k < N) runs share k of N: the k-th of N
// consecutive runs of the program's cases in their order, of as nearly equal
// counts as can be. Consecutive cases stay together (GoogleTest's own shards
// deal them out in turn), so the cases of one file that share a started
// window or a fixture's tables find them made. Only without a filter of the
// user's; a malformed share is refused.
bool SelectShare()
{
    const char *share = std::getenv("WAVO_TEST_SHARE");
    if (!share || !*share) return true;
    int index = -1, count = 0;
    char end = 0;
    if (std::sscanf(share, "%d/%d%c", &index, &count, &end) != 2 || count < 1 || index < 0 || index >= count) {
        std::fprintf(stderr, "WAVO_TEST_SHARE=\"%s\" is not a share k/N with 0 <= k < N\n", share);
        return false;
    }
    if (GTEST_FLAG_GET(filter) != "*") return true;
    std::vector<std::string> names;
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite &suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j)
            names.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(j)->name());
    }
    const size_t first = names.size() * size_t(index) / size_t(count);
    const size_t last = names.size() * size_t(index + 1) / size_t(count);
    // A share without cases runs none (a filter no name matches).
    std::string filter = first < last ? "" : "-*";
    for (size_t i = first; i < last; ++i) filter += (i > first ? ":" : "") + names[i];
    GTEST_FLAG_SET(filter, filter);
    return true;
}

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
    if (!SelectShare()) return 2;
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
