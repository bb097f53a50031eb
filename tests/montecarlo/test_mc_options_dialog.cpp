// The Monte-Carlo options dialog, headless: every control against its field
// of the options record, the three changes that opening makes, the limits of
// the two sigma cells, the coupling of the reaction angle and momentum for
// the break-up mechanisms, the boxes each isotope source locks, and "Make
// default".
#include "montecarlo/tmcoption_dlg.h"

#include "core/state/options_record.h"
#include "files/option_file.h"
#include "optics/block_dipole.h"

#include "support/chain_fixture.h"
#include "support/url_recorder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Saves both words of OptionsChangedFlags, clears them for the test and puts them back afterwards,
// so a "Make default" tick in one test cannot leak into another. Each test also gets a chain that
// holds a dipole with CalcMatrix(false) already run, which the tests of the order radios depend
// on.
class OptionsDialogTest : public FactoryChainTest
{
protected:
    uint32_t savedFlags[2] = {};
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        savedFlags[0] = OptionsChangedFlags[0];
        savedFlags[1] = OptionsChangedFlags[1];
        // Starting from zero lets a test compare the whole word with 0 or with a single bit,
        // without masking.
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
        // A second-order dipole: the chain's highest order is 2.
        static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D1", nullptr))->CalcMatrix(false);
    }
    void TearDown() override
    {
        OptionsChangedFlags[0] = savedFlags[0];
        OptionsChangedFlags[1] = savedFlags[1];
        FactoryChainTest::TearDown();
    }
};

