/*
 * Fills the curves and axis ranges of two plots by stepping a nucleus through an excitation-energy
 * grid of 601 points. The first calculation runs three state-density models by switching the
 * global StateDensityMode between calls, and a guard puts the caller's settings back when it ends.
 * The second leaves the settings alone, packs the switched-on channels into consecutive slots and
 * reads their widths from one decaying nucleus recomputed at each energy. The settings text reads
 * the same globals, so it matches the channel curves only if nothing changes them in between.
 */
#include "reactions/evaporation_settings_curves.h"

#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "reactions/statistical_deexcitation.h"

#include <algorithm>
#include <cmath>
#include <limits>

const char *const StateDensityLegends[StateDensityModelCount] = {
    "[A]- Equidistant model", "[B]- as [A] + pairing corrections", "[C]- as [B] + shell corrections"};
const char *const LevelParameterLegends[StateDensityModelCount] = {
    "[A]- Equidistant model", "[B]- as [A] + fission option", "[C]- as [A] + shell corrections"};
const char *const LevelDensitySourceText =
    "Fermi-gas level density, a = 0.111 A + 0.107 A<sup>2/3</sup>, shell damping after "
    "A. V. Ignatyuk et al., Sov. J. Nucl. Phys. 21 (1975) 255";

namespace {

// Other code leans on this value: progress is i / 6, and index 4 of a width curve means 4 MeV
// because the 0 to 600 grid then has 1 MeV steps.
constexpr int GridIntervals = 600;

// A long double level density or width as a double, at most the largest double.
double AsDouble(long double v)
{
    // Capping keeps an infinity out of the curves and their maxima.
    return v > std::numeric_limits<double>::max() ? std::numeric_limits<double>::max() : static_cast<double>(v);
}

// Keeps the state-density model and the manual switch of the caller.
struct StateDensityGuard
{
    int16_t mode = StateDensityMode;
    int32_t manual = Mode_Apf_manual;
    ~StateDensityGuard()
    {
        StateDensityMode = mode;
        Mode_Apf_manual = manual;
    }
};

} // namespace

StateDensityCurves::StateDensityCurves()
{
    for (int m = 0; m < StateDensityModelCount; ++m)
        for (distribution *d : {&density[m], &temperature[m], &parameter[m]})
            *d = distribution(0.1, 600, GridIntervals, "ExEn", "MeV");
}

void ComputeStateDensityCurves(const Celement &nucleus, StateDensityCurves &c)
{
    // Must be constructed before the first assignment below, since it copies the globals at that
    // moment; its destructor restores them on every way out.
    StateDensityGuard guard;
    Mode_Apf_manual = 1;
    // Returns the clamped value, so the extremes below are taken from what the curve really holds.
    auto store = [](distribution &d, int i, double v) {
        v = std::max(v, 0.0);
        d.values[i] = v;
        return v;
    };
    // The extremes are only widened here and not reset, so c should be freshly constructed.
    for (int i = 0; i <= GridIntervals; ++i) {
        const double E = c.density[0].Abscissa(i);
        double rho[3], T[3], a[3];
        // The nucleus calls take no model argument, so each block must follow its own mode
        // assignment. Both parameter[0] and parameter[1] belong to mode 0 and have to be computed
        // before the switch to 1.
        StateDensityMode = 0;
        rho[0] = store(c.density[0], i, AsDouble(nucleus.LevelDensity(E, false, false)));
        T[0] = store(c.temperature[0], i, NuclearTemperature(nucleus, E, false));
        a[0] = store(c.parameter[0], i, nucleus.LevelDensityParameter(E, false, true));
        a[1] = store(c.parameter[1], i, nucleus.LevelDensityParameter(E, true, true));
        StateDensityMode = 1;
        rho[1] = store(c.density[1], i, AsDouble(nucleus.LevelDensity(E, false, false)));
        T[1] = store(c.temperature[1], i, NuclearTemperature(nucleus, E, false));
        StateDensityMode = 2;
        rho[2] = store(c.density[2], i, AsDouble(nucleus.LevelDensity(E, false, false)));
        T[2] = store(c.temperature[2], i, NuclearTemperature(nucleus, E, false));
        a[2] = store(c.parameter[2], i, nucleus.LevelDensityParameter(E, false, true));
        // Zeros are skipped, otherwise one clamped point would pull the lower limit to 0.
        if (rho[0] > 0) c.densityMin = std::min(c.densityMin, rho[0]);
        for (int m = 0; m < StateDensityModelCount; ++m) {
            if (i < GridIntervals) c.densityMax = std::max(c.densityMax, rho[m]);
            if (T[m] > 0) c.temperatureMin = std::min(c.temperatureMin, T[m]);
            if (a[m] > 0) c.parameterMin = std::min(c.parameterMin, a[m]);
            c.temperatureMax = std::max(c.temperatureMax, T[m]);
            c.parameterMax = std::max(c.parameterMax, a[m]);
        }
    }
    // A minimum of 40 gives 0.9, a minimum of 0.5 gives 0.45.
    c.densityBottom = c.densityMin > 1 ? 0.9 : 0.9 * c.densityMin;
    // A minimum of 4 gives 3.5; below about 0.11 the result is held at 0.
    c.parameterBottom = std::max(0.0, 0.9 * c.parameterMin - 0.1);
    c.temperatureBottom = 0.9 * c.temperatureMin;

    // Still model 2 in manual mode: the pairing shifts as the cascade uses them.
    c.pairingEvaporation = nucleus.PairingShift(false, false);
    c.pairingFission = nucleus.PairingShift(true, false);
    // Shifts of 1.2 and 0.8 give centre 1.0 and half-width 0.2; equal shifts keep a visible 0.001.
    c.pairingCentre = (c.pairingEvaporation + c.pairingFission) * 0.5;
    c.pairingHalfWidth = std::max(std::fabs(c.pairingEvaporation - c.pairingFission) * 0.5, 0.001);
    c.breakupTemperature = LimitingTemperature(nucleus.A);
    c.breakupHalfWidth = 2 * OptionsOrDefaults().BreakupDiffuseness;
}

