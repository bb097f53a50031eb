/*
 * Turns the choices and pilot results of a Monte-Carlo run into what its plot needs: a kind,
 * clipped axis ranges, titles and one band per block. The functions keep no state between calls;
 * the envelope bands alone walk the block chain. A quantity code selects the same row in the
 * limits table as in MCquantity::Titles, so the two must stay in step.
 */
#include "montecarlo/mc_run_launch.h"

#include "core/nuclei/material.h"
#include "optics/block.h"
#include "optics/block_gfs.h"
#include "optics/block_drift.h"
#include "transmission/mc_gate.h"
#include "transmission/mc_quantity.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Limits of the codes 0..33 (the plot ranges are clipped to them).
constexpr double Limits[MCquantity::Count][2] = {
    {-1000, 1000},   {-10000, 10000}, {-1000, 1000},     {-10000, 10000},  {-100, 100},      {-1000, 1000},
    {-10000, 10000}, {0, 100000},     {0, 10000000},     {0, 10000000},    {0, 1000},        {0, 1000000},
    {0, 1000},       {0, 100000},     {0, 100000},       {0, 10000000},    {0, 10000},       {0, 10000},
    {0, 10000},      {-10000, 10000}, {-10000, 10000},   {-10000, 10000},  {-10000, 10000},  {0, 1},
    {1, 200},        {0, 500},        {0, 500},          {0, 200},         {0, 300},         {0, 200},
    {-1, 100},       {0.1, 200},      {-100, 300},       {-200, 300}};

const char *Title(int code)
{
    return code >= 0 && code < MCquantity::Count ? MCquantity::Titles[code] : "";
}

const char *NameOf(const BLOCK *b)
{
    return b && b->name ? b->name : "";
}

} // namespace

int McPlotKind(bool deposition, bool envelope)
{
    // Deposition wins when both flags are set, so an envelope against an energy deposition is
    // drawn as kind 29.
    return deposition ? 29 : envelope ? 30 : 28;
}

void McCodeLimits(int code, double &low, double &high)
{
    if (code < 0 || code >= MCquantity::Count) {
        low = -20000;
        high = 20000;
        return;
    }
    low = Limits[code][0];
    high = Limits[code][1];
}

void McPilotRange(bool success, double min, double max, int code, double atLeast, double &low, double &high)
{
    if (success) {
        const double s = max - min;
        // With min 10 and max 14 the range becomes 8 .. 16; equal values have no spread, and the
        // fixed margin keeps the axis from having zero width.
        if (s < 1e-5) {
            low = min - 5e-6;
            high = max + 5e-6;
        } else {
            low = min - s / 2;
            high = max + s / 2;
        }
        // Only the upper end is raised: 8 .. 16 with atLeast 50 becomes 8 .. 50.
        if (code == 14) high = std::max(high, atLeast);
    } else {
        low = -20000;
        high = 20000;
    }
    double a, b;
    McCodeLimits(code, a, b);
    // The clipping also narrows the range of a failed pilot: code 23 ends with 0 .. 1 instead of
    // -20000 .. 20000.
    low = std::clamp(low, a, b);
    high = std::clamp(high, a, b);
}

double McBlockThicknessMm(const BLOCK *block)
{
    if (!block) return 0;
    // The kind is tested before the cast, which is valid for this block type alone.
    if (block->kind == BLOCK::GasFilledSeparator)
        return static_cast<const BLOCK_GFS *>(block)->Gas().Thickness(6);
    return block->material ? block->material->Thickness(6) : 0;
}

QString McPlotTitle(int source, const QString &fragmentName, int kind, bool csUse, int envelopeShow,
                    bool someGate)
{
    static const char *const sources[4] = {"One selected fragment", "Isotope Group", "List of isotopes",
                                           "Ions rays after target"};
    // The clamp keeps a source outside 0..3 within the array.
    const QString who = source == 0 ? fragmentName : sources[std::clamp(source, 0, 3)];
    const char *what = source >= 1 && source <= 3 && csUse ? " Yield " : "Transmission";
    QString title = QString::asprintf("%s : %s %s Plot", who.toUtf8().constData(),
                                      kind == 28 ? "Monte Carlo" : "MC", what);
    if (kind == 29) title += " - Energy Deposition";
    if (kind == 30) {
        title += " - Envelope ";
        if (someGate)
            title += envelopeShow == 1 ? "(all + gates for passed)" : "(only passed)";
        else
            title += envelopeShow == 1 ? "(all)" : "(only passed)";
    }
    return title;
}

QString McAxisTitle(const MClocation &l, bool xAxis, int otherCode, bool envelope)
{
    // The envelope is settled first, so even a time-of-flight code gets its plain title here,
    // without block names.
    if (envelope) return Title(l.mode);
    if (l.mode == 16) {
        const char *stop = l.RF_TOF ? "RF-signal" : NameOf(l.TOFstop);
        return QString::asprintf(xAxis ? "\"%s\" vs \"%s\": &nbsp; %s" : "\"%s\" vs \"%s\":  &nbsp; %s",
                                 NameOf(l.TOFstart), stop, "Time of flight [ns]");
    }
    if (l.mode == 17)
        return QString::asprintf(xAxis ? "\"%s\" vs \"%s\": &nbsp; %s" : "\"%s\" vs \"%s\":  &nbsp; %s",
                                 NameOf(l.TOFstart), NameOf(l.TOFstop), Title(17));
    const bool into = (l.mode >= 13 && l.mode <= 15) || otherCode == 15;
    return QString::asprintf("%s \"%s\":  &nbsp; %s", into ? "into" : "after", NameOf(l.BP), Title(l.mode));
}

std::vector<PlotBand> McEnvelopeBands(BLOCK *last, int otherCode, bool beamFrame)
{
    std::vector<PlotBand> bands;
    double s = 0;
    for (BLOCK *b = StripperBlock; b; b = BLOCK::NextEnabledNonFit(b)) {
        const double length = b->IsOptical() ? b->GetLength(false) : 0;
        double low = -100000, high = 100000;
        if (b->IsOptical() && (otherCode == 0 || otherCode == 2)) {
            // The bore's rectangle (the aperture limits), turned into the
            // laboratory frame.
            const SlitInterval &bx = b->ApertureX.Slits, &by = b->ApertureY.Slits;
            // At a rotation of 90 degrees code 0 gives v = -Y, so the band spans the bore's
            // negated Y limits; all four corners are tried because a turned rectangle can reach
            // furthest at any of them.
            const double a = beamFrame ? 0 : b->frameRotation * M_PI / 180;
            const double c = std::cos(a), r = std::sin(a);
            low = 1e300, high = -1e300;
            for (double X : {bx.LowerLimit, bx.UpperLimit})
                for (double Y : {by.LowerLimit, by.UpperLimit}) {
                    const double v = otherCode == 0 ? c * X - r * Y : r * X + c * Y;
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
        }
        const bool lens = b->kind == BLOCK::Drift && (b->driftType == 2 || b->driftType == 3);
        PlotBand band;
        // A 2 m block that follows 3 m of beam line covers 3.01 .. 4.99.
        band.Set(lens ? 18 : b->kind, b->name ? b->name : "", s + 0.01, s + length - 0.01, low, high);
        bands.push_back(band);
        s += length;
        // The test comes after the band is stored, so last itself is included; a null last lets
        // the walk go on to the first Faraday cup or the end of the chain.
        if (b == last || b->kind == BLOCK::FaradayCup) break;
    }
    return bands;
}
