/*
 * Picks the residues of a decay calculation that are to be shown and turns the results into curve
 * weights and text. The table applies RadiationResidueSelected itself, while RadiationCurveWeights
 * receives the selection as ready-made flags. The functions keep no state between calls.
 */
#include "tools/calculators/radiation_results.h"

#include "core/numerics/decay_network.h"
#include "core/numerics/rich_text.h"
#include "core/nuclei/element.h"

#include <QByteArray>
#include <QString>
#include <QLatin1String>
#include <algorithm>
#include <cmath>

bool RadiationResidueSelected(double lambda, int isotopesToPlot)
{
    switch (isotopesToPlot) {
    case 0:
        return true;
    case 1:
        return lambda != 0;
    case 2:
        return lambda == 0;
    default:
        return false;
    }
}

// Example: maxima 5, 9, 9, 2, all selected, with maxCurves 1. The threshold becomes 9 and both
// curves of 9 are drawn, so ties can exceed the limit.
std::vector<double> RadiationCurveWeights(const std::vector<double> &maxima, const std::vector<bool> &selected,
                                          int maxCurves)
{
    const size_t n = maxima.size();
    std::vector<size_t> passing;
    for (size_t j = 0; j < n; ++j)
        if (j < selected.size() && selected[j]) passing.push_back(j);
    // Largest maximum first; among equal ones the first curve first.
    std::stable_sort(passing.begin(), passing.end(), [&](size_t a, size_t b) { return maxima[a] > maxima[b]; });
    // At least 1, so that the index limit - 1 below stays valid.
    const size_t limit = static_cast<size_t>(std::max(1, maxCurves));
    double threshold = 1e-20;
    if (limit < passing.size()) threshold = maxima[passing[limit - 1]];
    std::vector<double> weights(n, -777);
    for (size_t j : passing)
        if (maxima[j] >= threshold) weights[j] = 1;
    return weights;
}

QString RadiationHalfLifeText(double seconds)
{
    if (seconds > 9e19) return QStringLiteral("> 1e+20");
    // Zero and negative times also end up here.
    if (seconds < 1e-19) return QStringLiteral("< 1e-19");
    return QString::asprintf("%.2e", seconds);
}

QString RadiationResultTable(const DecayNetwork &network, int isotopesToPlot, const QString infoLines[3])
{
    static const char *const Border = "|-------|-------|-------|----------------|--------------|\n";
    QString text;
    for (int i = 0; i < 3; ++i)
        if (!infoLines[i].isEmpty()) text += QStringLiteral("! %1\n").arg(StripHtmlTags(infoLines[i]));
    text += QStringLiteral("!\n");
    text += QLatin1String(Border);
    text += QLatin1String("|  A_El |   Z   |   N   |  Residue Atoms |   T1/2, sec  |\n");
    text += QLatin1String(Border);
    // Both arrays are indexed by k, so the shorter length rules; with no populations the table has
    // only its heading.
    const int count = std::min<int>(network.nodeCount, static_cast<int>(network.populations.size()));
    for (int k = 0; k < count; ++k) {
        const double population = network.populations[k];
        const double lambda = network.nodes[k]->lambda;
        // The negated comparison also skips a NaN population.
        if (!(population > 0) || !RadiationResidueSelected(lambda, isotopesToPlot)) continue;
        const int key = network.keys[k];
        const int Z = DecayKeyToZ(key), N = DecayKeyToN(key);
        const Celement nucleus(Z, N, -1, false);
        // leftJustified pads to 8 characters but does not cut, so a longer name widens its row.
        const QByteArray name = QByteArray(nucleus.GetName(0, false)).leftJustified(8, ' ');
        text += QString::asprintf("|  %s|  %3d  |  %3d  |   %9.3e   |", name.constData(), Z, N, population);
        // Zero is tested first because the half-life divides by lambda. A lambda of 0.01 per
        // second gives 0.693 / 0.01, printed as 6.931e+01.
        if (lambda == 0)
            text += QLatin1String("    stable    |");
        else if (lambda >= 1e19)
            text += QLatin1String(" doesn't exist|");
        else
            text += QString::asprintf("  %8.3e  |", std::log(2.0) / lambda);
        text += QLatin1Char('\n');
    }
    text += QLatin1String(Border);
    return text;
}
