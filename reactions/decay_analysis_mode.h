// What the decay-channel analysis of an evaporation cascade shows for every
// nucleus: one channel (0 to 9 the de-excitation channels 1n, 2n, 1p, 2p,
// alpha, d, t, 3He, fission, break-up; 10 the initial cross section), one
// value of it (0 "S parent", 1 "S residue", 2 "S evap", 3 "(So total)
// evap"), absolute or as a ratio (0, 1), and the ratio's denominator (0 "S
// parent", 1 "Si total", 2 "Sr total", 3 "So total").
#pragma once

#include <QString>

#include <cstdint>

struct DecayAnalysisMode
{
    int32_t channel = 0;
    int32_t value = 1;
    int32_t ratio = 0;
    int32_t denominator = 0;
    bool operator==(const DecayAnalysisMode &o) const
    {
        return channel == o.channel && value == o.value && ratio == o.ratio && denominator == o.denominator;
    }
};

constexpr int AnalysisChannelFission = 8;
constexpr int AnalysisChannelBreakup = 9;
constexpr int AnalysisChannelInitial = 10;
constexpr int AnalysisChannelCount = 11;
constexpr int AnalysisValueSoTotal = 3;
constexpr int AnalysisDenominatorParent = 0;

// The choice of the last analysis dialog, kept for the whole run (no file
// holds it); it starts as 1n, "S residue", absolute.
extern DecayAnalysisMode RememberedDecayAnalysis;

// A channel 0 to 9 whose switch (ChannelSwitches order) is off falls back
// to 1n; the initial cross section always stays.
void FallBackToOpenChannel(DecayAnalysisMode &mode, const int16_t *switches);

// Fission and break-up only feed daughters: their value is "(So total)
// evap" and a ratio to "S parent" becomes one to "So total". The initial
// cross section only feeds: "(So total) evap" becomes "S parent". Other
// channels keep what they have.
void ApplyChannelLimits(DecayAnalysisMode &mode);

// Whether the channel allows value v and denominator d.
bool AnalysisValueAllowed(int channel, int v);
bool AnalysisDenominatorAllowed(int channel, int d);

// "Current mode:  <channel>  &rarr;    [ <value> ]", with " / [ <denominator> ]"
// for a ratio (rich text: &rarr; is an arrow). Codes out of range give "?".
QString DecayAnalysisModeText(const DecayAnalysisMode &mode);
