// Option files: the defaults of every key, the round trip of every group, the
// steps between keys, conversions, the reminder date, the changed-group
// marks and the writes that must not happen.
#include "files/option_file.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/distribution.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/gamma_detector_efficiency.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "files/ini_settings.h"
#include "files/settings_keys.h"
#include "files/version.h"
#include "matter/stopping/charge_states.h"
#include "optics/block.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/reaction_settings.h"
#include "reactions/secondary_reaction_settings.h"
#include "transmission/ray_file_settings.h"

#include "tests/support/text_files.h"

#include "tests/support/message_recorder.h"
#include "tests/support/file_size_limit.h"

#include "files/value_checks.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace {
// Every key with a fixed absent-key default (group, key, default), copied
// from the documented key lists of the option-file groups, independently of
// the program's own tables. Left out: the keys whose defaults follow the
// state before the read ("NPsimple", the eleven channel switches,
// "CheckingDate"), the mass-method keys (written from the mass tables) and the
// two keys that are read but never written; the "order" and "locat" keys of
// "RayFile" and "opt0".."opt4" of "Levmar" are spelled out. "CrossSectionSR"
// follows the default "CrossSection" 2.
struct DefaultKey
{
    const char *group;
    const char *key;
    const char *value;
};
const DefaultKey DefaultKeys[] = {
    {"Distribution", "NPcharge_states", "32"},
    {"Distribution", "NPwedge", "32"},
    {"Display", "display1", "3"},
    {"Display", "display2", "6"},
    {"Display", "threshold", "1e-10"},
    {"Display", "AngleTargetStripper", "0"},
    {"Display", "ChargeState", "0"},
    {"Display", "showDisable", "0"},
    {"Display", "CrossSection_FitFile", "1"},
    {"Display", "CheckCfgFiles", "0"},
    {"Display", "CheckOptFiles", "0"},
    {"Display", "BrhoMaxMean", "1"},
    {"Display", "BrhoMaxMeanLeftRight", "3"},
    {"Display", "ShowTime", "0"},
    {"Display", "AA_show", "0"},
    {"Resolution", "TimeResolution", "0.1"},
    {"Resolution", "XspaceResolution", "0.3"},
    {"Resolution", "YspaceResolution", "0.3"},
    {"Resolution", "MateriaDefectValueProcent", "0.1"},
    {"Resolution", "MateriaDefectValueMicron", "0.5"},
    {"Resolution", "MaterialDefectSelection", "1"},
    {"Resolution", "EnergyValueProcent", "0.1"},
    {"Resolution", "EnergyValueMeV", "0.2"},
    {"Resolution", "EnergyValueSelection", "1"},
    {"Plots", "log", "1"},
    {"Plots", "fill", "1"},
    {"Plots", "N_distributions", "50"},
    {"Plots", "ident", "0"},
    {"Plots", "threshold", "1e-10"},
    {"Plots", "MCtransform", "2"},
    {"Plots", "MCpixel", "1"},
    {"Plots", "MCpixelTrans", "2"},
    {"Plots", "ChargeStates", "1"},
    {"Plots", "Reaction", "1"},
    {"Plots", "PrintRates", "1"},
    {"Plots", "Zscale_mult", "1"},
    {"Plots", "UseCondition", "0"},
    {"Plots", "AcquisitionStart", "0"},
    {"Plots", "HF_diviser", "1"},
    {"Plots", "StragglingDecrease", "1.5"},
    {"Plots", "dE-detector", "M7"},
    {"Plots", "dE2-detector", "M13"},
    {"Plots", "TKE-detector", "M7"},
    {"Plots", "X-detector", "M4"},
    {"Plots", "X2-detector", "M5"},
    {"Plots", "Y-detector", "M4"},
    {"Plots", "TOF-start", "T1"},
    {"Plots", "TOF-stop", "M7"},
    {"Plots", "Brho-plot", "D1"},
    {"Plots", "Wedge-plot", "S4"},
    {"Plots", "RO_Tilting", "M1"},
    {"Plots", "RO_Stopper", "M2"},
    {"Plots", "RO_Wedge", "W1"},
    {"Plots", "ConditionBlock", "A10"},
    {"Mechanism", "Reaction", "0"},
    {"Mechanism", "Scattering", "0"},
    {"Mechanism", "ChargeState", "3"},
    {"Mechanism", "EnergyLoss", "4"},
    {"Mechanism", "EnergyStraggling", "1"},
    {"Mechanism", "AngularStraggling", "1"},
    {"Mechanism", "EnerStrag_method", "1"},
    {"Mechanism", "EnerStrag_shape", "0"},
    {"Mechanism", "equil_thickness", "0"},
    {"Mechanism", "CoefStraggK1", "0.217"},
    {"Mechanism", "CoefStraggK2", "1.12"},
    {"Mechanism", "G_LeonD", "1"},
    {"Mechanism", "G_LeonA", "1"},
    {"Mechanism", "G_LeonP", "0.477"},
    {"Mechanism", "EquilibriumMode", "0"},
    {"Mechanism", "UB_Global", "70"},
    {"Mechanism", "MinZ_Global", "2"},
    {"Mechanism", "UseChargeForEnergy", "2"},
    {"Mechanism", "EnergyValueForChargeAuto", "30"},
    {"Mechanism", "ChargeStateOptimimzation", "1"},
    {"Mechanism", "ZmQ_AfterReaction", "0"},
    {"Mechanism", "CrossSection", "2"},
    {"Mechanism", "EPAX_p_Norm", "1"},
    {"Mechanism", "EPAX_p_Un", "1.65"},
    {"Mechanism", "EPAX_p_Up0", "1.788"},
    {"Mechanism", "EPAX_p_Up1", "0.004721"},
    {"Mechanism", "EPAX_p_Up2", "-1.303e-05"},
    {"Mechanism", "EPAX_p_H", "1"},
    {"Velocity", "Method", "3"},
    {"Velocity", "V0", "1"},
    {"Velocity", "VelocityExceed", "1"},
    {"Velocity", "ShiftVV0", "0"},
    {"Velocity", "BindingEnergyVV0", "8"},
    {"Velocity", "RamiPrefragment", "1"},
    {"Velocity", "K_Morr", "8"},
    {"Velocity", "K_Morr_Half", "8"},
    {"Velocity", "Symmetry", "1"},
    {"Velocity", "Pfaff", "1"},
    {"Velocity", "ChargeExchange_Pfaff", "1"},
    {"Momentum", "Method", "3"},
    {"Momentum", "Asymmetry", "0"},
    {"Momentum", "Sigma0", "90"},
    {"Momentum", "SigmaM", "87"},
    {"Momentum", "SigmaD", "200"},
    {"Friedman", "Apf", "1"},
    {"Friedman", "Coulomb", "1"},
    {"Friedman", "Mode", "2"},
    {"Convolution", "Method", "2"},
    {"Convolution", "SigmaConvol", "120"},
    {"Convolution", "Coef0", "3.344"},
    {"Convolution", "Coef1", "3"},
    {"Convolution", "Coef2", "1"},
    {"Convolution", "Shift0", "0.1581"},
    {"Convolution", "Shift1", "0.1487"},
    {"Convolution", "Shift2", "-1"},
    {"Internet", "WAVOwebsite", "0"},
    {"Internet", "WAVOversion_website", "0"},
    {"Internet", "WAVOftpsite", "0"},
    {"Internet", "periodicity", "6"},
    {"MSP144", "det_a", "0.19"},
    {"MSP144", "det_b", "2.23"},
    {"MSP144", "det_x1", "100"},
    {"MSP144", "det_x2", "1000"},
    {"MSP144", "det_xm", "2.4"},
    {"Scheme", "Width", "6"},
    {"Scheme", "Height", "3"},
    {"Scheme", "Margin", "30"},
    {"Scheme", "bckgrnd", "1"},
    {"Scheme", "target", "16777088"},
    {"Scheme", "stripper", "16744576"},
    {"Scheme", "dipole", "489483"},
    {"Scheme", "elec_dipole", "16711808"},
    {"Scheme", "quadro", "9672561"},
    {"Scheme", "wedge", "65535"},
    {"Scheme", "wien", "8421440"},
    {"Scheme", "material", "8388863"},
    {"Scheme", "drift", "7310965"},
    {"Scheme", "slits", "16777215"},
    {"Scheme", "rotate", "65280"},
    {"Scheme", "shift", "16711935"},
    {"Scheme", "selected", "16776960"},
    {"Scheme", "GNS", "12632256"},
    {"Scheme", "D6", "5886560"},
    {"Scheme", "FC", "255"},
    {"Scheme", "Kicker", "32896"},
    {"Scheme", "Buncher", "32896"},
    {"Scheme", "Solenoid", "5884596"},
    {"Scheme", "Delay", "15949704"},
    {"Scheme", "Fit", "33023"},
    {"Scheme", "disable", "4473924"},
    {"Evaporation", "NPevaporation", "32"},
    {"Evaporation", "MethodSearchApf", "2"},
    {"Evaporation", "MethodExApf", "1"},
    {"Evaporation", "MakeFullVersionCSfile", "0"},
    {"Evaporation", "StateDensityMode", "2"},
    {"Evaporation", "TakeAccountUnstable", "1"},
    {"Evaporation", "Tunnelling", "1"},
    {"Evaporation", "AvoidUnboundCS", "1"},
    {"Evaporation", "ProtectedChannels", "1"},
    {"Evaporation", "R_Evaporation", "5.7"},
    {"Evaporation", "Mode_manual", "0"},
    {"Evaporation", "Energy_in_T", "2"},
    {"Evaporation", "EvaporationVelocity", "0"},
    {"Evaporation", "DeltaOddEven", "12"},
    {"Evaporation", "DeltaOddEvenFission", "14"},
    {"Evaporation", "BreakupTemperature050", "8"},
    {"Evaporation", "BreakupTemperature150", "5.9"},
    {"Evaporation", "BreakupTemperature250", "4.7"},
    {"Evaporation", "BreakupDiffuseness", "0.05"},
    {"Evaporation", "DissipationKramers", "0"},
    {"Evaporation", "DissipationStepFunction", "1"},
    {"Evaporation", "DissipationBeta", "1"},
    {"Evaporation", "Gamma_Surface", "0.95"},
    {"Evaporation", "GeomAA_Correction", "1"},
    {"EvapAuto", "tunneling_Auto_a0", "-0.61392"},
    {"EvapAuto", "tunneling_Auto_a1", "0.44559"},
    {"EvapAuto", "tunneling_Auto_a2", "0.12008"},
    {"EvapAuto", "Auto_A_Bound", "300"},
    {"EvapAuto", "Auto_A_Pairing", "1"},
    {"Excitation", "Method", "2"},
    {"Excitation", "Thermalization", "0"},
    {"Excitation", "ThermaTimeCoef", "3"},
    {"Excitation", "SigmaCoef_A", "9.6"},
    {"Excitation", "FactorCoef1", "1.5"},
    {"Excitation", "FactorCoef2", "2.5"},
    {"Excitation", "Friction", "1"},
    {"Excitation", "FrictionCoef1", "6.5"},
    {"Excitation", "FrictionCoef2", "0.5"},
    {"Excitation", "HoleDepth", "40"},
    {"Excitation", "EE_C_mode", "0"},
    {"Excitation", "EnergyCoef_CB0", "0"},
    {"Excitation", "EnergyCoef_CB1", "27"},
    {"Excitation", "EnergyCoef_CB2", "0"},
    {"Excitation", "SigmaCoef_CB0", "0"},
    {"Excitation", "SigmaCoef_CB1", "18"},
    {"Excitation", "SigmaCoef_CB2", "0"},
    {"Excitation", "MeanTemperature", "13"},
    {"Fusion", "BarrierShape", "1"},
    {"Fusion", "H_omega", "3"},
    {"Fusion", "P_CN", "1"},
    {"Fusion", "UseVanishing", "1"},
    {"Fusion", "VanishMode", "0"},
    {"Fusion", "Potential", "1"},
    {"Fusion", "WS_V0", "105"},
    {"Fusion", "WS_R0", "1.12"},
    {"Fusion", "WS_a", "0.75"},
    {"Fusion", "Diffuseness", "1"},
    {"Fission", "FisAngDistShape", "0"},
    {"Fission", "FisMomCutForAngDist", "2"},
    {"Fission", "FisOddEvenCorrections", "1"},
    {"Fission", "FisPostScissionEvaporation", "1"},
    {"Fission", "FisTXEmethod", "0"},
    {"Fission", "Fis_f", "0.0035"},
    {"Fission", "FisEXsigma", "5.5"},
    {"Fission", "FisBeta1", "0.625"},
    {"Fission", "FisBeta2", "0.625"},
    {"Fission", "FisTKE_d", "2"},
    {"Fission", "FisBetaFit", "1"},
    {"Fission", "N0", "83"},
    {"Fission", "dU0", "-2.65"},
    {"Fission", "C0", "0.7"},
    {"Fission", "cpol0", "0.65"},
    {"Fission", "width0", "0.63"},
    {"Fission", "N1", "90"},
    {"Fission", "dU1", "-3.8"},
    {"Fission", "C1", "0.15"},
    {"Fission", "cpol1", "0.55"},
    {"Fission", "width1", "0.97"},
    {"CoulombFission", "FisDeexcitFunctionPoints", "0"},
    {"CoulombFission", "FisEXmanually", "20"},
    {"CoulombFission", "FisCSmanually", "1000"},
    {"AbrasionFission", "Velocity", "1"},
    {"AbrasionFission", "HML", "7"},
    {"AbrasionFission", "Eboundary1", "80"},
    {"AbrasionFission", "Eboundary2", "240"},
    {"AbrasionFission", "Zb_coef", "0.75"},
    {"AbrasionFission", "Nb_coef", "0.8"},
    {"AbrasionFission", "CSthreshold", "1e-08"},
    {"CSfile", "AppendOverwrite", "1"},
    {"CSfile", "AttachedInside", "1"},
    {"CSfile", "ShowCSinPlot", "1"},
    {"CSfile", "Chi2", "1"},
    {"ChargeSuppression", "FragmentIndivid", "0.001"},
    {"ChargeSuppression", "FragmentTotal", "1e-05"},
    {"ChargeSuppression", "BeamIndivid", "1e-12"},
    {"ChargeSuppression", "BeamTotal", "1e-15"},
    {"FisCS_suppression", "Global", "1e-12"},
    {"FisCS_suppression", "TKE", "1e-08"},
    {"FissionBarrier", "Factor", "1"},
    {"FissionBarrier", "Mode", "1"},
    {"FissionBarrier", "OddEven", "1"},
    {"FissionBarrier", "Shell", "1"},
    {"FissionBarrier", "InOutMax", "2"},
    {"FissionBarrier", "ModeForUser", "1"},
    {"FissionBarrier", "DeltaOddEven_N", "2.5"},
    {"FissionBarrier", "DeltaOddEven_Z", "9"},
    {"SecReactions", "NPsecondary_reactions", "32"},
    {"SecReactions", "SecondaryReactions", "0"},
    {"SecReactions", "fiss_ellipse", "5"},
    {"SecReactions", "fiss_NdeltaTop", "0"},
    {"SecReactions", "fiss_ZdeltaTop", "0"},
    {"SecReactions", "fiss_NdeltaBot", "25"},
    {"SecReactions", "fiss_ZdeltaBot", "20"},
    {"SecReactions", "fiss_FilterUse0", "1"},
    {"SecReactions", "fiss_FilterUse1", "1"},
    {"SecReactions", "fiss_FilterUse2", "1"},
    {"SecReactions", "frag_ellipse", "4"},
    {"SecReactions", "frag_NdeltaTop", "5"},
    {"SecReactions", "frag_ZdeltaTop", "5"},
    {"SecReactions", "frag_NdeltaBot", "6"},
    {"SecReactions", "frag_ZdeltaBot", "6"},
    {"SecReactions", "frag_FilterUse0", "3"},
    {"SecReactions", "frag_FilterUse1", "3"},
    {"SecReactions", "frag_FilterUse2", "3"},
    {"ProtonPickup", "Estart", "10"},
    {"ProtonPickup", "Eabrasion", "11"},
    {"ProtonPickup", "Epickup", "7"},
    {"ProtonPickup", "Width", "0.64"},
    {"ProtonPickup", "Lambda", "1e+20"},
    {"ProtonPickup", "mode", "3"},
    {"ProtonPickup", "CS", "1"},
    {"DataFit", "Emin", "10"},
    {"DataFit", "Emax", "30"},
    {"DataFit", "E_N", "11"},
    {"DataFit", "Smin", "4"},
    {"DataFit", "Smax", "20"},
    {"DataFit", "S_N", "9"},
    {"DataFit", "coef0", "3"},
    {"DataFit", "coef1", "2"},
    {"DataFit", "coef2", "0.5"},
    {"DataFit", "coef3", "1"},
    {"DataFit", "Divide", "1"},
    {"TargetOptimization", "NPforOptimalTargetPlot", "50"},
    {"TargetOptimization", "SplineOptimalTargetPlot", "0"},
    {"TargetOptimization", "Mode", "2"},
    {"DataTW", "T_N", "20"},
    {"DataTW", "W_N", "15"},
    {"DataTW", "W2_N", "15"},
    {"DataTW", "coef0", "1"},
    {"DataTW", "coef1", "1"},
    {"DataTW", "coef2", "0.1"},
    {"DataTW", "dP", "3"},
    {"DataTW", "dN", "3"},
    {"DataTW", "PrimaryBeam", "1"},
    {"DataTW", "WedgeAngle", "1"},
    {"GammaDetector", "coef0", "1.39905"},
    {"GammaDetector", "coef1", "0.69523"},
    {"GammaDetector", "coef2", "-5.921988"},
    {"GammaDetector", "coef3", "1"},
    {"GammaDetector", "coef4", "0.269"},
    {"GammaDetector", "area", "38.81"},
    {"GammaDetector", "distance", "20.4"},
    {"GammaDetector", "geom_eff", "1"},
    {"GammaDetector", "mode", "2"},
    {"GammaDetector", "UseEnergy", "1"},
    {"GammaDetector", "UseGeom", "0"},
    {"GammaDetector", "threshold", "100"},
    {"GammaDetector", "start", "0"},
    {"GammaDetector", "gate", "10"},
    {"GammaDetector", "useTOFforZQ0", "0"},
    {"GammaDetector", "EnergyCell", "1330"},
    {"GammaDetector", "GammaPerFragment", "0.01"},
    {"SecTarget", "NPforST", "32"},
    {"SecTarget", "tertiary", "0"},
    {"SecTarget", "method", "0"},
    {"SecTarget", "threshold", "1e-07"},
    {"MC_options", "HighOrder", "1"},
    {"MC_options", "strag_ang", "1"},
    {"MC_options", "strag_ene", "1"},
    {"MC_options", "strag_lat", "0"},
    {"MC_options", "resolution", "1"},
    {"MC_options", "XYresolution", "1"},
    {"MC_options", "MC_RadialSign", "1"},
    {"MC_options", "defect", "1"},
    {"MC_options", "charge", "0"},
    {"MC_options", "loss_reaction", "1"},
    {"MC_options", "ang_acceptance", "1"},
    {"MC_options", "reaction_ang", "0"},
    {"MC_options", "reaction_mom", "0"},
    {"MC_options", "CS_use", "1"},
    {"MC_options", "Envelope_show", "0"},
    {"MC_options", "XY_orientation", "0"},
    {"MC_options", "dp_selection", "0"},
    {"MC_options", "Use_bore", "0"},
    {"MC_options", "outside_cikl", "1"},
    {"MC_options", "outside_sigma", "1"},
    {"MC_options", "AZQ_Xsigma", "0.1"},
    {"MC_options", "AZQ_Ysigma", "0.1"},
    {"RayFile", "Mode", "0"},
    {"RayFile", "Unit", "0"},
    {"RayFile", "Ncolumn", "1"},
    {"RayFile", "Nlocations", "3"},
    {"RayFile", "Nfields", "6"},
    {"RayFile", "Nrays", "100"},
    {"RayFile", "Separator", "0"},
    {"RayFile", "Header", "1"},
    {"RayFile", "WriteRays", "0"},
    {"RayFile", "X_axis", "0"},
    {"RayFile", "Y_axis", "4"},
    {"Levmar", "Niter", "10"},
    {"Levmar", "Bounds", "1"},
    {"Levmar", "Example", "4"},
    {"RadiationResidues", "IrrRate", "1e10"},
    {"RadiationResidues", "IrrTime", "100"},
    {"RadiationResidues", "DecayTime", "1000"},
    {"RadiationResidues", "Y_threshold", "1e-10"},
    {"RadiationResidues", "AbsErr", "1e-11"},
    {"RadiationResidues", "RelErr", "0.001"},
    {"RadiationResidues", "model", "0"},
    {"RadiationResidues", "Nimplant", "100"},
    {"RadiationResidues", "Nfinal", "100"},
    {"RadiationResidues", "NdistPlot", "20"},
    {"RadiationResidues", "IsotopesToPlot", "0"},
    {"RadiationResidues", "T12min", "1e-06"},
    {"RadiationResidues", "T12max", "1e+20"},
    {"RadiationResidues", "plot2D", "0"},
    {"RadiationResidues", "Conservation", "1"},
    {"Momentum", "sigma_corr0", "0"},
    {"Momentum", "sigma_corr1", "0"},
    {"Evaporation", "CalculateAblation", "1"},
    {"Evaporation", "CreateCSreferences", "0"},
    {"Evaporation", "CreatePDreferences", "0"},
    {"SecReactions", "CrossSectionSR", "1"},
    {"RayFile", "order00", "0"},
    {"RayFile", "order01", "1"},
    {"RayFile", "order02", "2"},
    {"RayFile", "order03", "3"},
    {"RayFile", "order04", "4"},
    {"RayFile", "order05", "5"},
    {"RayFile", "order06", "6"},
    {"RayFile", "order07", "7"},
    {"RayFile", "order08", "8"},
    {"RayFile", "order09", "9"},
    {"RayFile", "order10", "10"},
    {"RayFile", "order11", "11"},
    {"RayFile", "order12", "12"},
    {"RayFile", "order13", "13"},
    {"RayFile", "order14", "14"},
    {"RayFile", "locat00", "0"},
    {"RayFile", "locat01", "0"},
    {"RayFile", "locat02", "0"},
    {"RayFile", "locat03", "0"},
    {"RayFile", "locat04", "0"},
    {"RayFile", "locat05", "0"},
    {"RayFile", "locat06", "0"},
    {"RayFile", "locat07", "0"},
    {"RayFile", "locat08", "0"},
    {"RayFile", "locat09", "0"},
    {"RayFile", "locat10", "0"},
    {"RayFile", "locat11", "0"},
    {"Levmar", "opt0", "0.001"},
    {"Levmar", "opt1", "1e-15"},
    {"Levmar", "opt2", "1e-15"},
    {"Levmar", "opt3", "1e-20"},
    {"Levmar", "opt4", "1e-6"},
};

