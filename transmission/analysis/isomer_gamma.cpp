// The isomeric gamma spectrum and its ".gamma" table.
#include "transmission/analysis/isomer_gamma.h"

#include "core/checked_commit.h"

#include "core/nuclei/gamma_detector_efficiency.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "transmission/isomer.h"
#include "transmission/isomer_list.h"
#include "transmission/result_table.h"
#include "transmission/summaries.h"

#include <QSaveFile>
#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>
#include <memory>

QString GammaFileName = "isomer_gamma_ray.gamma";

namespace {

constexpr double SqrtTwoPi = 2.5066282746310002;

QString Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
QString Printf(const char *format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return QString::fromLatin1(buffer);
}

void Track(IsomerGammaSpectrum &s, double value)
{
    // Zeros stay out of the minimum, because yMin sets the lower end of a logarithmic axis; they
    // may still count for yMax.
    if (value > 0) s.yMin = std::min(s.yMin, value);
    s.yMax = std::max(s.yMax, value);
}

} // namespace

double GammaPeakSigma(double energyKeV)
{
    // At 1330 keV this gives 0.42 + 0.64 = 1.06 keV. The floor keeps sigma positive, as the peak
    // height is divided by it.
    return std::max(0.1, 0.00031623 * energyKeV + 0.6401);
}

std::vector<IsomerGammaEntry> CollectIsomerGammaLines(const Celement *only)
{
    std::vector<IsomerGammaEntry> out;
    for (int i = 0; i <= IsomerListLast && i < IsomerListCapacity; ++i) {
        const Cisomer *isomer = IsomerList[i];
        if (!isomer || !isomer->lines) continue;
        if (only && !isomer->IsSameNucleus(*only)) continue;
        // The rate comes from the nuclide's row in the result table, so an isomer without a row,
        // or whose row lacks the all-reactions column, adds no lines.
        const int row = FindNucleusRow(*isomer);
        if (row < 0 || row > ResultTableLast || !ResultTable[row]) continue;
        const Ccalc &result = *ResultTable[row];
        if (!result.values || result.valueCount <= Ccalc::AllReactionsColumn) continue;
        const double rate = result.values[Ccalc::AllReactionsColumn];
        for (int k = 0; k < isomer->lineCount; ++k) {
            const IsomerGammaLine *line = isomer->lines[k];
            // Written as a negated comparison so that NaN is dropped too, along with zero and
            // negative fractions.
            if (!line || !(line->detectedFraction > 0)) continue;
            // Only pointers are stored, so the entries are valid only while IsomerList and its
            // lines stay unchanged.
            out.push_back({isomer, line, rate});
        }
    }
    return out;
}

QString IsomerGammaSpectrumTitle(const Celement *only)
{
    BLOCK *final = FinalBlock();
    QString title = Printf("Isomeric &gamma;-spectrum (after %s)", final && final->name ? final->name : "");
    if (only) title += Printf(":  %s", only->GetName(10));
    return title;
}

