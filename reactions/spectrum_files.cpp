/*
 * Writes a matrix of 16-bit counts as a text spectrum: a header, one line per nonzero cell and a
 * closing marker. WriteScaledSpectrum2D brings real values into the 16-bit range, fills the info
 * and header records and passes them to WriteAsciiSpectrumCounts, which does the file access and
 * whose return code it hands back.
 */
#include "reactions/spectrum_files.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

const char *const ElementTypeNames[4] = {"word", "long", "float", "double"};

// The text of a blank-padded field up to its first blank.
QString FieldText(const char *field, int size)
{
    // Cuts at the first blank, so "Ge left" gives "Ge"; the size bound serves fields filled to
    // their end without a terminator.
    QString s;
    for (int k = 0; k < size && field[k] != ' ' && field[k] != '\0'; ++k) s += QChar(field[k]);
    return s;
}

// The six header lines of a BRAL ASCII file.
void WriteSpaHeader(QTextStream &out, const SpectrumFileInfo &info, const SpectrumHeader &header)
{
    out << '"' << FieldText(header.name, 16);
    if (info.dimension == 2)
        out << "\" (" << header.nx << ' ' << header.ny << ")\n";
    else
        out << "\" (" << header.nx << ")\n";
    // Date "dd-Mon-yyyy" and time as month, day, time and year.
    const QString date = QString::fromLatin1(header.date, 11);
    const QString time = QString::fromLatin1(header.time, 8);
    out << "*** " << date.mid(3, 3) << ' ' << date.mid(0, 2) << ' ' << time << ' ' << date.mid(7, 4) << '\n';
    out << " 1\n";
    // A type outside the table is held at its ends: 7 is written as "double".
    const int type = std::clamp(info.elementType, 0, 3);
    out << QString::asprintf("%1d %s\n", info.dimension, ElementTypeNames[type]);
    out << "(\"" << FieldText(header.xTitle, 16);
    if (info.dimension == 2) out << "\" \"" << FieldText(header.yTitle, 16);
    out << "\")\n";
    out << QString(44, '-') << '\n';
}

} // namespace

SpectrumHeader::SpectrumHeader()
{
    std::memset(name, ' ', sizeof name);
    std::memset(date, ' ', sizeof date);
    std::memset(time, ' ', sizeof time);
    std::memset(xTitle, ' ', sizeof xTitle);
    std::memset(yTitle, ' ', sizeof yTitle);
}

int WriteAsciiSpectrumCounts(const SpectrumFileInfo &info, const uint16_t *values,
                             const SpectrumHeader &header, const SpectrumAxes *axes)
{
    // Refused before the file is opened, so an existing one is not truncated.
    if (info.format != 0) return -4;
    QFile file(info.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return -2;
    QTextStream out(&file);
    WriteSpaHeader(out, info, header);
    const int nx = axes ? axes->nx : header.nx;
    const int ny = axes ? axes->ny : header.ny;
    for (int i = 0; i < ny; ++i) {
        for (int j = 0; j < nx; ++j) {
            // Rows follow each other with x running fastest: for nx=4 the cell x=3, y=2 is
            // values[11], written as (3 2).
            const uint16_t v = values[size_t(i) * size_t(nx) + size_t(j)];
            if (v != 0) out << '(' << j << ' ' << i << ") " << v << '\n';
        }
    }
    out << "(-1 -1) -1\n";
    // Buffered text leaves the stream here, so the status has to be read afterwards to notice a
    // failed write.
    out.flush();
    return out.status() == QTextStream::Ok ? 777 : -2;
}

int WriteScaledSpectrum2D(const QString &path, int format, const double *values, int nx, int ny, double low,
                          double high, bool rescale)
{
    SpectrumFileInfo info;
    info.format = format;
    info.path = path;
    info.binary = format >= 1 && format <= 3 ? 1 : 0;
    info.formatCode = format + (info.binary ? 1200 : 200);
    SpectrumHeader header;
    header.nx = nx;
    header.ny = ny;
    header.xmin = header.ymin = int32_t(low);
    header.xmax = header.ymax = int32_t(high);
    const size_t count = size_t(std::max(nx, 0)) * size_t(std::max(ny, 0));
    double offset = 0, factor = 1;
    if (rescale) {
        double hi = 0, lo = 0;
        bool positive = false;
        for (size_t k = 0; k < count; ++k) {
            hi = std::max(hi, values[k]);
            if (values[k] > 0 && (!positive || values[k] < lo)) {
                lo = values[k];
                positive = true;
            }
        }
        // An offset just below lo keeps the smallest value slightly above zero: lo=1, hi=2 gives
        // the factor 32763.7 and the count 3. Over a wide range that count truncates to 0 and the
        // cell is not written.
        offset = positive ? 0.9999 * lo : 0;
        if (hi == 0) hi = 1;
        // When all positive values are equal, lo + 1 replaces hi to keep a usable width: values of
        // 5 give 32767 / 1.0005 and counts of 16.
        factor = 32767 / ((lo >= hi ? lo + 1 : hi) - offset);
    }
    std::vector<uint16_t> counts(count, 0);
    for (size_t k = 0; k < count; ++k) {
        // Zero, negative and NaN contents keep the count 0.
        if (!(values[k] > 0)) continue;
        // Contents beyond the 16-bit range are held at its top instead of wrapping.
        const double c = std::trunc((values[k] - offset) * factor);
        counts[k] = uint16_t(std::clamp(c, 0.0, 65535.0));
    }
    return WriteAsciiSpectrumCounts(info, counts.data(), header, nullptr);
}