bool IsNumber(const QString &text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

// A start-up up to the records of stage 1, with the options folder in a
// temporary folder.
class OptionFileTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString savedOptions = OptionsFolder, savedCurrent = CurrentOptionsFileName;
    int32_t savedLevel = InitLevel;
    MassTableSet *savedMasses = MassTables;
    DeexcitationSettings savedEvaporation = DeexcitationSettings::Current();

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        OptionsFolder = tmp.path();
        CurrentOptionsFileName.clear();
        InitLevel = 0;
        MassTables = nullptr;
        AllocateGlobalRecords();
        ReadOptionsFile(Path("none.wopt")); // every option at its default
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
    }
    void TearDown() override
    {
        ReadOptionsFile(Path("none.wopt"));
        ReleaseGlobalRecords();
        MassTables = savedMasses;
        savedEvaporation.Restore();
        InitLevel = savedLevel;
        OptionsFolder = savedOptions;
        CurrentOptionsFileName = savedCurrent;
        DistributionPointCount = 64;
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
    }
    QString Path(const QString &name) const { return tmp.filePath(name); }
    void WriteText(const QString &name, const QByteArray &text) const
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray ReadText(const QString &name) const
    {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList Groups(const QString &name) const
    {
        QSettings s(Path(name), QSettings::IniFormat);
        return s.childGroups();
    }
    void WriteAll(const QString &name) const
    {
        const QString path = Path(name);
        WriteOptionsFile(&path, true);
    }
    // Every table key set away from its default: real numbers to 1.5 times
    // the default plus 4/3 (half the default where that leaves the key's
    // range), integers up by 1 (1 to 0; down by 1 at the top of their range),
    // texts to "Q9".
    void WriteChangedFile(const QString &name) const
    {
        QSettings s(Path(name), QSettings::IniFormat);
        for (const DefaultKey &k : DefaultKeys) {
            const QString key = QString(k.group) + '/' + k.key;
            const QString v = k.value;
            if (!IsNumber(v))
                s.setValue(key, "Q9");
            else if (v.contains('.') || v.contains('e')) {
                const SettingKey bound = FindOptionKey(k.group, k.key);
                const NumberRange range = bound.range ? *bound.range : KeyRange(k.key, false);
                const double changed = v.toDouble() * 1.5 + 4.0 / 3;
                s.setValue(key, range.Holds(changed) ? changed : v.toDouble() / 2);
            } else {
                // Up by 1 (a 1 down to 0) unless that leaves the key's range (a
                // default at its top, or a 1 at its bottom).
                const long long n = v.toLongLong(), up = n == 1 ? 0 : n + 1;
                const SettingKey bound = FindOptionKey(k.group, k.key);
                const NumberRange range = bound.range ? *bound.range : KeyRange(k.key, true);
                s.setValue(key, range.Holds(double(up)) ? up : range.Holds(double(n - 1)) ? n - 1 : n + 1);
            }
        }
    }
};

