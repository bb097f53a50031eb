// What every fragment-velocity model and every momentum-width model gives for
// one fragment of the primary beam, side by side, and which values the
// program uses with the current options: the numbers behind the
// fragmentation settings window and its momentum characteristic file.
//
// Energies in MeV/u, momenta and widths in MeV/c, masses in u. Nothing here
// changes an option; the prefragment search leaves the prefragment it found
// in the nucleus the caller passes (the program's current fragment).
#pragma once

#include <QString>

class Celement;
class Compound;
class Cproj;

struct FragmentModelValues
{
    // Velocity ratios V_fragment / V_beam of the single models.
    double borrel = 0;          // Borrel [A], without the two-body limit
    double rami = 0;            // Rami [B]
    double morrissey = 0;       // Morrissey [E]
    double convolutionPeak = 0; // convolution [C], at the peak
    // The prefragment of the Rami model: searched only with its option on.
    bool prefragmentSearched = false;
    double prefragmentMass = 0;
    double surfaceEnergy = 0; // mean excitation of the surface model at the prefragment mass, MeV
    // The ratio in use (the velocity model of the options with the two-body
    // limit; the convolution mean for the convolution model) and its peak
    // (the asymmetry shift added, or the convolution peak).
    double mean = 0;
    double peak = 0;
    double gamma = 1;
    // Parallel widths of the methods 0 Goldhaber, 1 Morrissey, 2 Friedman,
    // 3 convolution: shown (without the Lorentz factor) and with it.
    double shown[4] = {};
    double withGamma[4] = {};
    // The width in use: the method of the options, 90 MeV/c with the Lorentz
    // factor when that method is none of the four (inUseKnown false).
    bool inUseKnown = false;
    double inUseShown = 0;
    double inUse = 90;
    // The reduced width with the corrections of the options; only when a
    // correction is on and the method is not Friedman.
    bool correctedShown = false;
    double corrected = 0;
    double transverse = 0; // sigma of the transverse momentum
};

// The values for fragment F of beam at E, made in material (none: no target).
// fragmentIsBeam: F is the unreacted beam. prefragmentOut receives the
// prefragment when the Rami prefragment option is on.
FragmentModelValues ComputeFragmentModelValues(const Cproj &beam, const Celement &F, double E,
                                               const Compound *material, bool fragmentIsBeam,
                                               Celement &prefragmentOut);

// The velocity ratio from the two-body reaction of beam on the first element
// of material giving F (the elastic case when the partner does not exist),
// at the horizontal beam-axis angle (mrad), and the centre-of-mass ratio.
struct TwoBodyInformation
{
    double ratio = 0;        // <= 0: not available
    double angleDeg = 0;     // degrees
    double centreOfMass = 0; // Mb / (Mb + Mt), Mt the natural atomic mass of the element
};
TwoBodyInformation ComputeTwoBodyInformation(const Cproj &beam, const Celement &F, double E,
                                             const Compound &material, double angleMrad);

// One row of the momentum characteristic file.
struct MomentumCharacteristicRow
{
    QString velocityModel, widthModel;
    double mean = 0, peak = 0, sigma = 0, sigmaG = 0, sigmaL = 0, sigmaR = 0, asymmetry = 0;
    bool convolution = false; // carries the energy of its convolution mode
    double sepEnergy = 0;
};

// Asymmetry of a convolution shape from its left and right widths, per cent:
// (2L / (L + R) - 1) 100, or -77700 when L + R is not positive.
double ConvolutionAsymmetry(double left, double right);

// The six rows: Borrel-Goldhaber, Morrissey-Morrissey, Rami-Friedman and
// the convolution in its energy modes 0, 1 and 2. The convolution mode of the
// options is the same afterwards.
void ComputeMomentumCharacteristicRows(const Cproj &beam, const Celement &F, double E,
                                       const Compound *material, bool fragmentIsBeam,
                                       MomentumCharacteristicRow rows[6]);

// The file's text: title, empty line, header, empty line and the rows, each
// row after a line break (no line break at the end).
QString MomentumCharacteristicText(const QString &title, const MomentumCharacteristicRow rows[6]);
