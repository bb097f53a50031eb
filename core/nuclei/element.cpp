#include "core/nuclei/element.h"

#include "core/distributions/text_tokens.h"
#include "core/nucleardata/ionisation_energy.h"
#include "core/nucleardata/mass_tables.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const double kAtomicMassUnit = 931.494061;             // MeV
const double kElectronMass = 0.51099891;               // MeV
const double kElementaryChargeNano = 1.6021766208e-10; // e in units of nC, pnA -> pps
const double kMeVToKilojoule = 1.6021766208e-16;       // MeV/s -> kW

// End of a name text: NUL, line feed or ';'.
inline bool IsNameEnd(char c)
{
    return c == '\0' || c == '\n' || c == ';';
}

// Integer part of d, plus 1 when the fraction exceeds 0.5.
int RoundHalfDown(double d)
{
    const double whole = std::floor(d);
    return static_cast<int>(whole) + (d - whole > 0.5 ? 1 : 0);
}

// Appends printf-formatted text to the name buffer without overflowing it.
void AppendName(char *buffer, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
void AppendName(char *buffer, size_t size, const char *format, ...)
{
    const size_t used = std::strlen(buffer);
    if (used + 1 >= size) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer + used, size - used, format, args);
    va_end(args);
}
} // namespace

char Celement::nameBuffer[1024];

// ---------------------------------------------------------------------------
// Celement

Celement::Celement(int Z_, int N_, int q_, bool natural_)
{
    natural = natural_;
    Set(Z_, N_, q_);
}

Celement::Celement(const Celement &other)
{
    natural = other.natural;
    Set(other.Z, other.N, other.q);
}

Celement &Celement::operator=(const Celement &other)
{
    if (this == &other) return *this;
    natural = other.natural;
    Set(other.Z, other.N, other.q);
    return *this;
}

int Celement::NaturalN(int Z_, double &mass_)
{
    // The tables hold Z 0..200: reading entry Z outside them would read
    // another table's memory as a mass. Without an entry the mass stands at Z.
    if (Z_ < 0 || Z_ > 200) {
        mass_ = Z_;
        return 0;
    }
    mass_ = ElementAtomicMass[Z_];
    const double d = mass_ - Z_;
    if (d <= 0) {
        mass_ = Z_;
        return 0;
    }
    return RoundHalfDown(d);
}

void Celement::Set(int Z_, int N_, int q_)
{
    if (Z_ < 1) Z_ = natural ? 1 : 0;
    Z = Z_;
    const int naturalN = NaturalN(Z, mass);
    if (N_ >= 0)
        N = N_;
    else
        N = natural ? naturalN : 0;
    A = Z + N;
    oddEven = 2 * (Z % 2 != 0) + (N % 2 != 0);
    q = q_ <= 0 ? Z : q_;
    // Z above 200 has no symbol cell (a pointer past the packed text would
    // name it with whatever follows); its name is made on the fly.
    symbol = ElementSymbols + 2 * std::min(Z, 200);
}

void Celement::SetFromCode(int code)
{
    Set(code / 1000, code % 1000, 0);
}

void Celement::SetMass(double m)
{
    mass = m;
    const double d = m - Z;
    if (d <= 0) {
        mass = Z;
        N = 0;
    } else {
        N = RoundHalfDown(d);
    }
    A = Z + N;
}

