// The engine's charge-state enumeration with the program's real gauge: Cancel
// in the gauge, confirmed, stops the enumeration at its next step.
#include "app/qt_gui_services.h"
#include "design/tshowchstoptim_dlg.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "gui_test_support.h"
#include "transmission/fragment_driver.h"
#include "widgets/tmygauge.h"

#include "tests/transmission/driver_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The Qt services with the engine's messages counted instead of shown.
class QuietQtGui : public QtGuiServices
{
public:
    int messages = 0;
    void ShowMessage(MessageKind, const QString &, const QString &) override { ++messages; }
};

class GaugeEngineTest : public DriverTest
{
protected:
    QuietQtGui qt;
};

TEST_F(GaugeEngineTest, CancelInTheRealGaugeStopsTheChargeStateEnumeration)
{
    // An enumeration of 10 x 10 charge combinations for neon.
    TwoChargeStagesForNeon();
    FragmentIndivid = FragmentTotal = 0;

    auto run = [&](ProgressGauge *gauge, ChargeStateSetRecord &stats) {
        Ccalc f(*CurrentFragment);
        f.values[Ccalc::TargetCrossSectionColumn] = 10;
        std::vector<double> fractions(20), chosen(2);
        BLOCK *blocks[2] = {};
        return TransmitChargeStateCombinations(0, f, 100, fractions.data(), StripperBlock, 1, chosen.data(),
                                               stats, blocks, gauge);
    };
    InstallGuiServices(&qt);
    ChargeStateSetRecord whole, cancelled;
    ConstructChargeStateSetRecord(whole, 0);
    ConstructChargeStateSetRecord(cancelled, 0);
    {
        std::unique_ptr<ProgressGauge> gauge(Gui().NewProgressGauge());
        ASSERT_TRUE(gauge);
        gauge->Start("Ne charge states transmission", " ", 0, 30, 0, 0);
        EXPECT_GE(run(gauge.get(), whole), 0);
        gauge->Stop();
    }
    EXPECT_EQ(whole.visited, 100);

    ClearResultTable();
    std::unique_ptr<ProgressGauge> gauge(Gui().NewProgressGauge());
    gauge->Start("Ne charge states transmission", " ", 0, 30, 0, 0);
    // Cancel is pressed, and confirmed, at the enumeration's first look at the
    // window's events.
    int presses = 0;
    const gui_test::Answer press = gui_test::WhenShown<TMyGauge>(
        [&presses](TMyGauge *shown) {
            ++presses;
            const gui_test::Answer yes = gui_test::AnswerMessageBox(QMessageBox::Yes);
            QTest::mouseClick(shown->findChild<QPushButton *>("pB_Cancel"), Qt::LeftButton);
        },
        false, 0);
    EXPECT_EQ(run(gauge.get(), cancelled), -7);
    gauge->Stop();
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(gauge->Cancelled());
    EXPECT_LT(cancelled.visited, whole.visited);
    ReleaseChargeStateSetRecord(whole);
    ReleaseChargeStateSetRecord(cancelled);
    InstallGuiServices(&gui);
}

// In the debugging mode a charge-state run opens the statistics window
// without waiting, once, and turns the mode off; the window keeps its
// numbers after the run has freed its record.
TEST_F(GaugeEngineTest, DebuggingModeShowsTheStatisticsOfOneRun)
{
    TwoChargeStagesForNeon();
    OptionsRecord->ChargeStateMode = 1;
    OptionsRecord->ShowChargeStateOptimum = 1;
    InstallGuiServices(&qt);
    auto windows = [] {
        QList<TShowChStOptimDlg *> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<TShowChStOptimDlg *>(w); found && found->isVisible()) shown << found;
        return shown;
    };
    TransmitFragment(nullptr, 0, false);
    ASSERT_EQ(windows().size(), 1);
    EXPECT_EQ(OptionsRecord->ShowChargeStateOptimum, 0);
    TShowChStOptimDlg *window = windows().front();
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    // The counts are the run's, not the form's placeholders: they add up to all.
    auto count = [window](const char *name) { return window->findChild<QLabel *>(name)->text().toInt(); };
    EXPECT_GT(count("label_CSO_ALL"), 0);
    EXPECT_EQ(count("label_CSO_GOOD") + count("label_CSO_LAST") + count("label_CSO_ZERO") + count("label_CSO_OPTIM"),
              count("label_CSO_ALL"));
    EXPECT_EQ(window->findChild<QLabel *>("label_CSO_STAT_NUCLEUS")->text(),
              QString::fromLatin1(CurrentFragment->GetName(10)));
    TransmitFragment(nullptr, 0, false);
    EXPECT_EQ(windows().size(), 1);
    QPointer<TShowChStOptimDlg> closing(window);
    window->findChild<QPushButton *>("pbOk")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    InstallGuiServices(&gui);
}

} // namespace
