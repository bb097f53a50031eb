// The scheme options dialog: what OK writes into the scheme settings, what
// Cancel leaves, the background choice and the colour button.
#include "scheme_fixture.h"
#include "support/box_answerer.h"

#include "views/tscheme_opt_dlg.h"
#include "widgets/chart_colours.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <vector>

namespace {

// The lookup matches both the widget class and the object name, so the names the tests use are
// tied to the dialog. A renamed child, or one of another class, comes back null, and the failure
// prints the name that was asked for.
template <class T> T *Child(QWidget &dialog, const char *name)
{
    T *child = dialog.findChild<T *>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

class SchemeOptions : public SchemeFixture
{
protected:
    void SetUp() override
    {
        SchemeFixture::SetUp();
        savedFlags = OptionsChangedFlags[0];
        // Cleared after the old value is kept, so that a bit a test finds here was set by its own
        // dialog. TearDown puts the old value back before the base fixture is taken down, the
        // reverse of the order here.
        OptionsChangedFlags[0] = 0;
    }
    void TearDown() override
    {
        OptionsChangedFlags[0] = savedFlags;
        SchemeFixture::TearDown();
    }
    static std::vector<uint32_t> Colours()
    {
        // Returns a copy of the values, so a list taken before a dialog is opened can be compared
        // with one taken after it.
        std::vector<uint32_t> c;
        for (int i = 0; i < TSchemeOptDlg::ColourCount; ++i) c.push_back(TSchemeOptDlg::SchemeColour(i));
        return c;
    }
    // A distinct colour per block: red i, green 2i, blue 3i + 1.
    static QColor Distinct(int i) { return QColor(i, 2 * i, 3 * i + 1); }
    // SetBlockColour takes no index: the colour goes to the block chosen in the combo box, so the
    // index must be set first on each turn. The changes stay in the dialog until OK.
    static void Recolour(TSchemeOptDlg &dialog)
    {
        for (int i = 0; i < TSchemeOptDlg::ColourCount; ++i) {
            Child<QComboBox>(dialog, "cmb_SCHEME_OPT_BLOCK")->setCurrentIndex(i);
            dialog.SetBlockColour(Distinct(i));
        }
    }

private:
    uint32_t savedFlags = 0;
};

TEST_F(SchemeOptions, OkWritesEverythingAndAsksForAReload)
{
    TSchemeOptDlg dialog(nullptr);
    Recolour(dialog);
    Child<QLineEdit>(dialog, "edit_SCHEME_OPT_ANGLE")->setText("12.5");
    Child<QLineEdit>(dialog, "edit_SCHEME_OPT_WIDTH")->setText("7");
    Child<QLineEdit>(dialog, "edit_SCHEME_OPT_HEIGHT")->setText("3");
    Child<QLineEdit>(dialog, "edit_SCHEME_OPT_MARGIN")->setText("15");
    Child<QRadioButton>(dialog, "rB_SCHEME_OPT_BLACK")->setChecked(true);
    // A spy counts from its construction on, so it has to stand before the click.
    QSignalSpy reload(&dialog, &TSchemeOptDlg::sendReloadScheme);
    QTest::mouseClick(Child<QPushButton>(dialog, "pbOk"), Qt::LeftButton);
    EXPECT_EQ(reload.count(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    for (int i = 0; i < TSchemeOptDlg::ColourCount; ++i) {
        // Stored blue-green-red: blue in the high byte.
        const uint32_t bgr = uint32_t((3 * i + 1) << 16 | (2 * i) << 8 | i);
        // For i = 2 the dialog was given red 2, green 4 and blue 7, and the setting must read
        // 0x070402. The three parts differ for each block, so a swapped channel or a colour stored
        // under a neighbour's index shows up.
        EXPECT_EQ(TSchemeOptDlg::SchemeColour(i), bgr) << TSchemeOptDlg::BlockNames[i];
    }
    EXPECT_DOUBLE_EQ(SchemeSettings->SchemeAngle, 12.5);
    EXPECT_EQ(SchemeSettings->Width, 7);
    EXPECT_EQ(SchemeSettings->Height, 3);
    EXPECT_EQ(SchemeSettings->Margin, 15);
    EXPECT_EQ(SchemeSettings->bckgrnd, 1);
    // The default box was not ticked, so OK must leave the group's flag word at the zero SetUp
    // gave it.
    EXPECT_EQ(OptionsChangedFlags[0], 0u);
}

TEST_F(SchemeOptions, CancelLeavesEveryColour)
{
    // Taken before the dialog exists, so that a change made by opening it would be seen as well.
    const std::vector<uint32_t> before = Colours();
    TSchemeOptDlg dialog(nullptr);
    Recolour(dialog);
    QSignalSpy reload(&dialog, &TSchemeOptDlg::sendReloadScheme);
    QTest::mouseClick(Child<QPushButton>(dialog, "pbCancel"), Qt::LeftButton);
    EXPECT_EQ(Colours(), before);
    EXPECT_EQ(reload.count(), 0);
}

TEST_F(SchemeOptions, MakeDefaultMarksTheSchemeGroup)
{
    TSchemeOptDlg dialog(nullptr);
    Child<QCheckBox>(dialog, "cbDefault")->setChecked(true);
    dialog.CmOk();
    // SetUp cleared the word, so equality with 0x1000 proves both that bit 12 was set and that no
    // other bit was.
    EXPECT_EQ(OptionsChangedFlags[0], 1u << 12);
}

TEST_F(SchemeOptions, UnknownBackgroundChecksNeitherAndOkStoresBlack)
{
    // The value 2 belongs to neither radio button. With none checked OK still writes a choice, 1
    // for black, so opening the dialog and accepting it unchanged turns 2 into 1.
    SchemeSettings->bckgrnd = 2;
    TSchemeOptDlg dialog(nullptr);
    EXPECT_FALSE(Child<QRadioButton>(dialog, "rB_SCHEME_OPT_GREY")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(dialog, "rB_SCHEME_OPT_BLACK")->isChecked());
    dialog.CmOk();
    EXPECT_EQ(SchemeSettings->bckgrnd, 1);
}

TEST_F(SchemeOptions, ButtonShowsTheTargetColourWithReadableText)
{
    // The style sheet wants red first: 0x102030 holds blue 10, green 20 and red 30, which gives
    // #302010. The dark colour must get white text and the light one black.
    struct Case
    {
        uint32_t target; // blue-green-red
        const char *style;
    } cases[] = {{0x102030, "background-color: #302010; color: #ffffff;"},
                 {0xf0e0d0, "background-color: #d0e0f0; color: #000000;"}};
    for (const Case &c : cases) {
        SchemeSettings->target = c.target;
        // Built inside the loop, after the setting is written. Nothing is selected by hand: block
        // 0, the target, is the one shown on opening.
        TSchemeOptDlg dialog(nullptr);
        EXPECT_EQ(dialog.BlockIndex(), 0);
        EXPECT_EQ(Child<QComboBox>(dialog, "cmb_SCHEME_OPT_BLOCK")->currentText(), "target");
        EXPECT_EQ(Child<QPushButton>(dialog, "pB_SCHEME_OPT_CHANGE")->styleSheet().toStdString(), c.style);
    }
}

// Numbers beyond their ranges are named at OK and not taken: an angle beyond
// a full turn (its validator lets 400 stand while it is typed) would be
// refused when the project is read back, and a size of 1000 cells would ask
// for a view of 69500 pixels. The others are taken, and the window closes.
TEST_F(SchemeOptions, NumbersBeyondTheirRangesAreNamedAndTheValuesInForceStay)
{
    SchemeSettings->SchemeAngle = 30;
    SchemeSettings->Width = 6;
    SchemeSettings->Height = 3;
    SchemeSettings->Margin = 30;
    TSchemeOptDlg dialog(nullptr);
    QLineEdit *angle = Child<QLineEdit>(dialog, "edit_SCHEME_OPT_ANGLE");
    // Emptied first, because typed keys would be added to the angle already loaded. setText on the
    // other fields bypasses their validators, which is how 1000 and -5 get in.
    angle->clear();
    QTest::keyClicks(angle, "400"); // typed: the validator lets it stand
    ASSERT_EQ(angle->text(), "400");
    Child<QLineEdit>(dialog, "edit_SCHEME_OPT_WIDTH")->setText("1000");
    Child<QLineEdit>(dialog, "edit_SCHEME_OPT_HEIGHT")->setText("4");
    Child<QLineEdit>(dialog, "edit_SCHEME_OPT_MARGIN")->setText("-5");
    QSignalSpy reload(&dialog, &TSchemeOptDlg::sendReloadScheme);
    // Must exist before CmOk, which reports the refused numbers in a box. The three refusals share
    // one box with a line each.
    BoxAnswerer boxes;
    dialog.CmOk();
    EXPECT_EQ(boxes.boxes,
              QStringList{"Spectrometer Scheme Options|"
                          "The initial spectrometer angle (degrees) must be a number from -360 to 360: the value "
                          "in force is kept.\n"
                          "The width of the scheme (isotope cells) must be a number from 0 to 50: the value in "
                          "force is kept.\n"
                          "The margins (points) must be a number from 0 to 1000: the value in force is kept."});
    EXPECT_DOUBLE_EQ(SchemeSettings->SchemeAngle, 30);
    EXPECT_EQ(SchemeSettings->Width, 6);
    // Each field is judged alone: 4 is taken although the width and the margins beside it were
    // refused.
    EXPECT_EQ(SchemeSettings->Height, 4);
    EXPECT_EQ(SchemeSettings->Margin, 30);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(reload.count(), 1);
}

TEST_F(SchemeOptions, NonNumericWidthIsStoredAsZero)
{
    SchemeSettings->Width = 6;
    TSchemeOptDlg dialog(nullptr);
    // Text that is no number does not count as out of range: it becomes 0, which lies within 0 to
    // 50, so the 6 in force is replaced and not kept.
    Child<QLineEdit>(dialog, "edit_SCHEME_OPT_WIDTH")->setText("six");
    dialog.CmOk();
    EXPECT_EQ(SchemeSettings->Width, 0);
}

} // namespace
