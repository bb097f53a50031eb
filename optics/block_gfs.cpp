/*
 * Keeps the gas of a magnetic dipole up to date and turns an ion's energy behind that gas into a
 * mean charge, from which rigidity and momentum follow. Changes of pressure, density or mode lead
 * to UpdateGas, whose thickness ExitEnergy then uses to slow the ion. CalcMeanCharge stores its
 * latest charge, width and energy in the block, and ChargeFluctuationWidth works from these stored
 * values, so it describes whichever ion was calculated last.
 */
#include "optics/block_gfs.h"

#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block_services.h"
#include "optics/chain_queries.h"

#include <cmath>

BLOCK_GFS::BLOCK_GFS(const char *name, BLOCK *after)
    : BLOCK_D(GasFilledSeparator, name, after), Compound(2, 0, 0)
{
    SetGas(true);
    DensityAt760 = ComputeDensity();
    QuadsBefore = QuadsAfter = 0;
    UpdateGas();
}

double BLOCK_GFS::UpdateGas()
{
    // Density is proportional to pressure: 380 Torr gives half of DensityAt760. Density and length
    // are both set before the thickness is read back.
    SetDensity(DensityAt760 * Pressure / 760.0);
    if (LengthFromArc == 1) GasLength = CalcArcLength();
    Ctarget::SetThickness(GasLength * 1e6, 2);
    return Thickness(3);
}

double BLOCK_GFS::RefreshGas()
{
    return GasMode ? UpdateGas() : 0;
}

void BLOCK_GFS::SetPressure(double torr)
{
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    // With the gas off the pressure is still stored and takes effect when the gas is switched on.
    if (!(torr > 0)) return;
    Pressure = torr;
    if (GasMode) UpdateGas();
}

void BLOCK_GFS::SetGasDensity(double densityAt760)
{
    if (!(densityAt760 > 0)) return;
    DensityAt760 = densityAt760;
    if (GasMode) UpdateGas();
}

void BLOCK_GFS::SetGasMode(int mode)
{
    if (mode < 0 || mode > 1 || mode == GasMode) return;
    GasMode = mode;
    if (GasMode == 1) UpdateGas();
}

double BLOCK_GFS::CalcMeanCharge(const Creglage &ion, double E, bool asSetting)
{
    double width = 0;
    const double q = ion.MeanCharge(E, Gas(), width, true);
    LastMeanCharge = q;
    LastChargeWidth = width;
    LastEnergy = E;
    // Compares addresses, not contents: a copy of the setting fragment leaves SettingMeanCharge
    // unchanged.
    if (asSetting && &ion == SettingFragment) SettingMeanCharge = q;
    return q;
}

double BLOCK_GFS::RefreshMeanCharge(const Creglage &ion, double E, bool asSetting)
{
    return GasMode ? CalcMeanCharge(ion, E, asSetting) : 0;
}

double BLOCK_GFS::ExitEnergy(const Creglage &ion, double E0)
{
    double E = IonEnergyAtBlock(ion, this, E0);
    if (GasMode) E = EnergyAfterMatter(ion, E, Gas(), Thickness(3));
    return E;
}

double BLOCK_GFS::CalcExitMeanCharge(const Creglage &ion, bool asSetting)
{
    const double E = ExitEnergy(ion, -1);
    return GasMode ? CalcMeanCharge(ion, E, asSetting) : 0;
}

GasSeparatorReadings BLOCK_GFS::Readings(const Creglage &setting)
{
    GasSeparatorReadings r;
    // The gas comes first because ExitEnergy reads the thickness, and the mean charge in turn
    // needs the exit energy.
    r.thickness = GasMode ? UpdateGas() : 0;
    r.exitEnergy = ExitEnergy(setting, -1);
    if (GasMode) CalcMeanCharge(setting, r.exitEnergy, true);
    r.meanCharge = SettingMeanCharge;
    const int q = setting.Z - electrons;
    r.brhoSetCharge = BrhoFromEnergy(r.exitEnergy, setting.IonMass(q), q);
    r.brhoMeanCharge = BrhoFromEnergy(r.exitEnergy, setting.IonMass(int(r.meanCharge)), r.meanCharge);
    return r;
}

double BLOCK_GFS::RefreshExitMeanCharge(const Creglage &ion, bool asSetting)
{
    return GasMode ? CalcExitMeanCharge(ion, asSetting) : 0;
}

