// What the peak-search window decides without widgets: the spectrum formats
// offered by its file dialogs and the description fields each sets, the
// header read of a chosen input, the names of the output spectrum and the
// result file, the search window fitted into a spectrum, and the checks of
// the parameter cells.
#pragma once

#include "files/spectra/bi_settings.h"
#include "files/spectra/spectrum_files.h"

#include <QString>
#include <QStringList>

// The name filters of the file dialogs; a filter's position is the format.
extern const QStringList SpectrumFilters1D; // seven filters
extern const QStringList SpectrumFilters2D; // eight filters
const QStringList &SpectrumFilters(int dimension);

// True for "All files (*.*)" of the dimension.
bool IsAllFilesFormat(int dimension, int format);

// Sets the format, element type, dimension, binary flag, format code and
// element size for the chosen filter. "All files" keeps the element type.
void SetSpectrumFormat(SpectrumFileInfo &info, int dimension, int format);

// "I*2", "I*4", "F*4", "D*8"; "?" for an unknown type.
QString ElementTypeShortName(int type);

// Reads the header of a chosen input file. "All files" reads the file in its
// own format: a BRAL ASCII header, else a ROOT macro, else plain text of the
// info's dimension (the info takes the format that read it). 777 when a
// header was read; otherwise the reader's code, also for "All files" when no
// format reads the file.
int ReadChosenSpectrumHeader(SpectrumFileInfo &info, SpectrumAxes &axes, SpectrumHeader &header);

// The output spectrum and result file of an input: "_b" before the suffix of
// the file name (appended when the name has no '.' after its first
// character), and the suffix replaced by "bir" (".bir" appended). Neither
// ever names the input file.
QString SearchOutputPath(const QString &input);
QString SearchResultPath(const QString &input);

// Fits [low, high] into the spectrum's [fileLow, fileHigh]: low := max,
// high := min; when low then lies above high, low := fileLow, and when also
// fileLow lies above high, high := fileHigh.
void FitSearchWindow(double &low, double &high, double fileLow, double fileHigh);

// The fourteen parameter cells in the order they are checked.
enum SearchCell {
    CellXmin,
    CellXmax,
    CellXsigma,
    CellYmin,
    CellYmax,
    CellYsigma,
    CellMinbipeak,
    CellLevel,
    CellSigave,
    CellPiklev,
    CellBiStep,
    CellSiglevel,
    CellStepave,
    CellCoefsi,
    SearchCellCount
};

struct SearchCellRule
{
    const char *name;  // as the error message names it
    bool integerCheck; // an integer validator (else a real one with 4 decimals)
    bool readAsInteger;
    double low, high; // the validator's range
    bool twoDOnly;    // enabled only for a two-dimensional input
};
const SearchCellRule &SearchCellRuleOf(int cell);

// The value of a cell text: a text that is no number reads as 0, an integer
// cell's text that is no whole number too.
double SearchCellValue(int cell, const QString &text);
// The cell's value in the record, as a number.
double SearchCellField(int cell, const BiSearchSettingsRecord &s);

// Checks the cells in order against the spectrum's limits and stores each
// value that passes at once. Returns the first cell that fails (the fields
// after it keep their values), or -1 when all passed.
int StoreSearchCells(const QString (&texts)[SearchCellCount], const SpectrumAxes &file,
                     BiSearchSettingsRecord &s);
