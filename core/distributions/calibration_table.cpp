#include "core/distributions/calibration_table.h"

#include "core/distributions/math_helpers.h"
#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"

#include <QFile>

#include <cmath>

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
    int ncol = 0, nrow = 0;
    if (!ParseHeader(line.constData(), ncol, nrow)) return bad();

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

bool CalibrationTable::ParseHeader(const char *line, int &ncol, int &nrow)
{
    int32_t c = 0, r = 0;
    const char *at = line && *line ? ReadIntToken(c, line) : nullptr;
    if (at) ReadIntToken(r, at);
    const bool good = at && c >= 2 && c <= MaxColumns && r >= 2 && r <= MaxRows;
    ncol = good ? c : 0;
    nrow = good ? r : 0;
    return good;
}

int CalibrationTable::ReadHeader(const QString &path, int &ncol, int &nrow)
{
    ncol = nrow = 0;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return Absent;
    const QByteArray line = file.readLine();
    return ParseHeader(line.constData(), ncol, nrow) ? Loaded : BadFormat;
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

double CalibrationTable::CalibratedValue(int xColumn, int yColumn, double x) const
{
    const double y = Interpolate(xColumn, yColumn, std::fabs(x));
    return x < 0 ? -y : y;
}
