#include "files/value_checks.h"
#include "files/setting_ranges.h"

#include <QHash>
#include <cstring>
#include <limits>

namespace Ranges {
const NumberRange Switch{0, 1}, OneOf3{0, 2}, OneOf4{0, 3}, OneOf5{0, 4}, OneOf6{0, 5};
const NumberRange Rigidity{0, 1e7, true}, RigidityOrNone{0, 1e7};
const NumberRange ElectricRigidity{0, 1e16};
const NumberRange DeflectorField{-1e17, 1e17};
const NumberRange EnergyThreshold{0, 1e6};
// The evaporation window's dR cell takes up to 100 fm: a value it writes reads back.
const NumberRange EvaporationRadius{-20, 100};
const NumberRange Degrees{-360, 360}, Milliradians{-1e4, 1e4};
const NumberRange Offset{-1e4, 1e4};
const NumberRange Tesla{-100, 100}, KiloGauss{-1e6, 1e6}, Gauss{-1e6, 1e6};
const NumberRange ElectricField{-1e6, 1e6}, Voltage{-1e5, 1e5}, Current{-1e30, 1e30}, Frequency{0, 1e6};
const NumberRange Coefficient{-1e6, 1e6};
const NumberRange ProfilePolynomial{-1e9, 1e9};
const NumberRange PositiveAmount{0, 1e30, true};
const NumberRange SmallCount{0, 100};
const NumberRange MatrixElement{-1e9, 1e9}, MapCoefficient{-1e20, 1e20};
const NumberRange CalibrationFactor{-1e20, 1e20};
const NumberRange MinimiserExamples{0, 15}, MinimiserTolerance{0, 1}, MinimiserStep{-1, 1};
const NumberRange AlphaModels{0, 4};
const NumberRange FissionFormulas{0, 5};
const NumberRange ProtonCases{0, 2};
const NumberRange OrbitalIndex{0, 25};
const NumberRange ProtonEmissionRadius{0, 1000, true}, ClusterEmissionRadius{0, 100, true};
const NumberRange TunnellingCoefficient{-100, 100};
const NumberRange BarrierFactor{0.01, 100}, OddEvenDelta{-100, 100};
const NumberRange ConvolutionCoefficient{0.001, 100}, ConvolutionShift{-10, 100};
const NumberRange ExcitationCoefficient{0, 100}, ExcitationFactor{-100, 100}, HoleDepth{0, 1000};
const NumberRange FragmentationParameter{0, 100}, MomentumAsymmetry{-100, 100}, EpaxParameter{0, 1000},
    EpaxSignedParameter{-1000, 1000};
const NumberRange FusionParameter{0.01, 100}, FusionDepth{0, 1000};
const NumberRange LeonFactor{0.1, 10, true}, LeonExponent{1e-5, 10, true}, StragglingCoefficient{0, 100};
const NumberRange AbrasionFissionThreshold{0, 1e10};
const NumberRange SolverAbsoluteError{1e-20, 1e3}, SolverRelativeError{1e-10, 0.1},
    YieldThreshold{1e-50, 1e3}, PlottedDistributions{1, 2147483647};
const NumberRange DetectorCalibration{0, 1000};
const NumberRange RfTriggerFractions{1, 99};
const NumberRange TofRfShifts{-10000, 10000};
const NumberRange PickupParameter{0, 1000}, PickupPath{0, 1e25};
const NumberRange GammaDetectorAmount{0, 1e6}, GammaDetectorTime{0, 1e10};
const NumberRange FingerDiffuseness{0.001, std::numeric_limits<double>::max()}, FingerSuppression{100, 1e25},
    FingerCentre{-1e6, 1e6};
const NumberRange FilterDistance{0, 1e6};
// The abrasion-fission excitation classes: the classes shown (three bits)
// and the boundaries, 15 <= low <= 150 and low <= high <= 1000 MeV (the
// high one anywhere from the least low one).
const NumberRange ClassBits{0, 7};
const NumberRange LowBoundary{15, 150};
const NumberRange HighBoundary{15, 1000};
// Points of an axis of the target-wedge scan and of the data-fit matrix.
const NumberRange ScanPoints{1, 999};
// Points of the optimal-target and rigidity-scan plots: the options
// window's three digits (0 to 999, a count below 4 giving the scans' 32) and
// the larger counts earlier files hold.
const NumberRange OptimalTargetPoints{0, 1024};
// Results-grid points of the radiation residues: during irradiation and
// during the decay.
const NumberRange ImplantPoints{2, 10000};
const NumberRange DecayPoints{1, 10000};
// Iterations of the minimiser.
const NumberRange Iterations{1, 1000000};
// Differential cross sections kept in a project.
const NumberRange DiffCSCount{0, 10000};
// The set-up scheme's size in chart cells and its margin in pixels.
const NumberRange SchemeCells{0, 50}, SchemeMargin{0, 1000};
} // namespace Ranges

