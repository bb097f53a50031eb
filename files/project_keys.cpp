#include "files/project_keys.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/text_tokens.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/numerics/phys_value.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "files/settings_keys.h"
#include "optics/block.h"
#include "optics/block_drift.h"
#include "optics/block_gfs.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/block_wedge.h"
#include "optics/rf_electrodes.h"
#include "reactions/abrasion_fission_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

std::vector<KeySection> KeySections;
int CurrentKeySection = -1;
int CrossSectionsSectionIndex = -1;
int CalculationsSectionIndex = -1;
int ConfigurationMode = 0;
const char *KeyAccessWord = "Read";

QString CurrentProjectPath;
QString ProjectDateText;
QString ProjectTimeText;
QString BlockStructureText;
int32_t NumberOfBlocks = 0;
int32_t UserDiffCSCount = 0;
int32_t PendingMassMethod[3] = {0, 0, 2};

namespace {

// printf into a QByteArray.
QByteArray Print(const char *format, ...) __attribute__((format(printf, 1, 2)));
QByteArray Print(const char *format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return QByteArray(buffer);
}

// A number by format with trailing zeros of its fraction removed.
QByteArray Trimmed(QByteArray text)
{
    text.append('\0'); // TrimNumberText works in place within the length
    TrimNumberText(text.data(), '\0');
    return QByteArray(text.constData());
}
QByteArray TrimmedReal(const char *format, double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format ? format : "%g", value);
    return Trimmed(buffer);
}
QByteArray TrimmedInt(const char *format, int value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format ? format : "%d", value);
    return Trimmed(buffer);
}
QByteArray FormattedInt(const char *format, int value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format ? format : "%d", value);
    return buffer;
}
QByteArray FormattedReal(const char *format, double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format ? format : "%f", value);
    return buffer;
}
QByteArray NameOrNull(const char *text)
{
    return text && *text ? QByteArray(text) : QByteArray("NULL");
}
QByteArray NameOrNull(const QString &text)
{
    return text.isEmpty() ? QByteArray("NULL") : text.toLatin1();
}

// Name of a nucleus: style 2 for the primary beam's nucleus, else 0 or 1 by
// the charge-state mode.
QByteArray NucleusName(const Celement &nucleus)
{
    if (Projectile && Projectile->Z == nucleus.Z && Projectile->N == nucleus.N) return nucleus.GetName(2);
    const bool charges = OptionsRecord && OptionsRecord->ChargeStateMode != 0;
    return nucleus.GetName(charges ? 1 : 0);
}

BLOCK_Optic *Optic(void *v)
{
    return static_cast<BLOCK_Optic *>(static_cast<BLOCK *>(v));
}
BLOCK_GFS *Gfs(void *v)
{
    return static_cast<BLOCK_GFS *>(static_cast<BLOCK *>(v));
}
// Gap, field and voltage of the electrodes of an RF kicker or buncher, read
// and set through them so that the one not given follows the gap.
double RfQuantity(void *v, int32_t type)
{
    RfElectrodes *e = static_cast<RfElectrodes *>(v);
    return type == KeyType::RfGap ? e->GetGap() : type == KeyType::RfField ? e->GetField() : e->GetVoltage();
}
void SetRfQuantity(void *v, int32_t type, double x)
{
    RfElectrodes *e = static_cast<RfElectrodes *>(v);
    if (type == KeyType::RfGap) e->SetGap(x);
    if (type == KeyType::RfField) e->SetField(x);
    if (type == KeyType::RfVoltage) e->SetVoltage(x);
}
BLOCK_Wedge *Wedge(void *v)
{
    return static_cast<BLOCK_Wedge *>(static_cast<BLOCK *>(v));
}

// Parsing helpers over a value text: each reads one field and moves past
// the "," or blank that ends it.
struct Fields
{
    const char *p;
    bool Number(double &out)
    {
        char *end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p) return false;
        out = v;
        p = end;
        return true;
    }
    bool Integer(int &out)
    {
        double v = 0;
        if (!Number(v)) return false;
        out = TruncateToInt(v);
        return true;
    }
    // Moves past the next c; false when there is none.
    bool Skip(char c)
    {
        const char *at = std::strchr(p, c);
        if (!at) return false;
        p = at + 1;
        return true;
    }
};

