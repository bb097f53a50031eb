// The wedge block editor on the start-up chain (D1 with +-10 mm slits, the
// wedge at its dispersive focus, D2 with the focal-plane slit): the slit-edge
// thicknesses against the slope by hand, the thickness from the next
// selecting block's rigidity, what zero thickness and a missing selecting
// block switch off, the message and its precedence, OK with wrong settings,
// the (6,6) element, the refused number of atoms, Cancel, and Esc in a
// profile dialog.
#include "tests/dialogs/matter/profile_chain_fixture.h"

#include "core/distributions/distribution.h"
#include "core/distributions/text_tokens.h"
#include "dialogs/matter/tprofile_base_dlg.h"
#include "dialogs/matter/tprofile_custom_dlg.h"
#include "dialogs/matter/tprofile_wedge_dlg.h"
#include "dialogs/matter/twedge_dlg.h"
#include "optics/matrix.h"
#include "plot/tgraph.h"
#include "tests/app/gui_test_support.h"
#include "tests/support/url_recorder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using gui_test::AnswerMessageBox;
using gui_test::BoxSeen;

// Looks a widget up by type and object name, so both must match the form. The expectation is
// non-fatal: it prints the name of a missing widget, and the null pointer still goes back to the
// caller.
template <class T> T *Child(QWidget *dialog, const char *name)
{
    T *w = dialog->findChild<T *>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Reads QLabel widgets only. The angle and the (6,6) element sit in QLineEdit cells, so the tests
// read those through Child with that type.
QString Text(QWidget *dialog, const char *name)
{
    return Child<QLabel>(dialog, name)->text();
}

class WedgeEditorTest : public ProfileChainTest
{
protected:
    // Builds the editor on the fixture's wedge without showing it. The editor works directly on
    // that block, so a test sets the wedge up before calling this: the values found here are the
    // ones that Cancel brings back.
    std::unique_ptr<TWedgeDlg> Open() { return std::make_unique<TWedgeDlg>(nullptr, wedge); }
    // Density for the hand formulas. With rho in g/cm3, 1 mm of depth weighs 100 rho mg/cm2, which
    // is where the factor 100 in the edge thicknesses comes from.
    double Rho() const { return wedge->material->density; }
};

TEST_F(WedgeEditorTest, TheEdgeThicknessesFollowTheSlope)
{
    // The angle is in mrad: over 10 mm the edge moves by 100 rho x 10 x tan(0.005), about 5 rho
    // mg/cm2, down at -10 mm and up at +10 mm.
    wedge->WedgeAngleValue = 5;
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QString::fromLocal8Bit(wedge->name));
    EXPECT_TRUE(Child<QRadioButton>(dialog.get(), "rB_Profile_Wedge")->isChecked());
    EXPECT_EQ(Text(dialog.get(), "label_Wedge_XMIN"), "-10");
    EXPECT_EQ(Text(dialog.get(), "label_Wedge_XMAX"), "+10");
    EXPECT_EQ(Text(dialog.get(), "label_Athick_Wedge_MICRON3"), wedge->material->UnitName(1, 3));
    // T0 + 100 rho x tan(theta / 1000) mg/cm2 at x = -10 and +10 mm.
    for (const auto &[label, x] : {std::make_pair("label_Wedge_TMIN", -10.0), std::make_pair("label_Wedge_TMAX", 10.0)}) {
        const double hand = 1000 + 100 * Rho() * x * std::tan(0.005);
        // Labels are compared as text, so the hand value goes through ShortNumber as well.
        // Rounding for display then cannot make the two differ.
        EXPECT_EQ(Text(dialog.get(), label), ShortNumber(hand)) << label;
    }
    EXPECT_EQ(Child<QLineEdit>(dialog.get(), "ledit_PROFILE_ST_U")->text(), "5");
    // The dialog is not shown here, so isVisible would be false for every child. isVisibleTo asks
    // whether the label would appear once its dialog does.
    EXPECT_FALSE(Child<QLabel>(dialog.get(), "label_AthickWedge_Message")->isVisibleTo(dialog.get()));

    // Typing an angle changes the wedge at once and leaves the cell as typed.
    QLineEdit *angle = Child<QLineEdit>(dialog.get(), "ledit_PROFILE_ST_U");
    // The keys go in one by one through incomplete texts such as "-" and "-2.", and the wedge has
    // to end at the number of the whole text. The trailing zero shows that the cell is not
    // rewritten as "-2.5".
    angle->clear();
    QTest::keyClicks(angle, "-2.50");
    EXPECT_EQ(wedge->WedgeAngleValue, -2.5);
    EXPECT_EQ(angle->text(), "-2.50");
    // A negative angle turns the slope round: the edge at +10 mm is now about 2.5 rho mg/cm2
    // thinner than the centre.
    EXPECT_EQ(Text(dialog.get(), "label_Wedge_TMAX"), ShortNumber(1000 + 100 * Rho() * 10 * std::tan(-0.0025)));

    // Without slits on either side: "infinity" and blank edges.
    SetSlits(d1, 0);
    wedge->ApertureX.Slits.Use = 0;
    // The slits were changed outside the editor, so a second one is opened to read them. Both D1's
    // slits and the wedge's own had to go, as either pair would bound the beam in X.
    auto open = Open();
    EXPECT_EQ(Text(open.get(), "label_Wedge_XMIN"), "infinity");
    EXPECT_EQ(Text(open.get(), "label_Wedge_XMAX"), "infinity");
    EXPECT_EQ(Text(open.get(), "label_Wedge_TMIN"), " ");
    EXPECT_EQ(Text(open.get(), "label_Wedge_TMAX"), " ");
    // Has to exist before the click, so that the page address is collected here and can be read
    // back.
    UrlRecorder urls;
    Child<QPushButton>(open.get(), "pB_Help")->click();
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].endsWith("/12_0/WAVO_MomComprWedge.pdf")) << urls.opened[0].toStdString();
}

