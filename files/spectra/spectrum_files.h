// Spectrum files of the peak search: the header readers of every text
// format, the readers of one- and two-dimensional data and the writers of the
// search's model spectra. The description, grid and header types and the
// general two-dimensional writers are declared in reactions/spectrum_files.h.
//
// Formats by dimension (the position in the file dialogs' filter lists):
//   1-D: 0, 1 ASCII text (.txt, .dat), 2 BRAL ASCII (.spa), 3 BRAL binary
//        (.spc), 4 GANIL (.1d), 5 ROOT macro TH1F (.root), 6 all files;
//   2-D: 0 BRAL ASCII (.spa), 1 BRAL binary (.spc), 2 SURPHER (.grd),
//        3 GANIL (.2d), 4, 5 ASCII text (.txt, .dat), 6 ROOT macro TH2F
//        (.root), 7 all files.
// The binary formats are not read or written. Readers and writers answer 777
// on success and a negative code on failure.
#pragma once

#include "reactions/spectrum_files.h"

#include <QString>

#include <cstdint>
#include <functional>

class QObject;
class QIODevice;

// The grid and header of the last input header read, and its channel widths.
extern SpectrumAxes InputSpectrumAxes;
extern SpectrumHeader InputSpectrumHeader;
extern double XBinWidth;
extern double YBinWidth;

// The title of the message boxes of the spectrum files and the search.
extern const char *const SpectrumMessageTitle;

// The header codes besides 777.
enum SpectrumHeaderCode : int {
    SpectrumBinaryNoReader = 1, // BRAL binary: no reader
    SpectrumTooFewChannels =
        -1, // fewer than 2 channels (text, ROOT), none (BRAL ASCII), or equal coordinates
    SpectrumCannotOpen = -2,
    SpaNoName = -3,
    SpaNoCounts = -4,
    SpaDimensionMismatch = -5,
    SpaNoBlankAfterDimension = -6,
    SpaUnknownElementType = -7,
    RootNoDeclaration = -9,
    RootNoName = -10,
    RootNoTitle = -11,
    RootNoCount = -12,
    RootNoLimit = -13,
    RootEdgesReversed = -14,
};

// True for the binary formats of the info's dimension.
bool IsBinarySpectrumFormat(int dimension, int format);
// True for the ROOT-macro format of the info's dimension.
bool IsRootSpectrumFormat(int dimension, int format);

// Reads the header of the info's file by its format and dimension into axes
// and header and sets XBinWidth and YBinWidth; a BRAL ASCII header also sets
// the info's dimension, format and element type. No message. "All files"
// reads nothing and answers 777; BRAL binary answers 1 and GANIL and SURPHER
// the info's status (the dialog refuses the binary formats).
int ReadSpectrumHeader(SpectrumFileInfo &info, SpectrumAxes &axes, SpectrumHeader &header);
int ReadSpaHeader(SpectrumFileInfo &info, SpectrumAxes &axes, SpectrumHeader &header);

// One-dimensional data: coordinates and contents of the axes' nx channels.
// 777; -2 when the file cannot be read ("Reading error!" over dialog); -4 for
// a BRAL ASCII file without its dashed line.
int ReadAsciiSpectrum1D(QObject *dialog, const SpectrumFileInfo &info, float *x, float *y,
                        const SpectrumAxes &axes);
// Two-dimensional data into nx * ny channels (channel (x, y) at y nx + x).
// Contents are held to 0..32767 (ROOT contents to 0..32000). 777; -2 when the
// file cannot be read ("Reading error!"); -4 for a format that is not a
// two-dimensional text format ("Error spectr format for ASCII-reading!").
int ReadAsciiSpectrum2D(QObject *dialog, const SpectrumFileInfo &info, uint16_t *values,
                        const SpectrumAxes &axes);

// The binary formats: no header, row reader or writer. The header reader
// answers 1, the row reader and writer transfer nothing and answer 0.
int ReadBinarySpectrumHeader(SpectrumFileInfo &info);
int ReadBinarySpectrumRow(const SpectrumFileInfo &info, float *row, int count);
int WriteBinarySpectrumRow(const SpectrumFileInfo &info, const float *row, int count);

// The hook called before a header is filled or written (does nothing).
void PrepareSpectrumHeader(SpectrumHeader &header, const SpectrumFileInfo &info);

// The six BRAL ASCII header lines and the three ASCII text header lines
// (grid from the axes when given, else from the header's integer copies).
void WriteSpaHeader(QIODevice &file, const SpectrumFileInfo &info, const SpectrumHeader &header);
int WriteSpectrumHeader(QIODevice &file, const SpectrumHeader &header, const SpectrumAxes *axes);

// Text helpers: the text between the first c1 and the next c2 (false when
// either is missing); the number of commas, tabs and parentheses replaced by
// blanks.
bool CopyBetween(const char *text, char c1, char c2, QByteArray &destination);
int BlankSeparators(char *text);

// The model spectrum of a one-dimensional search: coordinates and values of
// the header's nx channels, in the output info's format. 777; -2 when the
// file cannot be written ("Reading error!" over dialog); -4 for a binary or
// unknown format (nothing written).
int WriteSearchOutput1D(QObject *dialog, const SpectrumFileInfo &output, const SpectrumHeader &header,
                        const float *x, const float *values);

// The model spectrum of a two-dimensional search over the window of nxw x
// nyw channels from channel (ix0, iy0): rowValues fills the nxw values of
// window row i. 1; 0 when the file cannot be written or the format is not
// written (binary, unknown). No message.
int WriteSearchOutput2D(const SpectrumFileInfo &output, const SpectrumHeader &header, int ix0, int iy0,
                        int nxw, int nyw, const std::function<void(int, float *)> &rowValues);
