// The main window's block editing: the editors opened for the block that the
// set-up scheme, the block widgets or the design dialogs chose, the target
// editor chosen by the reaction mechanism, the Monte-Carlo transmission
// dialog of a block, the block chooser of the distribution plots, and the
// discovery abstract of the current fragment.
#include "app/mainwindow.h"
#include "core/distributions/web_addresses.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/blocks/block_dialogs.h"
#include "dialogs/blocks/lenses/lens_dialogs.h"
#include "dialogs/blocks/lenses/tdrift_dlg.h"
#include "dialogs/blocks/rf/rf_dialogs.h"
#include "dialogs/blocks/tacc_dlg.h"
#include "dialogs/matter/matter_dialogs.h"
#include "montecarlo/tcn_mc_dlg.h"
#include "optics/block.h"
#include "optics/block_buncher.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_ed.h"
#include "optics/block_edit_flags.h"
#include "optics/block_gfs.h"
#include "optics/block_kicker.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/block_sol.h"
#include "optics/block_wien.h"
#include "optics/chosen_block.h"
#include "widgets/block_plot_kind.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// The chosen block while it is still linked into the chain (a block removed
// since it was chosen counts as none).
BLOCK *ChosenBlockInChain()
{
    for (BLOCK *b = FirstBlock; b; b = b->next)
        if (b == SelectedBlock) return b;
    return nullptr;
}

// The editor of a block of kind 1 to 17, without parent; null for the
// target and for kinds outside the table.
std::unique_ptr<QDialog> NewBlockEditor(BLOCK *block)
{
    switch (block->kind) {
    case BLOCK::Stripper:
        return std::make_unique<TTargetDlg>(nullptr, block, 0);
    case BLOCK::Wedge:
        return std::make_unique<TWedgeDlg>(nullptr, block);
    case BLOCK::Material:
        return std::make_unique<ThickMatBlockDlg>(nullptr, block, 0);
    case BLOCK::FaradayCup:
        return std::make_unique<ThickMatBlockDlg>(nullptr, block, 1);
    case BLOCK::Dipole:
        return std::make_unique<TBrhoDlg>(nullptr, static_cast<BLOCK_D *>(block));
    case BLOCK::Wien:
        return std::make_unique<TWienDlg>(nullptr, static_cast<BLOCK_Wien *>(block));
    case BLOCK::Drift:
        return std::make_unique<TDriftDlg>(nullptr, static_cast<BLOCK_Drift *>(block));
    case BLOCK::Rotate:
        return std::make_unique<TRotateDlg>(nullptr, static_cast<BLOCK_Rotate *>(block));
    case BLOCK::Shift:
        return std::make_unique<TShiftDlg>(nullptr, static_cast<BLOCK_Shift *>(block));
    case BLOCK::ElectrostaticDipole:
        return std::make_unique<TElecDipoleDlg>(nullptr, static_cast<BLOCK_ED *>(block));
    case BLOCK::GasFilledSeparator:
        return std::make_unique<TGNSDlg>(nullptr, static_cast<BLOCK_GFS *>(block));
    case BLOCK::CompensatingDipole:
        return std::make_unique<TD6Dlg>(nullptr, static_cast<BLOCK_D6 *>(block));
    case BLOCK::RfSeparator:
        return std::make_unique<TKickerDlg>(nullptr, static_cast<BLOCK_Kicker *>(block));
    case BLOCK::RfBuncher:
        return std::make_unique<TBuncherDlg>(nullptr, static_cast<BLOCK_Buncher *>(block));
    case BLOCK::Solenoid:
        return std::make_unique<TSolDlg>(nullptr, static_cast<BLOCK_Sol *>(block));
    case BLOCK::Delay:
        return std::make_unique<TDelayDlg>(nullptr, block);
    case BLOCK::Fit:
        return std::make_unique<TFitDlg>(nullptr, block);
    default:
        return nullptr;
    }
}

// Runs the dialog on the chosen block modally; accepted sets
// BlockEditAccepted. The chosen block is cleared after it.
template <class Dialog> void RunOnChosenBlock()
{
    BLOCK *block = ChosenBlockInChain();
    if (!block) {
        SelectedBlock = nullptr;
        return;
    }
    Dialog dialog(nullptr, block);
    if (dialog.exec() == QDialog::Accepted) BlockEditAccepted = true;
    SelectedBlock = nullptr;
}

