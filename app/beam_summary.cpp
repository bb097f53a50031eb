// The beam and reaction summary at the top of the main window's left column:
// beam, energy, intensity, compound nucleus, setting fragment, the
// abrasion-fission regions, the notes on cached reaction calculations, the
// file names, the momentum acceptance and the mechanism.
#include "widgets/beam_summary.h"

#include "app/mainwindow.h"
#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/fission/abrasion_fission_dlg.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/chain_queries.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/cascade_conditions.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_cs.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/production_cs.h"
#include "reactions/secondary_reactions.h"
#include "widgets/small_widgets.h"

#include "ui_mainwindow.h"

#include <QTableWidget>
#include <QTableWidgetItem>
#include <cstdio>

namespace {

QString Big(const char *colour, const char *name)
{
    return QString("<font color=%1><font size=5><b>").arg(colour) + QString::fromUtf8(name) + "</b></font></font>";
}

QString Note(const char *colour, const QString &text)
{
    return QString("<font color=%1><font size=2>").arg(colour) + text + "</font></font>";
}

// The energy (MeV/u, or keV/u below 1) or the ion-source voltage in ISOL mode.
QString EnergyText(const Cproj &beam, int mechanism)
{
    // Mechanism 8 is tested first, so a source voltage below 1 stays in kV. Otherwise 0.5 MeV/u
    // becomes 500 keV/u.
    double value = beam.energy;
    const char *unit = "MeV/u";
    if (mechanism == 8) {
        value = beam.SourceVoltage();
        unit = "kV";
    } else if (value < 1) {
        value *= 1000;
        unit = "keV/u";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    TrimNumberText(text, '\0');
    return QString::fromLatin1(text) + " " + unit;
}

// n fragments of a cached fission calculation that still holds, else 0.
int FissionFragments(FissionCS *table, FissionCompare *guard, const AF_FissileNucleus *fissile)
{
    // A null fissile means that the table is checked against its own fissile nucleus. The result 0
    // covers a missing table, a missing guard and outdated conditions alike, and the callers then
    // show no note.
    if (!table || !guard || !guard->IsUnchanged(fissile ? fissile : &table->Fissile(), false)) return 0;
    return table->primaryCount;
}

int CascadeNuclei(EvaporationCascade *cascade, CalcConditions *conditions)
{
    // The node count is used only while the stored conditions still match, so a cascade left from
    // earlier settings is not reported.
    if (!cascade || !conditions || !conditions->IsUnchanged(false)) return 0;
    return cascade->NodeCount;
}

} // namespace

void MainWindow::RefreshBeamTable()
{
    // A refused refresh returns before SummaryRefreshPending is cleared, so the request stays
    // marked as pending.
    if (CrossSectionBusyCount > 0 || !ui || cleanedUp || !OptionsRecord || !Projectile) return;
    SummaryRefreshPending = 0;
    // While the mechanism dialog is open, DisplayedMechanism is not overwritten from the options,
    // so the two can differ below.
    if (!MechanismDialogOpen) DisplayedMechanism = OptionsRecord->Reaction;
    // The settings are taken over without the spectrometer tuning that the
    // slot for new settings adds: the flag is pending from start-up until the
    // first refresh, which comes after the start-up configuration or project
    // has been read; tuning here would overwrite the rigidities saved in that
    // file with computed ones (the user's setting lost without a word).
    if (OpticsRecalcPending) TakeOverSettings(false);
    // m selects the rows and notes to show, while mechanism, the value held in the options,
    // selects the energy unit and the reaction name. Both are read after the settings have been
    // taken over.
    const int m = DisplayedMechanism;
    const int mechanism = OptionsRecord->Reaction;
    // This has to come before the compound label is filled below, because the check may update
    // FusionCompound. With no fusion mechanism displayed or in the reaction set, the flag stays
    // pending for a later refresh.
    if (CompoundCheckPending && (m == 1 || m == 2 || IsInReactionSet(1) || IsInReactionSet(2)))
        CheckCompoundNucleus();

    QTableWidget *beam = ui->table_beam;
    beamLabel->setText(Big("#3030b1", Projectile->GetName(12)));
    if (SettingFragment)
        fragmentLabel->setText(
            Big("#1B7F7E", SettingFragment->GetName(OptionsRecord->ChargeStateMode ? 12 : 11)));
    const bool fusion = m == 1 || m == 2;
    if (fusion && FusionCompound) compoundLabel->setText(Big("#306030", FusionCompound->GetName(10)));
    beam->setRowHidden(2, !fusion);
    beam->setRowHidden(3, m == 8);
    energyLabel->setText(EnergyText(*Projectile, mechanism));
    char intensity[128];
    intensityLabel->setText(QString::fromLatin1(Projectile->IntensityText(intensity)));

    // Notes on the cached reaction calculations; at most four, a late one
    // replaces the fourth.
    QStringList notes;
    // The limit can be reached in abrasion-fission: the secondary reaction note plus three region
    // notes make four, and the setting fragment's note then takes the place of "AF High".
    auto add = [&notes](const QString &note) {
        if (notes.size() < 4)
            notes << note;
        else
            notes[3] = note;
    };
    if (SecondaryReactions && m <= 6) {
        SecondaryReactionCache &cache = CurrentSecondaryReactionCache();
        // Revalidate comes before Last, so that the number shown belongs to the checked cache.
        // This note appears whatever the number is, unlike the cascade and fission notes, which
        // need a count above 0.
        cache.Revalidate();
        notes << Note("#0B509D", "secReact<BR>" + QString::number(cache.Last() + 1));
    }
    int n = 0;
    // These cases append directly instead of through add: at most one note stands before them, so
    // the limit of four cannot be passed here.
    switch (m) {
    case 0:
        if ((n = CascadeNuclei(FragmentationCascade, FragmentationConditions)) > 0)
            notes << Note("#4F7F60", "A-A<BR>" + QString::number(n));
        break;
    case 1:
        if ((n = CascadeNuclei(FusionResidueCascade, FusionResidueConditions)) > 0)
            notes << Note("#1852A8", "FusRes<BR>" + QString::number(n));
        break;
    case 2:
        if ((n = FissionFragments(FusionFissionTable, FusionFissionConditions, nullptr)) > 0)
            notes << Note("#1852A8", "FusFis<BR>" + QString::number(n));
        break;
    case 3:
        if ((n = FissionFragments(CoulombFissionTable, CoulombFissionConditions, nullptr)) > 0)
            notes << Note("#1852A8", "EM fis<BR>" + QString::number(n));
        break;
    default:
        break;
    }
    const bool abrasionFission = m >= 4 && m <= 6;
    if (abrasionFission && AbrasionFission) {
        static const char *const classes[3] = {"AF Low", "AF Mid", "AF High"};
        for (int i = 0; i < 3; ++i) {
            // Bit i of HML switches region i on: HML = 5 gives the low and high regions and skips
            // the middle one. A region without a nucleus is skipped too.
            if (!(OptionsRecord->HML & (1 << i)) || !AbrasionFission->classNucleus[i]) continue;
            n = FissionFragments(AbrasionFissionTables[i], AbrasionFissionConditions[i],
                                 AbrasionFission->classNucleus[i]);
            if (n > 0) add(Note("#12923F", QString(classes[i]) + "<BR>" + QString::number(n)));
        }
    }
    if (SettingFragment && SettingFragment->IsProjectile() && m != 8) {
        // The beam flag or mechanism 0 wins over the other two words; "residue" is left for
        // fusion, and "fragment" for the rest.
        const char *text = SettingFragment->GetBeamFlag() || m == 0 ? "<b>beam</b>" : fusion ? "residue" : "fragment";
        add(Note("#BD115A", text));
    }
    // The four labels are permanent, so unused rows are hidden rather than removed: with two
    // notes, rows 2 and 3 disappear and keep their old text unseen.
    for (int i = 0; i < 4; ++i) {
        if (i < notes.size()) rightCellLabels[i]->setText(notes[i]);
        ui->tableRightCells->setRowHidden(i, i >= notes.size());
    }

    beam->setRowHidden(4, !abrasionFission);
    if (abrasionFission && AbrasionFission) {
        bool anyReset = false;
        // One nucleus that needs a check turns all the regions shown red, even if its own region
        // is switched off in HML.
        for (AF_FissileNucleus *c : AbrasionFission->classNucleus)
            if (c && c->needsCheck) anyReset = true;
        QString regions = "<font color=#076307><font size=3> &nbsp; EERs: </font>";
        for (int i = 0; i < 3; ++i) {
            const AF_FissileNucleus *c = AbrasionFission->classNucleus[i];
            if (!(OptionsRecord->HML & (1 << i)) || !c) continue;
            regions += anyReset ? "<font color=#CC0000>" : "<font color=#076307>";
            regions += "<font size=4>" + QString::fromUtf8(c->GetName(10)) + "</font><font size=2>(" +
                       QString::number(c->meanExcitation, 'f', 0) + ")&nbsp; </font></font>";
        }
        regionsLabel->setText(regions + "</font>");
        // The dialog flag is tested first, so while the Abrasion-Fission dialog is open CheckBeam
        // is not called and no message appears.
        if (!AbrasionFissionDialogOpen && !AbrasionFission->CheckBeam(1))
            Gui().ShowTitledMessage(MessageKind::Information, "Check AF settings!",
                                    "AF exctiation energy regions have\nbeen changed due to modifications\nin the "
                                    "beam-target combination.\n\nYou can use the RESTORE button in "
                                    "\nAbrasion-Fission dialog.",
                                    nullptr);
    }
    ui->tableRightCells->setVisible(!notes.isEmpty());

    configurationItem->setText(FileNameOfPath(files.ConfigFileName, 0));
    optionItem->setText(FileNameOfPath(files.OptionFileName, 0));
    versionLabel->setText("<font size=3 color=#3232C8><b>&nbsp;14.21.03</b></font>");
    acceptanceItem->setText(QString::number(CalcMomentumAcceptance(), 'f', 2) + "%");
    QString reaction = MechanismSummaryName(mechanism);
    // The suffixes apply to mechanism 0 with cross section option 0 only: "-AA" is added to the
    // name, and " fast" follows it when AA_fast is 1.
    if (mechanism == 0 && OptionsRecord->CrossSection == 0) {
        reaction += "-AA";
        if (OptionsRecord->AA_fast == 1) reaction += " fast";
    }
    reactionLabel->setText("<b><font size=3 color=#3232FF>" + reaction + "</font><b>");

    if (blockList) blockList->Refresh();
    if (header) header->Refresh();
    UpdateStatusOptics();
}

void MainWindow::CheckCompoundNucleus()
{
    // Cleared before the null tests, so a call with an incomplete set-up also uses up the request;
    // the check runs again only after the flag is set anew.
    CompoundCheckPending = false;
    if (!Projectile || !TargetBlock || !TargetBlock->material || !FusionCompound) return;
    Compound &target = *TargetBlock->material;
    // The key gathers the beam, target and stripper values that decide whether the compound
    // nucleus is worked out again. Without a stripper material its Z and mixture fields keep the
    // defaults of CompoundKey, and without a stripper the thickness is 0.
    CompoundKey key;
    key.targetZ = target.MainIngredientZ();
    key.targetMixture = target.IsMixture();
    if (StripperBlock && StripperBlock->material) {
        key.stripperZ = StripperBlock->material->ingredients[0].Z;
        key.stripperMixture = StripperBlock->material->IsMixture();
    }
    key.beamZ = Projectile->Z;
    key.beamA = Projectile->A;
    key.energy = Projectile->energy;
    key.targetThickness = BlockThickness(TargetBlock);
    key.stripperThickness = StripperBlock ? BlockThickness(StripperBlock) : 0;
    // An equal key ends the check here, so neither the update nor the warning is repeated for the
    // same set-up. A change in beam energy alone is enough to pass.
    if (key == compoundKey) return;
    FusionCompound->Update(*Projectile, target);
    CalcReactionPlaces();
    // The test needs the Z and N that Update has just set; a decay mode code below 1 counts as a
    // nucleus that does not exist.
    if (DecayModeCode(FusionCompound->Z, FusionCompound->N) < 1)
        Gui().ShowTitledMessage(MessageKind::Information, "\"WAVO++\" -  Attention!",
                                "This compound nucleus\ndoesn't exist!", nullptr);
    // The key is stored even after the warning, so a nonexistent compound is announced once and
    // not at every later check of the same set-up.
    compoundKey = key;
}
