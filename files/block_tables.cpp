// Key tables of the block sections of project and configuration files,
// bound anew for each block to the block and the objects it owns.
#include "files/project_keys.h"
#include "files/setting_ranges.h"
#include "files/value_checks.h"
#include "optics/block.h"
#include "optics/block_buncher.h"
#include "optics/block_delay.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_ed.h"
#include "optics/block_gfs.h"
#include "optics/block_kicker.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/block_sol.h"
#include "optics/block_wedge.h"
#include "optics/block_wien.h"

#include <QByteArray>

namespace {
using namespace KeyType;

// Makes an entry that sets no range: file names, lines of several values such as a slit pair, and
// a few single numbers such as Length. The variable travels as void *, so the compiler cannot
// check it against the key type: Integer given for a double would compile and then treat part of
// the double as a whole number.
KeyEntry E(const char *key, int32_t type, void *variable, const char *format = nullptr,
           const char *unit = nullptr, const char *comment = nullptr)
{
    return MakeKeyEntry(key, type, variable, format, unit, comment);
}
// An entry whose number lies in range: every number of a block has its
// physical range, and a value outside it is refused where it is read.
KeyEntry E(const NumberRange &range, const char *key, int32_t type, void *variable,
           const char *format = nullptr, const char *unit = nullptr, const char *comment = nullptr)
{
    KeyEntry e = MakeKeyEntry(key, type, variable, format, unit, comment);
    // The entry keeps the address of the range, not a copy, so the range must outlive the table.
    // Pass a named constant such as AcceptanceRange; a NumberRange written directly in the call
    // would be gone before the entry is used.
    e.range = &range;
    return e;
}
// High-order lines of a block; acceptances (mrad); the places a kicker tunes
// on; polynomial orders of a wedge; drift sub-types; fit constraints and
// second-order codes; a solenoid's direction.
const NumberRange HighOrderLines{0, 100000}, AcceptanceRange{0, 1e4}, KickerPositions{0, 5},
    PolynomialOrders{0, 4}, DriftModes{0, 4}, FitConstraints{0, BLOCK_Fit::SecondOrderConstraint},
    SecondOrderCodes{0, 9999},
    Directions{-1, 1};
// The mass numbers that bound the efficiency regions of a delay block: the
// three digits of the window's cells (the third region's, 500 by default,
// is never consulted).
const NumberRange RegionBoundaries{0, 999};
// A solenoid's field (T), as strong as a coil is set.
const NumberRange CoilFields{-o_solenoid::MostField, o_solenoid::MostField};

// The block as an optical one, or null. The downcast is unchecked, so IsOptical must be asked
// first; callers use the null to give an entry no variable or to leave out the optics sections.
BLOCK_Optic *AsOptic(BLOCK *b)
{
    return b->IsOptical() ? static_cast<BLOCK_Optic *>(b) : nullptr;
}

// Builds the full list of 17 entries in a fixed order and keeps the first count of them. A count
// of 3 ends with Length, 11 with S-fitting, 15 with the four quadrupole counts, and 17 adds ZmQ
// and the calibration file. The count therefore selects by position: a key inserted in the middle
// shifts these limits, and the counts in BindBlockKeyTables must move with it.
std::vector<KeyEntry> GeneralKeys(BLOCK *b, int count, bool quads)
{
    BLOCK_Optic *o = AsOptic(b);
    // The whole list is built even for a block that is not optical, so members of o are reached
    // only behind a test of o, and their entries get a null variable otherwise. The quadrupole
    // entries also need quads; the caller sets it whenever its count reaches them.
    std::vector<KeyEntry> keys = {
        E("Name", BlockName, b, nullptr, nullptr, "Name of Block, Constant name 1/0"),
        E(Ranges::Switch, "Available", Available, b, "%d", nullptr, "Use 1/0"),
        // A dipole of no length bends nothing.
        b->kind == BLOCK::Dipole
            ? E(Ranges::PositiveLength, "Length", BlockLength, b, "%f", "m", "Length block for optical blocks")
            : E("Length", BlockLength, b, "%f", "m", "Length block for optical blocks"),
        E(Ranges::Switch, "SE_method", SectionMethod, o ? b : nullptr, "%d", nullptr,
          "0: S-block, 1: E-block"),
        E(Ranges::Switch, "SecondOrder", SecondOrder, o ? b : nullptr, "%d", nullptr, "Exist - 1, Non - 0"),
        E(HighOrderLines, "ThirdOrder", HighOrderCount, o ? b : nullptr, "%d", nullptr, "Number of lines"),
        E("VEZI file", MatrixFile, o ? b : nullptr, "%s"),
        E(Ranges::OneOf3, "CalculateAuto", Integer, o ? &o->UpdateMode : nullptr, "%d", nullptr,
          "0/1/2  nothing, keep_matrix, keep_field"),
        E(Ranges::Switch, "RemotePermission", Integer, o ? &o->RemotePermission : nullptr, "%d", nullptr,
          "0/1 -  no/yes"),
        E("B-fitting", FieldFit, o ? &o->FieldFit : nullptr, nullptr, nullptr, "B-field: Use, Gate, Bounds"),
        E("S-fitting", FieldFit, o ? &o->SecondFit : nullptr, nullptr, nullptr, "S-field: Use, Gate, Bounds"),
        E(Ranges::SmallCount, "Before_Quad", Integer, quads && o ? &o->QuadsBefore : nullptr, "%d", nullptr,
          "number of quadrupoles before optic device"),
        E(Ranges::SmallCount, "After_Quad", Integer, quads && o ? &o->QuadsAfter : nullptr, "%d", nullptr,
          "number of quadrupoles after  optic device"),
        E(Ranges::SmallCount, "QB_DontDraw", Integer, quads && o ? &o->QuadsBeforeHidden : nullptr, "%d"),
        E(Ranges::SmallCount, "QA_DontDraw", Integer, quads && o ? &o->QuadsAfterHidden : nullptr, "%d"),
        E(Ranges::NucleonCount, "ZmQ", ChargeZmQ, &b->electrons, "%d", nullptr,
          " Z - Q  = charge state settings"),
        E("Calibration file", CalibrationFile, o ? b : nullptr, "%s")};
    // Cuts the tail. The count must not exceed 17, since resize would then append blank entries
    // instead of cutting.
    keys.resize(size_t(count));
    return keys;
}

// Builds 11 entries for a material and keeps the first count. A count of 8 ends with MixMolarMass,
// 9 adds the charge-state switch, and 11 adds both resolution lines. chargeStage may be null only
// when the count is 8 or less, because the ninth entry is the one bound to it.
std::vector<KeyEntry> CompoundKeys(Compound *m, int32_t *chargeStage, int count)
{
    // These texts go into the format argument of the ingredient entries and carry the ingredient's
    // index, not a printf format. The five entries share the variable m, so besides the key this
    // index is what tells them apart: contents1 goes with "0", contents5 with "4".
    static const char *const numbers[] = {"0", "1", "2", "3", "4"};
    static const char *const keys5[] = {"contents1", "contents2", "contents3", "contents4", "contents5"};
    std::vector<KeyEntry> keys;
    for (int i = 0; i < 5; ++i)
        keys.push_back(E(keys5[i], Ingredient, m, numbers[i], nullptr, "Nomer,Z,Atoms,Mass"));
    keys.push_back(
        E("thickness", Thickness, m, nullptr, nullptr, "State,Thickness,density,angle,SolidGas,.."));
    keys.push_back(E("Defect", ThicknessDefect, m, nullptr, nullptr,
                     "[0] choice - % or micron at 0 degree,  [1]=value; "));
    keys.push_back(E("MixMolarMass", MolarMass, m));
    keys.push_back(
        E(Ranges::Switch, "Use for Q-states", ChargeStateUse, chargeStage, "%d", nullptr, "Use 1/0"));
    keys.push_back(
        E("ResolutionE", EnergyResolution, m, nullptr, nullptr, "[0] choice - % or MeV,  [1]=value; "));
    keys.push_back(E("Resolution2", Resolutions, m, nullptr, "ns,mm,mm", "Time&X&Y space"));
    // As in GeneralKeys, the count works by position, so a new key belongs at the end unless the
    // counts passed by the caller are changed too.
    keys.resize(size_t(count));
    return keys;
}

// The action and size keys of a direction are bound to the same Slits object; the key type decides
// which part a line holds. SlitSwitches stands for the three switches and SlitPair for the joint
// flag with the two positions and their limits, so both lines are needed to describe one pair.
std::vector<KeyEntry> SlitKeys(BLOCK *b)
{
    return {
        E(Ranges::Switch, "SlitsShape", Integer, &b->ApertureShape.SlitsShape, "%d", nullptr,
          "0-slits, 1-ellipse"),
        E(Ranges::Switch, "ApertureShape", Integer, &b->ApertureShape.ApertureShape, "%d", nullptr,
          "0-slits, 1-ellipse"),
        E("X_action", SlitSwitches, &b->ApertureX.Slits, nullptr, nullptr, "Use 1/0, Show 1/0, UseApp 1/0"),
        E("X_size", SlitPair, &b->ApertureX.Slits, nullptr, nullptr, "joint,Left,L-limit,Right,R-limit"),
        E("Y_action", SlitSwitches, &b->ApertureY.Slits, nullptr, nullptr, "Use 1/0, Show 1/0, UseApp 1/0"),
        E("Y_size", SlitPair, &b->ApertureY.Slits, nullptr, nullptr, "joint,Bottom,B-limit,Top,T-limit")};
}

// Row keys keep their text for the life of the program.
const char *RowKey(int i, int j)
{
    // The entries take the key as a bare pointer, so the text must stay where it is: a static
    // array gives each key a fixed home, filled at its first use and not changed afterwards. Index
    // i = 0 stands for the first-order matrix and gives "row3" for j = 3; i = 2 with j = 3 gives
    // "row23". Both indices must stay within 0 to 6.
    static QByteArray texts[7][7];
    QByteArray &t = texts[i][j];
    if (t.isEmpty())
        t = i == 0 ? QByteArray("row") + QByteArray::number(j)
                   : QByteArray("row") + QByteArray::number(i) + QByteArray::number(j);
    return t.constData();
}

// One entry for each of the six rows of the block's own first-order matrix. Keys count from 1 and
// rows from 0, so row1 is bound to Elements[0]. Without allocated elements the entries remain,
// with a null variable. The row addresses are taken now, so the table must be bound again if the
// matrix is allocated anew.
std::vector<KeyEntry> OpticsKeys(BlockMatrixFeature &m)
{
    std::vector<KeyEntry> keys;
    for (int j = 1; j <= 6; ++j)
        keys.push_back(E(RowKey(0, j), MatrixRow, m.Own.Elements ? m.Own.Elements[j - 1] : nullptr));
    return keys;
}
// Makes 36 entries, six matrices of six rows. The first digit of the key picks the matrix and the
// second its row: row23 is bound to OwnSecond[1].Elements[2]. Allocation is tested for each matrix
// separately, so one that is absent gives null variables without affecting the others.
std::vector<KeyEntry> Optics2Keys(BlockMatrixFeature &m)
{
    std::vector<KeyEntry> keys;
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            keys.push_back(E(RowKey(i, j), MatrixRow,
                             m.OwnSecond[i - 1].Elements ? m.OwnSecond[i - 1].Elements[j - 1] : nullptr));
    return keys;
}

// b and o are the same block seen through two types: the apertures belong to BLOCK, the acceptance
// shape to BLOCK_Optic. o is used without a test, so call this for optical blocks only. The use
// flags are bound as Switch8 and the shape as Integer; each type has to fit its member's width.
std::vector<KeyEntry> AcceptanceKeys(BLOCK *b, BLOCK_Optic *o)
{
    return {
        E(Ranges::Switch, "X-Use", Switch8, &b->ApertureX.AcceptanceOn, "%d", nullptr, "Use 1/0"),
        E(AcceptanceRange, "X-Value", Real, &b->ApertureX.Acceptance, "%f", "mrad", "acceptance"),
        E(Ranges::Switch, "Y-Use", Switch8, &b->ApertureY.AcceptanceOn, "%d", nullptr, "Use 1/0"),
        E(AcceptanceRange, "Y-Value", Real, &b->ApertureY.Acceptance, "%f", "mrad", "acceptance"),
        E(Ranges::Switch, "Shape", Integer, &o->AcceptanceShape, "%d", nullptr, "0 - rectangle, 1- ellipse")};
}

// The position in Calibrations is the meaning of the record: 0 is TOF, 1 dE, 2 X and 3 Y.
// Reordering the array without these entries would exchange calibrations between quantities.
std::vector<KeyEntry> CalibrationKeys(BLOCK_M *m)
{
    const char *c = "Input PV(0) or CH(1), A, B, dimension";
    return {E("TOF", Calibration, &m->Calibrations[0], nullptr, nullptr, c),
            E("dE", Calibration, &m->Calibrations[1], nullptr, nullptr, c),
            E("X", Calibration, &m->Calibrations[2], nullptr, nullptr, c),
            E("Y", Calibration, &m->Calibrations[3], nullptr, nullptr, c)};
}

// The cast to BLOCK * must be made before the pointer becomes void *, because the Rigidity type is
// handed a BLOCK * here and in GfsKeys. With several base classes a derived pointer may hold a
// different address, and void * keeps nothing to correct it by.
std::vector<KeyEntry> DipoleKeys(BLOCK_D *d)
{
    return {E(Ranges::Rigidity, "Brho", Rigidity, static_cast<BLOCK *>(d), "%.5f", "Tm", "magnetic rigidity"),
            E(Ranges::Degrees, "Angle", Real, &d->Angle, "%.5f", "degrees"),
            E(Ranges::PositiveLength, "Radius", Real, &d->Radius, "%.5f", "m")};
}

// The two field indices are written with %.4g, four significant digits, so 0.000123456 becomes
// 0.0001235. The other real values get four decimals. Entrance and exit have their own curvature,
// angle and fringe-field switch, so one edge can be set without the other.
std::vector<KeyEntry> DipoleTransportKeys(BLOCK_D *d)
{
    return {
        E(Ranges::Coefficient, "Code4_N", Real, &d->FieldIndex, "%.4g", nullptr, "default 0. code 4. n"),
        E(Ranges::Coefficient, "Code4_B", Real, &d->SecondIndex, "%.4g", nullptr, "default 0. code 4. b"),
        E(Ranges::Switch, "Calculate2Order", Integer, &d->SecondOrderOn, "%d", nullptr, "Use 1/0"),
        E(Ranges::Length, "GapVert", Real, &d->HalfGap, "%.4f", "cm", "code 16.5"),
        E(Ranges::Coefficient, "K1", Real, &d->K1, "%.4f", nullptr, "code 16.7"),
        E(Ranges::Coefficient, "K2", Real, &d->K2, "%.4f", nullptr, "code 16.8"),
        E(Ranges::Coefficient, "EntranceCurvature", Real, &d->EntranceCurvature, "%.4f", "1/m",
          "1/R1 - code 16.12"),
        E(Ranges::Coefficient, "ExitCurvature", Real, &d->ExitCurvature, "%.4f", "1/m", "1/R2 - code 16.13"),
        E(Ranges::Degrees, "Beta1angle", Real, &d->EntranceAngle, "%.4f", "deg", "code 2.0 - entrance"),
        E(Ranges::Degrees, "Beta2angle", Real, &d->ExitAngle, "%.4f", "deg", "code 2.0 - exit"),
        E(Ranges::Switch, "UseFringeField", Integer, &d->EntranceFringe, "%d", nullptr, "Entrance Use 1/0"),
        E(Ranges::Switch, "UseExitFringeF", Integer, &d->ExitFringe, "%d", nullptr, "Exit Use 1/0")};
}

// The values this dipole has beyond those of BLOCK_D. They form a section of their own that
// follows the two dipole sections, which are bound for this kind as well. The target block entry
// needs the address of the ClassCalculateForBlock base, hence the cast before the pointer turns
// into void *.
std::vector<KeyEntry> D6Keys(BLOCK_D6 *d)
{
    return {E(Ranges::Length, "L1", Real, &d->L1, "%.4f", "m"),
            E(Ranges::Length, "L2", Real, &d->L2, "%.4f", "m"),
            E(Ranges::Degrees, "InclinationAngle", Real, &d->InclinationAngle, "%.4f", "deg"),
            E(Ranges::Degrees, "MinAngle", Real, &d->MinAngle, "%.4f", "deg"),
            E(Ranges::Degrees, "MaxAngle", Real, &d->MaxAngle, "%.4f", "deg"),
            E(Ranges::Switch, "FaceShape", Integer, &d->FaceShape, "%d", nullptr, "0-rectangle, 1-circle"),
            E(Ranges::SmallCount, "ParamToMinimize", Integer, &d->ParamToMinimize, "%d"),
            E("CalculateForBlock", CalculateFor, static_cast<ClassCalculateForBlock *>(d), "%s")};
}

// CorrespondErho is written with an exponent and eight significant digits, so a very small value
// keeps its precision; a fixed number of decimals would turn it into zero.
std::vector<KeyEntry> ElectricDipoleKeys(BLOCK_ED *d)
{
    return {E(Ranges::DeflectorField, "E_F", Real, &d->ElectricField, "%f", "KV/m", "electric field"),
            E(Ranges::Length, "gap", Real, &d->Gap, "%f", "m", "distance between plates"),
            E(Ranges::Degrees, "Angle", Real, &d->Angle, "%.2f", "degrees"),
            E("Radius", Real, &d->Radius, "%.3f", "m"),
            E(Ranges::Switch, "Direction", Integer, &d->Direction, "%d", nullptr, "X=0 or Y=1"),
            E(Ranges::OneOf3, "BendType", Integer, &d->BendType, "%d", nullptr, "0-cyl,1-sph,2-tor"),
            E(Ranges::Offset, "TorRad", Real, &d->ToroidalRadius, "%.4f", "m"),
            E(Ranges::ElectricRigidity, "CorrespondErho", Real, &d->CorrespondErho, "%.7e", "J/c"),
            E(Ranges::Switch, "Calculate2Order", Integer, &d->SecondOrderOn, "%d", nullptr, "Use 1/0")};
}

// Both fields are bound straight to their members as Real, unlike the kicker's and the buncher's
// field, which is given to the RfField type together with the whole electrode object. The fields
// keep the units named in the entries, kV/m and gauss, and no conversion happens in this table.
std::vector<KeyEntry> WienKeys(BLOCK_Wien *w)
{
    return {E(Ranges::Switch, "SelectionPla", Integer, &w->Plane, "%d", nullptr, "X (VAMOS) or Y (WAVO)"),
            E(Ranges::ElectricField, "E_F", Real, &w->ElectricField, "%f", "kV/m", "electric field"),
            E(Ranges::Gauss, "B_F", Real, &w->MagneticField, "%f", "G", "magnetic field"),
            E(Ranges::Coefficient, "DiC", Real, &w->DiC, "%.7e", "mm/%", "dispersion coefficient"),
            E(Ranges::Coefficient, "EB_LenEff", Real, &w->LengthRatio, "%f", "m",
              "effect. elec/magnet length relations"),
            E(Ranges::OneOf3, "KeepB", Integer, &w->KeepB, "%d"),
            E(Ranges::Coefficient, "LengthJustFilter", Real, &w->ActiveFraction, "%f", nullptr,
              "coefficient of length"),
            E(Ranges::Switch, "Bending", Integer, &w->Bending, "%d", nullptr,
              "Direction : 0 - ClockWise, 1 - counterCW")};
}

// The keys of the RF and the electrodes the kicker and the buncher share,
// inserted into keys at `at`; field, voltage and gap go through the block.
// The buncher's gap (metres) is written to the four decimals its cell takes:
// three would bring 0.0125 m back as 0.013 m.
void InsertRfKeys(std::vector<KeyEntry> &keys, size_t at, RfElectrodes *e, int32_t *frequencyMode,
                  double *ownFrequency, const char *gapFormat, const char *gapUnit)
{
    // Puts six entries in a row before the one now at position at, which must not exceed the size
    // of keys. Gap, field and voltage receive the electrode object itself, since they depend on
    // one another, while the frequency values come as pointers because each block keeps its own.
    // The parameter type RfElectrodes * makes the conversion to the shared base before the address
    // becomes void *.
    keys.insert(
        keys.begin() + long(at),
        {E(Ranges::Switch, "EUmode", RfMode, &e->VoltageMode, "%d", nullptr, "0-ElectrField, 1-Voltage"),
         E(Ranges::Switch, "RFmode", Integer, frequencyMode, "%d", nullptr, "0-beam, 1-manually"),
         E(Ranges::Frequency, "RFmanual", RfPhase, ownFrequency, "%.3f", "MHz"),
         E(Ranges::PositiveAmount, "Gap", RfGap, e, gapFormat, gapUnit, "gap between electrodes"),
         E(Ranges::ElectricField, "ElecField", RfField, e, "%.3f", "KV/m"),
         E(Ranges::Voltage, "Voltage", RfVoltage, e, "%.3f", "KV")});
}

// Lists the keys of the kicker alone, then opens the list to take the shared RF keys. The block to
// tune for is a member here, so its address is passed without the base-class cast that the dipole
// and the wedge need.
std::vector<KeyEntry> KickerKeys(BLOCK_Kicker *k)
{
    std::vector<KeyEntry> keys = {
        E(Ranges::Length, "La", Real, &k->DriftBefore, "%f", "m", "distance before electrodes"),
        E(Ranges::Length, "Lelectrode", Real, &k->ElectrodeLength, "%f", "m", "electrodes length"),
        E(Ranges::Length, "Lb", Real, &k->DriftAfter, "%f", "m", "distance after electrodes"),
        E(Ranges::Degrees, "PhaseShift", Real, &k->Phase, "%f", "deg", "Phase shift"),
        E(Ranges::Switch, "XYdirection", Integer, &k->Plane, "%d", nullptr, "0 - x, 1 -y"),
        E(Ranges::Switch, "TuningMode", Integer, &k->TuningMode, "%d", nullptr,
          "0 - find Position, 1 - find Phase shift"),
        E(KickerPositions, "TuneOnPosition", Integer, &k->TuneOnPosition, "%d", nullptr, "0-5"),
        E(Ranges::Switch, "AutoSetSlits", Integer, &k->AutoSetSlits, "%d", nullptr, "1-automatically/0-not"),
        E("CalculateForBlock", CalculateFor, &k->CalculateFor, "%s")};
    // Position 4 is just after PhaseShift, so the RF keys take positions 4 to 9 and XYdirection
    // moves to 10. A key added before PhaseShift requires a larger number here. The gap is
    // labelled in mm, and three decimals keep a micrometre.
    InsertRfKeys(keys, 4, k, &k->FrequencyMode, &k->OwnFrequency, "%.3f", "mm");
    return keys;
}

std::vector<KeyEntry> BuncherKeys(BLOCK_Buncher *u)
{
    std::vector<KeyEntry> keys = {
        E(Ranges::Length, "La", Real, &u->DriftBefore, "%f", "m", "distance before electrodes"),
        E(Ranges::Length, "Lb", Real, &u->DriftAfter, "%f", "m", "distance after electrodes"),
        E(Ranges::Degrees, "PhaseShift", Real, &u->Phase, "%f", "deg", "Phase shift"),
        E(Ranges::Switch, "ttf_mode", Integer, &u->TransitMode, "%d", nullptr, "0-calc, 1-manually"),
        E(Ranges::Fraction, "ttf_manual", TransitTime, &u->GivenTransitFactor, "%.4f"),
        E(Ranges::OneOf4, "tuning_mode", Integer, &u->TuningMode, "%d", nullptr, "d3 , d3m, d5, d5m")};
    // Position 3 is again just after PhaseShift; it is one less than for the kicker because the
    // buncher has no electrode length key. The RF keys then come before ttf_mode.
    InsertRfKeys(keys, 3, u, &u->FrequencyMode, &u->OwnFrequency, "%.4f", "m");
    return keys;
}

// Length in this section is bound to GasLength and is distinct from the Length of the General
// section, which goes through BlockLength; the section name keeps the two apart. Pressure, density
// and the gas switch are given the whole block, as a BLOCK *, rather than a member's address.
std::vector<KeyEntry> GfsKeys(BLOCK_GFS *g)
{
    return {
        E(Ranges::Rigidity, "Brho", Rigidity, static_cast<BLOCK *>(g), "%.5f", "Tm", "magnetic rigidity"),
        E(Ranges::Degrees, "Angle", Real, &g->Angle, "%.2f", "degrees"),
        E(Ranges::PositiveLength, "Radius", Real, &g->Radius, "%.3f", "m"),
        E("Length", Real, &g->GasLength, "%.3f", "m"),
        E(Ranges::Switch, "AutoCalculate", Integer, &g->LengthFromArc, "%d", "1/0", "1 - auto, 0-man"),
        E(Ranges::Switch, "OptionSetMean", Integer, &g->TuneWithMeanCharge, "%d", "1/0", "1 - Mean, 0-Set"),
        E("Presure", GasPressure, static_cast<BLOCK *>(g), "%.3f", "Torr"),
        E("Density", GasDensity, static_cast<BLOCK *>(g), "%.5g", "g/cm2", "for 760 Torr"),
        E(Ranges::Coefficient, "CoefExchange", Real, &g->ExchangeCoefficient, "%.2f", nullptr,
          "for dBrho/Brho"),
        E(Ranges::Switch, "GasFill", GasMode, static_cast<BLOCK *>(g), "%d", "1/0", "Yes - 1 / No - 0")};
}

std::vector<KeyEntry> SolenoidKeys(BLOCK_Sol *s)
{
    // A reference, not a copy: the entries below keep addresses inside s->Coil, and those of a
    // local copy would be invalid as soon as this function returned.
    o_solenoid &c = s->Coil;
    return {E(Ranges::Switch, "UseSoftCorrections", Integer, &s->FringeCorrections, "%d", nullptr, "1 - Yes / 0 - No"),
            E(Directions, "Direction", Integer, &s->Direction, "%d", nullptr, "+1 positive, -1 negative"),
            E(Ranges::Switch, "Sstate", Integer, &c.Mode, "%d", nullptr, "0-B_field_max, 1-Current"),
            E(Ranges::Switch, "Drift_mode", Integer, &s->DriftMode, "%d", nullptr,
              "0-non_drift, modern, 1-with drift, classic"),
            // The coil's values keep twelve digits: with six decimals a field
            // constant of 1.2345e-4 T/A would come back as 0.000123.
            E(Ranges::Current, "Current", Real, &c.Current, "%.12g", "A"),
            E(CoilFields, "BfieldMax", Real, &c.Field, "%.12g", "T"),
            E(Ranges::Length, "CoilLength", Real, &c.CoilLength, "%.12g", "m"),
            E(Ranges::Length, "EffRadius", Real, &c.EffRadius, "%.12g", "m"),
            E(Ranges::Length, "LengthDraw", Real, &c.DrawLength, "%.12g", "m"),
            E(Ranges::Length, "Bore", Real, &c.Bore, "%.12g", "m"),
            E(Ranges::Length, "FirstHalf", Real, &c.FirstHalf, "%.12g", "m"),
            E(Ranges::Length, "SecondHalf", Real, &c.SecondHalf, "%.12g", "m"),
            E(Ranges::Coefficient, "MAconstant", Real, &c.FieldConstant, "%.12g", "T/A"),
            E(Ranges::SmallCount, "TuningParameter", Integer, &s->TuningParameter, "%d"),
            E(Ranges::Switch, "UseGlobalMatrix", Integer, &s->UseGlobalMatrix, "%d"),
            E("CalculateForBlock", CalculateFor, &s->Reference, "%s")};
}

// Offsets holds position and angle in turn, first for X and then for Y: indices 0 and 2 are in mm,
// 1 and 3 in mrad. The ranges differ accordingly, so the order of the entries has to follow the
// array.
std::vector<KeyEntry> ShiftKeys(BLOCK_Shift *s)
{
    return {E(Ranges::Offset, "ShiftX", Real, &s->Offsets[0], "%f", "mm"),
            E(Ranges::Milliradians, "AngleX", Real, &s->Offsets[1], "%f", "mrad"),
            E(Ranges::Offset, "ShiftY", Real, &s->Offsets[2], "%f", "mm"),
            E(Ranges::Milliradians, "AngleY", Real, &s->Offsets[3], "%f", "mrad")};
}

// The profile keys that take b act on the block as a whole, the others on a single member. The
// unit of each coefficient falls by one power of mm per order, so that each term comes out in mm:
// a coef2 of 0.01 at 10 mm contributes 0.01 * 10 * 10 = 1 mm. MatrixElement66 is the sixth row and
// column of the own matrix, [5][5], and gets a null variable when that matrix has no elements.
std::vector<KeyEntry> WedgeKeys(BLOCK_Wedge *w)
{
    BLOCK *b = w;
    return {
        E(Ranges::OneOf4, "ProfileMode", ProfileMode, b, "%d", nullptr, "0-Wedge,1-Homo,2-Curved,3-Custom"),
        E(Ranges::OneOf3, "PhysProfileDesirable", Integer, &w->ProfilePurpose, "%d", nullptr,
          "0-Achrom,1-Monoch,2-user-defined"),
        E(Ranges::Milliradians, "Angle", WedgeAngle, &w->WedgeAngleValue, "%.5f", "mrad",
          "wedge slope for the mode (0-Wedge)"),
        E(Ranges::Switch, "Direction", Integer, &w->Plane, "%d", nullptr, "x=0, y=1"),
        E("CalculateForBlock", CalculateFor, static_cast<ClassCalculateForBlock *>(w), "%s"),
        E(Ranges::OneOf3, "DirectReverse", Integer, &w->DirectionMode, "%d", nullptr,
          "0-direct, 1-WAVO reverse, 2-VEZI"),
        E("ProfileFileName", ProfileFile, b, "%s"),
        E(Ranges::Switch, "ExternalInternal", CurvedInside, b, "%d", nullptr, "external=0 / internal=1"),
        E(Ranges::Switch, "ReadInternal", CurvedPresent, b, "%d", nullptr, "1 - Yes / 0 - No"),
        E("CustomFileName", CustomFile, b, "%s"),
        E(Ranges::Switch, "CustExternalInter", CustomInside, b, "%d", nullptr, "external=0 / internal=1"),
        E(Ranges::Switch, "CustReadInter", CustomPresent, b, "%d", nullptr, "1 - Yes / 0 - No"),
        E(PolynomialOrders, "Porder", Integer, &w->Polynom.order, "%d", nullptr, "polynom order 1-4"),
        E(Ranges::ProfilePolynomial, "coef0", Real, &w->Polynom.coef[0], "%.7e", "mm^(+1)"),
        E(Ranges::ProfilePolynomial, "coef1", Real, &w->Polynom.coef[1], "%.7e", "mm^(+0)"),
        E(Ranges::ProfilePolynomial, "coef2", Real, &w->Polynom.coef[2], "%.7e", "mm^(-1)"),
        E(Ranges::ProfilePolynomial, "coef3", Real, &w->Polynom.coef[3], "%.7e", "mm^(-2)"),
        E(Ranges::ProfilePolynomial, "coef4", Real, &w->Polynom.coef[4], "%.7e", "mm^(-3)"),
        E(Ranges::Coefficient, "MatrixElement66", Real,
          w->Maps.Own.Elements ? &w->Maps.Own.Elements[5][5] : nullptr, "%.4f", nullptr,
          "d/d matrix, default 1")};
}

// The list does not depend on the drift's sub-type: the values of magnetic and electric
// quadrupoles and of sextupoles are bound for each drift, whatever its mode. Thus a file can be
// read before the mode is known, and values of a sub-type not in use are still stored. Lengths are
// in m, but the two aperture radii are in cm.
std::vector<KeyEntry> DriftKeys(BLOCK_Drift *d)
{
    BLOCK *b = d;
    return {
        E(DriftModes, "Mode", DriftMode, b, "%d", nullptr,
          "4-finger, E-Quad 3, M-Quad 2, Stand 1, Beamline 0"),
        E(Ranges::OneOf4, "ShowLength", ShowLength, &d->ShowLength, "%d", nullptr,
          "I 3 / B 2 / Brho 1 / Length 0"),
        E(Ranges::Length, "Length_effective", Real, &d->EffectiveLength, "%f", "m"),
        E(Ranges::Coefficient, "Leff_coef", Real, &d->LeffCoef, "%f", "1"),
        E(Ranges::OneOf4, "Leff_mode", Integer, &d->LeffMode, "%d", nullptr,
          "file-3, calc-2, manually-1, keep-0"),
        E(Ranges::KiloGauss, "MagneticField", Real, &d->QuadField, "%f", "KG"),
        E(Ranges::Length, "Radius", Real, &d->QuadRadius, "%f", "cm", "half-aperture"),
        E(Ranges::Switch, "Include 2nd order", Integer, &d->SecondOrderOn, "%d", nullptr, "1 - Yes / 0 - No"),
        E(Ranges::RigidityOrNone, "CorrespondBrho", Real, &d->CorrespondBrho, "%f", "Tm", "refBrho"),
        E(Ranges::ElectricRigidity, "CorrespondErho", Real, &d->CorrespondErho, "%.7e", "J/c",
          "for e-quad refErho"),
        E(Ranges::Voltage, "Voltage", Real, &d->Voltage, "%f", "kV", "for e-quad"),
        E(Ranges::KiloGauss, "sextMagnField", Real, &d->SextField, "%f", "KG"),
        E(Ranges::Length, "sextRad", Real, &d->SextRadius, "%f", "cm", "half-aperture"),
        E("Calibration file", CalibrationFile, b, "%s")};
}

std::vector<KeyEntry> FingerKeys(BLOCK_Drift *d)
{
    const char *names[] = {"Finger1", "Finger2", "Finger3", "Finger4", "Finger5"};
    std::vector<KeyEntry> keys;
    // Finger1 is bound to FingerSlits[0] and so on up to Finger5. Only the first entry carries the
    // explanation of the columns, so it appears once for the group. The local array of names may
    // go away; the literals it points to remain.
    for (int i = 0; i < 5; ++i)
        keys.push_back(
            E(names[i], Finger, &d->FingerSlits[i], "%s", nullptr, i == 0 ? "Center, Width, Use" : nullptr));
    return keys;
}

// Serves the time, efficiency and rate records of a delay block, so the meaning of v depends on
// the record: a drift time in seconds or an efficiency in per cent. It gives ten entries, the use
// switch and then A, v and f of each region. They point into r, which must outlive the table.
std::vector<KeyEntry> EfficiencyKeys(EffStruct &r)
{
    std::vector<KeyEntry> keys = {E(Ranges::Switch, "Available", Switch8, &r.Use, "%d", nullptr, "Use 1/0")};
    static const char *const names[3][3] = {
        {"Reg0_A", "Reg0_v", "Reg0_f"}, {"Reg1_A", "Reg1_v", "Reg1_f"}, {"Reg2_A", "Reg2_v", "Reg2_f"}};
    for (int i = 0; i < 3; ++i) {
        EfficiencyTerm &t = r.Terms[i];
        keys.push_back(E(RegionBoundaries, names[i][0], Integer, &t.A, "%d", nullptr, "A-Mass "));
        keys.push_back(
            E(Ranges::NonNegative, names[i][1], Real, &t.v, "%g", "sec or %", "Drift time or efficiency"));
        keys.push_back(E(names[i][2], EfficiencyFileName, &t.File.FileName, "%s"));
    }
    return keys;
}

// The upper limit of Constraint comes from the BLOCK_Fit constant, not from the note "0-41"; when
// constraints are added the limit follows the constant, but the text must be changed by hand.
std::vector<KeyEntry> FitKeys(BLOCK_Fit *f)
{
    return {E(FitConstraints, "Constraint", Integer, &f->Constraint, "%d", nullptr, "0-41"),
            E(Ranges::OneOf3, "Operand", Integer, &f->Operator, "%d", nullptr, "0-2"),
            E(Ranges::MatrixElement, "Value", Real, &f->Value, "%f"),
            E(Ranges::NonNegative, "Precision", Real, &f->Precision, "%f"),
            E(Ranges::Switch, "Active", Integer, &f->Active, "%d", nullptr, "Use 1/0"),
            E(SecondOrderCodes, "SecOrder", Integer, &f->SecondOrderCode, "%d", nullptr, "T***")};
}

// Shared by the Add calls of one binding and set by BindBlockKeyTables before the first of them.
// Being a single variable, like KeySections, it allows one binding at a time.
QString Prefix;
// Appends a section, so the order of the Add calls is the order of KeySections. The role is 1 for
// sections made of key lines; the two wedge profile bodies use 5 and 6.
void Add(const char *name, int role, std::vector<KeyEntry> entries)
{
    KeySections.push_back({Prefix + QString::fromLatin1(name), role, std::move(entries)});
}

// Writes order, output, six factors and coefficient on one line. Order 3, output 1, factors 1 1 1
// 0 0 0 and coefficient 0.5 give "3; 1;  1 1 1 0 0 0  +5.0000e-01". The sign is written even for
// positive values, and the width of 11 is exactly that of a number with a two-digit exponent,
// which keeps the column aligned.
QByteArray HighOrderLineText(const MapCoefficient &t)
{
    QByteArray text = QByteArray::number(t.Order) + "; " + QByteArray::number(t.Output) + ";  ";
    for (int i = 0; i < 6; ++i) text += QByteArray::number(t.Factors[i]) + " ";
    char coefficient[64];
    std::snprintf(coefficient, sizeof coefficient, " %+-11.4e", t.Coefficient);
    return text.append(coefficient);
}
} // namespace

