// The fusion excitation function of 48Ca + 208Pb: the energy conversions
// against the textbook centre-of-mass energy with AME2016 masses (M. Wang et
// al., Chin. Phys. C 41 (2017) 030003: mass excesses 48Ca -44224.629 keV,
// 208Pb -21748.598 keV, 256No 87822.062 keV), the grid and the ".wexf" file,
// the curves' names and visibility, and the done rule, the stop and the
// cascade switches with a recording stand-in for the cascade; and, with the
// program's own cascade, the 2n residue 254No against its measured cross section.
#include "core/distributions/math_helpers.h"
#include "core/distributions/run_control.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/fission_barrier.h"
#include "reactions/fusion.h"
#include "reactions/reaction_settings.h"
#include "reactions/statistical_deexcitation.h"
#include "support/fission_fixture.h"
#include "support/fusion_hand_case.h"
#include "transmission/analysis/excitation_function.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/support/message_recorder.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/text_files.h"
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using fusion_hand_case::IonMass;

// Hand masses of the fully stripped ions.
const double Mp = IonMass(48, 20, -44224.629), Mt = IonMass(208, 82, -21748.598),
             Mc = IonMass(256, 102, 87822.062);
const double Q = (-44224.629 - 21748.598 - 87822.062) / 1000; // MeV

class CalciumOnLeadTest : public FissionBeamTest
{
protected:
    void SetUp() override
    {
        beamEnergy = 5;
        FissionBeamTest::SetUp();
        delete Projectile;
        Projectile = new Cproj(20, 28, 20, 5, 1, 1);
        TargetBlock->material->SetIngredientFromText(0, QByteArray("208Pb").data(), true);
        TargetBlock->material->SetThickness(1, 3); // mg/cm2
        FusionCompound = new C_fusion_compound(*Projectile, *TargetBlock->material);
        CurrentFragment = new Creglage(102, 152, 102);
        OptionsRecord->Reaction = 1;
        OptionsRecord->P_CN = 0;
        savedState = CalculationState;
        savedLastZ = LastZToCalculate;
    }
    void TearDown() override
    {
        delete CurrentFragment;
        CurrentFragment = nullptr;
        CalculationState = savedState;
        LastZToCalculate = savedLastZ;
        FissionBeamTest::TearDown();
    }
    // A request over the centre-of-mass energy 190..260 MeV with 8 intervals.
    ExcitationFunctionRequest Request() const
    {
        ExcitationFunctionRequest r;
        r.low = 190;
        r.high = 260;
        r.points = 8;
        r.quantity = 2;
        r.fusionCode = "WavFus";
        return r;
    }
    int savedState = 1, savedLastZ = 130;
};

// A stand-in cascade: records every step and the two channel switches it
// finds, answers with a fragment value from a table by call.
struct RecordingCascade
{
    std::vector<ExcitationStep> steps;
    std::vector<int> switchesSeen;
    std::vector<double> fragment; // by call; 1 beyond the table
    double fission = 0, breakup = 0;
    int stopAtCall = -1;
    ExcitationStepRunner Runner()
    {
        return [this](const ExcitationStep &s) {
            steps.push_back(s);
            switchesSeen.push_back(ChannelSwitches[ChannelFission] * 10 + ChannelSwitches[ChannelBreakup]);
            const std::size_t i = steps.size() - 1;
            if (static_cast<int>(i) == stopAtCall) StopFlag = 1;
            ExcitationStepResult r;
            r.fragment = i < fragment.size() ? fragment[i] : 1;
            r.fission = fission;
            r.breakup = breakup;
            return r;
        };
    }
};

