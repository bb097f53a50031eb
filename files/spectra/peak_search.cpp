/*
 * Searches a one- or two-dimensional text spectrum for peaks, writes a table of the good ones and,
 * on request, a model spectrum built from them. Run reads the header, fixes the window and
 * collects row peaks in Peak1DTable; in two dimensions it then links them into chains across rows,
 * splits chains with several maxima, measures the rest and filters them. The stages share both
 * peak tables and one PeakProfile whose arrays each stage refills, so their order matters. Results
 * stay in BiSearchData, and the return value is 1 when finished, -2 on an error and -3 when no row
 * peak was found.
 */
#include "files/spectra/peak_search.h"

#include "core/distributions/distribution2.h"
#include "core/gui_services.h"
#include "files/checked_save.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

// Both are defined where distribution2 is a complete type, which the owning pointer
// outputSpectrum1D needs to delete its spectrum.
BiSearchData::BiSearchData() = default;
BiSearchData::~BiSearchData() = default;

namespace {

// The largest two-dimensional spectrum held in memory (512 MiB of counts):
// a sparse text file can name a grid of 65535 x 65535 channels in two lines.
constexpr size_t MaxSpectrumChannels = size_t(1) << 28;

void Tell(QObject *dialog, const char *text)
{
    Gui().ShowTitledMessage(MessageKind::Information, SpectrumMessageTitle, text, dialog);
}

// The state of one search; everything is freed when it ends.
class Search
{
public:
    // Data and settings are held by reference and must outlive the search. The profile is given
    // Peak1DTable and appends the peaks it finds there, so the table has to stay declared before
    // it.
    Search(BiSearchData &d, const BiSearchSettingsRecord &s) : data(d), settings(s), profile(s, Peak1DTable) {}
    int Run();

private:
    // Run passes -1 for counts that a later stage has yet to produce.
    void Progress(int a, int b, int c, int d, int e, int f, bool flag)
    {
        if (data.showSearchProgress) data.showSearchProgress(a, b, c, d, e, f, flag);
    }
    void Gauge(int percent)
    {
        if (data.gauge) data.gauge->SetValue(percent);
    }
    bool SetWindow();
    void SearchRow(int j);
    int Write1D(QSaveFile &result);
    void Write2D(QSaveFile &result);
    // Two-dimensional stages.
    void LinkRowPeaks();
    void AddChainMember(Peak2D &chain, int chainIndex, int k, bool append);
    int ExtendChainDown() const { return ExtendChain(-1); }
    int ExtendChainUp() const { return ExtendChain(+1); }
    int ExtendChain(int direction) const;
    // Row peaks are stored in row order, so sorting the indexes also sorts the members by row.
    void SortChainMembers(Peak2D &chain) const { std::sort(chain.members.begin(), chain.members.end()); }
    bool KeepOrDropChain(int chainIndex);
    void SplitChainsAlongY(int chainsAfterLinking);
    void Measure2DPeaks();
    bool IsGoodPeak2D(int j);
    bool IsGoodPeak1D(int j) const { return Peak1DTable[size_t(j)].Area > settings.level; }

