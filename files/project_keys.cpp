/*
 * Turns one key of a project or configuration file into a text line and a value text back into the
 * program's variables. A KeyEntry pairs a type code with an untyped pointer: FormatKeyLine lays
 * out the line around the text FormatValue makes, and ReadKeyValue parses a value and stores it
 * through the same pointer. The two switches must therefore agree, type by type, on what the
 * pointer points to and on the order of the fields. RestoreKeyValue runs the same reader with
 * Restoring set, which makes Bound replace the ranges by a check for finite numbers. The mass
 * digits go another way: they are written from MassTables but read into PendingMassMethod.
 */
#include "files/project_keys.h"

#include "core/nucleardata/chart_maps.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/text_tokens.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/nuclei/material.h"
#include "core/numerics/phys_value.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "files/setting_ranges.h"
#include "files/settings_keys.h"
#include "files/value_checks.h"
#include "optics/block.h"
#include "optics/block_drift.h"
#include "optics/block_gfs.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/block_wedge.h"
#include "optics/rf_electrodes.h"
#include "reactions/abrasion_fission_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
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
// Formula, base table and variant digits, in that order. ReadKeyValue only leaves them here and
// does not touch MassTables, so the digits FormatValue writes do not change by the reading alone.
int32_t PendingMassMethod[3] = {0, 0, 2};

namespace {

// printf into a QByteArray.
QByteArray Print(const char *format, ...) __attribute__((format(printf, 1, 2)));
QByteArray Print(const char *format, ...)
{
    // Whole, however long: a text value (a block structure of thousands of
    // blocks) cut here would be written short of what the file declares.
    char buffer[512];
    // The first vsnprintf uses up args, so a second pass over the same arguments needs its own
    // copy, taken before that call.
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    QByteArray text;
    // vsnprintf returns the length without the ending NUL: 511 characters still fit the 512 bytes,
    // 512 need the second pass. A negative result, a formatting error, gives an empty text.
    if (length < int(sizeof buffer)) {
        text = QByteArray(buffer, std::max(0, length));
    } else {
        // QByteArray keeps one byte beyond its size for the NUL, which is why the second pass may
        // write length + 1 bytes.
        text.resize(length);
        std::vsnprintf(text.data(), size_t(length) + 1, format, again);
    }
    va_end(again);
    return text;
}

// A number by format with trailing zeros of its fraction removed.
QByteArray Trimmed(QByteArray text)
{
    text.append('\0'); // TrimNumberText works in place within the length
    TrimNumberText(text.data(), '\0');
    // Building the result from the plain pointer ends it at the first NUL, so the characters
    // trimmed off and the NUL appended above are both dropped.
    return QByteArray(text.constData());
}
// The number is trimmed in its own buffer: the text is copied once.
void PrintTrimmedReal(char (&buffer)[512], const char *format, double value)
{
    // Without a format of its own a real is written with "%g", six significant digits; a key that
    // needs more must bring its format.
    std::snprintf(buffer, sizeof buffer, format ? format : "%g", value);
    TrimNumberText(buffer, '\0');
}
void PrintTrimmedInt(char (&buffer)[512], const char *format, int value)
{
    std::snprintf(buffer, sizeof buffer, format ? format : "%d", value);
    TrimNumberText(buffer, '\0');
}
QByteArray TrimmedReal(const char *format, double value)
{
    char buffer[512];
    PrintTrimmedReal(buffer, format, value);
    return QByteArray(buffer);
}
QByteArray TrimmedInt(const char *format, int value)
{
    char buffer[512];
    PrintTrimmedInt(buffer, format, value);
    return QByteArray(buffer);
}
// For codes and switches: the digits stay exactly as the format gives them, with no trimming. The
// buffer holds 63 characters, so a format must not ask for a wider field.
QByteArray FormattedInt(const char *format, int value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format ? format : "%d", value);
    return buffer;
}
// Unlike TrimmedReal this keeps the zeros of the fraction: 1.5 without a format becomes
// "1.500000".
QByteArray FormattedReal(const char *format, double value)
{
    char buffer[512];
    // A zero is written without its sign: it reads back as +0.
    std::snprintf(buffer, sizeof buffer, format ? format : "%f", WithoutZeroSign(value));
    return buffer;
}
// An empty name is written as the word NULL so that the line still has a value. On reading, the
// file name cases take that word as no name given, and except for the efficiency file they then
// keep the name they have.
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
    // The primary beam is recognised by Z and N alone, and this test comes before the charge-state
    // mode, so the beam's nucleus has the same style in both modes.
    if (Projectile && Projectile->Z == nucleus.Z && Projectile->N == nucleus.N) return nucleus.GetName(2);
    const bool charges = OptionsRecord && OptionsRecord->ChargeStateMode != 0;
    return nucleus.GetName(charges ? 1 : 0);
}

// The entry's pointer was stored as a BLOCK pointer, so it has to become a BLOCK again before the
// step down to the derived class. Going from void straight to BLOCK_Optic would skip the pointer
// adjustment a base class may need. The block must really be of the derived kind, since
// static_cast does not check it.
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

// While RestoreKeyValue gives a block back what it held, the ranges of the
// keys are waived (the numbers are still checked to be finite).
bool Restoring = false;
// Gives the range to test against. Callers still report the range they were given, since only the
// test is widened, not the text of the refusal.
const NumberRange &Bound(const NumberRange &range)
{
    return Restoring ? Ranges::Finite : range;
}

