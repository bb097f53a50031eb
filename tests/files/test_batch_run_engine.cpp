// The batch run with the real engine on the rate-chain set-up (48Ca at
// 140 MeV/u on beryllium, a carbon stripper, D1 with slits, a wedge and D2):
// every row it writes equals a direct computation of the same fragment,
// tuned to it, read back at the printed precision.
#include "files/batch_run.h"

#include "core/state/globals.h"
#include "optics/chain_queries.h"

#include "tests/support/batch_row_check.h"
#include "tests/support/text_files.h"
#include "tests/transmission/rate_chain_fixture.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>


class BatchRunEngineTest : public RateChainTest
{
};

TEST_F(BatchRunEngineTest, EveryRowEqualsADirectComputationOfItsFragment)
{
    QTemporaryDir dir;
    const QString savedResults = BatchResultsFolder;
    BatchResultsFolder = dir.path();
    BatchRunSettingsRecord settings;
    settings.mode = 1;
    settings.tune = 1;
    settings.rate = 1;
    // 46Ar and 44Cl are the nuclei of the rectangle with a cross section.
    settings.corner1Z = 17, settings.corner1N = 27;
    settings.corner2Z = 18, settings.corner2N = 28;
    BatchRunHooks hooks = DefaultBatchRunHooks();
    hooks.newGauge = [] { return nullptr; };
    const double tunedD1 = static_cast<BLOCK_Optic *>(dipole)->GetBrho();
    RunBatchBeams({CurrentSetUpBeam("engine.txt")}, settings, hooks);
    BatchResultsFolder = savedResults;
    EXPECT_DOUBLE_EQ(static_cast<BLOCK_Optic *>(dipole)->GetBrho(), tunedD1);

    const QStringList lines = QString::fromStdString(ReadText(QDir(dir.path()).filePath("engine.txt")))
                                  .split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5); // head, 46Ar, 44Cl
    for (int i = 3; i < 5; ++i) {
        const QStringList f = lines[i].split(',');
        SCOPED_TRACE(lines[i].toStdString());
        const int index = ComputeDirectly(f[2].toInt(), f[1].toInt(), nullptr);
        ASSERT_GE(index, 0);
        ASSERT_GT(ResultTable[index]->values[0], 0);
        EXPECT_NEAR(f[0].toDouble(), 180, 0.05); // the target thickness
        ExpectRowMatches(f, *ResultTable[index]);
        // D1's slits cut in X: the X-space product is below 100.
        EXPECT_LT(BatchProducts(*ResultTable[index]).xSpace, 100);
    }
}
