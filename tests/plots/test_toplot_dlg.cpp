// The plot options dialog as its callers run it.
#include "support/least_windows.h"

#include "plots/toplot_dlg.h"

TEST(PlotOptionsDialog, RunsModallyWithOkAndCancel)
{
    CheckLeastWindows({
        {"TOplotDlg", "Plot Options", Opening::Modal, [] { return new TOplotDlg(nullptr); }},
    });
}
