// The sub-dialog buttons of the optical block editors' common panel: each
// opens its dialog for the block; the matrix calculation by dialog kind; a
// rename retitles the editor; an accepted calibration file is read at once;
// the matrix note follows the optical matrix dialog.
#include "dialogs/blocks/sub_dialog_support.h"

#include "dialogs/blocks/block_base_dlg.h"
#include "dialogs/blocks/matrices/tmatrix_global2_dlg.h"
#include "dialogs/blocks/tacc_dlg.h"
#include "dialogs/blocks/tblock_calibration_dlg.h"
#include "dialogs/blocks/tblock_option_dlg.h"
#include "dialogs/blocks/tbrho_dlg.h"
#include "dialogs/blocks/tdipole_transport_dlg.h"
#include "optics/block_dipole.h"
#include "optics/block_optic.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The base alone, for a dialog kind.
class KindEditor : public TBlockBaseDlg
{
public:
    KindEditor(BLOCK_Optic *block, int kind) : TBlockBaseDlg(nullptr, block, kind) {}
};

// What opened: the class, its title and whether it was modal; the dialog is
// rejected.
struct Opened
{
    QStringList classes;
    QStringList titles;
    // Stays true when nothing opens, so it says something only together with a check of the
    // classes.
    bool allModal = true;
    // Declared last: the callback fills the members above through this, so they must exist before
    // it is armed and outlive it. For the same reason an Opened must stay where it was built.
    gui_test::Answer answer = gui_test::WhenShown<QDialog>([this](QDialog *d) {
        classes << d->metaObject()->className();
        titles << d->windowTitle();
        allModal = allModal && d->isModal();
        // Closing the dialog from inside the callback lets the click that is waiting for it
        // return.
        d->reject();
    });
};

class Launchers : public SubDialogTest
{
protected:
    BLOCK_Optic *Make(int kind, const char *name)
    {
        // The result is null for a kind whose block is no BLOCK_Optic, so callers pass optical
        // kinds only.
        return dynamic_cast<BLOCK_Optic *>(MakeBlock(kind, name, nullptr));
    }
};

TEST_F(Launchers, EachPanelButtonOpensItsDialogForTheBlock)
{
    BLOCK_Optic *dipole = Make(BLOCK::Dipole, "D1");
    dipole->ConstructionMode = 1;
    KindEditor editor(dipole, 1);
    const struct
    {
        const char *button;
        const char *opens;
        // A null title is not compared.
        const char *title;
    } cases[] = {{"pB_Slits", "TAccDlg", nullptr},
                 {"pB_OpticalMatrix", "TMatrixGlobal2Dlg", "Optical matrix - D1"},
                 {"pB_GeneralSettings", "TBlockOptionDlg", "General Block Settings"},
                 {"pB_Calibration", "TBlockCalibrationDlg", "Calibration file"},
                 {"pB_MatrixCalc", "TDipoleTransportDlg", "D1"}};
    for (const auto &c : cases) {
        // Armed before the click, because the dialog is answered while the click is still running.
        // A new one for each button keeps the lists to what that button opened.
        Opened opened;
        // click() does nothing on a disabled button, so that case is stopped here rather than
        // reported as a dialog that failed to open.
        ASSERT_TRUE(Get<QPushButton>(editor, c.button)->isEnabled()) << c.button;
        Click(editor, c.button);
        EXPECT_EQ(opened.classes, QStringList{c.opens}) << c.button;
        EXPECT_TRUE(opened.allModal) << c.button;
        if (c.title) {
            EXPECT_EQ(opened.titles, QStringList{c.title}) << c.button;
        }
    }
    // Rejected sub-dialogs change nothing the editor shows.
    EXPECT_EQ(editor.windowTitle(), "D1");
    EXPECT_TRUE(boxes.Take().isEmpty());
}

