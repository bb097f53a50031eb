// What the plot window's option dialogs change in the plots they are opened
// on, run through the window's commands with the dialogs answered by timers:
// axes renumbered in channels from a detector block's calibration, ellipse
// rings, the shown spot value and its colour limits, the chart background,
// peak labels in the peak-result file, projections and the lin/log switch.
#include "plot_window_fixture.h"
#include "plot/text_recorder.h"
#include "support/chain_fixture.h"

#include "core/numerics/phys_value.h"
#include "files/global_state.h"
#include "files/ini_settings.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "plot/plot_data.h"
#include "plot/tgraph2.h"
#include "plots/channel_calibration_dlg.h"
#include "plots/plot_option_dialogs.h"
#include "plots/projection_dialog.h"
#include "plots/ui_channel_calibration_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using plot_dialogs::Answer;
using plot_dialogs::Child;
using plot_dialogs::Click;
using plot_dialogs::PlotPixel;
using plot_dialogs::RenderPlot;
using plot_dialogs::WindowWithPlots;

namespace {

// The lines of text the sub-plot paints (characters on one baseline joined).
QStringList PaintedLines(TMyPlot &plot)
{
    // The plot and the painter get the same factor of 2, here and at painter.scale below; change
    // the two together.
    plot.SetTextScale(2, 2);
    text_recorder::Device device;
    {
        // The painter has its own block so that its destructor ends the painting before
        // device.Lines() is read.
        QPainter painter(&device);
        painter.scale(2, 2);
        // The second argument, true, combines the plot's transform with the scale already set;
        // without it the transform would replace the factor of 2.
        painter.setTransform(plot.transform(), true);
        // paint is called directly, outside any scene, with neither a style option nor a widget,
        // so the plot's paint cannot rely on either in these tests.
        plot.paint(&painter, nullptr, nullptr);
    }
    QStringList lines;
    for (const text_recorder::Piece &line : device.Lines()) lines << line.text;
    return lines;
}

bool AnyLineHas(const QStringList &lines, const QString &text)
{
    // A substring is enough, because neighbouring tick labels may be joined into one line. A
    // search for a short number such as 9 would match far too much, so look for longer ones such
    // as 907.
    for (const QString &line : lines)
        if (line.contains(text)) return true;
    return false;
}

int Distance(QColor a, QColor b)
{
    // Sum of the differences of the three channels, 0 for equal colours and at most 765; alpha is
    // ignored. White against red gives 0 + 255 + 255 = 510.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Two detector blocks of a chain: the time-of-flight stop and the energy-loss
// detector, both with their own calibrations.
class DetectorPlotTest : public FactoryChainTest
{
protected:
    // Raw pointers to blocks made in SetUp. A test that deletes one must also clear the pointer,
    // as the deletion test does with stop.
    BLOCK_M *stop = nullptr, *dE = nullptr;
    DetectorSetup setup;
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        stop = static_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, "Stop", nullptr));
        dE = static_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, "dE", nullptr));
        stop->Calibrations[0].SetInverse(100, 7); // channel = 100 t + 7
        // Here channel = 4 E + 1. The time axis takes slot 0 of its block and the energy-loss axis
        // slot 1, so each detector is calibrated only in the slot its axis reads.
        dE->Calibrations[1].SetInverse(4, 1);
        setup.stopBlock = stop;
        setup.dEBlock = dE;
    }
    // A dE-ToF window whose sub-plots refer to the two detectors.
    std::unique_ptr<TGraph> DeToFWindow(int count)
    {
        auto graph = WindowWithPlots(count, 20);
        for (TMyPlot *plot : graph->plots) {
            plot->SetAxisTitles("Time of flight (ns)", "Energy loss (MeV)");
            // Axis index 3 leads to stop->Calibrations[0] and index 1 to dE->Calibrations[1]. The
            // plots keep these addresses, not copies: an edit in the block therefore reaches every
            // window, and a deleted block has to be taken off the plots.
            plot->SetXCalibration(TGraph2::AxisCalibration(setup, 3));
            plot->SetYCalibration(TGraph2::AxisCalibration(setup, 1));
        }
        return graph;
    }
};

} // namespace

// ---- plot calibrations ----

