// Files of the initial-fissile-nuclei search: the result file of one step II
// (a row per entry with a result), the general log (a line per step II) and
// the ZN list of final fragments that the batch run walks.
#pragma once

#include <QString>

class Celement;
class IFNSearch;
class IFN_element;
class QFile;

// The result file's header and the row of entry index i (numbered i + 1).
void WriteIFNResultHeader(QFile &file);
void WriteIFNResultRow(QFile &file, int index, const IFN_element &entry);

// "AAAZZ_AAAZZ_AAAZZ_p<points><a|p|m>.wfncs" of projectile, target element
// and final fragment in folder.
QString MakeIFNResultFileName(const QString &folder, const Celement &projectile, int targetZ, int targetA,
                              const Celement &fragment, int points, int statisticsMode);

// Appends the line of the search's last step II to the log at path, with its
// header first when the file does not exist yet. false when it cannot be
// written.
bool AppendIFNLog(const QString &path, const IFNSearch &search);

// Reads a ZN list: one nucleus a line, Z then N and an optional value,
// separated by blanks, commas or tabs; lines starting with ';' or '!' are
// comments and text may follow the data (a word after N: no value). A line
// is valid for 1 <= Z <= 200 and 0 <= N <= 200 and a value, when there is
// one, from 0 to 1e250 (a yield; NaN, infinity or a negative number refuse
// the line). A pass that fills codes names the refused lines in one
// warning. The k-th valid line fills codes[k] = Z * 1000 + N (and
// values[k], -777 without a value) when k < capacity and codes[k] is still
// -777; nothing is written beyond capacity. Returns the number of valid
// lines, -1 when the file cannot be read, -2 without a name.
int ReadZNFile(const QString &fileName, int *codes, double *values, int capacity);
