/*
 * Writes the two text outputs of a step II, the result table and the general log, and reads the
 * list of final fragments for a batch run. The writers are tab-separated and pair a fixed header
 * with a fixed row format, so a column has to be changed in both. ReadZNFile can be run twice on
 * the same list: once without codes to count the valid lines, then with arrays of that size to
 * fill them.
 */
#include "reactions/initial_fissile_nuclei_files.h"

#include "core/value_checks.h"

#include "core/distributions/text_tokens.h"
#include "reactions/initial_fissile_nuclei.h"

#include <QDir>
#include <QFile>
#include <memory>

#include <cstdint>

void WriteIFNResultHeader(QFile &file)
{
    file.write("!~\tEl\tZ\tN\tPri\tCS\tE*\tVcm\tdN\tdZ\n");
}

void WriteIFNResultRow(QFile &file, int index, const IFN_element &e)
{
    // The E* column holds the excitation of the initial fission fragment, not that of the fissile
    // nucleus, and Pri holds the point number 0 to 2.
    file.write(QString::asprintf("%d\t%s\t%d\t%d\t%d\t%.3e\t%.2f\t%.3f\t%.3f\t%.3f\n", index + 1, e.GetName(0),
                                 e.Z, e.N, e.point, e.finalCS, e.excitationIFF, e.vcm, e.dN, e.dZ)
                   .toUtf8());
}

QString MakeIFNResultFileName(const QString &folder, const Celement &projectile, int targetZ, int targetA,
                              const Celement &fragment, int points, int statisticsMode)
{
    const char letter = statisticsMode == 0 ? 'a' : statisticsMode == 1 ? 'p' : 'm';
    // Mass comes before charge in each group. A 238U beam on 9Be with fragment 132Sn, three points
    // and the median gives 23892_00904_13250_p3m.wfncs. Beam energy and cuts are not part of the
    // name, so runs that differ only in those share one file.
    const QString name = QString::asprintf("%03d%02d_%03d%02d_%03d%02d_p%d%c.wfncs", projectile.A, projectile.Z,
                                           targetA, targetZ, fragment.A, fragment.Z, points, letter);
    return QDir(folder).filePath(name);
}

bool AppendIFNLog(const QString &path, const IFNSearch &s)
{
    QFile file(path);
    // Only a missing file gets the header; an existing empty one does not. If creating it fails,
    // the append below decides the return value.
    if (!file.exists()) {
        if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            file.write("! Date \tStop Time\tElapsed\t El \tZff\tNf\tZstop\tNstop\tThrshld\tTotalCS\tN_FisN\tNused\tN_P");
            file.write("\tZpfn\t'-sZpfn\t'+sZpfn\tNpfn\t'-sNpfn\t'+sNpfn\tE*pfn\t'-sE*pfn\t'+sE*pfn");
            file.write("\tCSf\tE*iff\t'-sE*iff\t'+sE*iff\tVcm\t'-sVcm\t'+sVcm\tdNiff\t'-sdNiff\t'+sdNiff\tdZiff\t'-"
                       "sdZiff\t'+sdZiff\n");
            file.close();
        }
    }
    if (!file.open(QIODevice::Append | QIODevice::Text)) return false;
    // The elapsed time as a time of day: modulo one day.
    const long t = static_cast<long>(s.elapsedSeconds) % 86400;
    // The groups that follow are centre, lower width, upper width, in header order. The dA
    // statistic has no columns in the log.
    const IFNStatistic *q = s.stats;
    // TotalCS is regionCS, which includes fissile nuclei that the cuts dropped; the final
    // fragment's own sum follows later as CSf.
    QString line = QString::asprintf("\t%02ld:%02ld:%02ld\t\t%s\t%d\t%d\t%d\t%d\t%.2e\t%.3e\t%d\t%d\t%d", t / 3600,
                                     (t / 60) % 60, t % 60, s.finalFragment.GetName(0), s.finalFragment.Z,
                                     s.finalFragment.N, s.Zstop, s.Nstop, s.threshold, s.regionCS, s.fissileCount,
                                     s.usedCount, s.points);
    line += QString::asprintf("\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f", q[IFN_Zpfn].centre,
                              q[IFN_Zpfn].lower, q[IFN_Zpfn].upper, q[IFN_Npfn].centre, q[IFN_Npfn].lower,
                              q[IFN_Npfn].upper, q[IFN_Epfn].centre, q[IFN_Epfn].lower, q[IFN_Epfn].upper);
    line += QString::asprintf("\t%.3e\t%.2f\t%.2f\t%.2f\t%.3f\t%.3f\t%.3f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\n",
                              s.finalTotal, q[IFN_Eiff].centre, q[IFN_Eiff].lower, q[IFN_Eiff].upper,
                              q[IFN_Vcm].centre, q[IFN_Vcm].lower, q[IFN_Vcm].upper, q[IFN_dN].centre,
                              q[IFN_dN].lower, q[IFN_dN].upper, q[IFN_dZ].centre, q[IFN_dZ].lower,
                              q[IFN_dZ].upper);
    const QByteArray bytes = line.toUtf8();
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    // QFile buffers its writes, so a full byte count does not yet prove that the line was stored;
    // the error state is read after close has flushed it.
    return written && file.error() == QFileDevice::NoError;
}

