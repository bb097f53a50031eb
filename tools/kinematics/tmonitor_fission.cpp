// The kinematics calculator's Monte-Carlo map of the two reaction fragments
// and the registration-efficiency batch that runs that map for every nucleus
// of a ZN list.
#include "tools/kinematics/tmonitor_dlg.h"

#include "ui_tmonitor_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "plot/mc_run.h"
#include "plot/plot_settings.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/initial_fissile_nuclei_files.h"
#include "reactions/kinematics_calculator.h"
#include "reactions/two_body_reaction.h"
#include "reactions/two_fragment_pass.h"
#include "tools/kinematics/tes_batch_dlg.h"
#include "tools/kinematics/tfisdlg_plot_dlg.h"
#include "transmission/mc_two_body.h"
#include "transmission/two_fragment_batch.h"
#include "widgets/tmygauge.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

TGraph *TMonitorDlg::FissionPlot() const
{
    return fissionPlot.data();
}

TGraph *TMonitorDlg::EfficiencyMap() const
{
    return efficiencyMap.data();
}

TGraph *TMonitorDlg::YieldMap() const
{
    return yieldMap.data();
}

double TMonitorDlg::RunEnergy() const
{
    const KinematicsCalculatorSettings &s = calc->settings;
    return s.beamKind != BeamHeavyIon ? s.particleEnergy : calc->projectile.energy;
}

void TMonitorDlg::CmPlotFission()
{
    KinematicsCalculator &c = *calc;
    if (!ready || !c.twoFragmentPlotsEnabled) return;
    const KinematicsCalculatorSettings &s = c.settings;
    const double E = RunEnergy();
    // The copy and the generator compute at an energy per mass unit, as the
    // calculator's own table: a neutron's energy is typed in MeV, and taken
    // as it is the neutron would come out 0.87 % too fast (30 MeV run as a
    // 30.26 MeV neutron). The texts show E as typed.
    const double tableEnergy = TableEnergyOf(c.projectile, E);

    // The working copy, in the calculator's target; the settings dialog may
    // change its products.
    auto copy = std::make_unique<TwoBodyReactionTable>(*c.reaction);
    if (!copy->targetMaterial) copy->targetMaterial = std::make_unique<Compound>(c.targetMaterial);
    copy->Compute(tableEnergy);
    const QByteArray caption = reactionTitle.toUtf8();
    {
        TFisDlgPlotDlg dialog(nullptr, &TwoBodyMCSettings, copy.get(), caption.constData(), s.reactionKind,
                              nullptr, batchRunning);
        // A further nucleus of a batch accepts its dialog while it is made.
        const bool accepted =
            (batchRunning == 2 && dialog.result() == QDialog::Accepted) || dialog.exec() == QDialog::Accepted;
        // In a batch the dialog's Cancel asks to stop after this nucleus;
        // kept here, as a new plot window clears StopFlag.
        batchStopAsked = batchRunning != 0 && StopFlag != 0;
        if (!accepted) return;
    }

    auto *graph = new TGraph(nullptr, 26, 1);
    graph->show();
    TwoFragmentTextInput in;
    in.reaction = copy.get();
    in.settings = &TwoBodyMCSettings;
    in.reactionKind = s.reactionKind;
    in.beamKind = s.beamKind;
    in.energy = E;
    in.target = &c.targetMaterial;
    const TwoFragmentMapTexts texts = MakeTwoFragmentMapTexts(in);
    graph->SetTitleText(texts.title);
    graph->CreatePlots(1, false);
    TMyPlot *plot = graph->plots[0];
    plot->Init2DMap(26);
    TwoBodyMC *generator = generatorFactory ? generatorFactory() : new TwoBodyMC;
    plot->twoBody.reset(generator);
    generator->Setup(*copy, TwoBodyMCSettings, tableEnergy, nullptr, batchRunning != 0);
    for (int line = 0; line < 3; ++line) graph->SetInfoLineText(texts.lines[line], line);
    const TwoBodyPlotKind &kind = TwoBodyPlotKinds[TwoBodyMCSettings.plotKind];
    plot->SetAxisTitles(TwoBodyQuantities[kind.x], TwoBodyQuantities[kind.y]);
    const MarkerPair x = LabAngleMarkers(kind.x), y = LabAngleMarkers(kind.y);
    plot->SetXMarker(x.halfWidth, x.centre);
    plot->SetYMarker(y.halfWidth, y.centre);
    copy.reset();
    plot->SetupFrame(0, 0, 900, 1000, 2, generator->xMin, generator->xMax, generator->yMin, generator->yMax, false,
                     true, false);
    graph->ShowGraph(2);
    fissionPlot = graph;
    // Queued, not called: the window's run loop returns only when the run
    // stops, and the registration-efficiency batch must get this command
    // back before the generator's last event to wait for it; called here,
    // the batch found the run already over and stopped after its first
    // nucleus without a row.
    QTimer::singleShot(0, graph, &TGraph::CmButtonMonteCarlo);
}

