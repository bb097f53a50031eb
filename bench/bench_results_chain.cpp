// One rate calculation of 42S from 48Ca on beryllium through a dipole and X
// slits: the set-up of the hand-written project of the end-to-end test, read
// with the project reader after a start-up of the global state.
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/mass_tables.h"
#include "core/state/globals.h"
#include "files/global_state.h"
#include "files/project_file.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"
#include "transmission/tuning.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>

// Builds the global state, loads the mass and decay-mode tables, reads a project and prepares its
// chain once, then times the transport of a single fragment. A failed load skips the timing but
// still reaches the shared clean-up at the end.
static void BM_TransmitFragment42SThroughDipoleAndSlits(benchmark::State &state)
{
    InitLevel = 0;
    AllocateGlobalRecords();
    InitGlobalObjects();
    InitKeyChoicesAndGates();
    MassTableSet *masses = new MassTableSet(1, 0, 2);
    MassTableSet *savedMasses = MassTables;
    MassTables = masses;
    const QString savedWork = WorkDir;
    // absolutePath drops the last path component, so a configuration directory /a/cfg gives the
    // working directory /a/.
    WorkDir = QFileInfo(QString(WAVO_CFG_DIR)).absolutePath() + "/";
    TableIso25File = "table2016.iso";
    const bool ready = LoadDecayModeMap() == 1;
    WorkDir = savedWork;
    QFile file(QString(WAVO_SOURCE_DIR) + "/tests/files/data/s42_on_beryllium.wpp");
    // Evaluation stops at the first failure, so the project is read only once the map is loaded
    // and the file open; a negative return counts as failure.
    if (!ready || !file.open(QIODevice::ReadOnly | QIODevice::Text) ||
        ReadProjectFile(file, 0, 1421003, 0) < 0) {
        state.SkipWithError("the project or the decay-mode map could not be read");
    } else {
        AssignBlockChargeStates();
        ResultColumnsLayout->Refresh();
        TuneSpectrometer();
        StripperBlock->next->UpdateMatricesFrom();
        for (auto _ : state) {
            // Emptying the table keeps rows from piling up over the passes.
            ClearResultTable();
            CurrentFragment->Set(16, 26, 16);
            TransmitFragment(nullptr, 0, false);
            benchmark::DoNotOptimize(ResultTableLast);
        }
    }
    ClearResultTable();
    // The global pointer is put back before the set it pointed to is deleted.
    MassTables = savedMasses;
    delete masses;
    ReleaseGlobalObjects();
    ReleaseGlobalRecords();
    InitLevel = 0;
}
BENCHMARK(BM_TransmitFragment42SThroughDipoleAndSlits)->Unit(benchmark::kMicrosecond);
