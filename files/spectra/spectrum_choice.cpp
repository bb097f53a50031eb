/*
 * Supports the choice of a spectrum file and of the search settings. A format number, which is a
 * position in the filter list, is expanded into the full file description, and the "All files"
 * entry is resolved by trying several formats on the header. Output and result paths are derived
 * from the input path. The texts of the settings cells are read, checked against the spectrum's
 * axes and stored one by one, with two tables indexed by the same cell number giving the limits
 * and the target field.
 */
#include "files/spectra/spectrum_choice.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

// The position in the list is the format number used by SetSpectrumFormat, IsAllFilesFormat and
// ReadChosenSpectrumHeader, so reordering or inserting an entry means changing all three.
const QStringList SpectrumFilters1D = {
    "1D: ASCII text (*.txt)",  "1D: ASCII text (*.dat)",      "1D: BRAL ASCII (*.spa)",
    "1D: BRAL binary (*.spc)", "1D: GANIL /after FTP/(*.1d)", "1D: ROOT - TH1F (*.root)",
    "All files (*.*)",
};
const QStringList SpectrumFilters2D = {
    "2D: BRAL ASCII (*.spa)",       "2D: BRAL binary (*.spc)", "2D: SURPHER (*.grd)",
    "2D: GANIL /after FTP/ (*.2d)", "2D: ASCII text (*.txt)",  "2D: ASCII text (*.dat)",
    "2D: ROOT - TH2F (*.root)",     "All files (*.*)",
};

const QStringList &SpectrumFilters(int dimension)
{
    return dimension == 1 ? SpectrumFilters1D : SpectrumFilters2D;
}

bool IsAllFilesFormat(int dimension, int format)
{
    return format == (dimension == 1 ? 6 : 7);
}

// The "All files" format has no element type of its own and keeps the one already in info. For a
// one-dimensional format 0 the type is 2 and the size 4, and the code is 120, plus 1000 if the
// format is binary.
void SetSpectrumFormat(SpectrumFileInfo &info, int dimension, int format)
{
    int type = info.elementType;
    if (dimension == 1) {
        if (format == 0 || format == 1)
            type = 2;
        else if (format >= 2 && format <= 5)
            type = 1;
    } else {
        if (format == 2)
            type = 2;
        else if (format >= 0 && format <= 6)
            type = 0;
    }
    if (type < 0 || type > 3) type = 0;
    info.format = format;
    info.elementType = type;
    info.dimension = dimension;
    info.binary = IsBinarySpectrumFormat(dimension, format) ? 1 : 0;
    info.formatCode = 1000 * info.binary + 100 * dimension + 10 * type + format;
    info.elementSize = type == 0 ? 2 : type == 3 ? 8 : 4;
}

QString ElementTypeShortName(int type)
{
    static const char *const names[4] = {"I*2", "I*4", "F*4", "D*8"};
    return type >= 0 && type < 4 ? names[type] : "?";
}

// On success (777) info stays set to the format that worked. After a failed try the user's choice
// is restored, except for the path, which keeps what the read left in it. A file that cannot be
// opened ends the tries, as another format would not help.
int ReadChosenSpectrumHeader(SpectrumFileInfo &info, SpectrumAxes &axes, SpectrumHeader &header)
{
    const int dimension = info.dimension;
    if (!IsAllFilesFormat(dimension, info.format)) return ReadSpectrumHeader(info, axes, header);
    // The file's own format: the BRAL ASCII header names itself, a ROOT macro
    // declares its histogram, anything else is read as plain text.
    const SpectrumFileInfo chosen = info;
    const int formats[3] = {dimension == 1 ? 2 : 0, dimension == 1 ? 5 : 6, dimension == 1 ? 0 : 4};
    int code = SpectrumCannotOpen;
    for (int format : formats) {
        SetSpectrumFormat(info, dimension, format);
        code = ReadSpectrumHeader(info, axes, header);
        if (code == 777) return code;
        const QString path = info.path;
        info = chosen;
        info.path = path;
        if (code == SpectrumCannotOpen) break;
    }
    return code;
}

namespace {

// The position of the suffix's '.' in the path, or -1 when the file name
// has no '.' after its first character.
int SuffixDot(const QString &path)
{
    // Only a dot inside the file name counts: "d.1/run" and ".spa" both give -1.
    const int nameStart = path.lastIndexOf('/') + 1;
    const int dot = path.lastIndexOf('.');
    return dot > nameStart ? dot : -1;
}

} // namespace

QString SearchOutputPath(const QString &input)
{
    const int dot = SuffixDot(input);
    return dot < 0 ? input + "_b" : input.left(dot) + "_b" + input.mid(dot);
}

// "a/run.spa" gives "a/run.bir" and "run.bir" gives "run_b.bir". The two paths can only be equal
// when the input has a suffix, so dot is valid in that branch.
QString SearchResultPath(const QString &input)
{
    const int dot = SuffixDot(input);
    QString result = (dot < 0 ? input : input.left(dot)) + ".bir";
    // An input that is itself a result file keeps its name apart.
    if (result == input) result = input.left(dot) + "_b.bir";
    return result;
}

