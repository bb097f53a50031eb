// The convolution and Friedman momentum-width dialogs: the ranges of their
// cells, what the live edits recompute, the reference models, what OK tells
// the main window and what Cancel, Esc and the close button put back; the
// values they show for 44S from 48Ca at 140 MeV/u on beryllium (AME2016
// masses); and the two convolution plots handed to plot windows.
#include "app/gui_test_support.h"
#include "dialogs/main_window_recorder.h"
#include "support/settings_fragment_fixture.h"

#include "core/distributions/text_tokens.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/mechanisms/tconvolution_dlg.h"
#include "dialogs/mechanisms/tfragmentation_dlg.h"
#include "dialogs/mechanisms/tfriedman_dlg.h"
#include "files/option_file.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/tplotcs_velocity_convolution_dlg.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/prefragment_model.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using gui_test::AnswerMessageBox;
using gui_test::BoxSeen;

constexpr double ElectronMass = 0.000548579909; // u (CODATA 2014)
// One atomic mass unit as energy. It turns mass differences in u into MeV and u times gamma beta
// into MeV/c.
constexpr double MeVPerU = 931.494061;
// AME2016 atomic masses of 48Ca and 44S (M. Wang et al., Chin. Phys. C 41 (2017) 030003).
constexpr double AtomCa48 = 47.952522904, AtomS44 = 43.990118848;
const double Mb = AtomCa48 - 20 * ElectronMass; // ion masses, fully stripped
const double Mf = AtomS44 - 16 * ElectronMass;
// The Lorentz factor of a beam with 140 MeV of kinetic energy per mass unit: 1 + 140 / 931.494 =
// 1.1503.
const double Gamma = 1 + 140 / MeVPerU;

// The position in this array is also the value of ConvolutionMethod and the index into Coef and
// Shift, so the order must not change. The strings complete the object names of the row widgets.
const char *const Suffix[3] = {"QGG", "SURFACE", "TOTAL"};