// A key given twice, or a group given twice, is read as one with the later
// value holding, and the rest of the file is read as well.
TEST_F(OptionFileTest, AKeyOrGroupGivenTwiceIsReadAsOneTheLaterValueHolding)
{
    WriteAll("whole.wopt");
    const QByteArray whole = ReadText("whole.wopt");
    ASSERT_TRUE(whole.contains("\nEnergyLoss=4\n"));
    const QByteArray strag = "strag_ang=" + QByteArray::number(OptionsRecord->strag_ang);
    const QByteArray changedStrag = "strag_ang=" + QByteArray::number(1 - OptionsRecord->strag_ang);
    ASSERT_TRUE(whole.contains("\n" + strag + "\n"));
    const int mc = whole.indexOf("[MC_options]"), next = whole.indexOf("\n[", mc + 1) + 1;
    const QByteArray keyTwice = QByteArray(whole).replace("\nEnergyLoss=4\n", "\nEnergyLoss=4\nEnergyLoss=2\n");
    const QByteArray groupTwice = whole + "\n" + whole.mid(mc, next - mc).replace(strag, changedStrag);
    const int stragBefore = OptionsRecord->strag_ang;

    MessageRecorder gui;
    WriteText("key.wopt", keyTwice);
    ReadOptionsFile(Path("key.wopt"));
    EXPECT_EQ(OptionsRecord->EnergyLoss, 2);
    EXPECT_EQ(OptionsRecord->strag_ang, stragBefore);

    ReadOptionsFile(Path("whole.wopt"));
    WriteText("group.wopt", groupTwice);
    ReadOptionsFile(Path("group.wopt"));
    EXPECT_EQ(OptionsRecord->EnergyLoss, 4);
    EXPECT_EQ(OptionsRecord->strag_ang, 1 - stragBefore);
    EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
}

