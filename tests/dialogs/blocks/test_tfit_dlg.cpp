// The editor of a fitting-constraint block on a hand-set cumulative matrix
// and beam: the TRANSPORT line, the element choices and their highlight, the
// units, the beam values and the second-order aberration.
#include "dialogs/blocks/rf/tfit_dlg.h"

#include "dialogs/blocks/matrices/matrix_grid.h"
#include "dialogs/blocks/rf/fit_listing.h"
#include "optics/block_factory.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "tests/support/beam_line_fixture.h"
#include "tests/support/block_key_trip.h"
#include "tests/support/message_recorder.h"
#include "widgets/image_viewer.h"
#include "widgets/small_widgets.h"

#include <QApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Gives each test a fitting block with a known map and replaces the global beam by the half-widths
// 1 to 6, so that every displayed number can be worked out by hand. The dialog writes its choices
// straight into fit.
class FitDlgTest : public BeamLineTest
{
protected:
    BLOCK_Fit *fit = nullptr;
    // BeamSigmaVector is shared by the whole program, so the value found at the start is kept here
    // and put back in TearDown.
    BEAM savedSigma;
    void SetUp() override
    {
        BeamLineTest::SetUp();
        savedSigma = BeamSigmaVector;
        BeamSigmaVector = BEAM(1, 2, 3, 4, 5, 6);
        BeamSigmaVector.Unit = 0;
        fit = static_cast<BLOCK_Fit *>(MakeBlock(BLOCK::Fit, "FIT1", nullptr));
        // The code counts the cells of the 6 x 6 matrix row by row from 0. After these come 36 to
        // 41 for the beam sizes, 42 for the envelope radius and 43 for a second-order element.
        fit->Constraint = 1; // R(1,2)
        fit->Operator = 0;
        fit->Value = 0;
        fit->Precision = 0.001;
        // In mm: R = identity with (x|theta) = 2 and (y|phi) = -1.
        OPTICAL_MATRIX &R = fit->Maps.Cumulative;
        R.SetIdentity();
        R.Unit = 0;
        R(0, 1) = 2;
        R(2, 3) = -1;
        // All second-order elements start at zero, so a test that sets one sees the effect of that
        // one alone.
        for (OPTICAL_MATRIX &t : fit->Maps.CumulativeSecond) {
            t.SetZero();
            t.Unit = 0;
        }
    }
    void TearDown() override
    {
        BeamSigmaVector = savedSigma;
        BeamLineTest::TearDown();
    }
    // EXPECT_NE prints the name of a missing widget before the caller goes on to use the pointer.
    template <class T> static T *Find(QWidget &d, const char *name)
    {
        T *w = d.findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QString Transport(QWidget &d) { return Find<QLabel>(d, "label_transport")->text(); }
};

} // namespace

TEST_F(FitDlgTest, ShowsTheConstraintInTransportNotation)
{
    TFitDlg dialog(nullptr, fit);
    EXPECT_EQ(dialog.windowTitle(), "FIT1");
    // The digit after "10." is the operator. Then come the row with a minus sign, the column, the
    // value, the precision and the name in quotes.
    EXPECT_EQ(Transport(dialog), "10.0   -1.  2.   0   0.001   \"FIT1\"");
    EXPECT_TRUE(Find<QRadioButton>(dialog, "rB_m1")->isChecked());
    // Lower limit, a new value and name: every edit goes into the block.
    Find<QComboBox>(dialog, "comboConstraint")->setCurrentIndex(1);
    Find<QLineEdit>(dialog, "Evalue")->setText("2.5");
    Find<QLineEdit>(dialog, "Ename")->setText("WAIST");
    EXPECT_EQ(fit->Operator, 1);
    EXPECT_EQ(fit->Value, 2.5);
    EXPECT_STREQ(fit->name, "WAIST");
    EXPECT_EQ(Transport(dialog), "10.1   -1.  2.   2.5   0.001   \"WAIST\"");
    // An empty value stores 0.
    Find<QLineEdit>(dialog, "Evalue")->setText("");
    // The value was 2.5 just before, so the 0 comes from clearing the field and not from SetUp.
    EXPECT_EQ(fit->Value, 0);
    Find<QCheckBox>(dialog, "check_Active")->click();
    EXPECT_EQ(fit->Active, 0);
}

