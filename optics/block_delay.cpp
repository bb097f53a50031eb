/*
 * Reduces the transmission by decay during a hold-up time, a fixed efficiency and an efficiency
 * read from a rate curve. For each effect an EffStruct selects a term by mass number, and the
 * BLOCK_Delay methods turn that term into a factor that Transmission passes on. A record not in
 * use leaves its factor alone, so ResetTransmission is what brings such a factor back to 1. Rate
 * curves have to be loaded beforehand, as the lookup itself never opens a file and yields 1
 * without a table.
 */
#include "optics/block_delay.h"

#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/value_checks.h"
#include "core/value_quotes.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int LineBufferSize = 200; // lines are read with at most 199 characters

} // namespace

// ---------------------------------------------------------------------------
// EfficiencyFile

void EfficiencyFile::Assign(const EfficiencyFile &other)
{
    // Self-assignment must stop here, since SetFileName below would drop the table before it could
    // be copied.
    if (&other == this) return;
    PointCount = other.PointCount;
    LogX = other.LogX;
    LogY = other.LogY;
    // Drops the old table, so it has to precede the table copy; false keeps the file from being
    // read.
    SetFileName(other.FileName, false);
    if (other.Table) Table = std::make_unique<distribution2>(*other.Table);
}

int EfficiencyFile::SetFileName(const QString &text, bool load)
{
    Table.reset();
    // Without a newline indexOf gives -1, and left then returns the whole text.
    FileName = text.left(text.indexOf('\n'));
    if (FileName.isEmpty()) {
        FileName.clear();
        return 1;
    }
    return load ? Load() : 1;
}

QString EfficiencyFile::Path() const
{
    QString path = FileName;
    // Works on a copy, so FileName keeps the form in which it was given.
    MakeAbsolutePath(path, DelayCalibrationFolder);
    return path;
}

int EfficiencyFile::Load()
{
    Table.reset();
    Problem.clear();
    FILE *f = FileName.isEmpty() ? nullptr : std::fopen(QFile::encodeName(Path()).constData(), "r");
    if (!f) return -1;
    // Closes the file on every return below, including the error ones.
    struct Closer
    {
        FILE *f;
        ~Closer() { std::fclose(f); }
    } closer{f};

    char line[LineBufferSize];
    const auto firstLine = [&](const QString &why) {
        Problem = QString("line 1 \"%1\": %2").arg(QuotedValue(line, -1, QuotedLineCharacters), why);
    };
    const QString expected = "the number of rows and the log-x and log-y flags expected";
    // On an empty file fgets leaves the buffer unchanged, and the message would otherwise quote
    // uninitialised characters.
    line[0] = '\0';
    if (!std::fgets(line, LineBufferSize, f) || !NextToken(line)) {
        firstLine(expected);
        return -2;
    }
    int32_t n = -777, logX = -777, logY = -777;
    const char *p = ReadIntToken(n, line);
    if (!p) {
        firstLine(expected);
        return -2;
    }
    p = ReadIntToken(logX, p);
    if (!p) {
        firstLine(expected + ", the log-y flag missing");
        return -3;
    }
    ReadIntToken(logY, p);
    // Count and flags are stored before the remaining checks, so after a later failure they
    // describe the rejected file while Table stays null.
    PointCount = n;
    LogX = logX;
    LogY = logY; // a missing flag reads -777: set
    if (n < 2) {
        firstLine(QString("%1 rows declared; a table needs 2 or more").arg(n));
        return -4;
    }

    // The points are read before the table is made: a damaged count cannot
    // ask for more memory than the file's lines fill. A rate (without log-x)
    // and an efficiency (without log-y) cannot be negative; a log10 can.
    const NumberRange xRange = LogX ? Ranges::Finite : Ranges::NonNegative;
    const NumberRange yRange = LogY ? Ranges::Finite : Ranges::NonNegative;
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < n; ++i) {
        // At this point i equals the number of rows already read, which is the count the message
        // reports.
        if (!std::fgets(line, LineBufferSize, f)) {
            Problem = QString("line 1 declares %1 rows; the file holds %2").arg(n).arg(i);
            return -5;
        }
        double x = 0, y = 0;
        const char *q = line;
        const TokenNumber readX = ReadNumberToken(q, x, xRange);
        // A failed x passes its status on to readY, so one test covers both numbers and y is not
        // read after a bad x.
        const TokenNumber readY = readX == TokenNumber::Read ? ReadNumberToken(q, y, yRange) : readX;
        if (readY != TokenNumber::Read) {
            Problem = QString("line %1 \"%2\": two numbers expected, %3 and %4")
                          .arg(i + 2)
                          .arg(QuotedValue(line, -1, QuotedLineCharacters), xRange.Text(), yRange.Text());
            return -6;
        }
        points.emplace_back(x, y);
    }
    // A table written from the highest rate down is the same table.
    std::stable_sort(points.begin(), points.end(),
                     [](const std::pair<double, double> &a, const std::pair<double, double> &b) {
                         // Comparing x alone, together with the stable sort, keeps points of equal
                         // x in file order.
                         return a.first < b.first;
                     });
    // The constructor takes the number of intervals: 3 rows give 2, with points 0 to 2 filled
    // below.
    auto table = std::make_unique<distribution2>(0.0, 1.0, n - 1);
    for (int i = 0; i < n; ++i) {
        table->x[i] = points[size_t(i)].first;
        table->values[i] = points[size_t(i)].second;
    }
    table->UpdateRange();
    table->ResetStatistics();
    // Handed over only when complete, so no failure above can leave a partly filled table.
    Table = std::move(table);
    return 1;
}

