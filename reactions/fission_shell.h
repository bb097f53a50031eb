// One shell channel of the fission model: the shell neutron number and the
// depth, curvature, polarisation and width parameters of its valley.
#pragma once

#include <cstdint>

struct FissionShell
{
    int32_t N;
    double dU;
    double C;
    double cpol;
    double width;

    // The compiled-in defaults used when the global records are allocated.
    void SetDefaults()
    {
        N = 82;
        dU = -2.5;
        C = 1.4;
        cpol = 0.65;
        width = 1.0;
    }
};
