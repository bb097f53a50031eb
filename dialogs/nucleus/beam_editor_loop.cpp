#include "dialogs/nucleus/beam_editor_loop.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "dialogs/nucleus/tbeam_dlg.h"

#include <QDialog>
#include <QWidget>

bool EditBeamWithChartPicks(QWidget *caller, Cproj &copy, BEAM *phaseSpace, bool warnUnstable, int mode,
                            const std::function<void()> &pick)
{
    // One result code for every editor of the loop: a reopened editor reads
    // the 2 of the pick as its mode (which keeps its chart button) and sets
    // the code to -1 at once, so Cancel there still ends the loop.
    int result = 0;
    for (;;) {
        TBeamDlg dialog(nullptr, &copy, phaseSpace, nullptr, &result, warnUnstable, mode);
        if (dialog.exec() == QDialog::Accepted) {
            if (CurrentFragment) CurrentFragment->SetNucleus(copy);
            return true;
        }
        if (result != 2) return false;
        caller->hide();
        pick();
        if (CurrentFragment) copy.SetNucleus(*CurrentFragment);
        caller->show();
    }
}
