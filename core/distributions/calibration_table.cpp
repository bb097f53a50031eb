#include "core/distributions/calibration_table.h"

#include "core/distributions/math_helpers.h"
#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"

#include <QFile>

void CalibrationTable::Clear()
{
    columns.clear();
    rows = 0;
    status = None;
}

int CalibrationTable::Load(const QString &storedName, const QString &folder)
{
    Clear();
    path.clear();
    if (storedName.isEmpty()) return Loaded;
    path = storedName;
    MakeAbsolutePath(path, folder);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return Absent;

    auto bad = [this] {
        Clear();
        status = Rejected;
        return BadFormat;
    };
    // Whole lines: a long comment never spills into the next point.
    QByteArray line = file.readLine();
    if (line.isEmpty()) return bad();
    int32_t ncol = 0, nrow = 0;
    const char *at = ReadIntToken(ncol, line.constData());
    if (!at || ncol < 2 || ncol > MaxColumns) return bad();
    ReadIntToken(nrow, at);
    if (nrow < 2 || nrow > MaxRows) return bad();

    std::vector<std::vector<double>> table(static_cast<size_t>(ncol));
    for (int r = 0; r < nrow; ++r) {
        if (file.atEnd()) return bad();
        line = file.readLine();
        const char *p = line.constData();
        for (int j = 0; j < ncol; ++j) {
            // The line ended right after the previous value.
            if (!p) return bad();
            double v = -777;
            p = ReadDoubleToken(v, p);
            table[size_t(j)].push_back(v);
        }
    }
    columns = std::move(table);
    rows = nrow;
    status = ncol == 2 ? TwoColumns : ThreeColumns;
    return Loaded;
}

double CalibrationTable::Interpolate(int xColumn, int yColumn, double x) const
{
    if (!HasTable() || xColumn < 0 || yColumn < 0 || xColumn >= Columns() || yColumn >= Columns()) return 0;
    const std::vector<double> &X = columns[size_t(xColumn)];
    const std::vector<double> &Y = columns[size_t(yColumn)];
    const int n = rows;
    auto line = [&](int a, int b) { return InterpolateLinear(X[a], Y[a], X[b], Y[b], x); };
    if (x < X[0]) return line(0, 1);
    for (int i = 1; i < n; ++i) {
        if (X[i] > x) {
            if (i == 1) return line(0, 1);
            return InterpolateQuadratic(X[i - 2], Y[i - 2], X[i - 1], Y[i - 1], X[i], Y[i], x);
        }
    }
    return line(n - 2, n - 1);
}
