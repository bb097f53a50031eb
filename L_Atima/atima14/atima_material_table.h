// Data-base tables of the energy-loss library's ready-made materials.
#pragma once

struct AtimaCompoundRow
{
    int key;
    double density;
    int count;
    struct
    {
        double A;
        int Z;
        double stn;
    } elements[14];
};

// Compound rows for keys 201..344, in key order.
extern const AtimaCompoundRow AtimaCompoundTable[144];
// Element densities (g/cm3) for Z = 1..98; entry 0 is 0.
extern const double AtimaElementDensityTable[99];
