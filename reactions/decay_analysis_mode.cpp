/*
 * Ties a decay channel to the values and denominators it can show, and words the resulting choice.
 * FallBackToOpenChannel can change the channel, and ApplyChannelLimits then fits value and
 * denominator to it; the two Allowed functions apply the same limits to a single code without
 * changing a mode.
 */
#include "reactions/decay_analysis_mode.h"

#include "reactions/statistical_deexcitation.h"

DecayAnalysisMode RememberedDecayAnalysis;

namespace {

bool OutputOnly(int channel)
{
    return channel == AnalysisChannelFission || channel == AnalysisChannelBreakup;
}

const char *ChannelName(int channel)
{
    if (channel >= 0 && channel < AnalysisChannelInitial) return DecayChannels[channel].label;
    return channel == AnalysisChannelInitial ? "Initial CS" : "?";
}

const char *Name(const char *const (&names)[4], int code)
{
    return code >= 0 && code < 4 ? names[code] : "?";
}

} // namespace

void FallBackToOpenChannel(DecayAnalysisMode &mode, const int16_t *switches)
{
    // The range test comes before the lookup, so 10 and codes outside the table are not used as an
    // index.
    if (mode.channel >= 0 && mode.channel < AnalysisChannelInitial && switches[mode.channel] == 0) mode.channel = 0;
}

void ApplyChannelLimits(DecayAnalysisMode &mode)
{
    if (OutputOnly(mode.channel)) {
        mode.value = AnalysisValueSoTotal;
        // Fission with value 1 over denominator 0 ends as value 3 over denominator 3; denominators
        // 1 and 2 stay.
        if (mode.denominator == AnalysisDenominatorParent) mode.denominator = 3;
    }
    if (mode.channel == AnalysisChannelInitial && mode.value == AnalysisValueSoTotal) mode.value = 0;
}

bool AnalysisValueAllowed(int channel, int v)
{
    if (OutputOnly(channel)) return v == AnalysisValueSoTotal;
    if (channel == AnalysisChannelInitial) return v != AnalysisValueSoTotal;
    return true;
}

bool AnalysisDenominatorAllowed(int channel, int d)
{
    return !(OutputOnly(channel) && d == AnalysisDenominatorParent);
}

QString DecayAnalysisModeText(const DecayAnalysisMode &mode)
{
    static const char *const values[4] = {"S parent", "S residue", "S evap", "(So total) evap"};
    static const char *const denominators[4] = {"S parent", "Si total", "Sr total", "So total"};
    QString text = QString::asprintf("Current mode:  %s  &rarr;    [ %s ]", ChannelName(mode.channel),
                                     Name(values, mode.value));
    if (mode.ratio == 1) text += QString::asprintf(" / [ %s ]", Name(denominators, mode.denominator));
    return text;
}
