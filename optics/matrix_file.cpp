#include "optics/matrix_file.h"

#include "core/distributions/text_tokens.h"
#include "optics/matrix.h"

#include <QIODevice>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// One line of at most 199 characters, NUL-terminated; false at the end.
bool NextLine(QIODevice &file, QByteArray &line)
{
    if (file.atEnd()) return false;
    line = file.readLine(200);
    return true;
}

// The next number token of the line into value; false when the line has no
// further token, or the token is a word or not a finite number.
bool ReadNumber(const char *&position, bool &ended, double &value)
{
    if (ended) return false;
    const char *start = NextToken(position);
    if (!start) return false;
    if (*start >= 'B' && *start <= 'y') return false;
    position = ReadDoubleToken(value, start);
    ended = position == nullptr;
    return std::isfinite(value);
}

} // namespace

QByteArray MatrixFileText(const MATRIX &matrix, int rows, int cols, int size)
{
    QString text = QString::asprintf("%d %d \n", size, matrix.Unit);
    for (int i = 0; i < rows && i < matrix.Rows(); ++i) {
        for (int j = 0; j < cols && j < matrix.Cols(); ++j) {
            const double v = matrix(i, j);
            // The choice is made on the value itself, before rounding.
            text += std::fabs(v) < 100 ? QString::asprintf("%.6f ", v) : QString::asprintf("%.5e ", v);
        }
        text += " \n";
    }
    return text.toLatin1();
}

int ReadMatrixFile(QIODevice &file, bool sixOnly, MATRIX &out, int *badRow)
{
    QByteArray line;
    int32_t n = -777;
    int32_t unit = -777;
    if (NextLine(file, line)) {
        const char *p = ReadIntToken(n, line.constData());
        if (p) ReadIntToken(unit, p);
    }
    if (n < 1 || n > 6) return MatrixFileWrongSize;
    if (sixOnly && n != 6) return MatrixFileNotOptical;
    if (unit == -777) unit = 0;
    if (unit != 0 && unit != 1) {
        if (badRow) *badRow = 0;
        return MatrixFileBadFormat;
    }

    std::vector<double> values(static_cast<size_t>(n) * n);
    for (int i = 0; i < n; ++i) {
        if (!NextLine(file, line)) {
            if (badRow) *badRow = i + 1;
            return MatrixFileBadFormat;
        }
        const char *p = line.constData();
        bool ended = false;
        for (int j = 0; j < n; ++j)
            if (!ReadNumber(p, ended, values[static_cast<size_t>(i) * n + j])) {
                if (badRow) *badRow = i + 1;
                return MatrixFileBadFormat;
            }
    }

    // The whole file was read: only now does the matrix change.
    MATRIX read(n, n);
    read.Unit = unit;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) read(i, j) = values[static_cast<size_t>(i) * n + j];
    out.Assign(read);
    return MatrixFileRead;
}
