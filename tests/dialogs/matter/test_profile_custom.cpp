// The custom-shape degrader dialog on the start-up chain (D1 with slits, the
// wedge at its dispersive focus, D2 with the focal-plane slit): opening, the
// polynomial mode against hand values, the calculation with its plot, the
// skip question, a cancelled run, the polynomial fit, the current profile
// with its files, and what OK and Cancel hand to the wedge.
#include "tests/dialogs/matter/profile_chain_fixture.h"

#include "core/distributions/distribution.h"
#include "core/distributions/text_tokens.h"
#include "dialogs/matter/tprofile_custom_dlg.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "tests/app/gui_test_support.h"
#include "tests/support/url_recorder.h"
#include "transmission/custom_shape.h"
#include "widgets/list_windows.h"
#include "widgets/tmygauge.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using gui_test::WhenShown;

// Looks a widget up by the object name given in the dialog's form. A function that returns a value
// cannot use ASSERT_NE, so a missing name records a failure with that name and null still goes
// back to the caller. The names in these tests must therefore match the dialog's exactly.
template <class T> T *Child(QWidget *dialog, const char *name)
{
    T *w = dialog->findChild<T *>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Builds the cell's object name from the power k, 0 to 4, so a loop can walk over all
// coefficients. Unlike Child it reports nothing for an unknown k and just returns null.
QLineEdit *Coef(QWidget *dialog, int k)
{
    return dialog->findChild<QLineEdit *>(QString("edit_customp_a%1_ed").arg(k));
}

// Messages recorded; the skip question answered Yes.
struct SkipAnswer : MessageRecorder
{
    // Each question is kept as title and text joined by a bar, so a test can check how often it
    // was asked as well as its exact wording.
    QStringList asked;
    // Ignores the flag and the default answer, so the outcome never depends on which button the
    // dialog proposes.
    QuestionAnswer AskQuestion(const QString &title, const QString &text, bool, QuestionAnswer) override
    {
        asked << title + "|" + text;
        return QuestionAnswer::Yes;
    }
};

// Common ground for the dialog tests. The dialog edits a record made from the wedge, and the tests
// compare three states: the dialog's own fields, its working and current profiles, and the wedge,
// which takes over the polynomial and the profile only on OK.
class CustomDialogTest : public ProfileChainTest
{
protected:
    void SetUp() override
    {
        ProfileChainTest::SetUp();
        // A global count of intervals, not of points: curves run from index 0 to 64 inclusive. On
        // the 300 mm plate one step is 300 / 64 = 4.6875 mm. It has to be set before the
        // calculation that builds the curves.
        NPwedge = 64;
        wedge->ProfilePurpose = 2;
    }
    // The dialog gets a bare pointer to the record, so the record must outlive it. A second call
    // replaces the record, which is why a test that opens several dialogs gives each one its own
    // scope and lets it die before the next call.
    std::unique_ptr<TProfileCustomDlg> Open()
    {
        record = std::make_unique<BLOCK_Wedge_Dlg>(wedge);
        return std::make_unique<TProfileCustomDlg>(nullptr, record.get());
    }
    // Polynomial mode with a1 and a2 typed, order 2.
    static void Polynomial(TProfileCustomDlg &dialog, const char *a1, const char *a2)
    {
        // The mode is chosen before the coefficients are typed, because a1 to a4 are read-only in
        // the other modes. Index 2 is the "Polynomial" entry.
        Child<QComboBox>(&dialog, "cmb_Curved")->setCurrentIndex(2);
        // The list starts at order 1, so index 1 means order 2.
        Child<QComboBox>(&dialog, "cmb_CustomPolynomOrder")->setCurrentIndex(1);
        Coef(&dialog, 1)->setText(a1);
        Coef(&dialog, 2)->setText(a2);
    }
    // mm of the wedge along the path.
    double T0() const { return wedge->material->Thickness(6); }
    // Owned by the fixture and not by the test body, so it is still there when the dialog, a local
    // of the test, is destroyed.
    std::unique_ptr<BLOCK_Wedge_Dlg> record;
};

TEST_F(CustomDialogTest, ItOpensOnTheWedgeWithTheCentralThicknessAsA0)
{
    wedge->Polynom.order = 3;
    wedge->Polynom.coef[0] = 99; // a0 always starts as the wedge's thickness
    // A coefficient other than a0 must come through from the wedge unchanged; it is checked
    // further down against exactly this value.
    wedge->Polynom.coef[2] = 1e-4;
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Custom Shape degrader in dispersive focal plane");
    EXPECT_EQ(dialog->customMode, 0); // "user" (2) opens as achromatic
    QComboBox *modes = Child<QComboBox>(dialog.get(), "cmb_Curved");
    EXPECT_EQ(modes->count(), 3);
    EXPECT_EQ(modes->itemText(2), "Polynomial");
    EXPECT_DOUBLE_EQ(dialog->polynom.coef[0], T0());
    // The cell shows a rounded text with four decimals, while the field checked just above holds
    // the full value. The two are compared separately for that reason.
    EXPECT_EQ(Coef(dialog.get(), 0)->text(), numberZero(T0(), 'e', 4));
    EXPECT_TRUE(Coef(dialog.get(), 0)->isReadOnly());
    EXPECT_EQ(dialog->polynom.coef[2], 1e-4);
    EXPECT_EQ(Child<QComboBox>(dialog.get(), "cmb_CustomPolynomOrder")->currentText(), "3");
    EXPECT_EQ(Child<QComboBox>(dialog.get(), "cmb_CustomPolynomOrder")->count(), 4);
    // The fit window: D1's +-10 mm slits shrunk by a tenth of their width.
    EXPECT_DOUBLE_EQ(dialog->fitLeft, -8);
    EXPECT_DOUBLE_EQ(dialog->fitRight, 8);
    // The dialog has not been shown, so isVisible would be false for every child. isVisibleTo asks
    // whether the widget would appear once its dialog does.
    EXPECT_FALSE(Child<QLineEdit>(dialog.get(), "edit_angle_Fixed")->isVisibleTo(dialog.get()));
    EXPECT_FALSE(Child<QPushButton>(dialog.get(), "pB_custompFit")->isEnabled());
    EXPECT_TRUE(Coef(dialog.get(), 2)->isReadOnly()); // only the polynomial mode edits a1..a4
    // Each coefficient cell takes -1e9 .. 1e9 with four decimals.
    for (int k = 0; k < 5; ++k) {
        const auto *numbers = qobject_cast<const QDoubleValidator *>(Coef(dialog.get(), k)->validator());
        ASSERT_NE(numbers, nullptr) << k;
        EXPECT_EQ(numbers->bottom(), -1e9) << k;
        EXPECT_EQ(numbers->top(), 1e9) << k;
        EXPECT_EQ(numbers->decimals(), 4) << k;
    }
    EXPECT_EQ(Child<QLabel>(dialog.get(), "label_curved_profile_attach")->text(), "no current profile!");
    // Has to exist before the click, so that the help link is recorded and can be compared.
    UrlRecorder urls;
    Child<QPushButton>(dialog.get(), "pbHelp")->click();
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].endsWith("/8_5/8_5_028_CustomShapeDegrader.pdf")) << urls.opened[0].toStdString();
}