TEST_F(DetectorPlotTest, AxesReferToTheDetectorBlocksCalibrations)
{
    auto *x = static_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, "X", nullptr));
    BLOCK *dipole = MakeBlock(BLOCK::Dipole, "D1", nullptr);
    setup.xBlock = x;
    setup.x2Block = dipole; // not a detector: no calibration
    setup.yBlock = nullptr;
    // Index 0 gives the global TkeCalibration, whatever blocks the setup names.
    EXPECT_EQ(TGraph2::AxisCalibration(setup, 0), &TkeCalibration);
    EXPECT_EQ(TGraph2::AxisCalibration(setup, 1), &dE->Calibrations[1]);
    EXPECT_EQ(TGraph2::AxisCalibration(setup, 2), nullptr); // no dE2 block
    EXPECT_EQ(TGraph2::AxisCalibration(setup, 3), &stop->Calibrations[0]);
    EXPECT_EQ(TGraph2::AxisCalibration(setup, 4), &x->Calibrations[2]);
    // Indices 5 and 6 must give null with a dipole as x2Block and no yBlock: neither a block of
    // another kind nor an absent one may yield a calibration.
    EXPECT_EQ(TGraph2::AxisCalibration(setup, 5), nullptr);
    EXPECT_EQ(TGraph2::AxisCalibration(setup, 6), nullptr);
    // These axes stay without a calibration even though the stop, dE and X detectors are all set.
    for (int derived : {7, 8, 9, 10, 11, 12}) EXPECT_EQ(TGraph2::AxisCalibration(setup, derived), nullptr);
}

// A deleted detector block takes its calibrations off every axis that
// referred to them; the axis goes back to physical values.
TEST_F(DetectorPlotTest, DeletedDetectorLeavesNoCalibrationBehind)
{
    auto graph = DeToFWindow(2);
    // The first sub-plot now shows channels and the second still physical values, so the loop
    // below covers a flag that has to be reset and one that is already right.
    graph->plots[0]->xPlain = false;
    // The window outlives the block. Both sub-plots point into its Calibrations array, so the
    // deletion itself must clear xCalibration, or the next painting would read freed memory. The Y
    // calibration belongs to dE and must survive.
    delete stop;
    stop = nullptr;
    for (const TMyPlot *plot : graph->plots) {
        EXPECT_EQ(plot->xCalibration, nullptr);
        EXPECT_TRUE(plot->xPlain);
        EXPECT_EQ(plot->yCalibration, &dE->Calibrations[1]);
    }
    // The dialog is built after the deletion, so it sees a null X calibration and disables that
    // row alone.
    TPlotCalibrationChoiceDlg dialog(nullptr, graph.get());
    EXPECT_FALSE(Child<QWidget>(dialog, "pB_PC_CX")->isEnabled());
    EXPECT_TRUE(Child<QWidget>(dialog, "pB_PC_CY")->isEnabled());
    EXPECT_FALSE(AnyLineHas(PaintedLines(*graph->plots[0]), "Channels"));
}

TEST_F(DetectorPlotTest, WithoutCalibrationsBothRowsAreDisabledAndOkKeepsTheFlags)
{
    auto graph = WindowWithPlots(1, 20);
    TMyPlot *plot = graph->plots[0];
    plot->yPlain = false; // a flag without a calibration behind it stays as it is
    TPlotCalibrationChoiceDlg dialog(nullptr, graph.get());
    for (const char *name : {"pB_PC_CX", "rB_PC_X_PV", "rB_PC_X_CH", "pB_PC_CY", "rB_PC_Y_PV", "rB_PC_Y_CH"})
        EXPECT_FALSE(Child<QWidget>(dialog, name)->isEnabled()) << name;
    // An axis without a calibration has no working copy, so callers must be ready for null here.
    EXPECT_EQ(dialog.XWorking(), nullptr);
    EXPECT_EQ(dialog.YWorking(), nullptr);
    EXPECT_FALSE(Child<QLabel>(dialog, "label_BI_BITMAP_REF")->pixmap(Qt::ReturnByValue).isNull());
    // OK has to cope with two null working copies and with disabled buttons: it must not write the
    // state of those buttons into the flags, or yPlain would turn true.
    Click(dialog, "pbOk");
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_TRUE(plot->xPlain);
    EXPECT_FALSE(plot->yPlain);
    EXPECT_EQ(plot->xCalibration, nullptr);
}

