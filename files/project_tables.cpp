// Key tables of the project-wide sections of project and configuration files.
// A key whose value the option file also stores is bound to the variable of
// that option key, so both files read and write one value.
#include "core/crosssections/user_cross_sections.h"
#include "core/nuclei/element_tables.h"
#include "core/nuclei/gamma_detector_efficiency.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "files/ini_settings.h"
#include "files/mc_selection_settings.h"
#include "files/project_keys.h"
#include "files/setting_ranges.h"
#include "files/settings_keys.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/chain_queries.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fusion_hooks.h"
#include "reactions/reaction_settings.h"
#include "reactions/secondary_reaction_settings.h"
#include "transmission/mc_gate.h"

#include <array>

// Starts from the defaults, listed out one by one because an array cannot be initialised from
// another array. The position of a value is its meaning: McSelectionRanges and the key names in
// McOptionsKeys use the same index, so a new selection must be put at the same place in all of
// them. The array is static storage, so CurrentBoundRecords does not need to track it.
int32_t McSelectionSettings[7] = {McSelectionDefaults[0], McSelectionDefaults[1], McSelectionDefaults[2],
                                   McSelectionDefaults[3], McSelectionDefaults[4], McSelectionDefaults[5],
                                   McSelectionDefaults[6]};

namespace {
using namespace KeyType;

// Shorthand for the tables below, which would be hard to read with the full name. It passes no
// range, so an entry made this way falls back on the range rule given at KeyEntry::range, unless
// the caller sets one afterwards, as Opt does.
KeyEntry E(const char *key, int32_t type, void *variable, const char *format = nullptr,
           const char *unit = nullptr, const char *comment = nullptr)
{
    return MakeKeyEntry(key, type, variable, format, unit, comment);
}
// An entry whose number lies in range.
KeyEntry E(const NumberRange &range, const char *key, int32_t type, void *variable, const char *format = nullptr,
           const char *unit = nullptr, const char *comment = nullptr)
{
    KeyEntry e = E(key, type, variable, format, unit, comment);
    // The entry keeps the address of the range, not a copy, so the range must outlive the key list
    // and the copies held in Built. Pass a constant of namespace scope here; a temporary would
    // leave a dangling pointer once the full expression ends.
    e.range = &range;
    return e;
}
// The ingredient of a material that fuses: one of its slots. The beam's
// axis offsets (mm, mrad) as the beam dialog's cells take them; the link
// words of the beam's coordinates (16 bits); the letters of the blocks.
const NumberRange IngredientSlots{0, Compound::SlotCount - 1}, AxisOffsets{-1e6, 1e6}, LinkWords{0, 0xFFFF},
    BlockCount{0, LongestBlockStructure};
// The set of mechanisms computed besides the current one: a bit for each
// mechanism the engine computes.
const NumberRange ReactionSets{0, (1 << ReactionCodeCount) - 1};
// The Monte-Carlo selections: 0 to the bound of each choice.
const NumberRange McSelectionRanges[7] = {{0, McSelectionBounds[0]}, {0, McSelectionBounds[1]},
                                          {0, McSelectionBounds[2]}, {0, McSelectionBounds[3]},
                                          {0, McSelectionBounds[4]}, {0, McSelectionBounds[5]},
                                          {0, McSelectionBounds[6]}};
// Binds a QString: charBuffer keeps its default of false, which tells the conversion code what the
// untyped pointer refers to. The capacity counts the terminating zero, so a capacity of 200 stands
// for at most 199 characters.
KeyEntry TextEntry(const char *key, QString &text, int capacity)
{
    KeyEntry e = E(key, Text, &text, "%s");
    e.capacity = capacity;
    return e;
}
// The counterpart of TextEntry for a plain char array. The array must really have capacity bytes,
// because its size is lost once it is passed as a pointer and the number given here is the one the
// entry carries.
KeyEntry CharEntry(const char *key, char *buffer, int capacity)
{
    KeyEntry e = E(key, Text, buffer, "%s");
    e.capacity = capacity;
    // Without this flag the same type code would have the buffer treated as a QString object,
    // since the variable is held as a void pointer.
    e.charBuffer = true;
    return e;
}
// An entry bound to the variable of an option-file key; its type follows
// the variable's width (integer keys of 16-bit variables are written alike).
KeyEntry Opt(const char *key, const char *group, const char *optionKey, const char *format,
             const char *unit = nullptr, const char *comment = nullptr)
{
    // The two files may use different names for one value: key is the text in the project file,
    // while group and optionKey find the variable in the option tables. For example "CoefConv_0"
    // in a project is "Coef0" of the group "Convolution". Changing the first name alters the
    // project format; the other two must match an existing option key.
    const SettingKey k = FindOptionKey(group, optionKey);
    int32_t type = Integer;
    void *variable = k.variable;
    // The type code decides how many bytes are read or written through the untyped pointer, so it
    // has to match the width of the variable. Int and Truncated variables share the Integer code,
    // a 16-bit variable needs Short, and a double needs Real.
    switch (k.kind) {
    case KeyKind::Int:
    case KeyKind::Truncated:
        type = Integer;
        break;
    case KeyKind::Short:
        type = Short;
        break;
    case KeyKind::Real:
        type = Real;
        break;
    default:
        // For a kind with no numeric form here the entry stays in the table, with its key text and
        // the Integer code, but is bound to no variable.
        variable = nullptr;
    }
    KeyEntry e = E(key, type, variable, format, unit, comment);
    // The range comes from the option key, so a number is held to the same limits whichever of the
    // two files it is read from. When the option key has none, the pointer is null and the
    // fallback described at KeyEntry::range applies.
    e.range = k.range;
    return e;
}

// Runs as the afterRead hook of the beam entry. A hook takes no arguments, so it reaches the beam
// through the global Projectile and has to check that pointer itself. It passes the beam's Z and N
// to the record whose fields SecTargetKeys also binds.
void SetDaughterRange()
{
    if (Projectile) ProductionMaterialSettings.ResetDaughterLimits(Projectile->Z, Projectile->N);
}

// The one section that is built alone in mode 1. Its variables are all global objects rather than
// fields of records made at run time, so none of these entries needs a null check.
std::vector<KeyEntry> GeneralKeys()
{
    // The capacity of BlockStructure is one more than the longest structure, 4095 + 1 = 4096, to
    // leave room for the terminating zero. NumberOfBlocks is held to 0..4095 by BlockCount, the
    // same bound, because each block has one letter in that text.
    return {TextEntry("File", CurrentProjectPath, 200),
            TextEntry("Date", ProjectDateText, 16),
            TextEntry("Time", ProjectTimeText, 16),
            TextEntry("Configuration", CurrentConfigurationName, 260),
            TextEntry("Optionsfile", CurrentOptionsFileName, 260),
            TextEntry("Title", ProjectTitle, 200),
            TextEntry("BlockStructure", BlockStructureText, LongestBlockStructure + 1),
            E(BlockCount, "NumberOfBlocks", Integer, &NumberOfBlocks, "%d")};
}

// Binds the beam and the setting fragment. The section can be built before either exists: the keys
// then remain in the list with null variables, and the tables are built again once the pointers
// change, since both are among the records compared in BindProjectKeyTables.
std::vector<KeyEntry> SettingsKeys()
{
    // Built apart from the list because the hook has to be set on the finished entry; E has no
    // parameter for it.
    KeyEntry azq = E("A,Z,Q", Nucleus, Projectile, nullptr, nullptr, "Mass ElementName Charge+ Beam");
    azq.afterRead = SetDaughterRange;
    // Where a field of the beam is bound, Projectile is tested first, as forming a member address
    // through a null pointer is undefined. Entries that take the whole object pass the pointer as
    // it is, and a null simply stays null. The Intensity entry takes the whole beam because its
    // number depends on the unit the beam is currently set to.
    return {
        azq,
        E("Energy", Real, Projectile ? &Projectile->energy : nullptr, "%.9f", "MeV/u"),
        E("Intensity", Intensity, Projectile, "%g", nullptr, "enA,pna,pps,kW"),
        E("RF frequency", Real, Projectile ? &Projectile->rfFrequency : nullptr, "%f", "MHz"),
        E("Bunch length", Real, Projectile ? &Projectile->bunchLength : nullptr, "%f", "ns"),
        E("Settings on A,Z", Fragment, SettingFragment, nullptr, nullptr, "Mass ElementName Charge+ Beam"),
        E("ReglageOnBeam", OnBeam, SettingFragment, nullptr, nullptr, "1-Yes, 0-No")};
}

// Collects four groups of values that share one order of six coordinates: x, x', y, y', length,
// momentum spread. Index 0 is x and index 5 is dp/p in the emittance, in the links and in the
// sigma vector, so the name lists below must keep this order.
std::vector<KeyEntry> OpticsBeamKeys()
{
    BEAM *b = BeamEmittance;
    // Gives the address of one component, or null when there is no beam object, so that an absent
    // BeamEmittance is never indexed. The axis offsets go through the same helper, though as
    // global objects they always have an address.
    auto at = [](BEAM *beam, int i) -> void * { return beam ? &(*beam)[i] : nullptr; };
    // The offsets are signed positions and angles, so they carry AxisOffsets explicitly, -1e6 to
    // 1e6. They use the first four coordinates only: index 0 is ShiftX and index 3 is AngleY.
    std::vector<KeyEntry> keys = {
        E("BX", Real, at(b, 0), "%f", "(+/-)mm", "one-half the horisontal beam extent (x)"),
        E("BT", Real, at(b, 1), "%f", "(+/-)mrad", "one-half the horisontal beam divergence(x')"),
        E("BY", Real, at(b, 2), "%f", "(+/-)mm", "one-half the vertical beam extent (y)"),
        E("BF", Real, at(b, 3), "%f", "(+/-)mrad", "one-half the vertical beam divergence (y')"),
        E("BL", Real, at(b, 4), "%f", "(+/-)mm"),
        E("BD", Real, at(b, 5), "%f", "(+/-)%", "one-half of the momentum spread (dp/p)"),
        E(AxisOffsets, "ShiftX", Real, at(&BeamAxisOffset, 0), "%f", "mm", "beam respect to the spectrometer axis"),
        E(AxisOffsets, "AngleX", Real, at(&BeamAxisOffset, 1), "%f", "mrad", "beam respect to the spectrometer axis"),
        E(AxisOffsets, "ShiftY", Real, at(&BeamAxisOffset, 2), "%f", "mm", "beam respect to the spectrometer axis"),
        E(AxisOffsets, "AngleY", Real, at(&BeamAxisOffset, 3), "%f", "mrad", "beam respect to the spectrometer axis"),
        E(Ranges::Degrees, "Scheme Angle", Real, SchemeSettings ? &SchemeSettings->SchemeAngle : nullptr, "%f",
          "degrees")};
    // These keys store the link of each coordinate as one raw word, so the number is a pattern of
    // 16 bits and not a quantity. LinkWords limits it to 0..65535, and the code Integer72 is the
    // integer form that is not trimmed.
    const char *shapes[] = {"ShapeX", "ShapeT", "ShapeY", "ShapeF", "ShapeL", "ShapeD"};
    for (int i = 0; i < 6; ++i)
        keys.push_back(E(LinkWords, shapes[i], Integer72, b ? &b->Links[i].Word : nullptr, "%d"));
    // Names and units are parallel lists, joined by the loop index: i = 1 gives "OptBeam_T" with
    // "(+/-)mrad" and component 1 of BeamSigmaVector. An entry added to one list must be added to
    // the other at the same place.
    const char *optics[] = {"OptBeam_X", "OptBeam_T", "OptBeam_Y", "OptBeam_F", "OptBeam_L", "OptBeam_D"};
    const char *units[] = {"(+/-)mm", "(+/-)mrad", "(+/-)mm", "(+/-)mrad", "(+/-)mm", "(+/-)%"};
    for (int i = 0; i < 6; ++i) keys.push_back(E(optics[i], Real, at(&BeamSigmaVector, i), "%f", units[i]));
    return keys;
}

// Mixes two sources. Values that the option file also stores go through Opt, and those found only
// in the options record are bound directly with a Switch range.
std::vector<KeyEntry> OptionsKeys()
{
    // The record is dereferenced without a test, so it must exist before the project-wide tables
    // are built in mode 0. MechanismKeys and FingerKeys rely on the same condition.
    OptionsRecordType &o = *OptionsRecord;
    // "Charge states" is a Choice: the entry points to a KeyChoice, not to a number. The pointers
    // in KeyChoices can change at run time, which is why CurrentBoundRecords compares them too.
    return {Opt("NP simple", "Distribution", "NPsimple", "%d", nullptr, "Number of points in distribution"),
            Opt("NP charge states", "Distribution", "NPcharge_states", "%d", nullptr,
                "Number of points in distribution"),
            Opt("NP wedge", "Distribution", "NPwedge", "%d", nullptr, "Number of points in distribution"),
            E("Charge states", Choice, KeyChoices[0]),
            E(Ranges::Switch, "CutEdgeEffect", Integer, &o.CutEdgeEffect, "%d", nullptr,
              "1-Yes. Default, 0-no - for extended configurations"),
            Opt("Prim.beam scatter", "Mechanism", "Scattering", "%d", nullptr, "0-without, 1-with"),
            E(Ranges::Switch, "Delta peak", Integer, &o.DeltaPeak, "%d", nullptr, "0-without, 1-with"),
            Opt("BrhoMeanMax", "Display", "BrhoMaxMean", "%d", nullptr, "0-Max, 1-Mean"),
            Opt("BrhoMeMaLeRi", "Display", "BrhoMaxMeanLeftRight", "%d", nullptr,
                "0-Max, 1-Mean, 2-Left, 3-Right /for fission/")};
}

// Describes the two materials of the target section, the target itself and the stripper, which the
// file calls "Degrader". Both are blocks, so a file read through these entries changes the live
// blocks directly.
std::vector<KeyEntry> TargetKeys()
{
    // The cast is not checked at run time: both globals must point to a BLOCK_Compound or be null.
    // A null pointer stays null through the cast.
    BLOCK_Compound *t = static_cast<BLOCK_Compound *>(TargetBlock);
    BLOCK_Compound *s = static_cast<BLOCK_Compound *>(StripperBlock);
    // The entries hold void pointers, and the code that uses them has to cast back to the very
    // type that was stored. Converting to Compound first gives the address of that base part,
    // which need not equal the address of the whole block. Passing t or s directly could therefore
    // make the material codes work at a wrong address.
    Compound *tm = t, *sm = s;
    static const char *const numbers[] = {"0", "1", "2", "3", "4"};
    std::vector<KeyEntry> keys;
    // All five entries have the same key text and the same variable; they differ just in the
    // format field, which carries the ingredient number as text instead of a printf format. The
    // key alone therefore does not tell which ingredient a line belongs to.
    for (int i = 0; i < 5; ++i)
        keys.push_back(E("Target contents", Ingredient, tm, numbers[i], nullptr, "Nomer,Z,Atoms,Mass"));
    keys.push_back(
        E("Target thickness", Thickness, tm, nullptr, nullptr, "State,Thickness,density,angle,SolidGas,.."));
    // The value is the index of a slot in the material, so its upper limit is SlotCount - 1 and
    // follows a change of the slot count by itself. The stripper has no such key.
    keys.push_back(E(IngredientSlots, "Target fusion compound", MainIngredient, tm));
    // This flag belongs to the block and not to its material, so it is bound through t, with a
    // null test because a field address is formed.
    keys.push_back(
        E(Ranges::Switch, "Targ use for Q-states", ChargeStateUse, t ? &t->ChargeStage : nullptr, "%d"));
    keys.push_back(E("Target Defect", ThicknessDefect, tm, nullptr, nullptr,
                     "[0] choice - % or micron at 0 degree,  [1]=value; "));
    // The same layout for the stripper, bound through sm. The key texts must differ from those of
    // the target since both materials share one section.
    for (int i = 0; i < 5; ++i)
        keys.push_back(E("Degrader contents", Ingredient, sm, numbers[i], nullptr, "Nomer,Z,Atoms,Mass"));
    keys.push_back(E("Degrader thickness", Thickness, sm, nullptr, nullptr,
                     "State,Thickness,density,angle,SolidGas,.."));
    keys.push_back(
        E(Ranges::Switch, "Degra use for Q-states", ChargeStateUse, s ? &s->ChargeStage : nullptr, "%d"));
    keys.push_back(E("Degrader Defect", ThicknessDefect, sm, nullptr, nullptr,
                     "[0] choice - % or micron at 0 degree,  [1]=value; "));
    keys.push_back(E("TargMixMolarMass", MolarMass, tm));
    keys.push_back(E("DegrMixMolarMass", MolarMass, sm));
    return keys;
}

// The largest table. Nearly all of its values are shared with the option file and come from
// several option groups, so an entry's group says where the variable is kept, not which section
// the key is written in.
std::vector<KeyEntry> MechanismKeys()
{
    OptionsRecordType &o = *OptionsRecord;
    // Three entries here, MassMethod, MassDataBase and Mass formula, have no variable. Each has a
    // type code of its own that tells which digit it is, and the digits read from a project are
    // kept in PendingMassMethod. CalcOther is a set of bits: with five mechanisms, its range would
    // end at (1 << 5) - 1 = 31, all bits set. The width in "%1d" is a minimum, so 12 is still
    // written as 12.
    return {
        Opt("Reaction", "Mechanism", "Reaction", "%1d", nullptr,
            "0 - fragm, 1 - fusion-resid, 2 - fusion-fission"),
        E(ReactionSets, "CalcOther", Integer, &ReactionSet, "%1d", nullptr, "calculate other reactions"),
        Opt("V calculation", "Velocity", "Method", "%1d", nullptr,
            "0 - constant, 1 - Borrel, 2 - Rami, 3-convolution, 4-two body reaction"),
        Opt("V_opt/Vbeam", "Velocity", "V0", "%.3f", nullptr, "default 1"),
        Opt("Velocity_exceed", "Velocity", "VelocityExceed", "%1d", nullptr,
            "0 - without, 1-with - two-body recations velocity corrections"),
        Opt("Binding Energy for Vf/Vp", "Velocity", "BindingEnergyVV0", "%.2f", "MeV",
            "Binding energy for Borrel's expression"),
        Opt("Shift for Vf/Vp calc", "Velocity", "ShiftVV0", "%.4f"),
        Opt("Prefragment_Rami", "Velocity", "RamiPrefragment", "%1d", nullptr, "1-Yes, 0-No"),
        Opt("Sigma0", "Momentum", "Sigma0", "%f", "MeV/c", "default 90"),
        Opt("SigmaD", "Momentum", "SigmaD", "%f", "MeV/c", "default 200"),
        Opt("SigmaM", "Momentum", "SigmaM", "%f", "MeV/c", "default 87"),
        Opt("Asymmetry", "Momentum", "Asymmetry", "%.3f", "%", "default 0"),
        Opt("Method v-sigma", "Momentum", "Method", "%1d", nullptr,
            "0 - Goldhaber, 1-Morrissey,2-Friedman,3-Convolution"),
        Opt("G_Surface", "Evaporation", "Gamma_Surface", "%.3f", "MeV/fm^2"),
        Opt("Symmetry around half_Ab", "Velocity", "Symmetry", "%1d", nullptr, "1 - yes, 0-no"),
        Opt("Pfaff pickup correction", "Velocity", "Pfaff", "%1d", nullptr, "1 - yes, 0-no"),
        Opt("ChargeExchangePfaff", "Velocity", "ChargeExchange_Pfaff", "%1d", nullptr,
            "1 - exclude, 0-forget"),
        E(Ranges::Switch, "Sigma corr 0", Integer, &o.sigma_corr[0], "%1d"),
        E(Ranges::Switch, "Sigma corr 1", Integer, &o.sigma_corr[1], "%1d"),
        Opt("Friedman mode", "Friedman", "Mode", "%1d", nullptr, "0-Qgg, 1-Surface, 2-Qgg+Surface"),
        Opt("Prefragment_Fri", "Friedman", "Apf", "%1d", nullptr, "1-Yes, 0-No"),
        Opt("Coulomb_Friedman", "Friedman", "Coulomb", "%1d", nullptr, "1-Yes, 0-No"),
        Opt("K_Morr", "Velocity", "K_Morr", "%f", "MeV/A", "E/A=8MeV/A default;"),
        Opt("K_MorHalf", "Velocity", "K_Morr_Half", "%f", "MeV/A", "E/A=8MeV/A default at Afrag=Aproj/2;"),
        E(Ranges::Switch, "AA_fast", Integer, &o.AA_fast, "%1d", nullptr, "1-Yes, 0-No"),
        Opt("MethodApf", "Evaporation", "MethodSearchApf", "%1d", nullptr,
            "Prefragment search method: 0-N/Z direction, 1 -  W*EPAX, 2 -  W*CSgeom,"),
        Opt("ExcitationApf", "Evaporation", "MethodExApf", "%1d", nullptr,
            "Excitation energy for APF search: 0 - dSurface, 1 - dA*Ex"),
        Opt("BarrierShape", "Fusion", "BarrierShape", "%1d", nullptr, "0-classical, 1-quantum mech."),
        Opt("H_omega", "Fusion", "H_omega", "%.3f", "MeV", "default 3"),
        Opt("Probabilty_CN", "Fusion", "P_CN", "%1d", nullptr, "0/1 use Prbabilty for CN formation"),
        Opt("UseVanishing", "Fusion", "UseVanishing", "%1d", nullptr, "1-Yes, 0-No"),
        Opt("VanishMode", "Fusion", "VanishMode", "%1d", nullptr, "0-Sierk, 1-Cohen"),
        Opt("NuclPotential", "Fusion", "Potential", "%1d", nullptr, "0-Bass, 1-WS"),
        Opt("WS_V0", "Fusion", "WS_V0", "%.3f", "MeV"),
        Opt("WS_R0", "Fusion", "WS_R0", "%.3f", "fm"),
        Opt("WS_a", "Fusion", "WS_a", "%.3f", "fm"),
        Opt("FusDiffuseness", "Fusion", "Diffuseness", "%.3f"),
        Opt("Width Coef", "Mechanism", "G_LeonD", "%f", nullptr,
            "default 1; for Leon's charge state distribution"),
        Opt("gZt Correction", "Mechanism", "G_LeonA", "%f", nullptr, "default 1;      Leon's C.S.D."),
        Opt("PowerCoefLeon", "Mechanism", "G_LeonP", "%f", nullptr, "default 0.477; Leon's C.S.D."),
        E("Cross section", Choice, KeyChoices[1], nullptr, nullptr, "fit/file"),
        Opt("Charge method", "Mechanism", "ChargeState", "%d", nullptr, "charge calculations method  0-5"),
        Opt("EPAX Cross Section", "Mechanism", "CrossSection", "%d", nullptr,
            "cross section calculations method 0-4"),
        Opt("SR Cross Section", "SecReactions", "CrossSectionSR", "%d", nullptr, "EPAX for SR  0-2"),
        Opt("Energy Loss", "Mechanism", "EnergyLoss", "%d", nullptr, "energy loss calculation method 0-3"),
        Opt("Anglular straggling", "Mechanism", "AngularStraggling", "%d", nullptr, "0-WAVO, 1-ATIMA"),
        Opt("StragglingCoef1", "Mechanism", "CoefStraggK1", "%.3f"),
        Opt("StragglingCoef2", "Mechanism", "CoefStraggK2", "%.3f"),
        Opt("Energy straggling", "Mechanism", "EnergyStraggling", "%d", nullptr, "0-WAVO, 1-ATIMA"),
        Opt("EnergyStragMethod", "Mechanism", "EnerStrag_method", "%d", nullptr, "0-integrate, 1-table"),
        Opt("EnergyStragShape", "Mechanism", "EnerStrag_shape", "%d", nullptr, "0-Gauss, 1-Landau-Vavilov"),
        Opt("EquilThickness", "Mechanism", "equil_thickness", "%d", nullptr, "0-Charge, 1-Global"),
        E("MassMethod", MassFormulaDigit, nullptr, "%d", nullptr, "0-DB+calcul, 1 + just calcul"),
        E("MassDataBase", MassBaseDigit, nullptr, "%d", nullptr, "0-A&W, 1-User ME"),
        E("Mass formula", MassVariantDigit, nullptr, "%d", nullptr, "0-LDM, 1-Myerer, 2: 1+corrections"),
        Opt("UseChargeForEnergy", "Mechanism", "UseChargeForEnergy", "%d", nullptr, "0-No, 1-Yes, 2-Auto"),
        Opt("EnergyValueAuto", "Mechanism", "EnergyValueForChargeAuto", "%.3f", nullptr,
            "default value 30 MeV/u"),
        Opt("EquilibriumMode", "Mechanism", "EquilibriumMode", "%d", nullptr, "0-Equil, 1-NonEquil"),
        Opt("UB_Global", "Mechanism", "UB_Global", "%.3f", nullptr, "default 70 MeV/u"),
        Opt("MinZ_Global", "Mechanism", "MinZ_Global", "%d", nullptr, "default Z>=29"),
        Opt("ChargeStateOptim", "Mechanism", "ChargeStateOptimimzation", "%d", nullptr, "0-No, 1-Yes"),
        Opt("ZmQ_AfterReactn", "Mechanism", "ZmQ_AfterReaction", "%d", nullptr, "default 0 (full stripped)"),
        Opt("EPAX_p_Norm", "Mechanism", "EPAX_p_Norm", "%.5g"),
        Opt("EPAX_p_Un", "Mechanism", "EPAX_p_Un", "%.5g"),
        Opt("EPAX_p_Up0", "Mechanism", "EPAX_p_Up0", "%.5g"),
        Opt("EPAX_p_Up1", "Mechanism", "EPAX_p_Up1", "%.5g"),
        Opt("EPAX_p_Up2", "Mechanism", "EPAX_p_Up2", "%.5g"),
        E(Ranges::Switch, "EPAX_p_H", Integer, &EPAX_p_H, "%d")};
}

// The section name and the option group are independent: these keys draw on the groups Fission,
// CoulombFission and FisCS_suppression. The key "OddEvenCorrections" also occurs in the
// fission_barrier section, bound to another variable, so a key is unique only together with its
// section.
std::vector<KeyEntry> FissionKeys()
{
    // The format decides how much of a double survives saving. With "%.4f" a value of 0.123456 is
    // written as 0.1235 and is read back as that, so a parameter that needs more digits needs a
    // longer format here.
    return {
        Opt("FisAngDistShape", "Fission", "FisAngDistShape", "%1d", nullptr, "0-isotropic; 1-anisotropic"),
        Opt("FisMomCutForAngDist", "Fission", "FisMomCutForAngDist", "%1d", nullptr,
            "0-dont use;  1-use just MatrixKinematics; 2-use for all; (default 2)"),
        Opt("OddEvenCorrections", "Fission", "FisOddEvenCorrections", "%1d", nullptr, "0-dont use;  1-use"),
        Opt("PostScissionEvaporation", "Fission", "FisPostScissionEvaporation", "%1d", nullptr,
            "0-dont use;  1-use"),
        Opt("DeexcitFunctionPoints", "CoulombFission", "FisDeexcitFunctionPoints", "%1d", nullptr,
            "0- average deexcitation energy;  1- 3 points; 2 - manually"),
        Opt("FisEXmanually", "CoulombFission", "FisEXmanually", "%.3f", nullptr,
            "Excitation energy manually"),
        Opt("FisCSmanually", "CoulombFission", "FisCSmanually", "%.5g", nullptr, "Cross section manually"),
        Opt("FisTXEmethod", "Fission", "FisTXEmethod", "%1d", nullptr, "0-from Edissipated, 1 from Q-value"),
        Opt("Fis_f", "Fission", "Fis_f", "%.5f", nullptr, "default 0.0045"),
        Opt("FisEXsigma", "Fission", "FisEXsigma", "%.4f", "MeV", "default 5.5"),
        Opt("FisCS_Global", "FisCS_suppression", "Global", "%.3e"),
        Opt("FisCS_TKE", "FisCS_suppression", "TKE", "%.3e"),
        Opt("FisBeta1", "Fission", "FisBeta1", "%.4f", nullptr, "deformation of light fragment"),
        Opt("FisBeta2", "Fission", "FisBeta2", "%.4f", nullptr, "deformation of heavy fragment"),
        Opt("FisTKE_d", "Fission", "FisTKE_d", "%.2f", "fm", "d-param in Wilkins formula"),
        Opt("FisBetaFit", "Fission", "FisBetaFit", "%1d", nullptr, "0-manual, 1-fit"),
        Opt("N0", "Fission", "N0", "%1d", nullptr, "default 82"),
        Opt("dU0", "Fission", "dU0", "%.4f", nullptr, "default -2.5"),
        Opt("C0", "Fission", "C0", "%.4f", nullptr, "default 1.4"),
        Opt("cpol0", "Fission", "cpol0", "%.4f", nullptr, "default 0.65"),
        Opt("width0", "Fission", "width0", "%.4f", nullptr, "default 0.63"),
        Opt("N1", "Fission", "N1", "%1d", nullptr, "default 90"),
        Opt("dU1", "Fission", "dU1", "%.4f", nullptr, "default -5.5"),
        Opt("C1", "Fission", "C1", "%.4f", nullptr, "default 0.16"),
        Opt("cpol1", "Fission", "cpol1", "%.4f", nullptr, "default 0.55"),
        Opt("width1", "Fission", "width1", "%.4f", nullptr, "default 0.97")};
}

// "%.3e" keeps four significant digits at any magnitude: 1.23456e-9 is written as 1.235e-09, while
// "%f" would write 0.000000 and lose the value.
std::vector<KeyEntry> ChargeSuppressionKeys()
{
    return {Opt("FragInd", "ChargeSuppression", "FragmentIndivid", "%.3e"),
            Opt("FragTotal", "ChargeSuppression", "FragmentTotal", "%.3e"),
            Opt("BeamInd", "ChargeSuppression", "BeamIndivid", "%.3e"),
            Opt("BeamTotal", "ChargeSuppression", "BeamTotal", "%.3e")};
}

// The coefficients and shifts are numbered 0 to 2 in both files, but under different names,
// "ShiftConv_1" here and "Shift1" in the option file. The pairs must stay matched, as a crossed
// index would still find a valid variable and go unnoticed.
std::vector<KeyEntry> ConvolutionKeys()
{
    return {Opt("Convolution mode", "Convolution", "Method", "%1d", nullptr,
                "0-Qgg, 1-Surface, 2-E* per Abraded nucleon"),
            Opt("SigmaConv", "Convolution", "SigmaConvol", "%f", "MeV/c", "default 90 for Convolution"),
            Opt("CoefConv_0", "Convolution", "Coef0", "%.4f"),
            Opt("CoefConv_1", "Convolution", "Coef1", "%.4f"),
            Opt("CoefConv_2", "Convolution", "Coef2", "%.4f"),
            Opt("ShiftConv_0", "Convolution", "Shift0", "%.4f"),
            Opt("ShiftConv_1", "Convolution", "Shift1", "%.4f"),
            Opt("ShiftConv_2", "Convolution", "Shift2", "%.4f")};
}

// Fixed parameters come first, then one switch for each decay channel. "EvapMethod" is the one
// fixed key taken from the group Excitation; the rest are from Evaporation.
std::vector<KeyEntry> EvaporationKeys()
{
    std::vector<KeyEntry> keys = {
        Opt("NP evaporation", "Evaporation", "NPevaporation", "%d", nullptr,
            "Number of points in distribution"),
        Opt("EvapMethod", "Excitation", "Method", "%d"),
        Opt("StateDensityMode", "Evaporation", "StateDensityMode", "%1d", nullptr, "0, 1+pairing, 2+shell"),
        Opt("EvapUnstableNuclei", "Evaporation", "TakeAccountUnstable", "%1d", nullptr,
            "0 - only stable,1 +unstable"),
        Opt("Tunnelling", "Evaporation", "Tunnelling", "%1d", nullptr, "1-Yes, 0-No"),
        Opt("AvoidUnboundCS", "Evaporation", "AvoidUnboundCS", "%1d", nullptr, "1-Yes, 0-No"),
        Opt("ProtectedChannels", "Evaporation", "ProtectedChannels", "%1d", nullptr, "1-Yes, 0-No"),
        Opt("R_Evaporation", "Evaporation", "R_Evaporation", "%.3f", "fm",
            "correction for the effective Coulomb barrier"),
        Opt("Mode_Apf_manual", "Evaporation", "Mode_manual", "%1d", nullptr, "1-manual, 0-auto"),
        Opt("Energy_in_T", "Evaporation", "Energy_in_T", "%.3f", nullptr, "default 2"),
        Opt("EvaporationVelocity", "Evaporation", "EvaporationVelocity", "%1d", nullptr,
            "0 - quality, 1 -fast"),
        Opt("DeltaOddEvenEvap", "Evaporation", "DeltaOddEven", "%.3f"),
        Opt("DeltaOddEvenFission", "Evaporation", "DeltaOddEvenFission", "%.3f"),
        Opt("BreakupTemperature250", "Evaporation", "BreakupTemperature250", "%.3f"),
        Opt("BreakupTemperature150", "Evaporation", "BreakupTemperature150", "%.3f"),
        Opt("BreakupTemperature050", "Evaporation", "BreakupTemperature050", "%.3f"),
        Opt("BreakupDiffuseness", "Evaporation", "BreakupDiffuseness", "%.3f"),
        Opt("DissipationKramers", "Evaporation", "DissipationKramers", "%1d", nullptr, "0 - no, 1 - use"),
        Opt("DissipationStepFunction", "Evaporation", "DissipationStepFunction", "%1d", nullptr,
            "0 - no, 1 - use"),
        Opt("DissipationBeta", "Evaporation", "DissipationBeta", "%.3f", nullptr, "default 2.0")};
    // Project file names of the channels, in the order of DecayChannelNames. The list has eleven
    // names, so DecayChannelCount must not exceed 11, or the loop would read past its end. If the
    // channels are reordered, these names must follow, or a switch would be saved under the name
    // of another channel.
    static const char *const names[] = {"mode_1n",  "mode_2n",     "mode_1p",   "mode_2p",
                                        "mode_a",   "mode_d",      "mode_t",    "mode_3he",
                                        "mode_fis", "mode_brk_up", "mode_gamma"};
    // The index joins the two lists: the project key comes from names and the option key from
    // DecayChannelNames, so i = 0 ties "mode_1n" to the first channel.
    for (int i = 0; i < DecayChannelCount; ++i)
        keys.push_back(Opt(names[i], "Evaporation", DecayChannelNames[i], "%1d", nullptr, "1-Yes, 0-No"));
    return keys;
}

// Like the other reaction-model sections, this one is built both for the whole project and for
// mode 2. An added key therefore appears in both lists without further work.
std::vector<KeyEntry> FissionBarrierKeys()
{
    return {Opt("FissionBarrierFactor", "FissionBarrier", "Factor", "%.3f"),
            Opt("FissionBarrierMode", "FissionBarrier", "Mode", "%1d", nullptr, "#0-4"),
            Opt("OddEvenCorrections", "FissionBarrier", "OddEven", "%1d", nullptr, "1-Yes, 0-No"),
            Opt("ShellCorrections", "FissionBarrier", "Shell", "%1d", nullptr, "1-Yes, 0-No"),
            Opt("FB_InOutMax", "FissionBarrier", "InOutMax", "%1d", nullptr, "#0-2 - in/out/max"),
            Opt("ModeForUser", "FissionBarrier", "ModeForUser", "%1d", nullptr, "#0-2"),
            Opt("NdeltaOddEven", "FissionBarrier", "DeltaOddEven_N", "%.3f"),
            Opt("ZdeltaOddEven", "FissionBarrier", "DeltaOddEven_Z", "%.3f")};
}

// "GeomAA_Correction" lives in the option group Evaporation and the other keys in Excitation.
// ThermaTimeCoef needs the exponent form: a value such as 2.1e-22 is written as 2.100e-22, where
// "%.6f" would give zero.
std::vector<KeyEntry> ExcitationEnergyKeys()
{
    return {Opt("GeomAA_Correction", "Evaporation", "GeomAA_Correction", "%1d", nullptr,
                "0 - don't use,1 - use -default"),
            Opt("Thermalization", "Excitation", "Thermalization", "%d", nullptr, "1-Yes, 0-No"),
            Opt("ThermaTimeCoef", "Excitation", "ThermaTimeCoef", "%.3e", nullptr, "2.1e-22 MeV *s/e(t)"),
            Opt("Friction", "Excitation", "Friction", "%1d", nullptr, "0 - off,1 - on"),
            Opt("Ev_A_SigmaCoef", "Excitation", "SigmaCoef_A", "%.3f"),
            Opt("G_FrictionCoef1", "Excitation", "FrictionCoef1", "%.3f"),
            Opt("G_FrictionCoef2", "Excitation", "FrictionCoef2", "%.3f"),
            Opt("G_FactorCoef1", "Excitation", "FactorCoef1", "%.3f"),
            Opt("G_FactorCoef2", "Excitation", "FactorCoef2", "%.3f"),
            Opt("DepthHole", "Excitation", "HoleDepth", "%.3f"),
            Opt("EnergyCoef_CB0", "Excitation", "EnergyCoef_CB0", "%.6f"),
            Opt("EnergyCoef_CB1", "Excitation", "EnergyCoef_CB1", "%.6f"),
            Opt("EnergyCoef_CB2", "Excitation", "EnergyCoef_CB2", "%.6f"),
            Opt("SigmaCoef_CB0", "Excitation", "SigmaCoef_CB0", "%.6f"),
            Opt("SigmaCoef_CB1", "Excitation", "SigmaCoef_CB1", "%.6f"),
            Opt("SigmaCoef_CB2", "Excitation", "SigmaCoef_CB2", "%.6f"),
            Opt("D_MeanTemp", "Excitation", "MeanTemperature", "%.6f"),
            Opt("AA_factor", "Excitation", "AA_factor", "%.6f"),
            Opt("ApplyLimitTemp", "Excitation", "Apply_LimTemp", "%d", nullptr, "1-Yes, 0-No")};
}

// "%3d" pads on the left to three places, so a mass of 50 is written as " 50". This does no harm
// on reading, because a value is trimmed at its start before it is converted.
std::vector<KeyEntry> EvapAutoKeys()
{
    return {Opt("tun_a0", "EvapAuto", "tunneling_Auto_a0", "%.5f"),
            Opt("tun_a1", "EvapAuto", "tunneling_Auto_a1", "%.5f"),
            Opt("tun_a2", "EvapAuto", "tunneling_Auto_a2", "%.5f"),
            Opt("A_Bound", "EvapAuto", "Auto_A_Bound", "%3d", nullptr, "mass"),
            Opt("A_Pairing", "EvapAuto", "Auto_A_Pairing", "%3d", nullptr, "mass")};
}

// Joins a start choice, a set of block names and the numbers of the plot settings in one section.
std::vector<KeyEntry> PlotKeys()
{
    using P = PlotDetectorSettings;
    // Taken as a reference without a test, so PlotOptions must exist before the mode 0 tables are
    // built.
    P &p = *PlotOptions;
    std::vector<KeyEntry> keys = {E("Start target", Choice, AcquisitionStartChoice)};
    // Maps each key text to its slot in the names array of the plot settings. The slot comes from
    // the named constant and not from the position in this list, so the lines can be reordered
    // freely. The texts must stay exact, including the two spaces in "Stop  of TOF", since they
    // are the keys in the file.
    const std::pair<const char *, int> names[] = {{"Start of TOF", P::TofStart},
                                                  {"Stop  of TOF", P::TofStop},
                                                  {"dE-detector-1st", P::DeDetector},
                                                  {"dE-detector-2nd", P::De2Detector},
                                                  {"TKE-detector", P::TkeDetector},
                                                  {"PlotBrho", P::BrhoPlotBlock},
                                                  {"PlotWedge", P::WedgePlotBlock},
                                                  {"X-detector", P::XDetector},
                                                  {"Y-detector", P::YDetector},
                                                  {"Tilting", P::RoTilting},
                                                  {"Stopper", P::RoStopper},
                                                  {"RO_Wedge", P::RoWedge},
                                                  {"ConditionBlock", P::ConditionBlock}};
    // The capacity of 5 allows four characters and the terminating zero. Each slot of names has to
    // be at least that long.
    for (const auto &n : names) keys.push_back(CharEntry(n.first, p.names[n.second], 5));
    // The exponent form keeps a small threshold from being rounded to zero: 1e-10 is written as
    // 1.000000e-10.
    keys.push_back(E("Plot threshold", Real, &p.Threshold2D, "%e", "pps", "minimal value for plot scale"));
    keys.push_back(E(Ranges::TofRfShifts, "Shift of TOF for RF", Real, &TofRfShift, "%f", "ns", "for dE-TOF plot with RF"));
    keys.push_back(E(Ranges::RfTriggerFractions, "Fraction of RF trigger", Integer, &p.RfTriggerFraction, "%d"));
    keys.push_back(E(Ranges::Switch, "UseCondition", Integer, &p.UseCondition, "%d"));
    // The entry takes the whole calibration record, as one line holds its kind, both coefficients
    // and the dimension. That is why no printf format is given.
    keys.push_back(E("TKE_calibration", Calibration, &TkeCalibration, nullptr, nullptr,
                     "Input PV(0) or CH(1), A, B, dimension"));
    return keys;
}

// Holds the settings of the user cross sections. The cross section rows are not entries of this
// table; they have the section "cross sections", which BuildProjectKeyTables adds without entries.
std::vector<KeyEntry> CsFileKeys()
{
    CrossSectionList *l = UserCrossSections;
    // The count is a separate global and is bound even when there is no list. The switches are
    // fields of the list and need the null test, whereas CSfilename takes the list itself, so a
    // null is passed on unchanged.
    return {E("UserDiffCS", DiffCSCount, &UserDiffCSCount, "%d", nullptr,
              "Number of User Diff CS saved in this file"),
            E(Ranges::Switch, "AppendOverwrite", Integer, l ? &l->AppendOverwrite : nullptr, "%d"),
            E(Ranges::Switch, "AttachedInside", Integer, l ? &l->AttachedInside : nullptr, "%d"),
            E(Ranges::Switch, "ShowCSinPlot", Integer, l ? &l->ShowCSinPlot : nullptr, "%d"),
            E(Ranges::Switch, "Chi2", Integer, l ? &l->Chi2 : nullptr, "%d"),
            E("CSfilename", CrossSectionFile, l, "%s")};
}

// Two general keys followed by the filter switches for fission and fragmentation.
std::vector<KeyEntry> SecReactionsKeys()
{
    std::vector<KeyEntry> keys = {Opt("NP sec.reactions", "SecReactions", "NPsecondary_reactions", "%d",
                                      nullptr, "Number of points in distribution"),
                                  Opt("Secondary reactions", "SecReactions", "SecondaryReactions", "%i",
                                      nullptr, "0/1 - use secondary reactions in calculations")};
    // These names are the same in the project and in the option file, so one list serves as both
    // the key and the option key. A name that differs between the files cannot go in here and
    // needs an Opt call of its own.
    static const char *const filterKeys[] = {
        "fiss_FilterUse0", "fiss_FilterUse1", "fiss_FilterUse2", "fiss_ellipse",
        "fiss_NdeltaTop",  "fiss_ZdeltaTop",  "fiss_NdeltaBot",  "fiss_ZdeltaBot",
        "frag_FilterUse0", "frag_FilterUse1", "frag_FilterUse2", "frag_ellipse",
        "frag_NdeltaTop",  "frag_ZdeltaTop",  "frag_NdeltaBot",  "frag_ZdeltaBot"};
    for (const char *key : filterKeys) keys.push_back(Opt(key, "SecReactions", key, "%i"));
    return keys;
}

// The class nuclei of the global abrasion-fission settings (unbound when
// the settings are not made yet).
std::vector<KeyEntry> AbrasionFissionKeys()
{
    // The keys shared with the option file are bound whether or not AbrasionFission exists, as
    // they are found through the option tables. Only the nuclei added below depend on that object.
    std::vector<KeyEntry> keys = {
        Opt("HML_show", "AbrasionFission", "HML", "%d", nullptr, "HML-bits"),
        Opt("BoundaryLow", "AbrasionFission", "Eboundary1", "%.3f", "MeV"),
        Opt("BoundaryHigh", "AbrasionFission", "Eboundary2", "%.3f", "MeV"),
        Opt("Velocity", "AbrasionFission", "Velocity", "%d", nullptr, "Calculat fissile nuclei speed")};
    // Each row belongs to one excitation class, low, middle and high, in the order of
    // classNucleus. The first text is the key of the nucleus, the second the key of its cross
    // section and energies.
    static const char *const nucleusKeys[3][2] = {
        {"LowEx_nucleus", "L_CS_Ex"}, {"MidEx_nucleus", "M_CS_Ex"}, {"HighEx_nucleus", "H_CS_Ex"}};
    for (int k = 0; k < 3; ++k) {
        // Each nucleus pointer is stored in the entries at this moment. CurrentBoundRecords lists
        // the three of them separately, so replacing one nucleus inside the same settings object
        // also causes a rebuild.
        AF_FissileNucleus *nucleus = AbrasionFission ? AbrasionFission->classNucleus[k] : nullptr;
        // One nucleus is bound twice with different static types. The code Nucleus works on a
        // Celement, so the pointer is converted to that base before its type is lost in the void
        // pointer, while FissileNucleus below gets the derived object. A null pointer remains null
        // in both.
        keys.push_back(E(nucleusKeys[k][0], Nucleus, static_cast<Celement *>(nucleus), nullptr, nullptr,
                         "Mass ElementName Charge+ Beam"));
        keys.push_back(E(nucleusKeys[k][1], FissileNucleus, nucleus, nullptr, nullptr, "mb, MeV, Mev"));
    }
    return keys;
}

// The names "threshold" and "start" are short and unspecific, and "threshold" is used again in
// sec_target for another variable, so these keys have meaning only within their section.
std::vector<KeyEntry> GammaDetectionKeys()
{
    // Refer_GperF uses "%.4g", four significant digits: 0.0123456 is written as 0.01235. With
    // "%.3f" it would shrink to 0.012.
    return {Opt("coef0", "GammaDetector", "coef0", "%.6f"),
            Opt("coef1", "GammaDetector", "coef1", "%.6f"),
            Opt("coef2", "GammaDetector", "coef2", "%.6f"),
            Opt("coef3", "GammaDetector", "coef3", "%.6f"),
            Opt("coef4", "GammaDetector", "coef4", "%.6f"),
            Opt("area", "GammaDetector", "area", "%.3f", "cm^2"),
            Opt("distance", "GammaDetector", "distance", "%.3f", "cm"),
            Opt("geom_eff", "GammaDetector", "geom_eff", "%.3f", "%"),
            Opt("mode", "GammaDetector", "mode", "%d", nullptr, "0-area,1-dist,2-geom"),
            Opt("threshold", "GammaDetector", "threshold", "%.2f", "keV"),
            Opt("start", "GammaDetector", "start", "%.3f", "mks"),
            Opt("gate", "GammaDetector", "gate", "%.3f", "mks"),
            Opt("Energy_cell", "GammaDetector", "EnergyCell", "%.2f", "keV"),
            Opt("Refer_GperF", "GammaDetector", "GammaPerFragment", "%.4g", "g/f"),
            Opt("UseGeom", "GammaDetector", "UseGeom", "%d", nullptr, "yes-1, no-0"),
            Opt("UseEnergy", "GammaDetector", "UseEnergy", "%d", nullptr, "yes-1, no-0")};
}

std::vector<KeyEntry> SecTargetKeys()
{
    // This record is a global object, not one made at run time, so its address is fixed and
    // CurrentBoundRecords has no slot for it.
    ProductionMaterialRecord &p = ProductionMaterialSettings;
    // The first four values are shared with the option file. The limits that follow are bound
    // directly and stored in projects, and the same record is updated by SetDaughterRange after
    // the beam line is read.
    return {Opt("NP2", "SecTarget", "NPforST", "%d", nullptr, "Dimension"),
            Opt("tertiary", "SecTarget", "tertiary", "%d", nullptr, "yes-1, no-0"),
            Opt("method", "SecTarget", "method", "%d", nullptr, "0-distribution, 1-gauss, 2-d4"),
            Opt("threshold", "SecTarget", "threshold", "%.4g"),
            // The parents' and daughters' Z and N: the chart's numbers, as the
            // secondary-target window takes them from its corner nuclei.
            E(Ranges::NucleonCount, "Pr_z0", Integer, &p.Pr_z0, "%d"),
            E(Ranges::NucleonCount, "Pr_z1", Integer, &p.Pr_z1, "%d"),
            E(Ranges::NucleonCount, "Pr_n0", Integer, &p.Pr_n0, "%d"),
            E(Ranges::NucleonCount, "Pr_n1", Integer, &p.Pr_n1, "%d"),
            E(Ranges::NucleonCount, "Dr_z0", Integer, &p.Dr_z0, "%d"),
            E(Ranges::NucleonCount, "Dr_z1", Integer, &p.Dr_z1, "%d"),
            E(Ranges::NucleonCount, "Dr_n0", Integer, &p.Dr_n0, "%d"),
            E(Ranges::NucleonCount, "Dr_n1", Integer, &p.Dr_n1, "%d")};
}

// Binds the two corner nuclei of the earlier area. Both may be null, and both are among the
// compared records, so creating them later leads to new tables. The key text "Lowerst" is part of
// the file format and has to stay letter for letter.
std::vector<KeyEntry> PreviousKeys()
{
    return {E("Lowerst", Nucleus, PreviousAreaLowest, nullptr, nullptr, "Mass ElementName Charge+ Beam"),
            E("Highest", Nucleus, PreviousAreaHighest, nullptr, nullptr, "Mass ElementName Charge+ Beam")};
}

// Suppression is written with "%e", as its default of 1e12 suits the exponent form: 1.000000e+12.
// Both numbers carry their own range.
std::vector<KeyEntry> FingerKeys()
{
    OptionsRecordType &o = *OptionsRecord;
    return {E(Ranges::FingerDiffuseness, "Diffuseness", Real, &o.FingerDiffuseness, "%.4f", nullptr,
              "default 0.01"),
            E(Ranges::FingerSuppression, "Suppression", Real, &o.FingerSuppression, "%e", nullptr,
              "default 1e12")};
}

// Combines selections, options shared with the option file, and the gates. The names come from
// local arrays, but the entries keep pointers to string literals, which live as long as the
// program, so nothing dangles after the return.
std::vector<KeyEntry> McOptionsKeys()
{
    std::vector<KeyEntry> keys;
    // Parallel to McSelectionSettings and McSelectionRanges: "dVEL_X" at index 4 is bound to
    // element 4 and limited to 0..McSelectionBounds[4].
    const char *selections[] = {"dXsel", "dYsel", "dAZQ_X", "dAZQ_Y", "dVEL_X", "dVEL_Y", "dIso_mode"};
    for (int i = 0; i < 7; ++i)
        keys.push_back(E(McSelectionRanges[i], selections[i], Integer, &McSelectionSettings[i], "%d"));
    // The first text is the project key, the second the option key. Most pairs are equal, but some
    // differ, such as "MCresolution" and "resolution", so both must be given.
    const std::pair<const char *, const char *> options[] = {{"strag_ang", "strag_ang"},
                                                             {"strag_ene", "strag_ene"},
                                                             {"strag_lat", "strag_lat"},
                                                             {"MCresolution", "resolution"},
                                                             {"XYresolution", "XYresolution"},
                                                             {"defect", "defect"},
                                                             {"charge", "charge"},
                                                             {"loss_reaction", "loss_reaction"},
                                                             {"reaction_ang", "reaction_ang"},
                                                             {"reaction_mom", "reaction_mom"},
                                                             {"HighOrder", "HighOrder"},
                                                             {"CS_use", "CS_use"},
                                                             {"envelope_show", "Envelope_show"},
                                                             {"use_bore", "Use_bore"},
                                                             {"use_ang_acc", "ang_acceptance"},
                                                             {"XY_orientation", "XY_orientation"},
                                                             {"outside_cikl", "outside_cikl"},
                                                             {"MC_outside_sigma", "outside_sigma"},
                                                             {"dP_option", "dp_selection"},
                                                             {"Radialsign", "MC_RadialSign"}};
    for (const auto &o : options) keys.push_back(Opt(o.first, "MC_options", o.second, "%d"));
    keys.push_back(Opt("AZQ_Xsigma", "MC_options", "AZQ_Xsigma", "%.4f"));
    keys.push_back(Opt("AZQ_Ysigma", "MC_options", "AZQ_Ysigma", "%.4f"));
    // Four names here and four in the components list below, so MCgateCount must not exceed 4. A
    // larger count needs more names in both lists first.
    const char *gates[] = {"G1_gate", "G2_gate", "G3_gate", "G4_gate"};
    for (int i = 0; i < MCgateCount; ++i)
        keys.push_back(E(gates[i], McGate, MCgates ? &MCgates[i] : nullptr));
    const char *components[] = {"G1_component", "G2_component", "G3_component", "G4_component"};
    // Each gate takes two keys, one for the gate and one for its location, which lies inside the
    // same gate object. MCgates is tested before the element is addressed. The explanatory comment
    // is attached to the first line only, to avoid repeating it for each gate.
    for (int i = 0; i < MCgateCount; ++i)
        keys.push_back(E(components[i], McGateComponent, MCgates ? &MCgates[i].location : nullptr, nullptr, nullptr,
                         i == 0 ? "mode,RF_TOF,BP,TOFstart,TOFstop" : nullptr));
    return keys;
}

std::vector<KeyEntry> LevmarFitKeys()
{
    // The option group's keys: the same variables and ranges.
    std::vector<KeyEntry> keys = {Opt("Niter", "Levmar", "Niter", "%d", nullptr, "# iterations"),
                                  Opt("UseBounds", "Levmar", "Bounds", "%d", nullptr, "yes-1, no-0"),
                                  Opt("Example", "Levmar", "Example", "%d", nullptr, "0-15")};
    // Key and option key are the same text. The exponent form keeps very small tolerances, for
    // instance 1e-15 as 1.000e-15.
    for (const char *opt : {"opt0", "opt1", "opt2", "opt3", "opt4"}) keys.push_back(Opt(opt, "Levmar", opt, "%.3e"));
    return keys;
}

// Appends a section, so the order of the calls is the order of the list and fixes each section's
// index. The entries are taken by value and moved, which avoids a second copy of the larger
// tables.
void Add(const char *name, int role, std::vector<KeyEntry> entries)
{
    KeySections.push_back({QString::fromLatin1(name), role, std::move(entries)});
}

// Fills KeySections from the current state of the live objects. It always builds anew; the
// decision whether that is necessary is made in BindProjectKeyTables, which should be the way in.
void BuildProjectKeyTables(int mode)
{
    // The object needs a name to last until the function returns. An unnamed temporary would be
    // destroyed at the end of this statement, before the first key is looked up.
    const OptionKeyLookups lookups; // many keys of few option groups
    // Add only appends, so sections left from an earlier binding, including any of single blocks,
    // would stay in front of the new ones without this.
    KeySections.clear();
    if (mode == 1) {
        Add("general", 1, GeneralKeys());
        return;
    }
    // The same functions serve the full list below, so both modes describe identical keys. There
    // these six sections are not adjacent, since others stand between them.
    if (mode == 2) {
        Add("fission", 0, FissionKeys());
        Add("evaporation", 0, EvaporationKeys());
        Add("fission_barrier", 0, FissionBarrierKeys());
        Add("excitation_energy", 0, ExcitationEnergyKeys());
        Add("evapauto", 0, EvapAutoKeys());
        Add("abrasion_fission", 0, AbrasionFissionKeys());
        return;
    }
    // Any mode other than 1 and 2 arrives here. Of these sections only "general" and "OpticsBeam"
    // have role 1 and so also belong to configuration files; the rest are for projects alone.
    Add("general", 1, GeneralKeys());
    Add("settings", 0, SettingsKeys());
    Add("OpticsBeam", 1, OpticsBeamKeys());
    Add("options", 0, OptionsKeys());
    Add("target", 0, TargetKeys());
    Add("mechanism", 0, MechanismKeys());
    Add("fission", 0, FissionKeys());
    Add("charge_suppression", 0, ChargeSuppressionKeys());
    Add("convolution", 0, ConvolutionKeys());
    Add("evaporation", 0, EvaporationKeys());
    Add("fission_barrier", 0, FissionBarrierKeys());
    Add("excitation_energy", 0, ExcitationEnergyKeys());
    Add("evapauto", 0, EvapAutoKeys());
    Add("plot", 0, PlotKeys());
    Add("cs_file", 0, CsFileKeys());
    Add("sec_reactions", 0, SecReactionsKeys());
    Add("abrasion_fission", 0, AbrasionFissionKeys());
    Add("gamma_detection", 0, GammaDetectionKeys());
    Add("sec_target", 0, SecTargetKeys());
    // Taken before the section is added, so the current size is the index it will get: 19 sections
    // precede it, giving 19. A section inserted above shifts the index by itself, but this line
    // must stay directly in front of the call it refers to.
    CrossSectionsSectionIndex = int(KeySections.size());
    // Has no key entries. The section is listed to hold its place in the order, and is found by
    // the index just stored.
    Add("cross sections", 0, {});
    Add("previous", 0, PreviousKeys());
    Add("finger", 0, FingerKeys());
    Add("MC_options", 0, McOptionsKeys());
    Add("Levmar_fit", 0, LevmarFitKeys());
}
// Every record created at run time that an entry of the project-wide tables
// points into (the option groups' tables included); the other entries point
// at variables of static storage. While these stay the same, the tables
// built before still hold.
using BoundRecords = std::array<const void *, 20 + KeyChoiceCount>;
// Takes a snapshot of addresses, not of contents. The entries read and write through pointers, so
// a changed value needs no new tables, but a replaced object does. A record that a new entry
// points into must be added here, or the kept tables would go on pointing to the old object.
BoundRecords CurrentBoundRecords()
{
    const AbrasionFissionSettings *af = AbrasionFission;
    // These are the 20 fixed slots. Adding one means raising the 20 in BoundRecords and in the
    // loop below as well; otherwise the first KeyChoices pointer would overwrite the new slot. The
    // class nuclei are read through af only if it exists.
    BoundRecords r = {OptionsRecord,
                      ResolutionSettings,
                      PlotOptions,
                      SchemeSettings,
                      UserCrossSections,
                      DataFitSettings,
                      TargetWedgeSettings,
                      CurrentRayFileSettings,
                      Projectile,
                      SettingFragment,
                      BeamEmittance,
                      TargetBlock,
                      StripperBlock,
                      af,
                      af ? af->classNucleus[0] : nullptr,
                      af ? af->classNucleus[1] : nullptr,
                      af ? af->classNucleus[2] : nullptr,
                      MCgates,
                      PreviousAreaLowest,
                      PreviousAreaHighest};
    // The choices follow the fixed records, so KeyChoices[0] goes to slot 20 and the last one
    // fills the end of the array.
    for (int i = 0; i < KeyChoiceCount; ++i) r[size_t(20 + i)] = KeyChoices[i];
    return r;
}

// The tables of each mode as last built, with the records they point into.
struct BuiltProjectTables
{
    // Needed besides the records: these start as null pointers, and without the flag a first call
    // made while every record is still null would match them and deliver an empty list.
    bool built = false;
    BoundRecords records{};
    // A copy of its own, so that clearing or extending KeySections does not touch it. Both copies
    // hold pointers to the same variables.
    std::vector<KeySection> sections;
    int crossSections = -1; // CrossSectionsSectionIndex of the project-wide list
};
// Indexed by mode, so switching between the full list, "general" and the reaction-model sections
// does not throw away the tables of the others.
BuiltProjectTables Built[3];
} // namespace

