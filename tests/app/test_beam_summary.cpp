// The beam and reaction summary of the main window: energy texts, the rows
// shown per mechanism, the notes on cached calculations, the compound-nucleus
// and abrasion-fission checks, and the mechanism preview.
#include "main_window_fixture.h"

#include "app/ui_mainwindow.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "dialogs/fission/abrasion_fission_dlg.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/chain_queries.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/fission_cs.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/production_cs.h"
#include "widgets/beam_summary.h"

#include <QLabel>
#include <QTableWidget>

namespace {

// The cases write the global settings directly, call RefreshBeamTable, and then read the result
// back from the window's tables and labels. A changed setting shows in a cell or note only after
// that call.
class BeamSummaryTest : public StartedWindowTest
{
protected:
    // The flags are globals that outlive the window of one case, so they are reset here, before
    // the base class tears down. Left set, an open-dialog flag would make the next case start in
    // preview mode or skip its abrasion-fission check.
    void TearDown() override
    {
        MechanismDialogOpen = false;
        AbrasionFissionDialogOpen = false;
        SecondaryReactions = 0;
        StartedWindowTest::TearDown();
    }
    QTableWidget *Beam() const { return window->Form()->table_beam; }
    QTableWidget *Notes() const { return window->Form()->tableRightCells; }
    // The cell must hold a QLabel: for any other widget, or none, the cast gives null and the call
    // to text() would crash.
    QString Cell(int row, int column) const
    {
        return qobject_cast<QLabel *>(Beam()->cellWidget(row, column))->text();
    }
    // Hidden rows are left out, so an index into the list is a table row only when no row above it
    // is hidden. The order is top to bottom, which makes last() the lowest visible note.
    QStringList ShownNotes() const
    {
        QStringList notes;
        for (int r = 0; r < 4; ++r)
            if (!Notes()->isRowHidden(r)) notes << qobject_cast<QLabel *>(Notes()->cellWidget(r, 0))->text();
        return notes;
    }
    int MessagesWith(const QString &text) const { return gui.messages.filter(text).size(); }
    // A titled box reaches the scripted services as "title: text|".
    int TitledBoxes(const QString &title, const QString &text) const
    {
        // The closing bar ties the match to the end of the text, so a box with further words after
        // the expected ones does not count.
        return gui.messages.filter(title + ": " + text + "|").size();
    }
};
// Its cases that leave the window as they found it share one.
using BeamSummaryOnSharedWindow = BeamSummaryTest;

TEST_F(BeamSummaryTest, EnergyCellTrimsTheNumberAndSwitchesToKeVBelowOneMeV)
{
    OptionsRecord->Reaction = 0;
    // The energy is in MeV/u. Below 1 it is multiplied by 1000 and gets the smaller unit, so
    // 0.0125 reads 12.5 keV/u; trailing zeros go, so 140 has no decimals while 95.25 keeps both.
    const struct {
        double energy;
        const char *text;
    } cases[] = {{0.5, "500 keV/u"}, {140, "140 MeV/u"}, {95.25, "95.25 MeV/u"}, {95.5, "95.5 MeV/u"},
                 {0.0125, "12.5 keV/u"}};
    for (const auto &c : cases) {
        Projectile->energy = c.energy;
        window->RefreshBeamTable();
        EXPECT_EQ(Cell(1, 0), c.text) << c.energy;
    }
}

// A chain just read (optics pending) keeps the rigidities it was saved with
// when the summary takes over the settings; its optics are recomputed.
TEST_F(BeamSummaryTest, PendingOpticsAreRecomputedWithoutLosingTheReadRigidities)
{
    auto *d1 = dynamic_cast<BLOCK_Optic *>(FirstSelectingBlock(true));
    ASSERT_NE(d1, nullptr);
    d1->SetBrho(3); // far from the tuning for the setting fragment
    OpticsRecalcPending = true;
    window->RefreshBeamTable();
    // An exact comparison is right here: the value must be left untouched, not computed again to
    // something close.
    EXPECT_EQ(d1->GetBrho(), 3);
    EXPECT_FALSE(OpticsRecalcPending);
}

TEST_F(BeamSummaryTest, IsolModeShowsTheSourceVoltageWithoutFragmentRowOrBeamNote)
{
    // 40Ar+ at 1 keV/u: V = m E / q with m = 39.9623831 u (AME2020) less one
    // electron mass, 39.96183 u x 1 keV/u / 1 = 39.96 kV.
    Projectile->Set(18, 22, 1);
    Projectile->energy = 0.001;
    *SettingFragment = Creglage(*Projectile);
    // Without secondary reactions there is no secReact note, so the note list can be empty and the
    // whole notes table hidden.
    SecondaryReactions = 0;
    OptionsRecord->Reaction = 8;
    window->RefreshBeamTable();
    EXPECT_EQ(Cell(1, 0), "39.96 kV");
    EXPECT_TRUE(Beam()->isRowHidden(3));
    EXPECT_TRUE(ShownNotes().isEmpty());
    EXPECT_TRUE(Notes()->isHidden());

    // Back in fragmentation the beam note shows, bold.
    OptionsRecord->Reaction = 0;
    window->RefreshBeamTable();
    EXPECT_FALSE(Beam()->isRowHidden(3));
    ASSERT_EQ(ShownNotes().size(), 1);
    EXPECT_TRUE(ShownNotes()[0].contains("<b>beam</b>"));
    EXPECT_FALSE(Notes()->isHidden());
}

TEST_F(BeamSummaryTest, BeamNoteNamesResidueOrFragmentByMechanism)
{
    *SettingFragment = Creglage(*Projectile);
    // The fragment is the beam nucleus although its flag is cleared; the beam note is expected all
    // the same, so it must not rely on the caller having set the flag.
    SettingFragment->beamFlag = false;
    const struct {
        int mechanism;
        const char *note;
    } cases[] = {{0, "<b>beam</b>"}, {1, "residue"}, {2, "residue"}, {3, "fragment"}, {7, "fragment"}};
    for (const auto &c : cases) {
        OptionsRecord->Reaction = c.mechanism;
        window->RefreshBeamTable();
        const QStringList notes = ShownNotes();
        ASSERT_FALSE(notes.isEmpty()) << c.mechanism;
        // The beam note takes the lowest visible row, and a mechanism may show other notes above
        // it, hence last() and no fixed count.
        EXPECT_TRUE(notes.last().contains(c.note)) << c.mechanism << notes.last().toStdString();
    }
    gui.messages.clear();
}

// The secondary-reaction note comes first, then the Low, Mid and High classes. When the setting
// fragment is the beam, the beam note takes the fourth place, so High gives way and the count
// stays 4.
TEST_F(BeamSummaryTest, AbrasionFissionShowsFourNotesAndTheBeamNoteReplacesTheLast)
{
    OptionsRecord->Reaction = 4;
    OptionsRecord->HML = 7;
    SecondaryReactions = 1;
    ASSERT_NE(AbrasionFission, nullptr);
    window->RefreshBeamTable(); // keys the class nuclei to the beam
    // Three cached classes whose guards hold for their class nuclei.
    for (int i = 0; i < 3; ++i) {
        AF_FissileNucleus *c = AbrasionFission->classNucleus[i];
        ASSERT_NE(c, nullptr);
        delete AbrasionFissionTables[i];
        AbrasionFissionTables[i] = new FissionCS(*c, 4 + i);
        // Counts of 10, 20 and 30 differ per class, so a note that showed the wrong table would be
        // noticed.
        AbrasionFissionTables[i]->primaryCount = 10 * (i + 1);
        if (!AbrasionFissionConditions[i]) AbrasionFissionConditions[i] = new FissionCompare;
        // The guard stores the nucleus the table was made for. The refresh before the loop has to
        // come first, since a class nucleus changed afterwards would no longer match its guard.
        AbrasionFissionConditions[i]->Store(c, false);
        ASSERT_TRUE(AbrasionFissionConditions[i]->IsUnchanged(c, false));
    }
    SettingFragment->Set(50, 82, 50); // not the beam
    window->RefreshBeamTable();
    QStringList notes = ShownNotes();
    ASSERT_EQ(notes.size(), 4);
    EXPECT_TRUE(notes[0].contains("secReact<BR>"));
    EXPECT_TRUE(notes[1].contains("AF Low<BR>10"));
    EXPECT_TRUE(notes[2].contains("AF Mid<BR>20"));
    EXPECT_TRUE(notes[3].contains("AF High<BR>30"));
    EXPECT_FALSE(Beam()->isRowHidden(4));
    EXPECT_TRUE(Cell(4, 0).contains("EERs:"));

    *SettingFragment = Creglage(*Projectile);
    window->RefreshBeamTable();
    notes = ShownNotes();
    ASSERT_EQ(notes.size(), 4);
    EXPECT_TRUE(notes[2].contains("AF Mid"));
    EXPECT_TRUE(notes[3].contains("fragment")) << notes[3].toStdString();
    for (int i = 0; i < 3; ++i) {
        delete AbrasionFissionTables[i];
        // The tables are globals, so a pointer left on freed memory would reach the next user of
        // the cache.
        AbrasionFissionTables[i] = nullptr;
    }
}

TEST_F(BeamSummaryTest, MissingCompoundNucleusWarnsOncePerBeamAndTarget)
{
    // 238U on a uranium target: Z = 184 is beyond every known nucleus.
    const char *warning = "This compound nucleus\ndoesn't exist!";
    Projectile->Set(92, 146, 92);
    Projectile->energy = 6;
    TargetBlock->material->MakeSingleElement();
    // With uranium as the only ingredient, the compound has Z = 92 + 92 = 184.
    TargetBlock->material->SetIngredientZ(0, 92, true);
    OptionsRecord->Reaction = 1;
    CompoundCheckPending = true;
    window->RefreshBeamTable();
    EXPECT_EQ(MessagesWith(warning), 1);
    EXPECT_EQ(TitledBoxes("\"WAVO++\" -  Attention!", warning), 1);
    EXPECT_EQ(FusionCompound->Z, 184);
    // The request is raised again with beam, target and energy unchanged, so the count staying at
    // 1 shows that the repeat is suppressed by the remembered combination.
    CompoundCheckPending = true;
    window->RefreshBeamTable();
    EXPECT_EQ(MessagesWith(warning), 1);
    // A new energy is a new check.
    Projectile->energy = 7;
    CompoundCheckPending = true;
    window->RefreshBeamTable();
    EXPECT_EQ(MessagesWith(warning), 2);
    // Without the request nothing is checked.
    Projectile->energy = 8;
    // The energy is new and would warn again if a check ran. The count staying at 2 therefore also
    // shows that the previous refresh used up its request.
    window->RefreshBeamTable();
    EXPECT_EQ(MessagesWith(warning), 2);
}

TEST_F(BeamSummaryTest, AbrasionFissionRegionsAreCheckedOnceAndNotWhileTheirDialogIsOpen)
{
    OptionsRecord->Reaction = 4;
    // This first refresh settles the regions for the starting beam. Its messages are dropped so
    // that only the change to the new projectile is counted below.
    window->RefreshBeamTable();
    gui.messages.clear();
    Projectile->Set(82, 126, 82);
    AbrasionFissionDialogOpen = true;
    window->RefreshBeamTable();
    EXPECT_EQ(MessagesWith("Check AF settings!"), 0);
    // The check was put off, not lost: the beam changed while the dialog was open, and the first
    // refresh after closing reports it.
    AbrasionFissionDialogOpen = false;
    window->RefreshBeamTable();
    EXPECT_EQ(MessagesWith("Check AF settings!"), 1);
    // The text is matched character by character, including its spelling and the space before a
    // line break, so any edit of the message must be made here too.
    EXPECT_EQ(TitledBoxes("Check AF settings!",
                          "AF exctiation energy regions have\nbeen changed due to modifications\nin the "
                          "beam-target combination.\n\nYou can use the RESTORE button in \nAbrasion-Fission dialog."),
              1);
    window->RefreshBeamTable();
    EXPECT_EQ(MessagesWith("Check AF settings!"), 1);
}

TEST_F(BeamSummaryTest, MechanismPreviewShowsItsRowsButTheLabelKeepsTheSavedMechanism)
{
    OptionsRecord->Reaction = 0;
    OptionsRecord->CrossSection = 0;
    OptionsRecord->AA_fast = 1;
    window->RefreshBeamTable();
    EXPECT_TRUE(Beam()->isRowHidden(2));
    EXPECT_EQ(window->Form()->label_reaction->text(),
              "<b><font size=3 color=#3232FF>Projectile Fragmentation-AA fast</font><b>");
    MechanismDialogOpen = true;
    // The preview differs from the saved mechanism, 2 against 0, so row 2 appearing can only come
    // from the previewed one, while the label goes on naming the saved one.
    DisplayedMechanism = 2;
    window->RefreshBeamTable();
    EXPECT_FALSE(Beam()->isRowHidden(2));
    EXPECT_EQ(DisplayedMechanism, 2);
    EXPECT_TRUE(window->Form()->label_reaction->text().contains("Projectile Fragmentation"));
    MechanismDialogOpen = false;
    window->RefreshBeamTable();
    // With the dialog closed, the refresh sets the displayed mechanism back to the saved one, so
    // an abandoned preview leaves no trace.
    EXPECT_EQ(DisplayedMechanism, 0);
    EXPECT_TRUE(Beam()->isRowHidden(2));
}

// This case only refreshes and reads, so it can run on the shared window.
TEST_F(BeamSummaryOnSharedWindow, FileNamesVersionAndAcceptance)
{
    window->RefreshBeamTable();
    QTableWidget *info = window->Form()->table_info;
    EXPECT_EQ(info->item(1, 1)->text(), "DOKA_2021");
    // The cell shows the bare file name, with neither directory nor extension.
    EXPECT_FALSE(info->item(0, 1)->text().contains('/'));
    EXPECT_FALSE(info->item(0, 1)->text().contains('.'));
    EXPECT_TRUE(qobject_cast<QLabel *>(info->cellWidget(2, 1))->text().contains("14.21.03"));
    EXPECT_TRUE(info->item(2, 2)->text().endsWith('%'));
}

} // namespace
