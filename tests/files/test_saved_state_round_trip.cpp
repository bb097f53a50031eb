// Every state the program saves comes back: each key set to the values the
// program itself can give it (the ends of the dialogs' cells, each choice,
// each enumeration value the engine assigns, what the tuning gives), written
// by the program's writer and read by its reader after a fresh start, holds
// the same value, and the reader says nothing. One table per file kind:
// projects and configurations (the block sections and the calculation
// keys), option files. The preferences, the utilities' settings files and
// the Monte-Carlo isotope list have their tables beside their own tests.
#include "files/option_file.h"
#include "files/project_file.h"
#include "files/settings_keys.h"

#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/nuclei/material.h"
#include "core/numerics/phys_value.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "files/project_keys.h"
#include "files/setting_ranges.h"
#include "files/value_checks.h"
#include "optics/block.h"
#include "optics/block_buncher.h"
#include "optics/block_delay.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_ed.h"
#include "optics/block_factory.h"
#include "optics/block_kicker.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/block_sol.h"
#include "optics/block_wedge.h"
#include "optics/block_wien.h"
#include "reactions/fission_barrier.h"
#include "reactions/model_choices.h"
#include "reactions/reaction_settings.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reaction_views.h"
#include "transmission/ray_file_settings.h"
#include "transmission/result_table.h"

#include "tests/support/message_recorder.h"
#include "tests/support/project_file_fixture.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <functional>
#include <vector>

