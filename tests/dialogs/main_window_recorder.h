// A stand-in for the main window (found by its object name) that records the
// state slots the settings dialogs reach by name.
#pragma once

#include <QMainWindow>
#include <QStringList>

class MainWindowRecorder : public QMainWindow
{
    Q_OBJECT
public:
    MainWindowRecorder();
    QStringList calls;
public slots:
    void ClearCalculation() { calls << "ClearCalculation"; }
    void RedrawSetup() { calls << "RedrawSetup"; }
    void CmOutputSecondary() { calls << "CmOutputSecondary"; }
    void MakeBadSecReact() { calls << "MakeBadSecReact"; }
    void CmNewSettings() { calls << "NewSettings"; }
    void CmRefresh() { calls << "CmRefresh"; }
    void CmCompoundInform() { calls << "CmCompoundInform"; }
    void on_actionGammaPlot_triggered() {}
    void CmCompoundInformPlot() { calls << "CmCompoundInformPlot"; }
};
