// The isotopes options as the menu opens them.
#include "support/least_windows.h"

#include "databases/radioactivity_dialogs.h"

TEST(RadioactivityDialogs, OpenAsTheirCallersOpenThem)
{
    CheckLeastWindows({
        {"TIsotopDlg", "Isotopes", Opening::Modeless, [] { return new TIsotopDlg(nullptr); }},
    });
}
