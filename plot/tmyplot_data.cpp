// Data of a sub-plot: the set-data operations for curves, chart cells, spots
// and maps, the colour scale of chart plots, the nuclide background, texts,
// markers, bands and drawing options. Every operation copies what it is given.
#include "plot/tmyplot.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/nuclide_axes.h"
#include "core/nucleardata/chart_maps.h"
#include "core/numerics/rich_text.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "reactions/fusion_hooks.h"
#include "transmission/nuclide_selection.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// A null unit counts as no match. The pointer is tested first because strcmp must not be given a
// null pointer.
bool HasTag(const distribution &d, const char *tag)
{
    return d.unit != nullptr && std::strcmp(d.unit, tag) == 0;
}

// A distribution2 keeps its own abscissae; a plain distribution is converted
// (uniform abscissae).
std::unique_ptr<distribution2> CopyAsDistribution2(const distribution &d)
{
    // The run-time type decides, not the pointer type. SetXYCurves and AddXYCurves hand their
    // distribution2 objects over as plain distribution pointers, and this cast is what keeps their
    // own abscissae from being lost.
    if (auto *d2 = dynamic_cast<const distribution2 *>(&d)) return std::make_unique<distribution2>(*d2);
    return std::make_unique<distribution2>(d);
}

// The converted characters arrive as a new array that belongs to this function; the unique_ptr
// frees it once the QString has taken its copy.
QString MarkedLegend(const char *html)
{
    std::unique_ptr<char[]> marked(HtmlToMarkedChars(html));
    return QString::fromUtf8(marked.get());
}

// The number is padded to two digits: index 3 gives "03 plot1". SetFragmentCurves writes the same
// form ending in "plot0".
QString CurveUnit(int index)
{
    return QString::asprintf("%02d plot1", index);
}

} // namespace

// Empties the plot and leaves kind at -1. Options, titles, markers, bands and marked nuclei are
// not touched, so they carry over to the next data set. The tests on kind must run before it is
// reset at the end.
void TMyPlot::ClearData()
{
    if (kind == 25 || kind == 35) {
        if (backgroundCount > 0) {
            backgroundCells.clear();
            backgroundCount = 0;
            backgroundBuilt = false;
        }
    }
    cells.clear();
    spots.clear();
    curves.clear();
    countedPixels = columns = rows = 0;
    pixelCounts.clear();
    pixelValues.clear();
    if (colourTablesExist) {
        for (auto &table : colourLevels) table.reset();
        colourTablesExist = false;
    }
    // Qt must be told before the bounding rectangle changes, and that rectangle depends on kind,
    // so this call has to precede the assignment below.
    if (kind == 35) prepareGeometryChange();
    kind = -1;
    itemCount = 0;
}

// Common start of the operations that set new data: it drops the old items and fixes the new kind.
// Callers fill the containers afterwards and then set itemCount themselves, since it is zero on
// return.
void TMyPlot::ReplaceData(int newKind)
{
    // Every replacement forgets the result column. SetFragmentCurves therefore stores its column
    // after calling this, not before.
    resultColumn = -1;
    if (itemCount > 0) ClearData();
    // A class chart's board reaches further right (boundingRect).
    if ((kind == 35) != (newKind == 35)) prepareGeometryChange();
    kind = newKind;
    itemCount = 0;
}

void TMyPlot::StoreOptions(int legendModeIn, bool colourModeIn, int drawMethodIn, bool symbols)
{
    legendMode = legendModeIn;
    colourMode = colourModeIn;
    drawMethod = drawMethodIn;
    drawSymbols = symbols;
    // Room taken from the plot area for a legend is given back. Setting legendRoom to zero keeps a
    // second call from widening the area again.
    if (legendRoom > 0) {
        areaWidth += legendRoom;
        legendRoom = 0;
    }
}