void TMonitorDlg::CmBatch()
{
    if (!ready) return;
    int count = 0;
    {
        TES_BatchDlg dialog(nullptr, &count);
        if (dialog.exec() != QDialog::Accepted || count < 1) return;
    }
    KinematicsCalculator &c = *calc;

    // The list into as many slots as the dialog counted: a list that changed
    // since is cut to them, or runs the nuclei it still has.
    QString input = ZNInputFile;
    MakeAbsolutePath(input, CrossSectionsFolder);
    batchArrays.codes.assign(size_t(count), -777);
    batchArrays.yields.assign(size_t(count), -777);
    batchArrays.efficiencies.assign(size_t(count), 0);
    const int read = ReadZNFile(input, batchArrays.codes.data(), batchArrays.yields.data(), count);
    // A list that can no longer be read (gone since the dialog counted it)
    // is said instead of running a batch of empty slots.
    if (read < 0) {
        QMessageBox::warning(nullptr, "Read ZN file", "File open error!\n" + input);
        batchArrays.codes.clear(), batchArrays.yields.clear(), batchArrays.efficiencies.clear();
        return;
    }
    count = std::min(count, read);
    batchArrays.codes.resize(size_t(count)), batchArrays.yields.resize(size_t(count));
    batchArrays.efficiencies.resize(size_t(count));
    if (count < 1) return;

    QFile table(ZNOutputFile);
    const bool tableOpen = table.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    if (!tableOpen) QMessageBox::warning(nullptr, "File open error!", FileNameOfPath(ZNOutputFile, 1));
    bool writeFailed = false;
    auto write = [&](const QString &text) {
        const QByteArray bytes = text.toUtf8();
        if (table.write(bytes) != bytes.size()) writeFailed = true;
    };

    QPointer<TMonitorDlg> self(this);
    TMyGauge gauge(nullptr, "Fission fragments registration efficiency", " ", 0, count);
    gauge.raiseStopFlag = true;
    gauge.Start();
    StopFlag = 0;
    QElapsedTimer clock;
    clock.start();
    BatchHeaderInput headerInput;
    headerInput.inputFile = input;
    headerInput.settings = &TwoBodyMCSettings;
    headerInput.target = &c.targetMaterial;
    BatchHeader header;
    bool headerMade = false;
    auto makeHeader = [&] {
        headerInput.reaction = c.reaction.get();
        headerInput.energy = RunEnergy();
        headerInput.exA = c.exA;
        if (headerInput.reaction) header = MakeBatchHeader(headerInput);
        headerMade = true;
    };

    for (int i = 0; i < count; ++i) {
        gauge.SetLabelText(BatchRemainingText(clock.elapsed() / 1000.0, count, i));
        gauge.SetValue(i);
        QCoreApplication::processEvents();
        if (!self) return;
        if (gauge.IsCancelled()) {
            StopFlag = 1;
            break;
        }
        batchRunning = i == 0 ? 1 : 2;
        const int Z = batchArrays.codes[size_t(i)] / 1000, N = batchArrays.codes[size_t(i)] % 1000;
        c.fragment.natural = false;
        c.fragment.Set(Z, N, 0);
        c.massExcessC = c.fragment.MassExcessByMethod(nullptr, 201);
        UpdateParticipants();
        // A nucleus that this reaction cannot make is not run: the
        // calculator falls back to C = A, and the run of that other reaction
        // would be written as this nucleus' row and efficiency. A stop
        // request still ends the batch here.
        if (c.fragment.Z != Z || c.fragment.N != N) {
            if (StopFlag) break;
            continue;
        }
        fissionPlot = nullptr;
        batchStopAsked = false;
        CmPlotFission();
        if (!self) return;
        const bool stopAfter = batchStopAsked || StopFlag != 0;
        StopFlag = 0;
        if (!headerMade) makeHeader();
        QPointer<TGraph> run = fissionPlot;
        // No map came up (no two-fragment plot for this pair, such as a
        // gamma for D): waiting for its generator to end would never end.
        // The nucleus gets no row; a stop request still ends the batch.
        if (!run) {
            if (stopAfter) {
                StopFlag = 1;
                break;
            }
            continue;
        }

        // Until the generator reports its last event; a run that can no
        // longer get there (its window closed or stopped, the gauge
        // cancelled, a stop asked for) ends the batch without a row.
        TwoBodyMcState = 2;
        bool finished = false;
        for (;;) {
            if (TwoBodyMcState < 0) {
                finished = true;
                break;
            }
            if (!run || run->closed || run->mcState == 1 || gauge.IsCancelled() || StopFlag) break;
            WaitProcessingEvents(200);
            if (!self) return;
        }
        if (!finished) {
            if (run) run->CmButtonMonteCarloStop();
            StopFlag = 1;
            break;
        }
        batchArrays.efficiencies[size_t(i)] = LastMCEfficiency;
        if (tableOpen) {
            if (table.pos() == 0) write(BatchTableHead(header));
            write(BatchTableRow(batchArrays.codes[size_t(i)], batchArrays.yields[size_t(i)], LastMCEfficiency, TwoFragmentResult));
        }
        if (stopAfter) {
            StopFlag = 1;
            break;
        }
    }

    gauge.Stop(true);
    batchRunning = 0;
    PlotsMinimized = false;
    StopFlag = 0;
    if (tableOpen) {
        if (!table.flush()) writeFailed = true;
        table.close();
        // A table cut short (a full disk) is said rather than left to pass
        // for the whole batch.
        if (writeFailed)
            QMessageBox::warning(nullptr, "File write error!",
                                 "The table was not written whole:\n" + FileNameOfPath(ZNOutputFile, 1));
    }
    if (!headerMade) makeHeader();
    ShowBatchMaps(header.lines);
}