TEST_F(CalciumOnLeadTest, EnergyQuantitiesConvertBothWaysAndMatchTheTextbook)
{
    const CompoundMasses m = FusionCompoundMasses();
    // The global compound's masses are the hand ones (AME2016).
    EXPECT_NEAR(m.Mp, Mp, 1e-6);
    EXPECT_NEAR(m.Mt, Mt, 1e-6);
    EXPECT_NEAR(m.Mc, Mc, 1e-6);
    EXPECT_NEAR(m.Q, Q, 1e-3);
    for (int q = 0; q < ExcitationQuantityCount; ++q)
        for (double x : {0.5, 4.8, 180.0, 1234.5}) {
            const double back = FromCmEnergy(m, ToCmEnergy(m, x, q), q);
            EXPECT_NEAR(back, x, 1e-12 * x) << "quantity " << q;
        }
    EXPECT_DOUBLE_EQ(FromCmEnergy(m, 200, 3), 200 + m.Q); // E* = E_cm + Q
    EXPECT_EQ(ToCmEnergy(m, 10, 7), 0);
    // Textbook: E_cm = E_lab Mt / (Mp + Mt), here for 5 MeV/u.
    const double Elab = 5 * Mp, textbook = Elab * Mt / (Mp + Mt);
    EXPECT_NEAR(ToCmEnergy(m, 5, 0), textbook, 1e-3 * textbook);
    EXPECT_NEAR(ToCmEnergy(m, Elab * m.Mb / Mp, 1), textbook, 1e-3 * textbook);
    EXPECT_EQ(ExcitationAxisTitle(0), "Beam energy, MeV/u");
    EXPECT_EQ(ExcitationAxisTitle(3), "Excitation energy (MeV)");
}

TEST_F(CalciumOnLeadTest, ExcitationEnergyAxisWritesTheFileWithBeamEnergiesOfItsEnds)
{
    QTemporaryDir dir;
    ExcitationFunctionRequest r = Request();
    r.quantity = 3;
    r.low = 10;
    r.high = 80;
    r.fragment = 1;
    r.writeFile = 1;
    r.filePath = dir.filePath("f.wexf");
    RecordingCascade cascade;
    cascade.fragment = {1e-3, 2e-2, 0.5, 1.5, 1.0, 0.4, 0.1, 0.05, 0.01};
    ExcitationFunctionHooks hooks;
    hooks.step = cascade.Runner();
    const ExcitationFunctionPlot plot = ComputeExcitationFunction(r, hooks);

    std::vector<double> grid(9);
    MakeExpandingGrid(grid.data(), 9, 80, 10, false);
    ASSERT_EQ(plot.curves[0].x.size(), 9u);
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(plot.curves[4].x[i], grid[i]);

    QFile file(r.filePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7 + 9);
    EXPECT_TRUE(lines[0].startsWith("! beam: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("! target: 208")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "! reaction: FusionResidual");
    EXPECT_TRUE(lines[3].startsWith("! fragment: ")) << lines[3].toStdString();
    EXPECT_EQ(lines[4], "! N=9");
    // E* = 10 and 80 MeV: E_cm = E* - Q, E/u = E_cm Mc / (Mt Mp).
    const double low = (10 - Q) * Mc / (Mt * Mp), high = (80 - Q) * Mc / (Mt * Mp);
    EXPECT_NEAR(lines[5].mid(6).toDouble(), low, 2e-3) << lines[5].toStdString();
    EXPECT_NEAR(lines[6].mid(7).toDouble(), high, 2e-3) << lines[6].toStdString();
    EXPECT_TRUE(lines[5].startsWith("! Low=") && lines[6].startsWith("! High="));
    for (int i = 0; i < 9; ++i) {
        const QStringList cols = lines[7 + i].split(' ');
        ASSERT_EQ(cols.size(), 2);
        EXPECT_NEAR(cols[0].toDouble(), (grid[i] - Q) * Mc / (Mt * Mp), 2e-3);
        EXPECT_EQ(cols[1], QString::asprintf("%.3g", plot.curves[4].y[i]));
    }
    // The fragment's window is E* +- 0.25 MeV, its lowest Z the fragment's.
    ASSERT_FALSE(cascade.steps.empty());
    EXPECT_NEAR(cascade.steps[0].high - cascade.steps[0].low, 0.5, 1e-12);
    EXPECT_NEAR((cascade.steps[0].high + cascade.steps[0].low) / 2, grid[0], 1e-6);
    EXPECT_EQ(cascade.steps[0].lowestZ, 102);
    EXPECT_EQ(cascade.steps[0].keyOfInterest, 102152);
}

// A ".wexf" path that cannot be written is named in a warning and the plot
// goes on (before: no file and no message); a write that fails at the end
// keeps an old file as it was. Both fail for root too: a path under a
// regular file, and a limit on the file size.
TEST_F(CalciumOnLeadTest, AnExcitationFileThatCannotBeWrittenIsNamedAndThePlotGoesOn)
{
    QTemporaryDir dir;
    WriteText(dir.filePath("plain"), "a regular file");
    WriteText(dir.filePath("old.wexf"), "old excitation function");
    for (const QString &path : {dir.filePath("plain/f.wexf"), dir.filePath("old.wexf")}) {
        SCOPED_TRACE(path.toStdString());
        ExcitationFunctionRequest r = Request();
        r.fragment = 1;
        r.writeFile = 1;
        r.filePath = path;
        RecordingCascade cascade;
        cascade.fragment = {1e-3, 2e-2, 0.5, 1.5, 1.0, 0.4, 0.1, 0.05, 0.01};
        ExcitationFunctionHooks hooks;
        hooks.step = cascade.Runner();
        MessageRecorder gui;
        ExcitationFunctionPlot plot;
        {
            FileSizeLimit full(path.endsWith("old.wexf") ? 40 : 1 << 20);
            plot = ComputeExcitationFunction(r, hooks);
        }
        ASSERT_EQ(gui.messages.size(), 1u);
        EXPECT_EQ(gui.messages[0], "The excitation function file was not written|" + path +
                                       "\nAn earlier file of this name is kept.");
        // The plot is whole.
        ASSERT_EQ(plot.curves[4].y.size(), 9u);
        EXPECT_FALSE(cascade.steps.empty());
    }
    EXPECT_EQ(ReadText(dir.filePath("old.wexf")), "old excitation function");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("plain/f.wexf")));
}

