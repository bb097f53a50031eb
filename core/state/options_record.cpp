/*
 * Defines the global options pointer, a defaults fallback and the array resize.
 */
#include "core/state/options_record.h"

#include <algorithm>

OptionsRecordType *OptionsRecord = nullptr;

const OptionsRecordType &OptionsOrDefaults()
{
    static const OptionsRecordType defaults;
    return OptionsRecord ? *OptionsRecord : defaults;
}

void OptionsRecordType::ResizeStageChargeChoices(int count)
{
    count = std::max(count, 1);
    // Old entries are discarded, not copied; pointers to them dangle.
    delete[] StageChargeChoices;
    StageChargeChoices = new int32_t[count]();
    StageCount = count;
}
