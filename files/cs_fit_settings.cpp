/*
 * Holds the fit selection (which quantities are fitted, which are bounded, and the bounds) in
 * globals, and moves it between those globals, CsFitSelection objects and an ini file.
 * CopySelection does the copying both ways, with GlobalSelection making the globals look like a
 * selection object. Saving and loading also cover the weights, the Levmar settings and a few
 * calculation globals, while the line kind and value pass through parameters. Both directions must
 * use the same key names, since the writer and the loader each spell them out.
 */
#include "files/cs_fit_settings.h"

#include "core/checked_commit.h"
#include "core/distributions/text_tokens.h"
#include "core/state/globals.h"
#include "files/checked_keys.h"
#include "files/global_state.h"
#include "files/ini_document.h"
#include "reactions/reaction_settings.h"

#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdint>
#include <cstdio>

bool EFitUse[3] = {false, true, false};
bool EBoundUse[3] = {true, true, true};
// Row 0 and row 1 of a column belong together: column 0 starts as 0 and 15, column 2 as -2 and 2.
// The file keys number the row first, then the column.
double EBounds[2][3] = {{0, 10, -2}, {15, 30, 2}};
bool SigFitUse[3] = {false, true, false};
bool SigBoundUse[3] = {true, true, true};
double SigBounds[2][3] = {{0, 4, -2}, {10, 20, 2}};
bool AAFactorFitUse = false;
bool AAFactorBoundUse = true;
double AAFactorBounds[2] = {0.5, 1.5};
bool TCoefFitUse = false;
bool TCoefBoundUse = true;
double TCoefBounds[2] = {0.1, 10};

namespace {

// Copies one selection's fields into another's (arrays element by element).
template <class From, class To> void CopySelection(const From &from, To &to)
{
    std::copy_n(from.EFitUse, 3, to.EFitUse);
    std::copy_n(from.EBoundUse, 3, to.EBoundUse);
    // The two rows lie one after the other in memory, so one run of 6 values copies the whole
    // table.
    std::copy_n(&from.EBounds[0][0], 6, &to.EBounds[0][0]);
    std::copy_n(from.SigFitUse, 3, to.SigFitUse);
    std::copy_n(from.SigBoundUse, 3, to.SigBoundUse);
    std::copy_n(&from.SigBounds[0][0], 6, &to.SigBounds[0][0]);
    to.AAFactorFitUse = from.AAFactorFitUse;
    to.AAFactorBoundUse = from.AAFactorBoundUse;
    std::copy_n(from.AAFactorBounds, 2, to.AAFactorBounds);
    to.TCoefFitUse = from.TCoefFitUse;
    to.TCoefBoundUse = from.TCoefBoundUse;
    std::copy_n(from.TCoefBounds, 2, to.TCoefBounds);
}

// The globals seen as one selection.
struct GlobalSelection
{
    // The members are references bound to the globals, so reading or writing a member reads or
    // writes the global itself. The leading :: is needed because the member's own name hides the
    // global.
    bool (&EFitUse)[3] = ::EFitUse;
    bool (&EBoundUse)[3] = ::EBoundUse;
    double (&EBounds)[2][3] = ::EBounds;
    bool (&SigFitUse)[3] = ::SigFitUse;
    bool (&SigBoundUse)[3] = ::SigBoundUse;
    double (&SigBounds)[2][3] = ::SigBounds;
    bool &AAFactorFitUse = ::AAFactorFitUse;
    bool &AAFactorBoundUse = ::AAFactorBoundUse;
    double (&AAFactorBounds)[2] = ::AAFactorBounds;
    bool &TCoefFitUse = ::TCoefFitUse;
    bool &TCoefBoundUse = ::TCoefBoundUse;
    double (&TCoefBounds)[2] = ::TCoefBounds;
};

CsFitSelection TakeGlobals()
{
    CsFitSelection copy;
    CopySelection(GlobalSelection(), copy);
    return copy;
}

// Taken before anything can change the globals (they are constant-initialised).
const CsFitSelection StartUpSelection = TakeGlobals();

} // namespace

CsFitSelection CsFitSelection::Current()
{
    return TakeGlobals();
}

CsFitSelection CsFitSelection::StartUp()
{
    // This copy was made during static initialisation, so a later Apply or a loaded file does not
    // change it.
    return StartUpSelection;
}

