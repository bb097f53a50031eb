// The general settings of a block: what each kind shows, the distances from
// the start of the chain, the quadrupole counts that follow the length, the
// bounds of the active fraction, the automatic name and its undoing by
// Cancel, Esc and the close button, OK in Element mode, and the refresh
// that reaches the main window after the dialog has closed.
#include "dialogs/blocks/sub_dialog_support.h"
#include "dialogs/main_window_recorder.h"
#include "support/form_entries.h"

#include "dialogs/blocks/tblock_option_dlg.h"
#include "files/setting_ranges.h"
#include "optics/block_dipole.h"
#include "optics/block_optic.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

using GeneralSettings = SubDialogTest;

// Makes a block and returns it as an optical one; the cast gives null for a kind that is not
// optical, and callers use the result unchecked, so pass only optical kinds. Without a name the
// block starts with its automatic name.
BLOCK_Optic *Optic(int kind, const char *name = nullptr)
{
    return dynamic_cast<BLOCK_Optic *>(MakeBlock(kind, name, nullptr));
}

TEST_F(GeneralSettings, EachKindShowsItsCells)
{
    struct Case
    {
        const char *what;
        // A factory rather than a block, so that each block is made only when its row runs and is
        // deleted before the next one.
        std::function<BLOCK *()> make;
        // fractionEditable counts only in rows where fraction is true; the loop skips it for a
        // hidden cell.
        bool quadrupoles, fraction, fractionEditable, lengthEnabled;
        const char *kindName;
    };
    auto drift = [](int type) {
        // The type is captured by value, because the outer lambda has long returned when the
        // factory is called.
        return [type] {
            BLOCK *d = MakeBlock(BLOCK::Drift, nullptr, nullptr);
            d->driftType = type;
            return d;
        };
    };
    auto dipole = [](int mode) {
        return [mode]() -> BLOCK * {
            BLOCK_Optic *d = Optic(BLOCK::Dipole);
            d->ConstructionMode = mode;
            return d;
        };
    };
    // Whether the length can be edited depends on more than the kind: a dipole allows it in
    // Section mode but not in Element mode, and a drift for types 0 and 1 but not for 2 to 4. The
    // Wien filter and the RF separator both show the fraction, but only the first lets it be
    // changed.
    const Case cases[] = {
        {"dipole, Section", dipole(0), true, false, false, true, "Dispersive (M-dipole)"},
        {"dipole, Element", dipole(1), false, false, false, false, "Dispersive (M-dipole)"},
        {"Wien filter", [] { return Optic(BLOCK::Wien); }, true, true, true, true, "Wien velocity filter"},
        {"RF separator", [] { return Optic(BLOCK::RfSeparator); }, false, true, false, false, "RF separator"},
        {"drift 0", drift(0), false, false, false, true, "Drift (multipole,slits)"},
        {"drift 1", drift(1), false, false, false, true, "Drift (multipole,slits)"},
        {"drift 2", drift(2), false, false, false, false, "Drift (multipole,slits)"},
        {"drift 3", drift(3), false, false, false, false, "Drift (multipole,slits)"},
        {"drift 4", drift(4), false, false, false, false, "Drift (multipole,slits)"},
        {"rotation", [] { return MakeBlock(BLOCK::Rotate, nullptr, nullptr); }, false, false, false, false,
         "Beam Rotation"},
        {"matter", [] { return MakeBlock(BLOCK::Material, nullptr, nullptr); }, false, false, false, false,
         "Material(Detector)"},
    };
    for (const Case &c : cases) {
        BLOCK *block = c.make();
        TBlockOptionDlg dialog(nullptr, block);
        auto *quads = Get<QGroupBox>(dialog, "groupBoxQuad");
        auto *fraction = Get<QLineEdit>(dialog, "editBlockOptionsWien");
        auto *length = Get<QLineEdit>(dialog, "editBlockSetLength");
        // The dialog is not shown here, so isVisible would be false for every widget. isVisibleTo
        // tells whether the cell would appear once the dialog does.
        EXPECT_EQ(quads->isVisibleTo(&dialog), c.quadrupoles) << c.what;
        EXPECT_EQ(fraction->isVisibleTo(&dialog), c.fraction) << c.what;
        EXPECT_EQ(Get<QLabel>(dialog, "labelBlockOptionsStaticWien")->isVisibleTo(&dialog), c.fraction)
            << c.what;
        if (c.fraction) {
            EXPECT_EQ(!fraction->isReadOnly(), c.fractionEditable) << c.what;
        }
        EXPECT_TRUE(length->isVisibleTo(&dialog)) << c.what;
        EXPECT_EQ(length->isEnabled(), c.lengthEnabled) << c.what;
        EXPECT_EQ(Get<QLabel>(dialog, "labelBlockSetType")->text(), c.kindName) << c.what;
        if (block->IsMatter()) {
            EXPECT_EQ(length->text(), "0") << c.what;
        }
        // Cancelled while the block still exists, since Cancel may write the old name back to it.
        Click(dialog, "pbCancel");
        delete block;
    }
}

