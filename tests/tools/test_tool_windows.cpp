// The calculators and the utilities for foils and catchers as
// their callers open them.
#include "support/least_windows.h"

#include "tools/calculators/calculators.h"
#include "tools/foils_catcher_solenoids/foil_catcher_solenoid_dlgs.h"
#include "tools/foils_catcher_solenoids/tisol_catcher_dlg.h"

TEST(ToolWindows, OpenAsTheirCallersOpenThem)
{
    CheckLeastWindows({
        {"TIsolCatcherDlg", "CATCHER utility", Opening::Modeless,
         [] { return new TIsolCatcherDlg(nullptr); }},
        {"TFoilLifeTimeDlg", "Calculation of the lifetimes of thin stripper targets", Opening::Modeless,
         [] { return new TFoilLifeTimeDlg(nullptr); }},
    });
}