// Adds copies behind the curves already present and brings itemCount up to date. Entries without a
// distribution or with a weight that is not positive are skipped, so positions in the input and in
// curves can differ: weights 1, 0, 2 on an empty plot give two curves, numbered 00 and 01, the
// second with legends[2].
void TMyPlot::AppendCurves(int n, const distribution *const *distributions, const char *const *legends,
                           const double *weights, const char *fixedUnit, const char *nullLegend)
{
    if (n < 1 || distributions == nullptr || weights == nullptr) return;
    for (int i = 0; i < n; ++i) {
        // Written as a negation so that a not-a-number weight is skipped too; weights[i] <= 0
        // would let it through.
        if (!(weights[i] > 0) || distributions[i] == nullptr) continue;
        PlotCurve c;
        c.curve = CopyAsDistribution2(*distributions[i]);
        // The "Reglage" tag sits in the unit, which SetUnit overwrites just below, so it must be
        // read first.
        c.highlighted = HasTag(*c.curve, "Reglage");
        const QByteArray unit = fixedUnit ? QByteArray(fixedUnit) : CurveUnit(int(curves.size())).toLatin1();
        c.curve->SetUnit(unit.constData());
        c.visible = true;
        c.weight = weights[i];
        const char *legend = legends ? legends[i] : nullptr;
        c.legend = legend == nullptr && nullLegend ? QString(nullLegend) : MarkedLegend(legend);
        curves.push_back(std::move(c));
    }
    itemCount = int(curves.size());
}

void TMyPlot::SetDistributions(int n, const distribution *const *distributions, const char *const *legends,
                               const double *weights, int legendModeIn, bool colourModeIn, int drawMethodIn,
                               bool symbols)
{
    StoreOptions(legendModeIn, colourModeIn, drawMethodIn, symbols);
    ReplaceData(1);
    AppendCurves(n, distributions, legends, weights, nullptr, " ");
}

void TMyPlot::SetXYCurves(int n, const distribution2 *const *distributions, const char *const *legends,
                          const double *weights, int legendModeIn, bool colourModeIn, int drawMethodIn,
                          bool symbols)
{
    StoreOptions(legendModeIn, colourModeIn, drawMethodIn, symbols);
    ReplaceData(2);
    if (n < 1 || distributions == nullptr) return;
    // An array of distribution2 pointers does not convert to an array of base pointers, so each
    // pointer is converted into a temporary vector. Only pointers are copied here; AppendCurves
    // copies the data.
    std::vector<const distribution *> plain(distributions, distributions + n);
    AppendCurves(n, plain.data(), legends, weights, "02 plot1", nullptr);
}

void TMyPlot::SetXYCurve(const distribution2 *d, const char *legend, int legendModeIn, bool colourModeIn,
                         int drawMethodIn, bool symbols)
{
    const double weight = 1.0;
    SetXYCurves(1, &d, &legend, &weight, legendModeIn, colourModeIn, drawMethodIn, symbols);
    // A single curve is highlighted whatever its unit says. This has to follow SetXYCurves, where
    // AppendCurves sets the flag from the tag.
    for (auto &c : curves) c.highlighted = true;
}

// Unlike SetDistributions, this keeps the kind, the options and the existing curves; the numbering
// in the units continues from the curves already stored.
void TMyPlot::AddDistributions(int n, const distribution *const *distributions, const char *const *legends,
                               const double *weights)
{
    AppendCurves(n, distributions, legends, weights, nullptr, nullptr);
}

void TMyPlot::AddXYCurves(int n, const distribution2 *const *distributions, const char *const *legends,
                          const double *weights)
{
    if (n < 1 || distributions == nullptr) return;
    std::vector<const distribution *> plain(distributions, distributions + n);
    AppendCurves(n, plain.data(), legends, weights, nullptr, nullptr);
}

// The index counts stored curves, not entries of the array once passed in, because AppendCurves
// may have skipped some. Errors whose maximum is zero or negative are ignored and leave earlier
// errors in place.
void TMyPlot::SetErrors(int index, const distribution *errors, bool y)
{
    if (index < 0 || index >= int(curves.size()) || errors == nullptr) return;
    const double top = errors->MaxValue();
    if (top <= 0) return; // a not-a-number maximum passes
    auto &target = y ? curves[index].yErrors : curves[index].xErrors;
    if (target)
        *target = *errors;
    else
        target = std::make_unique<distribution>(*errors);
}

void TMyPlot::SetYErrors(int index, const distribution *errors)
{
    SetErrors(index, errors, true);
}

void TMyPlot::SetXErrors(int index, const distribution *errors)
{
    SetErrors(index, errors, false);
}