TEST_F(CustomDialogTest, OrderTwoHidesTheUpperRowsAndTheShapeFollowsThePolynomial)
{
    SkipAnswer skip; // only the shape is checked here
    auto dialog = Open();
    // isVisible is true only for children of a window that is itself shown, so the row checks
    // below need a real show.
    dialog->show();
    Polynomial(*dialog, "0.01", "1e-5");
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(Coef(dialog.get(), k)->isVisible(), k <= 2) << k;
        EXPECT_EQ(dialog->findChild<QLabel *>(QString("label_customp_a%1_mm").arg(k))->isVisible(), k <= 2) << k;
    }
    // Rows above the chosen order are not merely hidden: value and text are both set to 0, so an
    // old a3 or a4 cannot bend the curve unseen.
    for (int k : {3, 4}) {
        EXPECT_EQ(dialog->polynom.coef[k], 0) << k;
        EXPECT_EQ(Coef(dialog.get(), k)->text(), "0") << k;
    }
    EXPECT_FALSE(Coef(dialog.get(), 1)->isReadOnly());
    Child<QPushButton>(dialog.get(), "pb_calcCurve")->click();
    EXPECT_EQ(skip.asked.size(), 1);
    // t(x) = T0 + 0.01 x + 1e-5 x^2 mm on -150 .. 150 mm, 64 intervals; its
    // least value at the left end; the foil lies flat there.
    const DegraderProfile &p = *dialog->workProfile;
    const distribution &T = *p.Thickness;
    ASSERT_EQ(T.n, 64);
    // The polynomial is in mm and the profile stores micrometres, hence the factor 1000.
    auto hand = [&](double x) { return 1000 * (T0() + 0.01 * x + 1e-5 * x * x); };
    // The slope 0.01 + 2e-5 x is still 0.007 at x = -150 and grows to the right, so the left end
    // is the minimum: T0 - 1.5 + 0.225 = T0 - 1.275 mm.
    const double tmin = hand(-150);
    double height = 0, previous = 0;
    for (int i = 0; i <= T.n; ++i) {
        const double x = -150 + i * 300.0 / 64;
        EXPECT_NEAR(T.values[i], hand(x), 1e-9) << x;
        // A foil of constant thickness tmin, tilted by an angle, presents tmin / cos(angle) to the
        // beam. With t / tmin = 1 / cos, the tangent is sqrt((t / tmin)^2 - 1), which is 0 at the
        // thinnest point.
        const double tangent = std::sqrt(std::pow(hand(x) / tmin, 2) - 1);
        EXPECT_NEAR(p.Tangent->values[i], tangent, 1e-9) << x;
        // Height is the running trapezoid integral of the tangent over x, in mm. The first point
        // has no interval before it and stays at 0.
        if (i > 0) height += (previous + tangent) / 2 * (300.0 / 64);
        EXPECT_NEAR(p.Height->values[i], height, 1e-9) << x;
        previous = tangent;
    }
    EXPECT_EQ(p.Height->values[0], 0);
    EXPECT_TRUE(dialog->ProfilePlot() != nullptr);
    // The plot is a window of its own, so it is closed before the next calculation opens another.
    if (TGraph *graph = dialog->ProfilePlot()) graph->close();

    // a1 = 0.05: 3.7 - 7.5 + 0.225 mm at the left end is stored as 0, with the box.
    Coef(dialog.get(), 1)->setText("0.05");
    Child<QPushButton>(dialog.get(), "pb_calcCurve")->click();
    // The filter picks out this one message by its text, so other recorded messages do not disturb
    // the count.
    EXPECT_EQ(skip.titled
                  .filter("Polynom shape calculation|The shape has been changed! \ndue to negative thickness")
                  .size(),
              1);
    EXPECT_EQ(dialog->workProfile->Thickness->values[0], 0);
    EXPECT_EQ(dialog->workProfile->Tangent->values[0], 0);
    // The helper still uses a1 = 0.01, so the difference to 0.05 is added by hand: 0.04 * 150 = 6
    // mm, or 6000 micrometres. Only the negative part of the curve is cut; the right end follows
    // the polynomial.
    EXPECT_NEAR(dialog->workProfile->Thickness->values[64], hand(150) + 1000 * 0.04 * 150, 1e-9);
    // A coefficient out of its range is named and keeps its value.
    Coef(dialog.get(), 1)->setText("5e9");
    dialog->CmCalc();
    EXPECT_EQ(skip.messages.filter("a1|\"5e9\" is not a number").size(), 1);
    // 5e9 lies above the upper limit of 1e9, so the field still holds the 0.05 of the run before.
    EXPECT_EQ(dialog->polynom.coef[1], 0.05);
    if (TGraph *graph = dialog->ProfilePlot()) graph->close();
}