// A window that overlaps the file is clipped to it. One lying wholly outside becomes the full
// range: with a file of 0 to 100, both 200 to 300 and -50 to -10 end as 0 to 100.
void FitSearchWindow(double &low, double &high, double fileLow, double fileHigh)
{
    low = std::max(fileLow, low);
    high = std::min(high, fileHigh);
    if (low > high) {
        low = fileLow;
        if (fileLow > high) high = fileHigh;
    }
}

namespace {

// The order must match the cell numbers and the Fields table. The limits given for Xmin, Xmax,
// Ymin and Ymax are not consulted by Accepts, which tests those cells against the spectrum's axes
// instead.
const SearchCellRule Rules[SearchCellCount] = {
    {"Xmin", false, false, -10000, 10000, false}, {"Xmax", false, false, -10000, 10000, false},
    {"Xsigma", false, false, 0, 1000, false},     {"Ymin", false, false, -10000, 10000, true},
    {"Ymax", false, false, -10000, 10000, true},  {"Ysigma", false, false, 0, 1000, true},
    {"minbipeak", true, true, 0, 100, true},      {"level", false, false, 0, 10000, false},
    {"sigave", false, false, 0, 1000, false},     {"piklev", false, false, 0, 1000, false},
    {"bi_step", true, true, 0, 100, true},        {"siglevel", false, false, 0, 1000, true},
    {"stepave", false, true, 0, 1000, true},      {"coefsi", false, false, 0, 1000, true},
};

// The upper limit of the spectrum with the tolerance of the max cells; the
// slack of 1e-12 lets the decimal text of the limit itself pass.
double UpperLimit(double fileHigh)
{
    // The factor moves the limit upward for either sign: 100 becomes about 100.001 and -100 about
    // -99.999.
    const double f = fileHigh > 0 ? 1.00001 : 0.99999;
    return fileHigh * f + 1e-12 * std::fabs(fileHigh);
}

// The max cells are compared with the minimum already in s, so the minimum of the same axis has to
// be stored first.
bool Accepts(int cell, double v, const SpectrumAxes &file, const BiSearchSettingsRecord &s)
{
    if (!std::isfinite(v)) return false;
    const SearchCellRule &r = Rules[cell];
    switch (cell) {
    case CellXmin:
        return file.xmin <= v && v <= file.xmax;
    case CellXmax:
        return v <= UpperLimit(file.xmax) && v >= s.xmin;
    case CellYmin:
        return file.ymin <= v * 1.00001 && v <= file.ymax * 1.00001;
    case CellYmax:
        return v <= UpperLimit(file.ymax) && v >= s.ymin;
    default:
        break;
    }
    // The table's range comes first, then a stricter test per cell: counts start at 1, siglevel is
    // held to 0 to 1, and the rest must be above 0, although their table limit is 0.
    if (v < r.low || v > r.high) return false;
    switch (cell) {
    case CellMinbipeak:
    case CellBiStep:
    case CellStepave:
        return v >= 1;
    case CellSiglevel:
        return v >= 0 && v <= 1;
    default:
        return v > 0;
    }
}

// The record's field of each cell: a real one, or else a whole one.
using R = BiSearchSettingsRecord;
// Exactly one of the two pointers is set in each entry; Store and SearchCellField test real to
// pick the type.
struct CellField
{
    double R::*real;
    int R::*whole;
};
const CellField Fields[SearchCellCount] = {
    {&R::xmin, nullptr},    {&R::xmax, nullptr},   {&R::xsigma, nullptr},    {&R::ymin, nullptr},
    {&R::ymax, nullptr},    {&R::ysigma, nullptr}, {nullptr, &R::minbipeak}, {&R::level, nullptr},
    {&R::sigave, nullptr},  {&R::piklev, nullptr}, {nullptr, &R::bi_step},   {&R::siglevel, nullptr},
    {nullptr, &R::stepave}, {&R::coefsi, nullptr},
};

void Store(int cell, double v, BiSearchSettingsRecord &s)
{
    const CellField &f = Fields[cell];
    if (f.real)
        s.*f.real = v;
    else
        s.*f.whole = int(v);
}

} // namespace

const SearchCellRule &SearchCellRuleOf(int cell)
{
    return Rules[cell];
}

// Text that is not a number reads as 0, which Accepts refuses for the counts and for the cells
// that must be positive.
double SearchCellValue(int cell, const QString &text)
{
    bool ok = false;
    if (Rules[cell].readAsInteger) {
        const int v = text.trimmed().toInt(&ok);
        return ok ? v : 0;
    }
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

double SearchCellField(int cell, const BiSearchSettingsRecord &s)
{
    const CellField &f = Fields[cell];
    return f.real ? s.*f.real : double(s.*f.whole);
}

// Returns the first refused cell, or -1 when all are stored. Cells before the refused one have
// already been written to s, so a caller that needs all or nothing should pass a copy.
int StoreSearchCells(const QString (&texts)[SearchCellCount], const SpectrumAxes &file,
                     BiSearchSettingsRecord &s)
{
    for (int cell = 0; cell < SearchCellCount; ++cell) {
        const double v = SearchCellValue(cell, texts[cell]);
        if (!Accepts(cell, v, file, s)) return cell;
        Store(cell, v, s);
    }
    return -1;
}
