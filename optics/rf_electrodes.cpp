/*
 * Keeps field and voltage tied through the gap in metres. The getters recompute and store the
 * dependent quantity on reading, so a change of gap or mode shows up there.
 */
#include "optics/rf_electrodes.h"

#include <cmath>

double RfElectrodes::GapMetres()
{
    if (std::fabs(Gap) < 1e-10) Gap = SmallestGap;
    return Gap * GapInMetres;
}

double RfElectrodes::GetField()
{
    // With 120 kV, a gap of 60 and 0.001 m per unit the field is 120 / 0.06 = 2000 kV/m.
    if (VoltageMode == 1) ElectricField = Voltage / GapMetres();
    return ElectricField;
}

double RfElectrodes::GetVoltage()
{
    if (VoltageMode == 0) Voltage = ElectricField * GapMetres();
    return Voltage;
}

void RfElectrodes::SetField(double x)
{
    if (VoltageMode == 1) return;
    ElectricField = x;
    Voltage = x * GapMetres();
}

void RfElectrodes::SetVoltage(double x)
{
    if (VoltageMode == 0) return;
    Voltage = x;
    ElectricField = x / GapMetres();
}

void RfElectrodes::SetGap(double x)
{
    Gap = x;
    const double g = GapMetres();
    if (VoltageMode == 0)
        Voltage = ElectricField * g;
    else
        ElectricField = Voltage / g;
}
