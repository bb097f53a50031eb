// The grid analysis of the excitation-energy parameters on a light beam:
// 48Ca + 9Be at 140 MeV/u, a 3 x 3 grid (<E*> 14..22 MeV, sigma 6..10 MeV)
// against user cross sections made by the model at E* 18, sigma 8, with the
// cascade down to Z = 17. Every node recomputes the abrasion-ablation
// cascade, which dominates; "s_per_node" gives the time of one node.
#include "bench/installed_environment.h"
#include "core/crosssections/user_cross_sections.h"
#include "reactions/aa_matrix_fit.h"
#include "reactions/cs_fit_quality.h"
#include "reactions/reaction_settings.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

void BM_AAMatrixFit3x3(benchmark::State &state)
{
    InstalledEnvironment env(20, 28, 140, 4);
    OptionsRecord->Reaction = 0;
    OptionsRecord->CrossSection = 0;
    OptionsRecord->CrossSection_FitFile = 1;
    CreateCrossSectionDispatcher(nullptr);
    const AAOptions savedPolynomial = ExcitationPolynomial;
    const int32_t savedAsk = LastZAskMode, savedLastZ = LastZToCalculate;
    ExcitationPolynomial.SetDefaults();
    ExcitationPolynomial.mode = 0;
    ExcitationPolynomial.energyByRemoved = {0, 18, 0};
    ExcitationPolynomial.sigmaByRemoved = {0, 8, 0};
    LastZAskMode = 3;
    LastZToCalculate = 17;
    auto list = std::make_unique<CrossSectionList>();
    CrossSectionList *savedList = UserCrossSections;
    UserCrossSections = list.get();
    CrossSectionDispatcher->CrossSection(20, 47, -1, true);
    int n = 0;
    for (int Z = 17; Z <= 20; ++Z)
        for (int N = Z - 4; N <= 30; ++N) {
            const double c = FragmentationCascade ? FragmentationCascade->ResidueCS(Z + N, Z) : 0;
            if (c < 1e-3) continue;
            list->Set(Celement(Z, N), c * (n++ % 2 == 0 ? 1.05 : 0.95), 0, 0);
        }
    LocalLineKind = 0;
    LocalLineFirst = LocalLineLast = 18;
    LastZAskMode = 1;
    AAMatrixSettings settings{14, 22, 3, 6, 10, 3};
    QTemporaryDir dir;
    int valid = 0;
    for (auto _ : state) {
        AAMatrixScan scan(settings);
        scan.Run(dir.filePath("net.fit"), dir.filePath("qMin.fit"), 17);
        valid = scan.validNodes;
    }
    state.counters["valid_nodes"] = valid;
    state.counters["s_per_node"] =
        benchmark::Counter(9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    UserCrossSections = savedList;
    ExcitationPolynomial = savedPolynomial;
    LastZAskMode = savedAsk;
    LastZToCalculate = savedLastZ;
}
BENCHMARK(BM_AAMatrixFit3x3)->Unit(benchmark::kMillisecond);

} // namespace
