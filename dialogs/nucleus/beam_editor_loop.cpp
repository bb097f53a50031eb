#include "dialogs/nucleus/beam_editor_loop.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "dialogs/nucleus/tbeam_dlg.h"

#include <QDialog>
#include <QWidget>

bool EditBeamWithChartPicks(QWidget *caller, Cproj &copy, BEAM *phaseSpace, bool warnUnstable, int mode,
                            const std::function<void()> &pick)
{
    for (;;) {
        int result = 0;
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
