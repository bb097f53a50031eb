// Kinematics of a fragment made by the primary beam in the target: the ratio
// of its velocity to the beam's just after the reaction (constant, Borrel,
// Rami, convolution, two-body and Morrissey models, with the pick-up and
// light-fragment rules), the widths of its parallel and transverse momentum
// distributions (Goldhaber, Morrissey, Friedman, convolution) and the full
// parallel momentum distribution of the convolution model: a Gaussian folded
// with an exponential tail towards low momenta.
//
// Energies in MeV/u, momenta in MeV/c, masses in u (ion masses at the stored
// charge). The single models are Celement members declared in
// core/nuclei/element.h.
#pragma once

class Celement;
class Cproj;
class Compound;
class distribution;

// Written by Celement::ParallelMomentumDistribution, in this order.
enum ConvolutionResultIndex {
    ConvolutionFWHM = 0,  // full width at half maximum, MeV/c
    ConvolutionLeftWidth, // left and right widths of the peak, MeV/c
    ConvolutionRightWidth,
    ConvolutionExcitation,      // the excitation measure f
    ConvolutionSlope,           // slope of the exponential tail l, MeV/c
    ConvolutionSigma,           // sigma from the FWHM, MeV/c
    ConvolutionRatioAtMean,     // velocity ratio at the mean momentum
    ConvolutionRatioAtCentroid, // velocity ratio at the peak centroid
    ConvolutionResultCount
};
extern double ConvolutionResults[ConvolutionResultCount];

// The momentum work distribution of the reaction models (made at start-up
// stage 7, or at first use).
extern distribution *ParallelMomentumDist;

// Celement::ParallelMomentumDistribution; without peak the left and right
// widths and the ratio at the centroid are not computed (NaN in
// ConvolutionResults), which saves the smoothing and spline refinement of
// the peak when only the shape, the sigma or the ratio at the mean is read.
distribution &ConvolutionMomentumDistribution(const Celement &fragment, double E, int mode, double v, bool peak);
// The width of the convolution model's Gaussian in the projectile's frame (MeV/c) at the beam energy E:
// the laboratory Gaussian without its Lorentz factor and its square root of beta, without the tail
// (picked-up nucleons: the core's width scaled by A / A_core, as the distribution is).
double ConvolutionFrameWidth(const Celement &fragment, double E);

// Velocity ratio with the options' velocity model, the two-body cap and the
// target block's material; skip gives 1.
double VelocityRatioOf(const Cproj &beam, const Celement &fragment, double E, bool skip);
// The model part with the pick-up and symmetry rules.
double VelocityRatioByModel(const Cproj &beam, const Celement &fragment, double E, int model);
// The Rami model for the primary beam.
double VelocityRatioRami(const Celement &fragment, double E);
// Energy per nucleon at r times the velocity of E (E itself for r = 1).
double EnergyFromVelocityRatio(double E, double r);

// Weight of emission at the angle (rad) in momentum space for a fragment of
// mass (u) and total kinetic energy (MeV) whose momentum spreads with the
// variances sPar and sPerp ((MeV/c)^2, a non-positive value counts as 1):
// sqrt(D) exp(-D ((1 - cos t)^2 / sPar + sin^2 t / sPerp)), D = p^2 / 2.
double MomentumGaussianAtAngle(double mass, double sPar, double sPerp, double energy, double angle);

// Sigma of the parallel momentum by width method (0 Goldhaber, 1 Morrissey,
// 2 Friedman, 3 convolution); with the correction flag the Coulomb and mass
// corrections of the options apply. skip gives 0.
double ParallelMomentumWidth(const Celement &fragment, int method, bool correct, bool skip);
// The parallel width (MeV/c) that ParallelMomentumWidth gives with the options' method, taken to the
// laboratory at the energy E (MeV/u): the Goldhaber, Morrissey and Friedman widths are the
// projectile frame's and take the Lorentz factor of E; the convolution model's width of a fragment
// is read off its laboratory shape, which carries the factor already, and stays as it is.
double LaboratoryParallelWidth(double parallel, double E);
// Sigma0 sqrt(Af |Ap - Af| / (Ap - 1)); |Ap - Af| only when at least 1, the
// division only when Ap - 1 >= 1 (A. S. Goldhaber, Phys. Lett. B 53 (1974) 306).
double GoldhaberWidth(double Ap, double Af);
// Model 0: sigma sqrt(Coulomb factor) (0.1 sigma when that is not positive);
// model 1: SigmaCorr1Width; each only when check is clear or its option is on.
double OrbitalDispersionFactor(int model, double sigma, const Celement &fragment, bool check);
// max(0.1, 2/3 Mb + sigma - 20).
double SigmaCorr1Width(double sigma);
