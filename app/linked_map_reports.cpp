#include "app/linked_map_reports.h"

#include "optics/block_optic.h"
#include "optics/transfer_map.h"

namespace {

const QString UploadSeparator = QString(87, '-') + '\n';

// Message of a failed re-reading by its result.
QString LinkFailure(int result)
{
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
    const QDate d = now.date();
    const QTime t = now.time();
    QString text = " Upload linked VEZI matrices\n" + windowTitle + '\n' +
                   QString::asprintf("%02d-%02d-%4d  %02d:%02d:%02d\n\n", d.day(), d.month(), d.year(),
                                     t.hour(), t.minute(), t.second());
    text += UploadSeparator;
    text += "Block       Name        Number of Lines / Status          Filename\n";
    text += UploadSeparator;

    links = 0;
    good = 0;
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b)) {
        if (!b->enabled || !b->IsOptical()) continue;
        auto *optic = dynamic_cast<BLOCK_Optic *>(b);
        if (!optic || !optic->MatrixFile || !*optic->MatrixFile) continue;
        ++links;
        const int result = ReloadMatrixFile(*optic);
        QString row = QString::fromLocal8Bit(b->shortKindName ? b->shortKindName : "");
        PlaceInRow(row, 12, '"' + QString::fromLocal8Bit(b->name ? b->name : "") + '"');
        if (result > 0) {
            ++good;
            PlaceInRow(row, 31, QString::number(result));
        } else {
            PlaceInRow(row, 25, LinkFailure(result));
        }
        PlaceInRow(row, 59, QString::fromLocal8Bit(optic->MatrixFile));
        text += row + '\n';
    }
    if (links > 0) text += UploadSeparator;
    text += QString::asprintf("\nNumber of links: %d      Number of good links: %d", links, good);
    return text;
}
