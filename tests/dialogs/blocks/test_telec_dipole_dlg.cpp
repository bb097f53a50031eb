// The electrostatic deflector editor: its four linked rows against hand
// calculations, the gap, radius and length checks, what the construction
// mode enables, Cancel, Help and the scheme; and the deflector utility's
// report against golden text written by hand, with the focusing of a
// cylindrical deflector from H. Wollnik, Optics of Charged Particles
// (Academic Press, 1987), ch. 5: at rest k2x = 2/R^2, so the horizontal
// focus lies at 180/sqrt(2) = 127.3 degrees.
#include "dialogs/blocks/sub_dialog_support.h"
#include "dialogs/blocks/panel_placement.h"
#include "support/form_entries.h"
#include "support/url_recorder.h"

#include "core/distributions/web_addresses.h"
#include "core/nuclei/kinematics.h"
#include "dialogs/blocks/telec_dipole_dlg.h"
#include "optics/block_ed.h"
#include "widgets/image_viewer.h"
#include "widgets/list_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <string>

namespace {

// The report prints this rule of 93 hyphens between its parts. The newline belongs to the
// constant, so text joined after it starts on a fresh line.
const QString Dashes = QString(93, '-') + "\n";
// m_u c^2 / e in V and c in m/s (CODATA 2018).
constexpr double MuC2 = 931.49410242e6, C = 299792458.0;

// Each test gets a fresh deflector block in ed and opens TElecDipoleDlg on it. The editor writes
// accepted input straight into the block, so the tests read ed itself to see what an edit did,
// without pressing OK first.
class Deflector : public SubDialogTest
{
protected:
    BLOCK_ED *ed = nullptr;
    // The starting numbers are easy to follow by hand: the arc is 2 m x pi/4 = 1.5708 m, the
    // voltage in kV is a tenth of the field in kV/m, and a zero field means a particle at rest
    // (beta = 0, gamma = 1). Tests that need other values set them before they open the dialog.
    void SetUp() override
    {
        SubDialogTest::SetUp();
        // The cast is unchecked, so the block type asked for here must stay the one that BLOCK_ED
        // implements.
        ed = static_cast<BLOCK_ED *>(MakeBlock(BLOCK::ElectrostaticDipole, "ED1", nullptr));
        ed->Radius = 2;
        ed->Gap = 0.1;
        ed->Angle = 45;
        ed->ElectricField = 0;
        // 1 is Element mode, where the block length follows radius x angle; 0 is Section mode,
        // where the length is given and the arc is only compared with it.
        ed->ConstructionMode = 1;
        ed->SecondOrderOn = 0;
        ed->UpdateMode = 0;
        ed->enabled = 1;
    }
    // Report windows have no parent and outlive the dialog that opened them, so they are closed
    // here. One left open would still be there when a later test looks through the top-level
    // widgets.
    void TearDown() override
    {
        // The loop runs over a list taken before the first close, and a window that deletes itself
        // on closing does so later, through a posted event, so the remaining pointers stay good.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TListWinString *>(w) || qobject_cast<ImageViewer *>(w)) w->close();
        // Deferred deletions wait for an event loop, and none is running here. Delivering them by
        // hand frees the closed windows before the base fixture is taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SubDialogTest::TearDown();
    }
    static QDoubleSpinBox *Spin(QWidget &d, const char *name) { return Get<QDoubleSpinBox>(d, name); }
    static QLineEdit *Edit(QWidget &d, const char *name) { return Get<QLineEdit>(d, name); }
    // Setting fragment's mass in u and charge.
    static double MassU() { return SettingFragment->IonMass(16); }
    // Runs the utility with the given answer and gives its report.
    QString Run(TElecDipoleDlg &d, QMessageBox::StandardButton answer)
    {
        // Answers are looked up by the title of the box. This one has to be in place before the
        // run, because the question is asked inside CmDipoleTransport.
        boxes.answers["Accept?"] = answer;
        TListWinString *before = d.LastListing();
        d.CmDipoleTransport();
        // The pointer from before the call is null or the previous report, so a difference shows
        // that this run opened a window of its own.
        EXPECT_NE(d.LastListing(), before);
        // The whole list is compared: the question comes exactly once and no other box appears.
        // Take also empties the record, so the next check starts from nothing.
        EXPECT_EQ(boxes.Take(), QStringList{"Accept?|Do you want to assign these calculations\nwith the optical "
                                            "matrix of the current block?"});
        // A failed EXPECT does not stop the test, so a missing window gives an empty text here
        // instead of a null dereference.
        return d.LastListing() ? d.LastListing()->Text() : QString();
    }
    // Counts report windows whether visible or hidden. Callers compare with a count taken earlier
    // and not with a fixed number.
    static int Listings()
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TListWinString *>(w)) ++n;
        return n;
    }
    // Gives the first line that begins with start, or a null string if there is none. The labels
    // are padded on the left, so the blanks belong to start: " angle" finds its line and "angle"
    // does not.
    static QString Line(const QString &text, const QString &start)
    {
        for (const QString &l : text.split('\n'))
            if (l.startsWith(start)) return l;
        return QString();
    }
};