namespace {
using SavedStateTest = ProjectFileFixture;

// Equal, or within the writer's printed digits (relative 1e-6; absolute
// 1e-5 near 0, the five decimals of the narrowest format).
void ExpectKept(double read, double written)
{
    EXPECT_NEAR(read, written, std::max(1e-5, std::fabs(written) * 1e-6));
}

// A number of a block: the block's kind, how the program sets it, how it is
// read off the block, and the values the program gives it.
struct BlockNumber
{
    const char *what;
    int kind;
    std::function<void(BLOCK *, double)> set;
    std::function<double(BLOCK *)> get;
    std::vector<double> values;
};

template <class T> T *As(BLOCK *b)
{
    return static_cast<T *>(b);
}

// Rigidities the tuning gives at 20000 MeV/u, an energy the project reader
// takes: 167.4 T m for 48Ca20+ by hand (gamma = 1 + 20000/931.494 = 22.47,
// p = 48 x 0.931494 x 22.45 GeV/c = 1003.8 GeV/c, 3.3356 T m per GeV/c and
// charge), and 182.95 T m the tuning of a dipole gave in a review.
constexpr double RigidityAt20GeV = 167.4, TunedRigidityAt20GeV = 182.95;

const std::vector<BlockNumber> &BlockNumbers()
{
    static const std::vector<BlockNumber> table = {
        // The Wien filter's held quantity: E, B, the dispersion.
        {"Wien KeepB", BLOCK::Wien, [](BLOCK *b, double x) { As<BLOCK_Wien>(b)->KeepB = int(x); },
         [](BLOCK *b) { return double(As<BLOCK_Wien>(b)->KeepB); }, {0, 1, 2}},
        // The fit's constraints: matrix elements, beam sizes, the envelope
        // radius and a second-order element.
        {"Fit Constraint", BLOCK::Fit, [](BLOCK *b, double x) { As<BLOCK_Fit>(b)->Constraint = int(x); },
         [](BLOCK *b) { return double(As<BLOCK_Fit>(b)->Constraint); },
         {0, 35, 36, 41, 42, double(BLOCK_Fit::SecondOrderConstraint)}},
        {"Buncher ttf_manual", BLOCK::RfBuncher,
         [](BLOCK *b, double x) { As<BLOCK_Buncher>(b)->GivenTransitFactor = x; },
         [](BLOCK *b) { return As<BLOCK_Buncher>(b)->GivenTransitFactor; }, {0, 1}},
        {"Buncher PhaseShift", BLOCK::RfBuncher, [](BLOCK *b, double x) { As<BLOCK_Buncher>(b)->Phase = x; },
         [](BLOCK *b) { return As<BLOCK_Buncher>(b)->Phase; }, {0, 359.999, 360}},
        // The buncher's gap (m) to the four decimals of its cell.
        {"Buncher Gap", BLOCK::RfBuncher, [](BLOCK *b, double x) { As<BLOCK_Buncher>(b)->SetGap(x); },
         [](BLOCK *b) { return As<BLOCK_Buncher>(b)->GetGap(); }, {0.0001, 0.0125, 0.2, 100}},
        {"Kicker PhaseShift", BLOCK::RfSeparator, [](BLOCK *b, double x) { As<BLOCK_Kicker>(b)->Phase = x; },
         [](BLOCK *b) { return As<BLOCK_Kicker>(b)->Phase; }, {0, 360}},
        {"Dipole Brho", BLOCK::Dipole, [](BLOCK *b, double x) { As<BLOCK_D>(b)->SetBrho(x); },
         [](BLOCK *b) { return As<BLOCK_D>(b)->GetBrho(); },
         // The dipole dialog's least rigidity: a dipole of none bends nothing.
         {1e-5, 100, RigidityAt20GeV, TunedRigidityAt20GeV, Ranges::Rigidity.high}},
        {"Dipole Angle", BLOCK::Dipole, [](BLOCK *b, double x) { As<BLOCK_D>(b)->Angle = x; },
         [](BLOCK *b) { return As<BLOCK_D>(b)->Angle; }, {-360, 0, 360}},
        {"Dipole Radius", BLOCK::Dipole, [](BLOCK *b, double x) { As<BLOCK_D>(b)->Radius = x; },
         [](BLOCK *b) { return As<BLOCK_D>(b)->Radius; }, {0.001, Ranges::Length.high}},
        {"Dipole GapVert", BLOCK::Dipole, [](BLOCK *b, double x) { As<BLOCK_D>(b)->HalfGap = x; },
         [](BLOCK *b) { return As<BLOCK_D>(b)->HalfGap; }, {0, Ranges::Length.high}},
        // The deflector's field: its spin box's top, and what a rigidity
        // of 1e7 T m asks of a 0.1 mm radius.
        {"ED E_F", BLOCK::ElectrostaticDipole, [](BLOCK *b, double x) { As<BLOCK_ED>(b)->ElectricField = x; },
         [](BLOCK *b) { return As<BLOCK_ED>(b)->ElectricField; }, {0, 1e7, Ranges::DeflectorField.high}},
        {"ED Angle", BLOCK::ElectrostaticDipole, [](BLOCK *b, double x) { As<BLOCK_ED>(b)->Angle = x; },
         [](BLOCK *b) { return As<BLOCK_ED>(b)->Angle; }, {0, 360}},
        {"Solenoid BfieldMax", BLOCK::Solenoid, [](BLOCK *b, double x) { As<BLOCK_Sol>(b)->Coil.Field = x; },
         [](BLOCK *b) { return As<BLOCK_Sol>(b)->Coil.Field; }, {0, o_solenoid::MostField}},
        // A current of the field's top through the least coil constant.
        {"Solenoid Current", BLOCK::Solenoid, [](BLOCK *b, double x) { As<BLOCK_Sol>(b)->Coil.Current = x; },
         [](BLOCK *b) { return As<BLOCK_Sol>(b)->Coil.Current; }, {0, 1e6, 1e12}},
        {"Multipole MagneticField", BLOCK::Drift,
         [](BLOCK *b, double x) { As<BLOCK_Drift>(b)->QuadField = x; },
         [](BLOCK *b) { return As<BLOCK_Drift>(b)->QuadField; }, {-1e6, 1000, 12500, 1e6}},
        {"Multipole sextMagnField", BLOCK::Drift,
         [](BLOCK *b, double x) { As<BLOCK_Drift>(b)->SextField = x; },
         [](BLOCK *b) { return As<BLOCK_Drift>(b)->SextField; }, {-1e6, 1e6}},
        {"Multipole CorrespondBrho", BLOCK::Drift,
         [](BLOCK *b, double x) { As<BLOCK_Drift>(b)->CorrespondBrho = x; },
         [](BLOCK *b) { return As<BLOCK_Drift>(b)->CorrespondBrho; }, {0, 1000, TunedRigidityAt20GeV}},
        {"E-quadrupole Voltage", BLOCK::Drift, [](BLOCK *b, double x) { As<BLOCK_Drift>(b)->Voltage = x; },
         [](BLOCK *b) { return As<BLOCK_Drift>(b)->Voltage; }, {-1e5, 1e5}},
        {"Finger1 centre", BLOCK::Drift,
         [](BLOCK *b, double x) {
             As<BLOCK_Drift>(b)->SetDriftKind(BLOCK_Drift::Fingers);
             As<BLOCK_Drift>(b)->FingerSlits[0].Centre = x;
         },
         [](BLOCK *b) { return As<BLOCK_Drift>(b)->FingerSlits[0].Centre; }, {-1e6, 0, 1e6}},
        {"Delay Reg0_A", BLOCK::Delay,
         [](BLOCK *b, double x) { As<BLOCK_Delay>(b)->TimeRecord.Terms[0].A = int(x); },
         [](BLOCK *b) { return double(As<BLOCK_Delay>(b)->TimeRecord.Terms[0].A); }, {0, 400, 999}},
        {"Wedge coef1", BLOCK::Wedge, [](BLOCK *b, double x) { As<BLOCK_Wedge>(b)->Polynom.coef[1] = x; },
         [](BLOCK *b) { return As<BLOCK_Wedge>(b)->Polynom.coef[1]; }, {-1e9, 1e9}},
        // The material window's tilt: 0 to its top.
        {"Material tilt", BLOCK::Material, [](BLOCK *b, double x) { As<BLOCK_M>(b)->SetAngle(x); },
         [](BLOCK *b) { return As<BLOCK_M>(b)->angle; }, {0, Ranges::TiltAngle.high}},
        {"Calibration dE factor", BLOCK::Material,
         [](BLOCK *b, double x) { As<BLOCK_M>(b)->Calibrations[1].SetForward(x, -x); },
         [](BLOCK *b) { return As<BLOCK_M>(b)->Calibrations[1].factor; },
         {Ranges::CalibrationFactor.low, 1, Ranges::CalibrationFactor.high}},
    };
    return table;
}

// Each number of the table through a project and a configuration.
TEST_F(SavedStateTest, EveryBlockNumberTheProgramGivesComesBack)
{
    MessageRecorder gui;
    for (const BlockNumber &n : BlockNumbers())
        for (double x : n.values)
            for (int mode : {0, 1}) {
                SCOPED_TRACE(std::string(n.what) + " = " + std::to_string(x) + (mode ? " (configuration)" : ""));
                FreshStart();
                while (StripperBlock->next) delete StripperBlock->next;
                BLOCK *b = MakeBlock(n.kind, nullptr, nullptr);
                ASSERT_NE(b, nullptr);
                n.set(b, x);
                const double written = n.get(b);
                const QByteArray text = Write(mode);
                FreshStart();
                gui.messages.clear();
                Read(text, mode);
                EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
                BLOCK *read = BLOCK::FindOfKind(n.kind, 1);
                ASSERT_NE(read, nullptr);
                ExpectKept(n.get(read), written);
            }
}

// Texts of a block: a name with a comma or blanks, or as long as the name
// cell takes; a calibration dimension with a blank or of the cell's length;
// a file name as long as a path.
TEST_F(SavedStateTest, BlockNamesDimensionsAndFileNamesComeBackWhole)
{
    MessageRecorder gui;
    const QByteArray longName(Ranges::LongestBlockName, 'n');
    for (const QByteArray &name : {QByteArray("Q1,Q2"), QByteArray("Q 1, Q 2"), QByteArray("Dipole 9"), longName}) {
        SCOPED_TRACE(name.left(20).toStdString());
        FreshStart();
        while (StripperBlock->next) delete StripperBlock->next;
        BLOCK *b = MakeBlock(BLOCK::Dipole, nullptr, nullptr);
        b->SetName(name.constData(), true);
        const QByteArray text = Write(0);
        FreshStart();
        gui.messages.clear();
        Read(text, 0);
        EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
        BLOCK *read = BLOCK::FindOfKind(BLOCK::Dipole, 1);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(QByteArray(read->name), name);
        EXPECT_EQ(read->userNamed, 1);
    }
    const QString longUnit(Ranges::LongestUnitName, 'u');
    for (const QString &unit : {QString("dE MeV"), QString("ch / 10 ns"), longUnit, QString()}) {
        SCOPED_TRACE(unit.toStdString());
        FreshStart();
        while (StripperBlock->next) delete StripperBlock->next;
        auto *m = static_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, nullptr, nullptr));
        m->Calibrations[1].SetNameText(unit);
        const QByteArray text = Write(0);
        FreshStart();
        gui.messages.clear();
        Read(text, 0);
        EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
        auto *read = static_cast<BLOCK_M *>(BLOCK::FindOfKind(BLOCK::Material, 1));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Calibrations[1].name, unit);
    }
    QByteArray path = "/data";
    while (path.size() < 1000) path += "/a folder of the user";
    path += "/matrix.txt";
    FreshStart();
    while (StripperBlock->next) delete StripperBlock->next;
    auto *d = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, nullptr, nullptr));
    d->SetMatrixFile(path.data());
    d->SetCalibrationFile(path.data());
    const QByteArray text = Write(0);
    FreshStart();
    gui.messages.clear();
    Read(text, 0);
    EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
    auto *read = static_cast<BLOCK_D *>(BLOCK::FindOfKind(BLOCK::Dipole, 1));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->MatrixFile, nullptr);
    ASSERT_NE(read->CalibrationFile, nullptr);
    EXPECT_EQ(QByteArray(read->MatrixFile), path);
    EXPECT_EQ(QByteArray(read->CalibrationFile), path);
}

