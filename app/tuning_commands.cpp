// The separator tuned to the setting fragment from the main window: on the
// beam axis (also for the primary beam itself), and with every selecting
// block re-centred on the middle of its slits, block by block in beam order,
// each with the distributions carried through the blocks re-tuned before it.
#include "app/mainwindow.h"
#include "app/rate_runs.h"
#include "core/distributions/distribution_set.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "transmission/result_table.h"
#include "transmission/tuning.h"
#include "widgets/tmygauge.h"

#include <QMessageBox>

int (*SpectrometerTuning)() = TuneSpectrometer;

namespace {

// A layer that changes the charge states but leaves none of the fragment in
// the chosen one.
bool LosesChosenCharge(const BLOCK *block)
{
    const auto *layer = dynamic_cast<const BLOCK_Compound *>(block);
    return layer && MakesChargeStates(block) && layer->ChargeStateFactor == 0;
}

} // namespace

void MainWindow::TuneOnBeamAxis()
{
    tuningDone = false;
    const int result = SpectrometerTuning();
    if (result < -776) {
        Gui().ShowTitledMessage(MessageKind::Critical, tr("Brho Calc Error!"),
                                result == -780 ? "Fission:\nIsotope cross section is equal to 0!"
                                               : "Fission:\nIt is impossible to produce this isotope!",
                                this);
        return;
    }
    const bool first = FirstSelectingBlock(true) != nullptr;
    if (first && FirstSelectingBrho() <= 0) {
        QString text;
        if (OptionsRecord->ChargeStateMode == 1) {
            if (LosesChosenCharge(TargetBlock))
                text = "No set charge state\n\rafter the target!";
            else if (LosesChosenCharge(StripperBlock))
                text = "No set charge state\n\rafter the stripper!";
        }
        if (text.isEmpty()) {
            SoundCue("brho1.wav");
            text = "1st Optical Block Brho=0Tm\n\rProbably the target is too thick";
        }
        Gui().ShowTitledMessage(MessageKind::Warning, "Brho1 calculation error", text, this);
    } else if (first && SecondSelectingBlock(true) && SecondSelectingBrho() <= 0) {
        SoundCue("brho2.wav");
        QMessageBox box(QMessageBox::Warning, "Brho2 calculation error",
                        "2nd Optical Block Brho=0Tm\nProbably the wedge is too thick", QMessageBox::NoButton, this);
        box.addButton("Error!", QMessageBox::AcceptRole);
        box.exec();
    }
    CmRefresh();
    tuningDone = true;
}

void MainWindow::TuneForPrimaryBeam()
{
    SettingFragment->SetNucleus(*Projectile);
    SettingFragment->SetChargesFromZminusQ();
    SettingFragment->SetBeamFlag(true);
    CmNewSettings();
    TuneOnBeamAxis();
}

void MainWindow::TuneAtMiddleOfSlits()
{
    TuneOnBeamAxis();
    if (!tuningDone) return;
    *WorkingRow = *SettingFragment;
    const int count = CountSelectingBlocks(true);
    TMyGauge gauge(this, "Tuning at middle of slits", " ", 0, count);
    gauge.Start();
    DistributionSet set(SetColumnCount, 0);
    int i = 0;
    for (BLOCK *b = BLOCK::FindSelectingForward(StripperBlock, true); b;
         b = BLOCK::FindSelectingForward(BLOCK::NextEnabled(b), true)) {
        gauge.Step(i++);
        // Carried up to b through the blocks re-tuned before it.
        set.block = b;
        WorkingRow->Transport(nullptr, &set, 0, true, true);
        CentreFragmentInSlits(b);
    }
    gauge.Stop(true);
    CmRenewBlocks();
}
