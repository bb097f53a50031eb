// Reports of the two expert commands that bring the optical blocks' maps up
// to date: the upload of linked transfer maps (every enabled optical block
// whose first-order map is linked to a listing of the outside transport code
// re-reads it, one report line per link with the number of map lines read or
// the reason the link failed) and the recalculation of the element-built
// blocks (one line per optical block with the change of its own map).
#pragma once

#include <QDateTime>
#include <QString>

// Writes value into the row from column on: a shorter row is padded with
// blanks, a longer one (a value that ran on) is cut at the column first.
void PlaceInRow(QString &row, int column, const QString &value);

// Name of a drift's sub-type 0..4 ("beam-line" .. "finger"); empty otherwise.
QString DriftSubTypeName(int mode);

// Re-reads the listing of every linked block of the chain (BLOCK_Optic::ReloadMatrixFile)
// and returns the report text headed by the window title and the time. links
// and good receive the number of links and of links read without fault. The
// chain's optics are left for the caller to recompute.
QString UploadLinkedMapsReport(const QString &windowTitle, const QDateTime &now, int &links, int &good);

// Totals of the recalculation of the element-built blocks.
struct EBlockRecalculationCounts
{
    int Optical = 0;  // enabled optical blocks listed
    int Links = 0;    // blocks with a linked listing (not recalculated)
    int Updated = 0;  // blocks whose own map was recomputed
    int Modified = 0; // of these, those whose element sum changed by more than 1 %
};

// Recomputes the own first-order map of every enabled drift, and of every
// dipole, Wien filter, electrostatic and compensating dipole that allows a
// remote calculation, unless the block is linked to a listing; returns the
// report text (lines of 91 characters) headed by the window title and the
// time. The change of a map is that of the sum of its elements (a sum below
// 1e-5 is taken as 1). The chain's optics are left for the caller.
QString EBlockRecalculationReport(const QString &windowTitle, const QDateTime &now,
                                  EBlockRecalculationCounts &counts);