TEST_F(CustomDialogTest, TheMonochromaticShapeIsPlottedInFivePanels)
{
    // No SkipAnswer here: the fixture's own recorder is in force, and the test expects it to stay
    // empty through the whole run.
    auto dialog = Open();
    Child<QComboBox>(dialog.get(), "cmb_Curved")->setCurrentIndex(1);
    EXPECT_TRUE(Child<QPushButton>(dialog.get(), "pb_calcCurve")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(dialog.get(), "pb_Current")->isEnabled());
    // Remembered before the run and compared after it, since a calculation must leave the wedge's
    // slits as it found them.
    const double slit = wedge->ApertureX.Slits.PlusEdge;
    Child<QPushButton>(dialog.get(), "pb_calcCurve")->click();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("\n").toStdString();
    EXPECT_TRUE(messages.titled.isEmpty()) << messages.titled.join("\n").toStdString();
    const CustomShapeRun *run = dialog->Results();
    ASSERT_NE(run, nullptr);
    // The reference position, energy and angle used as markers below belong to the central ray, so
    // there is no point in going on if it was lost.
    ASSERT_TRUE(run->centreTransmitted);
    EXPECT_EQ(wedge->ApertureX.Slits.PlusEdge, slit);
    // The searched angle and the closed formula are two separate estimates, so they need only
    // agree within 10 percent.
    EXPECT_NEAR(dialog->profileAngle, record->monochromaticFormula, 0.1 * record->monochromaticFormula);
    EXPECT_EQ(Child<QLabel>(dialog.get(), "label_angle_Curr")->text(), numberZero(dialog->profileAngle, 'f', 4));
    EXPECT_TRUE(Child<QPushButton>(dialog.get(), "pb_Current")->isEnabled());
    // The run swaps the two buttons: before it only calculating was possible, after it the result
    // can be made current and calculating again is off.
    EXPECT_FALSE(Child<QPushButton>(dialog.get(), "pb_calcCurve")->isEnabled());
    // The rebuilt profile is the searched thickness in micrometres.
    const distribution &t = *run->results[CustomShapeRun::ThicknessMm];
    // Both ends and the centre are sampled. The maximum with 0 mirrors the rule that a negative
    // thickness is stored as 0.
    for (int i : {0, run->zeroIndex, t.n})
        EXPECT_NEAR(dialog->workProfile->Thickness->values[i], std::max(0.0, 1000 * t.values[i]), 1e-9) << i;

    // A QPointer turns null by itself if the plot window is deleted, so the check that follows
    // cannot look at a dead window.
    QPointer<TGraph> graph = dialog->ProfilePlot();
    ASSERT_FALSE(graph.isNull());
    EXPECT_EQ(graph->windowTitle(), "Custom Shape Degrader");
    ASSERT_EQ(graph->plots.size(), 5u);
    const char *titles[5][2] = {{"Position @ FP", "mm"},
                                {"Energy @ FP", "MeV/u"},
                                {"Degrader thickness", "mm"},
                                {"Degrader angle", "mrad"},
                                {"Curved profile", "mm"}};
    // In the order of the titles above. The last panel, the curved profile, has its marker at 0
    // because its height starts from nothing and has no central reference.
    const double markers[5] = {run->refPosition, run->refEnergy, t.values[run->zeroIndex], run->AngleAtZero(), 0};
    for (int k = 0; k < 5; ++k) {
        const TMyPlot *plot = graph->plots[size_t(k)];
        EXPECT_EQ(plot->note, titles[k][0]);
        EXPECT_EQ(plot->yTitle, QString("%1 (%2)").arg(titles[k][0], titles[k][1]));
        EXPECT_EQ(plot->xTitle, "L - Length [mm]");
        // D1's slits at +-10 mm lie inside the profile: -X0 .. L - X0.
        EXPECT_DOUBLE_EQ(plot->homeXMin, -150) << k;
        EXPECT_DOUBLE_EQ(plot->homeXMax, 150) << k;
        EXPECT_DOUBLE_EQ(plot->xMarkerCentre, 0) << k;
        EXPECT_DOUBLE_EQ(plot->xMarkerHalfWidth, 10) << k;
        EXPECT_DOUBLE_EQ(plot->yMarkerCentre, markers[k]) << k;
    }
    // Mean, peak and sigma in the focal-plane panels; one curve in the others.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(graph->plots[size_t(k)]->curves.size(), k < 2 ? 3u : 1u) << k;
    EXPECT_TRUE(graph->infoLines[0].startsWith(QString("Block: \"%1\"").arg(wedge->name)));
    EXPECT_TRUE(graph->infoLines[2].startsWith(" Mode: Monochromatic;")) << graph->infoLines[2].toStdString();
    graph->close();
}

