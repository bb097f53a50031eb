// Project and configuration files: the line layout of the writer, the value
// type codes written and read back, the section lists of every block kind,
// the round trip of a whole project, hand-written and old files, and files
// that are damaged.
#include "files/project_file.h"

#include "core/crosssections/differential_cs.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/distribution2.h"
#include "core/gui_services.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element_tables.h"
#include "core/nuclei/gamma_detector_efficiency.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "files/project_keys.h"
#include "optics/block.h"
#include "optics/block_buncher.h"
#include "optics/block_delay.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_ed.h"
#include "optics/block_factory.h"
#include "optics/block_gfs.h"
#include "optics/block_kicker.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/block_sol.h"
#include "optics/block_wedge.h"
#include "optics/block_wien.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "optics/result_columns.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/coulomb_fission_plots.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/reaction_settings.h"
#include "reactions/secondary_reaction_settings.h"
#include "transmission/result_table.h"

#include "tests/support/message_recorder.h"
#include "tests/support/project_file_fixture.h"
#include "tests/support/text_files.h"

#include "transmission/tuning.h"
#include "core/nucleardata/mass_tables.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <algorithm>
#include <QDir>
#include <QTemporaryDir>
#include <functional>

namespace {
// The lines of one section of a file, without the header.
QList<QByteArray> SectionLines(const QByteArray &text, const QByteArray &name)
{
    QList<QByteArray> lines;
    bool inside = false;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith('[')) {
            if (inside) break;
            inside = line == "[" + name + "]";
            continue;
        }
        if (inside && !line.isEmpty()) lines.push_back(line);
    }
    return lines;
}
// The line of a key in a section, or an empty text.
QByteArray KeyLineOf(const QByteArray &text, const QByteArray &section, const QByteArray &key)
{
    for (const QByteArray &line : SectionLines(text, section))
        if (line.left(line.indexOf('=')).trimmed() == key) return line;
    return {};
}
QList<QByteArray> SectionNames(const QByteArray &text)
{
    QList<QByteArray> names;
    for (const QByteArray &line : text.split('\n'))
        if (line.startsWith('[')) names.push_back(line.mid(1, line.indexOf(']') - 1));
    return names;
}
// The names of a block's section list, without the block's prefix.
QStringList BlockSections(BLOCK *b, int mode)
{
    BindBlockKeyTables(b, nullptr, mode);
    QStringList names;
    for (const KeySection &s : KeySections)
        names << s.name.section('_', 1) + QString("/%1").arg(s.entries.size());
    ReleaseKeySections();
    return names;
}

using ProjectFileTest = ProjectFileFixture;

// The six reaction-model sections every saved project holds, empty: after
// the sections a case writes, they make its file one the reaction-model
// reader takes (a section's first header counts).
const QByteArray ReactionModelSections =
    "[fission]\n[evaporation]\n[fission_barrier]\n[excitation_energy]\n[evapauto]\n[abrasion_fission]\n";
} // namespace

// The layout of key lines: keys right-aligned to column 24, "=" in column 26,
// the value from column 28, the unit from column 49 and "; " with the comment
// from column 64 (the comment text from 66); banners and the header cells.
TEST_F(ProjectFileTest, LineLayoutOfKeysBannersAndHeader)
{
    Projectile->energy = 140;
    const QByteArray text = Write();
    const QByteArray energy = KeyLineOf(text, "settings", "Energy");
    // "%.9f" of 140 with its zeros removed; blanks kept up to column 65, no comment.
    EXPECT_EQ(energy,
              QByteArray(18, ' ') + "Energy = 140" + QByteArray(18, ' ') + "MeV/u" + QByteArray(12, ' '));
    EXPECT_EQ(energy.size(), 65);
    EXPECT_EQ(energy.indexOf("MeV/u"), 48);

    // A key of 24 characters starts in column 1, one of 4 in column 21.
    const QByteArray binding = KeyLineOf(text, "mechanism", "Binding Energy for Vf/Vp");
    EXPECT_TRUE(binding.startsWith("Binding Energy for Vf/Vp = 8"));
    EXPECT_EQ(binding.indexOf("; Binding energy"), 63);
    const QByteArray file = KeyLineOf(text, "general", "File");
    EXPECT_EQ(file, QByteArray(20, ' ') + "File = /data/run.wpp");

    EXPECT_TRUE(text.startsWith("Version 14.21.03\n\n{============================= Main Part "
                                "======================================}\n[general]\n"));
    EXPECT_TRUE(text.contains("\n{============================= BLOCK D1 - Dipole 1 "
                              "======================================}\n\n[D1_General]\n"));
    EXPECT_EQ(KeyLineOf(text, "general", "Date"), QByteArray(20, ' ') + "Date = 07-03-2024");
    EXPECT_EQ(KeyLineOf(text, "general", "Time"), QByteArray(20, ' ') + "Time = 09:05:02");

    // A path of 200 characters or more keeps its last 199 characters.
    const QString longPath = "/" + QString(250, 'p') + "/tail.wpp";
    const QByteArray withLongPath = Write(0, longPath);
    EXPECT_EQ(KeyLineOf(withLongPath, "general", "File").mid(27), longPath.right(199).toLatin1());
}

// Result rows: 1.0 and 0 as "%.0f", the reaction code column as an integer,
// every other value "%.4e"; read back as rows of the result table.
TEST_F(ProjectFileTest, ResultRowsAreWrittenAndReadBack)
{
    Ccalc *row = new Ccalc(50, 82);
    row->EnsureResults();
    ASSERT_GE(row->valueCount, 4);
    row->values[0] = 2.5e-3;
    row->values[1] = 1.0;
    row->values[2] = 3;
    row->values[3] = 0;
    ASSERT_GE(AppendToResultTable(row), 0);
    const QByteArray text = Write();
    const QList<QByteArray> rows = SectionLines(text, "Calculations");
    ASSERT_EQ(rows.size(), 1);
    // The fragment's name (with its charge states), " =", the values without a blank.
    EXPECT_TRUE(rows[0].startsWith("132Sn")) << rows[0].constData();
    EXPECT_EQ(rows[0].mid(rows[0].indexOf('=') + 1).left(20), "2.5000e-03,1,3,0,0,0");

    ClearResultTable();
    Read(text);
    ASSERT_EQ(ResultTableLast, 0);
    EXPECT_EQ(ResultTable[0]->Z, 50);
    EXPECT_EQ(ResultTable[0]->N, 82);
    EXPECT_DOUBLE_EQ(ResultTable[0]->values[0], 2.5e-3);
    EXPECT_DOUBLE_EQ(ResultRateSum, 2.5e-3);
}

// Writing a project puts the result table in its standard order first
// (decreasing Z, then N): the rows stand so in the file and in the table.
TEST_F(ProjectFileTest, ResultRowsAreWrittenInTheTablesStandardOrder)
{
    const int nuclei[][2] = {{16, 26}, {50, 82}, {16, 28}, {20, 28}};
    for (const auto &zn : nuclei) {
        Ccalc *row = new Ccalc(zn[0], zn[1]);
        row->EnsureResults();
        row->values[0] = 1e-3;
        ASSERT_GE(AppendToResultTable(row), 0);
    }
    const QList<QByteArray> rows = SectionLines(Write(), "Calculations");
    ASSERT_EQ(rows.size(), 4);
    const char *const expected[] = {"132Sn", "48Ca", "44S", "42S"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(rows[i].startsWith(expected[i])) << i << " " << rows[i].constData();
        EXPECT_EQ(ResultTable[i]->Z, (i == 0 ? 50 : i == 1 ? 20 : 16));
    }
    EXPECT_EQ(ResultTable[2]->N, 28);
}

// Every kind of value written and read back: each case sets a value, names
// the value text the writer must give, spoils the value, and checks that
// reading the written file restores it.
TEST_F(ProjectFileTest, ValueTypesAreWrittenAndReadBack)
{
    while (StripperBlock->next) delete StripperBlock->next;
    // The chain is rebuilt by the reader: the checks find the blocks anew.
    auto D = [] { return BLOCK::FindOfKind(BLOCK::Dipole, 1); };
    auto F = [] { return static_cast<BLOCK_Drift *>(BLOCK::FindOfKind(BLOCK::Drift, 1)); };
    auto M = [] { return static_cast<BLOCK_M *>(BLOCK::FindOfKind(BLOCK::Material, 1)); };
    auto G = [] { return static_cast<BLOCK_GFS *>(BLOCK::FindOfKind(BLOCK::GasFilledSeparator, 1)); };
    BLOCK *dipole = MakeBlock(BLOCK::Dipole, "D", nullptr);
    auto *optic = static_cast<BLOCK_Optic *>(dipole);
    BLOCK *drift = MakeBlock(BLOCK::Drift, nullptr, nullptr);
    auto *fingers = static_cast<BLOCK_Drift *>(drift);
    fingers->SetDriftKind(BLOCK_Drift::Fingers);
    BLOCK *material = MakeBlock(BLOCK::Material, nullptr, nullptr);
    auto *m = static_cast<BLOCK_M *>(material);
    auto *gfs = static_cast<BLOCK_GFS *>(MakeBlock(BLOCK::GasFilledSeparator, nullptr, nullptr));
    Compound *target = static_cast<BLOCK_Compound *>(TargetBlock);
    auto prefix = [](BLOCK *b, const char *name) {
        return (BlockSectionPrefix(b, nullptr) + name).toLatin1();
    };

    struct Case
    {
        QByteArray section, key, value; // the value text as written (before the unit column)
        std::function<void()> set, spoil, check;
    };
    const std::vector<Case> cases = {
        {"settings", "Intensity", "250", [] { Projectile->SetIntensity(250, 2); },
         [] { Projectile->SetIntensity(1, 1); },
         [] {
             EXPECT_EQ(Projectile->intensityUnit, 2);
             EXPECT_DOUBLE_EQ(Projectile->intensity[2], 250);
         }},
        {"target", "Target contents", "1,8,2,15.999",
         [=] {
             target->SetIngredientUsed(1, true, false);
             target->SetIngredientZ(1, 8, false);
             target->SetIngredientAtoms(1, 2, false);
             target->SetIngredientMass(1, 15.999);
         },
         [=] { target->SetIngredientUsed(1, false, true); },
         [=] {
             ASSERT_TRUE(target->IsIngredientUsed(1));
             EXPECT_EQ(target->ingredients[1].Z, 8);
             EXPECT_EQ(target->ingredients[1].atoms, 2);
             EXPECT_NEAR(target->ingredients[1].mass, 15.999, 1e-9);
         }},
        {"target", "Target thickness", "1,180,1.848,12.5,0,0",
         [=] {
             target->SetDensity(1.848);
             target->SetAngle(12.5);
         },
         [=] {
             target->SetAngle(0);
             target->SetThickness(5, 1);
         },
         [=] {
             EXPECT_NEAR(target->Thickness(1), 180, 1e-9);
             EXPECT_NEAR(target->angle, 12.5, 1e-12);
         }},
        {prefix(dipole, "slits"), "X_size", "0,-12.50,-50.0,7.25,60.0",
         [=] {
             SlitInterval &s = dipole->ApertureX.Slits;
             s.Symmetric = 0;
             s.MinusEdge = -12.5;
             s.LowerLimit = -50;
             s.PlusEdge = 7.25;
             s.UpperLimit = 60;
         },
         [=] {
             SlitInterval &s = dipole->ApertureX.Slits;
             s.Symmetric = 1;
             s.MinusEdge = -1;
             s.PlusEdge = 1;
         },
         [=] {
             const SlitInterval &s = D()->ApertureX.Slits;
             EXPECT_EQ(s.Symmetric, 0);
             EXPECT_DOUBLE_EQ(s.MinusEdge, -12.5);
             EXPECT_DOUBLE_EQ(s.LowerLimit, -50);
             EXPECT_DOUBLE_EQ(s.PlusEdge, 7.25);
             EXPECT_DOUBLE_EQ(s.UpperLimit, 60);
         }},
        {prefix(material, "BlockCalibration"), "TOF", "0,2.5,-3,ns",
         [=] { m->Calibrations[0].SetInverse(2.5, -3); }, [=] { m->Calibrations[0].SetForward(1, 0); },
         [=] {
             const PhysValue &c = M()->Calibrations[0];
             EXPECT_EQ(c.forward, 0);
             EXPECT_DOUBLE_EQ(c.inverseFactor, 2.5);
             EXPECT_DOUBLE_EQ(c.inverseOffset, -3);
             EXPECT_EQ(c.name, "ns");
         }},
        {prefix(drift, "FingerSettings"), "Finger2", "1.50 0.20 1",
         [=] {
             fingers->FingerSlits[1] = {1, 1.5, 0.2};
         },
         [=] {
             fingers->FingerSlits[1] = {0, 0, 4};
         },
         [=] {
             const FingerRecord &f = F()->FingerSlits[1];
             EXPECT_EQ(f.Use, 1);
             EXPECT_DOUBLE_EQ(f.Centre, 1.5);
             EXPECT_DOUBLE_EQ(f.Width, 0.2);
         }},
        {"MC_options", "G2_gate", "1 2 -2.5000 4.0000",
         [] {
             MCgate &g = MCgates[1];
             g.enabled = true;
             g.condition = 2;
             g.v1 = -2.5;
             g.v2 = 4;
         },
         [] { MCgates[1] = MCgate(); },
         [] {
             EXPECT_TRUE(MCgates[1].enabled);
             EXPECT_EQ(MCgates[1].condition, 2);
             EXPECT_DOUBLE_EQ(MCgates[1].v1, -2.5);
             EXPECT_DOUBLE_EQ(MCgates[1].v2, 4);
         }},
        {"MC_options", "G3_component", "16 1,D1,M1,D1",
         [=] { MCgates[2].location = MClocation(16, dipole, material, dipole), MCgates[2].location.RF_TOF = true; },
         [] { MCgates[2].location = MClocation(); },
         [=] {
             const MClocation &l = MCgates[2].location;
             EXPECT_EQ(l.mode, 16);
             EXPECT_TRUE(l.RF_TOF);
             EXPECT_EQ(l.BP, D());
             EXPECT_EQ(l.TOFstart, M());
             EXPECT_EQ(l.TOFstop, D());
         }},
        {prefix(dipole, "General"), "B-fitting", "1 1 -0.500 0.750",
         [=] {
             optic->FieldFit.Use = 1;
             optic->FieldFit.Gate = 1;
             optic->FieldFit.Lower = -0.5;
             optic->FieldFit.Upper = 0.75;
         },
         [=] {
             optic->FieldFit.Use = 0;
             optic->FieldFit.Lower = 9;
         },
         [=] {
             const FitVariable &f = static_cast<BLOCK_Optic *>(D())->FieldFit;
             EXPECT_EQ(f.Use, 1);
             EXPECT_EQ(f.Gate, 1);
             EXPECT_DOUBLE_EQ(f.Lower, -0.5);
             EXPECT_DOUBLE_EQ(f.Upper, 0.75);
         }},
        {prefix(gfs, "GFS_Settings"), "Presure", "2.500", [=] { gfs->SetPressure(2.5); },
         [=] { gfs->SetPressure(700); }, [=] { EXPECT_DOUBLE_EQ(G()->Pressure, 2.5); }},
        {"options", "Charge states", "Yes", [] { OptionsRecord->ChargeStateMode = 1; },
         [] { OptionsRecord->ChargeStateMode = 0; }, [] { EXPECT_EQ(OptionsRecord->ChargeStateMode, 1); }},
        {"evaporation", "mode_2p", "1", [] { ChannelSwitches[3] = 1; }, [] { ChannelSwitches[3] = 0; },
         [] { EXPECT_EQ(ChannelSwitches[3], 1); }},
    };
    for (const Case &c : cases) c.set();
    const QByteArray text = Write();
    for (const Case &c : cases) {
        // Keys shared by several entries (the ingredient lines): one of them.
        bool found = false;
        for (const QByteArray &line : SectionLines(text, c.section)) {
            const int equals = line.indexOf('=');
            if (line.left(equals).trimmed() != c.key) continue;
            const QByteArray value = line.mid(equals + 2);
            if (value.startsWith(c.value) && (value.size() == c.value.size() || value[c.value.size()] == ' '))
                found = true;
        }
        EXPECT_TRUE(found) << c.key.constData() << " = " << c.value.constData() << "\n"
                           << KeyLineOf(text, c.section, c.key).constData();
    }
    for (const Case &c : cases) c.spoil();
    Read(text);
    ASSERT_NE(D(), nullptr);
    ASSERT_NE(F(), nullptr);
    ASSERT_NE(M(), nullptr);
    ASSERT_NE(G(), nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.constData());
        c.check();
    }
}

