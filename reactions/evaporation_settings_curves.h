// The numbers behind the two plots of the evaporation settings window,
// without any window: the level density, level-density parameter and
// temperature of the three state-density models of a nucleus against its
// excitation energy, and the branching ratio and partial width of every
// switched-on decay channel. Both use the settings as they stand.
#pragma once

#include "core/distributions/distribution.h"
#include "reactions/reaction_settings.h"

#include <QString>

#include <functional>

class Celement;

constexpr int StateDensityModelCount = 3;
// Legends of the level-density and temperature curves, and of the
// level-density parameter curves ([B] of the parameter is the saddle point).
extern const char *const StateDensityLegends[StateDensityModelCount];
extern const char *const LevelParameterLegends[StateDensityModelCount];
// The literature line of the states plot.
extern const char *const LevelDensitySourceText;

// Models [A], [B], [C] over 601 points from 0.1 to 600 MeV ("ExEn", "MeV"),
// every value at least 0, computed in manual mode with StateDensityMode 0, 1
// and 2 in turn (both settings are restored). Parameter [A] and [C] are the
// ground-state parameter of models 0 and 2, [B] the saddle-point parameter
// of model 0.
struct StateDensityCurves
{
    distribution density[StateDensityModelCount];
    distribution temperature[StateDensityModelCount];
    distribution parameter[StateDensityModelCount];
    // Extremes: the density minimum of [A] (positive values only), its
    // maximum over all models without the last point; the temperature and
    // parameter extremes over all models (minima of positive values).
    double densityMin = 1e50, densityMax = -1e50;
    double temperatureMin = 1e50, temperatureMax = -1e50;
    double parameterMin = 1e50, parameterMax = -1e50;
    // The y ranges of the three sub-plots.
    double densityBottom = 0, parameterBottom = 0, temperatureBottom = 0;
    // The pairing shifts De (evaporation) and Df (fission) of model 2 as a
    // marker pair: centre (De + Df) / 2, half-width max(|De - Df| / 2, 0.001).
    double pairingEvaporation = 0, pairingFission = 0;
    double pairingCentre = 0, pairingHalfWidth = 0.001;
    // The break-up limiting temperature at A, and twice the diffuseness.
    double breakupTemperature = 0, breakupHalfWidth = 0;

    StateDensityCurves();
};
void ComputeStateDensityCurves(const Celement &nucleus, StateDensityCurves &out);

// The switched-on channels in channel order, their branching ratio and
// partial width over 601 points from 0 to 600 MeV (every value at least 0).
struct DecayChannelCurves
{
    int count = 0;
    int channel[DecayChannelCount] = {};
    const char *names[DecayChannelCount] = {};
    distribution ratio[DecayChannelCount];
    distribution width[DecayChannelCount];
    double ratioMax[DecayChannelCount] = {};
    double widthMax[DecayChannelCount] = {}; // without the last point
    // Ranges: the ratio bottom is a tenth of the smallest ratio maximum, the
    // width bottom the last channel's width at 4 MeV, both at least 1e-12;
    // the width top the largest width maximum.
    double ratioBottom = 1e-12, widthBottom = 1e-12, widthTop = 0;
    // The lowest threshold and the lowest separation energy (the fission
    // barrier when that is negative) as a marker pair.
    double thresholdCentre = 0, thresholdHalfWidth = 0.001;

    DecayChannelCurves();
};
// False, with nothing computed, when no channel is switched on. progress
// gets 0..100.
bool ComputeDecayChannelCurves(const Celement &nucleus, DecayChannelCurves &out,
                               const std::function<void(int)> &progress = {});

// "g=...; St.Density: ...; Geom.Corr: ...; Tunnelling: ..." of the channel
// plot: the state-density model and the tunnelling switch in manual mode
// (with dR when tunnelling is on), "auto" for both in automatic mode.
QString DecayChannelSettingsText();
