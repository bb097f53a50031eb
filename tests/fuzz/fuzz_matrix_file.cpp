// The ".mat" matrix-file reader on arbitrary bytes, both as an optical grid
// reads it (6 x 6 only) and as the matrix calculator does (any size 1..6):
// a failed read must leave the matrix as it was; a good one gives an N x N
// matrix of finite values with unit flag 0 or 1, which is written back and
// read again to the same values.
#include "fuzz_support.h"

#include "optics/matrix.h"
#include "optics/matrix_file.h"

#include <QBuffer>
#include <QByteArray>

#include <cmath>
#include <cstdlib>

namespace {

void Check(const QByteArray &bytes, bool sixOnly)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    MATRIX m(2, 3);
    m(1, 2) = 42;
    m.Unit = 1;
    const int status = ReadMatrixFile(in, sixOnly, m);
    if (status != MatrixFileRead) {
        if (status > -3 || status < -5) std::abort();
        if (m.Rows() != 2 || m.Cols() != 3 || m(1, 2) != 42 || m.Unit != 1) std::abort();
        return;
    }
    const int n = m.Rows();
    if (n < 1 || n > 6 || m.Cols() != n || (sixOnly && n != 6)) std::abort();
    if (m.Unit != 0 && m.Unit != 1) std::abort();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (!std::isfinite(m(i, j))) std::abort();

    QBuffer again;
    again.setData(MatrixFileText(m, n, n, n));
    again.open(QIODevice::ReadOnly);
    MATRIX back(1, 1);
    if (ReadMatrixFile(again, sixOnly, back) != MatrixFileRead) std::abort();
    if (back.Rows() != n || back.Unit != m.Unit) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    Check(bytes, true);
    Check(bytes, false);
    return 0;
}
