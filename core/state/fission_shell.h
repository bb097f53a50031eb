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

    // The record's defaults, the values the options record starts with
    // before any option file is read (an option file without the keys gives
    // each channel its own values, see OptionsRecordType).
    void SetDefaults() { *this = {82, -2.5, 1.4, 0.65, 1.0}; }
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
