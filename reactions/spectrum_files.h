// The description of a spectrum file and the general writers of
// two-dimensional spectra. The reaction code writes its diagnostic intensity
// maps with WriteScaledSpectrum2D; every reader and writer of the spectrum
// formats, these included, is defined with the peak search's formats in
// files/spectra/spectrum_files.cpp (files/spectra/spectrum_files.h declares
// the rest). The declarations stay here so that the reaction layer can write
// its maps without including a layer above it.
#pragma once

#include <QString>

#include <cstdint>

class QObject;

// The description of one spectrum file.
struct SpectrumFileInfo
{
    QString name, xTitle, yTitle;
    int32_t format = 0;      // position in the format list of its dimension (0: BRAL ASCII for 2-D)
    int32_t elementType = 0; // 0 word, 1 long, 2 float, 3 double
    int32_t dimension = 2;
    int32_t binary = 0;
    int32_t formatCode = 200; // 1000 binary + 100 dimension + 10 element type + format
    int32_t elementSize = 2;
    int32_t status = -2; // 777 once a header was read
    QString path;
};

// The channel grid of a spectrum.
struct SpectrumAxes
{
    uint16_t nx = 0, ny = 0;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

// The descriptive header; text fields are blank-padded.
struct SpectrumHeader
{
    char name[16];
    char date[11]; // dd-Mon-yyyy
    char time[8];  // hh:mm:ss
    int32_t nx = 0, ny = 0;
    int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    char xTitle[16];
    char yTitle[16];

    SpectrumHeader();
};

// Write nx * ny channels (channel (x, y) at index y nx + x) as a
// two-dimensional spectrum in format 0 (BRAL ASCII: "(x y) content" lines and
// the end mark) or 4 and 5 (ASCII text: three header lines, then "x y
// content" with the coordinates of the grid). The grid is the axes' when
// given, else the header's integer copies. The counts writer leaves out
// empty channels, the values writer values <= 0. Answers 777; -2 when the file
// cannot be written (the message "Opening error!" over dialog when one is
// given; an old file stays as it was); -4 for any other format, with the
// message "Error spectr format for ASCII-writing!".
int WriteAsciiSpectrumCounts(QObject *dialog, const SpectrumFileInfo &info, const uint16_t *values,
                             const SpectrumHeader &header, const SpectrumAxes *axes);
int WriteAsciiSpectrumValues(QObject *dialog, const SpectrumFileInfo &info, const float *values,
                             const SpectrumHeader &header, const SpectrumAxes *axes);

// Writes nx * ny doubles as a two-dimensional spectrum with both axes from
// low to high (whole numbers). Values <= 0 give 0; without rescale the
// contents are the whole parts of the values, with rescale they are mapped
// onto 0..32767 above 0.9999 of the smallest positive value. Returns the
// counts writer's code (without a dialog: no message when the file cannot be
// created).
int WriteScaledSpectrum2D(const QString &path, int format, const double *values, int nx, int ny, double low,
                          double high, bool rescale);
