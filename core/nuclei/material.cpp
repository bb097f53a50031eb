/*
 * Models a layer of matter: one thickness held in eight units at once, and a set of ingredient
 * slots that fixes density, fractions and formula. SetThickness keeps the value as entered and
 * derives the other seven from density and tilt angle, so changes of either go back through it,
 * and the errors follow. The setters for an ingredient's use, atoms and element rebuild the
 * formula and, unless told not to, call ComputeDensity, which refreshes the fractions and ends in
 * SetDensity. Slot 0 stays in use, and nuclei made from a material take their isotope from it.
 */
#include "core/nuclei/material.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
const double kAtomicMassMg = 1.660538921e-21; // 1 u in mg

// The "Resolution" settings, or their defaults before start-up.
const ResolutionRecord &Resolution()
{
    // Built at the first call, so the defaults exist even for a material created during static
    // initialisation.
    static const ResolutionRecord defaults;
    return ResolutionSettings ? *ResolutionSettings : defaults;
}
} // namespace

// ---------------------------------------------------------------------------
// Ctarget

Ctarget::Ctarget(double value, int unit)
{
    const ResolutionRecord &r = Resolution();
    if (r.MaterialDefectSelection) flags |= AbsoluteErrorFlag;
    errorPercent = r.MateriaDefectValueProcent;
    errorMicron = r.MateriaDefectValueMicron;
    energyResolutionMode = r.EnergyValueSelection;
    energyResolutionPercent = r.EnergyValueProcent;
    energyResolutionMeV = r.EnergyValueMeV;
    timeResolution = r.TimeResolution;
    xResolution = r.XspaceResolution;
    yResolution = r.YspaceResolution;
    SetThickness(value, unit);
}

// Delegating fills in the resolution settings first; the assignment needs them because it skips
// negative source resolutions.
Ctarget::Ctarget(const Ctarget &other) : Ctarget(1.0, 0)
{
    Ctarget::operator=(other);
}

// Density, angle and flags must be in place before SetThickness, which converts with them. Only
// the entered value is taken over; the other units are derived again.
Ctarget &Ctarget::operator=(const Ctarget &other)
{
    if (this == &other) return *this;
    density = other.density <= 0 ? 1.0 : other.density;
    angle = other.angle;
    flags = other.flags;
    mixtureMolarMass = other.mixtureMolarMass;
    // The error values come before the thickness so that the errors derived
    // with it are the source's.
    errorPercent = other.errorPercent;
    errorMicron = other.errorMicron;
    SetThickness(other.thickness[other.Unit()], other.Unit());
    energyResolutionMode = other.energyResolutionMode;
    energyResolutionPercent = other.energyResolutionPercent > 0 ? other.energyResolutionPercent : 0.0;
    energyResolutionMeV = other.energyResolutionMeV > 0 ? other.energyResolutionMeV : 0.0;
    // A negative time, x or y resolution in the source leaves this object's own value, whereas a
    // negative energy resolution becomes 0.
    if (other.timeResolution >= 0) timeResolution = other.timeResolution;
    if (other.xResolution >= 0) xResolution = other.xResolution;
    if (other.yResolution >= 0) yResolution = other.yResolution;
    return *this;
}