// Makes KeySections describe the live objects for the given mode. It compares the present
// addresses with those of the last build and either builds again or copies the kept tables. In
// both cases the previous content of the list is replaced, so sections of blocks have to be added
// after this call.
void BindProjectKeyTables(int mode)
{
    // The list is about to be replaced, so an index into the old one would no longer refer to the
    // same section.
    CurrentKeySection = -1;
    // Unknown modes share slot 0, just as BuildProjectKeyTables treats them as a request for the
    // full list. The two tests must agree, or a list would be kept under the wrong mode.
    BuiltProjectTables &kept = Built[mode == 1 || mode == 2 ? mode : 0];
    const BoundRecords records = CurrentBoundRecords();
    // One differing address is enough to rebuild the whole list. The kept pointers might refer to
    // objects that no longer exist, so they must not be used in that case.
    if (!kept.built || kept.records != records) {
        BuildProjectKeyTables(mode);
        // The build writes straight into KeySections, so the result is copied out for later calls
        // while the list itself is ready for the caller.
        kept.sections = KeySections;
        kept.crossSections = CrossSectionsSectionIndex;
        kept.records = records;
        kept.built = true;
    } else {
        // A copy and not a move, because the kept tables must remain complete for the next call
        // with this mode.
        KeySections = kept.sections;
    }
    // The section exists in the full list only, so the index is set for that list alone. After a
    // reuse the build has not run, and the global may have been changed in the meantime; the kept
    // value puts it right again.
    if (mode != 1 && mode != 2) CrossSectionsSectionIndex = kept.crossSections;
}

// Empties the working list when a file is done. The tables in Built are left alone, so the next
// binding is a plain copy if no record has moved. Pointers or references to sections and entries
// of the list are invalid afterwards.
void ReleaseKeySections()
{
    KeySections.clear();
    CurrentKeySection = -1;
}
