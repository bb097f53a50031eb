#include "core/numerics/error_mean_rows.h"

#include "core/distributions/text_tokens.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double Missing = -777.0;
} // namespace

int ReadErrorMeanLine(const char *line, double values[4])
{
    for (int i = 0; i < 4; ++i) values[i] = Missing;
    if (line[0] == '!') return -1;
    int count = 0;
    const char *position = line;
    while (count < 4 && position) {
        double x = Missing;
        position = ReadDoubleToken(x, position);
        // A number beyond the double range ends the line as a word does.
        if (x == Missing || !std::isfinite(x)) break;
        values[count++] = x;
    }
    return count;
}

int ReadErrorMeanRows(QIODevice &device, int format, std::vector<ErrorMeanRow> &rows, int *columns)
{
    rows.clear();
    int widest = 0;
    char buffer[1000];
    for (;;) {
        const qint64 n = device.readLine(buffer, sizeof buffer);
        if (n <= 0) break;
        // A NUL inside the piece ends its text, as it would for any C reader.
        double v[4];
        const int count = ReadErrorMeanLine(buffer, v);
        if (count < 2 || int(rows.size()) >= ErrorMeanMaxRows) continue;
        ErrorMeanRow row{};
        widest = std::max(widest, count);
        auto take = [&](int slot) { return v[slot] == Missing ? 0.0 : v[slot]; };
        row[0] = take(0);
        if (format == 1) {
            row[2] = take(1);
            row[1] = take(2);
            row[3] = take(3);
        } else {
            row[1] = take(1);
            row[3] = take(2);
        }
        rows.push_back(row);
    }
    if (columns) *columns = widest;
    return int(rows.size());
}
