/*
 * Keeps the isomer entries packed from index 0 to IsomerListLast, the one bound that search,
 * append and emptying share.
 */
#include "transmission/isomer_list.h"

#include "optics/calculated_fragment.h"
#include "transmission/isomer.h"
#include "transmission/result_table.h"

Cisomer *IsomerList[IsomerListCapacity] = {};
int IsomerListLast = -1;

int FindInIsomerList(const Celement &nucleus)
{
    if (IsomerListLast < 0) return -1;
    for (int i = 0; i <= IsomerListLast; ++i)
        if (IsomerList[i] && IsomerList[i]->IsNuclide(nucleus.A, nucleus.Z)) return i;
    return -2;
}

int AppendToIsomerList(Cisomer *isomer)
{
    if (!isomer) return -1;
    // Full once the last index is 4999; the caller's pointer is then dead.
    if (IsomerListLast >= IsomerListCapacity - 1) {
        delete isomer;
        return -4;
    }
    IsomerList[++IsomerListLast] = isomer;
    return IsomerListLast;
}

void EmptyIsomerList()
{
    for (int i = 0; i <= IsomerListLast; ++i) {
        delete IsomerList[i];
        IsomerList[i] = nullptr;
    }
    IsomerListLast = -1;
}

int RebuildIsomerList()
{
    EmptyIsomerList();
    // Negative codes are dropped: a row without rate or records adds nothing, and a repeated
    // nuclide finds its existing entry.
    for (int i = 0; i <= ResultTableLast; ++i) ResultTable[i]->FindOrAddIsomer();
    return IsomerListLast;
}
