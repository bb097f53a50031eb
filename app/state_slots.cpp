// The main window's state slots: what follows when a dialog changed the beam,
// the target, the blocks or the options (results cleared, blocks and optics
// rebuilt, the summary and the chart redrawn).
#include "app/main_window_state.h"
#include "app/mainwindow.h"
#include "app/rate_runs.h"
#include "core/distributions/paths.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/blocks/rf/rf_optimisation_run.h"
#include "files/ini_settings.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "optics/result_columns.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_cs.h"
#include "reactions/production_cs.h"
#include "reactions/secondary_reactions.h"
#include "transmission/result_table.h"
#include "views/tisotable.h"
#include "views/tnavigation.h"
#include "views/tscheme.h"
#include "widgets/beam_summary.h"

#include "ui_mainwindow.h"

int ReactionMaterialCountSeen = 1;

const char *EffectiveLengthMessage(int code)
{
    static const char *const texts[] = {"good",
                                        "The effective block length is negative!",
                                        "No preceding drift block!",
                                        "The Preceding drift block is not \"standard\" drift type!",
                                        "No following drift block!",
                                        "The Following drift block is not \"standard\" drift type!"};
    return code >= 0 && code < int(sizeof texts / sizeof texts[0]) ? texts[code] : "";
}

namespace {

// Reports the first block whose effective length does not fit the line.
void CheckEffectiveLengthsAndReport()
{
    const BLOCK *block = CheckEffectiveLengths();
    if (!block) return;
    Gui().ShowTitledMessage(
        MessageKind::Information,
        QString("Block \"%1\": Check it!").arg(QString::fromUtf8(block->name ? block->name : "")),
        QString(EffectiveLengthMessage(EffectiveLengthError)) +
            "\n\nThe current block uses effective value length approach!",
        nullptr);
}

template <typename T> void DeleteCached(T *&object)
{
    delete object;
    object = nullptr;
}

} // namespace

void MainWindow::ClearCalculation()
{
    // After the clean-up released the global state, a late signal of a
    // closing dialog still reaches this slot: it must not touch freed records.
    if (cleanedUp) return;
    if (ResultTableLast >= 0) ProjectModified = true;
    CloseNucleusPages();
    ClearResultTable();
    ResultColumnsLayout->Refresh();
    WorkingRow->EnsureResults();
    ActivateIsoTable();

    const int n = ReactionMaterialIndex(nullptr);
    if (n > 4) {
        const int kept = LimitReactionMaterials();
        Gui().ShowTitledMessage(
            MessageKind::Warning, "\"WAVO++\" -  Attention!",
            "Number of secondary targets\nexceeds the maximum (3)!\nWAVO++ has corrected that", this);
        CheckEffectiveLengthsAndReport();
        ReactionMaterialCountSeen = kept;
        CmRenewBlocks();
        return;
    }
    CheckEffectiveLengthsAndReport();
    if (n != ReactionMaterialCountSeen) {
        ReactionMaterialCountSeen = n;
        CmRenewBlocks();
        return;
    }
    UpdateChargeStateBox();
    if (OpticsRecalcPending) RecalcBlockOptics();
}

void MainWindow::ClearCalculationReaction()
{
    DeleteCached(FragmentationCascade);
    DeleteCached(FusionResidueCascade);
    DeleteCached(CoulombFissionTable);
    DeleteCached(FusionFissionTable);
    for (FissionCS *&table : AbrasionFissionTables) DeleteCached(table);
    ClearCalculation();
    MakeBadSecReact();
}

void MainWindow::MakeBadSecReact()
{
    SecondaryReactionCaches[1].MakeBad();
    SecondaryReactionCaches[0].MakeBad();
    RedrawSetup();
}

void MainWindow::RedrawSetup()
{
    ResultColumnsLayout->Refresh();
    RefreshBeamTable();
}

void MainWindow::CmNewSettings()
{
    TakeOverSettings(true);
}