TEST_F(CustomDialogTest, YesToTheSkipQuestionKeepsTheCentreEverywhereAndSaysSo)
{
    SkipAnswer skip;
    // No slits anywhere: the plot spans exactly -X0 .. L - X0.
    SetSlits(d1, 0);
    wedge->ApertureX.Slits.Use = 0;
    auto dialog = Open();
    // Zero a1 and a2 leave t(x) = T0, a plate of constant thickness. Curves that depend on the
    // shape are then as flat as the skipped ones, and one loop can demand a single value
    // everywhere.
    Polynomial(*dialog, "0", "0");
    Child<QLineEdit>(dialog.get(), "edit_curved_X0")->setText("100"); // the plot's range, not the grid
    dialog->CmCalc();
    EXPECT_EQ(skip.asked, QStringList{"Skip to make faster?|Do you  want to skip energy and position calculations?"});
    EXPECT_FALSE(dialog->calcEnergies);
    const CustomShapeRun *run = dialog->Results();
    ASSERT_NE(run, nullptr);
    // Each curve is compared with its own value at the zero index, exactly and without a
    // tolerance, because skipped points take over the centre's number.
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i <= run->results[k]->n; ++i)
            ASSERT_EQ(run->results[k]->values[i], run->results[k]->values[run->zeroIndex]) << k << " " << i;
    EXPECT_EQ(run->results[CustomShapeRun::MeanE]->values[0], run->refEnergy);
    QPointer<TGraph> graph = dialog->ProfilePlot();
    ASSERT_FALSE(graph.isNull());
    EXPECT_TRUE(graph->infoLines[2].startsWith("*** Energy/position calculations have been skipped !!! ***"));
    // The polynomial keeps the present grid of the working profile (-150 ..
    // 150 mm); the plot spans -X0 .. L - X0.
    EXPECT_DOUBLE_EQ(dialog->workProfile->Thickness->first, -150);
    // With X0 = 100 and L = 300 the plot runs from -100 to 300 - 100 = 200.
    for (const TMyPlot *plot : graph->plots) {
        EXPECT_DOUBLE_EQ(plot->homeXMin, -100);
        EXPECT_DOUBLE_EQ(plot->homeXMax, 200);
    }
    graph->close();
}

