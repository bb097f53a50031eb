// The physical calculator opened from the menu on the default set-up after a
// Quit that left no rigidity (a typed 0): it starts on the setting fragment at
// the rigidity the separator is tuned to, so the fragment crosses the set-up's
// detectors.
#include "main_window_fixture.h"

#include "core/distributions/text_tokens.h"
#include "optics/chain_queries.h"
#include "tools/calculators/tphyscalcul_dlg.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class PhysicalCalculatorOpening : public StartedWindowTest
{
protected:
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        saved = CalculatorBrho;
        CalculatorBrho = 0; // as a Quit on a typed rigidity of 0 leaves it
    }
    void TearDown() override
    {
        CalculatorBrho = saved;
        StartedWindowTest::TearDown();
    }
    double saved = 0;
};
// Its cases that leave the window as they found it share one.
using PhysicalCalculatorOpeningOnSharedWindow = PhysicalCalculatorOpening;

TEST_F(PhysicalCalculatorOpeningOnSharedWindow, FirstOpeningTakesTheSeparatorsRigidity)
{
    const double brho = FirstSelectingBrho();
    ASSERT_GT(brho, 1.5); // 42S16+ behind the target of the default set-up
    QString shown, firstRate, firstCharge;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *calculator = qobject_cast<TPhysCalculDlg *>(QApplication::activeModalWidget());
        if (!calculator) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *c = qobject_cast<TPhysCalculDlg *>(w); c && c->isVisible()) calculator = c;
        }
        if (!calculator || !shown.isEmpty()) return;
        shown = calculator->findChild<QLineEdit *>("edit_PHYSCALCUL_BRHO")->text();
        auto *table = calculator->findChild<QTableWidget *>();
        if (table && table->rowCount() > 0 && table->columnCount() > 5) {
            firstRate = table->item(0, 2) ? table->item(0, 2)->text() : QString();
            firstCharge = table->item(0, 5) ? table->item(0, 5)->text() : QString();
        }
        calculator->close();
    });
    timer.start(5);
    window->findChild<QAction *>("actionPhysical_Calculator")->trigger();
    for (int i = 0; i < 200 && shown.isEmpty(); ++i) QApplication::processEvents();
    timer.stop();
    EXPECT_EQ(shown, numberZero(brho, 'f', 4));
    // The first detector layer lets the fragment through with its charge.
    EXPECT_GT(firstRate.toDouble(), 0) << firstRate.toStdString();
    EXPECT_EQ(firstCharge, "16");
}

} // namespace
