// The production-mechanism dialog: the choice of mechanism and of the further
// mechanisms, what OK writes and tells the main window, what the three ways
// of cancelling put back, the matter and charge-state tabs, the mass tables
// and the isomer data base; and the charge-state suppression values.
#include "app/gui_test_support.h"
#include "dialogs/main_window_recorder.h"
#include "support/message_recorder.h"

#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/fission/abrasion_fission_dlg.h"
#include "dialogs/mechanisms/tcharge_states_suppression_dlg.h"
#include "dialogs/mechanisms/tconvolution_dlg.h"
#include "dialogs/mechanisms/tmechanism_dlg.h"
#include "files/ini_settings.h"
#include "files/option_file.h"
#include "matter/stopping/charge_states.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/fusion_hooks.h"
#include "widgets/beam_summary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

#include <memory>

namespace {

using gui_test::AnswerFileDialog;
using gui_test::AnswerMessageBox;
using gui_test::BoxSeen;
using gui_test::DialogScript;

// A working folder of its own with "wavocfg/", a beam of 48Ca at 140 MeV/u
// on beryllium, fresh options, an empty mass-table set and the main window's
// stand-in that records the signals in order.
class MechanismDialogTest : public ::testing::Test
{
protected:
    // Saves the program's globals before replacing them, and builds the options, blocks and beam
    // before any test makes a dialog, since the dialog reads them while it is being constructed.
    // Each test must therefore set its own starting values first and construct TMechanismDlg
    // afterwards.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // QFile creates a file but not its folder, so the mass and isomer files that tests write
        // under DataFolder need this directory to exist.
        QDir(dir.path()).mkpath("wavocfg");
        // The order of these six pointers is the order of saved[]; TearDown puts the strings back
        // by index, so a new entry has to be added in both places.
        const QString *globals[6] = {&WorkDir, &DataFolder, &IniFilePath, &MassExcessFile, &IsomerDatabaseFile, &UserDBFFile};
        for (int i = 0; i < 6; ++i) saved[i] = *globals[i];
        savedLevel = InitLevel;
        savedSet = ReactionSet;
        savedMasses = MassTables;
        savedRootWritable = RootIniWritable;
        savedLeon[0] = G_LeonD;
        savedLeon[1] = G_LeonA;
        savedLeon[2] = G_LeonP;
        savedStraggling[0] = CoefStraggK1;
        savedStraggling[1] = CoefStraggK2;
        WorkDir = dir.path() + "/";
        // WorkDir ends with a slash and DataFolder does not, which is why tests append
        // "/other.wme" to DataFolder.
        DataFolder = WorkDir + "wavocfg";
        IniFilePath = WorkDir + "wavopp.ini";
        RootIniWritable = false;
        MassExcessFile = "user.wme";
        IsomerDatabaseFile = "isomer.dbf";
        UserDBFFile.clear();
        InitLevel = 2;
        // The old set was kept in savedMasses above and is not deleted. From here MassTables
        // points to an object the fixture has to delete.
        MassTables = new MassTableSet(0, 0, 2);
        OptionsRecord = new OptionsRecordType();
        // The two blocks are not kept in members. TearDown reaches them through LastBlock and
        // deletes until that is null.
        TargetBlock = new BLOCK_Cible("Target", 4, nullptr);
        StripperBlock = new BLOCK_Stripper("Stripper", 6, nullptr);
        Projectile = new Cproj(20, 28, 20, 140, 1, 1);
        // ReactionSet holds one bit per mechanism, bit k for mechanism number k. The value 1 is
        // therefore mechanism 0 alone, the same as 1u << 0 in the tests.
        ReactionSet = 1;
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
        MechanismDialogOpen = false;
        // OK invalidates the charge-state cache, which the program makes at
        // start-up.
        hadChargeStateCache = ChargeStateCache != nullptr;
        // The cache is made only if the process has none yet, and hadChargeStateCache lets
        // TearDown release only a cache made here, not one that existed before.
        if (!hadChargeStateCache) CreateChargeStateCache();
        window = std::make_unique<MainWindowRecorder>();
    }
    // Takes down what SetUp made and then restores the saved globals. The recorder goes first, so
    // it no longer listens while the rest is destroyed, and the blocks go before the options
    // record.
    void TearDown() override
    {
        window.reset();
        delete Projectile;
        Projectile = nullptr;
        while (LastBlock) delete LastBlock;
        delete OptionsRecord;
        OptionsRecord = nullptr;
        // OK may have replaced the set during the test, so this deletes whatever MassTables points
        // to now. A null pointer is harmless to delete, and the saved set comes back afterwards.
        delete MassTables;
        MassTables = savedMasses;
        InitLevel = savedLevel;
        ReactionSet = savedSet;
        RootIniWritable = savedRootWritable;
        WorkDir = saved[0];
        DataFolder = saved[1];
        IniFilePath = saved[2];
        MassExcessFile = saved[3];
        IsomerDatabaseFile = saved[4];
        UserDBFFile = saved[5];
        G_LeonD = savedLeon[0];
        G_LeonA = savedLeon[1];
        G_LeonP = savedLeon[2];
        CoefStraggK1 = savedStraggling[0];
        CoefStraggK2 = savedStraggling[1];
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
        MechanismDialogOpen = false;
        if (!hadChargeStateCache) ReleaseChargeStateCache();
    }
    bool hadChargeStateCache = false;