// Gives each test a fresh main window recorder and cleared change flags, and reaches the widgets
// by object name. The dialogs write their edits straight into global settings, so the tests
// compare those globals as well as the texts shown.
class MomentumWidthDialogTest : public SettingsFragmentTest
{
protected:
    void SetUp() override
    {
        SettingsFragmentTest::SetUp();
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
        SummaryRefreshPending = 0;
        window = std::make_unique<MainWindowRecorder>();
    }
    void TearDown() override
    {
        // The recorder goes before the plot windows are closed and before the base fixture takes
        // down its own state, the reverse of the order in SetUp.
        window.reset();
        // Plot windows are not owned by the dialog under test and can outlive it. The list is a
        // copy, so closing windows while walking through it does not disturb the loop.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TGraph *>(w)) w->close();
        QApplication::processEvents();
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
        SummaryRefreshPending = 0;
        SettingsFragmentTest::TearDown();
    }
    template <class W> static W *Child(QWidget *d, const QString &name)
    {
        // A failed lookup is reported with the widget's name and returns null. The callers use the
        // result at once, so an object name changed in a dialog has to be changed here too.
        W *w = d->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static QString Text(QWidget *d, const QString &label) { return Child<QLabel>(d, label)->text(); }
    // Reads the number as displayed, so it carries the rounding of the label; the tolerances in
    // the tests allow for that. A text that is not a number reads as 0.
    static double Number(QWidget *d, const QString &label) { return Text(d, label).toDouble(); }
    static QLineEdit *Edit(QWidget *d, const QString &name) { return Child<QLineEdit>(d, name); }
    static void Click(QWidget *d, const QString &name) { Child<QAbstractButton>(d, name)->click(); }
    // Asks isHidden rather than isVisible: a child of a dialog that was never shown is not visible
    // in any case, while isHidden still tells whether the label itself was hidden.
    static bool ErrorShown(TConvolutionDlg &d) { return !Child<QLabel>(&d, "label_CON_ERROR")->isHidden(); }
    static bool RadiosEnabled(TConvolutionDlg &d)
    {
        bool all = true;
        for (const char *s : Suffix)
            all = all && Child<QRadioButton>(&d, QString("rB_CON_") + s)->isEnabled();
        return all;
    }
    // The texts of every row label of the convolution dialog.
    static QStringList RowTexts(TConvolutionDlg &d, int mode)
    {
        // The order of the prefixes counts: entry 2 is the TAU text, which the test of the
        // editable mode reads by its index.
        QStringList all;
        for (const char *prefix : {"label_CON_ES_", "label_CON_SIG_", "label_CON_TAU_", "label_CON_P_",
                                   "label_CON_VV0_", "label_CON_VVM_"})
            all << Text(&d, prefix + QString(Suffix[mode]));
        return all;
    }

    // Cancel (way 0), Esc (1) or the close button (2).
    static void CloseBy(int way, QDialog &d)
    {
        // Goes through the button, the key and the window rather than calling CmCancel, so the
        // connections are exercised as well. The dialog has to be shown first, since QDialog
        // rejects on a close only while it is visible.
        if (way == 0)
            Click(&d, "pbCancel");
        else if (way == 1)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
    }

    // Collects in calls what a dialog asks of the main window; an empty list means that nothing
    // was passed on.
    std::unique_ptr<MainWindowRecorder> window;
};

// ---------------------------------------------------------------------------
// Convolution dialog
// ---------------------------------------------------------------------------

TEST_F(MomentumWidthDialogTest, CellRangesDecideValidity)
{
    // Mode 2 makes TOTAL the chosen row, the one whose cells the cases edit.
    OptionsRecord->ConvolutionMethod = 2;
    // Each limit is tried on the value itself and just outside it: coefficients run from 0.001 to
    // 100, shifts from -10 to 100, and G starts at 0.001.
    struct Case
    {
        const char *cell, *text;
        bool valid;
    } cases[] = {
        {"edit_CON_COEF_TOTAL", "0.001", true},   {"edit_CON_COEF_TOTAL", "100", true},
        {"edit_CON_COEF_TOTAL", "0.0009", false}, {"edit_CON_COEF_TOTAL", "101", false},
        {"edit_CON_COEF_TOTAL", "", false}, // not a number: 0
        {"edit_CON_SHIFT_TOTAL", "-10", true},    {"edit_CON_SHIFT_TOTAL", "-10.5", false},
        {"edit_CON_SHIFT_TOTAL", "100", true},    {"edit_CON_SHIFT_TOTAL", "", true}, // 0 is a valid shift
        {"edit_CON_G", "0.0009", false},          {"edit_CON_G", "0.001", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " = " + c.text);
        // A new dialog for each case, because an edit reaches the globals at once. The Cancel at
        // the end of the round puts them back, and the validity check after opening would catch a
        // bad value left behind.
        TConvolutionDlg d(nullptr);
        ASSERT_TRUE(d.IsValid());
        // setText emits textChanged, so the edit takes effect without focus or a Return key.
        Edit(&d, c.cell)->setText(c.text);
        EXPECT_EQ(d.IsValid(), c.valid);
        // The error label and the mode radios follow the same validity: a bad cell shows the label
        // and locks the choice of mode until it is corrected.
        EXPECT_EQ(ErrorShown(d), !c.valid);
        EXPECT_EQ(RadiosEnabled(d), c.valid);
        d.CmCancel();
    }
    // A cleared sigma cell stores 10 and stays valid; a small one is raised to 10.
    TConvolutionDlg d(nullptr);
    Edit(&d, "edit_CON_S0_EDIT")->setText("");
    EXPECT_EQ(SigmaConvol, 10);
    EXPECT_TRUE(d.IsValid());
    Edit(&d, "edit_CON_S0_EDIT")->setText("4");
    EXPECT_EQ(SigmaConvol, 10);
    EXPECT_EQ(Edit(&d, "edit_CON_S0_EDIT")->text(), "4"); // the cell keeps the typed text
    // Above the floor of 10 the value is stored as typed, with its fraction.
    Edit(&d, "edit_CON_S0_EDIT")->setText("135.5");
    EXPECT_EQ(SigmaConvol, 135.5);
}

TEST_F(MomentumWidthDialogTest, WhileInvalidOkAndBothPlotsRefuseAndRowsKeepTheirTexts)
{
    OptionsRecord->ConvolutionMethod = 2;
    TConvolutionDlg d(nullptr);
    d.show();
    // Taken while all cells are valid, so that it holds the last texts that were computed.
    const QStringList before = RowTexts(d, 2);
    Edit(&d, "edit_CON_COEF_TOTAL")->setText("101");
    ASSERT_FALSE(d.IsValid());
    // 0.5 is a good shift, but the coefficient of 101 is still out of range, so the dialog as a
    // whole stays invalid and the rows must not move.
    Edit(&d, "edit_CON_SHIFT_TOTAL")->setText("0.5");
    EXPECT_EQ(OptionsRecord->Shift[2], 0.5); // stored, but nothing recomputed
    EXPECT_EQ(RowTexts(d, 2), before);

    BoxSeen ok, plot, analysis;
    {
        // The answer has to be armed before the call, because CmOk does not return until its
        // message box has been closed.
        auto answer = AnswerMessageBox(QMessageBox::Ok, &ok);
        d.CmOk();
    }
    // Title and text are joined with a bar so that one comparison checks both and a failure prints
    // both.
    EXPECT_EQ(ok.title + "|" + ok.text, "Error!|Check cells!");
    EXPECT_TRUE(d.isVisible());
    // The refusal comes before anything is passed on: no request to clear the calculation has
    // reached the main window.
    EXPECT_TRUE(window->calls.isEmpty());
    {
        auto answer = AnswerMessageBox(QMessageBox::Ok, &plot);
        d.CmPlot();
    }
    EXPECT_EQ(plot.title + "|" + plot.text, "Error!|Check cells!");
    {
        auto answer = AnswerMessageBox(QMessageBox::Ok, &analysis);
        d.CmPlotCon();
    }
    EXPECT_EQ(analysis.title + "|" + analysis.text, "Convolution plots|Error!\nCheck cells!");
    // The cast gives null for every window that is not a plot window, so this holds only if
    // neither plot command opened one.
    for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TGraph *>(w), nullptr);
    d.CmCancel();
}

