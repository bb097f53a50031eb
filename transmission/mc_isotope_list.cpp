#include "transmission/mc_isotope_list.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element_tables.h"
#include "optics/calculated_fragment.h"
#include "transmission/result_table.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

QString MCIsotopeListFile;

int IsotopeListStageCount()
{
    return std::max(Creglage::GlobalStageCount(), 0);
}

IsotopeLine ParseIsotopeLine(const char *line, int stages, Ccalc &fragment, int &reaction, bool &reactionAbsent)
{
    if (line[0] == '!' || line[0] == ';') return IsotopeLine::Comment;
    int32_t Z = -777, N = -777;
    reaction = -777;
    const char *p = ReadIntToken(Z, line);
    if (!p) return IsotopeLine::Bad;
    p = ReadIntToken(N, p);
    if (!p) return IsotopeLine::Bad;
    // The reaction follows the first 'R' after N, else the first 'r'; a
    // line with neither takes its next token.
    const char *letter = FindInLine(p, 'R');
    if (!letter) letter = FindInLine(p, 'r');
    if (letter) {
        p = ReadIntToken(reaction, letter + 1);
    } else {
        reactionAbsent = true;
        p = ReadIntToken(reaction, p);
    }
    if (Z < 1 || Z > 200 || N < 0 || N > 200 || reaction < 0 || reaction >= IsotopeListReactions)
        return IsotopeLine::Bad;

    fragment.Set(Z, N);
    fragment.EnsureResults();
    fragment.SetResultsToOne();
    fragment.SetReaction(reaction);
    fragment.EnsureStages();
    const int held = std::min(stages, std::max(fragment.stageCount, 0));
    for (int i = 0; i < held; ++i) {
        int32_t q = -777;
        const char *after = p ? ReadIntToken(q, p) : nullptr;
        // A charge that ends the line while stages remain counts as missing.
        const bool valid = p && q > 0 && q <= Z && (after || i == held - 1);
        if (!valid) {
            for (int k = i; k < fragment.stageCount; ++k) fragment.stageCharges[k] = Z;
            return IsotopeLine::Trouble;
        }
        fragment.stageCharges[i] = q;
        p = after;
    }
    return IsotopeLine::Good;
}

namespace {
// Reads every line of the open file into r's counters; with keep, each
// isotope joins the list.
void ReadIsotopeLines(std::FILE *file, IsotopeListReading &r, bool keep)
{
    const int stages = IsotopeListStageCount();
    Ccalc fragment(1, 0);
    char line[IsotopeListLineSize];
    bool continued = false;
    while (std::fgets(line, sizeof line, file)) {
        const size_t length = std::strlen(line);
        const bool wasContinued = continued;
        continued = length == sizeof line - 1 && line[length - 1] != '\n';
        // The end of a line that filled the buffer is no line of its own.
        if (wasContinued && (std::strcmp(line, "\n") == 0 || std::strcmp(line, "\r\n") == 0)) continue;
        ++r.total;
        int reaction = -1;
        const IsotopeLine kind = ParseIsotopeLine(line, stages, fragment, reaction, r.reactionAbsent);
        if (kind == IsotopeLine::Comment) continue;
        if (kind == IsotopeLine::Bad) {
            ++r.bad;
            continue;
        }
        if (kind == IsotopeLine::Trouble) {
            ++r.trouble;
            r.chargesShort = true;
        } else {
            ++r.good;
        }
        ++r.reactions[reaction];
        if (keep) AddToResultSnapshot(fragment);
    }
}
} // namespace

IsotopeListReading ReadIsotopeListFile(const QString &path)
{
    IsotopeListReading r;
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "r");
    if (!file) {
        ReleaseResultSnapshot();
        return r;
    }
    // The lines are counted first: a file without one usable isotope (empty,
    // another encoding, every line out of range) leaves the list as it is,
    // rather than emptying it and passing for a file read (the list would
    // be lost and the failure reported as success).
    ReadIsotopeLines(file, r, false);
    if (r.good + r.trouble == 0) {
        r.result = 0;
    } else {
        r = IsotopeListReading();
        r.result = 1;
        ReleaseResultSnapshot();
        std::rewind(file);
        ReadIsotopeLines(file, r, true);
    }
    std::fclose(file);
    return r;
}

QString IsotopeListWarning(const IsotopeListReading &r)
{
    if (r.chargesShort)
        return "Number of charge states in file\nless the number of dispersive blocks\nin the current configuration!";
    if (r.reactionAbsent) return "For one of isotopes\n the reaction parameter\nwas absent!";
    return QString();
}

QString IsotopeListStatistics(const QString &path, const IsotopeListReading &r)
{
    QString text = path + "\n\n" + "_______LINES_______\n";
    text += QString::asprintf("Total:\t%d\n", r.total);
    text += QString::asprintf("Good:\t%d\n", r.good);
    text += QString::asprintf("Bad:\t%d\n", r.bad);
    text += QString::asprintf("Trouble:\t%d\n\n", r.trouble);
    text += "______Reactions_____\n";
    for (int k = 0; k < IsotopeListReactions; ++k)
        if (r.reactions[k] > 0)
            text += QString::asprintf("%02d__%s:\t%d\n", k, ReactionCodeNames.Long[k], r.reactions[k]);
    // Isotopes beyond the list's capacity are read but not kept: say so.
    const int dropped = r.good + r.trouble - ResultSnapshotCapacity;
    if (dropped > 0)
        text += QString::asprintf("\nNot kept (the list holds %d isotopes):\t%d\n", ResultSnapshotCapacity, dropped);
    return text;
}

QByteArray IsotopeListText()
{
    QByteArray text = "; Z\tN\tReaction\tQ1\tQ2.. \n";
    for (int i = 0; i <= ResultTableLast && i < ResultSnapshotCapacity; ++i) {
        const Ccalc &row = *ResultTable[i];
        text += QByteArray::number(row.Z) + '\t' + QByteArray::number(row.N) + "\tR" +
                QByteArray::number(row.GetReaction());
        for (int s = 0; s < row.stageCount; ++s) text += '\t' + QByteArray::number(row.stageCharges[s]) + '+';
        text += '\n';
    }
    return text;
}
