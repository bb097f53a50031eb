#include "files/material_settings.h"

#include "core/nuclei/material.h"
#include "files/ini_document.h"
#include "files/value_checks.h"

#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
constexpr const char *DefaultMaterialLine = "2,4,500,0.000415736,0.000,1";
constexpr const char *DefaultFirstIngredient = "6,4,12.000";
constexpr const char *DefaultOtherIngredient = "1,10,1.000";
constexpr int LineCapacity = 199;

// The value as one text: a hand-written value with unquoted commas reads as a
// list, which is joined again.
template <class Settings> QByteArray LineValue(const Settings &settings, const QString &key, const char *fallback)
{
    const QVariant v = settings.value(key, QString::fromLatin1(fallback));
    const QString text = v.type() == QVariant::StringList ? v.toStringList().join(',') : v.toString();
    return text.toLatin1().left(LineCapacity);
}

// The number at the start of a field (blanks skipped), in the C notation
// whatever the process locale; 0 when there is none.
double LeadingReal(const char *p)
{
    while (*p == ' ' || *p == '\t') ++p;
    const char *end = p;
    while (*end && std::strchr("+-0123456789.eE", *end)) ++end;
    // The longest prefix that is a number ("2.7e" reads as 2.7).
    for (QByteArray text(p, int(end - p)); !text.isEmpty(); text.chop(1)) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (ok) return value;
    }
    return 0;
}

// The integer at the start of a field; values beyond the int range saturate.
int LeadingInt(const char *p)
{
    const long value = std::strtol(p, nullptr, 10);
    return int(std::clamp(value, long(INT_MIN), long(INT_MAX)));
}

// The field after the next comma, or null when there is none.
const char *NextField(const char *p)
{
    const char *comma = std::strchr(p, ',');
    return comma ? comma + 1 : nullptr;
}

template <class Settings> void WriteMaterial(Settings &settings, const char *group, const Compound &material)
{
    settings.beginGroup(group);
    const int unit = material.Unit();
    settings.setValue("detector",
                      QString::asprintf("%1d,%1d,%.7g,%.7g,%.3f,%1d  ; Number,State,Thickness,"
                                        "density,angle,SolidGas",
                                        material.IngredientCount(), unit, material.Thickness(unit),
                                        material.density, material.angle, material.IsGas() ? 1 : 0));
    int number = 0;
    for (int i = 0; i < Compound::SlotCount; ++i) {
        if (!material.IsIngredientUsed(i)) continue;
        const CIngradient &ingredient = material.ingredients[i];
        settings.setValue(QString::asprintf("ingradient%1d", ++number),
                          QString::asprintf("%d,%d,%.3f   ; Z,Atoms,Mass", ingredient.Z, ingredient.atoms,
                                            ingredient.mass));
    }
    settings.endGroup();
}

template <class Settings> void ReadMaterial(Settings &settings, const char *group, Compound &material)
{
    settings.beginGroup(group);
    const QByteArray line = LineValue(settings, "detector", DefaultMaterialLine);
    const char *p = line.constData();
    const int number = LeadingInt(p);
    const int n = number > Compound::SlotCount ? Compound::SlotCount : number;
    bool densityGiven = false;
    double density = 0;
    // The thickness, density and tilt angle are checked as the project files
    // check a material's: a refused one is reported, naming the key and the
    // text, and the material keeps its own (as for a missing field). A tilt
    // of 90 degrees would make the path through the layer endless.
    const auto taken = [group](double x, const NumberRange &range, const char *what, const char *field) {
        const QByteArray text = QByteArray(field, int(std::strcspn(field, ",;"))).trimmed();
        return CheckNumber(x, range, QString::asprintf("%s/detector (%s)", group, what), QString::fromLatin1(text));
    };
    static const NumberRange densities{0, Ranges::Density.high}; // 0 or less stands for none: 1 g/cm3
    // State and thickness go together; reading stops at the first field
    // without its comma.
    const char *state = NextField(p);
    const char *thickness = state ? NextField(state) : nullptr;
    // The unit is an index into the eight thickness units: one beyond them is refused like a
    // thickness beyond its range, and the thickness then stays.
    static const NumberRange units{0, 7};
    if (thickness) {
        const double t = LeadingReal(thickness);
        const int unit = LeadingInt(state);
        if (taken(unit, units, "thickness unit", state) && taken(t, Ranges::Thickness, "thickness", thickness))
            material.SetThickness(t, unit);
        if (const char *rho = NextField(thickness)) {
            const double d = LeadingReal(rho);
            if (taken(d, densities, "density", rho)) {
                density = d;
                densityGiven = true;
                material.SetDensity(density);
            }
            if (const char *angle = NextField(rho)) {
                const double a = LeadingReal(angle);
                if (taken(a, Ranges::TiltAngle, "angle", angle)) material.SetAngle(a);
                if (const char *gas = NextField(angle)) material.SetGas(LeadingInt(gas) != 0);
            }
        }
    }
    for (int i = 1; i < Compound::SlotCount; ++i) material.SetIngredientUsed(i, false, true);
    for (int k = 1; k <= n; ++k) {
        const QByteArray text = LineValue(settings, QString::asprintf("ingradient%1d", k),
                                          k == 1 ? DefaultFirstIngredient : DefaultOtherIngredient);
        const int slot = k - 1;
        material.SetIngredientUsed(slot, true, false);
        material.SetIngredientZ(slot, LeadingInt(text.constData()), true);
        if (const char *atoms = NextField(text.constData())) {
            material.SetIngredientAtoms(slot, LeadingInt(atoms), true);
            // A mass outside the atomic masses is refused (reported, naming the
            // key): the element's natural mass stays.
            if (const char *mass = NextField(atoms)) {
                const double m = LeadingReal(mass);
                const QByteArray text = QByteArray(mass, int(std::strcspn(mass, ",;"))).trimmed();
                if (CheckNumber(m, Ranges::AtomicMass, QString::asprintf("%s/ingradient%d (mass)", group, k),
                                QString::fromLatin1(text)))
                    material.SetIngredientMass(slot, m);
            }
        }
    }
    // The ingredient changes recompute the density; the stored one holds.
    if (densityGiven) material.SetDensity(density);
    settings.endGroup();
}
} // namespace

void WriteMaterialSettings(QSettings &settings, const char *group, const Compound &material)
{
    WriteMaterial(settings, group, material);
}
void WriteMaterialSettings(IniDocument &settings, const char *group, const Compound &material)
{
    WriteMaterial(settings, group, material);
}
void ReadMaterialSettings(QSettings &settings, const char *group, Compound &material)
{
    ReadMaterial(settings, group, material);
}
void ReadMaterialSettings(IniDocument &settings, const char *group, Compound &material)
{
    ReadMaterial(settings, group, material);
}