// Draws one curve per group of fragments. GroupRowsForPlot decides which rows belong together; a
// group of one keeps its distribution and weight, while a larger group is summed into one curve of
// weight 1. The legend then gets the nucleus name and, if positive, the value of the result
// column.
void TMyPlot::SetFragmentCurves(int n, const distribution *const *distributions, Ccalc *const *fragments,
                                int column, const double *weights, int legendModeIn, bool colourModeIn,
                                int drawMethodIn, bool symbols)
{
    StoreOptions(legendModeIn, colourModeIn, drawMethodIn, symbols);
    ReplaceData(0);
    resultColumn = column;
    if (n < 1 || distributions == nullptr || fragments == nullptr || weights == nullptr) return;

    // The table is read in two ways: column 0 of row j holds the group of input j, while columns 1
    // and 2 of row g hold the first input and the number of members of group g.
    std::unique_ptr<int32_t[][3]> groups(new int32_t[n][3]);
    const int groupCount = GroupRowsForPlot(n, fragments, groups.get());
    const bool columnValid = column >= 0 && column < ResultColumnCount();
    const bool percent = columnValid && ResultColumnsLayout != nullptr &&
                         column < int(ResultColumnsLayout->descriptors.size()) &&
                         ResultColumnsLayout->descriptors[column].Percent != 0;
    const int plotCharges = OptionsRecord ? OptionsRecord->ChargeStates : 1;
    const int plotReaction = OptionsRecord ? OptionsRecord->PlotReaction : 1;
    bool summed = false;
    double largest = 0;
    curves.resize(std::max(0, groupCount));
    itemCount = int(curves.size());
    for (int g = 0; g < groupCount; ++g) {
        const int first = groups[g][1], members = groups[g][2];
        PlotCurve &c = curves[g];
        Ccalc *lead = fragments[first];
        c.highlighted = SettingFragment != nullptr && lead->IsSameNucleus(*SettingFragment);
        c.visible = true;
        double v = 0;
        if (members <= 1) {
            if (distributions[first]) c.curve = CopyAsDistribution2(*distributions[first]);
            c.weight = weights[first];
            if (columnValid && lead->values && column < lead->valueCount) v = lead->values[column];
        } else {
            summed = true;
            // The member weights go into the sum itself, so the curve must not be weighted a
            // second time.
            c.weight = 1.0;
            std::vector<const distribution *> parts;
            std::vector<double> partWeights;
            double sum = 0, weightSum = 0;
            for (int j = 0; j < n; ++j) {
                if (groups[j][0] != g || distributions[j] == nullptr) continue;
                parts.push_back(distributions[j]);
                partWeights.push_back(weights[j]);
                const Ccalc *f = fragments[j];
                if (columnValid && f->values && column < f->valueCount) {
                    const double w = distributions[j]->Integral() * weights[j];
                    sum += f->values[column] * w;
                    weightSum += w;
                }
            }
            if (!parts.empty()) {
                distribution total(*parts[0]);
                // Each member counts with its values times its weight, so the
                // group's integral is the weighted sum of the members' integrals.
                total.SumOf(int(parts.size()), parts.data(), 2, false, partWeights.data(), 1);
                c.curve = std::make_unique<distribution2>(total);
            }
            // The group's value is the mean of the members' values, weighted by integral times
            // weight. Values 10 and 20 with weights 3 and 1 give (30 + 20) / 4 = 12.5. With a
            // practically zero total weight the division is left out.
            v = weightSum > 1e-100 ? sum / weightSum : sum;
        }

        // Legend: the nucleus with the reaction that made it and the value
        // of the result column.
        // Charge-state choice 2 sums the charge states of a nucleus; reaction
        // choice 0 shows one mechanism, 1 each separately, 2 their sum.
        const int style = chargeStateMode == 1 && plotCharges != 2 ? 14 : 10;
        // The suffix tells GetName which reaction to show. The beam flag takes precedence, then a
        // plot choice other than 1; only after that does the fragment's own reaction code count,
        // with codes from 9 on shifted by 100.
        int suffix;
        if (lead->GetBeamFlag()) {
            suffix = 777;
        } else if (plotReaction != 1) {
            suffix = -2;
        } else {
            const int code = lead->GetReaction();
            if (code >= 9)
                suffix = code + 100;
            else {
                const int active = CountReactionSet();
                if (active == 1 && !ReactionSetHasAbrasionFission())
                    suffix = -1;
                else if (active == 0)
                    suffix = 0;
                else
                    suffix = code;
            }
        }
        QByteArray legend(lead->GetName(style, false, suffix));
        // Percent columns hold fractions: 0.256 is shown as ":25.6%", in other columns as ":0.3".
        // Zero and negative values add nothing to the legend.
        if (columnValid && v > 0)
            legend +=
                (percent ? QString::asprintf(":%.1f%%", 100 * v) : QString::asprintf(":%.1f", v)).toLatin1();
        c.legend = MarkedLegend(legend.constData());
        // A group whose distributions are all null still gets an empty curve, because SetUnit and
        // MaxValue below need an object.
        if (!c.curve) c.curve = std::make_unique<distribution2>();
        c.curve->SetUnit(QString::asprintf("%02d plot0", g).toLatin1().constData());
        largest = std::max(largest, c.curve->MaxValue());
    }
    // A sum can rise above the range chosen for single curves. The factor leaves a tenth of
    // headroom: a largest value of 150 against homeYMax 100 gives 1.65.
    if (summed && homeYMax > 0 && largest > homeYMax) ScaleYMax(1.1 * (largest / homeYMax));
}

