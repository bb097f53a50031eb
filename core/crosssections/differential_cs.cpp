/*
 * Reads an angular table of cross sections from text, extends it to the full 0 to 180 degrees and
 * integrates it to a total. Load fills dOmega and then calls ComputeAngular, which derives dTheta
 * and total from it; AngularDistribution rebuilds dTheta when it is missing. The tables and texts
 * are owned through raw pointers, so both copying and loading release the old ones first.
 */
#include "core/crosssections/differential_cs.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/state/globals.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

DiffCS::DiffCS(const DiffCS &other)
{
    CopyFrom(other);
}

DiffCS &DiffCS::operator=(const DiffCS &other)
{
    if (&other != this) CopyFrom(other);
    return *this;
}

DiffCS::~DiffCS()
{
    Release();
}

void DiffCS::Release()
{
    delete dOmega;
    dOmega = nullptr;
    delete dTheta;
    dTheta = nullptr;
    delete[] fileName;
    fileName = nullptr;
    delete[] comment;
    comment = nullptr;
}

// dTheta stays null after a copy while total is carried over, so AngularDistribution still sees a
// positive total and rebuilds the table on demand.
void DiffCS::CopyFrom(const DiffCS &other)
{
    if (&other == this) return;
    Release();
    if (other.dOmega) dOmega = new distribution2(*other.dOmega);
    fileName = NewTextCopy(other.fileName, true);
    comment = NewTextCopy(other.comment, true);
    total = other.total;
    extra[0] = other.extra[0];
    extra[1] = other.extra[1];
}

void DiffCS::SetFileName(const char *text)
{
    // Copied before the old text is freed, since text may be fileName itself.
    char *copy = NewTextCopy(text, true);
    delete[] fileName;
    fileName = copy;
}

void DiffCS::SetComment(const char *text)
{
    char *copy = NewTextCopy(text, true);
    delete[] comment;
    comment = copy;
}

int DiffCS::Load(const char *filePath, int *commentLines, int *points, int *lines)
{
    if (!filePath) return -1;
    const std::string pathText = filePath; // the path may be one of this record's own texts
    // The old tables and texts go before the file is opened, so a return of -2 leaves a record
    // without them.
    Release();
    total = 0;
    FILE *in = std::fopen(pathText.c_str(), "rt");
    if (!in) return -2;
    int comments = 0, count = 0, lineCount = 0;
    std::vector<double> angles, values;
    char line[1000];
    while (std::fgets(line, sizeof line, in)) {
        ++lineCount;
        if (line[0] == '!' || line[0] == ';') {
            ++comments;
            if (char *lf = std::strchr(line, '\n')) *lf = 0;
            if (comments == 1) SetComment(line + 1);
            continue;
        }
        // The start value -777 fails the range test below, so a line without a readable angle is
        // skipped; a line with an angle alone counts as a point of value 0.
        double angle = -777, value = 0;
        const char *pos = ReadDoubleToken(angle, line);
        if (pos) ReadDoubleToken(value, pos);
        // Written so that a value that is not a number is skipped too.
        if (!(angle >= 0 && angle <= 180) || !(value >= 0 && std::isfinite(value))) continue;
        if (int(angles.size()) >= MaxPoints) continue; // the rest of a long file is ignored
        angles.push_back(angle);
        values.push_back(value);
        ++count;
    }
    std::fclose(in);
    if (commentLines) *commentLines = comments;
    if (points) *points = count;
    if (lines) *lines = lineCount;
    if (count == 0) return 0;

    // The points in angle order, then a first point at 0 and a last at 180
    // extrapolated from them when the file does not reach the ends.
    std::vector<double> xs, ys;
    if (count == 1) { // one angle: the same value over the whole range
        xs = {angles[0]};
        ys = {values[0]};
        if (xs.front() > 0) {
            xs.insert(xs.begin(), 0.0);
            ys.insert(ys.begin(), values[0]);
        }
        if (xs.back() < 180) {
            xs.push_back(180);
            ys.push_back(values[0]);
        }
    } else {
        // A table of count points has count - 1 intervals. Sorting has to come before the tests of
        // the first and last angle, and both ends are extrapolated from the file's own points,
        // held in read.
        distribution2 read(0, 180, count - 1, "dCS/dOmega", "mb/sr");
        for (int i = 0; i < count; ++i) {
            read.x[i] = angles[size_t(i)];
            read.values[i] = std::max(0.0, values[size_t(i)]);
        }
        read.UpdateRange();
        read.SortByX();
        xs.assign(read.x, read.x + count);
        ys.assign(read.values, read.values + count);
        if (xs.front() > 0) {
            // Extrapolation can fall below zero, which a cross section may not.
            const double v = std::max(0.0, read.ValueExtrapolated(0, 2, false, false));
            xs.insert(xs.begin(), 0.0);
            ys.insert(ys.begin(), v);
        }
        if (xs.back() < 180) {
            const double v = std::max(0.0, read.ValueExtrapolated(180, 2, false, false));
            xs.push_back(180);
            ys.push_back(v);
        }
    }
    const int n = int(xs.size()); // at least 2: a single angle gets the ends added
    dOmega = new distribution2(0, 180, n - 1, "dCS/dOmega", "mb/sr");
    for (int i = 0; i < int(xs.size()); ++i) {
        dOmega->x[i] = xs[size_t(i)];
        dOmega->values[i] = ys[size_t(i)];
    }
    dOmega->UpdateRange();
    dOmega->ResetStatistics();

    const size_t slash = pathText.find_last_of('/');
    SetFileName(slash == std::string::npos ? pathText.c_str() : pathText.c_str() + slash + 1);
    ComputeAngular();
    // Added end points are not counted: angles 10, 50 and 90 give a table of 5 points and a return
    // of 3.
    return count;
}

double DiffCS::ComputeAngular()
{
    if (!dOmega) {
        total = 0;
        return total;
    }
    if (!dTheta) dTheta = new distribution(0, 180, 1800, "dCS/dTheta", "mb/sr");
    const double degree = 0.017453292519943;
    for (int i = 0; i <= dTheta->n; ++i) {
        const double t = dTheta->Abscissa(i);
        // The ring of solid angle at t brings in 2 pi sin(t). A flat 1 mb/sr gives 6.28 at 90
        // degrees and a total of 4 pi, about 12.57 mb.
        const double v = 2 * M_PI * std::sin(t * degree) * std::max(0.0, dOmega->ValueAt(t, 2, false, true));
        dTheta->values[i] = std::max(0.0, v);
    }
    dTheta->ResetStatistics();
    // The table's abscissa is in degrees, so the integral is scaled to radians here.
    total = dTheta->Integral() * degree;
    return total;
}

distribution *DiffCS::AngularDistribution()
{
    if (total <= 0) return nullptr;
    if (!dTheta) ComputeAngular();
    return dTheta;
}

QString DiffCS::FilePath(bool absolute)
{
    path = QString::fromLocal8Bit(fileName ? fileName : "");
    if (absolute)
        MakeAbsolutePath(path, RootFolder);
    else
        MakeRelativePath(path, RootFolder);
    return path;
}

const char *DiffCS::FilePathChars(bool absolute)
{
    if (!fileName) return nullptr;
    // Kept in a member, because the returned pointer refers to these bytes.
    pathChars = FilePath(absolute).toLocal8Bit();
    return pathChars.constData();
}
