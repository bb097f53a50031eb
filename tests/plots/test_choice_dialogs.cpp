// The sub-plot choice and axis-limit dialogs on windows of several sub-plots:
// which buttons they show with which numbers, what OK, a sub-plot button and
// Cancel hand back, and the limits written into the chosen sub-plot.
#include "plot_window_fixture.h"
#include "plots/plot_choice_dialogs.h"

#include "app/gui_test_support.h"
#include "widgets/list_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>

using plot_dialogs::WindowWithPlots;

namespace {
// Caption of every shown sub-plot button, by object name.
std::map<QString, QString> ShownButtons(QDialog &dialog)
{
    std::map<QString, QString> shown;
    for (int k = 1; k <= 6; ++k) {
        auto *b = dialog.findChild<QPushButton *>(QString("pB_CP_B%1").arg(k));
        if (b && !b->isHidden()) shown[b->objectName()] = b->text();
    }
    return shown;
}
QStringList Items(QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}
} // namespace

TEST(ChoicePlotDialog, ButtonsFollowTheGridOrder)
{
    struct Case
    {
        int plots;
        std::map<QString, QString> shown;
    };
    const Case cases[] = {
        {3, {{"pB_CP_B1", "1"}, {"pB_CP_B2", "2"}, {"pB_CP_B3", "3"}}},
        {5, {{"pB_CP_B1", "1"}, {"pB_CP_B4", "2"}, {"pB_CP_B2", "3"}, {"pB_CP_B5", "4"}, {"pB_CP_B3", "5"}}},
        {8,
         {{"pB_CP_B1", "1"},
          {"pB_CP_B4", "2"},
          {"pB_CP_B2", "3"},
          {"pB_CP_B5", "4"},
          {"pB_CP_B3", "5"},
          {"pB_CP_B6", "6"}}},
    };
    for (const Case &c : cases) {
        auto graph = WindowWithPlots(c.plots);
        int index = 0;
        TChoicePlotDlg dialog(nullptr, graph.get(), &index);
        EXPECT_EQ(dialog.windowTitle(), "Choose a number of plot");
        EXPECT_EQ(ShownButtons(dialog), c.shown) << c.plots << " sub-plots";
        EXPECT_EQ(dialog.findChild<QComboBox *>("cmb_XY_PLOT")->count(), std::min(c.plots, 6));
    }
}

TEST(ChoicePlotDialog, ButtonListAndCancel)
{
    auto graph = WindowWithPlots(5);
    graph->plots[2]->choosable = false;
    {
        int index = 0;
        TChoicePlotDlg dialog(nullptr, graph.get(), &index);
        // Sub-plot 3 is not in use: no button, but the list still offers it.
        EXPECT_EQ(ShownButtons(dialog).count("pB_CP_B2"), 0u);
        EXPECT_EQ(Items(dialog.findChild<QComboBox *>("cmb_XY_PLOT")),
                  QStringList({"1", "2", "3", "4", "5"}));
        dialog.findChild<QComboBox *>("cmb_XY_PLOT")->setCurrentIndex(1);
        dialog.findChild<QPushButton *>("pB_CP_B5")->click(); // reads "4"
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_EQ(index, 3);
    }
    {
        int index = 0;
        TChoicePlotDlg dialog(nullptr, graph.get(), &index);
        dialog.findChild<QComboBox *>("cmb_XY_PLOT")->setCurrentIndex(1);
        dialog.findChild<QPushButton *>("pbOk")->click();
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_EQ(index, 1);
    }
    {
        int index = 0;
        TChoicePlotDlg dialog(nullptr, graph.get(), &index);
        dialog.findChild<QComboBox *>("cmb_XY_PLOT")->setCurrentIndex(4);
        dialog.findChild<QPushButton *>("pbCancel")->click();
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(index, 0);
    }
}

