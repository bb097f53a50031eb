// The rays generator, headless, on the chain of McChainTest: the counts
// Run refuses, the output modes that force the input-rays layout, the unit
// change, the descriptions of the source and the gate, the file name, and
// what Run, Quit and "Make default" store.
#include "montecarlo/tcn_mc_file_dlg.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "files/option_file.h"
#include "montecarlo/tcn_mc_dlg.h"
#include "transmission/mc_gate.h"
#include "transmission/mc_ray_file.h"
#include "transmission/ray_file_settings.h"

#include "support/message_recorder.h"
#include "montecarlo/mc_chain_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace {

// Replaces the save-file question with a prepared reply, so browsing can be tested without a
// window that waits for a user. An empty answer plays the part of a cancelled choice.
class ScriptedRays : public TCN_MC_file_Dlg
{
public:
    using TCN_MC_file_Dlg::TCN_MC_file_Dlg;
    QString answer, start;

protected:
    QString AskSaveFile(const QString &from) override
    {
        // Keeps the path the dialog proposed, so that a test can check where the browsing would
        // have begun.
        start = from;
        return answer;
    }
};

// Holds the record and the block index that the dialog gets by address, and swaps the globals it
// reads for known values. The members are public because the case lambdas reach them through a
// plain RaysGeneratorTest reference, for which protected access would be refused even inside a
// derived test.
class RaysGeneratorTest : public McChainTest
{
public:
    RayFileSettings settings;
    int block = 1;
    MessageRecorder recorder;
    MCgate *savedGates = nullptr;
    QString savedWorkDir, savedName;
    uint32_t savedFlags = 0;
    void SetUp() override
    {
        McChainTest::SetUp();
        savedGates = MCgates;
        // A private array stands in for the global gates during the test, so cases can edit gates
        // freely. The old pointer is kept for TearDown.
        MCgates = new MCgate[MCgateCount];
        savedWorkDir = WorkDir;
        WorkDir = "/work/folder/";
        savedName = RayFileName;
        RayFileName = "MC_WAVO.ray";
        savedFlags = OptionsChangedFlags[0];
        OptionsChangedFlags[0] = 0;
        // Owned by the fixture: TearDown deletes it and clears the global pointer, so nothing is
        // left pointing at freed memory.
        CurrentFragment = new Creglage(16, 26, 16);
        MCDialogMechanism = 0;
        settings.Reset();
    }
    void TearDown() override
    {
        delete CurrentFragment;
        CurrentFragment = nullptr;
        // The test's own array has to be freed before the old pointer goes back. The other way
        // round, delete[] would hit the saved gates and the test's array would leak.
        delete[] MCgates;
        MCgates = savedGates;
        WorkDir = savedWorkDir;
        RayFileName = savedName;
        OptionsChangedFlags[0] = savedFlags;
        // The titles live outside the fixture, so their unit is set to one fixed value after each
        // test, whichever unit the dialog ended in.
        RayFieldTitles.SetUnitLetter(1);
        McChainTest::TearDown();
    }
};

// Takes a QString because many names here are built from a row number. As a miss returns null
// after recording the failure, the names have to match the object names.
template <class T> T *Find(QWidget &w, const QString &name)
{
    T *found = w.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}
