/*
 * Builds the comment lines and the fragment rows of one text file. The header is drawn from the
 * global beam, target, fragment and options state, while the rows come from the caller's values
 * array, which runs parallel to the cache's entries. The whole text is gathered in memory and goes
 * out through a QSaveFile, so an existing file is replaced only on commit.
 */
#include "files/reduced_cs_file.h"

#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/checked_save.h"
#include "optics/block.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reactions.h"

#include <QByteArray>
#include <QSaveFile>

QStringList ReducedCrossSectionHeader(int entries)
{
    QString target;
    if (TargetBlock && TargetBlock->material) target = TargetBlock->material->Label(3, false);
    const QString beam = Projectile ? QString::fromUtf8(Projectile->Title(1)) : QString();
    const QString fragment = CurrentFragment ? QString::fromUtf8(CurrentFragment->GetName(0)) : QString();
    const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    // A code outside the table gives an empty name instead of an out-of-range read.
    const char *mechanismName =
        mechanism >= 0 && mechanism < ReactionCodeCount ? ReactionCodeNames.Descriptive[mechanism] : "";
    return {"! Reduced cross sections = Calculated CS with Secondary Reactions",
            QString("! %1 + %2 -> %3   (NPsec=%4)").arg(beam, target, fragment).arg(SecondaryReactionPoints),
            QString("! primary reaction \"%1\"").arg(mechanismName),
            QString("! Total number of SR coefficients = %1").arg(entries),
            "! Protons(Z) Neutrons(N) CS(mb)"};
}

int WriteReducedCrossSectionFile(const QString &path, const QStringList &header, const double *values,
                                 const SecondaryReactionCache &cache)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return 0;
    QByteArray text;
    for (const QString &line : header) text += line.toUtf8() + '\n';
    // values must hold Last() + 1 numbers; a Last() of -1 writes the header alone.
    for (int i = 0; i <= cache.Last(); ++i) {
        const Celement *nucleus = cache.Nucleus(i);
        // Rows of no value (-777) and of exactly 0 are left out.
        if (!nucleus || !(values[i] > 0)) continue;
        text += QString::asprintf("%d\t%d\t%.4e\n", nucleus->Z, nucleus->N, values[i]).toUtf8();
    }
    if (file.write(text) != text.size()) {
        // Drops the temporary file, so whatever stood at path stays.
        file.cancelWriting();
        return 0;
    }
    return CommitChecked(file) ? 1 : 0;
}
