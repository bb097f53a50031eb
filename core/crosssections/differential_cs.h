// Differential cross sections: a table of dCS/dOmega (mb/sr) against the
// centre-of-mass angle (degrees, 0..180) read from a text file, the derived
// table dCS/dTheta = 2 pi sin(theta) dCS/dOmega over 0..180 degrees in 1800
// intervals, and the total cross section (mb).
//
// File: lines of "angle value"; lines beginning with '!' or ';' are comments
// (the first one, without its first character, is kept). Points with a
// negative angle or value or an angle above 180 are skipped; at most 2000
// points are kept.
#pragma once

#include <QByteArray>
#include <QString>

class distribution;
class distribution2;

class DiffCS
{
public:
    distribution2 *dOmega = nullptr; // "dCS/dOmega" in "mb/sr", one point per angle; null when empty
    double total = 0;                // mb; 0 without a table
    double extra[2] = {0, 0};        // carried and copied, not interpreted here
    QString path;                    // the last path built by FilePath
    distribution *dTheta = nullptr;  // "dCS/dTheta" over 0..180 degrees, 1800 intervals; built on first use
    char *fileName = nullptr;        // the file's name after its last '/'
    char *comment = nullptr;

    static constexpr int MaxPoints = 2000;

    DiffCS() = default;
    DiffCS(const DiffCS &other);
    DiffCS &operator=(const DiffCS &other);
    ~DiffCS();

    // Frees own tables and texts; copies the dCS/dOmega table (not the
    // dCS/dTheta table), file name, comment, total and the extra values.
    void CopyFrom(const DiffCS &other);
    // Replace the text by a copy cut at its first line feed (null clears it).
    void SetFileName(const char *text);
    void SetComment(const char *text);

    // Reads a file: the number of data points read (0 when none; the record
    // then stays empty), -1 for a null path, -2 when the file cannot be
    // opened. The counters receive the comment lines, points and lines read.
    int Load(const char *path, int *commentLines = nullptr, int *points = nullptr, int *lines = nullptr);
    // Builds the dCS/dTheta table and the total (Simpson integral of the
    // table in radians); returns the total.
    double ComputeAngular();
    // The dCS/dTheta table (built on first use), null when the total is not positive.
    distribution *AngularDistribution();

    // The file name made absolute against (or relative to) the program's
    // folder; stored as path and returned.
    QString FilePath(bool absolute);
    // The same as 8-bit text, null when there is no file name (valid until
    // the next call).
    const char *FilePathChars(bool absolute);

private:
    QByteArray pathChars;
    void Release();
};
