// A stand-in for the main window (found by its object name) that records the
// slots the design dialogs reach by name, in the order they were called.
#pragma once

class BLOCK;

#include "optics/block_edit_flags.h"
#include "optics/chosen_block.h"

#include <QMainWindow>
#include <QStringList>

class RecordingMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    RecordingMainWindow();
    QStringList calls;
    // What BlockEditSlot reports: whether the editor it stands for was accepted.
    bool acceptEdits = true;
    BLOCK *editedBlock = nullptr;
public slots:
    void CmMatrixFile() { calls << "CmMatrixFile"; }
    void CmFileOpenQ5800() { calls << "CmFileOpenQ5800"; }
    void CmMatrixEnvelope() { calls << "CmMatrixEnvelope"; }
    void CmRenewBlocks() { calls << "CmRenewBlocks"; }
    void CmFileSaveAs() { calls << "CmFileSaveAs"; }
    void CmEBlockRecalculate1() { calls << "CmEBlockRecalculate1"; }
    void CmRefresh() { calls << "CmRefresh"; }
    void CmSaveQuadFields() { calls << "CmSaveQuadFields"; }
    // The block editor: takes the chosen block, reports the answer, clears it.
    void BlockEditSlot()
    {
        calls << "BlockEditSlot";
        editedBlock = SelectedBlock;
        BlockEditAccepted = acceptEdits && SelectedBlock;
        SelectedBlock = nullptr;
    }
    void CmBeamSigmaPlot1() { calls << "CmBeamSigmaPlot1"; }
};
