// The split of the flux of 16O + 197Au and 48Ca + 208Pb over the partial
// waves, the first de-excitation step of the compound per angular momentum
// with its gauge and cancel, and the "Fusion Details" report read back.
#include "reactions/fusion_channels.h"

#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/fission_barrier.h"
#include "reactions/fission_cs.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/production_cs.h"
#include "tests/support/fission_fixture.h"
#include "tests/support/fusion_hand_case.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;

using FusionChannelsTest = OxygenOnGoldTest;

FusionChannelOptions Options(int shape, bool pcn, bool vanishing, double d)
{
    FusionChannelOptions o;
    o.barrierShape = shape;
    o.pcn = pcn;
    o.vanishing = vanishing;
    o.diffuseness = d;
    return o;
}

// The grazing angular momentum of the hand case (worked in fusion_hand_case.h).
TEST_F(FusionChannelsTest, GrazingAndDirectAngularMomentaOfOxygenOnGold)
{
    const fusion_hand_case::Values hand = fusion_hand_case::OxygenOnGold();
    EXPECT_NEAR(reaction.k, hand.k, 1e-9 * hand.k);
    EXPECT_NEAR(reaction.Rint, hand.Rint, 1e-9 * hand.Rint);
    EXPECT_NEAR(reaction.Lgr, hand.Lgr, 1e-7 * hand.Lgr);
    EXPECT_GT(hand.Lgr, 30); // 88.8 MeV in the centre of mass, well above the barrier

    // L direct: the first wave whose potential somewhere outside Cp+Ct
    // (scanned here on a grid ten times finer) rises above E_cm, so that it
    // turns before the nuclei touch. Waves below it reach touching.
    const int Ldir = int(reaction.Llim);
    auto turnsOutside = [&](int L) {
        const double outer = reaction.Rint + 2;
        for (int i = 0; i <= 10000; ++i)
            if (reaction.Potential(outer - i * (outer - reaction.Csum) / 10000, L, -1) > reaction.Ecm) return true;
        return false;
    };
    EXPECT_GT(Ldir, 10);
    EXPECT_TRUE(turnsOutside(Ldir));
    EXPECT_FALSE(turnsOutside(Ldir - 1));
    EXPECT_LT(reaction.TurningPoint(reaction.Ecm, Ldir - 1, -1), reaction.Csum);
}

// Flux conservation wave by wave, for both reactions and every switch.
TEST_F(FusionChannelsTest, EveryPartialWaveConservesTheFlux)
{
    CompoundChannelFractions none;
    struct Case
    {
        int Z, N;
        double E;
    };
    for (const Case beam : {Case{8, 8, 6}, Case{20, 28, 5}}) {
        UseBeam(beam.Z, beam.N, beam.E);
        const int lvanish = std::max(1, reaction.nL / 2);
        const FusionAngularMomenta m = AngularMomentaOf(reaction, lvanish);
        ASSERT_GT(m.Lmax(), 0);
        for (int shape : {0, 1}) {
            for (bool pcn : {false, true}) {
                for (bool vanishing : {false, true}) {
                    for (double d : {1.0, 0.5, 0.3}) {
                        SCOPED_TRACE(testing::Message() << beam.Z << " shape " << shape << " pcn " << pcn
                                                        << " vanishing " << vanishing << " d " << d);
                        const FusionPartialCrossSections cs =
                            CalcPartialCrossSections(reaction, m, Options(shape, pcn, vanishing, d), none);
                        const double S = 10 * Pi / (m.k * m.k);
                        const int n = int(std::max(12, int(m.Lmax())) + 4 * d);
                        ASSERT_EQ(cs.Points(), n + 1);
                        for (int L = 0; L <= n; ++L) {
                            auto at = [&](int c) { return cs.wave[c][size_t(L)]; };
                            const double sigmaL = (2 * L + 1) * S;
                            EXPECT_NEAR(at(ChannelCapture) + at(ChannelDeepInelastic) + at(ChannelDirectQE),
                                        at(ChannelInteraction), 1e-12 * sigmaL);
                            EXPECT_NEAR(at(ChannelInteraction) + at(ChannelElastic), sigmaL, 1e-12 * sigmaL);
                            EXPECT_NEAR(at(ChannelCapture),
                                        at(ChannelCompound) + at(ChannelQuasiFission) + at(ChannelFastFission),
                                        1e-12 * sigmaL);
                        }
                        // With 4d whole the waves 0..n hold (n + 1)^2 units of 10 pi / k^2.
                        if (std::floor(4 * d) == 4 * d) {
                            EXPECT_NEAR(cs.total[ChannelInteraction] + cs.total[ChannelElastic],
                                        S * (n + 1) * (n + 1), 1e-12 * S * (n + 1) * (n + 1));
                        }
                        EXPECT_TRUE(cs.present[ChannelInteraction]);
                        EXPECT_FALSE(cs.present[ChannelCapture]);
                        EXPECT_GT(cs.total[ChannelCapture], 0);
                    }
                }
            }
        }
    }
}

