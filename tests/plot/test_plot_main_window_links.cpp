// A plot window finds the main window by its object name and reaches two of
// its slots through queued connections: the signals return before the slots
// run.
#include "plot/tgraph.h"
#include "widgets/get_main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>

namespace {

class StandInMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    int refreshes = 0;
    int gammaPlots = 0;
public slots:
    void CmRefresh() { ++refreshes; }
    void on_actionGammaPlot_triggered() { ++gammaPlots; }
};

TEST(PlotWindowLinks, QueuedToTheMainWindowFoundByName)
{
    StandInMainWindow other; // a main window by another name is not the one
    EXPECT_EQ(GetMainWindow(), nullptr);
    StandInMainWindow main;
    main.setObjectName("MainWindow");
    EXPECT_EQ(GetMainWindow(), &main);

    auto *graph = new TGraph(nullptr, 1, 1);
    emit graph->sendRefreshBlock();
    emit graph->sendPlotGamma();
    EXPECT_EQ(main.refreshes, 0);
    EXPECT_EQ(main.gammaPlots, 0);
    QApplication::processEvents();
    EXPECT_EQ(main.refreshes, 1);
    EXPECT_EQ(main.gammaPlots, 1);
    EXPECT_EQ(other.refreshes, 0);
    delete graph;
}

TEST(PlotWindowLinks, WithoutMainWindowNothingIsConnected)
{
    ASSERT_EQ(GetMainWindow(), nullptr);
    TGraph *graph = new TGraph(nullptr, 1, 1);
    emit graph->sendRefreshBlock(); // reaches nobody
    QApplication::processEvents();
    delete graph;
}

} // namespace

#include "test_plot_main_window_links.moc"