const char BlockMenuStyle[] = "QMenu {border: 2px solid darkgray;}   "
                              "QMenu::item {color : rgb(65,27,27); padding: 3px 15px 2px 20px; "
                              "margin: 3px 3px 3px 3px; border: 1px solid transparent; }   "
                              "QMenu::item:selected {border-color: blue; color : rgb(235,255,235); "
                              "background: rgba(250, 100, 100, 150);}";

} // namespace

// ---------------------------------------------------------------------------
// Editors of the chosen block
// ---------------------------------------------------------------------------

void MainWindow::BlockEditSlot()
{
    MatterEditAccepted = false;
    BlockEditAccepted = false;
    BLOCK *block = ChosenBlockInChain();
    if (!block) {
        SelectedBlock = nullptr;
        return;
    }
    if (block->kind == BLOCK::Target) {
        EditTarget();
    } else if (std::unique_ptr<QDialog> editor = NewBlockEditor(block)) {
        const bool accepted = editor->exec() == QDialog::Accepted;
        if (accepted && block->kind == BLOCK::Stripper)
            MatterEditAccepted = true;
        else if (accepted)
            BlockEditAccepted = true;
    }
    SelectedBlock = nullptr;
}

void MainWindow::BlockAcceptanceSlot()
{
    RunOnChosenBlock<TAccDlg>();
}

void MainWindow::BlockGeneralSlot()
{
    RunOnChosenBlock<TBlockOptionDlg>();
}

void MainWindow::EditTarget()
{
    MatterEditAccepted = false;
    if (!TargetBlock || !OptionsRecord) return;
    const int m = OptionsRecord->Reaction;
    bool accepted = false;
    if ((m >= 1 && m <= 7) || (m == 0 && OptionsRecord->CrossSection == 0)) {
        // Fusion, fission, two-body reactions and abrasion-ablation work with
        // the compound of beam and target.
        TTargetFusionDlg dialog(this, TargetBlock, 0);
        accepted = dialog.exec() == QDialog::Accepted;
        if (accepted && TargetBlock->material) TargetBlock->material->MoveMainIngredientFirst();
    } else {
        TTargetDlg dialog(this, TargetBlock, 0);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted) {
        MatterEditAccepted = true;
        TargetEdited = true;
        CmNewSettings();
    }
    // Also after Cancel: the stripper follows the target's tilt.
    Compound *target = TargetBlock->material;
    Compound *stripper = StripperBlock ? StripperBlock->material : nullptr;
    if (OptionsRecord->AngleTargetStripper == 1 && target && stripper && target->angle != stripper->angle) {
        stripper->SetAngle(target->angle);
        if (BlockThickness(StripperBlock) > 0)
            QMessageBox::information(this, "See menu 'Options->Preferences'",
                                     "Angle of stripper has been changed!");
    }
}

// ---------------------------------------------------------------------------
// Monte-Carlo transmission dialog of a block
// ---------------------------------------------------------------------------

void MainWindow::CmMCblock()
{
    OpenMonteCarloDialog(-777);
}

void MainWindow::OpenMonteCarloDialog(int blockPosition)
{
    if (blockPosition == -777) {
        // The stripper is 1; a block not met counts past the last one.
        blockPosition = 1;
        for (const BLOCK *b = StripperBlock; b && b != SelectedBlock; b = BLOCK::NextEnabledNonFit(b))
            ++blockPosition;
    }
    SelectedBlock = nullptr;
    if (MCDialogOpen) {
        QWidget *open = monteCarloDialog.data();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!open && qobject_cast<TCN_MC_Dlg *>(w)) open = w;
        if (open) {
            open->show();
            open->raise();
            open->activateWindow();
        }
        QMessageBox box(this);
        box.setIcon(QMessageBox::Information);
        box.setText(tr("MC dialog info"));
        box.setInformativeText(tr("The Monte Carlo transmission\ndialog was already open"));
        QPushButton *ok = box.addButton(QMessageBox::Ok);
        QTimer::singleShot(1500, ok, &QAbstractButton::click);
        box.exec();
        return;
    }
    // The base keeps the address of its mode: one that outlives the dialog.
    static int mode = 1;
    mode = 1;
    // Quit hides and frees it, and with it the open flag, so a later request
    // opens a new one.
    auto *dialog = new TCN_MC_Dlg(nullptr, SettingFragment, &mode, blockPosition);
    monteCarloDialog = dialog;
    dialog->show();
}

// ---------------------------------------------------------------------------
// Block chooser of the distribution plots
// ---------------------------------------------------------------------------