DecayChannelCurves::DecayChannelCurves()
{
    for (int k = 0; k < DecayChannelCount; ++k) {
        ratio[k] = distribution(0, 600, GridIntervals);
        width[k] = distribution(0, 600, GridIntervals);
    }
}

bool ComputeDecayChannelCurves(const Celement &nucleus, DecayChannelCurves &c,
                               const std::function<void(int)> &progress)
{
    c.count = 0;
    for (int ch = 0; ch < DecayChannelCount; ++ch) {
        // Slot k and channel number differ once a channel is off: with 0, 2 and 5 on, slot 1 holds
        // channel 2. Results are indexed by slot, the nucleus's arrays by channel.
        if (!ChannelSwitches[ch]) continue;
        c.channel[c.count] = ch;
        c.names[c.count] = DecayChannelNames[ch];
        c.ratioMax[c.count] = c.widthMax[c.count] = 0;
        ++c.count;
    }
    if (c.count == 0) return false;

    SCelement decaying(nucleus, 0);
    for (int i = 0; i <= GridIntervals; ++i) {
        if (progress) progress(i / 6);
        const double E = c.ratio[0].Abscissa(i);
        // Has to run before Branching and Width are read for this energy.
        decaying.DecayWidths(E, 2);
        for (int k = 0; k < c.count; ++k) {
            const int ch = c.channel[k];
            const double r = std::max(decaying.Branching[ch], 0.0);
            const double w = std::max(AsDouble(decaying.Width[ch]), 0.0);
            c.ratio[k].values[i] = r;
            c.width[k].values[i] = w;
            c.ratioMax[k] = std::max(c.ratioMax[k], r);
            if (i < GridIntervals) c.widthMax[k] = std::max(c.widthMax[k], w);
        }
    }
    c.widthBottom = std::max(c.width[c.count - 1].values[4], 1e-12);
    // Maxima of 1, 0.4 and 0.02 give 0.002. A channel that stays at 0 brings the bottom down to
    // 1e-12, which keeps it positive.
    c.ratioBottom = std::max(*std::min_element(c.ratioMax, c.ratioMax + c.count) / 10, 1e-12);
    c.widthTop = *std::max_element(c.widthMax, c.widthMax + c.count);

    const double T1 = decaying.LowestThreshold;
    double T2 = decaying.LowestSeparation;
    if (T2 < 0) T2 = decaying.Threshold[ChannelFission];
    c.thresholdCentre = (T1 + T2) * 0.5;
    c.thresholdHalfWidth = std::max(std::fabs(T1 - T2) * 0.5, 0.001);
    return true;
}

QString DecayChannelSettingsText()
{
    const bool manual = Mode_Apf_manual == 1;
    const char *const models[3] = {"A", "B", "C"};
    // The clamp keeps an out-of-range mode inside the three-entry array.
    const char *density = manual ? models[std::clamp<int>(StateDensityMode, 0, 2)] : "auto";
    const char *geometry = ExcitationOptions.GeomAA_Correction == 1 ? "On" : "Off";
    const char *tunnelling = manual ? (Tunnelling == 1 ? "On" : "Off") : "auto";
    QString text = QString::asprintf("g=%.2f; &nbsp; St.Density: %s; &nbsp; Geom.Corr: %s; &nbsp; Tunnelling: %s",
                                     ExcitationOptions.G_Surface, density, geometry, tunnelling);
    if (manual && Tunnelling == 1) text += QString::asprintf(";&nbsp;  dR=%.1f fm", R_Evaporation);
    return text;
}