// Which channels a switch or an ordering of the angular momenta empties.
TEST_F(FusionChannelsTest, SwitchesAndOrderingsEmptyTheirChannels)
{
    UseBeam(20, 28, 5);
    CompoundChannelFractions none;
    // The Woods-Saxon pocket of 48Ca + 208Pb holds to high L (L_crit above
    // L_dir); the orderings are set by hand around the reaction's L_dir.
    FusionAngularMomenta m = AngularMomentaOf(reaction, 3);
    ASSERT_GT(m.ldir, 20);
    m.lcrit = m.ldir - 10;

    // P_CN off: the inner flux all forms the compound (what P_CN splits into
    // compound and quasi-fission when on).
    const FusionPartialCrossSections with = CalcPartialCrossSections(reaction, m, Options(1, true, true, 1), none);
    const FusionPartialCrossSections without =
        CalcPartialCrossSections(reaction, m, Options(1, false, true, 1), none);
    EXPECT_GT(with.total[ChannelQuasiFission], 0);
    EXPECT_TRUE(with.present[ChannelQuasiFission]);
    EXPECT_EQ(without.total[ChannelQuasiFission], 0);
    EXPECT_FALSE(without.present[ChannelQuasiFission]);
    for (int L = 0; L < with.Points(); ++L)
        EXPECT_NEAR(without.wave[ChannelCompound][size_t(L)],
                    with.wave[ChannelCompound][size_t(L)] + with.wave[ChannelQuasiFission][size_t(L)], 1e-9);

    // Fast fission only with vanishing on and L_vanish below L_crit and L_dir.
    EXPECT_GT(with.total[ChannelFastFission], 0);
    EXPECT_EQ(CalcPartialCrossSections(reaction, m, Options(1, true, false, 1), none).total[ChannelFastFission], 0);
    for (int lvanish : {m.lcrit, m.ldir, m.ldir + 3}) {
        FusionAngularMomenta late = m;
        late.lvanish = lvanish;
        const FusionPartialCrossSections cs = CalcPartialCrossSections(reaction, late, Options(1, true, true, 1), none);
        EXPECT_EQ(cs.total[ChannelFastFission], 0) << lvanish;
        EXPECT_FALSE(cs.present[ChannelFastFission]);
    }

    // L_crit at or above L_dir: no deep-inelastic channel.
    EXPECT_GT(with.total[ChannelDeepInelastic], 0);
    FusionAngularMomenta touching = m;
    touching.lcrit = m.ldir;
    const FusionPartialCrossSections cs = CalcPartialCrossSections(reaction, touching, Options(1, true, true, 1), none);
    EXPECT_EQ(cs.total[ChannelDeepInelastic], 0);
    EXPECT_FALSE(cs.present[ChannelDeepInelastic]);
    EXPECT_GT(cs.total[ChannelDirectQE], 0);

    // The compound steps are the fractions times the compound wave by wave.
    CompoundChannelFractions f;
    f.N = 4;
    for (auto &v : f.fraction) v.assign(5, 0.0);
    f.fraction[StepResidue] = {0.5, 0.25, 0, 0, 1};
    f.fraction[StepFission] = {0.5, 0.75, 1, 1, 0};
    const FusionPartialCrossSections split = CalcPartialCrossSections(reaction, m, Options(1, true, true, 1), f);
    const auto &comp = split.wave[ChannelCompound];
    EXPECT_NEAR(split.compoundStep[StepResidue], 0.5 * comp[0] + 0.25 * comp[1] + comp[4], 1e-12);
    EXPECT_NEAR(split.compoundStep[StepFission], 0.5 * comp[0] + 0.75 * comp[1] + comp[2] + comp[3], 1e-12);
    EXPECT_EQ(split.compoundStep[StepBreakup], 0);
}