// Parsing helpers over a value text: each reads one field and moves past
// the "," or blank that ends it.
struct Fields
{
    // The reading place inside the caller's text, which is not copied and must outlive this
    // object. It moves forward only when a field was read or a separator found.
    const char *p;
    const char *key; // Latin-1
    // Tells a refused number from one that is not there, as Number returns false for both. Cases
    // with optional fields test it before they store, so that a refusal drops the line while a
    // short line is accepted.
    bool refused = false; // a number was present but refused (and reported)
    // The next number, checked against range; false when there is none or
    // when it was refused (the place then stays before it).
    bool Number(double &out, const NumberRange &range = Ranges::Finite, const char *field = nullptr)
    {
        char *end = nullptr;
        // strtod passes over leading blanks itself, so fields parted by blanks are read by calling
        // Number again, while a comma or semicolon stops it and needs Skip first.
        const double v = std::strtod(p, &end);
        if (end == p) return false;
        if (!Bound(range).Holds(v)) {
            const QString name = QString::fromLatin1(key);
            RefuseValue(field ? name + " (" + field + ")" : name, QString::fromLatin1(p, int(end - p)),
                        range.Expected(v));
            refused = true;
            return false;
        }
        // The place stops right behind the last digit, not behind the separator. For "1,0.5" it
        // then stands at the comma.
        out = WithoutZeroSign(v);
        p = end;
        return true;
    }
    // The range is tested on the number as written and the fraction is cut afterwards: "2.9"
    // within 0 to 4 gives 2, while "4.5" is refused although its whole part would fit.
    bool Integer(int &out, const NumberRange &range = Ranges::Int32, const char *field = nullptr)
    {
        double v = 0;
        if (!Number(v, range, field)) return false;
        out = TruncateToInt(v);
        return true;
    }
    // Moves past the next c; false when there is none.
    bool Skip(char c)
    {
        // Searches forward rather than testing the next character, so blanks or other text between
        // a number and its separator are passed over. When c does not occur, the place stays where
        // it was.
        const char *at = std::strchr(p, c);
        if (!at) return false;
        p = at + 1;
        return true;
    }
};

// A nucleus of the decay-mode chart; without a chart loaded, one within a
// broad band around stability (no nucleus of the chart lies outside it).
bool NucleusOnChart(int Z, int N)
{
    // Besides rejecting impossible nuclei these limits keep the index into the chart below from
    // going negative.
    if (Z < 1 || Z > 120 || N < 0) return false;
    // Row and column 6 are carbon-12, a nucleus a loaded chart is bound to hold, so its cell shows
    // whether the map has been filled.
    const bool chartLoaded = DecayModeMap[6 * ChartRowLength + 6] > '0'; // carbon-12
    // N must stay below the row length, as a larger N would index into the row of the next element
    // and answer for the wrong nucleus.
    if (chartLoaded) return N < ChartRowLength && DecayModeMap[Z * ChartRowLength + N] > '0';
    // For Z = 50 this accepts N from 15 to 140. For Z = 6 the lower end is -7, and the earlier
    // test on N makes it 0.
    return N >= Z / 2 - 10 && N <= 2 * Z + 40;
}

} // namespace

namespace {
QString KeyName(const KeyEntry &e)
{
    return QString::fromLatin1(e.key ? e.key : "");
}
// The value as one number (what follows it, a unit, is ignored), checked
// against range: false, reported, when it is refused.
// The key's name without a copy (KeyName makes it a text).
const char *KeyText(const KeyEntry &e)
{
    return e.key ? e.key : "";
}
bool RealValue(const KeyEntry &e, const char *value, double &out, const NumberRange &range)
{
    return ReadCheckedNumber(value, Bound(range), KeyText(e), out);
}
// The entry's own range comes first; without one, KeyRange picks it by the key's name. The false
// asks for the range of a real number, where IntValue passes true.
bool RealValue(const KeyEntry &e, const char *value, double &out)
{
    return RealValue(e, value, out, e.range ? *e.range : KeyRange(KeyText(e), false));
}
// The number is checked as a double and only then truncated, so a value far beyond int is refused
// by the range before any conversion. A refusal leaves out untouched.
bool IntValue(const KeyEntry &e, const char *value, int &out, const NumberRange &range)
{
    double x = 0;
    if (!ReadCheckedNumber(value, Bound(range), KeyText(e), x)) return false;
    out = TruncateToInt(x);
    return true;
}
bool IntValue(const KeyEntry &e, const char *value, int &out)
{
    return IntValue(e, value, out, e.range ? *e.range : KeyRange(KeyText(e), true));
}
// The limits of int16_t, used for Short keys without a range of their own, so that the narrowing
// store after the check cannot wrap.
const NumberRange Int16Range{-32768, 32767};
// Block names and file names: the longest the reader keeps.
// A file name as long as a path may be (the file dialogs give whole paths).
constexpr int LongestBlockName = Ranges::LongestBlockName, LongestFileName = 4095,
              LongestUnitName = Ranges::LongestUnitName;
// A text value of key (a name or a file name) checked: at most most
// characters, no control character.
bool NameValue(const KeyEntry &e, const QByteArray &text, int most, const char *field = nullptr)
{
    const QString name = KeyName(e);
    return CheckNameText(field ? name + " (" + field + ")" : name, text, most);
}
// The order, output coordinate and coordinate factors of a high-order map
// term (orders up to six; coordinates 0 to 5).
const NumberRange MapOrders{0, 6}, MapCoordinates{0, 5};
// A gate's condition (0 absent, 1 AND, 2 NOT) and a location's quantity code.
const NumberRange GateConditions{0, 2}, GateCodes{0, 33};

// The capacity counts the ending NUL, for a QString as well: a capacity of 10 keeps nine
// characters and silently drops the rest. A char buffer needs at least one byte, since the NUL is
// written even when nothing is copied.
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

// Looks at the start of the text only, so blanks left after NULL do not matter. The line feed
// stands for a value that was blank in the file.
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
    // Only the returned text is cut to n characters. The place has already moved past the whole
    // word, so the next call begins at the next word and not in the middle of this one.
    return QByteArray(start, int(p - start)).left(n);
}

} // namespace

// The texts are kept as pointers and not copied, so they must live as long as the entry; literals
// do, and HighOrderLineKey keeps its names for that reason. What is not passed here, such as the
// range, the capacity and the after-read action, stays as KeyEntry sets it up.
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
    // A deque leaves its elements in place when it grows at the end, so pointers handed out
    // earlier stay valid when a later call asks for a higher number.
    static std::deque<QByteArray> names; // the keys live as long as the program
    // Makes all names up to n that do not exist yet. Number 7 gives "Line0007"; from 10000 on the
    // name simply grows longer than four digits. n must not be negative.
    while (int(names.size()) <= n)
        names.push_back("Line" + QByteArray::number(int(names.size())).rightJustified(4, '0'));
    return names[size_t(n)].constData();
}