    // Looks a widget up by its object name. A missing one is reported by name and null is
    // returned, so a caller that uses the result at once will then crash. EXPECT is needed here
    // because ASSERT works only in functions returning void.
    template <class W> static W *Child(QWidget *dialog, const QString &name)
    {
        W *w = dialog->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Radio numbers start at 1 and are not mechanism numbers. Radios 1 to 4 give mechanisms 0 to
    // 3, radio 5 stands for the three abrasion-fission regions 4 to 6, and radios 8 and 9 give 7
    // and 8.
    static QRadioButton *Radio(QWidget *d, int k) { return Child<QRadioButton>(d, QString("rB_MEC_RB%1").arg(k)); }
    static QPushButton *Settings(QWidget *d, int k) { return Child<QPushButton>(d, QString("pB_MEC_SET_%1").arg(k)); }
    // Box k stands for bit k - 1 of ReactionSet for k = 1 to 4, while box 5 covers bits 4 to 6
    // according to OptionsRecord->HML.
    static QCheckBox *Box(QWidget *d, int k) { return Child<QCheckBox>(d, QString("cB_MEC_CB%1").arg(k)); }
    static QLineEdit *Edit(QWidget *d, const char *name) { return Child<QLineEdit>(d, name); }
    static QComboBox *Combo(QWidget *d, const char *name) { return Child<QComboBox>(d, name); }
    static void Type(QWidget *d, const char *name, const QString &text) { Edit(d, name)->setText(text); }

    // The settings buttons enabled, as "1....." for button 1 alone (buttons 1 to 5).
    static std::string EnabledButtons(QWidget *d)
    {
        std::string s;
        // An enabled button puts its own digit at its position and a disabled one a dot, so the
        // result has five characters. For k = 3 the digit is '1' + 2 = '3', and button 3 alone
        // gives "..3..".
        for (int k = 1; k <= 5; ++k) s += Settings(d, k)->isEnabled() ? '1' + char(k - 1) : '.';
        return s;
    }
    // OK, answering a message box if one comes.
    static BoxSeen Ok(TMechanismDlg &d)
    {
        BoxSeen seen;
        // The answer has to be armed before CmOk, because a message box blocks inside that call.
        // seen is declared first so that it outlives the object that fills it, and seen.shown
        // tells the caller whether a box came.
        auto answer = AnswerMessageBox(QMessageBox::Ok, &seen);
        d.CmOk();
        return seen;
    }
    // Runs the abrasion-fission settings from the dialog, where the user
    // picks the region of leaveMechanism and presses OK.
    static void AbrasionFissionSettings(TMechanismDlg &d, int leaveMechanism)
    {
        // The script is set up before CmAbrasionFission opens its dialog. leaveMechanism must be
        // 4, 5 or 6: subtracting 4 gives the index into regions, so 6 picks rB_AF_RB_HIGH, and any
        // other value would read outside the array.
        DialogScript<TAbrasionFissionDlg> script({[leaveMechanism](TAbrasionFissionDlg *af) {
            const char *regions[3] = {"rB_AF_RB_LOW", "rB_AF_RB_MID", "rB_AF_RB_HIGH"};
            Child<QRadioButton>(af, regions[leaveMechanism - 4])->click();
            af->CmOk();
            // If OK leaves the settings dialog open, reject closes it, so that the script does not
            // end with the dialog still on screen.
            if (af->isVisible()) af->reject();
        }});
        d.CmAbrasionFission();
        // Exactly one dialog must have appeared; without this check a call that opened nothing
        // would go unnoticed.
        EXPECT_EQ(script.Shown(), 1u);
    }

    // GoogleTest builds a new fixture object for each test, so each test gets its own folder,
    // removed with the object. No ini or mass file is carried from one test to the next.
    QTemporaryDir dir;
    std::unique_ptr<MainWindowRecorder> window;
    QString saved[6];
    int savedLevel = 0;
    uint32_t savedSet = 0;
    MassTableSet *savedMasses = nullptr;
    bool savedRootWritable = false;
    double savedLeon[3] = {}, savedStraggling[2] = {};
};

// ---------------------------------------------------------------------------
// The mechanism
// ---------------------------------------------------------------------------

TEST_F(MechanismDialogTest, AbrasionFissionRadioFollowsTheRegion)
{
    // Opened on the middle region: the one radio, region 1, its picture.
    OptionsRecord->Reaction = 5;
    TMechanismDlg d(nullptr);
    EXPECT_TRUE(Radio(&d, 5)->isChecked());
    // The region is the mechanism number less 4: mechanism 5 is region 1, and mechanism 6 below is
    // region 2.
    EXPECT_EQ(AbrasionFissionRegion, 1u);
    EXPECT_EQ(d.ShownPicture(), 4);
    EXPECT_FALSE(Child<QLabel>(&d, "label_MEC_BITMAP1_REF")->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(EnabledButtons(&d), "....5");
    // Clicking the radio that is already checked must keep region 1 and not fall back to the first
    // region, so the mechanism stays 5.
    Radio(&d, 5)->click();
    EXPECT_EQ(OptionsRecord->Reaction, 5);
    // The abrasion-fission settings moved the mechanism to the high region.
    AbrasionFissionSettings(d, 6);
    EXPECT_EQ(AbrasionFissionRegion, 2u);
    Radio(&d, 1)->click();
    EXPECT_EQ(OptionsRecord->Reaction, 0);
    // Leaving for radio 1 and coming back returns to the region picked last: region 2 is kept
    // while another mechanism is current, and 4 + 2 gives mechanism 6.
    Radio(&d, 5)->click();
    EXPECT_EQ(OptionsRecord->Reaction, 6);
}

TEST_F(MechanismDialogTest, EachRadioGivesItsMechanismPictureAndSettingsButton)
{
    // opened and hml are the state before the dialog is built, radio is the button clicked, and
    // the last three members are what must follow from the click.
    struct Case
    {
        int opened, hml, radio, mechanism, picture;
        const char *buttons;
    };
    // In HML bit 0 marks the low region, bit 1 the middle and bit 2 the high one. Radio 5 with HML
    // 6 (binary 110) gives region 1 and mechanism 5; HML 4 (binary 100) gives region 2 and
    // mechanism 6. The first row opens on mechanism 1 so that the click on radio 1 really changes
    // something.
    const Case cases[] = {
        {1, 7, 1, 0, 0, "1...."}, {0, 7, 2, 1, 1, ".2..."}, {0, 7, 3, 2, 2, "..3.."},
        {0, 7, 4, 3, 3, "...4."}, {0, 6, 5, 5, 4, "....5"}, // HML middle + high: region 1
        {0, 4, 5, 6, 4, "....5"}, {0, 7, 8, 7, 5, "....."},  {0, 7, 9, 8, 6, "....."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radio);
        OptionsRecord->Reaction = c.opened;
        OptionsRecord->HML = c.hml;
        // The set is made to match the opened mechanism, because the current mechanism has to be a
        // member of it.
        ReactionSet = 1u << c.opened;
        TMechanismDlg d(nullptr);
        Radio(&d, c.radio)->click();
        EXPECT_EQ(OptionsRecord->Reaction, c.mechanism);
        EXPECT_EQ(d.ShownPicture(), c.picture);
        // EnabledButtons looks at buttons 1 to 5, and radios 8 and 9 enable none of these, hence
        // the five dots in their rows.
        EXPECT_EQ(EnabledButtons(&d), c.buttons);
        d.reject();
    }
}

TEST_F(MechanismDialogTest, IsolDisablesEveryBoxAndOkEmptiesTargetAndStripper)
{
    // Both thicknesses start above zero, so that the zeros found after OK can only come from OK
    // itself.
    TargetBlock->material->SetThickness(500, 0);
    StripperBlock->material->SetThickness(20, 0);
    // The units are read after the thicknesses are set and used again for the check below. OK has
    // to empty the target without changing the unit it is given in.
    const int targetUnit = TargetBlock->material->Unit(), stripperUnit = StripperBlock->material->Unit();
    TMechanismDlg d(nullptr);
    Radio(&d, 9)->click();
    EXPECT_EQ(OptionsRecord->Reaction, 8);
    for (int k = 1; k <= 6; ++k) EXPECT_FALSE(Box(&d, k)->isEnabled()) << k;
    for (int k = 1; k <= 9; ++k) EXPECT_FALSE(Settings(&d, k)->isEnabled()) << k;
    EXPECT_FALSE(Ok(d).shown);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(TargetBlock->material->Thickness(targetUnit), 0);
    EXPECT_EQ(StripperBlock->material->Thickness(stripperUnit), 0);
    EXPECT_EQ(TargetBlock->material->Unit(), targetUnit);
}

// The reaction line names the target's formula, a blank for a target of
// thickness 0; the convolution dialog's line follows the same rule.
TEST_F(MechanismDialogTest, ReactionLineShowsABlankForATargetOfThicknessZero)
{
    TargetBlock->material->SetThickness(500, 0);
    // The formula is taken while the target still has a thickness, so that the second half can
    // check that this same text is gone from the line.
    const QString formula = TargetBlock->material->Label(0, true);
    {
        // The inner block ends this dialog before the thickness changes; the second dialog then
        // composes its line for the empty target.
        TMechanismDlg d(nullptr);
        EXPECT_TRUE(Child<QLabel>(&d, "label_MECHANISM_REACTION")->text().contains(" + " + formula + " -> "));
        d.reject();
    }
    TargetBlock->material->SetThickness(0, 0);
    TMechanismDlg d(nullptr);
    const QString line = Child<QLabel>(&d, "label_MECHANISM_REACTION")->text();
    // The three blanks are the one after the plus sign, the single blank that stands for the
    // formula, and the one before the arrow.
    EXPECT_TRUE(line.contains("MeV/u) +   -> ")) << line.toStdString();
    EXPECT_FALSE(line.contains(formula)) << line.toStdString();
    d.reject();
    TConvolutionDlg convolution(nullptr);
    const QString convolutionLine = convolution.findChild<QLabel *>("label_MECHANISM_REACTION")->text();
    // This label writes its arrow as an HTML entity, and QLabel::text() returns the source text
    // and not the rendered one, so the entity is what must be compared.
    EXPECT_TRUE(convolutionLine.contains("MeV/u) +   &rarr; ")) << convolutionLine.toStdString();
    convolution.reject();
}

TEST_F(MechanismDialogTest, ProductionInABlockChecksNoRadioUntilOneIsPicked)
{
    // Mechanism 10 has no radio of its own, which is why RadioSlot() and ShownPicture() both
    // report -1 and the picture label stays empty.
    OptionsRecord->Reaction = 10;
    ReactionSet = (1u << 10) | (1u << 0);
    TMechanismDlg d(nullptr);
    for (int k = 1; k <= 9; ++k) EXPECT_FALSE(Radio(&d, k)->isChecked()) << k;
    EXPECT_EQ(d.RadioSlot(), -1);
    EXPECT_EQ(d.ShownPicture(), -1);
    EXPECT_TRUE(Child<QLabel>(&d, "label_MEC_BITMAP1_REF")->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(EnabledButtons(&d), ".....");
    EXPECT_EQ(ReactionSet, (1u << 10) | (1u << 0)); // opening changes no set
    // The first radio picked leaves the state without a choice: mechanism 10 is replaced by 1, and
    // the picture and settings button follow as for any other start.
    Radio(&d, 2)->click();
    EXPECT_EQ(OptionsRecord->Reaction, 1);
    EXPECT_EQ(EnabledButtons(&d), ".2...");
    EXPECT_EQ(d.ShownPicture(), 1);
}

// ---------------------------------------------------------------------------
// The further mechanisms
// ---------------------------------------------------------------------------

TEST_F(MechanismDialogTest, CurrentMechanismIsAlwaysInTheSet)
{
    ReactionSet = 1u << 0;
    TMechanismDlg d(nullptr);
    EXPECT_TRUE(Box(&d, 1)->isChecked());
    // The box of the current mechanism is checked and disabled, so the user cannot take the
    // current mechanism out of its own set.
    EXPECT_FALSE(Box(&d, 1)->isEnabled());
    Box(&d, 2)->click(); // fusion residues besides
    // Bits 0 and 1: the current mechanism 0 and the added mechanism 1.
    EXPECT_EQ(ReactionSet, 0b11u);
    // Fusion-fission was not in the set: the set shrinks to it before the
    // boxes are read back.
    Radio(&d, 3)->click();
    // Radio 3 is mechanism 2, whose bit is missing from binary 011, so the set becomes binary 100
    // instead of growing to 111. Box 1 is then free again and unchecked, since its mechanism is
    // neither current nor in the set.
    EXPECT_EQ(ReactionSet, 1u << 2);
    EXPECT_TRUE(Box(&d, 3)->isChecked());
    EXPECT_FALSE(Box(&d, 3)->isEnabled());
    EXPECT_TRUE(Box(&d, 1)->isEnabled());
    EXPECT_FALSE(Box(&d, 1)->isChecked());
    EXPECT_FALSE(Box(&d, 2)->isChecked());
    // Fusion residues were not either; two-body joins and stays on the way back.
    Box(&d, 6)->click();
    Radio(&d, 2)->click();
    // Mechanism 1 was outside the set again, so the set is bit 1 alone and what box 6 had added is
    // gone too.
    EXPECT_EQ(ReactionSet, 1u << 1);
}

TEST_F(MechanismDialogTest, AbrasionFissionBoxTakesTheMarkedRegions)
{
    // HML 5 is binary 101, so the one box switches bits 4 and 6 together: 1 + 16 + 64 = 81. The
    // middle region's bit 5 stays out, and a second click clears both bits and leaves the current
    // mechanism.
    OptionsRecord->HML = 5; // low and high
    TMechanismDlg d(nullptr);
    Box(&d, 5)->click();
    EXPECT_EQ(ReactionSet, (1u << 0) | (1u << 4) | (1u << 6));
    Box(&d, 5)->click();
    EXPECT_EQ(ReactionSet, 1u << 0);
}

// ---------------------------------------------------------------------------
// OK, Cancel and what the main window hears
// ---------------------------------------------------------------------------

TEST_F(MechanismDialogTest, LeonCoefficientsAreCheckedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char *dn, *gzt, *power;
        bool accepted;
    };
    // The rows probe the limits. For the first coefficient 0.1 is refused and 10 still accepted,
    // for the second 10.5 is refused, and for the power 0 is refused but 0.0001 accepted. An empty
    // cell counts as wrong, not as a default.
    const Case cases[] = {
        {"0.1", "1", "0.477", false}, {"10", "1", "0.477", true},  {"1", "1", "0", false},
        {"1", "1", "0.0001", true},   {"1", "10.5", "0.477", false}, {"", "1", "0.477", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.dn) + " " + c.gzt + " " + c.power);
        G_LeonD = 2;
        CoefStraggK1 = 0.5;
        TMechanismDlg d(nullptr);
        // setText() takes the text whatever the validator says, so values a user could not type
        // still reach the check made by OK.
        Type(&d, "edit_MECHANISM_LEOND", c.dn);
        Type(&d, "edit_MECHANISM_LEONA", c.gzt);
        Type(&d, "edit_MECHANISM_LEONP", c.power);
        // A valid slope different from the stored 0.5. If it shows up in CoefStraggK1 after a
        // refusal, OK wrote values before checking the Leon coefficients.
        Type(&d, "edit_PRODUCTION_MF_SLOPE", "0.3");
        const BoxSeen box = Ok(d);
        EXPECT_EQ(box.shown, !c.accepted);
        // A QDialog's result is Rejected from the start, so after a refused OK this value says
        // that the dialog was not accepted, not that it was closed.
        EXPECT_EQ(d.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        if (c.accepted) {
            EXPECT_EQ(G_LeonD, QString(c.dn).toDouble());
            EXPECT_EQ(CoefStraggK1, 0.3);
            EXPECT_FALSE(MechanismDialogOpen);
        } else {
            EXPECT_EQ(box.title, "\"WAVO++\" -  Attention!");
            EXPECT_EQ(box.text, "Coefficients for Leon's distribution are wrong!");
            EXPECT_EQ(G_LeonD, 2);
            EXPECT_EQ(CoefStraggK1, 0.5);
            // Still open, but the flag was lowered before the check and
            // stays lowered for the rest of the run.
            EXPECT_FALSE(MechanismDialogOpen);
            EXPECT_TRUE(window->calls.isEmpty());
            d.reject();
        }
        // An accepted OK leaves its signals in the list, and a following refused case expects the
        // list to be empty.
        window->calls.clear();
    }
}

TEST_F(MechanismDialogTest, OkTellsTheMainWindowWhetherTheMechanismChanged)
{
    // afLeaves is the mechanism the abrasion-fission settings leave behind, or -1 where those
    // settings are not opened. last is the final signal, the one that depends on whether the
    // mechanism changed.
    struct Case
    {
        int from, radio, afLeaves, to;
        const char *last;
    };
    // Mechanisms 4 to 6 count as one here: going from 4 to 6 ends with RedrawSetup like no change
    // at all, while going from 4 to 0 ends with NewSettings.
    const Case cases[] = {
        {0, 1, -1, 0, "RedrawSetup"},
        {0, 2, -1, 1, "NewSettings"},
        {4, 5, 6, 6, "RedrawSetup"}, // between abrasion-fission regions
        {4, 1, -1, 0, "NewSettings"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to);
        window->calls.clear();
        OptionsRecord->Reaction = c.from;
        ReactionSet = 1u << c.from;
        TMechanismDlg d(nullptr);
        EXPECT_TRUE(MechanismDialogOpen);
        if (c.afLeaves >= 0) AbrasionFissionSettings(d, c.afLeaves);
        window->calls.clear(); // what the abrasion-fission dialog itself told
        Radio(&d, c.radio)->click();
        EXPECT_FALSE(Ok(d).shown);
        EXPECT_EQ(OptionsRecord->Reaction, c.to);
        // The whole list is compared, so the order and number of signals count as well. With an
        // unchanged mechanism RedrawSetup comes twice, first and last.
        EXPECT_EQ(window->calls, QStringList({"RedrawSetup", "ClearCalculation", c.last}));
        EXPECT_FALSE(MechanismDialogOpen);
    }
}

TEST_F(MechanismDialogTest, OkMakesTheChargeStateCacheComputeAgain)
{
    if (!ChargeStateCache) CreateChargeStateCache();
    double fractions[ChargeStateMaxZ] = {1};
    ChargeStateCache->Store(fractions, 20, 48, 140, 4, 9, 1, 19.9, true);
    double mean = 0;
    // The entry must be found before OK; otherwise the null expected at the end would prove
    // nothing. Find gets the same key values as Store.
    ASSERT_NE(ChargeStateCache->Find(20, 48, 140, 4, 9, 1, mean, true), nullptr);
    TMechanismDlg d(nullptr);
    // Nothing is changed in the dialog: a plain OK is enough to drop the stored fractions.
    Ok(d);
    EXPECT_EQ(ChargeStateCache->Find(20, 48, 140, 4, 9, 1, mean, true), nullptr);
}

TEST_F(MechanismDialogTest, EveryWayOfCancellingPutsTheChoicesBack)
{
    // Creates the two empty files the file dialogs will choose. Each temporary QFile closes its
    // file at the end of the statement.
    QFile(DataFolder + "/other.wme").open(QIODevice::WriteOnly);
    QFile(DataFolder + "/other.dbf").open(QIODevice::WriteOnly);
    enum Way { CancelButton, Escape, CloseButton };
    for (Way way : {CancelButton, Escape, CloseButton}) {
        SCOPED_TRACE(int(way));
        OptionsRecord->Reaction = 0;
        ReactionSet = 1u << 0;
        TMechanismDlg d(nullptr);
        d.show();
        // The dialog has to be really on screen, because one way of cancelling is a key press and
        // isVisible() is checked afterwards.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_TRUE(MechanismDialogOpen);
        // No user data base: its label is empty.
        EXPECT_EQ(Child<QLabel>(&d, "label_PROD_USER_DBF_FILE")->text(), "");
        Radio(&d, 2)->click();
        // Radio 2 has already shrunk the set to bit 1; box 4 adds bit 3, which gives the 2 + 8 =
        // 10 asserted below.
        Box(&d, 4)->click();
        {
            // Each answer lives in its own block, so the first one is gone before the next file
            // dialog is answered.
            auto answer = AnswerFileDialog(DataFolder + "/other.wme");
            Child<QPushButton>(&d, "pB_PM_USERME_BUTTON")->click();
        }
        {
            auto answer = AnswerFileDialog(DataFolder + "/other.dbf");
            Child<QPushButton>(&d, "pB_PROD_ISOMER_BROWSE")->click();
        }
        // The file names change when they are chosen, not at OK, so cancelling has to restore them
        // actively. The asserts make sure there is something to restore.
        ASSERT_EQ(MassExcessFile, "other.wme"); // chosen at once, relative
        ASSERT_EQ(IsomerDatabaseFile, "other.dbf");
        EXPECT_EQ(Child<QLabel>(&d, "label_PM_USERME_FILE")->text(), "other.wme");
        ASSERT_EQ(ReactionSet, (1u << 1) | (1u << 3));
        // Three different entries lead to the same result: the button's click, the Escape key that
        // QDialog turns into reject(), and the close event that ends in reject() as well.
        switch (way) {
        case CancelButton:
            Child<QPushButton>(&d, "pbCancel")->click();
            break;
        case Escape:
            QTest::keyClick(&d, Qt::Key_Escape);
            break;
        case CloseButton:
            d.close();
            break;
        }
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_FALSE(MechanismDialogOpen);
        EXPECT_EQ(OptionsRecord->Reaction, 0);
        EXPECT_EQ(ReactionSet, 1u << 0);
        EXPECT_EQ(MassExcessFile, "user.wme");
        EXPECT_EQ(IsomerDatabaseFile, "isomer.dbf");
        // The main window hears nothing at all, even though the mechanism and both file names had
        // changed for a while.
        EXPECT_TRUE(window->calls.isEmpty());
    }
}

TEST_F(MechanismDialogTest, ReturnIsOkAndTheKeypadEnterKeyDoesNothing)
{
    TMechanismDlg d(nullptr);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // A widget on a hidden tab page cannot take the keyboard focus, so the page with this edit is
    // brought to the front first.
    Child<QTabWidget>(&d, "tabWidget")->setCurrentIndex(2);
    QLineEdit *electrons = Edit(&d, "edit_PM_GLOBAL_ZMQ_REACTION"); // never disabled
    electrons->setFocus();
    electrons->setText("2");
    // Qt has two key codes: Key_Enter for the keypad and Key_Return for the main key. The first
    // must leave the dialog open with nothing told to the main window, the second must act as OK
    // and write the typed 2.
    QTest::keyClick(electrons, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(window->calls.isEmpty());
    QTest::keyClick(electrons, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(OptionsRecord->ZmQ_AfterReaction, 2);
}

TEST_F(MechanismDialogTest, MakeDefaultMarksTheMechanismGroupOnlyWhenChecked)
{
    // The unchecked pass has to leave the flags at 0, the checked one sets bit 6 alone, which is
    // 64. The flags are cleared in each pass so that a pass sees only its own bits.
    for (bool checked : {false, true}) {
        OptionsChangedFlags[0] = 0;
        TMechanismDlg d(nullptr);
        Child<QCheckBox>(&d, "cbDefault")->setChecked(checked);
        Ok(d);
        EXPECT_EQ(OptionsChangedFlags[0], checked ? 1u << 6 : 0u);
    }
}

// ---------------------------------------------------------------------------
// Matter and charge-state tabs
// ---------------------------------------------------------------------------

TEST_F(MechanismDialogTest, ChargeStateAndStragglingModelsEnableTheirControls)
{
    TMechanismDlg d(nullptr);
    // Both tables are indexed by the combo box's row. Rows 1 and 4 use the Leon coefficients, rows
    // 3 and 4 the global settings, so row 4 enables both groups and rows 0, 2 and 5 neither.
    const bool leonFor[6] = {false, true, false, false, true, false};
    const bool globalFor[6] = {false, false, false, true, true, false};
    for (int model = 0; model < 6; ++model) {
        SCOPED_TRACE(model);
        // QComboBox sends no change signal when the row is already current, so for such a row the
        // checks below see the state the dialog set up on opening.
        Combo(&d, "cmb_OPT_CHARGE_CALCULATION")->setCurrentIndex(model);
        for (const char *e : {"edit_MECHANISM_LEOND", "edit_MECHANISM_LEONA", "edit_MECHANISM_LEONP"})
            EXPECT_EQ(Edit(&d, e)->isEnabled(), leonFor[model]) << e;
        for (const char *r : {"rB_PM_RB_EQUI", "rB_PM_RB_NOEQUI"})
            EXPECT_EQ(Child<QRadioButton>(&d, r)->isEnabled(), globalFor[model]) << r;
        for (const char *e : {"edit_PM_GLOBAL_UB_EDIT", "edit_PM_GLOBAL_MINZ_EDIT"})
            EXPECT_EQ(Edit(&d, e)->isEnabled(), globalFor[model]) << e;
        EXPECT_TRUE(Edit(&d, "edit_PM_GLOBAL_ZMQ_REACTION")->isEnabled());
    }
    for (int model = 0; model < 3; ++model) {
        Combo(&d, "cmb_OPT_STRAG_ENE_CALCULATION")->setCurrentIndex(model);
        EXPECT_EQ(Edit(&d, "edit_PRODUCTION_MF_SLOPE")->isEnabled(), model == 0) << model;
        EXPECT_EQ(Edit(&d, "edit_PRODUCTION_MF_FREE")->isEnabled(), model == 0) << model;
    }
    // Disabled coefficients are still written.
    Type(&d, "edit_PRODUCTION_MF_SLOPE", "0.25");
    Type(&d, "edit_PRODUCTION_MF_FREE", "1.5");
    // The loop above left the straggling model at row 2, so both edits are disabled at the moment
    // OK reads them.
    Ok(d);
    EXPECT_EQ(CoefStraggK1, 0.25);
    EXPECT_EQ(CoefStraggK2, 1.5);
}

TEST_F(MechanismDialogTest, OddStoredValuesAndTypedTextsAreWrittenAsTheyStand)
{
    // Shape 2 belongs to neither radio. OK stores 1 when the Moyal radio is checked and 0 here,
    // where none is, so the 2 does not survive.
    OptionsRecord->EnerStrag_shape = 2;
    OptionsRecord->ZmQ_AfterReaction = 3;
    TMechanismDlg d(nullptr);
    EXPECT_FALSE(Child<QRadioButton>(&d, "rB_MECH_ENESTRAG_RB_GAUSS")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(&d, "rB_MECH_ENESTRAG_RB_MOYAL")->isChecked());
    Type(&d, "edit_PM_GLOBAL_UB_EDIT", "3");
    // An emptied electron cell is accepted and stored as 0 in place of the 3, unlike an emptied
    // upper boundary, which OK refuses.
    Type(&d, "edit_PM_GLOBAL_ZMQ_REACTION", "");
    Ok(d);
    EXPECT_EQ(OptionsRecord->EnerStrag_shape, 0);
    EXPECT_EQ(OptionsRecord->UB_Global, 3);
    EXPECT_EQ(OptionsRecord->ZmQ_AfterReaction, 0);
}

// A straggling coefficient beyond 0..100 (the range the option file reads it
// with; the validator lets it stand while typed) and an emptied upper
// boundary (it would go in as 0 MeV/u) are named; nothing is written and the
// dialog stays open.
TEST_F(MechanismDialogTest, StragglingCoefficientBeyondItsRangeOrEmptiedUpperBoundaryIsNamedAndKeepsTheDialogOpen)
{
    struct Case
    {
        const char *edit, *text, *message;
    };
    const Case cases[] = {
        {"edit_PRODUCTION_MF_SLOPE", "150", "Straggling coefficient: \"150\""},
        {"edit_PRODUCTION_MF_FREE", "250", "Straggling coefficient: \"250\""},
        {"edit_PM_GLOBAL_UB_EDIT", "", "Upper boundary of \"mixed\" region: \"\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edit);
        CoefStraggK1 = 0.5;
        // A value other than 0, so that an emptied boundary wrongly stored as 0 would be noticed.
        OptionsRecord->UB_Global = 70;
        TMechanismDlg d(nullptr);
        // A good slope goes in first. In the first row the next line overwrites it with 150; in
        // the other two it stays and must not reach CoefStraggK1, although its own cell is
        // correct.
        Type(&d, "edit_PRODUCTION_MF_SLOPE", "0.3");
        Type(&d, c.edit, c.text);
        const BoxSeen box = Ok(d);
        EXPECT_TRUE(box.shown);
        EXPECT_EQ(box.title, "\"WAVO++\" -  Attention!");
        EXPECT_EQ(box.icon, QMessageBox::Information);
        // Only the beginning is compared: it names the cell and quotes the refused text, and the
        // box may say more after it.
        EXPECT_TRUE(box.text.startsWith(c.message)) << box.text.toStdString();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(CoefStraggK1, 0.5);
        EXPECT_EQ(OptionsRecord->UB_Global, 70);
        EXPECT_TRUE(window->calls.isEmpty());
        d.reject();
        window->calls.clear();
    }
}

// OK marks the project modified, so that the new options are not lost when
// the project is closed unsaved; a refused OK does not.
TEST_F(MechanismDialogTest, OkMarksTheProjectModifiedSoTheChangeIsNotLostUnsaved)
{
    // The fixture does not save ProjectModified, so this test keeps and restores it itself. This
    // local variable hides the fixture's saved array inside the test.
    const bool saved = ProjectModified;
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused);
        ProjectModified = false;
        TMechanismDlg d(nullptr);
        // An emptied upper boundary is used simply because it makes OK refuse.
        if (refused) Type(&d, "edit_PM_GLOBAL_UB_EDIT", "");
        const BoxSeen box = Ok(d);
        EXPECT_EQ(box.shown, refused);
        EXPECT_EQ(ProjectModified, !refused);
        if (refused) d.reject();
    }
    ProjectModified = saved;
}

TEST_F(MechanismDialogTest, ElectronsAfterTheReactionAreLimitedByTheBeam)
{
    // The beam is exchanged before the dialog is built, because the dialog takes the limit for
    // this cell from it. TearDown deletes the new projectile in place of the old one.
    delete Projectile;
    Projectile = new Cproj(1, 1, 1, 100, 1, 1); // a deuteron beam
    TMechanismDlg d(nullptr);
    const QValidator *v = Edit(&d, "edit_PM_GLOBAL_ZMQ_REACTION")->validator();
    ASSERT_NE(v, nullptr);
    QString text = "0";
    int pos = 0;
    // validate() takes its text by reference and may change it, so a variable is needed and not a
    // literal. For Z = 1 the value 0 passes and 1 does not.
    EXPECT_EQ(v->validate(text, pos), QValidator::Acceptable);
    text = "1";
    // Anything but Acceptable will do, because a validator may call a number that is too large
    // either Intermediate or Invalid.
    EXPECT_NE(v->validate(text, pos), QValidator::Acceptable);
}

TEST_F(MechanismDialogTest, EveryOptionLandsInItsField)
{
    TMechanismDlg d(nullptr);
    // Row 4 enables both the Leon cells and the global ones, so the edits typed into below are
    // active, apart from the charge energy.
    Combo(&d, "cmb_OPT_CHARGE_CALCULATION")->setCurrentIndex(4);
    Combo(&d, "cmb_OPT_LOSS_CALCULATION")->setCurrentIndex(1);
    Combo(&d, "cmb_OPT_STRAG_ENE_CALCULATION")->setCurrentIndex(2);
    Combo(&d, "cmb_OPT_STRAG_ANG_CALCULATION")->setCurrentIndex(3);
    Combo(&d, "cmb_PM_LIST_EQTHICK")->setCurrentIndex(1);
    Child<QCheckBox>(&d, "cB_PM_CSO_CHECKBOX")->setChecked(false);
    Child<QCheckBox>(&d, "cB_PROD_ION_MASS")->setChecked(false);
    Child<QRadioButton>(&d, "rB_PROD_RB_STRAG_ENE_TABLE")->setChecked(true);
    Child<QRadioButton>(&d, "rB_MECH_ENESTRAG_RB_MOYAL")->setChecked(true);
    // click() is used here because it also emits clicked(), which setChecked() does not. The
    // energy cell is disabled afterwards, yet the 12.5 typed into it is still stored.
    Child<QRadioButton>(&d, "rB_MC_CHARGE_RB_YES")->click();
    Child<QRadioButton>(&d, "rB_PM_RB_EQUI")->setChecked(true);
    EXPECT_FALSE(Edit(&d, "edit_MC_EDIT_ENERGY_CHARGE")->isEnabled());
    Type(&d, "edit_MC_EDIT_ENERGY_CHARGE", "12.5");
    Type(&d, "edit_PM_GLOBAL_MINZ_EDIT", "29");
    Type(&d, "edit_PM_GLOBAL_ZMQ_REACTION", "2");
    // Both Leon values have to lie inside the accepted range; otherwise OK would refuse and none
    // of the fields checked below would be written.
    Type(&d, "edit_MECHANISM_LEONA", "1.25");
    Type(&d, "edit_MECHANISM_LEONP", "0.447");
    Ok(d);
    const OptionsRecordType &o = *OptionsRecord;
    EXPECT_EQ(o.ChargeState, 4);
    EXPECT_EQ(o.EnergyLoss, 1);
    EXPECT_EQ(o.EnergyStraggling, 2);
    EXPECT_EQ(o.AngularStraggling, 3);
    EXPECT_EQ(o.equil_thickness, 1);
    EXPECT_EQ(o.ChargeStateOptimimzation, 0);
    EXPECT_EQ(o.ionization_energy, 0);
    EXPECT_EQ(o.EnerStrag_method, 0);
    EXPECT_EQ(o.EnerStrag_shape, 1);
    EXPECT_EQ(o.UseChargeForEnergy, 1);
    EXPECT_EQ(o.EquilibriumMode, 0);
    EXPECT_EQ(o.EnergyValueForChargeAuto, 12.5);
    EXPECT_EQ(o.MinZ_Global, 29);
    EXPECT_EQ(o.ZmQ_AfterReaction, 2);
    EXPECT_EQ(G_LeonA, 1.25);
    EXPECT_EQ(G_LeonP, 0.447);
}

// ---------------------------------------------------------------------------
// Mass tables and isomer data base
// ---------------------------------------------------------------------------

TEST_F(MechanismDialogTest, MassTablesAreRebuiltOnlyForAnotherUserFile)
{
    // The same file again and only a new formula: the same set, through the
    // pending method.
    MessageRecorder gui; // the nuclide data base is not opened here
    QFile(DataFolder + "/user.wme").open(QIODevice::WriteOnly);
    // The address is kept so that the check after OK can tell a set that was changed in place from
    // one that was built anew.
    MassTableSet *before = MassTables;
    {
        TMechanismDlg d(nullptr);
        auto answer = AnswerFileDialog(DataFolder + "/user.wme");
        Child<QPushButton>(&d, "pB_PM_USERME_BUTTON")->click();
        Combo(&d, "cmb_OPT_MASS_FORMULA")->setCurrentIndex(1);
        Ok(d);
    }
    EXPECT_EQ(MassTables, before);
    EXPECT_EQ(MassTables->variant, 1);
    EXPECT_EQ(MassTables->CurrentCode(), 1);
    EXPECT_FALSE(QFile::exists(IniFilePath)); // no file name changed

    // Another user file with one mass excess (48Ca, AME2016: -44.2237 MeV).
    {
        // The inner block closes the file, so its contents are on disk before the dialog reads it.
        QFile file(DataFolder + "/mine.wme");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        // The row names the nucleus as 20028, that is Z = 20 and N = 28. It is looked up again
        // below as Value(48, 20), with the mass number A = 20 + 28 first.
        file.write("! one nucleus\n20028 -4.422370e+01 1.000000e-03\n");
    }
    {
        TMechanismDlg d(nullptr);
        auto answer = AnswerFileDialog(DataFolder + "/mine.wme");
        Child<QPushButton>(&d, "pB_PM_USERME_BUTTON")->click();
        Combo(&d, "cmb_OPT_MASS_DATABASE")->setCurrentIndex(1);
        Ok(d);
    }
    ASSERT_NE(MassTables, nullptr);
    EXPECT_EQ(MassTables->baseTable, 1);
    EXPECT_TRUE(MassTables->userMassFilePath.endsWith("wavocfg/mine.wme"));
    EXPECT_NEAR(MassTables->effectiveTable.Value(48, 20), -44.2237, 1e-4);
    // Read back from the file on disk: the ini file keeps the name relative to DataFolder, while
    // the set itself holds a path that ends in wavocfg/mine.wme.
    EXPECT_EQ(QSettings(IniFilePath, QSettings::IniFormat).value("Mechanism/MassExcessFile").toString(), "mine.wme");
}

// OK without any mass-table set does not crash on the missing set: it
// builds one with the method of the tab.
TEST_F(MechanismDialogTest, OkWithoutAMassTableSetBuildsOne)
{
    MessageRecorder gui;
    QFile(DataFolder + "/user.wme").open(QIODevice::WriteOnly);
    delete MassTables;
    // delete leaves the old address in the pointer. It must be null, both for the dialog to see
    // that there is no set and for TearDown not to delete the same object twice if none is built.
    MassTables = nullptr;
    {
        TMechanismDlg d(nullptr);
        Combo(&d, "cmb_OPT_MASS_FORMULA")->setCurrentIndex(1);
        Ok(d);
    }
    ASSERT_NE(MassTables, nullptr);
    EXPECT_EQ(MassTables->formulaFlag, 0);
    EXPECT_EQ(MassTables->baseTable, 0);
    EXPECT_EQ(MassTables->variant, 1);
}

// A dBase III table with fieldCount one-character fields and no record.
void WriteDBase(const QString &path, int fieldCount)
{
    // Starts from 32 zero bytes, so whatever is not set below stays 0, including the record count
    // that makes the table empty.
    QByteArray bytes(32, '\0');
    bytes[0] = 3;
    bytes[1] = 124;
    bytes[2] = 12;
    bytes[3] = 14;
    // The header is the 32 bytes above, 32 for each field and one end mark. A record is one flag
    // byte plus one character per field. With 20 fields that is 32 + 640 + 1 = 673 and 21.
    const int header = 32 + 32 * fieldCount + 1, record = 1 + fieldCount;
    // The header length is stored low byte first: 673 = 2 * 256 + 161, so byte 8 holds 161 and
    // byte 9 holds 2. The record length gets one byte, enough for up to 254 fields.
    bytes[8] = char(header & 0xff);
    bytes[9] = char(header >> 8);
    bytes[10] = char(record);
    for (int i = 0; i < fieldCount; ++i) {
        QByteArray field(32, '\0');
        const QByteArray name = QString("F%1").arg(i).toLatin1();
        // Replaces as many bytes as the name has, so the descriptor keeps its 32 bytes and the
        // rest of the name stays filled with zeros.
        field.replace(0, name.size(), name);
        field[11] = 'C';
        field[16] = 1;
        bytes += field;
    }
    bytes += char(0x0D);
    QFile file(path);
    // A failed ASSERT leaves only this function, not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST_F(MechanismDialogTest, WrongIsomerDataBaseIsReportedAndItsNameKept)
{
    // The table can be read as dBase but has 20 fields, which is not the structure the isomer data
    // base needs.
    WriteDBase(DataFolder + "/twenty.dbf", 20);
    MessageRecorder gui;
    TMechanismDlg d(nullptr);
    auto answer = AnswerFileDialog(DataFolder + "/twenty.dbf");
    Child<QPushButton>(&d, "pB_PROD_ISOMER_BROWSE")->click();
    Ok(d);
    // A wrong data base is reported but does not make OK fail: the dialog closes, and the chosen
    // name is kept in memory and in the ini file.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The box is titled with the chosen file's name.
    EXPECT_EQ(gui.titled, QStringList({"twenty|Wrong database structure!"}));
    EXPECT_EQ(IsomerDatabaseFile, "twenty.dbf");
    EXPECT_EQ(QSettings(IniFilePath, QSettings::IniFormat).value("Mechanism/IsomerDatabaseFile").toString(),
              "twenty.dbf");
}

// The preferences are written when the mass file changed, before the
// ionization-energy switch is taken, and again when the isomer file changed:
// the switch reaches the ini file only with that later writing.
TEST_F(MechanismDialogTest, TheIonizationSwitchReachesTheIniFileWithTheNextWriting)
{
    MessageRecorder gui;
    // The test depends on the switch starting at 1; otherwise the old and the new value could not
    // be told apart in the ini file.
    ASSERT_EQ(OptionsRecord->ionization_energy, 1);
    {
        QFile file(DataFolder + "/mine.wme");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write("! one nucleus\n20028 -4.422370e+01 1.000000e-03\n");
    }
    // Makes a new QSettings for every reading, so no object opened before the dialog wrote the
    // file is used for the checks.
    const auto ini = [&](const char *key) { return QSettings(IniFilePath, QSettings::IniFormat).value(key); };
    {
        TMechanismDlg d(nullptr);
        auto answer = AnswerFileDialog(DataFolder + "/mine.wme");
        Child<QPushButton>(&d, "pB_PM_USERME_BUTTON")->click();
        Child<QCheckBox>(&d, "cB_PROD_ION_MASS")->setChecked(false);
        Ok(d);
    }
    EXPECT_EQ(OptionsRecord->ionization_energy, 0);
    EXPECT_EQ(ini("Mechanism/MassExcessFile").toString(), "mine.wme");
    // The record already holds 0 but the file still holds 1, because the preferences were written
    // for the new mass file before the switch was read from the dialog.
    EXPECT_EQ(ini("Mechanism/ionization_energy").toInt(), 1);

    // The second dialog changes only the isomer file. That causes another writing, and this one
    // carries the 0 already in the options record.
    WriteDBase(DataFolder + "/twenty.dbf", 20);
    {
        TMechanismDlg d(nullptr);
        auto answer = AnswerFileDialog(DataFolder + "/twenty.dbf");
        Child<QPushButton>(&d, "pB_PROD_ISOMER_BROWSE")->click();
        Ok(d);
    }
    EXPECT_EQ(ini("Mechanism/IsomerDatabaseFile").toString(), "twenty.dbf");
    EXPECT_EQ(ini("Mechanism/ionization_energy").toInt(), 0);
}

// ---------------------------------------------------------------------------
// Charge-state suppression values
// ---------------------------------------------------------------------------

class SuppressionDialogTest : public ::testing::Test
{
protected:
    // These four values are plain globals, so no beam, blocks or options are set up. Each gets a
    // different number between 0 and 1, so that a mix-up between cells would show.
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i) saved[i] = *values[i];
        FragmentIndivid = 0.001;
        FragmentTotal = 1e-5;
        BeamIndivid = 1e-12;
        BeamTotal = 1e-15;
        OptionsChangedFlags[0] = 0;
    }
    void TearDown() override
    {
        for (int i = 0; i < 4; ++i) *values[i] = saved[i];
        OptionsChangedFlags[0] = 0;
    }
    static QLineEdit *Cell(QWidget *d, const char *name) { return d->findChild<QLineEdit *>(name); }
    // The pointers let SetUp and TearDown save and restore in one loop; values[i] and saved[i]
    // belong together.
    double *values[4] = {&FragmentIndivid, &FragmentTotal, &BeamIndivid, &BeamTotal};
    double saved[4] = {};
};

TEST_F(SuppressionDialogTest, CellsShowTheValuesInExponentForm)
{
    TChargeStatesSuppressionDlg d(nullptr);
    EXPECT_EQ(Cell(&d, "edit_CHARGE_SUP_IF")->text(), "1.000e-03");
    EXPECT_EQ(Cell(&d, "edit_CHARGE_SUP_TF")->text(), "1.000e-05");
    EXPECT_EQ(Cell(&d, "edit_CHARGE_SUP_IB")->text(), "1.000e-12");
    EXPECT_EQ(Cell(&d, "edit_CHARGE_SUP_TB")->text(), "1.000e-15");
    for (const char *name : {"edit_CHARGE_SUP_IF", "edit_CHARGE_SUP_TF", "edit_CHARGE_SUP_IB", "edit_CHARGE_SUP_TB"}) {
        const auto *v = qobject_cast<const QDoubleValidator *>(Cell(&d, name)->validator());
        ASSERT_NE(v, nullptr) << name;
        EXPECT_EQ(v->bottom(), 0) << name;
        // The validator lets up to 10 be typed, wider than the range between 0 and 1 that OK
        // demands. A value such as 1.5 can therefore stand in a cell and has to be refused by OK.
        EXPECT_EQ(v->top(), 10) << name;
        EXPECT_EQ(v->decimals(), 4) << name;
    }
}

// The cells show and OK reads numbers with a decimal point whatever the
// desktop's language: under a comma locale the shown value must still pass
// the validator, or the user could not type a limit at all.
TEST_F(SuppressionDialogTest, ACommaLocaleDesktopStillTakesTheShownNumbers)
{
    const QLocale saved;
    // The locale is changed before the dialog is built, because a validator takes the default
    // locale when it is constructed. The dialog is gone again before the old locale returns.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        TChargeStatesSuppressionDlg d(nullptr);
        QLineEdit *cell = Cell(&d, "edit_CHARGE_SUP_IF");
        for (const char *typed : {"0.5", "2.5e-04", "5.000e-03"}) {
            QString text = typed;
            int pos = 0;
            EXPECT_EQ(cell->validator()->validate(text, pos), QValidator::Acceptable) << typed;
        }
    }
    QLocale::setDefault(saved);
}

TEST_F(SuppressionDialogTest, ValuesOutsideZeroToOneAreRefusedAndNothingIsWritten)
{
    struct Case
    {
        const char *cell, *text;
    };
    // Both limits are outside the range themselves: 0 and 1 are refused just like 1.5 and an empty
    // cell. Every cell has at least one row.
    const Case cases[] = {{"edit_CHARGE_SUP_IF", "0"}, {"edit_CHARGE_SUP_TF", "1"}, {"edit_CHARGE_SUP_IB", ""},
                          {"edit_CHARGE_SUP_TB", "1.5"}, {"edit_CHARGE_SUP_TB", "0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " " + c.text);
        TChargeStatesSuppressionDlg d(nullptr);
        // The other cells hold good new values; a refusal writes none of them.
        for (const char *name : {"edit_CHARGE_SUP_IF", "edit_CHARGE_SUP_TF", "edit_CHARGE_SUP_IB"})
            Cell(&d, name)->setText("0.5");
        // Set after the good values, so it replaces the 0.5 if the cell is one of those three. The
        // fourth cell is left out of that loop and otherwise keeps the value it shows.
        Cell(&d, c.cell)->setText(c.text);
        // Checked on purpose: a refused OK must not mark the values as new defaults either.
        d.findChild<QCheckBox *>("cbDefault")->setChecked(true);
        BoxSeen seen;
        {
            auto answer = AnswerMessageBox(QMessageBox::Ok, &seen);
            d.CmOk();
        }
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, "Check cells!");
        EXPECT_EQ(seen.text, "Value range:  0 < x < 1");
        EXPECT_EQ(d.result(), QDialog::Rejected);
        // The rows with the last cell show that OK checks all four cells before it writes the
        // first; otherwise the 0.5 would already be here.
        EXPECT_EQ(FragmentIndivid, 0.001);
        EXPECT_EQ(FragmentTotal, 1e-5);
        EXPECT_EQ(BeamIndivid, 1e-12);
        EXPECT_EQ(BeamTotal, 1e-15);
        EXPECT_EQ(OptionsChangedFlags[0], 0u);
    }
}

TEST_F(SuppressionDialogTest, OkWritesAllFourAndCancelNone)
{
    for (bool makeDefault : {false, true}) {
        OptionsChangedFlags[0] = 0;
        TChargeStatesSuppressionDlg d(nullptr);
        Cell(&d, "edit_CHARGE_SUP_IF")->setText("0.01");
        Cell(&d, "edit_CHARGE_SUP_TF")->setText("2e-4");
        Cell(&d, "edit_CHARGE_SUP_IB")->setText("3e-9");
        Cell(&d, "edit_CHARGE_SUP_TB")->setText("4e-10");
        d.findChild<QCheckBox *>("cbDefault")->setChecked(makeDefault);
        // Clicks the real button instead of calling CmOk, so its connection is tested too.
        d.findChild<QPushButton *>("pbOk")->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(FragmentIndivid, 0.01);
        EXPECT_EQ(FragmentTotal, 2e-4);
        EXPECT_EQ(BeamIndivid, 3e-9);
        EXPECT_EQ(BeamTotal, 4e-10);
        // With the box checked bit 19 alone is set; without it the four values are still written
        // but no flag is raised.
        EXPECT_EQ(OptionsChangedFlags[0], makeDefault ? 1u << 19 : 0u);
    }
    TChargeStatesSuppressionDlg d(nullptr);
    Cell(&d, "edit_CHARGE_SUP_IF")->setText("0.2");
    d.findChild<QPushButton *>("pbCancel")->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // The loop left 0.01 in this global, so that value and not the typed 0.2 must remain after
    // Cancel.
    EXPECT_EQ(FragmentIndivid, 0.01);
}

} // namespace
