/*
 * Holds the state shared by the summary and its dialogs, and maps mechanism numbers to display
 * names.
 */
#include "widgets/beam_summary.h"

int DisplayedMechanism = 0;
bool MechanismDialogOpen = false;
bool CompoundCheckPending = true;

const char *MechanismSummaryName(int mechanism)
{
    // The position in the array is the mechanism number, so an entry inserted in the middle would
    // rename all later ones.
    static const char *const names[] = {"Projectile Fragmentation",
                                        "Fusion &rarr; Residual",
                                        "Fusion &rarr; Fission",
                                        "Coulomb fission",
                                        "Abrasion-Fission (Low Ex)",
                                        "Abrasion-Fission (Mid Ex)",
                                        "Abrasion-Fission (High Ex)",
                                        "Two body reaction",
                                        "ISOL method",
                                        "Secondary Target ~1",
                                        "Secondary Target ~2",
                                        "Secondary Target ~3"};
    // The limit follows the array size. Callers get static text, never null, and must not free it.
    return mechanism >= 0 && mechanism < int(sizeof names / sizeof names[0]) ? names[mechanism] : "";
}