namespace {
// The keys with a range of their own. Where a value is shared by the
// project and the option file both names are listed; a name used in
// several groups has a range that holds for each of them.
struct KeyRangeEntry
{
    const char *key;
    const NumberRange *range;
};
const KeyRangeEntry KeyRanges[] = {
    // Point counts.
    {"NP simple", &Ranges::DistributionPoints},
    {"NPsimple", &Ranges::DistributionPoints},
    {"NP charge states", &Ranges::DistributionPoints},
    {"NPcharge_states", &Ranges::DistributionPoints},
    {"NP wedge", &Ranges::DistributionPoints},
    {"NPwedge", &Ranges::DistributionPoints},
    {"NP sec.reactions", &Ranges::OtherPoints},
    {"NPsecondary_reactions", &Ranges::OtherPoints},
    {"NP2", &Ranges::OtherPoints},
    {"NPforST", &Ranges::OtherPoints},
    {"NPevaporation", &Ranges::OtherPoints},
    {"NPforOptimalTargetPlot", &Ranges::OptimalTargetPoints},
    // Energies per nucleon.
    {"Energy", &Ranges::Energy},
    {"EnergyValueAuto", &Ranges::EnergyThreshold},
    {"EnergyValueForChargeAuto", &Ranges::EnergyThreshold},
    {"UB_Global", &Ranges::Energy},
    // The beam: time structure, emittance and its optics sigma vector.
    {"RF frequency", &Ranges::NonNegative},
    {"Bunch length", &Ranges::NonNegative},
    {"BX", &Ranges::NonNegative},
    {"BT", &Ranges::NonNegative},
    {"BY", &Ranges::NonNegative},
    {"BF", &Ranges::NonNegative},
    {"BL", &Ranges::NonNegative},
    {"BD", &Ranges::NonNegative},
    {"OptBeam_X", &Ranges::NonNegative},
    {"OptBeam_T", &Ranges::NonNegative},
    {"OptBeam_Y", &Ranges::NonNegative},
    {"OptBeam_F", &Ranges::NonNegative},
    {"OptBeam_L", &Ranges::NonNegative},
    {"OptBeam_D", &Ranges::NonNegative},
    // Momentum widths, resolutions and thickness errors.
    {"Sigma0", &Ranges::NonNegative},
    {"SigmaD", &Ranges::NonNegative},
    {"SigmaM", &Ranges::NonNegative},
    {"SigmaConvol", &Ranges::NonNegative},
    {"TimeResolution", &Ranges::NonNegative},
    {"XspaceResolution", &Ranges::NonNegative},
    {"YspaceResolution", &Ranges::NonNegative},
    {"MateriaDefectValueProcent", &Ranges::NonNegative},
    {"MateriaDefectValueMicron", &Ranges::NonNegative},
    {"EnergyValueProcent", &Ranges::NonNegative},
    {"EnergyValueMeV", &Ranges::NonNegative},
    // Rate thresholds (display, plots, production, gamma detector in keV).
    {"threshold", &Ranges::NonNegative},
    {"Plot threshold", &Ranges::NonNegative},
    // Radiation residues: rate and times.
    {"IrrRate", &Ranges::NonNegative},
    {"IrrTime", &Ranges::NonNegative},
    {"DecayTime", &Ranges::NonNegative},
    // Half-life models: model and formula numbers, proton cases, orbital
    // momentum indexes (0: from the shell) and barrier radius parameters (fm).
    {"AlphaDecay/Model", &Ranges::AlphaModels},
    {"SpontaneousFission/Model", &Ranges::FissionFormulas},
    {"ProtonDecay/Use", &Ranges::ProtonCases},
    {"ProtonDecay/L_1p", &Ranges::OrbitalIndex},
    {"ProtonDecay/L_2p", &Ranges::OrbitalIndex},
    {"ProtonDecay/Radius", &Ranges::ProtonEmissionRadius},
    {"ClusterEmission/Radius", &Ranges::ClusterEmissionRadius},
    // Geometry of the blocks (m; the half-aperture "Radius" of a multipole
    // in cm): lengths and radii of 0 to 10 km.
    {"Length", &Ranges::Length},
    {"Length_effective", &Ranges::Length},
    {"Radius", &Ranges::Length},
    {"CoilLength", &Ranges::Length},
    {"LengthDraw", &Ranges::Length},
    // Target-wedge scan grid.
    {"T_N", &Ranges::ScanPoints},
    {"W_N", &Ranges::ScanPoints},
    {"W2_N", &Ranges::ScanPoints},
    // Data-fit matrix, radiation-residue grid, minimiser.
    {"E_N", &Ranges::ScanPoints},
    {"S_N", &Ranges::ScanPoints},
    {"Nimplant", &Ranges::ImplantPoints},
    {"Nfinal", &Ranges::DecayPoints},
    {"Niter", &Ranges::Iterations},
    {"UserDiffCS", &Ranges::DiffCSCount},
    // Abrasion-fission excitation classes (both files' names).
    {"HML_show", &Ranges::ClassBits},
    {"HML", &Ranges::ClassBits},
    {"BoundaryLow", &Ranges::LowBoundary},
    {"Eboundary1", &Ranges::LowBoundary},
    {"BoundaryHigh", &Ranges::HighBoundary},
    {"Eboundary2", &Ranges::HighBoundary},
    // Gamma detector geometry and gate.
    {"area", &Ranges::NonNegative},
    {"distance", &Ranges::NonNegative},
    {"gate", &Ranges::NonNegative},
};

} // namespace

// Looked up for every key of every file read: by hash, without copies (the
// first entry of a name holds).
NumberRange KeyRange(const QString &key, bool integer)
{
    static const QHash<QString, const NumberRange *> byKey = [] {
        QHash<QString, const NumberRange *> table;
        for (const KeyRangeEntry &e : KeyRanges)
            if (!table.contains(QLatin1String(e.key))) table.insert(QLatin1String(e.key), e.range);
        return table;
    }();
    const NumberRange *range = byKey.value(key);
    if (range) return *range;
    return integer ? Ranges::Int32 : Ranges::Finite;
}
NumberRange KeyRange(const char *key, bool integer)
{
    static const QHash<QByteArray, const NumberRange *> byKey = [] {
        QHash<QByteArray, const NumberRange *> table;
        for (const KeyRangeEntry &e : KeyRanges)
            if (!table.contains(e.key)) table.insert(e.key, e.range);
        return table;
    }();
    const NumberRange *range = byKey.value(QByteArray::fromRawData(key, int(std::strlen(key))));
    if (range) return *range;
    return integer ? Ranges::Int32 : Ranges::Finite;
}

