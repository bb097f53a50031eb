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

    // The defaults of shell channel 0 or 1 (any other channel: 1), the values
    // the options record starts with and every option file stores.
    void SetDefaults(int channel)
    {
        if (channel == 0)
            *this = {83, -2.65, 0.7, 0.65, 0.63};
        else
            *this = {90, -3.8, 0.15, 0.55, 0.97};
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