void Celement::SetFromText(char *text)
{
    natural = true;
    char *p = text;
    while (!IsNameEnd(*p) && *p < '0') ++p;
    if (IsNameEnd(*p)) {
        Set(1, -1, 1);
        return;
    }
    int a = 0;
    if (std::isdigit(static_cast<unsigned char>(*p))) {
        a = std::atoi(p);
        if (a == 0) {
            Set(1, -1, 1);
            return;
        }
    }
    while (!IsNameEnd(*p) && *p <= '9') ++p;
    if (IsNameEnd(*p)) {
        Set(1, a - 1, 1);
        return;
    }
    if (std::islower(static_cast<unsigned char>(p[0]))) p[0] = static_cast<char>(std::toupper(p[0]));
    if (std::isupper(static_cast<unsigned char>(p[1]))) p[1] = static_cast<char>(std::tolower(p[1]));

    int z = -1, length = 0;
    for (int k = 0; k <= 200 && z < 0; ++k)
        if (p[0] == ElementSymbols[2 * k] && p[1] == ElementSymbols[2 * k + 1]) z = k, length = 2;
    for (int k = 0; k <= 200 && z < 0; ++k)
        if (ElementSymbols[2 * k + 1] == ' ' && p[0] == ElementSymbols[2 * k]) z = k, length = 1;
    if (z < 0) {
        Set(1, a - 1, 1);
        return;
    }
    int n;
    if (a >= 1 && a >= z) {
        n = a - z;
    } else if (z == 0) {
        n = 1;
    } else {
        double m;
        n = NaturalN(z, m);
    }
    p += length;
    while (!IsNameEnd(*p) && *p < '0') ++p;
    int charge = z;
    if (!IsNameEnd(*p)) {
        charge = std::atoi(p);
        if (charge == 0 || charge > z) charge = z;
    }
    Set(z, n, charge);
}

const char *Celement::GetName(int style, bool keepBlank, int suffixCode) const
{
    if (Z == 0 && N == 0) {
        std::strcpy(nameBuffer, "gamma");
        return nameBuffer;
    }
    char sym[3];
    if (Z > 200) {
        sym[0] = static_cast<char>('K' + (Z - 200) / 10);
        sym[1] = static_cast<char>('0' + Z % 10);
    } else {
        sym[0] = symbol[0];
        sym[1] = symbol[1];
    }
    sym[2] = '\0';
    if (!keepBlank && sym[1] == ' ') sym[1] = '\0';

    const bool html = style >= 10;
    nameBuffer[0] = '\0';
    const size_t size = sizeof nameBuffer;
    if (style % 10 == 7) {
        AppendName(nameBuffer, size, "%.2s", sym);
        return nameBuffer;
    }
    if (html)
        AppendName(nameBuffer, size, "<sup>%2d </sup>%.2s", A, sym);
    else
        AppendName(nameBuffer, size, "%2d%.2s", A, sym);
    if (style % 10 > 0) AppendName(nameBuffer, size, html ? "<sup> %d+</sup>" : "%d+", q);

    if (suffixCode >= 0 && suffixCode < ReactionCodeCount)
        AppendName(nameBuffer, size, "_%s", ReactionCodeNames.Long[suffixCode]);
    else if (suffixCode == 777)
        AppendName(nameBuffer, size, "[beam]");
    else if (suffixCode >= 100 && suffixCode % 100 < ReactionCodeCount)
        AppendName(nameBuffer, size, "<sup>%s</sup>", ReactionCodeNames.Short[suffixCode % 100]);
    return nameBuffer;
}

bool Celement::IsProjectile() const
{
    return Projectile && Z == Projectile->Z && A == Projectile->A;
}

double Celement::MassExcess(bool wantError) const
{
    if (Z == 0 && N == 0) return 0.0;
    // Before the start-up has read the mass tables there is no table to ask
    // (a null dereference): the mass excess is unknown.
    if (!MassTables) return -777.0;
    double error = -777.0;
    const double value = MassTables->effectiveTable.Value(A, Z, &error);
    return wantError ? error : value;
}

double Celement::AtomicMass() const
{
    if (Z == 0 && N == 0) return 0.0;
    return MassExcess() / kAtomicMassUnit + A;
}

double Celement::IonMass(int charge) const
{
    if (Z == 0 && N == 0) return 0.0;
    charge = std::clamp(charge, 0, std::max(Z, 0));
    double binding = 0.0; // MeV
    if (Z <= IonisationEnergyTable::MaxZ && IonizationEnergyTable && OptionsRecord &&
        OptionsRecord->ionization_energy != 0)
        binding = IonizationEnergyTable->BindingOfRemoved(Z, charge) * 1e-6;
    return (MassExcess() - charge * kElectronMass + binding) / kAtomicMassUnit + A;
}