// The thickness that slows an ion from one energy to another is the difference of its ranges at
// the two energies. The test works this out by itself, presses the button and then checks the
// answer a second way, through the energy loss.
TEST_F(WedgeEditorTest, TheRigidityButtonGivesTheRangeDifference)
{
    auto dialog = Open();
    const Creglage &ion = *SettingFragment;
    const Compound &al = *wedge->material;
    // D2 is set for the fragment after a wedge of 1000 mg/cm2; ask for it with
    // D2 tuned 1 % lower in rigidity.
    d2->SetBrho(0.99 * d2->GetBrho());
    // Read after SetBrho, because the target is the energy that belongs to the lowered rigidity.
    // It is also read before the click, so it does not depend on what the button does.
    const double target = d2->GetEnergyAfter(ion, -1, false);
    const double expected = ion.Range(dialog->energyBefore, al) - ion.Range(target, al);
    Child<QPushButton>(dialog.get(), "pB_WedgeCalculateFromBrho")->click();
    EXPECT_NEAR(al.Thickness(3), expected, 5e-4);
    EXPECT_GT(al.Thickness(3), 1000);
    // The check in the other direction: the ion is sent through the new thickness and has to come
    // out at the target energy, within 1e-4 of it.
    const double after = ion.EnergyAfter(dialog->energyBefore, al, al.Thickness(3));
    EXPECT_NEAR(after, target, 1e-4 * target);
    // The editor shows the new thickness at the edges (angle 0: the centre's).
    EXPECT_EQ(Text(dialog.get(), "label_Wedge_TMIN"), ShortNumber(al.Thickness(3)));
}