// Rows count from 0 here, like settings.order, while the widget names count from 1: Field(w, 0) is
// cmb_MCFILE_CB1.
QComboBox *Field(QWidget &w, int i)
{
    return Find<QComboBox>(w, QString("cmb_MCFILE_CB%1").arg(i + 1));
}
// The same shift as in Field, for the rows that match settings.locat.
QComboBox *Location(QWidget &w, int i)
{
    return Find<QComboBox>(w, QString("cmb_MCFILE_LB%1").arg(i + 1));
}
// The rows shown, each combo with its label.
int VisibleRows(QWidget &w, const char *combo, const char *label, int rows)
{
    int n = 0;
    for (int i = 1; i <= rows; ++i) {
        // isHidden() is used because the dialog is never shown: isVisible() would be false for
        // every child, while isHidden() is true only for those hidden explicitly.
        const bool hidden = Find<QComboBox>(w, combo + QString::number(i))->isHidden();
        // A combo and its label must be shown or hidden together, so a label left beside a hidden
        // combo fails here even when the count is right.
        EXPECT_EQ(hidden, Find<QLabel>(w, label + QString::number(i))->isHidden()) << i;
        n += !hidden;
    }
    return n;
}
int VisibleFieldRows(QWidget &w)
{
    return VisibleRows(w, "cmb_MCFILE_CB", "label_MCFILE_S", TCN_MC_file_Dlg::FieldRows);
}
int VisibleLocationRows(QWidget &w)
{
    return VisibleRows(w, "cmb_MCFILE_LB", "label_MCFILE_LS", TCN_MC_file_Dlg::LocationRows);
}
std::string Text(QWidget &w, const char *name)
{
    return Find<QLabel>(w, name)->text().toStdString();
}

// One case of the table. The dialog is built between the two functions, so whatever it reads on
// opening has to be set in the first one.
struct RaysCase
{
    const char *name;
    // May be null when the case starts from the reset state; the loop tests for that before the
    // call.
    std::function<void(RaysGeneratorTest &)> before;
    std::function<void(ScriptedRays &, RaysGeneratorTest &)> check;
};

