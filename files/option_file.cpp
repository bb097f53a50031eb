/*
 * Moves the program's options between its global records and variables and an ini file. One
 * builder for each table binds key names to live variables, fallbacks and, where given, ranges,
 * and the same tables serve reading, writing and the lookup of single keys. Reading takes the
 * groups in a fixed order, since some fallbacks and derived values rest on what was read before.
 * Writing goes block by block, steered by two words of change marks that a write clears. The
 * option records must exist before a table is built from them.
 */
#include "files/option_file.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/paths.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/element_tables.h"
#include "core/nuclei/gamma_detector_efficiency.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "files/ini_document.h"
#include "files/ini_settings.h"
#include "files/material_settings.h"
#include "files/project_keys.h"
#include "files/setting_ranges.h"
#include "files/settings_keys.h"
#include "files/value_checks.h"
#include "files/version.h"
#include "matter/stopping/charge_states.h"
#include "optics/chain_queries.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_barrier.h"
#include "reactions/fission_model_checks.h"
#include "reactions/model_choices.h"
#include "reactions/reaction_settings.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reaction_views.h"

#include <QDate>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <memory>

// Pending marks: word 0 has one bit for each block number of WriteBlock, word 1 uses bit 0 for
// "Levmar" and bit 1 for the radiation residues. WriteOptionsFile tests and clears both. A set bit
// with no group behind it, such as bit 2 of word 0, still makes the options count as changed.
uint32_t OptionsChangedFlags[2] = {0, 0};

void MarkOptionsChanged(unsigned n)
{
    // The remainder keeps the shift below the width of the word, beyond which it would be
    // undefined. Numbers therefore wrap: 38 marks the same block as 6. Marks add up until the next
    // write, so marking 1 and then 6 leaves 0x42.
    OptionsChangedFlags[0] |= 1u << (n % 32);
}

void MarkExtraOptionsChanged(unsigned n)
{
    OptionsChangedFlags[1] |= 1u << (n % 32);
}