QString BlockSectionPrefix(const BLOCK *block, const BLOCK *from)
{
    // The block's letter, its ordinal within its kind and an underscore: letter D with ordinal 3
    // gives "D3_". The ordinal depends on from, so writer and reader need the same starting block
    // to get the same names.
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
    // A code of 1 means that the returned text is the value. With another code FormatKeyLine gives
    // up the line and hands the code to its caller.
    code = 1;
    void *v = e.variable;
    // The mass digits are let through because they take their value from MassTables and have no
    // variable. Without a variable, a Text key is still written, as NULL, and other keys are left
    // out.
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
        // A text that starts with a line feed would break the line in two, so a single "n" is
        // written in its place. ReadKeyValue stores the same "n" for a value that begins with a
        // line feed.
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
        // Keeps a damaged unit code from indexing outside the four intensities.
        const int unit = std::clamp(p->intensityUnit, 0, 3);
        return TrimmedReal(e.format, p->intensity[unit]);
    }
    case Choice: {
        const KeyChoice *c = static_cast<KeyChoice *>(v);
        // Two texts only: a variable holding neither of the two values is written as the second
        // choice.
        return *c->variable == c->firstValue ? c->firstText : c->secondText;
    }
    case KeyOnly:
        return QByteArray();
    case Ingredient: {
        const Compound *m = static_cast<Compound *>(v);
        // The format field holds the ingredient's number here and not a printf format. Without one
        // the number is 0.
        const int n = e.format ? std::atoi(e.format) : 0;
        if (n > 4) {
            code = -3;
            return {};
        }
        // An unused ingredient gets no line, so the reader, which marks as used the ones it finds,
        // does not switch it on.
        if (!m->IsIngredientUsed(n)) {
            code = -1;
            return {};
        }
        const CIngradient &g = m->ingredients[n];
        // Place, Z, atoms and mass: one atom with Z 6 and mass 12.011 in place 0 gives
        // "0,6,1,12.011".
        return Print("%d,%d,%d,", n, g.Z, g.atoms) + TrimmedReal("%.3f", g.mass);
    }
    case Thickness: {
        const Compound *m = static_cast<Compound *>(v);
        // Six fields in the order the reader expects: unit, thickness in that unit, density, tilt
        // angle, gas flag and absolute-error flag. The unit has to go with the thickness, as the
        // number means nothing without it.
        return Trimmed(Print("%d,%.4f", m->Unit(), m->Thickness(m->Unit()))) + "," +
               TrimmedReal("%.4g", m->density) + "," + TrimmedReal("%.3f", m->angle) +
               Print(",%1d,%1d", m->IsGas() ? 1 : 0, (m->flags & Ctarget::AbsoluteErrorFlag) ? 1 : 0);
    }
    case EnergyResolution: {
        const Compound *m = static_cast<Compound *>(v);
        // Only the resolution in use is written, in MeV for mode 1 and in percent for 0. The value
        // of the other mode does not reach the file.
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
        // The direction chooses which pair of coefficients is written, and the reader hands them
        // to SetForward or SetInverse by the same flag. Writing the pair under the other flag
        // would turn the calibration round.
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
        // The order is minus edge, lower limit, plus edge, upper limit. It is the order of the
        // edges array in ReadKeyValue, so the two must be changed together.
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
        // The sign is dropped from a zero first, because "%+.5e" would otherwise print
        // -0.00000e+00 for a negative zero; 1 becomes "+1.00000e+00".
        for (int i = 0; i < 6; ++i) out += (i ? "," : "") + Print("%+.5e", WithoutZeroSign(row[i]));
        return out;
    }
    case BlockName: {
        const BLOCK *b = static_cast<BLOCK *>(v);
        // The flag comes last, as the name may itself hold commas and the reader looks for the
        // final one.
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
        // The tables may not have been created yet; the digit is then left out of the file.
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
        // Blanks part these three numbers, not commas, which lets the reader take them one after
        // another without Skip.
        return Print("%.3e %.2f %.2f", r->weight, r->meanExcitation, r->width);
    }
    case CurvedInside:
        return FormattedInt(e.format, Wedge(v)->CurvedInternal);
    case CustomInside:
        return FormattedInt(e.format, Wedge(v)->CustomInternal);
    case CurvedPresent: {
        const BLOCK_Wedge *w = Wedge(v);
        // The flag is 1 only when the profile is marked to be kept inside the file and there
        // really is one, so it does not announce a profile that has no data.
        return FormattedInt(e.format, w->CurvedInternal == 1 && w->HasCurvedProfile() ? 1 : 0);
    }
    case CustomPresent: {
        const BLOCK_Wedge *w = Wedge(v);
        return FormattedInt(e.format, w->CustomInternal == 1 && w->HasCustomProfile() ? 1 : 0);
    }
    case CurvedBody:
        // A profile body is no single value. Codes 5 and 6 pass unchanged through FormatKeyLine,
        // so its caller can tell the curved body from the custom one.
        code = 5;
        return {};
    case CustomBody:
        code = 6;
        return {};
    case OnBeam: {
        const Creglage *f = static_cast<Creglage *>(v);
        // The line exists only for a setting that is the beam's own nucleus and carries the beam
        // flag, so the value is never anything but 1. In the other cases the code -777 leaves the
        // line out.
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
        // Terms still held while the high-order option is off count as 0.
        const BlockMatrixFeature &m = static_cast<BLOCK *>(v)->MatrixFeature()[0];
        return FormattedInt(e.format, m.HighOrder ? int(m.Terms.size()) : 0);
    }
    case HighOrderLine:
        return e.line;
    case ChargeStateUse:
        return FormattedInt(e.format, *static_cast<int32_t *>(v));
    case McGate: {
        const MCgate *g = static_cast<MCgate *>(v);
        return Print("%d %d %.4f %.4f", int(g->enabled), g->condition, g->v1, g->v2);
    }
    case McGateComponent: {
        const MClocation *l = static_cast<MClocation *>(v);
        // A block that is not set gives an empty label, so the commas stay and the writer needs no
        // special case for null.
        auto label = [](BLOCK *b) { return b ? b->ShortLabel() : ""; };
        return Print("%d %d,%s,%s,%s", l->mode, int(l->RF_TOF), label(l->BP), label(l->TOFstart),
                     label(l->TOFstop));
    }
    case FieldFit: {
        const FitVariable *f = static_cast<FitVariable *>(v);
        // A fit that is not in use gets no line at all, and so its bounds are not saved.
        if (f->Use == 0) {
            code = -7;
            return {};
        }
        return Print("%d %d %.3f %.3f", f->Use, f->Gate, f->Lower, f->Upper);
    }
    case MolarMass: {
        Compound *m = static_cast<Compound *>(v);
        const double molar = m->IsMixture() ? m->MolarMass() : 0;
        // Written this way round the test also catches a molar mass that is not a number, which
        // "molar <= 0" would let through.
        if (!(molar > 0)) {
            code = -79;
            return {};
        }
        return Print("%.2f", molar);
    }
    case Finger: {
        const FingerRecord *f = static_cast<FingerRecord *>(v);
        return Print("%.2f %.2f %d", f->Centre, f->Width, int(f->Use));
    }
    default:
        code = -2;
        return {};
    }
}
} // namespace