    BiSearchData &data;
    const BiSearchSettingsRecord &settings;
    std::vector<Peak1D> Peak1DTable;
    std::vector<Peak2D> Peak2DTable;
    PeakProfile profile;
    SpectrumAxes AX;
    bool twoD = false, root = false;
    // The channel limits are inclusive: ix0 = 10 and ix1 = 19 give nxw = 10.
    int ix0 = 0, ix1 = 0, iy0 = 0, iy1 = 0, nxw = 0, nyw = 0;
    // These coordinates are indexed from the start of the window, whereas rowBuffer and channelX
    // below are indexed by channel of the whole spectrum; ix0 converts between the two.
    std::vector<double> Xw, Y;
    std::vector<float> rowBuffer, channelX;
    std::vector<uint16_t> spectrum;
    // Splits Peak1DTable in two: records below this index are row peaks, those from it on were
    // appended by SplitChainsAlongY.
    int rowPeakCount = 0;
    // The link window of the growing chain.
    double linkCentre = 0, linkHalfWidth = 0;
    // The member of the growing chain from which ExtendChain starts looking.
    int current = -1;
};

// Turns the coordinate limits of the settings into channels. With an axis from 0, a bin width of 2
// and limits 10 to 30, the window is channels 5 to 15; for a root format it is 5 to 14 and the
// first coordinate is 11, the middle of its bin. Returns false when nothing of the window lies in
// the spectrum.
bool Search::SetWindow()
{
    if (!std::isfinite(XBinWidth) || XBinWidth <= 0 || !std::isfinite(YBinWidth) || YBinWidth < 0)
        return false;
    // A zero Y width is replaced in the shared variable itself, since it is a divisor here and is
    // passed on to the profile later.
    if (YBinWidth == 0) YBinWidth = 1;
    // The limits stay doubles until they are clamped, because the settings accept numbers far
    // beyond the range of int.
    const double fx0 = std::trunc((settings.xmin - AX.xmin) / XBinWidth);
    double fx1 = std::trunc((settings.xmax - AX.xmin) / XBinWidth);
    if (root) fx1 -= 1;
    double fy0 = 0, fy1 = 0;
    if (twoD) {
        fy0 = std::trunc((settings.ymin - AX.ymin) / YBinWidth);
        fy1 = std::trunc((settings.ymax - AX.ymin) / YBinWidth);
        // A window that falls within a single row keeps that row.
        if (root && fy0 < fy1) fy1 -= 1;
    }
    // The window stays inside the spectrum.
    const double x0 = std::max(fx0, 0.0), x1 = std::min(fx1, AX.nx - 1.0);
    const double y0 = std::max(fy0, 0.0), y1 = std::min(fy1, (twoD ? AX.ny : 1) - 1.0);
    // The negated form also refuses NaN limits, for which both comparisons are false.
    if (!(x0 <= x1 && y0 <= y1)) return false;
    // Profile positions are 16-bit.
    if (x1 - x0 + 1 > MaxProfilePoints || y1 - y0 + 1 > MaxProfilePoints) return false;
    ix0 = int(x0);
    ix1 = int(x1);
    iy0 = int(y0);
    iy1 = int(y1);
    nxw = ix1 - ix0 + 1;
    nyw = iy1 - iy0 + 1;
    double xs = ix0 * XBinWidth + AX.xmin, ys = iy0 * YBinWidth + AX.ymin;
    if (root) {
        xs += 0.5 * XBinWidth;
        ys += 0.5 * YBinWidth;
    }
    Xw.resize(size_t(nxw));
    Y.resize(size_t(nyw));
    for (int k = 0; k < nxw; ++k) Xw[size_t(k)] = k * XBinWidth + xs;
    for (int i = 0; i < nyw; ++i) Y[size_t(i)] = i * YBinWidth + ys;
    return true;
}

// The row number j counts from the window's first row, not the spectrum's, because later stages
// use a peak's row as an index into Y.
void Search::SearchRow(int j)
{
    profile.stage = PeakProfile::RowStage;
    profile.n = nxw;
    profile.row = int16_t(j);
    for (int k = 0; k < nxw; ++k) {
        profile.R[size_t(k)] = rowBuffer[size_t(ix0 + k)];
        // In one dimension the positions come from channelX, which the reader was given along with
        // the counts, and not from the even grid in Xw.
        profile.X[size_t(k)] = twoD ? Xw[size_t(k)] : channelX[size_t(ix0 + k)];
    }
    // Smoothing, slopes and peak finding pass their data through the profile's own arrays, so they
    // have to run in this order after the arrays are filled. SplitChainsAlongY repeats the same
    // sequence.
    profile.SmoothProfile();
    profile.ComputeSlopes();
    profile.FindProfilePeaks();
}

int Search::Write1D(QSaveFile &result)
{
    QByteArray table(" N ,  Area   ,  Amp  , xmean ,  xmax ,  Sigx,   Name,  Good ");
    int good = 0;
    for (int j = 0; j < rowPeakCount; ++j) {
        if (!IsGoodPeak1D(j)) continue;
        const Peak1D &p = Peak1DTable[size_t(j)];
        // The number shown is the peak's place among all row peaks, so numbering has gaps: if
        // peaks 1 and 3 are good, the table lists 1 and 3.
        table += QString::asprintf("\n%3d,%9.1f,%7.1f,%7.1f,%7.1f,%7.2f,  *,  1", j + 1, p.Area, p.Amp,
                                   p.xmean, p.xmax, p.Sigx)
                     .toLatin1();
        ++good;
    }
    result.write(table);
    data.summary.GoodPeakCount = good;
    // Removes two-dimensional peaks that an earlier search may have left in the summary.
    data.summary.goodPeaks2D.clear();
    Gauge(95);
    Progress(1, rowPeakCount, good, 0, 0, 0, true);

    // The model: the good lines within three widths of their centres.
    const int nx = AX.nx;
    data.outputSpectrum1D.reset(new distribution2(AX.xmin, AX.xmax, std::max(nx - 1, 1)));
    // From here on the buffer holds the model instead of the measured counts, so the row search
    // must be finished.
    std::fill(rowBuffer.begin(), rowBuffer.end(), 0.0f);
    for (int j = 0; j < rowPeakCount; ++j) {
        if (!IsGoodPeak1D(j)) continue;
        const Peak1D &p = Peak1DTable[size_t(j)];
        // The edges are window positions. A line contributes between its edges and within three
        // widths, so xmean 50 and Sigx 2 reach at most from 44 to 56; overlapping lines add up.
        for (int q = p.leftEdge; q <= p.rightEdge && q < nxw; ++q) {
            const double x = channelX[size_t(ix0 + q)];
            if (std::fabs(x - p.xmean) > 3 * p.Sigx) continue;
            const double g = p.Amp * std::exp(-(x - p.xmean) * (x - p.xmean) / (2 * p.Sigx * p.Sigx));
            rowBuffer[size_t(ix0 + q)] = float(std::max(0.0, rowBuffer[size_t(ix0 + q)] + g));
        }
    }
    distribution2 &model = *data.outputSpectrum1D;
    for (int i = 0; i < nx && i <= model.n; ++i) {
        model.SetX(i, channelX[size_t(i)]);
        model.SetValue(i, rowBuffer[size_t(i)]);
    }
    // The flag is both request and result: it is cleared when no output file was written. This
    // writer reports success as 777, the two-dimensional one as 1.
    if (data.createOutput) {
        if (IsBinarySpectrumFormat(1, data.outputInfo.format))
            data.createOutput = false;
        else if (WriteSearchOutput1D(data.dialog, data.outputInfo, InputSpectrumHeader, channelX.data(),
                                     rowBuffer.data()) != 777)
            data.createOutput = false;
    }
    return good;
}

// Makes row peak k the point from which the chain grows. With append false it only moves the link
// window, for a member that is already in the chain.
void Search::AddChainMember(Peak2D &chain, int chainIndex, int k, bool append)
{
    current = k;
    if (append) {
        chain.members.push_back(int16_t(k));
        // nb is one less than the number of members, so five members give 4 and just meet a
        // minbipeak of 4.
        chain.nb = int(chain.members.size()) - 1;
        Peak1DTable[size_t(k)].owner = int16_t(chainIndex);
    }
    // The centre follows the newest member, which lets a chain drift in X; the half-width is the
    // same for every chain, the area-weighted mean width of the row peaks.
    linkCentre = Peak1DTable[size_t(k)].xmean;
    linkHalfWidth = data.summary.MeanRowPeakSigma;
}

// The free row peak nearest to the link centre in the nearest row within
// bi_step rows below (direction -1) or above (+1) the current member; -1
// when there is none.
int Search::ExtendChain(int direction) const
{
    const int currentRow = Peak1DTable[size_t(current)].row;
    // Nearer rows come first: from row 10 upward with bi_step 2, row 12 is tried only when row 11
    // offers no match, so a chain can bridge one missing row.
    for (int j = 1; j <= settings.bi_step; ++j) {
        const int target = currentRow + direction * j;
        int best = -1;
        double bestDistance = 0;
        for (int k = current + direction; k >= 0 && k < rowPeakCount; k += direction) {
            const Peak1D &p = Peak1DTable[size_t(k)];
            // The records are in row order: past the target row nothing more can match.
            if (direction < 0 ? p.row < target : p.row > target) break;
            // An owner of 0 or more marks a peak as used, including members of dropped chains.
            if (p.row != target || p.owner >= 0) continue;
            const double distance = std::fabs(p.xmean - linkCentre);
            // The strict test means that a half-width of 0 links nothing and leaves chains of one
            // member.
            if (!(distance < linkHalfWidth)) continue;
            if (best < 0 || distance < bestDistance) {
                best = k;
                bestDistance = distance;
            }
        }
        if (best >= 0) return best;
    }
    return -1;
}

// The chain must be the last one in Peak2DTable, as dropping it uses pop_back; references to it
// are invalid afterwards.
bool Search::KeepOrDropChain(int chainIndex)
{
    Peak2D &chain = Peak2DTable[size_t(chainIndex)];
    if (chain.nb >= settings.minbipeak && chainIndex < Peak2DKeptSlots) return true;
    // Adding 10000 marks the members as belonging to a dropped chain, 7 becoming 10007. The owner
    // stays above -1, so LinkRowPeaks does not pick them up again.
    for (int16_t m : chain.members) Peak1DTable[size_t(m)].owner = int16_t(Peak1DTable[size_t(m)].owner + 10000);
    Peak2DTable.pop_back();
    return false;
}

// Builds chains greedily from the strongest free row peak. The loop ends because each pass gives
// at least its seed an owner, even when the chain is then dropped.
void Search::LinkRowPeaks()
{
    for (;;) {
        int seed = -1;
        for (int k = 0; k < rowPeakCount; ++k)
            if (Peak1DTable[size_t(k)].owner < 0 &&
                (seed < 0 || Peak1DTable[size_t(k)].Area > Peak1DTable[size_t(seed)].Area))
                seed = k;
        if (seed < 0) return;
        const int index = int(Peak2DTable.size());
        Peak2DTable.emplace_back();
        Peak2D &chain = Peak2DTable.back();
        chain.flag = true;
        AddChainMember(chain, index, seed, true);
        for (int k; (k = ExtendChainDown()) >= 0;) AddChainMember(chain, index, k, true);
        SortChainMembers(chain);
        // Downward growth appended lower indexes, so after sorting the seed is last. Growth upward
        // restarts from it with the link window back on its centre, and the members it appends
        // keep the list in row order.
        AddChainMember(chain, index, chain.members.back(), false);
        for (int k; (k = ExtendChainUp()) >= 0;) AddChainMember(chain, index, k, true);
        KeepOrDropChain(index);
    }
}

// Treats the areas of a chain's members as a profile over Y and looks for peaks in it. The bound
// is the count before splitting, so parts appended here are not split again.
void Search::SplitChainsAlongY(int chainsAfterLinking)
{
    profile.stage = PeakProfile::YStage;
    for (int c = 0; c < chainsAfterLinking; ++c) {
        if (!Peak2DTable[size_t(c)].flag) continue;
        // This is a copy because push_back below may reallocate Peak2DTable.
        const std::vector<int16_t> members = Peak2DTable[size_t(c)].members;
        const int count = int(members.size());
        // Linking moves by at least one row per member, so a chain is no longer than the window
        // has rows and fits the allocated profile.
        profile.n = count;
        for (int m = 0; m < count; ++m) {
            const Peak1D &p = Peak1DTable[size_t(members[size_t(m)])];
            profile.R[size_t(m)] = p.Area;
            profile.X[size_t(m)] = Y[size_t(p.row)];
        }
        const size_t first = Peak1DTable.size();
        profile.SmoothProfile();
        profile.ComputeSlopes();
        profile.FindProfilePeaks();
        const size_t found = Peak1DTable.size() - first;
        // A chain without a maximum is only unflagged; removing it would shift the indexes stored
        // as owners.
        if (found == 0) {
            Peak2DTable[size_t(c)].flag = false;
        } else if (found == 1) {
            // A single maximum leaves the chain whole, and its Y record is taken out so that the
            // count of Y peaks covers split chains only.
            Peak1DTable.pop_back();
        } else {
            for (size_t y = first; y < Peak1DTable.size(); ++y) {
                // The edges are positions in the member list, not row numbers. A member lying
                // within the edges of two peaks joins both parts and keeps the later part as its
                // owner.
                const int left = Peak1DTable[y].leftEdge, right = Peak1DTable[y].rightEdge;
                const int index = int(Peak2DTable.size());
                Peak2D part;
                part.flag = true;
                for (int m = left; m <= right && m < count; ++m) {
                    part.members.push_back(members[size_t(m)]);
                    Peak1DTable[size_t(members[size_t(m)])].owner = int16_t(index);
                }
                part.nb = right - left < 0 ? -1 : int(part.members.size()) - 1;
                Peak2DTable.push_back(std::move(part));
                // A part that is too short is removed at once, and the next part then takes the
                // same index.
                KeepOrDropChain(index);
            }
            // The original is retired even if none of its parts was kept.
            Peak2DTable[size_t(c)].flag = false;
        }
    }
}

// Measures each flagged chain by running ProfileSigma twice on its areas, first against Y and then
// against the row centres in X. It also forms the mean widths that IsGoodPeak2D compares with, so
// it has to run before Write2D.
void Search::Measure2DPeaks()
{
    BiSearchSummary &s = data.summary;
    s.Peak2DAreaSum = s.MeanSigx2D = s.MeanSigy2D = 0;
    profile.stage = PeakProfile::YStage;
    for (Peak2D &chain : Peak2DTable) {
        if (!chain.flag) continue;
        const int count = int(chain.members.size());
        profile.n = count;
        double maxAmp = 0, wsum = 0, sigsum = 0;
        for (int m = 0; m < count; ++m) {
            const Peak1D &p = Peak1DTable[size_t(chain.members[size_t(m)])];
            profile.S[size_t(m)] = p.Area;
            profile.X[size_t(m)] = Y[size_t(p.row)];
            maxAmp = m == 0 ? p.Amp : std::max(maxAmp, p.Amp);
            wsum += std::sqrt(std::max(p.Area, 0.0));
            sigsum += p.Sigx * std::sqrt(std::max(p.Area, 0.0));
        }
        chain.Sigy = profile.ProfileSigma(0, chain.nb, false);
        // The results are copied now because the second ProfileSigma call replaces them.
        chain.amplitude = profile.Max;
        chain.Max = maxAmp;
        chain.Area = profile.Sum;
        chain.ymean = profile.Centroid;
        chain.yOfLargest = profile.XatMax;
        for (int m = 0; m < count; ++m) {
            const Peak1D &p = Peak1DTable[size_t(chain.members[size_t(m)])];
            profile.S[size_t(m)] = p.Area;
            profile.X[size_t(m)] = p.xmean;
        }
        // The returned width is ignored here: it would describe how the row centres scatter, while
        // Sigx is taken from the widths of the row peaks.
        profile.ProfileSigma(0, chain.nb, false);
        chain.xmean = profile.Centroid;
        chain.xOfLargest = profile.XatMax;
        // The row widths are weighted by the square root of their areas: widths 2 and 4 with areas
        // 100 and 400 give (2*10 + 4*20) / 30 = 3.33. Without a positive area the expected width
        // from the settings stands in and keeps the next division valid.
        chain.Sigx = wsum > 0 ? sigsum / wsum : settings.xsigma;
        // Stored as 1/(2 sigma^2) for the Gaussians of the output: a width of 2 gives 0.125.
        chain.cx = 0.5 / (chain.Sigx * chain.Sigx);
        chain.cy = 0.5 / (chain.Sigy * chain.Sigy);
        s.Peak2DAreaSum += chain.Area;
        s.MeanSigx2D += chain.Area * chain.Sigx;
        s.MeanSigy2D += chain.Area * chain.Sigy;
    }
    if (s.Peak2DAreaSum > 0) {
        s.MeanSigx2D /= s.Peak2DAreaSum;
        s.MeanSigy2D /= s.Peak2DAreaSum;
    }
}

// Both widths must lie in a band around their means: with siglevel 0.3 and a mean of 10, between 3
// and 33.3. A siglevel of 1 or more leaves the band empty. A rejected chain loses its flag, which
// is how the output stage in Run knows the good ones.
bool Search::IsGoodPeak2D(int j)
{
    Peak2D &c = Peak2DTable[size_t(j)];
    const BiSearchSummary &s = data.summary;
    const double l = settings.siglevel;
    const bool good = c.flag && c.Area > settings.level && l * s.MeanSigx2D < c.Sigx &&
                      c.Sigx < s.MeanSigx2D / l && l * s.MeanSigy2D < c.Sigy && c.Sigy < s.MeanSigy2D / l;
    if (!good) c.flag = false;
    return good;
}

void Search::Write2D(QSaveFile &result)
{
    QByteArray table(" N ,   Area   ,   Max   ,  xmean ,  ymean ,  Sigx  ,  Sigy  , nb,   Name,  Good");
    std::vector<GoodPeak2D> good;
    for (int j = 0; j < int(Peak2DTable.size()); ++j) {
        if (!IsGoodPeak2D(j)) continue;
        const Peak2D &c = Peak2DTable[size_t(j)];
        table += QString::asprintf("\n%3d,%10.1f,%9.1f,%8.1f,%8.1f,%8.2f,%8.2f,%3d,  *,  1", j + 1, c.Area,
                                   c.Max, c.xmean, c.ymean, c.Sigx, c.Sigy, c.nb)
                     .toLatin1();
        good.push_back({j + 1, c.Area, c.Max, c.xmean, c.ymean, c.Sigx, c.Sigy, c.nb});
    }
    result.write(table);
    data.summary.GoodPeakCount = int(good.size());
    data.summary.goodPeaks2D = std::move(good);
}

int Search::Run()
{
    SpectrumFileInfo &input = data.inputInfo;
    const int header = ReadSpectrumHeader(input, InputSpectrumAxes, InputSpectrumHeader);
    if (header == 777 && input.status < 0) input.status = 777;
    AX = InputSpectrumAxes;
    twoD = input.dimension == 2;
    root = IsRootSpectrumFormat(input.dimension, input.format);
    // A setting the search cannot work with (a width or kernel that is not
    // positive divides by zero, a count out of its range overruns the tables)
    // is named and the search not started; the window's cells and "bi.ini"
    // check them where they enter, this guards a caller that did not.
    const QString problem = BiSettingsProblem(settings);
    if (!problem.isEmpty()) {
        Gui().ShowTitledMessage(MessageKind::Information, SpectrumMessageTitle,
                                QString("The search setting %1 is not usable.").arg(problem), data.dialog);
        return -2;
    }
    // The binary formats are not read, and a grid without channels has no window.
    if (input.binary != 0 || IsBinarySpectrumFormat(input.dimension, input.format) || AX.nx == 0 ||
        (twoD && (AX.ny == 0 || size_t(AX.nx) * AX.ny > MaxSpectrumChannels)) || !SetWindow()) {
        Tell(data.dialog, "Reading error!");
        return -2;
    }
    try {
        rowBuffer.assign(AX.nx, 0.0f);
        channelX.assign(AX.nx, 0.0f);
        for (int i = 0; i < AX.nx; ++i) channelX[size_t(i)] = float(i * XBinWidth + AX.xmin);
        if (twoD) spectrum.assign(size_t(AX.nx) * size_t(AX.ny), 0);
    } catch (const std::bad_alloc &) {
        Tell(data.dialog, "Reading error!");
        return -2;
    }
    if (twoD && ReadAsciiSpectrum2D(data.dialog, input, spectrum.data(), AX) < 1) return -2;
    // The profile serves rows of nxw columns and chains of up to nyw members, so it is sized for
    // the longer: 400 columns by 1000 rows give 1001.
    profile.Allocate(std::max(nxw, nyw) + 1);
    profile.xBinWidth = XBinWidth;
    profile.yBinWidth = YBinWidth;
    Peak1DTable.reserve(Peak1DSlots);
    Progress(0, 0, 0, -1, -1, -1, false);

    // Row stage.
    for (int j = 0; j < nyw; ++j) {
        if (twoD) {
            const uint16_t *row = spectrum.data() + size_t(iy0 + j) * AX.nx;
            for (int k = 0; k < nxw; ++k) rowBuffer[size_t(ix0 + k)] = row[ix0 + k];
        } else if (ReadAsciiSpectrum1D(data.dialog, input, channelX.data(), rowBuffer.data(), AX) < 0) {
            return -2;
        }
        const size_t before = Peak1DTable.size();
        SearchRow(j);
        Progress(j + 1, int(Peak1DTable.size()), int(Peak1DTable.size() - before), -1, -1, -1, false);
        // The row stage covers the gauge up to 65: row 50 of 100 shows 32.
        Gauge(65 * j / nyw);
    }
    // Taken before SplitChainsAlongY appends its own records to the table.
    rowPeakCount = int(Peak1DTable.size());
    if (rowPeakCount == 0) {
        Progress(nyw + 1, 0, 0, 0, 0, 0, true);
        return -3;
    }
    BiSearchSummary &s = data.summary;
    s.RowPeakAreaSum = s.MeanRowPeakSigma = 0;
    for (const Peak1D &p : Peak1DTable) {
        s.RowPeakAreaSum += p.Area;
        s.MeanRowPeakSigma += p.Area * p.Sigx;
    }
    // Sets the link half-width, so it must be known before LinkRowPeaks runs.
    s.MeanRowPeakSigma = s.RowPeakAreaSum > 0 ? s.MeanRowPeakSigma / s.RowPeakAreaSum : 0;

    // QSaveFile leaves an existing result file as it is until the commit at the end succeeds.
    QSaveFile result(data.resultPath);
    if (!result.open(QIODevice::WriteOnly | QIODevice::Text)) {
        Tell(data.dialog, "Opening error!");
        return -2;
    }
    if (!twoD) {
        Write1D(result);
    } else {
        LinkRowPeaks();
        const int chainsAfterLinking = int(Peak2DTable.size());
        Gauge(70);
        Progress(nyw + 1, rowPeakCount, 0, chainsAfterLinking, -1, -1, false);
        Gauge(75);
        SplitChainsAlongY(chainsAfterLinking);
        const auto alive = [this] {
            return int(std::count_if(Peak2DTable.begin(), Peak2DTable.end(), [](const Peak2D &c) { return c.flag; }));
        };
        const int yPeaks = int(Peak1DTable.size()) - rowPeakCount;
        const int chainsAfterSplitting = alive();
        Progress(nyw + 1, rowPeakCount, yPeaks, chainsAfterLinking, chainsAfterSplitting, -1, true);
        Measure2DPeaks();
        Write2D(result);
        Progress(nyw, rowPeakCount, yPeaks, chainsAfterLinking, chainsAfterSplitting, s.GoodPeakCount, true);
        Gauge(85);
        if (data.createOutput) {
            // The good peaks near each row, then their Gaussians over the columns within three widths.
            std::vector<const Peak2D *> good;
            // The pointers stay valid because Peak2DTable no longer changes; Write2D has already
            // unflagged the rejected chains.
            for (const Peak2D &c : Peak2DTable)
                if (c.flag) good.push_back(&c);
            const auto rowValues = [&](int i, float *values) {
                const double y = Y[size_t(i)];
                for (const Peak2D *c : good) {
                    if (!(std::fabs(c->ymean - y) < 3 * c->Sigy)) continue;
                    const double fy = (y - c->ymean) * (y - c->ymean) * c->cy;
                    const double f0 = std::floor((c->xmean - 3 * c->Sigx - Xw[0]) / XBinWidth);
                    const double f1 = std::ceil((c->xmean + 3 * c->Sigx - Xw[0]) / XBinWidth);
                    // Clamping before the cast keeps far-off peaks within int. The bounds nxw and
                    // -1 lie just outside the window, so a peak wholly to its left or right gives
                    // an empty loop.
                    const int k0 = int(std::clamp(f0, 0.0, double(nxw)));
                    const int k1 = int(std::clamp(f1, -1.0, double(nxw - 1)));
                    for (int k = k0; k <= k1; ++k) {
                        const double x = Xw[size_t(k)];
                        // The column range was rounded outward, so the three-width limit is tested
                        // again for the exact coordinate.
                        if (!(std::fabs(c->xmean - x) < 3 * c->Sigx)) continue;
                        values[k] +=
                            float(c->amplitude * std::exp(-(x - c->xmean) * (x - c->xmean) * c->cx - fy));
                    }
                }
            };
            if (WriteSearchOutput2D(data.outputInfo, InputSpectrumHeader, ix0, iy0, nxw, nyw, rowValues) != 1)
                data.createOutput = false;
        }
    }
    if (!CommitChecked(result)) {
        Tell(data.dialog, "Opening error!");
        return -2;
    }
    Gauge(100);
    return 1;
}

} // namespace

int BiPeakSearch(BiSearchData &data, const BiSearchSettingsRecord &settings)
{
    Search search(data, settings);
    return search.Run();
}