// The unit is a bit pattern: 1 means mass per area instead of length, 2 along the tilted path
// instead of the normal, 4 the thousandfold unit. The value is first brought to micrometres along
// the normal (slot 0). With density 2.7, 60 degrees and 5.4 in unit 3: r = 0.27 and k = 0.5, so
// slot 0 is 5.4 x 0.5 / 0.27 = 10, slot 1 is 2.7, slot 2 is 20 and slot 7 is 0.0054.
void Ctarget::SetThickness(double value, int unit)
{
    unit &= 7;
    double r = density / 10.0; // micrometres to mg/cm2
    if (density <= 0) {
        density = 1.0;
        r = 0.1;
    }
    flags = (flags & ~7) | unit;
    thickness[unit] = value;

    double s = SecantDeg(angle);
    double k = std::max(s != 0 ? 1.0 / s : 1e4, 1e-4);
    if (s <= 1e-4) {
        s = 1e-4;
        k = 1e4;
    }
    double x = value;
    if (unit & 4) x *= 1000.0;
    if (unit & 2) x *= k;
    if (unit & 1) x /= r;
    thickness[0] = x;
    // The entered slot is left out of the derivations, so rounding cannot make it drift when
    // SetDensity and SetAngle feed it back again and again.
    if (unit == 1) {
        thickness[2] = x * s;
        thickness[3] = thickness[1] * s;
    } else {
        thickness[1] = r * x;
        if (unit != 2) thickness[2] = x * s;
        if (unit != 3) thickness[3] = thickness[1] * s;
    }
    for (int i = 4; i < 8; ++i)
        if (i != unit) thickness[i] = thickness[i - 4] * 0.001;
    if (trackErrors) ComputeErrors();
}

// Holds the entered value fixed: a layer given in micrometres keeps its length and changes its
// mg/cm2, one given in mg/cm2 the reverse.
void Ctarget::SetDensity(double rho)
{
    density = rho <= 0 ? 1.0 : rho;
    SetThickness(thickness[Unit()], Unit());
}

// A thickness entered along the path stays as it is and the normal one shrinks: 100 micrometres in
// unit 2 at 60 degrees leave 50 in slot 0.
void Ctarget::SetAngle(double degrees)
{
    angle = degrees;
    SetThickness(thickness[Unit()], Unit());
}

// The flag decides which error survives later thickness changes, the micrometres or the per cent;
// ComputeErrors derives the other one.
void Ctarget::SetThicknessError(double value, bool absolute)
{
    if (absolute) {
        flags |= AbsoluteErrorFlag;
        errorMicron = value;
    } else {
        flags &= ~AbsoluteErrorFlag;
        errorPercent = value;
    }
    if (trackErrors) ComputeErrors();
}

void Ctarget::RefreshErrors()
{
    if (trackErrors) ComputeErrors();
}

// Reduces either kind of error to a per cent p and applies it to all eight slots: 0.5 micrometres
// on 10 give p = 5.
void Ctarget::ComputeErrors()
{
    double p;
    if (flags & AbsoluteErrorFlag) {
        const double t = thickness[0];
        const double e = errorMicron;
        // An absolute error that is negative or exceeds the thickness, or a thickness of
        // practically zero, falls back to 0.1 %.
        if (e > std::fabs(t) || e < 0 || t <= 1e-20) {
            p = 0.1;
        } else {
            p = e / std::fabs(t) * 100.0;
            if (p > 100 || p < 0) p = 1.0;
        }
    } else {
        p = errorPercent;
        if (p > 100 || p < 0) p = 1.0;
    }
    for (int i = 0; i < 8; ++i) thicknessError[i] = std::fabs(thickness[i] * p / 100.0);
    // Both forms are written back, so a value replaced by a fallback above is not kept.
    errorPercent = p;
    errorMicron = thicknessError[0];
}

const char *Ctarget::UnitName(int style, int unit) const
{
    static const char *const names[4][4] = {
        {"micron", "mg/cm2", "mm", "g/cm2"},
        {"\xce\xbcm", "mg/cm<sup>2</sup>", "mm", "g/cm<sup>2</sup>"},
        {"micron", "mg/cm$2$", "mm", "g/cm$2$"},
        {"<b>\xce\xbc</b>m", "<b>m</b>g/cm<sup>2</sup>", "<b>m</b>m", "<b>g</b>/cm<sup>2</sup>"},
    };
    if (unit < 0) unit = Unit();
    // Bit 2 of the pattern, the tilted path, does not affect the name: units 5 and 7 both give
    // index 3.
    const int index = (unit & 1) + 2 * ((unit >> 2) & 1);
    const int row = style >= 0 && style <= 3 ? style : 0;
    return names[row][index];
}