TEST_F(WedgeEditorTest, ZeroThicknessAndAMissingSelectingBlockSwitchOff)
{
    // The thickness is zero before the editor opens, so the disabled state comes from the opening
    // itself and not from a later change.
    wedge->SetThickness(0, 1);
    {
        auto dialog = Open();
        for (const char *b : {"rB_Profile_Wedge", "rB_Profile_H", "rB_Profile_Curved", "rB_Profile_Custom"})
            EXPECT_FALSE(Child<QRadioButton>(dialog.get(), b)->isEnabled()) << b;
        for (const char *b : {"pB_wedgeCalc", "pB_curvedCalc", "pB_customCalc"})
            EXPECT_FALSE(Child<QPushButton>(dialog.get(), b)->isEnabled()) << b;
        EXPECT_TRUE(Child<QLineEdit>(dialog.get(), "ledit_PROFILE_ST_U")->isReadOnly());
        // This button works the thickness out from the rigidity, so it does not need one to start
        // from and stays available at zero.
        EXPECT_TRUE(Child<QPushButton>(dialog.get(), "pB_WedgeCalculateFromBrho")->isEnabled());
    }
    wedge->SetThickness(1000, 1);
    d2->enabled = false; // no selecting block after the wedge
    auto dialog = Open();
    EXPECT_FALSE(Child<QPushButton>(dialog.get(), "pB_WedgeCalculateFromBrho")->isEnabled());
    // The two conditions are independent: a missing selecting block takes away the rigidity
    // button, while the profile controls depend on the thickness and are back with 1000.
    EXPECT_TRUE(Child<QPushButton>(dialog.get(), "pB_wedgeCalc")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(dialog.get(), "ledit_PROFILE_ST_U")->isReadOnly());
    d2->enabled = true;
}

TEST_F(WedgeEditorTest, TheMessageFollowsItsPrecedence)
{
    const QString stops = "Setting fragment stops in wedge!", negative = " Negative thickness.. Check Angle!";
    const QString undefined = "The current curved profile is not defined!\nThe code will use Homogeneous profile.";
    // One row is one opening of the editor: thickness in mg/cm2, angle in mrad, profile mode,
    // whether a curved profile exists, and the message. Mode 2 uses the curved profile, mode 0 the
    // angle, and mode 1 neither of them. An empty text means that the label must be hidden.
    const struct
    {
        double mg, angle;
        int mode;
        bool narrowCurved;
        QString text;
    } cases[] = {
        {1000, 0, 2, false, undefined},
        {1000, 0, 2, true, "The Slit is wider than profile degrader!"},
        {1000, -400, 0, false, negative}, // 1000 - 100 rho 10 tan 0.4 < 0 at +10 mm
        {1e5, 0, 0, false, stops},
        {1e5, -1560, 0, false, stops + "\n" + negative}, // tan(-1.56) = -92.6
        {1000, 0, 1, false, QString()},
    };
    // At -400 mrad the edge at +10 mm is 1000 - 422.8 rho, below zero once rho exceeds about 2.37.
    // In the fifth row it is 1e5 - 92600 rho, so both complaints hold at once and the stopping
    // fragment is named first, with the angle on the next line.
    for (const auto &c : cases) {
        wedge->SetThickness(c.mg, 1);
        wedge->WedgeAngleValue = c.angle;
        wedge->ProfileMode = c.mode;
        // Without this the narrow profile of the second row would still be there in the rows after
        // it.
        wedge->CurvedProfile.reset();
        if (c.narrowCurved) {
            wedge->CurvedProfile = std::make_unique<DegraderProfile>(0);
            // The profile covers 10 mm around the axis while the slits leave 20 mm open, which is
            // what the width message complains about.
            wedge->CurvedProfile->Create(16, 5, 10, true); // -5 .. 5 mm
            // The loop includes 16 because 16 intervals have 17 points. A positive thickness at
            // all of them leaves the width as the one thing to report.
            for (int i = 0; i <= 16; ++i) wedge->CurvedProfile->Thickness->values[i] = 3000;
        }
        auto dialog = Open();
        QLabel *message = Child<QLabel>(dialog.get(), "label_AthickWedge_Message");
        // The text is compared below only when the label is to be seen; what a hidden label still
        // holds does not matter.
        EXPECT_EQ(message->isVisibleTo(dialog.get()), !c.text.isEmpty()) << c.text.toStdString();
        if (!c.text.isEmpty()) {
            EXPECT_EQ(message->text(), c.text);
        }
        // A curved mode without a profile has no slope to show, so the angle cell disappears and
        // the file label says that there is none.
        if (c.mode == 2 && !c.narrowCurved) {
            EXPECT_FALSE(Child<QLineEdit>(dialog.get(), "ledit_PROFILE_ST_U")->isVisibleTo(dialog.get()));
            EXPECT_EQ(Text(dialog.get(), "label_Curved_FileName"), "no current profile!");
        }
    }
    wedge->CurvedProfile.reset();
    // A missing custom profile gives the very same text.
    wedge->SetThickness(1000, 1);
    wedge->WedgeAngleValue = 0;
    auto dialog = Open();
    // The click writes the mode to the wedge at once, without OK, and the message follows in the
    // same step.
    Child<QRadioButton>(dialog.get(), "rB_Profile_Custom")->click();
    EXPECT_EQ(wedge->ProfileMode, BLOCK_Wedge::CustomMode);
    EXPECT_EQ(Text(dialog.get(), "label_AthickWedge_Message"),
              "The current curved profile is not defined!\nThe code will use Homogeneous profile.");
    // The calculation buttons follow the chosen mode: custom is enabled and curved is not,
    // although neither has a profile.
    EXPECT_TRUE(Child<QPushButton>(dialog.get(), "pB_customCalc")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(dialog.get(), "pB_curvedCalc")->isEnabled());
}

