// Names of the output ray file of the Monte-Carlo transmission: the file
// name, the titles of the ray quantities that the file's column line shows
// (index = field code), and the values of a ray that the tracing records at
// a block.
#pragma once

#include <QString>

class BLOCK;
class Creglage;
class MCparticle;
struct McBlockValues;
struct RayFileSettings;

// The output ray file, "MC_WAVO.ray" until the rays generator chooses
// another; made absolute against the working folder when the file is opened.
extern QString RayFileName;

constexpr int RayFieldCount = 35;
// Titles of the ray quantities, "X [cm]" .. "0 (empty)", then an empty
// entry that ends the list.
struct RayFieldTitleTable
{
    char text[RayFieldCount + 1][32];
    char *operator[](int k) { return text[k]; }
    const char *operator[](int k) const { return text[k]; }
    // The unit letter of X, Y, Radial and Range: 'm' for unit 0 (mm), else 'c'.
    void SetUnitLetter(int unit);
};
extern RayFieldTitleTable RayFieldTitles;

// Fills the block's 35 ray values (BLOCK::rayValues, by field code) for the
// ion as it leaves the block: fields 0..11 and 18..33 as the Monte-Carlo
// quantities of the same code (momentum in GeV/c), 12 the path length from
// the target (m), 13 the time from the target (ns), 14 the energy lost in
// the block and 15 the range at its entrance (from at), 16 the reaction code,
// 17 the cross section (mb), 34 zero. Then, in this order: the detector
// resolutions of a material block (X and Y with the option "XYresolution";
// time and energy loss with "MCresolution"; TKE with "MCresolution" and the
// energy resolution of the first material block behind this one, not beyond
// a Faraday cup), the unit (1: X, Y, Radial and Range in cm) and the mode
// (2: X and Y' change sign; 3: X' and Y').
void RecordRayValues(BLOCK &block, const MCparticle &p, const Creglage &ion, const McBlockValues &at,
                     int reaction, double crossSection, const RayFileSettings &settings);