TEST_F(CustomDialogTest, ACancelledCalculationStillFinishesPlotsAndRestoresTheWedge)
{
    // An easily recognised value: a run that changes the angle and fails to put it back shows up
    // in the comparison at the end.
    wedge->WedgeAngleValue = 1.25;
    const double mg = wedge->material->Thickness(3);
    auto dialog = Open();
    Child<QComboBox>(dialog.get(), "cmb_Curved")->setCurrentIndex(0);
    // Both watchers are kept in variables and set up before CmCalc, which returns only when the
    // run is over; nothing after that call could still press a button.
    auto yes = WhenShown<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
    bool pressed = false;
    auto stop = WhenShown<TMyGauge>(
        [&pressed](TMyGauge *gauge) {
            // The handler can be called repeatedly. It waits until the progress bar has reached 2,
            // so the run is stopped midway and not before it began, and the flag makes sure Escape
            // is sent once.
            if (pressed || gauge->findChild<QProgressBar *>()->value() < 2) return;
            pressed = true;
            QTest::keyClick(gauge, Qt::Key_Escape);
        },
        true, 0);
    dialog->CmCalc();
    EXPECT_TRUE(pressed);
    const CustomShapeRun *run = dialog->Results();
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->cancelled);
    EXPECT_EQ(wedge->WedgeAngleValue, 1.25);
    EXPECT_EQ(wedge->ProfileMode, BLOCK_Wedge::WedgeMode);
    EXPECT_DOUBLE_EQ(wedge->material->Thickness(3), mg);
    // The slits must be either out of use or wider than 1 mm; a narrow gap left behind by the
    // interrupted run would fail here.
    EXPECT_TRUE(wedge->ApertureX.Slits.Use == 0 || wedge->ApertureX.Slits.Width() > 1);
    // The points above X = 0 were not reached: they keep the working
    // profile's previous thickness (none yet: 0) and zero focal-plane values.
    EXPECT_EQ(run->results[CustomShapeRun::MeanE]->values[run->zeroIndex + 3], 0);
    QPointer<TGraph> graph = dialog->ProfilePlot();
    ASSERT_FALSE(graph.isNull());
    graph->close();
}