TEST_F(RaysGeneratorTest, Cases)
{
    const RaysCase cases[] = {
        {"counts out of range leave the rows and keep the dialog open", nullptr,
         [](ScriptedRays &d, RaysGeneratorTest &t) {
             // Six fields and two locations are what settings.Reset() leaves.
             EXPECT_EQ(VisibleFieldRows(d), 6);
             EXPECT_EQ(VisibleLocationRows(d), 2);
             const struct
             {
                 const char *cell, *text, *message;
             } refusals[] = {
                 {"edit_MCFILE_N", "0", "Range is 1 .. 15|Check \"Number of fields\" cell!"},
                 {"edit_MCFILE_N", "16", "Range is 1 .. 15|Check \"Number of fields\" cell!"},
                 {"edit_MCFILE_LOC", "13", "Range is 1 .. 12|Check \"Number of locations\" cell!"},
                 {"edit_MCFILE_LOC", "x", "Range is 1 .. 12|Check \"Number of locations\" cell!"},
                 {"edit_MCFILE_NRAYS", "0", "Range is 1 .. 1000000|Check \"Number of Rays\" cell!"},
                 {"edit_MCFILE_NRAYS", "1000001", "Range is 1 .. 1000000|Check \"Number of Rays\" cell!"},
                 {"edit_MCFILE_NRAYS", "many", "Range is 1 .. 1000000|Check \"Number of Rays\" cell!"},
             };
             // Each round first fills all three cells with good values, so exactly one cell is
             // wrong when Run is pressed. The rows follow only a valid count: after "4" and then
             // "16" there are still 4 field rows.
             for (const auto &r : refusals) {
                 SCOPED_TRACE(std::string(r.cell) + "=" + r.text);
                 Find<QLineEdit>(d, "edit_MCFILE_N")->setText("4");
                 Find<QLineEdit>(d, "edit_MCFILE_LOC")->setText("3");
                 Find<QLineEdit>(d, "edit_MCFILE_NRAYS")->setText("50");
                 Find<QLineEdit>(d, r.cell)->setText(r.text);
                 EXPECT_EQ(VisibleFieldRows(d), 4);
                 EXPECT_EQ(VisibleLocationRows(d), 3);
                 // Cleared so that the comparison below also proves that this refusal gave one
                 // message and no more.
                 t.recorder.titled.clear();
                 d.CmOk();
                 EXPECT_EQ(t.recorder.titled, QStringList(r.message));
                 EXPECT_EQ(d.result(), QDialog::Rejected);
                 // 100 and 6 are still the reset values, although the cells held 50 and 4: a
                 // refused Run stores none of the edits, not even the valid ones.
                 EXPECT_EQ(t.settings.Nrays, 100);
                 EXPECT_EQ(t.settings.Nfields, 6);
             }
         }},
        {"modes 1 to 3 force the input-rays layout",
         [](RaysGeneratorTest &t) {
             // Starts away from the forced layout in three ways (all rays, cm, four locations), so
             // the mode has to change each of them.
             t.settings.WriteRays = 1;
             t.settings.Unit = 1;
             t.settings.Nlocations = 4;
         },
         [](ScriptedRays &d, RaysGeneratorTest &) {
             const char *expected[15] = {"Z (atomic number)", "N  (neutron number)", "q (ion charge)", "X [mm]",
                                         "0 (empty)",         "X'(Theta) [mrad]",    "0 (empty)",      "Y [mm]",
                                         "0 (empty)",         "Y'(Phi) [mrad]",      "0 (empty)",      "Energy [MeV/u]",
                                         "0 (empty)",         "Time from Target [ns]", "0 (empty)"};
             for (const char *radio : {"rB_MCFILE_RB1", "rB_MCFILE_RB2", "rB_MCFILE_RB3"}) {
                 SCOPED_TRACE(radio);
                 // These clicks undo what the previous round forced. They work only because that
                 // round ended in the user mode, where the two radios are enabled again; click()
                 // on a disabled radio does nothing.
                 Find<QRadioButton>(d, "rB_MCFILE_RB_CM")->click();
                 Find<QRadioButton>(d, "rB_MCFILE_RAY_ALL")->click();
                 Find<QRadioButton>(d, radio)->click();
                 EXPECT_EQ(VisibleFieldRows(d), 15);
                 EXPECT_EQ(VisibleLocationRows(d), 1);
                 for (int i = 0; i < 15; ++i) {
                     EXPECT_EQ(Field(d, i)->currentText().toStdString(), expected[i]) << i;
                     EXPECT_FALSE(Field(d, i)->isEnabled()) << i;
                 }
                 EXPECT_TRUE(Find<QRadioButton>(d, "rB_MCFILE_RB_MM")->isChecked());
                 EXPECT_TRUE(Find<QRadioButton>(d, "rB_MCFILE_RAY_PASSED")->isChecked());
                 EXPECT_FALSE(Find<QCheckBox>(d, "cB_RAYFILE_COLUMN_NUMBER")->isChecked());
                 for (const char *w : {"edit_MCFILE_N", "edit_MCFILE_LOC", "rB_MCFILE_RB_MM", "rB_MCFILE_RB_CM",
                                       "cB_RAYFILE_COLUMN_NUMBER", "rB_MCFILE_RAY_PASSED", "rB_MCFILE_RAY_ALL"})
                     EXPECT_FALSE(Find<QWidget>(d, w)->isEnabled()) << w;
                 // The location, the separator and the header are not part of the forced layout
                 // and stay open to the user.
                 EXPECT_TRUE(Location(d, 0)->isEnabled());
                 EXPECT_TRUE(Find<QComboBox>(d, "cmb_MC_FIELD_SEPARATOR")->isEnabled());
                 EXPECT_TRUE(Find<QCheckBox>(d, "cB_MCFILE_HEADER")->isEnabled());
                 Find<QRadioButton>(d, "rB_MCFILE_RB_USER")->click();
                 // The forced values stay and become editable.
                 EXPECT_EQ(VisibleFieldRows(d), 15);
                 EXPECT_EQ(VisibleLocationRows(d), 1);
                 EXPECT_EQ(Field(d, 0)->currentText().toStdString(), expected[0]);
                 EXPECT_TRUE(Field(d, 0)->isEnabled());
                 EXPECT_TRUE(Find<QLineEdit>(d, "edit_MCFILE_N")->isEnabled());
                 EXPECT_TRUE(Find<QRadioButton>(d, "rB_MCFILE_RB_CM")->isEnabled());
                 EXPECT_TRUE(Find<QRadioButton>(d, "rB_MCFILE_RAY_ALL")->isEnabled());
             }
         }},
        {"mm to cm keeps the choices",
         [](RaysGeneratorTest &t) {
             t.settings.Nfields = 4;
             // The stored numbers are positions in the field list: 5 is Radial, 15 is Range and 0
             // is X. The last row starts on 2, which is Y.
             const int order[4] = {5, 15, 0, 2};
             std::copy(order, order + 4, t.settings.order);
         },
         [](ScriptedRays &d, RaysGeneratorTest &) {
             EXPECT_EQ(Field(d, 0)->currentText(), "Radial [mm]");
             // Changed by hand before the unit change, so the refill has to keep the current
             // choice, 7 (Energy), and not go back to the 2 from the settings.
             Field(d, 3)->setCurrentIndex(7);
             Find<QRadioButton>(d, "rB_MCFILE_RB_CM")->click();
             EXPECT_EQ(Field(d, 0)->currentText(), "Radial [cm]");
             EXPECT_EQ(Field(d, 1)->currentText(), "Range (cm)");
             EXPECT_EQ(Field(d, 2)->currentText(), "X [cm]");
             EXPECT_EQ(Field(d, 3)->currentText(), "Energy [MeV/u]");
             // With four fields this fifth row is hidden, yet its list has to change unit too, or
             // it would show mm once the count is raised.
             EXPECT_EQ(Field(d, 4)->itemText(2), "Y [cm]");
             // The new unit is looked for in the working copy, since the caller's settings are
             // written only by Run.
             EXPECT_EQ(d.WorkingCopy().Unit, 1);
             // A choice made before a refill survives it: choosing the user
             // mode again keeps the fields and the unticked number column.
             Find<QCheckBox>(d, "cB_RAYFILE_COLUMN_NUMBER")->setChecked(false);
             Field(d, 2)->setCurrentIndex(9);
             Find<QRadioButton>(d, "rB_MCFILE_RB_USER")->click();
             EXPECT_EQ(Field(d, 2)->currentText(), "Momentum [GeV/c]");
             EXPECT_FALSE(Find<QCheckBox>(d, "cB_RAYFILE_COLUMN_NUMBER")->isChecked());
         }},
        {"a stored location beyond the list selects the last block",
         [](RaysGeneratorTest &t) {
             // The list has five entries, 0 to 4. Position 9 is therefore brought down to 4, FC,
             // while position 2 is valid and gives M1.
             t.settings.locat[0] = 9;
             t.settings.locat[1] = 2;
         },
         [](ScriptedRays &d, RaysGeneratorTest &) {
             EXPECT_EQ(Location(d, 0)->count(), 5); // Stripper, D1, M1, W1, FC; not M2
             EXPECT_EQ(Location(d, 0)->currentText(), "FC");
             EXPECT_EQ(Location(d, 1)->currentText(), "M1");
             EXPECT_EQ(Find<QComboBox>(d, "cmb_CN_MC_BLOCK1")->currentText(), "D1");
         }},
        {"no acting gate",
         [](RaysGeneratorTest &t) {
             MCgates[0].enabled = true; // condition 0: does not act
             MCgates[1].condition = 1;  // not enabled
         },
         [](ScriptedRays &d, RaysGeneratorTest &) {
             // A gate acts only if it is enabled and its condition is not 0, and each of the two
             // gates here meets just one of these. The first label then turns grey and the second
             // is hidden.
             EXPECT_EQ(Text(d, "label_MCFILE_GATE_STATIC"), "no gate");
             EXPECT_FALSE(Find<QLabel>(d, "label_MCFILE_GATE_STATIC")->isEnabled());
             EXPECT_TRUE(Find<QLabel>(d, "label_MCFILE_GATE_STATIC2")->isHidden());
         }},
        {"the first acting gate is described",
         [](RaysGeneratorTest &t) {
             // Gates 1 and 2 both act, and only the first is described. Condition 2 gives "NOT",
             // where 1 would give "AND".
             MCgates[1].enabled = true;
             MCgates[1].condition = 2;
             MCgates[1].v1 = -2.5;
             MCgates[1].v2 = 1e5;
             // Quantity 16 is a time of flight, so the text names the second and third blocks, M1
             // and FC, and leaves out D1.
             MCgates[1].location = MClocation(16, t.D1, t.M1, t.FC);
             MCgates[2].enabled = true;
             MCgates[2].condition = 1;
         },
         [](ScriptedRays &d, RaysGeneratorTest &) {
             EXPECT_EQ(Text(d, "label_MCFILE_GATE_STATIC"), "\"NOT\"      [-2.5, 1e+5]");
             EXPECT_EQ(Text(d, "label_MCFILE_GATE_STATIC2"), "< Time of flight [ns] >  between  M1 and FC");
             EXPECT_FALSE(Find<QLabel>(d, "label_MCFILE_GATE_STATIC2")->isHidden());
         }},
        {"an AND gate after a block",
         [](RaysGeneratorTest &t) {
             // No limits are set, so the text shows the default range, -100 to 100. The gate sits
             // at index 3, behind three that do not act, so the search has to go on past them.
             MCgates[3].enabled = true;
             MCgates[3].condition = 1;
             MCgates[3].location = MClocation(13, t.M1, nullptr, nullptr);
         },
         [](ScriptedRays &d, RaysGeneratorTest &) {
             EXPECT_EQ(Text(d, "label_MCFILE_GATE_STATIC"), "\"AND\"      [-100, 100]");
             EXPECT_EQ(Text(d, "label_MCFILE_GATE_STATIC2"), "< Energy Loss [MeV] >  into  M1");
         }},
        {"a gate that its repair switches off is passed over",
         [](RaysGeneratorTest &t) {
             MCgates[0].enabled = true;
             MCgates[0].condition = 1;
             // M2 is the block that the location list leaves out. Opening the dialog repairs such
             // a gate by setting its condition to 0, which is why the description then says "no
             // gate".
             MCgates[0].location = MClocation(0, t.M2, nullptr, nullptr);
         },
         [](ScriptedRays &d, RaysGeneratorTest &) {
             EXPECT_EQ(Text(d, "label_MCFILE_GATE_STATIC"), "no gate");
             // The repair changes the global gate itself, not a copy held by the dialog.
             EXPECT_EQ(MCgates[0].condition, 0);
         }},
        {"one fragment", [](RaysGeneratorTest &) { MCDialogMechanism = 2; },
         [](ScriptedRays &d, RaysGeneratorTest &) {
             // The mass number is the sum of the fixture's fragment: Z 16 plus N 26 gives 42. The
             // second line depends on MCDialogMechanism, here 2.
             EXPECT_EQ(Text(d, "label_MCTRANS_FRAGMENT_STATIC"),
                       "<font size=4><sup>42 </sup>S</font><BR>Fusion -> Fission");
         }},
        {"a name without folder is made absolute",
         [](RaysGeneratorTest &) { RayFileName = "beam.ray"; },
         [](ScriptedRays &d, RaysGeneratorTest &) {
             // Opening puts WorkDir in front of a bare name and stores the result in the global,
             // while the button shows only the last part.
             EXPECT_EQ(RayFileName, "/work/folder/beam.ray");
             EXPECT_EQ(Find<QPushButton>(d, "pB_MCFILE_FILENAME")->text(), "beam.ray");
             // An empty answer must leave the name as it was, though the question still starts
             // from the full current path.
             d.answer.clear();
             d.CmBrowse();
             EXPECT_EQ(d.start, "/work/folder/beam.ray");
             EXPECT_EQ(RayFileName, "/work/folder/beam.ray");
             d.answer = "/data/out.rays";
             d.CmBrowse();
             // A chosen name goes into the global at once, without waiting for Run.
             EXPECT_EQ(RayFileName, "/data/out.rays");
             EXPECT_EQ(Find<QPushButton>(d, "pB_MCFILE_FILENAME")->text(), "out.rays");
         }},
        {"Quit stores nothing",
         nullptr,
         [](ScriptedRays &d, RaysGeneratorTest &t) {
             // The edits cover each thing that Run would store: the record, the block index and
             // the "Make default" flag. All three must stay as they were.
             Find<QLineEdit>(d, "edit_MCFILE_NRAYS")->setText("777");
             Find<QComboBox>(d, "cmb_CN_MC_BLOCK1")->setCurrentIndex(3);
             Find<QCheckBox>(d, "cbDefault")->setChecked(true);
             d.CmCancel();
             EXPECT_EQ(d.result(), QDialog::Rejected);
             EXPECT_EQ(t.settings.Nrays, 100);
             EXPECT_EQ(t.block, 1);
             EXPECT_EQ(OptionsChangedFlags[0], 0u);
         }},
    };
    for (const RaysCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so everything a case may have changed is reset here, before
        // its own preparation. A case that alters some other global has to add its reset to this
        // list.
        settings.Reset();
        block = 1;
        for (int i = 0; i < MCgateCount; ++i) MCgates[i] = MCgate();
        RayFileName = "MC_WAVO.ray";
        MCDialogMechanism = 0;
        recorder.titled.clear();
        if (c.before) c.before(*this);
        // Built only after the preparation, because the dialog reads the gates, the file name and
        // the settings as it opens. It is destroyed at the end of each round, before the next
        // reset.
        ScriptedRays dialog(nullptr, &settings, &block, 0);
        c.check(dialog, *this);
    }
}