double Celement::CoulombBarrier(const Celement &other) const
{
    return 1.438 * Z * other.Z /
           (1.36 * (std::cbrt(static_cast<double>(A)) + std::cbrt(static_cast<double>(other.A))) + 0.5);
}

// ---------------------------------------------------------------------------
// Cproj

Cproj::Cproj(int Z_, int N_, int q_, double energy_, double intensity_, int unit) : Celement(Z_, N_, q_, true)
{
    energy = energy_;
    SetIntensity(intensity_, unit);
    rfFrequency = 20;
    bunchLength = 1;
}

Cproj::Cproj(const Cproj &other) : Celement(other)
{
    energy = other.energy;
    // A unit outside 0..3 has no master value: intensity[unit] would be read
    // past the four values. SetIntensity then keeps the unit and changes nothing.
    const int unit = other.intensityUnit;
    SetIntensity(unit >= 0 && unit < 4 ? other.intensity[unit] : 0.0, unit);
    rfFrequency = other.rfFrequency;
    bunchLength = other.bunchLength;
}

Cproj &Cproj::operator=(const Cproj &other)
{
    if (this == &other) return *this;
    Celement::operator=(other);
    energy = other.energy;
    // As in the copy: no master value to read for a unit outside 0..3.
    const int unit = other.intensityUnit;
    SetIntensity(unit >= 0 && unit < 4 ? other.intensity[unit] : 0.0, unit);
    rfFrequency = other.rfFrequency;
    bunchLength = other.bunchLength;
    return *this;
}

void Cproj::SetIntensity(double value, int unit)
{
    intensityUnit = unit;
    if (q <= 0) q = Z;
    const double d = q <= 1 ? 1.0 : q;
    const double e = kElementaryChargeNano;
    const double k = std::max(std::fabs(A * energy * kMeVToKilojoule), 1e-90); // kW per particle per second
    double &enA = intensity[0], &pnA = intensity[1], &pps = intensity[2], &kW = intensity[3];
    switch (unit) {
    case 0:
        enA = value;
        pnA = value / d;
        pps = pnA / e;
        kW = pps * k;
        break;
    case 1:
        pnA = value;
        enA = value * d;
        pps = value / e;
        kW = pps * k;
        break;
    case 2:
        pps = value;
        pnA = value * e;
        enA = pnA * d;
        kW = pps * k;
        break;
    case 3:
        kW = value;
        pps = value / k;
        pnA = pps * e;
        enA = pnA * d;
        break;
    default:
        break;
    }
}

void Cproj::SetNucleus(const Celement &nucleus)
{
    Celement::operator=(nucleus);
    // A unit outside 0..3 has no master value to re-derive from (it would be
    // read past the four values).
    if (intensityUnit >= 0 && intensityUnit < 4) SetIntensity(intensity[intensityUnit], intensityUnit);
}

void Cproj::Set(int Z_, int N_, int q_)
{
    Celement::Set(Z_, N_, q_);
    // No master value to re-derive from for a unit outside 0..3.
    if (intensityUnit >= 0 && intensityUnit < 4) SetIntensity(intensity[intensityUnit], intensityUnit);
}

char *Cproj::IntensityText(char *buffer) const
{
    static const char *const units[4] = {" enA", " pnA", " pps", " kW"};
    // A unit outside 0..3 would index past both arrays; pnA is the default unit.
    const int unit = intensityUnit >= 0 && intensityUnit < 4 ? intensityUnit : 1;
    char number[64];
    std::snprintf(number, sizeof number, unit == 2 ? "%.4e" : "%.4g", intensity[unit]);
    TrimNumberText(number, '\0');
    PadExponentZero(number, true);
    std::strcpy(buffer, number);
    std::strcat(buffer, units[unit]);
    return buffer;
}

