// The isotopes options and the proton and cluster calculators as their
// callers open them.
#include "support/least_windows.h"

#include "databases/radioactivity_dialogs.h"

TEST(RadioactivityDialogs, OpenAsTheirCallersOpenThem)
{
    CheckLeastWindows({
        {"TIsotopDlg", "Isotopes", Opening::Modeless, [] { return new TIsotopDlg(nullptr); }},
        {"TProtonRADlg", "Proton Radioactivity", Opening::Modeless, [] { return new TProtonRADlg(nullptr); }},
        {"TClusterRADlg", "Cluster RadioActivity", Opening::Modeless,
         [] { return new TClusterRADlg(nullptr); }},
    });
}