TEST_F(DetectorPlotTest, ChannelsAppliedRenumberTheAxisAndCancelKeepsThem)
{
    auto graph = DeToFWindow(2);
    TMyPlot *first = graph->plots[0];
    // Physical values: the tick at 9 ns reads 9.
    QStringList lines = PaintedLines(*first);
    EXPECT_FALSE(AnyLineHas(lines, "907"));
    EXPECT_FALSE(AnyLineHas(lines, "Channels"));

    TPlotCalibrationChoiceDlg dialog(nullptr, graph.get());
    // Shown without a modal loop, so that isVisible below can tell an Apply that leaves the dialog
    // open from one that closes it.
    dialog.show();
    Click(dialog, "rB_PC_X_CH");
    Click(dialog, "pB_PC_APPLY");
    EXPECT_TRUE(dialog.isVisible()); // Apply keeps the dialog open
    EXPECT_FALSE(first->xPlain);
    // Ticks at 0, ..., 9 ns read 100 t + 7; the Y axis stays in MeV.
    lines = PaintedLines(*first);
    EXPECT_TRUE(AnyLineHas(lines, "Channels"));
    EXPECT_TRUE(AnyLineHas(lines, "907"));
    // The tick at 2 ns: 100 x 2 + 7 = 207. A second tick shows that the whole axis is renumbered,
    // not just one label.
    EXPECT_TRUE(AnyLineHas(lines, "207"));
    EXPECT_TRUE(first->yPlain);
    Click(dialog, "pbCancel");
    EXPECT_EQ(dialog.result(), 0);
    // Cancel drops only what has not been applied; the flag written by Apply is not rolled back.
    EXPECT_FALSE(first->xPlain);
    // Only the first sub-plot's flags change.
    EXPECT_TRUE(graph->plots[1]->xPlain);
    // This sub-plot has the same X calibration, but a calibration alone does not change the
    // numbers: xPlain must also be false.
    EXPECT_FALSE(AnyLineHas(PaintedLines(*graph->plots[1]), "907"));
}

TEST_F(DetectorPlotTest, CancelledCalibrationEditChangesNeitherPlotNorBlock)
{
    auto graph = DeToFWindow(1);
    // A full copy taken before the dialog opens, since the block's own values are what the dialog
    // could overwrite.
    const PhysValue before = dE->Calibrations[1];
    TPlotCalibrationChoiceDlg dialog(nullptr, graph.get());
    // The answer is queued before the click below, because that click does not return until the
    // calibration dialog has been closed.
    Answer<TChannelCalibrationDlg>([](TChannelCalibrationDlg *d) {
        EXPECT_TRUE(d->windowTitle().startsWith("Energy loss (MeV) calibration"));
        // With this button chosen the two edits are read as the inverse factor and the inverse
        // offset, that is channel = 9 E + 9. It is clicked before the edits are filled.
        d->Form()->rB_CHANBR_RB_CH->click();
        d->Form()->edit_CHANBR_EDIT_AV->setText("9");
        d->Form()->edit_CHANBR_EDIT_BV->setText("9");
        d->Form()->pbOk->click();
    });
    Click(dialog, "pB_PC_CY");
    ASSERT_TRUE(dialog.YWorking());
    EXPECT_EQ(dialog.YWorking()->inverseFactor, 9); // the working copy only
    EXPECT_EQ(dE->Calibrations[1].inverseFactor, 4);
    // A changed flag is now pending besides the changed working copy, so the Cancel that follows
    // has two things to throw away.
    Click(dialog, "rB_PC_Y_CH");
    Click(dialog, "pbCancel");
    EXPECT_EQ(dE->Calibrations[1].inverseFactor, before.inverseFactor);
    EXPECT_EQ(dE->Calibrations[1].inverseOffset, before.inverseOffset);
    // The direct factor is compared as well, because SetInverse and the edits set it along with
    // the inverse one.
    EXPECT_EQ(dE->Calibrations[1].factor, before.factor);
    EXPECT_TRUE(graph->plots[0]->yPlain);
}