TEST_F(Deflector, TheRowsFollowEachOther)
{
    // The block asks for row 3, yet the editor is expected to open on row 1, the voltage.
    ed->DialogValue = 3;
    TElecDipoleDlg d(nullptr, ed);
    // The magnetic rigidity is never where the editor starts.
    EXPECT_EQ(d.IndependentRow(), 1);
    EXPECT_TRUE(Get<QRadioButton>(d, "rB_U")->isChecked());

    Click(d, "rB_Er");
    // An ASSERT, because the numbers below hold only if the electric rigidity is the row that
    // drives the other three.
    ASSERT_EQ(d.IndependentRow(), 2);
    Spin(d, "sb_Er")->setValue(2);
    // E = E rho / R = 2 MJ/C / 2 m = 1000 kV/m; U = E g = 100 kV.
    EXPECT_NEAR(ed->ElectricField, 1000, 1e-9);
    EXPECT_NEAR(ed->Voltage, 100, 1e-9);
    EXPECT_NEAR(Spin(d, "sb_Efield")->value(), 1000, 1e-9);
    EXPECT_NEAR(Spin(d, "sb_U")->value(), 100, 1e-9);
    // Brho = E rho / v, v from E rho = gamma beta^2 m c^2 / q by hand.
    const double x = 2e6 * 16 / (MassU() * MuC2);
    // With x = gamma beta^2, squaring gives x^2 (1 - beta^2) = beta^4, a quadratic in beta^2. This
    // is its positive root; the other one is negative and has no meaning.
    const double beta2 = (-x * x + std::sqrt(x * x * x * x + 4 * x * x)) / 2;
    const double brho = 2e6 / (std::sqrt(beta2) * C);
    // The ratio is tested, so the tolerance is 0.2 percent of the rigidity whatever the mass of
    // the setting fragment.
    EXPECT_NEAR(Spin(d, "sb_Br")->value() / brho, 1, 0.002);

    // The field row: U = E g.
    Click(d, "rB_Efield");
    // 500 kV/m x 0.1 m = 50 kV, and 500 kV/m x 2 m = 1000 kV, which is 1 MJ/C.
    Spin(d, "sb_Efield")->setValue(500);
    EXPECT_NEAR(Spin(d, "sb_U")->value(), 50, 1e-9);
    EXPECT_NEAR(Spin(d, "sb_Er")->value(), 1, 1e-9);
    d.reject();
}

TEST_F(Deflector, TheGapIsChecked)
{
    TElecDipoleDlg d(nullptr, ed);
    // The window must be shown, because isVisible() on a child is false as long as its window is
    // hidden.
    d.show();
    Click(d, "rB_Efield");
    Spin(d, "sb_Efield")->setValue(1000);
    // The error is raised by the edit itself, before OK is pressed.
    Edit(d, "edit_GAP")->setText("0");
    EXPECT_TRUE(d.GapError());
    EXPECT_TRUE(Get<QLabel>(d, "label_ERROR")->isVisible());
    // The rows are frozen.
    Spin(d, "sb_Efield")->setValue(800);
    // While the gap error stands, the 800 typed into the field row does not reach the block.
    EXPECT_NEAR(ed->ElectricField, 1000, 1e-9);
    Click(d, "pbOk");
    EXPECT_EQ(boxes.Take(), QStringList{"Electrostatic dipole|Distance between plates\nis too small!"});
    EXPECT_TRUE(d.isVisible());

    // 5e-5 m: above the error threshold, so the rows compute (with 1e-4 m),
    // but below what OK accepts.
    Edit(d, "edit_GAP")->setText("0.00005");
    EXPECT_FALSE(d.GapError());
    EXPECT_FALSE(Get<QLabel>(d, "label_ERROR")->isVisible());
    Spin(d, "sb_Efield")->setValue(1000);
    // 1000 kV/m x 1e-4 m = 0.1 kV. The typed gap of 5e-5 m would have given 0.05 kV, so this value
    // shows that the larger gap was used.
    EXPECT_NEAR(ed->Voltage, 0.1, 1e-12);
    Click(d, "pbOk");
    EXPECT_EQ(boxes.Take(), QStringList{"Electrostatic dipole|Distance between plates\nis too small!"});
    EXPECT_TRUE(d.isVisible());
    d.reject();
}