void CsFitSelection::Apply() const
{
    // CopySelection takes its target by non-const reference, so a named object is needed here; the
    // values land in the globals through its references.
    GlobalSelection globals;
    CopySelection(*this, globals);
}
const char *const DefaultFitSettingsFile = "AA.fitset";

namespace {

// "%.5f" without trailing zeros and, when nothing is left behind it, the point.
QString Trimmed(double v)
{
    char text[64];
    // Five decimals are kept, so 0.000004 is written as 0. A number within BoundLimit takes at
    // most 18 characters, as -10000000000.00000 does; snprintf would cut anything longer than the
    // buffer.
    std::snprintf(text, sizeof text, "%.5f", v);
    TrimNumberText(text, 0);
    return QString::fromLatin1(text).trimmed();
}

QString Key(const char *format, int a)
{
    return QString::asprintf(format, a);
}

QString Key(const char *format, int a, int b)
{
    // Key("E_bound/Ebound%d%d", 1, 2) gives E_bound/Ebound12: group E_bound, row 1, column 2.
    return QString::asprintf(format, a, b);
}

class Reader
{
public:
    // The callback keeps the problems pointer and the key reader keeps a reference to s, so both
    // must outlive this object. With a null problems, refusals go unreported but the values are
    // still kept.
    Reader(QSettings &s, QStringList *problems)
        : keys(s, [problems](const KeyRefusal &r) {
              if (problems)
                  *problems << UnusableValueText(r.group, r.key, r.text,
                                                 r.whole ? QString::number(int(r.kept)) : Trimmed(r.kept));
          })
    {
    }

    // A number within [low, high]; absent: the default (or the current value
    // when keepWhenAbsent).
    void Number(const QString &key, double &value, double low, double high, double absent,
                bool keepWhenAbsent = false)
    {
        // Only a missing key brings in the default. A refused one leaves value alone, so a damaged
        // entry does not reset a setting.
        if (keys.Number(key, value, {low, high}) == KeyRead::Missing && !keepWhenAbsent) value = absent;
    }
    void Integer(const QString &key, int32_t &value, int low, int high, int absent)
    {
        if (keys.Whole(key, value, {double(low), double(high)}) == KeyRead::Missing) value = absent;
    }
    void Flag(const QString &key, bool &value, bool absent)
    {
        // The flag goes through an integer that starts as the current state, so a refused text
        // such as 0.5 keeps the flag. Any whole number in the int range other than 0 turns it on:
        // 7 reads as true.
        int32_t v = value ? 1 : 0;
        Integer(key, v, INT32_MIN, INT32_MAX, absent ? 1 : 0);
        value = v != 0;
    }

private:
    const CheckedKeyReader keys;
};

// Largest size of a bound, on either side of zero, and the upper limit of the weights when a file
// is loaded.
constexpr double BoundLimit = 1e10;

} // namespace