// The names the general settings dialog refuses: the reader ends a value at
// ';' and refuses a name longer than it keeps, so such a block would not
// come back with its name.
TEST_F(SavedStateTest, ANameWithASemicolonOrTooLongDoesNotComeBack)
{
    MessageRecorder gui;
    for (const QByteArray &name : {QByteArray("Q;1"), QByteArray(Ranges::LongestBlockName + 1, 'n')}) {
        SCOPED_TRACE(name.left(20).toStdString());
        FreshStart();
        while (StripperBlock->next) delete StripperBlock->next;
        BLOCK *b = MakeBlock(BLOCK::Dipole, nullptr, nullptr);
        b->SetName(name.constData(), true);
        const QByteArray text = Write(0);
        FreshStart();
        Read(text, 0);
        BLOCK *read = BLOCK::FindOfKind(BLOCK::Dipole, 1);
        ASSERT_NE(read, nullptr);
        EXPECT_NE(QByteArray(read->name), name);
    }
}

// A calculation setting shared by the project and the option file: how it
// is set and read, and every value the program gives it (the choices of its
// dialog, the ends of its cell).
struct SettingValues
{
    const char *what;
    std::function<void(double)> set;
    std::function<double()> get;
    std::vector<double> values;
};

std::vector<double> Indexes(int count)
{
    std::vector<double> v;
    for (int i = 0; i < count; ++i) v.push_back(i);
    return v;
}