namespace {
using O = OptionsRecordType;

// The method indexes and switches take the ranges of their choices (listed
// with the options record's fields); a mechanism, or a reaction in a block
// of the chain, is a bit of ReactionSet.
using Ranges::OneOf3;
using Ranges::OneOf4;
using Ranges::OneOf5;
using Ranges::OneOf6;
const NumberRange &OneOf2 = Ranges::Switch;
const NumberRange &ChargeNumber = Ranges::NucleonCount;
// The mechanisms and the reactions of the production blocks the engine
// computes (ReactionCodeCount); the models of the fragment velocity, the
// fission barrier, the excitation of prefragments, the cross sections of
// secondary reactions and the production distributions of a secondary
// target, each as many as the engine has cases for.
const NumberRange ReactionIndex{0, ReactionCodeCount - 1};
// The upper bounds are count - 1 because the values are indexes from 0. With the counts taken from
// the engine, a range grows along with a newly added case.
const NumberRange VelocityModels{0, VelocityModelCount - 1};
const NumberRange BarrierModels{0, FissionBarrierModelCount - 1};
const NumberRange ExcitationMethods{0, ExcitationMethodCount - 1};
const NumberRange SecondaryModels{0, SecondaryCrossSectionCount - 1};
const NumberRange ProductionMethods{0, ProductionMethodCount - 1};
// Evaporation: the barrier's radius term (fm), the mean kinetic energy of
// an emitted particle in units of the temperature, pairing parameters,
// limiting temperatures and diffuseness (MeV), the reduced dissipation
// coefficient (1e21/s) and the surface coefficient (MeV/fm2).
const NumberRange &RadiusTerm = Ranges::EvaporationRadius;
const NumberRange EnergyInT{0, 100}, EvaporationMeV{0, 100}, Dissipation{0, 1000},
    SurfaceCoefficient{0, 100};
// Monte Carlo: the highest order of the optics (up to six) and the radial
// sign choice.
const NumberRange OpticsOrders{0, 6};
// The ray file: its modes, the written fields (1 to 15) and their codes
// (0 to 34), the locations (1 to 12) and the blocks they name (a block
// structure holds at most LongestBlockStructure letters), the rays (1 to a million), the plotted
// quantities (0 to 11).
const NumberRange RayFields{1, 15}, RayFieldCodes{0, 34}, RayLocations{1, 12}, RayBlocks{0, LongestBlockStructure},
    RayCount{1, 1000000}, PlotQuantities{0, 11};
// The nucleon pick-up: proton (1), neutron (2) or both (3). The reminder
// of a new version: never (0) to the longest of its periods (7).
const NumberRange PickupModes{1, 3}, ReminderPeriods{0, 7};
// The pixels of an event in the plots: the plot window's choices 1 to 30.
const NumberRange EventPixelChoices{1, 30};
// The compression of the event distributions: the plot window's 1 to 16.
const NumberRange Compressions{1, 16};
// The mass numbers of automatic evaporation (unbound nuclei, pairing): the
// three digits of the window's cells.
const NumberRange AutoModeMasses{0, 999};

// Group "Mechanism", the keys written with block 7.
KeyTable CrossSectionKeys()
{
    // These keys share the group "Mechanism" with MechanismKeys but belong to block 7, so the
    // cross-section model is saved with the velocity and momentum settings and not with block 6.
    // No key name may occur in both tables, as one would overwrite the other in the file.
    // CrossSection has to be read before the table of "SecReactions" is built, which derives a
    // fallback from it.
    return {Key(QStringLiteral("CrossSection"), OptionsRecord->CrossSection, FreshRecord<O>().CrossSection,
                OneOf6),
            Key(QStringLiteral("EPAX_p_Norm"), EPAX_p_Norm, 1, Ranges::FragmentationParameter),
            Key(QStringLiteral("EPAX_p_Un"), EPAX_p_Un, 1.65, Ranges::EpaxParameter),
            Key(QStringLiteral("EPAX_p_Up0"), EPAX_p_Up0, 1.788, Ranges::EpaxParameter),
            Key(QStringLiteral("EPAX_p_Up1"), EPAX_p_Up1, 0.004721, Ranges::EpaxParameter),
            Key(QStringLiteral("EPAX_p_Up2"), EPAX_p_Up2, -1.303e-05, Ranges::EpaxSignedParameter),
            RangedKey(TruncatedKey(QStringLiteral("EPAX_p_H"), EPAX_p_H, 1), OneOf2)};
}
// Group "EvapAuto".
KeyTable EvapAutoKeys()
{
    // One range serves all three coefficients. The key "Auto_A_Pairing" is bound to the variable
    // A_Pairing: the text in quotes is the file format and has to stay as it is even where the
    // variable has another name.
    const NumberRange &a = Ranges::TunnellingCoefficient;
    return {Key(QStringLiteral("tunneling_Auto_a0"), tun_a0, -0.61392, a),
            Key(QStringLiteral("tunneling_Auto_a1"), tun_a1, 0.44559, a),
            Key(QStringLiteral("tunneling_Auto_a2"), tun_a2, 0.12008, a),
            Key(QStringLiteral("Auto_A_Bound"), Auto_A_Bound, 300, AutoModeMasses),
            Key(QStringLiteral("Auto_A_Pairing"), A_Pairing, 1, AutoModeMasses)};
}

// The key tables of the other groups. A field of the options record takes
// its initialiser as the fallback.
KeyTable DistributionKeys()
{
    // The fallback of NPsimple is the point count in force, not a constant. With a count of 64 in
    // simple mode, a file without the key leaves NPsimple at 64, and ReadOptions then finds
    // nothing to change. The other two fall back to 32.
    return {Key(QStringLiteral("NPsimple"), NPsimple, DistributionPointCount), Key(QStringLiteral("NPcharge_states"), NPcharge_states, 32),
            Key(QStringLiteral("NPwedge"), NPwedge, 32)};
}

KeyTable DisplayKeys()
{
    // o is the live record that the keys write into, f a freshly initialised one that supplies the
    // fallbacks, so changing a field's initialiser also changes what a file without the key gives.
    // Key names are unique within a group only: "ChargeState" is ChargeStateMode here but the
    // field ChargeState in "Mechanism", and "threshold" occurs again in "Plots" for another
    // variable.
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    return {
        Key(QStringLiteral("display1"), o.display1, f.display1),
        Key(QStringLiteral("display2"), o.display2, f.display2),
        Key(QStringLiteral("threshold"), o.threshold, f.threshold),
        Key(QStringLiteral("AngleTargetStripper"), o.AngleTargetStripper, f.AngleTargetStripper, OneOf2),
        Key(QStringLiteral("ChargeState"), o.ChargeStateMode, f.ChargeStateMode, OneOf2),
        Key(QStringLiteral("showDisable"), o.showDisable, f.showDisable, OneOf2),
        Key(QStringLiteral("CrossSection_FitFile"), o.CrossSection_FitFile, f.CrossSection_FitFile, OneOf2),
        Key(QStringLiteral("CheckCfgFiles"), o.CheckCfgFiles, f.CheckCfgFiles, OneOf2),
        Key(QStringLiteral("CheckOptFiles"), o.CheckOptFiles, f.CheckOptFiles, OneOf2),
        Key(QStringLiteral("BrhoMaxMean"), o.BrhoMaxMean, f.BrhoMaxMean, OneOf2),
        Key(QStringLiteral("BrhoMaxMeanLeftRight"), o.BrhoMaxMeanLeftRight, f.BrhoMaxMeanLeftRight, OneOf4),
        Key(QStringLiteral("ShowTime"), o.ShowTime, f.ShowTime, OneOf2),
        Key(QStringLiteral("AA_show"), o.AA_show, f.AA_show, OneOf2)};
}

KeyTable ResolutionKeys()
{
    // Spellings such as "Materia" and "Procent" are part of the file format. A corrected key name
    // would not match the files already stored, and the value would drop to its fallback. The two
    // selection switches carry a range, the amounts beside them do not.
    ResolutionRecord &r = *ResolutionSettings;
    const ResolutionRecord &f = FreshRecord<ResolutionRecord>();
    return {
        Key(QStringLiteral("TimeResolution"), r.TimeResolution, f.TimeResolution),
        Key(QStringLiteral("XspaceResolution"), r.XspaceResolution, f.XspaceResolution),
        Key(QStringLiteral("YspaceResolution"), r.YspaceResolution, f.YspaceResolution),
        Key(QStringLiteral("MateriaDefectValueProcent"), r.MateriaDefectValueProcent,
            f.MateriaDefectValueProcent),
        Key(QStringLiteral("MateriaDefectValueMicron"), r.MateriaDefectValueMicron,
            f.MateriaDefectValueMicron),
        Key(QStringLiteral("MaterialDefectSelection"), r.MaterialDefectSelection, f.MaterialDefectSelection,
            OneOf2),
        Key(QStringLiteral("EnergyValueProcent"), r.EnergyValueProcent, f.EnergyValueProcent),
        Key(QStringLiteral("EnergyValueMeV"), r.EnergyValueMeV, f.EnergyValueMeV),
        Key(QStringLiteral("EnergyValueSelection"), r.EnergyValueSelection, f.EnergyValueSelection, OneOf2)};
}

KeyTable PlotsKeys()
{
    // The group draws on three places: the options record, the plot-detector record and plain
    // globals such as EventPixels. FreshRecord cannot supply a fallback for the globals, so theirs
    // are written out here, 1.5 for StragglingDecrease for example. The block designations of the
    // same group are not in the table because they are text in fixed buffers; WriteBlock and
    // ReadOptions handle them beside it while the group is open.
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    PlotDetectorSettings &p = *PlotOptions;
    const PlotDetectorSettings &fp = FreshRecord<PlotDetectorSettings>();
    return {Key(QStringLiteral("log"), o.log, f.log),
            Key(QStringLiteral("fill"), o.fill, f.fill),
            Key(QStringLiteral("N_distributions"), o.N_distributions, f.N_distributions),
            Key(QStringLiteral("ident"), p.IdentLabels, fp.IdentLabels, OneOf2),
            Key(QStringLiteral("threshold"), p.Threshold2D, fp.Threshold2D),
            Key(QStringLiteral("MCtransform"), DistributionCompression, 2, Compressions),
            Key(QStringLiteral("MCpixel"), EventPixels, 1, EventPixelChoices),
            Key(QStringLiteral("MCpixelTrans"), EventPixelsMC, 2, EventPixelChoices),
            Key(QStringLiteral("ChargeStates"), o.ChargeStates, f.ChargeStates, OneOf3),
            Key(QStringLiteral("Reaction"), o.PlotReaction, f.PlotReaction, OneOf3),
            Key(QStringLiteral("PrintRates"), o.PrintRates, f.PrintRates, OneOf2),
            Key(QStringLiteral("Zscale_mult"), Zscale_mult, 1),
            Key(QStringLiteral("UseCondition"), p.UseCondition, fp.UseCondition, OneOf2),
            Key(QStringLiteral("AcquisitionStart"), p.AcquisitionStart, fp.AcquisitionStart, OneOf2),
            Key(QStringLiteral("HF_diviser"), p.RfTriggerFraction, fp.RfTriggerFraction, Ranges::RfTriggerFractions),
            Key(QStringLiteral("StragglingDecrease"), StragglingDecrease, 1.5)};
}

// The block designations of the identification plots: a block-kind letter
// and a block number, at most four characters.
struct Designation
{
    const char *key;
    int index;
    const char *fallback;
};
using P = PlotDetectorSettings;
// Reading and writing both walk this list, so a further designation needs one row here and a slot
// in PlotOptions->names, with no change to the two loops. A file without the key gives the last
// column, "A10" for ConditionBlock.
const Designation Designations[] = {
    {"dE-detector", P::DeDetector, "M7"},   {"dE2-detector", P::De2Detector, "M13"},
    {"TKE-detector", P::TkeDetector, "M7"}, {"X-detector", P::XDetector, "M4"},
    {"X2-detector", P::X2Detector, "M5"},   {"Y-detector", P::YDetector, "M4"},
    {"TOF-start", P::TofStart, "T1"},       {"TOF-stop", P::TofStop, "M7"},
    {"Brho-plot", P::BrhoPlotBlock, "D1"},  {"Wedge-plot", P::WedgePlotBlock, "S4"},
    {"RO_Tilting", P::RoTilting, "M1"},     {"RO_Stopper", P::RoStopper, "M2"},
    {"RO_Wedge", P::RoWedge, "W1"},         {"ConditionBlock", P::ConditionBlock, "A10"}};

// Copies at most capacity - 1 characters and the terminating zero.
void CopyText(char *buffer, int capacity, const QString &text)
{
    // Latin-1 has one byte per character, so cutting bytes cannot split one. With a capacity of 5,
    // "M1234" becomes "M123" and the fifth byte takes the zero. The capacity has to be the true
    // size of the buffer and at least 1.
    const QByteArray bytes = text.toLatin1().left(capacity - 1);
    qstrncpy(buffer, bytes.constData(), size_t(capacity));
}
QString BufferText(const char *buffer, int capacity)
{
    // The search for the terminating zero is bounded by capacity - 1, so a completely filled
    // buffer without a zero is still read within its limits. This is the inverse of CopyText and
    // gives back what that stored.
    return QString::fromLatin1(buffer, int(qstrnlen(buffer, uint(capacity - 1))));
}

// Group "Mechanism", the keys written with block 6 (the mass method apart).
KeyTable MechanismKeys()
{
    // MassMethod, MassDataBase and MassFormula of the same group are kept out of the table: they
    // are handed to MassTables together, which a key bound to a plain variable cannot do.
    // "ChargeStateOptimimzation" is the spelling in the files and has to stay.
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    return {Key(QStringLiteral("Reaction"), o.Reaction, f.Reaction, ReactionIndex),
            Key(QStringLiteral("Scattering"), o.Scattering, f.Scattering, OneOf2),
            Key(QStringLiteral("ChargeState"), o.ChargeState, f.ChargeState, OneOf6),
            Key(QStringLiteral("EnergyLoss"), o.EnergyLoss, f.EnergyLoss, OneOf5),
            Key(QStringLiteral("EnergyStraggling"), o.EnergyStraggling, f.EnergyStraggling, OneOf3),
            Key(QStringLiteral("AngularStraggling"), o.AngularStraggling, f.AngularStraggling, OneOf4),
            Key(QStringLiteral("EnerStrag_method"), o.EnerStrag_method, f.EnerStrag_method, OneOf2),
            Key(QStringLiteral("EnerStrag_shape"), o.EnerStrag_shape, f.EnerStrag_shape, OneOf2),
            Key(QStringLiteral("equil_thickness"), o.equil_thickness, f.equil_thickness, OneOf2),
            Key(QStringLiteral("CoefStraggK1"), CoefStraggK1, 0.217, Ranges::StragglingCoefficient),
            Key(QStringLiteral("CoefStraggK2"), CoefStraggK2, 1.12, Ranges::StragglingCoefficient),
            Key(QStringLiteral("G_LeonD"), G_LeonD, 1, Ranges::LeonFactor),
            Key(QStringLiteral("G_LeonA"), G_LeonA, 1, Ranges::LeonFactor),
            Key(QStringLiteral("G_LeonP"), G_LeonP, 0.477, Ranges::LeonExponent),
            Key(QStringLiteral("EquilibriumMode"), o.EquilibriumMode, f.EquilibriumMode, OneOf2),
            Key(QStringLiteral("UB_Global"), o.UB_Global, f.UB_Global),
            Key(QStringLiteral("MinZ_Global"), o.MinZ_Global, f.MinZ_Global, ChargeNumber),
            Key(QStringLiteral("UseChargeForEnergy"), o.UseChargeForEnergy, f.UseChargeForEnergy, OneOf3),
            Key(QStringLiteral("EnergyValueForChargeAuto"), o.EnergyValueForChargeAuto,
                f.EnergyValueForChargeAuto),
            Key(QStringLiteral("ChargeStateOptimimzation"), o.ChargeStateOptimimzation,
                f.ChargeStateOptimimzation, OneOf2),
            Key(QStringLiteral("ZmQ_AfterReaction"), o.ZmQ_AfterReaction, f.ZmQ_AfterReaction, ChargeNumber)};
}

KeyTable VelocityKeys()
{
    // Fallbacks written as literals belong to globals, those from f to fields of the record.
    // "Method" is a name this group shares with "Momentum", "Convolution" and "Excitation", each
    // bound to a variable of its own, so a key has a meaning only within its group.
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    return {
        Key(QStringLiteral("Method"), o.VelocityMethod, f.VelocityMethod, VelocityModels),
        Key(QStringLiteral("V0"), V0, 1, Ranges::FragmentationParameter),
        Key(QStringLiteral("VelocityExceed"), VelocityExceed, 1, OneOf2),
        Key(QStringLiteral("ShiftVV0"), ShiftVV0, 0, Ranges::FragmentationParameter),
        Key(QStringLiteral("BindingEnergyVV0"), BindingEnergyVV0, 8, Ranges::FragmentationParameter),
        Key(QStringLiteral("RamiPrefragment"), o.RamiPrefragment, f.RamiPrefragment, OneOf2),
        Key(QStringLiteral("K_Morr"), o.K_Morr, f.K_Morr, Ranges::FragmentationParameter),
        Key(QStringLiteral("K_Morr_Half"), o.K_Morr_Half, f.K_Morr_Half, Ranges::FragmentationParameter),
        Key(QStringLiteral("Symmetry"), o.Symmetry, f.Symmetry, OneOf2),
        Key(QStringLiteral("Pfaff"), o.Pfaff, f.Pfaff, OneOf2),
        Key(QStringLiteral("ChargeExchange_Pfaff"), o.ChargeExchange_Pfaff, f.ChargeExchange_Pfaff, OneOf2)};
}

KeyTable MomentumKeys()
{
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    KeyTable keys = {Key(QStringLiteral("Method"), o.MomentumMethod, f.MomentumMethod, OneOf4),
                     Key(QStringLiteral("Asymmetry"), o.Asymmetry, f.Asymmetry, Ranges::MomentumAsymmetry),
                     Key(QStringLiteral("Sigma0"), Sigma0, 90), Key(QStringLiteral("SigmaM"), SigmaM, 87),
                     Key(QStringLiteral("SigmaD"), SigmaD, 200)};
    // Gives sigma_corr0 and sigma_corr1. The number in the name is the array index, so reordering
    // the array would change the meaning of stored files.
    for (int i = 0; i < 2; ++i)
        keys.push_back(Key(QString::asprintf("sigma_corr%d", i), o.sigma_corr[i], f.sigma_corr[i], OneOf2));
    return keys;
}

KeyTable FriedmanKeys()
{
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    return {Key(QStringLiteral("Apf"), o.Apf, f.Apf, OneOf2),
            Key(QStringLiteral("Coulomb"), o.Coulomb_Friedman, f.Coulomb_Friedman, OneOf2),
            Key(QStringLiteral("Mode"), o.FriedmanMode, f.FriedmanMode, OneOf3)};
}

KeyTable ConvolutionKeys()
{
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    KeyTable keys = {Key(QStringLiteral("Method"), o.ConvolutionMethod, f.ConvolutionMethod, OneOf3),
                     Key(QStringLiteral("SigmaConvol"), SigmaConvol, 120, Ranges::NonNegative)};
    // Numbered from 0: Coef0 to Coef2 here and Shift0 to Shift2 in the next loop. The bounds are
    // literals, so both arrays have to keep at least three elements.
    for (int i = 0; i < 3; ++i)
        keys.push_back(
            Key(QString::asprintf("Coef%d", i), o.Coef[i], f.Coef[i], Ranges::ConvolutionCoefficient));
    for (int i = 0; i < 3; ++i)
        keys.push_back(
            Key(QString::asprintf("Shift%d", i), o.Shift[i], f.Shift[i], Ranges::ConvolutionShift));
    return keys;
}

// Group "Internet" without the date of the next reminder.
KeyTable InternetKeys()
{
    // periodicity has to be read before the reminder date, whose fallback is computed from it. The
    // date itself is text in a buffer and is handled by ReadCheckingDate and by block 10 of
    // WriteBlock.
    return {Key(QStringLiteral("WAVOwebsite"), WAVOwebsite, 0),
            Key(QStringLiteral("WAVOversion_website"), WAVOversion_website, 0, OneOf3),
            Key(QStringLiteral("WAVOftpsite"), WAVOftpsite, 0, OneOf2),
            Key(QStringLiteral("periodicity"), periodicity, 6, ReminderPeriods)};
}

KeyTable MSP144Keys()
{
    // These keys stand in the same group as the detector material, whose names are "detector" and
    // "ingradient1" onwards, so the two sets do not collide. With the fallbacks the detector
    // reaches from 2.23 m to 2.23 + 0.19 = 2.42 m, and channels 100 and 1000 are its ends.
    MSP144Record &m = MSP144Settings;
    const NumberRange &r = Ranges::DetectorCalibration;
    return {Key(QStringLiteral("det_a"), m.det_a, 0.19, r), Key(QStringLiteral("det_b"), m.det_b, 2.23, r),
            Key(QStringLiteral("det_x1"), m.det_x1, 100, r), Key(QStringLiteral("det_x2"), m.det_x2, 1000, r),
            Key(QStringLiteral("det_xm"), m.det_xm, 2.4)};
}

KeyTable SchemeKeys()
{
    SchemeSettingsRecord &s = *SchemeSettings;
    const SchemeSettingsRecord &f = FreshRecord<SchemeSettingsRecord>();
    KeyTable keys = {Key(QStringLiteral("Width"), s.Width, f.Width), Key(QStringLiteral("Height"), s.Height, f.Height),
                     Key(QStringLiteral("Margin"), s.Margin, f.Margin), Key(QStringLiteral("bckgrnd"), s.bckgrnd, f.bckgrnd)};
    // A pointer to member picks the same field out of the live and the fresh record, so a colour
    // and its fallback cannot get mixed up. A new colour takes one row, with the key name of the
    // file on the left.
    const std::pair<const char *, uint32_t SchemeSettingsRecord::*> colours[] = {
        {"target", &SchemeSettingsRecord::target},     {"stripper", &SchemeSettingsRecord::stripper},
        {"dipole", &SchemeSettingsRecord::dipole},     {"elec_dipole", &SchemeSettingsRecord::elec_dipole},
        {"quadro", &SchemeSettingsRecord::quadro},     {"wedge", &SchemeSettingsRecord::wedge},
        {"wien", &SchemeSettingsRecord::wien},         {"material", &SchemeSettingsRecord::material},
        {"drift", &SchemeSettingsRecord::drift},       {"slits", &SchemeSettingsRecord::slits},
        {"rotate", &SchemeSettingsRecord::rotate},     {"shift", &SchemeSettingsRecord::shift},
        {"selected", &SchemeSettingsRecord::selected}, {"GNS", &SchemeSettingsRecord::GNS},
        {"D6", &SchemeSettingsRecord::D6},             {"FC", &SchemeSettingsRecord::FC},
        {"Kicker", &SchemeSettingsRecord::Kicker},     {"Buncher", &SchemeSettingsRecord::Buncher},
        {"Solenoid", &SchemeSettingsRecord::Solenoid}, {"Delay", &SchemeSettingsRecord::Delay},
        {"Fit", &SchemeSettingsRecord::Fit},           {"disable", &SchemeSettingsRecord::disable}};
    for (const auto &c : colours) keys.push_back(Key(c.first, s.*c.second, f.*c.second));
    return keys;
}

// Group "Evaporation": the keys read and written, the channel switches
// (read with their current values as fallbacks) and the switches that are
// written but reset on reading.
KeyTable EvaporationKeys()
{
    // The group's three tables are written together by block 3, but ReadOptions reads only this
    // one and ChannelSwitchKeys. Moving a key from one table to another can therefore change
    // whether it is read at all. "Gamma_Surface" and "GeomAA_Correction" are stored in this group
    // although their variables belong to ExcitationOptions.
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    return {
        Key(QStringLiteral("NPevaporation"), NPevaporation, 32, Ranges::OtherPoints),
        Key(QStringLiteral("MethodSearchApf"), MethodSearchApf, 2, OneOf3),
        Key(QStringLiteral("MethodExApf"), MethodExApf, 1, OneOf2),
        Key(QStringLiteral("MakeFullVersionCSfile"), MakeFullVersionCSfile, 0, OneOf2),
        Key(QStringLiteral("StateDensityMode"), StateDensityMode, 2, OneOf3),
        Key(QStringLiteral("TakeAccountUnstable"), EvapUnstableNuclei, 1, OneOf2),
        Key(QStringLiteral("Tunnelling"), Tunnelling, 1, OneOf2),
        Key(QStringLiteral("AvoidUnboundCS"), AvoidUnboundCS, 1, OneOf2),
        Key(QStringLiteral("ProtectedChannels"), ProtectedChannels, 1, OneOf2),
        Key(QStringLiteral("R_Evaporation"), R_Evaporation, 5.7, RadiusTerm),
        RangedKey(TruncatedKey(QStringLiteral("Mode_manual"), Mode_Apf_manual, 0), OneOf2),
        Key(QStringLiteral("Energy_in_T"), Energy_in_T, 2, EnergyInT),
        RangedKey(TruncatedKey(QStringLiteral("EvaporationVelocity"), EvaporationVelocity, 0), OneOf2),
        Key(QStringLiteral("DeltaOddEven"), DeltaOddEvenEvap, 12, EvaporationMeV),
        Key(QStringLiteral("DeltaOddEvenFission"), DeltaOddEvenFission, 14, EvaporationMeV),
        Key(QStringLiteral("BreakupTemperature050"), o.BreakupTemperature050, f.BreakupTemperature050,
            EvaporationMeV),
        Key(QStringLiteral("BreakupTemperature150"), o.BreakupTemperature150, f.BreakupTemperature150,
            EvaporationMeV),
        Key(QStringLiteral("BreakupTemperature250"), o.BreakupTemperature250, f.BreakupTemperature250,
            EvaporationMeV),
        Key(QStringLiteral("BreakupDiffuseness"), o.BreakupDiffuseness, f.BreakupDiffuseness, EvaporationMeV),
        Key(QStringLiteral("DissipationKramers"), o.DissipationKramers, f.DissipationKramers, OneOf2),
        Key(QStringLiteral("DissipationStepFunction"), o.DissipationStepFunction, f.DissipationStepFunction,
            OneOf2),
        Key(QStringLiteral("DissipationBeta"), o.DissipationBeta, f.DissipationBeta, Dissipation),
        Key(QStringLiteral("Gamma_Surface"), ExcitationOptions.G_Surface, 0.95, SurfaceCoefficient),
        Key(QStringLiteral("GeomAA_Correction"), ExcitationOptions.GeomAA_Correction, 1, OneOf2)};
}
KeyTable ChannelSwitchKeys()
{
    // The fallback is the switch's own value at the moment the table is built. A file that lacks a
    // channel therefore leaves that switch as it was, unlike the keys of EvaporationKeys, which
    // return to their defaults. DecayChannelNames and ChannelSwitches run in parallel: entry i of
    // one belongs to entry i of the other, so both need DecayChannelCount elements in the same
    // order.
    KeyTable keys;
    for (int i = 0; i < DecayChannelCount; ++i)
        keys.push_back(Key(DecayChannelNames[i], ChannelSwitches[i], ChannelSwitches[i], OneOf2));
    return keys;
}
KeyTable WrittenOnlyEvaporationKeys()
{
    // ReadOptions sets these three to 1, 0 and 0 itself and passes over the stored values. They
    // stand apart from EvaporationKeys so that a file saved with CreateCSreferences at 1 does not
    // switch it on at the next read.
    return {Key(QStringLiteral("CalculateAblation"), CalculateAblation, 1), Key(QStringLiteral("CreateCSreferences"), CreateCSreferences, 0),
            Key(QStringLiteral("CreatePDreferences"), CreatePDreferences, 0)};
}

// Group "Excitation"; the last two keys are read but never written.
KeyTable ExcitationKeys()
{
    AAOptions &a = ExcitationPolynomial;
    ExcitationSettings &e = ExcitationOptions;
    return {Key(QStringLiteral("Method"), EvapMethod, 2, ExcitationMethods),
            Key(QStringLiteral("Thermalization"), e.Thermalization, 0, OneOf2),
            Key(QStringLiteral("ThermaTimeCoef"), e.ThermaTimeCoef, 3),
            Key(QStringLiteral("SigmaCoef_A"), e.Ev_A_SigmaCoef, 9.6, Ranges::ExcitationCoefficient),
            Key(QStringLiteral("FactorCoef1"), e.G_FactorCoef1, 1.5, Ranges::ExcitationFactor),
            Key(QStringLiteral("FactorCoef2"), e.G_FactorCoef2, 2.5, Ranges::ExcitationFactor),
            Key(QStringLiteral("Friction"), e.Friction, 1, OneOf2),
            Key(QStringLiteral("FrictionCoef1"), e.G_FrictionCoef1, 6.5, Ranges::ExcitationFactor),
            Key(QStringLiteral("FrictionCoef2"), e.G_FrictionCoef2, 0.5, Ranges::ExcitationFactor),
            Key(QStringLiteral("HoleDepth"), DepthHole, 40, Ranges::HoleDepth),
            Key(QStringLiteral("EE_C_mode"), a.mode, 0, OneOf3),
            Key(QStringLiteral("EnergyCoef_CB0"), a.energyByRemoved.c0, 0),
            // A file without the two removed-nucleon slopes gets 27 and 18 MeV;
            // the record itself starts from the model's 13.3 and 9.6, which the
            // installed option file holds, so only a file lacking the keys
            // sees these.
            Key(QStringLiteral("EnergyCoef_CB1"), a.energyByRemoved.c1, 27),
            Key(QStringLiteral("EnergyCoef_CB2"), a.energyByRemoved.c2, 0),
            Key(QStringLiteral("SigmaCoef_CB0"), a.sigmaByRemoved.c0, 0),
            Key(QStringLiteral("SigmaCoef_CB1"), a.sigmaByRemoved.c1, 18),
            Key(QStringLiteral("SigmaCoef_CB2"), a.sigmaByRemoved.c2, 0),
            Key(QStringLiteral("MeanTemperature"), D_MeanTemp, 13, Ranges::ExcitationCoefficient)};
}
KeyTable ReadOnlyExcitationKeys()
{
    // Kept apart from ExcitationKeys so that block 5 does not put them into a file. A file that
    // has them still sets AA_factor and ApplyLimitTemp; one without them gives 1 and 0.
    return {Key(QStringLiteral("AA_factor"), AA_factor, 1),
            Key(QStringLiteral("Apply_LimTemp"), ApplyLimitTemp, 0, OneOf2)};
}

KeyTable FusionKeys()
{
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    return {Key(QStringLiteral("BarrierShape"), o.BarrierShape, f.BarrierShape, OneOf2),
            Key(QStringLiteral("H_omega"), o.H_omega, f.H_omega, Ranges::FusionParameter),
            Key(QStringLiteral("P_CN"), o.P_CN, f.P_CN, OneOf2),
            Key(QStringLiteral("UseVanishing"), o.UseVanishing, f.UseVanishing, OneOf2),
            Key(QStringLiteral("VanishMode"), o.VanishMode, f.VanishMode, OneOf2),
            Key(QStringLiteral("Potential"), o.Potential, f.Potential, OneOf2),
            Key(QStringLiteral("WS_V0"), o.WS_V0, f.WS_V0, Ranges::FusionDepth),
            Key(QStringLiteral("WS_R0"), o.WS_R0, f.WS_R0, Ranges::FusionParameter),
            Key(QStringLiteral("WS_a"), o.WS_a, f.WS_a, Ranges::FusionParameter),
            Key(QStringLiteral("Diffuseness"), o.FusDiffuseness, f.FusDiffuseness, Ranges::FusionParameter)};
}

KeyTable FissionKeys()
{
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    KeyTable keys = {
        Key(QStringLiteral("FisAngDistShape"), o.FisAngDistShape, f.FisAngDistShape, OneOf2),
        Key(QStringLiteral("FisMomCutForAngDist"), o.FisMomCutForAngDist, f.FisMomCutForAngDist, OneOf3),
        Key(QStringLiteral("FisOddEvenCorrections"), o.FisOddEvenCorrections, f.FisOddEvenCorrections,
            OneOf2),
        Key(QStringLiteral("FisPostScissionEvaporation"), o.FisPostScissionEvaporation,
            f.FisPostScissionEvaporation, OneOf2),
        Key(QStringLiteral("FisTXEmethod"), o.FisTXEmethod, f.FisTXEmethod, OneOf2),
        Key(QStringLiteral("Fis_f"), o.Fis_f, f.Fis_f, FissionRanges::F),
        Key(QStringLiteral("FisEXsigma"), o.FisEXsigma, f.FisEXsigma, FissionRanges::Property),
        Key(QStringLiteral("FisBeta1"), o.FisBeta1, f.FisBeta1, FissionRanges::Property),
        Key(QStringLiteral("FisBeta2"), o.FisBeta2, f.FisBeta2, FissionRanges::Property),
        Key(QStringLiteral("FisTKE_d"), o.FisTKE_d, f.FisTKE_d, FissionRanges::Property),
        Key(QStringLiteral("FisBetaFit"), o.FisBetaFit, f.FisBetaFit, OneOf2)};
    // Two parallel lists, live and fresh, in which index i means the same shell. The loop gives
    // N0, dU0, C0, cpol0 and width0 for FissionShell0 and the same names with 1 for FissionShell1.
    // Swapping the entries of one list alone would pair a shell with the fallbacks of the other.
    FissionShell *const shells[2] = {&o.FissionShell0, &o.FissionShell1};
    const FissionShell *const fresh[2] = {&f.FissionShell0, &f.FissionShell1};
    for (int i = 0; i < 2; ++i) {
        keys.push_back(
            Key(QString::asprintf("N%d", i), shells[i]->N, fresh[i]->N, FissionRanges::ShellPosition));
        keys.push_back(
            Key(QString::asprintf("dU%d", i), shells[i]->dU, fresh[i]->dU, FissionRanges::ShellStrength));
        keys.push_back(
            Key(QString::asprintf("C%d", i), shells[i]->C, fresh[i]->C, FissionRanges::ShellCurvature));
        keys.push_back(Key(QString::asprintf("cpol%d", i), shells[i]->cpol, fresh[i]->cpol));
        keys.push_back(Key(QString::asprintf("width%d", i), shells[i]->width, fresh[i]->width));
    }
    return keys;
}

KeyTable CoulombFissionKeys()
{
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    // The de-excitation: average (0), three points (1), by hand (2), or none
    // (3, which the scans and the cross-section plots set while they run).
    return {Key(QStringLiteral("FisDeexcitFunctionPoints"), o.FisDeexcitFunctionPoints,
                f.FisDeexcitFunctionPoints, OneOf4),
            Key(QStringLiteral("FisEXmanually"), o.FisEXmanually, f.FisEXmanually,
                FissionRanges::ManualExcitation),
            Key(QStringLiteral("FisCSmanually"), o.FisCSmanually, f.FisCSmanually,
                FissionRanges::ManualCrossSection)};
}

KeyTable AbrasionFissionKeys()
{
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    return {
        Key(QStringLiteral("Velocity"), o.AF_Velocity, f.AF_Velocity, OneOf2),
        Key(QStringLiteral("HML"), o.HML, f.HML),
        Key(QStringLiteral("Eboundary1"), o.Eboundary1, f.Eboundary1),
        Key(QStringLiteral("Eboundary2"), o.Eboundary2, f.Eboundary2),
        // The stop coefficients, shares of the beam's Z and N: 0 to 1, as the
        // abrasion-fission window's cells take them.
        Key(QStringLiteral("Zb_coef"), o.Zb_coef, f.Zb_coef, Ranges::Fraction),
        Key(QStringLiteral("Nb_coef"), o.Nb_coef, f.Nb_coef, Ranges::Fraction),
        Key(QStringLiteral("CSthreshold"), o.CSthreshold, f.CSthreshold, Ranges::AbrasionFissionThreshold)};
}

KeyTable CSfileKeys()
{
    // The four switches live with the list of user cross sections, not in the options record, so
    // UserCrossSections has to exist before this table is built; StageOneRecordsExist checks for
    // it.
    CrossSectionList &l = *UserCrossSections;
    const CrossSectionList &f = FreshRecord<CrossSectionList>();
    return {Key(QStringLiteral("AppendOverwrite"), l.AppendOverwrite, f.AppendOverwrite, OneOf2),
            Key(QStringLiteral("AttachedInside"), l.AttachedInside, f.AttachedInside, OneOf2),
            Key(QStringLiteral("ShowCSinPlot"), l.ShowCSinPlot, f.ShowCSinPlot, OneOf2),
            Key(QStringLiteral("Chi2"), l.Chi2, f.Chi2, OneOf2)};
}

KeyTable ChargeSuppressionKeys()
{
    const NumberRange &r = Ranges::OpenFraction;
    return {Key(QStringLiteral("FragmentIndivid"), FragmentIndivid, 0.001, r),
            Key(QStringLiteral("FragmentTotal"), FragmentTotal, 1e-05, r),
            Key(QStringLiteral("BeamIndivid"), BeamIndivid, 1e-12, r),
            Key(QStringLiteral("BeamTotal"), BeamTotal, 1e-15, r)};
}

KeyTable FisCSSuppressionKeys()
{
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    return {Key(QStringLiteral("Global"), o.FisCS_Global, f.FisCS_Global, FissionRanges::Suppression),
            Key(QStringLiteral("TKE"), o.FisCS_TKE, f.FisCS_TKE, FissionRanges::Suppression)};
}

KeyTable FissionBarrierKeys()
{
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    return {
        Key(QStringLiteral("Factor"), o.FissionBarrierFactor, f.FissionBarrierFactor, Ranges::BarrierFactor),
        RangedKey(TruncatedKey(QStringLiteral("Mode"), o.FissionBarrierMode, f.FissionBarrierMode),
                  BarrierModels),
        Key(QStringLiteral("OddEven"), o.OddEvenCorrections, f.OddEvenCorrections, OneOf2),
        Key(QStringLiteral("Shell"), o.ShellCorrections, f.ShellCorrections, OneOf2),
        Key(QStringLiteral("InOutMax"), o.FB_InOutMax, f.FB_InOutMax, OneOf3),
        Key(QStringLiteral("ModeForUser"), o.ModeForUser, f.ModeForUser, OneOf3),
        Key(QStringLiteral("DeltaOddEven_N"), NdeltaOddEven, 2.5, Ranges::OddEvenDelta),
        Key(QStringLiteral("DeltaOddEven_Z"), ZdeltaOddEven, 9, Ranges::OddEvenDelta)};
}

// Adds eight keys for one filter under a prefix, so that two filters fit into one group without a
// clash: "fiss_ellipse" beside "frag_ellipse", and so on to "fiss_FilterUse2" and
// "frag_FilterUse2". The callers pass the fallback filter as a temporary that ends with the call,
// so a key may take its values but must not keep a reference to it.
void AddFilterKeys(KeyTable &keys, const char *prefix, ReactionFilter &filter, const ReactionFilter &fallback)
{
    const QString p = QString::fromLatin1(prefix);
    const NumberRange &d = Ranges::FilterDistance;
    keys.push_back(Key(p + "ellipse", filter.ellipse, fallback.ellipse, d));
    keys.push_back(Key(p + "NdeltaTop", filter.NdeltaTop, fallback.NdeltaTop, d));
    keys.push_back(Key(p + "ZdeltaTop", filter.ZdeltaTop, fallback.ZdeltaTop, d));
    keys.push_back(Key(p + "NdeltaBot", filter.NdeltaBot, fallback.NdeltaBot, d));
    keys.push_back(Key(p + "ZdeltaBot", filter.ZdeltaBot, fallback.ZdeltaBot, d));
    for (int i = 0; i < 3; ++i)
        keys.push_back(
            Key(p + QString::asprintf("FilterUse%d", i), filter.FilterUseOf(i), fallback.FilterUseOf(i), OneOf4));
}

// The model of secondary reactions follows the fragmentation model read
// before it: one step lower, not below 0.
KeyTable SecReactionsKeys()
{
    // Built anew on each call, so the fallback of CrossSectionSR reflects the CrossSection of that
    // moment: 3 gives 2 as long as that model exists, and both 1 and 0 give 0, the clamp keeping 0
    // - 1 from becoming a negative index. ReadOptions must therefore finish "Mechanism" before it
    // asks for this table; the other way round, a file without the key would follow the previous
    // file's model.
    KeyTable keys = {Key(QStringLiteral("NPsecondary_reactions"), SecondaryReactionPoints, 32),
                     Key(QStringLiteral("SecondaryReactions"), SecondaryReactions, 0, OneOf2),
                     Key(QStringLiteral("CrossSectionSR"), OptionsRecord->CrossSectionSR,
                         std::clamp(OptionsRecord->CrossSection - 1, 0, SecondaryCrossSectionCount - 1),
                         SecondaryModels)};
    AddFilterKeys(keys, "fiss_", FissionReactionFilter, {1, 1, 1, 5, 0, 0, 25, 20});
    AddFilterKeys(keys, "frag_", FragmentationReactionFilter, {3, 3, 3, 4, 5, 5, 6, 6});
    return keys;
}

KeyTable DataFitKeys()
{
    DataFitRecord &d = *DataFitSettings;
    const DataFitRecord &f = FreshRecord<DataFitRecord>();
    return {Key(QStringLiteral("Emin"), d.Emin, f.Emin),
            Key(QStringLiteral("Emax"), d.Emax, f.Emax),
            Key(QStringLiteral("E_N"), d.E_N, f.E_N),
            Key(QStringLiteral("Smin"), d.Smin, f.Smin),
            Key(QStringLiteral("Smax"), d.Smax, f.Smax),
            Key(QStringLiteral("S_N"), d.S_N, f.S_N),
            Key(QStringLiteral("coef0"), d.coef0, f.coef0),
            Key(QStringLiteral("coef1"), d.coef1, f.coef1),
            Key(QStringLiteral("coef2"), d.coef2, f.coef2),
            Key(QStringLiteral("coef3"), d.coef3, f.coef3),
            Key(QStringLiteral("Divide"), d.Divide, f.Divide, OneOf2)};
}

KeyTable TargetOptimizationKeys()
{
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    return {Key(QStringLiteral("NPforOptimalTargetPlot"), NPforOptimalTargetPlot, 50),
            Key(QStringLiteral("SplineOptimalTargetPlot"), o.SplineOptimalTargetPlot,
                f.SplineOptimalTargetPlot, OneOf2),
            Key(QStringLiteral("Mode"), o.TargetOptimizationMode, f.TargetOptimizationMode, OneOf4)};
}

KeyTable DataTWKeys()
{
    TargetWedgeRecord &t = *TargetWedgeSettings;
    const TargetWedgeRecord &f = FreshRecord<TargetWedgeRecord>();
    return {Key(QStringLiteral("T_N"), t.T_N, f.T_N),
            Key(QStringLiteral("W_N"), t.W_N, f.W_N),
            Key(QStringLiteral("W2_N"), t.W2_N, f.W2_N),
            Key(QStringLiteral("coef0"), t.coef0, f.coef0),
            Key(QStringLiteral("coef1"), t.coef1, f.coef1),
            Key(QStringLiteral("coef2"), t.coef2, f.coef2),
            TruncatedKey(QStringLiteral("dP"), t.dP, f.dP),
            TruncatedKey(QStringLiteral("dN"), t.dN, f.dN),
            Key(QStringLiteral("PrimaryBeam"), t.PrimaryBeam, f.PrimaryBeam, OneOf2),
            Key(QStringLiteral("WedgeAngle"), t.WedgeAngle, f.WedgeAngle, OneOf2)};
}

// What an option file without a key gives: the detector's defaults except
// three keys, whose absent values the option files have always had.
const GammaDetectorEfficiency &GammaDetectorOptionDefaults()
{
    // Built once on the first call and then shared, so it must stay const. The fields not named
    // here keep the detector's initialisers. A change to these three values alters what a file
    // lacking "coef2", "gate" or "GammaPerFragment" gives, but not the state of a program that has
    // read no file.
    static const GammaDetectorEfficiency f = [] {
        GammaDetectorEfficiency d;
        d.coef[2] = -5.921988;
        d.gate = 10;
        d.gammaPerFragment = 0.01;
        return d;
    }();
    return f;
}

KeyTable GammaDetectorKeys()
{
    GammaDetectorEfficiency &g = GammaDetector;
    const GammaDetectorEfficiency &f = GammaDetectorOptionDefaults();
    KeyTable keys;
    for (int i = 0; i < 5; ++i)
        keys.push_back(Key(QString::asprintf("coef%d", i), g.coef[i], f.coef[i], Ranges::Coefficient));
    keys.insert(
        keys.end(),
        {Key(QStringLiteral("area"), g.area, f.area), Key(QStringLiteral("distance"), g.distance, f.distance),
         Key(QStringLiteral("geom_eff"), g.geometricalEfficiency, f.geometricalEfficiency,
             Ranges::GammaDetectorAmount),
         Key(QStringLiteral("mode"), g.mode, f.mode, OneOf3),
         Key(QStringLiteral("UseEnergy"), g.useEnergy, f.useEnergy, OneOf2),
         Key(QStringLiteral("UseGeom"), g.useGeometrical, f.useGeometrical, OneOf2),
         Key(QStringLiteral("threshold"), g.threshold, f.threshold),
         Key(QStringLiteral("start"), g.delay, f.delay, Ranges::GammaDetectorTime),
         Key(QStringLiteral("gate"), g.gate, f.gate),
         Key(QStringLiteral("useTOFforZQ0"), g.useTOFforZQ0, f.useTOFforZQ0, OneOf2),
         Key(QStringLiteral("EnergyCell"), g.displayEnergy, f.displayEnergy, Ranges::GammaDetectorAmount),
         Key(QStringLiteral("GammaPerFragment"), g.gammaPerFragment, f.gammaPerFragment,
             Ranges::GammaDetectorAmount)});
    return keys;
}

// What an option file without a key gives: 32 points, no tertiary parents and
// a threshold of 1e-7, where the program starts with 16, 1 and 1e-5.
const ProductionMaterialRecord &SecTargetOptionDefaults()
{
    // Made once and shared, like the gamma detector's set. The method is not set here and keeps
    // the record's initialiser. A file without the group thus moves NP2 from the starting 16 to
    // 32, so reading such a file is not the same as leaving the settings alone.
    static const ProductionMaterialRecord f = [] {
        ProductionMaterialRecord d;
        d.NP2 = 32;
        d.tertiary = 0;
        d.threshold = 1e-7;
        return d;
    }();
    return f;
}

KeyTable SecTargetKeys()
{
    ProductionMaterialRecord &p = ProductionMaterialSettings;
    const ProductionMaterialRecord &f = SecTargetOptionDefaults();
    return {Key(QStringLiteral("NPforST"), p.NP2, f.NP2),
            Key(QStringLiteral("tertiary"), p.tertiary, f.tertiary, OneOf2),
            Key(QStringLiteral("method"), p.method, f.method, ProductionMethods),
            Key(QStringLiteral("threshold"), p.threshold, f.threshold)};
}

KeyTable MCOptionsKeys()
{
    // The project file has a section of the same name that also holds the panel choices in
    // McSelectionSettings. Those are not in this table, so option files neither read nor write
    // them, and FindOptionKey does not find them under "MC_options".
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    return {Key(QStringLiteral("HighOrder"), o.HighOrder, f.HighOrder, OpticsOrders),
            Key(QStringLiteral("strag_ang"), o.strag_ang, f.strag_ang, OneOf2),
            Key(QStringLiteral("strag_ene"), o.strag_ene, f.strag_ene, OneOf2),
            Key(QStringLiteral("strag_lat"), o.strag_lat, f.strag_lat, OneOf2),
            Key(QStringLiteral("resolution"), o.MCresolution, f.MCresolution, OneOf2),
            Key(QStringLiteral("XYresolution"), o.XYresolution, f.XYresolution, OneOf2),
            Key(QStringLiteral("MC_RadialSign"), o.MC_RadialSign, f.MC_RadialSign, OneOf3),
            Key(QStringLiteral("defect"), o.defect, f.defect, OneOf2),
            Key(QStringLiteral("charge"), o.charge, f.charge, OneOf2),
            Key(QStringLiteral("loss_reaction"), o.loss_reaction, f.loss_reaction, OneOf2),
            Key(QStringLiteral("ang_acceptance"), o.ang_acceptance, f.ang_acceptance, OneOf2),
            Key(QStringLiteral("reaction_ang"), o.reaction_ang, f.reaction_ang, OneOf2),
            Key(QStringLiteral("reaction_mom"), o.reaction_mom, f.reaction_mom, OneOf2),
            Key(QStringLiteral("CS_use"), o.CS_use, f.CS_use, OneOf2),
            Key(QStringLiteral("Envelope_show"), o.Envelope_show, f.Envelope_show, OneOf2),
            Key(QStringLiteral("XY_orientation"), o.XY_orientation, f.XY_orientation, OneOf2),
            Key(QStringLiteral("dp_selection"), o.dp_selection, f.dp_selection, OneOf2),
            Key(QStringLiteral("Use_bore"), o.Use_bore, f.Use_bore, OneOf2),
            Key(QStringLiteral("outside_cikl"), o.outside_cikl, f.outside_cikl, OneOf2),
            Key(QStringLiteral("outside_sigma"), o.outside_sigma, f.outside_sigma, OneOf2),
            Key(QStringLiteral("AZQ_Xsigma"), o.AZQ_Xsigma, f.AZQ_Xsigma, Ranges::NonNegative),
            Key(QStringLiteral("AZQ_Ysigma"), o.AZQ_Ysigma, f.AZQ_Ysigma, Ranges::NonNegative)};
}

KeyTable ProtonPickupKeys()
{
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    // The four keys from "Estart" to "Width" share this range, while "Lambda" has one of its own.
    // The range of "mode" starts at 1, so 0 lies outside it.
    const NumberRange &r = Ranges::PickupParameter;
    return {Key(QStringLiteral("Estart"), o.Estart, f.Estart, r),
            Key(QStringLiteral("Eabrasion"), o.Eabrasion, f.Eabrasion, r),
            Key(QStringLiteral("Epickup"), o.Epickup, f.Epickup, r),
            Key(QStringLiteral("Width"), o.PickupWidth, f.PickupWidth, r),
            Key(QStringLiteral("Lambda"), o.PickupLambda, f.PickupLambda, Ranges::PickupPath),
            Key(QStringLiteral("mode"), o.PickupMode, f.PickupMode, PickupModes),
            Key(QStringLiteral("CS"), o.PickupCS, f.PickupCS, OneOf2)};
}

KeyTable RayFileKeys()
{
    RayFileSettings &r = *CurrentRayFileSettings;
    const RayFileSettings &f = FreshRecord<RayFileSettings>();
    KeyTable keys = {Key(QStringLiteral("Mode"), r.Mode, f.Mode, OneOf4),
                     Key(QStringLiteral("Unit"), r.Unit, f.Unit, OneOf2),
                     Key(QStringLiteral("Ncolumn"), r.Ncolumn, f.Ncolumn, OneOf2),
                     Key(QStringLiteral("Nlocations"), r.Nlocations, f.Nlocations, RayLocations),
                     Key(QStringLiteral("Nfields"), r.Nfields, f.Nfields, RayFields),
                     Key(QStringLiteral("Nrays"), r.Nrays, f.Nrays, RayCount),
                     Key(QStringLiteral("Separator"), r.Separator, f.Separator, OneOf4),
                     Key(QStringLiteral("Header"), r.Header, f.Header, OneOf2),
                     Key(QStringLiteral("WriteRays"), r.WriteRays, f.WriteRays, OneOf2),
                     Key(QStringLiteral("X_axis"), r.X_axis, f.X_axis, PlotQuantities),
                     Key(QStringLiteral("Y_axis"), r.Y_axis, f.Y_axis, PlotQuantities)};
    // order00 to order14: the fallback of slot i is i, so a file without these keys gives the
    // fields in the order of their codes, order07 being 7. All fifteen slots are stored whatever
    // Nfields says, and their number matches the upper end of RayFields. The twelve locations
    // below match RayLocations in the same way, each falling back to 0.
    for (int i = 0; i < 15; ++i)
        keys.push_back(Key(QString::asprintf("order%02d", i), r.order[i], i, RayFieldCodes));
    for (int i = 0; i < 12; ++i) keys.push_back(Key(QString::asprintf("locat%02d", i), r.locat[i], 0, RayBlocks));
    return keys;
}

KeyTable LevmarKeys()
{
    LevmarRecord &l = LevmarSettings;
    const LevmarRecord &f = FreshRecord<LevmarRecord>();
    KeyTable keys = {Key(QStringLiteral("Niter"), l.Niter, f.Niter, Ranges::Iterations),
                     Key(QStringLiteral("Bounds"), l.UseBounds, f.UseBounds, OneOf2),
                     Key(QStringLiteral("Example"), l.Example, f.Example, Ranges::MinimiserExamples)};
    // opt0 to opt3 are tolerances; the fifth, opt4, is a step and has a range of its own. The
    // group has no number in WriteBlock: WriteOptionsFile writes it on bit 0 of the second word of
    // marks.
    for (int i = 0; i < 5; ++i)
        keys.push_back(Key(QString::asprintf("opt%d", i), l.opts[i], f.opts[i],
                           i == 4 ? Ranges::MinimiserStep : Ranges::MinimiserTolerance));
    return keys;
}

KeyTable RadiationResidueKeys()
{
    O &o = *OptionsRecord;
    const O &f = FreshRecord<O>();
    // One table serves both group names, the current and the old one, so a file of either kind
    // fills the same variables. IrrRate, IrrTime and DecayTime are globals and carry no range.
    return {Key(QStringLiteral("IrrRate"), IrrRate, 1e10),
            Key(QStringLiteral("IrrTime"), IrrTime, 100),
            Key(QStringLiteral("DecayTime"), DecayTime, 1000),
            Key(QStringLiteral("Y_threshold"), o.Y_threshold, f.Y_threshold, Ranges::YieldThreshold),
            Key(QStringLiteral("AbsErr"), o.AbsErr, f.AbsErr, Ranges::SolverAbsoluteError),
            Key(QStringLiteral("RelErr"), o.RelErr, f.RelErr, Ranges::SolverRelativeError),
            Key(QStringLiteral("model"), o.model, f.model, OneOf5),
            Key(QStringLiteral("Nimplant"), o.Nimplant, f.Nimplant),
            Key(QStringLiteral("Nfinal"), o.Nfinal, f.Nfinal),
            Key(QStringLiteral("NdistPlot"), o.NdistPlot, f.NdistPlot, Ranges::PlottedDistributions),
            Key(QStringLiteral("IsotopesToPlot"), o.IsotopesToPlot, f.IsotopesToPlot, OneOf3),
            Key(QStringLiteral("T12min"), o.T12min, f.T12min),
            Key(QStringLiteral("T12max"), o.T12max, f.T12max),
            Key(QStringLiteral("plot2D"), o.plot2D, f.plot2D, OneOf3),
            Key(QStringLiteral("Conservation"), o.Conservation, f.Conservation, OneOf2)};
}
// The radiation-residue options are read from "RadiationResidues" and
// written there too: written under the older "RadiationRes", which the reader
// does not take when the newer group exists, every save would be lost at the
// next read. Files of older versions hold them only in "RadiationRes", which
// is still read.
constexpr const char *OldRadiationResidueGroup = "RadiationRes";
constexpr const char *RadiationResidueGroup = "RadiationResidues";

void ReadGroup(QSettings &s, const char *group, const KeyTable &keys)
{
    // QSettings keeps a stack of open groups, so beginning and end have to pair: without the end,
    // the next group would be sought inside this one, as "Display/Resolution", and its keys would
    // not be found. For the same reason s has to stand at the top level on entry.
    s.beginGroup(group);
    ReadKeys(s, keys);
    s.endGroup();
}
void WriteGroup(IniDocument &s, const char *group, const KeyTable &keys)
{
    // The same pairing as in ReadGroup. A group may be entered more than once in one save, as
    // "MSP144" and "Mechanism" are, each time for a different set of keys.
    s.beginGroup(group);
    WriteKeys(s, keys);
    s.endGroup();
}

// The mass method: "MassMethod" is the formula switch, "MassDataBase" the
// base table and "MassFormula" the variant of the mass-table set.
void ReadMassMethod(const QSettings &s)
{
    // Runs inside the open group "Mechanism". A missing MassFormula gives 2, but text that is no
    // number gives 0, because toInt returns 0 when it fails. Without MassTables the three values
    // are read and dropped.
    const int formula = s.value("MassFormula", 2).toInt();
    const int dataBase = s.value("MassDataBase", 0).toInt();
    const int method = s.value("MassMethod", 0).toInt();
    if (!MassTables) return;
    // The three values are handed over as one pending choice and applied by a single call. The
    // arguments go in the reverse of the order in which they are read above.
    MassTables->SetPendingMethod(method, dataBase, formula);
    MassTables->ApplyPendingMethod();
}
void WriteMassMethod(IniDocument &s)
{
    // With no tables there is nothing to save and the three keys are not set. The fields pair with
    // the reader's values as variant with MassFormula, baseTable with MassDataBase and formulaFlag
    // with MassMethod; a swap on one side only would turn a saved choice into another.
    if (!MassTables) return;
    s.setValue("MassFormula", MassTables->variant);
    s.setValue("MassDataBase", MassTables->baseTable);
    s.setValue("MassMethod", MassTables->formulaFlag);
}

// The reminder is next due on today moved by the periodicity's interval,
// counted from tomorrow, unless the file names the date.
void ReadCheckingDate(const QSettings &s)
{
    // Relies on periodicity having been read just before. The fallback is worked out on every
    // read, whether or not the file has the key, and it depends on today's date, so a file without
    // the key gives different dates on different days.
    const QString fallback = FormatDate(ShiftDate(QDate::currentDate(), ReminderInterval(periodicity), true));
    CopyText(CheckingDate, int(sizeof CheckingDate), s.value("CheckingDate", fallback).toString());
}

void WriteBlock(IniDocument &s, int block)
{
    // The case numbers are the bit numbers passed to MarkOptionsChanged, so they cannot be
    // renumbered without changing its callers as well. One mark can save several groups: block 7
    // writes "Velocity", "Momentum" and the cross-section part of "Mechanism".
    switch (block) {
    case 0:
        WriteGroup(s, "Distribution", DistributionKeys());
        WriteGroup(s, "Display", DisplayKeys());
        break;
    case 1:
        WriteGroup(s, "Resolution", ResolutionKeys());
        s.beginGroup("Plots");
        WriteKeys(s, PlotsKeys());
        for (const Designation &d : Designations)
            s.setValue(d.key, BufferText(PlotOptions->names[d.index], int(sizeof PlotOptions->names[0])));
        s.endGroup();
        break;
    case 3:
        s.beginGroup("Evaporation");
        WriteKeys(s, EvaporationKeys());
        WriteKeys(s, WrittenOnlyEvaporationKeys());
        WriteKeys(s, ChannelSwitchKeys());
        s.endGroup();
        break;
    case 4:
        WriteGroup(s, "EvapAuto", EvapAutoKeys());
        break;
    case 5:
        WriteGroup(s, "Excitation", ExcitationKeys());
        break;
    case 6:
        // Writes only its share of "Mechanism"; CrossSection and the EPAX keys go out with block
        // 7. WriteMassMethod opens no group itself and has to stay between the begin and the end.
        s.beginGroup("Mechanism");
        WriteKeys(s, MechanismKeys());
        WriteMassMethod(s);
        s.endGroup();
        break;
    case 7:
        WriteGroup(s, "Velocity", VelocityKeys());
        WriteGroup(s, "Momentum", MomentumKeys());
        WriteGroup(s, "Mechanism", CrossSectionKeys());
        break;
    case 8:
        WriteGroup(s, "Friedman", FriedmanKeys());
        break;
    case 9:
        WriteGroup(s, "Convolution", ConvolutionKeys());
        break;
    case 10:
        s.beginGroup("Internet");
        WriteKeys(s, InternetKeys());
        s.setValue("CheckingDate", BufferText(CheckingDate, int(sizeof CheckingDate)));
        s.endGroup();
        break;
    case 11:
        // The material is written only if the detector exists; the calibration numbers below live
        // in a plain record and are written either way. WriteMaterialSettings leaves the group
        // again, so WriteGroup enters it afresh.
        if (MSP144Detector) WriteMaterialSettings(s, "MSP144", *MSP144Detector);
        WriteGroup(s, "MSP144", MSP144Keys());
        break;
    case 12:
        WriteGroup(s, "Scheme", SchemeKeys());
        break;
    case 14:
        WriteGroup(s, "Fusion", FusionKeys());
        break;
    case 15:
        WriteGroup(s, "Fission", FissionKeys());
        break;
    case 16:
        WriteGroup(s, "CoulombFission", CoulombFissionKeys());
        break;
    case 17:
        WriteGroup(s, "AbrasionFission", AbrasionFissionKeys());
        break;
    case 18:
        WriteGroup(s, "CSfile", CSfileKeys());
        break;
    case 19:
        WriteGroup(s, "ChargeSuppression", ChargeSuppressionKeys());
        break;
    case 20:
        WriteGroup(s, "FisCS_suppression", FisCSSuppressionKeys());
        break;
    case 21:
        WriteGroup(s, "FissionBarrier", FissionBarrierKeys());
        break;
    case 22:
        WriteGroup(s, "SecReactions", SecReactionsKeys());
        break;
    case 23:
        WriteGroup(s, "DataFit", DataFitKeys());
        break;
    case 24:
        WriteGroup(s, "TargetOptimization", TargetOptimizationKeys());
        break;
    case 25:
        WriteGroup(s, "DataTW", DataTWKeys());
        break;
    case 26:
        WriteGroup(s, "GammaDetector", GammaDetectorKeys());
        break;
    case 27:
        WriteGroup(s, "SecTarget", SecTargetKeys());
        break;
    case 28:
        WriteGroup(s, "MC_options", MCOptionsKeys());
        break;
    case 29:
        WriteGroup(s, "ProtonPickup", ProtonPickupKeys());
        break;
    case 30:
        WriteGroup(s, "RayFile", RayFileKeys());
        break;
    default:
        break; // blocks 2, 13 and 31 hold no group
    }
}

bool StageOneRecordsExist()
{
    // Each of these pointers is dereferenced without a test by a key table, so reading and writing
    // ask here first. MassTables and MSP144Detector are not in the list because they are tested
    // where they are used, and their absence skips only their own keys. A new table built on a
    // pointer needs its record added here.
    return OptionsRecord && ResolutionSettings && PlotOptions && SchemeSettings && DataFitSettings &&
           TargetWedgeSettings && CurrentRayFileSettings && UserCrossSections;
}
} // namespace