TEST_F(MomentumWidthDialogTest, OnlyTheChosenModeIsEditableAndAnEditRecomputesItsOwnRow)
{
    OptionsRecord->ConvolutionMethod = 0;
    TConvolutionDlg d(nullptr);
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(Edit(&d, QString("edit_CON_COEF_") + Suffix[m])->isReadOnly(), m != 0) << m;
        EXPECT_EQ(Edit(&d, QString("edit_CON_SHIFT_") + Suffix[m])->isReadOnly(), m != 0) << m;
    }
    // All three rows are recorded before the edit, to show afterwards that only the edited one
    // moved.
    const QStringList rows[3] = {RowTexts(d, 0), RowTexts(d, 1), RowTexts(d, 2)};
    // The coefficient goes from 3.344 to 6.5, a factor of 1.94. The TAU text must then grow by
    // more than 1.5, a bound loose enough for the rounding of the labels.
    Edit(&d, "edit_CON_COEF_QGG")->setText("6.5"); // about twice the slope
    EXPECT_EQ(OptionsRecord->Coef[0], 6.5);
    EXPECT_GT(Number(&d, "label_CON_TAU_QGG"), 1.5 * rows[0][2].toDouble());
    EXPECT_EQ(RowTexts(d, 1), rows[1]);
    EXPECT_EQ(RowTexts(d, 2), rows[2]);
    EXPECT_EQ(OptionsRecord->ConvolutionMethod, 0);

    // The radio stores the mode at once and moves the editable cells with it: the SURFACE pair
    // opens and the QGG pair locks.
    Click(&d, "rB_CON_SURFACE");
    EXPECT_EQ(OptionsRecord->ConvolutionMethod, 1);
    EXPECT_FALSE(Edit(&d, "edit_CON_COEF_SURFACE")->isReadOnly());
    EXPECT_FALSE(Edit(&d, "edit_CON_SHIFT_SURFACE")->isReadOnly());
    EXPECT_TRUE(Edit(&d, "edit_CON_COEF_QGG")->isReadOnly());
    EXPECT_TRUE(Edit(&d, "edit_CON_SHIFT_QGG")->isReadOnly());
    d.CmCancel();
    // Cancel undoes both the change of mode and the coefficient edited before it.
    EXPECT_EQ(OptionsRecord->ConvolutionMethod, 0);
    EXPECT_EQ(OptionsRecord->Coef[0], 3.344);
}

TEST_F(MomentumWidthDialogTest, ReferenceModelsOfTheGaussian)
{
    SigmaM = 87;
    Sigma0 = 90;
    // Momentum method 3 is mapped to width reference 1, Morrissey, which shows SigmaM, here 87.
    // Sigma0 is given another value, 90, so that the label tells which of the two was taken.
    OptionsRecord->MomentumMethod = 3;
    // Velocity method 3 is mapped to velocity reference 5. The ratio shown for it is kept and
    // compared below with the one shown when method 5 is set directly.
    OptionsRecord->VelocityMethod = 3;
    QString convolutionRatio;
    {
        TConvolutionDlg d(nullptr);
        EXPECT_EQ(d.WidthReference(), 1);
        EXPECT_EQ(d.VelocityReference(), 5);
        EXPECT_EQ(Text(&d, "label_CON_DISTRIB"), "[1] D.J. Morrissey");
        EXPECT_EQ(Text(&d, "label_CON_S0"), "87");
        // Morrissey: sigma_M sqrt(Mb - Mf), with the Lorentz factor (D. J. Morrissey, Phys. Rev. C 39 (1989)
        // 460).
        EXPECT_EQ(Text(&d, "label_CON_SIGMA"), QString::asprintf("%.1f", 87 * std::sqrt(Mb - Mf) * Gamma));
        convolutionRatio = Text(&d, "label_CON_VV0_SETTINGS");
        d.CmCancel();
    }
    OptionsRecord->VelocityMethod = 5;
    {
        TConvolutionDlg d(nullptr);
        EXPECT_EQ(Text(&d, "label_CON_VV0_SETTINGS"), convolutionRatio);
        d.CmCancel();
    }
    // Velocity method 0 shows the constant V0 as it stands, and momentum method 0 shows Sigma0
    // instead of SigmaM.
    OptionsRecord->VelocityMethod = 0;
    V0 = 0.9;
    OptionsRecord->MomentumMethod = 0;
    {
        TConvolutionDlg d(nullptr);
        EXPECT_EQ(Text(&d, "label_CON_VV0_SETTINGS"), "0.9");
        EXPECT_EQ(Text(&d, "label_CON_DISTRIB"), "[0] A.S. Goldhaber");
        EXPECT_EQ(Text(&d, "label_CON_S0"), "90");
        d.CmCancel();
    }
    OptionsRecord->MomentumMethod = 2;
    TConvolutionDlg d(nullptr);
    // Momentum method 2 has no reduced width to show; the label holds one space and is not empty.
    EXPECT_EQ(Text(&d, "label_CON_S0"), " ");
    d.CmCancel();
}

