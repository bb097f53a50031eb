// The evaporation calculator as its callers open it.
#include "support/least_windows.h"

#include "evaporation/evaporation_dialogs.h"

TEST(EvaporationDialogs, OpenAsTheirCallersOpenThem)
{
    CheckLeastWindows({
        {"TEvaporationDlg", "Evaporation calculator", Opening::Modeless,
         [] { return new TEvaporationDlg(nullptr); }},
    });
}
