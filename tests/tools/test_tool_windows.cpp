// The calculators and the utilities for detectors, foils and catchers as
// their callers open them.
#include "support/least_windows.h"

#include "tools/calculators/calculators.h"
#include "tools/detectors/detector_utilities.h"
#include "tools/foils_catcher_solenoids/foil_catcher_solenoid_dlgs.h"

TEST(ToolWindows, OpenAsTheirCallersOpenThem)
{
    CheckLeastWindows({
        {"T_Reaction_Characteristics_Dlg", "Reaction Characteristics", Opening::Modeless,
         [] { return new T_Reaction_Characteristics_Dlg(nullptr); }},
        {"TUtilDifCSDlg", "Transformation differential cross sections : LAB-> CM", Opening::Modal,
         [] { return new TUtilDifCSDlg(nullptr, nullptr); }},
        {"TIsolCatcherDlg", "CATCHER utility", Opening::Modeless,
         [] { return new TIsolCatcherDlg(nullptr); }},
        {"TFoilLifeTimeDlg", "Calculation of the lifetimes of thin stripper targets", Opening::Modeless,
         [] { return new TFoilLifeTimeDlg(nullptr); }},
    });
}