// No file gives every option its default; an empty one changes nothing
// (before, it gave every default without a word) and says so.
TEST_F(OptionFileTest, AMissingFileGivesEveryDefaultAnEmptyOneChangesNothing)
{
    for (const char *source : {"empty.wopt", "missing.wopt"}) {
        const bool empty = QString(source) == "empty.wopt";
        SCOPED_TRACE(source);
        WriteChangedFile("changed.wopt");
        ReadOptionsFile(Path("changed.wopt"));
        WriteAll("before.wopt");
        QSettings before(Path("before.wopt"), QSettings::IniFormat);
        if (QString(source) == "empty.wopt") WriteText(source, "");
        ReadOptionsFile(Path(source));
        WriteAll("after.wopt");
        QSettings after(Path("after.wopt"), QSettings::IniFormat);
        for (const DefaultKey &k : DefaultKeys) {
            const QString key = QString(k.group) + '/' + k.key;
            SCOPED_TRACE(key.toStdString());
            ASSERT_TRUE(after.contains(key));
            const QString expected = k.value;
            if (empty) {
                EXPECT_EQ(after.value(key), before.value(key));
                continue;
            }
            if (IsNumber(expected)) {
                EXPECT_DOUBLE_EQ(after.value(key).toDouble(), expected.toDouble());
                // The changed file reached the variable (the written-only
                // and derived keys apart).
                if (QString(k.key) != "CalculateAblation" && QString(k.key) != "CreateCSreferences" &&
                    QString(k.key) != "CreatePDreferences" && QString(k.key) != "CrossSectionSR") {
                    EXPECT_NE(before.value(key).toDouble(), expected.toDouble());
                }
            } else {
                EXPECT_EQ(after.value(key).toString(), expected);
            }
        }
    }
    // The two fission shell channels.
    const FissionShell &s0 = OptionsRecord->FissionShell0, &s1 = OptionsRecord->FissionShell1;
    EXPECT_EQ(s0.N, 83);
    EXPECT_DOUBLE_EQ(s0.dU, -2.65);
    EXPECT_DOUBLE_EQ(s0.C, 0.7);
    EXPECT_DOUBLE_EQ(s0.cpol, 0.65);
    EXPECT_DOUBLE_EQ(s0.width, 0.63);
    EXPECT_EQ(s1.N, 90);
    EXPECT_DOUBLE_EQ(s1.dU, -3.8);
    EXPECT_DOUBLE_EQ(s1.C, 0.15);
    EXPECT_DOUBLE_EQ(s1.cpol, 0.55);
    EXPECT_DOUBLE_EQ(s1.width, 0.97);
    EXPECT_EQ(OptionsRecord->CrossSectionSR, 1);
    EXPECT_DOUBLE_EQ(AA_factor, 1);
    EXPECT_EQ(ApplyLimitTemp, 0);
}

TEST_F(OptionFileTest, PointCountFollowsTheChargeStateModeInForceBeforeTheRead)
{
    WriteText("a.wopt", "[Distribution]\nNPcharge_states=16\n[Display]\nChargeState=1\n");
    ReadOptionsFile(Path("missing.wopt"));
    EXPECT_EQ(DistributionPointCount, 64); // NPsimple defaults to the count in force
    EXPECT_EQ(NPsimple, 64);
    ReadOptionsFile(Path("a.wopt"));
    EXPECT_EQ(OptionsRecord->ChargeStateMode, 1);
    EXPECT_EQ(DistributionPointCount, 64); // the mode was off before this file
    ReadOptionsFile(Path("a.wopt"));
    EXPECT_EQ(DistributionPointCount, 16);
    EXPECT_EQ(TargetBlock->next->EntranceMomentum->n, 16); // the chain was rebuilt
    ReadOptionsFile(Path("missing.wopt"));
    EXPECT_EQ(DistributionPointCount, 32);
    EXPECT_EQ(OptionsRecord->ChargeStateMode, 0);
}

TEST_F(OptionFileTest, EveryGroupRoundTripsInAnyOrderAndKeepsUnknownKeys)
{
    WriteChangedFile("changed.wopt");
    ReadOptionsFile(Path("changed.wopt"));
    OptionsRecord->threshold = 1.0 / 3; // needs all 17 digits
    MSP144Detector->SetThickness(123.456789, 0);
    std::strcpy(CheckingDate, "02-03-2031");
    WriteAll("a.wopt");
    const QByteArray first = ReadText("a.wopt");

    // Every value back from a fresh start-up, doubles bit for bit.
    ReadOptionsFile(Path("missing.wopt"));
    ReadOptionsFile(Path("a.wopt"));
    EXPECT_EQ(OptionsRecord->threshold, 1.0 / 3);
    EXPECT_EQ(MSP144Detector->Thickness(0), 123.4568); // "%.7g" of the material line
    EXPECT_STREQ(CheckingDate, "02-03-2031");
    QSettings changed(Path("changed.wopt"), QSettings::IniFormat);
    WriteAll("b.wopt");
    EXPECT_EQ(ReadText("b.wopt"), first);
    QSettings b(Path("b.wopt"), QSettings::IniFormat);
    for (const DefaultKey &k : DefaultKeys) {
        const QString key = QString(k.group) + '/' + k.key;
        if (QString(k.key).startsWith("Create") || QString(k.key) == "CalculateAblation" ||
            (QString(k.key) == "threshold" && QString(k.group) == "Display"))
            continue;
        SCOPED_TRACE(key.toStdString());
        if (IsNumber(k.value)) {
            EXPECT_EQ(b.value(key).toDouble(), changed.value(key).toDouble());
        }
    }

    // The same groups and keys in reversed order, with a group and a key the
    // program does not know: the same options, the unknown entries kept.
    {
        QSettings a(Path("a.wopt"), QSettings::IniFormat);
        QByteArray text = "[Unknown]\nkeep=me\n";
        QStringList groups = a.childGroups();
        std::reverse(groups.begin(), groups.end());
        for (const QString &g : groups) {
            text += "[" + g.toLatin1() + "]\n";
            a.beginGroup(g);
            QStringList keys = a.childKeys();
            std::reverse(keys.begin(), keys.end());
            for (const QString &k : keys) {
                const QVariant v = a.value(k);
                const QString value =
                    v.type() == QVariant::StringList ? v.toStringList().join(',') : v.toString();
                text += k.toLatin1() + "=\"" + value.toLatin1() + "\"\n";
            }
            if (g == "Display") text += "Unknown_key=5\n";
            a.endGroup();
        }
        WriteText("reversed.wopt", text);
    }
    ReadOptionsFile(Path("missing.wopt"));
    ReadOptionsFile(Path("reversed.wopt"));
    WriteAll("reversed.wopt");
    WriteAll("c.wopt");
    EXPECT_EQ(ReadText("c.wopt"), first);
    QSettings reversed(Path("reversed.wopt"), QSettings::IniFormat);
    EXPECT_EQ(reversed.value("Unknown/keep").toString(), "me");
    EXPECT_EQ(reversed.value("Display/Unknown_key").toInt(), 5);
}

