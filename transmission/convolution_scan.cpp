/*
 * Computes the tables, curves and texts that compare the three convolution modes with the
 * reference models for one fragment or for a region of the chart of nuclides. The work is done by
 * Celement::ParallelMomentumDistribution, which takes its mode from the global options record,
 * returns a curve and leaves its scalar outputs in the global ConvolutionResults. Those outputs
 * have to be read before the next calculation replaces them. The single-fragment functions change
 * the mode through a scope object, while the scan runs in whatever mode the options hold.
 */
#include "transmission/convolution_scan.h"

#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/reaction_settings.h"
#include "transmission/nuclide_selection.h"

#include <algorithm>
#include <cmath>

const char *const ConvolutionModeNames[3] = {"Qg", "dSurface", "E*_abrasion"};

const char *const ConvolutionCharacteristicNames[ConvolutionCharacteristicCount] = {
    "v/v0: mean", "v/v0: peak", "FWHM*g",    "sigma*g",   "sigma",
    "PsigmaL*g",  "PsigmaR*g",  "Asymmetry", "SepEnergy", "tau"};
const char *const ConvolutionCharacteristicUnits[ConvolutionCharacteristicCount] = {
    " ", " ", "MeV/c", "MeV/c", "MeV/c", "MeV/c", "MeV/c", "%", "MeV", "MeV/c"};

// Reads whatever the last calculation left in ConvolutionResults, so it must follow directly on
// the ParallelMomentumDistribution call for the nucleus in question. The case numbers are the
// indices of the two tables above; a reordering has to be made in all three places.
double ConvolutionCharacteristic(int k, double gamma)
{
    const double *r = ConvolutionResults;
    switch (k) {
    case 0:
        return r[ConvolutionRatioAtMean];
    case 1:
        return r[ConvolutionRatioAtCentroid];
    case 2:
        return r[ConvolutionFWHM];
    case 3:
        return r[ConvolutionSigma];
    case 4:
        // The stored sigma carries the Lorentz factor, so output 3 returns it as it is and this
        // one divides the factor out. A gamma of 0 or less yields the no-value mark instead of a
        // division by zero.
        return gamma > 0 ? r[ConvolutionSigma] / gamma : ConvolutionNoValue;
    case 5:
        return r[ConvolutionLeftWidth];
    case 6:
        return r[ConvolutionRightWidth];
    case 7: {
        const double L = r[ConvolutionLeftWidth], R = r[ConvolutionRightWidth];
        // The share of the left width in the sum, rescaled so that equal widths give 0. Left 60
        // and right 40 give (120 / 100 - 1) * 100 = 20 %; a shape with no left width gives -100 %.
        return L + R > 0 ? (2 * L / (L + R) - 1) * 100 : ConvolutionNoValue;
    }
    case 8:
        return r[ConvolutionExcitation];
    case 9:
        return r[ConvolutionSlope];
    default:
        return ConvolutionNoValue;
    }
}

int VelocityReferenceModel(int velocityMethod)
{
    // Number 3 is the convolution itself, which would otherwise be compared with itself; other
    // numbers pass unchanged.
    return velocityMethod == 3 ? 5 : velocityMethod;
}

int WidthReferenceModel(int momentumMethod)
{
    return momentumMethod == 3 ? 1 : momentumMethod;
}

QString VelocityModelDisplayName(int model)
{
    // The index is the velocity model number, so entries 3 and 5 have to stay in step with
    // VelocityReferenceModel. A number outside the table shows as "?".
    static const char *const names[6] = {"Constant",    "Calculation (Borrel)", "Calculation (Rami)",
                                         "Convolution", "from 2-body reaction", "Calculation (Morr.)"};
    return model >= 0 && model < 6 ? names[model] : QString("?");
}

QString WidthModelDisplayName(int model)
{
    static const char *const names[4] = {"[0] A.S. Goldhaber", "[1] D.J. Morrissey", "[2] W.A. Friedman",
                                         "[3] Convolution"};
    return model >= 0 && model < 4 ? names[model] : QString("?");
}

