// A target and a stripper with the result-column layout over them, fresh
// options and an empty result table, for tests of result rows and of what is
// drawn from them; the previous options and layout come back at the end.
#pragma once

#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/result_columns.h"
#include "transmission/result_table.h"

struct TargetStripperLayout
{
    OptionsRecordType *savedOptions = OptionsRecord;
    ResultColumns *savedLayout = ResultColumnsLayout;

    TargetStripperLayout()
    {
        OptionsRecord = new OptionsRecordType();
        OptionsRecord->Reaction = 0;
        TargetBlock = new BLOCK_Cible("Target", 4, nullptr);
        StripperBlock = new BLOCK_Stripper("Stripper", 6, nullptr);
        AssignBlockChargeStates();
        ResultColumnsLayout = new ResultColumns();
        ClearResultTable();
    }
    ~TargetStripperLayout()
    {
        ClearResultTable();
        while (LastBlock) delete LastBlock;
        delete ResultColumnsLayout;
        ResultColumnsLayout = savedLayout;
        delete OptionsRecord;
        OptionsRecord = savedOptions;
    }
    TargetStripperLayout(const TargetStripperLayout &) = delete;
    TargetStripperLayout &operator=(const TargetStripperLayout &) = delete;
};