std::vector<SettingValues> SharedSettings()
{
    return {
        {"mechanism", [](double x) { OptionsRecord->Reaction = int(x); },
         [] { return double(OptionsRecord->Reaction); }, Indexes(ReactionCodeCount)},
        {"velocity model", [](double x) { OptionsRecord->VelocityMethod = int(x); },
         [] { return double(OptionsRecord->VelocityMethod); }, Indexes(VelocityModelCount)},
        {"fission barrier model", [](double x) { OptionsRecord->FissionBarrierMode = int(x); },
         [] { return double(OptionsRecord->FissionBarrierMode); }, Indexes(FissionBarrierModelCount)},
        {"excitation method", [](double x) { EvapMethod = int(x); }, [] { return double(EvapMethod); },
         Indexes(ExcitationMethodCount)},
        {"secondary cross sections", [](double x) { OptionsRecord->CrossSectionSR = int(x); },
         [] { return double(OptionsRecord->CrossSectionSR); }, Indexes(SecondaryCrossSectionCount)},
        {"secondary target method", [](double x) { ProductionMaterialSettings.method = int(x); },
         [] { return double(ProductionMaterialSettings.method); }, Indexes(ProductionMethodCount)},
        // The mechanism window's cells: the charge-state energy (0 to 1000,
        // 0 for never) and the upper boundary of the mixed region (35 to 200).
        {"charge-state energy", [](double x) { OptionsRecord->EnergyValueForChargeAuto = x; },
         [] { return OptionsRecord->EnergyValueForChargeAuto; }, {0, 1000}},
        {"GLOBAL upper boundary", [](double x) { OptionsRecord->UB_Global = x; },
         [] { return OptionsRecord->UB_Global; }, {35, 200}},
        // The abrasion-fission boundaries: low 15 to 150, high from low up.
        {"abrasion-fission low boundary", [](double x) { OptionsRecord->Eboundary1 = x; },
         [] { return OptionsRecord->Eboundary1; }, {15, 150}},
        {"abrasion-fission high boundary", [](double x) { OptionsRecord->Eboundary2 = x; },
         [] { return OptionsRecord->Eboundary2; }, {15, 120, 1000}},
        // The evaporation window's radius term: 0 to its cell's top.
        {"evaporation radius term", [](double x) { R_Evaporation = x; }, [] { return R_Evaporation; },
         {0, Ranges::EvaporationRadius.high}},
    };
}

TEST_F(SavedStateTest, EveryCalculationChoiceComesBackThroughAProject)
{
    MessageRecorder gui;
    for (const SettingValues &s : SharedSettings())
        for (double x : s.values) {
            SCOPED_TRACE(std::string(s.what) + " = " + std::to_string(x));
            FreshStart();
            s.set(x);
            const QByteArray text = Write(0);
            FreshStart();
            gui.messages.clear();
            Read(text, 0);
            EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
            ExpectKept(s.get(), x);
        }
}

// An options folder of the test's own: the options of no file (every
// default) on entry and on leaving, the folder and the current file
// restored.
struct OwnOptionsFolder
{
    QTemporaryDir tmp;
    const QString savedFolder = OptionsFolder, savedCurrent = CurrentOptionsFileName;
    OwnOptionsFolder()
    {
        OptionsFolder = tmp.path();
        Defaults();
    }
    ~OwnOptionsFolder()
    {
        Defaults();
        OptionsFolder = savedFolder;
        CurrentOptionsFileName = savedCurrent;
    }
    QString Path(const QString &name) const { return tmp.filePath(name); }
    void Defaults() const { ReadOptionsFile(tmp.filePath("none.wopt")); }
};

TEST_F(SavedStateTest, EveryCalculationChoiceComesBackThroughAnOptionFile)
{
    OwnOptionsFolder tmp;
    MessageRecorder gui;
    std::vector<SettingValues> settings = SharedSettings();
    // The option file's own keys: the target-optimisation plot's points (the
    // window's cell, 0 to 999) and a ray-file location (an index into the
    // longest block structure).
    settings.push_back({"target-optimisation points", [](double x) { NPforOptimalTargetPlot = int(x); },
                        [] { return double(NPforOptimalTargetPlot); }, {0, 3, 999}});
    settings.push_back({"ray-file location", [](double x) { CurrentRayFileSettings->locat[0] = int(x); },
                        [] { return double(CurrentRayFileSettings->locat[0]); },
                        {0, double(LongestBlockStructure)}});
    int serial = 0;
    for (const SettingValues &s : settings)
        for (double x : s.values) {
            SCOPED_TRACE(std::string(s.what) + " = " + std::to_string(x));
            tmp.Defaults();
            s.set(x);
            // Qt keeps a parsed ini file by name: a file for each case.
            const QString path = tmp.Path(QString("case%1.wopt").arg(serial++));
            WriteOptionsFile(&path, true);
            ASSERT_FALSE(LastOptionsWriteFailed());
            tmp.Defaults();
            gui.messages.clear();
            ReadOptionsFile(path);
            EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
            ExpectKept(s.get(), x);
        }
}

