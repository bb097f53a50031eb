/*
 * Logs the chart request, runs any scripted pick and reports whether one existed.
 */
#include "chart_main_window.h"

ChartMainWindow::ChartMainWindow()
{
    setObjectName("MainWindow");
}

bool ChartMainWindow::CM_ChooseFromIsoTable()
{
    calls << "CM_ChooseFromIsoTable";
    if (pick) pick();
    return bool(pick);
}