// The window's title, which the window shows from the start of the
// calculation: by the fragment switch, the mechanism and P_CN.
TEST_F(CalciumOnLeadTest, TheTitleFollowsTheFragmentTheMechanismAndPcn)
{
    struct Case
    {
        int fragment, mechanism, pcn;
        const char *title;
    };
    for (const Case &c : {Case{0, 1, 0, "Cross sections (Fusion)"}, Case{1, 1, 0, "Cross sections (Fusion-Residual)"},
                          Case{1, 2, 0, "Cross sections (Fusion-Fission)"},
                          Case{1, 1, 1, "Cross sections (Fusion-Residual) [with P<sub>CN</sub>]"},
                          Case{0, 2, 1, "Cross sections (Fusion) [with P<sub>CN</sub>]"}}) {
        OptionsRecord->Reaction = c.mechanism;
        OptionsRecord->P_CN = c.pcn;
        ExcitationFunctionRequest r;
        r.fragment = c.fragment;
        EXPECT_EQ(ExcitationFunctionTitle(r), c.title) << c.fragment << " " << c.mechanism << " " << c.pcn;
    }
}

TEST_F(CalciumOnLeadTest, FusionCurvesAloneRunNoCascadeAndWriteNoFile)
{
    QTemporaryDir dir;
    ExcitationFunctionRequest r = Request();
    r.writeFile = 1;
    r.filePath = dir.filePath("none.wexf");
    RecordingCascade cascade;
    ExcitationFunctionHooks hooks;
    hooks.step = cascade.Runner();
    const ExcitationFunctionPlot plot = ComputeExcitationFunction(r, hooks);
    EXPECT_TRUE(cascade.steps.empty());
    EXPECT_FALSE(QFile::exists(r.filePath));
    EXPECT_FALSE(plot.logY);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(plot.curves[c].weight, 1) << c;
    for (int c = 4; c < 7; ++c) EXPECT_EQ(plot.curves[c].weight, 0) << c;
    EXPECT_EQ(plot.title, "Cross sections (Fusion)");
    EXPECT_EQ(plot.curves[0].name, "Fusion - Bass(classic)");
    EXPECT_EQ(plot.curves[5].name, "Fusion-Fission");
    EXPECT_EQ(plot.curves[6].name, "Fusion-Breakup");
    // Curves 0 to 3 never negative, and above the barrier they are positive.
    for (int c = 0; c < 4; ++c)
        for (double v : plot.curves[c].y) EXPECT_GE(v, 0) << c;
    EXPECT_GT(plot.curves[3].y.back(), 0);
    EXPECT_NEAR(plot.ymax, 1.01 * std::max({plot.curves[0].y.back(), plot.curves[1].y.back(),
                                            plot.curves[2].y.back(), plot.curves[3].y.back()}),
                1e-9 * plot.ymax);
    EXPECT_EQ(CalculationState, 1);
}