int ToInt(const char *value)
{
    return TruncateToInt(std::strtod(value, nullptr));
}
double ToReal(const char *value)
{
    return std::strtod(value, nullptr);
}

void CopyToCapacity(KeyEntry &e, const QByteArray &text)
{
    const QByteArray cut = text.left(std::max(0, e.capacity - 1));
    if (e.charBuffer) {
        char *buffer = static_cast<char *>(e.variable);
        std::memcpy(buffer, cut.constData(), size_t(cut.size()));
        buffer[cut.size()] = '\0';
    } else {
        *static_cast<QString *>(e.variable) = QString::fromLatin1(cut);
    }
}

bool IsNullOrLineFeed(const char *value)
{
    return std::strncmp(value, "NULL", 4) == 0 || value[0] == '\n' || value[0] == '\0';
}

// Text up to the first blank, at most n characters.
QByteArray Word(const char *&p, int n)
{
    while (*p == ' ' || *p == ',') ++p;
    const char *start = p;
    while (*p && *p != ' ' && *p != ',') ++p;
    return QByteArray(start, int(p - start)).left(n);
}

} // namespace

KeyEntry MakeKeyEntry(const char *key, int32_t type, void *variable, const char *format, const char *unit,
                      const char *comment)
{
    KeyEntry e;
    e.key = key;
    e.type = type;
    e.variable = variable;
    e.format = format;
    e.unit = unit;
    e.comment = comment;
    return e;
}

const char *HighOrderLineKey(int n)
{
    static std::deque<QByteArray> names; // the keys live as long as the program
    while (int(names.size()) <= n)
        names.push_back("Line" + QByteArray::number(int(names.size())).rightJustified(4, '0'));
    return names[size_t(n)].constData();
}

