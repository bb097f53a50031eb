// What a configuration read leaves behind in the started window: the chain's
// result columns, charge-state stages and optics rebuilt for the blocks just
// read, so that the slits of the default separator select in momentum.
#include "main_window_fixture.h"

#include "core/state/globals.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "optics/result_columns.h"
#include "files/project_file.h"
#include "transmission/result_table.h"
#include "widgets/tmygauge.h"

#include "tests/support/installed_data_file.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <cmath>

namespace {

double Phi(double x)
{
    return 0.5 * (1 + std::erf(x / std::sqrt(2.0)));
}

// The default configuration (Q5800_2019.wcn) as the start-up reads it: the
// first dipole images the target with (x|delta) = 17.3 mm/% behind X slits
// at +-40 mm, the second has its own (x|delta) = 44.3 mm/% and
// (x|x) = -2.561; both are tuned to the setting fragment 42S16+.
TEST_F(MainWindowTest, TheDefaultConfigurationPassesItsSettingFragment)
{
    auto window = Start();
    ASSERT_NE(StripperBlock, nullptr);
    BLOCK *d1 = BLOCK::NextEnabled(StripperBlock);
    ASSERT_NE(d1, nullptr);
    ASSERT_EQ(d1->kind, BLOCK::Dipole);
    BLOCK *d2 = BLOCK::NextEnabled(BLOCK::NextEnabled(d1));
    ASSERT_NE(d2, nullptr);
    ASSERT_EQ(d2->kind, BLOCK::Dipole);

    // Every block read has its columns in the layout.
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b; b = BLOCK::NextEnabled(b)) {
        EXPECT_GE(b->firstColumn, 0) << b->name;
        EXPECT_LE(b->firstColumn + b->columnCount, ResultColumnCount()) << b->name;
    }
    // Cumulative dispersions by hand: 17.3 at the first dipole, and the
    // achromat -2.561 x 17.3 + 44.3 = -0.0053 mm/% at the second.
    EXPECT_NEAR(d1->MatrixFeature()->Cumulative(0, 5), 17.3, 1e-9);
    EXPECT_NEAR(d2->MatrixFeature()->Cumulative(0, 5), -2.561 * 17.3 + 44.3, 1e-9);
    // The momentum acceptance is that of the first dipole's slits: 80 mm / 17.3 mm/%.
    EXPECT_NEAR(CalcMomentumAcceptance(), 80 / 17.3, 1e-9);
    // The progress gauge of the read is gone.
    for (TMyGauge *gauge : window->findChildren<TMyGauge *>()) EXPECT_FALSE(gauge->isVisible());

    // 42S16+ picked on the chart: the rate run of the window.
    *CurrentFragment = Creglage(16, 26, -1);
    window->tableCallTransmissionNoshow();
    ASSERT_EQ(ResultTableLast, 0);
    const Ccalc &row = *ResultTable[0];
    ASSERT_EQ(row.Z, 16);
    ASSERT_EQ(row.N, 26);
    EXPECT_EQ(window->RowsLabel()->text(), "Ncalc=1   ");
    EXPECT_GT(row.values[Ccalc::RateColumn], 0);
    EXPECT_DOUBLE_EQ(row.values[Ccalc::AllReactionsColumn], row.values[Ccalc::RateColumn]);

    // By hand from the fragment's mean energy E and energy spread sigma_E
    // behind the target (MeV/u): the ion's mass from the AME2016 mass excess
    // of 42S (-17.638 MeV) less 16 electrons, p = M beta gamma, the dipole's
    // momentum P0 = B rho q c, delta = p / P0 - 1, sigma_delta =
    // gamma / (gamma + 1) sigma_E / E. At the slits x = 1730 delta mm with the
    // width 1730 sigma_delta mm (about 21 mm; the beam spot's 0.783 x 1.5 mm
    // adds nothing visible); a Gaussian of these between -40 and +40 mm.
    const double M = 42 * 931.494 - 17.638 - 16 * 0.511;
    const double E = row.values[Ccalc::EnergyAfterTargetColumn];
    const double sigmaE = row.values[Ccalc::EnergyDeviationColumn];
    const double gamma = 1 + 42 * E / M;
    const double p = M * std::sqrt(gamma * gamma - 1);
    const double P0 = static_cast<BLOCK_Optic *>(d1)->GetBrho() * 16 * 299.792458;
    const double x = 1730 * (p / P0 - 1);
    const double sigma = 1730 * gamma / (gamma + 1) * sigmaE / E;
    EXPECT_LT(std::fabs(x), 2); // tuned: 42S on the central path (at 4.42 T m it was 15 mm off)
    const double expected = Phi((40 - x) / sigma) - Phi((-40 - x) / sigma);
    EXPECT_NEAR(row.values[d1->firstColumn + 1], expected, 0.01) << "x " << x << " sigma " << sigma;
    EXPECT_NEAR(row.values[d1->firstColumn + 2], 1, 1e-6); // Y: 4.26 x 1.5 mm within +-20 mm
    // The second dipole is tuned behind the wedge (33.8 mg/cm2 of aluminium,
    // about 0.39 % in momentum for sulphur at 131 MeV/u): through the
    // achromat (cumulative -0.0053 mm/%) 42S lands in the middle of the
    // +-10 mm slits and passes (at the first dipole's rigidity it landed
    // near -17 mm and 0.4 % passed).
    EXPECT_GT(row.values[d2->firstColumn + 1], 0.9);
    EXPECT_GT(row.values[Ccalc::TotalTransmissionColumn], 0.8 * expected);
    ProjectModified = false;
    window->close();
}

} // namespace

namespace {

// The example project is the writer's output of its set-up tuned to its
// setting fragment: opened as the program opens a project named on its
// command line, the menu's tuning leaves the dipole as it was. With
// WAVO_WRITE_EXAMPLE_PROJECT=1 the tuned project is written into the
// sources instead of compared.
TEST_F(MainWindowTest, TheExampleProjectIsTunedToItsSettingFragment)
{
    CommandLineFile = QDir(QString(WAVO_CFG_DIR) + "/..").absoluteFilePath("files/examples/s42_on_beryllium.wpp");
    CommandLineMode = 1;
    auto window = Start();
    ASSERT_FALSE(window->files.NoName);
    ASSERT_NE(StripperBlock, nullptr);
    auto *d1 = dynamic_cast<BLOCK_Optic *>(BLOCK::NextEnabled(StripperBlock));
    ASSERT_NE(d1, nullptr);
    const double opened = d1->GetBrho();
    window->TuneOnBeamAxis();
    ASSERT_TRUE(window->tuningDone);
    EXPECT_NEAR(opened, d1->GetBrho(), 1e-5 * d1->GetBrho());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SetProjectClock([] { return QDateTime(QDate(2026, 12, 13), QTime(12, 0)); });
    const int written = WriteProjectFile(nullptr, buffer, "s42_on_beryllium.wpp", 0);
    SetProjectClock(nullptr);
    ASSERT_EQ(written, 1);
    ExpectInstalledDataFile(buffer.data(), "files/examples/s42_on_beryllium.wpp", "WAVO_WRITE_EXAMPLE_PROJECT");
    ProjectModified = false;
    window->close();
}

} // namespace
