// The transmission characteristics' plot-type dialog: one entry per result
// column with its text, the remembered column, the plot types it cannot
// draw, and the column written on OK only.
#include "app/gui_test_support.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/result_columns.h"
#include "plots/tplotcstrans_dlg.h"
#include "support/plot_type_memory.h"
#include "support/result_layout.h"

#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A target and a stripper: nine general columns, then the blocks'.
class TransmissionDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPlotTypeMemory();
        TransmissionPlotColumn = 3;
        saved = SettingFragment;
        SettingFragment = &setting;
        layout = std::make_unique<TargetStripperLayout>();
    }
    void TearDown() override
    {
        ResetPlotTypeMemory();
        TransmissionPlotColumn = 3;
        SettingFragment = saved;
        layout.reset();
    }
    std::unique_ptr<TargetStripperLayout> layout;
    static QComboBox *Box(QWidget &d) { return Find<QComboBox>(&d, "cmb_PLOT_CS_CB"); }
    Creglage setting{50, 82, 50};
    Creglage *saved = nullptr;
    ChartAxisRange choice;
    PlotLimits limits;
};

TEST_F(TransmissionDialogTest, ColumnsOfTheLayoutAndTheRememberedOne)
{
    TPlotCStransDlg d(nullptr, &choice, &limits);
    EXPECT_EQ(d.windowTitle(), "Choose a Plot Type");
    EXPECT_EQ(Find<QLabel>(&d, "label_PLOT_CS2_STATIC_MESSAGE")->text(), "transmission characteristic to draw a plot");
    QComboBox *box = Box(d);
    ASSERT_EQ(box->count(), ResultColumnsLayout->columnCount);
    ASSERT_GT(box->count(), 9);
    EXPECT_EQ(box->itemText(2), "02  Global ISOTOPE transmission for all reactions [%]");
    EXPECT_EQ(box->itemText(6), "06  Total  ION  transmission for selected reaction [%]");
    EXPECT_EQ(box->itemText(0), QString("00  ") + ResultColumnsLayout->descriptors[0].Title);
    // The target's first column: its name, " - ", its title.
    EXPECT_EQ(box->itemText(9), QString("09  Target - ") + ResultColumnsLayout->descriptors[9].Title);
    EXPECT_EQ(box->currentIndex(), 3);
    // The sums and <N>/Z are shown but cannot be chosen.
    EXPECT_EQ(d.TypeButton(6)->text(), "sum(value); Z=const");
    EXPECT_EQ(d.TypeButton(8)->text(), "sum(value); N=const");
    for (int i = 0; i < PlotTypeCount; ++i) EXPECT_EQ(d.TypeButton(i)->isEnabled(), i < 5) << i;

    d.show();
    box->setCurrentIndex(6);
    QTest::mouseClick(Find<QPushButton>(&d, "pbOk"), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(limits.option, 6);
    EXPECT_EQ(TransmissionPlotColumn, 6);
}

TEST_F(TransmissionDialogTest, CancelKeepsTheRememberedColumn)
{
    TransmissionPlotColumn = 7;
    TPlotCStransDlg d(nullptr, &choice, &limits);
    EXPECT_EQ(Box(d)->currentIndex(), 7);
    d.show();
    Box(d)->setCurrentIndex(2);
    QTest::mouseClick(Find<QPushButton>(&d, "pbCancel"), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(TransmissionPlotColumn, 7);
}

// A column remembered from a longer chain: the last column of this layout
// is selected and returned.
TEST_F(TransmissionDialogTest, RememberedColumnBeyondTheLayoutGivesTheLast)
{
    TransmissionPlotColumn = 400;
    TPlotCStransDlg d(nullptr, &choice, &limits);
    const int last = ResultColumnsLayout->columnCount - 1;
    EXPECT_EQ(Box(d)->currentIndex(), last);
    d.show();
    QTest::mouseClick(Find<QPushButton>(&d, "pbOk"), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(limits.option, last);
}

// A summing type left by another dialog is not kept: isotopes instead.
TEST_F(TransmissionDialogTest, SummingTypeFallsBackToIsotopes)
{
    LastPlotType = 7;
    TPlotCStransDlg d(nullptr, &choice, &limits);
    d.show();
    QTest::mouseClick(Find<QPushButton>(&d, "pbOk"), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(choice.kindX, 0);
}

} // namespace

TEST_F(TransmissionDialogTest, BasePanelCoversThePlaceholderAndFollowsAResize)
{
    TPlotCStransDlg d(nullptr, &choice, &limits);
    ExpectPanelOverPlaceholder(&d, "frame_base2", "widget_accept2");
}

// The beige background belongs to the button panel alone: it shows on the
// panel between the buttons and not on the rest of the dialog.
TEST_F(TransmissionDialogTest, ButtonPanelAloneIsBeige)
{
    TPlotCStransDlg d(nullptr, &choice, &limits);
    d.show();
    QWidget *panel = d.findChild<QWidget *>("widget_buttons");
    ASSERT_NE(panel, nullptr);
    const QImage image = d.grab().toImage();
    const QColor beige(234, 232, 218);
    const QPoint inPanel = panel->mapTo(&d, QPoint(3, panel->height() / 2));
    EXPECT_EQ(QColor(image.pixel(inPanel)), beige);
    const QPoint abovePanel = panel->mapTo(&d, QPoint(3, -3));
    ASSERT_GE(abovePanel.y(), 0);
    EXPECT_NE(QColor(image.pixel(abovePanel)), beige);
    EXPECT_NE(QColor(image.pixel(2, 2)), beige);
}
