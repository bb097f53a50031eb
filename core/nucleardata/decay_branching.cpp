/*
 * Builds a plain-text table for one element, one row per charted isotope, by appending column
 * pieces to a string. The chart's decay-mode code drives each row: it selects the decay kinds,
 * decides whether FirstBranchShare is needed to split them, and is handed on to the half-life
 * source. Stable nuclei skip that source and look up their abundance instead.
 */
#include "core/nucleardata/decay_branching.h"

#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/dbase_file.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/numerics/decay_network.h"

#include <algorithm>

double FirstBranchShare(const Celement &nucleus)
{
    if (!BranchingRatioTable) return 0.5;
    const double b = BranchingRatioTable->ValueOf(nucleus);
    // Tested before the clamp, which would turn the missing mark -777 into 0 and give the second
    // kind the whole decay.
    if (b == -777) return 0.5;
    return std::clamp(b, 0.0, 1.0);
}

QString BranchingWalletText(int Z, const QString &title, WalletHalfLife halfLife)
{
    if (!halfLife) halfLife = Celement::DecayNetworkHalfLife;
    const QString dashes = QString(71, '-');
    QString text = title + " \n";
    // The heading is written before the loop checks Z, so the name lookup needs its own range
    // test; Z = 0 gives heading and footer without rows.
    text += QString::asprintf("  Z=%d  (%s)", Z, Z >= 0 && Z <= 200 ? ElementNames[Z] : "") + " \n";
    text += dashes + "\n";
    text += "| A  |  decay1  |branch,%|  decay2  |branch,%|  T 1/2, s  |Abundance,%|\n";
    text += "|----|----------|--------|----------|--------|------------|-----------|\n";
    for (int N = 0; N <= 500 && Z >= 1 && Z <= 200; ++N) {
        const int code = DecayModeCode(Z, N);
        if (code < 1 || code > 18 || code == DecayUnbound) continue;
        const Celement nucleus(Z, N);
        const int first = DecayModeTypes[code][0], second = DecayModeTypes[code][1];
        text += QString::asprintf("|%3d | %s |", Z + N, DecayKindNames[first]);
        if (second >= 0) {
            const double b = FirstBranchShare(nucleus);
            // A share of 0.25 prints 25.00 here and 75.00 for the second kind.
            text += QString::asprintf(" %6.2f |", 100 * b);
            text += QString::asprintf(" %s | %6.2f |", DecayKindNames[second], 100 * (1 - b));
        } else {
            text += "..100...|..........|........|";
        }
        if (code != DecayStable) {
            // The source takes the mode by reference and may change it, so it gets a copy.
            int mode = code;
            const double T = halfLife(Z, N, mode);
            // No half-life known at all is not "shorter than 1e-20 s".
            if (T == -777)
                text += "....none....|";
            else if (T > 1e-20)
                text += QString::asprintf(" %8.3e |", T);
            else
                text += "...<.1e-20..|";
            text += "...........|";
        } else {
            text += "............|";
            if (nucleus.FindInNuclideDataBase())
                text += QString::asprintf("..%7.3f..|", NuclideDataBase->FieldText(13, false).toDouble());
            else
                text += ".........|";
        }
        text += " \n";
    }
    text += dashes + " \n" + " \n";
    text += "T 1/2 : compilation of experimental and calculated values.\n";
    text += "See the AME dialog for details";
    return text;
}
