#pragma once

#include <cstdint>

class BLOCK;

// Option group "RayFile": the output ray file of the Monte-Carlo
// transmission: header line, counts, the column order of the written fields
// and the locations written. The initialisers are the defaults of the
// options file; Reset gives the program's reset values.
struct RayFileSettings
{
    bool Header = true;
    int32_t Nfields = 6;
    int32_t Nlocations = 3;
    int32_t Nrays = 100;
    int32_t order[15];
    int32_t locat[12] = {};
    int32_t Separator = 0;
    int32_t WriteRays = 0;
    int32_t X_axis = 0;
    int32_t Y_axis = 4;
    int32_t Mode = 0;
    int32_t Unit = 0;
    int32_t Ncolumn = 1;
    BLOCK *blocks[12] = {}; // the blocks of the locations, resolved when a run starts; not stored

    RayFileSettings()
    {
        for (int i = 0; i < 15; ++i) order[i] = i;
    }

    // Header on, 6 fields, 2 locations, 100 rays, field i = title i, every
    // location 0 and no block, tab, passed rays, axes 0 and 1, mode 0, mm,
    // number column.
    void Reset();
    // Every field of the other record, the location blocks included.
    void CopyFrom(const RayFileSettings &other);
    // A mode below 0 applies the stored Mode, any other is stored first.
    // Modes 1 to 3 write rays that the input rays reader takes back: mm, no
    // number column, one location, passed rays only and the 15 fields Z, N,
    // q, X, 0, X', 0, Y, 0, Y', 0, E, 0, t, 0. Mode 0 changes nothing else.
    void ApplyMode(int mode);
};