TEST(SetAxisDialog, ShowsAndWritesTheLimitsOfTheChosenSubPlot)
{
    auto graph = WindowWithPlots(4);
    graph->SetupPlot(1, 0, 1000, 1000, 0, 0, 2, 30, 0.5, 2000, true, false, false);
    TSetAxisDlg dialog(nullptr, graph.get());
    EXPECT_EQ(dialog.windowTitle(), "Change axis scales");
    EXPECT_EQ(ShownButtons(dialog),
              (std::map<QString, QString>{
                  {"pB_CP_B1", "1"}, {"pB_CP_B4", "2"}, {"pB_CP_B2", "3"}, {"pB_CP_B5", "4"}}));
    auto *xmin = dialog.findChild<QLineEdit *>("edit_XY_XMIN");
    auto *xmax = dialog.findChild<QLineEdit *>("edit_XY_XMAX");
    auto *ymin = dialog.findChild<QLineEdit *>("edit_XY_YMIN");
    auto *ymax = dialog.findChild<QLineEdit *>("edit_XY_YMAX");
    EXPECT_EQ(xmax->text(), "10");
    EXPECT_EQ(ymin->text(), "1");

    // Sub-plot 2 has a logarithmic y axis from 0.5: shown as a plain value.
    dialog.findChild<QPushButton *>("pB_CP_B4")->click();
    EXPECT_EQ(dialog.Selected(), 1);
    EXPECT_EQ(dialog.findChild<QComboBox *>("cmb_XY_PLOT")->currentIndex(), 1);
    EXPECT_EQ(xmin->text(), "2");
    EXPECT_EQ(ymin->text(), "0.5");

    // The Y pair is put in order, the X pair kept as typed.
    graph->plots[1]->zoomActive = true;
    xmin->setText("5");
    xmax->setText("1");
    ymin->setText("5");
    ymax->setText("1");
    dialog.findChild<QPushButton *>("pbOk")->click();
    EXPECT_EQ(dialog.result(), 1);
    const TMyPlot &p = *graph->plots[1];
    EXPECT_FALSE(p.zoomActive);
    EXPECT_DOUBLE_EQ(p.homeXMin, 5);
    EXPECT_DOUBLE_EQ(p.homeXMax, 1);
    EXPECT_DOUBLE_EQ(p.homeYMin, 1);
    EXPECT_DOUBLE_EQ(p.homeYMax, 5);
    EXPECT_TRUE(p.logY);
    EXPECT_DOUBLE_EQ(graph->plots[0]->homeXMax, 10); // the others untouched
}