TEST_F(DetectorPlotTest, EditedCalibrationReachesEveryPlotOfTheBlock)
{
    auto graph = DeToFWindow(1);
    auto other = DeToFWindow(1); // another plot of the same stop detector
    other->plots[0]->xPlain = false;
    // Confirms that the other window really paints in channels with the old calibration, 100 x 9 +
    // 7, before anything is edited.
    EXPECT_TRUE(AnyLineHas(PaintedLines(*other->plots[0]), "907"));

    TPlotCalibrationChoiceDlg dialog(nullptr, graph.get());
    Answer<TChannelCalibrationDlg>([](TChannelCalibrationDlg *d) {
        d->Form()->rB_CHANBR_RB_CH->click();
        d->Form()->edit_CHANBR_EDIT_AV->setText("50");
        d->Form()->edit_CHANBR_EDIT_BV->setText("3");
        d->Form()->pbOk->click();
    });
    // First visit, accepted: the working copy becomes channel = 50 t + 3. The block still holds
    // 100 and 7 until OK in the outer dialog.
    Click(dialog, "pB_PC_CX");
    // Cancelling the calibration dialog itself keeps the working copy.
    Answer<TChannelCalibrationDlg>([](TChannelCalibrationDlg *d) {
        d->Form()->rB_CHANBR_RB_CH->click();
        d->Form()->edit_CHANBR_EDIT_AV->setText("1");
        d->Form()->pbCancel->click();
    });
    Click(dialog, "pB_PC_CX");
    // Two levels of OK are needed: the inner one fills the working copy and this one writes it to
    // the block. The cancelled factor of 1 must have been lost on the way.
    Click(dialog, "pbOk");
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(stop->Calibrations[0].inverseFactor, 50);
    EXPECT_EQ(stop->Calibrations[0].inverseOffset, 3);
    // The direct factor has to follow the inverse one, here 1 / 50 = 0.02; a stale 1 / 100 would
    // make the two directions of the conversion disagree.
    EXPECT_EQ(stop->Calibrations[0].factor, 1.0 / 50);
    // 50 x 9 + 3 at the 9 ns tick of the other window.
    const QStringList lines = PaintedLines(*other->plots[0]);
    EXPECT_TRUE(AnyLineHas(lines, "453"));
    EXPECT_FALSE(AnyLineHas(lines, "907"));
}

// ---- ellipse width ----

TEST(EllipseWidth, WidthOutsideOneToFourOpensOnOneAndStoresItEverywhere)
{
    // One value on each side of the range 1 to 4.
    for (int start : {0, 7}) {
        auto graph = WindowWithPlots(2, 20);
        for (TMyPlot *plot : graph->plots) plot->sigmaCount = start;
        Answer<TSigmaDlg>([](TSigmaDlg *d) {
            EXPECT_TRUE(d->findChild<QRadioButton *>("rB_SIGMA_1")->isChecked());
            d->findChild<QPushButton *>("pbOk")->click();
        });
        // The command runs the dialog to its end, then copies the resulting width to all
        // sub-plots, not just to the first one that supplied it.
        graph->CmSigma();
        for (const TMyPlot *plot : graph->plots) EXPECT_EQ(plot->sigmaCount, 1) << start;
    }
    // OK without a click stores the width shown.
    auto graph = WindowWithPlots(2, 20);
    graph->plots[0]->sigmaCount = 4;
    Answer<TSigmaDlg>([](TSigmaDlg *d) { d->findChild<QPushButton *>("pbOk")->click(); });
    graph->CmSigma();
    // The dialog opens on the first sub-plot's width, 4, so an untouched OK still brings the
    // second sub-plot to 4.
    for (const TMyPlot *plot : graph->plots) EXPECT_EQ(plot->sigmaCount, 4);
}

// A spot at (50, 40) with sigmas 5 and 4: width 3 draws the rings inscribed in
// the rectangles 50 +- 5j, 40 +- 4j for j = 1, 2, 3, nothing between them and
// nothing at j = 4.
TEST(EllipseWidth, RingsLieOnTheSigmaRectangles)
{
    TMyPlot plot;
    plot.SetupFrame(0, 0, 1000, 1000, 2, 0, 100, 0, 100, false, false, false);
    plot.Init2DMap(20);
    // A filled ellipse or a grid line would put ink in the gaps that must be pure white below.
    plot.fillCircles = false;
    plot.drawGrids = false;
    PlotSpot spot;
    spot.x = 50;
    spot.y = 40;
    spot.xWidth = 5;
    spot.yWidth = 4;
    // The spot is built by hand, so the shown value and the first of its three values are set
    // together to agree.
    spot.value = spot.values[0] = 1e6;
    spot.shown = true;
    plot.spots.push_back(std::move(spot));
    // The count is kept apart from the vector and has to match its size when spots are added
    // directly.
    plot.itemCount = 1;
    plot.sigmaCount = 3;
    const QImage image = RenderPlot(plot);
    // Darkest pixel within two pixels of a point.
    auto inkNear = [&](double x, double y) {
        const QPoint p = PlotPixel(plot, x, y);
        int most = 0;
        // A window of 5 x 5 pixels allows for rounding in PlotPixel and for thin lines. The
        // greatest distance from white counts, so 0 means that all 25 pixels are pure white.
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                most = std::max(most, Distance(image.pixelColor(p.x() + dx, p.y() + dy), Qt::white));
        return most;
    };
    // For j = 1 the ring crosses the axes of the ellipse at x = 45 and 55 and at y = 36 and 44.
    // The gap is tested half a step further out, at x = 57.5 and y = 34; for j = 3 that point, x =
    // 67.5 or y = 26, already lies outside the last ring.
    for (int j = 1; j <= 3; ++j) {
        EXPECT_GT(inkNear(50 + 5 * j, 40), 20) << j;
        EXPECT_GT(inkNear(50 - 5 * j, 40), 20) << j;
        EXPECT_GT(inkNear(50, 40 + 4 * j), 20) << j;
        EXPECT_GT(inkNear(50, 40 - 4 * j), 20) << j;
        EXPECT_EQ(inkNear(50 + 5 * (j + 0.5), 40), 0) << j;
        EXPECT_EQ(inkNear(50, 40 - 4 * (j + 0.5)), 0) << j;
    }
    // A fourth ring would cross here, at x = 70; sigmaCount = 3 must stop before it.
    EXPECT_EQ(inkNear(50 + 5 * 4, 40), 0);
}