TEST_F(FitDlgTest, ADoubleClickPicksTheCellAndMovesTheHighlight)
{
    TFitDlg dialog(nullptr, fit);
    QWidget *first = dialog.ElementWidget(1);
    // The style is copied, because the widget loses it as soon as the highlight moves. The copy is
    // then the pattern for the newly chosen cell.
    const QString highlight = first->styleSheet();
    EXPECT_TRUE(highlight.contains("#f0e628")) << highlight.toStdString(); // RGB (240, 230, 40)
    EXPECT_TRUE(highlight.contains("#c83228"));
    QTest::mouseDClick(dialog.Grid()->Cell(15), Qt::LeftButton);
    // Index 15 = 2 x 6 + 3, so row 3 and column 4 when counted from 1.
    EXPECT_EQ(fit->Constraint, 15); // row 3, column 4
    EXPECT_EQ(Find<QComboBox>(dialog, "combo11")->currentText(), "3");
    EXPECT_EQ(Find<QComboBox>(dialog, "combo12")->currentText(), "4");
    EXPECT_EQ(Transport(dialog), "10.0   -3.  4.   0   0.001   \"FIT1\"");
    EXPECT_EQ(dialog.Grid()->Cell(15)->styleSheet(), highlight);
    EXPECT_NE(first->styleSheet(), highlight);
}

TEST_F(FitDlgTest, BeamAndSecondOrderChoices)
{
    TFitDlg dialog(nullptr, fit);
    Find<QRadioButton>(dialog, "rB_b7")->click();
    // The six beam sizes take 36 to 41, and the radius follows as 42, written as "7.  7." in the
    // TRANSPORT line.
    EXPECT_EQ(fit->Constraint, 42);
    EXPECT_EQ(Transport(dialog), "10.0   7.  7.   0   0.001   \"FIT1\"");
    EXPECT_EQ(dialog.Highlighted(), 42);
    EXPECT_FALSE(Find<QLabel>(dialog, "beam7")->styleSheet().isEmpty());
    // A beam value needs neither matrix nor second-order indices, so both sets of lists are off.
    for (const char *c : {"combo11", "combo12", "combo21", "combo22", "combo23"})
        EXPECT_FALSE(Find<QComboBox>(dialog, c)->isEnabled()) << c;

    Find<QRadioButton>(dialog, "rB_t2")->click();
    EXPECT_EQ(fit->Constraint, 43);
    EXPECT_TRUE(Find<QLabel>(dialog, "beam7")->styleSheet().isEmpty()); // its old style back
    // The list positions count from 0, so 0, 5, 1 mean the elements 1, 6, 2. The code puts the
    // smaller of the last two first and stores 126, while the lists go on showing the order the
    // user chose.
    Find<QComboBox>(dialog, "combo21")->setCurrentIndex(0);
    Find<QComboBox>(dialog, "combo22")->setCurrentIndex(5);
    Find<QComboBox>(dialog, "combo23")->setCurrentIndex(1);
    EXPECT_EQ(fit->SecondOrderCode, 126);
    EXPECT_EQ(Transport(dialog), "10.0   -1.  26.   0   0.001   \"FIT1\"");
    EXPECT_EQ(Find<QComboBox>(dialog, "combo22")->currentText(), "6");
    EXPECT_EQ(Find<QComboBox>(dialog, "combo23")->currentText(), "2");
}

