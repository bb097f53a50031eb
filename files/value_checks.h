// Numbers read from project, configuration, option and preference files are
// checked where they enter. A value that is not a finite number, or lies
// outside the range of its key, is refused: the variable keeps its current
// value and the refusal names the file, the key and the text read.
//
// Refusals go through the GUI services (core/gui_services.h). While a file
// is read under a FileValueScope they are collected and shown together in
// one warning when the outermost scope ends; outside any scope each refusal
// is shown at once.
#pragma once

#include <QString>
#include <QStringList>

// A closed range [low, high]; with lowOpen the low end itself is excluded
// (an energy or a density must be above zero).
struct NumberRange
{
    double low;
    double high;
    bool lowOpen = false;

    // x is finite and within the range.
    bool Holds(double x) const;
    QString Text() const;
};

namespace Ranges {
// Any finite number; the whole int32 range.
extern const NumberRange Finite;
extern const NumberRange Int32;
// Point counts of the distributions: the choices the preferences dialog
// offers (16 to 1024 intervals).
extern const NumberRange DistributionPoints;
// Point counts of the other calculations (secondary reactions, fragment
// production, evaporation, plots).
extern const NumberRange OtherPoints;
// Kinetic energy per nucleon (MeV/u): above 0, at most 1e6.
extern const NumberRange Energy;
// Beam intensity in any of its units: 0 to 1e20.
extern const NumberRange Intensity;
// Thickness of a layer of matter in any of its units: 0 to 1e9.
extern const NumberRange Thickness;
// Density (g/cm3, or g/cm2 for a gas at 760 Torr): above 0, at most 100.
extern const NumberRange Density;
// Tilt of a layer (degrees): -89.9 to 89.9 (at 90 the path is endless).
extern const NumberRange TiltAngle;
// Sizes, widths, spreads, resolutions, thresholds and other amounts that
// cannot be negative: 0 to 1e30.
extern const NumberRange NonNegative;
// Mass of an ingredient (u): above 0, at most 1000.
extern const NumberRange AtomicMass;
} // namespace Ranges

// The range of a numeric key of the project, configuration and option files
// (both files' names of a shared value are listed); integer keys without an
// entry take Ranges::Int32, real keys Ranges::Finite.
NumberRange KeyRange(const QString &key, bool integer);
NumberRange KeyRange(const char *key, bool integer);

// Collects the refusals of one file read.
class FileValueScope
{
public:
    explicit FileValueScope(const QString &file);
    ~FileValueScope();
    FileValueScope(const FileValueScope &) = delete;
    FileValueScope &operator=(const FileValueScope &) = delete;

private:
    QString previousFile;
};

// Checks x, read as text for key; false (with the refusal reported) when x
// is not a finite number within range. file: the file read (empty: the
// scope's).
bool CheckNumber(double x, const NumberRange &range, const QString &key, const QString &text,
                 const QString &file = QString());
// Reports that text, the value of key, is refused for not being expected
// (a phrase such as "a finite number" or "\"No\" or \"Yes\"").
void RefuseValue(const QString &key, const QString &text, const QString &expected,
                 const QString &file = QString());
// The number at the start of text (leading blanks skipped, what follows the
// number ignored, as units and comments follow it): false, reported, when
// there is none or it fails CheckNumber. end (optional) receives the place
// after the number.
bool ReadCheckedNumber(const char *text, const NumberRange &range, const QString &key, double &out,
                       const char **end = nullptr);
// The same for a key named in Latin-1 (its name is made only for a refusal).
bool ReadCheckedNumber(const char *text, const NumberRange &range, const char *key, double &out,
                       const char **end = nullptr);
