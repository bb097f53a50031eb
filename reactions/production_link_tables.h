// The link tables of fragment production in the production blocks: the text
// of the links of one nucleus seen as a parent or as a daughter, the table of
// all links of a block, the names of their files in the working folder, and
// the cells of a product's energy-position matrix as a plot shows them.
#pragma once

#include "reactions/production_records.h"

#include <QString>

#include <functional>
#include <vector>

class QTextStream;

// "<folder>/parent_36Ar_links_target1.txt" (daughter: "daughter_..."): the
// nucleus's plain name as GetName gives it (a mass number below 10 keeps its
// leading blank) and the production-block number k + 1.
QString NucleusLinksFileName(const QString &folder, bool daughter, const Celement &nucleus, int k);
// "<folder>/all_links_target<k + 1>.txt".
QString AllLinksFileName(const QString &folder, int k);

// The number of charge-state columns of the link tables: n when the
// charge-state mode is on and n > 0, else 0.
int LinkChargeColumns(int chargeStateMode, int n);

// The links of the nucleus seen as a parent. The parent entry is the parent
// of the first link (products in order, links in order) with the nucleus's Z
// and A and the mechanism, else with any mechanism; without one nothing is
// written and null comes back. Otherwise the nucleus takes over the entry's
// charge states and mechanism, and the text gives the entry, the loose count
// (any charges and mechanism), the strict count, and one row per link that
// passes the strict test.
const P2calc *WriteParentLinks(QTextStream &out, const ProductList &list, Ccalc &nucleus, int mechanism);

// The links of the nucleus seen as a daughter: its totals recomputed from
// its links (the matrix kept), its summaries and one row per link. Without a
// product of the nucleus nothing is written and null comes back.
const D2calc *WriteDaughterLinks(QTextStream &out, ProductList &list, const Celement &nucleus, int chargeColumns);

// All links of the list, a running number over the whole table; after the
// rows of each product `afterProduct` (when set) gets the rows written so
// far. Returns the number of rows.
int WriteAllLinks(QTextStream &out, const ProductList &list, int chargeColumns,
                  const std::function<void(int rows)> &afterProduct = nullptr);

// The cells of a product's energy-position matrix with a value above 0, in
// the order position outer, energy inner: centres x0 + i dx (mm) and
// e0 + j de (MeV/u), half-widths |dx|/2 and |de|/2; and the plot ranges, one
// step beyond the first and last points.
struct MatrixPlotCells
{
    std::vector<double> x, halfX, y, halfY, value;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int Size() const { return int(value.size()); }
};
// False (and no cells) when the matrix has no cell above 0.
bool MatrixPlotCellsOf(const EXMatrix &matrix, MatrixPlotCells &cells);