TEST_F(FitDlgTest, AnIndexBeyondTheListOpensAsTheSecondOrderElement)
{
    fit->Constraint = 50;
    TFitDlg dialog(nullptr, fit);
    // The value is brought back into range when the dialog opens, and in the block itself.
    EXPECT_EQ(fit->Constraint, 43);
    EXPECT_TRUE(Find<QRadioButton>(dialog, "rB_t2")->isChecked());
}

TEST_F(FitDlgTest, TheAberrationIsTheElementTimesTwoHalfWidths)
{
    // T(x; theta, delta) = 0.5 mm/(mrad %): with b(theta) = 2 mrad and
    // b(delta) = 6 %, 0.5 x 2 x 6 = 6 mm.
    fit->Maps.CumulativeSecond[0](5, 1) = 0.5;
    // The digits 1, 2, 6 name x, theta and delta. The element sits at (5, 1) of the first matrix:
    // the larger index gives the row, the smaller one the column.
    fit->SecondOrderCode = 126;
    fit->Constraint = 43;
    TFitDlg dialog(nullptr, fit);
    EXPECT_EQ(Find<QLabel>(dialog, "label_2value")->text(), "+5.000e-01");
    EXPECT_EQ(Find<QLabel>(dialog, "label_2aber")->text(), "+6.00e+00");
}

TEST_F(FitDlgTest, CentimetresToMillimetresScaleThePositionsOnlyAndTheSavedBeamStaysInMillimetres)
{
    // The block's map in cm: the dialog opens in cm.
    fit->Maps.Cumulative.ChangeUnits(1, 1, 0);
    TFitDlg dialog(nullptr, fit);
    // An ASSERT, because the click on rb_mm below tests a change of units only if the dialog
    // starts in cm.
    ASSERT_TRUE(Find<QRadioButton>(dialog, "rb_cm")->isChecked());
    // Half-widths in mm: x = sqrt(1 + (2 x 2)^2), y = sqrt(9 + 16), l = 5;
    // theta 2, phi 4, delta 6.
    const double x = std::sqrt(17.0), y = 5, l = 5, r = std::sqrt(17.0 + 25.0);
    // A copy taken while the dialog is in cm, kept for comparison after the switch.
    const BEAM cm = dialog.BeamHere();
    EXPECT_NEAR(cm[0], x / 10, 1e-12);
    EXPECT_NEAR(cm[2], y / 10, 1e-12);
    EXPECT_NEAR(cm[4], l / 10, 1e-12);
    EXPECT_EQ(Find<QLabel>(dialog, "label_dim1")->text(), "[cm]");
    Find<QRadioButton>(dialog, "rb_mm")->click();
    const BEAM mm = dialog.BeamHere();
    // The even indices are the lengths x, y and l, which grow by 10. The odd ones are the two
    // angles and the momentum spread, which have no cm in them and stay as they are.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(mm[i], (i % 2 == 0 ? 10 : 1) * cm[i], 1e-12) << i;
    // The radius follows the new unit too: sqrt(17 + 25) = 6.48 mm.
    EXPECT_EQ(Find<QLabel>(dialog, "beam7")->text(), EnvelopeText(r));
    for (const char *d : {"label_dim1", "label_dim3", "label_dim5", "label_dim7"})
        EXPECT_EQ(Find<QLabel>(dialog, d)->text(), "[mm]") << d;
    EXPECT_EQ(Find<QLabel>(dialog, "label_dim2")->text(), "[mrad]");
    EXPECT_EQ(Find<QLabel>(dialog, "label_dim6")->text(), "[%]");
    // The optimisation beam and the block's maps are left as they were: the
    // project file writes the beam as it stands under mm labels.
    EXPECT_EQ(BeamSigmaVector.Unit, 0);
    EXPECT_EQ(BeamSigmaVector[0], 1);
    // The map is still in cm although the dialog now shows mm, so the switch works on the dialog's
    // own values.
    EXPECT_EQ(fit->Maps.Cumulative.Unit, 1);
    QString title;
    // Making the listing needs the maps and the beam as well, so their units are checked again
    // after it.
    dialog.ListingText(FitListingAberrations, &title);
    EXPECT_EQ(fit->Maps.CumulativeSecond[0].Unit, 0);
    EXPECT_EQ(BeamSigmaVector.Unit, 0);
}

