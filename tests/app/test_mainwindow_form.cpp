// The main window's form loaded on a bare QMainWindow: the menu bar, the
// status bar and the tool bar with their settings.
#include "app/platform.h"
#include "app/ui_mainwindow.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

struct FormWindow
{
    QMainWindow window;
    Ui::MainWindow ui;
    FormWindow()
    {
        InitAppResources();
        ui.setupUi(&window);
    }
};

TEST(MainWindowForm, FramesTheWindowWithMenuStatusAndToolBar)
{
    FormWindow f;
    EXPECT_EQ(f.window.objectName(), "MainWindow");
    EXPECT_EQ(f.window.size(), QSize(1170, 737));
    EXPECT_EQ(f.window.font().family(), "Arial");
    EXPECT_EQ(f.window.font().pointSize(), 9);
    EXPECT_EQ(f.window.windowTitle(), "WAVO++");
    EXPECT_EQ(f.window.menuBar(), f.ui.menuBar);
    EXPECT_EQ(f.ui.menuBar->objectName(), "menuBar");
    EXPECT_EQ(f.window.statusBar(), f.ui.statusBar);
    EXPECT_EQ(f.ui.statusBar->objectName(), "statusBar");
    EXPECT_EQ(f.window.centralWidget(), f.ui.centralwidget);

    QToolBar *bar = f.ui.mainToolBar;
    EXPECT_EQ(bar->objectName(), "mainToolBar");
    EXPECT_EQ(f.window.toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_EQ(bar->iconSize(), QSize(24, 24));
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_TRUE(bar->isFloatable());
    EXPECT_FALSE(bar->autoFillBackground());
    EXPECT_TRUE(bar->isAreaAllowed(Qt::TopToolBarArea));
    EXPECT_TRUE(bar->isAreaAllowed(Qt::LeftToolBarArea));
    EXPECT_TRUE(bar->isAreaAllowed(Qt::RightToolBarArea));
    EXPECT_FALSE(bar->isAreaAllowed(Qt::BottomToolBarArea));
}

} // namespace
