/*
 * Turns the parent-to-daughter links held in a product list into tab-separated text, and an
 * energy-position matrix into cells ready for plotting. The three writers share the same helpers:
 * names are copied into strings of their own, numbers go through printf-style formatting, and
 * charge columns are padded so that titles and rows line up. Links without a parent record give no
 * row. The parent writer also changes the nucleus it is given, and the daughter writer recomputes
 * the product's totals before it prints them.
 */
#include "reactions/production_link_tables.h"

#include "core/nuclei/element_tables.h"
#include "optics/calculated_fragment.h"

#include <QDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// printf-style text appended to the stream (C formats: "%.2e" gives 1.23e+05).
void Put(QTextStream &out, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // The first vsnprintf only measures the text and uses up its argument list, so the second pass
    // that writes the text needs this copy.
    va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // One byte more than the measured length, for the terminating zero that vsnprintf writes. A
    // negative size, its sign of a format error, leaves an empty text.
    std::string text(size_t(size > 0 ? size : 0) + 1, '\0');
    if (size > 0) std::vsnprintf(&text[0], text.size(), format, again);
    va_end(again);
    text.resize(size_t(size > 0 ? size : 0));
    out << QString::fromLatin1(text.c_str());
}

// The plain name (no charge states, no reaction), copied out of the shared buffer.
std::string PlainName(const Celement &nucleus)
{
    return nucleus.GetName(0);
}

// The charge of a record in stage i: its stage array where it reaches, else its ionic charge.
int StageCharge(const Creglage &r, int i)
{
    return i < r.stageCount && r.stageCharges ? r.stageCharges[i] : r.q;
}

// "\t%d+" for each charge state of the parent, then "\t**" up to the column count.
void PutChargeColumns(QTextStream &out, const P2calc &parent, int columns)
{
    if (columns <= 0) return;
    // A negative stage count is taken as 0. A parent with 2 stages in a table of 4 columns gives
    // two charges followed by two "**".
    const int own = std::max(parent.stages, 0);
    for (int i = 0; i < own; ++i) Put(out, "\t%d+", StageCharge(parent, i));
    for (int i = own; i < columns; ++i) out << "\t**";
}

void PutChargeTitles(QTextStream &out, int columns)
{
    for (int i = 0; i < columns; ++i) Put(out, "\tQ%d", i);
}

// Mechanism, energy and its spread, the parent's rate, cross section and link yield.
void PutLinkValues(QTextStream &out, const P2D &link)
{
    // Reads the parent without a test, so callers must skip links with a null parent first.
    const P2calc &p = *link.parent;
    Put(out, "\t%d\t%.2f\t%.2f\t%.2e\t%.2e\t%.2e\n", p.mechanism, link.energy, link.energySigma, p.rate,
        link.crossSection, link.yield);
}

} // namespace

QString NucleusLinksFileName(const QString &folder, bool daughter, const Celement &nucleus, int k)
{
    // The two strings are put in by one arg call, so a percent sign inside the name could not be
    // mistaken for a place marker; the number then fills %3.
    const QString name = QString("%1_%2_links_target%3.txt")
                             .arg(daughter ? "daughter" : "parent", QString::fromLatin1(nucleus.GetName(0)))
                             .arg(k + 1);
    return QDir(folder).filePath(name);
}

QString AllLinksFileName(const QString &folder, int k)
{
    return QDir(folder).filePath(QString("all_links_target%1.txt").arg(k + 1));
}

int LinkChargeColumns(int chargeStateMode, int n)
{
    return chargeStateMode != 0 && n > 0 ? n : 0;
}

const P2calc *WriteParentLinks(QTextStream &out, const ProductList &list, Ccalc &nucleus, int mechanism)
{
    const P2calc *entry = FindParentRecord(list, nucleus, mechanism);
    if (!entry) entry = FindParentRecord(list, nucleus, -1);
    if (!entry) return nullptr;
    // Copies the Creglage part of the entry into the caller's nucleus. This has to come before the
    // two counts and the row test below, which compare against the nucleus's charge states and
    // mechanism.
    nucleus = static_cast<const Creglage &>(*entry);
    nucleus.SetReaction(entry->mechanism);
    const int loose = CountParentEntries(list, nucleus, false);
    const int strict = CountParentEntries(list, nucleus, true);
    const std::string name = PlainName(nucleus);

    Put(out, "Fragment: %s    (parent)", name.c_str());
    for (int i = 0; i < entry->stages; ++i) Put(out, "%d+ ", StageCharge(*entry, i));
    Put(out, "\n\nNumber of daughter links for all %s charge states and reactions = %d\n", name.c_str(), loose);
    Put(out, "Number of daughter links for concrete %s ion+reaction = %d\n", name.c_str(), strict);
    const int code = entry->mechanism;
    // The code indexes the name table only inside its bounds; a mechanism outside them prints an
    // empty name.
    Put(out, "Reaction = %s\n", code >= 0 && code < ReactionCodeCount ? ReactionCodeNames.Descriptive[code] : "");
    Put(out, "Charge state order\t= %d\n\n", entry->stages);
    Put(out, "Intensity\t= %.2e pps\n", entry->rate);
    Put(out, "Before target: Energy = %.2f(+/-%.2f) MeV/u\n", entry->energy, entry->energySpread);
    Put(out, "After target : Energy = %.2f(+/-%.2f) MeV/u\n", entry->exitEnergy, entry->exitSpread);
    out << "\nN`\tDaughter\tCS\n";
    int row = 0;
    for (const D2calc &d : list) {
        const std::string daughter = PlainName(d);
        // Each link is tested with its own parent's mechanism and stage count, so the rows show
        // the links whose parent agrees with the nucleus in its charge states and reaction.
        for (const P2D &link : d.entries)
            if (link.parent && nucleus.MatchStates(*link.parent, link.parent->mechanism, link.parent->stages))
                Put(out, "%d\t%s\t%.2e\n", ++row, daughter.c_str(), link.crossSection);
    }
    return entry;
}