char *Ctarget::ThicknessText(char *buffer, int style, int unit, const char *format) const
{
    if (unit < 0) unit = Unit();
    // Setting bit 2 picks the path value whatever the unit: unit 0 reads slot 2, unit 5 slot 7.
    const double value = thickness[(unit & 5) | 2]; // along the tilted path
    char number[64];
    if (!format) {
        if (value > 100000)
            format = "%.1g";
        else if (value > 1000)
            format = "%.1f";
        else if (value > 0.1)
            format = "%.2f";
        else if (value > 0)
            format = "%.2e";
        else
            format = "%f";
    }
    std::snprintf(number, sizeof number, format, value);
    TrimNumberText(number, '\0');
    // There is no length check here: the buffer must hold up to 63 characters of number, a blank
    // and the unit name with its markup.
    std::sprintf(buffer, "%s %s", number, UnitName(style, unit));
    return buffer;
}

// ---------------------------------------------------------------------------
// CIngradient

CIngradient::CIngradient(int Z_) : Celement(Z_, -1, 0, true)
{
    SetNaturalElement(Z_);
}

CIngradient::CIngradient(const CIngradient &other) : Celement(other)
{
    *this = other;
}

CIngradient &CIngradient::operator=(const CIngradient &other)
{
    if (this == &other) return *this;
    Celement::operator=(other);
    mass = other.mass;
    atoms = other.atoms;
    used = other.used;
    atomicFraction = other.atomicFraction;
    massFraction = other.massFraction;
    return *this;
}

void CIngradient::SetNaturalElement(int Z_)
{
    natural = true;
    Celement::Set(Z_, -1, 0);
    // The clamp keeps the index inside the table's 0..200.
    SetMass(ElementAtomicMass[std::clamp(Z, 0, 200)]);
}

// ---------------------------------------------------------------------------
// Compound

Compound::Compound(int Z_, double value, int unit) : Ctarget(value, unit)
{
    multiAllowed = true;
    ingredients[0].SetNaturalElement(Z_);
    ingredients[0].used = true;
    for (int i = 1; i < SlotCount; ++i) ingredients[i].used = false;
    BuildFormula(false);
    // The base constructor converted the thickness before the material was known; this repeats the
    // conversion with the real density, keeping the entered value.
    ComputeDensity();
    mainIngredient = 0;
}

Compound::Compound(const Compound &other) : Ctarget(other)
{
    ingredients[0].SetNaturalElement(other.ingredients[0].Z);
    ingredients[0].used = true;
    Compound::operator=(other);
}

// The fractions are not copied, so the caller has to run ComputeDensity or UpdateFractions
// afterwards.
void Compound::CopySlot(int i, const CIngradient &source)
{
    CIngradient &ing = ingredients[i];
    ing.used = i == 0 ? true : source.used;
    ing.SetNaturalElement(std::clamp(source.Z, 1, 103));
    // The isotope and the mass are kept as they are: re-deriving N from a
    // natural mass would turn an enriched target (58Ni) into another isotope.
    ing.Set(ing.Z, source.N, 0);
    ing.mass = source.mass;
    ing.atoms = source.atoms;
}

Compound &Compound::operator=(const Compound &other)
{
    if (this == &other) return *this;
    multiAllowed = other.multiAllowed;
    for (int i = 0; i < SlotCount; ++i) CopySlot(i, other.ingredients[i]);
    // The gas state must be set before ComputeDensity, which chooses its formula by it.
    SetGas(other.IsGas());
    BuildFormula(false);
    ComputeDensity();
    // Comes after ComputeDensity so that the source's density, which may have been set by hand,
    // replaces the computed one.
    Ctarget::operator=(other);
    mainIngredient = other.mainIngredient;
    return *this;
}

bool Compound::IsMixture() const
{
    for (int i = 1; i < SlotCount; ++i)
        if (ingredients[i].used) return true;
    return false;
}

int Compound::IngredientCount() const
{
    int n = 1;
    for (int i = 1; i < SlotCount; ++i)
        if (ingredients[i].used) ++n;
    return n;
}