TEST_F(OptionFileTest, StepsBetweenKeys)
{
    OptionsRecord->ShowChargeStateOptimum = 1;
    OptionsRecord->PlotSortSwitch = 0;
    ChannelSwitches[7] = 1; // 3He
    ChannelSwitches[5] = 1; // d
    TargetWedgeSettings->Tmin = 1;
    TargetWedgeSettings->W2max = 2;
    TargetWedgeSettings->mode = 3;
    TargetWedgeSettings->SlitBlock = TargetBlock;
    CurrentRayFileSettings->order[3] = 9;
    WriteText("a.wopt", "[Evaporation]\nCalculateAblation=0\nCreateCSreferences=1\nd=0\n"
                        "[Excitation]\nAA_factor=2\nApply_LimTemp=1\n[DataTW]\nT_N=5\n");
    ReadOptionsFile(Path("a.wopt"));
    EXPECT_EQ(OptionsRecord->ShowChargeStateOptimum, 0);
    EXPECT_EQ(OptionsRecord->PlotSortSwitch, 1);
    EXPECT_EQ(CalculateAblation, 1); // written-only keys are reset
    EXPECT_EQ(CreateCSreferences, 0);
    EXPECT_EQ(ChannelSwitches[7], 1); // an absent switch keeps its value
    EXPECT_EQ(ChannelSwitches[5], 0);
    EXPECT_DOUBLE_EQ(AA_factor, 2);
    EXPECT_EQ(ApplyLimitTemp, 1);
    EXPECT_DOUBLE_EQ(TargetWedgeSettings->Tmin, -777);
    EXPECT_DOUBLE_EQ(TargetWedgeSettings->W2max, -777);
    EXPECT_EQ(TargetWedgeSettings->T_N, 5);
    EXPECT_EQ(TargetWedgeSettings->mode, 0);
    EXPECT_EQ(TargetWedgeSettings->SlitBlock, nullptr);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(CurrentRayFileSettings->order[i], i);

    // Written back: the reset switches, no read-only keys.
    WriteAll("a.wopt");
    WriteAll("new.wopt");
    QSettings a(Path("a.wopt"), QSettings::IniFormat), fresh(Path("new.wopt"), QSettings::IniFormat);
    EXPECT_EQ(a.value("Evaporation/CalculateAblation").toInt(), 1);
    EXPECT_EQ(a.value("Evaporation/3he").toInt(), 1);
    EXPECT_EQ(a.value("Excitation/AA_factor").toInt(), 2); // the old value stays
    EXPECT_FALSE(fresh.contains("Excitation/AA_factor"));
    EXPECT_FALSE(fresh.contains("Excitation/Apply_LimTemp"));
}

TEST_F(OptionFileTest, MassMethodIsAppliedOnlyWhenItChanged)
{
    MassTableSet masses(0, 0, 2);
    MassTables = &masses;
    masses.effectiveTable.SetValue(40, 20, 1.5, 0);
    const std::vector<float> built = masses.effectiveTable.values;
    ReadOptionsFile(Path("missing.wopt"));          // formula 2, data base 0, method 0: the method in force
    EXPECT_EQ(masses.effectiveTable.values, built); // not rebuilt
    WriteText("a.wopt", "[Mechanism]\nMassDataBase=1\n");
    ReadOptionsFile(Path("a.wopt"));
    EXPECT_EQ(masses.baseTable, 1);
    EXPECT_EQ(masses.variant, 2);
    EXPECT_NE(masses.effectiveTable.values, built); // rebuilt from the (empty) user table
    WriteAll("b.wopt");
    QSettings b(Path("b.wopt"), QSettings::IniFormat);
    EXPECT_EQ(b.value("Mechanism/MassFormula").toInt(), 2);
    EXPECT_EQ(b.value("Mechanism/MassDataBase").toInt(), 1);
    EXPECT_EQ(b.value("Mechanism/MassMethod").toInt(), 0);
    MassTables = nullptr;
}

TEST_F(OptionFileTest, ConversionsOfTruncatedNumbersColoursSizesFlagsAndNames)
{
    struct Case
    {
        const char *text;
        int32_t expected;
        int32_t barrier; // the fission-barrier model: one of its 7 models, else refused
    };
    // A number beyond the integers and a word are refused (see
    // ValuesOutsideTheirRangesAreRefusedNamingTheFileAndTheKey): the value
    // read before stays.
    for (const Case &c : {Case{"2.9", 2, 2}, Case{"-2.9", -2, 2}, Case{"1e30", -2, 2}, Case{"abc", -2, 2},
                          Case{"5.9", 5, 5}}) {
        SCOPED_TRACE(c.text);
        const QString name = QString("t%1.wopt").arg(c.text);
        WriteText(name, QByteArray("[FissionBarrier]\nMode=") + c.text + "\n[DataTW]\ndP=" + c.text + "\n");
        ReadOptionsFile(Path(name));
        EXPECT_EQ(OptionsRecord->FissionBarrierMode, c.barrier);
        EXPECT_EQ(TargetWedgeSettings->dP, c.expected);
        WriteAll(name);
        EXPECT_TRUE(ReadText(name).contains("\ndP=" + QByteArray::number(c.expected) + "\n"));
    }
    // A flag is true when the number cut toward zero is above 0.
    WriteText("b.wopt", "[Scheme]\ntarget=4294967295\nWidth=0\nHeight=-4\n[RayFile]\nHeader=0.5\n"
                        "[Plots]\ndE-detector=ABCDEFG\nX-detector=D2\n");
    ReadOptionsFile(Path("b.wopt"));
    EXPECT_EQ(SchemeSettings->target, 0xFFFFFFFFu);
    EXPECT_EQ(SchemeSettings->Width, 1);
    EXPECT_EQ(SchemeSettings->Height, 1);
    EXPECT_FALSE(CurrentRayFileSettings->Header);
    EXPECT_STREQ(PlotOptions->names[PlotDetectorSettings::DeDetector], "ABCD");
    EXPECT_STREQ(PlotOptions->names[PlotDetectorSettings::XDetector], "D2");
    WriteAll("b.wopt");
    const QByteArray text = ReadText("b.wopt");
    EXPECT_TRUE(text.contains("\ntarget=4294967295\n"));
    EXPECT_TRUE(text.contains("\nHeader=0\n"));
    EXPECT_TRUE(text.contains("\ndE-detector=ABCD\n"));
}

TEST_F(OptionFileTest, ReminderDateDefaultsToThePeriodicityIntervalFromTomorrow)
{
    MessageRecorder gui;
    const QDate tomorrow = QDate::currentDate().addDays(1);
    struct Case
    {
        const char *periodicity;
        QDate expected;
    };
    // Periodicity 2 is a week, 7 a year; a periodicity outside 0..7, which
    // has no interval, is refused and the year of the file before stays.
    for (const Case &c : {Case{"2", tomorrow.addDays(7)}, Case{"7", tomorrow.addDays(365)},
                          Case{"9", tomorrow.addDays(365)}, Case{"-3", tomorrow.addDays(365)}}) {
        SCOPED_TRACE(c.periodicity);
        // A file of its own: Qt may take a same-sized file rewritten within
        // the same millisecond from its cache.
        const QString name = QString("p%1.wopt").arg(c.periodicity);
        WriteText(name, QByteArray("[Internet]\nperiodicity=") + c.periodicity + "\n");
        gui.messages.clear();
        ReadOptionsFile(Path(name));
        EXPECT_EQ(QString(CheckingDate), c.expected.toString("dd-MM-yyyy"));
        EXPECT_EQ(periodicity, QByteArray(c.periodicity) == "2" ? 2 : 7);
        const bool refused = c.expected == tomorrow.addDays(365) && QByteArray(c.periodicity) != "7";
        EXPECT_EQ(gui.messages.join('\n').contains("\"Internet/periodicity\""), refused)
            << gui.messages.join('\n').toStdString();
    }
    WriteText("a.wopt", "[Internet]\nCheckingDate=01-02-2030 and more text\n");
    ReadOptionsFile(Path("a.wopt"));
    EXPECT_STREQ(CheckingDate, "01-02-2030 "); // cut to the eleven characters of its buffer
}