void MainWindow::ChooseBlockAndPlot(int plotKind)
{
    QMenu menu(this);
    menu.setTitle("Select block to plot");
    menu.setTearOffEnabled(false);
    menu.setStyleSheet(BlockMenuStyle);
    // The head of the chain always, then the enabled blocks that are not
    // fitting constraints. The entries belong to the menu and go with it:
    // parented to the main window they outlived the menu (its clear() frees
    // only what it owns), so every use left its entries behind for good, and
    // a later lookup of "action0" by name found a stale entry of an earlier
    // menu (BlockChooser.TargetFirstThenEnabledBlocksThatAreNotFittingConstraints).
    QList<QAction *> entries;
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabledNonFit(b)) {
        auto *entry = new QAction(QString::fromLocal8Bit(b->name ? b->name : ""), &menu);
        entry->setObjectName(QString("action%1").arg(entries.size()));
        menu.addAction(entry);
        entries << entry;
    }
    // Beside the mouse pointer. Where the pointer is on no screen (none is
    // known, or the screens changed), its position is no place to show a menu
    // (Qt reports INT_MIN there, and the offset overflows): the menu would open
    // out of sight and the command seem to do nothing. It opens over the middle
    // of the window instead.
    QPoint at = QCursor::pos();
    if (!QGuiApplication::screenAt(at)) at = mapToGlobal(rect().center());
    QAction *chosen = menu.exec(at + QPoint(-5, 12));
    const int position = entries.indexOf(chosen);
    menu.clear();
    if (position < 0) return;
    DistributionPlotKind = plotKind;
    if (plotKind == 19)
        OpenMonteCarloDialog(position);
    else
        CmPlotAll(position);
}

void MainWindow::CmPlotAllBlock()
{
    CmPlotAll(-777);
}

// ---------------------------------------------------------------------------
// Compound nucleus and discovery abstract
// ---------------------------------------------------------------------------

void MainWindow::CmCompoundInformPlot()
{
    PlotCrossSections(this, 1);
}

void MainWindow::CmDiscovery()
{
    if (!CurrentFragment) return;
    const int z = CurrentFragment->Z;
    // The element names go up to Z = 200: a nucleus beyond would read past
    // the end of the table; no abstract exists for it.
    if (z < 0 || z > 200) return;
    const QString element = QString::fromLatin1(ElementNames[z]).trimmed().toLower();
    const QString symbol = QString::fromLatin1(CurrentFragment->GetName(7)).trimmed();
    const QString path = QString::asprintf("%02d-", z) + element +
                         QString("/%1-%2-%3.pdf").arg(z).arg(symbol).arg(CurrentFragment->A);
    Gui().OpenUrl(QUrl(WebAddress("DiscoveryAbstractBase") + path));
}

// ---------------------------------------------------------------------------
// Menu entries
// ---------------------------------------------------------------------------

void MainWindow::on_action_Target_triggered()
{
    EditTarget();
}

void MainWindow::on_action_Stripper_triggered()
{
    if (!StripperBlock) return;
    TTargetDlg dialog(this, StripperBlock, 0);
    dialog.exec();
}

void MainWindow::on_action_FirstOrderDipole_triggered()
{
    (new TIdealMagnetDlg(nullptr))->open();
}

void MainWindow::on_actionBlock_selection_distributions_triggered()
{
    ChooseBlockAndPlot(0);
}
void MainWindow::on_actionAngular_distributions_triggered()
{
    ChooseBlockAndPlot(1);
}
void MainWindow::on_actionHorizontal_X_space_distributions_triggered()
{
    ChooseBlockAndPlot(2);
}
void MainWindow::on_actionVertical_Y_space_distributions_triggered()
{
    ChooseBlockAndPlot(3);
}
void MainWindow::on_actionMomentum_distributions_triggered()
{
    ChooseBlockAndPlot(4);
}
void MainWindow::on_actionEnergy_distribution_triggered()
{
    ChooseBlockAndPlot(5);
}
void MainWindow::on_actionTotal_Kinetic_Energy_distributions_triggered()
{
    ChooseBlockAndPlot(6);
}
void MainWindow::on_actionElectrostatic_rigidity_distributions_triggered()
{
    ChooseBlockAndPlot(7);
}
void MainWindow::on_actionBeam_and_Setting_fragment_charge_state_distributions_triggered()
{
    ChooseBlockAndPlot(8);
}
void MainWindow::on_actionDebug_distributions_triggered()
{
    ChooseBlockAndPlot(9);
}
void MainWindow::on_actionMonte_Carlo_calculation_of_transmission_triggered()
{
    ChooseBlockAndPlot(19);
}