void SetSchemeDefaults()
{
    if (!SchemeSettings) return;
    // No keys: every key takes its default.
    const IniDocument none;
    // Reading from an empty document turns the fallbacks into an assignment, so the defaults stand
    // in one place, the record's initialisers, and cover the same fields that an option file does.
    ReadKeys(none, SchemeKeys());
}

void ReadOptionsFile(const QString &path)
{
    if (!StageOneRecordsExist()) return;
    QString file = path;
    // A relative name is taken from OptionsFolder. The settings object and the path are then
    // passed on together, since ReadOptions needs the path to tell a missing file from one without
    // option groups; both have to name the same file.
    MakeAbsolutePath(file, OptionsFolder);
    QSettings s(file, QSettings::IniFormat);
    ReadOptions(s, file);
}

namespace {
// The groups of an option file (older files hold the radiation residues
// under their old group).
const char *const OptionGroups[] = {"Distribution",
                                    "Display",
                                    "Resolution",
                                    "Plots",
                                    "Evaporation",
                                    "EvapAuto",
                                    "Excitation",
                                    "Mechanism",
                                    "Velocity",
                                    "Momentum",
                                    "Friedman",
                                    "Convolution",
                                    "Internet",
                                    "MSP144",
                                    "Scheme",
                                    "Fusion",
                                    "Fission",
                                    "CoulombFission",
                                    "AbrasionFission",
                                    "CSfile",
                                    "ChargeSuppression",
                                    "FisCS_suppression",
                                    "FissionBarrier",
                                    "SecReactions",
                                    "DataFit",
                                    "TargetOptimization",
                                    "DataTW",
                                    "GammaDetector",
                                    "SecTarget",
                                    "MC_options",
                                    "ProtonPickup",
                                    "RayFile",
                                    "Levmar",
                                    RadiationResidueGroup,
                                    OldRadiationResidueGroup};

bool HoldsAnOptionGroup(const QStringList &present)
{
    // One known group is enough for the file to count as an option file. The list has to follow
    // ReadOptions: a group read there but not listed here would leave a file that holds nothing
    // else refused.
    for (const char *group : OptionGroups)
        if (present.contains(QString::fromLatin1(group))) return true;
    return false;
}

// Result of the latest WriteOptionsFile. It is reset at the start of each call, so a call that
// returns early with nothing to write counts as not failed.
bool LastWriteFailed = false;
} // namespace