TEST_F(CustomDialogTest, TheFitDescribesTheCurrentShapeAndItsErrorsChangeNothing)
{
    SkipAnswer skip;
    // Point i then lies at x = i - 150 mm, which makes the indices in the fit report easy to check
    // by hand.
    NPwedge = 300; // 1 mm steps over -150 .. 150
    auto dialog = Open();
    Polynomial(*dialog, "0.02", "-5e-5");
    dialog->CmCalc();
    if (TGraph *graph = dialog->ProfilePlot()) graph->close();
    // Needs the finished calculation before it: the working profile becomes the current one, the
    // mode changes to 3, and only then is the fit button enabled.
    dialog->CmMakeCurrent();
    ASSERT_EQ(dialog->customMode, 3);
    EXPECT_TRUE(Child<QPushButton>(dialog.get(), "pB_custompFit")->isEnabled());
    // The current shape, normalized to the wedge's thickness at X = 0, is the polynomial.
    QLineEdit *left = Child<QLineEdit>(dialog.get(), "edit_customp_left");
    QLineEdit *right = Child<QLineEdit>(dialog.get(), "edit_customp_right");
    // One pair of boundaries for each refusal: right end below the left, a window wholly beyond
    // the plate's end at 150 mm, and a window that holds only the points at 0, 1 and 2 mm.
    const struct
    {
        const char *l, *r, *box;
    } errors[] = {{"40", "-30", "Wrong polynom boundaries!\nShould be X_right > X_left"},
                  {"200", "300", "Wrong polynom boundaries!\nCurrent shape is not overcrossed\nwith polynom boundaries"},
                  {"0", "2", "Wrong settings!\nThere are not enough points to fit.\nCheck settings!"}};
    for (const auto &e : errors) {
        // A text that is not a number serves two checks: it shows any rewriting of the cells, and
        // the empty message list below shows that the fit does not try to read them.
        for (int k = 0; k < 5; ++k) Coef(dialog.get(), k)->setText("kept");
        // A copy by value, so it keeps the coefficients from before the click.
        const ProfilePolynom before = dialog->polynom;
        left->setText(e.l);
        right->setText(e.r);
        skip.messages.clear();
        skip.titled.clear();
        Child<QPushButton>(dialog.get(), "pB_custompFit")->click();
        EXPECT_EQ(skip.titled, QStringList{QString("Custom profile fit|") + e.box}) << e.l;
        EXPECT_TRUE(skip.messages.isEmpty()) << e.l;
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(dialog->polynom.coef[k], before.coef[k]) << e.l << " " << k;
            EXPECT_EQ(Coef(dialog.get(), k)->text(), "kept") << e.l << " " << k;
        }
        EXPECT_TRUE(dialog->FitReport() == nullptr);
    }
    // Inside this window the thickness runs from T0 - 0.645 to T0 + 0.72 mm. At the plate's left
    // end the polynomial gives 3.7 - 3 - 1.125 mm, which is negative and would be stored as 0, so
    // a fit reaching that far could not return the coefficients.
    left->setText("-30");
    right->setText("40");
    Child<QPushButton>(dialog.get(), "pB_custompFit")->click();
    QPointer<TListWinString> report = dialog->FitReport();
    ASSERT_FALSE(report.isNull());
    EXPECT_EQ(report->windowTitle(), "Polynomial description of already calculated custom shape");
    // Indices are x + 150: -30 gives 120 and 40 gives 190. Both ends count, so there are 190 - 120
    // + 1 = 71 points.
    EXPECT_TRUE(report->Text().contains("I_start=120;   I_stop=190;   N_points=71\n"));
    // The current profile went through the bent-foil normalization (tangents
    // and back), which costs a few 1e-9; the fit alone holds 1e-9 (engine test).
    EXPECT_NEAR(dialog->polynom.coef[0], T0(), 1e-7 * T0());
    EXPECT_NEAR(dialog->polynom.coef[1], 0.02, 1e-7 * 0.02);
    EXPECT_NEAR(dialog->polynom.coef[2], -5e-5, 1e-7 * 5e-5);
    // All five cells must be rewritten, including those above order 2, so none may still read
    // "kept".
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Coef(dialog.get(), k)->text(), QString::number(dialog->polynom.coef[k], 'e', 4));
    report->close();
}