// The sections of every block kind, with their entry counts, as the writer
// (mode 1) and the reader (mode 0) build them.
TEST_F(ProjectFileTest, SectionListsOfEveryBlockKind)
{
    while (StripperBlock->next) delete StripperBlock->next;
    const QString optics = "optics/6", optics2 = "optics2/36", slits = "slits/6", acc = "AngAcceptance/5";
    struct Case
    {
        int kind;
        QStringList written, read; // read empty: as written
    };
    const std::vector<Case> cases = {
        {BLOCK::Wedge,
         {"General/3", "Compound/9", "ProdTarget/1", "WedgeSettings/19"},
         {"General/3", "Compound/9", "ProdTarget/1", "WedgeSettings/19", "CurvedProfile/1", "CustomShape/1"}},
        {BLOCK::Material, {"General/3", "Compound/11", "BlockCalibration/4", "ProdTarget/1"}, {}},
        {BLOCK::FaradayCup, {"General/3", "Compound/11", "BlockCalibration/4"}, {}},
        {BLOCK::Dipole,
         {"General/17", slits, optics, acc, "DipoleSettings/3", "DipoleTransport/12"},
         {"General/17", slits, optics, optics2, acc, "DipoleSettings/3", "DipoleTransport/12"}},
        {BLOCK::Wien,
         {"General/17", slits, optics, acc, "WienSettings/8"},
         {"General/17", slits, optics, optics2, acc, "WienSettings/8"}},
        {BLOCK::Drift,
         {"General/11", slits, optics, acc, "DriftSettings/14"},
         {"General/15", slits, optics, optics2, acc, "DriftSettings/14", "FingerSettings/5"}},
        {BLOCK::Rotate,
         {"General/11", optics, "RotateSettings/1"},
         {"General/11", optics, optics2, "RotateSettings/1"}},
        {BLOCK::Shift, {"General/11", "ShiftBlockSettings/4"}, {}},
        {BLOCK::ElectrostaticDipole,
         {"General/17", slits, optics, acc, "ElectricDipoleSettings/9"},
         {"General/17", slits, optics, optics2, acc, "ElectricDipoleSettings/9"}},
        {BLOCK::GasFilledSeparator,
         {"General/17", "Compound/8", optics, acc, "GFS_Settings/10"},
         {"General/17", "Compound/8", optics, optics2, acc, "GFS_Settings/10"}},
        {BLOCK::CompensatingDipole,
         {"General/17", slits, optics, acc, "DipoleSettings/3", "DipoleTransport/12", "D6_Settings/8"},
         {"General/17", slits, optics, optics2, acc, "DipoleSettings/3", "DipoleTransport/12",
          "D6_Settings/8"}},
        {BLOCK::RfSeparator,
         {"General/17", slits, optics, acc, "KickerSettings/15"},
         {"General/17", slits, optics, optics2, acc, "KickerSettings/15"}},
        {BLOCK::RfBuncher,
         {"General/11", slits, optics, acc, "BuncherSettings/12"},
         {"General/11", slits, optics, optics2, acc, "BuncherSettings/12"}},
        {BLOCK::Solenoid,
         {"General/17", slits, optics, acc, "SolenoidSettings/16"},
         {"General/17", slits, optics, optics2, acc, "SolenoidSettings/16"}},
        {BLOCK::Delay, {"General/11", "EffStruct_Time/10", "EffStruct_Eff/10", "EffStruct_Rate/10"}, {}},
        {BLOCK::Fit, {"General/11", "FitSettings/6"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(BLOCK::LongKindNames[c.kind]);
        BLOCK *b = MakeBlock(c.kind, nullptr, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(BlockSections(b, 1), c.written);
        EXPECT_EQ(BlockSections(b, 0), c.read.isEmpty() ? c.written : c.read);
        delete b;
    }
    // The target and stripper are written in the project-wide part.
    BindProjectKeyTables(0);
    EXPECT_EQ(KeySections.size(), 24u);
    EXPECT_EQ(KeySections[size_t(CrossSectionsSectionIndex)].name, "cross sections");
    ReleaseKeySections();

    // Written with the second-order switch on: "optics2"; a finger drift and
    // a beam-line drift with quadrupoles after it have their own sections.
    BLOCK *dipole = MakeBlock(BLOCK::Dipole, nullptr, nullptr);
    static_cast<BLOCK_Optic *>(dipole)->Maps.SetSecondOrder(true);
    EXPECT_TRUE(BlockSections(dipole, 1).contains(optics2));
    auto *drift = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, nullptr, nullptr));
    drift->SetDriftKind(BLOCK_Drift::Fingers);
    EXPECT_TRUE(BlockSections(drift, 1).contains("FingerSettings/5"));
    drift->SetDriftKind(BLOCK_Drift::BeamLineSection);
    drift->QuadsAfter = 1;
    EXPECT_TRUE(BlockSections(drift, 1).contains("General/15"));
}

// The whole set-up with result rows, a user cross-section list kept in the
// file and two differential cross sections, written, read into a fresh
// start-up and written again: the two files are the same bytes.
TEST_F(ProjectFileTest, RoundTripOfAProjectGivesTheSameFile)
{
    Ccalc *row = new Ccalc(16, 26);
    row->EnsureResults();
    row->values[0] = 1.234e5;
    AppendToResultTable(row);
    UserCrossSections->AttachedInside = 1;
    UserCrossSections->Set(Celement(50, 82, 50), 12.5, 0.5, 0);
    UserCrossSections->Set(Celement(28, 50, 28), 3e-6, 1e-6, 1);
    UserCrossSections->Set(Celement(36, 54, 36), 0.25, 0.01, 0);
    for (int index : {0, 2}) {
        DiffCS d;
        d.dOmega = new distribution2(0, 180, 2, "dCS/dOmega", "mb/sr");
        for (int p = 0; p < 3; ++p) {
            d.dOmega->x[p] = 60.0 * p;
            d.dOmega->values[p] = 10.0 / (p + 1) + index;
        }
        d.extra[0] = 1.5;
        d.SetComment("measured");
        ASSERT_GE(UserCrossSections->SetDiffCS(index, &d), 0);
    }
    ProjectTitle = "Sn run 2024";
    const QByteArray first = Write();
    EXPECT_EQ(KeyLineOf(first, "cs_file", "UserDiffCS").mid(27, 1), "2");
    EXPECT_EQ(SectionLines(first, "cross sections").size(), 3);
    EXPECT_EQ(SectionLines(first, "DiffCS0001").value(0), "CorrelatedTo=2");

    // A fresh start-up.
    ClearResultTable();
    ReleaseGlobalObjects();
    ReleaseGlobalRecords();
    InitLevel = 0;
    ProjectTitle.clear();
    AllocateGlobalRecords();
    InitGlobalObjects();
    InitKeyChoicesAndGates();
    Read(first);
    EXPECT_EQ(ProjectTitle, "Sn run 2024");
    ASSERT_EQ(UserCrossSections->count, 3);
    ASSERT_NE(UserCrossSections->entries[2]->diffCS, nullptr);
    EXPECT_EQ(Write(), first);
}

// The four gates go through a project file whole: window, condition, on
// flag, quantity, RF flag and their blocks, which the reader finds again in
// the chain it builds by kind letter and ordinal (the blocks are new
// objects). A component naming a third dipole when two exist leaves its
// block at the Stripper; one naming no blocks at all leaves all three there.
TEST_F(ProjectFileTest, GatesKeepTheirBlocksThroughAFile)
{
    BLOCK *d1 = MakeBlock(BLOCK::Dipole, nullptr, nullptr);
    BLOCK *m1 = MakeBlock(BLOCK::Material, nullptr, nullptr);
    BLOCK *d2 = MakeBlock(BLOCK::Dipole, nullptr, nullptr);
    BLOCK *m2 = MakeBlock(BLOCK::Material, nullptr, nullptr);
    struct Gate
    {
        bool enabled;
        int condition;
        double v1, v2;
        int code;
        bool rf;
        BLOCK *bp, *start, *stop;
    };
    const Gate gates[MCgateCount] = {{true, 1, -2.5, 4.25, 0, false, d2, StripperBlock, StripperBlock},
                                     {false, 2, 10, -10, 16, true, StripperBlock, d1, m2},
                                     {true, 0, 5, 5, 13, false, m1, m1, d2},
                                     {true, 2, -100, 100, 17, false, StripperBlock, StripperBlock, d2}};
    for (int i = 0; i < MCgateCount; ++i) {
        const Gate &g = gates[i];
        MCgates[i].enabled = g.enabled;
        MCgates[i].condition = g.condition;
        MCgates[i].v1 = g.v1;
        MCgates[i].v2 = g.v2;
        MCgates[i].location = MClocation(g.code, g.bp, g.start, g.stop);
        MCgates[i].location.RF_TOF = g.rf;
    }
    auto label = [](const BLOCK *b) { return QByteArray(const_cast<BLOCK *>(b)->ShortLabel()); };
    QByteArray labels[MCgateCount][3];
    for (int i = 0; i < MCgateCount; ++i)
        for (int k = 0; k < 3; ++k) labels[i][k] = label(k == 0 ? gates[i].bp : k == 1 ? gates[i].start : gates[i].stop);
    const QByteArray second = "16 1," + labels[1][0] + "," + labels[1][1] + "," + labels[1][2];
    const QByteArray first = Write();
    EXPECT_EQ(KeyLineOf(first, "MC_options", "G2_component").mid(27).trimmed(), second);
    EXPECT_EQ(KeyLineOf(first, "MC_options", "G1_gate").mid(27).trimmed(), "1 1 -2.5000 4.2500");
    for (int i = 0; i < MCgateCount; ++i) MCgates[i] = MCgate();

    Read(first);
    for (int i = 0; i < MCgateCount; ++i) {
        SCOPED_TRACE(i);
        const MCgate &r = MCgates[i];
        EXPECT_EQ(r.enabled, gates[i].enabled);
        EXPECT_EQ(r.condition, gates[i].condition);
        EXPECT_DOUBLE_EQ(r.v1, gates[i].v1);
        EXPECT_DOUBLE_EQ(r.v2, gates[i].v2);
        EXPECT_EQ(r.location.mode, gates[i].code);
        EXPECT_EQ(r.location.RF_TOF, gates[i].rf);
        const BLOCK *blocks[3] = {r.location.BP, r.location.TOFstart, r.location.TOFstop};
        for (int k = 0; k < 3; ++k) {
            ASSERT_NE(blocks[k], nullptr);
            EXPECT_EQ(label(blocks[k]), labels[i][k]) << k;
            bool inChain = false;
            for (BLOCK *b = FirstBlock; b; b = b->next) inChain = inChain || b == blocks[k];
            EXPECT_TRUE(inChain) << k;
        }
    }
    EXPECT_EQ(Write(), first);

    // A dipole one beyond the last; a component without blocks.
    int dipoles = 0;
    for (BLOCK *b = FirstBlock; b; b = b->next) dipoles += b->letter == 'D';
    QByteArray edited = first;
    const QByteArray line = KeyLineOf(first, "MC_options", "G2_component");
    edited.replace(line, QByteArray(line).replace(second, "16 1," + labels[1][0] + ",D" + QByteArray::number(dipoles + 1) +
                                                              "," + labels[1][2]));
    const QByteArray line3 = KeyLineOf(first, "MC_options", "G3_component");
    edited.replace(line3, line3.left(27) + "13 0");
    ASSERT_NE(edited, first);
    Read(edited);
    EXPECT_EQ(MCgates[1].location.TOFstart, StripperBlock);
    EXPECT_EQ(label(MCgates[1].location.TOFstop), labels[1][2]);
    EXPECT_EQ(MCgates[2].location.mode, 13);
    EXPECT_EQ(MCgates[2].location.BP, StripperBlock);
    EXPECT_EQ(MCgates[2].location.TOFstop, StripperBlock);
}

// The electrostatic deflector, the Wien filter, the RF kicker and the RF
// buncher keep their settings through a file; field, voltage and gap of the
// RF blocks are set through the blocks, so the one not given follows the gap.
TEST_F(ProjectFileTest, ElectricAndRfBlocksRoundTrip)
{
    auto *ed = static_cast<BLOCK_ED *>(MakeBlock(BLOCK::ElectrostaticDipole, nullptr, nullptr));
    ed->ElectricField = 1234.5;
    ed->Gap = 0.07;
    ed->Angle = 30;
    ed->Radius = 1.5;
    ed->Direction = 1;
    ed->BendType = 2;
    ed->ToroidalRadius = 7.25;
    ed->CorrespondErho = 1.2345678e6;
    auto *w = static_cast<BLOCK_Wien *>(MakeBlock(BLOCK::Wien, nullptr, nullptr));
    w->Plane = 0;
    w->ElectricField = 300;
    w->MagneticField = 200;
    w->DiC = -1.5e-3;
    w->LengthRatio = 0.9;
    w->KeepB = 1;
    w->ActiveFraction = 0.55;
    w->Bending = 1;
    auto *k = static_cast<BLOCK_Kicker *>(MakeBlock(BLOCK::RfSeparator, nullptr, nullptr));
    k->DriftBefore = 0.3;
    k->ElectrodeLength = 0.9;
    k->DriftAfter = 1.1;
    k->SetLength(0, false); // the length follows the drifts and the electrodes
    k->Phase = 123.5;
    k->SetVoltageMode(false);
    k->SetField(3000);
    k->SetGap(35);
    k->FrequencyMode = 1;
    k->OwnFrequency = 18.5;
    k->Plane = 0;
    k->TuningMode = 0;
    k->TuneOnPosition = 4;
    k->AutoSetSlits = 0;
    auto *u = static_cast<BLOCK_Buncher *>(MakeBlock(BLOCK::RfBuncher, nullptr, nullptr));
    u->DriftBefore = 0.2;
    u->DriftAfter = 0.4;
    u->Phase = 45;
    u->SetVoltage(250);
    u->SetGap(0.125);
    u->FrequencyMode = 1;
    u->OwnFrequency = 101.25;
    u->TransitMode = 0;
    u->GivenTransitFactor = 0.8125;
    u->TuningMode = 3;
    const QByteArray first = Write();
    EXPECT_EQ(KeyLineOf(first, "K1_KickerSettings", "ElecField").mid(27, 8), "3000.000");

    ClearResultTable();
    ReleaseGlobalObjects();
    ReleaseGlobalRecords();
    InitLevel = 0;
    AllocateGlobalRecords();
    InitGlobalObjects();
    InitKeyChoicesAndGates();
    Read(first);
    ed = dynamic_cast<BLOCK_ED *>(BLOCK::FindOfKind(BLOCK::ElectrostaticDipole, 1));
    w = dynamic_cast<BLOCK_Wien *>(BLOCK::FindOfKind(BLOCK::Wien, 1));
    k = dynamic_cast<BLOCK_Kicker *>(BLOCK::FindOfKind(BLOCK::RfSeparator, 1));
    u = dynamic_cast<BLOCK_Buncher *>(BLOCK::FindOfKind(BLOCK::RfBuncher, 1));
    ASSERT_TRUE(ed && w && k && u);
    EXPECT_EQ(ed->ElectricField, 1234.5);
    EXPECT_EQ(ed->Direction, 1);
    EXPECT_EQ(ed->BendType, 2);
    EXPECT_EQ(ed->ToroidalRadius, 7.25);
    EXPECT_DOUBLE_EQ(ed->CorrespondErho, 1.2345678e6);
    EXPECT_EQ(w->Plane, 0);
    EXPECT_DOUBLE_EQ(w->DiC, -1.5e-3);
    EXPECT_EQ(w->KeepB, 1);
    EXPECT_EQ(w->ActiveFraction, 0.55);
    EXPECT_EQ(w->Bending, 1);
    EXPECT_EQ(k->VoltageMode, 0);
    EXPECT_DOUBLE_EQ(k->GetField(), 3000);
    EXPECT_DOUBLE_EQ(k->GetVoltage(), 105);
    EXPECT_EQ(k->Gap, 35);
    EXPECT_EQ(k->Phase, 123.5);
    EXPECT_EQ(k->OwnFrequency, 18.5);
    EXPECT_EQ(k->TuneOnPosition, 4);
    EXPECT_EQ(k->AutoSetSlits, 0);
    EXPECT_DOUBLE_EQ(k->GetLength(false), 2.3);
    EXPECT_EQ(u->VoltageMode, 1);
    EXPECT_DOUBLE_EQ(u->GetVoltage(), 250);
    EXPECT_DOUBLE_EQ(u->GetField(), 2000);
    EXPECT_EQ(u->Gap, 0.125);
    EXPECT_EQ(u->GivenTransitFactor, 0.8125);
    EXPECT_EQ(u->TransitMode, 0);
    EXPECT_EQ(u->TuningMode, 3);
    EXPECT_DOUBLE_EQ(u->length, 0.725);
    EXPECT_EQ(Write(), first);
}

// The abrasion-fission section carries the three class nuclei of the
// settings: written, read into a fresh start-up and written again it gives
// the same file, and the classes come back with their values confirmed.
TEST_F(ProjectFileTest, AbrasionFissionClassesRoundTrip)
{
    struct Class
    {
        int Z, N;
        double weight, meanExcitation, width;
        QByteArray nucleusKey, valuesKey, values;
    };
    const Class classes[3] = {
        {90, 140, 123.4, 30.5, 6.25, "LowEx_nucleus", "L_CS_Ex", "1.234e+02 30.50 6.25"},
        {86, 130, 987.0, 110.0, 4.5, "MidEx_nucleus", "M_CS_Ex", "9.870e+02 110.00 4.50"},
        {80, 122, 0.5, 260.25, 12.0, "HighEx_nucleus", "H_CS_Ex", "5.000e-01 260.25 12.00"}};
    for (int k = 0; k < 3; ++k)
        AbrasionFission->classNucleus[k]->Set(Celement(classes[k].Z, classes[k].N, 0, true),
                                              classes[k].weight, classes[k].meanExcitation, classes[k].width);
    OptionsRecord->HML = 5;
    const QByteArray first = Write();
    for (const Class &c : classes) {
        EXPECT_EQ(KeyLineOf(first, "abrasion_fission", c.valuesKey).mid(27, c.values.size()), c.values);
        EXPECT_EQ(KeyLineOf(first, "abrasion_fission", c.nucleusKey).mid(27).split(';')[0].trimmed(),
                  QByteArray(Celement(c.Z, c.N, 0, true).GetName(0)).trimmed());
    }

    ClearResultTable();
    ReleaseGlobalObjects();
    ReleaseGlobalRecords();
    InitLevel = 0;
    AllocateGlobalRecords();
    InitGlobalObjects();
    InitKeyChoicesAndGates();
    ASSERT_TRUE(AbrasionFission->classNucleus[0]->needsCheck);
    Read(first);
    for (int k = 0; k < 3; ++k) {
        const AF_FissileNucleus &n = *AbrasionFission->classNucleus[k];
        EXPECT_EQ(n.Z, classes[k].Z) << k;
        EXPECT_EQ(n.N, classes[k].N) << k;
        EXPECT_DOUBLE_EQ(n.weight, classes[k].weight) << k;
        EXPECT_DOUBLE_EQ(n.meanExcitation, classes[k].meanExcitation) << k;
        EXPECT_DOUBLE_EQ(n.width, classes[k].width) << k;
        EXPECT_EQ(n.needsCheck, 0) << k;
    }
    EXPECT_EQ(OptionsRecord->HML, 5);
    EXPECT_EQ(Write(), first);
}

// Reading a project first makes the current classes the restore point (with
// the mechanism in force before the file resets it), then stores the beam
// and target read as those of the classes. A width that is not positive
// leaves a class's values as they were; the reaction-model file does the same.
TEST_F(ProjectFileTest, ReadingAbrasionFissionSetsTheRestorePointAndTheBeam)
{
    OptionsRecord->Reaction = 5;
    AbrasionFission->classNucleus[1]->Set(Celement(70, 100, 0, true), 42, 60, 3);
    const QByteArray text = "Version 14.21.03\n"
                            "[settings]\n"
                            "Energy = 345 ; MeV/u\n"
                            "A,Z,Q = 238U92+\n"
                            "[abrasion_fission]\n"
                            "LowEx_nucleus = 230Th\n"
                            "L_CS_Ex = 2.000e+02 20.00 5.00\n"
                            "M_CS_Ex = 7.000e+02 90.00 0\n"
                            "[general]\n"
                            "BlockStructure = S\n";
    Read(text);
    const AbrasionFissionSettings &af = *AbrasionFission;
    ASSERT_NE(af.savedNucleus[1], nullptr);
    EXPECT_EQ(af.savedNucleus[1]->Z, 70);
    EXPECT_DOUBLE_EQ(af.savedNucleus[1]->weight, 42);
    EXPECT_EQ(af.subMechanism, 1);
    EXPECT_EQ(af.classNucleus[0]->Z, 90);
    EXPECT_EQ(af.classNucleus[0]->N, 140);
    EXPECT_DOUBLE_EQ(af.classNucleus[0]->weight, 200);
    EXPECT_EQ(af.classNucleus[0]->needsCheck, 0);
    EXPECT_DOUBLE_EQ(af.classNucleus[1]->weight, 42);
    EXPECT_DOUBLE_EQ(af.classNucleus[1]->meanExcitation, 60);
    ASSERT_NE(af.currentBeam, nullptr);
    EXPECT_EQ(af.currentBeam->beam.Z, 92);
    EXPECT_EQ(af.currentBeam->beam.N, 146);
    EXPECT_DOUBLE_EQ(af.currentBeam->energy, 345);
    const Compound *target = TargetBlock->material;
    EXPECT_EQ(af.currentBeam->targetZ, target->ingredients[target->mainIngredient].Z);
    EXPECT_TRUE(af.currentBeam->Matches());

    QTemporaryDir dir;
    QFile file(dir.filePath("models.wpp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The class keys in the models' own [abrasion_fission], which ends them.
    file.write(ReactionModelSections + "H_CS_Ex = 1.500e+03 300.00 8.00\n");
    file.close();
    Projectile->energy = 600;
    EXPECT_EQ(ReadReactionModelFile(file.fileName()), 1);
    EXPECT_DOUBLE_EQ(af.savedNucleus[0]->weight, 200);
    EXPECT_DOUBLE_EQ(af.savedBeam->energy, 345);
    EXPECT_DOUBLE_EQ(af.classNucleus[2]->weight, 1500);
    EXPECT_DOUBLE_EQ(af.currentBeam->energy, 600);
}

// A configuration holds "general" without "Configuration" and "Optionsfile",
// "OpticsBeam" and the block sections; reading one sets no project defaults
// and no results.
TEST_F(ProjectFileTest, ConfigurationFilesHoldOnlyTheSpectrometer)
{
    Ccalc *row = new Ccalc(16, 26);
    row->EnsureResults();
    AppendToResultTable(row);
    const QByteArray text = Write(1);
    const QList<QByteArray> names = SectionNames(text);
    ASSERT_GE(names.size(), 3);
    EXPECT_EQ(names[0], "general");
    EXPECT_EQ(names[1], "OpticsBeam");
    EXPECT_TRUE(names[2].startsWith("D1_"));
    EXPECT_FALSE(names.contains("Calculations"));
    EXPECT_FALSE(names.contains("cross sections"));
    EXPECT_TRUE(KeyLineOf(text, "general", "Configuration").isEmpty());
    EXPECT_TRUE(KeyLineOf(text, "general", "Optionsfile").isEmpty());
    EXPECT_FALSE(KeyLineOf(text, "general", "Title").isEmpty());
    EXPECT_TRUE(KeyLineOf(text, "D1_General", "B-fitting").isEmpty());

    ClearResultTable();
    NPsimple = 48;
    OptionsRecord->Symmetry = 0;
    const int blocks = NumberOfBlocks;
    Read(text, 1);
    EXPECT_EQ(NPsimple, 48);
    EXPECT_EQ(OptionsRecord->Symmetry, 0);
    EXPECT_EQ(ResultTableLast, -1);
    int count = 0;
    for (BLOCK *b = StripperBlock->next; b; b = b->next) ++count;
    EXPECT_EQ(count, blocks);
}

// A project written by hand from the tests' data: sections and keys in any
// order, key parts with blanks, comments after values. The chain is rebuilt
// from "BlockStructure" and every value written is set.
TEST_F(ProjectFileTest, HandWrittenProjectRebuildsTheChainAndSetsEveryValue)
{
    const QByteArray text = "Version 14.21.03\n"
                            "[D1_DipoleSettings]\n"
                            "Radius = 3.25 ; m\n"
                            "   Brho   = 2.5 ; Tm\n"
                            "[D1_slits]\n"
                            "X_size = 0,-12.5,-50,7.5,60\n"
                            "[target]\n"
                            "Target thickness = 2,500.5,2.7,0,0,0\n"
                            "Target contents = 3,8,2,15.999\n"
                            "[settings]\n"
                            "Energy = 95.5 ; MeV/u\n"
                            "A,Z,Q = 132Sn50+\n"
                            "Intensity = 100  pnA\n"
                            "[general]\n"
                            "NumberOfBlocks = 2\n"
                            "BlockStructure = DS\n";
    Read(text);
    EXPECT_EQ(Projectile->Z, 50);
    EXPECT_EQ(Projectile->N, 82);
    EXPECT_DOUBLE_EQ(Projectile->energy, 95.5);
    EXPECT_EQ(Projectile->intensityUnit, 1);
    EXPECT_DOUBLE_EQ(Projectile->intensity[1], 100);
    Compound *target = static_cast<BLOCK_Compound *>(TargetBlock);
    EXPECT_DOUBLE_EQ(target->Thickness(2), 500.5);
    EXPECT_DOUBLE_EQ(target->density, 2.7);
    // "Target contents" fills the ingredient its value names, whatever line it is.
    ASSERT_TRUE(target->IsIngredientUsed(3));
    EXPECT_EQ(target->ingredients[3].Z, 8);
    EXPECT_EQ(target->ingredients[3].atoms, 2);

    ASSERT_NE(StripperBlock->next, nullptr);
    auto *dipole = static_cast<BLOCK_D *>(StripperBlock->next);
    ASSERT_EQ(dipole->kind, BLOCK::Dipole);
    ASSERT_NE(dipole->next, nullptr);
    EXPECT_EQ(dipole->next->kind, BLOCK::Drift);
    EXPECT_EQ(dipole->next->next, nullptr);
    EXPECT_DOUBLE_EQ(dipole->Radius, 3.25);
    EXPECT_DOUBLE_EQ(dipole->Rigidity, 2.5);
    EXPECT_DOUBLE_EQ(dipole->ApertureX.Slits.MinusEdge, -12.5);
    EXPECT_DOUBLE_EQ(dipole->ApertureX.Slits.UpperLimit, 60);
}

// "Intensity": a unit word selects the unit, a value alone is taken in the
// current unit (also before a comment); any other word is refused and the
// intensity stays.
TEST_F(ProjectFileTest, IntensityUnits)
{
    struct Case
    {
        const char *line;
        int unit;
        double value;
    };
    const Case cases[] = {
        {"Intensity = 100 pnA", 1, 100},   {"Intensity = 100 enA ; e", 0, 100},
        {"Intensity = 3e10 pps", 2, 3e10}, {"Intensity = 0.5  kW", 3, 0.5},
        {"Intensity = 100", 2, 100},       {"Intensity = 100 ; comment", 2, 100},
        {"Intensity = 100 watts", 2, 7},
    };
    for (const Case &c : cases) {
        Projectile->SetIntensity(7, 2); // current unit pps
        Read(QByteArray("[settings]\n") + c.line + "\n[general]\nBlockStructure = \n");
        EXPECT_EQ(Projectile->intensityUnit, c.unit) << c.line;
        EXPECT_DOUBLE_EQ(Projectile->intensity[c.unit], c.value) << c.line;
    }
}

// Keys are matched whole: "G_FrictionCoef1" no longer lands in "Friction";
// sections out of list order are all read; texts are cut to their buffers.
TEST_F(ProjectFileTest, KeysMatchWholeAndSectionsMayComeInAnyOrder)
{
    const QByteArray text = "[excitation_energy]\n"
                            "G_FrictionCoef1 = 4.25\n"
                            "G_FrictionCoef2 = 0.75\n"
                            "Friction = 0\n"
                            "[general]\n"
                            "Title = " +
                            QByteArray(600, 't') +
                            "\n"
                            "BlockStructure = " +
                            QByteArray(3000, 'Q') +
                            "\n"
                            "[settings]\n"
                            "Energy = 77\n";
    Read(text);
    EXPECT_DOUBLE_EQ(ExcitationOptions.G_FrictionCoef1, 4.25);
    EXPECT_DOUBLE_EQ(ExcitationOptions.G_FrictionCoef2, 0.75);
    EXPECT_EQ(ExcitationOptions.Friction, 0);
    // "settings" comes after "excitation_energy" in the file but before it in the list.
    EXPECT_DOUBLE_EQ(Projectile->energy, 77);
    EXPECT_EQ(ProjectTitle.size(), 199);
    // A block structure is kept as long as a line holds (one cut at 1023
    // letters dropped the blocks of a long imported beam line).
    EXPECT_EQ(BlockStructureText.size(), 3000);
    EXPECT_EQ(StripperBlock->next, nullptr); // "Q" names no block kind
}

// Sections are found as a scan from the start of the file finds them: the
// first of two headers of one name counts, and a "[" line without "]" hides
// every section after it, but not those before it.
TEST_F(ProjectFileTest, TheFirstHeaderOfANameCountsAndABrokenHeaderHidesWhatFollows)
{
    Read("[settings]\nEnergy = 77\n[settings]\nEnergy = 88\n");
    EXPECT_DOUBLE_EQ(Projectile->energy, 77);
    Read("[excitation_energy]\nG_FrictionCoef1 = 4.5\n[broken\n[settings]\nEnergy = 99\n");
    EXPECT_DOUBLE_EQ(ExcitationOptions.G_FrictionCoef1, 4.5);
    EXPECT_DOUBLE_EQ(Projectile->energy, 77);
}

// Files of old versions: slits stored with the opposite sign of the left
// edge, the drift sub-types before the finger drift, and the convolution
// constants of 11.00.088.
TEST_F(ProjectFileTest, OldFilesAreConverted)
{
    const QByteArray slits = "[general]\nBlockStructure = D\n[D1_slits]\nX_size = 0,5.00,10.0,5.00,10.0\n";
    Read(slits, 0, 706012);
    const SlitInterval &s = StripperBlock->next->ApertureX.Slits;
    EXPECT_DOUBLE_EQ(s.MinusEdge, -5);
    EXPECT_DOUBLE_EQ(s.LowerLimit, -10);
    EXPECT_DOUBLE_EQ(s.PlusEdge, 5);
    Read(slits, 0, 706013);
    EXPECT_DOUBLE_EQ(StripperBlock->next->ApertureX.Slits.MinusEdge, 5);

    const QByteArray drift = "[general]\nBlockStructure = S\n[S1_DriftSettings]\nMode = 3\n"
                             "MagneticField = 4.5\nRadius = 6.5\n";
    Read(drift, 0, 908009);
    auto *d = static_cast<BLOCK_Drift *>(StripperBlock->next);
    EXPECT_EQ(d->Mode(), BLOCK_Drift::Multipole);
    EXPECT_DOUBLE_EQ(d->SextField, 4.5);
    EXPECT_DOUBLE_EQ(d->QuadField, 0);
    EXPECT_DOUBLE_EQ(d->SextRadius, 6.5);
    Read(drift, 0, 908010);
    EXPECT_EQ(static_cast<BLOCK_Drift *>(StripperBlock->next)->Mode(), BLOCK_Drift::ElectrostaticQuad);

    const QByteArray convolution =
        "[convolution]\nConvolution mode = 2\nCoefConv_2 = 2.935\nShiftConv_2 = 0.153\n"
        "[general]\nBlockStructure = \n";
    Read(convolution, 0, 1100088);
    EXPECT_EQ(OptionsRecord->ConvolutionMethod, 1);
    EXPECT_DOUBLE_EQ(OptionsRecord->Coef[2], 1.0);
    EXPECT_DOUBLE_EQ(OptionsRecord->Shift[2], -1.0);
    Read(convolution, 0, 1100089);
    EXPECT_EQ(OptionsRecord->ConvolutionMethod, 2);
}

// Damaged files never crash, hang or write past a buffer.
TEST_F(ProjectFileTest, DamagedFilesAreReadSafely)
{
    QByteArray valid = Write();
    QByteArray garbage;
    for (int i = 0; i < 20000; ++i) garbage.append(char((i * 7919 + 13) % 256));
    QByteArray overlong = "[general]\nBlockStructure = DSM\n";
    for (const char *key : {"File", "Date", "Time", "Configuration", "Optionsfile", "Title"})
        overlong += QByteArray(key) + " = " + QByteArray(10000, 'x') + "\n";
    overlong += "[plot]\n";
    for (const char *key : {"Start of TOF", "Stop  of TOF", "PlotBrho", "ConditionBlock"})
        overlong += QByteArray(key) + " = " + QByteArray(5000, 'y') + "\n";
    overlong +=
        "[D1_General]\nName = " + QByteArray(9000, 'n') + ",1\nVEZI file = " + QByteArray(9000, 'v') + "\n";
    const QByteArray cases[] = {
        valid.left(valid.size() / 2),
        valid.left(valid.indexOf("[D1_General]") + 5),
        "[general\nBlockStructure = D\n[D1_General]\nLength = 2\n",
        QByteArray(10000, 'a') + "\n" + QByteArray(10000, '[') + "\n" + QByteArray(10000, '='),
        garbage,
        overlong,
        "[Calculations]\n132Sn =" + QByteArray(20000, ',') + "\n",
    };
    for (const QByteArray &text : cases) Read(text);
    EXPECT_LE(qstrlen(PlotOptions->names[PlotDetectorSettings::BrhoPlotBlock]), 4u);
    EXPECT_LE(ProjectTitle.size(), 199);
}

namespace {
// Window calls recorded instead of made (messages: MessageRecorder).
struct RecordingWindow : ProjectWindowServices
{
    int gaugeShown = 0, steps = 0, renewed = 0;
    void ShowGauge(const QString &, int) override { ++gaugeShown; }
    void StepGauge(const QString &, int) override { ++steps; }
    void RenewBlocks() override { ++renewed; }
};
// A curved profile file of 17 points (format of the profile writer).
QByteArray ProfileText()
{
    QByteArray s = "; Curved profile*  Version 14.21.03   01-02-2026   10:00:00\n"
                   "; Block: \"W1\"\n; Degrader: Al\n; Mode: user\n"
                   "; NP      X0      L       h       E0 (as it was created)\n"
                   "; 16      5.00    10.00   2.00    1000.00\n; comments\n"
                   ";==========\n; N\tX(mm)\tThick(um)\tH(mm)\tTan(reduced)\n";
    for (int i = 0; i <= 16; ++i)
        s += QByteArray::number(i) + "\t" + QByteArray::number(-5 + 10.0 * i / 16) + "\t1000\t0\t0\n";
    return s;
}
} // namespace

// An external wedge profile is a name relative to the degrader folder; a
// missing file is reported and leaves the wedge homogeneous.
TEST_F(ProjectFileTest, ExternalWedgeProfilesAreFoundInTheDegraderFolder)
{
    QTemporaryDir dir;
    const QString savedFolder = DegraderFolder;
    DegraderFolder = dir.path();
    QFile profile(dir.filePath("al_curve.degra"));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write(ProfileText());
    profile.close();
    MessageRecorder gui;

    const QByteArray text = "[general]\nBlockStructure = W\n[W1_WedgeSettings]\n"
                            "ProfileFileName = al_curve.degra\nExternalInternal = 0\n";
    Read(text);
    auto *w = static_cast<BLOCK_Wedge *>(StripperBlock->next);
    ASSERT_EQ(w->kind, BLOCK::Wedge);
    EXPECT_TRUE(w->HasCurvedProfile());
    EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join("\n").toStdString();

    QByteArray missing = text;
    missing.replace("al_curve", "gone");
    Read(missing);
    w = static_cast<BLOCK_Wedge *>(StripperBlock->next);
    EXPECT_FALSE(w->CurvedProfile);
    // The profile reader's own box first, then the reader's, titled with the
    // block's name.
    ASSERT_EQ(gui.titled.size(), 2) << gui.titled.join("\n").toStdString();
    EXPECT_TRUE(gui.titled[0].startsWith("Degrader Profile file reading|")) << gui.titled[0].toStdString();
    EXPECT_TRUE(gui.titled[1].startsWith("Block: W")) << gui.titled[1].toStdString();
    EXPECT_TRUE(gui.titled[1].contains("|Wedge file is not found or corrupted!\ngone.degra"));
    EXPECT_TRUE(gui.titled[1].endsWith("\nThe code will use Homogeneous profile!"));

    // A profile kept inside the project comes back from its own section.
    auto *inside = static_cast<BLOCK_Wedge *>(MakeBlock(BLOCK::Wedge, nullptr, nullptr));
    inside->CurvedProfile = std::make_unique<DegraderProfile>(0);
    ASSERT_GE(inside->CurvedProfile->Read(profile.fileName()), 0);
    inside->CurvedInternal = 1;
    while (StripperBlock->next != inside) delete StripperBlock->next;
    const QByteArray written = Write();
    EXPECT_TRUE(SectionNames(written).contains("W1_CurvedProfile"));
    Read(written);
    EXPECT_TRUE(static_cast<BLOCK_Wedge *>(StripperBlock->next)->HasCurvedProfile());
    EXPECT_EQ(Write(), written);
    DegraderFolder = savedFolder;
}

// Appending blocks: the sections of the first inserted dipole are those of
// the source file's first dipole; a file without blocks changes nothing.
TEST_F(ProjectFileTest, AppendBlocksFromAFile)
{
    while (StripperBlock->next) delete StripperBlock->next;
    BLOCK *first = MakeBlock(BLOCK::Dipole, nullptr, nullptr);
    RecordingWindow window;
    InstallProjectWindowServices(&window);
    const QByteArray source = "[general]\nBlockStructure = DS\n[D1_DipoleSettings]\nRadius = 7.5\n"
                              "[S1_DriftSettings]\nMode = 2\n";
    QBuffer buffer;
    buffer.setData(source);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(AppendBlocksFromFile(buffer, first, 1421003), 1);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->next->kind, BLOCK::Dipole);
    EXPECT_DOUBLE_EQ(static_cast<BLOCK_D *>(first->next)->Radius, 7.5);
    EXPECT_DOUBLE_EQ(static_cast<BLOCK_D *>(first)->Radius, BLOCK_D(BLOCK::Dipole, "x", nullptr).Radius);
    ASSERT_NE(first->next->next, nullptr);
    EXPECT_EQ(static_cast<BLOCK_Drift *>(first->next->next)->Mode(), BLOCK_Drift::Multipole);
    EXPECT_EQ(window.renewed, 1);
    delete LastBlock; // the dipole made for the default radius

    QBuffer empty;
    empty.setData("[general]\nBlockStructure = \n");
    empty.open(QIODevice::ReadOnly);
    BLOCK *last = LastBlock;
    EXPECT_EQ(AppendBlocksFromFile(empty, first, 1421003), -1);
    EXPECT_EQ(LastBlock, last);
    InstallProjectWindowServices(nullptr);
}

// The reaction-model file reads only its six sections; the gauge shows for
// nine blocks, not for eight.
// The reaction-model sections check their values: the class nuclei must be
// on the chart, cross sections lie in 0..1e6 mb, excitations in 0..1000 MeV,
// widths above 0, the classes shown in 0..7 and 15 <= low <= 150 <= high <=
// 1000 MeV. Before, only NaN was refused. A file with none of the sections
// is reported and read as nothing.
TEST_F(ProjectFileTest, ReactionModelValuesOutOfRangeAreRefused)
{
    MessageRecorder gui;
    QTemporaryDir dir;
    QFile file(dir.filePath("hostile.wpp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ReactionModelSections +
               "HighEx_nucleus = 400U\nMidEx_nucleus = 120Sn\nM_CS_Ex = 1e308 1e308 1e308\n"
               "L_CS_Ex = 200 -5 3\nH_CS_Ex = 200 300 0\nHML_show = 99999\nBoundaryLow = 10\n"
               "BoundaryHigh = -5\n");
    file.close();
    AbrasionFissionSettings &af = *AbrasionFission;
    const int highZ = af.classNucleus[2]->Z, highN = af.classNucleus[2]->N;
    const double mid = af.classNucleus[1]->weight, low = af.classNucleus[0]->meanExcitation,
                 high = af.classNucleus[2]->width;
    const int bits = OptionsRecord->HML;
    const double e1 = OptionsRecord->Eboundary1, e2 = OptionsRecord->Eboundary2;
    EXPECT_EQ(ReadReactionModelFile(file.fileName()), 1);
    EXPECT_EQ(af.classNucleus[2]->Z, highZ);
    EXPECT_EQ(af.classNucleus[2]->N, highN);
    EXPECT_EQ(af.classNucleus[1]->Z, 50); // 120Sn is on the chart
    EXPECT_EQ(af.classNucleus[1]->weight, mid);
    EXPECT_EQ(af.classNucleus[0]->meanExcitation, low);
    EXPECT_EQ(af.classNucleus[2]->width, high);
    EXPECT_EQ(OptionsRecord->HML, bits);
    EXPECT_EQ(OptionsRecord->Eboundary1, e1);
    EXPECT_EQ(OptionsRecord->Eboundary2, e2);
    ASSERT_EQ(gui.messages.size(), 1);
    const QString m = gui.messages[0];
    EXPECT_TRUE(m.startsWith("7 values of hostile.wpp were refused")) << m.toStdString();
    for (const char *named : {"\"HighEx_nucleus\" = \"400U\"", "\"M_CS_Ex (cross section)\" = \"1e308\"",
                              "\"L_CS_Ex (excitation)\" = \"-5\"", "\"H_CS_Ex (width)\" = \"0\"",
                              "\"HML_show\" = \"99999\"", "\"BoundaryLow\" = \"10\"", "\"BoundaryHigh\" = \"-5\""})
        EXPECT_TRUE(m.contains(named)) << named << "\n" << m.toStdString();

}

// The reaction-model reader refuses, as File > Open does, a file without one
// of the sections every saved project holds (before, a file with any one of
// them was read, so one cut short read its first sections and left the rest
// without a word) or with a NUL byte: the message names the file and the
// sections, and the settings stay as they were.
TEST_F(ProjectFileTest, ReactionModelFilesLackingASectionChangeNothing)
{
    MessageRecorder gui;
    QTemporaryDir dir;
    const QByteArray models = "[fission]\n[evaporation]\nR_Evaporation = 9.5\n[fission_barrier]\n"
                              "FissionBarrierFactor = 1.75\n[excitation_energy]\n[evapauto]\n"
                              "[abrasion_fission]\nHML_show = 3\n";
    QByteArray nul = models;
    nul.insert(nul.indexOf("1.75"), '\0');
    struct Case
    {
        const char *file;
        QByteArray text;
        const char *named;
    } cases[] = {
        {"other.wpp", "[somethingelse]\nKey = 1\n",
         "it lacks the sections [fission], [evaporation], [fission_barrier], [excitation_energy], [evapauto] "
         "and 1 more, which every saved project holds"},
        {"cut.wpp", models.left(models.indexOf("[abrasion_fission]")),
         "it lacks the section [abrasion_fission], which every saved project holds"},
        {"noevapauto.wpp", QByteArray(models).replace("[evapauto]\n", ""), "it lacks the section [evapauto],"},
        {"nul.wpp", nul, "it holds a NUL byte in line 5 (section [fission_barrier])"},
    };
    const QByteArray before = Write(0);
    const double factor = OptionsRecord->FissionBarrierFactor;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QFile file(dir.filePath(c.file));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        gui.messages.clear();
        EXPECT_EQ(ReadReactionModelFile(file.fileName()), -2);
        ASSERT_EQ(gui.messages.size(), 1);
        const QString &m = gui.messages[0];
        EXPECT_TRUE(m.startsWith("Reaction models|" + file.fileName() + " was not read: ")) << m.toStdString();
        EXPECT_TRUE(m.contains(c.named)) << m.toStdString();
        EXPECT_TRUE(m.endsWith("The settings stay as they were.")) << m.toStdString();
        EXPECT_EQ(OptionsRecord->FissionBarrierFactor, factor);
        EXPECT_EQ(Write(0), before);
    }
    // The whole file is read.
    QFile whole(dir.filePath("whole.wpp"));
    ASSERT_TRUE(whole.open(QIODevice::WriteOnly));
    whole.write(models);
    whole.close();
    gui.messages.clear();
    EXPECT_EQ(ReadReactionModelFile(whole.fileName()), 1);
    EXPECT_TRUE(gui.messages.isEmpty());
    EXPECT_EQ(OptionsRecord->FissionBarrierFactor, 1.75);
}

TEST_F(ProjectFileTest, ReactionModelFileAndTheGauge)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("models.wpp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[settings]\nEnergy = 11\n[mechanism]\nReaction = 2\n" +
               QByteArray(ReactionModelSections)
                   .replace("[fission_barrier]\n", "[fission_barrier]\nFissionBarrierFactor = 1.25\n")
                   .replace("[excitation_energy]\n", "[excitation_energy]\nDepthHole = 33\n"));
    file.close();
    const double energy = Projectile->energy;
    EXPECT_EQ(ReadReactionModelFile(file.fileName()), 1);
    EXPECT_DOUBLE_EQ(OptionsRecord->FissionBarrierFactor, 1.25);
    EXPECT_DOUBLE_EQ(DepthHole, 33);
    EXPECT_DOUBLE_EQ(Projectile->energy, energy);
    EXPECT_EQ(OptionsRecord->Reaction, 0);
    EXPECT_EQ(ReadReactionModelFile(dir.filePath("none.wpp")), -1);

    RecordingWindow window;
    InstallProjectWindowServices(&window);
    for (const char *letters : {"SSSSSSSS", "SSSSSSSSS"}) {
        QBuffer buffer;
        buffer.setData(QByteArray("[general]\nBlockStructure = ") + letters + "\n");
        buffer.open(QIODevice::ReadOnly);
        ReadProjectFile(buffer, 0, 1421003, 1);
    }
    EXPECT_EQ(window.gaugeShown, 1);
    EXPECT_EQ(window.steps, 9);
    InstallProjectWindowServices(nullptr);
}

// The default configuration the program installs is the default set-up of
// the start-up, tuned to its setting fragment, written as a configuration
// with a fixed clock.
TEST_F(ProjectFileTest, TheInstalledDefaultConfigurationIsTheTunedStartUpSetUp)
{
    // The start-up of the program, with its installed nuclear data base.
    ReleaseGlobalObjects();
    ReleaseGlobalRecords();
    const QString savedWork = WorkDir, savedRoot = RootFolder, savedData = DataFolder;
    WorkDir = QDir(QString(WAVO_CFG_DIR) + "/..").absolutePath() + "/";
    RootFolder = WorkDir;
    DataFolder = WorkDir + "wavocfg";
    InitLevel = 0;
    ASSERT_EQ(OpenNuclideDataBase(), 0);
    ResetElementTablesToCompiled(); // as at the program's start, before stage 6 fills them
    AllocateGlobalRecords();
    CreateNuclearTables(); // the masses of the ions being tuned
    MassTables->LoadDataBaseMasses();
    MassTables->BuildEffectiveTable();
    InitGlobalObjects();
    InitReactionModels(); // the fragment's velocity after the reaction
    InitKeyChoicesAndGates();
    ASSERT_EQ(TuneSpectrometer(), 1);
    const QByteArray generated = Write(1, "Q5800_2019.wcn");
    CloseNuclearDataBases();
    WorkDir = savedWork;
    RootFolder = savedRoot;
    DataFolder = savedData;
    ExpectInstalledDataFile(generated, "config/BRAL/Q5800_2019.wcn", "WAVO_WRITE_DEFAULT_CONFIGURATION");
}

// High-order map terms travel as "Line" entries of "optics3", counted by
// "ThirdOrder"; the settings fragment's "ReglageOnBeam" is written only when
// the fragment is the primary beam.
TEST_F(ProjectFileTest, HighOrderLinesAndTheFragmentOnTheBeam)
{
    while (StripperBlock->next) delete StripperBlock->next;
    auto *dipole = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, nullptr, nullptr));
    const int factors[2][6] = {{0, 0, 5, 0, 0, 0}, {1, 1, 1, 0, 0, 0}};
    for (int i = 0; i < 2; ++i) {
        MapCoefficient t;
        t.Set(3, i, 0, factors[i], i ? -2.5e-4 : 1.25);
        dipole->Maps.Terms.push_back(t);
    }
    dipole->Maps.SetHighOrder(true);
    SettingFragment->Set(Projectile->Z, Projectile->N, Projectile->q);
    SettingFragment->SetBeamFlag(true);
    const QByteArray text = Write();
    EXPECT_EQ(KeyLineOf(text, "D1_General", "ThirdOrder").mid(27, 1), "2");
    EXPECT_EQ(SectionLines(text, "D1_optics3").size(), 2);
    EXPECT_EQ(KeyLineOf(text, "settings", "ReglageOnBeam").mid(27, 1), "1");

    Read(text);
    const auto *read = static_cast<BLOCK_Optic *>(StripperBlock->next);
    ASSERT_EQ(read->Maps.Terms.size(), 2u);
    EXPECT_EQ(read->Maps.HighOrder, 1);
    EXPECT_EQ(read->Maps.Terms[1].Order, 3);
    EXPECT_EQ(read->Maps.Terms[1].Output, 1);
    EXPECT_EQ(read->Maps.Terms[0].Factors[2], 5);
    EXPECT_DOUBLE_EQ(read->Maps.Terms[1].Coefficient, -2.5e-4);
    EXPECT_TRUE(SettingFragment->beamFlag);
    EXPECT_EQ(Write(), text);

    SettingFragment->Set(16, 26, 16);
    SettingFragment->SetBeamFlag(false);
    EXPECT_TRUE(KeyLineOf(Write(), "settings", "ReglageOnBeam").isEmpty());
}