void ReadOptions(QSettings &s, const QString &file)
{
    if (!StageOneRecordsExist()) return;
    // Has a name so that it lives until the function returns and spans the refusal as well as the
    // reading below; an unnamed object would end with its own line.
    const FileValueScope checks(file);
    // A file that exists but holds none of the option groups (empty,
    // unreadable or no option file at all) changes nothing: taking it would
    // reset every option the user set to its default without a word. (No
    // file at all gives every option its default, as on a first start.)
    if (QFileInfo::exists(file) && !HoldsAnOptionGroup(s.childGroups())) {
        RefuseFile(
            "it holds none of the option groups (it is empty, unreadable or no option file); nothing was "
            "read and the options stay as they were");
        // Leaves before the first group is read, so the switches that are reset by hand further
        // down stay as they were too.
        return;
    }

    // The point count follows the charge-state mode in force before this
    // file ("Display" comes later).
    ReadGroup(s, "Distribution", DistributionKeys());
    // Example: mode 0 is in force, and the file has NPsimple=100 and turns ChargeState on in
    // "Display". The count becomes 100, from NPsimple, and NPcharge_states plays no part in this
    // read.
    const int32_t count = OptionsRecord->ChargeStateMode ? NPcharge_states : NPsimple;
    if (count != DistributionPointCount) SetDistributionPointCount(count);

    ReadGroup(s, "Display", DisplayKeys());
    // Not a stored key: every option file that is read puts it back to 0, and PlotSortSwitch below
    // goes back to 1 in the same way.
    OptionsRecord->ShowChargeStateOptimum = 0;
    ReadGroup(s, "Resolution", ResolutionKeys());

    s.beginGroup("Plots");
    ReadKeys(s, PlotsKeys());
    OptionsRecord->PlotSortSwitch = 1;
    for (const Designation &d : Designations)
        CopyText(PlotOptions->names[d.index], int(sizeof PlotOptions->names[0]),
                 s.value(d.key, QString::fromLatin1(d.fallback)).toString());
    s.endGroup();
    // The global is a copy of the record's field, so it has to be renewed after the group is read;
    // taken earlier, it would keep the value of the previous file.
    AcquisitionStart = PlotOptions->AcquisitionStart;

    // The ablation and reference-file switches are not taken from files.
    CalculateAblation = 1;
    CreateCSreferences = 0;
    CreatePDreferences = 0;
    s.beginGroup("Evaporation");
    ReadKeys(s, EvaporationKeys());
    ReadKeys(s, ChannelSwitchKeys());
    s.endGroup();
    ReadGroup(s, "EvapAuto", EvapAutoKeys());
    s.beginGroup("Excitation");
    ReadKeys(s, ExcitationKeys());
    ReadKeys(s, ReadOnlyExcitationKeys());
    s.endGroup();

    s.beginGroup("Mechanism");
    // All of "Mechanism" is read in one go, though two blocks write it. The group has to come
    // before "SecReactions", whose table takes a fallback from the CrossSection read here.
    ReadKeys(s, MechanismKeys());
    ReadMassMethod(s);
    ReadKeys(s, CrossSectionKeys());
    s.endGroup();

    ReadGroup(s, "Velocity", VelocityKeys());
    ReadGroup(s, "Momentum", MomentumKeys());
    ReadGroup(s, "Friedman", FriedmanKeys());
    ReadGroup(s, "Convolution", ConvolutionKeys());

    s.beginGroup("Internet");
    ReadKeys(s, InternetKeys());
    ReadCheckingDate(s);
    s.endGroup();

    // Without a detector object the material is skipped. With one, a file lacking the group gives
    // it isobutane. The calibration keys of the same group are read in both cases.
    if (MSP144Detector) ReadMaterialSettings(s, "MSP144", *MSP144Detector);
    ReadGroup(s, "MSP144", MSP144Keys());

    ReadGroup(s, "Scheme", SchemeKeys());
    // A stored 0 or a negative size becomes 1, as does the height below. The keys carry no range
    // of their own, so the clamp has to follow the group.
    SchemeSettings->Width = std::max(SchemeSettings->Width, 1);
    SchemeSettings->Height = std::max(SchemeSettings->Height, 1);

    ReadGroup(s, "Fusion", FusionKeys());
    ReadGroup(s, "Fission", FissionKeys());
    ReadGroup(s, "CoulombFission", CoulombFissionKeys());
    ReadGroup(s, "AbrasionFission", AbrasionFissionKeys());
    ReadGroup(s, "CSfile", CSfileKeys());
    ReadGroup(s, "ChargeSuppression", ChargeSuppressionKeys());
    ReadGroup(s, "FisCS_suppression", FisCSSuppressionKeys());
    ReadGroup(s, "FissionBarrier", FissionBarrierKeys());
    ReadGroup(s, "SecReactions", SecReactionsKeys());
    ReadGroup(s, "DataFit", DataFitKeys());
    ReadGroup(s, "TargetOptimization", TargetOptimizationKeys());

    // Every option file forgets the ranges of the two-wedge optimisation,
    // the dialog's choices and the kicker of the RF optimisation.
    TargetWedgeRecord &tw = *TargetWedgeSettings;
    // None of these six is a key of "DataTW", nor are the block pointers and modes below, so
    // ReadGroup alone would leave the values of the previous file in place. The pointers are only
    // set to null; nothing is released here.
    tw.Tmin = tw.Tmax = tw.Wmin = tw.Wmax = tw.W2min = tw.W2max = -777;
    ReadGroup(s, "DataTW", DataTWKeys());
    tw.SlitBlock = nullptr;
    tw.RFBlock = nullptr;
    tw.mode = tw.keepBlock = tw.firstWedge = tw.secondWedge = 0;

    ReadGroup(s, "GammaDetector", GammaDetectorKeys());
    ReadGroup(s, "SecTarget", SecTargetKeys());
    ReadGroup(s, "MC_options", MCOptionsKeys());
    ReadGroup(s, "ProtonPickup", ProtonPickupKeys());
    ReadGroup(s, "RayFile", RayFileKeys());
    ReadGroup(s, "Levmar", LevmarKeys());
    // The choice is made for the group as a whole: if the newer one exists, even with a single
    // key, the old one is not looked at and the missing keys take their fallbacks. With neither
    // group present the old name is read and everything falls back. childGroups lists the top
    // level here, because every group opened above has been closed.
    const bool current = s.childGroups().contains(RadiationResidueGroup);
    ReadGroup(s, current ? RadiationResidueGroup : OldRadiationResidueGroup, RadiationResidueKeys());
}

