// The texts of the two-fragment Monte-Carlo map and of its registration-
// efficiency batch: title and information lines for the final and the
// excited fragments, the lab-angle marker lines (90 and 180 degrees in
// mrad), the output name, the event-count bounds, the table's lines and
// rows, the final yield and the remaining-time label. The expected texts are
// written out by hand from the formats the table's readers rely on.
#include "transmission/two_fragment_batch.h"

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "reactions/two_body_reaction.h"
#include "reactions/two_fragment_pass.h"
#include "support/ame2016_mass_fixture.h"
#include "transmission/mc_two_body.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

QString Name(int Z, int N)
{
    return QString::fromLatin1(Celement(Z, N).GetName(10));
}

class TwoFragmentTexts : public Ame2016MassesTest
{
protected:
    void SetUp() override
    {
        Ame2016MassesTest::SetUp();
        OptionsRecord = new OptionsRecordType();
        // 238U* -> 118Pd* + 120Pd* at 500 MeV/u, both products excited and
        // de-excited to 116Pd and 119Pd.
        reaction = std::make_unique<TwoBodyReactionTable>(500, Celement(92, 146), Celement(4, 5), Celement(46, 72),
                                                          Celement(46, 74), 20, 0, 12, 8, true);
        reaction->deexcitedEjectile = std::make_unique<Celement>(46, 70);
        reaction->deexcitedResidue = std::make_unique<Celement>(46, 73);
        in.reaction = reaction.get();
        in.settings = &settings;
        in.reactionKind = 2;
        in.energy = 500;
    }
    void TearDown() override
    {
        delete OptionsRecord;
        OptionsRecord = nullptr;
        Ame2016MassesTest::TearDown();
    }
    std::unique_ptr<TwoBodyReactionTable> reaction;
    TwoBodyMC settings;
    TwoFragmentTextInput in;
};

} // namespace

TEST_F(TwoFragmentTexts, FinalFragmentsNameTheirPrimaries)
{
    settings.fragmentChoice = 1;
    settings.plotPartner = true;
    const TwoFragmentMapTexts t = MakeTwoFragmentMapTexts(in);
    EXPECT_EQ(t.title, Name(46, 70) + "  & " + Name(46, 73) + "  fragment kinematics (final)");
    EXPECT_EQ(t.lines[0], Name(92, 146) + " => " + Name(46, 70) + "(" + Name(46, 72) + "*) + " + Name(46, 73) + "(" +
                              Name(46, 74) + "*)        (Projectile Energy : 500.00 MeV/u)");
    // A break-up has no target in its excitations.
    EXPECT_EQ(t.lines[1], QString::asprintf("Q reaction: %.2f MeV (Excitations 20.0=>12.0+8.0);  &nbsp;  "
                                            "Ang.Distr.(CM): Isotropic",
                                            reaction->qValue));
    EXPECT_EQ(t.lines[2], "Rectangle Ang.Acc.(mrad): H = +-3000.0(0.5); V = +-3000.0(0.5)");

    // Both required: the note; a product without excitation keeps its name.
    settings.bothMustPass = true;
    reaction->residue.excitation = 0;
    const TwoFragmentMapTexts u = MakeTwoFragmentMapTexts(in);
    EXPECT_TRUE(u.title.endsWith(" (final)  <sup>BOTH fragments should pass</sup>")) << u.title.toStdString();
    EXPECT_TRUE(u.lines[0].contains("*) + " + Name(46, 74) + "        (")) << u.lines[0].toStdString();
}

TEST_F(TwoFragmentTexts, ExcitedFragmentsAreStarred)
{
    settings.fragmentChoice = 0;
    settings.plotPartner = true;
    reaction->ejectile.excitation = 0;
    const TwoFragmentMapTexts t = MakeTwoFragmentMapTexts(in);
    EXPECT_EQ(t.title, Name(46, 72) + "  & " + Name(46, 74) + "* fragment kinematics(excited)");
    EXPECT_EQ(t.lines[0], Name(92, 146) + " => " + Name(46, 72) + " + " + Name(46, 74) +
                              "*        (Projectile Energy : 500.00 MeV/u)");
    EXPECT_TRUE(t.lines[2].isEmpty());
    // Without the partner only C.
    settings.plotPartner = false;
    EXPECT_EQ(MakeTwoFragmentMapTexts(in).title, Name(46, 72) + "  fragment kinematics(excited)");
}