double BLOCK_GFS::ChargeChangingCrossSection(double E, double q, double Z)
{
    // Reduced energy (keV/u) and the universal curve of the reduced cross
    // section sigma Z^1.8 / q^0.5.
    const double v = 1000.0 * E / (std::pow(Z, 1.25) * std::pow(q, 0.7));
    // For small v the two brackets behave as v^2.2 and v^2.6 and cancel v^-4.8, so the reduced
    // cross section levels off near 9.9e-15; for large v it falls as v^-4.8. At E = 0 the product
    // is infinity times zero, hence the lower limit in the checked variant.
    return 1.1e-8 * std::pow(v, -4.8) * (1 - std::exp(-0.037 * std::pow(v, 2.2))) *
           (1 - std::exp(-2.44e-5 * std::pow(v, 2.6))) * std::sqrt(q) * std::pow(Z, -1.8);
}

double BLOCK_GFS::ChargeChangingCrossSectionChecked(double E, double q, double Z)
{
    if (E < 1e-5 || Z < 1 || q < 1) return -777;
    return ChargeChangingCrossSection(E, q, Z);
}

double BLOCK_GFS::ChargeFluctuationWidth(int plane)
{
    if (!GasMode || !(LastMeanCharge > 0)) return 0;
    // One millibarn is 1e-27 cm2, so the factor turns atoms per millibarn into atoms per cm2.
    const double atoms = 1e27 * AtomsPerMillibarn(); // per cm2
    const int Zgas = ingredients[0].Z;
    const double sigma = (LastEnergy < 1e-5 || Zgas < 1 || LastMeanCharge < 1)
                             ? -777
                             : ChargeChangingCrossSection(LastEnergy, LastMeanCharge, Zgas);
    const double collisions = sigma * atoms;
    // The spread averages out with the square root of the number of collisions. With width 1.5,
    // mean charge 50 and 400 collisions it is 0.03 * 0.05 * 100 = 0.15 per cent before the
    // coefficient and the dispersion. The -777 marker makes the collisions negative, which gives a
    // width of 0.
    const double h = collisions > 1e-20 ? 1 / std::sqrt(collisions) : 0;
    return ExchangeCoefficient * LastChargeWidth / LastMeanCharge * h * 100 *
           std::fabs(Dispersion(plane == 1 ? 1 : 0, false));
}

double BLOCK_GFS::Transmission(double *row)
{
    return TransmissionWithFactors(row, UnreactedFactor, ChargeStateFactor, UnstoppedFactor);
}

double BLOCK_GFS::ResetTransmission()
{
    BLOCK_D::ResetTransmission();
    UnreactedFactor = ChargeStateFactor = UnstoppedFactor = 1;
    return 1;
}

double BLOCK_GFS::CalcMomentum(const Creglage &ion, double energy, bool searchAhead)
{
    if (!GasMode) return BLOCK_D::CalcMomentum(ion, energy, searchAhead);
    const double E = ExitEnergy(ion, energy);
    // This also overwrites the stored mean charge, width and energy with those of this ion.
    const double q = CalcMeanCharge(ion, E, false);
    return MomentumFromBrho(GetBrho(), q);
}

void BLOCK_GFS::TuneToMomentum(double p)
{
    bool withMean;
    if (!GasMode) {
        TuneWithMeanCharge = 0;
        withMean = false;
    } else if (!OptionsOrDefaults().ChargeStateMode) {
        // Without the charge-state option the mean charge is forced and the user's choice
        // overwritten; with the option on, the stored choice decides.
        TuneWithMeanCharge = 1;
        withMean = true;
    } else {
        withMean = TuneWithMeanCharge == 1;
    }
    if (!withMean) {
        BLOCK_D::TuneToMomentum(p);
        return;
    }
    // The energy of p itself, without the loss in the gas.
    const double E = SettingFragment->EnergyFromMomentum(p, 0);
    SettingMeanCharge = CalcMeanCharge(*SettingFragment, E, true);
    SetBrho(BrhoFromMomentum(p, SettingMeanCharge));
}

void BLOCK_GFS::RestoreSetting()
{
    BLOCK_Optic::RestoreSetting();
    // The mean charge is not saved with the setting but recalculated, after the base class has
    // restored its part.
    if (GasMode == 1) CalcExitMeanCharge(*SettingFragment, true);
}