double ReferenceVelocityRatio(const Cproj &beam, const Celement &F, double E, int model,
                              const Compound *material)
{
    // Without a material the ratio comes from the model alone; the in-material calculation needs a
    // Compound to refer to.
    if (!material) return VelocityRatioByModel(beam, F, E, model);
    return Celement::VelocityRatioInMaterial(beam, F, E, model, false, *material, false);
}

bool ReferenceReducedWidth(int widthModel, const Celement &F, double &sigma0)
{
    // Leaves sigma0 untouched when it returns false, so the caller must test the result before
    // using the value.
    if (widthModel != 0 && widthModel != 1) return false;
    sigma0 = widthModel == 0 ? Sigma0 : SigmaM;
    // The two corrections are chained: the second works on the width the first returned, not on
    // the starting constant.
    sigma0 = OrbitalDispersionFactor(0, sigma0, F, true);
    sigma0 = OrbitalDispersionFactor(1, sigma0, F, true);
    return true;
}

namespace {

int SymmetrySwitch()
{
    // Without an options record the symmetry counts as switched on.
    return OptionsRecord ? OptionsRecord->Symmetry : 1;
}

// Sets the convolution mode for its life and puts the mode of opening back.
class ConvolutionModeScope
{
public:
    // Reads the options record without a null test, so a scope may be opened only after the caller
    // has checked OptionsRecord.
    ConvolutionModeScope() : saved(OptionsRecord->ConvolutionMethod) {}
    ~ConvolutionModeScope() { OptionsRecord->ConvolutionMethod = saved; }
    // Copying is forbidden because the destructor of a copy would put the old mode back while the
    // first scope was still in use.
    ConvolutionModeScope(const ConvolutionModeScope &) = delete;
    ConvolutionModeScope &operator=(const ConvolutionModeScope &) = delete;
    void Set(int mode) { OptionsRecord->ConvolutionMethod = mode; }
    int Saved() const { return saved; }

private:
    int saved;
};

QString NameOf(const Celement &nucleus, int style)
{
    return QString::fromLatin1(nucleus.GetName(style));
}

} // namespace

// Without an options record the row comes back with its zero defaults. Otherwise the mode is set
// for one calculation and the scope's destructor restores it on return. P0 is scaled by the ratio
// at the mean, not at the peak: P0 = 30000 and a mean of 0.99 give a momentum of 29700.
ConvolutionModeRow ComputeConvolutionModeRow(const Celement &F, double E, int mode, double P0)
{
    ConvolutionModeRow row;
    if (!OptionsRecord) return row;
    ConvolutionModeScope scope;
    scope.Set(mode);
    Celement::ParallelMomentumDistribution(F, E, SymmetrySwitch(), 1);
    const double *r = ConvolutionResults;
    row.separation = r[ConvolutionExcitation];
    row.sigma = r[ConvolutionSigma];
    row.tau = r[ConvolutionSlope];
    row.peak = r[ConvolutionRatioAtCentroid];
    row.mean = r[ConvolutionRatioAtMean];
    row.momentum = P0 * row.mean;
    return row;
}