TEST_F(TwoFragmentTexts, TargetEnergyAndMomentumParts)
{
    // A two-body reaction in 50 mg/cm2 of carbon with the target taken into
    // account, a gamma-like particle beam of 12 MeV, a momentum window.
    Compound carbon(6, 50, 1);
    in.target = &carbon;
    in.reactionKind = 0;
    in.beamKind = 2;
    in.energy = 12;
    settings.useTarget = 1;
    settings.ENERGY_ACC = 2.5;
    settings.ENERGY_SET = 3.4567;
    settings.accShape = 0;
    const TwoFragmentMapTexts t = MakeTwoFragmentMapTexts(in);
    EXPECT_TRUE(t.lines[0].startsWith(Name(92, 146) + " + " + Name(4, 5) + " => ")) << t.lines[0].toStdString();
    EXPECT_TRUE(t.lines[0].endsWith("(Projectile Energy : 12.00 MeV )")) << t.lines[0].toStdString();
    EXPECT_TRUE(t.lines[1].startsWith("Target: " + carbon.Label(3, true) + ";  &nbsp;   Q reaction: "));
    EXPECT_TRUE(t.lines[1].contains("(Excitations 20.0+0.0=>12.0+8.0);")) << t.lines[1].toStdString();
    EXPECT_EQ(t.lines[2], "Ellipse Ang.Acc.(mrad): H = +-3000.0(0.5); V = +-3000.0(0.5); &nbsp; "
                          "Momentum Acc.: +-2.50 % @ Brho = 3.457 T*m");
    // 100 % and more: no momentum part.
    settings.ENERGY_ACC = 100;
    EXPECT_FALSE(MakeTwoFragmentMapTexts(in).lines[2].contains("Momentum"));
}

TEST(TwoFragmentMarkers, NinetyAndOneHundredEightyDegrees)
{
    const struct
    {
        int quantity;
        double halfWidth, centre;
    } cases[] = {{4, 1570.7963267948965, 0},    {5, 1570.7963267948965, 0}, {6, 785.3981633974482, 2356.194490192345},
                 {7, 0, 0},                     {0, 0, 0},                  {15, 0, 0}};
    for (const auto &c : cases) {
        const MarkerPair m = LabAngleMarkers(c.quantity);
        EXPECT_DOUBLE_EQ(m.halfWidth, c.halfWidth) << c.quantity;
        EXPECT_DOUBLE_EQ(m.centre, c.centre) << c.quantity;
    }
    // The polar angle's lines lie at 90 and 180 degrees.
    const MarkerPair a = LabAngleMarkers(6);
    EXPECT_NEAR(a.centre - a.halfWidth, 1000 * 3.14159265358979 / 2, 1e-9);
    EXPECT_NEAR(a.centre + a.halfWidth, 1000 * 3.14159265358979, 1e-9);
}

TEST(TwoFragmentBatch, OutputNameAndEventBounds)
{
    const struct
    {
        const char *in, *out;
    } names[] = {{"list.zn", "list_out.zn"},
                 {"list", "list_out"},
                 {"/data/run.1/list", "/data/run.1/list_out"},
                 {"/data/a.b.ZN", "/data/a.b_out.ZN"}};
    for (const auto &n : names) EXPECT_EQ(BatchOutputName(n.in), QString(n.out)) << n.in;
    for (double ok : {10.0, 1e5, 1e8}) EXPECT_TRUE(BatchEventCountAcceptable(ok)) << ok;
    for (double bad : {9.99, 1.0000001e8, 0.0, -100.0}) EXPECT_FALSE(BatchEventCountAcceptable(bad)) << bad;
}