// The plot's lower bound: a hundredth of a capture (or else a compound)
// cross section below 1 mb.
TEST(FusionChannelPlot, LowerBoundFollowsTheSmallCrossSections)
{
    struct Case
    {
        double capture, compound, bound;
    } cases[] = {{0.5, 0.1, 0.005}, {2, 0.5, 0.005}, {1e-6, 0.5, 0.005},
                 {2, 1e-8, 0},      {2, 3, 0},       {1e-7, 1e-8, 0}};
    for (const Case &c : cases) {
        FusionPartialCrossSections cs;
        cs.total[ChannelCapture] = c.capture;
        cs.total[ChannelCompound] = c.compound;
        EXPECT_DOUBLE_EQ(cs.PlotLowerBound(), c.bound) << c.capture << " " << c.compound;
    }
}

// N = max(5, min(trunc L_max, max(L_crit, L_vanish))) + 5.
TEST(CompoundChannels, RangeOfTheChannelRun)
{
    struct Case
    {
        double lgr, lr;
        int lcrit, lvanish, N;
    } cases[] = {{40.7, 30, 20, 60, 45}, {40.7, 52.2, 20, 60, 57}, {40.7, 30, 35, 10, 40},
                 {2.5, 1, 0, 0, 10},     {0, 0, 30, 30, 10}};
    for (const Case &c : cases) {
        FusionAngularMomenta m;
        m.lgr = c.lgr;
        m.lr = c.lr;
        m.lcrit = c.lcrit;
        m.lvanish = c.lvanish;
        EXPECT_EQ(CompoundChannelRange(m), c.N) << c.lgr;
    }
}

// Below L_vanish the fractions come from the cascade; above it fission, or
// break-up once a break-up fraction above 0.5 was seen.
TEST_F(FusionChannelsTest, ChannelRunFollowsTheCascadeThenTheBreakupRule)
{
    GaugeRecorder gui;
    InstallGuiServices(&gui);
    FusionAngularMomenta m;
    m.lgr = 3;
    m.lvanish = 3;
    ASSERT_EQ(CompoundChannelRange(m), 10);
    std::vector<int> asked;
    auto cascade = [&asked](double breakup) {
        return [&asked, breakup](int L) {
            asked.push_back(L);
            CompoundCascadeResult r;
            r.formation = 10;
            r.residue = 10 - L - 10 * breakup;
            r.fission = L;
            r.breakup = 10 * breakup;
            return r;
        };
    };
    CompoundChannelFractions f;
    EXPECT_TRUE(ComputeDeexcitationChannels(f, m, cascade(0.2)));
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(f.N, 10);
    EXPECT_TRUE(f.Usable());
    EXPECT_DOUBLE_EQ(f.At(StepFission, 2), 0.2);
    EXPECT_DOUBLE_EQ(f.At(StepResidue, 1), 0.7);
    EXPECT_EQ(f.entranceFission, 0); // the cascade at L = 0 gave no fission
    for (int L = 3; L <= 10; ++L) {
        EXPECT_EQ(f.At(StepResidue, L), 0);
        EXPECT_EQ(f.At(StepFission, L), 1);
        EXPECT_EQ(f.At(StepBreakup, L), 0);
    }
    EXPECT_DOUBLE_EQ(f.largest[StepBreakup], 0.2);
    EXPECT_DOUBLE_EQ(f.smallest[StepFission], 0.1);
    EXPECT_EQ(gui.title, "Compound de-excitation channels");
    EXPECT_EQ(gui.range, 10);
    ASSERT_EQ(gui.labels.size(), 11);
    EXPECT_EQ(gui.labels.front(), "it remains 10 points");
    EXPECT_EQ(gui.labels.back(), "it remains 0 points");
    EXPECT_EQ(gui.stops, 1);

    asked.clear();
    EXPECT_TRUE(ComputeDeexcitationChannels(f, m, cascade(0.6)));
    for (int L = 3; L <= 10; ++L) EXPECT_EQ(f.At(StepBreakup, L), 1);
    EXPECT_EQ(f.At(StepFission, 5), 0);

    // L_vanish 0: no wave from the cascade, which still gives the entrance
    // fission cross section at L = 0.
    asked.clear();
    m.lvanish = 0;
    EXPECT_TRUE(ComputeDeexcitationChannels(f, m, cascade(0.2)));
    EXPECT_EQ(asked, (std::vector<int>{0}));
    EXPECT_EQ(f.At(StepFission, 0), 1);

    // Cancelled at the third point: the rest stays 0 and the run is stale,
    // so that no user takes its zeros as results.
    asked.clear();
    m.lvanish = 8;
    gui.cancelAfter = 2;
    gui.labels.clear();
    EXPECT_FALSE(ComputeDeexcitationChannels(f, m, cascade(0.2)));
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
    EXPECT_FALSE(f.Usable());
    EXPECT_EQ(f.At(StepResidue, 2), 0);
    EXPECT_EQ(StopFlag, 0);
}