TEST_F(OptionFileTest, MarksWriteOnlyTheirGroupsAndEveryWriteClearsThem)
{
    CurrentOptionsFileName = "current.wopt"; // relative: inside the options folder
    struct Case
    {
        unsigned first, second;
        QStringList groups;
    };
    const Case cases[] = {
        {1u << 0, 0, {"Display", "Distribution"}},
        {1u << 7, 0, {"Mechanism", "Momentum", "Velocity"}},
        {1u << 11, 0, {"MSP144"}},
        {1u << 2, 0, {}}, // no group answers bit 2
        {0, 1u << 1, {"RadiationResidues"}},
        {0, 1u << 0, {"Levmar"}},
    };
    for (const Case &c : cases) {
        QFile::remove(Path("current.wopt"));
        OptionsChangedFlags[0] = c.first;
        OptionsChangedFlags[1] = c.second;
        WriteOptionsFile(nullptr, false);
        EXPECT_EQ(Groups("current.wopt"), c.groups);
        EXPECT_EQ(OptionsChangedFlags[0], 0u);
        EXPECT_EQ(OptionsChangedFlags[1], 0u);
    }
    QFile::remove(Path("current.wopt"));
    MarkOptionsChanged(34); // bit 2
    EXPECT_EQ(OptionsChangedFlags[0], 4u);
    WriteOptionsFile(nullptr, false);
    EXPECT_FALSE(QFile::exists(Path("current.wopt")));
    EXPECT_EQ(OptionsChangedFlags[0], 0u);

    // Block 7 writes only the cross-section keys of "Mechanism".
    MarkOptionsChanged(7);
    WriteOptionsFile(nullptr, false);
    QSettings s(Path("current.wopt"), QSettings::IniFormat);
    s.beginGroup("Mechanism");
    EXPECT_EQ(s.childKeys().size(), 7);
    EXPECT_TRUE(s.contains("EPAX_p_H"));
    s.endGroup();

    // A full save writes every group and clears the marks.
    MarkExtraOptionsChanged(33);
    MarkOptionsChanged(5);
    WriteAll("all.wopt");
    EXPECT_EQ(Groups("all.wopt").size(), 34);
    EXPECT_EQ(OptionsChangedFlags[0] | OptionsChangedFlags[1], 0u);
}

TEST_F(OptionFileTest, NoOptionFileMeansNothingIsWrittenAndTheMarksStay)
{
    for (const QString &name : {QString(), QString("?"), QString("?current.wopt")}) {
        SCOPED_TRACE(name.toStdString());
        CurrentOptionsFileName = name;
        MarkOptionsChanged(0);
        MarkExtraOptionsChanged(1);
        WriteOptionsFile(nullptr, false);
        WriteOptionsFile(nullptr, true);
        EXPECT_EQ(OptionsChangedFlags[0], 1u);
        EXPECT_EQ(OptionsChangedFlags[1], 2u);
    }
    const QString questionMark = "?x.wopt";
    WriteOptionsFile(&questionMark, true);
    EXPECT_EQ(OptionsChangedFlags[0], 1u);
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files).isEmpty());
}