TEST_F(WedgeEditorTest, OkWithWrongSettingsAsksAndDiscardCancels)
{
    // Already a wrong setting: the edge at +10 mm has a negative thickness, so OK has something to
    // ask about.
    wedge->WedgeAngleValue = -400;
    wedge->ProfileMode = BLOCK_Wedge::WedgeMode;
    // The answer given in the box, whether the editor is still open afterwards, and its result.
    // Cancel goes back to the editor, Discard closes it as rejected, and Save closes it as
    // accepted.
    const struct
    {
        QMessageBox::StandardButton answer;
        bool open;
        int result;
    } answers[] = {{QMessageBox::Cancel, true, 0}, {QMessageBox::Discard, false, 0}, {QMessageBox::Save, false, 1}};
    for (const auto &a : answers) {
        auto dialog = Open();
        // Shown here, because the test reads isVisible after the answer, and that would be false
        // for a dialog that was not shown.
        dialog->show();
        // The mode goes to homogeneous and back, so it ends where it began and the angle is the
        // one setting left changed.
        Child<QRadioButton>(dialog.get(), "rB_Profile_H")->click();
        Child<QRadioButton>(dialog.get(), "rB_Profile_Wedge")->click();
        Child<QLineEdit>(dialog.get(), "ledit_PROFILE_ST_U")->setText("-450");
        ASSERT_EQ(wedge->WedgeAngleValue, -450);
        BoxSeen seen;
        {
            // Set up before the click: the question is modal, so click() does not return until the
            // box has been answered.
            auto answer = AnswerMessageBox(a.answer, &seen);
            Child<QPushButton>(dialog.get(), "pbOk")->click();
        }
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, "Wrong wedge settings!");
        EXPECT_EQ(seen.text, "Do you still want to save \nthese wedge characteristics?");
        EXPECT_EQ(dialog->isVisible(), a.open) << a.answer;
        EXPECT_EQ(dialog->result(), a.result) << a.answer;
        // Discard does what Cancel does: the angle of the opening.
        EXPECT_EQ(wedge->WedgeAngleValue, a.answer == QMessageBox::Discard ? -400 : -450) << a.answer;
        // Cancel and Save leave -450 in the wedge. The next turn needs -400 at its opening to tell
        // a restored angle from a kept one.
        wedge->WedgeAngleValue = -400;
    }
}

TEST_F(WedgeEditorTest, AChangedElement66RecomputesTheOptics)
{
    OPTICAL_MATRIX before;
    // Taken before OK, as the reference for the recomputed chain matrix.
    d2->CumulativeMatrix(&before);
    auto dialog = Open();
    EXPECT_EQ(Child<QLineEdit>(dialog.get(), "ledit_AWEDGE_EL66")->text(), "1");
    Child<QLineEdit>(dialog.get(), "ledit_AWEDGE_EL66")->setText("2");
    Child<QPushButton>(dialog.get(), "pbOk")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The cell is named with indices from 1 and the matrix counts from 0, so (6,6) is element
    // (5,5).
    EXPECT_EQ(wedge->Maps.Own(5, 5), 2);
    OPTICAL_MATRIX after;
    d2->CumulativeMatrix(&after);
    // D2 lies behind the wedge, so its cumulative matrix contains the wedge's. The doubled value
    // shows that OK recomputed the chain and did not just store the element.
    EXPECT_NEAR(after(5, 5), 2 * before(5, 5), 1e-12);
}

