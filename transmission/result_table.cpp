#include "transmission/result_table.h"

#include "core/nuclei/calculated_fragment.h"

Ccalc *ResultTable[ResultTableCapacity] = {};
int ResultTableLast = -1;
double ResultTableSum = 0;

int AppendToResultTable(Ccalc *row)
{
    if (!row) return -1;
    if (ResultTableLast >= ResultTableCapacity - 1) {
        delete row;
        return -1;
    }
    ResultTable[++ResultTableLast] = row;
    if (row->values && row->valueCount > 0) ResultTableSum += row->values[Ccalc::RateColumn];
    return ResultTableLast;
}

void ClearResultTable()
{
    for (int i = 0; i <= ResultTableLast; ++i) {
        delete ResultTable[i];
        ResultTable[i] = nullptr;
    }
    ResultTableLast = -1;
    ResultTableSum = 0;
}