// The source must be another plot: ReplaceData clears this plot's curves before the loop reads the
// source's. Error distributions are not copied.
void TMyPlot::CopyCurvesFrom(const TMyPlot &source)
{
    drawSymbols = source.drawSymbols;
    drawMethod = source.drawMethod;
    legendMode = source.legendMode;
    colourMode = source.colourMode;
    ReplaceData(source.kind);
    for (const PlotCurve &from : source.curves) {
        PlotCurve c;
        if (from.curve) c.curve = std::make_unique<distribution2>(*from.curve);
        c.weight = from.weight;
        c.highlighted = from.highlighted;
        c.visible = from.visible;
        c.legend = MarkedLegend(from.legend.toUtf8().constData());
        curves.push_back(std::move(c));
    }
    itemCount = int(curves.size());
}

// Copies the cells and, for kind 25, derives the linear and logarithmic colour scales from their
// range. Other kinds get fixed scale starts and, if a class file is named, the legend classes.
void TMyPlot::SetCells(int n, const double *x, const double *halfX, const double *y, const double *halfY,
                       const double *value, bool logarithmic, int kindIn, const int64_t *codes,
                       const char *const *cellLabels)
{
    ReplaceData(kindIn);
    // A missing array: nothing to copy (reading it would follow a null pointer).
    if (!x || !halfX || !y || !halfY || !value) n = 0;
    double vmax = logarithmic ? 1e-50 : -1e50, vmin = 1e50;
    for (int i = 0; i < n; ++i) {
        // The value -777 marks an entry to leave out, so itemCount can be smaller than n.
        if (value[i] == -777) continue;
        PlotCell c;
        c.x = x[i];
        c.halfX = halfX[i];
        c.y = y[i];
        c.halfY = halfY[i];
        c.value = value[i];
        c.code = codes ? codes[i] : 0;
        if (cellLabels && cellLabels[i]) {
            const size_t length = std::strlen(cellLabels[i]);
            if (length >= 1 && length <= 18) c.label = HtmlToMarkedText(QString::fromLatin1(cellLabels[i]));
        }
        // On a logarithmic scale zero and negative values are stored as cells but do not take part
        // in the range, since they have no logarithm.
        if (!logarithmic || c.value > 0) {
            vmax = std::max(vmax, c.value);
            vmin = std::min(vmin, c.value);
        }
        cells.push_back(std::move(c));
    }
    itemCount = int(cells.size());
    // Small counts are clearer on a linear scale.
    if (vmin > 0.99 && vmax < 25) logarithmic = false;

    if (kind != 25) {
        linearStart = -1e50;
        scaleStart = 1e-50;
        if (!legendClassFile.isEmpty()) ReadLegendClasses();
        return;
    }
    if (itemCount == 0) {
        linearStart = -1e-25;
        linearStep = 1e-25 / 17;
        vmax = 1e-99;
        vmin = 1e-100;
    } else {
        linearStart = vmin - 1e-25;
        linearStep = (vmax - linearStart) / 17;
        // At most 51 decades below the largest value.
        const double widest = 1.0000000000000101e51;
        vmax = std::max(vmax, 1e-99);
        if (vmin < 1e-100)
            vmin = std::max(1e-100, vmax / widest);
        else if (vmin < 1)
            vmin = std::max(vmin, vmax / widest);
    }
    scaleStart = vmin / 1.2;
    // Sixteen steps span the decades between smallest and largest value: 1 to 1000 gives 3 / 16 =
    // 0.1875 per step. The lower limit of 0.1 keeps the step from vanishing when all values are
    // equal.
    scaleStep = std::max(0.1, (std::log10(vmax) - std::log10(vmin)) / 16);
    AllocateColourLevels();
    logColourScale = logarithmic;
    BuildZScale();
    colourMode = true;
}

