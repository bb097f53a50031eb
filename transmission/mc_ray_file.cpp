/*
 * Holds the default name and column titles of the ray output, sets up its settings, and records
 * the 35 values of a ray at a block. RecordRayValues starts from the Monte-Carlo quantities,
 * overwrites the fields whose meaning differs, smears some with detector resolutions, then
 * converts units and flips signs. Each step works in place on the block's rayValues, so their
 * order decides the result. A further call for the same block replaces the earlier ray.
 */
#include "transmission/mc_ray_file.h"

#include "core/distributions/random.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "transmission/mc_particle.h"
#include "transmission/mc_quantity.h"
#include "transmission/ray_file_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

QString RayFileName = "MC_WAVO.ray";

// At start-up X, Y and Radial carry "cm" and Range "mm"; SetUnitLetter gives
// all four the unit of the settings being edited.
RayFieldTitleTable RayFieldTitles = {{"X [cm]",
                                              "X'(Theta) [mrad]",
                                              "Y [cm]",
                                              "Y'(Phi) [mrad]",
                                              "dP/P [%]",
                                              "Radial [cm]",
                                              "Angle [mrad]",
                                              "Energy [MeV/u]",
                                              "TKE [MeV]",
                                              "Momentum [GeV/c]",
                                              "Brho [T*m]",
                                              "Erho [MJ/C]",
                                              "Length from Target [m]",
                                              "Time from Target [ns]",
                                              "Energy Loss (MeV)",
                                              "Range (mm)",
                                              "Reaction",
                                              "Cross Section (mb)",
                                              "Velocity   [cm/ns]",
                                              "Velocity_Z [cm/ns]",
                                              "Velocity_X [cm/ns]",
                                              "Velocity_Y [cm/ns]",
                                              "Velocity_XY [cm/ns]",
                                              "Beta",
                                              "Gamma",
                                              "Mass (amu)",
                                              "A (mass number)",
                                              "Z (atomic number)",
                                              "N  (neutron number)",
                                              "q (ion charge)",
                                              "Z-q",
                                              "A/q",
                                              "A-2q",
                                              "A-3q",
                                              "0 (empty)",
                                              ""}};

// The offsets point at the first letter inside the brackets, such as index 3 of "X [cm]" and 8 of
// "Radial [cm]", so rewording one of these titles means adjusting its offset.
void RayFieldTitleTable::SetUnitLetter(int unit)
{
    const char letter = unit == 0 ? 'm' : 'c';
    text[0][3] = letter;
    text[2][3] = letter;
    text[5][8] = letter;
    text[15][7] = letter;
}

// The member defaults are restored first; assigning them after the two values below would wipe
// those out.
void RayFileSettings::Reset()
{
    *this = RayFileSettings();
    Nlocations = 2;
    Y_axis = 1;
}

void RayFileSettings::CopyFrom(const RayFileSettings &other)
{
    *this = other;
}

// A negative argument keeps the stored Mode and applies its layout again; a resulting Mode of 0 or
// less leaves the other settings untouched. Positive modes share one layout and differ in the sign
// changes of RecordRayValues.
void RayFileSettings::ApplyMode(int mode)
{
    if (mode >= 0) Mode = mode;
    if (Mode <= 0) return;
    Unit = 0;
    Ncolumn = 0;
    Nfields = 15;
    Nlocations = 1;
    WriteRays = 0;
    // Field codes in column order: Z, N, q, then X, X', Y, Y', energy and time, each of these six
    // followed by the empty field 34. The length must agree with Nfields.
    static const int32_t fields[15] = {27, 28, 29, 0, 34, 1, 34, 2, 34, 3, 34, 7, 34, 13, 34};
    std::copy(fields, fields + 15, order);
}

namespace {

// The energy resolution of the layer for the value: relative (per cent) or
// absolute (MeV) as the layer chooses.
double EnergySigma(const Ctarget &layer, double value)
{
    // The absolute value keeps the width from going negative with the value. At 1.5 per cent, 200
    // MeV gives a sigma of 3 MeV.
    return layer.energyResolutionMode == 0 ? std::fabs(value) * layer.energyResolutionPercent / 100
                                           : layer.energyResolutionMeV;
}

// Null for a null block, another kind of block or one without a layer, so callers need a single
// test.
const Ctarget *DetectorLayer(const BLOCK *block)
{
    return block && block->kind == BLOCK::Material ? block->material : nullptr;
}

} // namespace

void RecordRayValues(BLOCK &block, const MCparticle &p, const Creglage &ion, const McBlockValues &at,
                     int reaction, double crossSection, const RayFileSettings &s)
{
    const OptionsRecordType *o = OptionsRecord;
    const int radialSign = o ? o->MC_RadialSign : 1;
    const int dPOption = o ? o->dp_selection : 0;
    double *v = block.rayValues;
    // Must come before the assignments below: quantity and field codes part ways from 12 to 17.
    // Time of flight, for one, is quantity 16 but field 13, and the -777 of code 12 gives way to
    // the path length.
    MCquantity::Values(v, p, ion, at, radialSign, dPOption); // fields 0..11 and 18..33
    v[9] /= 1000; // GeV/c
    v[12] = p.length;
    v[13] = p.tof;
    v[14] = at.energyLoss;
    v[15] = at.range;
    v[16] = reaction;
    v[17] = crossSection;
    v[34] = 0;

    const bool detectorResolution = o && o->MCresolution;
    if (const Ctarget *layer = DetectorLayer(&block)) {
        if (o && o->XYresolution) {
            // Only the recorded X and Y are smeared; Radial was computed from the exact position
            // and keeps that value.
            v[0] = RandomGauss(v[0], layer->xResolution);
            v[2] = RandomGauss(v[2], layer->yResolution);
        }
        if (detectorResolution) {
            v[13] = RandomGauss(v[13], layer->timeResolution);
            v[14] = RandomGauss(v[14], EnergySigma(*layer, v[14]));
        }
    }
    if (detectorResolution) {
        // The search starts behind this block, so a material block's own layer smears its time and
        // energy loss but not its TKE.
        BLOCK *next = BLOCK::NextEnabledNonFit(&block);
        const BLOCK *detector = next ? BLOCK::FindKindForward(next, BLOCK::Material, true) : nullptr;
        if (const Ctarget *layer = DetectorLayer(detector)) v[8] = RandomGauss(v[8], EnergySigma(*layer, v[8]));
    }
    // Converted after the smearing, so the position resolutions act on values in mm: 25 mm then
    // becomes 2.5 cm.
    if (s.Unit == 1)
        for (int k : {0, 2, 5, 15}) v[k] *= 0.1;
    // Only the named fields change sign; Radial, Angle and the velocity components stay as
    // computed for the unflipped ray. Other modes change nothing here.
    if (s.Mode == 2) {
        v[0] = -v[0];
        v[3] = -v[3];
    } else if (s.Mode == 3) {
        v[1] = -v[1];
        v[3] = -v[3];
    }
}