// A block key refused while a file is reopened in the running program: the
// block keeps what the block it replaces held, with one message that says
// so, even when what it held lies beyond the key's range.
TEST_F(SavedStateTest, ARefusedBlockKeyKeepsTheValueOfTheBlockItReplaces)
{
    MessageRecorder gui;
    while (StripperBlock->next) delete StripperBlock->next;
    auto *d = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, nullptr, nullptr));
    d->SetBrho(4.5);
    QByteArray text = Write(0);
    const int at = text.indexOf("  Brho = ") + 2;
    ASSERT_GT(at, 2);
    text.replace(at + 7, 7, "-99.000");
    for (double held : {7.25, 2 * Ranges::Rigidity.high}) {
        SCOPED_TRACE(held);
        auto *now = static_cast<BLOCK_D *>(BLOCK::FindOfKind(BLOCK::Dipole, 1));
        ASSERT_NE(now, nullptr);
        now->SetBrho(held);
        gui.messages.clear();
        Read(text, 0);
        ASSERT_EQ(gui.messages.size(), 1) << gui.messages.join('\n').toStdString();
        EXPECT_TRUE(gui.messages[0].contains("keeps its value")) << gui.messages[0].toStdString();
        EXPECT_FALSE(gui.messages[0].contains("keeps the value it has")) << gui.messages[0].toStdString();
        auto *read = static_cast<BLOCK_D *>(BLOCK::FindOfKind(BLOCK::Dipole, 1));
        ASSERT_NE(read, nullptr);
        EXPECT_DOUBLE_EQ(read->GetBrho(), held);
    }
}
// Every key the writer writes, whatever it is, comes back: a chain of every
// block kind (and every kind of drift) written, read after a fresh start
// without a word, and written again gives the same text line for line. The
// keys are those of the writer, so a key added later is covered too.
TEST_F(SavedStateTest, EveryKeyTheWriterWritesComesBackAsWritten)
{
    MessageRecorder gui;
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode ? "configuration" : "project");
        FreshStart();
        while (StripperBlock->next) delete StripperBlock->next;
        for (int kind = BLOCK::Wedge; kind < BLOCK::KindCount; ++kind)
            ASSERT_NE(MakeBlock(kind, nullptr, nullptr), nullptr) << kind;
        for (int drift : {BLOCK_Drift::BeamLineSection, BLOCK_Drift::Multipole, BLOCK_Drift::ElectrostaticQuad,
                          BLOCK_Drift::Fingers})
            static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, nullptr, nullptr))->SetDriftKind(drift);
        const QByteArray written = Write(mode);
        EXPECT_GT(written.count(" = "), 500) << "the writer's keys";
        FreshStart();
        gui.messages.clear();
        Read(written, mode);
        EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
        EXPECT_EQ(FirstLineDifference(written.toStdString(), Write(mode).toStdString()), "");
    }
}

// The same for the option file: every group and key the writer writes,
// read into a fresh start's options, is written again as it was.
TEST_F(SavedStateTest, EveryKeyOfTheOptionFileComesBackAsWritten)
{
    OwnOptionsFolder tmp;
    MessageRecorder gui;
    tmp.Defaults();
    const QString first = tmp.Path("first.wopt"), second = tmp.Path("second.wopt");
    WriteOptionsFile(&first, true);
    ASSERT_FALSE(LastOptionsWriteFailed());
    FreshStart();
    gui.messages.clear();
    ReadOptionsFile(first);
    EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
    WriteOptionsFile(&second, true);
    ASSERT_FALSE(LastOptionsWriteFailed());
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray written = a.readAll();
    EXPECT_GT(written.count('='), 300) << "the writer's keys";
    EXPECT_EQ(FirstLineDifference(written.toStdString(), b.readAll().toStdString()), "");
}

// ---- Every number key the writer writes, at both ends of its range ----

// A key the writer writes whose value is one number: its section and key as
// written, the range its reader holds it to and the format it is written in.
struct NumberKey
{
    QByteArray section, key;
    NumberRange range;
    const char *format;
};

// The written value of key in section of text: [begin, end) of its number.
bool FindValue(const QByteArray &text, const QByteArray &section, const QByteArray &key, int &begin, int &end)
{
    const int at = text.indexOf("\n[" + section + "]\n");
    if (at < 0) return false;
    const int sectionEnd = text.indexOf("\n[", at + 1);
    const QByteArray line = "\n" + QByteArray(std::max(0, 24 - int(key.size())), ' ') + key + " = ";
    const int k = text.indexOf(line, at + 1);
    if (k < 0 || (sectionEnd >= 0 && k > sectionEnd)) return false;
    begin = k + int(line.size());
    end = begin;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != ';') ++end;
    return true;
}

// The value a key's format writes for x (the whole number for an integer
// format, %d or %i).
QByteArray Formatted(const char *format, double x)
{
    char buffer[512];
    const char *f = format ? format : "%.17g";
    if (std::strchr(f, 'd') || std::strchr(f, 'i'))
        std::snprintf(buffer, sizeof buffer, f, int(std::clamp(x, -2147483648.0, 2147483647.0)));
    else
        std::snprintf(buffer, sizeof buffer, f, x);
    return buffer;
}

// The ends of a range as the key's format writes them: for an open end the
// nearest number the format writes inside it.
std::vector<double> Ends(const NumberKey &k)
{
    // An open end: the nearest number inside it that the key's format
    // writes apart from the end (1e-12 inside it, or 1e-11, ...).
    const auto inside = [&k](double end, double sign) {
        for (double x = 1e-12; x < k.range.high - k.range.low; x *= 10) {
            const double written = std::strtod(Formatted(k.format, end + sign * x).constData(), nullptr);
            if (k.range.Holds(written)) return end + sign * x;
        }
        return (k.range.low + k.range.high) / 2;
    };
    return {k.range.lowOpen ? inside(k.range.low, 1) : k.range.low,
            k.range.highOpen ? inside(k.range.high, -1) : k.range.high};
}