// A project refuses an angle beyond a full turn; the validator lets 400 stand
// while it is typed. Text that is no number, or a gap or radius a project
// holds beyond the validator's 1000 m, was read as 0 or cut to 1000. Now the
// block keeps its value and OK names the cell and leaves the window open.
TEST_F(Deflector, CellsWithoutANumberInRangeAreNamedAndNotStored)
{
    // Both values lie beyond the validator's 1000 m on purpose: opening the editor and leaving
    // these cells alone must not cut them.
    ed->Gap = 2000;
    ed->Radius = 1500;
    TElecDipoleDlg d(nullptr, ed);
    d.show();
    Edit(d, "edit_Angle")->setText("30");
    // 30 is the last good angle and the value that must survive every bad entry in the loop.
    EXPECT_DOUBLE_EQ(ed->Angle, 30);
    const struct
    {
        // The widget to type into, the text typed, and the name by which the message must call
        // that cell.
        const char *cell, *text, *named;
    } cases[] = {{"edit_Angle", "400", "Angle (deg)"},
                 {"edit_Angle", "-", "Angle (deg)"},
                 {"edit_GAP", "-", "Distance between plates (gap) (m)"},
                 {"edit_Rad", "", "Radius (r0) (m)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The text is kept and put back at the end of the pass, so each case has exactly one bad
        // cell and the message can only be about that one.
        const QString before = Edit(d, c.cell)->text();
        Edit(d, c.cell)->setText(c.text);
        // All three values are checked in every pass, so a bad entry may change neither its own
        // value nor a neighbour's.
        EXPECT_DOUBLE_EQ(ed->Angle, 30);
        EXPECT_DOUBLE_EQ(ed->Gap, 2000);
        EXPECT_DOUBLE_EQ(ed->Radius, 1500);
        // Drops boxes that came up while the text was set, so that the count below covers only
        // what OK shows.
        boxes.Take();
        Click(d, "pbOk");
        const QStringList shown = boxes.Take();
        // An ASSERT, because shown[0] is read next and must exist.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(QString(c.named) + " must be a number from")) << shown[0].toStdString();
        EXPECT_TRUE(d.isVisible());
        Edit(d, c.cell)->setText(before);
    }
    // Putting the old texts back must not cut the values either: 2000 and 1500 went through their
    // cells again and are still whole.
    EXPECT_DOUBLE_EQ(ed->Gap, 2000);
    EXPECT_DOUBLE_EQ(ed->Radius, 1500);
}

TEST_F(Deflector, ATooSmallRadiusIsKeptOut)
{
    TElecDipoleDlg d(nullptr, ed);
    d.show();
    // 2 m x pi/4 = 1.5708 m.
    EXPECT_EQ(Get<QLabel>(d, "label_Length")->text(), "1.5708");
    // For the spherical shape the second radius equals the bending radius, so this label repeats
    // r0.
    EXPECT_EQ(Get<QLabel>(d, "label_Radius_SPH")->text(), "2");
    Edit(d, "edit_Rad")->setText("0.0005");
    EXPECT_TRUE(d.CellError());
    // The block keeps the last good radius, while the two labels derived from it are blanked to a
    // single space so that no outdated number stands beside the error.
    EXPECT_EQ(ed->Radius, 2);
    EXPECT_EQ(Get<QLabel>(d, "label_Length")->text(), " ");
    EXPECT_EQ(Get<QLabel>(d, "label_Radius_SPH")->text(), " ");
    EXPECT_TRUE(Get<QLabel>(d, "label_ERROR")->isVisible());
    Click(d, "pbOk");
    EXPECT_EQ(boxes.Take(), QStringList{"Flag Error!|Check cells!\n(Radius or Tweak)"});
    EXPECT_TRUE(d.isVisible());
    // A good value clears the error by itself and is stored at once; nothing else has to be
    // pressed.
    Edit(d, "edit_Rad")->setText("3");
    EXPECT_FALSE(d.CellError());
    EXPECT_EQ(ed->Radius, 3);
    d.reject();
}

TEST_F(Deflector, TheArcIsComparedWithTheBlock)
{
    // Section mode: a 1 m block cannot hold 3 m x 45 degrees (2.356 m), nor
    // the bend of -45 degrees to the other side.
    for (double angle : {45.0, -45.0}) {
        // 3 m x pi/4 = 2.356 m is longer than the 1 m block. At -45 degrees the signed arc is
        // -2.356 m, which is less than 1, so the warning comes only if the size of the arc is
        // compared.
        ed->ConstructionMode = 0;
        ed->length = 1;
        ed->Radius = 3;
        ed->Angle = angle;
        TElecDipoleDlg d(nullptr, ed);
        d.show();
        Click(d, "pbOk");
        // The box only warns. The checks after it show that the editor still closes as accepted
        // and that the length stays 1 m.
        EXPECT_EQ(boxes.Take(), QStringList{"Electrical dipole|Length of the dipole exceeds\nthe the block lentgh!"})
            << angle;
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(ed->length, 1);
    }
    // Element mode: the length follows the arc.
    ed->ConstructionMode = 1;
    TElecDipoleDlg d(nullptr, ed);
    d.show();
    Edit(d, "edit_Angle")->setText("30");
    // The radius of 3 m is left over from the loop above, and 30 degrees is pi/6, so the arc is
    // 1.5708 m. The length changes with the edit, before OK.
    EXPECT_NEAR(ed->length, 3 * M_PI / 6, 1e-12);
    Click(d, "pbOk");
    EXPECT_TRUE(boxes.Take().isEmpty());
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(Deflector, TheConstructionModeEnablesTheShape)
{
    // The widgets that the two mode buttons switch together. The toroidal radius is checked apart
    // from them, because it depends on the bend type as well.
    const char *const modeWidgets[] = {"rB_CYL", "rB_SPH", "rB_TOR", "cB_Recalc", "pB_EDscheme"};
    // At opening the toroidal radius follows the shape in either mode.
    for (int mode : {0, 1}) {
        // The dialog is built anew for each mode, since this part is about the state at opening
        // and not about a click on a mode button.
        ed->ConstructionMode = mode;
        ed->BendType = 2;
        ed->UpdateMode = 1;
        TElecDipoleDlg d(nullptr, ed);
        EXPECT_TRUE(Edit(d, "edit_RadiusTOR")->isEnabled()) << mode;
        for (const char *w : {"rB_CYL", "rB_SPH", "rB_TOR", "pB_EDscheme"})
            EXPECT_TRUE(Get<QWidget>(d, w)->isEnabled()) << w;
        d.reject();
    }
    ed->ConstructionMode = 0;
    ed->BendType = 0;
    ed->UpdateMode = 0;
    TElecDipoleDlg d(nullptr, ed);
    // With UpdateMode 0 the recalculation box starts disabled, here in Section mode and in
    // YesAssignsTheMatrices in Element mode.
    EXPECT_FALSE(Get<QCheckBox>(d, "cB_Recalc")->isEnabled());
    // Toroidal clicked in Section mode: the edit stays off.
    Click(d, "rB_TOR");
    // The shape goes into the block although its radius cannot be edited yet; the click on
    // rB_Eblock then finds type 2 and enables the edit.
    EXPECT_EQ(ed->BendType, 2);
    EXPECT_FALSE(Edit(d, "edit_RadiusTOR")->isEnabled());
    Click(d, "rB_Eblock");
    // Changing the mode may bring up a box. Its text is not the subject here, so the record is
    // just emptied.
    boxes.Take();
    EXPECT_EQ(ed->ConstructionMode, 1);
    for (const char *w : modeWidgets) EXPECT_TRUE(Get<QWidget>(d, w)->isEnabled()) << w;
    EXPECT_TRUE(Edit(d, "edit_RadiusTOR")->isEnabled());
    Click(d, "rB_Sblock");
    boxes.Take();
    for (const char *w : modeWidgets) EXPECT_FALSE(Get<QWidget>(d, w)->isEnabled()) << w;
    // The bend type is still toroidal, so it is the mode alone that turns the edit off.
    EXPECT_FALSE(Edit(d, "edit_RadiusTOR")->isEnabled());
    d.reject();
}

TEST_F(Deflector, CancelRestoresTheBlock)
{
    // The field and voltage agree with the gap: 700 kV/m x 0.1 m = 70 kV. A voltage worked out
    // anew from the restored values therefore gives the starting number.
    ed->ElectricField = 700;
    ed->Voltage = 70;
    ed->ToroidalRadius = 10;
    TElecDipoleDlg d(nullptr, ed);
    d.show();
    // The voltage has to be the driving row before its spin box is set.
    Click(d, "rB_U");
    Spin(d, "sb_U")->setValue(20);
    Edit(d, "edit_GAP")->setText("0.2");
    Edit(d, "edit_Rad")->setText("5");
    Edit(d, "edit_Angle")->setText("30");
    Edit(d, "edit_RadiusTOR")->setText("7");
    Click(d, "rB_Wien_Y");
    Click(d, "rB_SPH");
    Get<QCheckBox>(d, "cB_BrhoSecondOrder")->click();
    // The edits are in the block already while the dialog is open, so Cancel has to put the old
    // values back and cannot merely drop the new ones.
    EXPECT_EQ(ed->Direction, 1);
    EXPECT_EQ(ed->BendType, 1);
    EXPECT_EQ(ed->SecondOrderOn, 1);
    Click(d, "pbCancel");
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // Exact equality: the values that were edited must come back unchanged, not nearly so.
    EXPECT_EQ(ed->ElectricField, 700);
    // The voltage comes back with the field and the gap: U = E g again.
    EXPECT_EQ(ed->Voltage, 70);
    EXPECT_EQ(ed->Gap, 0.1);
    EXPECT_EQ(ed->Radius, 2);
    EXPECT_EQ(ed->Angle, 45);
    EXPECT_EQ(ed->ToroidalRadius, 10);
    EXPECT_EQ(ed->Direction, 0);
    EXPECT_EQ(ed->BendType, 0);
    EXPECT_EQ(ed->SecondOrderOn, 0);
    // 700 kV/m x 2 m x 1000 = 1.4e6 J/C, worked out from the restored field and radius.
    EXPECT_NEAR(ed->Erho, 700 * 2 * 1000, 1e-6);
}

TEST_F(Deflector, HelpAndScheme)
{
    // The recorder must exist before Help is clicked, since it is what collects the address that
    // the dialog opens.
    UrlRecorder recorder;
    TElecDipoleDlg d(nullptr, ed);
    d.show();
    Click(d, "pbHelp");
    EXPECT_EQ(recorder.opened, QStringList{WebAddress("SiteBase") + "6_2/wavo++_6_2.pdf#page=8"});
    Click(d, "pB_EDscheme");
    ImageViewer *scheme = d.LastScheme();
    ASSERT_NE(scheme, nullptr);
    EXPECT_TRUE(scheme->isVisible());
    EXPECT_EQ(scheme->windowModality(), Qt::WindowModal);
    EXPECT_EQ(scheme->windowTitle(), "Electrostatic dipole (deflector) scheme");
    EXPECT_FALSE(scheme->Picture().isNull());
    // The editor goes on.
    Edit(d, "edit_Angle")->setText("30");
    EXPECT_EQ(ed->Angle, 30);
    d.reject();
}

TEST_F(Deflector, TheCylindricalReportAtRest)
{
    TElecDipoleDlg d(nullptr, ed);
    const QString text = Run(d, QMessageBox::No);
    // By hand, with gamma = 1: the length is 2 m x pi/4 = 1.571 m, e_xi = sqrt(2) = 1.4142, k2x =
    // 2/R^2 = 0.5, Nk = (1 + 1)/(1 x 2) = 1 and Nm = 0. Blanks count in this comparison, including
    // the one before the first newline.
    const QString head = " Utility for Electrostatic deflector : ED1 \n" + Dashes +
                         "\nElectrostatic dipole;  mode = Cylindrical\ndirect = X\nradius = 2 m\n"
                         " angle = 45 deg\nlength = 1.571 m\n     n = 0\n  beta = 0\n  e_xi = 1.4142\n"
                         " n_eta = 0\n    Nk = 1\n    Nm = 0\n   k2x = 0.5 m^(-2)\n   k2y = 0 m^(-2)\n" +
                         Dashes + QString(59, ' ') + "transport format [cm-mrad]\n" + QString(24, ' ') +
                         "* TRANSFORM 1 *\n\n[D] --  Momentum transfer matrix (Important!)\n\n  1 [X]:  ";
    // On failure the text is printed 20 characters past the expected head, so that a departure
    // near the end can be seen.
    EXPECT_TRUE(text.startsWith(head)) << text.left(head.size() + 20).toStdString();
    EXPECT_TRUE(text.contains(Dashes + "\n" + QString(59, ' ') + "transport format [cm-mrad]\n" + QString(24, ' ') +
                              "* TRANSFORM 1 *\n\n[D] --  Electrostatic rigidity selection (Important!)\n\n"));
    // The second-order table is left out because SetUp turns SecondOrderOn off.
    EXPECT_FALSE(text.contains("TRANSFORM 2"));
    // At rest 2 - beta^2 = 2: dispersion halved, (5,6) quartered.
    const OPTICAL_MATRIX &M = d.MomentumMatrix(), &R = d.RigidityMatrix();
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            // Column 5 is the momentum deviation and row 4 the path length. An element of either
            // kind takes one factor 1/(2 - beta^2) = 1/2, and the element that has both takes it
            // twice, hence 1/4.
            double factor = 1;
            if ((j == 5 && (i == 0 || i == 1)) || (i == 4 && (j == 0 || j == 1))) factor = 0.5;
            if (i == 4 && j == 5) factor = 0.25;
            EXPECT_DOUBLE_EQ(R(i, j), M(i, j) * factor) << i << "," << j;
        }
    // Guards the loop above, which would also pass if the dispersion were zero in both matrices.
    EXPECT_NE(M(0, 5), 0);
    // No answer kept nothing.
    EXPECT_EQ(ed->Maps.Own(0, 5), 0);
    EXPECT_EQ(ed->Maps.Own(0, 1), 0);
}

// Each run opens one more report window, without a parent and titled with
// the report's title; a closed one is freed (else every run would leave a
// window in memory until the program ends).
TEST_F(Deflector, EachRunOpensAReportWindowThatIsFreedWhenClosed)
{
    TElecDipoleDlg d(nullptr, ed);
    Run(d, QMessageBox::No);
    // A QPointer turns null when its object is destroyed, which is how the test can ask later
    // whether the window was freed.
    QPointer<TListWinString> first = d.LastListing();
    ASSERT_FALSE(first.isNull());
    Run(d, QMessageBox::No);
    QPointer<TListWinString> second = d.LastListing();
    ASSERT_FALSE(second.isNull());
    // Comparing addresses proves something only while the first window still lives; the next line
    // makes sure of that.
    EXPECT_NE(first.data(), second.data());
    EXPECT_FALSE(first.isNull());
    // Without a parent the report does not close together with the editor.
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(second->windowTitle(), " Utility for Electrostatic deflector : ED1");
    first->close();
    // Closing only posts the deletion; it is carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // Closing one report must leave the others alone.
    EXPECT_FALSE(second.isNull());
}

TEST_F(Deflector, TheFocusOfTheCylindricalDeflector)
{
    // The phase is sqrt(k2x) L = (sqrt(2)/R) x R phi = sqrt(2) phi, which is pi at this angle
    // whatever the radius. The cosine is then -1 and the sine 0.
    ed->Angle = 180 / std::sqrt(2.0);
    TElecDipoleDlg d(nullptr, ed);
    Run(d, QMessageBox::No);
    // Point-to-point imaging: (x|a) = 0, (x|x) = -1.
    EXPECT_NEAR(d.MomentumMatrix()(0, 1), 0, 1e-9);
    EXPECT_NEAR(d.MomentumMatrix()(0, 0), -1, 1e-9);
}

TEST_F(Deflector, ShapesPlanesAndVelocity)
{
    {
        ed->BendType = 1;
        TElecDipoleDlg d(nullptr, ed);
        const QString text = Run(d, QMessageBox::No);
        EXPECT_TRUE(text.contains("mode = Spherical\n"));
        EXPECT_EQ(Line(text, " n_eta"), " n_eta = 1");
        // The toroidal radius is listed for the toroidal shape only.
        EXPECT_FALSE(text.contains("tor_r"));
        d.reject();
    }
    {
        ed->BendType = 2;
        // A toroid whose second radius equals the bending radius of 2 m is a sphere, so n_eta must
        // again be 1.
        ed->ToroidalRadius = 2;
        TElecDipoleDlg d(nullptr, ed);
        const QString text = Run(d, QMessageBox::No);
        EXPECT_EQ(Line(text, " tor_r"), " tor_r = 2 m");
        EXPECT_EQ(Line(text, " n_eta"), " n_eta = 1");
        d.reject();
    }
    {
        // A vertical deflector at 400 degrees (listed as 40): only (5,6)
        // differs, by (2 - beta^2)^2.
        ed->BendType = 0;
        ed->Direction = 1;
        ed->Angle = 400;
        TElecDipoleDlg d(nullptr, ed);
        const QString text = Run(d, QMessageBox::No);
        EXPECT_EQ(Line(text, "direct"), "direct = Y");
        EXPECT_EQ(Line(text, " angle"), " angle = 40 deg");
        const OPTICAL_MATRIX &M = d.MomentumMatrix(), &R = d.RigidityMatrix();
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                EXPECT_DOUBLE_EQ(R(i, j), (i == 4 && j == 5) ? M(i, j) / 4 : M(i, j)) << i << "," << j;
        // Without a nonzero (5,6) element the division by 4 would prove nothing.
        EXPECT_NE(M(4, 5), 0);
        d.reject();
    }
    {
        // beta = 0.5: dE rho / E rho = (1 + 1/gamma^2) dp/p, 1 + 1/gamma^2 = 2 - beta^2 = 1.75.
        ed->Direction = 0;
        ed->Angle = 45;
        // The electric rigidity comes in J/C; dividing by the radius in m and by 1000 gives the
        // field in kV/m that the block stores.
        ed->ElectricField = ErhoFromBeta(0.5, MassU(), 16) / (ed->Radius * 1000);
        TElecDipoleDlg d(nullptr, ed);
        const QString text = Run(d, QMessageBox::No);
        // mid(9) skips the nine characters of "  beta = ". The Nk and Nm lines below have a prefix
        // of the same length.
        EXPECT_NEAR(Line(text, "  beta").mid(9).toDouble(), 0.5, 1e-5);
        // gamma = 1.1547 and gamma^2 = 4/3, so Nk is about 0.9378 and Nm about 0.0622.
        const double g = 1 / std::sqrt(0.75);
        EXPECT_NEAR(Line(text, "    Nk").mid(9).toDouble(), (g * g + 1) / (g * (g + 1)), 1e-4);
        EXPECT_NEAR(Line(text, "    Nm").mid(9).toDouble(), (g - 1) / (g * (g + 1)), 1e-4);
        const OPTICAL_MATRIX &M = d.MomentumMatrix(), &R = d.RigidityMatrix();
        // 1/(1 + 3/4) = 0.571 for the dispersion, and its square, 0.327, for the (5,6) element.
        EXPECT_NEAR(R(0, 5) / M(0, 5), 1 / (1 + 1 / (g * g)), 1e-6);
        EXPECT_NEAR(R(4, 5) / M(4, 5), 1 / std::pow(1 + 1 / (g * g), 2), 1e-6);
        d.reject();
    }
}

TEST_F(Deflector, YesAssignsTheMatrices)
{
    // 3.14e-5 degrees at 1 m: (x|d) = (2 - beta^2) L^2 / (2 R) = L^2, about
    // 3e-13 cm/%: listed and kept as 0.
    ed->Radius = 1;
    // L = 1 m x 5.48e-7 rad, and L^2 = 3.0e-13 m. Metres per unit of dp/p are the same number as
    // cm per percent.
    ed->Angle = 3.14e-5;
    ed->SecondOrderOn = 1;
    ed->UpdateMode = 0;
    ed->ElectricField = 100;
    TElecDipoleDlg d(nullptr, ed);
    EXPECT_FALSE(Get<QCheckBox>(d, "cB_Recalc")->isEnabled());
    // A baseline, so that the checks below count only the windows opened by this test.
    const int windows = Listings();
    const QString text = Run(d, QMessageBox::Yes);
    EXPECT_EQ(Listings(), windows + 1);
    EXPECT_TRUE(Line(text, "  1 [X]:  ").endsWith("   0          ")) << Line(text, "  1 [X]:  ").toStdString();
    // The block holds an exact 0 too, so the tiny value is dropped from the matrix and not merely
    // from the print.
    EXPECT_EQ(ed->Maps.Own(0, 5), 0);
    EXPECT_TRUE(text.contains(QString(24, ' ') + "* TRANSFORM 2 *\n" + QString(25, ' ') + "Second Order\n"));
    // The second-order list reaches the fourth coordinate and has no entry for the fifth.
    EXPECT_TRUE(text.contains("  4  6:  "));
    EXPECT_FALSE(text.contains("  5  1:  "));
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            // The momentum matrix becomes the block's own map and the rigidity matrix is stored
            // beside it. Exact equality, since both are plain copies.
            EXPECT_EQ(ed->Maps.Own(i, j), d.MomentumMatrix()(i, j));
            EXPECT_EQ(ed->RigidityMatrix(i, j), d.RigidityMatrix()(i, j));
        }
    EXPECT_EQ(ed->Maps.SecondOrder, 1);
    // With a matrix assigned there is something to recalculate, so the box is now offered.
    EXPECT_TRUE(Get<QCheckBox>(d, "cB_Recalc")->isEnabled());
    EXPECT_EQ(ed->CorrespondErho, ed->Erho);
    // Keeps the comparison above from passing as 0 == 0; with 100 kV/m and 1 m the rigidity is 1e5
    // J/C.
    EXPECT_NE(ed->Erho, 0);

    // Second order off, No: the block keeps the first Yes.
    Get<QCheckBox>(d, "cB_BrhoSecondOrder")->click();
    // The angle is set in the block directly, behind the open dialog, so that the next run gives a
    // clearly different matrix from the one kept.
    ed->Angle = 45;
    const double kept = ed->Maps.Own(0, 1);
    Run(d, QMessageBox::No);
    EXPECT_EQ(Listings(), windows + 2);
    // No leaves both the matrix and the second-order flag of the first Yes untouched, although the
    // run itself worked with second order off.
    EXPECT_EQ(ed->Maps.Own(0, 1), kept);
    EXPECT_EQ(ed->Maps.SecondOrder, 1);
    // And Yes now switches the second order off.
    Run(d, QMessageBox::Yes);
    EXPECT_EQ(ed->Maps.SecondOrder, 0);
    EXPECT_EQ(ed->Maps.Own(0, 1), d.MomentumMatrix()(0, 1));
    d.reject();
}

