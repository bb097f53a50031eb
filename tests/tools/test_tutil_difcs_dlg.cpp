// The LAB to CM reaction dialog on 16O at 50.27 MeV/u on gold with 12C as
// setting fragment: the residual and the ground-state Q from the AME2016
// mass excesses by hand (M. Wang et al., Chin. Phys. C 41 (2017) 030003:
// 16O -4.73700 MeV, 197Au -31.13974, 12C 0, 201Tl -27.18084; Q = -8.6959),
// the elastic fallbacks, the excitation cells, and what OK and Cancel leave
// in the caller's record.
#include "tools/detectors/tutil_difcs_dlg.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "core/nuclei/material.h"
#include "optics/block.h"
#include "reactions/lab_cm_reaction.h"
#include "reactions/two_body_reaction.h"
#include "tests/app/gui_test_support.h"
#include "tests/support/form_entries.h"
#include "tests/support/form_widgets.h"
#include "tests/support/reaction_utilities_fixture.h"
#include "tests/support/nucleus_cells.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QValidator>

#include <gtest/gtest.h>

namespace {

using namespace form_widgets;

// 16O at 50.27 MeV/u on natural gold (197Au), 12C the setting fragment.
class UtilDifCSTest : public ReactionUtilitiesTest
{
protected:
    UtilDifCSTest() : ReactionUtilitiesTest(79, 8, 8, 50.27) {}
    void SetUp() override
    {
        ReactionUtilitiesTest::SetUp();
        SetFragment(6, 6);
    }
    // The record as the menu command builds it: elastic scattering of the
    // beam on the target's first element.
    static TwoBodyReactionTable MenuRecord()
    {
        const Celement target(*TargetBlock->material);
        return TwoBodyReactionTable(Projectile->energy, *Projectile, target, *SettingFragment, target);
    }
};

QString Q(QWidget *w)
{
    return Label(w, "label_EQ_QGROUND_STATIC")->text();
}

} // namespace

TEST_F(UtilDifCSTest, OpensOnBeamTargetAndSettingFragment)
{
    TUtilDifCSDlg dialog(nullptr, nullptr);
    QWidget *w = &dialog;
    EXPECT_EQ(Label(w, "label_ES_BEAM_STATIC")->text(), "<sup>16 </sup>O");
    EXPECT_EQ(Label(w, "label_ES_TARGET_STATIC")->text(), "<sup>197 </sup>Au");
    EXPECT_EQ(Label(w, "label_ES_FRAGMENT_STATIC")->text(), "<sup>12 </sup>C");
    EXPECT_EQ(Label(w, "label_ES_RESIDUAL_STATIC")->text(), "<sup>201 </sup>Tl");
    EXPECT_EQ(Label(w, "label_ES_ME1_STATIC")->text(), "-4.74");
    EXPECT_EQ(Label(w, "label_ES_ME2_STATIC")->text(), "-31.14");
    EXPECT_EQ(Label(w, "label_ES_ME3_STATIC")->text(), "0");
    EXPECT_EQ(Label(w, "label_ES_ME4_STATIC")->text(), "-27.18");
    EXPECT_EQ(Q(w), "Q-value = -8.7 MeV");
    EXPECT_EQ(Label(w, "label_ES_ENERGY_STATIC")->text(), "50.3 MeV/u");
    EXPECT_FALSE(Edit(w, "edit_ES_DQ1")->isEnabled());
    EXPECT_FALSE(Edit(w, "edit_ES_DQ2")->isEnabled());
    EXPECT_FALSE(Button(w, "pB_ES_RESIDUAL")->isEnabled());
    for (const char *cell : {"edit_ES_DQ1", "edit_ES_DQ2", "edit_ES_DQ3", "edit_ES_DQ4"})
        EXPECT_EQ(Edit(w, cell)->text(), "0");
}

