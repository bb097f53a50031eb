// The curves of the differential cross-section plots: the user's dCS/dOmega
// in the centre-of-mass frame and an isotropic distribution of the same
// integral, each also as dCS/dTheta, and both carried into the laboratory
// frame of the ejectile through the solid-angle Jacobian, on the forward
// branch (CM angles 0 .. theta*, where the largest laboratory angle is
// reached) and the backward branch (theta* .. 180).
//
// Angles in degrees; dCS/dOmega in mb/sr, dCS/dTheta in mb/rad.
#pragma once

#include "core/distributions/distribution2.h"

#include <memory>

class DiffCS;
class TwoBodyReactionTable;

struct DifCSPlotCurves
{
    static constexpr int Steps = 900;

    std::unique_ptr<distribution2> userOmega; // copy of the record's table
    std::unique_ptr<distribution> userTheta;  // copy of the record's dCS/dTheta
    distribution2 isoOmega{0, 180, Steps, "Isotropic", "mb/sr"};
    distribution isoTheta{0, 180, Steps, "Isotropic", "mb/rad"};
    // [0] user forward, [1] isotropic forward, [2] user backward, [3] isotropic backward
    distribution2 labOmega[4], labTheta[4];
    int labCount = 2;         // 4 when the ejectile stays below 179.8 degrees, else 2
    double labMax = 0;        // the ejectile's largest laboratory angle
    double cmAtLabMax = 0;    // the CM angle where it is reached
    double yMax[4] = {};      // dOmega CM, dTheta CM, dOmega LAB, dTheta LAB
    double total = 0;         // the record's integral, mb
};

// False (curves untouched) when the record has no table or no positive
// integral.
bool ComputeDifCSPlotCurves(const TwoBodyReactionTable &reaction, DiffCS &record, DifCSPlotCurves &curves);