// Reads the file twice: the first pass counts the lines with a quote and gives each class a
// default grey, the second fills in names and colours. If the file cannot be opened the list stays
// empty.
void TMyPlot::ReadLegendClasses()
{
    legendClasses.clear();
    QFile file(legendClassFile);
    if (!file.open(QIODevice::ReadOnly)) return;
    // Lines as read through a buffer of 100 characters: a longer line counts
    // as several.
    constexpr qint64 bufferSize = 100;
    int count = 0;
    while (!file.atEnd())
        if (file.readLine(bufferSize).contains('"')) ++count;
    legendClasses.resize(count);
    for (int i = 0; i < count; ++i) {
        // From the 17th class on 16 x index passes 255, which is no colour
        // component (Qt gives an invalid colour, drawn as black): the grey
        // stays at white.
        const int grey = std::min(255, 16 * i);
        legendClasses[i].colour = QColor(grey, grey, grey);
    }
    file.seek(0);
    for (int i = 0; i < count && !file.atEnd(); ++i) {
        const QByteArray line = file.readLine(bufferSize);
        const int q1 = line.indexOf('"');
        // The second pass ends at the first line without a quote, so class lines must stand
        // together at the top of the file; classes not reached keep their grey.
        if (q1 < 0) break;
        const int q2 = line.indexOf('"', q1 + 1);
        if (q2 < 0) continue; // one quote: the class keeps its defaults
        const QByteArray name = line.mid(q1 + 1, q2 - q1 - 1);
        if (!name.isEmpty()) legendClasses[i].name = QString::fromLatin1(name);
        const QByteArray rest = line.mid(q2 + 1).trimmed();
        int digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
        bool ok = false;
        const qulonglong rgb = rest.left(digits).toULongLong(&ok);
        // The number is decimal, with red in the highest of three bytes: 16711680 is pure red and
        // 255 pure blue. Without leading digits the conversion fails and the grey remains.
        if (ok) legendClasses[i].colour = QColor(QRgb(rgb & 0xffffff));
    }
}

void TMyPlot::SetNuclideBackground(int xCode, int yCode)
{
    if (kind != 25 && kind != 35) return;
    // A background once filled stays until ClearData removes it; calling again with other axis
    // codes does not rebuild it. This spares repeating about 100,000 calls of DecayModeCode.
    if (backgroundCount > 0) return;
    backgroundBuilt = true;
    backgroundCells.clear();
    for (int z = 1; z <= 200; ++z)
        for (int n = 0; n <= 500; ++n) {
            const int code = DecayModeCode(z, n);
            if (code <= 0 || code == 15) continue;
            int x = 0, y = 0;
            NuclideAxisValues(z, n, xCode, yCode, true, x, y);
            PlotCell c;
            c.x = x;
            c.y = y;
            c.halfX = c.halfY = code == 16 ? 0.4 : 0.5;
            backgroundCells.push_back(c);
        }
    backgroundCount = int(backgroundCells.size());
}

void TMyPlot::SetNuclideAxes(int xCode, int yCode)
{
    xAxisCode = xCode;
    yAxisCode = yCode;
}

// At most five nuclei are kept. From the sixth call on the newest replaces the fifth, and the
// first four stay.
void TMyPlot::MarkNucleus(double n, double z, double size)
{
    if (kind != 25 && kind != 35) return;
    if (markedCount < 5) ++markedCount;
    markedNuclei[markedCount - 1] = {n, z, size};
}

// Takes positions, half widths and values; codes and labels stay behind. As the old cells are
// cleared first, the source must not be this plot.
void TMyPlot::CopyCellsFrom(const TMyPlot &source, int kindIn)
{
    ReplaceData(kindIn);
    for (const PlotCell &from : source.cells) {
        PlotCell c;
        c.x = from.x;
        c.halfX = from.halfX;
        c.y = from.y;
        c.halfY = from.halfY;
        c.value = from.value;
        cells.push_back(c);
    }
    itemCount = int(cells.size());
    linearStart = source.linearStart;
    scaleStart = source.scaleStart;
    if (kind == 25) {
        linearStep = source.linearStep;
        scaleStep = source.scaleStep;
        logColourScale = source.logColourScale;
        // The tables are allocated before BuildZScale, the same order as in SetCells.
        if (source.colourTablesExist) AllocateColourLevels();
        BuildZScale();
        colourMode = source.colourMode;
    }
}