TEST_F(FitDlgTest, LargeHalfWidthsShowInExponentForm)
{
    BeamSigmaVector[0] = 123456.7;
    // With the angle at zero the term (x|theta) = 2 adds nothing, and the half-width shown is just
    // the beam's own; the same holds for y and phi.
    BeamSigmaVector[1] = 0;
    BeamSigmaVector[2] = 12.5;
    BeamSigmaVector[3] = 0;
    TFitDlg dialog(nullptr, fit);
    EXPECT_EQ(Find<QLabel>(dialog, "beam1")->text(), "1.23e+05");
    EXPECT_EQ(Find<QLabel>(dialog, "beam3")->text(), "12.5");
}

TEST_F(FitDlgTest, OkRefreshesAndCancelDoesNot)
{
    {
        TFitDlg dialog(nullptr, fit);
        // The spy has to be connected before the button is pressed, or it would miss the signal.
        QSignalSpy spy(&dialog, &TFitDlg::sendRefreshBlock);
        Find<QLineEdit>(dialog, "Evalue")->setText("1");
        Find<QPushButton>(dialog, "pbCancel")->click();
        EXPECT_EQ(spy.count(), 0);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    TFitDlg dialog(nullptr, fit);
    QSignalSpy spy(&dialog, &TFitDlg::sendRefreshBlock);
    Find<QPushButton>(dialog, "pbOk")->click();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(FitDlgTest, TheTypicalConstraintsPictureOpens)
{
    TFitDlg dialog(nullptr, fit);
    Find<QPushButton>(dialog, "pB_transport")->click();
    ImageViewer *viewer = nullptr;
    // The viewer is looked for among the top-level windows, and only a visible one counts, so a
    // hidden viewer cannot be taken for it.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<ImageViewer *>(w); v && v->isVisible()) viewer = v;
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), "Typical TRANSPORT constraints");
    EXPECT_FALSE(viewer->Picture().isNull());
    // Deleted by hand so that no open picture is left for the tests that follow.
    delete viewer;
}

// Every constraint the window gives (a matrix element, each beam size, the
// envelope radius R, a second-order element) is carried by a save and a
// reopening without a word.
TEST_F(FitDlgTest, EveryChoiceOfTheWindowComesBackFromAFile)
{
    // Collects the messages shown during the reload, which the test expects to be none.
    MessageRecorder gui;
    struct Choice
    {
        const char *radio;
        int constraint;
    };
    // The first and last beam sizes, the radius and the second-order element: both ends of the
    // range 36 to 43 are covered.
    const Choice choices[] = {{"rB_b1", 36}, {"rB_b6", 41}, {"rB_b7", 42}, {"rB_t2", 43}};
    for (const Choice &c : choices) {
        SCOPED_TRACE(c.radio);
        {
            TFitDlg dialog(nullptr, fit);
            Find<QRadioButton>(dialog, c.radio)->click();
            // The dialog is accepted and destroyed before the block is saved, so only what reached
            // the block can be carried over.
            Find<QPushButton>(dialog, "pbOk")->click();
        }
        ASSERT_EQ(fit->Constraint, c.constraint);
        auto *reopened = static_cast<BLOCK_Fit *>(MakeBlock(BLOCK::Fit, "FIT2", nullptr));
        // Emptied for each choice, so that the check below sees only the messages of this reload.
        gui.messages.clear();
        CarryBlockKeys(fit, reopened);
        EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
        EXPECT_EQ(reopened->Constraint, c.constraint);
        // The second-order code must survive for each choice, also when the constraint does not
        // use it.
        EXPECT_EQ(reopened->SecondOrderCode, fit->SecondOrderCode);
        delete reopened;
    }
}
