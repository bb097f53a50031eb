#include "core/distributions/calibration_table.h"

#include "core/distributions/math_helpers.h"
#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"

#include "core/value_checks.h"
#include "core/value_quotes.h"

#include <QFile>

#include <algorithm>

#include <cmath>

namespace {
// "Line n "text": why." (the text left out when empty; the line too when n is 0).
QString LineProblem(int lineNumber, const QByteArray &text, const QString &why)
{
    if (lineNumber <= 0) return why + ".";
    if (text.isEmpty()) return QString("Line %1: %2.").arg(lineNumber).arg(why);
    return QString("Line %1 \"%2\": %3.")
        .arg(lineNumber)
        .arg(QuotedValue(text.constData(), text.size(), QuotedLineCharacters), why);
}
} // namespace

void CalibrationTable::Clear()
{
    columns.clear();
    rows = 0;
    status = None;
    problem.clear();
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

    auto bad = [this](int lineNumber, const QByteArray &text, const QString &why) {
        Clear();
        status = Rejected;
        problem = LineProblem(lineNumber, text, why);
        return BadFormat;
    };
    // Whole lines, not pieces of a fixed buffer: the rest of a long comment
    // would otherwise be read as the next point, and every point after it
    // would shift by one line (a corrupted table).
    QByteArray line = file.readLine();
    int ncol = 0, nrow = 0;
    if (!ParseHeader(line.constData(), ncol, nrow)) return bad(1, line, HeaderProblem(line.constData()));

    std::vector<std::vector<double>> table(static_cast<size_t>(ncol));
    for (int r = 0; r < nrow; ++r) {
        if (file.atEnd())
            return bad(0, {}, QString("The file ends after %1 of its %2 points").arg(r).arg(nrow));
        line = file.readLine();
        const char *p = line.constData();
        for (int j = 0; j < ncol; ++j) {
            double v = 0;
            // A word, a value that is no finite number or a value missing
            // after a trailing separator is refused with its line rather than
            // taken as the mark -777: a point at -777 A or -777 T would bend
            // the lookup through it, e.g. 100 nan between (0 0) and (200 1.8)
            // gives -582 at 150 A instead of 1.425.
            const TokenNumber read = ReadNumberToken(p, v);
            if (read == TokenNumber::Missing)
                return bad(r + 2, line, QString("%1 numbers expected").arg(ncol));
            if (read == TokenNumber::Refused)
                return bad(r + 2, line, QString("value %1 is not a finite number").arg(j + 1));
            table[size_t(j)].push_back(v);
        }
    }
    // The points in the order of the current. The lookup takes the first
    // point above x, so a table written from the highest current down would
    // be read as the straight line through its first two points at every
    // current (a wrong field); sorted, it reads as the same table upwards.
    std::vector<size_t> order(static_cast<size_t>(nrow));
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return table[0][a] < table[0][b]; });
    for (std::vector<double> &column : table) {
        std::vector<double> sorted(column.size());
        for (size_t i = 0; i < order.size(); ++i) sorted[i] = column[order[i]];
        column = std::move(sorted);
    }
    // The lookup runs both ways, current to field and field to current: a
    // repeated current divides by zero in the parabola through it, and a
    // field that falls while the current rises gives two currents for one
    // field, so the field-to-current lookup would return a wrong one. Both
    // columns must rise strictly.
    for (int c = 0; c < 2; ++c)
        for (int r = 1; r < nrow; ++r)
            if (!(table[size_t(c)][size_t(r)] > table[size_t(c)][size_t(r - 1)]))
                return bad(int(order[size_t(r)]) + 2, {},
                           c == 0 ? QString("the current %1 A is listed twice").arg(table[0][size_t(r)])
                                  : QString("the field %1 does not rise above %2, the field of the point "
                                            "before in current")
                                        .arg(table[1][size_t(r)])
                                        .arg(table[1][size_t(r - 1)]));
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

QString CalibrationTable::HeaderProblem(const char *line)
{
    int32_t c = -777, r = -777;
    const char *at = line && *line ? ReadIntToken(c, line) : nullptr;
    if (at) ReadIntToken(r, at);
    const QString bounds = QString("the first line must hold the numbers of columns (2 to %1) and rows (2 to %2)")
                               .arg(MaxColumns)
                               .arg(MaxRows);
    if (c == -777) return bounds;
    if (c < 2 || c > MaxColumns) return QString("%1; it gives %2 columns").arg(bounds).arg(c);
    if (r == -777) return QString("%1; the number of rows is missing").arg(bounds);
    if (r < 2 || r > MaxRows) return QString("%1; it gives %2 rows").arg(bounds).arg(r);
    return QString();
}

int CalibrationTable::ReadHeader(const QString &path, int &ncol, int &nrow, QString *problem)
{
    ncol = nrow = 0;
    if (problem) problem->clear();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return Absent;
    const QByteArray line = file.readLine();
    if (ParseHeader(line.constData(), ncol, nrow)) return Loaded;
    if (problem) *problem = LineProblem(1, line, HeaderProblem(line.constData()));
    return BadFormat;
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