TEST(SetAxisDialog, CancelAndEscapeChangeNothing)
{
    auto graph = WindowWithPlots(2);
    TSetAxisDlg dialog(nullptr, graph.get());
    dialog.findChild<QLineEdit *>("edit_XY_XMAX")->setText("77");
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_DOUBLE_EQ(graph->plots[0]->homeXMax, 10);
    TSetAxisDlg second(nullptr, graph.get());
    second.findChild<QLineEdit *>("edit_XY_XMAX")->setText("77");
    QTest::keyClick(&second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(second.result(), 1);
    EXPECT_DOUBLE_EQ(graph->plots[0]->homeXMax, 77);
}

namespace {
// Counts how often the limits are shown.
class CountingSetAxisDlg : public TSetAxisDlg
{
public:
    using TSetAxisDlg::TSetAxisDlg;
    int shown = 0;

protected:
    void ShowLimits(int index) override
    {
        ++shown;
        TSetAxisDlg::ShowLimits(index);
    }
};
} // namespace

TEST(SetAxisDialog, EightSubPlotsOfferSixAndAButtonShowsOnce)
{
    auto graph = WindowWithPlots(8);
    graph->plots[3]->choosable = false;
    graph->SetupPlot(2, 0, 1000, 1000, 0, 0, 12345.678, 1234.5678, 0.000123, 2, false, false, false);
    CountingSetAxisDlg dialog(nullptr, graph.get());
    EXPECT_EQ(Items(dialog.findChild<QComboBox *>("cmb_XY_PLOT")), QStringList({"1", "2", "3", "4", "5", "6"}));
    // Sub-plot 4 (button 5 in the grid order) is listed but has no button.
    EXPECT_EQ(ShownButtons(dialog),
              (std::map<QString, QString>{
                  {"pB_CP_B1", "1"}, {"pB_CP_B4", "2"}, {"pB_CP_B2", "3"}, {"pB_CP_B3", "5"}, {"pB_CP_B6", "6"}}));

    dialog.findChild<QPushButton *>("pB_CP_B2")->click(); // reads "3"
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(dialog.findChild<QComboBox *>("cmb_XY_PLOT")->currentIndex(), 2);
    EXPECT_EQ(dialog.Selected(), 2);
    // Three significant digits in exponent form beyond 1e4 and below 0.01,
    // else up to three decimals with trailing zeros dropped.
    EXPECT_EQ(dialog.findChild<QLineEdit *>("edit_XY_XMIN")->text(), "1.23e+04");
    EXPECT_EQ(dialog.findChild<QLineEdit *>("edit_XY_XMAX")->text(), "1234.568");
    EXPECT_EQ(dialog.findChild<QLineEdit *>("edit_XY_YMIN")->text(), "0.000123");
    EXPECT_EQ(dialog.findChild<QLineEdit *>("edit_XY_YMAX")->text(), "2");

    // The list alone shows the limits once too.
    dialog.findChild<QComboBox *>("cmb_XY_PLOT")->setCurrentIndex(3);
    EXPECT_EQ(dialog.shown, 2);
    EXPECT_EQ(dialog.Selected(), 3);
}

// A logarithmic axis is drawn with head room above its upper limit; the
// fields show the limit itself, so repeated OKs keep the range.
TEST(SetAxisDialog, LogarithmicRangeStaysThroughRepeatedOk)
{
    auto graph = WindowWithPlots(1);
    graph->SetupPlot(0, 0, 1000, 1000, 0, 2, 1, 100, 1, 1000, true, false, true);
    const TMyPlot &p = *graph->plots[0];
    // Drawn from log10(1) = 0 to 1.1 * 3 - 0.1 * 0 = 3.3 decades.
    ASSERT_NEAR(p.axes.yHigh, 3.3, 1e-12);
    for (int round = 0; round < 3; ++round) {
        TSetAxisDlg dialog(nullptr, graph.get());
        EXPECT_EQ(dialog.findChild<QLineEdit *>("edit_XY_YMAX")->text(), "1000") << round;
        EXPECT_EQ(dialog.findChild<QLineEdit *>("edit_XY_YMIN")->text(), "1") << round;
        EXPECT_EQ(dialog.findChild<QLineEdit *>("edit_XY_XMAX")->text(), "100") << round;
        dialog.findChild<QPushButton *>("pbOk")->click();
    }
    EXPECT_NEAR(p.homeYMin, 1, 1e-9);
    EXPECT_NEAR(p.homeYMax, 1000, 1e-9);
    EXPECT_NEAR(p.homeXMax, 100, 1e-9);
    EXPECT_NEAR(p.axes.yHigh, 3.3, 1e-9);
}

TEST(SetAxisDialog, ReturnPressesTheDefaultButton)
{
    auto graph = WindowWithPlots(2);
    TSetAxisDlg dialog(nullptr, graph.get());
    dialog.show();
    dialog.findChild<QLineEdit *>("edit_XY_XMAX")->setText("55");
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_DOUBLE_EQ(graph->plots[0]->homeXMax, 55);
}

// The window's axis command: OK unzooms every sub-plot, not only the chosen one.
TEST(SetAxisDialog, CommandUnzoomsEverySubPlot)
{
    auto graph = WindowWithPlots(3);
    for (TMyPlot *plot : graph->plots) {
        plot->zoomActive = true;
        plot->axes.SetRanges(2, 3, 20, 30, 0, 0);
    }
    {
        const gui_test::Answer ok = gui_test::WhenShown<TSetAxisDlg>([](TSetAxisDlg *dialog) {
            dialog->findChild<QPushButton *>("pB_CP_B2")->click();
            dialog->findChild<QLineEdit *>("edit_XY_YMAX")->setText("50");
            dialog->findChild<QPushButton *>("pbOk")->click();
        });
        graph->CmSetAxis();
    }
    for (int i = 0; i < 3; ++i) {
        const TMyPlot &p = *graph->plots[size_t(i)];
        EXPECT_FALSE(p.zoomActive) << i;
        // Sub-plot 2 keeps the zoomed X range it showed and the new Y top.
        EXPECT_DOUBLE_EQ(p.axes.xHigh, i == 1 ? 3 : 10) << i;
        EXPECT_DOUBLE_EQ(p.axes.yLow, i == 1 ? 20 : 1) << i;
        EXPECT_DOUBLE_EQ(p.axes.yHigh, i == 1 ? 50 : 100) << i;
    }
}

// Cancel in the sub-plot choice: the statistics and export commands stop
// there, with no report window and no file dialog.
TEST(ChoicePlotDialog, CancelStopsTheCommands)
{
    auto graph = WindowWithPlots(2);
    QStringList fileDialogs;
    const gui_test::Answer files = gui_test::WhenShown<QFileDialog>(
        [&fileDialogs](QFileDialog *d) {
            fileDialogs << d->windowTitle();
            d->reject();
        },
        true);
    int asked = 0;
    for (void (TGraph::*command)() : {&TGraph::CmStatistics, &TGraph::CmSavePlot}) {
        const gui_test::Answer cancel = gui_test::WhenShown<TChoicePlotDlg>([&asked](TChoicePlotDlg *dialog) {
            ++asked;
            dialog->findChild<QPushButton *>("pbCancel")->click();
        });
        (graph.get()->*command)();
    }
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(fileDialogs.isEmpty());
    for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TListWinString *>(w), nullptr);
}

