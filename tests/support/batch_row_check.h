// The check of a batch table row against a direct computation of its
// fragment: the fragment tuned to (the separator set for it), computed from
// an empty result table with no rate threshold, and every number of the row
// compared at the precision it is printed with.
#pragma once

#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/batch_run.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"
#include "transmission/tuning.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

// The row index of the fragment (Z, A) computed directly; -1 when it has none.
inline int ComputeDirectly(int Z, int A, QObject *parent)
{
    CurrentFragment->Set(Z, A - Z, -1);
    CurrentFragment->SetChargesFromZminusQ();
    *SettingFragment = *CurrentFragment;
    EXPECT_EQ(TuneSpectrometer(), 1);
    const double threshold = OptionsRecord->threshold;
    OptionsRecord->threshold = 0;
    ClearResultTable();
    TransmitFragment(parent, 0, false);
    OptionsRecord->threshold = threshold;
    return LookUpResult(*SettingFragment, 3, OptionsRecord->Reaction);
}

// Row fields (the line split at commas) against the row: values in "%.3e"
// to their relative precision, per cents and energies to their decimals,
// Brho1 against the first selecting block.
inline void ExpectRowMatches(const QStringList &f, const Ccalc &row)
{
    ASSERT_EQ(f.size(), 26);
    const double *v = row.values;
    const auto near = [](const QString &text, double expected, double relative, double absolute) {
        EXPECT_NEAR(text.trimmed().toDouble(), expected, std::max(relative * std::fabs(expected), absolute))
            << text.toStdString();
    };
    near(f[4], v[Ccalc::RateColumn], 5e-4, 1e-300);
    near(f[5], v[Ccalc::AllReactionsColumn], 5e-4, 1e-300);
    near(f[6], v[Ccalc::ReactionTotalColumn], 5e-4, 1e-300);
    near(f[7], v[Ccalc::TargetCrossSectionColumn], 5e-4, 1e-300);
    near(f[8], 100 * v[Ccalc::TotalTransmissionColumn], 0, 5e-4);
    near(f[17], v[Ccalc::EnergyAfterTargetColumn], 0, 5e-3);
    near(f[18], v[Ccalc::EnergyDeviationColumn], 0, 5e-3);
    const BatchBlockProducts p = BatchProducts(row);
    near(f[9], p.charge, 0, 5e-3);
    near(f[10], p.xAngular, 0, 5e-3);
    near(f[12], p.xSpace, 0, 5e-3);
    near(f[15], p.unstopped, 0, 5e-2);
    if (auto *first = dynamic_cast<BLOCK_Optic *>(FirstSelectingBlock(false))) near(f[19], first->GetBrho(), 0, 5e-5);
}