TEST_F(GeneralSettings, DistancesFromTheStartOfTheChain)
{
    MakeBlock(BLOCK::Drift, nullptr, nullptr)->SetLength(2, true);
    MakeBlock(BLOCK::Drift, nullptr, nullptr)->SetLength(1.5, true);
    BLOCK_Optic *dipole = Optic(BLOCK::Dipole);
    dipole->length = 2.356;
    TBlockOptionDlg dialog(nullptr, dipole);
    // Target and stripper are matter and count 0 m: 2 + 1.5 = 3.5 m, then
    // 3.5 + 2.356 = 5.856 m.
    EXPECT_EQ(Get<QLabel>(dialog, "labelBlockSet_DistBegin")->text(), "3.5");
    EXPECT_EQ(Get<QLabel>(dialog, "labelBlockSet_DistEnd")->text(), "5.856");
    EXPECT_EQ(Get<QLineEdit>(dialog, "editBlockSetLength")->text(), "2.356");
    // The end distance follows the typed text at once, before OK: 3.5 + 1 = 4.5 m.
    Get<QLineEdit>(dialog, "editBlockSetLength")->setText("1");
    EXPECT_EQ(Get<QLabel>(dialog, "labelBlockSet_DistEnd")->text(), "4.5");
}

TEST_F(GeneralSettings, ClearingTheLengthZeroesTheQuadrupoles)
{
    // The drift puts the dipole 2 m from the start, so the end distance checked below has to come
    // down to 2 and not merely to 0.
    MakeBlock(BLOCK::Drift, nullptr, nullptr)->SetLength(2, true);
    BLOCK_Optic *dipole = Optic(BLOCK::Dipole);
    dipole->QuadsBefore = 2;
    dipole->QuadsAfter = 3;
    dipole->QuadsBeforeHidden = 1;
    TBlockOptionDlg dialog(nullptr, dipole);
    EXPECT_EQ(Get<QLineEdit>(dialog, "editBlockSetStart")->text(), "2");
    EXPECT_EQ(Get<QLineEdit>(dialog, "editBlockSetEnd")->text(), "3");
    // The check box stands for the hidden count before the block, here 1.
    EXPECT_TRUE(Get<QCheckBox>(dialog, "cbBlockOptionsNodraw1")->isChecked());
    // An emptied cell and a typed 0 are both taken as a length of zero. The counts are already 0
    // in the second round and must stay so.
    for (const char *cleared : {"", "0"}) {
        Get<QLineEdit>(dialog, "editBlockSetLength")->setText(cleared);
        EXPECT_EQ(Get<QLineEdit>(dialog, "editBlockSetStart")->text(), "0") << cleared;
        EXPECT_EQ(Get<QLineEdit>(dialog, "editBlockSetEnd")->text(), "0") << cleared;
        // Begin plus a length of 0 gives the begin distance again.
        EXPECT_EQ(Get<QLabel>(dialog, "labelBlockSet_DistEnd")->text(),
                  Get<QLabel>(dialog, "labelBlockSet_DistBegin")->text())
            << cleared;
    }
    // Nothing but the name is written before OK; a dipole of no length
    // bends nothing (its file refuses a length of 0), so OK names the cell
    // and stores nothing.
    EXPECT_EQ(dipole->QuadsBefore, 2);
    Click(dialog, "pbOk");
    // The box quotes the last text put into the cell, the "0" of the second round.
    EXPECT_EQ(boxes.Take(), QStringList{"Wrong value!|Dipole length (above 0, up to 1000 m): \"0\""});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_NE(dipole->length, 0);
    EXPECT_EQ(dipole->QuadsBefore, 2);
    EXPECT_EQ(dipole->QuadsAfter, 3);
    EXPECT_EQ(dipole->QuadsBeforeHidden, 1);
}