// The program's cascade at the entrance, L = 0: the fission cross section the
// channel run keeps is the one a fusion-fission rate preparation leaves in
// column 8 of row 0, and the run leaves the reaction places as it found them.
TEST_F(FusionChannelsTest, EntranceFissionIsWhatTheRatesUse)
{
    UseTarget(82);
    TargetBlock->material->SetThickness(1.0, 3);
    OptionsRecord->Reaction = 2;
    UseBeam(20, 28, 5);
    CalcReactionPlaces();
    ReactionPlaces[ReactionPlaceEntrance][ReactionPlaceFissionCS] = -5;
    double before[ReactionPlaceCount][ReactionPlaceColumnCount];
    std::memcpy(before, ReactionPlaces, sizeof before);

    FusionAngularMomenta m = AngularMomentaOf(reaction, 2);
    m.lgr = m.lr = 2; // a short run: N = 10, cascades at L = 0 and 1
    CompoundChannelFractions f;
    ASSERT_TRUE(ComputeDeexcitationChannels(f, m, [](int L) { return EntranceCascade(nullptr, L); }));
    EXPECT_EQ(std::memcmp(before, ReactionPlaces, sizeof before), 0);
    EXPECT_GT(f.At(StepFission, 0), 0);
    EXPECT_GT(f.At(StepFission, 0), f.At(StepFission, 1) * 0.5);

    FissionCS table(Celement(FusionCompound->Z, FusionCompound->N), 2);
    FissionCompare snapshot;
    PrepareFusionFission(nullptr, table, snapshot);
    const double rates = ReactionPlaces[ReactionPlaceEntrance][ReactionPlaceFissionCS];
    EXPECT_GT(rates, 0);
    EXPECT_DOUBLE_EQ(f.entranceFission, rates);
    FusionDetailsInput in;
    in.kind = 1;
    in.entranceFission = f.entranceFission;
    EXPECT_DOUBLE_EQ(FusionReferenceCrossSection(reaction, in), rates);
}

// ---- The report read back ----

struct ParsedReport
{
    QStringList sections;                // section titles
    std::vector<QStringList> rows;       // per section: the first cell of each row
    std::vector<QStringList> values;     // per section: the second cell
};

ParsedReport Parse(const QString &html)
{
    ParsedReport p;
    static const QRegularExpression section("<b><font color=blue>(.*?)</b></font><BR>");
    // Heading and separator rows span three columns; the warning row two.
    static const QRegularExpression row("<tr><td colspan=\"3\"><font size=\\d>(.*?)</font> </td> </tr>|"
                                        "<tr><td(?: colspan=\"2\")?>(.*?)</td>(?:<td>(.*?)</td>)?");
    const QStringList parts = html.split("<font color=blue>________________________________________________________________</font><br>");
    for (int i = 1; i < parts.size(); ++i) {
        const auto title = section.match(parts[i]);
        p.sections << title.captured(1);
        QStringList labels, cells;
        auto it = row.globalMatch(parts[i]);
        while (it.hasNext()) {
            const auto match = it.next();
            labels << (match.capturedStart(1) >= 0 ? match.captured(1) : match.captured(2));
            cells << match.captured(3);
        }
        p.rows.push_back(labels);
        p.values.push_back(cells);
    }
    return p;
}