// Slot 0 cannot be switched off, and no further slot can be switched on after MakeSingleElement.
// Without recompute, fractions and density stay as they were until the next ComputeDensity.
void Compound::SetIngredientUsed(int i, bool used, bool recompute)
{
    if (i <= 0 || i >= SlotCount) return;
    if (used && !multiAllowed) return;
    if (ingredients[i].used == used) return;
    ingredients[i].used = used;
    BuildFormula(false);
    if (recompute) ComputeDensity();
}

void Compound::MakeSingleElement()
{
    multiAllowed = false;
    for (int i = 1; i < SlotCount; ++i) ingredients[i].used = false;
    BuildFormula(false);
    ComputeDensity();
}

// With recompute, a density set by hand is replaced by the computed one.
void Compound::SetIngredientAtoms(int i, int atoms, bool recompute)
{
    if (!IsIngredientUsed(i)) return;
    ingredients[i].atoms = atoms;
    BuildFormula(false);
    if (recompute) ComputeDensity();
}

void Compound::SetIngredientFromText(int i, char *text, bool recompute)
{
    if (!IsIngredientUsed(i)) return;
    ingredients[i].SetFromText(text);
    BuildFormula(false);
    if (recompute) ComputeDensity();
}

void Compound::SetIngredientZ(int i, int Z_, bool recompute)
{
    if (!IsIngredientUsed(i)) return;
    ingredients[i].SetNaturalElement(std::clamp(Z_, 1, 103));
    BuildFormula(false);
    if (recompute) ComputeDensity();
}

// Refreshes the fractions only; the density keeps its value.
void Compound::SetIngredientMass(int i, double m)
{
    if (!IsIngredientUsed(i)) return;
    ingredients[i].SetMass(m);
    UpdateFractions();
}

// For two H (1.008) and one O (15.999), sn = 3 and sm = 18.015: hydrogen gets an atomic fraction
// of 0.667 and a mass fraction of 0.112, and meanZ is 10 / 3. Zero sums become 1 to avoid dividing
// by zero.
void Compound::UpdateFractions()
{
    double sn = 0, sm = 0, sz = 0;
    for (const CIngradient &ing : ingredients) {
        if (!ing.used) continue;
        sn += ing.atoms;
        sm += ing.atoms * ing.mass;
        sz += double(ing.atoms) * ing.Z; // counts from files may be near INT_MAX
    }
    if (sn == 0) sn = 1;
    if (sm == 0) sm = 1;
    if (sz == 0) sz = 1;
    for (CIngradient &ing : ingredients) {
        ing.atomicFraction = ing.used ? ing.atoms / sn : 0.0;
        ing.massFraction = ing.used ? ing.atoms * ing.mass / sm : 0.0;
    }
    meanMass = sm / sn;
    meanZ = sz / sn;
}

double Compound::MolarMass() const
{
    double sm = 0;
    for (const CIngradient &ing : ingredients)
        if (ing.used) sm += ing.atoms * ing.mass;
    return sm;
}

double Compound::ComputeDensity()
{
    UpdateFractions();
    double rho = 0;
    // The atom counts must describe one gas molecule: two N atoms give 28.013 g/mol and 0.001165
    // g/cm3.
    if (IsGas()) {
        // Ideal gas at 760 Torr and 293.15 K: R = 62.36 Torr L / (mol K).
        rho = MolarMass() / 62.36 / 293.15 * 760.0 / 1000.0;
    } else {
        // Unused slots need no test, since UpdateFractions has set their fraction to 0.
        for (const CIngradient &ing : ingredients)
            rho += ElementDensity[std::clamp(ing.Z, 0, 200)] * ing.atomicFraction;
    }
    SetDensity(rho);
    return density;
}

// Path thickness in mg/cm2 over the mean mass of one atom, times 1e-27 cm2 per millibarn. It
// counts atoms, not molecules: 100 mg/cm2 of carbon (12.011) give about 5.01e-6.
double Compound::AtomsPerMillibarn() const
{
    double sn = 0, sm = 0;
    for (const CIngradient &ing : ingredients) {
        if (!ing.used) continue;
        sn += ing.atoms;
        sm += ing.atoms * ing.mass;
    }
    if (sn == 0) sn = 1;
    const double meanAtomMg = (sm == 0 ? kAtomicMassMg : sm * kAtomicMassMg) / sn;
    return thickness[3] * 1e-27 / meanAtomMg;
}