// First derives the reference centre and width, then fills the four curves, then the quantities
// that need all of them: common range, weights and reduced widths. The texts come last because
// they quote the earlier results. Without an options record it returns at once and leaves out as
// it was.
void ComputeMomentumDistributionPlot(const Cproj &beam, const Celement &F, Compound *material,
                                     MomentumDistributionPlot &out, const std::function<void(int)> &progress)
{
    if (!OptionsRecord) return;
    const OptionsRecordType &o = *OptionsRecord;
    const double E = beam.energy;
    const int velocityModel = VelocityReferenceModel(o.VelocityMethod);
    const int widthModel = WidthReferenceModel(o.MomentumMethod);

    out.P0 = F.MomentumFromEnergy(E);
    out.ratio = ReferenceVelocityRatio(beam, F, E, velocityModel, material);
    out.width = ParallelMomentumWidth(F, widthModel, true, false) * GammaFromEnergy(E);
    out.shift = Celement::MomentumSpreadFromEnergy(F, E, out.width);
    // The shift is a velocity ratio, so it is added to the ratio before the conversion to energy
    // and then to momentum; it cannot be added to the momentum itself.
    out.centre = F.MomentumFromEnergy(EnergyFromVelocityRatio(E, out.ratio + out.shift));
    const double s = out.width, Pc = out.centre;

    for (int k = 0; k < 4; ++k) {
        // A window of four widths on each side: Pc = 20000 and s = 200 give 19200 to 20800. Curves
        // 0 to 2 are replaced by the calculated ones below, while the Gaussian is written into
        // curve 3.
        out.curves[k] = distribution(Pc - 4 * s, Pc + 4 * s, -1);
        out.weights[k] = 100;
        out.legends[k] = k < 3 ? QString::asprintf("Convolution #%d ", k) : QString("Gaussian    &nbsp;    ");
    }
    {
        ConvolutionModeScope scope;
        for (int mode = 0; mode < 3; ++mode) {
            scope.Set(mode);
            out.curves[mode] = Celement::ParallelMomentumDistribution(F, E, o.Symmetry, 1);
        }
        // The loop leaves the outputs of mode 2 in ConvolutionResults. The calculation is repeated
        // in the user's mode so that meanRatio, and the text that prints it beside the mode
        // number, belong to that mode.
        scope.Set(scope.Saved());
        Celement::ParallelMomentumDistribution(F, E, o.Symmetry, 1);
        out.meanRatio = ConvolutionResults[ConvolutionRatioAtMean];
    }
    if (progress) progress(60);

    // The option is a percentage that moves width from one side to the other and keeps the sum at
    // 2s. With 20 and s = 100 the sides are 120 and 80.
    const double a = o.Asymmetry / 100;
    out.curves[3].SetAsymmetricGaussian(-4 * s, 4 * s, Pc, (1 + a) * s, (1 - a) * s, false);
    if (progress) progress(90);

    out.xmin = out.curves[0].MinX();
    out.xmax = out.curves[0].MaxX();
    double smallest = 0;
    for (int k = 0; k < 4; ++k) {
        out.xmin = std::min(out.xmin, out.curves[k].MinX());
        out.xmax = std::max(out.xmax, out.curves[k].MaxX());
        // The floor keeps the weight calculation below from dividing by zero when a curve is
        // empty.
        out.areas[k] = std::max(out.curves[k].Integral(), 0.01);
        smallest = k == 0 ? out.areas[k] : std::min(smallest, out.areas[k]);
    }
    // Needs the smallest of all four areas, hence the separate loop. Areas of 50, 100, 100 and 200
    // give weights 100, 50, 50 and 25, so that weight times area is 5000 for each.
    for (int k = 0; k < 4; ++k) out.weights[k] = 100 * smallest / out.areas[k];

    // Goldhaber's reduction: A_F |A_P - A_F| / (A_P - 1).
    double f = F.A;
    // The mass difference is skipped when it is 1 or less, so a fragment as heavy as the beam does
    // not bring the factor to zero. Beam 48 and fragment 40 give 40 * 8 / 47 = 6.81, and the
    // widths are divided by its root, 2.61.
    if (std::abs(beam.A - F.A) > 1) f *= std::abs(beam.A - F.A);
    // For a beam of mass 1 the divisor would be zero, so the division is left out.
    if (beam.A - 1 >= 1) f /= beam.A - 1;
    out.reduction = f;
    const double root = std::sqrt(std::max(f, 1e-30));
    for (int k = 0; k < 4; ++k) {
        double centre = 0;
        out.reducedFWHM[k] = out.curves[k].SigmaFromFWHM(nullptr) / root;
        out.reducedRight[k] = out.curves[k].RightWidth(0, &centre) / root;
        out.legends[k] += QString::asprintf(": S0(FWHM)=%.0f, S0(right side)=%.0f ", out.reducedFWHM[k],
                                            out.reducedRight[k]);
    }
    if (progress) progress(100);

    out.info[0] = QString::asprintf("%s + ", beam.Title(1)) +
                  (material ? material->Label(0, true) : QString(" ")) + ", Settings on " + NameOf(F, 10);
    out.info[1] =
        QString::asprintf("Velocity: Convolution #%d &rarr; &upsilon;/&upsilon;<sub>0</sub>(mean)=%.3f "
                          "&nbsp;  and  ",
                          o.ConvolutionMethod, out.meanRatio) +
        VelocityModelDisplayName(velocityModel) +
        QString::asprintf(" &rarr; &upsilon;/&upsilon;<sub>0</sub>=%.3f", out.ratio);
    // The binding energy and shift are printed just for velocity model 1, the Borrel entry of the
    // name table.
    if (o.VelocityMethod == 1)
        out.info[1] += QString::asprintf(" BE=%.1f MeV  ShiftVV0=%.3f", BindingEnergyVV0, ShiftVV0);
    const bool goldhaber = o.MomentumMethod == 0;
    out.info[2] = "Momentum width: \"Convolution\" & \"" + WidthModelDisplayName(widthModel) + "\"; " +
                  QString::asprintf("%s=%.1f; &nbsp; Correction: %s=%s; %s=%s",
                                    goldhaber ? "Sigma0" : "&sigma;<sub>M</sub>", goldhaber ? Sigma0 : SigmaM,
                                    "Coulomb energy", o.sigma_corr[0] ? "Yes" : "No", "Projectile mass",
                                    o.sigma_corr[1] ? "Yes" : "No");
}

