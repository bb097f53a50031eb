// The main window's analysis-plot commands. The scans themselves so far only
// report themselves and their arguments on the debug stream; the optimum-
// target, rigidity-scan and gas-pressure commands first run their choosers
// and the charge-state search.
#include "app/mainwindow.h"

#include "app/main_window_state.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "design/t_tw_dlg.h"
#include "dialogs/nucleus/tcn_presure_dlg.h"
#include "dialogs/nucleus/topt_charge_show_results_dlg.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "plots/charge_state_plots.h"
#include "plots/tinput_after_material_dlg.h"
#include "reactions/secondary_reactions.h"
#include "transmission/analysis/scan_settings.h"
#include "transmission/charge_state_search.h"

#include <QDebug>

#include <memory>

void MainWindow::CmEnvelope()
{
    qDebug() << "CmEnvelope";
}

void MainWindow::PlotCrossSections(int mode)
{
    qDebug() << "PlotCrossSections" << mode;
}

void MainWindow::CmMatrixEnvelope()
{
    qDebug() << "CmMatrixEnvelope";
}

void MainWindow::CmPlotBrho()
{
    qDebug() << "CmPlotBrho";
}

void MainWindow::CmPlotWedge()
{
    qDebug() << "CmPlotWedge";
}

// The charge-state plots: the layer, then the fragment with its charge
// states (from the setting fragment); Cancel in either ends the command.
void MainWindow::RunChargePlot(bool distributions)
{
    if (!CurrentFragment || !SettingFragment) return;
    BLOCK *block = nullptr;
    {
        TInputAfterMaterialDlg layer(nullptr, &block);
        if (layer.exec() != 1 || !block) return;
    }
    BeginChargePlot(block, distributions);
    *CurrentFragment = *SettingFragment;
    if (MainCN_Return("Choose Fragment <Charge State Plot>") == 0) return;
    if (distributions)
        PlotChargeDistributions(block);
    else
        PlotMeanCharges(block);
}

void MainWindow::CmPlotCharge()
{
    RunChargePlot(true);
}

void MainWindow::CmPlotChargeAverage()
{
    RunChargePlot(false);
}

void MainWindow::PlotSystematics(int code)
{
    qDebug() << "PlotSystematics" << code;
}

void MainWindow::PlotSystematicsVsCS(int code)
{
    qDebug() << "PlotSystematicsVsCS" << code;
}

void MainWindow::PlotNuclideProperty(int code)
{
    qDebug() << "PlotNuclideProperty" << code;
}

void MainWindow::PlotHalfLives(int mode, double runDays, int minimumEvents)
{
    qDebug() << "PlotHalfLives" << mode << runDays << minimumEvents;
}

namespace {
// The optimum-target command's choices, kept between its runs.
int TargetSecondaryReactions = 0;
int TargetEnergyDependent = 0;
int TargetChargeOptimisation = 0;
} // namespace

void MainWindow::OptimumTarget()
{
    if (!CurrentFragment || !SettingFragment) return;
    *CurrentFragment = *SettingFragment;
    if (MainCNopt_Return("Choose nucleus for the optimal target utility", TargetSecondaryReactions,
                         TargetEnergyDependent, TargetChargeOptimisation) != 1)
        return;
    qDebug() << "OptimumTarget";
    if (TargetChargeOptimisation != 1) return;
    // The combination in force for the fragment: its charges from the
    // per-stage electron list.
    Creglage current(*CurrentFragment), best(*CurrentFragment);
    current.SetChargesFromZminusQ();
    const double rate = OptimizeChargeStateCombination(&best, true);
    if (!(rate > 0) || BatchRunActive) return;
    // Until the thickness scan runs here, the optimum is the target's thickness.
    const double thickness = TargetBlock && TargetBlock->material ? TargetBlock->material->Thickness(1) : 0;
    int result = 0;
    std::unique_ptr<TOptChargeShowResultsDlg> dialog(
        new TOptChargeShowResultsDlg(this, &current, &best, &result, rate, thickness));
    dialog->exec();
}