// Looks a child up by widget type and object name together. A miss records a failure with the name
// but still returns null, and callers dereference the result at once, so the names in the tables
// must match the dialog's object names exactly.
template <class T> T *Find(QWidget &w, const char *name)
{
    T *found = w.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Pairs a check box with a pointer to its member of the record, so that one loop can set, read and
// compare all the fields.
struct BoxField
{
    const char *box;
    int32_t OptionsRecordType::*field;
    bool inverted; // checked means 0
};

// One choice of a radio group. Several rows share a field, and each names the value that its radio
// stands for.
struct RadioField
{
    const char *radio;
    int32_t OptionsRecordType::*field;
    int value;
    int other; // a value the dialog opens on
};

// Each box set both ways, OK, and its field read back; every other field
// keeps its value.
TEST_F(OptionsDialogTest, EveryBoxWritesItsField)
{
    const BoxField boxes[] = {
        {"cB_MCO_ANG", &OptionsRecordType::strag_ang, false},
        {"cB_MCO_ENE", &OptionsRecordType::strag_ene, false},
        {"cB_MCO_RESOLUTION", &OptionsRecordType::MCresolution, false},
        {"cB_MCO_SPATIAL_RESOLUTION", &OptionsRecordType::XYresolution, false},
        {"cB_MCO_DEFECT", &OptionsRecordType::defect, false},
        {"cB_MCOPT_CHARGE", &OptionsRecordType::charge, false},
        {"cB_MCO_REACTION", &OptionsRecordType::loss_reaction, false},
        {"cB_MC_OPT_ENVELOPE_SHOW", &OptionsRecordType::Envelope_show, false},
        {"cB_MC_OPTIONS_BOUND", &OptionsRecordType::Use_bore, false},
        {"cB_MCO_REACTION_ANG", &OptionsRecordType::reaction_ang, false},
        {"cB_MCO_REACTION_MOM", &OptionsRecordType::reaction_mom, false},
        {"cB_MC_OPTIONS_ANG_ACCEPT", &OptionsRecordType::ang_acceptance, false},
        {"cB_MCOPT_CYCLING_READING", &OptionsRecordType::outside_cikl, false},
        {"cB_MCOPT_OUTSIDE_SIGMA", &OptionsRecordType::outside_sigma, false},
        {"cB_MC_OPTION_CS", &OptionsRecordType::CS_use, true},
    };
    for (const BoxField &b : boxes) {
        for (const bool check : {true, false}) {
            SCOPED_TRACE(std::string(b.box) + (check ? " on" : " off"));
            // For a plain box the field equals the tick. For CS_use, the one inverted row, ticked
            // gives true != true, so 0, and unticked gives 1.
            const int32_t expected = check != b.inverted;
            // The record starts on the opposite value, so the dialog has to open on the opposite
            // state and OK has to change the field. A dialog that wrote nothing would fail here.
            OptionsRecord->*b.field = !expected;
            // The snapshot is taken after the tested field is set but before the dialog exists, so
            // a change made to another field by opening is caught as well as one made by OK.
            std::vector<int32_t> before;
            for (const BoxField &other : boxes) before.push_back(OptionsRecord->*other.field);
            TMCoptionDlg dialog(nullptr, false, 1);
            EXPECT_EQ(Find<QCheckBox>(dialog, b.box)->isChecked(), !check);
            // setChecked is needed instead of click(): under source 1 the reaction and charge
            // boxes are disabled, and click() does nothing on a disabled button.
            Find<QCheckBox>(dialog, b.box)->setChecked(check);
            dialog.CmOk();
            EXPECT_EQ(OptionsRecord->*b.field, expected);
            for (size_t k = 0; k < before.size(); ++k) {
                if (boxes[k].field == b.field) continue;
                EXPECT_EQ(OptionsRecord->*boxes[k].field, before[k]) << boxes[k].box;
            }
        }
    }
}

TEST_F(OptionsDialogTest, EveryRadioWritesItsValue)
{
    const RadioField radios[] = {
        {"rB_MO_O1", &OptionsRecordType::HighOrder, 1, 2},
        {"rB_MO_O2", &OptionsRecordType::HighOrder, 2, 1},
        {"rB_MCOPT_ANG_SIGN", &OptionsRecordType::MC_RadialSign, 0, 2},
        {"rB_MCOPT_ANG_ABSOLUTE", &OptionsRecordType::MC_RadialSign, 1, 0},
        {"rB_MCOPT_ANG_ABSOLUTE_ALL", &OptionsRecordType::MC_RadialSign, 2, 1},
        {"rB_MC_OPT_ORIENTATION_ABS", &OptionsRecordType::XY_orientation, 0, 1},
        {"rB_MC_OPT_ORIENTATION_LOC", &OptionsRecordType::XY_orientation, 1, 0},
        {"rB_MC_DP_VEZI", &OptionsRecordType::dp_selection, 0, 1},
        {"rB_MC_DP_TRANS", &OptionsRecordType::dp_selection, 1, 0},
    };
    // HighOrder appears only with 1 and 2, because opening caps it at the chain's highest order,
    // which is 2 here.
    for (const RadioField &r : radios) {
        SCOPED_TRACE(r.radio);
        // Opening on another value shows the radio unchecked; choosing it
        // writes its value.
        OptionsRecord->*r.field = r.other;
        {
            // The inner scope destroys this dialog before the second one opens, so the second can
            // show the choice only by reading it from the record.
            TMCoptionDlg dialog(nullptr, false, 0);
            EXPECT_FALSE(Find<QRadioButton>(dialog, r.radio)->isChecked());
            Find<QRadioButton>(dialog, r.radio)->click();
            dialog.CmOk();
        }
        EXPECT_EQ(OptionsRecord->*r.field, r.value);
        TMCoptionDlg again(nullptr, false, 0);
        EXPECT_TRUE(Find<QRadioButton>(again, r.radio)->isChecked());
    }
}

// Both changes are made to the record while the dialog opens, not on OK. The dialog is therefore
// closed with Cancel, and the record is still expected to hold the new values.
TEST_F(OptionsDialogTest, OpeningCapsTheOrderAndClearsLateralStraggling)
{
    OptionsRecord->HighOrder = 5;
    OptionsRecord->strag_lat = 1;
    {
        TMCoptionDlg dialog(nullptr, false, 0);
        EXPECT_EQ(Find<QLabel>(dialog, "label_MO_HIGHEST")->text(), "2");
        // Only orders up to the chain's highest can be chosen: radios 1 and 2 are enabled, 3 to 5
        // are not. The stored order 5 falls back to radio 2.
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(Find<QRadioButton>(dialog, ("rB_MO_O" + std::to_string(k)).c_str())->isEnabled(), k <= 2) << k;
        EXPECT_TRUE(Find<QRadioButton>(dialog, "rB_MO_O2")->isChecked());
        EXPECT_FALSE(Find<QCheckBox>(dialog, "cB_MCO_LAT")->isChecked());
        EXPECT_FALSE(Find<QCheckBox>(dialog, "cB_MCO_LAT")->isEnabled());
        dialog.CmCancel();
    }
    EXPECT_EQ(OptionsRecord->HighOrder, 2);
    EXPECT_EQ(OptionsRecord->strag_lat, 0);
}

TEST_F(OptionsDialogTest, SigmasAreLimitedAndShownAgain)
{
    struct
    {
        const char *x, *y;
        double storedX, storedY;
        const char *shownX, *shownY;
    } cases[] = {
        {"0.7", "0", 0.5, 0.001, "0.5", "0.001"},
        {"", "-", 0.001, 0.001, "0.001", "0.001"},
        {"0.25", "0.0005", 0.25, 0.001, "0.25", "0.001"},
        // An infinite sigma is above the upper limit; "nan" is no number.
        {"inf", "nan", 0.5, 0.001, "0.5", "0.001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        {
            TMCoptionDlg dialog(nullptr, false, 0);
            Find<QLineEdit>(dialog, "edit_MC_OPT_XSIGMA")->setText(c.x);
            Find<QLineEdit>(dialog, "edit_MC_OPT_YSIGMA")->setText(c.y);
            dialog.CmOk();
        }
        // The comparison is exact, so a limit has to be stored as the very double that the literal
        // gives, with no rounding on the way.
        EXPECT_EQ(OptionsRecord->AZQ_Xsigma, c.storedX);
        EXPECT_EQ(OptionsRecord->AZQ_Ysigma, c.storedY);
        // A fresh dialog shows what was stored, not what was typed: after "0.7" the cell reads
        // "0.5".
        TMCoptionDlg again(nullptr, false, 0);
        EXPECT_EQ(Find<QLineEdit>(again, "edit_MC_OPT_XSIGMA")->text(), c.shownX);
        EXPECT_EQ(Find<QLineEdit>(again, "edit_MC_OPT_YSIGMA")->text(), c.shownY);
    }
}

TEST_F(OptionsDialogTest, BreakUpMechanismsTieTheMomentumToTheAngle)
{
    // The loop runs past both ends of the range, so 1 and 8 are checked as the nearest values
    // outside 2 to 7.
    for (int mechanism = 0; mechanism < 12; ++mechanism)
        EXPECT_EQ(IsTwoBodyMechanism(mechanism), mechanism >= 2 && mechanism <= 7) << mechanism;
    // The pair disagrees on purpose: with the tie on, momentum has to follow the angle down to 0,
    // which shows that the angle leads.
    OptionsRecord->reaction_ang = 0;
    OptionsRecord->reaction_mom = 1;
    {
        TMCoptionDlg dialog(nullptr, true, 0);
        // Opening already ties them, and it stays after Cancel.
        EXPECT_FALSE(Find<QCheckBox>(dialog, "cB_MCO_REACTION_MOM")->isChecked());
        EXPECT_FALSE(Find<QCheckBox>(dialog, "cB_MCO_REACTION_MOM")->isEnabled());
        // The momentum box is disabled, yet it follows the angle box when that is clicked.
        Find<QCheckBox>(dialog, "cB_MCO_REACTION_ANG")->click();
        EXPECT_TRUE(Find<QCheckBox>(dialog, "cB_MCO_REACTION_MOM")->isChecked());
        EXPECT_EQ(OptionsRecord->reaction_ang, 0); // only OK writes
        dialog.CmCancel();
    }
    // The momentum was set to 0 in the record when the dialog opened, so Cancel does not bring the
    // 1 back, whereas the click on the angle was dropped.
    EXPECT_EQ(OptionsRecord->reaction_mom, 0);
    {
        TMCoptionDlg dialog(nullptr, true, 0);
        Find<QCheckBox>(dialog, "cB_MCO_REACTION_ANG")->click();
        dialog.CmOk();
    }
    EXPECT_EQ(OptionsRecord->reaction_ang, 1);
    EXPECT_EQ(OptionsRecord->reaction_mom, 1);

    // The same disagreeing pair without the tie. Clicking the angle on and off again passes
    // through both directions, and the momentum must keep its 1 in each.
    OptionsRecord->reaction_ang = 0;
    OptionsRecord->reaction_mom = 1;
    TMCoptionDlg other(nullptr, false, 0);
    EXPECT_TRUE(Find<QCheckBox>(other, "cB_MCO_REACTION_MOM")->isEnabled());
    Find<QCheckBox>(other, "cB_MCO_REACTION_ANG")->click();
    Find<QCheckBox>(other, "cB_MCO_REACTION_ANG")->click();
    EXPECT_TRUE(Find<QCheckBox>(other, "cB_MCO_REACTION_MOM")->isChecked());
    other.CmOk();
    EXPECT_EQ(OptionsRecord->reaction_ang, 0);
    EXPECT_EQ(OptionsRecord->reaction_mom, 1);
}

TEST_F(OptionsDialogTest, TheIsotopeSourceLocksBoxes)
{
    {
        TMCoptionDlg dialog(nullptr, false, 0);
        EXPECT_FALSE(Find<QCheckBox>(dialog, "cB_MC_OPTION_CS")->isEnabled());
        EXPECT_TRUE(Find<QCheckBox>(dialog, "cB_MCO_REACTION")->isEnabled());
        EXPECT_TRUE(Find<QCheckBox>(dialog, "cB_MCOPT_CHARGE")->isEnabled());
    }
    for (int isoMode = 1; isoMode <= 3; ++isoMode) {
        SCOPED_TRACE(isoMode);
        // The two fields get opposite values that swap with the mode: 1 and 0 for modes 1 and 3, 0
        // and 1 for mode 2. Each locked box is thus tried both ticked and unticked.
        OptionsRecord->loss_reaction = isoMode % 2;
        OptionsRecord->charge = 1 - isoMode % 2;
        TMCoptionDlg dialog(nullptr, false, isoMode);
        EXPECT_TRUE(Find<QCheckBox>(dialog, "cB_MC_OPTION_CS")->isEnabled());
        EXPECT_FALSE(Find<QCheckBox>(dialog, "cB_MCO_REACTION")->isEnabled());
        EXPECT_FALSE(Find<QCheckBox>(dialog, "cB_MCOPT_CHARGE")->isEnabled());
        // 7 is a value no box can give. It is written after opening, so finding 0 or 1 after OK
        // shows that a locked box is still written, from the state it took when the dialog opened.
        OptionsRecord->loss_reaction = 7;
        OptionsRecord->charge = 7;
        dialog.CmOk();
        EXPECT_EQ(OptionsRecord->loss_reaction, isoMode % 2);
        EXPECT_EQ(OptionsRecord->charge, 1 - isoMode % 2);
    }
}

// The flag needs both the tick and OK. The tick is not remembered either: the dialog opened after
// the cancelled one shows the box empty again.
TEST_F(OptionsDialogTest, MakeDefaultMarksTheGroupOnlyWhenTicked)
{
    {
        TMCoptionDlg dialog(nullptr, false, 0);
        EXPECT_FALSE(Find<QCheckBox>(dialog, "cbDefault")->isChecked());
        dialog.CmOk();
    }
    EXPECT_EQ(OptionsChangedFlags[0], 0u);
    {
        TMCoptionDlg dialog(nullptr, false, 0);
        Find<QCheckBox>(dialog, "cbDefault")->setChecked(true);
        dialog.CmCancel();
    }
    EXPECT_EQ(OptionsChangedFlags[0], 0u);
    {
        TMCoptionDlg dialog(nullptr, false, 0);
        EXPECT_FALSE(Find<QCheckBox>(dialog, "cbDefault")->isChecked());
        Find<QCheckBox>(dialog, "cbDefault")->setChecked(true);
        dialog.CmOk();
    }
    // Comparing whole words also shows that no other group was marked.
    EXPECT_EQ(OptionsChangedFlags[0], 1u << 28);
    EXPECT_EQ(OptionsChangedFlags[1], 0u);
}

TEST_F(OptionsDialogTest, HelpOpensTheBoundsPage)
{
    // The recorder has to exist before the click, since its list is what the test reads.
    UrlRecorder urls;
    TMCoptionDlg dialog(nullptr, false, 0);
    Find<QAbstractButton>(dialog, "pbHelp")->click();
    // ASSERT ends the test here if nothing was opened, because front() on an empty list is
    // undefined.
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened.front().endsWith("#mc_bounds")) << urls.opened.front().toStdString();
}

} // namespace
