/*
 * Builds two text reports while updating the optical blocks they describe. Both walk the chain
 * from FirstBlock, skip disabled and non-optical blocks and assemble one fixed-column row per
 * listed block with PlaceInRow. The upload report re-reads the matrix file of each linked block;
 * the recalculation report recomputes the own maps of unlinked blocks that qualify and compares
 * the element sum before and after. Totals go back to the caller through reference arguments that
 * are reset before the walk.
 */
#include "app/linked_map_reports.h"

#include "optics/block_drift.h"
#include "optics/block_optic.h"
#include "optics/transfer_map.h"

#include <cmath>

namespace {

const QString UploadSeparator = QString(87, '-') + '\n';
const QString RecalculationSeparator = QString(83, '-') + '\n';

QString DateLine(const QDateTime &now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    return QString::asprintf("%02d-%02d-%4d  %02d:%02d:%02d\n\n", d.day(), d.month(), d.year(), t.hour(),
                             t.minute(), t.second());
}

QString NameOf(const BLOCK *b)
{
    return QString::fromLocal8Bit(b->name ? b->name : "");
}
QString KindOf(const BLOCK *b)
{
    return QString::fromLocal8Bit(b->shortKindName ? b->shortKindName : "");
}

// Accepts null, which the dynamic_cast in both reports gives for a block that is not a
// BLOCK_Optic.
bool IsLinked(const BLOCK_Optic *b)
{
    return b && b->MatrixFile && *b->MatrixFile;
}

// Option column of a drift: slits, the multipole's field type or the sub-type.
QString DriftOption(BLOCK_Drift &drift)
{
    static const char *const multipoles[4] = {"m-dr", "QUAD", "SEXT", "MULT"};
    // The length is tested first, so a drift of zero length is listed as slits whatever its
    // multipole type.
    if (drift.GetLength(false) == 0) return "SLITS";
    const int type = drift.MultipoleType();
    if (type >= 0 && type < 4) return multipoles[type];
    return DriftSubTypeName(drift.Mode());
}

// Message of a failed re-reading by its result.
QString LinkFailure(int result)
{
    // Called for results of 0 or less; 0 and the values below -2 take the default text.
    switch (result) {
    case -1:
        return "Link is broken! No file!";
    case -2:
        return "No VEZI lines! Wrong file?";
    default:
        return "VEZI line iterparetation error!";
    }
}

} // namespace

QString DriftSubTypeName(int mode)
{
    static const char *const names[5] = {"beam-line", "standard", "multipole", "e-quad", "finger"};
    return mode >= 0 && mode < 5 ? names[mode] : "";
}

void PlaceInRow(QString &row, int column, const QString &value)
{
    if (row.size() > column)
        row.truncate(column);
    else
        row = row.leftJustified(column, ' ');
    row += value;
}

QString UploadLinkedMapsReport(const QString &windowTitle, const QDateTime &now, int &links, int &good)
{
    QString text = " Upload linked VEZI matrices\n" + windowTitle + '\n' + DateLine(now);
    text += UploadSeparator;
    text += "Block       Name        Number of Lines / Status          Filename\n";
    text += UploadSeparator;

    links = 0;
    good = 0;
    // FirstBlock does not come through NextEnabled, hence the test of enabled inside the loop.
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b)) {
        if (!b->enabled || !b->IsOptical()) continue;
        auto *optic = dynamic_cast<BLOCK_Optic *>(b);
        if (!IsLinked(optic)) continue;
        ++links;
        const int result = optic->ReloadMatrixFile();
        QString row = KindOf(b);
        PlaceInRow(row, 12, '"' + NameOf(b) + '"');
        if (result > 0) {
            ++good;
            PlaceInRow(row, 31, QString::number(result));
        } else {
            // A failure text starts six columns before the place of a line count because it must
            // end before the file name at 59. The longest has 31 characters: from 25 it ends at
            // 56, from 31 it would reach 62 and be cut.
            PlaceInRow(row, 25, LinkFailure(result));
        }
        PlaceInRow(row, 59, QString::fromLocal8Bit(optic->MatrixFile));
        text += row + '\n';
    }
    if (links > 0) text += UploadSeparator;
    text += QString::asprintf("\nNumber of links: %d      Number of good links: %d", links, good);
    return text;
}

QString EBlockRecalculationReport(const QString &windowTitle, const QDateTime &now,
                                  EBlockRecalculationCounts &counts)
{
    QString text = windowTitle + "\n\n" + DateLine(now);
    text += RecalculationSeparator;
    text += "  N   Block       Name                   Option         Status           delta\n";
    text += RecalculationSeparator;

    counts = EBlockRecalculationCounts();
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b)) {
        if (!b->enabled || !b->IsOptical()) continue;
        ++counts.Optical;
        auto *optic = dynamic_cast<BLOCK_Optic *>(b);
        auto *drift = dynamic_cast<BLOCK_Drift *>(b);
        QString row = QString::asprintf("%3d:  ", counts.Optical) + KindOf(b);
        PlaceInRow(row, 17, '"' + NameOf(b) + '"');
        if (drift) PlaceInRow(row, 40, DriftOption(*drift));

        bool recalculate = false;
        // The link test comes first, so a linked drift or dipole is merely counted and not
        // recomputed.
        if (IsLinked(optic)) {
            PlaceInRow(row, 54, "__vezi-link__");
            ++counts.Links;
        } else if (drift) {
            recalculate = true;
        } else if (optic && (b->kind == BLOCK::Dipole || b->kind == BLOCK::Wien ||
                             b->kind == BLOCK::ElectrostaticDipole || b->kind == BLOCK::CompensatingDipole)) {
            recalculate = optic->AllowsRemoteCalc();
        }
        if (recalculate) {
            double s0 = optic->Maps.Own.Sum();
            if (std::fabs(s0) < 1e-5) s0 = 1;
            // Any result but 1 leaves the status column blank and the block out of the updated
            // count.
            if (optic->CalcMatrix(true) == 1) {
                ++counts.Updated;
                optic->Maps.ChangeUnits(0);
                // Relative change of the element sum. From 4 to 4.1 gives d = 0.025: modified,
                // printed as +2.500%. From 4 to 4.02 gives 0.005: checked, yet still printed as
                // +0.500%, since the figure appears above 1e-5.
                const double d = optic->Maps.Own.Sum() / s0 - 1;
                if (std::fabs(d) > 0.01) {
                    ++counts.Modified;
                    PlaceInRow(row, 54, "== MODIFIED ==");
                } else {
                    PlaceInRow(row, 54, "   checked");
                }
                if (std::fabs(d) > 1e-5) PlaceInRow(row, 70, QString::asprintf("%+.3f%%", 100 * d));
            }
        }
        PlaceInRow(row, 90, " ");
        text += row + '\n';
    }
    if (counts.Optical > 0) text += RecalculationSeparator;
    text += QString::asprintf(
        "\nNumber of optical blocks: %d\nNumber of vezi links: %d\nNumber of updated blocks: "
        "%d\nNumber of modified blocks: %d\n",
        counts.Optical, counts.Links, counts.Updated, counts.Modified);
    return text;
}
