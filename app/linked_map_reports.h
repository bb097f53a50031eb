// Report of the upload of linked transfer maps: every enabled optical block
// whose first-order map is linked to a listing of the outside transport code
// re-reads it, one report line per link with the number of map lines read or
// the reason the link failed.
#pragma once

#include <QDateTime>
#include <QString>

// Writes value into the row from column on: a shorter row is padded with
// blanks, a longer one (a value that ran on) is cut at the column first.
void PlaceInRow(QString &row, int column, const QString &value);

// Re-reads the listing of every linked block of the chain (ReloadMatrixFile)
// and returns the report text headed by the window title and the time. links
// and good receive the number of links and of links read without fault. The
// chain's optics are left for the caller to recompute.
QString UploadLinkedMapsReport(const QString &windowTitle, const QDateTime &now, int &links, int &good);