// Adds the section of n high-order lines after the tables have been bound. BindBlockKeyTables adds
// it by itself only when writing, when the number of terms is at hand; for other modes the caller
// has to supply n. With n = 0 the section is added without keys.
void AddHighOrderLineSection(BLOCK *block, int n)
{
    std::vector<KeyEntry> keys;
    for (int i = 0; i < n; ++i) keys.push_back(E(HighOrderLineKey(i), HighOrderLine, block));
    // The prefix is recovered from the first section's name, up to and including its first
    // underscore: from "D1_General" it would be "D1_", giving "D1_optics3". With no sections bound
    // the name is plain "optics3". This relies on General being bound first and on no earlier
    // underscore within the prefix.
    QString prefix = KeySections.empty() ? QString() : KeySections.front().name.section('_', 0, 0) + "_";
    KeySections.push_back({prefix + "optics3", 1, std::move(keys)});
}

// Fills the global KeySections for one block, replacing the previous block's. With mode 1 it binds
// the sections the block has something to write for; with any other mode it also binds the
// optional ones, because what the file holds is not yet known. The entries are raw addresses
// inside b and its objects, so they are valid only as long as those stay in place.
void BindBlockKeyTables(BLOCK *b, const BLOCK *from, int mode)
{
    // The current section is an index into KeySections, so it is reset together with the list;
    // otherwise it could point past the end or into the next block's sections.
    CurrentKeySection = -1;
    KeySections.clear();
    Prefix = BlockSectionPrefix(b, from);
    const bool writing = mode == 1;
    const int kind = b->kind;
    // Null for a block that is not optical; the optics part below depends on this test.
    BLOCK_Optic *o = AsOptic(b);

    // "General"
    int count = b->category == 3 ? 17 : b->category == 2 ? 11 : 3;
    // The count above gives category 3 all the general keys, category 2 those up to S-fitting, and
    // the rest the first three. quads has to be true whenever the count goes beyond 11, or the
    // quadrupole keys would be listed without variables.
    bool quads = false;
    if (kind == BLOCK::Drift) {
        const BLOCK_Drift *d = static_cast<BLOCK_Drift *>(b);
        // When reading, a drift is given the quadrupole keys in any case, since its sub-type may
        // still change with the file. When writing, they need sub-type 0 and at least one
        // quadrupole after the device: QuadsAfter = 0 leaves the count as it was, QuadsAfter = 2
        // makes it 15 for a block outside category 3.
        if (!writing || (d->driftType == 0 && d->QuadsAfter >= 1)) {
            quads = true;
            count = b->category == 3 ? 17 : 15;
        }
    }
    if (b->category == 3) quads = true;
    // General goes first because AddHighOrderLineSection takes the prefix from the first section.
    Add("General", 1, GeneralKeys(b, count, quads));

    // "Compound" or "slits"
    if (b->category == 1) {
        BLOCK_Compound *c = static_cast<BLOCK_Compound *>(b);
        // Materials and Faraday cups also get the energy resolution and the time and space
        // resolutions; the other blocks of category 1 stop after the charge-state switch.
        const int n = (kind == BLOCK::Material || kind == BLOCK::FaradayCup) ? 11 : 9;
        Add("Compound", 1, CompoundKeys(static_cast<Compound *>(c), &c->ChargeStage, n));
    } else if (kind == BLOCK::GasFilledSeparator) {
        BLOCK_GFS *g = static_cast<BLOCK_GFS *>(b);
        // The gas has no charge-state switch to bind. The null pointer and the count of 8 belong
        // together: 9 would keep an entry whose variable is null.
        Add("Compound", 1, CompoundKeys(&g->Gas(), nullptr, 8));
    } else if (kind != BLOCK::FaradayCup && kind != BLOCK::Rotate && kind != BLOCK::Shift &&
               kind != BLOCK::Delay && kind != BLOCK::Fit) {
        // A block kind not named in the condition gets slits, so a new kind without an aperture
        // must be added to that list.
        Add("slits", 1, SlitKeys(b));
    }

    // Optics
    if (o && kind != BLOCK::Shift && kind != BLOCK::Delay && kind != BLOCK::Fit) {
        // The first-order matrix is bound for both directions, even if it has no elements yet.
        Add("optics", 1, OpticsKeys(o->Maps));
        // When writing, the 36 second-order rows appear only if the block uses second order. When
        // reading, they are bound regardless, as the file may contain them.
        if (!writing || o->Maps.SecondOrder) Add("optics2", 1, Optics2Keys(o->Maps));
        if (writing && o->Maps.HighOrder) {
            std::vector<KeyEntry> lines;
            for (size_t i = 0; i < o->Maps.Terms.size(); ++i) {
                KeyEntry e = E(HighOrderLineKey(int(i)), HighOrderLine, b);
                // The text is prepared now and kept in the entry. Every line's entry is bound to
                // the same block, so the variable alone would not tell which term to write.
                e.line = HighOrderLineText(o->Maps.Terms[i]);
                lines.push_back(e);
            }
            Add("optics3", 1, std::move(lines));
        }
        // A rotation has matrices but no angular acceptance section.
        if (kind != BLOCK::Rotate) Add("AngAcceptance", 1, AcceptanceKeys(b, o));
    }
    if (kind == BLOCK::Material || kind == BLOCK::FaradayCup)
        Add("BlockCalibration", 1, CalibrationKeys(static_cast<BLOCK_M *>(b)));

    // The casts below are unchecked and rest on kind alone, so kind must agree with the class the
    // block was created as.
    switch (kind) {
    case BLOCK::Dipole:
    case BLOCK::CompensatingDipole:
        Add("DipoleSettings", 1, DipoleKeys(static_cast<BLOCK_D *>(b)));
        Add("DipoleTransport", 1, DipoleTransportKeys(static_cast<BLOCK_D *>(b)));
        // BLOCK_D6 is reached only for the compensating dipole; an ordinary dipole shares the
        // first two sections but is no BLOCK_D6.
        if (kind == BLOCK::CompensatingDipole) Add("D6_Settings", 1, D6Keys(static_cast<BLOCK_D6 *>(b)));
        break;
    case BLOCK::GasFilledSeparator:
        Add("GFS_Settings", 1, GfsKeys(static_cast<BLOCK_GFS *>(b)));
        break;
    case BLOCK::ElectrostaticDipole:
        Add("ElectricDipoleSettings", 1, ElectricDipoleKeys(static_cast<BLOCK_ED *>(b)));
        break;
    case BLOCK::Shift:
        Add("ShiftBlockSettings", 1, ShiftKeys(static_cast<BLOCK_Shift *>(b)));
        break;
    case BLOCK::Wedge:
    case BLOCK::Material: {
        // Wedge and material meet in this common base, which holds ReactionMaterial. The wedge
        // then adds its own sections. Its curved and custom bodies are written only if the profile
        // is marked internal and is present; for reading both are bound, each as a single entry
        // that stands for the whole body.
        BLOCK_Compound_CS *c = static_cast<BLOCK_Compound_CS *>(b);
        Add("ProdTarget", 1,
            {E(Ranges::Switch, "ProdTarget", ProdTarget, &c->ReactionMaterial, "%d", nullptr,
               "1 - Yes / 0 - No")});
        if (kind == BLOCK::Wedge) {
            BLOCK_Wedge *w = static_cast<BLOCK_Wedge *>(b);
            Add("WedgeSettings", 1, WedgeKeys(w));
            if (!writing || (w->CurvedInternal == 1 && w->HasCurvedProfile()))
                Add("CurvedProfile", 5, {E("Profile", CurvedBody, b)});
            if (!writing || (w->CustomInternal == 1 && w->HasCustomProfile()))
                Add("CustomShape", 6, {E("Custom", CustomBody, b)});
        }
        break;
    }
    case BLOCK::Wien:
        Add("WienSettings", 1, WienKeys(static_cast<BLOCK_Wien *>(b)));
        break;
    case BLOCK::Drift: {
        BLOCK_Drift *d = static_cast<BLOCK_Drift *>(b);
        Add("DriftSettings", 1, DriftKeys(d));
        // The finger section is written for the finger sub-type only, but is bound for reading any
        // drift because the sub-type itself comes from the file.
        if (!writing || d->driftType == BLOCK_Drift::Fingers) Add("FingerSettings", 1, FingerKeys(d));
        break;
    }
    case BLOCK::Rotate:
        Add("RotateSettings", 1,
            {E(Ranges::Degrees, "Angle", RotationAngle, b, "%.1f", nullptr,
               "Beam rotation angle (0,90,-90,180)")});
        break;
    case BLOCK::RfSeparator:
        Add("KickerSettings", 1, KickerKeys(static_cast<BLOCK_Kicker *>(b)));
        break;
    case BLOCK::RfBuncher:
        Add("BuncherSettings", 1, BuncherKeys(static_cast<BLOCK_Buncher *>(b)));
        break;
    case BLOCK::Solenoid:
        Add("SolenoidSettings", 1, SolenoidKeys(static_cast<BLOCK_Sol *>(b)));
        break;
    case BLOCK::Delay: {
        // The three records have the same layout and the same key names; the different section
        // names keep them from being mixed up.
        BLOCK_Delay *d = static_cast<BLOCK_Delay *>(b);
        Add("EffStruct_Time", 1, EfficiencyKeys(d->TimeRecord));
        Add("EffStruct_Eff", 1, EfficiencyKeys(d->EfficiencyRecord));
        Add("EffStruct_Rate", 1, EfficiencyKeys(d->RateRecord));
        break;
    }
    case BLOCK::Fit:
        Add("FitSettings", 1, FitKeys(static_cast<BLOCK_Fit *>(b)));
        break;
    // Other kinds need no section of their own beyond those added before the switch.
    default:
        break;
    }
}
