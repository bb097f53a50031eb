// Layers of matter: a target, stripper, degrader, detector or gas cell.
//
// Ctarget keeps the thickness in eight units at once (index: bit 0 per area,
// bit 1 along the tilted path, bit 2 a thousand times larger unit):
//   0 micrometres normal, 1 mg/cm2 normal, 2 micrometres along the path,
//   3 mg/cm2 along the path, 4..7 the same in mm and g/cm2.
// mg/cm2 = micrometres x density / 10; the path is the normal thickness
// divided by cos(tilt). Compound is a Ctarget of up to five elements.
#pragma once

#include "core/nuclei/element.h"

#include <QString>

class Ctarget
{
public:
    bool trackErrors = true;         // thickness errors follow every thickness change
    int flags = 0;                   // bits 0-2 current unit, bit 3 gas, bit 4 error given in micrometres,
                                     // bit 8 a gas mixture whose molar mass the user gives
    double mixtureMolarMass = 28.97; // g/mol of a gas mixture (air by default)
    double thickness[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    double density = 0.5;         // g/cm3, never <= 0 after a setter
    double angle = 0;             // tilt in degrees (0 = normal to the beam)
    int energyResolutionMode = 0; // 0 per cent, 1 MeV
    double energyResolutionPercent = 0;
    double energyResolutionMeV = 0;
    double timeResolution = 0;
    double xResolution = 0;
    double yResolution = 0;
    double thicknessError[8] = {0, 0, 0, 0, 0, 0, 0, 0}; // absolute error in every unit
    double errorPercent = 0;
    double errorMicron = 0;

    static constexpr int GasFlag = 8;
    static constexpr int AbsoluteErrorFlag = 16;
    static constexpr int GasMixtureFlag = 256;

    // Density 0.5, no tilt, solid; errors and resolutions from the
    // "Resolution" settings; then SetThickness(thickness, unit).
    Ctarget(double thickness, int unit);
    Ctarget(const Ctarget &other);
    Ctarget &operator=(const Ctarget &other);

    // Stores value in unit (which becomes the current unit; kept exactly) and
    // derives the other seven.
    virtual void SetThickness(double value, int unit);
    void SetThicknessValue(double value) { SetThickness(value, Unit()); }
    double Thickness(int unit) const { return thickness[unit & 7]; }
    int Unit() const { return flags & 7; }
    void SetUnit(int unit) { flags = (flags & ~7) | (unit & 7); }
    bool IsGas() const { return (flags & GasFlag) != 0; }
    void SetGas(bool gas) { flags = gas ? (flags | GasFlag) : (flags & ~GasFlag); }
    bool IsGasMixture() const { return (flags & GasMixtureFlag) != 0; }
    void SetGasMixture(bool mixture)
    {
        flags = mixture ? (flags | GasMixtureFlag) : (flags & ~GasMixtureFlag);
    }

    // Store (a density <= 0 becomes 1; the tilt in degrees) and re-derive every
    // unit from the value in the current unit.
    void SetDensity(double rho);
    void SetAngle(double degrees);

    // Absolute: the error in micrometres, else in per cent.
    void SetThicknessError(double value, bool absolute);
    void RefreshErrors();
    double ThicknessError(int unit) const { return thicknessError[unit & 7]; }
    void ComputeErrors();

    // Unit names by style: 0 plain, 1 HTML, 2 plot markup, 3 HTML with the
    // first letter bold; unit -1 is the current unit.
    const char *UnitName(int style, int unit) const;
    // The thickness along the tilted path in the unit's family, formatted and
    // followed by the unit name; returns buffer.
    char *ThicknessText(char *buffer, int style, int unit, const char *format = nullptr) const;

    // Radiation length in mg/cm2 (matter/stopping/radiation_length.cpp): choice 1 the simple formula,
    // anything else the full one; the mass-fraction-weighted harmonic combination of the ingredients
    // of the layer's material (0 for a layer that is no Compound: it has no ingredients).
    double RadiationLength(int choice) const;
};

// One element of a material.
class CIngradient : protected Celement
{
public:
    using Celement::A;
    using Celement::GetName;
    using Celement::mass;
    using Celement::N;
    using Celement::natural;
    using Celement::Set;
    using Celement::SetFromText;
    using Celement::SetMass;
    using Celement::Z;

    int atoms = 1; // atoms in the formula
    bool used = false;
    double atomicFraction = 0; // atoms / all atoms
    double massFraction = 0;   // atoms x mass / sum of atoms x mass

    // The natural element Z with its mass from ElementAtomicMass.
    explicit CIngradient(int Z = 14);
    // Copies keep the ingredient's own mass (a nucleus copy would take the
    // natural atomic weight again).
    CIngradient(const CIngradient &other);
    CIngradient &operator=(const CIngradient &other);
    // Makes this ingredient the natural element Z.
    void SetNaturalElement(int Z);
    const Celement &Nucleus() const { return *this; }
};

class Compound : public Ctarget
{
public:
    static constexpr int SlotCount = 5;
    CIngradient ingredients[SlotCount]; // slot 0 always in use; unused slots hold silicon until set
    QString text;                       // the formula, or the label built by Label
    double meanMass = 0;                // atom-weighted mean atomic mass, u
    double meanZ = 0;                   // atom-weighted mean Z
    bool multiAllowed = true;           // slots 1 to 4 may be switched on
    int mainIngredient = 0;             // the ingredient that stands for the material

    Compound(int Z, double thickness, int unit);
    Compound(const Compound &other);
    Compound &operator=(const Compound &other);
    virtual ~Compound() = default;

    bool IsIngredientUsed(int i) const { return i >= 0 && i < SlotCount && ingredients[i].used; }
    bool IsMixture() const;
    int IngredientCount() const;

    void SetIngredientUsed(int i, bool used, bool recompute);
    void MakeSingleElement();
    void SetIngredientAtoms(int i, int atoms, bool recompute);
    void SetIngredientFromText(int i, char *text, bool recompute);
    void SetIngredientZ(int i, int Z, bool recompute);
    void SetIngredientMass(int i, double m);

    void UpdateFractions();
    double MolarMass() const;
    // Ideal gas at 760 Torr and 293.15 K, or the fraction-weighted element
    // densities of a solid; then SetDensity. Returns the density.
    double ComputeDensity();
    // Target atoms per millibarn along the tilted path.
    double AtomsPerMillibarn() const;
    const QString &BuildFormula(bool html);
    const QString &Label(int style, bool html);

    bool IsSameMaterial(const Compound &other) const;
    int MainIngredient();
    void SetMainIngredient(int i);
    int MainIngredientZ();
    const char *MainIngredientSymbol();
    void MoveMainIngredientFirst();

private:
    // Copies one slot's element (isotope and mass included), used flag and atoms.
    void CopySlot(int i, const CIngradient &source);
};
