// The calculators and the utilities for detectors, foils, catchers,
// and solenoids as their callers open them.
#include "support/least_windows.h"

#include "tools/calculators/calculators.h"
#include "tools/detectors/detector_utilities.h"
#include "tools/foils_catcher_solenoids/foil_catcher_solenoid_dlgs.h"

TEST(ToolWindows, OpenAsTheirCallersOpenThem)
{
    CheckLeastWindows({
        {"TMSP144Dlg", "MSP144", Opening::Modeless, [] { return new TMSP144Dlg(nullptr); }},
        {"TCalibratDlg", "Calibration with primary beam charge states", Opening::Modal,
         [] { return new TCalibratDlg(nullptr); }},
        {"TRadLengthDlg", "Radiation length", Opening::Modal, [] { return new TRadLengthDlg(nullptr); }},
        {"TIsolCatcherDlg", "CATCHER utility", Opening::Modeless,
         [] { return new TIsolCatcherDlg(nullptr); }},
        {"TwinsolDlg", "TwinSol", Opening::Modeless, [] { return new TwinsolDlg(nullptr); }},
        {"TFoilLifeTimeDlg", "Calculation of the lifetimes of thin stripper targets", Opening::Modeless,
         [] { return new TFoilLifeTimeDlg(nullptr); }},
    });
}