const QString &Compound::BuildFormula(bool html)
{
    QString formula;
    // A solid of one element shows no count, whatever its atoms field holds.
    const bool showCounts = IsMixture() || IsGas();
    for (const CIngradient &ing : ingredients) {
        if (!ing.used) continue;
        formula += QString::fromLatin1(ing.GetName(7, false, -1));
        if (ing.atoms != 1 && showCounts)
            formula += html ? QString("<sub>%1 </sub>").arg(ing.atoms) : QString::number(ing.atoms);
    }
    text = formula;
    return text;
}

// Style -1 gives the formula even at zero thickness, where the others give a blank. Style 1
// appends the thickness, and 2 to 5 put it in brackets with unit styles 0 to 3. The reference is
// to the member text, which the next call overwrites.
const QString &Compound::Label(int style, bool html)
{
    if (style == -1) return BuildFormula(html);
    if (thickness[3] == 0) {
        text = " ";
        return text;
    }
    BuildFormula(html);
    if (style <= 0) return text;
    char buffer[128];
    if (style == 1) {
        text += " " + QString::fromUtf8(ThicknessText(buffer, 0, -1));
    } else {
        text += " (" + QString::fromUtf8(ThicknessText(buffer, style - 2, -1)) + ")";
    }
    return text;
}

// Compares slot by slot, so the same ingredients in another order count as different. Thickness
// and angle are ignored; masses and densities may differ by about 1 %.
bool Compound::IsSameMaterial(const Compound &other) const
{
    for (int i = 0; i < SlotCount; ++i) {
        const CIngradient &a = ingredients[i], &b = other.ingredients[i];
        if (a.used != b.used) return false;
        if (!a.used) continue;
        if (a.Z != b.Z || a.N != b.N || a.atoms != b.atoms) return false;
        if (b.mass < 0.99 * a.mass || b.mass > 1.01 * a.mass) return false;
    }
    if (density < 0.99 * other.density || density > 1.01 * other.density) return false;
    if (IsGas() != other.IsGas()) return false;
    return mainIngredient == other.mainIngredient;
}

// A stored choice holds while its slot is in use, even if another ingredient outweighs it.
// Otherwise the largest mass fraction wins, the lower slot on a tie.
int Compound::MainIngredient()
{
    if (mainIngredient < 0 || mainIngredient >= SlotCount || !ingredients[mainIngredient].used) {
        UpdateFractions();
        int best = 0;
        for (int i = 1; i < SlotCount; ++i)
            if (ingredients[i].used && ingredients[i].massFraction > ingredients[best].massFraction) best = i;
        mainIngredient = best;
    }
    return mainIngredient;
}

// An index out of range or of an unused slot, such as -1, requests the choice by mass fraction.
void Compound::SetMainIngredient(int i)
{
    mainIngredient = i;
    MainIngredient();
}

int Compound::MainIngredientZ()
{
    return ingredients[MainIngredient()].Z;
}

const char *Compound::MainIngredientSymbol()
{
    return ingredients[MainIngredient()].GetName(7, false, -1);
}

// The slot swapped to the front is in use, so slot 0 stays valid. The stored formula keeps the old
// order until BuildFormula runs.
void Compound::MoveMainIngredientFirst()
{
    const int m = MainIngredient();
    if (m != 0) std::swap(ingredients[0], ingredients[m]);
    mainIngredient = 0;
}

// ---------------------------------------------------------------------------
// Nuclei made from a material (the natural element of its first ingredient).

Celement::Celement(const Compound &material)
{
    SetFromMaterial(material);
}

// Reads slot 0, not the main ingredient; MoveMainIngredientFirst makes the two agree.
void Celement::SetFromMaterial(const Compound &material)
{
    natural = true;
    Set(material.ingredients[0].Z, material.ingredients[0].N, 0);
}
