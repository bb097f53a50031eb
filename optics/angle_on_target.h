// The two bending magnets that bring the primary beam onto the WAVO3 target
// at a wanted angle: the dipole "DP2" and the magnet "22 M", from the fixed
// calibration formulas of that beam line (angles in degrees, fields in kG,
// currents in A, the rigidity in T m).
#pragma once

struct AngleOnTarget
{
    double angleDP2 = 0, fieldDP2 = 0, currentDP2 = 0;
    double angle22M = 0, field22M = 0, current22M = 0;
    // False at and beyond the 22 M pole, where its bending radius
    // -0.067 Brho + 0.452961 is no longer positive (Brho >= 6.761 T m): the
    // 22 M field and current then hold -777.
    bool valid22M = true;

    void Calculate(double brho, double targetAngle);
    // The DP2 supply current for a field B (kG); from 14.9 kG on the
    // saturated branch.
    static double CurrentDP2(double B);
};

// The rigidity of the first enabled selecting block after the stripper (a
// Faraday cup on the way does not stop the walk); 0 when there is none.
double FirstSelectingBrhoAfterStripper();