// The key types whose value is one number, as the writer writes them. The
// counts of what follows a key (high-order lines, a profile's body) are
// not among them: they come back with what they count.
bool OneNumber(int32_t type)
{
    using namespace KeyType;
    switch (type) {
    case Integer: case Real: case Short: case Switch8: case Integer72: case ChargeZmQ: case DiffCSCount:
    case ChargeStateUse: case GasPressure: case GasDensity: case GasMode: case WedgeAngle: case TransitTime:
    case RfPhase: case RfGap: case RfField: case RfVoltage: case RfMode: case Rigidity: case BlockLength:
    case ProdTarget: case Available: case DriftMode: case ProfileMode: case RotationAngle: case TiltAngle:
    case MassFormulaDigit: case MassBaseDigit: case MassVariantDigit: case SectionMethod: case SecondOrder:
    case ShowLength: case CurvedInside: case CustomInside: case OnBeam: case MainIngredient:
        return true;
    default:
        return false;
    }
}

// The range the reader holds a number key to: its own, else its type's
// (a gas's pressure and density, a rigidity, a 16-bit number), else that
// of its name.
NumberRange ReadRange(const KeyEntry &e)
{
    using namespace KeyType;
    if (e.range) return *e.range;
    switch (e.type) {
    case GasPressure: return Ranges::PositiveAmount;
    case GasDensity: return Ranges::Density;
    case Rigidity: return Ranges::Rigidity;
    case TiltAngle: return Ranges::TiltAngle;
    case Short: return NumberRange{-32768, 32767};
    default: return KeyRange(e.key, !(e.type == Real || e.type == BlockLength || e.type == WedgeAngle ||
                                       e.type == TransitTime || e.type == RfPhase || e.type == RotationAngle));
    }
}

// The number keys of the bound sections that the file holds (a
// configuration leaves the project's own sections out), with the section's
// name as written; the other keys written, as "section/key", in other.
void CollectNumberKeys(int mode, const QByteArray &text, std::vector<NumberKey> &keys, QStringList &other)
{
    for (const KeySection &s : KeySections) {
        if (s.role == 0 && mode == 1) continue;
        const QByteArray section = s.name.toLatin1();
        for (const KeyEntry &e : s.entries) {
            if (!e.key || e.type == KeyType::KeyOnly) continue;
            int begin = 0, end = 0;
            if (!FindValue(text, section, e.key, begin, end)) continue;
            if (OneNumber(e.type))
                keys.push_back({section, e.key, ReadRange(e), e.format});
            else
                other << QString::fromLatin1(section + "/" + e.key);
        }
    }
}

// The chain of every block kind and every kind of drift.
void EveryBlockKind()
{
    while (StripperBlock->next) delete StripperBlock->next;
    for (int kind = BLOCK::Wedge; kind < BLOCK::KindCount; ++kind) MakeBlock(kind, nullptr, nullptr);
    for (int drift : {BLOCK_Drift::BeamLineSection, BLOCK_Drift::Multipole, BLOCK_Drift::ElectrostaticQuad,
                      BLOCK_Drift::Fingers})
        static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, nullptr, nullptr))->SetDriftKind(drift);
}

// The keys of what Write(mode) wrote: the project's sections, then each
// block's, bound as the writer binds them.
void WrittenKeys(int mode, const QByteArray &text, std::vector<NumberKey> &keys, QStringList &other)
{
    BindProjectKeyTables(0);
    CollectNumberKeys(mode, text, keys, other);
    ReleaseKeySections();
    for (BLOCK *b = StripperBlock->next; b; b = b->next) {
        BindBlockKeyTables(b, nullptr, 1);
        CollectNumberKeys(mode, text, keys, other);
        ReleaseKeySections();
    }
}

// A key of the list: the section as written, or the block section without
// its "X1_" prefix and with the block's letter among letters ("": any).
struct ListedKey
{
    const char *section, *key, *letters;
    bool Matches(const QByteArray &writtenSection, const QByteArray &writtenKey) const
    {
        if (writtenKey != key) return false;
        if (writtenSection == section) return true;
        const int underscore = writtenSection.indexOf('_');
        return underscore > 0 && writtenSection.mid(underscore + 1) == section &&
               (!*letters || std::strchr(letters, writtenSection[0]));
    }
};
template <size_t n> bool Listed(const ListedKey (&list)[n], const QByteArray &section, const QByteArray &key)
{
    return std::any_of(list, list + n, [&](const ListedKey &l) { return l.Matches(section, key); });
}

// Number keys whose value other keys decide once the file is read: any
// value within the range is read without a word, and what is written again
// is what those keys give.
const ListedKey Following[] = {
    // The length of a layer of matter, of the electrodes and drifts of an
    // RF device, of a gas-filled separator's arc, of a solenoid's coil.
    {"General", "Length", "AMWBKGL"},
    {"GFS_Settings", "Length", "G"},
    // The construction (matrix or elements) the block's kind fixes; a
    // standard drift's remote tuning and second order.
    {"General", "SE_method", ""},
    {"General", "RemotePermission", "S"},
    {"General", "SecondOrder", "S"},
    // The field of electrodes set by their voltage.
    {"KickerSettings", "ElecField", "K"},
    {"BuncherSettings", "ElecField", "B"},
    // The count of the differential cross sections that follow.
    {"cs_file", "UserDiffCS", ""},
    // Primary-beam scattering, an expert's test, is off in every project opened.
    {"options", "Prim.beam scatter", ""},
    // The count of the blocks the file holds; the beam's link words, made
    // consistent with each other.
    {"general", "NumberOfBlocks", ""},
    {"OpticsBeam", "ShapeX", ""},
    {"OpticsBeam", "ShapeT", ""},
    {"OpticsBeam", "ShapeY", ""},
    {"OpticsBeam", "ShapeF", ""},
    {"OpticsBeam", "ShapeL", ""},
    {"OpticsBeam", "ShapeD", ""},
    // The ingredient that fuses: one the target's material holds.
    {"target", "Target fusion compound", ""},
    // The cross-section list stays inside the project when it has no file
    // of its own to be written to.
    {"cs_file", "AttachedInside", ""},
};
// An outside profile (0) needs its file: a wedge without one says so.
const ListedKey ProfilePlaces[] = {{"WedgeSettings", "ExternalInternal", "W"},
                                   {"WedgeSettings", "CustExternalInter", "W"}};

