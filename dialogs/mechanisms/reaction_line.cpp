/*
 * Appends the text piece by piece from global state, testing each pointer before its object is
 * read.
 */
#include "dialogs/mechanisms/reaction_line.h"

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "optics/block.h"

QString MechanismReactionLine(const char *beamFormat, const char *arrow)
{
    QString line;
    if (Projectile) line += QString::asprintf(beamFormat, Projectile->GetName(10), Projectile->energy);
    if (Compound *material = TargetBlock ? TargetBlock->material : nullptr) {
        // Written as a negation so that a thickness that is not a number also counts as thin.
        const bool thin = !(material->Thickness(material->Unit()) > 0);
        line += (thin ? QString(" ") : material->Label(0, true)) + arrow;
    }
    if (SettingFragment) line += QString::fromLatin1(SettingFragment->GetName(10));
    return line;
}