TEST_F(WedgeEditorTest, ARefusedNumberOfAtomsKeepsTheEditorOpenWithNothingWritten)
{
    auto dialog = Open();
    dialog->show();
    // A valid entry that must not reach the wedge: the compound is checked before anything is
    // written, so the element is still 1 after the refusal.
    Child<QLineEdit>(dialog.get(), "ledit_AWEDGE_EL66")->setText("3");
    wedge->material->ingredients[0].atoms = 0;
    BoxSeen seen;
    {
        auto answer = AnswerMessageBox(QMessageBox::Ok, &seen);
        Child<QPushButton>(dialog.get(), "pbOk")->click();
    }
    EXPECT_EQ(seen.title, "Error in Compound!");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_EQ(wedge->Maps.Own(5, 5), 1);
    // The zero was put into the material after the opening, so Cancel brings back the 1 atom the
    // editor had found there.
    Child<QPushButton>(dialog.get(), "pbCancel")->click();
    EXPECT_EQ(wedge->material->ingredients[0].atoms, 1);
}

TEST_F(WedgeEditorTest, CancelPutsBackModeAngleFilesAndProfiles)
{
    // This state, set before the opening, is what both ways out have to bring back: mode, angle,
    // file names, polynomial and the custom profile.
    wedge->WedgeAngleValue = 3;
    wedge->ProfileMode = BLOCK_Wedge::WedgeMode;
    wedge->SetCustomFileName("shape.custom");
    wedge->CustomInternal = 0;
    wedge->CustomProfile = std::make_unique<DegraderProfile>(1);
    wedge->CustomProfile->Create(16, 150, 300, true);
    wedge->Polynom.coef[1] = 0.5;
    // Way 0 presses Cancel and way 1 presses Esc. The second turn starts from what the first one
    // restored, so a value lost on the way shows up there too.
    for (int way = 0; way < 2; ++way) {
        auto dialog = Open();
        dialog->show();
        Child<QLineEdit>(dialog.get(), "ledit_PROFILE_ST_U")->setText("7");
        // Makes sure the edit has reached the wedge. Otherwise the restored 3 further down would
        // prove nothing.
        ASSERT_EQ(wedge->WedgeAngleValue, 7);
        Child<QRadioButton>(dialog.get(), "rB_Profile_Custom")->click();
        EXPECT_EQ(Text(dialog.get(), "label_Custom_FileName"), "shape.custom");
        // What a profile dialog would have changed.
        wedge->SetCustomFileName("other.custom");
        wedge->CustomInternal = 1;
        // Empties the profile object in place. Keeping the pointer would not be enough to undo
        // this, the contents have to be saved as well.
        wedge->CustomProfile->Clear();
        wedge->Polynom.coef[1] = 9;
        // There was no curved file at the opening, so the way back is to a null name and not to an
        // earlier text.
        wedge->SetProfileFileName("bent.degra");
        if (way == 0)
            Child<QPushButton>(dialog.get(), "pbCancel")->click();
        else
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << way;
        EXPECT_EQ(wedge->ProfileMode, BLOCK_Wedge::WedgeMode) << way;
        EXPECT_EQ(wedge->WedgeAngleValue, 3) << way;
        EXPECT_STREQ(wedge->CustomFileName, "shape.custom") << way;
        EXPECT_EQ(wedge->ProfileFileName, nullptr) << way;
        EXPECT_EQ(wedge->CustomInternal, 0) << way;
        EXPECT_EQ(wedge->Polynom.coef[1], 0.5) << way;
        ASSERT_TRUE(wedge->HasCustomProfile()) << way;
        // The profile has its 16 intervals again, so its contents came back and not just the
        // object.
        EXPECT_EQ(wedge->CustomProfile->Thickness->n, 16) << way;
    }
}