TEST_F(CalciumOnLeadTest, OneBarnAndCompoundFormationNames)
{
    ExcitationFunctionRequest r = Request();
    r.fragment = 1;
    r.oneBarn = 1;
    r.showChannels = true;
    OptionsRecord->P_CN = 1;
    RecordingCascade cascade;
    cascade.fission = 5e6; // above any fusion cross section: limited
    cascade.breakup = 3e6;
    ExcitationFunctionHooks hooks;
    hooks.step = cascade.Runner();
    const ExcitationFunctionPlot plot = ComputeExcitationFunction(r, hooks);
    ASSERT_EQ(cascade.steps.size(), 9u); // show-channels: every energy
    for (const ExcitationStep &s : cascade.steps) EXPECT_EQ(s.weight, 1000);
    EXPECT_TRUE(plot.info[2].endsWith("; Fusion CS = 1b for residual"));
    EXPECT_TRUE(plot.curves[4].name.startsWith("Compound-Fission "));
    EXPECT_TRUE(plot.curves[4].name.endsWith(" -> norm"));
    EXPECT_EQ(plot.curves[0].name, "Capture - Fus.Bass(classic)");
    EXPECT_EQ(plot.curves[2].name, "Compound formation");
    EXPECT_EQ(plot.curves[5].name, "Comp.-Fission -> norm");
    EXPECT_EQ(plot.title, "Cross sections (Fusion-Residual) [with P<sub>CN</sub>]");
    EXPECT_TRUE(plot.logY);
    for (int i = 0; i < 9; ++i) {
        EXPECT_LE(plot.curves[5].y[i], 1000);
        EXPECT_LE(plot.curves[6].y[i], 1000);
    }
    // Without the one-barn switch the weight is the compound formation.
    r.oneBarn = 0;
    RecordingCascade second;
    hooks.step = second.Runner();
    const ExcitationFunctionPlot real = ComputeExcitationFunction(r, hooks);
    for (const ExcitationStep &s : second.steps) EXPECT_GT(s.weight, 0);
    // Fission and break-up never exceed the fusion cross section used.
    for (int i = 0; i < 9; ++i) {
        EXPECT_LE(real.curves[5].y[i], real.curves[2].y[i] * (1 + 1e-12));
        EXPECT_LE(real.curves[6].y[i], real.curves[2].y[i] * (1 + 1e-12));
    }
}

TEST_F(CalciumOnLeadTest, DoneRuleStopAndSwitches)
{
    ChannelSwitches[ChannelFission] = 0;
    ChannelSwitches[ChannelBreakup] = 0;
    ExcitationFunctionRequest r = Request();
    r.fragment = 1;
    r.oneBarn = 1;
    r.points = 16;
    {
        // Rises to 10 mb at the third energy, then falls below 1e-4 mb at
        // the sixth: the cascades stop after that one.
        RecordingCascade cascade;
        cascade.fragment = {1, 5, 10, 1, 1e-3, 5e-5, 1, 1, 1};
        ExcitationFunctionHooks hooks;
        hooks.step = cascade.Runner();
        const ExcitationFunctionPlot plot = ComputeExcitationFunction(r, hooks);
        EXPECT_EQ(plot.cascades, 6);
        EXPECT_EQ(plot.curves[4].y[5], 5e-5);
        EXPECT_EQ(plot.curves[4].y[6], 0);
        for (int s : cascade.switchesSeen) EXPECT_EQ(s, 11);
        EXPECT_EQ(ChannelSwitches[ChannelFission], 0);
        EXPECT_EQ(ChannelSwitches[ChannelBreakup], 0);
    }
    {
        // Esc during the third cascade: the fragment part ends, the fusion
        // curves are complete.
        RecordingCascade cascade;
        cascade.stopAtCall = 2;
        ExcitationFunctionHooks hooks;
        hooks.step = cascade.Runner();
        const ExcitationFunctionPlot plot = ComputeExcitationFunction(r, hooks);
        EXPECT_EQ(plot.cascades, 3);
        EXPECT_TRUE(plot.stopped);
        EXPECT_EQ(StopFlag, 0);
        EXPECT_GT(plot.curves[3].y.back(), 0);
        EXPECT_EQ(plot.curves[4].y.back(), 0);
        EXPECT_EQ(LastZToCalculate, 102);
    }
}

