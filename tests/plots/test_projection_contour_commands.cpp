// The projection command run through its mode dialog, and a contour loaded
// through the contour dialog, on a chart plot whose sums are known by hand.
#include "plots/contour_dialog.h"
#include "plots/projection_dialog.h"

#include "core/distributions/distribution2.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "widgets/list_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <set>

namespace {

std::set<TGraph *> PlotWindows()
{
    std::set<TGraph *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<TGraph *>(w)) windows.insert(g);
    return windows;
}

// Answers the next modal projection dialog: the button, then OK or Cancel.
void AnswerProjection(const char *button, bool ok)
{
    QTimer::singleShot(0, [button, ok] {
        auto *dialog = qobject_cast<TProjectionDlg *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->findChild<QRadioButton *>(button)->click();
        dialog->findChild<QPushButton *>(ok ? "pbOk" : "pbCancel")->click();
    });
}

class ScriptedContourDlg : public TPlotContourDlg
{
public:
    using TPlotContourDlg::TPlotContourDlg;
    QString path;

protected:
    QString AskOpenPath(const QString &) override { return path; }
    void Warn(const QString &, const QString &) override {}
};

// A chart of cells (N, Z) = (10..14, 5..7), each of value N + Z.
std::unique_ptr<TGraph> Chart()
{
    auto graph = std::make_unique<TGraph>(nullptr, 25, 1);
    graph->CreatePlots(1, false);
    graph->SetupPlot(0, 0, 1000, 1000, 0, 2, 9.5, 14.5, 4.5, 7.5, false, false, false);
    std::vector<double> x, y, v, h;
    for (int n = 10; n <= 14; ++n)
        for (int z = 5; z <= 7; ++z) {
            x.push_back(n);
            y.push_back(z);
            v.push_back(n + z);
            h.push_back(0.5);
        }
    graph->plots[0]->SetCells(int(x.size()), x.data(), h.data(), y.data(), h.data(), v.data(), true, 25,
                              nullptr, nullptr);
    graph->building = false;
    return graph;
}

} // namespace

// The triangle (9.6, 4.6), (12.9, 4.6), (9.6, 7.9) holds the cells with
// N + Z <= 17: (10,5), (10,6), (11,5), (10,7), (11,6) and (12,5); their
// values sum to 15 + 16 + 16 + 17 + 17 + 17 = 98.
TEST(ContourCommands, LoadedContourGetsItsStatisticsAndProjects)
{
    QTemporaryDir dir;
    auto graph = Chart();
    TMyPlot &P = *graph->plots[0];
    const QString path = dir.filePath("triangle.contour");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("! a triangle\n9.6 4.6\n12.9 4.6\n9.6 7.9");
    }
    ScriptedContourDlg dialog(nullptr, graph.get());
    dialog.path = path;
    dialog.findChild<QPushButton *>("pB_CONTOUR_LOAD")->click();
    ASSERT_TRUE(P.contour);
    EXPECT_EQ(P.contour->count, 3);
    EXPECT_EQ(P.contour->sum, 98);
    EXPECT_EQ(P.contour->maximum, 17);
    EXPECT_EQ(P.contour->xAtMaximum, 10); // the first cell of value 17 in the list
    EXPECT_EQ(P.contour->yAtMaximum, 7);

    // Onto y inside the contour: Z = 5 gets 15 + 16 + 17, 6 gets 16 + 17, 7 gets 17.
    const std::set<TGraph *> before = PlotWindows();
    AnswerProjection("rB_PROJECTION_YC", true);
    graph->CmProjection();
    std::set<TGraph *> after = PlotWindows();
    for (TGraph *g : before) after.erase(g);
    ASSERT_EQ(after.size(), 1u);
    std::unique_ptr<TGraph> projection(*after.begin());
    projection->building = false;
    const distribution2 &curve = *projection->plots[0]->curves.at(0).curve;
    double sum = 0;
    for (int k = 0; k <= curve.n; ++k) {
        sum += curve.values[k];
        if (curve.x[k] == 5) {
            EXPECT_EQ(curve.values[k], 48);
        }
        if (curve.x[k] == 6) {
            EXPECT_EQ(curve.values[k], 33);
        }
        if (curve.x[k] == 7) {
            EXPECT_EQ(curve.values[k], 17);
        }
    }
    EXPECT_EQ(sum, 98);

    // Cancelled: no window.
    AnswerProjection("rB_PROJECTION_XW", false);
    graph->CmProjection();
    after = PlotWindows();
    EXPECT_EQ(after.size(), before.size() + 1);
}

// One corner loads as an open contour without statistics; of 150 corner
// lines the first 99 are taken and the contour is closed.
TEST(ContourCommands, LoadedCornerCounts)
{
    QTemporaryDir dir;
    auto graph = Chart();
    TMyPlot &P = *graph->plots[0];
    ScriptedContourDlg dialog(nullptr, graph.get());
    dialog.path = dir.filePath("one.contour");
    {
        QFile f(dialog.path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("! one corner\n10 5\n");
    }
    dialog.findChild<QPushButton *>("pB_CONTOUR_LOAD")->click();
    ASSERT_TRUE(P.contour);
    EXPECT_EQ(P.contour->count, 1);
    EXPECT_FALSE(P.contour->closed);
    EXPECT_EQ(P.contour->sum, 0);
    EXPECT_EQ(P.contour->maximum, 0);

    // 150 corner lines (k, 2k): corners 0 to 98 are taken.
    dialog.path = dir.filePath("many.contour");
    {
        QFile f(dialog.path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int k = 0; k < 150; ++k) f.write(QByteArray::number(k) + " " + QByteArray::number(2 * k) + "\n");
    }
    dialog.findChild<QPushButton *>("pB_CONTOUR_LOAD")->click();
    ASSERT_EQ(P.contour->count, 99);
    EXPECT_TRUE(P.contour->closed);
    EXPECT_EQ(P.contour->points[98].x, 98);
    EXPECT_EQ(P.contour->points[98].y, 196);
}
