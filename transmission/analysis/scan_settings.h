// What the rigidity-scan and gas-pressure-scan commands keep between their
// runs: the ranges chosen last and the background rectangle of the chart.
#pragma once

struct BrhoScanSettingsRecord
{
    double min = 1.0; // Tm
    double max = 5.0;
    // First corner Z and N, second corner Z and N, background switch,
    // primary-beam switch.
    int area[6] = {0, 0, 0, 0, 1, 0};
};

struct GasScanRangeRecord
{
    double min = 0.1; // Torr
    double max = 10.0;
    int separator = 0; // position among the gas-filled separators of the chain
};

extern BrhoScanSettingsRecord BrhoScanSettings;
extern GasScanRangeRecord GasScanRange;