TEST_F(CalciumOnLeadTest, MarkersStandAtMidTargetEnergyAndBassMaximum)
{
    ExcitationFunctionRequest r = Request();
    r.quantity = 0;
    r.low = 4;
    r.high = 6;
    ExcitationFunctionHooks hooks;
    const ExcitationFunctionPlot plot = ComputeExcitationFunction(r, hooks);
    // The beam loses energy in the target: its middle lies below 5 MeV/u and
    // above the energy behind the whole target.
    const double behind = Projectile->EnergyAfter(5, *TargetBlock->material, BlockThickness(TargetBlock));
    EXPECT_LT(plot.markerEnergies[0], 5);
    EXPECT_GT(plot.markerEnergies[0], behind);
    const double half = std::fabs(plot.markerEnergies[1] - plot.markerEnergies[0]) / 2 + 0.0001;
    EXPECT_NEAR(plot.markerHalfWidth, half, 1e-12);
    EXPECT_NEAR(plot.markerCentre - plot.markerHalfWidth + 0.0001,
                std::min(plot.markerEnergies[0], plot.markerEnergies[1]), 1e-9);
    // In centre-of-mass energy the second marker is the Bass-maximum barrier.
    FusionReaction reaction;
    reaction.InitFromBeam(TargetBlock->material->MainIngredient());
    reaction.SetEnergy(plot.markerEnergies[0]);
    r.quantity = 2;
    r.low = 150;
    r.high = 250;
    const ExcitationFunctionPlot cm = ComputeExcitationFunction(r, hooks);
    EXPECT_NEAR(cm.markerEnergies[1], reaction.VB, 1e-9);
    EXPECT_NEAR(cm.markerEnergies[0], reaction.Ecm, 1e-9);
    EXPECT_TRUE(cm.info[1].contains(QString::asprintf("B<sub>f</sub> = %.2f MeV", reaction.VB)));
}

TEST_F(CalciumOnLeadTest, TwoNeutronResidueOfNobeliumMeetsTheMeasuredCrossSection)
{
    // 208Pb(48Ca,2n)254No peaks at about 2 microbarn near E* = 22 MeV
    // (Yu. Ts. Oganessian et al., Phys. Rev. C 64 (2001) 054606; H. W. Gaeggeler
    // et al., Nucl. Phys. A 502 (1989) 561c). The program's settings (rotating
    // liquid drop with shell corrections, compound formation probability on)
    // and its installed ETFSI barriers, which it takes for Z >= 100. With the
    // liquid-drop barrier of 256No (2.52 MeV) the peak was 5e-12 mb.
    BarrierTableModel3 = new BarrierTable((std::string(WAVO_CFG_DIR) + "/fis-barrier-etfsi.dat").c_str());
    OptionsRecord->P_CN = 1;
    ExcitationFunctionRequest r;
    r.quantity = 3; // excitation energy
    r.low = 10;
    r.high = 40;
    r.points = 20;
    r.fragment = 1;
    r.showChannels = true; // every energy, no early end
    r.fusionCode = "WavFus";
    const ExcitationFunctionPlot plot = ComputeExcitationFunction(r, ExcitationFunctionHooks());
    delete BarrierTableModel3;
    BarrierTableModel3 = nullptr;

    const ExcitationFunctionCurve &residue = plot.curves[4];
    const auto peak = std::max_element(residue.y.begin(), residue.y.end()) - residue.y.begin();
    EXPECT_GT(residue.y[peak], 0.5e-3) << "mb at E* " << residue.x[peak];
    EXPECT_LT(residue.y[peak], 5e-3) << "mb at E* " << residue.x[peak];
    EXPECT_GT(residue.x[peak], 19.0);
    EXPECT_LT(residue.x[peak], 25.0);
    // The information line names the barrier used: 5.60 MeV from the table.
    EXPECT_TRUE(plot.info[0].contains("B<sub>fission</sub> = 5.60<sup>ETFSI")) << plot.info[0].toStdString();
}

} // namespace