QString BlockSectionPrefix(const BLOCK *block, const BLOCK *from)
{
    return QString::asprintf("%c%d_", block->letter, block->OrdinalInKind(from));
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

namespace {
// The value of an entry; ok false: nothing is written (the code of it in
// code).
QByteArray FormatValue(const KeyEntry &e, int &code)
{
    using namespace KeyType;
    code = 1;
    void *v = e.variable;
    if (!v && e.type != MassFormulaDigit && e.type != MassBaseDigit && e.type != MassVariantDigit) {
        code = e.type == Text ? 1 : -2;
        return e.type == Text ? QByteArray("NULL") : QByteArray();
    }
    switch (e.type) {
    case TiltAngle:
        return TrimmedReal("%.3f", static_cast<Compound *>(v)->angle);
    case Text: {
        QByteArray text = e.charBuffer ? QByteArray(static_cast<const char *>(v))
                                       : static_cast<const QString *>(v)->toLatin1();
        if (text.startsWith('\n')) return "n";
        return Print(e.format ? e.format : "%s", text.constData());
    }
    case Integer:
        return TrimmedInt(e.format, *static_cast<int32_t *>(v));
    case Real:
        return TrimmedReal(e.format, *static_cast<double *>(v));
    case Nucleus:
        return NucleusName(*static_cast<Celement *>(v));
    case Fragment:
        return NucleusName(*static_cast<Celement *>(v));
    case Intensity: {
        const Cproj *p = static_cast<Cproj *>(v);
        const int unit = std::clamp(p->intensityUnit, 0, 3);
        return TrimmedReal(e.format, p->intensity[unit]);
    }
    case Choice: {
        const KeyChoice *c = static_cast<KeyChoice *>(v);
        return *c->variable == c->firstValue ? c->firstText : c->secondText;
    }
    case KeyOnly:
        return QByteArray();
    case Ingredient: {
        const Compound *m = static_cast<Compound *>(v);
        const int n = e.format ? std::atoi(e.format) : 0;
        if (n > 4) {
            code = -3;
            return {};
        }
        if (!m->IsIngredientUsed(n)) {
            code = -1;
            return {};
        }
        const CIngradient &g = m->ingredients[n];
        return Print("%d,%d,%d,", n, g.Z, g.atoms) + TrimmedReal("%.3f", g.mass);
    }
    case Thickness: {
        const Compound *m = static_cast<Compound *>(v);
        return Trimmed(Print("%d,%.4f", m->Unit(), m->Thickness(m->Unit()))) + "," +
               TrimmedReal("%.4g", m->density) + "," + TrimmedReal("%.3f", m->angle) +
               Print(",%1d,%1d", m->IsGas() ? 1 : 0, (m->flags & Ctarget::AbsoluteErrorFlag) ? 1 : 0);
    }
    case EnergyResolution: {
        const Compound *m = static_cast<Compound *>(v);
        const int mode = m->energyResolutionMode == 1 ? 1 : 0;
        return Print("%1d,%.4f", mode, mode ? m->energyResolutionMeV : m->energyResolutionPercent);
    }
    case ThicknessDefect: {
        const Compound *m = static_cast<Compound *>(v);
        const int mode = (m->flags & Ctarget::AbsoluteErrorFlag) ? 1 : 0;
        return Print("%1d,%.3f", mode, mode ? m->errorMicron : m->errorPercent);
    }
    case Calibration: {
        const PhysValue *c = static_cast<PhysValue *>(v);
        const bool forward = c->forward == 1;
        return Print("%1d,%.4g,%.4g,%s", forward ? 1 : 0, forward ? c->factor : c->inverseFactor,
                     forward ? c->offset : c->inverseOffset, c->name.toLatin1().constData());
    }
    case Rigidity:
        return Print("%.5f", Optic(v)->GetBrho());
    case Short:
        return TrimmedInt(e.format, *static_cast<int16_t *>(v));
    case SlitPair: {
        const SlitInterval *s = static_cast<SlitInterval *>(v);
        return Print("%d,%.2f,%.1f,%.2f,%.1f", s->Symmetric, s->MinusEdge, s->LowerLimit, s->PlusEdge,
                     s->UpperLimit);
    }
    case SlitSwitches: {
        const SlitInterval *s = static_cast<SlitInterval *>(v);
        return Print("%d,%d,%d", s->Use, s->Show, s->UseApp);
    }
    case MatrixRow: {
        const double *row = static_cast<double *>(v);
        QByteArray out;
        for (int i = 0; i < 6; ++i) out += (i ? "," : "") + Print("%+.5e", row[i]);
        return out;
    }
    case BlockName: {
        const BLOCK *b = static_cast<BLOCK *>(v);
        return Print("%s,%d", b->name ? b->name : "", int(b->userNamed));
    }
    case BlockLength:
        return FormattedReal(e.format, static_cast<BLOCK *>(v)->length);
    case CalibrationFile:
        return NameOrNull(Optic(v)->CalibrationFile);
    case MatrixFile:
        return NameOrNull(Optic(v)->MatrixFile);
    case ProfileFile:
        return NameOrNull(Wedge(v)->ProfileFileName);
    case CustomFile:
        return NameOrNull(Wedge(v)->CustomFileName);
    case Switch8:
        return Print("%1d", *static_cast<uint8_t *>(v) ? 1 : 0);
    case Available:
        return FormattedInt(e.format, static_cast<BLOCK *>(v)->enabled ? 1 : 0);
    case ChargeZmQ:
    case ShowLength:
    case Integer72:
    case DiffCSCount:
    case RfMode:
        return FormattedInt(e.format, *static_cast<int32_t *>(v));
    case DriftMode:
        return FormattedInt(e.format, static_cast<BLOCK *>(v)->driftType);
    case SectionMethod:
        return FormattedInt(e.format, Optic(v)->ConstructionMode);
    case ProfileMode:
        return FormattedInt(e.format, Wedge(v)->ProfileMode);
    case Resolutions: {
        const Compound *m = static_cast<Compound *>(v);
        return TrimmedReal("%.4f", m->timeResolution) + "," + TrimmedReal("%.4f", m->xResolution) + "," +
               TrimmedReal("%.4f", m->yResolution);
    }
    case RotationAngle:
        return FormattedReal(e.format, static_cast<BLOCK_Rotate *>(static_cast<BLOCK *>(v))->Angle);
    case WedgeAngle:
    case TransitTime:
    case RfPhase:
        return FormattedReal(e.format, *static_cast<double *>(v));
    case RfGap:
    case RfField:
    case RfVoltage:
        return FormattedReal(e.format, RfQuantity(v, e.type));
    case GasPressure:
        return FormattedReal(e.format, Gfs(v)->Pressure);
    case GasDensity:
        return FormattedReal(e.format, Gfs(v)->DensityAt760);
    case GasMode:
        return FormattedInt(e.format, Gfs(v)->GasMode);
    case CalculateFor:
        return NameOrNull(static_cast<ClassCalculateForBlock *>(v)->BlockName);
    case MassFormulaDigit:
    case MassBaseDigit:
    case MassVariantDigit: {
        if (!MassTables) {
            code = -2;
            return {};
        }
        const int digit = e.type == MassFormulaDigit ? MassTables->formulaFlag
                          : e.type == MassBaseDigit  ? MassTables->baseTable
                                                     : MassTables->variant;
        return FormattedInt(e.format, digit);
    }
    case CrossSectionFile:
        return NameOrNull(static_cast<CrossSectionList *>(v)->fileName);
    case MainIngredient:
        return TrimmedInt("%1d", static_cast<Compound *>(v)->mainIngredient);
    case FissileNucleus: {
        const AF_FissileNucleus *r = static_cast<AF_FissileNucleus *>(v);
        return Print("%.3e %.2f %.2f", r->weight, r->meanExcitation, r->width);
    }
    case CurvedInside:
        return FormattedInt(e.format, Wedge(v)->CurvedInternal);
    case CustomInside:
        return FormattedInt(e.format, Wedge(v)->CustomInternal);
    case CurvedPresent: {
        const BLOCK_Wedge *w = Wedge(v);
        return FormattedInt(e.format, w->CurvedInternal == 1 && w->HasCurvedProfile() ? 1 : 0);
    }
    case CustomPresent: {
        const BLOCK_Wedge *w = Wedge(v);
        return FormattedInt(e.format, w->CustomInternal == 1 && w->HasCustomProfile() ? 1 : 0);
    }
    case CurvedBody:
        code = 5;
        return {};
    case CustomBody:
        code = 6;
        return {};
    case OnBeam: {
        const Creglage *f = static_cast<Creglage *>(v);
        if (!Projectile || f->Z != Projectile->Z || f->N != Projectile->N || !f->beamFlag) {
            code = -777;
            return {};
        }
        return "1";
    }
    case ProdTarget:
        return FormattedInt(e.format, *static_cast<uint8_t *>(v));
    case EfficiencyFileName:
        return NameOrNull(*static_cast<QString *>(v));
    case SecondOrder:
        return FormattedInt(e.format, Optic(v)->Maps.SecondOrder);
    case HighOrderCount: {
        const BlockMatrixFeature &m = static_cast<BLOCK *>(v)->MatrixFeature()[0];
        return FormattedInt(e.format, m.HighOrder ? int(m.Terms.size()) : 0);
    }
    case HighOrderLine:
        return e.line;
    case ChargeStateUse:
        return FormattedInt(e.format, *static_cast<int32_t *>(v));
    case McGate: {
        const MCgate *g = static_cast<MCgate *>(v);
        return Print("%d %d %.4f %.4f", g->on, g->block, g->lower, g->upper);
    }
    case McGateComponent: {
        const McGateComponentRecord *c = static_cast<McGateComponentRecord *>(v);
        return Print("%d %d,%s,%s,%s", c->mode, c->rfTof, c->labels[0], c->labels[1], c->labels[2]);
    }
    case FieldFit: {
        const FitVariable *f = static_cast<FitVariable *>(v);
        if (f->Use == 0) {
            code = -7;
            return {};
        }
        return Print("%d %d %.3f %.3f", f->Use, f->Gate, f->Lower, f->Upper);
    }
    case MolarMass: {
        Compound *m = static_cast<Compound *>(v);
        const double molar = m->IsMixture() ? m->MolarMass() : 0;
        if (!(molar > 0)) {
            code = -79;
            return {};
        }
        return Print("%.2f", molar);
    }
    case Finger: {
        const FingerSlit *f = static_cast<FingerSlit *>(v);
        return Print("%.2f %.2f %d", f->Centre, f->Width, int(f->Use));
    }
    default:
        code = -2;
        return {};
    }
}
} // namespace

int FormatKeyLine(const KeyEntry &e, QByteArray &line)
{
    line.clear();
    if (e.type == KeyType::KeyOnly) {
        line = e.key;
        return 1;
    }
    int code = 1;
    const QByteArray value = FormatValue(e, code);
    if (code != 1) return code;
    QByteArray key = QByteArray(e.key).left(24);
    line = QByteArray(24 - key.size(), ' ') + key + " = " + value;
    QByteArray comment;
    if (e.type == KeyType::Choice && e.variable) {
        const KeyChoice *c = static_cast<KeyChoice *>(e.variable);
        comment = Print("%s & %s", c->firstText, c->secondText);
    } else if (e.comment) {
        comment = e.comment;
    }
    QByteArray unit = e.unit ? QByteArray(e.unit) : QByteArray();
    if (e.type == KeyType::Intensity && e.variable) {
        static const char *const units[] = {"enA", "pnA", "pps", "kW"};
        unit = units[std::clamp(static_cast<Cproj *>(e.variable)->intensityUnit, 0, 3)];
    }
    if (unit.isEmpty() && comment.isEmpty()) return 1;
    // Columns are 1-based: the unit from column 49, "; " and the comment from 66.
    line.append(' ');
    if (line.size() < 65) line.append(QByteArray(65 - line.size(), ' '));
    if (!unit.isEmpty()) line.replace(48, unit.size(), unit);
    if (!comment.isEmpty()) {
        line.truncate(63);
        line += "; " + comment;
    } else {
        line.truncate(std::max(65, 48 + int(unit.size())));
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

void ReadKeyValue(KeyEntry &e, const char *value, int version)
{
    using namespace KeyType;
    void *v = e.variable;
    const bool massDigit =
        e.type == MassFormulaDigit || e.type == MassBaseDigit || e.type == MassVariantDigit;
    if (!v && !massDigit) return;
    Fields f{value};
    switch (e.type) {
    case TiltAngle:
        static_cast<Compound *>(v)->SetAngle(ToReal(value));
        break;
    case Text: {
        if (value[0] == '\n') {
            CopyToCapacity(e, "n");
            break;
        }
        QByteArray text(value);
        while (!text.isEmpty() && (text.endsWith(' ') || text.endsWith('\t') || text.endsWith('\r')))
            text.chop(1);
        CopyToCapacity(e, text.isEmpty() ? QByteArray("NULL") : text);
        break;
    }
    case Integer:
    case ChargeZmQ:
    case Integer72:
    case DiffCSCount:
    case ChargeStateUse:
        *static_cast<int32_t *>(v) = ToInt(value);
        if (e.type == ChargeStateUse) *static_cast<int32_t *>(v) = ToInt(value) > 0 ? 1 : 0;
        break;
    case GasPressure:
        Gfs(v)->SetPressure(ToReal(value));
        break;
    case GasDensity:
        Gfs(v)->SetGasDensity(ToReal(value));
        break;
    case GasMode:
        Gfs(v)->SetGasMode(ToInt(value));
        break;
    case Real:
    case WedgeAngle:
    case TransitTime:
    case RfPhase:
        *static_cast<double *>(v) = ToReal(value);
        break;
    case RfGap:
    case RfField:
    case RfVoltage:
        SetRfQuantity(v, e.type, ToReal(value));
        break;
    case RfMode:
        // A number, truncated.
        *static_cast<int32_t *>(v) = int(ToReal(value));
        break;
    case Nucleus:
    case Fragment: {
        QByteArray text(value);
        static_cast<Celement *>(v)->SetFromText(text.data());
        break;
    }
    case Intensity: {
        Cproj *p = static_cast<Cproj *>(v);
        const double amount = ToReal(value);
        QByteArray text(value);
        while (text.endsWith(' ') || text.endsWith('\r') || text.endsWith('\t')) text.chop(1);
        const int blank = text.indexOf(' ');
        if (blank < 0) {
            p->SetIntensity(amount, p->intensityUnit);
            break;
        }
        const char *c = text.constData() + blank + 1;
        while (*c && static_cast<unsigned char>(*c) < 'A') ++c;
        static const char *const units[] = {"enA", "pnA", "pps", "kW"};
        for (int u = 0; u < 4; ++u) {
            if (*c && std::strncmp(c, units[u], std::strlen(units[u])) == 0) {
                p->SetIntensity(amount, u);
                return;
            }
        }
        p->SetIntensity(0, p->intensityUnit);
        break;
    }
    case Choice: {
        KeyChoice *c = static_cast<KeyChoice *>(v);
        *c->variable = std::strncmp(value, c->firstText, std::strlen(c->firstText)) == 0 ? c->firstValue
                                                                                         : c->secondValue;
        break;
    }
    case Ingredient: {
        Compound *m = static_cast<Compound *>(v);
        int n = 0, Z = 0, atoms = 0;
        double mass = 0;
        if (!f.Integer(n) || n < 0 || n > 4) break;
        if (!f.Skip(',') || !f.Integer(Z) || !f.Skip(',') || !f.Integer(atoms)) break;
        if (Z < 0 || Z > 200) break;
        m->SetIngredientUsed(n, true, false);
        m->SetIngredientZ(n, Z, false);
        m->SetIngredientAtoms(n, atoms, false);
        if (f.Skip(',') && f.Number(mass)) m->SetIngredientMass(n, mass);
        m->UpdateFractions();
        break;
    }
    case Thickness: {
        Compound *m = static_cast<Compound *>(v);
        int unit = 0, flag = 0;
        double t = 0, x = 0;
        if (!f.Integer(unit)) break;
        unit = std::clamp(unit, 0, 7);
        if (!f.Skip(',') || !f.Number(t)) break;
        m->SetUnit(unit);
        if (f.Skip(',') && f.Number(x) && x > 0) m->SetDensity(x);
        m->SetThickness(t, unit);
        if (f.Skip(',') && f.Number(x)) m->SetAngle(x);
        if (f.Skip(',') && f.Integer(flag)) m->SetGas(flag != 0);
        if (f.Skip(',') && f.Integer(flag))
            m->flags =
                flag ? (m->flags | Ctarget::AbsoluteErrorFlag) : (m->flags & ~Ctarget::AbsoluteErrorFlag);
        m->SetThickness(t, unit);
        break;
    }
    case EnergyResolution: {
        Compound *m = static_cast<Compound *>(v);
        int mode = 0;
        double x = 0;
        if (!f.Integer(mode) || (mode != 0 && mode != 1) || !f.Skip(',') || !f.Number(x)) break;
        if (x < 0) x = 0;
        (mode ? m->energyResolutionMeV : m->energyResolutionPercent) = x;
        m->energyResolutionMode = mode;
        break;
    }
    case ThicknessDefect: {
        Compound *m = static_cast<Compound *>(v);
        int mode = 0;
        double x = 0;
        if (!f.Integer(mode) || !f.Skip(',') || !f.Number(x)) break;
        m->SetThicknessError(x, mode == 1);
        break;
    }
    case Calibration: {
        PhysValue *c = static_cast<PhysValue *>(v);
        int direction = 0;
        double a = 1, b = 0;
        if (!f.Integer(direction) || !f.Skip(',') || !f.Number(a) || !f.Skip(',') || !f.Number(b)) break;
        if (direction == 1)
            c->SetForward(a, b);
        else
            c->SetInverse(a, b);
        if (f.Skip(',')) {
            const char *start = f.p;
            const char *end = start;
            while (*end && *end != ' ' && *end != '\r' && *end != '\n') ++end;
            c->SetNameText(QString::fromLatin1(start, int(end - start)));
        }
        break;
    }
    case Rigidity:
        Optic(v)->SetBrho(ToReal(value));
        break;
    case Short:
        *static_cast<int16_t *>(v) = int16_t(ToInt(value));
        break;
    case SlitPair: {
        SlitInterval *s = static_cast<SlitInterval *>(v);
        int joint = 0;
        if (!f.Integer(joint)) break;
        s->Symmetric = joint;
        s->UpperLimit = 10000;
        s->LowerLimit = -10000;
        const double sign = version <= 706012 ? -1 : 1;
        double x = 0;
        if (f.Skip(',') && f.Number(x))
            s->MinusEdge = sign * x;
        else
            break;
        if (f.Skip(',') && f.Number(x))
            s->LowerLimit = sign * x;
        else
            break;
        if (f.Skip(',') && f.Number(x))
            s->PlusEdge = x;
        else
            break;
        if (f.Skip(',') && f.Number(x)) s->UpperLimit = x;
        break;
    }
    case SlitSwitches: {
        SlitInterval *s = static_cast<SlitInterval *>(v);
        int x = 0;
        if (!f.Integer(x)) break;
        s->Use = x ? 1 : 0;
        if (f.Skip(',') && f.Integer(x)) {
            if (s->Use) s->Show = x ? 1 : 0;
        } else {
            break;
        }
        if (f.Skip(',') && f.Integer(x)) s->UseApp = x ? 1 : 0;
        break;
    }
    case MatrixRow: {
        double *row = static_cast<double *>(v);
        int n = 0;
        for (; n < 6; ++n) {
            if (n > 0 && !f.Skip(',')) break;
            double x = 0;
            if (!f.Number(x)) break;
            row[n] = x;
        }
        if (n < 6) return; // no after-read action
        break;
    }
    case BlockName: {
        BLOCK *b = static_cast<BLOCK *>(v);
        const char *comma = std::strchr(value, ',');
        if (!comma) break;
        QByteArray name = QByteArray(value, int(comma - value)).left(255);
        const bool user = ToInt(comma + 1) != 0;
        if (user)
            b->SetName(name.constData(), true);
        else
            b->SetName(nullptr, false);
        break;
    }
    case BlockLength:
        static_cast<BLOCK *>(v)->SetLength(ToReal(value), true);
        break;
    case CalibrationFile:
        if (std::strncmp(value, "NULL", 4) != 0) {
            QByteArray text = QByteArray(value).trimmed().left(259);
            Optic(v)->SetCalibrationFile(text.data());
        }
        break;
    case Switch8:
    case ProdTarget:
        *static_cast<uint8_t *>(v) = e.type == Switch8 ? (ToInt(value) != 0) : (ToInt(value) > 0);
        break;
    case Available:
        static_cast<BLOCK *>(v)->enabled = ToInt(value) == 1;
        break;
    case DriftMode:
        static_cast<BLOCK_Drift *>(static_cast<BLOCK *>(v))->SetDriftKind(ToInt(value));
        break;
    case Resolutions: {
        Compound *m = static_cast<Compound *>(v);
        double *targets[] = {&m->timeResolution, &m->xResolution, &m->yResolution};
        for (int i = 0; i < 3; ++i) {
            double x = 0;
            if (i > 0 && !f.Skip(',')) break;
            if (!f.Number(x)) break;
            if (x >= 0) *targets[i] = x;
        }
        break;
    }
    case ProfileMode:
        Wedge(v)->SetProfileMode(ToInt(value));
        break;
    case ProfileFile:
    case CustomFile:
        if (!IsNullOrLineFeed(value)) {
            const QByteArray text = QByteArray(value).trimmed().left(259);
            if (e.type == ProfileFile)
                Wedge(v)->SetProfileFileName(text.constData());
            else
                Wedge(v)->SetCustomFileName(text.constData());
        }
        break;
    case CalculateFor:
        if (!IsNullOrLineFeed(value)) {
            QByteArray text = QByteArray(value).trimmed().left(255);
            static_cast<ClassCalculateForBlock *>(v)->SetBlockName(text.data());
        }
        break;
    case RotationAngle: {
        BLOCK_Rotate *r = static_cast<BLOCK_Rotate *>(static_cast<BLOCK *>(v));
        r->Angle = ToReal(value);
        r->CalcMatrix(false);
        break;
    }
    case MassFormulaDigit:
        PendingMassMethod[0] = ToInt(value);
        break;
    case MassBaseDigit:
        PendingMassMethod[1] = ToInt(value);
        break;
    case MassVariantDigit:
        PendingMassMethod[2] = ToInt(value);
        break;
    case CrossSectionFile:
        if (!IsNullOrLineFeed(value)) {
            const QByteArray text = QByteArray(value).trimmed().left(259);
            CrossSectionList *l = static_cast<CrossSectionList *>(v);
            l->SetFileName(text.constData(), l->comment);
        }
        break;
    case MainIngredient: {
        Compound *m = static_cast<Compound *>(v);
        m->SetMainIngredient(std::clamp(ToInt(value), 0, Compound::SlotCount - 1));
        m->MainIngredient();
        break;
    }
    case ShowLength:
        *static_cast<int32_t *>(v) = std::clamp(ToInt(value), 0, 3);
        break;
    case FissileNucleus: {
        double a = 0, b = 0, c = 0;
        if (f.Number(a) && f.Number(b) && f.Number(c) && c > 0)
            static_cast<AF_FissileNucleus *>(v)->SetParameters(a, b, c);
        break;
    }
    case CurvedInside:
        Wedge(v)->CurvedInternal = ToInt(value) != 0;
        break;
    case CustomInside:
        Wedge(v)->CustomInternal = ToInt(value) != 0;
        break;
    case CurvedPresent:
        if (ToInt(value) >= 1) Wedge(v)->CurvedProfile.reset(new DegraderProfile(0));
        break;
    case CustomPresent:
        if (ToInt(value) >= 1) Wedge(v)->CustomProfile.reset(new DegraderProfile(1));
        break;
    case OnBeam:
        static_cast<Creglage *>(v)->SetBeamFlag(ToInt(value) == 1);
        break;
    case EfficiencyFileName: {
        QString *name = static_cast<QString *>(v);
        if (IsNullOrLineFeed(value))
            name->clear();
        else
            *name = QString::fromLatin1(QByteArray(value).trimmed().left(259));
        break;
    }
    case SecondOrder:
        Optic(v)->Maps.SetSecondOrder(ToInt(value) == 1);
        break;
    case HighOrderCount: {
        const int n = ToInt(value);
        if (n >= 1) {
            BLOCK *b = static_cast<BLOCK *>(v);
            b->MatrixFeature()->SetHighOrder(true);
            b->MatrixFeature()->Terms.clear();
            AddHighOrderLineSection(b, std::min(n, 100000));
        }
        break;
    }
    case HighOrderLine: {
        BlockMatrixFeature *m = static_cast<BLOCK *>(v)->MatrixFeature();
        MapCoefficient term;
        int order = 0, output = 0;
        if (!f.Integer(order) || !f.Skip(';') || !f.Integer(output) || !f.Skip(';')) break;
        term.Order = order;
        term.Output = output;
        for (int i = 0; i < 6; ++i)
            if (!f.Integer(term.Factors[i])) return;
        if (!f.Number(term.Coefficient)) return;
        m->Terms.push_back(term);
        break;
    }
    case MatrixFile:
        if (std::strncmp(value, "NULL", 4) != 0) {
            QByteArray text = QByteArray(value).trimmed().left(259);
            Optic(v)->SetMatrixFile(text.data());
        }
        break;
    case McGate: {
        MCgate *g = static_cast<MCgate *>(v);
        int on = 0, block = 0;
        double lo = 0, hi = 0;
        if (!f.Integer(on)) break;
        g->on = on == 1;
        if (!f.Integer(block)) break;
        g->block = block;
        if (!f.Number(lo)) break;
        g->lower = lo;
        if (f.Number(hi)) g->upper = hi;
        break;
    }
    case McGateComponent: {
        McGateComponentRecord *c = static_cast<McGateComponentRecord *>(v);
        int mode = 0, flag = 0;
        if (!f.Integer(mode)) break;
        c->mode = mode;
        if (!f.Integer(flag)) break;
        c->rfTof = flag;
        for (int i = 0; i < 3; ++i) {
            const QByteArray w = Word(f.p, 5);
            if (w.isEmpty()) break;
            std::memcpy(c->labels[i], w.constData(), size_t(w.size()));
            c->labels[i][w.size()] = '\0';
        }
        break;
    }
    case SectionMethod: {
        const int x = ToInt(value);
        if (x == 0 || x == 1) Optic(v)->SetConstructionMode(x);
        break;
    }
    case FieldFit: {
        FitVariable *fit = static_cast<FitVariable *>(v);
        int use = 0, gate = 0;
        double lo = 0, hi = 0;
        if (!f.Integer(use) || use == -777) break;
        fit->Use = use;
        if (!f.Integer(gate) || gate == -777) break;
        fit->Gate = gate;
        if (!f.Number(lo) || lo == -777) break;
        fit->Lower = lo;
        if (f.Number(hi) && hi != -777) fit->Upper = hi;
        break;
    }
    case MolarMass:
        break; // derived from the ingredients
    case Finger: {
        FingerSlit *s = static_cast<FingerSlit *>(v);
        double c = 0, w = 0;
        int use = 0;
        if (!f.Number(c)) break;
        s->Centre = c;
        if (!f.Number(w)) break;
        s->Width = std::max(w, 0.001);
        if (f.Integer(use)) s->Use = use > 0;
        break;
    }
    default:
        return;
    }
    if (e.afterRead) e.afterRead();
}