// Project keys that take any finite number yet, and why. The fission
// shells' polarisation and width, which no window edits. The excitation
// model's thermalisation coefficient (its cell has no bound) and the
// polynomial coefficients and amplitude factor that the cross-section fit
// assigns from any starting box the fit window takes.
const ListedKey FiniteOnlyProject[] = {
    {"fission", "cpol0", ""},
    {"fission", "width0", ""},
    {"fission", "cpol1", ""},
    {"fission", "width1", ""},
    {"excitation_energy", "ThermaTimeCoef", ""},
    {"excitation_energy", "EnergyCoef_CB0", ""},
    {"excitation_energy", "EnergyCoef_CB1", ""},
    {"excitation_energy", "EnergyCoef_CB2", ""},
    {"excitation_energy", "SigmaCoef_CB0", ""},
    {"excitation_energy", "SigmaCoef_CB1", ""},
    {"excitation_energy", "SigmaCoef_CB2", ""},
    {"excitation_energy", "AA_factor", ""},
};

// Option keys that take any finite number, and why: the same model
// coefficients as the project's (their groups here); the abrasion-fission
// search's stop coefficients (two windows take them with different cells
// and judge them when the search starts); the fits' and the target-wedge
// tables' limits and coefficients; the MSP144 detector's focal position
// (its spectrometer window sets any); the radiation residues' half-life
// limits (their cells take any number, the calculation orders and clamps
// them); the plots' scales and the scheme's sizes. The two result columns
// shown in the chart's cells (display1, display2) index the result
// columns, which the chain decides; a column beyond them shows nothing.
// The home page choice (WAVOwebsite) and the plots' log and fill switches
// are written for the record only: nothing reads them.
const ListedKey FiniteOnlyOptions[] = {
    {"DataFit", "Emax", ""},
    {"DataFit", "Emin", ""},
    {"DataFit", "Smax", ""},
    {"DataFit", "Smin", ""},
    {"DataFit", "coef0", ""},
    {"DataFit", "coef1", ""},
    {"DataFit", "coef2", ""},
    {"DataFit", "coef3", ""},
    {"DataTW", "coef0", ""},
    {"DataTW", "coef1", ""},
    {"DataTW", "coef2", ""},
    {"DataTW", "dN", ""},
    {"DataTW", "dP", ""},
    {"Display", "display1", ""},
    {"Display", "display2", ""},
    {"Excitation", "EnergyCoef_CB0", ""},
    {"Excitation", "EnergyCoef_CB1", ""},
    {"Excitation", "EnergyCoef_CB2", ""},
    {"Excitation", "SigmaCoef_CB0", ""},
    {"Excitation", "SigmaCoef_CB1", ""},
    {"Excitation", "SigmaCoef_CB2", ""},
    {"Excitation", "ThermaTimeCoef", ""},
    {"Fission", "cpol0", ""},
    {"Fission", "cpol1", ""},
    {"Fission", "width0", ""},
    {"Fission", "width1", ""},
    {"Internet", "WAVOwebsite", ""},
    {"MSP144", "det_xm", ""},
    {"Plots", "N_distributions", ""},
    {"Plots", "StragglingDecrease", ""},
    {"Plots", "Zscale_mult", ""},
    {"Plots", "fill", ""},
    {"Plots", "log", ""},
    {"RadiationResidues", "T12max", ""},
    {"RadiationResidues", "T12min", ""},
    {"Scheme", "Height", ""},
    {"Scheme", "Margin", ""},
    {"Scheme", "Width", ""},
    {"Scheme", "bckgrnd", ""},
};

bool Unbounded(const NumberRange &r)
{
    return (r.low == Ranges::Int32.low && r.high == Ranges::Int32.high) ||
           (r.low == Ranges::Finite.low && r.high == Ranges::Finite.high);
}