// A save into a folder path under a plain file, or whose writes fail early
// or only at the end (a full disk; root too), is known to have failed and
// leaves the old file byte for byte, with no scratch file left beside it.
// Written through QSettings, a disk that fills put the cut text in place of
// the file.
TEST_F(OptionFileTest, ASaveCutShortByAFullDiskLeavesTheOldFile)
{
    WriteText("plain", "not a folder");
    const QString underPlain = Path("plain/a.wopt");
    WriteOptionsFile(&underPlain, true);
    EXPECT_TRUE(LastOptionsWriteFailed());

    QDir().mkpath(Path("locked"));
    WriteAll("locked/full.wopt");
    const long long size = ReadText("locked/full.wopt").size();
    QFile::remove(Path("locked/full.wopt"));
    WriteText("locked/a.wopt", "[Display]\ndisplay1=9\n");
    const QByteArray old = ReadText("locked/a.wopt");
    const QString path = Path("locked/a.wopt");
    for (const long long limit : EarlyAndLateFailures(size)) {
        SCOPED_TRACE(limit);
        bool written = true;
        {
            const FileSizeLimit full(limit);
            WriteOptionsFile(&path, true);
            written = !LastOptionsWriteFailed();
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(ReadText("locked/a.wopt"), old);
        EXPECT_EQ(QDir(Path("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"a.wopt"});
    }
    WriteOptionsFile(&path, true);
    EXPECT_FALSE(LastOptionsWriteFailed());
    EXPECT_EQ(ReadText("locked/a.wopt").size(), size);
}

TEST_F(OptionFileTest, RadiationResidueOptionsComeBackFromTheGroupTheyAreWrittenTo)
{
    // A file of an older version holds them only in "RadiationRes".
    WriteText("old.wopt", "[RadiationRes]\nIrrTime=5\nmodel=2\n");
    ReadOptionsFile(Path("old.wopt"));
    EXPECT_DOUBLE_EQ(IrrTime, 5);
    EXPECT_EQ(OptionsRecord->model, 2);
    // With both groups the current one is read.
    WriteText("both.wopt", "[RadiationRes]\nIrrTime=5\n[RadiationResidues]\nIrrTime=7\n");
    ReadOptionsFile(Path("both.wopt"));
    EXPECT_DOUBLE_EQ(IrrTime, 7);
    EXPECT_EQ(OptionsRecord->model, 0);
    MarkExtraOptionsChanged(1);
    IrrTime = 11;
    CurrentOptionsFileName = Path("both.wopt"); // absolute
    WriteOptionsFile(nullptr, false);
    ReadOptionsFile(Path("missing.wopt"));
    ReadOptionsFile(Path("both.wopt"));
    EXPECT_DOUBLE_EQ(IrrTime, 11);
}
} // namespace

namespace {
// The value a key's variable holds, as a number of the file.
double VariableValue(const SettingKey &key)
{
    switch (key.kind) {
    case KeyKind::Int:
    case KeyKind::Truncated:
        return *static_cast<const int32_t *>(key.variable);
    case KeyKind::Short:
        return *static_cast<const int16_t *>(key.variable);
    case KeyKind::Real:
        return *static_cast<const double *>(key.variable);
    case KeyKind::TruncatedFloat:
        return *static_cast<const float *>(key.variable);
    case KeyKind::Colour:
        return *static_cast<const uint32_t *>(key.variable);
    case KeyKind::Flag:
        return *static_cast<const bool *>(key.variable) ? 1 : 0;
    }
    return std::nan("");
}

// Keys whose variable starts from another value than an absent key gives
// (group null: any group):
// - before any option file new materials take a defect of 1 micron and
//   position resolutions of 0.2 mm, where an option file without the keys
//   gives 0.5 and 0.3;
// - the gamma detector starts from its own defaults, an option file without
//   the keys gives the group's older ones;
// - the production in materials starts with 16 points, tertiary parents and
//   a threshold of 1e-5, an option file without the keys gives 32, none and
//   1e-7;
// - the excitation polynomial starts from the model's 13.3 and 9.6 MeV per
//   removed nucleon, an option file without the keys gives 27 and 18;
// - both fission shell channels start from the shell record's defaults (82,
//   -2.5, 1.4, 0.65, 1.0), an option file without the keys gives each
//   channel its own values.
struct StartUpException
{
    const char *group;
    const char *key;
    double startUp;
};
const StartUpException StartUpExceptions[] = {
    {nullptr, "MateriaDefectValueMicron", 1.0}, {nullptr, "XspaceResolution", 0.2},
    {nullptr, "YspaceResolution", 0.2},         {"GammaDetector", "coef2", -5.9211988},
    {"GammaDetector", "gate", 20.0},            {"GammaDetector", "GammaPerFragment", 1.0},
    {"SecTarget", "NPforST", 16.0},             {"SecTarget", "tertiary", 1.0},
    {"SecTarget", "threshold", 1e-5},        {"Excitation", "EnergyCoef_CB1", 13.3},
    {"Excitation", "SigmaCoef_CB1", 9.6},      {"Fission", "N0", 82},
    {"Fission", "dU0", -2.5},                  {"Fission", "C0", 1.4},
    {"Fission", "width0", 1.0},                {"Fission", "N1", 82},
    {"Fission", "dU1", -2.5},                  {"Fission", "C1", 1.4},
    {"Fission", "cpol1", 0.65},                {"Fission", "width1", 1.0},
};

const StartUpException *FindStartUpException(const char *group, const char *key)
{
    for (const StartUpException &e : StartUpExceptions)
        if ((!e.group || QByteArray(e.group) == group) && QByteArray(e.key) == key) return &e;
    return nullptr;
}

// Every option has one default: the value its variable starts with before
// any option file is read is the value the reader takes for an absent key,
// so calculations before the first read, the test fixtures and an empty
// option file agree (the pairing parameters once started at 0 and ran the
// fission models without pairing). The check runs in a fresh process of
// this program, where no other test has changed a variable yet.
TEST(OptionDefaults, EveryOptionStartsAtItsDefault)
{
    const auto check = [] {
        AllocateGlobalRecords();
        int wrong = 0;
        for (const DefaultKey &k : DefaultKeys) {
            const SettingKey key = FindOptionKey(k.group, k.key);
            if (!key.variable) continue; // the block designations are texts
            const double start = VariableValue(key);
            // The documented exceptions, where the program starts from other
            // values than an option file without the key gives.
            const StartUpException *exception = FindStartUpException(k.group, k.key);
            if (exception) {
                if (start != exception->startUp) {
                    std::fprintf(stderr, "%s/%s starts at %.17g, not %g\n", k.group, k.key, start, exception->startUp);
                    ++wrong;
                }
                continue;
            }
            if (start != QByteArray(k.value).toDouble()) {
                std::fprintf(stderr, "%s/%s starts at %.17g, its default is %s\n", k.group, k.key, start, k.value);
                ++wrong;
            }
        }
        ReleaseGlobalRecords();
        std::exit(wrong == 0 ? 0 : 1);
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
}

// The installed default option file is what the writer makes of the defaults
// of every option, without a reminder date (each installation computes its
// own). WAVO_WRITE_DEFAULT_OPTIONS=1 writes the regenerated file into the
// sources instead of comparing.
TEST_F(OptionFileTest, DefaultOptionFileIsTheWritersOwnOutputOfTheDefaults)
{
    MassTableSet masses(0, 0, 2); // the method of the start-up
    MassTables = &masses;
    const int16_t startSwitches[DecayChannelCount] = {1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0};
    std::copy(std::begin(startSwitches), std::end(startSwitches), ChannelSwitches); // as at start-up
    ReadOptionsFile(Path("missing.wopt"));
    // The installed file holds the excitation polynomial's model values, not
    // the 27 and 18 a file without the keys gets.
    ExcitationPolynomial.SetDefaults();
    WriteAll("generated.wopt");
    MassTables = nullptr;
    {
        QSettings s(Path("generated.wopt"), QSettings::IniFormat);
        s.remove("Internet/CheckingDate");
    }
    const QByteArray generated = ReadText("generated.wopt");
    ExpectInstalledDataFile(generated, "options/DOKA_2021.wopt", "WAVO_WRITE_DEFAULT_OPTIONS");
}
} // namespace

namespace {
// Start-up stage 6 reads the default option file and starts with no marks;
// the release at level 9 writes the marked groups to the current option file.
TEST_F(OptionFileTest, StartUpReadsTheDefaultFileAndReleaseWritesTheMarkedGroups)
{
    const QString savedDefault = DefaultOptionFile;
    DefaultOptionFile = "default.wopt";
    WriteText("default.wopt", "[Momentum]\nSigma0=95.5\n[Distribution]\nNPsimple=48\n");
    MarkOptionsChanged(3);
    InitGlobalObjects();
    EXPECT_DOUBLE_EQ(Sigma0, 95.5);
    EXPECT_EQ(DistributionPointCount, 48);
    EXPECT_EQ(OptionsChangedFlags[0], 0u);

    CurrentOptionsFileName = "current.wopt";
    InitLevel = 9;
    MarkOptionsChanged(8);
    ReleaseGlobalObjects();
    EXPECT_EQ(Groups("current.wopt"), QStringList{"Friedman"});
    DefaultOptionFile = savedDefault;
}
} // namespace

TEST_F(OptionFileTest, ExcitationKeysFeedTheMainExcitationBlockOnly)
{
    SetConvolutionExcitationSettings();
    const ExcitationSettings reference = ConvolutionExcitationSettings;
    WriteText("a.wopt",
              "[Evaporation]\nGamma_Surface=1.25\nGeomAA_Correction=0\n"
              "[Excitation]\nThermalization=1\nThermaTimeCoef=4.5\nSigmaCoef_A=7.5\n"
              "FactorCoef1=1.1\nFactorCoef2=2.2\nFriction=0\nFrictionCoef1=5.5\nFrictionCoef2=0.25\n");
    ReadOptionsFile(Path("a.wopt"));
    const ExcitationSettings &e = ExcitationOptions;
    EXPECT_DOUBLE_EQ(e.G_Surface, 1.25);
    EXPECT_EQ(e.GeomAA_Correction, 0);
    EXPECT_EQ(e.Thermalization, 1);
    EXPECT_DOUBLE_EQ(e.ThermaTimeCoef, 4.5);
    EXPECT_DOUBLE_EQ(e.Ev_A_SigmaCoef, 7.5);
    EXPECT_DOUBLE_EQ(e.G_FactorCoef1, 1.1);
    EXPECT_DOUBLE_EQ(e.G_FactorCoef2, 2.2);
    EXPECT_EQ(e.Friction, 0);
    EXPECT_DOUBLE_EQ(e.G_FrictionCoef1, 5.5);
    EXPECT_DOUBLE_EQ(e.G_FrictionCoef2, 0.25);
    // The reference block keeps its fixed values.
    EXPECT_EQ(ConvolutionExcitationSettings.GeomAA_Correction, reference.GeomAA_Correction);
    EXPECT_DOUBLE_EQ(ConvolutionExcitationSettings.G_Surface, 0.95);
    EXPECT_DOUBLE_EQ(ConvolutionExcitationSettings.G_FrictionCoef1, 6.5);
    ReadOptionsFile(Path("missing.wopt")); // the defaults again
    EXPECT_DOUBLE_EQ(e.ThermaTimeCoef, 3);
    EXPECT_EQ(e.Friction, 1);
}

// A stored value that is not a finite number within its key's range is
// refused, named with its file, group and key, and the variable keeps the
// value it had. "NPsimple=100000000" used to end the program in an
// allocation at every start once it was in the user's option file, and 0
// left distributions without intervals.
TEST_F(OptionFileTest, ValuesOutsideTheirRangesAreRefusedNamingTheFileAndTheKey)
{
    MessageRecorder gui;
    struct Case
    {
        const char *group, *key, *text;
        std::function<double()> value;
    };
    const auto simple = [] { return double(NPsimple); };
    const Case cases[] = {
        {"AbrasionFission", "Zb_coef", "1.5", [] { return OptionsRecord->Zb_coef; }},
        {"AbrasionFission", "Nb_coef", "-0.25", [] { return OptionsRecord->Nb_coef; }},
        {"Distribution", "NPsimple", "100000000", simple},
        {"Distribution", "NPsimple", "0", simple},
        {"Distribution", "NPsimple", "3", simple},
        {"Distribution", "NPsimple", "nan", simple},
        {"Distribution", "NPsimple", "many", simple},
        {"Distribution", "NPwedge", "2048", [] { return double(NPwedge); }},
        {"Mechanism", "UB_Global", "nan", [] { return OptionsRecord->UB_Global; }},
        {"Mechanism", "UB_Global", "-70", [] { return OptionsRecord->UB_Global; }},
        {"Display", "threshold", "-1e-10", [] { return OptionsRecord->threshold; }},
        {"Velocity", "V0", "inf", [] { return V0; }},
        {"Evaporation", "Mode_manual", "1e30", [] { return double(Mode_Apf_manual); }},
        {"Scheme", "target", "blue", [] { return double(SchemeSettings->target); }},
        {"SecTarget", "NPforST", "1", [] { return double(ProductionMaterialSettings.NP2); }},
        // The target-wedge scan's counts: 1 to 999 (100000 each asked for
        // 1e10 points).
        {"DataTW", "T_N", "100000", [] { return double(TargetWedgeSettings->T_N); }},
        {"DataTW", "W_N", "100000", [] { return double(TargetWedgeSettings->W_N); }},
        {"DataTW", "W2_N", "0", [] { return double(TargetWedgeSettings->W2_N); }},
        {"DataFit", "E_N", "1000000", [] { return double(DataFitSettings->E_N); }},
        // The radiation residues' results grid.
        {"RadiationResidues", "Nimplant", "2000000000", [] { return double(OptionsRecord->Nimplant); }},
        {"RadiationResidues", "Nfinal", "1e9", [] { return double(OptionsRecord->Nfinal); }},
        // The abrasion-fission classes shown and their boundaries.
        {"AbrasionFission", "HML", "99999", [] { return double(OptionsRecord->HML); }},
        {"AbrasionFission", "Eboundary2", "-5", [] { return OptionsRecord->Eboundary2; }},
        // Evaporation: method indexes, switches, the barrier's radius term
        // (fm), the energy in units of the temperature, the dissipation and
        // the channel switches.
        {"Evaporation", "MethodSearchApf", "-777", [] { return double(MethodSearchApf); }},
        {"Evaporation", "StateDensityMode", "3", [] { return double(StateDensityMode); }},
        {"Evaporation", "Mode_manual", "2", [] { return double(Mode_Apf_manual); }},
        {"Evaporation", "R_Evaporation", "1e300", [] { return R_Evaporation; }},
        {"Evaporation", "Energy_in_T", "nan", [] { return Energy_in_T; }},
        {"Evaporation", "DissipationBeta", "-1", [] { return OptionsRecord->DissipationBeta; }},
        {"Evaporation", "Fis", "7", [] { return double(ChannelSwitches[8]); }},
        // Monte-Carlo options: the optics order (at most six), the radial
        // sign choice (0 to 2), switches and identification widths.
        {"MC_options", "HighOrder", "7", [] { return double(OptionsRecord->HighOrder); }},
        {"MC_options", "MC_RadialSign", "3", [] { return double(OptionsRecord->MC_RadialSign); }},
        {"MC_options", "charge", "-1", [] { return double(OptionsRecord->charge); }},
        {"MC_options", "AZQ_Xsigma", "-0.1", [] { return OptionsRecord->AZQ_Xsigma; }},
        // The ray file: counts of fields (1 to 15), locations (1 to 12) and
        // rays (1 to a million), field codes (0 to 34), the separator.
        {"RayFile", "Nfields", "100000", [] { return double(CurrentRayFileSettings->Nfields); }},
        {"RayFile", "Nlocations", "0", [] { return double(CurrentRayFileSettings->Nlocations); }},
        {"RayFile", "Nrays", "1e12", [] { return double(CurrentRayFileSettings->Nrays); }},
        {"RayFile", "order03", "35", [] { return double(CurrentRayFileSettings->order[3]); }},
        {"RayFile", "locat00", "-1", [] { return double(CurrentRayFileSettings->locat[0]); }},
        {"RayFile", "Separator", "4", [] { return double(CurrentRayFileSettings->Separator); }},
        {"RayFile", "Header", "-3", [] { return double(CurrentRayFileSettings->Header); }},
        // The minimiser: iterations, example, tolerances and step.
        {"Levmar", "Niter", "0", [] { return double(LevmarSettings.Niter); }},
        {"Levmar", "Example", "16", [] { return double(LevmarSettings.Example); }},
        {"Levmar", "opt0", "2", [] { return LevmarSettings.opts[0]; }},
        {"Levmar", "opt4", "nan", [] { return LevmarSettings.opts[4]; }},
        // Switches and mode indexes one beyond the cases their code handles
        // (each was taken without a word): the fission angular distribution
        // (isotropic, anisotropic), its momentum cut (3 cases), the
        // excitation energy's source, the gamma detector's geometry (3
        // rows), the pick-up model (proton, neutron, both), the radiation
        // model (5), the reminder (8 periods), the plots' event pixels
        // (1 to 30), the secondary-reaction filter (4 kinds), the excitation
        // polynomial's mode (3) and a tunnelling coefficient beyond its cells.
        {"Fission", "FisAngDistShape", "7", [] { return double(OptionsRecord->FisAngDistShape); }},
        {"Fission", "FisMomCutForAngDist", "3", [] { return double(OptionsRecord->FisMomCutForAngDist); }},
        {"Fission", "FisTXEmethod", "2", [] { return double(OptionsRecord->FisTXEmethod); }},
        {"GammaDetector", "mode", "5", [] { return double(GammaDetector.mode); }},
        {"ProtonPickup", "mode", "0", [] { return double(OptionsRecord->PickupMode); }},
        {"RadiationResidues", "model", "5", [] { return double(OptionsRecord->model); }},
        {"Internet", "periodicity", "8", [] { return double(periodicity); }},
        {"Plots", "MCpixel", "0", [] { return double(EventPixels); }},
        {"SecReactions", "fiss_FilterUse0", "4", [] { return double(FissionReactionFilter.FilterUse0); }},
        {"Excitation", "EE_C_mode", "3", [] { return double(ExcitationPolynomial.mode); }},
        {"EvapAuto", "tunneling_Auto_a0", "150", [] { return tun_a0; }},
        {"Display", "ChargeState", "2", [] { return double(OptionsRecord->ChargeStateMode); }},
        // The barrier's factor and odd-even terms beyond the barrier
        // window's cells (0.01 to 100, -100 to 100 MeV).
        {"FissionBarrier", "Factor", "0.001", [] { return OptionsRecord->FissionBarrierFactor; }},
        {"FissionBarrier", "DeltaOddEven_Z", "150", [] { return ZdeltaOddEven; }},
        // Values beyond the cells of their windows, which share the ranges
        // with the reader (each was taken without a word): a suppression
        // threshold of 1 (above 0, below 1), a shell strength of 0 (below
        // 0), a shell curvature above 30, an f above 0.2, a deformation
        // above 100, a convolution coefficient below 0.001, a shift below
        // -10, a hole depth above 1000 MeV, a friction coefficient below
        // -100, a velocity ratio above 100, an EPAX parameter above 1000, a
        // Woods-Saxon diffuseness below 0.01, a Leon factor of 0.1 and a
        // straggling coefficient above 100.
        {"ChargeSuppression", "FragmentIndivid", "1", [] { return FragmentIndivid; }},
        {"FisCS_suppression", "TKE", "0", [] { return OptionsRecord->FisCS_TKE; }},
        {"Fission", "dU0", "0", [] { return OptionsRecord->FissionShell0.dU; }},
        {"Fission", "C1", "31", [] { return OptionsRecord->FissionShell1.C; }},
        {"Fission", "Fis_f", "0.3", [] { return OptionsRecord->Fis_f; }},
        {"Fission", "FisBeta1", "101", [] { return OptionsRecord->FisBeta1; }},
        {"CoulombFission", "FisEXmanually", "101", [] { return OptionsRecord->FisEXmanually; }},
        {"Convolution", "Coef0", "0.0009", [] { return OptionsRecord->Coef[0]; }},
        {"Convolution", "Shift2", "-11", [] { return OptionsRecord->Shift[2]; }},
        {"Excitation", "HoleDepth", "1001", [] { return DepthHole; }},
        {"Excitation", "FrictionCoef2", "-101", [] { return ExcitationOptions.G_FrictionCoef2; }},
        {"Velocity", "V0", "101", [] { return V0; }},
        {"Mechanism", "EPAX_p_Un", "1001", [] { return EPAX_p_Un; }},
        {"Fusion", "WS_a", "0.005", [] { return OptionsRecord->WS_a; }},
        {"Mechanism", "G_LeonD", "0.1", [] { return G_LeonD; }},
        {"Mechanism", "CoefStraggK1", "101", [] { return CoefStraggK1; }},
        // The radiation residues' relative tolerance above 0.1 and the
        // MSP144 calibration beyond 1000, which their windows never give.
        {"RadiationResidues", "RelErr", "0.2", [] { return OptionsRecord->RelErr; }},
        {"MSP144", "det_x2", "1001", [] { return MSP144Settings.det_x2; }},
        {"ProtonPickup", "Epickup", "-1", [] { return OptionsRecord->Epickup; }},
        {"GammaDetector", "coef3", "2e6", [] { return GammaDetector.coef[3]; }},
        {"DataTW", "WedgeAngle", "2", [] { return double(TargetWedgeSettings->WedgeAngle); }},
    };
    int serial = 0;
    for (const Case &c : cases) {
        const QString key = QString("%1/%2").arg(c.group, c.key);
        SCOPED_TRACE(key.toStdString() + "=" + c.text);
        ReadOptionsFile(Path("none.wopt"));
        const double before = c.value();
        // Qt keeps a parsed ini file by name until its time or size changes:
        // every case has a file of its own.
        const QString name = QString("bad%1.wopt").arg(serial++);
        WriteText(name, QByteArray("[") + c.group + "]\n" + c.key + "=" + c.text + "\n");
        gui.messages.clear();
        ReadOptionsFile(Path(name));
        EXPECT_EQ(c.value(), before);
        EXPECT_EQ(DistributionPointCount, 64);
        ASSERT_EQ(gui.messages.size(), 1);
        const QString &m = gui.messages[0];
        EXPECT_TRUE(m.contains(Path(name))) << m.toStdString();
        EXPECT_TRUE(m.contains(QString("\"%1\" = \"%2\"").arg(key, c.text))) << m.toStdString();
    }
    // The preferences dialog's largest and smallest counts are taken.
    for (const char *count : {"1024", "16"}) {
        const QString name = QString("good%1.wopt").arg(count);
        WriteText(name, QByteArray("[Distribution]\nNPsimple=") + count + "\n");
        gui.messages.clear();
        ReadOptionsFile(Path(name));
        EXPECT_EQ(DistributionPointCount, QByteArray(count).toInt());
        EXPECT_TRUE(gui.messages.isEmpty());
    }
}
