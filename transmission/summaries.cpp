/*
 * Builds HTML fragments by repeated appending, each piece placed after the text already in the
 * buffer, so a caller can chain several formatters on one line. The buffer must therefore hold a
 * terminated string before the first call. FormatSettingsSummaryHtml differs: it starts its text
 * anew in the shared SummaryTextBuffer and calls FormatConfigurationHtml to add the block letters.
 * The values come mostly from global settings and the block chain, read at the time of the call.
 * Static buffers are shared between calls, so the functions are not meant to run in parallel.
 */
#include "transmission/summaries.h"

#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/chain_queries.h"
#include "optics/chosen_block.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/reaction_settings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// Empty at start-up because statics are zeroed. FormatSettingsSummaryHtml returns a pointer to it,
// so a caller that needs the text beyond the next summary must copy it.
char SummaryTextBuffer[SummaryTextSize];

namespace {
void Append(char *out, size_t size, const char *format, ...)
{
    const size_t used = std::strlen(out);
    // Leaves when not even one character fits before the terminator, which also keeps size - used
    // from wrapping around. With size 10 and 6 characters held, 4 bytes remain: vsnprintf writes
    // at most 3 characters and the terminator.
    if (used + 1 >= size) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(out + used, size - used, format, args);
    va_end(args);
}

// A number written with format, trailing zeros dropped.
const char *Trimmed(const char *format, double value)
{
    // The result lives in this one buffer and lasts only until the next call.
    static char text[64];
    std::snprintf(text, sizeof text, format, value);
    TrimNumberText(text, '\0');
    return text;
}

void AppendTriple(char *out, size_t size, const char *name, const QuadraticCoefficients &c)
{
    Append(out, size, "%s(", name);
    // One number per Append: two Trimmed calls in the same argument list would both point to the
    // same buffer and print the same number.
    Append(out, size, "%s,", Trimmed("%.3f", c.c0));
    Append(out, size, "%s,", Trimmed("%.3f", c.c1));
    Append(out, size, "%s)", Trimmed("%.3f", c.c2));
}

// The blocks of the summaries: enabled blocks after the stripper, up to the
// end of the chain or the first one with a Faraday cup before it.
BLOCK *NextOnWalk(const BLOCK *block)
{
    // The walk starts behind the block passed in, so the stripper itself is not listed. Callers
    // test StripperBlock first and pass no null pointer.
    BLOCK *next = BLOCK::NextEnabled(block);
    if (next && BLOCK::HasFaradayCupBefore(next)) return nullptr;
    return next;
}
} // namespace