TEST_F(FusionChannelsTest, ReportHoldsItsSectionsAndRowsInOrder)
{
    CompoundChannelFractions f;
    FusionDetailsInput in;
    in.kind = 0;
    in.reactionLine = "<sup>16</sup>O";
    in.options = CurrentFusionChannelOptions();
    in.momenta = AngularMomentaOf(reaction, 5);
    in.ldirectAA = 41.26;
    const FusionPartialCrossSections cs = CalcPartialCrossSections(reaction, in.momenta, in.options, f);
    const QString html = FusionDetailsReport(reaction, in, cs);
    EXPECT_TRUE(html.startsWith("Fusion Details<BR><h4><font color=red><sup>16</sup>O</font></h4><BR>"));
    EXPECT_TRUE(html.contains(QString::asprintf("E<sub> LAB </sub> = %.2f MeV", 6 * reaction.projectile->ionMass)));
    EXPECT_TRUE(html.contains("<BR><b><font color=green>Fusion -> Residues</b></font><BR><BR>"));
    const ParsedReport p = Parse(html);
    EXPECT_EQ(p.sections, QStringList({"Settings", "Momentum (&#8463;)", "Cross sections (mb)", "Distances (fm)",
                                       "Grazing Angle (deg)", "Compound excitation energy (MeV)"}));
    ASSERT_EQ(p.rows.size(), 6u);
    EXPECT_EQ(p.rows[0], QStringList({"Nuclear Potential", "WS parameters",
                                      "P<sub>CN</sub> (probability of compound formation)", "P<sub>CN</sub> at L=0",
                                      "Fission barrier vanishing",
                                      "Transmssion probabilty for a 1-dimensional barrier",
                                      "Curvature parameter of the parabolic potential", "Fusion L-diffuseness"}));
    EXPECT_EQ(p.values[0][0], "Wood-Saxon");
    EXPECT_EQ(p.values[0][1], " 105.0, 1.12, 0.75 ");
    EXPECT_EQ(p.values[0][2], "Yes  (take into account Quasi-Fission)");
    EXPECT_EQ(p.values[0][4], "Yes  (take into account Fast Fission)");
    EXPECT_EQ(p.values[0][5], "Quantum-Mechanical");
    EXPECT_EQ(p.values[0][6], "3.00");
    EXPECT_EQ(p.rows[1].size(), 8);
    EXPECT_EQ(p.rows[1][0], "L (B<sub>fis</sub>=0)");
    EXPECT_EQ(p.values[1][0], "5");
    EXPECT_EQ(p.values[1][3], "41.3");
    EXPECT_EQ(p.values[1][4], QString::number(int(reaction.Llim)));
    // Cross sections: the present channels (never Capture or Elastic), the
    // three compound steps with the kind's one in bold, the reference and
    // its factor, the Bass rows.
    QStringList expected;
    expected << "<font color=green><b>--  Partial (WAVO<sup>++</sup>)</b></font>";
    for (int c = 0; c < ChannelElastic; ++c)
        if (cs.present[c]) expected << FusionChannelLongNames[c];
    EXPECT_FALSE(expected.contains("Capture"));
    expected << "<font color=green><b><BR>-- Compound 1<sup>st</sup> step de-excitation channels "
                "(WAVO<sup>++</sup>)</b></font>"
             << "<b>Fusion-Residue</b>" << "Fusion-Fission" << "Fusion-Breackup"
             << "<font color=green><b><BR>-- Cross section used in calculations (beginning of target)</b></font>"
             << "Complete Fusion" << "<em><font color=red> Use this factor for rates </font></em>"
             << "<font color=green><b><BR>-- Bass cross section calculations</b></font>"
             << "Fusion cross section" << "Fusion barrier" << "Fusion radius" << "Barrier position";
    EXPECT_EQ(p.rows[2], expected);
    const int factorRow = expected.indexOf("<em><font color=red> Use this factor for rates </font></em>");
    const double X = reaction.sigmaFus[0] * reaction.PCN;
    EXPECT_EQ(p.values[2][factorRow - 1], QString::number(X, 'e', 3));
    EXPECT_EQ(p.values[2][factorRow], QString::number(cs.total[ChannelCompound] / X, 'g', 3));
    EXPECT_EQ(p.rows[3], QStringList({"R_interaction (Wilcke)", "Cp+Ct (half density radii)",
                                      "WAVO Barrier position(@L=0)", "Dgr (distance of approach)",
                                      "a (Ruth.or ETA/k) [fm]", "k (wave number) [1/fm]"}));
    EXPECT_EQ(p.rows[4], QStringList({"Center-of-mass system", "Laboratory system"}));
    // Elastic scattering of a light projectile: the laboratory angle a little
    // above the centre-of-mass one (tan lab = sin cm / (cos cm + Mp/Mt)); the
    // table interpolates over its grid of centre-of-mass angles.
    const double cm = reaction.thetaGr * Pi / 180, ratio = reaction.projectile->ionMass / reaction.target->ionMass;
    const double lab = std::atan2(std::sin(cm), std::cos(cm) + ratio) * 180 / Pi;
    EXPECT_NEAR(p.values[4][1].toDouble(), lab, 0.05);
    const double Ltop = std::max(reaction.Lgr, reaction.Lcrit);
    EXPECT_EQ(p.rows[5], QStringList({" @ L=0", " @ L(Bfis=0)=5", " @ Lcritical=" + QString::number(reaction.nL),
                                      " @ Ldirect=" + QString::number(int(reaction.Llim)),
                                      " @ Lmaximum =" + QString::number(Ltop, 'f', 1)}));
    EXPECT_EQ(p.values[5][0], QString::number(reaction.Ex, 'f', 2));
    EXPECT_TRUE(html.contains("Compound excitation energy (MeV)</b></font><BR><em><font size=2> pay attention"));
}