// A device that takes no writes: the writer goes through every part and
// reports the failure.
TEST_F(ProjectFileTest, AFailedWriteIsReported)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(WriteProjectFile(nullptr, buffer, "x.wpp", 0), -1);
    EXPECT_TRUE(KeySections.empty());
}

// The efficiency files of a delay block are loaded from the calibrations
// folder after the block is read; one that fails is reported and forgotten.
TEST_F(ProjectFileTest, DelayBlockEfficiencyFilesAreLoadedAfterReading)
{
    QTemporaryDir dir;
    const QString saved = DelayCalibrationFolder;
    DelayCalibrationFolder = dir.path();
    QFile table(dir.filePath("rate.cal"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("3 0 0\n1 90\n10 80\n100 50\n");
    table.close();
    MessageRecorder gui;
    Read("[general]\nBlockStructure = Z\n[Z1_EffStruct_Rate]\nAvailable = 1\nReg0_f = rate.cal\n"
         "Reg1_f = missing.cal\n");
    auto *delay = static_cast<BLOCK_Delay *>(StripperBlock->next);
    ASSERT_EQ(delay->kind, BLOCK::Delay);
    EXPECT_EQ(delay->RateRecord.Use, 1);
    EXPECT_TRUE(delay->RateRecord.Terms[0].File.Table);
    EXPECT_TRUE(delay->RateRecord.Terms[1].File.FileName.isEmpty());
    EXPECT_TRUE(gui.messages.isEmpty());
    ASSERT_EQ(gui.titled.size(), 1);
    EXPECT_EQ(gui.titled[0], "File Read|missing.cal: File  open error!\nCheck path");
    DelayCalibrationFolder = saved;
}

// A user cross-section list kept in its own file is saved there; a list
// whose file cannot be written goes inside the project instead.
TEST_F(ProjectFileTest, UserCrossSectionsGoIntoTheProjectWhenTheirFileFails)
{
    UserCrossSections->Set(Celement(50, 82, 50), 12.5, 0.5, 0);
    UserCrossSections->AttachedInside = 0;
    UserCrossSections->SetFileName("/no/such/folder/list.cs", nullptr);
    const QByteArray text = Write();
    EXPECT_EQ(UserCrossSections->AttachedInside, 1);
    EXPECT_EQ(SectionLines(text, "cross sections").size(), 1);
}

// A solenoid block's coil, tuning settings and reference block are written
// under "SolenoidSettings" and read back into a fresh chain.
TEST_F(ProjectFileTest, SolenoidSettingsAreWrittenAndReadBack)
{
    while (StripperBlock->next) delete StripperBlock->next;
    auto *sol = static_cast<BLOCK_Sol *>(MakeBlock(BLOCK::Solenoid, nullptr, nullptr));
    MakeBlock(BLOCK::Drift, "Focus", nullptr);
    sol->Coil.Mode = 1;
    sol->Coil.Current = 87.25;
    sol->Coil.Field = 1.2345678901;
    sol->Coil.CoilLength = 0.75;
    sol->Coil.EffRadius = 0.18;
    sol->Coil.FirstHalf = 0.5;
    sol->Coil.SecondHalf = 0.6;
    sol->Coil.FieldConstant = 0.041;
    sol->Direction = -1;
    sol->FringeCorrections = 0;
    sol->UseGlobalMatrix = 0;
    sol->TuningParameter = 16;
    sol->DriftMode = 1;
    char name[] = "Focus";
    sol->Reference.SetBlockName(name);
    const QByteArray text = Write();
    EXPECT_EQ(KeyLineOf(text, "L1_SolenoidSettings", "Current").mid(27, 5), "87.25");

    while (StripperBlock->next) delete StripperBlock->next;
    Read(text);
    auto *read = static_cast<BLOCK_Sol *>(StripperBlock->next);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->kind, BLOCK::Solenoid);
    EXPECT_EQ(read->Coil.Mode, 1);
    EXPECT_DOUBLE_EQ(read->Coil.Current, 87.25);
    EXPECT_DOUBLE_EQ(read->Coil.Field, 1.2345678901);
    EXPECT_DOUBLE_EQ(read->Coil.CoilLength, 0.75);
    EXPECT_DOUBLE_EQ(read->Coil.EffRadius, 0.18);
    EXPECT_DOUBLE_EQ(read->Coil.FirstHalf, 0.5);
    EXPECT_DOUBLE_EQ(read->Coil.SecondHalf, 0.6);
    EXPECT_DOUBLE_EQ(read->Coil.FieldConstant, 0.041);
    EXPECT_EQ(read->Direction, -1);
    EXPECT_EQ(read->FringeCorrections, 0);
    EXPECT_EQ(read->UseGlobalMatrix, 0);
    EXPECT_EQ(read->TuningParameter, 16);
    EXPECT_EQ(read->DriftMode, 1);
    ASSERT_NE(read->Reference.BlockName, nullptr);
    EXPECT_STREQ(read->Reference.BlockName, "Focus");
    EXPECT_EQ(Write(), text);
}

namespace {
// The reading of one line after a base file that leaves the value alone.
struct RefusedCase
{
    const char *section;
    const char *line;
    const char *key;  // as the message names it
    const char *text; // the value as the message quotes it
    std::function<double()> value;
};
double TargetThickness()
{
    return static_cast<Compound *>(static_cast<BLOCK_Compound *>(TargetBlock))->Thickness(2);
}
} // namespace

// A value that is not a finite number in its physical range is refused: the
// variable keeps what it held without the line, the refusal names the key
// and the text, and nothing non-finite is stored. Before these checks NaN,
// negative and huge energies, negative thicknesses and point counts of 0 to
// 10^8 were taken as they stood (the last one ended the program in an
// allocation).
TEST_F(ProjectFileTest, ValuesOutsideTheirRangesAreRefusedAndTheCurrentValueStays)
{
    MessageRecorder gui;
    // A section is read once, where it first stands: a line for the target
    // goes into the base's own section.
    const QByteArray base = "[general]\nBlockStructure = \n[target]\n"
                            "Target contents = 0,4,1,9.012\nTarget thickness = 2,180,1.85,0,0,0\n";
    const auto with = [&](const RefusedCase &c) {
        return QByteArray(c.section) == "target" ? base + c.line + "\n"
                                                 : base + "[" + c.section + "]\n" + c.line + "\n";
    };
    const auto energy = [] { return Projectile->energy; };
    const RefusedCase cases[] = {
        {"settings", "Energy = nan", "Energy", "nan", energy},
        {"settings", "Energy = -140", "Energy", "-140", energy},
        {"settings", "Energy = 1e30      MeV/u", "Energy", "1e30", energy},
        {"settings", "Energy = fast", "Energy", "fast", energy},
        {"settings", "Intensity = nan pps", "Intensity", "nan", [] { return Projectile->intensity[2]; }},
        {"settings", "Intensity = -5 pnA", "Intensity", "-5", [] { return Projectile->intensity[2]; }},
        {"target", "Target thickness = 2,-180,1.85,0,0,0", "Target thickness (thickness)", "-180",
         TargetThickness},
        {"target", "Target thickness = 2,500,nan,0,0,0", "Target thickness (density)", "nan",
         TargetThickness},
        {"target", "Target thickness = 2,500,1.85,90,0,0", "Target thickness (angle)", "90", TargetThickness},
        {"target", "Target contents = 0,4,1,-9", "Target contents (mass)", "-9",
         [] { return static_cast<BLOCK_Compound *>(TargetBlock)->ingredients[0].mass; }},
        {"options", "NP simple = 100000000", "NP simple", "100000000", [] { return double(NPsimple); }},
        {"options", "NP simple = 0", "NP simple", "0", [] { return double(NPsimple); }},
        {"options", "NP simple = 3", "NP simple", "3", [] { return double(NPsimple); }},
        {"options", "NP charge states = 2048", "NP charge states", "2048",
         [] { return double(NPcharge_states); }},
        {"OpticsBeam", "BX = inf", "BX", "inf", [] { return (*BeamEmittance)[0]; }},
        {"OpticsBeam", "BD = -0.5", "BD", "-0.5", [] { return (*BeamEmittance)[5]; }},
        {"mechanism", "V_opt/Vbeam = nan", "V_opt/Vbeam", "nan", [] { return V0; }},
        // Beyond the ranges the windows' cells share with the reader: a
        // velocity ratio above 100, a charge-state suppression of 1 (below
        // 1), a shell strength of 0 (below 0), a convolution shift below -10,
        // a finger suppression below 100, a daughter Z beyond the chart's
        // 400, a filter distance beyond 1e6.
        {"mechanism", "V_opt/Vbeam = 101", "V_opt/Vbeam", "101", [] { return V0; }},
        {"charge_suppression", "FragInd = 1", "FragInd", "1", [] { return FragmentIndivid; }},
        {"fission", "dU0 = 0", "dU0", "0", [] { return OptionsRecord->FissionShell0.dU; }},
        {"convolution", "ShiftConv_1 = -10.5", "ShiftConv_1", "-10.5",
         [] { return OptionsRecord->Shift[1]; }},
        {"finger", "Suppression = 50", "Suppression", "50", [] { return OptionsRecord->FingerSuppression; }},
        {"sec_target", "Dr_z1 = 401", "Dr_z1", "401",
         [] { return double(ProductionMaterialSettings.Dr_z1); }},
        {"sec_reactions", "frag_NdeltaTop = 2000000", "frag_NdeltaTop", "2000000",
         [] { return double(FragmentationReactionFilter.NdeltaTop); }},
    };
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(c.line);
        Projectile->energy = 140;
        Projectile->SetIntensity(7, 2);
        Read(base);
        const double before = c.value();
        gui.messages.clear();
        Read(with(c));
        EXPECT_EQ(c.value(), before);
        EXPECT_EQ(DistributionPointCount, 64);
        ASSERT_EQ(gui.messages.size(), 1);
        EXPECT_TRUE(gui.messages[0].contains(QString("\"%1\" = \"%2\"").arg(c.key, c.text)))
            << gui.messages[0].toStdString();
    }
    // The same values within their ranges are taken.
    Read(base + "[settings]\nEnergy = 1e5\nIntensity = 0 pps\n[options]\nNP simple = 1024\n");
    EXPECT_EQ(Projectile->energy, 1e5);
    EXPECT_EQ(Projectile->intensity[2], 0);
    EXPECT_EQ(DistributionPointCount, 1024);
    SetDistributionPointCount(64);
}