TEST_F(RaysGeneratorTest, OtherSourcesAreNamed)
{
    const char *texts[] = {"[2] Group of Isotopes already\n calculated by the Distribution method",
                           "[3] List of isotopes from file\n to produce inside target",
                           "[4] Input ions rays from file\n emitted from target"};
    // The number in the text is one above the mode: mode 1 shows "[2]" and is texts[0]. Mode 0,
    // the single fragment, is covered by the case table.
    for (int mode = 1; mode <= 3; ++mode) {
        TCN_MC_file_Dlg dialog(nullptr, &settings, &block, mode);
        EXPECT_EQ(Text(dialog, "label_MCTRANS_FRAGMENT_STATIC"), texts[mode - 1]);
    }
}

TEST_F(RaysGeneratorTest, RunStoresTheWorkingCopyAndTheBlock)
{
    // Set away from the 2 chosen below, so the stored separator has to come from the combo.
    settings.Separator = 0;
    TCN_MC_file_Dlg dialog(nullptr, &settings, &block, 0);
    EXPECT_FALSE(Find<QCheckBox>(dialog, "cbDefault")->isChecked());
    Find<QLineEdit>(dialog, "edit_MCFILE_N")->setText("3");
    Find<QLineEdit>(dialog, "edit_MCFILE_LOC")->setText("2");
    // Exactly the upper limit, which Run has to accept; 1000001 is refused in the case table.
    Find<QLineEdit>(dialog, "edit_MCFILE_NRAYS")->setText("1000000");
    // The combo position is itself the stored value: 13 chosen in row 0 is expected in order[0].
    Field(dialog, 0)->setCurrentIndex(13);
    Location(dialog, 1)->setCurrentIndex(3);
    Find<QComboBox>(dialog, "cmb_CN_MC_BLOCK1")->setCurrentIndex(2);
    Find<QComboBox>(dialog, "cmb_MC_FIELD_SEPARATOR")->setCurrentIndex(2);
    Find<QComboBox>(dialog, "cmb_MCFILE_PLOTX")->setCurrentIndex(7);
    Find<QComboBox>(dialog, "cmb_MCFILE_PLOTY")->setCurrentIndex(11);
    Find<QCheckBox>(dialog, "cB_MCFILE_HEADER")->setChecked(false);
    Find<QCheckBox>(dialog, "cB_RAYFILE_COLUMN_NUMBER")->setChecked(false);
    Find<QRadioButton>(dialog, "rB_MCFILE_RAY_ALL")->click();
    Find<QRadioButton>(dialog, "rB_MCFILE_RB_CM")->click();
    Find<QCheckBox>(dialog, "cbDefault")->setChecked(true);
    dialog.CmOk();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The block index goes back through the pointer given to the constructor, apart from the
    // settings record.
    EXPECT_EQ(block, 2);
    EXPECT_EQ(settings.Nfields, 3);
    EXPECT_EQ(settings.Nlocations, 2);
    EXPECT_EQ(settings.Nrays, 1000000);
    EXPECT_EQ(settings.order[0], 13);
    // This row was not touched, so it keeps the value from Reset() while its neighbour changes.
    EXPECT_EQ(settings.order[1], 1);
    EXPECT_EQ(settings.locat[1], 3);
    EXPECT_EQ(settings.Separator, 2);
    EXPECT_EQ(settings.X_axis, 7);
    EXPECT_EQ(settings.Y_axis, 11);
    EXPECT_FALSE(settings.Header);
    // The unticked column box is stored as the number 0, not as a bool like Header.
    EXPECT_EQ(settings.Ncolumn, 0);
    EXPECT_EQ(settings.WriteRays, 1);
    EXPECT_EQ(settings.Unit, 1);
    EXPECT_EQ(settings.Mode, 0);
    // The fixture cleared the word, so this also shows that Run with the tick marks this group
    // alone.
    EXPECT_EQ(OptionsChangedFlags[0], 1u << 30);
}