// A limit field left without a number is named, the dialog stays open and
// the sub-plot keeps its limits.
TEST(SetAxisDialog, FieldWithoutANumberIsNamed)
{
    auto graph = WindowWithPlots(2);
    TSetAxisDlg dialog(nullptr, graph.get());
    dialog.show();
    for (const char *text : {"", "-"}) {
        dialog.findChild<QLineEdit *>("edit_XY_XMAX")->setText("40");
        dialog.findChild<QLineEdit *>("edit_XY_YMAX")->setText(text);
        gui_test::BoxSeen seen;
        {
            const gui_test::Answer box = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
            dialog.findChild<QPushButton *>("pbOk")->click();
        }
        EXPECT_TRUE(seen.shown) << text;
        EXPECT_EQ(seen.text, QString("Y max: \"%1\" is not a number from -1e10 to 1e10.").arg(text));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_DOUBLE_EQ(graph->plots[0]->homeXMax, 10);
        EXPECT_DOUBLE_EQ(graph->plots[0]->homeYMax, 100);
    }
    dialog.findChild<QLineEdit *>("edit_XY_YMAX")->setText("0");
    dialog.findChild<QPushButton *>("pbOk")->click();
    EXPECT_EQ(dialog.result(), 1);
    // Y max 0 below Y min 1: the pair is put in order.
    EXPECT_DOUBLE_EQ(graph->plots[0]->homeYMin, 0);
    EXPECT_DOUBLE_EQ(graph->plots[0]->homeYMax, 1);
}

// A window without sub-plots: the list stays empty, no limits are read and
// OK closes without touching a sub-plot that does not exist (no crash).
TEST(SetAxisDialog, WindowWithoutSubPlotsNeitherReadsNorWritesPastTheList)
{
    auto graph = WindowWithPlots(0);
    TSetAxisDlg dialog(nullptr, graph.get());
    EXPECT_EQ(dialog.findChild<QComboBox *>("cmb_XY_PLOT")->count(), 0);
    EXPECT_TRUE(dialog.findChild<QLineEdit *>("edit_XY_XMAX")->text().isEmpty());
    dialog.findChild<QLineEdit *>("edit_XY_XMAX")->setText("5");
    dialog.findChild<QPushButton *>("pbOk")->click();
    EXPECT_EQ(dialog.result(), 1);
}
