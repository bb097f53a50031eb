// The isotopes options and the radioactivity calculators as their callers
// open them.
#include "support/least_windows.h"

#include "databases/radioactivity_dialogs.h"

TEST(RadioactivityDialogs, OpenAsTheirCallersOpenThem)
{
    CheckLeastWindows({
        {"TIsotopDlg", "Isotopes", Opening::Modeless, [] { return new TIsotopDlg(nullptr); }},
        {"TProtonRADlg", "Proton Radioactivity", Opening::Modeless, [] { return new TProtonRADlg(nullptr); }},
        {"TAlphaDecayDlg", "Alpha decay", Opening::Modeless, [] { return new TAlphaDecayDlg(nullptr); }},
        {"TClusterRADlg", "Cluster RadioActivity", Opening::Modeless,
         [] { return new TClusterRADlg(nullptr); }},
        {"TSpontaneousDlg", "Spontaneous fission", Opening::Modeless,
         [] { return new TSpontaneousDlg(nullptr); }},
    });
}