const char *Cproj::Title(int style) const
{
    char name[512];
    std::snprintf(name, sizeof name, "%s", GetName(style == 1 ? 0 : 10, false, -1));
    char value[64];
    std::snprintf(value, sizeof value, "%.2f", energy);
    TrimNumberText(value, '\0');
    std::snprintf(nameBuffer, sizeof nameBuffer, "%s (%s MeV/u)", name, value);
    return nameBuffer;
}

double Cproj::SourceVoltage() const
{
    const double v = IonMass(q) * energy * 1000.0;
    return q > 0 ? v / q : v;
}

// ---------------------------------------------------------------------------
// Creglage

int Creglage::GlobalStageCount()
{
    return OptionsRecord ? OptionsRecord->StageCount : -1;
}

// A fragment without a result row is not transported (Ccalc carries the
// transport out).
double Creglage::Transport(TransportPlotSource *, DistributionSet *, int, bool, bool)
{
    return 0;
}

bool Creglage::CalculateAndStore(bool)
{
    return false;
}

double Creglage::ReactionInTarget()
{
    return 0;
}

double Creglage::TargetMatter(bool)
{
    return 0;
}

double Creglage::StripperMatter()
{
    return 0;
}

double Creglage::Carre(double &, distribution &)
{
    return 0;
}

double Creglage::CarreStrip(double &, distribution &, double &)
{
    return 0;
}

Creglage::Creglage(int Z_, int N_, int q_) : Celement(Z_, N_, q_, true)
{
    beamFlag = false;
    if (GlobalStageCount() != -1) ResizeStages();
}

Creglage::Creglage(const Celement &nucleus) : Celement(nucleus)
{
    beamFlag = false;
    if (GlobalStageCount() != -1) ResizeStages();
}

Creglage::Creglage(const Creglage &other) : Celement(other)
{
    CopyStagesFrom(other);
    beamFlag = other.beamFlag;
}

Creglage &Creglage::operator=(const Creglage &other)
{
    if (this == &other) return *this;
    Celement::operator=(other);
    CopyStagesFrom(other);
    beamFlag = other.beamFlag;
    return *this;
}

Creglage::~Creglage()
{
    delete[] stageCharges;
}

void Creglage::CopyStagesFrom(const Creglage &other)
{
    EnsureStages();
    // A source whose stages are out of date counts as fully stripped, and the
    // source is left as it is: it is only read. Reallocating its array here
    // would free it under whoever reads it at that moment (a caller walking
    // the source's charges while it copies the fragment), a use after free.
    const bool sourceCurrent = other.stageCount == stageCount;
    for (int i = 0; i < stageCount; ++i) stageCharges[i] = sourceCurrent ? other.stageCharges[i] : Z;
}

void Creglage::ResizeStages()
{
    delete[] stageCharges;
    stageCount = std::max(GlobalStageCount(), 1);
    stageCharges = new int[static_cast<size_t>(stageCount)];
    for (int i = 0; i < stageCount; ++i) stageCharges[i] = Z;
}

void Creglage::EnsureStages()
{
    if (stageCount != GlobalStageCount()) ResizeStages();
}

void Creglage::SetNucleus(const Celement &nucleus)
{
    Celement::operator=(nucleus);
    EnsureStages();
    for (int i = 0; i < stageCount; ++i) stageCharges[i] = Z;
    beamFlag = false;
}

void Creglage::Set(int Z_, int N_, int q_)
{
    Celement::Set(Z_, N_, q_);
    EnsureStages();
    for (int i = 0; i < stageCount; ++i) stageCharges[i] = Z;
    beamFlag = false;
}

void Creglage::SetChargesFromZminusQ()
{
    EnsureStages();
    for (int i = 0; i < stageCount; ++i) {
        // The fragment carries at least one stage even while the options
        // record counts none and has no choice array (start-up): such a stage
        // has no electrons to read and is fully stripped.
        int electrons = 0;
        if (OptionsRecord && OptionsRecord->StageChargeChoices && i < OptionsRecord->StageCount)
            electrons = OptionsRecord->StageChargeChoices[i];
        stageCharges[i] = std::max(Z - electrons, 1);
    }
}

