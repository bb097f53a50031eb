// The reduced cross-section file (".cs2"): the cross sections of the
// fragments with the contribution of secondary reactions in the target, one
// row "Z<TAB>N<TAB>cs(mb)" per fragment after five "!" comment lines; the
// user cross-section reader (CrossSectionList::Load) reads it.
#pragma once

#include <QString>
#include <QStringList>

class SecondaryReactionCache;

// The five comment lines that open the reduced cross-section file: what the
// values are; beam, target, current fragment and point count; the primary
// mechanism; the number of coefficients; the column heads.
QStringList ReducedCrossSectionHeader(int entries);
// Writes the file: the header lines as given, then one row "Z<TAB>N<TAB>cs"
// per entry with a positive value, in entry order. Written whole or not at
// all: 0 when the file cannot be created or written, else 1.
int WriteReducedCrossSectionFile(const QString &path, const QStringList &header, const double *values,
                                 const SecondaryReactionCache &cache);