// ---- fragment/isomer ----

// Values (fragments, isomer gamma, any gamma) of two spots; the plot
// threshold t = 50. Any gamma: shown values 300 and 600, m = 300, so the
// lower limits are max(50, 300 / 1.1) = 272.7 and max(50, 300) = 300. With
// t = 400 above m both become 400.
TEST(FragmentIsomer, AnyGammaShowsTheThirdValueWithItsLowerLimits)
{
    PlotDetectorSettings *saved = PlotOptions;
    PlotDetectorSettings options;
    options.Threshold2D = 50;
    // The global now points at a local object, so it has to be put back before this function ends,
    // or later tests would read a dead one.
    PlotOptions = &options;
    auto graph = WindowWithPlots(2, 20);
    for (TMyPlot *plot : graph->plots) {
        plot->Init2DMap(20);
        plot->BeginPeaks(2, nullptr);
        // Spot 0 gets 100, 200, 300 and spot 1 gets 200, 400, 600, so each column can be told from
        // the others within a spot.
        for (int i = 0; i < 2; ++i)
            for (int c = 0; c < 3; ++c) plot->spots[i].values[c] = (i + 1) * 100.0 * (c + 1);
    }
    Answer<TGammaPlotDlg>([](TGammaPlotDlg *d) {
        d->findChild<QRadioButton *>("rB_GAM_B3")->click();
        d->findChild<QPushButton *>("pbOk")->click();
    });
    graph->CmGamma();
    for (const TMyPlot *plot : graph->plots) {
        // The third button stands for column 2, as columns count from 0. The command gives every
        // sub-plot the column, the copied values and the new limits.
        EXPECT_EQ(plot->identValueColumn, 2);
        EXPECT_EQ(plot->spots[0].value, 300);
        EXPECT_EQ(plot->spots[1].value, 600);
        EXPECT_DOUBLE_EQ(plot->scaleStart, 300 / 1.1);
        EXPECT_DOUBLE_EQ(plot->linearStart, 300);
    }
    options.Threshold2D = 400;
    // PlotOptions points at options, so the new threshold is in force at once. Selecting the same
    // column again works the limits out afresh from it.
    graph->plots[0]->SelectIdentValue(2);
    EXPECT_DOUBLE_EQ(graph->plots[0]->scaleStart, 400);
    EXPECT_DOUBLE_EQ(graph->plots[0]->linearStart, 400);
    // OK without a click passes the choice on, also one outside 0..2.
    graph->plots[0]->identValueColumn = 1;
    Answer<TGammaPlotDlg>([](TGammaPlotDlg *d) { d->findChild<QPushButton *>("pbOk")->click(); });
    graph->CmGamma();
    // Column 1 travels from the first sub-plot to the second, whose first spot then shows
    // values[1] = 1 x 100 x 2 = 200.
    EXPECT_EQ(graph->plots[1]->identValueColumn, 1);
    EXPECT_EQ(graph->plots[1]->spots[0].value, 200);
    PlotOptions = saved;
}

// ---- chart background ----

