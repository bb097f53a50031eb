// The acceptance dialog edits the slit records of a block: the
// slits-in-use flag and the edges of each plane.
#include "support/chain_fixture.h"

#include "dialogs/blocks/tacc_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>

using AcceptanceDialog = FactoryChainTest;

TEST_F(AcceptanceDialog, OkWritesTheSlitsAndAsksForARefresh)
{
    BLOCK *drift = MakeBlock(BLOCK::Drift, "D1", nullptr);
    SlitInterval &x = drift->ApertureX.Slits;
    SlitInterval &y = drift->ApertureY.Slits;
    {
        TAccDlg dialog(nullptr, drift);
        EXPECT_EQ(dialog.windowTitle(), "Acceptances & Slits");
        EXPECT_TRUE(dialog.ShowBox(0)->isChecked());
        EXPECT_DOUBLE_EQ(dialog.MinusEdgeBox(0)->value(), x.MinusEdge);
        EXPECT_DOUBLE_EQ(dialog.PlusEdgeBox(1)->value(), y.PlusEdge);
        QSignalSpy refresh(&dialog, &TAccDlg::sendRefresh);
        dialog.ShowBox(1)->setChecked(false);
        dialog.MinusEdgeBox(0)->setValue(-7.5);
        dialog.PlusEdgeBox(0)->setValue(12);
        // Crossed edges are exchanged.
        dialog.MinusEdgeBox(1)->setValue(5);
        dialog.PlusEdgeBox(1)->setValue(-3);
        dialog.findChild<QPushButton *>("pbOk")->click();
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_EQ(refresh.count(), 1);
    }
    EXPECT_EQ(x.Show, 1);
    EXPECT_EQ(y.Show, 0);
    EXPECT_DOUBLE_EQ(x.MinusEdge, -7.5);
    EXPECT_DOUBLE_EQ(x.PlusEdge, 12);
    EXPECT_EQ(x.Symmetric, 0);
    EXPECT_DOUBLE_EQ(y.MinusEdge, -3);
    EXPECT_DOUBLE_EQ(y.PlusEdge, 5);
}

TEST_F(AcceptanceDialog, CancelLeavesTheBlockAsItWas)
{
    BLOCK *drift = MakeBlock(BLOCK::Drift, "D1", nullptr);
    const double minus = drift->ApertureX.Slits.MinusEdge;
    TAccDlg dialog(nullptr, drift);
    QSignalSpy refresh(&dialog, &TAccDlg::sendRefresh);
    dialog.ShowBox(0)->setChecked(false);
    dialog.MinusEdgeBox(0)->setValue(-1);
    dialog.findChild<QPushButton *>("pbCancel")->click();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(refresh.count(), 0);
    EXPECT_EQ(drift->ApertureX.Slits.Show, 1);
    EXPECT_DOUBLE_EQ(drift->ApertureX.Slits.MinusEdge, minus);
}