TEST_F(TwoFragmentTexts, TableHeadAndRows)
{
    Compound carbon(6, 50, 1);
    settings.useTarget = 1;
    settings.plotPartner = true;
    settings.bothMustPass = true;
    settings.fragmentChoice = 1;
    settings.ENERGY_ACC = 3;
    settings.ENERGY_SET = 7.5;
    BatchHeaderInput h;
    h.inputFile = "/x/list.zn";
    h.settings = &settings;
    h.reaction = reaction.get();
    h.energy = 345.678;
    h.exA = 20;
    h.target = &carbon;
    const BatchHeader header = MakeBatchHeader(h);
    EXPECT_EQ(header.lines[0], "Input ZN batch file: /x/list.zn;  Target: " + carbon.Label(3, true));
    EXPECT_EQ(header.lines[1], "Projectile " + Name(92, 146) +
                                   " &nbsp; (E=345.68 MeV/u; E*=20.00); &nbsp; kinematics of two fragment(s)(final) "
                                   "<sup>BOTH fragments should pass</sup>");
    EXPECT_EQ(header.lines[2], "Rectangle Ang.Acc.(mrad): H = +-3000.0(0.5); &nbsp; V = +-3000.0(0.5); &nbsp; "
                               "Momentum Acc.: +-3.00 % @ Brho = 7.500 T*m");
    const QString head = BatchTableHead(header);
    EXPECT_EQ(head, header.lines[0] + "\n" + header.lines[1] + "\n" + header.lines[2] +
                        "\n!-----------------------------------------\n"
                        "!Z\tN\tYieldAfterTarget\tEff,%\tFinalYield\tNevap3\tNevap4\tEx3\tEx4\tIndex3*\tIndex4*\tTKE\n");

    // The excited fragments: one fragment, line 3 a single blank.
    settings.fragmentChoice = 0;
    settings.plotPartner = false;
    settings.useTarget = 0;
    const BatchHeader excited = MakeBatchHeader(h);
    EXPECT_EQ(excited.lines[0], "Input ZN batch file: /x/list.zn");
    EXPECT_TRUE(excited.lines[1].endsWith("kinematics of one fragment(s)(excited)"));
    EXPECT_EQ(excited.lines[2], " ");

    TwoFragmentRecord pass;
    pass.Nevap3 = 2.04, pass.Nevap4 = 3.96, pass.Ex3 = 12.34, pass.Ex4 = 8.76;
    pass.Index3 = 46072, pass.Index4 = 46074, pass.TKE = 181.24;
    EXPECT_EQ(BatchTableRow(46070, 2e6, 37.5, pass).toStdString(), "46\t70\t2.00e+06\t3.75e+01\t7.50e+05\t2.0\t4.0\t12.3\t8.8\t46072\t"
                                                     "46074\t181.2\n");
    // No yield in the list: the final yield stays unknown.
    EXPECT_DOUBLE_EQ(BatchFinalYield(-777, 37.5), -777);
    EXPECT_EQ(BatchTableRow(8010, -777, 50, pass).section('\t', 2, 4), "-7.77e+02\t5.00e+01\t-7.77e+02");
}

TEST(TwoFragmentBatch, RemainingTime)
{
    EXPECT_EQ(BatchRemainingText(0, 1, 0), "it remains 00:00:00");
    EXPECT_EQ(BatchRemainingText(12, 5, 0), "it remains 00:00:00");
    // 2 of 10 nuclei took 100 s: 8 more take 400 s.
    EXPECT_EQ(BatchRemainingText(100, 10, 2), "it remains 00:06:40");
    // 1 of 3 took 2 h 0 min 30 s: 4 h 1 min remain.
    EXPECT_EQ(BatchRemainingText(7230, 3, 1), "it remains 04:01:00");
    EXPECT_EQ(BatchRemainingText(50, 4, 4), "it remains 00:00:00");
}
