// The append dialog, offscreen: the blocks it offers, the one selected at
// the start, the block OK hands back, and its form and icons.
#include "dialogs/append_dialog.h"

#include "core/state/globals.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/block_factory.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace {
// Fixture that gives each test its own global records and a known chain: the stripper, D1, a
// disabled "off", S1 and M1. Both tests compare the dialog's answers with this chain, and teardown
// puts the previous state back.
class AppendDialogTest : public ::testing::Test
{
protected:
    // Initialised when the fixture is constructed, so it holds the level from before SetUp
    // overwrites it.
    int32_t savedLevel = InitLevel;
    void SetUp() override
    {
        InitLevel = 0;
        AllocateGlobalRecords();
        InitGlobalObjects();
        while (StripperBlock->next) delete StripperBlock->next;
        MakeBlock(BLOCK::Dipole, "D1", nullptr);
        MakeBlock(BLOCK::Drift, "off", nullptr)->enabled = false;
        MakeBlock(BLOCK::Drift, "S1", nullptr);
        MakeBlock(BLOCK::Material, "M1", nullptr);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the objects go before the records that were allocated ahead of
        // them.
        ReleaseGlobalObjects();
        ReleaseGlobalRecords();
        InitLevel = savedLevel;
    }
};

TEST_F(AppendDialogTest, OffersTheStripperAndTheEnabledBlocks)
{
    BLOCK *chosen = nullptr;
    TAppendDlg dialog(nullptr, &chosen);
    QComboBox *combo = dialog.Combo();
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    EXPECT_EQ(items, QStringList({StripperBlock->name, "D1", "S1", "M1"}));
    EXPECT_EQ(combo->currentIndex(), 3);

    dialog.findChild<QPushButton *>("pbOk")->click();
    EXPECT_EQ(dialog.result(), 1);
    // The combo skips "off", so its index is not a chain position: entry 3 is M1, while counting
    // three blocks on from the stripper would stop at S1.
    EXPECT_EQ(chosen, LastBlock);

    TAppendDlg second(nullptr, &chosen);
    second.Combo()->setCurrentIndex(0);
    second.findChild<QPushButton *>("pbOk")->click();
    EXPECT_EQ(chosen, StripperBlock);
}

TEST_F(AppendDialogTest, FormIconsAndCancel)
{
    BLOCK *chosen = nullptr;
    TAppendDlg dialog(nullptr, &chosen);
    EXPECT_EQ(dialog.objectName(), "TAppendDlg");
    EXPECT_EQ(dialog.windowTitle(), "Append blocks from a file");
    EXPECT_FALSE(dialog.windowIcon().isNull());
    for (const char *name : {"pbOk", "pbCancel"}) {
        QPushButton *button = dialog.findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull()) << name;
        EXPECT_EQ(button->font().family(), "Arial");
        EXPECT_EQ(button->minimumWidth(), 75);
        EXPECT_EQ(button->maximumWidth(), 85);
    }
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    dialog.findChild<QPushButton *>("pbCancel")->click();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(chosen, nullptr);

    // The modal run: a dialog of its own (no parent); Cancel gives no block.
    bool parentless = false;
    // Queued before the call below because that call blocks; the zero timer fires once the modal
    // event loop runs. The visibility test passes over the dialog above, which was never shown.
    QTimer::singleShot(0, [&parentless] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<TAppendDlg *>(w))
                if (d->isVisible()) {
                    parentless = d->parent() == nullptr;
                    d->findChild<QPushButton *>("pbCancel")->click();
                }
    });
    EXPECT_EQ(ChooseBlockToAppendAfter(), nullptr);
    EXPECT_TRUE(parentless);
}
} // namespace
