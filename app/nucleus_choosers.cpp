// The main window's nucleus choosers: a modal dialog on the current fragment
// that is accepted, cancelled, or answered by a pick on the chart, after
// which it opens again.
#include "app/main_window_state.h"
#include "app/mainwindow.h"
#include "app/rate_runs.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "dialogs/nucleus/d_cn_charge_optimum.h"
#include "dialogs/nucleus/tbeam_dlg.h"
#include "dialogs/nucleus/tcn_optimal_dlg.h"
#include "dialogs/nucleus/tcn_scan_dlg.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "transmission/analysis/scan_settings.h"
#include "transmission/result_table.h"

#include <memory>

int ChooseNucleusResult = 0;

// The chooser loop: a new dialog on the current fragment until it is
// accepted (1) or cancelled (0); a pick on the chart in between, after which
// the charge-state dialogs reset the stage charges, picked or not.
template <typename Make> int MainWindow::RunChooser(Make makeDialog, bool resetCharges)
{
    for (;;) {
        ChooseNucleusResult = 0;
        {
            const std::unique_ptr<QDialog> dialog(makeDialog());
            if (dialog->exec() == 1) return 1;
        }
        if (ChooseNucleusResult != 2) return 0;
        CM_ChooseFromIsoTable();
        if (resetCharges) CurrentFragment->SetChargesFromZminusQ();
    }
}

int MainWindow::MainCN_Return(const char *title)
{
    return RunChooser([&] { return new d_CN2_Dlg(nullptr, CurrentFragment, &ChooseNucleusResult, title); },
                      true);
}

void MainWindow::MainCN()
{
    if (MainCN_Return("Choose nucleus") != 1) CurrentFragment->Set(1, 0, 1);
}

void MainWindow::CmReglage()
{
    const Celement saved(*CurrentFragment);
    *CurrentFragment = *SettingFragment;
    const int mechanism = OptionsRecord->Reaction;
    if (MainCN_Return(mechanism == 1 ? "Setting residual" : "Setting Fragment") != 1) {
        CurrentFragment->SetNucleus(saved);
        return;
    }
    *SettingFragment = *CurrentFragment;
    SettingFragment->SetBeamFlag(mechanism == 0 && SettingFragment->IsProjectile());
    SetBlockChargesFromFragment();
    CmNewSettings();
}

void MainWindow::CmBeam()
{
    Cproj beam(*Projectile); // the dialog and the picks work on this copy
    for (;;) {
        ChooseNucleusResult = 0;
        TBeamDlg dialog(nullptr, &beam, BeamEmittance, &BeamAxisOffset, &ChooseNucleusResult, 1, 0);
        if (dialog.exec() == 1) break;
        if (ChooseNucleusResult != 2) return;
        if (CM_ChooseFromIsoTable()) beam.SetNucleus(*CurrentFragment);
    }
    *Projectile = beam;
    CurrentFragment->SetNucleus(*Projectile);
    CmNewSettings();
}

int MainWindow::MainCNS_Return(const char *title)
{
    return RunChooser([&] { return new d_CN0_Dlg(nullptr, CurrentFragment, &ChooseNucleusResult, title); },
                      false);
}

int MainWindow::MainCNS()
{
    return MainCNS_Return("Choose nucleus");
}

void MainWindow::ClearOneCalculation()
{
    if (MainCNS_Return("Erase trans.calculations for:") != 1) return;
    if (RemoveResultsOf(*CurrentFragment) > 0) ActivateIsoTable();
}

int MainWindow::MainCNopt_Return(const char *title, int &secondaryReactions, int &energyDependent,
                                 int &chargeOptimum)
{
    return RunChooser(
        [&] {
            return new TCNoptimalDlg(nullptr, CurrentFragment, title, &ChooseNucleusResult, &secondaryReactions,
                                     &energyDependent, &chargeOptimum);
        },
        true);
}

int MainWindow::on_actionOptimum_charge_state_combination_triggered()
{
    *CurrentFragment = *SettingFragment;
    return RunChooser(
        [] {
            return new d_CN_chargeOptimum(nullptr, CurrentFragment, "Optimum charge state combination",
                                          &ChooseNucleusResult);
        },
        true);
}

double MainWindow::BrhoScanMin() const
{
    return BrhoScanSettings.min;
}

double MainWindow::BrhoScanMax() const
{
    return BrhoScanSettings.max;
}

int MainWindow::ChooseBrhoScanNucleus(int *scanSettings)
{
    *CurrentFragment = *SettingFragment;
    return RunChooser(
        [&] {
            return new TCNscanDlg(nullptr, CurrentFragment, &ChooseNucleusResult, &BrhoScanSettings.min,
                                  &BrhoScanSettings.max, scanSettings);
        },
        false);
}

int MainWindow::ChooseFragmentsToPlot()
{
    const char *title = "\"WAVO++\" -  Attention!";
    if (OptionsRecord->PlotSortSwitch == 1) {
        if (ResultTableLast >= 0) return ResultTableLast + 1;
        *CurrentFragment = *SettingFragment;
        TransmitForAllReactions(this);
        if (ResultTableLast < 0) {
            SoundCue("trans0.wav");
            Gui().ShowTitledMessage(MessageKind::Warning, title,
                                    "Number of transmitted \n\r fragments is equal to 0", this);
            return -1;
        }
        ActivateIsoTable();
        return ResultTableLast + 1;
    }
    if (MainCNS_Return("Choose an isotope to plot") != 1) return -2;
    TransmitForAllReactions(this);
    int rows = 0;
    for (int i = 0; i <= ResultTableLast; ++i)
        if (ResultTable[i]->Z == CurrentFragment->Z && ResultTable[i]->A == CurrentFragment->A) ++rows;
    if (rows > 0) return rows;
    Gui().ShowTitledMessage(MessageKind::Warning, title, "Selected isotope transmission\n\r is equal to 0",
                            this);
    return -3;
}
