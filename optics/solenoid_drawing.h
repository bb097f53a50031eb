// The side view of one solenoid block (path length from the block entrance
// against radius, m): the coil outline up to the effective radius, the
// cryostat outline up to the bore over the drawing length and, when used,
// the electrode between its radii, each a closed rectangle of five points,
// clipped to the block.
#pragma once

class o_solenoid;

struct SolenoidOutline
{
    double x1 = 0, x2 = 0, r1 = 0, r2 = 0;
};

struct SolenoidDrawing
{
    SolenoidOutline Coil, Bore, Electrode;
    bool WithElectrode = false;
    double XMin = 0, XMax = 0; // the x axis
    double RMax = 0;           // the largest radius drawn
    double Inner = 1e-5;       // the upper horizontal marker: the electrode's inner radius, or 1e-5
};

SolenoidDrawing DrawSolenoid(const o_solenoid &s);