TEST_F(GeneralSettings, TheActiveFractionIsKeptBetweenATenthAndOne)
{
    // Values are pulled to the nearer bound instead of being refused: 0.05 becomes 0.1 and 5
    // becomes 1, while 0.45 and the bounds themselves pass unchanged. No box is involved, unlike a
    // length out of range.
    const struct
    {
        const char *typed;
        double stored;
    } cases[] = {{"0", 0.1}, {"0.05", 0.1}, {"0.1", 0.1}, {"0.45", 0.45}, {"1", 1}, {"5", 1}};
    BLOCK_Optic *wien = Optic(BLOCK::Wien);
    for (const auto &c : cases) {
        TBlockOptionDlg dialog(nullptr, wien);
        Get<QLineEdit>(dialog, "editBlockOptionsWien")->setText(c.typed);
        Click(dialog, "pbOk");
        EXPECT_DOUBLE_EQ(wien->ActiveFraction, c.stored) << c.typed;
    }
    // The RF separator's read-only value is stored back as shown, with
    // four decimals.
    BLOCK_Optic *kicker = Optic(BLOCK::RfSeparator);
    kicker->ActiveFraction = 0.123456;
    TBlockOptionDlg dialog(nullptr, kicker);
    // 0.123456 rounds to 0.1235 at four decimals. OK reads the cell back, so the block's value
    // changes although nobody edited it.
    EXPECT_EQ(Get<QLineEdit>(dialog, "editBlockOptionsWien")->text(), "0.1235");
    Click(dialog, "pbOk");
    EXPECT_DOUBLE_EQ(kicker->ActiveFraction, 0.1235);
}

TEST_F(GeneralSettings, AValueBeyondItsBoundIsNamedAndNothingIsStored)
{
    BLOCK_Optic *dipole = Optic(BLOCK::Dipole);
    dipole->length = 2;
    TBlockOptionDlg dialog(nullptr, dipole);
    // Shown so that the visibility check after the refused OK can tell an open dialog from a
    // closed one.
    dialog.show();
    // The validator lets "5000" stand while it is typed.
    Get<QLineEdit>(dialog, "editBlockSetLength")->setText("5000");
    Click(dialog, "pbOk");
    EXPECT_EQ(boxes.Take(), QStringList{"Wrong value!|Dipole length (above 0, up to 1000 m): \"5000\""});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_DOUBLE_EQ(dipole->length, 2);
    dialog.reject();
}

TEST_F(GeneralSettings, TheAutomaticNameComesAtOnceAndCancelEscOrCloseGiveTheOldOneBack)
{
    // Takes the first place among the dipoles, so that the automatic name of the next one is
    // "Dipole 2".
    Optic(BLOCK::Dipole);
    BLOCK_Optic *dipole = Optic(BLOCK::Dipole, "Q-bend");
    // Giving the old name back could not be seen if the block started with an automatic one, so
    // the test stops here in that case.
    ASSERT_TRUE(dipole->userNamed);
    // QDialog turns both Esc and the close button into reject, so the old name has to come back on
    // that path and not just in the handler of the Cancel button.
    const std::function<void(TBlockOptionDlg &)> closings[] = {
        [](TBlockOptionDlg &d) { Click(d, "pbCancel"); },
        [](TBlockOptionDlg &d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](TBlockOptionDlg &d) { d.close(); },
    };
    // All rounds use the same dipole; each one starts from the name that the round before it
    // restored.
    for (const auto &close : closings) {
        TBlockOptionDlg dialog(nullptr, dipole);
        dialog.show();
        EXPECT_FALSE(Get<QCheckBox>(dialog, "cbBlockSet")->isChecked());
        Click(dialog, "cbBlockSet");
        // The block itself is renamed at the click, long before OK. That is why closing without OK
        // has to put back both the name and the userNamed flag.
        EXPECT_STREQ(dipole->name, "Dipole 2");
        EXPECT_FALSE(dipole->userNamed);
        EXPECT_EQ(Get<QLineEdit>(dialog, "editBlockSetName")->text(), "Dipole 2");
        EXPECT_TRUE(Get<QLineEdit>(dialog, "editBlockSetName")->isReadOnly());
        close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_STREQ(dipole->name, "Q-bend");
        EXPECT_TRUE(dipole->userNamed);
    }
    // A typed name is kept by OK as a user name.
    BLOCK_Optic *other = Optic(BLOCK::Dipole);
    TBlockOptionDlg dialog(nullptr, other);
    EXPECT_TRUE(Get<QCheckBox>(dialog, "cbBlockSet")->isChecked());
    // This block starts with an automatic name, so the click switches it off and the typed name
    // can count.
    Click(dialog, "cbBlockSet");
    Get<QLineEdit>(dialog, "editBlockSetName")->setText("Last bend");
    Click(dialog, "pbOk");
    EXPECT_STREQ(other->name, "Last bend");
    EXPECT_TRUE(other->userNamed);
}