namespace {

// Writes every key of the table into s.
void WriteKeys(QSettings &s, int lineKind, int lineValue)
{
    for (int b = 0; b < 2; ++b) {
        for (int i = 0; i < 3; ++i) {
            s.setValue(Key("E_bound/Ebound%d%d", b, i), Trimmed(EBounds[b][i]));
            s.setValue(Key("Sig_bound/Sbound%d%d", b, i), Trimmed(SigBounds[b][i]));
        }
        s.setValue(Key("AA_factor/bound%d", b), Trimmed(AAFactorBounds[b]));
        // These bounds keep their trailing zeros: 0.1 is written as 0.10000 here but as 0.1 by
        // Trimmed. Both texts read back as the same number.
        s.setValue(Key("TCoef/bound%d", b), QString::asprintf("%.5f", TCoefBounds[b]));
    }
    for (int i = 0; i < 3; ++i) {
        s.setValue(Key("EFitUse/efu%d", i), QString::number(EFitUse[i] ? 1 : 0));
        s.setValue(Key("EBoundUse/ebu%d", i), QString::number(EBoundUse[i] ? 1 : 0));
        s.setValue(Key("SigFitUse/sfu%d", i), QString::number(SigFitUse[i] ? 1 : 0));
        s.setValue(Key("SigBoundUse/sbu%d", i), QString::number(SigBoundUse[i] ? 1 : 0));
    }
    s.setValue("AA_factor/aafu", QString::number(AAFactorFitUse ? 1 : 0));
    s.setValue("AA_factor/aabu", QString::number(AAFactorBoundUse ? 1 : 0));
    s.setValue("TCoef/tcfu", QString::number(TCoefFitUse ? 1 : 0));
    s.setValue("TCoef/tcbu", QString::number(TCoefBoundUse ? 1 : 0));
    // DataFitSettings is used without a null test, here and in the loader, so it must point to a
    // record before either runs.
    const DataFitRecord &d = *DataFitSettings;
    const double weights[4] = {d.coef0, d.coef1, d.coef2, d.coef3};
    for (int k = 0; k < 4; ++k) s.setValue(Key("Weights/Weight%d", k), Trimmed(weights[k]));
    s.setValue("Global/Divide", QString::number(d.Divide));
    s.setValue("Global/LastZ", QString::number(LastZToCalculate));
    s.setValue("Global/state", QString::number(lineKind));
    s.setValue("Global/N", QString::number(lineValue));
    // Inside this group the short names become Levmar/Niter and so on, the full names the loader
    // asks for. The endGroup below returns s to the top, where the caller lists all keys.
    s.beginGroup("Levmar");
    s.setValue("Niter", QString::number(LevmarSettings.Niter));
    s.setValue("Bounds", QString::number(LevmarSettings.UseBounds));
    s.setValue("Example", QString::number(LevmarSettings.Example));
    // The exponent form keeps four significant digits of very small options; 1e-15 would become 0
    // with the five decimals used elsewhere.
    for (int k = 0; k < 5; ++k) s.setValue(Key("opt%d", k), QString::asprintf("%.3e", LevmarSettings.opts[k]));
    s.endGroup();
}

} // namespace

// The ini writer does not report a write that fails part-way, so the file
// is written as a copy beside it, read back and checked, and only then put
// in place of the old one in one step.
bool SaveFitSettingsFile(const QString &path, int lineKind, int lineValue, QString *error)
{
    auto fail = [&](const QString &reason) {
        if (error) *error = QString("\"%1\" could not be written: %2.").arg(path, reason);
        return false;
    };
    // With no file at path, old stays empty and the save starts from an empty copy. Otherwise the
    // old bytes go into the copy first, so that keys outside the table survive the save.
    QByteArray old;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) return fail("it cannot be read");
        old = existing.readAll();
        existing.close();
    }
    // The copy stands in the target's own folder, and QTemporaryFile deletes it when the function
    // returns, whether the save worked or not.
    QTemporaryFile copy(path + ".XXXXXX");
    if (!copy.open()) return fail("no file can be made in its folder");
    // write may only fill a buffer, so the flush is what brings a full disk to light at this
    // point.
    if (copy.write(old) != old.size() || !copy.flush()) return fail("the disk refused the data");
    copy.close();
    QStringList wanted, oldKeys;
    {
        QSettings before(copy.fileName(), QSettings::IniFormat);
        // Listed before WriteKeys runs, so that the test further down can tell whether a key the
        // file already had has gone.
        oldKeys = before.allKeys();
    }
    {
        QSettings s(copy.fileName(), QSettings::IniFormat);
        WriteKeys(s, lineKind, lineValue);
        s.sync();
        if (s.status() != QSettings::NoError) return fail("the disk refused the data");
        for (const QString &key : s.allKeys()) wanted << key + "=" + s.value(key).toString();
    }
    // Read back: every key, ours and those the file had, with its value.
    QSettings check(copy.fileName(), QSettings::IniFormat);
    QStringList found;
    for (const QString &key : check.allKeys()) found << key + "=" + check.value(key).toString();
    wanted.sort();
    found.sort();
    if (found != wanted) return fail("the disk refused the data");
    for (const QString &key : oldKeys)
        if (!check.contains(key)) return fail("the disk refused the data");
    // The ini writer put a new file in the copy's place: read it by name.
    QFile written(copy.fileName());
    if (!written.open(QIODevice::ReadOnly)) return fail("the written copy cannot be read");
    const QByteArray bytes = written.readAll();
    written.close();
    // QSaveFile collects the bytes in a file of its own and replaces path only on commit. A failed
    // open or short write skips the commit, which leaves the old file in place.
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !CommitChecked(target))
        return fail("the disk refused the data");
    return true;
}

