// The slits and acceptance dialog of a block and its angle converter: the
// sliders and edits of the slit edges and aperture limits, what the cuts
// mean for the momentum and the solid angle, the consistency checks of OK,
// Cancel and the keys, and the forms.
#include "support/chain_fixture.h"
#include "support/form_entries.h"
#include "support/url_recorder.h"

#include "app/gui_test_support.h"
#include "core/gui_services.h"
#include "dialogs/blocks/tacc_dlg.h"
#include "dialogs/blocks/tangle_dm_dlg.h"
#include "optics/block_dipole.h"
#include "optics/dipole_geometry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

// Drives the two dialogs through their named child widgets with clicks, key presses and setText,
// then reads the outcome from label texts and from the block's own fields. Slit edges and limits
// reach the block while the dialog is still open and are put back on Cancel; shapes and angular
// acceptances wait for OK. The tests therefore read the block at once in the first case and after
// closing in the second. A modal window holds up the call that opens it, so its handler is set up
// with WhenShown before the click or exec.
const double Pi = std::acos(-1.0);

// Finds a descendant by object name and class together, so a widget that changed its class fails
// like one that is gone. The failure is recorded without stopping the test, and the null pointer
// goes back to the caller.
template <class W = QWidget> W *Child(QObject &parent, const char *name)
{
    W *w = parent.findChild<W *>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Gives an empty string when the label is missing, so the comparison in the test fails with a
// readable message after the one from Child.
QString LabelText(QObject &dialog, const char *name)
{
    QLabel *label = Child<QLabel>(dialog, name);
    return label ? label->text() : QString();
}

// Types text into an edit and finishes it with Return, as the user does.
void Type(QObject &dialog, const char *edit, const QString &text)
{
    // The old text is removed first because keyClicks inserts at the cursor. Typing passes the
    // edit's validator and raises textEdited, which setText would not do, and Return raises
    // editingFinished.
    QLineEdit *e = Child<QLineEdit>(dialog, edit);
    e->selectAll();
    e->del();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// Sets a check box or radio button through a user's click.
void ClickTo(QObject &dialog, const char *button, bool checked)
{
    auto *b = Child<QAbstractButton>(dialog, button);
    // Clicking only on a difference matters for check boxes, where a click toggles: a box already
    // in the wanted state would otherwise flip. A radio button can be switched on this way, but in
    // an exclusive group a click doesn't switch it off.
    if (b->isChecked() != checked) b->click();
}

// Puts the interval into the "separately" mode with the cut in use. Show and UseApp keep their
// values, so a test that depends on them sets them itself. Call it before building the dialog,
// which takes its starting state from the block.
void SetInterval(SlitInterval &s, double lower, double upper, double minus, double plus)
{
    s.Symmetric = 0;
    s.LowerLimit = lower;
    s.UpperLimit = upper;
    s.MinusEdge = minus;
    s.PlusEdge = plus;
    s.Use = 1;
}

// A snapshot by value of one interval, taken before a dialog opens and compared after it closes.
// The doubles are compared exactly, because a restored interval has to hold the same numbers and
// not ones recomputed from slider positions or rounded edit texts.
struct IntervalValues
{
    int symmetric;
    int show, use, useApp;
    double lower, upper, minus, plus;
    explicit IntervalValues(const SlitInterval &s)
        : symmetric(s.Symmetric), show(s.Show), use(s.Use), useApp(s.UseApp), lower(s.LowerLimit),
          upper(s.UpperLimit), minus(s.MinusEdge), plus(s.PlusEdge)
    {
    }
    bool operator==(const IntervalValues &o) const
    {
        return symmetric == o.symmetric && show == o.show && use == o.use && useApp == o.useApp &&
               lower == o.lower && upper == o.upper && minus == o.minus && plus == o.plus;
    }
};

// A main window that records the refreshes asked of it and whether a slits
// dialog was still open then.
class RefreshWindow : public QMainWindow
{
    Q_OBJECT
public:
    int refreshes = 0;
    // Stays true once set, so one refresh with a dialog still on screen is enough to fail the
    // test.
    bool dialogOpenAtRefresh = false;
    // The test neither hands this window to the dialog nor connects the two, so the object name
    // and the slot name CmRefresh should stay as they are.
    RefreshWindow() { setObjectName("MainWindow"); }
public slots:
    void CmRefresh()
    {
        ++refreshes;
        // Looks for a visible dialog, not for an existing one: the test's dialog lives on the
        // stack and still exists, hidden, when the refresh arrives.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TAccDlg *>(w) && w->isVisible()) dialogOpenAtRefresh = true;
    }
};

} // namespace

// ---------------------------------------------------------------------------
// The angle converter

TEST(AngleConverter, ConvertsBothWaysAndHandsBackMrad)
{
    // The converter gets pointers to the caller's two angles in mrad, reads its starting values
    // from them and writes them back on OK.
    double h = 100, v = 100;
    TAngleDM_Dlg dialog(nullptr, &h, &v);
    EXPECT_EQ(dialog.windowTitle(), "mrad <--> degrees");
    // 0.1 rad = 5.7296 degrees, shown with three decimals less trailing zeros.
    EXPECT_EQ(Child<QLineEdit>(dialog, "edit_DM_DEGREES_H")->text(), "5.73");
    EXPECT_EQ(Child<QLineEdit>(dialog, "edit_DM_DEGREES_V")->text(), "5.73");
    // 1 degree = 17.453292519943 mrad: the edit shows three decimals, OK the full value.
    QLineEdit *degH = Child<QLineEdit>(dialog, "edit_DM_DEGREES_H");
    // Typing in the degrees edit recalculates the mrad edit at once, without Return. The other
    // plane is left alone.
    degH->clear();
    QTest::keyClicks(degH, "1");
    EXPECT_EQ(Child<QLineEdit>(dialog, "edit_DM_MRAD_H")->text(), "17.453");
    // A typed mrad value comes back as typed; an empty edit counts as 0.
    QLineEdit *mradV = Child<QLineEdit>(dialog, "edit_DM_MRAD_V");
    // Emptying the edit makes the partner show 0 at once. The 12.5 typed next must come back
    // exactly: a trip through the degrees shown, 0.716, would give about 12.497.
    mradV->clear();
    EXPECT_EQ(Child<QLineEdit>(dialog, "edit_DM_DEGREES_V")->text(), "0");
    QTest::keyClicks(mradV, "12.5");
    Child<QPushButton>(dialog, "pbOk")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The literal ends after twelve decimals and lies about 3e-13 from 1000 pi / 180.
    // EXPECT_DOUBLE_EQ allows four units in the last place, about 1.4e-14 here, so the converter's
    // factor has to be this rounded number; a factor computed from pi would fail.
    EXPECT_DOUBLE_EQ(h, 17.453292519943);
    EXPECT_EQ(v, 12.5);
}

TEST(AngleConverter, EmptyEditIsZeroAndNumbersBeyondTheRangeAreRefused)
{
    double h = 100, v = 30;
    TAngleDM_Dlg dialog(nullptr, &h, &v);
    // This edit stays empty, thus 0, up to the OK below. As h is still 100 at the end, a refusal
    // over the vertical angle also holds back the horizontal one: both are written or neither.
    Child<QLineEdit>(dialog, "edit_DM_MRAD_H")->clear();
    EXPECT_EQ(Child<QLineEdit>(dialog, "edit_DM_DEGREES_H")->text(), "0");
    // 2000 degrees may stand in the edit on the way to another number: OK names it.
    QLineEdit *degV = Child<QLineEdit>(dialog, "edit_DM_DEGREES_V");
    degV->clear();
    // 200 degrees are 200 * 17.453292519943 = 3490.6585 mrad, shown as 3490.659. The number was
    // typed in degrees, but the message names the mrad field, as that is the value checked.
    QTest::keyClicks(degV, "200");
    EXPECT_EQ(Child<QLineEdit>(dialog, "edit_DM_MRAD_V")->text(), "3490.659");
    QString message;
    // The handler must be in place before the click, because the click returns after the message
    // box has been closed. The text is copied inside the handler, while the box exists.
    gui_test::Answer answer = gui_test::WhenShown<QMessageBox>([&](QMessageBox *box) {
        message = box->text();
        box->accept();
    });
    Child<QPushButton>(dialog, "pbOk")->click();
    EXPECT_TRUE(message.contains("Vertical angle [mrad]")) << message.toStdString();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(h, 100);
    EXPECT_EQ(v, 30);
}

TEST(AngleConverter, CancelEscapeAndCloseLeaveTheCallersValues)
{
    // Three ways out that must all end as a rejection. QDialog turns both Escape and closing a
    // visible dialog into reject().
    const std::function<void(TAngleDM_Dlg &)> ways[] = {
        [](TAngleDM_Dlg &d) { Child<QPushButton>(d, "pbCancel")->click(); },
        [](TAngleDM_Dlg &d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](TAngleDM_Dlg &d) { d.close(); },
    };
    for (const auto &way : ways) {
        double h = 40, v = 50;
        TAngleDM_Dlg dialog(nullptr, &h, &v);
        // The dialog has to be visible first: on a hidden one the visibility check below would
        // pass without anything having happened. The result alone proves little, since a QDialog
        // starts with Rejected, which is 0.
        dialog.show();
        // Leaves a changed number in the edit, so that the unchanged h shows the edit was dropped
        // and not that there was nothing to write.
        QTest::keyClicks(Child<QLineEdit>(dialog, "edit_DM_MRAD_H"), "7");
        way(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(h, 40);
        EXPECT_EQ(v, 50);
    }
}

// ---------------------------------------------------------------------------
// The slits and acceptance dialog

using SlitsDialog = FactoryChainTest;

TEST_F(SlitsDialog, SlidersAndEdges)
{
    // One round: the interval the block starts with, one user action, and the interval expected in
    // the block right after it. The action may hold checks of its own on the state of the dialog.
    struct Case
    {
        const char *what;
        double lower, upper, minus, plus;
        std::function<void(TAccDlg &)> act;
        double expLower, expUpper, expMinus, expPlus;
    };
    // A slider value is a percentage of the limits' span: -20 in -100..100 gives (-20 + 100) / 200
    // = 40, and the inverted plus slider gives 100 - 60 = 40 for +20. Typing wins over the other
    // edge, so 30 pushes the plus edge to 31. A slider yields: 70 would mean 40 mm, but the plus
    // edge at 20 holds it at 19. A lower limit of 100 lifts the upper one to 101 and pulls both
    // edges to 100. "Conjointly" centres limits and edges on zero.
    const Case cases[] = {
        // 20 mm in -100..100 is 60 % of the way; the plus slider is inverted.
        {"edges +-20 in +-100", -100, 100, -20, 20,
         [](TAccDlg &d) {
             EXPECT_EQ(Child<QSlider>(d, "horizontalSlider_Slits_XM")->value(), 40);
             EXPECT_EQ(Child<QSlider>(d, "horizontalSlider_Slits_XP")->value(), 40);
             EXPECT_EQ(Child<QLineEdit>(d, "edit_slitLeft")->text(), "-20");
         },
         -100, 100, -20, 20},
        {"minus slider at its left end", -100, 100, -20, 20,
         [](TAccDlg &d) { Child<QSlider>(d, "horizontalSlider_Slits_XM")->setValue(0); }, -100, 100, -100,
         20},
        {"plus slider at its right end", -100, 100, -20, 20,
         [](TAccDlg &d) { Child<QSlider>(d, "horizontalSlider_Slits_XP")->setValue(0); }, -100, 100, -20,
         100},
        {"minus edge typed above the plus edge pushes it", -100, 100, -20, 20,
         [](TAccDlg &d) { Type(d, "edit_slitLeft", "30"); }, -100, 100, 30, 31},
        {"plus edge typed below the minus edge pushes it", -100, 100, -20, 20,
         [](TAccDlg &d) { Type(d, "edit_slitRight", "-50"); }, -100, 100, -51, -50},
        {"minus slider dragged past the plus edge stops 1 mm short", -100, 100, -20, 20,
         [](TAccDlg &d) { Child<QSlider>(d, "horizontalSlider_Slits_XM")->setValue(70); }, -100, 100, 19, 20},
        {"lower limit typed equal to the upper one", -100, 100, -20, 20,
         [](TAccDlg &d) { Type(d, "edit_appLeft", "100"); }, 100, 101, 100, 100},
        {"conjointly", -50, 100, 10, 30,
         [](TAccDlg &d) {
             Child<QRadioButton>(d, "rB_SlitsCon")->click();
             EXPECT_FALSE(Child<QLineEdit>(d, "edit_slitLeft")->isEnabled());
             EXPECT_EQ(Child<QLineEdit>(d, "edit_appLeft")->text(), "-100");
         },
         -100, 100, -10, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BLOCK *drift = MakeBlock(BLOCK::Drift, "D1", nullptr);
        // A reference into the block itself. The checks below run without OK, so they show that
        // edges and limits are written to the block as soon as they change.
        SlitInterval &x = drift->ApertureX.Slits;
        SetInterval(x, c.lower, c.upper, c.minus, c.plus);
        // Built after SetInterval because the constructor fills sliders and edits from the block.
        TAccDlg dialog(nullptr, drift);
        // Symmetric = 0 has to appear as "separately", or the two edges would not move
        // independently and the expected values would not apply. Hence an ASSERT, which ends the
        // test here.
        ASSERT_TRUE(Child<QRadioButton>(dialog, "rB_SlitsSep")->isChecked());
        c.act(dialog);
        EXPECT_EQ(x.LowerLimit, c.expLower);
        EXPECT_EQ(x.UpperLimit, c.expUpper);
        // The edits show what the block holds.
        EXPECT_EQ(Child<QLineEdit>(dialog, "edit_slitRight")->text(), QString::number(x.PlusEdge));
        EXPECT_EQ(Child<QLineEdit>(dialog, "edit_appRight")->text(), QString::number(x.UpperLimit));
        EXPECT_EQ(x.MinusEdge, c.expMinus);
        EXPECT_EQ(x.PlusEdge, c.expPlus);
        delete drift;
    }
}

namespace {
// The test chain: a 45 degree sector dipole of radius 3 m in Element mode as
// the first optical block, and a material block behind it.
struct DipoleChain
{
    // Typed as BLOCK_D since the tests reach its matrix elements and its dipole settings; matter
    // is used through the base class.
    BLOCK_D *dipole;
    BLOCK *matter;
};
DipoleChain MakeDipoleChain()
{
    // The downcast holds because the kind asked for is Dipole.
    auto *dipole = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D1", nullptr));
    dipole->Radius = 3;
    dipole->Angle = 45;
    dipole->SetConstructionMode(1);
    // Radius, angle and mode must be set before the matrix is calculated, as it is built from
    // them.
    dipole->CalcDipoleMatrix(0);
    BLOCK *matter = MakeBlock(BLOCK::Material, "M1", dipole);
    // Comes last, when both blocks stand in the chain, so that the dispersion seen at the material
    // block includes the dipole.
    RecalcBlockOptics();
    return {dipole, matter};
}
} // namespace

TEST_F(SlitsDialog, WhatTheCutsMean)
{
    // The dialog on the material block shows the dispersion collected up to the dipole in front of
    // it. Of the two planes only the horizontal one is bent, so the vertical dispersion is exactly
    // 0.
    const DipoleChain chain = MakeDipoleChain();
    SetInterval(chain.matter->ApertureX.Slits, -100, 100, -5, 5);
    {
        TAccDlg dialog(nullptr, chain.matter);
        // K. L. Brown, SLAC-75 (1982), sector magnet: (x|d) = rho (1 - cos theta)
        // = 3 m * 0.29289 = 0.8787 m per unit = 8.787 mm/%; (theta|d) = sin theta
        // = 0.70711 rad per unit = 7.071 mrad/%.
        EXPECT_NEAR(dialog.DispersionX(), 3000 * (1 - std::cos(Pi / 4)) / 100, 1e-6);
        EXPECT_NEAR(dialog.AngularDispersionX(), 1000 * std::sin(Pi / 4) / 100, 1e-6);
        EXPECT_EQ(dialog.DispersionY(), 0);
        EXPECT_EQ(LabelText(dialog, "label_SlitsDispX"), "8.79");
        EXPECT_EQ(LabelText(dialog, "label_SlitsDispAX"), "7.07");
        // Slits at +-5 mm pass 10 mm / 8.787 mm/% = 1.14 %.
        EXPECT_EQ(LabelText(dialog, "label_SlitsMom_X"), "1.14");
        // No vertical dispersion: the whole momentum range.
        EXPECT_EQ(LabelText(dialog, "label_SlitsMom_Y"), "100");
        // A cut not in use.
        ClickTo(dialog, "cB_Slits_HCalcul", false);
        EXPECT_EQ(LabelText(dialog, "label_SlitsMom_X"), "100");
        EXPECT_FALSE(Child<QCheckBox>(dialog, "cB_Slits_HShow")->isEnabled());
        // A material block has no shape of its angular acceptance of its own:
        // the transmission cuts it as a rectangle, shown and not to be changed.
        EXPECT_TRUE(Child<QRadioButton>(dialog, "rB_SlitsAngshapeRec")->isChecked());
        EXPECT_FALSE(Child<QGroupBox>(dialog, "gB_SlitsAngshape")->isEnabled());
        // setText is enough to recalculate the solid angle; no Return is needed. 39.97 is the
        // rectangular value for 100 mrad in both planes, where the ellipse would give 31.39.
        Child<QLineEdit>(dialog, "edit_ACC_AX")->setText("100");
        Child<QLineEdit>(dialog, "edit_ACC_AY")->setText("100");
        EXPECT_EQ(LabelText(dialog, "label_ACC_SA"), "39.97");
    }
    // Without an optical block before the block: no dispersion, 100 %.
    SetInterval(StripperBlock->ApertureX.Slits, -100, 100, -5, 5);
    {
        TAccDlg dialog(nullptr, StripperBlock);
        EXPECT_EQ(LabelText(dialog, "label_SlitsMom_X"), "100");
        EXPECT_EQ(LabelText(dialog, "label_SlitsDispX"), "0");
    }
    // A 1000 mm cut at 1 mm/%: the cap of 100; the magnitude of a negative
    // dispersion in every plane: (y|d) = -20 mm/% and +-5 mm give 0.5 %, and
    // (phi|d) = -4 mrad/% with +-10 mrad gives |2 * 10 / -4| = 5 %.
    chain.dipole->Maps.Cumulative(0, 5) = 1;
    chain.dipole->Maps.Cumulative(2, 5) = -20;
    chain.dipole->Maps.Cumulative(1, 5) = -4;
    chain.dipole->Maps.Cumulative(3, 5) = -4;
    // A span of 1000 mm at 1 mm/% comes to 1000 %, which is cut to 100. In y, 10 mm / 20 mm/% =
    // 0.5 %.
    SetInterval(chain.matter->ApertureX.Slits, -1000, 1000, -500, 500);
    SetInterval(chain.matter->ApertureY.Slits, -100, 100, -5, 5);
    chain.matter->ApertureX.Acceptance = 10;
    chain.matter->ApertureY.Acceptance = 10;
    // The angular cuts must be switched on here: when off, the labels read 100 whatever the
    // acceptance, as the last check of this block shows.
    chain.matter->ApertureX.AcceptanceOn = 1;
    chain.matter->ApertureY.AcceptanceOn = 1;
    {
        // A new dialog, so that it reads the planted elements and the new intervals when it is
        // built.
        TAccDlg dialog(nullptr, chain.matter);
        EXPECT_EQ(LabelText(dialog, "label_SlitsMom_X"), "100");
        EXPECT_EQ(LabelText(dialog, "label_SlitsMom_Y"), "0.5");
        EXPECT_EQ(LabelText(dialog, "label_SlitsMomAX"), "5");
        EXPECT_EQ(LabelText(dialog, "label_SlitsMomAY"), "5");
        // Angular acceptance not in use: "100".
        ClickTo(dialog, "cB_Slits_AYCalcul", false);
        EXPECT_EQ(LabelText(dialog, "label_SlitsMomAY"), "100");
    }
}

TEST_F(SlitsDialog, SolidAngleOfTheAngularAcceptance)
{
    const DipoleChain chain = MakeDipoleChain();
    // Half-widths of 100 mrad: the cone 2 pi (1 - cos 0.1) = 31.39 msr as an
    // ellipse, 4/pi times that (the rectangle around it) = 39.97 msr; from pi/4
    // on the elliptical value stands for both.
    struct Case
    {
        const char *acceptance;
        const char *shape;
        // The expected value in full precision, rounded to two decimals only when compared with
        // the label.
        double msr;
    } cases[] = {
        {"100", "rB_SlitsAngshapeEll", 2 * Pi * (1 - std::cos(0.1)) * 1000},
        {"100", "rB_SlitsAngshapeRec", 4 / Pi * 2 * Pi * (1 - std::cos(0.1)) * 1000},
        {"800", "rB_SlitsAngshapeEll", 2 * Pi * (1 - std::cos(0.8)) * 1000},
        {"800", "rB_SlitsAngshapeRec", 2 * Pi * (1 - std::cos(0.8)) * 1000},
    };
    // Ties the formulas of the table to numbers worked out by hand, so that a slip in the table
    // can't agree with the same slip in the dialog.
    EXPECT_NEAR(cases[0].msr, 31.39, 5e-3);
    EXPECT_NEAR(cases[1].msr, 39.97, 5e-3);
    // Opened on the dipole because its shape can be chosen; on the material block that group is
    // disabled. One dialog serves all rounds, so each round sets the shape and both edits.
    TAccDlg dialog(nullptr, chain.dipole);
    for (const Case &c : cases) {
        Child<QRadioButton>(dialog, c.shape)->click();
        Child<QLineEdit>(dialog, "edit_ACC_AX")->setText(c.acceptance);
        // After the first setText the label mixes the new horizontal angle with the old vertical
        // one, so it is read after both. At 800 mrad, above pi/4 = 0.785 rad, both shapes give
        // 1905.65 msr; with the factor 4/pi the rectangle would come to about 2426.
        Child<QLineEdit>(dialog, "edit_ACC_AY")->setText(c.acceptance);
        EXPECT_EQ(LabelText(dialog, "label_ACC_SA"), QString::number(c.msr, 'f', 2))
            << c.acceptance << c.shape;
    }
    // An edit emptied counts as 0: no solid angle.
    Child<QLineEdit>(dialog, "edit_ACC_AY")->clear();
    EXPECT_EQ(LabelText(dialog, "label_ACC_SA"), "0");
}

TEST_F(SlitsDialog, OkRefusesInconsistentEllipsesAndWritesNothing)
{
    const DipoleChain chain = MakeDipoleChain();
    // An action that leaves one frame elliptical with a single plane in use, and the title of the
    // message that must follow. The message text starts alike for all three, so the title tells
    // which check fired.
    struct Case
    {
        const char *title;
        std::function<void(TAccDlg &)> spoil;
    };
    const Case cases[] = {
        {"frame: Slits",
         [](TAccDlg &d) {
             ClickTo(d, "rB_SlitsCollimator", true);
             ClickTo(d, "cB_Slits_HCalcul", true);
             ClickTo(d, "cB_Slits_VCalcul", false);
         }},
        {"frame: Angular Acceptance",
         [](TAccDlg &d) {
             ClickTo(d, "rB_SlitsAngshapeEll", true);
             ClickTo(d, "cB_Slits_AXCalcul", true);
             ClickTo(d, "cB_Slits_AYCalcul", false);
         }},
        {"frame: Apertures",
         [](TAccDlg &d) {
             ClickTo(d, "rB_SlitsAppertureEll", true);
             ClickTo(d, "cB_Slits_AppertureHor_use", false);
             ClickTo(d, "cB_Slits_AppertureVer_use", true);
         }},
    };
    BLOCK_D *dipole = chain.dipole;
    for (const Case &c : cases) {
        // Starts each round with rectangles in all three frames. An ellipse left in another frame
        // could raise its own message first and hide the one under test.
        dipole->ApertureShape.SlitsShape = 0;
        dipole->ApertureShape.ApertureShape = 0;
        dipole->AcceptanceShape = 0;
        // Taken before the dialog exists, so that a change made by its constructor would show up
        // as well.
        const IntervalValues x0(dipole->ApertureX.Slits), y0(dipole->ApertureY.Slits);
        const uint8_t onX = dipole->ApertureX.AcceptanceOn, onY = dipole->ApertureY.AcceptanceOn;
        // The clicks on the shape buttons change the dialog alone. The block is compared while the
        // dialog is still open, before reject() could restore anything, so the checks show that
        // the refused OK wrote nothing.
        TAccDlg dialog(nullptr, dipole);
        QSignalSpy refresh(&dialog, &TAccDlg::sendRefresh);
        dialog.show();
        c.spoil(dialog);
        QString title, text;
        gui_test::Answer answer = gui_test::WhenShown<QMessageBox>([&](QMessageBox *box) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        Child<QPushButton>(dialog, "pbOk")->click();
        EXPECT_EQ(title, c.title);
        EXPECT_TRUE(text.startsWith("X and Y slits in the \"Elliptical\" mode")) << text.toStdString();
        EXPECT_TRUE(dialog.isVisible()) << c.title;
        EXPECT_EQ(refresh.count(), 0);
        EXPECT_EQ(dipole->ApertureShape.SlitsShape, 0);
        EXPECT_EQ(dipole->ApertureShape.ApertureShape, 0);
        EXPECT_EQ(dipole->AcceptanceShape, 0);
        EXPECT_TRUE(IntervalValues(dipole->ApertureX.Slits) == x0);
        EXPECT_TRUE(IntervalValues(dipole->ApertureY.Slits) == y0);
        EXPECT_EQ(dipole->ApertureX.AcceptanceOn, onX);
        EXPECT_EQ(dipole->ApertureY.AcceptanceOn, onY);
        // Closes the dialog that the refusal left open before the next round opens its own.
        dialog.reject();
    }
}

TEST_F(SlitsDialog, OkWritesTheBlockAndRefreshesAfterClosing)
{
    const DipoleChain chain = MakeDipoleChain();
    BLOCK_D *dipole = chain.dipole;
    // Both planes start in use, which the elliptical slits chosen below need to get past OK.
    SetInterval(dipole->ApertureX.Slits, -100, 100, -20, 20);
    SetInterval(dipole->ApertureY.Slits, -100, 100, -20, 20);
    dipole->ApertureX.Slits.Show = 1;
    dipole->ApertureY.Slits.Show = 1;
    RefreshWindow window;
    TAccDlg dialog(nullptr, dipole);
    // exec() returns after the dialog has closed, so the whole session is played inside this
    // handler. A single plane in use is allowed for the aperture and the angular acceptance
    // because both are rectangles here; with ellipses OK would refuse.
    gui_test::Answer answer = gui_test::WhenShown<TAccDlg>([](TAccDlg *d) {
        ClickTo(*d, "rB_SlitsCollimator", true);         // elliptical slits, both in use
        ClickTo(*d, "rB_SlitsAppertureRec", true);       // rectangular aperture,
        ClickTo(*d, "cB_Slits_AppertureVer_use", false); // one plane only
        ClickTo(*d, "rB_SlitsAngshapeRec", true);
        ClickTo(*d, "cB_Slits_AXCalcul", true);
        ClickTo(*d, "cB_Slits_AYCalcul", false);
        ClickTo(*d, "cB_Slits_VShow", false);
        Child<QLineEdit>(*d, "edit_ACC_AX")->setText("35.5");
        // Stored as 12 although the vertical acceptance is switched off: the angle and its switch
        // are written separately.
        Child<QLineEdit>(*d, "edit_ACC_AY")->setText("12");
        Type(*d, "edit_slitRight", "7");
        Child<QPushButton>(*d, "pbOk")->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(window.refreshes, 0); // queued: after the dialog has closed
    // Delivers the queued call. Calling the slot directly from OK would redraw the window while
    // the dialog still covers it, which both the zero before and the flag after would reveal.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.refreshes, 1);
    EXPECT_FALSE(window.dialogOpenAtRefresh);
    // 1 stands for the ellipse and 0 for the rectangle, in all three shape fields.
    EXPECT_EQ(dipole->ApertureShape.SlitsShape, 1);
    EXPECT_EQ(dipole->ApertureShape.ApertureShape, 0);
    EXPECT_EQ(dipole->AcceptanceShape, 0);
    EXPECT_EQ(dipole->ApertureX.Slits.UseApp, 1);
    EXPECT_EQ(dipole->ApertureY.Slits.UseApp, 0);
    EXPECT_EQ(dipole->ApertureX.AcceptanceOn, 1);
    EXPECT_EQ(dipole->ApertureY.AcceptanceOn, 0);
    EXPECT_EQ(dipole->ApertureX.Acceptance, 35.5);
    EXPECT_EQ(dipole->ApertureY.Acceptance, 12);
    EXPECT_EQ(dipole->ApertureX.Slits.Show, 1);
    // Hiding the vertical slit does not switch off its cut: show and use are separate as long as
    // the slit is in use.
    EXPECT_EQ(dipole->ApertureY.Slits.Show, 0);
    EXPECT_EQ(dipole->ApertureX.Slits.Use, 1);
    EXPECT_EQ(dipole->ApertureX.Slits.PlusEdge, 7);
    // The block keeps its own two intervals.
    EXPECT_EQ(dipole->ApertureShape.X, &dipole->ApertureX.Slits);
    EXPECT_EQ(dipole->ApertureShape.Y, &dipole->ApertureY.Slits);

    // A slit not in use is not drawn either.
    TAccDlg again(nullptr, dipole);
    ClickTo(again, "cB_Slits_HCalcul", false);
    // Back to rectangular slits, because the block now holds an ellipse and OK would refuse it
    // with the horizontal cut switched off. Show was 1 from the first dialog and must drop to 0
    // together with Use.
    ClickTo(again, "rB_SlitsRec", true);
    Child<QPushButton>(again, "pbOk")->click();
    EXPECT_EQ(dipole->ApertureX.Slits.Use, 0);
    EXPECT_EQ(dipole->ApertureX.Slits.Show, 0);
}

TEST_F(SlitsDialog, CancelEscapeAndCloseRestoreTheIntervalsKeypadEnterIsOk)
{
    BLOCK *drift = MakeBlock(BLOCK::Drift, "D1", nullptr);
    SetInterval(drift->ApertureX.Slits, -60, 80, -20, 30);
    SetInterval(drift->ApertureY.Slits, -40, 40, -10, 10);
    // Puts the vertical plane into the "conjointly" mode, so that restoring is tried from both
    // modes; the click on rB_SlitsCon below changes the mode of the horizontal one.
    drift->ApertureY.Slits.Symmetric = 1;
    const IntervalValues x0(drift->ApertureX.Slits), y0(drift->ApertureY.Slits);
    const std::function<void(TAccDlg &)> ways[] = {
        [](TAccDlg &d) { Child<QPushButton>(d, "pbCancel")->click(); },
        [](TAccDlg &d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](TAccDlg &d) { d.close(); },
    };
    // The same block serves all three rounds, so a value not restored in one round would also
    // spoil the start of the next.
    for (const auto &way : ways) {
        TAccDlg dialog(nullptr, drift);
        QSignalSpy refresh(&dialog, &TAccDlg::sendRefresh);
        dialog.show();
        Type(dialog, "edit_slitLeft", "-55");
        Type(dialog, "edit_appTop", "90");
        Child<QSlider>(dialog, "verticalSlider_Slits_YP")->setValue(5);
        ClickTo(dialog, "rB_SlitsCon", true);
        // Shows that the block really changed while the dialog was open. Without this the
        // comparison with the snapshots would also pass for a dialog that had written nothing.
        ASSERT_NE(drift->ApertureX.Slits.MinusEdge, x0.minus);
        // Return finishes an edit and does not end the dialog.
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        way(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(refresh.count(), 0);
        EXPECT_TRUE(IntervalValues(drift->ApertureX.Slits) == x0);
        EXPECT_TRUE(IntervalValues(drift->ApertureY.Slits) == y0);
    }
    TAccDlg dialog(nullptr, drift);
    QSignalSpy refresh(&dialog, &TAccDlg::sendRefresh);
    dialog.show();
    Type(dialog, "edit_slitRight", "44");
    // Enter on the keypad accepts, unlike Return above. The signal is counted immediately, since
    // the spy records it when it is sent; what is queued is the main window's reaction to it.
    QTest::keyClick(&dialog, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(refresh.count(), 1);
    // The edge typed before OK stays in the block: accepting skips the restoring that the three
    // ways above perform.
    EXPECT_EQ(drift->ApertureX.Slits.PlusEdge, 44);
}

TEST_F(SlitsDialog, AcceptanceBeyondTheRangeIsNamed)
{
    BLOCK *drift = MakeBlock(BLOCK::Drift, "D1", nullptr);
    drift->ApertureX.Acceptance = 30;
    TAccDlg dialog(nullptr, drift);
    dialog.show();
    ClickTo(dialog, "cB_Slits_AXCalcul", true);
    QLineEdit *ax = Child<QLineEdit>(dialog, "edit_ACC_AX");
    ax->clear();
    // The validator lets 5000 stand on the way to, say, 500.0: the value stays.
    QTest::keyClicks(ax, "5000");
    EXPECT_EQ(ax->text(), "5000");
    QString message;
    gui_test::Answer answer = gui_test::WhenShown<QMessageBox>([&](QMessageBox *box) {
        message = box->text();
        box->accept();
    });
    Child<QPushButton>(dialog, "pbOk")->click();
    EXPECT_TRUE(message.contains("Horizontal acceptance")) << message.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    // Neither the number nor the tick of its check box has reached the block, so the refused OK
    // did not write half of the pair.
    EXPECT_EQ(drift->ApertureX.Acceptance, 30);
    EXPECT_EQ(drift->ApertureX.AcceptanceOn, 0);
}

TEST_F(SlitsDialog, ConverterHandsItsAnglesToTheDialog)
{
    BLOCK *drift = MakeBlock(BLOCK::Drift, "D1", nullptr);
    drift->ApertureX.Acceptance = 100;
    drift->ApertureY.Acceptance = 50;
    TAccDlg dialog(nullptr, drift);
    // Rejected: nothing changes.
    {
        // The extra braces end the first handler's scope before the second one is set up for the
        // same dialog class. The click on the button returns once the converter has closed.
        gui_test::Answer answer = gui_test::WhenShown<TAngleDM_Dlg>([](TAngleDM_Dlg *c) {
            Child<QLineEdit>(*c, "edit_DM_DEGREES_V")->setText("3");
            c->reject();
        });
        Child<QPushButton>(dialog, "pB_SlitsDegMrad")->click();
    }
    EXPECT_EQ(Child<QLineEdit>(dialog, "edit_ACC_AY")->text(), "50");
    // Accepted: 1 degree = 17.453 mrad shown, and the full value kept; the
    // drift's acceptance is an ellipse.
    {
        gui_test::Answer answer = gui_test::WhenShown<TAngleDM_Dlg>([](TAngleDM_Dlg *c) {
            // The converter starts from the angles that stand in the dialog. The horizontal one is
            // left alone and has to come back as exactly 100.
            EXPECT_EQ(Child<QLineEdit>(*c, "edit_DM_MRAD_H")->text(), "100");
            Child<QLineEdit>(*c, "edit_DM_DEGREES_V")->setText("1");
            Child<QPushButton>(*c, "pbOk")->click();
        });
        Child<QPushButton>(dialog, "pB_SlitsDegMrad")->click();
    }
    // The edit shows two decimals, but the dialog keeps the full number beside the text. Reading
    // the edit back on OK would store 17.45; the solid angle and the stored acceptance both need
    // 17.453292519943.
    EXPECT_EQ(Child<QLineEdit>(dialog, "edit_ACC_AY")->text(), "17.45");
    EXPECT_EQ(LabelText(dialog, "label_ACC_SA"),
              QString::number(SolidAngleFromHalfAngles(100, 17.453292519943), 'f', 2));
    Child<QPushButton>(dialog, "pbOk")->click();
    EXPECT_EQ(drift->ApertureX.Acceptance, 100);
    EXPECT_DOUBLE_EQ(drift->ApertureY.Acceptance, 17.453292519943);
}

TEST_F(SlitsDialog, BlocksWithoutAperturesEndAtOnce)
{
    for (int kind : {BLOCK::Rotate, BLOCK::Shift, BLOCK::Delay, BLOCK::Fit}) {
        BLOCK *block = MakeBlock(kind, nullptr, nullptr);
        const IntervalValues x0(block->ApertureX.Slits);
        TAccDlg dialog(nullptr, block);
        EXPECT_TRUE(dialog.EndsAtOnce());
        // No handler is set up to close the dialog, so exec() has to return by itself; a dialog
        // that really opened would hold up the test. The snapshot shows that ending at once leaves
        // the interval unchanged.
        EXPECT_EQ(dialog.exec(), QDialog::Rejected) << kind;
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(IntervalValues(block->ApertureX.Slits) == x0);
        delete block;
    }
}

TEST_F(SlitsDialog, HelpButtonsOpenTheirDocuments)
{
    // Must exist before the clicks to record them.
    UrlRecorder urls;
    BLOCK *drift = MakeBlock(BLOCK::Drift, "D1", nullptr);
    TAccDlg dialog(nullptr, drift);
    Child<QPushButton>(dialog, "pbHelp")->click();
    Child<QPushButton>(dialog, "pBHelpLocal")->click();
    // An ASSERT, because the two lines below index the list. The addresses are compared by their
    // ending, so the base they are built on may differ.
    ASSERT_EQ(urls.opened.size(), 2);
    EXPECT_TRUE(urls.opened[0].endsWith("9_2/9_2_85/9_2_91_slits.pdf")) << urls.opened[0].toStdString();
    EXPECT_TRUE(urls.opened[1].endsWith("9_2/9_2_85/9_2_96_slits_analysis.pdf"))
        << urls.opened[1].toStdString();
}

// ---------------------------------------------------------------------------
// The forms: every object of the tables, with its kind and text, once.

TEST_F(SlitsDialog, FormsHoldTheirObjectsOnce)
{
    using Entry = FormEntry;
    // Each row holds the object name, the Qt class and the text. Layouts, edits and result labels
    // have nullptr as they carry no fixed text.
    const Entry converter[] = {
        {"gridLayout", "QGridLayout", nullptr},
        {"label", "QLabel", "Horizontal"},
        {"label_2", "QLabel", "Vertical"},
        {"label_3", "QLabel", "mrad"},
        {"label_4", "QLabel", "degrees"},
        {"edit_DM_MRAD_H", "QLineEdit", nullptr},
        {"edit_DM_MRAD_V", "QLineEdit", nullptr},
        {"edit_DM_DEGREES_H", "QLineEdit", nullptr},
        {"edit_DM_DEGREES_V", "QLineEdit", nullptr},
        {"pbOk", "QPushButton", "OK"},
        {"pbCancel", "QPushButton", "Cancel"},
    };
    // Spaces at the start of a text and line breaks within it are part of what the form holds. The
    // title of gB_ACC_Slits depends on the block's name, so its row has nullptr and the title is
    // checked separately below. Names such as "label" also occur in the converter, which is a
    // dialog of its own.
    const Entry slits[] = {
        {"horizontalLayout_5", "QHBoxLayout", nullptr},
        {"verticalLayout_2", "QVBoxLayout", nullptr},
        {"gB_Slits1", "QGroupBox", "ANGULAR ACCEPTANCE"},
        {"gridLayout_9", "QGridLayout", nullptr},
        {"gB_SlitsAngshape", "QGroupBox", "Shape"},
        {"rB_SlitsAngshapeRec", "QRadioButton", "Rectangle"},
        {"rB_SlitsAngshapeEll", "QRadioButton", "Ellipse"},
        {"pBHelpLocal", "QPushButton", ""},
        {"gridLayout_7", "QGridLayout", nullptr},
        {"pB_SlitsDegMrad", "QPushButton", "mrad <-> deg"},
        {"label_Slits_2", "QLabel", "<html><head/><body><p>Horizontal &plusmn;</p></body></html>"},
        {"edit_ACC_AX", "QLineEdit", nullptr},
        {"label_Slits_4", "QLabel", "mrad"},
        {"label_Slits_3", "QLabel", "<html><head/><body><p>Vertical &plusmn;</p></body></html>"},
        {"edit_ACC_AY", "QLineEdit", nullptr},
        {"label_Slits_5", "QLabel", "mrad"},
        {"label_Slits_6", "QLabel", "Solid angle"},
        {"label_ACC_SA", "QLabel", nullptr},
        {"label_Slits_7", "QLabel", "msr"},
        {"gB_Slist_Hplane", "QGroupBox", "Horizontal plane"},
        {"gridLayout_8", "QGridLayout", nullptr},
        {"cB_Slits_AXCalcul", "QCheckBox", "Use in Calculations"},
        {"label_Slits_9", "QLabel", "dispersion [mrad/%]"},
        {"label_SlitsDispAX", "QLabel", nullptr},
        {"label_Slits_10", "QLabel", "x'- momentum[%]\n(accept./disp)"},
        {"label_SlitsMomAX", "QLabel", nullptr},
        {"gB_Slist_Vplane", "QGroupBox", "Vertical plane"},
        {"gridLayout_19", "QGridLayout", nullptr},
        {"cB_Slits_AYCalcul", "QCheckBox", "Use in Calculations"},
        {"label_Slits_13", "QLabel", "dispersion [mrad/%]"},
        {"label_SlitsDispAY", "QLabel", nullptr},
        {"label_Slits_14", "QLabel", "y'- momentum[%]\n(accept./disp)"},
        {"label_SlitsMomAY", "QLabel", nullptr},
        {"gridLayout_28", "QGridLayout", nullptr},
        {"pbOk", "QPushButton", " OK"},
        {"pbCancel", "QPushButton", " Cancel"},
        {"gB_ACC_Slits", "QGroupBox", nullptr},
        {"gridLayout_10", "QGridLayout", nullptr},
        {"gB_Horizontal", "QGroupBox", "Horizontal"},
        {"gridLayout_11", "QGridLayout", nullptr},
        {"gB_ACC_App", "QGroupBox", "APERTURES"},
        {"gridLayout_23", "QGridLayout", nullptr},
        {"gB_SlitsApperture", "QGroupBox", "Shape (see*)"},
        {"rB_SlitsAppertureRec", "QRadioButton", "Rectangle"},
        {"rB_SlitsAppertureEll", "QRadioButton", "Ellipse"},
        {"gB_ACC_App_use", "QGroupBox", "Use in Calculations"},
        {"cB_Slits_AppertureHor_use", "QCheckBox", "Horizontal"},
        {"cB_Slits_AppertureVer_use", "QCheckBox", "Vertical"},
        {"gB_note", "QGroupBox", "*"},
        {"label", "QLabel", "Only the Monte Carlo\nmode uses \"Ellipse\"\nshape and aperture\nsettings."},
        {"label_2", "QLabel", "\"Distribution\" method\nuses only\"Rectangle\" \nshape slits."},
        {"gB_Slits", "QGroupBox", "SLITS"},
        {"verticalLayout_5", "QVBoxLayout", nullptr},
        {"gB_Vertical", "QGroupBox", "Vertical"},
        {"verticalLayout", "QVBoxLayout", nullptr},
        {"label_15", "QLabel", "Top limit"},
        {"edit_appTop", "QLineEdit", nullptr},
        {"label_16", "QLabel", "Top slit"},
        {"edit_slitTop", "QLineEdit", nullptr},
        {"horizontalLayout", "QHBoxLayout", nullptr},
        {"verticalSlider_Slits_YM", "QSlider", nullptr},
        {"verticalSlider_Slits_YP", "QSlider", nullptr},
        {"label_18", "QLabel", "Bottom slit"},
        {"edit_slitBottom", "QLineEdit", nullptr},
        {"label_17", "QLabel", "Bottom limit"},
        {"edit_appBottom", "QLineEdit", nullptr},
        {"gB_Hplane", "QGroupBox", "Horizontal plane"},
        {"gridLayout_14", "QGridLayout", nullptr},
        {"label_3", "QLabel", "dispersion (mm%)"},
        {"label_SlitsDispX", "QLabel", nullptr},
        {"label_4", "QLabel", "x - momentum (%) \n (slit / dispersion)"},
        {"label_5", "QLabel", "total"},
        {"label_SlitsMom_X", "QLabel", nullptr},
        {"gB_Vplane", "QGroupBox", "Vertical plane"},
        {"gridLayout_16", "QGridLayout", nullptr},
        {"label_6", "QLabel", "dispersion (mm%)"},
        {"label_SlitsDispY", "QLabel", nullptr},
        {"label_7", "QLabel", "y - momentum (%) \n (slit / dispersion)"},
        {"label_8", "QLabel", "total"},
        {"label_SlitsMom_Y", "QLabel", nullptr},
        {"pbHelp", "QPushButton", "  Help"},
        {"label_12", "QLabel", "Left limit\n(aperture)"},
        {"label_10", "QLabel", "Left slit<br><small><i>mm</i></small>"},
        {"horizontalSlider_Slits_XP", "QSlider", nullptr},
        {"label_13", "QLabel", "Right slit<br><small><i>mm</i></small>"},
        {"label_14", "QLabel", "Right limit\n(aperture)"},
        {"edit_appLeft", "QLineEdit", nullptr},
        {"edit_slitLeft", "QLineEdit", nullptr},
        {"horizontalSlider_Slits_XM", "QSlider", nullptr},
        {"edit_slitRight", "QLineEdit", nullptr},
        {"edit_appRight", "QLineEdit", nullptr},
        {"gB_SlitsShape", "QGroupBox", "Slits shape (see*)"},
        {"gridLayout", "QGridLayout", nullptr},
        {"rB_SlitsRec", "QRadioButton", "Rectangle"},
        {"rB_SlitsCollimator", "QRadioButton", "Ellipse"},
        {"gB_Slits_HS", "QGroupBox", "Horizontal Slit"},
        {"gB_Set", "QGroupBox", ""},
        {"rB_SlitsCon", "QRadioButton", "conjointly"},
        {"rB_SlitsSep", "QRadioButton", "separately"},
        {"groupBox", "QGroupBox", ""},
        {"cB_Slits_HCalcul", "QCheckBox", "Use in Calculations"},
        {"cB_Slits_HShow", "QCheckBox", "Show in schematics"},
        {"gB_Slits_VS", "QGroupBox", "Vertical Slit"},
        {"gB_Set_2", "QGroupBox", ""},
        {"rB_SlitsCon_V", "QRadioButton", "conjointly"},
        {"rB_SlitsSep_V", "QRadioButton", "separately"},
        {"groupBox_2", "QGroupBox", ""},
        {"cB_Slits_VCalcul", "QCheckBox", "Use in Calculations"},
        {"cB_Slits_VShow", "QCheckBox", "Show in schematics"},
    };
    double h = 1, v = 2;
    TAngleDM_Dlg angles(nullptr, &h, &v);
    CheckFormEntries(angles, converter);
    BLOCK *drift = MakeBlock(BLOCK::Drift, "D1", nullptr);
    TAccDlg dialog(nullptr, drift);
    CheckFormEntries(dialog, slits);
    EXPECT_EQ(dialog.windowTitle(), "D1");
    EXPECT_EQ(Child<QGroupBox>(dialog, "gB_ACC_Slits")->title(),
              "\"D1\" block : Apertures (throughout), Slits");
    // The plus sliders count from the upper limit downwards. SlidersAndEdges relies on this when
    // it expects 0 to mean the right end, and on the maximum of 100 that makes a slider value a
    // percentage.
    EXPECT_TRUE(Child<QSlider>(dialog, "horizontalSlider_Slits_XP")->invertedAppearance());
    EXPECT_FALSE(Child<QSlider>(dialog, "horizontalSlider_Slits_XM")->invertedAppearance());
    EXPECT_TRUE(Child<QSlider>(dialog, "verticalSlider_Slits_YP")->invertedAppearance());
    EXPECT_EQ(Child<QSlider>(dialog, "verticalSlider_Slits_YM")->maximum(), 100);
}

#include "test_tacc_dlg.moc"