// A project file could not read back a name with ';' or longer than its
// reader keeps: OK names it and the block keeps its name. Any other text is
// the name as it stands, blanks included.
TEST_F(GeneralSettings, ANameAProjectCouldNotReadBackIsRefused)
{
    // Exactly the longest name allowed: accepted in the second loop, and refused in the first with
    // one "n" more.
    const QString longest(Ranges::LongestBlockName, 'n');
    for (const QString &typed : {longest + "n", QString("Q;1"), QString(" Q1;")}) {
        // Only the first 20 characters go into the trace, which keeps a name of the greatest
        // length from flooding a failure report.
        SCOPED_TRACE(typed.left(20).toStdString());
        BLOCK_Optic *dipole = Optic(BLOCK::Dipole, "Q-bend");
        TBlockOptionDlg dialog(nullptr, dipole);
        dialog.show();
        Get<QLineEdit>(dialog, "editBlockSetName")->setText(typed);
        Click(dialog, "pbOk");
        EXPECT_EQ(boxes.Take(), QStringList{QString("Wrong value!|Block name: at most 255 characters, without ';': \"%1\"")
                                                .arg(typed)});
        EXPECT_TRUE(dialog.isVisible());
        // The refused OK left the dialog open, so it is closed by Cancel before the block's name
        // is checked.
        Click(dialog, "pbCancel");
        EXPECT_STREQ(dipole->name, "Q-bend");
        EXPECT_TRUE(dipole->userNamed);
    }
    // The second name has two blanks at each end and must come back with them, so trimming the
    // cell's text would fail here.
    for (const QString &typed : {longest, QString("  Last bend  ")}) {
        SCOPED_TRACE(typed.left(20).toStdString());
        BLOCK_Optic *dipole = Optic(BLOCK::Dipole, "Q-bend");
        TBlockOptionDlg dialog(nullptr, dipole);
        Get<QLineEdit>(dialog, "editBlockSetName")->setText(typed);
        Click(dialog, "pbOk");
        EXPECT_TRUE(boxes.Take().isEmpty());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(QString::fromUtf8(dipole->name), typed);
        EXPECT_TRUE(dipole->userNamed);
    }
}

TEST_F(GeneralSettings, ADisabledBlockKeepsItsLength)
{
    MakeBlock(BLOCK::Drift, nullptr, nullptr)->SetLength(2, true);
    BLOCK_Optic *dipole = Optic(BLOCK::Dipole);
    dipole->length = 2.5;
    dipole->enabled = false;
    TBlockOptionDlg dialog(nullptr, dipole);
    // Being disabled affects neither the cell nor the distance: the length is shown as 2.5 and not
    // as 0, and an OK without edits must not overwrite it.
    EXPECT_EQ(Get<QLineEdit>(dialog, "editBlockSetLength")->text(), "2.5");
    EXPECT_EQ(Get<QLabel>(dialog, "labelBlockSet_DistBegin")->text(), "2");
    Click(dialog, "pbOk");
    EXPECT_DOUBLE_EQ(dipole->length, 2.5);
}

TEST_F(GeneralSettings, OkInElementModeLeavesNoSchemeQuadrupoles)
{
    BLOCK_Optic *dipole = Optic(BLOCK::Dipole);
    // The mode is written straight to the field and the counts are set after it, so the dialog
    // opens on an Element block that still has quadrupoles.
    dipole->ConstructionMode = 1;
    dipole->QuadsBefore = dipole->QuadsAfter = 2;
    dipole->QuadsBeforeHidden = dipole->QuadsAfterHidden = 1;
    TBlockOptionDlg dialog(nullptr, dipole);
    // Nothing was edited; OK alone clears the two counts and the two hidden counts.
    Click(dialog, "pbOk");
    EXPECT_EQ(dipole->QuadsBefore, 0);
    EXPECT_EQ(dipole->QuadsAfter, 0);
    EXPECT_EQ(dipole->QuadsBeforeHidden, 0);
    EXPECT_EQ(dipole->QuadsAfterHidden, 0);
}