// Returns 1 when the line is ready, without a line end. Any other result is the code of
// FormatValue and leaves the line empty.
int FormatKeyLine(const KeyEntry &e, QByteArray &line)
{
    // The line is built in place in storage kept from line to line (a
    // project writes a few thousand of them).
    if (line.capacity() < 256) line.reserve(256);
    line.resize(0);
    if (e.type == KeyType::KeyOnly) {
        line.append(e.key);
        return 1;
    }
    int code = 1;
    // Plain numbers, most of the lines, are printed without a copy.
    char number[512];
    QByteArray value;
    if (e.variable && e.type == KeyType::Real) {
        PrintTrimmedReal(number, e.format, *static_cast<const double *>(e.variable));
        // The value only points into the number buffer, so that buffer must stay alive and
        // unchanged until the value has been appended.
        value = QByteArray::fromRawData(number, int(std::strlen(number)));
    } else if (e.variable && e.type == KeyType::Integer) {
        PrintTrimmedInt(number, e.format, *static_cast<const int32_t *>(e.variable));
        value = QByteArray::fromRawData(number, int(std::strlen(number)));
    } else {
        // A Real or Integer entry without a variable also ends up here, where the null test gives
        // it the code for no line.
        value = FormatValue(e, code);
        if (code != 1) return code;
    }
    // The key is set to the right in 24 columns and a longer one is cut. "Line0007" gets 16 blanks
    // before it, and with the " = " the value begins in column 28.
    const int keyLength = e.key ? int(std::min<size_t>(std::strlen(e.key), 24)) : 0;
    line.append(24 - keyLength, ' ');
    line.append(e.key, keyLength);
    line.append(" = ", 3);
    line.append(value);
    // Declared outside the branch below because comment may point into it until the end of the
    // function.
    QByteArray choice;
    const char *comment = e.comment;
    if (e.type == KeyType::Choice && e.variable) {
        const KeyChoice *c = static_cast<KeyChoice *>(e.variable);
        // For a choice the comment lists the two words the reader accepts, in place of the entry's
        // own comment.
        choice = Print("%s & %s", c->firstText, c->secondText);
        comment = choice.constData();
    }
    const char *unit = e.unit;
    if (e.type == KeyType::Intensity && e.variable) {
        // The unit shown is the one the beam's intensity is held in, not the entry's. The order is
        // the order of the unit codes and must match the table in ReadKeyValue, which turns the
        // word back into a code.
        static const char *const units[] = {"enA", "pnA", "pps", "kW"};
        unit = units[std::clamp(static_cast<Cproj *>(e.variable)->intensityUnit, 0, 3)];
    }
    const int unitLength = unit ? int(std::strlen(unit)) : 0;
    const int commentLength = comment ? int(std::strlen(comment)) : 0;
    // With nothing to follow the value, the line ends here without blanks to pad it.
    if (unitLength == 0 && commentLength == 0) return 1;
    // Columns are 1-based: the unit from column 49, "; " and the comment from 66.
    line.append(' ');
    // The size includes the 27 characters before the value and the blank after it. A unit thus
    // keeps its column for a value of up to 20 characters, and a comment without a unit for one of
    // up to 35.
    if (line.size() > (unitLength > 0 ? 48 : 63)) {
        // A value reaching those columns (a long name) keeps its whole text:
        // the unit and the comment follow it.
        if (unitLength > 0) line.append(unit, unitLength).append(' ');
        // The else takes away the blank that was put after the unit to part it from a comment.
        if (commentLength > 0) line.append("; ", 2).append(comment, commentLength);
        else line.chop(1);
        return 1;
    }
    if (line.size() < 65) line.append(65 - line.size(), ' ');
    // Index 48 is column 49. The unit overwrites padding of its own length, so the columns behind
    // it do not move.
    if (unitLength > 0) line.replace(48, unitLength, unit, unitLength);
    if (commentLength > 0) {
        // The cut puts "; " in columns 64 and 65 and the comment from 66 on. It leaves room for 15
        // characters of the unit; more than that is lost when there is a comment.
        line.truncate(63);
        line.append("; ", 2);
        line.append(comment, commentLength);
    } else {
        // Without a comment a long unit is kept whole: one of 20 characters ends the line at 68.
        // Shorter ones leave the line padded to 65.
        line.truncate(std::max(65, 48 + unitLength));
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

void RestoreKeyValue(KeyEntry &e, const char *value, int version)
{
    // The flag covers the after-read action too, as ReadKeyValue calls it before returning. Only
    // the ranges that go through Bound are waived; texts and names are checked as in a normal
    // read.
    Restoring = true;
    ReadKeyValue(e, value, version);
    Restoring = false;
}

void ReadKeyValue(KeyEntry &e, const char *value, int version)
{
    using namespace KeyType;
    void *v = e.variable;
    // These three are stored in PendingMassMethod and need no variable, so the null test must not
    // stop them.
    const bool massDigit =
        e.type == MassFormulaDigit || e.type == MassBaseDigit || e.type == MassVariantDigit;
    if (!v && !massDigit) return;
    // Every number is checked before it is stored: a refused value (reported
    // by the checks) leaves the variable and its after-read action alone.
    Fields f{value, KeyText(e)};
    int n = 0;
    double x = 0;
    // Within this switch, break goes on to the after-read action at the end and return skips it. A
    // case that has refused its value and stored nothing should therefore return.
    switch (e.type) {
    case TiltAngle:
        if (!RealValue(e, value, x, Ranges::TiltAngle)) return;
        static_cast<Compound *>(v)->SetAngle(x);
        break;
    case Text: {
        if (value[0] == '\n') {
            CopyToCapacity(e, "n");
            break;
        }
        QByteArray text(value);
        // Only the end of the text is stripped; blanks at its start belong to the value and are
        // kept.
        while (!text.isEmpty() && (text.endsWith(' ') || text.endsWith('\t') || text.endsWith('\r')))
            text.chop(1);
        // A value made of nothing but blanks is stored as the word NULL, the same word the writer
        // gives for a Text key without a variable.
        CopyToCapacity(e, text.isEmpty() ? QByteArray("NULL") : text);
        break;
    }
    case Integer:
    case ChargeZmQ:
    case Integer72:
    case DiffCSCount:
        if (!IntValue(e, value, n)) return;
        *static_cast<int32_t *>(v) = n;
        break;
    case ChargeStateUse:
        if (!IntValue(e, value, n)) return;
        *static_cast<int32_t *>(v) = n > 0 ? 1 : 0;
        break;
    case GasPressure:
        // 0 is no pressure: the separator would keep the one it has.
        if (!RealValue(e, value, x, Ranges::PositiveAmount)) return;
        Gfs(v)->SetPressure(x);
        break;
    case GasDensity:
        if (!RealValue(e, value, x, Ranges::Density)) return;
        Gfs(v)->SetGasDensity(x);
        break;
    case GasMode:
        if (!IntValue(e, value, n)) return;
        Gfs(v)->SetGasMode(n);
        break;
    case Real:
    case WedgeAngle:
    case TransitTime:
    case RfPhase:
        if (!RealValue(e, value, x)) return;
        *static_cast<double *>(v) = x;
        break;
    case RfGap:
    case RfField:
    case RfVoltage:
        // A gap of 0 would become the electrodes' least gap.
        if (!RealValue(e, value, x, e.type == RfGap ? Ranges::PositiveAmount : Ranges::Finite)) return;
        SetRfQuantity(v, e.type, x);
        break;
    case RfMode:
        // A number, truncated.
        if (!IntValue(e, value, n)) return;
        *static_cast<int32_t *>(v) = n;
        break;
    case Nucleus:
    case Fragment: {
        QByteArray text(value);
        int Z = 0, N = 0, charge = 0;
        // The text is parsed once just to check it, so that SetFromText below changes the nucleus
        // only after the text has been accepted.
        if (!NucleusFromText(text, Z, N, charge)) {
            RefuseValue(KeyName(e), QString::fromLatin1(text), NucleusTextExpected);
            return;
        }
        // The nuclei of the abrasion-fission classes must exist on the chart.
        if (QByteArray(KeyText(e)).endsWith("Ex_nucleus") && !NucleusOnChart(Z, N)) {
            RefuseValue(KeyName(e), QString::fromLatin1(text), "a nucleus of the chart");
            return;
        }
        static_cast<Celement *>(v)->SetFromText(text.data());
        break;
    }
    case Intensity: {
        Cproj *p = static_cast<Cproj *>(v);
        // Set by the check to the place behind the number. For "12.5 pnA" x becomes 12.5, and the
        // loop below moves over the blank to "pnA".
        const char *after = nullptr;
        if (!ReadCheckedNumber(value, Ranges::Intensity, KeyName(e), x, &after)) return;
        // The unit word follows the number after blanks or signs.
        while (*after && static_cast<unsigned char>(*after) < 'A') ++after;
        const QByteArray unit = QByteArray(after).trimmed();
        // A bare number keeps the unit the beam has at this moment, so the same text can mean
        // different intensities depending on what was set before.
        if (unit.isEmpty()) {
            p->SetIntensity(x, p->intensityUnit);
            break;
        }
        static const char *const units[] = {"enA", "pnA", "pps", "kW"};
        // The index in the table is the unit code itself. Only the beginning of the word has to
        // match, so further text after the unit does no harm.
        for (int u = 0; u < 4; ++u) {
            if (unit.startsWith(units[u])) {
                p->SetIntensity(x, u);
                return;
            }
        }
        RefuseValue(KeyName(e), QString::fromLatin1(value), "an amount in enA, pnA, pps or kW");
        return;
    }
    case Choice: {
        // Matched on the word without its blanks: the writer pads "No " and
        // "Fit " to the width of the other choice, hand-edited files need not.
        KeyChoice *c = static_cast<KeyChoice *>(v);
        // Upper and lower case still count, as only the blanks around the word are removed.
        const QByteArray word = QByteArray(value).trimmed();
        if (word == QByteArray(c->firstText).trimmed()) {
            *c->variable = c->firstValue;
        } else if (word == QByteArray(c->secondText).trimmed()) {
            *c->variable = c->secondValue;
        } else {
            RefuseValue(KeyName(e), QString::fromLatin1(value),
                        QString("\"%1\" or \"%2\"")
                            .arg(QString::fromLatin1(c->firstText).trimmed(),
                                 QString::fromLatin1(c->secondText).trimmed()));
            return;
        }
        break;
    }
    case Ingredient: {
        Compound *m = static_cast<Compound *>(v);
        // Places 0 to 4 are the five the writer knows; the check also protects the index of the
        // ingredient.
        static const NumberRange places{0, 4}, charges{0, 200};
        int Z = 0, atoms = 0;
        double mass = 0;
        if (!f.Integer(n, places, "ingredient") || !f.Skip(',') || !f.Integer(Z, charges, "Z") ||
            !f.Skip(',') || !f.Integer(atoms, Ranges::NonNegative, "atoms"))
            return;
        // The mass may be missing, and then the ingredient keeps what the calls below give it. A
        // mass that is present but refused drops the whole line.
        const bool withMass = f.Skip(',') && f.Number(mass, Ranges::AtomicMass, "mass");
        if (f.refused) return;
        // Nothing is stored before this point, so a bad line leaves the compound as it was.
        // UpdateFractions comes last because it needs the use, Z, atoms and mass all in place.
        m->SetIngredientUsed(n, true, false);
        m->SetIngredientZ(n, Z, false);
        m->SetIngredientAtoms(n, atoms, false);
        if (withMass) m->SetIngredientMass(n, mass);
        m->UpdateFractions();
        break;
    }
    case Thickness: {
        // unit, thickness, then optionally density, tilt angle, gas flag and
        // the absolute-error flag; one refused number refuses the line.
        Compound *m = static_cast<Compound *>(v);
        int unit = 0, gas = 0, absolute = 0;
        double t = 0, density = 0, angle = 0;
        static const NumberRange units{0, 7};
        if (!f.Integer(unit, units, "unit") || !f.Skip(',') || !f.Number(t, Ranges::Thickness, "thickness"))
            return;
        static const NumberRange densities{0, Ranges::Density.high}; // 0: none given
        // Each optional field is looked for only when the one before it was read, so the fields
        // cannot slip into each other's places: "1,10.5,2.7" gives a density but no angle, gas or
        // error flag.
        const bool withDensity = f.Skip(',') && f.Number(density, densities, "density");
        const bool withAngle = withDensity && f.Skip(',') && f.Number(angle, Ranges::TiltAngle, "angle");
        const bool withGas = withAngle && f.Skip(',') && f.Integer(gas, Ranges::Switch, "gas");
        const bool withAbsolute = withGas && f.Skip(',') && f.Integer(absolute, Ranges::Switch, "absolute error");
        if (f.refused) return;
        m->SetUnit(unit);
        // A density of 0 stands for none given and leaves the compound's own. It is set before the
        // thickness, which may be in a unit that depends on it.
        if (withDensity && density > 0) m->SetDensity(density);
        m->SetThickness(t, unit);
        if (withAngle) m->SetAngle(angle);
        if (withGas) m->SetGas(gas != 0);
        if (withAbsolute)
            m->flags =
                absolute ? (m->flags | Ctarget::AbsoluteErrorFlag) : (m->flags & ~Ctarget::AbsoluteErrorFlag);
        // Set a second time after the angle and the gas flag, so that the thickness from the file
        // is what stands at the end, whatever those setters did to it.
        m->SetThickness(t, unit);
        break;
    }
    case EnergyResolution: {
        Compound *m = static_cast<Compound *>(v);
        static const NumberRange modes{0, 1};
        // The number goes to the member its mode names; the resolution of the other mode keeps its
        // value.
        if (!f.Integer(n, modes, "mode") || !f.Skip(',') || !f.Number(x, Ranges::NonNegative, "resolution"))
            return;
        (n ? m->energyResolutionMeV : m->energyResolutionPercent) = x;
        m->energyResolutionMode = n;
        break;
    }
    case ThicknessDefect: {
        Compound *m = static_cast<Compound *>(v);
        if (!f.Integer(n, Ranges::Switch, "mode") || !f.Skip(',') || !f.Number(x, Ranges::NonNegative, "error"))
            return;
        // Mode 1 is the absolute error, the one the writer takes from errorMicron; 0 is the error
        // in percent.
        m->SetThicknessError(x, n == 1);
        break;
    }
    case Calibration: {
        PhysValue *c = static_cast<PhysValue *>(v);
        int direction = 0;
        double a = 1, b = 0;
        // For "1,2.5,0,MeV" the calibration becomes forward with A = 2.5 and B = 0, and its
        // dimension MeV. Without the fourth field the dimension stays as it is.
        if (!f.Integer(direction, Ranges::Switch, "PV or CH") || !f.Skip(',') ||
            !f.Number(a, Ranges::CalibrationFactor, "A") || !f.Skip(',') ||
            !f.Number(b, Ranges::CalibrationFactor, "B"))
            return;
        // The dimension is checked before anything is stored: a refused one
        // keeps the whole calibration.
        QByteArray unit;
        const bool named = f.Skip(',');
        if (named) {
            // The rest of the value, blanks inside kept ("dE MeV").
            unit = QByteArray(f.p).trimmed();
            if (!NameValue(e, unit, LongestUnitName, "dimension")) return;
        }
        if (direction == 1)
            c->SetForward(a, b);
        else
            c->SetInverse(a, b);
        if (named) c->SetNameText(QString::fromLatin1(unit));
        break;
    }
    case Rigidity:
        if (!RealValue(e, value, x, e.range ? *e.range : Ranges::Rigidity)) return;
        Optic(v)->SetBrho(x);
        break;
    case Short:
        if (!IntValue(e, value, n, e.range ? *e.range : Int16Range)) return;
        *static_cast<int16_t *>(v) = int16_t(n);
        break;
    case SlitPair: {
        SlitInterval *s = static_cast<SlitInterval *>(v);
        int joint = 0;
        // The limits start wide open at -10000 and 10000, the same values that are stored below
        // for a line without limits.
        double edges[4] = {0, -10000, 0, 10000};
        int read = 0;
        static const char *const edgeNames[] = {"left", "left limit", "right", "right limit"};
        if (!f.Integer(joint, Ranges::Switch, "joint")) return;
        // 706012 is version 7.6.12: 7 * 100000 + 6 * 1000 + 12. Files up to it give the left side
        // as a positive distance, so a left edge of 20 becomes -20; the right side needs no
        // change.
        const double sign = version <= 706012 ? -1 : 1;
        // read counts the edges found in a row. The loop stops at the first one that is absent, so
        // a short line is accepted with what it has.
        for (; read < 4; ++read)
            if (!f.Skip(',') || !f.Number(edges[read], Ranges::Offset, edgeNames[read])) break;
        if (f.refused) return;
        s->Symmetric = joint;
        // The limits are reset even when the line gives none, whereas edges it does not give keep
        // their old values.
        s->UpperLimit = 10000;
        s->LowerLimit = -10000;
        if (read > 0) s->MinusEdge = sign * edges[0];
        if (read > 1) s->LowerLimit = sign * edges[1];
        if (read > 2) s->PlusEdge = edges[2];
        if (read > 3) s->UpperLimit = edges[3];
        break;
    }
    case SlitSwitches: {
        SlitInterval *s = static_cast<SlitInterval *>(v);
        // The three switches are checked before any is stored.
        int use = 0, show = 0, useApp = 0;
        if (!f.Integer(use, Ranges::Switch, "use")) return;
        const bool withShow = f.Skip(',') && f.Integer(show, Ranges::Switch, "show");
        const bool withUseApp = withShow && f.Skip(',') && f.Integer(useApp, Ranges::Switch, "use app");
        if (f.refused) return;
        s->Use = use ? 1 : 0;
        if (!withShow) break;
        // Show is taken over only for slits that are in use; otherwise it keeps its value,
        // whatever the file says.
        if (s->Use) s->Show = show ? 1 : 0;
        if (withUseApp) s->UseApp = useApp ? 1 : 0;
        break;
    }
    case MatrixRow: {
        double *row = static_cast<double *>(v);
        // The row is collected here first, so that a refused element leaves the matrix row
        // untouched.
        double read[6];
        int count = 0;
        for (; count < 6; ++count) {
            if (count > 0 && !f.Skip(',')) break;
            if (!f.Number(read[count], Ranges::MatrixElement)) break;
        }
        if (f.refused) return;
        // A short row still stores what it has: four numbers change the first four elements and
        // leave the last two, but the after-read action does not run.
        std::copy(read, read + count, row);
        if (count < 6) return; // no after-read action
        break;
    }
    case BlockName: {
        BLOCK *b = static_cast<BLOCK *>(v);
        // The name may hold commas: the flag follows the last one.
        const char *comma = std::strrchr(value, ',');
        if (!comma) break;
        const QByteArray name(value, int(comma - value));
        // With the flag at 0 the name is not the user's, so it is neither checked nor kept, and
        // the block is told to drop its own name.
        if (!IntValue(e, comma + 1, n, Ranges::Switch) || (n != 0 && !NameValue(e, name, LongestBlockName)))
            return;
        if (n != 0)
            b->SetName(name.constData(), true);
        else
            b->SetName(nullptr, false);
        break;
    }
    case BlockLength:
        if (!RealValue(e, value, x)) return;
        static_cast<BLOCK *>(v)->SetLength(x, true);
        break;
    case CalibrationFile:
        if (std::strncmp(value, "NULL", 4) != 0) {
            QByteArray text = QByteArray(value).trimmed();
            if (!NameValue(e, text, LongestFileName)) return;
            Optic(v)->SetCalibrationFile(text.data());
        }
        break;
    case Switch8:
    case ProdTarget:
        // The two kinds differ for a negative number: -1 switches a Switch8 on but a ProdTarget
        // off.
        if (!IntValue(e, value, n)) return;
        *static_cast<uint8_t *>(v) = e.type == Switch8 ? (n != 0) : (n > 0);
        break;
    case Available:
        if (!IntValue(e, value, n)) return;
        static_cast<BLOCK *>(v)->enabled = n == 1;
        break;
    case DriftMode:
        if (!IntValue(e, value, n)) return;
        static_cast<BLOCK_Drift *>(static_cast<BLOCK *>(v))->SetDriftKind(n);
        break;
    case Resolutions: {
        Compound *m = static_cast<Compound *>(v);
        double *targets[] = {&m->timeResolution, &m->xResolution, &m->yResolution};
        static const char *const names[] = {"time", "x", "y"};
        // Stored one by one: when the second value is refused, the first is already in place and
        // the other two keep theirs.
        for (int i = 0; i < 3; ++i) {
            if (i > 0 && !f.Skip(',')) break;
            if (!f.Number(x, Ranges::NonNegative, names[i])) break;
            *targets[i] = x;
        }
        break;
    }
    case ProfileMode:
        if (!IntValue(e, value, n)) return;
        Wedge(v)->SetProfileMode(n);
        break;
    case ProfileFile:
    case CustomFile:
        if (!IsNullOrLineFeed(value)) {
            const QByteArray text = QByteArray(value).trimmed();
            if (!NameValue(e, text, LongestFileName)) return;
            if (e.type == ProfileFile)
                Wedge(v)->SetProfileFileName(text.constData());
            else
                Wedge(v)->SetCustomFileName(text.constData());
        }
        break;
    case CalculateFor:
        if (!IsNullOrLineFeed(value)) {
            QByteArray text = QByteArray(value).trimmed();
            if (!NameValue(e, text, LongestBlockName)) return;
            static_cast<ClassCalculateForBlock *>(v)->SetBlockName(text.data());
        }
        break;
    case RotationAngle: {
        if (!RealValue(e, value, x)) return;
        BLOCK_Rotate *r = static_cast<BLOCK_Rotate *>(static_cast<BLOCK *>(v));
        // The matrix follows from the angle, so it is calculated right after the store; otherwise
        // the block would go on with the matrix of its old angle.
        r->Angle = x;
        r->CalcMatrix(false);
        break;
    }
    case MassFormulaDigit:
    case MassBaseDigit:
    case MassVariantDigit:
        if (!IntValue(e, value, n)) return;
        // Slot 0 takes the formula, 1 the base table and 2 the variant, wherever the three keys
        // stand in the file.
        PendingMassMethod[e.type == MassFormulaDigit ? 0 : e.type == MassBaseDigit ? 1 : 2] = n;
        break;
    case CrossSectionFile:
        if (!IsNullOrLineFeed(value)) {
            // Too long a name is cut here and not refused. The list's comment is passed back in so
            // that setting the file name does not lose it.
            const QByteArray text = QByteArray(value).trimmed().left(LongestFileName);
            CrossSectionList *l = static_cast<CrossSectionList *>(v);
            l->SetFileName(text.constData(), l->comment);
        }
        break;
    case MainIngredient: {
        if (!IntValue(e, value, n)) return;
        Compound *m = static_cast<Compound *>(v);
        m->SetMainIngredient(n);
        m->MainIngredient();
        break;
    }
    case ShowLength:
        if (!IntValue(e, value, n)) return;
        *static_cast<int32_t *>(v) = std::clamp(n, 0, 3);
        break;
    case FissileNucleus: {
        // Cross section (mb), mean excitation and width (MeV); a value out of
        // its range is refused and the class keeps all three.
        double a = 0, b = 0, c = 0;
        // The three numbers are read into locals and set together. When one is absent the line is
        // reported below, but not when one was refused, since that has been reported already.
        if (f.Number(a, Ranges::CrossSection, "cross section") && f.Number(b, Ranges::Excitation, "excitation") &&
            f.Number(c, NumberRange{0, 1000, true}, "width"))
            static_cast<AF_FissileNucleus *>(v)->SetParameters(a, b, c);
        else if (!f.refused)
            RefuseValue(KeyName(e), QString::fromLatin1(value), "three numbers: cross section, excitation, width");
        break;
    }
    case CurvedInside:
        if (!IntValue(e, value, n)) return;
        Wedge(v)->CurvedInternal = n != 0;
        break;
    case CustomInside:
        if (!IntValue(e, value, n)) return;
        Wedge(v)->CustomInternal = n != 0;
        break;
    case CurvedPresent:
        if (!IntValue(e, value, n)) return;
        // A new profile takes the place of the one the block had, which is deleted with its data.
        // The argument is 0 for the curved profile and 1 for the custom one; a flag below 1 leaves
        // the present profile alone.
        if (n >= 1) Wedge(v)->CurvedProfile.reset(new DegraderProfile(0));
        break;
    case CustomPresent:
        if (!IntValue(e, value, n)) return;
        if (n >= 1) Wedge(v)->CustomProfile.reset(new DegraderProfile(1));
        break;
    case OnBeam:
        if (!IntValue(e, value, n)) return;
        static_cast<Creglage *>(v)->SetBeamFlag(n == 1);
        break;
    case EfficiencyFileName: {
        QString *name = static_cast<QString *>(v);
        // Here NULL does clear the name, unlike the other file names, which keep theirs.
        if (IsNullOrLineFeed(value))
            name->clear();
        else {
            const QByteArray text = QByteArray(value).trimmed();
            if (!NameValue(e, text, LongestFileName)) return;
            *name = QString::fromLatin1(text);
        }
        break;
    }
    case SecondOrder:
        if (!IntValue(e, value, n)) return;
        Optic(v)->Maps.SetSecondOrder(n == 1);
        break;
    case HighOrderCount: {
        if (!IntValue(e, value, n)) return;
        if (n >= 1) {
            BLOCK *b = static_cast<BLOCK *>(v);
            b->MatrixFeature()->SetHighOrder(true);
            // The term lines append to this list, so it has to be emptied first, or a second read
            // would double the map.
            b->MatrixFeature()->Terms.clear();
            // The cap of 100000 bounds the number of line keys a damaged count can ask for.
            AddHighOrderLineSection(b, std::min(n, 100000));
        }
        break;
    }
    case HighOrderLine: {
        BlockMatrixFeature *m = static_cast<BLOCK *>(v)->MatrixFeature();
        MapCoefficient term;
        int order = 0, output = 0;
        // Semicolons follow the order and the output, blanks part the rest: "2;0;1 1 0 0 0 0 0.5"
        // gives order 2, output 0, factors 1 1 0 0 0 0 and coefficient 0.5.
        if (!f.Integer(order, MapOrders, "order") || !f.Skip(';') ||
            !f.Integer(output, MapCoordinates, "output") || !f.Skip(';'))
            break;
        term.Order = order;
        term.Output = output;
        for (int i = 0; i < 6; ++i)
            if (!f.Integer(term.Factors[i], MapCoordinates, "factor")) return;
        if (!f.Number(term.Coefficient, Ranges::MapCoefficient, "coefficient")) return;
        // Reached only with all nine numbers read, so the map does not get a half-filled term.
        m->Terms.push_back(term);
        break;
    }
    case MatrixFile:
        if (std::strncmp(value, "NULL", 4) != 0) {
            QByteArray text = QByteArray(value).trimmed();
            if (!NameValue(e, text, LongestFileName)) return;
            Optic(v)->SetMatrixFile(text.data());
        }
        break;
    case McGate: {
        MCgate *g = static_cast<MCgate *>(v);
        int on = 0, condition = 0;
        double lo = 0, hi = 0;
        // Each field is stored as soon as it has been read. A line that ends early, or has a
        // refused field, changes the gate up to that point and no further.
        if (!f.Integer(on)) break;
        g->enabled = on == 1;
        if (!f.Integer(condition, GateConditions, "condition")) break;
        g->condition = condition;
        if (!f.Number(lo, Ranges::Finite, "v1")) break;
        g->v1 = lo;
        if (f.Number(hi, Ranges::Finite, "v2")) g->v2 = hi;
        break;
    }
    case McGateComponent: {
        MClocation *l = static_cast<MClocation *>(v);
        int mode = 0, flag = 0;
        if (!f.Integer(mode, GateCodes, "mode")) break;
        l->mode = mode;
        if (!f.Integer(flag)) break;
        l->RF_TOF = flag != 0;
        for (int i = 0; i < 3; ++i) {
            // Up to three labels, in the writer's order: BP, TOFstart, TOFstop. A longer word is
            // cut to five characters, and a list that ends early leaves the remaining references
            // as they are.
            const QByteArray w = Word(f.p, 5);
            if (w.isEmpty()) break;
            l->references[i].Set(w.constData());
        }
        break;
    }
    case SectionMethod: {
        if (!IntValue(e, value, n)) return;
        // Other numbers are passed over without a report and the block keeps its method.
        if (n == 0 || n == 1) Optic(v)->SetConstructionMode(n);
        break;
    }
    case FieldFit: {
        // Use and gate flags, then the bounds of the field (kG) or voltage
        // (kV); -777 ends the record (the fields after it keep their values).
        // A refused field keeps the whole record.
        FitVariable *fit = static_cast<FitVariable *>(v);
        double read[4];
        int count = 0;
        static const char *const names[] = {"use", "gate", "lower bound", "upper bound"};
        const NumberRange *const ranges[] = {&Ranges::Switch, &Ranges::Switch, &Ranges::Coefficient, &Ranges::Coefficient};
        for (; count < 4; ++count) {
            const char *start = f.p;
            double x = 0;
            // Read without a range first, since the end mark -777 must be seen before the field's
            // own range could refuse it. For "1 0 -777" the use and gate flags are set and both
            // bounds stay.
            if (!f.Number(x) || x == -777) break;
            // Now the field's own range is applied, widened while a value is being restored. start
            // marks where the number began, so that the report can quote it as written.
            if (!CheckNumber(x, Bound(*ranges[count]), KeyName(e) + " (" + names[count] + ")",
                             QString::fromLatin1(start, int(f.p - start))))
                return;
            read[count] = x;
        }
        if (f.refused) return;
        // count says how many fields came before the end of the record, and only those are stored.
        if (count > 0) fit->Use = TruncateToInt(read[0]);
        if (count > 1) fit->Gate = TruncateToInt(read[1]);
        if (count > 2) fit->Lower = read[2];
        if (count > 3) fit->Upper = read[3];
        break;
    }
    case MolarMass:
        break; // derived from the ingredients
    case Finger: {
        // Centre and width (mm), then the use flag; a refused field keeps
        // the whole finger.
        FingerRecord *s = static_cast<FingerRecord *>(v);
        static const NumberRange widths{0, Ranges::Offset.high};
        double c = 0, w = 0;
        int use = 0;
        const bool withCentre = f.Number(c, Ranges::FingerCentre, "centre");
        const bool withWidth = withCentre && f.Number(w, widths, "width");
        const bool withUse = withWidth && f.Integer(use, Ranges::Switch, "use");
        if (f.refused) return;
        if (withCentre) s->Centre = c;
        // A width of 0 is accepted but stored as 0.001, so the finger's width never becomes zero.
        if (withWidth) s->Width = std::max(w, 0.001);
        if (withUse) s->Use = use > 0;
        break;
    }
    default:
        return;
    }
    // Runs once the new value is stored, so the action already sees it; the cases that returned
    // earlier do not get here.
    if (e.afterRead) e.afterRead();
}