TEST_F(Launchers, TheMatrixCalculationDependsOnTheDialogKind)
{
    const struct
    {
        // The dialog kind is a constructor argument separate from the block's own kind, so each
        // row has to pair the two.
        int dialogKind, blockKind;
        const char *opens; // null: nothing
    } cases[] = {{1, BLOCK::Dipole, "TDipoleTransportDlg"},
                 {4, BLOCK::CompensatingDipole, "TDipoleTransportDlg"},
                 {5, BLOCK::RfSeparator, "TMatrixGlobal2Dlg"},
                 {2, BLOCK::Wien, nullptr},
                 {3, BLOCK::ElectrostaticDipole, nullptr},
                 {6, BLOCK::RfBuncher, nullptr},
                 {11, BLOCK::GasFilledSeparator, nullptr}};
    for (const auto &c : cases) {
        BLOCK_Optic *block = Make(c.blockKind, "B");
        KindEditor editor(block, c.dialogKind);
        Opened opened;
        // Called directly, so the outcome does not depend on whether the panel's button is enabled
        // for this kind.
        editor.CmDipoleTransport();
        // Gives a window that opens late time to appear, which matters for the rows that expect
        // none.
        QTest::qWait(20);
        EXPECT_EQ(opened.classes, c.opens ? QStringList{c.opens} : QStringList()) << c.dialogKind;
        // Boxes are not judged here, only cleared away before the next row.
        boxes.Take();
    }
}

TEST_F(Launchers, AnAcceptedRenameRetitlesTheEditor)
{
    BLOCK_Optic *dipole = Make(BLOCK::Dipole, nullptr);
    KindEditor editor(dipole, 1);
    EXPECT_EQ(editor.windowTitle(), "Dipole 1");
    // Cancel goes first, while the block still has its first name; after an accepted rename
    // "Dipole 1" could no longer be expected.
    for (bool accept : {false, true}) {
        int shown = 0;
        auto rename = gui_test::WhenShown<TBlockOptionDlg>([accept, &shown](TBlockOptionDlg *d) {
            ++shown;
            Click(*d, "cbBlockSet");
            Get<QLineEdit>(*d, "editBlockSetName")->setText("Q-bend");
            Click(*d, accept ? "pbOk" : "pbCancel");
        });
        Click(editor, "pB_GeneralSettings");
        // Without this count the Cancel round would pass even if no dialog had opened, since
        // nothing is expected to change.
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(editor.windowTitle(), accept ? "Q-bend" : "Dipole 1");
        EXPECT_STREQ(dipole->name, accept ? "Q-bend" : "Dipole 1");
    }
}