TEST_F(UtilDifCSTest, FragmentsThatCannotComeFromBeamAndTarget)
{
    struct Case
    {
        const char *what;
        int Z, N;
        const char *fragment, *residual, *q;
    } cases[] = {
        {"more protons than beam and target", 90, 10, "<sup>16 </sup>O", "<sup>197 </sup>Au", "Q-value = 0 MeV"},
        {"more neutrons than beam and target", 8, 130, "<sup>16 </sup>O", "<sup>197 </sup>Au", "Q-value = 0 MeV"},
        {"the beam's nucleus", 8, 8, "<sup>16 </sup>O", "<sup>197 </sup>Au", "Q-value = 0 MeV"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetFragment(c.Z, c.N);
        TUtilDifCSDlg dialog(nullptr, nullptr);
        EXPECT_EQ(Label(&dialog, "label_ES_FRAGMENT_STATIC")->text(), c.fragment);
        EXPECT_EQ(Label(&dialog, "label_ES_RESIDUAL_STATIC")->text(), c.residual);
        EXPECT_EQ(Q(&dialog), c.q);
    }
    // All nucleons in the fragment (213Fr): the residual is the photon.
    SetFragment(87, 126);
    TUtilDifCSDlg dialog(nullptr, nullptr);
    EXPECT_EQ(Label(&dialog, "label_ES_RESIDUAL_STATIC")->text(), "gamma");
    EXPECT_EQ(Label(&dialog, "label_ES_ME4_STATIC")->text(), "0");
}

TEST_F(UtilDifCSTest, ExcitationLowersQByExactlyItsValueAndUnknownMassesReadUnknown)
{
    TUtilDifCSDlg dialog(nullptr, nullptr);
    const double ground = dialog.Participants().QValue();
    Edit(&dialog, "edit_ES_DQ3")->setText("5");
    EXPECT_NEAR(dialog.Participants().QValue(), ground - 5, 1e-12);
    EXPECT_EQ(Q(&dialog), "Q-value = -13.7 MeV");
    Edit(&dialog, "edit_ES_DQ4")->setText("1.5");
    EXPECT_EQ(Q(&dialog), "Q-value = -15.2 MeV");
    Edit(&dialog, "edit_ES_DQ4")->setText(""); // empty counts as 0
    EXPECT_EQ(Q(&dialog), "Q-value = -13.7 MeV");

    // 60Ca has no measured mass: its cell and the Q value read "unknown",
    // the -777 enters no sum.
    SetFragment(20, 40);
    TUtilDifCSDlg missing(nullptr, nullptr);
    EXPECT_EQ(Label(&missing, "label_ES_ME3_STATIC")->text(), "unknown");
    EXPECT_EQ(Q(&missing), "Q-value = unknown");
}

TEST_F(UtilDifCSTest, ChoosingAFragmentDerivesTheResidualAndSetsTheCurrentFragment)
{
    TUtilDifCSDlg dialog(nullptr, nullptr);
    gui_test::Answer choose = gui_test::WhenShown<d_CN0_Dlg>([](d_CN0_Dlg *d) {
        EXPECT_EQ(d->windowTitle(), "Fragment");
        nucleus_cells::Type(d, 7, 14);
        nucleus_cells::Press(d, "pbOk");
    });
    Button(&dialog, "pB_ES_FRAGMENT")->click();
    EXPECT_EQ(Label(&dialog, "label_ES_FRAGMENT_STATIC")->text(), "<sup>14 </sup>N");
    EXPECT_EQ(Label(&dialog, "label_ES_RESIDUAL_STATIC")->text(), "<sup>199 </sup>Hg"); // Z 8 + 79 - 7, N 8 + 118 - 7
    EXPECT_EQ(CurrentFragment->A, 14);
    // Cancelling the target dialog leaves everything as it was.
    gui_test::Answer cancel = gui_test::WhenShown<d_CN0_Dlg>([](d_CN0_Dlg *d) { d->reject(); });
    Button(&dialog, "pB_ES_TARGET")->click();
    EXPECT_EQ(Label(&dialog, "label_ES_TARGET_STATIC")->text(), "<sup>197 </sup>Au");
}

TEST_F(UtilDifCSTest, OkWritesTheReactionAndCancelLeavesTheRecord)
{
    {
        // Cancel: the record stays elastic 16O on 197Au.
        TwoBodyReactionTable record = MenuRecord();
        TUtilDifCSDlg dialog(nullptr, &record);
        Edit(&dialog, "edit_ES_DQ3")->setText("4.44");
        QTimer::singleShot(0, Button(&dialog, "pbCancel"), &QPushButton::click);
        EXPECT_EQ(dialog.exec(), 0);
        EXPECT_EQ(record.ejectile.A, 12); // the setting fragment the menu put there
        EXPECT_EQ(record.residue.A, 197);
        EXPECT_EQ(double(record.ejectile.excitation), 0);
    }
    {
        // OK without changes: 12C and 201Tl, Q from the rest energies, the
        // tables at 50.27 MeV/u.
        TwoBodyReactionTable record = MenuRecord();
        record.Compute(1);
        TUtilDifCSDlg dialog(nullptr, &record);
        QTimer::singleShot(0, Button(&dialog, "pbOk"), &QPushButton::click);
        EXPECT_EQ(dialog.exec(), 1);
        EXPECT_EQ(record.projectile.A, 16);
        EXPECT_EQ(record.target.A, 197);
        EXPECT_EQ(record.ejectile.A, 12);
        EXPECT_EQ(record.residue.A, 201);
        EXPECT_EQ(record.ejectileCM.A, 12);
        EXPECT_EQ(record.residueCM.A, 201);
        EXPECT_NEAR(record.qValue, -8.6959, 2e-3);
        EXPECT_NEAR(double(record.projectile.energyPerNucleon), 50.27, 1e-9);
        // The angle tables were filled: 12C at 50 MeV/u goes out near 0 degrees
        // for a centre-of-mass angle near 0.
        EXPECT_GT(record.maxFragAngle, 0);
        EXPECT_NEAR(record.LabAngle(1, 0), 1, 0.5);
    }
    {
        TwoBodyReactionTable record = MenuRecord();
        TUtilDifCSDlg dialog(nullptr, &record);
        Edit(&dialog, "edit_ES_DQ3")->setText("4.44");
        QTimer::singleShot(0, Button(&dialog, "pbOk"), &QPushButton::click);
        EXPECT_EQ(dialog.exec(), 1);
        EXPECT_NEAR(double(record.ejectile.excitation), 4.44, 1e-12);
        EXPECT_NEAR(double(record.ejectileCM.excitation), 4.44, 1e-12);
        EXPECT_NEAR(record.qValue, -8.6959 - 4.44, 2e-3);
    }
}

TEST_F(UtilDifCSTest, FormCarriesItsNamedControls)
{
    TUtilDifCSDlg dialog(nullptr, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Transformation differential cross sections : LAB-> CM");
    const FormEntry entries[] = {
        {"gb_participants", "QGroupBox", "Participants"},
        {"label_ME", "QLabel", "ME\n[MeV]"},
        {"label_ExEnergy", "QLabel", "Excitation\nEnergy"},
        {"label_A", "QLabel", "A  "},
        {"label_B", "QLabel", "B  "},
        {"label_C", "QLabel", "C *"},
        {"label_D", "QLabel", "D *"},
        {"pB_ES_BEAM", "QPushButton", "Beam"},
        {"pB_ES_TARGET", "QPushButton", "Target"},
        {"pB_ES_FRAGMENT", "QPushButton", "Fragment"},
        {"pB_ES_RESIDUAL", "QPushButton", "Residual"},
        {"pB_ES_BEAM_ENERGY", "QPushButton", "Beam energy"},
        {"pbOk", "QPushButton", "  Converter"},
        {"pbCancel", "QPushButton", "   Quit        "},
        {"edit_ES_DQ1", "QLineEdit", nullptr},
        {"edit_ES_DQ4", "QLineEdit", nullptr},
    };
    CheckFormEntries(dialog, entries);
    CheckButtonIcons(dialog, {{"pbOk", ":/sign_ok.png"}, {"pbCancel", ":/cancel.png"}});
    // The excitation cells take no negative number.
    QLineEdit *cell = Edit(&dialog, "edit_ES_DQ3");
    int at = 0;
    QString minus = "-5";
    EXPECT_EQ(cell->validator()->validate(minus, at), QValidator::Invalid);
}