TEST_F(FusionChannelsTest, ReportFollowsTheSwitchesAndTheKind)
{
    CompoundChannelFractions f;
    FusionDetailsInput in;
    in.options = CurrentFusionChannelOptions();
    in.options.pcn = false;
    in.options.vanishing = false;
    in.potential = 0;
    in.kind = 1;
    in.momenta = AngularMomentaOf(reaction, 5);
    FusionPartialCrossSections cs = CalcPartialCrossSections(reaction, in.momenta, in.options, f);
    const QString html0 = FusionDetailsReport(reaction, in, cs);
    ParsedReport p = Parse(html0);
    EXPECT_EQ(p.rows[0], QStringList({"Nuclear Potential", "P<sub>CN</sub> (probability of compound formation)",
                                      "Fission barrier vanishing",
                                      "Transmssion probabilty for a 1-dimensional barrier",
                                      "Curvature parameter of the parabolic potential", "Fusion L-diffuseness"}));
    EXPECT_EQ(p.values[0][0], "Bass formalism");
    EXPECT_EQ(p.values[0][1], "No  (No Quasi-Fission)");
    EXPECT_EQ(p.values[0][2], "No  (No Fast Fission)");
    EXPECT_TRUE(html0.contains("<tr><td>L (B<sub>fis</sub>=0)</td><td>5</td><td>not used</td></tr>"));
    EXPECT_TRUE(p.rows[2].contains("<b>Fusion-Fission</b>"));
    EXPECT_TRUE(p.rows[2].contains("Fusion-Residue"));
    // A reference of 0: the factor is W / 1e-30.
    cs.compoundStep[StepFission] = 2.5e-3;
    in.entranceFission = 0;
    p = Parse(FusionDetailsReport(reaction, in, cs));
    const int factorRow = p.rows[2].indexOf("<em><font color=red> Use this factor for rates </font></em>");
    EXPECT_EQ(p.rows[2][factorRow - 1], "Fusion-Fission");
    EXPECT_EQ(p.values[2][factorRow - 1], "0.000e+00");
    EXPECT_EQ(p.values[2][factorRow], "2.5e+27");

    // 86Kr + 208Pb at 6 MeV/u: P_CN(0) far below 0.1 brings the warning row.
    UseTarget(82);
    UseBeam(36, 50, 6);
    ASSERT_LT(reaction.PCN, 0.1);
    in.options.pcn = true;
    const QString html = FusionDetailsReport(reaction, in, cs);
    p = Parse(html);
    const int pcnRow = p.rows[0].indexOf("P<sub>CN</sub> at L=0");
    ASSERT_GE(pcnRow, 0);
    EXPECT_EQ(p.values[0][pcnRow], QString::number(reaction.PCN, 'e', 2));
    EXPECT_EQ(p.rows[0][pcnRow + 1],
              "<font size=1>Be care here with using P_CN! It has been developed for SH element production with "
              "Lead</font>");
}

// The vanishing radios read entries 0 and 1 of the model texts.
TEST(FissionBarrierModels, FirstTwoModelsNameTheirSources)
{
    EXPECT_STREQ(BarrierModelTexts[0], "0 - \"Barfit\" - A. J. Sierk, Phys. Rev. C 33 (1986) 2039");
    EXPECT_STREQ(BarrierModelTexts[1],
                 "1 - \"FisRot\" - S. Cohen, F. Plasil, W. J. Swiatecki, Ann. Phys. 82 (1974) 557");
    EXPECT_STREQ(BarrierModelTexts[4], "4 - FILE: Experimental barriers");
    EXPECT_EQ(QString(BarrierModelShortNames[0]).left(11), "\"Barfit\" - ");
    EXPECT_EQ(QString(BarrierModelShortNames[1]).left(15), "\"FisRot\" - RLDM");
}

} // namespace
