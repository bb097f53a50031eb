// The fusion-residue calculator on 16O + gold at 6 MeV/u: its cells against
// the hand formulas with bare masses, typing a shown value back, the blank
// display, and the set-up left bit for bit as it was.
#include "tools/calculators/fusion_res_calculator.h"

#include "tests/support/fusion_hand_case.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Compares the calculator's cells with kinematics worked out by hand from ion masses, then drives
// the same widgets by radio clicks, set text and key strokes. The fixture holds the expected
// masses and Q-value, and each test builds its own calculator, so the set-up must be complete
// before the constructor runs. The last test checks the opposite direction: the global target,
// projectile, fusion and reaction-place data must survive the recalculations.
class FusionResCalculatorTest : public OxygenOnGoldTargetTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first so that it cannot overwrite the zero stripper thickness.
        OxygenOnGoldTargetTest::SetUp();
        StripperBlock->material->SetThickness(0, 1);
    }
    // AME2016 bare masses (fusion_hand_case) and the Q-value from the same excesses.
    const double mp = fusion_hand_case::IonMass(16, 8, -4737.00135);
    const double mt = fusion_hand_case::IonMass(197, 79, -31139.738);
    const double mcn = fusion_hand_case::IonMass(213, 87, -3552.848);
    // In MeV, while the excesses above are in keV: projectile plus target minus compound gives
    // about -32.324, so fusion uses up energy.
    const double Q = -4.73700135 - 31.139738 + 3.552848;
};

QLineEdit *Edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
QLabel *Label(QWidget *w, const char *name) { return w->findChild<QLabel *>(name); }
QRadioButton *Radio(QWidget *w, const char *name) { return w->findChild<QRadioButton *>(name); }
// Text that is no number reads as 0, so blank cells are compared as text instead.
double Cell(QLineEdit *cell) { return cell->text().toDouble(); }

TEST_F(FusionResCalculatorTest, CellsFollowTheHandFormulasWithBareMasses)
{
    Fusion_Res_calculator w(nullptr);
    QWidget *f = &w;
    // Masses are in u: 6 MeV/u gives about 95.94 MeV in the laboratory and 88.72 MeV in the centre
    // of mass.
    const double E = 6, Elab = E * mp, Ecm = Elab * mt / mcn;
    EXPECT_EQ(Edit(f, "edit_FC_EDIT_BEAM_AMEV")->text(), "6");
    EXPECT_NEAR(Cell(Edit(f, "edit_FC_EDIT_BEAM_MEV")), Elab, 0.05);
    EXPECT_NEAR(Cell(Edit(f, "edit_FC_EDIT_CM")), Ecm, 0.005 + 1e-3 * Ecm);
    // Q is a constant shift, so the relative tolerance scales with Ecm and not with the smaller
    // sum, about 56.4 MeV.
    EXPECT_NEAR(Cell(Edit(f, "edit_FC_EDIT_EE")), Ecm + Q, 0.005 + 1e-3 * Ecm);
    EXPECT_NEAR(Cell(Edit(f, "edit_FC_EDIT_CRE")), Elab - Ecm, 0.05);
    // The compound nucleus keeps the beam momentum, so its energy per mass unit falls with the
    // mass ratio squared: about 0.034 MeV/u.
    const double residue = E * (mp / mcn) * (mp / mcn); // before its loss in the thin target
    EXPECT_NEAR(Cell(Edit(f, "edit_FC_EDIT_ED")), residue, 0.02 * residue);
    EXPECT_NEAR(Label(f, "label_FI_STAT_QVALUE")->text().toDouble(), Q, 2e-3);
    EXPECT_GT(Label(f, "label_FI_STAT_BARRIER")->text().toDouble(), 50); // O + Au Coulomb barrier, about 70 MeV
    EXPECT_TRUE(Label(f, "label_FI_REACTION")->text().contains("6.0 MeV/u"));
    // Only the input cell can be edited.
    EXPECT_FALSE(Edit(f, "edit_FC_EDIT_BEAM_AMEV")->isReadOnly());
    EXPECT_TRUE(Edit(f, "edit_FC_EDIT_BEAM_MEV")->isReadOnly());
}

TEST_F(FusionResCalculatorTest, TypingTheShownValueBackGivesTheEnergyWithinItsDecimals)
{
    Fusion_Res_calculator w(nullptr);
    QWidget *f = &w;
    const QString shown = Edit(f, "edit_FC_EDIT_BEAM_MEV")->text();
    const QString recoil = Edit(f, "edit_FC_EDIT_CRE")->text();
    Radio(f, "rB_FC_RB_BEAM_MEV")->click();
    EXPECT_EQ(w.InputCell(), 1);
    EXPECT_FALSE(Edit(f, "edit_FC_EDIT_BEAM_MEV")->isReadOnly());
    EXPECT_TRUE(Edit(f, "edit_FC_EDIT_BEAM_AMEV")->isReadOnly());
    Edit(f, "edit_FC_EDIT_BEAM_MEV")->setText(shown);
    EXPECT_EQ(Edit(f, "edit_FC_EDIT_BEAM_MEV")->text(), shown); // the input keeps what was typed
    // A rounding of 0.05 MeV is divided by the projectile mass, which allows about 0.003 MeV/u.
    EXPECT_NEAR(w.BeamEnergy(), 6, 0.05 / mp);
    EXPECT_EQ(Edit(f, "edit_FC_EDIT_BEAM_AMEV")->text(), "6");
    EXPECT_EQ(Edit(f, "edit_FC_EDIT_CRE")->text(), recoil);
    // The excitation energy typed back, too.
    const QString excitation = Edit(f, "edit_FC_EDIT_EE")->text();
    Radio(f, "rB_FC_RB_EE")->click();
    Edit(f, "edit_FC_EDIT_EE")->setText(excitation);
    // Inverts Ecm = E * mp * mt / mcn, so 0.005 MeV of excitation is about 0.0003 MeV/u; the
    // second term allows 0.1 %.
    EXPECT_NEAR(w.BeamEnergy(), 6, 0.005 * mcn / (mp * mt) + 1e-3 * 6);
}