// Values go straight into the globals key by key, so those accepted before a refused one stay. A
// file with none of the keys keeps the bounds but sets flags, weights and the other numbers to the
// defaults given here.
void LoadFitSettingsFile(const QString &path, int &lineKind, int &lineValue, QStringList *problems)
{
    // A group or key given twice (read as one by QSettings) changes nothing.
    const QString repeated = IniDocument(path).Repeated();
    if (!repeated.isEmpty()) {
        if (problems) *problems << QString("The file gives %1; nothing was read.").arg(repeated);
        return;
    }
    QSettings s(path, QSettings::IniFormat);
    Reader r(s, problems);
    for (int b = 0; b < 2; ++b) {
        for (int i = 0; i < 3; ++i) {
            // The last argument keeps the current bound when the key is missing, so the 0 before
            // it is not used.
            r.Number(Key("E_bound/Ebound%d%d", b, i), EBounds[b][i], -BoundLimit, BoundLimit, 0, true);
            r.Number(Key("Sig_bound/Sbound%d%d", b, i), SigBounds[b][i], -BoundLimit, BoundLimit, 0, true);
        }
        r.Number(Key("AA_factor/bound%d", b), AAFactorBounds[b], -BoundLimit, BoundLimit, 0, true);
        r.Number(Key("TCoef/bound%d", b), TCoefBounds[b], -BoundLimit, BoundLimit, 0, true);
    }
    for (int i = 0; i < 3; ++i) {
        // Defaults for missing keys differ from the start-up selection: a missing sfu0 turns
        // SigFitUse[0] on, though it starts off, and a missing ebu0 turns EBoundUse[0] off, though
        // it starts on.
        r.Flag(Key("EFitUse/efu%d", i), EFitUse[i], i == 1);
        r.Flag(Key("EBoundUse/ebu%d", i), EBoundUse[i], i == 1);
        r.Flag(Key("SigFitUse/sfu%d", i), SigFitUse[i], true);
        r.Flag(Key("SigBoundUse/sbu%d", i), SigBoundUse[i], true);
    }
    r.Flag("AA_factor/aafu", AAFactorFitUse, false);
    r.Flag("AA_factor/aabu", AAFactorBoundUse, true);
    r.Flag("TCoef/tcfu", TCoefFitUse, false);
    r.Flag("TCoef/tcbu", TCoefBoundUse, true);
    DataFitRecord &d = *DataFitSettings;
    double *const weights[4] = {&d.coef0, &d.coef1, &d.coef2, &d.coef3};
    for (int k = 0; k < 4; ++k) r.Number(Key("Weights/Weight%d", k), *weights[k], 0, BoundLimit, 1);
    r.Integer("Global/Divide", d.Divide, 0, 1, 1);
    // Integer needs an int32_t to write to, so a local stands in. It must start with the current
    // value, because a refused key leaves it unchanged and it is copied back regardless.
    int32_t lastZ = LastZToCalculate;
    r.Integer("Global/LastZ", lastZ, 1, 130, 1);
    LastZToCalculate = lastZ;
    // The caller's values are the starting point: a refused key hands them back unchanged, while a
    // missing one gives kind 0 or value 1.
    int32_t kind = lineKind, value = lineValue;
    r.Integer("Global/state", kind, 0, 4, 0);
    r.Integer("Global/N", value, -400, 400, 1);
    lineKind = kind;
    lineValue = value;
    LevmarRecord &l = LevmarSettings;
    r.Integer("Levmar/Niter", l.Niter, 1, 1000000, 10);
    r.Integer("Levmar/Bounds", l.UseBounds, 0, 1, 1);
    r.Integer("Levmar/Example", l.Example, 0, 15, 4);
    // A newly made record supplies the defaults for missing opt keys, so they follow
    // LevmarRecord's own initial values.
    const LevmarRecord fresh;
    // opt0 to opt3 accept 0 to 1, while opt4 may go down to -1.
    for (int k = 0; k < 5; ++k)
        r.Number(Key("Levmar/opt%d", k), l.opts[k], k == 4 ? -1 : 0, 1, fresh.opts[k]);
}
