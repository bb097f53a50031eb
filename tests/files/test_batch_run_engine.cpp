// The batch run with the real engine on the rate-chain set-up (48Ca at
// 140 MeV/u on beryllium, a carbon stripper, D1 with slits, a wedge and D2):
// every row it writes equals a direct computation of the same fragment,
// tuned to it, read back at the printed precision.
#include "files/batch_run.h"

#include "core/state/globals.h"
#include "optics/chain_queries.h"

#include "tests/support/text_files.h"
#include "tests/transmission/rate_chain_fixture.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>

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
    const double threshold = OptionsRecord->threshold;
    OptionsRecord->threshold = 0;
    for (int i = 3; i < 5; ++i) {
        const QStringList f = lines[i].split(',');
        ASSERT_EQ(f.size(), 26) << lines[i].toStdString();
        const int A = f[1].toInt(), Z = f[2].toInt();
        SCOPED_TRACE(A);
        // The same fragment computed directly after tuning to it.
        CurrentFragment->Set(Z, A - Z, -1);
        CurrentFragment->SetChargesFromZminusQ();
        *SettingFragment = *CurrentFragment;
        ASSERT_EQ(TuneSpectrometer(), 1);
        ClearResultTable();
        TransmitFragment(nullptr, 0, false);
        const int index = LookUpResult(*SettingFragment, 3, OptionsRecord->Reaction);
        ASSERT_GE(index, 0);
        const double *v = ResultTable[index]->values;
        ASSERT_GT(v[0], 0);
        const auto near = [](const QString &text, double expected, double relative, double absolute) {
            EXPECT_NEAR(text.trimmed().toDouble(), expected, std::max(relative * std::fabs(expected), absolute))
                << text.toStdString();
        };
        near(f[0], 180, 5e-4, 0);                        // target, %.3e
        near(f[4], v[Ccalc::RateColumn], 5e-4, 0);      // rate, %.3e
        near(f[5], v[Ccalc::AllReactionsColumn], 5e-4, 0);
        near(f[6], v[Ccalc::ReactionTotalColumn], 5e-4, 0);
        near(f[7], v[Ccalc::TargetCrossSectionColumn], 5e-4, 0);
        near(f[8], 100 * v[Ccalc::TotalTransmissionColumn], 0, 5e-4); // %.3f of per cent
        near(f[17], v[Ccalc::EnergyAfterTargetColumn], 0, 5e-3);      // %.2f
        near(f[18], v[Ccalc::EnergyDeviationColumn], 0, 5e-3);
        near(f[19], static_cast<BLOCK_Optic *>(dipole)->GetBrho(), 0, 5e-5); // %.4f
        // D1's slits cut in X: the X-space product is the one below 100.
        const BatchBlockProducts p = BatchProducts(*ResultTable[index]);
        near(f[12], p.xSpace, 0, 5e-3);
        EXPECT_LT(p.xSpace, 100);
        near(f[9], p.charge, 0, 5e-3);
        near(f[15], p.unstopped, 0, 5e-2);
    }
    OptionsRecord->threshold = threshold;
}
