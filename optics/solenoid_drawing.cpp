/*
 * Turns one solenoid's geometry into outline rectangles and axis limits measured from the block
 * entrance, so the solenoid's Offset plays no part.
 */
#include "optics/solenoid_drawing.h"

#include "optics/solenoid.h"

#include <algorithm>

SolenoidDrawing DrawSolenoid(const o_solenoid &s)
{
    SolenoidDrawing d;
    const double F = s.FirstHalf, total = s.FirstHalf + s.SecondHalf;
    // The coil keeps 1 mm from its own ends, the cryostat 1 mm from the block
    // ends, the electrode 10 mm.
    d.Coil = {std::max(0.0, F - s.CoilLength / 2 + 0.001), F + s.CoilLength / 2 - 0.001, 0, s.EffRadius};
    // With the default sizes 0.2972 - 0.3 is negative, so the outline starts at 0.001 and ends at
    // 0.5944 - 0.001 = 0.5934.
    d.Bore = {std::max(0.001, F - s.DrawLength / 2), std::min(F + s.DrawLength / 2, total - 0.001), 0, s.Bore};
    d.WithElectrode = s.Electrode.Use != 0;
    const double c = s.Electrode.Center + F;
    // Filled even when the electrode is off; only WithElectrode tells whether it counts.
    d.Electrode = {std::max(c - s.Electrode.Length / 2, 0.01), std::min(c + s.Electrode.Length / 2, total - 0.01),
                   s.Electrode.RadiusIn, s.Electrode.RadiusOut};
    d.XMin = -0.1;
    d.XMax = total + 0.1;
    d.RMax = std::max(s.EffRadius, s.Bore);
    if (d.WithElectrode) {
        d.RMax = std::max(d.RMax, s.Electrode.RadiusOut);
        d.Inner = s.Electrode.RadiusIn;
    }
    return d;
}