void TMonitorDlg::ShowBatchMaps(const QString *lines)
{
    const int n = static_cast<int>(batchArrays.codes.size());
    const size_t cells = batchArrays.codes.size();
    std::vector<double> x(cells), y(cells), half(cells, 0.5), efficiency(cells), yield(cells);
    double nMin = 1e9, nMax = -1e9, zMin = 1e9, zMax = -1e9;
    for (int i = 0; i < n; ++i) {
        const int code = batchArrays.codes[size_t(i)];
        x[size_t(i)] = code % 1000;
        y[size_t(i)] = code / 1000;
        nMin = std::min(nMin, x[size_t(i)]), nMax = std::max(nMax, x[size_t(i)]);
        zMin = std::min(zMin, y[size_t(i)]), zMax = std::max(zMax, y[size_t(i)]);
        efficiency[size_t(i)] = batchArrays.efficiencies[size_t(i)];
        // An unknown yield stays unknown (-777): its cell is left off.
        yield[size_t(i)] = BatchFinalYield(batchArrays.yields[size_t(i)], efficiency[size_t(i)]);
    }
    for (int map = 0; map < 2; ++map) {
        auto *graph = new TGraph(nullptr, 25, 1);
        graph->show();
        graph->SetTitle(map == 0 ? "Fission fragment registration efficiency" : "Final Fission Fragment Yields");
        graph->CreatePlots(1, false);
        TMyPlot *plot = graph->plots[0];
        plot->SetupFrame(0, 1000, 900, 0, 2, nMin - 0.5 - 0.1, nMax + 0.5 + 0.1, zMin - 0.5 - 0.1, zMax + 0.5 + 0.1,
                         false, true, false);
        plot->SetCells(n, x.data(), half.data(), y.data(), half.data(), map == 0 ? efficiency.data() : yield.data(),
                       true, 25, nullptr, nullptr);
        plot->SetAxisTitles("Neutrons (N)", "Protons (Z)");
        plot->SetNuclideAxes(2, 0);
        if (Projectile) {
            plot->SetXMarker(0.5, Projectile->N);
            plot->SetYMarker(0.5, Projectile->Z);
        }
        graph->Redraw();
        plot->SetNuclideBackground(2, 0);
        plot->SetValueUnit(map == 0 ? "%" : "pps");
        if (map == 0) plot->ToggleLogScale();
        plot->BuildZScale();
        graph->CmDoDifferentRectangle();
        for (int line = 0; line < 3; ++line) graph->SetInfoLineText(lines[line], line);
        graph->ShowGraph(0);
        (map == 0 ? efficiencyMap : yieldMap) = graph;
    }
}