// Saves the marked blocks, or all of them when all is set. A given path is used as it stands,
// while the current file name is made absolute against OptionsFolder. The early returns leave the
// marks standing, so a save tried before an option file has a name does not lose them; they wait
// for the next call.
void WriteOptionsFile(const QString *path, bool all)
{
    LastWriteFailed = false;
    if (!StageOneRecordsExist()) return;
    QString file = path ? *path : CurrentOptionsFileName;
    // No name (no project has named an option file yet) is no place to write.
    if (file.isEmpty() || file.startsWith('?')) return;
    if (!path) MakeAbsolutePath(file, OptionsFolder);
    if (!all && !OptionsChangedFlags[0] && !OptionsChangedFlags[1]) return; // nothing to write
    // The groups are written through our own ini writer, which gives the
    // bytes QSettings gives but replaces the file only once the new text is
    // complete and reads back to the same keys: QSettings' own save does not
    // notice a write cut short by a full disk and puts the cut text in place
    // of the file, losing every group after the cut.
    const bool written = WriteIniFile(file, [all](IniDocument &s) {
        // The shift binds tighter than the &, so this tests bit number block: with marks of 0x42
        // and all not set, blocks 1 and 6 are written. The loop stops at 30, the last block with a
        // group.
        for (int block = 0; block < 31; ++block)
            if (all || (OptionsChangedFlags[0] >> block & 1u)) WriteBlock(s, block);
        if (all || (OptionsChangedFlags[1] & 1u)) WriteGroup(s, "Levmar", LevmarKeys());
        // Written under the current name even if the values were read from the old group, so the
        // next read of this file takes the new group.
        if (all || (OptionsChangedFlags[1] >> 1 & 1u))
            WriteGroup(s, RadiationResidueGroup, RadiationResidueKeys());
    });
    // Cleared only after WriteIniFile has returned, since the function passed to it reads the
    // marks. They are cleared whatever the result; a failure is passed on through
    // LastOptionsWriteFailed, and a repeated save then needs all set or new marks.
    OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
    LastWriteFailed = !written;
}