TEST_F(MomentumWidthDialogTest, RowsShowTheMomentumAtTheMeanAndTheAbrasionEnergy)
{
    TConvolutionDlg d(nullptr);
    // P0: the momentum of 44S at the beam's velocity, gamma beta M c.
    const double P0 = std::sqrt(Gamma * Gamma - 1) * Mf * MeVPerU;
    EXPECT_NEAR(d.P0(), P0, 1e-6 * P0);
    EXPECT_EQ(Text(&d, "label_CON_PBEAM"), QString::number(std::round(P0)));
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        // The mean lies below 1 because the fragment comes out slower than the beam, but by less
        // than a tenth.
        const double mean = Number(&d, QString("label_CON_VVM_") + Suffix[m]);
        EXPECT_GT(mean, 0.9);
        EXPECT_LT(mean, 1.0);
        // The mean ratio is shown with 3 decimals: P0 * 0.0005 of play.
        EXPECT_NEAR(Number(&d, QString("label_CON_P_") + Suffix[m]), P0 * mean, 0.5 + P0 * 0.0005);
    }
    // Mode 2: 14 MeV per abraded nucleon, counted from the beam's mass to the
    // prefragment of the momentum-width model.
    Celement prefragment;
    // Returns the prefragment's mass, which need not be a whole number, and fills in the nucleus;
    // only the mass is used here.
    const double t = ReferencePrefragmentModel->FindPrefragment(*SettingFragment, prefragment);
    // At least one nucleon is counted, so the energy does not fall below 14 MeV. A mass of 44
    // would give 14 * 3.9416 = 55.2. The tolerance is half a step of the one-decimal label plus a
    // little.
    EXPECT_NEAR(Number(&d, "label_CON_ES_TOTAL"), 14 * std::max(1.0, Mb - t), 0.051);
    // Mode 0: the ground-state Q value, ME(44S) - ME(48Ca), not below 8 MeV.
    if (t == SettingFragment->A) {
        const double qgg = (AtomS44 - 44 - (AtomCa48 - 48)) * MeVPerU;
        EXPECT_NEAR(Number(&d, "label_CON_ES_QGG"), std::max(8.0, qgg), 0.051);
    }
    d.CmCancel();
}

TEST_F(MomentumWidthDialogTest, CancelEscAndTheCloseButtonRestoreEverything)
{
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        // Set anew in each round, and the two values below are read before the dialog opens,
        // because its edits overwrite the globals directly.
        OptionsRecord->ConvolutionMethod = 2;
        const double g = ConvolutionExcitationSettings.G_Surface, sigma = SigmaConvol;
        TConvolutionDlg d(nullptr);
        d.show();
        Edit(&d, "edit_CON_COEF_TOTAL")->setText("2.5");
        Edit(&d, "edit_CON_SHIFT_TOTAL")->setText("0.25");
        Edit(&d, "edit_CON_S0_EDIT")->setText("150");
        Edit(&d, "edit_CON_G")->setText("1.5");
        // The TOTAL cells were edited in mode 2 and the QGG cells follow in mode 0, so Cancel has
        // two rows and the mode itself to put back.
        Click(&d, "rB_CON_QGG");
        Edit(&d, "edit_CON_COEF_QGG")->setText("4");
        Edit(&d, "edit_CON_SHIFT_QGG")->setText("1");
        EXPECT_EQ(OptionsRecord->ConvolutionMethod, 0);
        EXPECT_EQ(ConvolutionExcitationSettings.G_Surface, 1.5);
        CloseBy(way, d);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(OptionsRecord->ConvolutionMethod, 2);
        // The expected numbers are the coefficients and shifts in force when the dialog opened,
        // not what was typed.
        EXPECT_EQ(OptionsRecord->Coef[0], 3.344);
        EXPECT_EQ(OptionsRecord->Coef[2], 1.0);
        EXPECT_EQ(OptionsRecord->Shift[0], 0.1581);
        EXPECT_EQ(OptionsRecord->Shift[2], -1.0);
        EXPECT_EQ(SigmaConvol, sigma);
        EXPECT_EQ(ConvolutionExcitationSettings.G_Surface, g);
        EXPECT_TRUE(window->calls.isEmpty());
    }
    // The keypad Enter key does not accept the dialog.
    TConvolutionDlg d(nullptr);
    d.show();
    // A plain QDialog clicks its default button on this key, so the dialog has to stop it itself.
    QTest::keyClick(&d, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(d.isVisible());
    d.CmCancel();
}

TEST_F(MomentumWidthDialogTest, OkTellsTheMainWindowAndTheFragmentationDialogTakesSigmaUnrounded)
{
    for (bool makeDefault : {false, true}) {
        // The flags, the pending refresh and the recorded calls are shared by both rounds, so each
        // starts from a clean state.
        OptionsChangedFlags[0] = 0;
        SummaryRefreshPending = 0;
        window->calls.clear();
        TConvolutionDlg d(nullptr);
        Child<QCheckBox>(&d, "cbDefault")->setChecked(makeDefault);
        d.CmOk();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(window->calls, QStringList({"ClearCalculation"}));
        EXPECT_EQ(SummaryRefreshPending, 1);
        // OK tells the main window in either case; bit 9 is set only when the settings are also to
        // become the default. The Friedman dialog uses bit 8.
        EXPECT_EQ(OptionsChangedFlags[0], makeDefault ? 1u << 9 : 0u);
    }

    TFragmentationDlg fragmentation(nullptr);
    // Armed before the click, because the convolution dialog opens inside the click and has to be
    // filled in and accepted from there.
    auto answer = gui_test::WhenShown<TConvolutionDlg>([](TConvolutionDlg *d) {
        d->findChild<QLineEdit *>("edit_CON_S0_EDIT")->setText("151.25");
        d->CmOk();
    });
    fragmentation.findChild<QAbstractButton *>("pB_MECHANISM_SETTINGS_CONVOLUT")->click();
    // The global keeps the full 151.25 while the cell shows it with one decimal, 151.3. The
    // rounded text must not be written back over the stored value.
    EXPECT_EQ(SigmaConvol, 151.25);
    EXPECT_EQ(fragmentation.findChild<QLineEdit *>("edit_MECHANISM_SC")->text(), "151.3");
    fragmentation.CmCancel();
}