const char *EfficiencyFile::ErrorText(int code)
{
    switch (code) {
    case -1:
        return "File  open error!\nCheck path";
    case -2:
        return "wrong 1<sup>st</sup> string (first arguments)";
    case -3:
        return "wrong 1<sup>st</sup> string (last arguments)";
    case -4:
        return "wrong \"number of rows\" value";
    case -5:
        return "n_row parameter > actual row number";
    case -6:
        return "wrong data";
    default:
        return "";
    }
}

double EfficiencyFile::Value(double x) const
{
    // Also keeps zero and negative arguments away from the logarithm.
    if (x <= 0 || !Table) return 1;
    // With log-x set, a rate of 1000 is looked up at 3; the range tests below therefore compare
    // logarithms.
    if (LogX) x = std::log10(x);
    const distribution2 &t = *Table;
    double v;
    if (x <= t.MinX())
        v = t.values[t.MinXIndex()];
    else if (x >= t.MaxX())
        v = t.values[t.MaxXIndex()];
    else
        v = t.ValueAt(x, 3, false, false);
    // With log-y set, a table value of -0.3 becomes about 0.50.
    return LogY ? std::pow(10.0, v) : v;
}

// ---------------------------------------------------------------------------
// EffStruct

int EffStruct::Region(int A) const
{
    // With the default limits 50 and 150, A = 50 gives region 0, 51 gives 1, and 151 or 600 gives
    // 2. The first limit must lie below the second for region 1 to be reached.
    if (A <= Terms[0].A) return 0;
    return A <= Terms[1].A ? 1 : 2;
}

// ---------------------------------------------------------------------------
// BLOCK_Delay

BLOCK_Delay::BLOCK_Delay(const char *name, BLOCK *after) : BLOCK_Optic(Delay, name, after)
{
    for (BlockAperture *a : {&ApertureX, &ApertureY}) {
        a->AcceptanceOn = 0;
        a->Slits.Show = 0;
        a->Slits.Use = 0;
    }
    // Replaces the default 100, meant as per cent, which here would be a hold-up of 100 seconds.
    for (EfficiencyTerm &t : TimeRecord.Terms) t.v = 1e-6;
}

double BLOCK_Delay::Transmission(double *row)
{
    return TransmissionWithFactors(row, SurvivorCoefficient, RegularEfficiency, EfficiencyFromRate);
}

double BLOCK_Delay::ResetTransmission()
{
    BLOCK_Optic::ResetTransmission();
    SurvivorCoefficient = RegularEfficiency = EfficiencyFromRate = 1;
    return 1;
}

double BLOCK_Delay::GetBrho()
{
    if (!SettingFragment) return 0;
    const int q = SettingFragment->Z - electrons;
    // Changes the setting fragment itself, so its charge stays altered after the call.
    SettingFragment->q = q;
    return BrhoFromMomentum(SettingMomentum(), q);
}

double BLOCK_Delay::SurvivalFraction(double t, double halfLife)
{
    // 0.693 approximates ln 2: a hold-up of one half-life leaves about 0.5, and 2 s at a half-life
    // of 4 s about 0.71.
    return halfLife > 0 ? std::exp(-0.693 * t / halfLife) : 0;
}

void BLOCK_Delay::CalcSurvivorCoefficient(int A, double halfLife)
{
    if (TimeRecord.Use) SurvivorCoefficient = SurvivalFraction(TimeRecord.TermFor(A).v, halfLife);
}

void BLOCK_Delay::CalcSurvivorCoefficient(const Celement &fragment)
{
    // The flag is tested here as well to spare the half-life estimate when the record is off.
    if (TimeRecord.Use) CalcSurvivorCoefficient(fragment.A, fragment.HalfLifeEstimate(2, nullptr, nullptr));
}

void BLOCK_Delay::CalcRegularEfficiency(int A)
{
    // Per cent to fraction: 85 gives 0.85, while 120 is limited to 1.
    if (EfficiencyRecord.Use) RegularEfficiency = std::clamp(EfficiencyRecord.TermFor(A).v / 100.0, 0.0, 1.0);
}

void BLOCK_Delay::CalcEfficiencyFromRate(int A, double rate)
{
    // A region without a loaded table, or a rate of 0 or less, gives 1 and so no loss.
    if (RateRecord.Use) EfficiencyFromRate = RateRecord.TermFor(A).File.Value(rate);
}

void BLOCK_Delay::FillFactors(const Celement &fragment, double rate)
{
    CalcSurvivorCoefficient(fragment);
    CalcRegularEfficiency(fragment.A);
    CalcEfficiencyFromRate(fragment.A, rate);
}
