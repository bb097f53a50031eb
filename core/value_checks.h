// Numbers read from files are checked where they enter. A value that is not
// a finite number, or lies outside its range, is refused: the variable keeps
// its current value and the refusal names the file, the key (or the line)
// and the text read.
//
// Refusals go through the GUI services (core/gui_services.h). While a file
// is read under a FileValueScope they are collected and shown together in
// one warning when the outermost scope ends; outside any scope each refusal
// is shown at once.
//
// The readers of data tables (one record a line) read their numbers with
// ReadNumberToken, which takes a token only when it is a whole finite number
// in range (a word, "nan", "inf" or a number beyond the range is no value),
// and report a line they skip or refuse with RefuseLine.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>

// A closed range [low, high]; with lowOpen the low end itself is excluded
// (an energy or a density must be above zero), with highOpen the high end
// (a suppression threshold must be below 1).
struct NumberRange
{
    double low;
    double high;
    bool lowOpen = false;
    bool highOpen = false;

    // x is finite, not subnormal (a number below 2.2e-308 in size has lost
    // its precision: no file or dialog means one) and within the range.
    bool Holds(double x) const;
    QString Text() const;
    // What a refusal of x says is expected: Text(), or for a subnormal x
    // why so small a number is no value.
    QString Expected(double x) const;
};

// A number read, with a zero's sign dropped: "-0" means 0, and would show
// as "-0.00000".
inline double WithoutZeroSign(double x)
{
    return x == 0 ? 0.0 : x;
}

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
// Thickness of a layer of matter in any of its units: 0 to 1e10 (a Faraday
// cup's 1e10 um, thick enough to stop every beam).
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
// Lengths of the beam line (m): 0 to 1e4 (ten kilometres); a length that
// cannot be 0 (a dipole's length and radius): above 0, at most 1e4.
extern const NumberRange Length, PositiveLength;
// Cross sections (mb): 0 to 1e6.
extern const NumberRange CrossSection;
// Excitation energies (MeV): 0 to 1000.
extern const NumberRange Excitation;
// Rates, yields and other amounts summed over many entries (pps, counts):
// 0 to 1e250, so that a sum of many stays finite.
extern const NumberRange Summable;
// Efficiencies and transmissions: 0 to 1. A fraction strictly between 0
// and 1 (the thresholds below which charge states or fission cross
// sections are suppressed).
extern const NumberRange Fraction, OpenFraction;
// Charge and mass numbers: 0 to 400.
extern const NumberRange NucleonCount;
} // namespace Ranges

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
// Checks a name or other text read for key: at most `most` characters and
// no control character (a damaged file's binary bytes, a line feed inside a
// name); false, reported, when it is refused.
bool CheckNameText(const QString &key, const QByteArray &text, int most, const QString &file = QString());
// Reports a line of a data file that is skipped or refused (lineNumber from
// 1; 0 for none) with the reason, as one entry of the file's warning.
void RefuseLine(int lineNumber, const QByteArray &text, const QString &reason, const QString &file = QString());
// The lines of a data table that its reader did not use although they are
// records (a value that is no number or out of its range, a line too long, a
// last line cut short, a record given twice): how many, and the first, as
// "line N "text": why". The start-up tables report them together with their
// file once read.
struct LineRefusals
{
    int count = 0;
    QString first;
    // line: the line's text (its line end is not shown).
    void Add(int lineNumber, const char *line, const QString &why);
};
// The lines of a data table, read one by one. A line longer than
// LongestLine characters is refused whole; with LastLineEnd::Required (a
// table whose writer ends every line) a last line without its line end (a
// file cut short) is refused when it begins with a number. Both are counted
// in refusals and not handed out. A file longer than mostBytes (far more
// than a sound table holds) is read no further: that is refused too.
enum class LastLineEnd { Required, Optional };
class TableLines
{
public:
    static constexpr int LongestLine = 254;
    TableLines(std::FILE *in, LineRefusals &refusals, long mostBytes, LastLineEnd lastEnd)
        : in(in), refusals(refusals), mostBytes(mostBytes), lastEnd(lastEnd)
    {
    }
    // The next line without its line end (a zero byte in it becomes \x01),
    // null at the end of the file.
    const char *Next();
    // The number of the line last handed out, from 1.
    int Number() const { return number; }

private:
    std::FILE *in;
    LineRefusals &refusals;
    long mostBytes, bytes = 0;
    LastLineEnd lastEnd;
    char line[LongestLine + 1];
    int number = 0;
};
// Reports a remark about a file as a whole (its end cut, a count it declares
// that does not match what it holds), as one entry of the file's warning.
void RefuseFile(const QString &reason, const QString &file = QString());
// The number at the start of text (leading blanks skipped, what follows the
// number ignored, as units and comments follow it): false, reported, when
// there is none or it fails CheckNumber. end (optional) receives the place
// after the number.
bool ReadCheckedNumber(const char *text, const NumberRange &range, const QString &key, double &out,
                       const char **end = nullptr);
// The same for a key named in Latin-1 (its name is made only for a refusal).
bool ReadCheckedNumber(const char *text, const NumberRange &range, const char *key, double &out,
                       const char **end = nullptr);

// What ReadNumberToken found.
enum class TokenNumber {
    Read,    // a whole finite number within the range
    Missing, // the line ended before a token
    Refused  // a word, a number followed by other characters, NaN, infinity or out of range
};
// Reads the next token of a line (the separators of core/distributions/
// text_tokens.h) as a number (a ';' right after it ends it, as a field or a
// comment follows); out is written only when it is Read. position
// moves past the token (null at the end of the line). Nothing is reported:
// the reader names the line.
TokenNumber ReadNumberToken(const char *&position, double &out, const NumberRange &range = Ranges::Finite);
// The first token of the line begins with a number (also "nan", "inf" or
// "26+"): a line meant as a record, whose refusal a reader names; lines that
// begin with a word (titles, remarks) are passed over without a word.
bool StartsWithNumber(const char *line);
// The same for a whole number (an integer token; a number with a fraction
// is refused).
TokenNumber ReadIntegerToken(const char *&position, int &out, const NumberRange &range = Ranges::Int32);