int ReadZNFile(const QString &fileName, int *codes, double *values, int capacity)
{
    if (fileName.isEmpty()) return -2;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    // The pass that fills the list names its refused lines in one warning.
    std::unique_ptr<FileValueScope> scope(codes ? new FileValueScope(fileName) : nullptr);
    int valid = 0, lineNumber = 0;
    while (!file.atEnd()) {
        // Whole lines: a long comment is never read as data.
        const QByteArray line = file.readLine();
        ++lineNumber;
        const char *p = line.constData();
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == ';' || *p == '!') continue;
        // -777 marks a number that was not found; it lies outside the accepted ranges of Z, N and
        // the value, so it cannot be confused with data.
        int32_t Z = -777, N = -777;
        double value = -777;
        const char *afterZ = ReadIntToken(Z, p);
        // Blank lines and lines of plain text drop out here without being named as refused.
        if (Z == -777 || !afterZ) continue; // no integer first, or nothing after it
        const char *afterN = ReadIntToken(N, afterZ);
        if (N == -777) continue;
        if (Z < 1 || Z > 200 || N < 0 || N > 200) {
            if (codes) RefuseLine(lineNumber, line, "Z is not within 1-200 or N not within 0-200; skipped");
            continue;
        }
        if (afterN) {
            // A value is a yield: a finite number of at least 0. A word is
            // the start of a comment (no value); a number out of range
            // refuses the line.
            const char *q = afterN;
            // Keeps the start of the third word so that the same text can be looked at again if it
            // is refused as a number.
            const char *token = NextToken(q);
            const TokenNumber read = ReadNumberToken(q, value, Ranges::Summable);
            if (read == TokenNumber::Refused) {
                value = -777;
                char *stop = nullptr;
                // Tells a word from a bad number by whether any characters convert. For "50 82 Sn"
                // none do, so the line stays valid with value -777; for "50 82 -1" the number
                // converts and the line is skipped.
                StrtodC(token, &stop);
                if (stop != token) {
                    if (codes) RefuseLine(lineNumber, line, "the yield is no number from 0 to 1e250; skipped");
                    continue;
                }
            }
        }
        // The caller has to preset codes to -777, because a slot holding anything else is left as
        // it is, though its line still counts.
        if (codes && valid < capacity && codes[valid] == -777) {
            // N is at most 200, so the code splits without ambiguity: 50082 gives Z = 50 by
            // division by 1000 and N = 82 as the remainder.
            codes[valid] = Z * 1000 + N;
            if (values) values[valid] = value;
        }
        // Counts on past capacity, so a result larger than capacity tells the caller that the list
        // did not fit. Refused lines do not advance it and leave no empty slot.
        ++valid;
    }
    return valid;
}