TEST_F(Deflector, ALongNameIsListedWhole)
{
    const std::string name(500, 'n');
    ed->SetName(name.c_str(), true);
    // Makes sure that the block holds all 500 characters; a shorter name in the report would then
    // be the report's doing.
    ASSERT_EQ(std::string(ed->name), name);
    TElecDipoleDlg d(nullptr, ed);
    const QString text = Run(d, QMessageBox::No);
    EXPECT_TRUE(text.startsWith(" Utility for Electrostatic deflector : " + QString::fromStdString(name) + " \n"));
    d.reject();
}

TEST_F(Deflector, TheFormHoldsItsWidgets)
{
    TElecDipoleDlg d(nullptr, ed);
    // The common panel has names of its own: each group is searched alone.
    static const FormEntry top[] = {
        {"gB_Wien", "QGroupBox", "Electrostatic Dipole Settings"},
        {"gB_Advanced", "QGroupBox", "Advanced Electrostatic Dipole settings "},
        {"pbOk", "QPushButton", "  OK"},
        {"pbCancel", "QPushButton", " Cancel"},
        {"pbHelp", "QPushButton", "  Help"},
        {"widget_properties_base", "QWidget", nullptr},
    };
    // Each entry gives the object name, the class and the text; nullptr stands where there is no
    // fixed text to expect.
    static const FormEntry left[] = {
        {"groupBox_5", "QGroupBox", "Separation plane"},
        {"rB_Wien_X", "QRadioButton", "Horizontal"},
        {"rB_Wien_Y", "QRadioButton", " Vertical"},
        {"gridLayout_6", "QGridLayout", nullptr},
        {"rB_Efield", "QRadioButton", nullptr},
        {"sb_Efield", "QDoubleSpinBox", nullptr},
        {"label_Efield", "QLabel", "KV/m"},
        {"rB_U", "QRadioButton", nullptr},
        {"sb_U", "QDoubleSpinBox", nullptr},
        {"label_U", "QLabel", "KV"},
        {"rB_Er", "QRadioButton", nullptr},
        {"sb_Er", "QDoubleSpinBox", nullptr},
        {"label_Er", "QLabel", "MJ/C"},
        {"rB_Br", "QRadioButton", nullptr},
        {"sb_Br", "QDoubleSpinBox", nullptr},
        {"label_Br", "QLabel", "Tm"},
        {"label_3", "QLabel", "(corresponds to the setting fragment)"},
        {"gB_XY", "QGroupBox", "Electrostatic Dipole Constants"},
        {"label_5", "QLabel", "Distance between\nplates (gap) ="},
        {"edit_GAP", "QLineEdit", nullptr},
        {"label_4", "QLabel", "m"},
        {"gB_Bend", "QGroupBox", "Bend Sector"},
        {"label_6", "QLabel", "Radius (r0) ="},
        {"edit_Rad", "QLineEdit", nullptr},
        {"label_7", "QLabel", "m"},
        {"label_8", "QLabel", "Angle ="},
        {"edit_Angle", "QLineEdit", nullptr},
        {"label_14", "QLabel", "deg"},
        {"label_16", "QLabel", "Length = "},
        {"label_Length", "QLabel", nullptr},
        {"label_17", "QLabel", "m"},
    };
    static const FormEntry right[] = {
        {"label_9", "QLabel", "for extened configurations"},
        {"gridLayout_2", "QGridLayout", nullptr},
        {"label", "QLabel", "Bend type:"},
        {"label_2", "QLabel", "Rt (m)"},
        {"rB_CYL", "QRadioButton", "Cylindrical"},
        {"label_10", "QLabel", "INF"},
        {"rB_SPH", "QRadioButton", "Spherical"},
        {"label_Radius_SPH", "QLabel", nullptr},
        {"rB_TOR", "QRadioButton", "Toroidal"},
        {"edit_RadiusTOR", "QLineEdit", nullptr},
        {"pB_EDscheme", "QPushButton", "      Show ED Scheme      "},
        {"label_ERROR", "QLabel", nullptr},
        {"cB_BrhoSecondOrder", "QCheckBox", "Calculate 2nd order matrix elements"},
        {"cB_Recalc", "QCheckBox", "Auomatically recalculate the matrix,\nwhen WAVO++ has changed \nthe block rigidty"},
        {"label_note", "QLabel",
         "Important: Selection [X/D] in this block by Electric rigidity, where D = d(Erho)(Erho)"},
    };
    CheckFormEntries(d, top);
    CheckFormEntries(*Get<QGroupBox>(d, "gB_Wien"), left);
    CheckFormEntries(*Get<QGroupBox>(d, "gB_Advanced"), right);
    EXPECT_EQ(d.windowTitle(), "Electrostatic dipole (deflector)");
    EXPECT_FALSE(Get<QLabel>(d, "label_ERROR")->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_FALSE(d.findChild<QPushButton *>("pB_Calibration")->isEnabled());
    d.reject();
}

// The common panel takes the placeholder's place, whole and on top, at the
// opening size and after every resize.
TEST_F(Deflector, TheCommonPanelCoversItsPlaceholder)
{
    TElecDipoleDlg d(nullptr, ed);
    d.show();
    // The layout settles while events are handled, so geometry is read only after this call.
    QApplication::processEvents();
    auto *panel = Get<QWidget>(d, "groupBox_properties");
    auto *placeholder = Get<QWidget>(d, "widget_properties_base");
    const QSize opened = d.size();
    // Each step is added to the opening size and not to the previous one. The sequence therefore
    // grows, shrinks to 40 x 10 above the opening size and ends at the opening size again.
    for (QSize grown : {QSize(0, 0), QSize(300, 200), QSize(40, 10), QSize(0, 0)}) {
        d.resize(opened + grown);
        QApplication::processEvents();
        // As a direct child of the dialog, the panel has its geometry in dialog coordinates, which
        // childAt below relies on.
        EXPECT_EQ(panel->parentWidget(), &d);
        EXPECT_EQ(panel->geometry(), placeholder->geometry());
        // The panel must not be squeezed below the size that its own contents need.
        EXPECT_GE(panel->width(), panel->minimumSizeHint().width());
        EXPECT_GE(panel->height(), panel->minimumSizeHint().height());
        // childAt gives the topmost child at that point, so the placeholder would be returned here
        // if it lay above the panel.
        QWidget *hit = d.childAt(panel->geometry().center());
        EXPECT_TRUE(hit == panel || panel->isAncestorOf(hit));
    }
    Click(d, "pbCancel");
}

} // namespace
