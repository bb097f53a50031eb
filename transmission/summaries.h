// One-line HTML summaries shown as subtitles of plots and reports: the
// reaction-model settings, a fusion calculation, the block configuration, and the beam and
// spectrometer settings. Texts are appended to what the buffer holds, never
// past its size (the text is cut there).
#pragma once

#include <cstddef>

struct AAOptions;

// Reaction settings for excitation method 0..3, or 7 for the evaporation
// settings; any other method writes nothing.
void FormatReactionSettingsHtml(char *out, size_t size, int method, const AAOptions &excitation,
                                bool withThermal, bool withLimitTemp);
// Fusion line: excitation-energy window, fusion cross section (the mean over
// the reaction places in the target when cs < 0, else cs), the compound
// nucleus's barrier radius; with cs < 0 also the averaged fusion-fission cross
// section; with the quantum-mechanical barrier its curvature. Emin < 0 and
// Emax < 0 take the smaller and larger excitation energy at target entrance
// and exit.
void FormatFusionSummaryHtml(char *out, size_t size, double Emin, double Emax, double cs);
// "; &nbsp;<small><font color=darkgreen>Config:</font> " and one letter per
// enabled block after the stripper up to a Faraday cup (at most 100, then
// "..."), with scripts for drifts and matter blocks and the chosen block in
// bold red; then "</small>".
void FormatConfigurationHtml(char *out, size_t size);

constexpr size_t SummaryTextSize = 8192;
extern char SummaryTextBuffer[SummaryTextSize];
// Line 0: beam, target (and with details the stripper, the settings fragment
// and the configuration); clears SelectedBlock. Line 1: momentum acceptance and
// wedges (with details the dipole rigidities). Other lines leave the buffer.
const char *FormatSettingsSummaryHtml(int line, bool details);
