// A material (thickness, density, tilt, gas or solid and up to five
// ingredients) kept as a small group of keys in a settings file: the option
// file's "MSP144" detector, the stripper-foil, ISOL-catcher and twin-solenoid
// settings files.
//
// "detector" holds the material line "Number,State,Thickness,density,angle,
// SolidGas" (ingredient count, thickness unit 0..7, thickness in that unit,
// g/cm3, degrees, 1 gas); "ingradient1" .. "ingradient5" hold "Z,Atoms,Mass"
// of the ingredients in use, numbered from 1 without gaps. A missing group
// gives isobutane gas, C4H10, 500 in unit 4 at 0.000415736 g/cm3.
#pragma once

class Compound;
class IniDocument;
class QSettings;

// Both enter the group and leave it; the caller owns the settings object.
void WriteMaterialSettings(QSettings &settings, const char *group, const Compound &material);
void WriteMaterialSettings(IniDocument &settings, const char *group, const Compound &material);
// Ingredients come back in slots 0 .. n-1 in the order written; a missing
// field leaves its property as it was, a field that does not parse reads 0.
void ReadMaterialSettings(QSettings &settings, const char *group, Compound &material);
void ReadMaterialSettings(IniDocument &settings, const char *group, Compound &material);
