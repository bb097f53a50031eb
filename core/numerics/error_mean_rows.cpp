#include "core/numerics/error_mean_rows.h"

#include "core/distributions/text_tokens.h"
#include "core/value_checks.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double Missing = -777.0;
const NumberRange ErrorMeanValueRange{-ErrorMeanValueLimit, ErrorMeanValueLimit};
} // namespace

int ReadErrorMeanLine(const char *line, double values[4])
{
    for (int i = 0; i < 4; ++i) values[i] = Missing;
    if (line[0] == '!') return -1;
    int count = 0;
    const char *position = line;
    while (count < 4 && position) {
        const char *token = NextToken(position);
        double x = Missing;
        const TokenNumber read = ReadNumberToken(position, x, ErrorMeanValueRange);
        if (read == TokenNumber::Missing) break;
        if (read == TokenNumber::Refused) {
            // A word ends the numbers (a comment follows); a number out of
            // range (NaN, infinity, beyond 1e30) refuses the line.
            char *stop = nullptr;
            StrtodC(token, &stop);
            if (stop != token) return -2;
            break;
        }
        // -777 itself ends the numbers, as a missing value.
        if (x == Missing) break;
        values[count++] = x;
    }
    return count;
}

int ReadErrorMeanRows(QIODevice &device, int format, std::vector<ErrorMeanRow> &rows, int *columns)
{
    rows.clear();
    int widest = 0;
    char buffer[1000];
    int lineNumber = 0;
    int offered = 0; // lines that begin with a number
    int beyond = 0;  // rows after the first ErrorMeanMaxRows
    for (;;) {
        const qint64 n = device.readLine(buffer, sizeof buffer);
        if (n <= 0) break;
        ++lineNumber;
        // A NUL inside the piece ends its text, as it would for any C reader.
        double v[4];
        const int count = ReadErrorMeanLine(buffer, v);
        if (count == -1) continue; // a comment
        // A line meant as a row (it begins with a number) is counted: one
        // that cannot be used is named, and the rows left out are said.
        const bool record = StartsWithNumber(buffer);
        if (record) ++offered;
        if (count == -2) {
            RefuseLine(lineNumber, QByteArray(buffer),
                       "a value is no number from -1e30 to 1e30 (weights and errors from 0); skipped");
            continue;
        }
        if (count < 2) {
            if (record)
                RefuseLine(lineNumber, QByteArray(buffer),
                           "fewer than two numbers before a word or -777 (no value); skipped");
            continue;
        }
        if (int(rows.size()) >= ErrorMeanMaxRows) {
            ++beyond;
            continue;
        }
        ErrorMeanRow row{};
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
        if (row[1] < 0 || row[2] < 0 || row[3] < 0) {
            RefuseLine(lineNumber, QByteArray(buffer), "a weight or an error is negative; skipped");
            continue;
        }
        widest = std::max(widest, count);
        rows.push_back(row);
    }
    const int used = int(rows.size());
    if (offered > used) {
        QString reason = QString("%1 of the %2 rows read are used, %3 left out")
                             .arg(used)
                             .arg(offered)
                             .arg(offered - used);
        if (beyond > 0)
            reason += QString(" (%1 of them after the first %2 rows, the most the calculation takes)")
                          .arg(beyond)
                          .arg(ErrorMeanMaxRows);
        RefuseFile(reason);
    }
    if (columns) *columns = widest;
    return used;
}
