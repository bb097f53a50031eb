// The four excitation-energy models of abrasion prefragments compared over
// every prefragment of the beam: the curves against the prefragment mass
// (excitation distributions of one nucleus, mean, width and temperature of
// each model, the geometric cross sections, impact parameters and angular
// momenta) and against the prefragment charge (summed cross sections, most
// probable masses and the cross-section-weighted excitation per nucleon).
//
// Models: 0 surface energy of the spectator, 1 sum of hole energies from a
// linear one-hole spectrum, 2 quadratic parametrisation, 3 sum of
// exponential hole energies. The parameters that the excitation dialog holds
// until OK come as ExcitationWorkingValues; everything else is read from the
// model's settings and the globals. The geometric-correction switch and the
// hole depth, which the calculations set for a while, are as before when the
// functions return.
//
// Energies in MeV, lengths in fm, cross sections in mb.
#pragma once

#include "core/distributions/distribution.h"
#include "reactions/reaction_settings.h"

#include <functional>

class Celement;
class PrefragmentModel;

constexpr int ExcitationModelCount = 4;
// Legends of the four models.
extern const char *const ExcitationModelNames[ExcitationModelCount];

struct ExcitationWorkingValues
{
    double holeDepth = 40;      // model 1, MeV
    double meanTemperature = 8; // model 3, MeV
    AAOptions polynomial;       // model 2
};

// The prefragment of mass A from the beam (Ap, Zp): the charge is the whole
// part of the EPAX 1 charge centroid when above 1, else 1; fully stripped.
Celement PrefragmentOfMass(int A, int Ap, int Zp);

// Mean and width of the excitation of the prefragment by model m (0..3):
// model 0 the plain surface-model mean with its width, models 1 to 3
// thermalized when thermalization is on; then limited by the limiting
// temperature when that is on. The model's excitation distribution holds the
// spectrum of models 1 to 3 afterwards.
void EvaluateExcitationModel(PrefragmentModel &model, int m, const Celement &prefragment,
                             const ExcitationWorkingValues &values, double &mean, double &width);

// Gives the geometric-correction switch and DepthHole back when it ends.
class ExcitationSwitchesGuard
{
public:
    explicit ExcitationSwitchesGuard(ExcitationSettings &settings);
    ~ExcitationSwitchesGuard();
    ExcitationSwitchesGuard(const ExcitationSwitchesGuard &) = delete;
    ExcitationSwitchesGuard &operator=(const ExcitationSwitchesGuard &) = delete;

private:
    ExcitationSettings &settings;
    int32_t geometry;
    double holeDepth;
};

// The mass grid 1 .. Ap - 1 (index A - 1) and the charge grid 1 .. Zp
// (index Z - 1), each at least one interval wide, so that beams of mass 1
// or 2 and of charge 1 get empty curves rather than grids without width.
distribution PrefragmentMassGrid(int Ap);
distribution PrefragmentChargeGrid(int Zp);

struct PrefragmentMassCurves
{
    int Ap = 0, Zp = 0;
    // Excitation spectrum of the nucleus by each model, scaled to an area of
    // 100 and then to a maximum of 1; the weight is the maximum before, so
    // that weight x values encloses 100.
    distribution spectra[ExcitationModelCount];
    double weights[ExcitationModelCount] = {};
    double spectrumFirst = 1e15, spectrumLast = -1e15;
    // Against the prefragment mass.
    distribution mean[ExcitationModelCount], width[ExcitationModelCount];
    distribution temperature[ExcitationModelCount + 1]; // the four models and the limiting temperature
    double meanMax = 0, widthMin = 1e50, widthMax = -1e50, temperatureMin = 1e10, temperatureMax = 0;
    // Abrasion cross sections with and without the geometric corrections and
    // for the most probable charge (with them); impact parameters with and
    // without; angular momenta from the wave number and from L_direct.
    distribution crossSection[3], impact[2], angular[2];
    double crossSectionMax = 0, crossSectionMinPositive = 1e50, impactMax = 0, angularMax = 0;
    double waveNumber = 0;  // k, 1/fm
    int directL = 0;        // L_direct, hbar
    double radiusSum = 0;   // Rp + Rt of the abrasion geometry, fm
};

// progress(percent) is called at 20, 30 and after each model at 50 + 25 m
// (held at 100).
void ComputePrefragmentMassCurves(PrefragmentModel &model, const Celement &nucleus,
                                  const ExcitationWorkingValues &values, PrefragmentMassCurves &out,
                                  const std::function<void(int)> &progress = {});

struct PrefragmentChargeCurves
{
    int Ap = 0, Zp = 0;
    // Against the prefragment charge: summed cross sections and mean masses
    // (0 geometric model with corrections, 1 without, 2 EPAX 2.15); the
    // cross-section-weighted E*/A and width/A of each model.
    distribution sums[3], meanMass[3];
    distribution meanPerNucleon[ExcitationModelCount], widthPerNucleon[ExcitationModelCount];
    double sumMax = 0, sumMinPositive = 1e50, meanMassMin = 1e50, meanMassMax = 0;
    double meanPerNucleonMin = 1e50, meanPerNucleonMax = 0, widthPerNucleonMin = 1e50, widthPerNucleonMax = 0;
    // Against the prefragment mass: E*/A and width/A of each model.
    distribution massMeanPerNucleon[ExcitationModelCount], massWidthPerNucleon[ExcitationModelCount];
    double massMeanPerNucleonMin = 0, massMeanPerNucleonMax = 0, massWidthPerNucleonMin = 1e50,
           massWidthPerNucleonMax = -1e50;
};

// progress as ComputePrefragmentMassCurves, from 30 on. chargesDone is
// called once the curves against the charge are complete, before those
// against the mass (the plot window is opened there).
void ComputePrefragmentChargeCurves(PrefragmentModel &model, const ExcitationWorkingValues &values,
                                    PrefragmentChargeCurves &out, const std::function<void(int)> &progress = {},
                                    const std::function<void()> &chargesDone = {});