TEST_F(FusionResCalculatorTest, AnEnergyTypedWithAnExponentIsTaken)
{
    Fusion_Res_calculator w(nullptr);
    QLineEdit *input = Edit(&w, "edit_FC_EDIT_BEAM_AMEV");
    input->clear();
    // Key strokes pass through any validator one by one, unlike setText, so the unfinished "0.6e"
    // must be accepted on the way.
    QTest::keyClicks(input, "0.6e1");
    EXPECT_EQ(input->text(), "0.6e1");
    EXPECT_DOUBLE_EQ(w.BeamEnergy(), 6);
}

TEST_F(FusionResCalculatorTest, ClearingTheInputBlanksTheResultsAndKeepsTheReactionValues)
{
    Fusion_Res_calculator w(nullptr);
    QWidget *f = &w;
    // Read before the input is cleared; these values belong to the reaction and do not depend on
    // the beam energy.
    const QString q = Label(f, "label_FI_STAT_QVALUE")->text(), barrier = Label(f, "label_FI_STAT_BARRIER")->text(),
                  radius = Label(f, "label_FI_STAT_RADIUS")->text();
    Edit(f, "edit_FC_EDIT_BEAM_AMEV")->setText("");
    for (QLineEdit *cell : {Edit(f, "edit_FC_EDIT_BEAM_MEV"), Edit(f, "edit_FC_EDIT_CM"), Edit(f, "edit_FC_EDIT_EE"), Edit(f, "edit_FC_EDIT_CRE"),
                            Edit(f, "edit_FC_EDIT_ED")})
        EXPECT_EQ(cell->text(), " ") << cell->objectName().toStdString();
    EXPECT_EQ(Label(f, "label_FC_STAT_BASS_SECTION")->text(), " ");
    EXPECT_EQ(Label(f, "label_FU_INF_CMIN")->text(), " ");
    EXPECT_EQ(Label(f, "label_FI_STAT_QVALUE")->text(), q);
    EXPECT_EQ(Label(f, "label_FI_STAT_BARRIER")->text(), barrier);
    EXPECT_EQ(Label(f, "label_FI_STAT_RADIUS")->text(), radius);
    EXPECT_TRUE(Label(f, "label_FI_REACTION")->text().contains("0.0 MeV/u"));
}

TEST_F(FusionResCalculatorTest, TheSetupIsBitForBitAsBeforeAfterAnyRecalculations)
{
    Compound &target = *TargetBlock->material;
    target.SetAngle(30);
    target.SetThickness(12.5, 0);
    // The results are brought in line with the changed target before the snapshot; otherwise stale
    // values would be recorded as the reference.
    FusionCompound->Update(*Projectile, target);
    CalcReactionPlaces();
    const Compound before = target;
    const double energy = Projectile->energy, Q0 = FusionCompound->Q, Ecm = FusionCompound->Ecm,
                 fusionCS = FusionCompound->fusionCS;
    double places[ReactionPlaceCount][ReactionPlaceColumnCount];
    std::memcpy(places, ReactionPlaces, sizeof places);
    {
        // On the heap, because the window deletes itself on closing.
        auto *w = new Fusion_Res_calculator(nullptr);
        QWidget *f = w;
        // Includes an empty input and a large jump, so that blank and extreme states are also
        // passed through.
        for (const char *text : {"5", "5.5", "", "8.25", "100"}) Edit(f, "edit_FC_EDIT_BEAM_AMEV")->setText(text);
        Radio(f, "rB_FC_RB_CM")->click();
        for (const char *text : {"60", "75.5", "0"}) Edit(f, "edit_FC_EDIT_CM")->setText(text);
        EXPECT_EQ(w->windowTitle(), "Fusion-Residue calculator");
        QPointer<Fusion_Res_calculator> guard(w);
        w->show();
        w->close();
        // Closing only posts the deletion; with no event loop running, it has to be delivered here
        // before the guard can become null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull()); // released when it closes
    }
    // Comparing bytes also catches changes that == accepts, such as 0.0 becoming -0.0.
    EXPECT_EQ(std::memcmp(&energy, &Projectile->energy, sizeof energy), 0);
    EXPECT_EQ(target.Unit(), 0);
    EXPECT_EQ(std::memcmp(before.thickness, target.thickness, sizeof before.thickness), 0);
    EXPECT_EQ(target.angle, 30);
    EXPECT_EQ(FusionCompound->Q, Q0);
    EXPECT_EQ(FusionCompound->Ecm, Ecm);
    EXPECT_EQ(FusionCompound->fusionCS, fusionCS);
    EXPECT_EQ(std::memcmp(places, ReactionPlaces, sizeof places), 0);
}

} // namespace
