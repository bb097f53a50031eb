#include "transmission/isomer.h"

#include "core/distributions/distribution.h"
#include "core/distributions/text_tokens.h"
#include "core/nucleardata/dbase_file.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/gamma_detector_efficiency.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "transmission/isomer_list.h"
#include "transmission/result_table.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// A numeric field of the current isomer record with every blank removed.
double IsomerField(int field)
{
    char text[256] = {};
    IsomerDataBase->GetField(field, text);
    TrimSpaces(text, true);
    return std::atof(text);
}

} // namespace

double IsomerGammaLine::Read(int record_, double flightTimeNs)
{
    record = record_;
    // Without a base there is nothing to read (a null dereference), and a
    // record the base cannot go to would leave the previous record's fields
    // current: read, they would give this line another line's gamma.
    if (!IsomerDataBase || record_ < 1 || IsomerDataBase->GoToRecord(uint32_t(record_)) != 0) {
        detectedFraction = 0;
        return 0;
    }
    energy = IsomerField(4);
    intensity = IsomerField(6) / 100;
    halfLife = IsomerField(8);
    isomericRatio = IsomerField(13) / 100;
    if (!(intensity > 0)) intensity = 1;
    if (!(isomericRatio > 0)) isomericRatio = 1;
    if (!(halfLife > 0)) halfLife = 0.001;
    Compute(flightTimeNs);
    return detectedFraction;
}

void IsomerGammaLine::Compute(double flightTimeNs)
{
    flightTime = flightTimeNs * 0.001;
    // A level without a known gamma energy gives no line at the detector.
    efficiency = energy > 0 ? GammaDetector.TotalEfficiency(energy) / 100 : 0;
    yieldPerNucleus = isomericRatio * intensity;
    const double lambda = 0.693 / halfLife;
    const double t1 = GammaDetector.delay + flightTime;
    const double t2 = t1 + GammaDetector.gate;
    decayFraction = std::exp(-lambda * t1) - std::exp(-lambda * t2);
    detectedFraction = efficiency * yieldPerNucleus * decayFraction;
}

Cisomer::Cisomer(const Celement &nucleus, int firstRecord_, int count, double flightTimeNs)
    : Celement(nucleus), firstRecord(firstRecord_)
{
    if (count < 1 || count > MaxLines) return;
    lineCount = count;
    lines = new IsomerGammaLine *[count];
    for (int i = 0; i < count; ++i) {
        lines[i] = new IsomerGammaLine;
        lines[i]->Read(firstRecord + i, flightTimeNs);
    }
}

Cisomer::~Cisomer()
{
    for (int i = 0; i < lineCount; ++i) delete lines[i];
    delete[] lines;
}

double Cisomer::DetectedFraction() const
{
    double sum = 0;
    for (int i = 0; i < lineCount; ++i) sum += lines[i]->detectedFraction;
    return sum;
}

int Ccalc::FindOrAddIsomer()
{
    // A fragment made before the result layout has no row (or one too short
    // for column 3): reading column 3 would run past it. No row, no rate.
    if (!values || valueCount <= AllReactionsColumn || !(values[AllReactionsColumn] > 0)) return -1;
    if (!IsomerDataBase || !IsomerDataBase->IsOpen()) return -2;
    const int found = FindInIsomerList(*this);
    if (found >= 0) return found;
    int position = 1;
    const int records = FindIsomers(position);
    if (records <= 0) return -3;
    if (IsomerListLast >= IsomerListCapacity - 1) return -4;
    const int first = int(IsomerDataBase->currentRecord);
    double length = 0;
    const double flightNs = TimeOfFlightBetween(*this, TargetBlock, FinalBlock(), length);
    // -1 (a chain without a final block) or a negative walk is no flight time:
    // taken as one, the window would open before the fragment was made and a
    // short-lived line would decay with a fraction above 1. No flight is 0.
    return AppendToIsomerList(new Cisomer(*this, first, records, flightNs > 0 ? flightNs : 0));
}

double RandomGammaPerFragment()
{
    const double S = ResultRateSum;
    if (S < 1e-99) return 0;
    distribution d(0, 4000, 500, "keV", "gamma");
    const double factor = S * (GammaDetector.gammaPerFragment / 4000) * (1e-6 * GammaDetector.gate);
    for (int i = 0; i <= d.n; ++i)
        d.values[i] = std::max(0.0, factor * GammaDetector.TotalEfficiency(d.Abscissa(i)));
    d.ResetStatistics();
    return d.Integral() / S;
}