void Creglage::SetAllCharges(int charge)
{
    EnsureStages();
    const int value = std::max(1, std::min(charge, Z));
    for (int i = 0; i < stageCount; ++i) stageCharges[i] = value;
}

void Creglage::SetBeamFlag(bool flag)
{
    beamFlag = flag;
}

bool Creglage::GetBeamFlag()
{
    if (beamFlag && IsProjectile()) return true;
    beamFlag = false;
    return false;
}

bool Creglage::IsSame(Creglage &other)
{
    if (Z != other.Z || A != other.A) return false;
    if (GetBeamFlag() != other.GetBeamFlag()) return false;
    // The other's charges are read over this nucleus's count: an other with
    // fewer (no array while the chain was not counted) would be read past its
    // array. It cannot have the same charges.
    if (stageCount > 0 && other.stageCount < stageCount) return false;
    for (int i = 0; i < stageCount; ++i)
        if (stageCharges[i] != other.stageCharges[i]) return false;
    return true;
}

void Creglage::SetFromText(char *text)
{
    beamFlag = false;
    natural = true;
    char *p = text;
    while (!IsNameEnd(*p) && *p < '0') ++p;
    if (IsNameEnd(*p)) {
        Set(1, 0, 1);
        return;
    }
    int a = 1;
    if (std::isdigit(static_cast<unsigned char>(*p))) {
        a = std::atoi(p);
        if (a == 0) {
            Set(1, 0, 1);
            return;
        }
    }
    while (!IsNameEnd(*p) && *p <= '9') ++p;
    if (IsNameEnd(*p)) {
        Set(1, a - 1, 1);
        return;
    }
    if (std::islower(static_cast<unsigned char>(p[0]))) p[0] = static_cast<char>(std::toupper(p[0]));
    if (std::isupper(static_cast<unsigned char>(p[1]))) p[1] = static_cast<char>(std::tolower(p[1]));
    int z = -1;
    for (int k = 0; k <= 200 && z < 0; ++k)
        if (p[0] == ElementSymbols[2 * k] && p[1] == ElementSymbols[2 * k + 1]) z = k;
    if (z < 0) {
        Set(1, a - 1, 1);
        return;
    }
    p += 2;
    // Without a usable mass number the nucleus gets N = Z.
    const int n = (a >= 1 && a >= z) ? a - z : z;
    Set(z, n, z);

    for (int i = 0; i < stageCount;) {
        while (!IsNameEnd(*p) && *p < '0') ++p;
        if (IsNameEnd(*p)) break;
        const int charge = std::atoi(p);
        if (charge < 1 || charge > Z) break;
        stageCharges[i++] = charge;
        if (i == stageCount) break;
        while (!IsNameEnd(*p) && *p != '+') ++p;
        if (*p != '+') break;
        ++p;
    }
}

const char *Creglage::GetName(int style, bool keepBlank, int suffixCode) const
{
    const int kind = style % 10;
    if (style < 0 || style > 14 || kind < 2 || kind > 4)
        return Celement::GetName(style, keepBlank, suffixCode);
    const bool html = style >= 10;
    Celement::GetName(html ? 10 : 0, keepBlank, suffixCode);
    const size_t size = sizeof nameBuffer;
    if (suffixCode > 0 && stageCount > 0) AppendName(nameBuffer, size, " ");
    const char *format = html ? "<sup> %d+</sup>" : "%d+";
    if (stageCount <= 0) return nameBuffer;
    if (style == 2 || style == 12) {
        AppendName(nameBuffer, size, format, stageCharges[0]);
        if (stageCount > 2) AppendName(nameBuffer, size, html ? "<sup>..</sup>" : "..");
        if (stageCount > 1) AppendName(nameBuffer, size, format, stageCharges[stageCount - 1]);
    } else if (style == 4) {
        for (int i = 0; i < stageCount; ++i) AppendName(nameBuffer, size, " %d+", stageCharges[i]);
    } else {
        for (int i = 0; i < stageCount; ++i) AppendName(nameBuffer, size, format, stageCharges[i]);
    }
    return nameBuffer;
}