// ---------------------------------------------------------------------------
// Convolution plots
// ---------------------------------------------------------------------------

// The windows open now; closed ones are deleted first, so that a new window
// cannot take the address of one in the list.
std::vector<QWidget *> TopLevels()
{
    // Deferred deletions are asked for by type, because an ordinary pass of processEvents does not
    // carry them out when no event loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QWidgetList all = QApplication::topLevelWidgets();
    // These pointers serve only as identities to compare with; they are not dereferenced, so a
    // window that closes later does no harm.
    return std::vector<QWidget *>(all.begin(), all.end());
}

TGraph *NewestGraph(const std::vector<QWidget *> &before)
{
    // Returns the first plot window missing from the earlier list, or null. The result is definite
    // only if a single one was opened since, so the list is taken right before the plot command.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<TGraph *>(w);
            g && std::find(before.begin(), before.end(), w) == before.end())
            return g;
    return nullptr;
}

TEST_F(MomentumWidthDialogTest, MomentumDistributionsWindow)
{
    OptionsRecord->MomentumMethod = 0;
    OptionsRecord->ConvolutionMethod = 1;
    TConvolutionDlg d(nullptr);
    const auto before = TopLevels();
    d.CmPlot();
    TGraph *graph = NewestGraph(before);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->windowTitle(), "Momentum distributions");
    ASSERT_EQ(graph->plots.size(), 1u);
    EXPECT_FALSE(graph->progressActive);
    EXPECT_TRUE(graph->infoLines[1].startsWith("Velocity: Convolution #1 &rarr;"));
    const TMyPlot &p = *graph->plots[0];
    EXPECT_EQ(p.curves.size(), 4u);
    EXPECT_TRUE(p.logY);
    // A logarithmic axis cannot start at 0, so a small positive value is its lower end.
    EXPECT_DOUBLE_EQ(p.homeYMin, 1e-6);
    EXPECT_GE(p.homeYMax, 102); // the log axis may round up
    EXPECT_NEAR(p.xMarkerCentre, d.P0(), 1e-9);
    EXPECT_EQ(p.xMarkerHalfWidth, 0.1);
    EXPECT_EQ(p.xTitle, "P [MeV/c]");
    EXPECT_EQ(p.yTitle, "Yields [%]");
    EXPECT_EQ(OptionsRecord->ConvolutionMethod, 1);
    // A drawn picture: the window's grab is not one colour.
    const QImage image = graph->grab().toImage();
    EXPECT_GT(image.width(), 100);
    int differing = 0;
    // The centre pixel is the reference and every seventh pixel in both directions is compared
    // with it. An empty window of one colour would give no differences.
    const QRgb first = image.pixel(image.width() / 2, image.height() / 2);
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) differing += image.pixel(x, y) != first;
    EXPECT_GT(differing, 50);
    d.CmCancel();
}

