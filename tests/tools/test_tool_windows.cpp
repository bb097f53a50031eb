// The stripper-foil utility as its callers open it (the catcher and
// twin-solenoid utilities have their own tests).
#include "support/least_windows.h"

#include "tools/calculators/calculators.h"
#include "tools/foils_catcher_solenoids/foil_catcher_solenoid_dlgs.h"

TEST(ToolWindows, OpenAsTheirCallersOpenThem)
{
    CheckLeastWindows({
        {"TFoilLifeTimeDlg", "Calculation of the lifetimes of thin stripper targets", Opening::Modeless,
         [] { return new TFoilLifeTimeDlg(nullptr); }},
    });
}