namespace {

// A chart of two sub-plots: data cells at N = 10, 11 (Z = 5) and
// background cells at N = 10..13.
std::unique_ptr<TGraph> ChartWithBackground(bool withBackground)
{
    auto graph = WindowWithPlots(2, 25);
    for (TMyPlot *plot : graph->plots) {
        // The frame holds the unit cells N = 9 to 14 and Z = 4 to 6. N = 14 is in view but gets no
        // background cell, so it serves as the empty place to compare with.
        plot->SetupFrame(0, 0, 1000, 1000, 2, 8.5, 14.5, 3.5, 6.5, false, false, false);
        const double x[2] = {10, 11}, h[2] = {0.5, 0.5}, y[2] = {5, 5}, v[2] = {100, 100};
        plot->SetCells(2, x, h, y, h, v, true, 25, nullptr, nullptr);
        if (!withBackground) continue;
        // The cells at 10 and 11 share their place with data cells; those at 12 and 13 lie free,
        // and there the tests read the background colour.
        for (double n : {10.0, 11.0, 12.0, 13.0}) {
            PlotCell c;
            c.x = n;
            c.y = 5;
            c.halfX = c.halfY = 0.5;
            plot->backgroundCells.push_back(c);
        }
        // Cells pushed by hand need the count and the flag set too. backgroundBuilt is the flag
        // that the dialog's check box switches.
        plot->backgroundCount = 4;
        plot->backgroundBuilt = true;
    }
    return graph;
}

QColor CellColour(TMyPlot &plot, double n, double z)
{
    // The plot is rendered anew for each call, so the colour reflects the latest settings. The
    // pixel is taken at the cell's centre, away from its borders.
    const QImage image = RenderPlot(plot);
    return image.pixelColor(PlotPixel(plot, n, z));
}

// Answers the next chart background dialog: the box as use, then OK.
void AnswerUse(bool use)
{
    Answer<TTableOfNuclidesOptDlg>([use](TTableOfNuclidesOptDlg *d) {
        // The box is set to a given state, not clicked, so the answer does not depend on what the
        // dialog opened with.
        d->findChild<QCheckBox *>("cB_TOI_USE")->setChecked(use);
        d->findChild<QPushButton *>("pbOk")->click();
    });
}

// Answers the colour dialog that the chart background dialog opens.
void PickColour(const QColor &colour, bool accept)
{
    // The timer fires once an event loop runs, which is the colour dialog's own. PickColour must
    // therefore be called just before the click that opens that dialog; by then it is the active
    // modal widget.
    QTimer::singleShot(0, [colour, accept] {
        auto *picker = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(picker);
        // The colour is set even when the dialog is then rejected, so that a cancelled choice has
        // something to leak if the caller read it anyway.
        picker->setCurrentColor(colour);
        accept ? picker->accept() : picker->reject();
    });
}

} // namespace

TEST(ChartBackground, ColourPickedThenCancelChangesNothing)
{
    const uint32_t saved = ChartBackgroundColour;
    ChartBackgroundColour = 0xEEEEEE;
    auto graph = ChartWithBackground(true);
    Answer<TTableOfNuclidesOptDlg>([](TTableOfNuclidesOptDlg *d) {
        auto *button = d->findChild<QPushButton *>("pB_TOI_COLOR_CHANGE");
        PickColour(QColor(0, 0, 200), false); // the colour dialog cancelled
        button->click();
        // The cancelled picker leaves both the stored colour and the button's style as they were.
        // 0xEEEEEE reads the same in either byte order.
        EXPECT_EQ(d->Colour(), 0xEEEEEEu);
        EXPECT_EQ(button->styleSheet(), "background-color: #eeeeee;");
        // This time the picker is accepted: the button turns to #0000c8, 200 being c8 in
        // hexadecimal, while the global colour must wait for OK.
        PickColour(QColor(0, 0, 200), true);
        button->click();
        EXPECT_EQ(button->styleSheet(), "background-color: #0000c8;");
        // A colour and a changed check box are both pending when Cancel is clicked, so neither may
        // reach the global colour or the sub-plots.
        d->findChild<QCheckBox *>("cB_TOI_USE")->setChecked(false);
        d->findChild<QPushButton *>("pbCancel")->click();
    });
    graph->CmTableOfNuclides();
    EXPECT_EQ(ChartBackgroundColour, 0xEEEEEEu);
    for (const TMyPlot *plot : graph->plots) EXPECT_TRUE(plot->backgroundBuilt);
    EXPECT_LE(Distance(CellColour(*graph->plots[0], 12, 5), QColor(238, 238, 238)), 3);
    ChartBackgroundColour = saved;
}

