// Electric field, voltage and gap of the electrodes of an RF block (kicker or
// buncher), kept consistent through the voltage mode: in mode 1 the voltage
// is given and the field follows the gap, in mode 0 the field is given and
// the voltage follows. A setter of the quantity that is not given is
// ignored. A gap below 1e-10 in magnitude is replaced (and stored) by the
// block's smallest gap wherever it is used.
//
// Units: field kV/m, voltage kV, gap in the block's unit (GapInMetres metres).
#pragma once

#include <cstdint>

class RfElectrodes
{
public:
    double ElectricField;    // "ElecField": kV/m
    double Voltage;          // "Voltage": kV
    double Gap;              // "Gap"
    int32_t VoltageMode = 1; // "EUmode": 0 the field is given, 1 the voltage

    RfElectrodes(double field, double voltage, double gap, double gapInMetres, double smallestGap)
        : ElectricField(field), Voltage(voltage), Gap(gap), GapInMetres(gapInMetres), SmallestGap(smallestGap)
    {
    }
    virtual ~RfElectrodes() = default;

    double GetField();
    double GetVoltage();
    double GetGap() const { return Gap; }
    void SetField(double x);
    void SetVoltage(double x);
    virtual void SetGap(double x);
    void SetVoltageMode(bool voltageGiven) { VoltageMode = voltageGiven ? 1 : 0; }

protected:
    // The gap in metres, a vanishing one replaced first.
    double GapMetres();

private:
    double GapInMetres;
    double SmallestGap;
};