TEST_F(MomentumWidthDialogTest, ConvolutionAnalysisWindowFromTheChooser)
{
    // Pairs of Z and N. The object stays in scope for the whole test, so both plots scan the same
    // five nuclei.
    const KnownNuclei known({{16, 24}, {16, 25}, {16, 26}, {16, 27}, {16, 28}});
    LastPlotType = 0;
    LastFunctionOf = 2;
    // Equal limits confine the scan to the single line Z = 16.
    LastLowerLimit = LastUpperLimit = 16;
    for (bool chartMap : {false, true}) {
        SCOPED_TRACE(chartMap);
        // The same choice is drawn once as curves and once as a chart map, which differ in kind,
        // axes and markers.
        PlotDimension = chartMap ? 1 : 0;
        TConvolutionDlg d(nullptr);
        auto answer =
            gui_test::WhenShown<TPlotCS_VelocityConvolution_Dlg>([](TPlotCS_VelocityConvolution_Dlg *c) {
                // Index 3 of the combo box is stored as ConvolutionPlotCharacteristic and names
                // the parameter in the title and on the axis.
                c->findChild<QComboBox *>("cmb_PLOT_CS_CB")->setCurrentIndex(3); // sigma*g
                c->CmOk();
            });
        const auto before = TopLevels();
        d.CmPlotCon();
        TGraph *graph = NewestGraph(before);
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->kind, chartMap ? 25 : 1);
        EXPECT_TRUE(graph->title.contains("Parameter: \"sigma*g\"")) << graph->title.toStdString();
        EXPECT_EQ(ConvolutionPlotCharacteristic, 3);
        EXPECT_TRUE(graph->infoLines[0].endsWith("&rarr; Z=16")) << graph->infoLines[0].toStdString();
        ASSERT_EQ(graph->plots.size(), 1u);
        // 40S..44S known along Z = 16 (N 24..28): five values, and the row's end.
        const TMyPlot &p = *graph->plots[0];
        if (chartMap) {
            EXPECT_EQ(p.cells.size(), 5u);
            // A map of one column still needs a width: the margin of 0.4 on each side makes the
            // axis run from 15.6 to 16.4.
            EXPECT_DOUBLE_EQ(p.homeXMin, 16 - 0.4);
            EXPECT_DOUBLE_EQ(p.homeXMax, 16 + 0.4);
            EXPECT_DOUBLE_EQ(p.homeYMin, 24);
            EXPECT_DOUBLE_EQ(p.homeYMax, 28 + 0.2);
            // With a half width of 0.5 the marker covers the whole row of the beam, N from 27.5 to
            // 28.5.
            EXPECT_EQ(p.yMarkerCentre, 28); // the beam's N
            EXPECT_EQ(p.yMarkerHalfWidth, 0.5);
            EXPECT_EQ(p.xMarkerCentre, 20); // the beam's Z
            EXPECT_EQ(p.xTitle, "Protons (Z)");
            EXPECT_EQ(p.yTitle, "Neutrons (N)");
            EXPECT_EQ(p.valueUnit, "MeV/c");
        } else {
            ASSERT_EQ(p.curves.size(), 1u);
            EXPECT_DOUBLE_EQ(p.homeXMin, 24 - 0.1);
            EXPECT_DOUBLE_EQ(p.homeXMax, 28 + 0.1);
            EXPECT_GT(p.homeYMax, p.homeYMin);
            EXPECT_EQ(p.xMarkerCentre, 28); // the beam's N
            EXPECT_EQ(p.xMarkerHalfWidth, 0.5);
            EXPECT_EQ(p.xTitle, "N");
            EXPECT_EQ(p.yTitle, "sigma*g");
        }
        d.CmCancel();
    }
    // The plot settings are globals, so they are put back to 0 for the tests that follow.
    PlotDimension = 0;
    ConvolutionPlotCharacteristic = 0;
}

TEST_F(MomentumWidthDialogTest, EscDuringTheAnalysisDoesNotStopIt)
{
    const KnownNuclei known({});
    // Z adds the Z + 1 nuclei from N = Z to 2Z, so 20 rows give 210 + 20 = 230, the number of
    // cells expected below.
    for (int Z = 1; Z <= 20; ++Z)
        for (int N = Z; N <= 2 * Z; ++N) KnownNuclei::Mark(Z, N);
    LastPlotType = 0;
    LastFunctionOf = 1;
    LastLowerLimit = 1;
    LastUpperLimit = 20;
    PlotDimension = 1;
    OptionsRecord->ConvolutionMethod = 1;
    TConvolutionDlg d(nullptr);
    d.show();
    // The dialog is captured by reference and is also the context of the timer, so the key press
    // is dropped if the dialog is destroyed first.
    auto answer =
        gui_test::WhenShown<TPlotCS_VelocityConvolution_Dlg>([&d](TPlotCS_VelocityConvolution_Dlg *c) {
            c->CmOk();
            // Esc reaches the dialog at the first point's pass of the event loop.
            QTimer::singleShot(0, &d, [&d] { QTest::keyClick(&d, Qt::Key_Escape); });
        });
    const auto before = TopLevels();
    d.CmPlotCon();
    TGraph *graph = NewestGraph(before);
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->plots.size(), 1u);
    // Rows Z = 1..20 with the known N = Z..2Z: every one of the 230 nuclei
    // has its cell, the scan ran to its end.
    EXPECT_EQ(graph->plots[0]->cells.size(), 230u);
    // Esc did what it always does: the dialog is cancelled.
    EXPECT_FALSE(d.isVisible());
    // The cancelled dialog leaves the mode it was opened with, although the scan went on after
    // Esc.
    EXPECT_EQ(OptionsRecord->ConvolutionMethod, 1);
    PlotDimension = 0;
}

// ---------------------------------------------------------------------------
// Friedman dialog
// ---------------------------------------------------------------------------

TEST_F(MomentumWidthDialogTest, FriedmanWidthByHand)
{
    // W. A. Friedman, Phys. Rev. C 27 (1983) 569: sigma = k sqrt((0.5/x)(M + 1/x)),
    // k = sqrt(2 Qgg mu), x = R k / 197 MeV fm, R = 1.2 m^(1/3) fm; M = 1 without
    // the Coulomb term, (1 + C/2)/sqrt(1 + C) with C = Zr 1.438 Zf / R / Qgg.
    const double qgg = (AtomS44 - 44 - (AtomCa48 - 48)) * MeVPerU; // ME(44S) - ME(48Ca)
    // The reduced mass of the fragment and the nucleons removed from the beam, about 3.633 u or
    // 3384 MeV. With Qgg = 35.02 MeV it gives k of about 487 MeV/c.
    const double mu = Mf * (Mb - Mf) / Mb * MeVPerU;
    const double k = std::sqrt(2 * qgg * mu);
    const double R = 1.2 * std::cbrt(Mf);
    const double x = R * k / 197;
    // The 4 is the charge of the beryllium target and the 16 that of the fragment. C is about 0.62
    // and M about 1.03, so the Coulomb term raises the width from about 111 to 113 MeV/c.
    const double C = 4 * 1.438 * 16 / R / qgg;
    const double M = (1 + C / 2) / std::sqrt(1 + C);
    // No prefragment and mode 0, so the width rests on the Qgg energy alone, as in the formula
    // above.
    OptionsRecord->Apf = 0;
    OptionsRecord->FriedmanMode = 0;
    for (int coulomb : {0, 1}) {
        OptionsRecord->Coulomb_Friedman = coulomb;
        TFriedmanDlg d(nullptr);
        const double sigma = k * std::sqrt((0.5 / x) * ((coulomb ? M : 1) + 1 / x));
        EXPECT_NEAR(Number(&d, "label_FRI_STAT_MOM"), sigma, 0.051) << coulomb;
        EXPECT_NEAR(Number(&d, "label_FRI_QGG"), qgg, 0.051);
        d.CmCancel();
    }
}