TEST_F(GeneralSettings, TheRefreshArrivesAfterTheDialogHasClosed)
{
    MainWindowRecorder main;
    BLOCK_Optic *dipole = Optic(BLOCK::Dipole);
    TBlockOptionDlg dialog(nullptr, dipole);
    // The spy records the signal as it is emitted, so it shows one refresh right after the click,
    // before the main window has heard of it.
    QSignalSpy refresh(&dialog, &TBlockOptionDlg::sendRefresh);
    dialog.show();
    Click(dialog, "pbOk");
    EXPECT_EQ(refresh.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
    // The dialog is closed but the main window has not been called yet: the call waits in the
    // event queue until processEvents runs it. A direct call would already be listed here.
    EXPECT_TRUE(main.calls.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(main.calls, QStringList{"CmRefresh"});
    // Cancel sends none.
    TBlockOptionDlg cancelled(nullptr, dipole);
    QSignalSpy none(&cancelled, &TBlockOptionDlg::sendRefresh);
    Click(cancelled, "pbCancel");
    // The queue has to be run before counting, or a refresh wrongly sent by Cancel would still be
    // waiting and go unseen.
    QCoreApplication::processEvents();
    EXPECT_EQ(none.count(), 0);
    // The one call left over from the first dialog.
    EXPECT_EQ(main.calls.size(), 1);
}

TEST_F(GeneralSettings, TheFormHoldsItsWidgets)
{
    BLOCK_Optic *dipole = Optic(BLOCK::Dipole);
    TBlockOptionDlg dialog(nullptr, dipole);
    EXPECT_EQ(dialog.windowTitle(), "General Block Settings");
    // A null text marks a cell the dialog fills itself, or a layout, which has no text; an empty
    // string stands for a check box without a caption. The texts are given exactly as the form
    // spells them, trailing blanks included, so a change in the form needs the same change here.
    static const FormEntry entries[] = {
        {"label", "QLabel", "Type of Block"},
        {"labelBlockSetType", "QLabel", nullptr},
        {"cbBlockSet", "QCheckBox", "Let call automatically   "},
        {"label_2", "QLabel", "Block Name"},
        {"editBlockSetName", "QLineEdit", nullptr},
        {"label_3", "QLabel", "Block Length"},
        {"editBlockSetLength", "QLineEdit", nullptr},
        {"label_4", "QLabel", "m"},
        {"groupBoxQuad", "QGroupBox", "Quadrupoles number"},
        {"label_5", "QLabel", "just for the\nspectrometer scheme"},
        {"label_6", "QLabel", "Don't plot just\nleave empty space"},
        {"label_7", "QLabel", "in the beginning"},
        {"editBlockSetStart", "QLineEdit", nullptr},
        {"cbBlockOptionsNodraw1", "QCheckBox", ""},
        {"label_8", "QLabel", "at the end"},
        {"editBlockSetEnd", "QLineEdit", nullptr},
        {"cbBlockOptionsNodraw2", "QCheckBox", ""},
        {"groupBox_2", "QGroupBox", "Distance from the target to"},
        {"label_9", "QLabel", "in the beginning"},
        {"labelBlockSet_DistBegin", "QLabel", nullptr},
        {"label_11", "QLabel", "m"},
        {"label_10", "QLabel", "at the end"},
        {"labelBlockSet_DistEnd", "QLabel", nullptr},
        {"label_12", "QLabel", "m"},
        {"labelBlockOptionsStaticWien", "QLabel", "Wien filter lentgh coefficient:\nrWien/Block ratio ( 0 < k < 1)"},
        {"editBlockOptionsWien", "QLineEdit", nullptr},
        {"pbOk", "QPushButton", "  OK"},
        {"pbCancel", "QPushButton", "  Cancel"},
        {"gridLayout_6", "QGridLayout", nullptr},
        {"gridLayout_3", "QGridLayout", nullptr},
        {"gridLayout_2", "QGridLayout", nullptr},
        {"gridLayout", "QGridLayout", nullptr},
        {"gridLayout_4", "QGridLayout", nullptr},
        {"gridLayout_5", "QGridLayout", nullptr},
    };
    CheckFormEntries(dialog, entries);
}

} // namespace