TEST_F(WedgeEditorTest, TheCustomShapeDialogOpensFromTheEditorAndItsProfileIsShown)
{
    wedge->ProfileMode = BLOCK_Wedge::HomogeneousMode;
    auto dialog = Open();
    dialog->show();
    Child<QRadioButton>(dialog.get(), "rB_Profile_Custom")->click();
    ASSERT_TRUE(Child<QPushButton>(dialog.get(), "pB_customCalc")->isEnabled());
    EXPECT_TRUE(Child<QLabel>(dialog.get(), "label_AthickWedge_Message")->isVisibleTo(dialog.get()));
    // In the modal custom dialog: a first-order polynomial made current, OK.
    int shown = 0;
    // Armed before the click, because the custom dialog is modal: the steps run while click() is
    // still waiting inside it.
    auto answer = gui_test::WhenShown<TProfileCustomDlg>([&shown](TProfileCustomDlg *custom) {
        ++shown;
        custom->findChild<QComboBox *>("cmb_Curved")->setCurrentIndex(2);
        custom->findChild<QComboBox *>("cmb_CustomPolynomOrder")->setCurrentIndex(0);
        custom->findChild<QLineEdit *>("edit_customp_a1_ed")->setText("0.004");
        custom->CmCalc();
        if (TGraph *plot = custom->ProfilePlot()) plot->close();
        custom->CmMakeCurrent();
        custom->findChild<QPushButton *>("pbOk")->click();
    });
    Child<QPushButton>(dialog.get(), "pB_customCalc")->click();
    // The steps run only if the dialog appears, so the count proves that they did.
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(wedge->HasCustomProfile());
    EXPECT_EQ(wedge->Polynom.coef[1], 0.004);
    EXPECT_EQ(Text(dialog.get(), "label_Custom_FileName"), "= internal profile =");
    EXPECT_FALSE(Child<QLabel>(dialog.get(), "label_AthickWedge_Message")->isVisibleTo(dialog.get()));
    // The angle cell shows the profile's slope at X = 0: atan(0.004) = 4 mrad.
    EXPECT_NEAR(Child<QLineEdit>(dialog.get(), "ledit_PROFILE_ST_U")->text().toDouble(), 1000 * std::atan(0.004), 0.01);
    // OK keeps it, with the custom mode.
    Child<QPushButton>(dialog.get(), "pbOk")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(wedge->ProfileMode, BLOCK_Wedge::CustomMode);
}

// Esc or the close button of a profile dialog cancels it like its Quit: the
// angle typed there is taken back. Left in the wedge, it would differ from
// the angle the editor shows, which the editor's OK then keeps unseen.
TEST_F(WedgeEditorTest, EscInTheProfileDialogLeavesTheAngleTheEditorShows)
{
    wedge->WedgeAngleValue = 5;
    auto dialog = Open();
    dialog->show();
    QLineEdit *angle = Child<QLineEdit>(dialog.get(), "ledit_PROFILE_ST_U");
    ASSERT_EQ(angle->text(), "5");
    // Esc and the close button are tried in turn on the same open editor, so a 12.5 left behind by
    // the first would be seen by the second.
    for (const bool esc : {true, false}) {
        int shown = 0;
        auto answer = gui_test::WhenShown<TProfileWedgeDlg>([&shown, esc](TProfileWedgeDlg *profile) {
            ++shown;
            // Typed but not confirmed: 12.5 has to be gone from the wedge when the profile dialog
            // closes.
            profile->findChild<QLineEdit *>("edit_angle_Fixed")->setText("12.5");
            if (esc)
                QTest::keyClick(profile, Qt::Key_Escape);
            else
                profile->close();
        });
        Child<QPushButton>(dialog.get(), "pB_wedgeCalc")->click();
        EXPECT_EQ(shown, 1) << esc;
        EXPECT_EQ(wedge->WedgeAngleValue, 5) << esc;
        EXPECT_EQ(angle->text(), "5") << esc;
    }
    Child<QPushButton>(dialog.get(), "pbOk")->click();
    // The editor's OK keeps the angle it shows. Together with the checks in the loop this covers
    // the whole path, from the typed value taken back to the value accepted.
    EXPECT_EQ(wedge->WedgeAngleValue, 5);
}

} // namespace
