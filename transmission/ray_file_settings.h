#pragma once

#include <cstdint>

class BLOCK;

// Option group "RayFile": the output ray file of the Monte-Carlo
// transmission: header line, counts, the column order of the written fields
// and the locations written.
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
};