const D2calc *WriteDaughterLinks(QTextStream &out, ProductList &list, const Celement &nucleus, int chargeColumns)
{
    D2calc *d = FindProductOf(list, nucleus);
    if (!d) return nullptr;
    // The list is not const because of this call: it rewrites the product's totals and summaries
    // from its links. The values printed below are read after it and so are up to date.
    d->CalculateAfterMaterial(false);
    const DistributionSummary *s = d->distributions.summary;
    Put(out, "Fragment: %s    (daughter)\n\n", PlainName(nucleus).c_str());
    Put(out, "Total Intensity\t= %.2e pps\n", d->yield);
    Put(out, "Average CS\t= %.2e mb\n", d->meanCrossSection);
    Put(out, "Average Energy\t= %.2f+/-%.2f MeV/u\n", d->energy, d->energySigma);
    Put(out, "X-position\t= %.2f+/-%.2f mm\n", s[SlotPositionX].mean, s[SlotPositionX].sigma);
    Put(out, "Y-position\t= %.2f+/-%.2f mm\n", s[SlotPositionY].mean, s[SlotPositionY].sigma);
    Put(out, "AX-angle\t\t= %.2f+/-%.2f mrad\n", s[SlotAngleX].mean, s[SlotAngleX].sigma);
    Put(out, "AY-angle\t\t= %.2f+/-%.2f mrad\n", s[SlotAngleY].mean, s[SlotAngleY].sigma);
    Put(out, "Number of parent links\t= %d\n\n", int(d->entries.size()));
    out << "N`\tParent";
    PutChargeTitles(out, chargeColumns);
    out << "\tReaction\tEnergy\tdEnergy\tP_Intens\tCS(mb)\tLinkInten\n";
    int row = 0;
    for (const P2D &link : d->entries) {
        if (!link.parent) continue;
        Put(out, "%d\t%s", ++row, PlainName(*link.parent).c_str());
        PutChargeColumns(out, *link.parent, chargeColumns);
        PutLinkValues(out, link);
    }
    return d;
}

int WriteAllLinks(QTextStream &out, const ProductList &list, int chargeColumns,
                  const std::function<void(int rows)> &afterProduct)
{
    out << "N`\tDaughter\tParent";
    PutChargeTitles(out, chargeColumns);
    out << "\tRea-n\tEnergy\tdEnergy\tP_Intens\tCS\tLinkInten\n";
    int row = 0;
    for (const D2calc &d : list) {
        const std::string daughter = PlainName(d);
        for (const P2D &link : d.entries) {
            if (!link.parent) continue;
            Put(out, "%d\t%s\t%s", ++row, daughter.c_str(), PlainName(*link.parent).c_str());
            PutChargeColumns(out, *link.parent, chargeColumns);
            PutLinkValues(out, link);
        }
        // Called for products without rows too, with the count unchanged, so a progress display
        // advances once per product.
        if (afterProduct) afterProduct(row);
    }
    return row;
}

bool MatrixPlotCellsOf(const EXMatrix &m, MatrixPlotCells &cells)
{
    cells = MatrixPlotCells();
    const int n = m.n;
    // The matrix has n intervals and therefore n + 1 points along each axis. A smaller cell array
    // is refused before it is indexed, and the caller gets the emptied result.
    if (m.cells.size() < size_t((n + 1) * (n + 1))) return false;
    const double x0 = m.positionAxis.first, dx = m.positionAxis.step;
    const double e0 = m.energyAxis.first, de = m.energyAxis.step;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            // Storage runs fastest along position: with n = 2, position 1 and energy 2 lie at
            // index 1 + 2 * 3 = 7.
            const double v = m.cells[size_t(i + j * (n + 1))];
            // Written as a negation so that a NaN cell is skipped as well.
            if (!(v > 0)) continue;
            cells.x.push_back(x0 + i * dx);
            cells.halfX.push_back(std::fabs(dx) / 2);
            cells.y.push_back(e0 + j * de);
            cells.halfY.push_back(std::fabs(de) / 2);
            cells.value.push_back(v);
        }
    if (cells.value.empty()) return false;
    cells.xMin = x0 - dx;
    cells.xMax = m.positionAxis.last + dx;
    cells.yMin = e0 - de;
    cells.yMax = m.energyAxis.last + de;
    return true;
}
