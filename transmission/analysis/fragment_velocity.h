// The velocity of a fragment right after the reaction, relative to the beam
// velocity, as each velocity model of the program predicts it: on the left
// along a row of the chart, on the right against the beam energy for the
// settings fragment. Only numbers here; the main window draws the window.
//
// The eight curves: 0 Borrel, 1 Rami, 2 Rami with the prefragment, 3 two-
// body reaction at the beam-spectrometer angle, 4 and 5 the convolution
// model's velocity at the maximum and at the mean, 6 Morrissey, 7 the
// velocity the calculations use (left, shifted by 0.0003 to stay visible)
// or the centre-of-mass velocity (right).
#pragma once

#include "core/distributions/distribution.h"

#include <QString>

#include <functional>
#include <memory>

class Celement;
class Compound;
class Cproj;

constexpr int FragmentVelocityCurveCount = 8;

struct FragmentVelocityRequest
{
    int type = 0;          // T: the quantity constant along the row (0..4)
    int functionOf = 2;    // X: the quantity along the row
    int row = 0;           // the row's value of T
    QString velocityLabel; // the options' velocity model, for line 2
};

struct FragmentVelocityPlot
{
    bool composite = false;  // the target is a mixture: its first ingredient stands for it
    int first = 0, last = 0; // running span of the row: first known nucleus, one beyond the last
    double angle = 0;        // beam-spectrometer angle, degrees
    std::unique_ptr<distribution> left[FragmentVelocityCurveCount], right[FragmentVelocityCurveCount];
    QString leftLegends[FragmentVelocityCurveCount], rightLegends[FragmentVelocityCurveCount];
    double leftX[2] = {0, 1}, leftY[2] = {0, 1}, rightX[2] = {5, 15}, rightY[2] = {0, 1};
    QString leftXTitle;
    double xMarker = 0;
    QString info[3];
    bool empty = true; // the row holds no known nucleus
};

// The partner of a two-body reaction: beam + target - fragment when its Z
// lies in 1..130 and N in 0..200; otherwise the fragment becomes the beam and
// the partner the target (elastic scattering). False in the elastic case.
bool TwoBodyPartner(const Celement &beam, const Celement &target, Celement &fragment, Celement &partner);

// Curve i at fragment F (partner R) and beam energy E (MeV/u); right: the
// right plot's curves 3 (+0.0001) and 7 (centre of mass). Negative values
// become 0. RamiPrefragment comes back as it was.
double FragmentVelocityValue(int i, bool right, const Cproj &beam, const Celement &target,
                             const Compound &material, const Celement &F, const Celement &R, double E,
                             double angleDeg);

// progress(percent) once per curve. Needs the beam, the target block with
// its material and the options record; an empty plot otherwise.
FragmentVelocityPlot ComputeFragmentVelocityPlot(const FragmentVelocityRequest &request,
                                                 const std::function<void(int)> &progress = {});
