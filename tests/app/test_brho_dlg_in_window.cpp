// The magnetic dipole editor in the running program: opened by the main
// window's block-edit command, its OK reaching the main window's refresh,
// "Previous" on the program's own beam set-up, and the tweak kept in the
// preferences after shut-down.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "dialogs/blocks/tbrho_dlg.h"
#include "files/ini_settings.h"
#include "optics/block_dipole.h"
#include "optics/block_edit_flags.h"
#include "optics/block_factory.h"
#include "optics/chosen_block.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <cmath>

namespace {

using gui_test::Answer;
using gui_test::WhenShown;

class DipoleEditorInWindow : public StartedWindowTest
{
protected:
    double savedTweak = 1;
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        savedTweak = TweakPercent;
    }
    void TearDown() override
    {
        TweakPercent = savedTweak;
        StartedWindowTest::TearDown();
    }
};
// Its cases that leave the window as they found it share one.
using DipoleEditorInWindowOnSharedWindow = DipoleEditorInWindow;

TEST_F(DipoleEditorInWindowOnSharedWindow, BlockEditOpensItAndOkReachesTheRefresh)
{
    auto *dipole = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D edited", StripperBlock));
    window->CmRenewBlocks();
    SelectedBlock = dipole;
    QString cls;
    bool connected = false;
    QSize before, after;
    Answer answer = WhenShown<QDialog>([&](QDialog *d) {
        cls = d->metaObject()->className();
        // Connected to the window's refresh (a disconnection finds it).
        connected = QObject::disconnect(d, SIGNAL(sendRefresh()), window.get(), SLOT(CmRefresh()));
        QObject::connect(d, SIGNAL(sendRefresh()), window.get(), SLOT(CmRefresh()));
        before = d->size();
        gui_test::SaveGrab(d, "brho_dlg_opened");
        // Past the one-pixel nudge the editor gives itself 100 ms after it
        // is made, so that it cannot land on the size set here.
        QTest::qWait(150);
        d->resize(900, 560);
        QTest::qWait(20);
        after = d->size();
        gui_test::SaveGrab(d, "brho_dlg_resized");
        // The panel and the dipole group fill the window's height.
        auto *panel = d->findChild<QWidget *>("groupBox_properties");
        auto *group = d->findChild<QWidget *>("gB_dipole");
        EXPECT_GT(panel->height(), 480);
        EXPECT_GT(group->height(), 330);
        EXPECT_GT(panel->mapTo(d, QPoint(0, 0)).x(), group->mapTo(d, QPoint(group->width(), 0)).x());
        d->findChild<QPushButton *>("pbOk")->click();
    });
    window->BlockEditSlot();
    EXPECT_EQ(cls, "TBrhoDlg");
    EXPECT_TRUE(connected);
    EXPECT_EQ(after, QSize(900, 560));
    EXPECT_TRUE(BlockEditAccepted);
    BlockEditAccepted = false;
    delete dipole;
    window->CmRenewBlocks();
}

// The beam 238U92+ at 1000 MeV/u as setting fragment behind a target and a
// stripper of no thickness.
TEST_F(DipoleEditorInWindow, PreviousTunesToTheBeamsRigidity)
{
    *Projectile = Cproj(92, 146, 92, 1000, 1, 1);
    *SettingFragment = Creglage(92, 146, 92);
    TargetBlock->material->SetThickness(0, 1);
    StripperBlock->material->SetThickness(0, 1);
    auto *dipole = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D first", StripperBlock));
    window->CmNewSettings();
    {
        TBrhoDlg dialog(nullptr, dipole);
        EXPECT_EQ(dialog.PreviousSelecting(), TargetBlock);
        dialog.findChild<QPushButton *>("pB_PrevBlock")->click();
        // By hand: m = 238.0507882 u (AME2016 atomic mass) less 92 electrons
        // of 0.00054858 u; gamma = 1 + 1000 / 931.494; Brho = 3.107129578 m
        // beta gamma / q = 14.6009 Tm.
        const double m = 238.0507882 - 92 * 0.00054858;
        const double gamma = 1 + 1000 / 931.494;
        const double expected = 3.107129578 * m * std::sqrt(gamma * gamma - 1) / 92;
        EXPECT_NEAR(expected, 14.601, 1e-3);
        EXPECT_NEAR(dipole->GetBrho(), expected, 1e-4);
        EXPECT_NEAR(dialog.findChild<QDoubleSpinBox *>("dSB_Brho")->value(), expected, 1e-4);
        dialog.findChild<QPushButton *>("pbCancel")->click();
    }
    delete dipole;
}

TEST_F(DipoleEditorInWindow, TheTweakOfACancelledEditorIsKeptInThePreferences)
{
    auto *dipole = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D tweak", StripperBlock));
    {
        TBrhoDlg dialog(nullptr, dipole);
        dialog.findChild<QLineEdit *>("lineEdit_Tweak")->setText("2.5");
        dialog.findChild<QPushButton *>("pbCancel")->click();
    }
    delete dipole;
    EXPECT_DOUBLE_EQ(TweakPercent, 2.5);
    const QString ini = IniFilePath;
    window->close();
    window.reset();
    EXPECT_DOUBLE_EQ(QSettings(ini, QSettings::IniFormat).value("Calculation/Tweak").toDouble(), 2.5);
}

} // namespace