TEST_F(Launchers, AnAcceptedCalibrationFileIsReadAtOnce)
{
    auto *dipole = static_cast<BLOCK_D *>(Make(BLOCK::Dipole, "D1"));
    dipole->Radius = 2;
    dipole->SetBrho(2);
    // Both files begin with the same header, but good.cal follows it with three points and bad.cal
    // with only the first.
    WriteText(calibrations + "/good.cal", "2 3\n0 0\n100 1.0\n200 1.8\n");
    WriteText(calibrations + "/bad.cal", "2 3\n0 0\n");
    TBrhoDlg editor(nullptr, dipole);
    auto *current = Get<QDoubleSpinBox>(editor, "dSB_I");
    // The editor is never shown, so isVisible() would be false for any of its cells; isVisibleTo()
    // tells whether the cell would show along with the editor.
    EXPECT_FALSE(current->isVisibleTo(&editor));
    // Moves the independent row away from 0, so that its return to 0 later can be traced to the
    // reading of the file.
    Click(editor, "rb_B");
    EXPECT_EQ(editor.IndependentRow(), 1);

    // Choose a file in the calibration dialog, then OK or Cancel.
    auto choose = [&](const QString &path, const char *button) {
        auto files = gui_test::AnswerFileDialog(path);
        int shown = 0;
        auto calibration = gui_test::WhenShown<TBlockCalibrationDlg>([&](TBlockCalibrationDlg *d) {
            ++shown;
            if (path.isEmpty())
                Click(*d, "pB_Clear");
            else
                Click(*d, "pB_Open");
            Click(*d, button);
        });
        Click(editor, "pB_Calibration");
        EXPECT_EQ(shown, 1);
    };

    // Cancelled: nothing is read, the rows stay.
    choose(calibrations + "/good.cal", "pbCancel");
    EXPECT_EQ(dipole->CalibrationFile, nullptr);
    EXPECT_EQ(editor.IndependentRow(), 1);
    EXPECT_FALSE(current->isVisibleTo(&editor));

    choose(calibrations + "/good.cal", "pbOk");
    // The file was chosen by its full path, but the block keeps the bare name, as the fixture has
    // made this folder the CalibrationFolder.
    EXPECT_STREQ(dipole->CalibrationFile, "good.cal");
    EXPECT_EQ(editor.IndependentRow(), 0);
    EXPECT_TRUE(Get<QRadioButton>(editor, "rb_Brho")->isChecked());
    EXPECT_FALSE(Get<QRadioButton>(editor, "rb_B")->isChecked());
    EXPECT_TRUE(current->isVisibleTo(&editor));
    // Brho 2 Tm at R = 2 m: B = 1 T, the table's point of 100 A.
    EXPECT_NEAR(current->value(), 100, 1e-9);
    EXPECT_TRUE(boxes.Take().isEmpty());

    // A rejected file hides the current row again, and so does none.
    choose(calibrations + "/bad.cal", "pbOk");
    // Its header is sound, so the file dialog passes it; the block's reader
    // refuses its points.
    EXPECT_EQ(boxes.Take(), QStringList{"Bad format!|File: " + calibrations + "/bad.cal"});
    EXPECT_FALSE(current->isVisibleTo(&editor));
    // The good file is read again so that the row is visible before Clear; otherwise its hiding
    // could be left over from the rejected file.
    choose(calibrations + "/good.cal", "pbOk");
    EXPECT_TRUE(boxes.Take().isEmpty());
    EXPECT_TRUE(current->isVisibleTo(&editor));
    choose(QString(), "pbOk");
    EXPECT_EQ(dipole->CalibrationFile, nullptr);
    EXPECT_FALSE(current->isVisibleTo(&editor));
    EXPECT_TRUE(boxes.Take().isEmpty());
    editor.reject();
}

TEST_F(Launchers, TheMatrixNoteFollowsTheOpticalMatrixDialog)
{
    BLOCK_Optic *dipole = Make(BLOCK::Dipole, "D1");
    dipole->ConstructionMode = 1;
    KindEditor editor(dipole, 1);
    auto *note = Get<QLabel>(editor, "labelCOSYlink");
    auto *remote = Get<QCheckBox>(editor, "cB_AllowRemote");
    EXPECT_FALSE(note->isVisibleTo(&editor));
    // Linking comes before unlinking: the note starts hidden, so an empty file name tried first
    // would show no change.
    for (const QString &file : {QString("maps/d1.map"), QString()}) {
        int shown = 0;
        auto matrix = gui_test::WhenShown<TMatrixGlobal2Dlg>([&](TMatrixGlobal2Dlg *d) {
            ++shown;
            // A comparison of pointers: the dialog must work on the editor's own block, not on a
            // copy.
            EXPECT_EQ(d->Block(), dipole);
            EXPECT_EQ(d->Beam(), BeamEmittance);
            d->LinkMatrixFile(file);
            d->accept();
        });
        Click(editor, "pB_OpticalMatrix");
        EXPECT_EQ(shown, 1);
        // The note and the remote checkbox exclude each other: with "maps/d1.map" linked the note
        // shows and the checkbox hides, and with no file it is the reverse.
        EXPECT_EQ(note->isVisibleTo(&editor), !file.isEmpty()) << file.toStdString();
        EXPECT_EQ(remote->isVisibleTo(&editor), file.isEmpty()) << file.toStdString();
        // A null MatrixFile is read as an empty string, so it equals the empty name of the second
        // round.
        EXPECT_EQ(dipole->MatrixFile ? QString(dipole->MatrixFile) : QString(), file);
    }
}

} // namespace