TEST_F(MomentumWidthDialogTest, FriedmanEnergyFromQggOfSulphur44)
{
    // 44S from 48Ca on 9Be: a fragment below the beam's Z and N takes the
    // mass-excess difference ME(44S) - ME(48Ca) = -9204.233 + 44224.629 keV =
    // 35.020 MeV (AME2016, M. Wang et al., Chin. Phys. C 41 (2017) 030003),
    // not the ground-state Q value of the whole reaction with the target.
    ASSERT_EQ(TargetBlock->material->ingredients[0].Z, 4);
    OptionsRecord->Apf = 0;
    TFriedmanDlg d(nullptr);
    EXPECT_NEAR(Celement(16, 28).FragmentationQValue(), 35.020396, 1e-5);
    EXPECT_EQ(Text(&d, "label_FRI_QGG"), "35"); // one decimal, its trailing zero dropped
    d.CmCancel();
}

TEST_F(MomentumWidthDialogTest, FriedmanEnergiesAndThePrefragment)
{
    OptionsRecord->Apf = 0;
    {
        TFriedmanDlg d(nullptr);
        for (const char *l : {"label_FRI_APF_ELEMENT_L", "label_FRI_APF_ELEMENT", "label_FRI_APF_MASS_L",
                              "label_FRI_APF_MASS"})
            EXPECT_TRUE(Child<QLabel>(&d, l)->isHidden()) << l;
        // Each text is rounded by up to 0.05, and one-decimal numbers differ in steps of 0.1, so
        // the sum may be one step off but not two.
        EXPECT_NEAR(Number(&d, "label_FRI_TOTAL"),
                    Number(&d, "label_FRI_QGG") + Number(&d, "label_FRI_SURFACE"), 0.11);
        d.CmCancel();
    }
    OptionsRecord->Apf = 1;
    // A fragment whose prefragment mass lies in the upper half between two
    // mass numbers (as 37.6 does): there the mass number cut towards zero and
    // the nearest one differ.
    Celement prefragment;
    double mass = 0;
    bool found = false;
    // Goes down from Z = 19 and N = 28 and stops both loops at the first match, leaving the
    // setting fragment, the mass and the prefragment at that nucleus for the dialog opened below.
    for (int Z = 19; Z >= 10 && !found; --Z)
        for (int N = 28; N >= Z && !found; --N) {
            SettingFragment->SetNucleus(Celement(Z, N));
            mass = MainPrefragmentModel->FindPrefragment(*SettingFragment, prefragment);
            // A fraction of 0.5 or more makes cutting and rounding differ: 37.6 gives 37 and 38.
            // Below 0.95 the mass shown with one decimal does not turn into the next whole number.
            found = mass - std::floor(mass) >= 0.5 && mass - std::floor(mass) < 0.95;
        }
    ASSERT_TRUE(found);
    TFriedmanDlg d(nullptr);
    for (const char *l :
         {"label_FRI_APF_ELEMENT_L", "label_FRI_APF_ELEMENT", "label_FRI_APF_MASS_L", "label_FRI_APF_MASS"})
        EXPECT_FALSE(Child<QLabel>(&d, l)->isHidden()) << l;
    EXPECT_EQ(Text(&d, "label_FRI_APF_MASS"), QString::asprintf("%.1f", mass));
    EXPECT_EQ(Text(&d, "label_FRI_APF_ELEMENT"), QString::fromLatin1(prefragment.GetName(10)));
    // dSurface is taken for the mass number cut towards zero, not the nearest one.
    const double atCut = MainPrefragmentModel->MeanExcitation(std::floor(mass), false, false, true, false);
    const double atNearest = MainPrefragmentModel->MeanExcitation(std::round(mass), false, false, true, false);
    // If both energies gave the same text, the next comparison could not tell which mass number
    // was used.
    ASSERT_NE(numberZero(atCut, 'f', 1, 10), numberZero(atNearest, 'f', 1, 10));
    EXPECT_EQ(Text(&d, "label_FRI_SURFACE"), numberZero(atCut, 'f', 1, 10));
    d.CmCancel();
}

TEST_F(MomentumWidthDialogTest, FriedmanForTheBeamItselfShowsZeros)
{
    // The fragment is made equal to the beam, 48Ca, so nothing is removed and there is no energy
    // to show.
    SettingFragment->SetNucleus(Celement(20, 28));
    TFriedmanDlg d(nullptr);
    for (const char *l : {"label_FRI_QGG", "label_FRI_SURFACE", "label_FRI_TOTAL"})
        EXPECT_EQ(Text(&d, l), "0") << l;
    d.CmCancel();
}