// The excitation argument matters for method 2 alone; the other methods print global settings. The
// two flags act for methods 0 to 3, and withLimitTemp has an effect only together with
// withThermal.
void FormatReactionSettingsHtml(char *out, size_t size, int method, const AAOptions &excitation,
                                bool withThermal, bool withLimitTemp)
{
    // Without a buffer there is nothing to append to: strlen and the writes
    // would go through a null pointer or past a buffer of no room.
    if (!out || size == 0) return;
    if (method >= 0 && method <= 3) {
        Append(out, size, "Excit.Energy Method: &lt;%i&gt;; &nbsp;&nbsp;  ", method);
        if (method == 0) {
            Append(
                out, size,
                "g=%.2f; &nbsp;&nbsp; Sigma=%.1f; &nbsp;&nbsp; c<sub>1,2</sub>=(%.1f,%.1f) &nbsp; Friction:",
                ExcitationOptions.G_Surface, ExcitationOptions.Ev_A_SigmaCoef, ExcitationOptions.G_FactorCoef1, ExcitationOptions.G_FactorCoef2);
            Append(out, size, "\"%s\"", ExcitationOptions.Friction == 1 ? "On" : "Off");
            if (ExcitationOptions.Friction == 1)
                Append(out, size, "&nbsp;  cf1,2=(%.1f,%.1f)", ExcitationOptions.G_FrictionCoef1, ExcitationOptions.G_FrictionCoef2);
        } else if (method == 1) {
            Append(out, size, "&nbsp;  Hole Depth :  %.1f MeV", DepthHole);
        } else if (method == 2) {
            // Mode 0 is linear in the removed nucleons, so the c1 coefficients suffice. The other
            // modes print all three coefficients of the four parabolas, with a threshold in Z or A
            // in front for modes 1 and 2.
            if (excitation.mode == 0) {
                Append(out, size, "&lt;E*&gt;: %.1f*dA MeV; &nbsp; Sigma: %.2f",
                       excitation.energyByRemoved.c1, excitation.sigmaByRemoved.c1);
            } else {
                if (excitation.mode == 1) Append(out, size, "Zb=%d;  ", excitation.zThreshold);
                if (excitation.mode == 2) Append(out, size, "Ab=%d;  ", excitation.aThreshold);
                AppendTriple(out, size, "L.Ex", excitation.energyByMass);
                AppendTriple(out, size, "  L.s", excitation.sigmaByMass);
                AppendTriple(out, size, "  H.Ex", excitation.energyByRemoved);
                AppendTriple(out, size, "  H.s", excitation.sigmaByRemoved);
                Append(out, size, "  D(%s,", Trimmed("%.2f", DeltaOddEvenEvap));
                Append(out, size, "%s)", Trimmed("%.2f", DeltaOddEvenFission));
            }
        } else {
            Append(out, size, "  Mean Temperature :  %.1f MeV", D_MeanTemp);
        }
        // Opened and closed outside the withThermal test, so that the tags stay paired when
        // nothing is written between them.
        Append(out, size, "<small>");
        if (withThermal) {
            if (ExcitationOptions.Thermalization != 0)
                Append(out, size, "; &nbsp; Coef<sup>Thermo</sup>=%.2e<sup>MeV.s</sup>", ExcitationOptions.ThermaTimeCoef);
            else
                Append(out, size, "; &nbsp; No Intrin.Thermalztn");
            if (withLimitTemp)
                Append(out, size, "; &nbsp; LimitTemp: %s", ApplyLimitTemp == 1 ? "Yes" : "No");
            if (MassTables && MassTables->formulaFlag == 0 && MassTables->baseTable > 0) {
                // Kept in a named variable because the pointer from constData is valid only as
                // long as the byte array lives.
                const QByteArray path = MassTables->userMassFilePath.toUtf8();
                char name[512] = "";
                FileNameOfPathChars(path.constData(), name, 0);
                Append(out, size, "; &nbsp;  DB<sub>1</sub>=%s", name);
            }
        }
        Append(out, size, "</small>");
    } else if (method == 7) {
        const bool manual = Mode_Apf_manual == 1;
        // Room for the longest text: two integers of up to 11 characters, the 6 letters and signs
        // around them and the terminator make 29.
        char se[32];
        // Before the start-up has read the mass tables there is no table to
        // name (a null dereference): the formula is what the masses come from.
        if (!MassTables || MassTables->formulaFlag != 0)
            std::snprintf(se, sizeof se, "Calc%d", MassTables ? MassTables->variant : 0);
        else
            std::snprintf(se, sizeof se, "DB%d+Cal%d", MassTables->baseTable, MassTables->variant);
        static const char *const densities[4] = {"A", "B", "C", "auto"};
        // The range test guards the array index. In manual mode 1 gives "B"; a mode of 4, or any
        // mode without manual, gives "auto".
        const char *density =
            manual && StateDensityMode >= 0 && StateDensityMode <= 3 ? densities[StateDensityMode] : "auto";
        static const char *const tunnellings[3] = {"Off", "On", "auto"};
        const char *tunnelling =
            manual && Tunnelling >= 0 && Tunnelling <= 2 ? tunnellings[Tunnelling] : "auto";
        Append(out, size,
               "NP=%d; &nbsp; SE: \"%s\"; &nbsp;&nbsp; Density: \"%s\"; &nbsp;&nbsp; GeomCor: \"%s\"; "
               "&nbsp;&nbsp; Tunlg: \"%s\";",
               NPevaporation, se, density, ExcitationOptions.GeomAA_Correction == 1 ? "On" : "Off", tunnelling);
        // Tests the displayed text instead of Tunnelling, so the radius is left out when the
        // setting is 1 but manual mode is off and "auto" is shown.
        if (std::strcmp(tunnelling, "On") == 0) Append(out, size, "&nbsp;  dR=%.1ffm", R_Evaporation);
        Append(out, size,
               "&nbsp; <sup>Fis</sup>Bar= #%d; &nbsp; Bar<sup>Fac</sup>= %.2f; &nbsp; Modes=<sup>%s</sup>",
               OptionsRecord ? OptionsRecord->FissionBarrierMode : 0,
               OptionsRecord ? OptionsRecord->FissionBarrierFactor : 1.0, ChannelMaskText());
    }
}