TEST(ChartBackground, RedOkPaintsRedAndTheSwitchHidesAndShowsTheCells)
{
    const uint32_t saved = ChartBackgroundColour;
    ChartBackgroundColour = 0xEEEEEE;
    auto graph = ChartWithBackground(true);
    Answer<TTableOfNuclidesOptDlg>([](TTableOfNuclidesOptDlg *d) {
        auto *button = d->findChild<QPushButton *>("pB_TOI_COLOR_CHANGE");
        PickColour(QColor(255, 0, 0), true);
        button->click();
        EXPECT_EQ(button->styleSheet(), "background-color: #ff0000;");
        d->findChild<QPushButton *>("pbOk")->click();
    });
    graph->CmTableOfNuclides();
    // Red is the lowest byte of the stored colour, so pure red is 255, while the style sheet
    // writes it as #ff0000.
    EXPECT_EQ(ChartBackgroundColour, 255u);
    for (TMyPlot *plot : graph->plots) {
        EXPECT_LE(Distance(CellColour(*plot, 12, 5), Qt::red), 3);
        EXPECT_LE(Distance(CellColour(*plot, 14, 5), Qt::white), 3); // no background cell there
    }

    // Unchecked: no background in any sub-plot; the cells are kept.
    auto setUse = [&graph](bool use) {
        AnswerUse(use);
        graph->CmTableOfNuclides();
    };
    // The address of the cell storage in the second sub-plot; it is compared after switching off
    // and on again.
    const PlotCell *kept = graph->plots[1]->backgroundCells.data();
    setUse(false);
    for (TMyPlot *plot : graph->plots) {
        EXPECT_FALSE(plot->backgroundBuilt);
        EXPECT_LE(Distance(CellColour(*plot, 12, 5), Qt::white), 3);
        EXPECT_EQ(plot->backgroundCells.size(), 4u);
    }
    setUse(true);
    EXPECT_EQ(graph->plots[1]->backgroundCells.data(), kept); // not rebuilt
    // Neither of the two switching dialogs picked a colour, so the red stored earlier must have
    // passed through both OKs.
    for (TMyPlot *plot : graph->plots) EXPECT_LE(Distance(CellColour(*plot, 13, 5), Qt::red), 3);
    ChartBackgroundColour = saved;
}

TEST(ChartBackground, WithoutBackgroundCellsCheckingPaintsNothing)
{
    const uint32_t saved = ChartBackgroundColour;
    // Red, so that a cell painted by mistake could not be taken for the white ground.
    ChartBackgroundColour = 255;
    auto graph = ChartWithBackground(false);
    AnswerUse(true);
    graph->CmTableOfNuclides();
    // The flag follows the box even with no cells to show; painting then has an empty list to go
    // through.
    EXPECT_TRUE(graph->plots[0]->backgroundBuilt);
    EXPECT_LE(Distance(CellColour(*graph->plots[0], 12, 5), Qt::white), 3);
    ChartBackgroundColour = saved;
}

// ---- peak label ----

