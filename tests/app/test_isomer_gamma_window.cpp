// The main window's isomeric gamma spectrum and ".gamma" file: the nucleus a
// plot window's double click asks for, the flight length, and the save
// dialog's outcomes.
#include "main_window_fixture.h"

#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "plot/plot_settings.h"
#include "plot/tmyplot.h"
#include "tests/support/graph_windows.h"
#include "transmission/analysis/isomer_gamma.h"
#include "transmission/isomer.h"
#include "transmission/isomer_list.h"
#include "transmission/result_table.h"

#include <QFile>
#include <QStringList>
#include <QMetaObject>
#include <QList>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window whose save dialog answers with a chosen path.
class SavingWindow : public TestWindow
{
public:
    QString answer;
    QString start;
    QString SaveFileName(const QString &, const QString &s, const QString &) override
    {
        start = s;
        return answer;
    }
    QStringList viewed;
    void ViewFile(const QString &path) override { viewed << path; }
};

class IsomerGammaWindowTest : public MainWindowTest
{
protected:
    std::unique_ptr<SavingWindow> window;
    void SetUp() override
    {
        MainWindowTest::SetUp();
        window = std::make_unique<SavingWindow>();
        ASSERT_EQ(window->StartupFailure(), 0);
        window->show();
        window->PostShowStartUp();
        ClearResultTable();
        auto add = [](int Z, int N, double rate, double energy, double fraction) {
            auto *row = new Ccalc(Z, N);
            delete[] row->values; // the row came with its own columns
            row->values = new double[4]{rate, rate, 0, rate};
            row->valueCount = 4;
            AppendToResultTable(row);
            auto *isomer = new Cisomer(Celement(Z, N), 0, 1, 0);
            isomer->lines[0]->energy = energy;
            isomer->lines[0]->detectedFraction = fraction;
            AppendToIsomerList(isomer);
        };
        add(50, 82, 200, 4041, 0.02);
        add(28, 50, 3, 1330, 0.3);
    }
    void TearDown() override
    {
        for (TGraph *g : GraphWindows()) Dispose(g);
        ClearResultTable();
        EmptyIsomerList();
        GammaPlotNucleus.reset();
        ProjectModified = false;
        window->close();
        window.reset();
        MainWindowTest::TearDown();
    }
};

TEST_F(IsomerGammaWindowTest, SpectrumOfAllOrOfTheClickedNucleus)
{
    // The title the window shows while the peaks are computed (the
    // progress display processes the events).
    QString shownWhileComputing;
    QTimer::singleShot(0, [&shownWhileComputing] {
        for (TGraph *g : GraphWindows())
            if (g->isVisible()) shownWhileComputing = g->windowTitle();
    });
    const QList<TGraph *> none = GraphWindows();
    window->PlotIsomerGammaSpectrum();
    TGraph *all = NewGraphWindow(none);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(shownWhileComputing, all->windowTitle());
    ASSERT_EQ(all->plots.size(), 1u);
    EXPECT_EQ(all->plots[0]->curves.size(), 3u); // two peaks + reference
    const double flight = DistanceBetweenBlocks(TargetBlock, FinalBlock());
    EXPECT_GT(flight, 0);
    EXPECT_TRUE(all->infoLines[1].startsWith(QString::asprintf("Flight Length=%.1f m;", flight)))
        << all->infoLines[1].toStdString();
    EXPECT_TRUE(all->title.startsWith("Isomeric &gamma;-spectrum (after "));

    // A plot window's double click: the nucleus goes through the queued request.
    const QList<TGraph *> before = GraphWindows();
    GammaPlotNucleus = std::make_unique<Creglage>(Celement(28, 50));
    QMetaObject::invokeMethod(window.get(), "on_actionGammaPlot_triggered");
    TGraph *one = NewGraphWindow(before);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->plots[0]->curves.size(), 2u);
    EXPECT_TRUE(one->title.endsWith(QString(":  ") + Celement(28, 50).GetName(10)));
    EXPECT_EQ(GammaPlotNucleus, nullptr); // cleared: the next spectrum shows all again
}

// No calculated nuclide with isomer lines: the spectrum still opens, with the
// reference curve alone, and no message.
TEST_F(IsomerGammaWindowTest, NoLinesGiveTheReferenceCurveAlone)
{
    for (const bool emptyList : {false, true}) {
        if (emptyList)
            EmptyIsomerList();
        else
            for (int i = 0; i <= IsomerListLast; ++i)
                for (int k = 0; k < IsomerList[i]->lineCount; ++k) IsomerList[i]->lines[k]->detectedFraction = 0;
        gui.messages.clear();
        const QList<TGraph *> before = GraphWindows();
        window->PlotIsomerGammaSpectrum();
        TGraph *graph = NewGraphWindow(before);
        ASSERT_NE(graph, nullptr) << emptyList;
        EXPECT_TRUE(gui.messages.isEmpty()) << emptyList;
        ASSERT_EQ(graph->plots.size(), 1u);
        ASSERT_EQ(graph->plots[0]->curves.size(), 1u) << emptyList;
        EXPECT_TRUE(graph->plots[0]->curves[0].legend.contains("reference"));
    }
}

TEST_F(IsomerGammaWindowTest, SaveCancelledWrittenOrRefused)
{
    const QString path = tmp.filePath("run.gamma");
    window->answer.clear();
    window->SaveIsomerGammaFile();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(window->viewed.isEmpty());

    window->answer = path;
    window->SaveIsomerGammaFile();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(window->viewed, QStringList{path});
    EXPECT_EQ(GammaFileName, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count('\n'), 4); // two headers + two lines

    // A folder that does not exist: nothing written or shown, no message.
    const QString bad = tmp.filePath("no/such/folder/x.gamma");
    window->answer = bad;
    gui.messages.clear();
    window->SaveIsomerGammaFile();
    EXPECT_TRUE(gui.messages.isEmpty());
    EXPECT_FALSE(QFile::exists(bad));
    EXPECT_EQ(window->viewed.size(), 1);
}

} // namespace