void FormatFusionSummaryHtml(char *out, size_t size, double Emin, double Emax, double cs)
{
    // Runs before the averages and the ReactionPlaces entries are read; called later, the line
    // could show the results of an earlier calculation.
    CalcReactionPlaces();
    const double fusion = ReactionPlacesAverage(0);
    const double fusionFission = ReactionPlacesAverage(1);
    const double entrance = ReactionPlaces[ReactionPlaceEntrance][ReactionPlaceExcitation];
    const double exit = ReactionPlaces[ReactionPlaceExit][ReactionPlaceExcitation];
    // Either end of the target may have the higher excitation energy, hence the minimum and
    // maximum. With 50 at the entrance and 38 at the exit, the window reads 38.0-50.0; given Emin
    // = 40 and a negative Emax, it reads 40.0-50.0. Zero counts as a given limit.
    if (Emin < 0) Emin = std::min(entrance, exit);
    if (Emax < 0) Emax = std::max(entrance, exit);
    // The number behind Fus.Barrier is a radius, and 0.00 appears when there is no FusionCompound.
    Append(out, size,
           "Excit.Energy: %.1f-%.1f MeV; &nbsp;  Fus.CS: %.1f mb; &nbsp; Fus.Barrier: %.2f fm &nbsp;", Emin,
           Emax, cs < 0 ? fusion : cs, FusionCompound ? FusionCompound->barrierRadius : 0.0);
    // The averaged fusion-fission cross section belongs beside the averaged
    // fusion cross section only; a given cross section stands alone.
    if (cs < 0) Append(out, size, "&nbsp;  FusFis.CS : %.1f mb", fusionFission);
    if (OptionsRecord && OptionsRecord->BarrierShape == 1)
        Append(out, size, ";  h_&omega; = %.1f MeV", OptionsRecord->H_omega);
}

void FormatConfigurationHtml(char *out, size_t size)
{
    if (!out || size == 0) return; // no buffer: as in FormatReactionSettingsHtml
    Append(out, size, "; &nbsp;<small><font color=darkgreen>Config:</font> ");
    int written = 0;
    for (BLOCK *b = StripperBlock ? NextOnWalk(StripperBlock) : nullptr; b; b = NextOnWalk(b)) {
        // Fit blocks get no letter and do not count towards the limit of 100.
        if (b->kind == BLOCK::Fit) continue;
        const bool emptyDrift = BLOCK::IsEmptyDrift(b);
        const bool drift = b->kind == BLOCK::Drift && !emptyDrift;
        const bool matter = b->IsMatter();
        const bool chosen = b == SelectedBlock;
        // Tags open in the order script, bold, font and close below in the reverse order; a new
        // tag must keep this nesting.
        if (drift) Append(out, size, "<sup>");
        if (matter) Append(out, size, "<sub>");
        if (chosen) Append(out, size, "<b><font color=red>");
        char letter = b->letter;
        // Tested first, because an empty drift would otherwise take the letter of its drift type.
        // Drifts of other types fall through to the last case, where a block that does not select
        // has its capital letter lowered: 'W' becomes 'w'.
        if (emptyDrift)
            letter = '|';
        else if (b->kind == BLOCK::Drift && b->driftType == 0)
            letter = 'b';
        else if (b->kind == BLOCK::Drift && b->driftType == 1)
            letter = 'd';
        else if (b->kind == BLOCK::Drift && (b->driftType == 2 || b->driftType == 3))
            letter = 'q';
        else if (!b->IsSelecting() && letter >= 'A' && letter <= 'Z')
            letter = char(letter - 'A' + 'a');
        Append(out, size, "%c", letter);
        if (chosen) Append(out, size, "</font></b>");
        if (matter) Append(out, size, "</sub>");
        if (drift) Append(out, size, "</sup>");
        // Leaving the loop here still reaches the closing tag below.
        if (++written == 100) {
            Append(out, size, "...");
            break;
        }
    }
    Append(out, size, "</small>");
}