// Asks the chart for the extent of each listed row without running any calculation, so the number
// of points is known before the scan starts. The rows are rebuilt from nothing, so out may be
// reused.
void PlanConvolutionScan(const ConvolutionScanChoice &choice, ConvolutionScan &out)
{
    const int mode = OptionsRecord ? OptionsRecord->ConvolutionMethod : 0;
    const int k = choice.parameter;
    out.title = QString::asprintf(
        "Convolution Model: #%d [%s]; &nbsp; Parameter: \"%s\"", mode,
        ConvolutionModeNames[std::clamp(mode, 0, 2)],
        k >= 0 && k < ConvolutionCharacteristicCount ? ConvolutionCharacteristicNames[k] : "?");
    out.rows.clear();
    out.totalPoints = 0;
    const int count = choice.rows.Count();
    // List writes into a plain buffer, so the vector must already have the size that Count
    // reports; a negative count is taken as an empty list.
    std::vector<int> values(size_t(std::max(count, 0)));
    if (count > 0) choice.rows.List(values.data(), 1);
    out.rows.reserve(values.size());
    for (int r : values) {
        ChartAxisRange range;
        range.kindX = choice.rowKind;
        range.kindY = choice.positionKind;
        range.FitToKnownNuclides(r, 0, false);
        if (range.end <= range.first) continue; // no known nucleus in this row
        ConvolutionScanRow row;
        row.value = r;
        row.first = range.first;
        row.end = range.end;
        // The position one past the last nucleus counts as a point too: first = 20 and end = 30
        // give 11 points.
        out.totalPoints += row.end - row.first + 1;
        out.rows.push_back(row);
    }
}

