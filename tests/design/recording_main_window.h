// A stand-in for the main window (found by its object name) that records the
// slots the design dialogs reach by name, in the order they were called.
#pragma once

#include <QMainWindow>
#include <QStringList>

class RecordingMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    RecordingMainWindow();
    QStringList calls;
public slots:
    void CmMatrixFile() { calls << "CmMatrixFile"; }
    void CmFileOpenQ5800() { calls << "CmFileOpenQ5800"; }
    void CmMatrixEnvelope() { calls << "CmMatrixEnvelope"; }
    void CmRenewBlocks() { calls << "CmRenewBlocks"; }
    void CmFileSaveAs() { calls << "CmFileSaveAs"; }
    void CmEBlockRecalculate1() { calls << "CmEBlockRecalculate1"; }
    void CmRefresh() { calls << "CmRefresh"; }
    void CmSaveQuadFields() { calls << "CmSaveQuadFields"; }
};