void MainWindow::OptimumTargetWedge()
{
    if (!CurrentFragment || !SettingFragment) return;
    *CurrentFragment = *SettingFragment;
    int secondary = 0, energyDependent = 0, charges = 1;
    if (MainCNopt_Return("Choose Fragment", secondary, energyDependent, charges) != 1) return;
    if (!files.NoName) TargetWedgeLogFile = FileNameOfPath(files.ProjectFileName, 0) + "_TW.fit";
    {
        T_TW_Dlg settings(nullptr, charges == 1);
        if (settings.exec() != 1) return;
    }
    qDebug() << "OptimumTargetWedge";
    if (charges == 1) OptimizeChargeStateCombination(CurrentFragment, true);
}

void MainWindow::CmOutputSecondary()
{
    if (!CurrentFragment || !SettingFragment || !TargetBlock || !TargetBlock->material || cleanedUp) return;
    *CurrentFragment = *SettingFragment;
    if (MainCNS_Return("Choose Fragment") != 1) return;
    if (CurrentFragment->DecayModeCode() == 0) return; // not a known nucleus
    int count = 0;
    // The analysis cache (not the transmission runs' one); a stop leaves it
    // empty and is handled here.
    const int square = SecondaryReactionCaches[1].Calculate(this, *TargetBlock->material, 2, count);
    if (square < 0) StopFlag = 0;
    qDebug() << "CmOutputSecondary" << square << count;
}

void MainWindow::PlotBrhoScanning()
{
    if (!BrhoScanRange.areaSet && Projectile) {
        BrhoScanRange.area[2] = Projectile->Z;
        BrhoScanRange.area[3] = Projectile->N;
        BrhoScanRange.areaSet = true;
    }
    if (ChooseBrhoScanNucleus(BrhoScanRange.area) != 1) return;
    qDebug() << "PlotBrhoScanning";
}

void MainWindow::PlotGasPressureOptimization()
{
    if (!CurrentFragment || !SettingFragment) return;
    *CurrentFragment = *SettingFragment;
    for (;;) {
        ChooseNucleusResult = 0;
        {
            TCNpresureDlg dialog(nullptr, CurrentFragment, &ChooseNucleusResult, &PressureScanRange.min,
                                 &PressureScanRange.max, &PressureScanRange.separator);
            if (dialog.exec() == 1) break;
        }
        if (ChooseNucleusResult != 2) return;
        CM_ChooseFromIsoTable();
    }
    qDebug() << "PlotGasPressureOptimization";
}

void MainWindow::PlotEvaporationCodeResults()
{
    qDebug() << "PlotEvaporationCodeResults";
}

void MainWindow::PlotAngularStragglingInCompound()
{
    qDebug() << "PlotAngularStragglingInCompound";
}

void MainWindow::PlotRangeVersusEnergy()
{
    qDebug() << "PlotRangeVersusEnergy";
}

void MainWindow::PlotStoppingPowerVersusEnergy()
{
    qDebug() << "PlotStoppingPowerVersusEnergy";
}

void MainWindow::PlotEquilibriumThicknessVersusEnergy()
{
    qDebug() << "PlotEquilibriumThicknessVersusEnergy";
}

void MainWindow::PlotAngularStragglingVersusEnergy()
{
    qDebug() << "PlotAngularStragglingVersusEnergy";
}

void MainWindow::PlotVelocityAfterReaction()
{
    qDebug() << "PlotVelocityAfterReaction";
}

void MainWindow::PlotFissionFragmentKinematics()
{
    qDebug() << "PlotFissionFragmentKinematics";
}

void MainWindow::PlotIsomericGammaSpectrum()
{
    qDebug() << "PlotIsomericGammaSpectrum";
}

void MainWindow::SaveIsomericGammaFile()
{
    qDebug() << "SaveIsomericGammaFile";
}

void MainWindow::PlotTransmissionCharacteristics()
{
    qDebug() << "PlotTransmissionCharacteristics";
}

void MainWindow::PlotRangeDistributions()
{
    qDebug() << "PlotRangeDistributions";
}

void MainWindow::CmPlotAll(int position)
{
    qDebug() << "CmPlotAll" << position;
}
