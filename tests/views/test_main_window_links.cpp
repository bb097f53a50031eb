// The views reach the main window's slots by name when a top-level window
// named "MainWindow" exists, and stay unconnected without it.
#include "chart_fixture.h"

#include "views/main_window_link.h"
#include "views/tisotable.h"
#include "views/tnavigation.h"

#include <QMainWindow>
#include <QTest>

namespace {

class RecordingWindow : public QMainWindow
{
    Q_OBJECT

public:
    QStringList calls;

public slots:
    void tableCallTransmissionShow() { calls << "show"; }
    void tableCallTransmissionNoshow() { calls << "noshow"; }
    void tableCallDatabaseShow() { calls << "database"; }
    void tableCallTransmissionClear() { calls << "clear"; }
    void ActivateIsoTable() { calls << "activate"; }
    void CmScrollBmp(int code) { calls << QString("scroll %1").arg(code); }
};

using MainWindowLinks = ChartFixture;

} // namespace

TEST_F(MainWindowLinks, ViewsReachTheWindowSlotsByName)
{
    EXPECT_EQ(FindMainWindow(), nullptr);
    RecordingWindow window;
    EXPECT_EQ(FindMainWindow(), nullptr); // the name makes the main window
    window.setObjectName("MainWindow");
    ASSERT_EQ(FindMainWindow(), &window);

    TIsoTable chart;
    emit chart.sendCallTransmissionShow();
    emit chart.sendCallTransmissionNoshow();
    emit chart.sendCallDatabaseShow();
    emit chart.sendCallTransmissionClear();
    TNavigation navigation;
    emit navigation.sendActivateIsoTable();
    emit navigation.sendScrollBmp(7);
    EXPECT_EQ(window.calls,
              QStringList({"show", "noshow", "database", "clear", "activate", "scroll 7"}));
    // A slot the window lacks is not connected.
    EXPECT_FALSE(ConnectToMainWindow(&chart, SIGNAL(sendCallDatabaseShow()), SLOT(NoSuchSlot())));
}

#include "test_main_window_links.moc"