// The geometry of the blocks is range-checked as thicknesses are: a dipole
// of 1e308 m in a configuration was taken. Each refused value is named and
// the block keeps what it had.
TEST_F(ProjectFileTest, BlockGeometryOutsideItsRangeIsRefused)
{
    MessageRecorder gui;
    const struct
    {
        const char *line, *key, *text;
    } cases[] = {
        {"Length = 1e308 m", "Length", "1e308"},  {"Length = -3 m", "Length", "-3"},
        {"Length = nan m", "Length", "nan"},      {"Radius = 1e300 m", "Radius", "1e300"},
        {"Radius = -2.6 m", "Radius", "-2.6"},    {"Radius = inf m", "Radius", "inf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Read("[general]\nBlockStructure = D\nNumberOfBlocks = 1\n[D1_General]\nLength = 4.5 m\n"
             "[D1_DipoleSettings]\nRadius = 2.6 m\n",
             1);
        auto *dipole = static_cast<BLOCK_D *>(StripperBlock->next);
        ASSERT_NE(dipole, nullptr);
        EXPECT_DOUBLE_EQ(dipole->Radius, 2.6);
        gui.messages.clear();
        const QByteArray section = QByteArray(c.key) == "Length" ? "D1_General" : "D1_DipoleSettings";
        Read("[general]\nBlockStructure = D\nNumberOfBlocks = 1\n[" + section + "]\n" + c.line + "\n", 1);
        dipole = static_cast<BLOCK_D *>(StripperBlock->next);
        ASSERT_NE(dipole, nullptr);
        // A new block of the chain read: a refused value leaves its default.
        EXPECT_TRUE(std::isfinite(dipole->length) && dipole->length >= 0 && dipole->length <= 1e4);
        EXPECT_TRUE(std::isfinite(dipole->Radius) && dipole->Radius > 0 && dipole->Radius <= 1e4);
        ASSERT_EQ(gui.messages.size(), 1);
        EXPECT_TRUE(gui.messages[0].contains(QString("\"%1\" = \"%2\"").arg(c.key, c.text)))
            << gui.messages[0].toStdString();
    }
    // Within the range: taken.
    Read("[general]\nBlockStructure = D\nNumberOfBlocks = 1\n[D1_General]\nLength = 9999 m\n", 1);
    EXPECT_DOUBLE_EQ(static_cast<BLOCK_D *>(StripperBlock->next)->length, 9999);
}