TEST(PeakLabel, ClosingKeepsTheLabelAndAnUnavailablePeakGoesToTheSecondGroup)
{
    QTemporaryDir dir;
    TMyPlot plot;
    plot.BeginPeaks(2, nullptr);
    for (int i = 0; i < 2; ++i) {
        plot.spots[i].label = QString::number(i + 1);
        plot.spots[i].name = i == 0 ? "130Sn" : "132Sn";
        plot.spots[i].shown = true;
    }
    plot.itemCount = 2;
    PlotSpot &peak = plot.spots[0];
    {
        // The dialog edits the spot in place through this pointer, so any write before OK would
        // show in the plot at once.
        TEditPeakDlg dialog(nullptr, &peak);
        dialog.show();
        Child<QLineEdit>(dialog, "edit_EP_NAME")->setText("other");
        Click(dialog, "cB_EP_CB");
        // Closing the window counts as Cancel: the result is 0 and both the typed name and the
        // cleared box are dropped.
        dialog.close();
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(peak.name, "130Sn");
        EXPECT_TRUE(peak.shown);
    }
    TEditPeakDlg dialog(nullptr, &peak);
    // The number is a label, not an edit.
    EXPECT_EQ(dialog.findChild<QLineEdit *>("label_EP_NUMBER"), nullptr);
    EXPECT_FALSE(Child<QLabel>(dialog, "label_EP_NUMBER")->textInteractionFlags() & Qt::TextEditable);
    // The spot is still available after the first dialog, so this single click clears the box.
    Click(dialog, "cB_EP_CB");
    Click(dialog, "pbOk");
    EXPECT_FALSE(peak.shown);
    EXPECT_EQ(peak.label, "1");

    plot.peakResultFile = dir.filePath("peaks.txt");
    plot.SavePeakResults();
    QFile file(plot.peakResultFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // One leading line and two peaks. The file ends without a line break; one there would add an
    // empty fourth item.
    ASSERT_EQ(lines.size(), 3);
    // The available peak is written first although it is second in spots; the peak made
    // unavailable follows. The last column is the flag, 1 or 0, and the number stays that of the
    // peak, not of the line.
    EXPECT_TRUE(lines[1].startsWith("2,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("132Sn,  1"));
    EXPECT_TRUE(lines[2].startsWith("1,")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith("130Sn,  0"));
}

// ---- projection ----

TEST(ProjectionCommand, OpenContourCountsAndEveryProjectionStartsAtZero)
{
    auto graph = WindowWithPlots(1, 25);
    graph->plots[0]->contour = std::make_unique<PlotContour>();
    graph->plots[0]->contour->AddPoint(1, 2, true); // open
    // The first round clicks another button and cancels. The second finds the same opening state,
    // so the choice is not carried over.
    for (int round = 0; round < 2; ++round) {
        Answer<TProjectionDlg>([](TProjectionDlg *d) {
            // One point of an open contour is enough to enable both contour projections.
            EXPECT_TRUE(d->findChild<QRadioButton *>("rB_PROJECTION_XC")->isEnabled());
            EXPECT_TRUE(d->findChild<QRadioButton *>("rB_PROJECTION_YC")->isEnabled());
            EXPECT_TRUE(d->findChild<QRadioButton *>("rB_PROJECTION_XW")->isChecked());
            d->findChild<QRadioButton *>("rB_PROJECTION_YC")->click();
            d->findChild<QPushButton *>("pbCancel")->click();
        });
        graph->CmProjection();
    }
}

// ---- lin/log ----

namespace {

std::unique_ptr<TGraph> ZoomedXyWindow()
{
    auto graph = WindowWithPlots(2, 8);
    graph->show(); // the sub-plots take their frames
    QApplication::processEvents();
    const int band[4] = {200, 200, 600, 600};
    for (TMyPlot *plot : graph->plots) {
        // The band is filled in by hand in place of a mouse drag; ZoomToRectangle then works from
        // it.
        std::copy(band, band + 4, plot->zoomBand);
        plot->ZoomToRectangle();
    }
    return graph;
}

} // namespace

TEST(LinLogCommand, OkWithoutChangeUnzoomsAndCancelKeepsTheZoom)
{
    auto graph = ZoomedXyWindow();
    graph->plots[1]->logY = true; // differs from the first
    Answer<TPlotLinLogDlg>([](TPlotLinLogDlg *d) { d->findChild<QPushButton *>("pbCancel")->click(); });
    // Cancel must leave everything, including a difference between the sub-plots: the second keeps
    // its logarithmic Y axis.
    graph->ChangeLogLin();
    for (const TMyPlot *plot : graph->plots) EXPECT_TRUE(plot->zoomActive);
    EXPECT_TRUE(graph->plots[1]->logY);

    Answer<TPlotLinLogDlg>([](TPlotLinLogDlg *d) {
        // The dialog reads the first sub-plot, which is linear on both axes, and not the second
        // with its logY.
        EXPECT_TRUE(d->findChild<QRadioButton *>("rB_PC_Y_PV")->isChecked());
        EXPECT_TRUE(d->findChild<QRadioButton *>("rB_PC_X_PV")->isChecked());
        d->findChild<QPushButton *>("pbOk")->click();
    });
    graph->ChangeLogLin();
    for (const TMyPlot *plot : graph->plots) {
        // An OK that changes no button still acts on every sub-plot: the zoom is dropped and the X
        // axis ends at 10 again.
        EXPECT_FALSE(plot->zoomActive);
        EXPECT_FALSE(plot->logX);
        EXPECT_FALSE(plot->logY); // the first sub-plot's flags in all
        EXPECT_EQ(plot->axes.xHigh, 10);
    }
}

TEST(LinLogCommand, OtherKindsNeverShowTheDialog)
{
    for (int kind : {1, 2, 20, 25}) {
        auto graph = WindowWithPlots(1, kind);
        bool shown = false;
        // A repeating timer watches for a dialog that should not come. Should it appear, it is
        // noted and rejected, so the test fails instead of hanging in the modal loop.
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&shown] {
            if (auto *d = qobject_cast<TPlotLinLogDlg *>(QApplication::activeModalWidget())) {
                shown = true;
                d->reject();
            }
        });
        watcher.start(1);
        graph->ChangeLogLin();
        // Gives the watcher a last chance to see a dialog that was opened without blocking.
        QApplication::processEvents();
        EXPECT_FALSE(shown) << kind;
    }
}
