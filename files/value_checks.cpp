#include "files/value_checks.h"

#include "core/gui_services.h"

#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

bool NumberRange::Holds(double x) const
{
    if (!std::isfinite(x)) return false;
    return (lowOpen ? x > low : x >= low) && x <= high;
}

QString NumberRange::Text() const
{
    const double max = std::numeric_limits<double>::max();
    if (low <= -max && high >= max) return "a finite number";
    return QString("a finite number %1 %2 and at most %3")
        .arg(lowOpen ? "above" : "of at least")
        .arg(low, 0, 'g', 10)
        .arg(high, 0, 'g', 10);
}

namespace Ranges {
const NumberRange Finite{-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
const NumberRange Int32{double(std::numeric_limits<int32_t>::min()),
                        double(std::numeric_limits<int32_t>::max())};
const NumberRange DistributionPoints{16, 1024};
const NumberRange OtherPoints{4, 1024};
const NumberRange Energy{0, 1e6, true};
const NumberRange Intensity{0, 1e20};
const NumberRange Thickness{0, 1e9};
const NumberRange Density{0, 100, true};
const NumberRange TiltAngle{-89.9, 89.9};
const NumberRange NonNegative{0, 1e30};
const NumberRange AtomicMass{0, 1000, true};
const NumberRange AlphaModels{0, 4};
const NumberRange FissionFormulas{0, 5};
const NumberRange ProtonCases{0, 2};
const NumberRange OrbitalIndex{0, 25};
const NumberRange EmissionRadius{0, 10, true};
} // namespace Ranges

namespace {
// The keys with a range of their own. Where a value is shared by the
// project and the option file both names are listed; a name used in
// several groups has a range that holds for each of them.
struct KeyRangeEntry
{
    const char *key;
    const NumberRange *range;
};
const KeyRangeEntry KeyRanges[] = {
    // Point counts.
    {"NP simple", &Ranges::DistributionPoints},
    {"NPsimple", &Ranges::DistributionPoints},
    {"NP charge states", &Ranges::DistributionPoints},
    {"NPcharge_states", &Ranges::DistributionPoints},
    {"NP wedge", &Ranges::DistributionPoints},
    {"NPwedge", &Ranges::DistributionPoints},
    {"NP sec.reactions", &Ranges::OtherPoints},
    {"NPsecondary_reactions", &Ranges::OtherPoints},
    {"NP2", &Ranges::OtherPoints},
    {"NPforST", &Ranges::OtherPoints},
    {"NPevaporation", &Ranges::OtherPoints},
    {"NPforOptimalTargetPlot", &Ranges::OtherPoints},
    // Energies per nucleon.
    {"Energy", &Ranges::Energy},
    {"EnergyValueAuto", &Ranges::Energy},
    {"EnergyValueForChargeAuto", &Ranges::Energy},
    {"UB_Global", &Ranges::Energy},
    // The beam: time structure, emittance and its optics sigma vector.
    {"RF frequency", &Ranges::NonNegative},
    {"Bunch length", &Ranges::NonNegative},
    {"BX", &Ranges::NonNegative},
    {"BT", &Ranges::NonNegative},
    {"BY", &Ranges::NonNegative},
    {"BF", &Ranges::NonNegative},
    {"BL", &Ranges::NonNegative},
    {"BD", &Ranges::NonNegative},
    {"OptBeam_X", &Ranges::NonNegative},
    {"OptBeam_T", &Ranges::NonNegative},
    {"OptBeam_Y", &Ranges::NonNegative},
    {"OptBeam_F", &Ranges::NonNegative},
    {"OptBeam_L", &Ranges::NonNegative},
    {"OptBeam_D", &Ranges::NonNegative},
    // Momentum widths, resolutions and thickness errors.
    {"Sigma0", &Ranges::NonNegative},
    {"SigmaD", &Ranges::NonNegative},
    {"SigmaM", &Ranges::NonNegative},
    {"SigmaConvol", &Ranges::NonNegative},
    {"TimeResolution", &Ranges::NonNegative},
    {"XspaceResolution", &Ranges::NonNegative},
    {"YspaceResolution", &Ranges::NonNegative},
    {"MateriaDefectValueProcent", &Ranges::NonNegative},
    {"MateriaDefectValueMicron", &Ranges::NonNegative},
    {"EnergyValueProcent", &Ranges::NonNegative},
    {"EnergyValueMeV", &Ranges::NonNegative},
    // Rate thresholds (display, plots, production, gamma detector in keV)
    // and the charge-state suppression limits.
    {"threshold", &Ranges::NonNegative},
    {"Plot threshold", &Ranges::NonNegative},
    {"FragmentIndivid", &Ranges::NonNegative},
    {"FragmentTotal", &Ranges::NonNegative},
    {"BeamIndivid", &Ranges::NonNegative},
    {"BeamTotal", &Ranges::NonNegative},
    // Radiation residues: rate and times.
    {"IrrRate", &Ranges::NonNegative},
    {"IrrTime", &Ranges::NonNegative},
    {"DecayTime", &Ranges::NonNegative},
    // Half-life models: model and formula numbers, proton cases, orbital
    // momentum indexes (0: from the shell) and barrier radius parameters (fm).
    {"AlphaDecay/Model", &Ranges::AlphaModels},
    {"SpontaneousFission/Model", &Ranges::FissionFormulas},
    {"ProtonDecay/Use", &Ranges::ProtonCases},
    {"ProtonDecay/L_1p", &Ranges::OrbitalIndex},
    {"ProtonDecay/L_2p", &Ranges::OrbitalIndex},
    {"ProtonDecay/Radius", &Ranges::EmissionRadius},
    {"ClusterEmission/Radius", &Ranges::EmissionRadius},
    // Gamma detector geometry and gate.
    {"area", &Ranges::NonNegative},
    {"distance", &Ranges::NonNegative},
    {"gate", &Ranges::NonNegative},
};

int ScopeDepth = 0;
QString ScopeFile;
QStringList Collected;

QString ShortName(const QString &file)
{
    return file.isEmpty() ? QString("(unnamed file)") : QFileInfo(file).fileName();
}

// A refusal: collected under a scope (whose message names the file), else
// shown at once with the file's name.
void Report(const QString &file, const QString &line)
{
    if (ScopeDepth > 0) {
        Collected << line;
        return;
    }
    const QString name = file.isEmpty() ? ScopeFile : file;
    Gui().ShowMessage(MessageKind::Warning, QString("A value of %1 was refused").arg(ShortName(name)),
                      QString("%1\n%2").arg(name, line));
}
} // namespace

// Looked up for every key of every file read: by hash, without copies (the
// first entry of a name holds).
NumberRange KeyRange(const QString &key, bool integer)
{
    static const QHash<QString, const NumberRange *> byKey = [] {
        QHash<QString, const NumberRange *> table;
        for (const KeyRangeEntry &e : KeyRanges)
            if (!table.contains(QLatin1String(e.key))) table.insert(QLatin1String(e.key), e.range);
        return table;
    }();
    const NumberRange *range = byKey.value(key);
    if (range) return *range;
    return integer ? Ranges::Int32 : Ranges::Finite;
}
NumberRange KeyRange(const char *key, bool integer)
{
    static const QHash<QByteArray, const NumberRange *> byKey = [] {
        QHash<QByteArray, const NumberRange *> table;
        for (const KeyRangeEntry &e : KeyRanges)
            if (!table.contains(e.key)) table.insert(e.key, e.range);
        return table;
    }();
    const NumberRange *range = byKey.value(QByteArray::fromRawData(key, int(std::strlen(key))));
    if (range) return *range;
    return integer ? Ranges::Int32 : Ranges::Finite;
}

FileValueScope::FileValueScope(const QString &file) : previousFile(ScopeFile)
{
    if (ScopeDepth++ == 0) Collected.clear();
    ScopeFile = file;
}

FileValueScope::~FileValueScope()
{
    const QString file = ScopeFile;
    ScopeFile = previousFile;
    if (--ScopeDepth > 0 || Collected.isEmpty()) return;
    // A badly damaged file can hold thousands of refused values: the first
    // ones are listed and the rest counted.
    constexpr int Listed = 20;
    QStringList lines = Collected.mid(0, Listed);
    if (Collected.size() > Listed) lines << QString("... and %1 more.").arg(Collected.size() - Listed);
    const int count = Collected.size();
    Collected.clear();
    Gui().ShowMessage(MessageKind::Warning,
                      QString("%1 value%2 of %3 %4 refused")
                          .arg(count)
                          .arg(count == 1 ? "" : "s")
                          .arg(ShortName(file))
                          .arg(count == 1 ? "was" : "were"),
                      QString("%1\n%2").arg(file, lines.join('\n')));
}

void RefuseValue(const QString &key, const QString &text, const QString &expected, const QString &file)
{
    QString shown = text.trimmed();
    if (shown.size() > 40) shown = shown.left(40) + "...";
    Report(file, QString("\"%1\" = \"%2\" is not %3; the current value is kept.").arg(key, shown, expected));
}

bool CheckNumber(double x, const NumberRange &range, const QString &key, const QString &text,
                 const QString &file)
{
    if (range.Holds(x)) return true;
    RefuseValue(key, text, range.Text(), file);
    return false;
}

namespace {
template <class Key>
bool ReadNumber(const char *text, const NumberRange &range, const Key &key, double &out, const char **end)
{
    char *stop = nullptr;
    const double x = std::strtod(text, &stop);
    // The texts of a refusal are made only for one.
    if (stop == text) {
        RefuseValue(QString(key), QString::fromLatin1(text), range.Text());
        return false;
    }
    if (!range.Holds(x)) {
        RefuseValue(QString(key), QString::fromLatin1(text, int(stop - text)), range.Text());
        return false;
    }
    out = x;
    if (end) *end = stop;
    return true;
}
} // namespace

bool ReadCheckedNumber(const char *text, const NumberRange &range, const QString &key, double &out,
                       const char **end)
{
    return ReadNumber(text, range, key, out, end);
}
bool ReadCheckedNumber(const char *text, const NumberRange &range, const char *key, double &out,
                       const char **end)
{
    return ReadNumber(text, range, QLatin1String(key), out, end);
}