// The records of the block sections are held to their ranges as the single
// numbers are: names (at most 255 characters, no control character), field
// fits, slit edges and switches, matrix elements, high-order map terms,
// calibrations, fingers, the fit constraint's value and the unit and flags of
// a layer's thickness and thickness error. Before, a slit edge
// of -1e300 mm, a matrix element of inf, a fit bound of 1e300 kG, a
// calibration factor of nan or a name with a line feed were taken. A refused
// record is named with its field and text, and the block keeps the whole
// record it had in the set-up the file replaces.
TEST_F(ProjectFileTest, BlockRecordsOutsideTheirRangesAreRefused)
{
    MessageRecorder gui;
    const QByteArray good = "[general]\nBlockStructure = DMSF\nNumberOfBlocks = 4\n"
                            "[D1_General]\nName = Bender,1\nSecondOrder = 1\nThirdOrder = 1\nB-fitting = 1 1 -0.5 0.75\n"
                            "[D1_slits]\nX_action = 1,1,1\nX_size = 1,-40.00,-100.0,40.00,100.0\n"
                            "[D1_optics]\nrow1 = 1,2,0,0,0,0.5\n[D1_optics2]\nrow11 = 0,0,0,0,0,0.25\n"
                            "[D1_optics3]\nLine0000 = 3; 0;  0 1 1 0 0 0  +1.5e+00\n"
                            "[M1_General]\n[M1_Compound]\nthickness = 0,100,2.33,0,0,1\nDefect = 1,2.5\n"
                            "[M1_BlockCalibration]\nTOF = 1,2.5,0.5,ns\n"
                            "[S1_General]\n[S1_DriftSettings]\nMode = 4\n[S1_FingerSettings]\nFinger1 = 1.50 0.20 1\n"
                            "[F1_General]\n[F1_FitSettings]\nValue = 2.5\n";
    const auto optic = [] { return static_cast<BLOCK_Optic *>(StripperBlock->next); };
    const auto number = [](double x) { return QString::number(x, 'g', 17); };
    struct Case
    {
        const char *line;
        std::string bad;
        const char *key, *text;
        std::function<QString()> value;
    };
    const Case cases[] = {
        {"B-fitting = 1 1 -0.5 0.75", "B-fitting = 1 1 -0.5 1e300", "B-fitting (upper bound)", "1e300",
         [&] { return number(optic()->FieldFit.Upper); }},
        {"B-fitting = 1 1 -0.5 0.75", "B-fitting = 1 5 -0.5 0.75", "B-fitting (gate)", "5",
         [&] { return number(optic()->FieldFit.Gate); }},
        {"X_size = 1,-40.00,-100.0,40.00,100.0", "X_size = 1,-40.00,-1e300,40.00,100.0",
         "X_size (left limit)", "-1e300", [&] { return number(optic()->ApertureX.Slits.LowerLimit); }},
        {"X_size = 1,-40.00,-100.0,40.00,100.0", "X_size = 1,nan,-100.0,40.00,100.0", "X_size (left)", "nan",
         [&] { return number(optic()->ApertureX.Slits.MinusEdge); }},
        {"X_action = 1,1,1", "X_action = 1,7,1", "X_action (show)", "7",
         [&] { return number(optic()->ApertureX.Slits.Show); }},
        {"row1 = 1,2,0,0,0,0.5", "row1 = 1,2,0,0,0,inf", "row1", "inf",
         [&] { return number(optic()->Maps.Own.Elements[0][5]); }},
        {"row11 = 0,0,0,0,0,0.25", "row11 = 0,0,0,0,0,-1e30", "row11", "-1e30",
         [&] { return number(optic()->Maps.OwnSecond[0].Elements[0][5]); }},
        {"Line0000 = 3; 0;  0 1 1 0 0 0  +1.5e+00", "Line0000 = 3; 9;  0 1 1 0 0 0  +1.5e+00",
         "Line0000 (output)", "9",
         [&] {
             const auto &terms = optic()->Maps.Terms;
             return QString::number(terms.size()) + " " + number(terms.empty() ? -1 : terms[0].Output);
         }},
        {"Line0000 = 3; 0;  0 1 1 0 0 0  +1.5e+00", "Line0000 = 3; 0;  0 1 1 0 0 0  +1e99",
         "Line0000 (coefficient)", "+1e99",
         [&] { return number(optic()->Maps.Terms.empty() ? -1 : optic()->Maps.Terms[0].Coefficient); }},
        {"TOF = 1,2.5,0.5,ns", "TOF = 1,nan,0.5,ns", "TOF (A)", "nan",
         [] { return QString::number(static_cast<BLOCK_M *>(StripperBlock->next->next)->Calibrations[0].factor); }},
        {"TOF = 1,2.5,0.5,ns", "TOF = 3,2.5,0.5,ns", "TOF (PV or CH)", "3",
         [] { return QString::number(static_cast<BLOCK_M *>(StripperBlock->next->next)->Calibrations[0].forward); }},
        {"TOF = 1,2.5,0.5,ns", "TOF = 1,2.5,0.5," + std::string(50, 'u'), "TOF (dimension)",
         "uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu...",
         [] { return static_cast<BLOCK_M *>(StripperBlock->next->next)->Calibrations[0].name; }},
        {"thickness = 0,100,2.33,0,0,1", "thickness = 9,100,2.33,0,0,1", "thickness (unit)", "9",
         [] { return QString::number(static_cast<BLOCK_M *>(StripperBlock->next->next)->Unit()); }},
        {"thickness = 0,100,2.33,0,0,1", "thickness = 0,100,2.33,0,2,1", "thickness (gas)", "2",
         [] { return QString::number(static_cast<BLOCK_M *>(StripperBlock->next->next)->flags); }},
        {"Defect = 1,2.5", "Defect = 5,2.5", "Defect (mode)", "5",
         [] { return QString::number(static_cast<BLOCK_M *>(StripperBlock->next->next)->flags); }},
        {"Finger1 = 1.50 0.20 1", "Finger1 = 1e300 0.20 1", "Finger1 (centre)", "1e300",
         [] { return QString::number(static_cast<BLOCK_Drift *>(StripperBlock->next->next->next)->FingerSlits[0].Centre); }},
        {"Finger1 = 1.50 0.20 1", "Finger1 = 1.50 -0.20 1", "Finger1 (width)", "-0.20",
         [] { return QString::number(static_cast<BLOCK_Drift *>(StripperBlock->next->next->next)->FingerSlits[0].Width); }},
        {"Value = 2.5", "Value = -inf", "Value", "-inf",
         [] { return QString::number(static_cast<BLOCK_Fit *>(StripperBlock->next->next->next->next)->Value); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bad);
        Read(good, 1);
        ASSERT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
        ASSERT_EQ(optic()->Maps.Terms.size(), 1u);
        const QString before = c.value();
        gui.messages.clear();
        Read(QByteArray(good).replace(c.line, QByteArray(c.bad.c_str())), 1);
        EXPECT_EQ(c.value(), before);
        ASSERT_EQ(gui.messages.size(), 1);
        EXPECT_TRUE(gui.messages[0].contains(QString("\"%1\" = \"%2\" is not ").arg(c.key, c.text)))
            << gui.messages[0].toStdString();
        EXPECT_TRUE(gui.messages[0].contains(" keeps its value ")) << gui.messages[0].toStdString();
        gui.messages.clear();
    }
    // A block name with a control character or of 300 characters is refused
    // (the block is then new in the set-up and takes its default name).
    for (const QByteArray &name : {QByteArray("Ben\tder"), QByteArray("Ben\x01" "der"), QByteArray("Ben\x7f" "der"),
                                QByteArray(300, 'n')}) {
        Read(good, 1);
        gui.messages.clear();
        Read(QByteArray(good).replace("Name = Bender,1", "Name = " + name + ",1"), 1);
        EXPECT_STREQ(optic()->name, "Dipole 1");
        ASSERT_EQ(gui.messages.size(), 1);
        QByteArray shown = name.left(40);
        for (char &ch : shown)
            if (static_cast<unsigned char>(ch) < 0x20 || ch == '\x7f') ch = '?';
        EXPECT_TRUE(gui.messages[0].contains("\"Name\" = \"" + QString::fromLatin1(shown))) << gui.messages[0].toStdString();
        EXPECT_TRUE(gui.messages[0].contains("a name of at most 255 characters without control characters"))
            << gui.messages[0].toStdString();
    }
    // At the ends of the ranges the values are taken.
    gui.messages.clear();
    Read(QByteArray(good)
             .replace("X_size = 1,-40.00,-100.0,40.00,100.0", "X_size = 1,-10000,-10000,10000,10000")
             .replace("row1 = 1,2,0,0,0,0.5", "row1 = 1e9,2,0,0,0,-1e9")
             .replace("Name = Bender,1", "Name = " + QByteArray(255, 'n') + ",1"),
         1);
    EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
    EXPECT_EQ(optic()->ApertureX.Slits.LowerLimit, -10000);
    EXPECT_EQ(optic()->Maps.Own.Elements[0][5], -1e9);
    EXPECT_EQ(QByteArray(optic()->name), QByteArray(255, 'n'));
    // A refusal in that block quotes its name cut as every quote of a file's
    // text is (before, all 255 characters).
    Read(QByteArray(good)
             .replace("Name = Bender,1", "Name = " + QByteArray(255, 'n') + ",1")
             .replace("row1 = 1,2,0,0,0,0.5", "row1 = 1,2,0,0,0,nan"),
         1);
    ASSERT_EQ(gui.messages.size(), 1);
    EXPECT_TRUE(gui.messages[0].contains("; block \"" + QString(40, 'n') + "...\" keeps its value "))
        << gui.messages[0].toStdString();
}

// Result rows holding a value that is not a finite number stay out of the
// table and its sum.
TEST_F(ProjectFileTest, ResultRowsWithValuesThatAreNotFiniteAreLeftOut)
{
    MessageRecorder gui;
    for (const char *values : {"nan,1,3,0", "2e-3,inf,3,0", "2e-3,1,x,0"}) {
        SCOPED_TRACE(values);
        ClearResultTable();
        gui.messages.clear();
        Read(QByteArray("[general]\nBlockStructure = \n[Calculations]\n132Sn = ") + values +
             "\n48Ca = 1e-3,1,3,0\n");
        ASSERT_EQ(ResultTableLast, 0);
        EXPECT_EQ(ResultTable[0]->Z, 20);
        EXPECT_DOUBLE_EQ(ResultRateSum, 1e-3);
        ASSERT_EQ(gui.messages.size(), 1);
        EXPECT_TRUE(gui.messages[0].contains("\"132Sn\"")) << gui.messages[0].toStdString();
    }
}

// The refusals of one file come in one message that names the file; the
// values it refused are listed, the others are read.
TEST_F(ProjectFileTest, RefusalsOfAFileComeTogetherNamingTheFile)
{
    MessageRecorder gui;
    QTemporaryDir dir;
    QFile file(dir.filePath("hand.wpp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Version 14.21.03\n[general]\nBlockStructure = \n[settings]\nEnergy = nan\n"
               "Intensity = -1 pnA\nRF frequency = 12.5\n[options]\nNP simple = 100000000\n");
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Projectile->energy = 140;
    ReadProjectFile(file, 0, 1421003, 0);
    EXPECT_EQ(Projectile->energy, 140);
    EXPECT_EQ(Projectile->rfFrequency, 12.5);
    ASSERT_EQ(gui.messages.size(), 1);
    const QString &m = gui.messages[0];
    EXPECT_TRUE(m.startsWith("3 values of hand.wpp were refused|")) << m.toStdString();
    EXPECT_TRUE(m.contains(file.fileName())) << m.toStdString();
    for (const char *part :
         {"\"Energy\" = \"nan\"", "\"Intensity\" = \"-1\"", "\"NP simple\" = \"100000000\""})
        EXPECT_TRUE(m.contains(part)) << part;
}

// Two-word choices are matched on the word without blanks: the writer's own
// padded "No " and "Fit " still read, a hand-edited "No" or "Fit" no longer
// turns the other choice on, and any other word is refused.
TEST_F(ProjectFileTest, ChoicesAreMatchedOnTheTrimmedWord)
{
    MessageRecorder gui;
    struct Case
    {
        const char *section;
        const char *line;
        int32_t *variable;
        int32_t before, expected;
    };
    int32_t &charges = OptionsRecord->ChargeStateMode;
    int32_t &fitFile = OptionsRecord->CrossSection_FitFile;
    const Case cases[] = {
        {"options", "Charge states = No", &charges, 1, 0},
        {"options", "Charge states = No ", &charges, 1, 0},
        {"options", "Charge states =   No    ; No  & Yes", &charges, 1, 0},
        {"options", "Charge states = Yes", &charges, 0, 1},
        {"options", "Charge states = Not", &charges, 0, 0},
        {"options", "Charge states = Nope", &charges, 1, 1},
        {"mechanism", "Cross section = Fit", &fitFile, 1, 0},
        {"mechanism", "Cross section = Fit ", &fitFile, 1, 0},
        {"mechanism", "Cross section = File", &fitFile, 0, 1},
        {"mechanism", "Cross section = Files", &fitFile, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        *c.variable = c.before;
        gui.messages.clear();
        Read(QByteArray("[general]\nBlockStructure = \n[") + c.section + "]\n" + c.line + "\n");
        EXPECT_EQ(*c.variable, c.expected);
        const bool refused = c.before == c.expected;
        EXPECT_EQ(gui.messages.size(), refused ? 1 : 0);
    }
    // The writer's form reads back.
    charges = 0;
    fitFile = 0;
    const QByteArray text = Write();
    charges = 1;
    fitFile = 1;
    Read(text);
    EXPECT_EQ(charges, 0);
    EXPECT_EQ(fitFile, 0);
}

// The gamma detector's section holds sixteen keys (not the option file's
// "useTOFforZQ0") and brings every value back at the precision of its format.
TEST_F(ProjectFileTest, GammaDetectionSectionRoundTrips)
{
    GammaDetectorEfficiency &g = GammaDetector;
    g.useGeometrical = 1;
    g.useEnergy = 0;
    const double coef[5] = {2.5, 0.75, 3.125, -0.5, 0.0625};
    std::copy(coef, coef + 5, g.coef);
    g.area = 12.5;
    g.distance = 7.25;
    g.geometricalEfficiency = 2.125;
    g.mode = 1;
    g.threshold = 55.5;
    g.delay = 1.5;
    g.gate = 33.25;
    g.useTOFforZQ0 = 1;
    g.displayEnergy = 662.25;
    g.gammaPerFragment = 0.125;
    const QByteArray text = Write();
    const QList<QByteArray> lines = SectionLines(text, "gamma_detection");
    EXPECT_EQ(lines.size(), 16);
    EXPECT_TRUE(KeyLineOf(text, "gamma_detection", "useTOFforZQ0").isEmpty());
    EXPECT_EQ(KeyLineOf(text, "gamma_detection", "Refer_GperF").mid(27, 5), "0.125");

    g.SetDefaults();
    Read(text);
    EXPECT_EQ(g.useGeometrical, 1);
    EXPECT_EQ(g.useEnergy, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.coef[i], coef[i]) << i;
    EXPECT_EQ(g.area, 12.5);
    EXPECT_EQ(g.distance, 7.25);
    EXPECT_EQ(g.geometricalEfficiency, 2.125);
    EXPECT_EQ(g.mode, 1);
    EXPECT_EQ(g.threshold, 55.5);
    EXPECT_EQ(g.delay, 1.5);
    EXPECT_EQ(g.gate, 33.25);
    EXPECT_EQ(g.useTOFforZQ0, 0); // not in the project: the default stays
    EXPECT_EQ(g.displayEnergy, 662.25);
    EXPECT_EQ(g.gammaPerFragment, 0.125);
    EXPECT_EQ(Write(), text);
}

// The shift the times of flight take before they are folded into the RF
// period, as the plot options set it, is the one the project saves: it was
// once written from a copy of its own, and a reopened project lost it.
TEST_F(ProjectFileTest, TheRfShiftOfTheTimesOfFlightComesBackFromAProject)
{
    const double saved = TofRfShift;
    TofRfShift = -12.5;
    const QByteArray text = Write();
    EXPECT_EQ(KeyLineOf(text, "plot", "Shift of TOF for RF").mid(27, 10).trimmed(), "-12.5");
    TofRfShift = 0;
    Read(text);
    EXPECT_EQ(TofRfShift, -12.5);
    TofRfShift = saved;
}

// The key tables are kept from one file to the next while the records they
// point into stay; a record that stands in for another (as the ISOL catcher
// puts its own beam in place of the projectile) is written and read in its
// place, and the first one again once it is back.
TEST_F(ProjectFileTest, TheKeyTablesFollowARecordThatStandsInForAnother)
{
    const auto energy = [](const QByteArray &text) {
        return KeyLineOf(text, "settings", "Energy").mid(27).simplified().split(' ')[0];
    };
    Cproj *own = Projectile;
    own->energy = 140.0;
    EXPECT_EQ(energy(Write()), "140");

    Cproj standIn(92, 146, 92, 345.5, 1.0, 1);
    Projectile = &standIn;
    const QByteArray text = Write();
    EXPECT_EQ(energy(text), "345.5");

    QByteArray changed = text;
    const QByteArray line = KeyLineOf(text, "settings", "Energy");
    changed.replace(line, QByteArray(line).replace("345.5", "212.25"));
    Read(changed);
    EXPECT_DOUBLE_EQ(standIn.energy, 212.25);
    EXPECT_DOUBLE_EQ(own->energy, 140.0);

    Projectile = own;
    EXPECT_EQ(energy(Write()), "140");
    Read(text);
    EXPECT_DOUBLE_EQ(own->energy, 345.5);
}

// The fission shell channels in force after an option file without their
// keys (83, -2.65, 0.7, 0.65, 0.63 and 90, -3.8, 0.15, 0.55, 0.97) are
// written under the key comments of the project format, which keep their
// texts whatever the values, and a project carries them through.
TEST_F(ProjectFileTest, FissionShellChannelsTripThroughAProjectUnderTheirKeyComments)
{
    // Shell potential of the light fragment N = 82 of N = 146 by hand:
    // channel 0 at N = 83 gives -2.65 + 0.7/2 (82 - 83)^2 = -2.300 MeV, at
    // 146 - 83 = 63 a positive term; channel 1 at 90 gives -3.8 + 0.15/2 (82 -
    // 90)^2 = +1.0 and at 56 more still: positive terms are left out.
    EXPECT_NEAR(ShellPotential(82, 146), -2.300, 1e-12);
    const FissionShell fresh[2] = {{83, -2.65, 0.7, 0.65, 0.63}, {90, -3.8, 0.15, 0.55, 0.97}};
    EXPECT_TRUE(fresh[0].Equal(OptionsRecord->FissionShell0));
    EXPECT_TRUE(fresh[1].Equal(OptionsRecord->FissionShell1));
    EXPECT_EQ(fresh[0].width, OptionsRecord->FissionShell0.width);
    EXPECT_EQ(fresh[1].width, OptionsRecord->FissionShell1.width);

    const QByteArray text = Write();
    const struct
    {
        const char *key;
        double value;
        const char *comment;
    } lines[] = {{"N0", 83, "default 82"},       {"dU0", -2.65, "default -2.5"}, {"C0", 0.7, "default 1.4"},
                 {"cpol0", 0.65, "default 0.65"}, {"width0", 0.63, "default 0.63"}, {"N1", 90, "default 90"},
                 {"dU1", -3.8, "default -5.5"},  {"C1", 0.15, "default 0.16"},   {"cpol1", 0.55, "default 0.55"},
                 {"width1", 0.97, "default 0.97"}};
    for (const auto &l : lines) {
        const QByteArray line = KeyLineOf(text, "fission", l.key);
        EXPECT_EQ(line.mid(27).split(' ').value(0).toDouble(), l.value) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QByteArray("; ") + l.comment)) << line.toStdString();
    }
    // Other channels in force; reading the project puts the written ones back.
    OptionsRecord->FissionShell0 = {82, -2.5, 1.4, 0.65, 1.0};
    OptionsRecord->FissionShell1 = {88, -5.5, 0.16, 0.5, 1.0};
    EXPECT_NE(ShellPotential(82, 146), -2.3);
    Read(text);
    EXPECT_NEAR(ShellPotential(82, 146), -2.300, 1e-12);
    EXPECT_TRUE(fresh[0].Equal(OptionsRecord->FissionShell0));
    EXPECT_TRUE(fresh[1].Equal(OptionsRecord->FissionShell1));
    EXPECT_EQ(OptionsRecord->FissionShell0.width, 0.63);
    EXPECT_EQ(OptionsRecord->FissionShell1.width, 0.97);
}
