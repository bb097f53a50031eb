// Two-dimensional spectra written as BRAL ASCII text files (".spa"): a header
// of six lines, then one line "(x y) content" per non-empty channel and the
// end mark "(-1 -1) -1". The reaction code writes its diagnostic maps with
// WriteScaledSpectrum2D; the peak search reads the same files.
#pragma once

#include <QString>

#include <cstdint>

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

// Writes nx * ny 16-bit counts (channel (x, y) at index y nx + x) as a
// two-dimensional spectrum: 777, -2 when the file cannot be created, -4 for
// a format that is not written here (only 0, BRAL ASCII).
int WriteAsciiSpectrumCounts(const SpectrumFileInfo &info, const uint16_t *values,
                             const SpectrumHeader &header, const SpectrumAxes *axes);

// Writes nx * ny doubles as a two-dimensional spectrum with both axes from
// low to high (whole numbers). Values <= 0 give 0; without rescale the
// contents are the whole parts of the values, with rescale they are mapped
// onto 0..32767 above 0.9999 of the smallest positive value. Returns the
// writer's code.
int WriteScaledSpectrum2D(const QString &path, int format, const double *values, int nx, int ny, double low,
                          double high, bool rescale);