TEST_F(CustomDialogTest, MakeCurrentSaveLoadOkAndCancel)
{
    SkipAnswer skip;
    QTemporaryDir dir;
    // A global setting. It is put back on the last line, since the temporary folder disappears
    // with this test and later tests need the former path.
    const QString savedFolder = DegraderFolder;
    DegraderFolder = dir.path();
    {
        auto dialog = Open();
        Polynomial(*dialog, "0.01", "0");
        dialog->CmCalc();
        if (TGraph *graph = dialog->ProfilePlot()) graph->close();
        dialog->CmMakeCurrent();
        const DegraderProfile &current = *dialog->currentProfile;
        // Checked for null first, because the lines below build strings from these pointers.
        for (int i = 0; i < DegraderProfile::HeaderLineCount; ++i) EXPECT_NE(current.HeaderLine(i), nullptr) << i;
        EXPECT_TRUE(QString(current.HeaderLine(0)).startsWith("Custom shape*  Version 14.21.03   "));
        EXPECT_TRUE(QString(current.HeaderLine(1)).startsWith(QString("Block: \"%1\";").arg(wedge->name)));
        EXPECT_TRUE(QString(current.HeaderLine(3)).startsWith("Mode: Polynomial for Block \""));
        EXPECT_STREQ(current.HeaderLine(4), "NP      X0      L       E0 (as it was created)");
        EXPECT_TRUE(QString(current.HeaderLine(5)).startsWith("64      150.00  300.00 "));
        EXPECT_STREQ(current.HeaderLine(6), "comments here: ");
        // Making a profile current stays inside the dialog; the wedge still has the purpose given
        // in SetUp.
        EXPECT_EQ(wedge->ProfilePurpose, 2);
        // A current profile adds a fourth entry to the three modes, which is the mode with index
        // 3.
        EXPECT_EQ(Child<QComboBox>(dialog.get(), "cmb_Curved")->count(), 4);

        // Saved and loaded: the same curves.
        const QString path = dir.filePath("plate.custom");
        {
            // The braces limit the prepared answer to this one click, so each file dialog gets its
            // own.
            auto answer = gui_test::AnswerFileDialog(path);
            Child<QPushButton>(dialog.get(), "pb_save")->click();
        }
        ASSERT_TRUE(QFile::exists(path));
        // A second, independent record and dialog on the same wedge, so what it shows can only
        // come from the file. The record is declared first and is thus destroyed after the dialog
        // that points to it.
        BLOCK_Wedge_Dlg other(wedge);
        TProfileCustomDlg loaded(nullptr, &other);
        {
            auto answer = gui_test::AnswerFileDialog(path);
            Child<QPushButton>(&loaded, "pb_load")->click();
        }
        ASSERT_TRUE(loaded.profileLoaded);
        EXPECT_EQ(loaded.customMode, 3);
        const DegraderProfile &a = *dialog->currentProfile, &b = *loaded.currentProfile;
        ASSERT_EQ(b.Thickness->n, a.Thickness->n);
        for (int i = 0; i <= a.Thickness->n; ++i) {
            // The tolerance is relative to the thickness, which works because this shape stays
            // above 0: its thinnest point is T0 - 1.5 mm.
            EXPECT_NEAR(b.Thickness->values[i], a.Thickness->values[i], 1e-3 * a.Thickness->values[i]) << i;
            EXPECT_NEAR(b.Height->values[i], a.Height->values[i], 1e-4) << i;
        }

        // OK in attached mode: the file name relative to the degrader folder.
        const double t10 = a.Thickness->values[10];
        {
            auto answer = gui_test::AnswerFileDialog(path);
            Child<QRadioButton>(dialog.get(), "rB_curved_attach")->click();
        }
        EXPECT_TRUE(dialog->profileLoaded);
        // Set directly in the dialog's field, after the calculation, to show that OK hands over
        // the polynomial as it stands at that moment, apart from the profile.
        dialog->polynom.coef[1] = 0.0125;
        Child<QPushButton>(dialog.get(), "pbOk")->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        ASSERT_TRUE(wedge->HasCustomProfile());
        // Only the bare name is stored, because the file lies directly in the degrader folder.
        EXPECT_STREQ(wedge->CustomFileName, "plate.custom");
        EXPECT_EQ(wedge->CustomInternal, 0);
        EXPECT_EQ(wedge->Polynom.coef[1], 0.0125);
        EXPECT_EQ(wedge->Polynom.order, 2);
        EXPECT_NEAR(wedge->CustomProfile->Thickness->values[10], t10, 1e-3 * t10);
    }
    {
        // Cancel, Esc and the close button write none of these.
        for (int way = 0; way < 3; ++way) {
            // Starts from the state that OK left in the wedge above, so the dialog opens on the
            // custom mode with the attached profile.
            auto dialog = Open();
            EXPECT_EQ(dialog->customMode, 3);
            dialog->show();
            // Three pending changes, an erased profile, a new coefficient and another plane, so
            // that each way of leaving has something to discard.
            dialog->CmErase();
            dialog->polynom.coef[1] = 7;
            Child<QRadioButton>(dialog.get(), "rB_planeY")->click();
            if (way == 0)
                Child<QPushButton>(dialog.get(), "pbCancel")->click();
            else if (way == 1)
                QTest::keyClick(dialog.get(), Qt::Key_Escape);
            else
                dialog->close();
            EXPECT_EQ(dialog->result(), QDialog::Rejected) << way;
            EXPECT_TRUE(wedge->HasCustomProfile()) << way;
            EXPECT_EQ(wedge->Polynom.coef[1], 0.0125) << way;
            EXPECT_STREQ(wedge->CustomFileName, "plate.custom") << way;
            // The plane button was pressed in the dialog, yet the wedge still has its old plane.
            EXPECT_EQ(wedge->Plane, 0) << way;
        }
    }
    {
        // OK without a current profile, kept inside: the wedge's is removed.
        auto dialog = Open();
        // With the current profile gone its mode can no longer stand, so the dialog falls back to
        // mode 0.
        Child<QPushButton>(dialog.get(), "pb_erase")->click();
        EXPECT_EQ(dialog->customMode, 0);
        Child<QRadioButton>(dialog.get(), "rB_curved_wavo")->click();
        EXPECT_EQ(Child<QLabel>(dialog.get(), "label_curved_profile_attach")->text(), "no current profile!");
        Child<QPushButton>(dialog.get(), "pbOk")->click();
        // OK with nothing current also clears the file name left from the attached mode; otherwise
        // the wedge would point to a file whose profile it no longer holds.
        EXPECT_EQ(wedge->CustomProfile, nullptr);
        EXPECT_EQ(wedge->CustomFileName, nullptr);
        EXPECT_EQ(wedge->CustomInternal, 1);
    }
    DegraderFolder = savedFolder;
}

} // namespace