const char *FormatSettingsSummaryHtml(int line, bool details)
{
    char *out = SummaryTextBuffer;
    const size_t size = SummaryTextSize;
    if (line == 0) {
        out[0] = 0;
        if (OptionsRecord && OptionsRecord->Reaction == 8) {
            Append(out, size, "Ion Source mode: U=%.2g KV", Projectile ? Projectile->SourceVoltage() : 0.0);
        } else {
            if (Projectile) Append(out, size, "%s", Projectile->Title(0));
            // A target of zero thickness is not named. The temporary UTF-8 string lives until the
            // end of the whole statement, long enough for Append to copy it.
            if (TargetBlock && TargetBlock->material && BlockThickness(TargetBlock) > 0)
                Append(out, size, " + %s", TargetBlock->material->Label(3, true).toUtf8().constData());
        }
        if (details) {
            if (StripperBlock && StripperBlock->material && BlockThickness(StripperBlock) > 0)
                Append(out, size, ",%s", StripperBlock->material->Label(3, true).toUtf8().constData());
            if (SettingFragment)
                Append(out, size, "; &nbsp; Settings on %s",
                       SettingFragment->GetName(10 + 2 * (OptionsRecord ? OptionsRecord->ChargeState : 0)));
            FormatConfigurationHtml(out, size);
        }
        // Cleared only after the configuration has used it for the highlight, so a chosen block is
        // marked in one summary. It is cleared without details too.
        SelectedBlock = nullptr;
    } else if (line == 1) {
        out[0] = 0;
        Append(out, size, "dp/p=%.2f%%", CalcMomentumAcceptance());
        int wedges = 0, dipoles = 0;
        // Wedges and dipoles are collected in two separate walks, so that all wedges stand before
        // the rigidities whatever their order in the chain.
        for (BLOCK *b = StripperBlock ? NextOnWalk(StripperBlock) : nullptr; b; b = NextOnWalk(b)) {
            if (b->kind == BLOCK::Wedge) {
                Append(out, size, wedges++ == 0 ? "; &nbsp; Wedges: " : ", ");
                // A wedge without material or thickness still writes "0", which keeps its place in
                // the list.
                if (!b->material || b->material->Thickness(3) <= 0)
                    Append(out, size, "0");
                else
                    Append(out, size, "%s", b->material->Label(3, false).toUtf8().constData());
            }
        }
        if (details) {
            for (BLOCK *b = StripperBlock ? NextOnWalk(StripperBlock) : nullptr; b; b = NextOnWalk(b)) {
                if (b->kind != BLOCK::Dipole) continue;
                ++dipoles;
                // The heading comes with the first dipole, so a chain without dipoles shows none.
                // Five values are printed, the sixth dipole writes only dots and later ones write
                // nothing: seven dipoles give five numbers and "....".
                if (dipoles <= 6) Append(out, size, dipoles == 1 ? "; &nbsp; Brho(Tm): " : ", ");
                if (dipoles <= 5)
                    Append(out, size, "%.4f", static_cast<BLOCK_Optic *>(b)->GetBrho());
                else if (dipoles == 6)
                    Append(out, size, "....");
            }
        }
    }
    return SummaryTextBuffer;
}