// Every number key the project and configuration writers write, set in the
// written text to each end of the range its reader holds it to (in the
// key's own format), is read after a fresh start without a word and written
// again as it was set. The keys are the writer's own, the ends the reader's
// ranges: a key added later, or a range changed, is covered too.
TEST_F(SavedStateTest, EveryNumberKeyComesBackAtBothEndsOfItsRange)
{
    MessageRecorder gui;
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode ? "configuration" : "project");
        FreshStart();
        EveryBlockKind();
        const QByteArray written = Write(mode);
        std::vector<NumberKey> keys;
        QStringList other;
        WrittenKeys(mode, written, keys, other);
        EXPECT_GT(keys.size(), 300u) << "the writer's number keys";
        QStringList unbounded;
        for (const NumberKey &k : keys) {
            if (Unbounded(k.range)) {
                if (!Listed(FiniteOnlyProject, k.section, k.key))
                    unbounded << QString::fromLatin1(k.section + "/" + k.key);
                continue;
            }
            if (Listed(ProfilePlaces, k.section, k.key)) continue;
            for (double x : Ends(k)) {
                const QByteArray value = Formatted(k.format, x);
                SCOPED_TRACE((k.section + "/" + k.key + " = " + value).toStdString());
                int begin = 0, end = 0;
                ASSERT_TRUE(FindValue(written, k.section, k.key, begin, end));
                QByteArray text = written;
                text.replace(begin, end - begin, value);
                FreshStart();
                gui.messages.clear();
                Read(text, mode);
                EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
                if (Listed(Following, k.section, k.key)) continue;
                const QByteArray again = Write(mode);
                ASSERT_TRUE(FindValue(again, k.section, k.key, begin, end));
                ExpectKept(std::strtod(again.mid(begin, end - begin).constData(), nullptr),
                           std::strtod(value.constData(), nullptr));
            }
        }
        // Every number the project or configuration holds has its range
        // but the listed ones.
        EXPECT_EQ(unbounded.join(' ').toStdString(), "");
    }
}

// The value of key in [group] of an ini text: [begin, end) of what follows
// "key=" on its line.
bool FindIniValue(const QByteArray &text, const QByteArray &group, const QByteArray &key, int &begin, int &end)
{
    const int at = text.indexOf("[" + group + "]\n");
    if (at < 0) return false;
    const int groupEnd = text.indexOf("\n[", at + 1);
    const int k = text.indexOf("\n" + key + "=", at);
    if (k < 0 || (groupEnd >= 0 && k > groupEnd)) return false;
    begin = k + 1 + int(key.size()) + 1;
    end = text.indexOf('\n', begin);
    if (end < 0) end = text.size();
    return true;
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keys the option writer writes for the record and its reader never takes:
// the ablation and reference-file switches start as the program sets them.
const ListedKey WrittenOnly[] = {{"Evaporation", "CalculateAblation", ""},
                                 {"Evaporation", "CreateCSreferences", ""},
                                 {"Evaporation", "CreatePDreferences", ""}};

// The same for the option file: every number key its writer writes, set to
// each end of the range its reader holds it to, is read back without a word
// and written again as set.
TEST_F(SavedStateTest, EveryOptionKeyComesBackAtBothEndsOfItsRange)
{
    OwnOptionsFolder tmp;
    MessageRecorder gui;
    tmp.Defaults();
    const QString firstPath = tmp.Path("first.wopt");
    WriteOptionsFile(&firstPath, true);
    ASSERT_FALSE(LastOptionsWriteFailed());
    const QByteArray written = ReadAll(firstPath);
    int serial = 0, keys = 0;
    QByteArray group;
    QStringList unbounded;
    for (const QByteArray &line : written.split('\n')) {
        if (line.startsWith('[')) {
            group = line.mid(1, line.indexOf(']') - 1);
            continue;
        }
        const int eq = line.indexOf('=');
        if (eq <= 0) continue;
        const QByteArray key = line.left(eq);
        const SettingKey k = FindOptionKey(group.constData(), key.constData());
        if (!k.variable || k.kind == KeyKind::Colour || Listed(WrittenOnly, group, key)) continue;
        ++keys;
        const bool integer = k.kind != KeyKind::Real;
        const NumberRange range = k.range                    ? *k.range
                                  : k.kind == KeyKind::Short ? NumberRange{-32768, 32767}
                                                             : KeyRange(k.key, integer);
        if (Unbounded(range)) {
            if (!Listed(FiniteOnlyOptions, group, key)) unbounded << QString::fromLatin1(group + "/" + key);
            continue;
        }
        const char *format = integer ? "%d" : "%.17g";
        for (double x : Ends({group, key, range, format})) {
            const QByteArray value = Formatted(format, x);
            SCOPED_TRACE((group + "/" + key + "=" + value).toStdString());
            int begin = 0, end = 0;
            ASSERT_TRUE(FindIniValue(written, group, key, begin, end));
            QByteArray text = written;
            text.replace(begin, end - begin, value);
            // Qt keeps a parsed ini file by name: a file for each case.
            const QString path = tmp.Path(QString("case%1.wopt").arg(serial++));
            WriteText(path, text.toStdString());
            tmp.Defaults();
            gui.messages.clear();
            ReadOptionsFile(path);
            EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
            const QString againPath = tmp.Path(QString("again%1.wopt").arg(serial));
            WriteOptionsFile(&againPath, true);
            ASSERT_FALSE(LastOptionsWriteFailed());
            const QByteArray again = ReadAll(againPath);
            ASSERT_TRUE(FindIniValue(again, group, key, begin, end));
            ExpectKept(std::strtod(again.mid(begin, end - begin).constData(), nullptr),
                       std::strtod(value.constData(), nullptr));
        }
    }
    EXPECT_GT(keys, 300) << "the writer's number keys";
    // Every number of the option file has its range but the listed ones.
    EXPECT_EQ(unbounded.join(' ').toStdString(), "");
}
} // namespace