TEST_F(MomentumWidthDialogTest, FriedmanRadiosChangeOnlyTheWidth)
{
    OptionsRecord->FriedmanMode = 5; // from a file: no radio
    TFriedmanDlg d(nullptr);
    for (const char *r : {"rB_FRI_QGG_RB", "rB_FRI_SURFACE_RB", "rB_FRI_TOTAL_RB"})
        EXPECT_FALSE(Child<QRadioButton>(&d, r)->isChecked()) << r;
    // Opening the dialog must not replace an unknown mode with that of a radio.
    EXPECT_EQ(OptionsRecord->FriedmanMode, 5);
    // The three energies do not depend on the mode; they are recorded once and compared after
    // every click, while the width is collected per mode.
    const QStringList energies = {Text(&d, "label_FRI_QGG"), Text(&d, "label_FRI_SURFACE"),
                                  Text(&d, "label_FRI_TOTAL")};
    QStringList widths;
    const char *radios[3] = {"rB_FRI_QGG_RB", "rB_FRI_SURFACE_RB", "rB_FRI_TOTAL_RB"};
    for (int m = 0; m < 3; ++m) {
        Click(&d, radios[m]);
        EXPECT_EQ(OptionsRecord->FriedmanMode, m);
        EXPECT_EQ(QStringList({Text(&d, "label_FRI_QGG"), Text(&d, "label_FRI_SURFACE"),
                               Text(&d, "label_FRI_TOTAL")}),
                  energies);
        widths << Text(&d, "label_FRI_STAT_MOM");
    }
    EXPECT_NE(widths[0], widths[1]);
    EXPECT_NE(widths[1], widths[2]);
    d.CmCancel();
    EXPECT_EQ(OptionsRecord->FriedmanMode, 5);
}

TEST_F(MomentumWidthDialogTest, FriedmanOkCancelEscAndTheCloseButton)
{
    for (bool makeDefault : {false, true}) {
        OptionsChangedFlags[0] = 0;
        window->calls.clear();
        TFriedmanDlg d(nullptr);
        Child<QCheckBox>(&d, "cbDefault")->setChecked(makeDefault);
        d.CmOk(); // nothing changed
        EXPECT_EQ(window->calls, QStringList({"ClearCalculation"}));
        // Bit 8 belongs to the Friedman settings and is set only with the default box checked.
        EXPECT_EQ(OptionsChangedFlags[0], makeDefault ? 1u << 8 : 0u);
    }
    window->calls.clear();
    // Cancel puts back the values of opening; Esc and the close button only
    // reject, the changes staying in effect.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        // Set again in every round, because after Esc and the close button the edited values stay
        // in the globals and would become the starting point of the next one.
        OptionsRecord->FriedmanMode = 2;
        OptionsRecord->Apf = 1;
        OptionsRecord->Coulomb_Friedman = 1;
        ConvolutionExcitationSettings.G_Surface = 0.95;
        TFriedmanDlg d(nullptr);
        d.show();
        Click(&d, "rB_FRI_QGG_RB");
        Click(&d, "cB_FRI_CB_APF");
        Click(&d, "cB_FRI_CB_CORRECT");
        // The cell is read-only for the keyboard, but setText still changes it and its value is
        // stored.
        Edit(&d, "edit_FRI_G")->setText("1.25");
        EXPECT_EQ(OptionsRecord->FriedmanMode, 0);
        EXPECT_EQ(OptionsRecord->Apf, 0);
        EXPECT_EQ(OptionsRecord->Coulomb_Friedman, 0);
        EXPECT_EQ(ConvolutionExcitationSettings.G_Surface, 1.25);
        CloseBy(way, d);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        const bool restored = way == 0;
        EXPECT_EQ(OptionsRecord->FriedmanMode, restored ? 2 : 0);
        EXPECT_EQ(OptionsRecord->Apf, restored ? 1 : 0);
        EXPECT_EQ(OptionsRecord->Coulomb_Friedman, restored ? 1 : 0);
        EXPECT_EQ(ConvolutionExcitationSettings.G_Surface, restored ? 0.95 : 1.25);
    }
    // The list was cleared before the three rounds, so it covers all of them: even where the
    // changes stay in effect, the main window is not told.
    EXPECT_TRUE(window->calls.isEmpty());
}

TEST_F(MomentumWidthDialogTest, FriedmanShowsGReadOnlyWithoutTrailingZeros)
{
    for (double g : {0.95, 1.0}) {
        ConvolutionExcitationSettings.G_Surface = g;
        TFriedmanDlg d(nullptr);
        EXPECT_EQ(Edit(&d, "edit_FRI_G")->text(), g == 1.0 ? "1" : "0.95");
        EXPECT_TRUE(Edit(&d, "edit_FRI_G")->isReadOnly());
        d.show();
        Edit(&d, "edit_FRI_G")->setFocus();
        // Focus is given first so that the digit really reaches the cell; being read-only, it
        // ignores the key and the stored G stays as it was.
        QTest::keyClicks(Edit(&d, "edit_FRI_G"), "7");
        EXPECT_EQ(ConvolutionExcitationSettings.G_Surface, g);
        d.CmCancel();
    }
}

} // namespace
