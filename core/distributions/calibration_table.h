// Calibration tables of magnets (".cal" files): the current of a power
// supply against the field it gives, read by the block editors and looked up
// in both directions.
//
// File layout: a header line "ncol nrow" (both at least 2), then one point
// per line with ncol numbers (current in A, field from the NMR probe in T,
// optionally the set field and further columns, kept but not used). Numbers
// are separated as the tokens of text_tokens.h; text after the ncol-th number
// of a point line is a comment. A value that is no finite number, a missing
// value, a repeated current or a field that does not rise with the current
// refuse the file (Problem() names the line); the points may be listed
// downwards and are kept in rising order.
// Lines are read whole, however long their comments.
#pragma once

#include <QString>
#include <vector>

class CalibrationTable
{
public:
    // Results of Load.
    enum Result { Loaded = 1, Absent = -1, BadFormat = -2 };
    // Status: no table (no name, file absent, not read yet), the last file
    // rejected, a two-column table, a table of three or more columns.
    enum Status { None = 0, Rejected = 1, TwoColumns = 2, ThreeColumns = 3 };
    // Headers beyond these bounds are refused as a bad format before
    // anything is allocated.
    static constexpr int MaxColumns = 64;
    static constexpr int MaxRows = 100000;

    // Reads the file named as a block stores it: a name without a folder
    // (no '/' at its start, no drive colon, no "//") is looked for in folder.
    // An empty name clears the table and counts as Loaded. After any failure
    // the table is empty; Path() is the resolved path of the last attempt.
    int Load(const QString &storedName, const QString &folder);
    void Clear();

    // The header line "ncol nrow": the first integer, followed by a
    // separator, and the second, both from 2 to their bounds. False (and
    // both 0) otherwise.
    static bool ParseHeader(const char *line, int &ncol, int &nrow);
    // Why line is no header (which count is missing or out of its bounds);
    // empty for a header.
    static QString HeaderProblem(const char *line);
    // Only the header of the file at path (absolute): Loaded with the two
    // counts, Absent when it cannot be opened, BadFormat when its first
    // line is no header (problem, when given, then names the line and why).
    static int ReadHeader(const QString &path, int &ncol, int &nrow, QString *problem = nullptr);

    int GetStatus() const { return status; }
    bool HasTable() const { return status == TwoColumns || status == ThreeColumns; }
    int Rows() const { return rows; }
    int Columns() const { return int(columns.size()); }
    double Value(int column, int row) const { return columns[size_t(column)][size_t(row)]; }
    const QString &Path() const { return path; }
    // Why the last file was refused (the line and its fault); empty otherwise.
    const QString &Problem() const { return problem; }

    // The value of column yColumn at the value x of column xColumn: below
    // the second point the line through the first two, between inner points
    // the parabola through the two points below x and the one above it, from
    // the last point on the line through the last two. 0 without a table or
    // for a column the table does not have.
    double Interpolate(int xColumn, int yColumn, double x) const;
    // Interpolate at |x| with the sign of x put back: a magnet run with the
    // reversed current gives the reversed field. 0 without a table.
    double CalibratedValue(int xColumn, int yColumn, double x) const;

private:
    std::vector<std::vector<double>> columns;
    int rows = 0;
    int status = None;
    QString path;
    QString problem;
};