void MainWindow::TakeOverSettings(bool retune)
{
    // As ClearCalculation: after a start-up that failed before the global records existed, or after
    // the clean-up released them, a late signal of a closing dialog must not touch freed records.
    if (cleanedUp || !OptionsRecord) return;
    if (SettingFragment) SettingFragment->EnsureStages();
    UpdateMechanismActions();
    if (OptionsRecord->Reaction == 8 && SettingFragment && Projectile) {
        // ISOL: the separator is set for the beam ions themselves.
        SettingFragment->SetNucleus(*Projectile);
        SettingFragment->q = Projectile->q;
        SettingFragment->SetAllCharges(Projectile->q);
        SetBlockChargesFromFragment();
    }
    AssignBlockChargeStates();
    if (SettingFragment) SettingFragment->SetChargesFromZminusQ();
    // A new setting fragment, beam, target or option moves the fragment's
    // momentum: the spectrometer follows it (a failure leaves the first
    // selecting block at 0 T m, which the set-up shows).
    if (retune) SpectrometerTuning();
    ClearCalculation();
    if (ResultColumnsLayout) ResultColumnsLayout->Rebuild();
    RecalcBlockOptics();
    RedrawSetup();
    UpdateChargeStateBox();
}

void MainWindow::UpdateMechanismActions()
{
    const int m = OptionsRecord->Reaction;
    const bool fragmentation = m == 0 || (m >= 4 && m <= 6); // prefragments exist
    ui->actionFission_TKE_emitted_nucleons->setVisible(m >= 2 && m <= 6);
    ui->action_PrefragmentExcitationEnergy->setEnabled(fragmentation);
    ui->action_PrefreagmentSearch->setText(fragmentation ? "Prefragment Search and Evaporation options"
                                                         : "Evaporation options");
    ui->actionGas_pressure_optimization_for_gas_filled->setEnabled(HasGasFilledSeparator(true));
    ui->actionCross_Section_distributions->setEnabled(m <= 6);
}

void MainWindow::CmRenewBlocks()
{
    if (!blockList) return;
    ++blockRenewals;
    if (startUpLoading)
        blockList->Clear();
    else
        blockList->Rebuild();
    TakeOverSettings(false);
    refreshScheme();
    ClearCalculation();
}

void MainWindow::CmRefresh()
{
    ClearCalculation();
    RefreshBeamTable();
    if (OptionsRecord) {
        if (navigationView) navigationView->setVisible(OptionsRecord->navigation != 0);
        if (ballView) ballView->setVisible(OptionsRecord->Animation3d != 0);
    }
    if (schemeView && SchemeSettings) schemeView->setVisible(SchemeSettings->SchemeWork != 0);
    ArrangeChartViews();
}

void MainWindow::ActivateIsoTable()
{
    slotMainLocateAff();
    ActivateIsoTableNoLocateAff();
}

void MainWindow::ActivateIsoTableNoLocateAff()
{
    ++chartRepaints;
    if (TIsoTable *chart = Chart()) chart->RepaintAllItems();
    UpdateResultCounters();
}

void MainWindow::RenewIsoTable()
{
    if (TIsoTable *chart = Chart()) chart->Rebuild();
    ActivateIsoTableNoLocateAff();
}

void MainWindow::CmMakeRFfitFile()
{
    if (files.NoName) return;
    RFOptLogFileName = FileNameOfPath(files.ProjectFileName, 0) + "_RFopt.fit";
}

void MainWindow::CmRFoptimizatonWork()
{
    RFOptimisationHost host;
    host.parent = this;
    host.clearCalculation = [this] { ClearCalculation(); };
    host.refresh = [this] { CmRefresh(); };
    host.areaCalculation = [this] {
        CmTransPrev();
        return lastAreaComplete;
    };
    RunRFOptimisation(host);
}

void MainWindow::CmMakePositionAnimationNavigation() {}