IsomerGammaSpectrum ComputeIsomerGammaSpectrum(const Celement *only, const std::function<void(int)> &progress)
{
    IsomerGammaSpectrum s;
    const std::vector<IsomerGammaEntry> lines = CollectIsomerGammaLines(only);
    const int L = int(lines.size());
    for (const IsomerGammaEntry &e : lines) s.isomericRate += e.line->detectedFraction * e.fragmentRate;

    BLOCK *final = FinalBlock();
    s.title = IsomerGammaSpectrumTitle(only);

    for (int k = 0; k < L; ++k) {
        // Dividing by L + 1 leaves room for the reference curve: four lines report 0, 20, 40 and
        // 60.
        if (progress) progress(k * 100 / (L + 1));
        const IsomerGammaEntry &e = lines[size_t(k)];
        const double E = e.line->energy;
        const double sigma = GammaPeakSigma(E);
        // Height of a Gaussian whose area is the detected rate: fraction 0.1, rate 100 and sigma
        // 1.06 keV give 10 / 2.507 / 1.06 = 3.76. It is stored in weights, next to the curve, not
        // multiplied into it.
        const double height = e.line->detectedFraction * e.fragmentRate / SqrtTwoPi / sigma;
        auto peak = std::make_unique<distribution>(E - 6 * sigma, E + 6 * sigma, 32, "keV", "gamma");
        peak->SetGaussian(-6 * sigma, 6 * sigma, E, sigma);
        // The ends are pushed close to zero but not to zero, which a logarithmic axis cannot show.
        // ResetStatistics follows because the values were changed by hand.
        peak->values[0] *= 1e-10;
        peak->values[peak->n] *= 1e-10;
        peak->ResetStatistics();
        s.curves.push_back(std::move(peak));
        s.legends.push_back(Printf("%s: %4.0f", e.isomer->GetName(10), E));
        s.weights.push_back(height);
        Track(s, height);
    }

    s.fragments = ResultRateSum;
    auto reference = std::make_unique<distribution>(0, 4000, 500, "keV", "gamma");
    // Spreads the uncorrelated gammas evenly over the 4000 keV of the curve, so both numbers must
    // change together; 1e-6 turns the gate from microseconds to seconds. One gamma per fragment,
    // 1000 fragments per second and a 10 microsecond gate give 2.5e-6 before the efficiency.
    const double factor = GammaDetector.gammaPerFragment * s.fragments / 4000 * 1e-6 * GammaDetector.gate;
    for (int i = 0; i <= reference->n; ++i) {
        reference->values[i] = GammaDetector.TotalEfficiency(reference->Abscissa(i)) * factor;
        Track(s, reference->values[i]);
    }
    // Lowered only after the loop has tracked the values, so that this artificial end point does
    // not pull yMin down.
    reference->values[reference->n] *= 1e-10;
    reference->ResetStatistics();
    // Must come before the move, which leaves reference null.
    s.reference = reference->Integral();
    s.curves.push_back(std::move(reference));
    s.legends.push_back("  reference");
    s.weights.push_back(1);

    if (TargetBlock && final) s.flightLength = DistanceBetweenBlocks(TargetBlock, final);
    s.info[0] = QString::fromLatin1(FormatSettingsSummaryHtml(0, true));
    s.info[1] = Printf("Flight Length=%.1f m; &nbsp;&nbsp; Rates[1/s] &rArr; &nbsp; IT<sub>&gamma; </sub>=%.1e; "
                       "&nbsp;  Reference=%.1e; &nbsp;  Fragments=%.1e",
                       s.flightLength, s.isomericRate, s.reference, s.fragments);
    s.info[2] = Printf("Ref.G/F=%.2g; &nbsp; &gamma;-efficiency<sub> at 1330 keV </sub>=%.3f%%; &nbsp; "
                       "Acquisition Delay=%.1f &mu;s; &nbsp;Gate=%.1f &mu;s",
                       GammaDetector.gammaPerFragment, GammaDetector.TotalEfficiency(1330), GammaDetector.delay,
                       GammaDetector.gate);
    return s;
}

bool WriteIsomerGammaFile(const QString &path)
{
    // Written aside and moved in place at the end: a failed save keeps the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QByteArray text;
    text += "A,Z\t  A   Z  \t E_gamma \t   T12    \t   ITrt&Ig\t Efficien \t g-AcqGate\t Product   \t FragmRate  "
            "\t GammaRate\n";
    text += "   \t         \t   KeV   \t   [mks]  \t     A    \t     B    \t     C    \t   A*B*C   \t     1/s    "
            "\t     1/s\n";
    char row[512];
    for (const IsomerGammaEntry &e : CollectIsomerGammaLines()) {
        const IsomerGammaLine &g = *e.line;
        // The product column prints the stored detectedFraction; it is not multiplied out again
        // here, and the last column uses the same number.
        std::snprintf(row, sizeof row,
                      "%s \t %3d %3d \t%6.1f \t%9.3e\t  %7.1e\t% 8.2e\t% 8.2e\t% 8.2e\t% 8.2e\t% 8.2e\n",
                      e.isomer->GetName(0), e.isomer->A, e.isomer->Z, g.energy, g.halfLife, g.yieldPerNucleus,
                      g.efficiency, g.decayFraction, g.detectedFraction, e.fragmentRate,
                      e.fragmentRate * g.detectedFraction);
        text += row;
    }
    // A short write counts as a failure too, and cancelling discards the temporary file instead of
    // moving it into place.
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return CommitChecked(file);
}