// Plans the rows, then calculates point by point, writing each value into the row's curve and, for
// a chart map, into the cell arrays as well. Without an options record it returns before touching
// out.
void RunConvolutionScan(const Cproj &beam, const QString &targetName, const ConvolutionScanChoice &choice,
                        ConvolutionScan &out, const std::function<void(int)> &progress)
{
    const OptionsRecordType *o = OptionsRecord;
    if (!o) return;
    const int R = std::clamp(choice.rowKind, 0, 4), Q = std::clamp(choice.positionKind, 0, 4);
    const int mode = o->ConvolutionMethod;
    const double E = beam.energy, gamma = GammaFromEnergy(E);
    const int k = choice.parameter;

    PlanConvolutionScan(choice, out);
    out.cellX.clear();
    out.cellY.clear();
    out.cellValue.clear();
    if (choice.chartMap) {
        out.cellX.reserve(10000);
        out.cellY.reserve(10000);
        out.cellValue.reserve(10000);
    }
    out.anyValue = false;
    out.donePoints = 0;

    Celement nucleus;
    // The first point sets both ends of the ranges, so the zero defaults do not stretch them.
    auto takeRange = [&out](double x, double y) {
        if (!out.anyValue) {
            out.xmin = out.xmax = x;
            out.ymin = out.ymax = y;
            out.anyValue = true;
            return;
        }
        out.xmin = std::min(out.xmin, x);
        out.xmax = std::max(out.xmax, x);
        out.ymin = std::min(out.ymin, y);
        out.ymax = std::max(out.ymax, y);
    };
    for (ConvolutionScanRow &row : out.rows) {
        const int m = row.end - row.first;
        // m intervals carry m + 1 values, one for each position from first to end, which is why
        // the loop below includes j = m.
        row.curve = distribution(row.first, row.end, m, "title", "MeV");
        row.legend = QString::asprintf("%s=%d", ChartAxisNames[R], row.value);
        for (int j = 0; j <= m; ++j) {
            // The percentage counts the point about to be calculated: with 9 of 200 points done it
            // reports 10 * 100 / 200 = 5. The lower bound of 1 guards the division.
            if (progress) progress(int((out.donePoints + 1) * 100 / std::max(out.totalPoints, 1)));
            const int position = row.first + j;
            const int key = AxisPairToNuclideKey(R, Q, row.value, position);
            double value = ConvolutionNoValue;
            // A key of -777 stands for a pair of axis values that gives no nuclide; the
            // calculation is skipped and the curve keeps the no-value mark there.
            if (key != -777) {
                nucleus.SetFromCode(key);
                Celement::ParallelMomentumDistribution(nucleus, E, o->Symmetry, 1);
                value = ConvolutionCharacteristic(k, gamma);
            }
            row.curve.values[j] = value;
            ++out.donePoints;
            // The point one past the last nucleus stays in the curve but is kept out of the ranges
            // and the map cells, as are points without a value, since -777 would ruin the vertical
            // scale.
            if (value == ConvolutionNoValue || j == m) continue;
            if (choice.chartMap) {
                out.cellX.push_back(row.value);
                out.cellY.push_back(position);
                out.cellValue.push_back(value);
                takeRange(row.value, position);
            } else {
                takeRange(position, value);
            }
        }
        row.curve.ResetStatistics();
    }
    int x = 0, y = 0;
    NuclideAxisValues(beam.Z, beam.N, R, Q, true, x, y);
    out.beamRow = x;
    out.beamPosition = y;

    QString line = QString::fromLatin1(beam.Title(1)) + " + " + targetName +
                   QString::asprintf(" &rarr; %s=%d", ChartAxisNames[R], choice.rows.first);
    if (choice.rows.last != choice.rows.first) line += QString::asprintf("-%d", choice.rows.last);
    if (choice.rows.filter == 1) line += " odd";
    if (choice.rows.filter == 2) line += " even";
    out.info[0] = line;
    // The mode number indexes the name, Coef and Shift tables, so it is clamped to 0..2 for the
    // lookups, while the text prints the number unclamped.
    const int shown = std::clamp(mode, 0, 2);
    out.info[1] =
        QString::asprintf("Convolution Model: #%d [%s]; &nbsp;    ", mode, ConvolutionModeNames[shown]) +
        QString::asprintf("Flag of Exceeding : %s", VelocityExceed ? "YES" : "NO") +
        QString::asprintf(";  &nbsp;   A<sub>beam</sub>/2 symmetry : %s", o->Symmetry ? "YES" : "NO");
    out.info[2] = QString::asprintf(
        "Sigma<sub>0</sub><sup>conv</sup> = %.1f;  &nbsp;   Coef<sup>conv</sup>=%.3f; &nbsp;   "
        "Shift<sup>conv</sup>=%.3f",
        SigmaConvol, o->Coef[shown], o->Shift[shown]);
}