void TMyPlot::BeginHistogram2D()
{
    ReplaceData(4);
}

void TMyPlot::BeginSpectrum()
{
    drawSymbols = false;
    drawMethod = 4;
    legendMode = 2;
    colourMode = true;
    ReplaceData(5);
}

// Creates the requested number of default spots to be filled later; a negative count gives none.
// The second argument is ignored.
void TMyPlot::BeginPeaks(int count, const char *)
{
    ReplaceData(6);
    spots.resize(std::max(0, count));
    itemCount = int(spots.size());
}

// Kinds with a colour scale switch that scale, the others their y axis, and kind 20 ignores the
// call. logY and axes both hold the y setting and must change together.
void TMyPlot::ToggleLogScale()
{
    if (kind == 20) return;
    if (kind == 4 || kind == 25 || kind == 29 || kind == 35) {
        logColourScale = !logColourScale;
        BuildZScale();
        return;
    }
    logY = !logY;
    axes.ToggleLogY();
}

// A null pointer leaves that title as it is, so one axis can be changed alone. SetNote differs:
// there null clears the text.
void TMyPlot::SetAxisTitles(const char *x, const char *y)
{
    if (x) xTitle = HtmlToMarkedText(QString::fromLatin1(x));
    if (y) yTitle = HtmlToMarkedText(QString::fromLatin1(y));
}

void TMyPlot::SetAxisTitleTexts(const QString &x, const QString &y)
{
    if (!x.isEmpty()) xTitle = HtmlToMarkedText(x);
    if (!y.isEmpty()) yTitle = HtmlToMarkedText(y);
}

void TMyPlot::SetNote(const char *text)
{
    note = text ? HtmlToMarkedText(QString::fromLatin1(text)) : QString();
}

void TMyPlot::SetNoteText(const QString &text)
{
    note = HtmlToMarkedText(text);
}

void TMyPlot::SetValueUnit(const char *text)
{
    valueUnit = text ? QString::fromUtf8(text) : QString();
}

void TMyPlot::SetValueUnitText(const QString &text)
{
    valueUnit = text;
}

// The note is passed on at the time of the call, so after a change of note this must be called
// again for the title to follow.
void TMyPlot::UpdateDensityTitle()
{
    if (quantities) quantities->BuildTitle(note);
}

void TMyPlot::SetXMarker(double halfWidth, double centre)
{
    xMarkerHalfWidth = halfWidth;
    xMarkerCentre = centre;
}

void TMyPlot::SetYMarker(double halfWidth, double centre)
{
    yMarkerHalfWidth = halfWidth;
    yMarkerCentre = centre;
}

// With no array or a count below one the old bands stay, whereas an array of only null entries
// removes them. The copies are complete before the old bands go, so the pointers may refer to this
// plot's own bands.
void TMyPlot::SetBands(int n, const PlotBand *const *newBands)
{
    if (n <= 0 || newBands == nullptr) return;
    std::vector<PlotBand> copies;
    // A null entry (a band the builder did not make) is no band to copy.
    for (int i = 0; i < n; ++i)
        if (newBands[i]) copies.push_back(*newBands[i]);
    bands = std::move(copies);
}

void TMyPlot::SetFitStatistics(const char *title, int count1, int count2, double value1, double value2,
                               double value3, double value4)
{
    fitStatistics.Set(title, count1, count2, value1, value2, value3, value4);
}

void TMyPlot::Refresh(bool full)
{
    if (full) {
        fullRepaint = true;
        const CacheMode mode = cacheMode();
        // Switching the cache off discards the stored picture, so the item is painted anew; the
        // former mode is then restored.
        setCacheMode(NoCache);
        update();
        setCacheMode(mode);
    } else {
        fullRepaint = false;
        // Only the strip to the right of the plot area is marked for repainting, from x = 10000 to
        // 11100 and down to colourStripHeight.
        update(QRectF(10000, 0, 1100, int(colourStripHeight)));
    }
}
