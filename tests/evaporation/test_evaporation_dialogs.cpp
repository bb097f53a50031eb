// The evaporation calculator and the pick-up file generator as their callers
// open them.
#include "support/least_windows.h"

#include "evaporation/evaporation_dialogs.h"

TEST(EvaporationDialogs, OpenAsTheirCallersOpenThem)
{
    CheckLeastWindows({
        {"TEvaporationDlg", "Evaporation calculator", Opening::Modeless,
         [] { return new TEvaporationDlg(nullptr); }},
        {"TPickupDlg", "File with initial settings for the Evaporation calculator (CSEV)", Opening::Modal,
         [] { return new TPickupDlg(nullptr); }},
    });
}
