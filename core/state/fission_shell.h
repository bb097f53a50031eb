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

    // The start of a settings snapshot before it stores its first values (the
    // options' shell channels start from the options record's initialisers).
    void SetDefaults()
    {
        N = 82;
        dU = -2.5;
        C = 1.4;
        cpol = 0.65;
        width = 1.0;
    }
    // N, dU, C and cpol of the other record; the width stays.
    void Copy(const FissionShell &from)
    {
        N = from.N;
        dU = from.dU;
        C = from.C;
        cpol = from.cpol;
    }
    // N, dU, C and cpol exactly equal; the width is not compared.
    bool Equal(const FissionShell &other) const
    {
        return N == other.N && dU == other.dU && C == other.C && cpol == other.cpol;
    }
};