TEST_F(RaysGeneratorTest, TheResolutionNote)
{
    TCN_MC_file_Dlg dialog(nullptr, &settings, &block, 0);
    QString shown;
    bool closed = false;
    // The note is modal, so the click below does not return until it is closed. The timer is
    // therefore set first: its function runs inside the note's own event loop, reads the text and
    // closes the note.
    QTimer::singleShot(0, [&] {
        auto *note = qobject_cast<resolutionInfo *>(QApplication::activeModalWidget());
        // ASSERT leaves only the lambda, not the test; closed then stays false and the check after
        // the click fails too.
        ASSERT_NE(note, nullptr);
        // The text is copied out while the note is still open, because the checks that use it run
        // after it has closed.
        shown = note->windowTitle() + "|" + Find<QTextEdit>(*note, "textEdit")->toPlainText();
        EXPECT_TRUE(Find<QTextEdit>(*note, "textEdit")->isReadOnly());
        Find<QPushButton>(*note, "pbOk")->click();
        closed = true;
    });
    Find<QPushButton>(dialog, "pbResolution")->click();
    // Had the button opened nothing, no event loop would have run the timer, and the test would
    // fail here instead of passing with nothing read.
    EXPECT_TRUE(closed);
    EXPECT_TRUE(shown.startsWith("Rays generator: resolution of detectors|")) << shown.toStdString();
    for (const char *part : {"Use energy and time resolution of detectors for TOF, Energy loss, and TKE values",
                             "Use spatial resolution of detectors for X and Y values", "Pay attention:",
                             "No resolution will be taken into account if the selected block is optical or wedge.",
                             "RF timing resolution is not used in the Rays generator.\nIt is only used in Monte "
                             "Carlo plots."})
        EXPECT_TRUE(shown.contains(part)) << part;
}

} // namespace
