// The sub-plot choice and axis-limit dialogs on windows of several sub-plots:
// which buttons they show with which numbers, what OK, a sub-plot button and
// Cancel hand back, and the limits written into the chosen sub-plot.
#include "plot_window_fixture.h"
#include "plots/plot_choice_dialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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
