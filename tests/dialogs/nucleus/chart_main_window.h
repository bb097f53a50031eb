// A stand-in for the main window (found by its object name) that answers the
// slots the nucleus choosers and the charge-state editor reach by name: the
// chart pick runs a scripted pick, the others are recorded.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <functional>

class ChartMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    ChartMainWindow();
    QStringList calls;
    // The user's click on the chart: may change CurrentFragment.
    std::function<void()> pick;
public slots:
    bool CM_ChooseFromIsoTable();
    void slotMainLocateAff() { calls << "slotMainLocateAff"; }
    void CmRenewBlocks() { calls << "CmRenewBlocks"; }
};