bool LastOptionsWriteFailed()
{
    // WriteOptionsFile returns nothing, so a caller that wants to report a failed save has to ask
    // here before the next write resets the answer.
    return LastWriteFailed;
}

namespace {
// The tables built while OptionKeyLookups are open, by group.
int OpenLookups = 0;
// Slot i belongs to row i of the list in FindOptionKey and stays null until that row is first
// needed. The tables hold pointers to the option variables and fallbacks taken at the time of
// building, so the records must not be replaced while lookups are open. A kept "SecReactions"
// table, for example, goes on using the fallback from the CrossSection it was built with.
std::vector<std::unique_ptr<KeyTable>> BuiltTables;
} // namespace

OptionKeyLookups::OptionKeyLookups()
{
    // Counted rather than flagged, so that lookups may be nested: an inner one that ends does not
    // take away the tables of the outer one.
    ++OpenLookups;
}
OptionKeyLookups::~OptionKeyLookups()
{
    // The last one to close drops the tables, so a later lookup binds to the records as they are
    // then and takes fresh fallbacks.
    if (--OpenLookups == 0) BuiltTables.clear();
}

// Finds the binding of a single key. With no OptionKeyLookups open, each call builds the group's
// tables afresh until the key turns up; with one open, each table is built once and kept. The key
// comes back as a copy and so outlives its table, but its pointer still leads to the live
// variable. The option records have to exist before the call.
SettingKey FindOptionKey(const char *group, const char *key)
{
    struct Group
    {
        const char *name;
        KeyTable (*table)();
    };
    // Several tables may share a group name and are searched from top to bottom until the key
    // turns up, as the three rows of "Evaporation" show. Keys handled outside the tables are not
    // found: the plot designations, the mass method, the reminder date, the detector material and
    // the old radiation-residue group come back unbound.
    static const Group groups[] = {{"Distribution", DistributionKeys},
                                   {"Display", DisplayKeys},
                                   {"Resolution", ResolutionKeys},
                                   {"Plots", PlotsKeys},
                                   {"Evaporation", EvaporationKeys},
                                   {"Evaporation", WrittenOnlyEvaporationKeys},
                                   {"Evaporation", ChannelSwitchKeys},
                                   {"EvapAuto", EvapAutoKeys},
                                   {"Excitation", ExcitationKeys},
                                   {"Excitation", ReadOnlyExcitationKeys},
                                   {"Mechanism", MechanismKeys},
                                   {"Mechanism", CrossSectionKeys},
                                   {"Velocity", VelocityKeys},
                                   {"Momentum", MomentumKeys},
                                   {"Friedman", FriedmanKeys},
                                   {"Convolution", ConvolutionKeys},
                                   {"Fusion", FusionKeys},
                                   {"Fission", FissionKeys},
                                   {"CoulombFission", CoulombFissionKeys},
                                   {"AbrasionFission", AbrasionFissionKeys},
                                   {"CSfile", CSfileKeys},
                                   {"ChargeSuppression", ChargeSuppressionKeys},
                                   {"FisCS_suppression", FisCSSuppressionKeys},
                                   {"FissionBarrier", FissionBarrierKeys},
                                   {"SecReactions", SecReactionsKeys},
                                   {"GammaDetector", GammaDetectorKeys},
                                   {"SecTarget", SecTargetKeys},
                                   {"MC_options", MCOptionsKeys},
                                   {"Levmar", LevmarKeys},
                                   {"Scheme", SchemeKeys},
                                   {"Internet", InternetKeys},
                                   {"MSP144", MSP144Keys},
                                   {"DataFit", DataFitKeys},
                                   {"TargetOptimization", TargetOptimizationKeys},
                                   {"DataTW", DataTWKeys},
                                   {"ProtonPickup", ProtonPickupKeys},
                                   {"RayFile", RayFileKeys},
                                   {RadiationResidueGroup, RadiationResidueKeys}};
    // Compared as Latin-1 text in place: a project binds a few hundred keys.
    const QLatin1String wanted(key);
    for (size_t i = 0; i < std::size(groups); ++i) {
        const Group &g = groups[i];
        // A null group matches no row and falls through to the unbound key. The first letters are
        // compared before the whole names, so "Fission" is set in full only against the names that
        // start with F.
        if (!group || g.name[0] != group[0] || qstrcmp(g.name, group) != 0) continue;
        KeyTable built;
        const KeyTable *table = &built;
        if (OpenLookups > 0) {
            // Changes nothing once the slots are there; after a clear it brings them back as null.
            // It has to come before the reference to the slot is taken, as growing the vector
            // would leave that reference dangling.
            BuiltTables.resize(std::size(groups));
            std::unique_ptr<KeyTable> &kept = BuiltTables[i];
            if (!kept) kept.reset(new KeyTable(g.table()));
            table = kept.get();
        } else {
            built = g.table();
        }
        for (const SettingKey &k : *table)
            if (k.key == wanted) return k;
    }
    // The unbound key has no variable behind it, so a caller has to test the pointer before
    // reading or writing through it. A misspelt key and an unknown group look the same here.
    return {QString::fromLatin1(key), KeyKind::Int, nullptr, 0};
}
