// The angle-on-target window driven through its cells: the rigidity it
// starts from, the six results on every keystroke (the numbers of the beam
// line's calibration by hand, see tests/optics/test_angle_on_target.cpp),
// the field beyond the 22 M pole, and a chain without a selecting block.
#include "support/chain_fixture.h"

#include "optics/block_dipole.h"
#include "tools/detectors/t_aol_dlg.h"

#include "tools/detectors/ui_t_aol_dlg.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class AngleOnTargetWindowTest : public FactoryChainTest
{
protected:
    void TearDown() override
    {
        delete window;
        FactoryChainTest::TearDown();
    }
    T_AOL_DLG &Open()
    {
        delete window;
        window = new T_AOL_DLG(nullptr);
        return *window;
    }
    Ui::T_AOL_DLG &F() { return *window->Form(); }
    QStringList Results()
    {
        return {F().label_AOT_DP2_ANGLE->text(), F().label_AOT_DP2_B->text(), F().label_AOT_DP2_I->text(),
                F().label_AOT_22_ANGLE->text(),  F().label_AOT_22_B->text(),  F().label_AOT_22_I->text()};
    }
    QPointer<T_AOL_DLG> window;
};

} // namespace

TEST_F(AngleOnTargetWindowTest, TheFirstSelectingBlocksRigidityAndTheTypedAngle)
{
    MakeBlock(BLOCK::FaradayCup, "cup", LastBlock);
    auto *dipole = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D", LastBlock));
    dipole->SetBrho(3.4601);
    Open();
    EXPECT_EQ(window->windowTitle(), "Calculation of angle on the WAVO3 target");
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(F().edit_AOT_BRHO->text(), "3.4601");
    EXPECT_EQ(F().edit_AOT_DEG->text(), "0");
    EXPECT_EQ(Results(), QStringList({"30", "17.3", "1426.7", "0", "0", "-0.76"}));
    F().edit_AOT_DEG->setText("2");
    EXPECT_EQ(Results(), QStringList({"30.79", "17.756", "1648.7", "2.79", "7.619", "237.04"}));
    // An empty cell counts as 0.
    F().edit_AOT_DEG->setText("0");
    F().edit_AOT_BRHO->clear();
    EXPECT_EQ(Results(), QStringList({"30", "0", "-25.1", "0", "0", "-0.76"}));
    // At and beyond the 22 M pole (6.761 T m) no 22 M field exists.
    F().edit_AOT_BRHO->setText("7");
    F().edit_AOT_DEG->setText("2");
    EXPECT_EQ(F().label_AOT_22_B->text(), "---");
    EXPECT_EQ(F().label_AOT_22_I->text(), "---");
    EXPECT_EQ(F().label_AOT_22_ANGLE->text(), "2.79");
    EXPECT_EQ(F().label_AOT_DP2_B->text(), "35.922");

    // The block's full rigidity is kept, not the cell's 4 decimals:
    // 10 x 3.46014 / 2 = 17.3007 kG.
    dipole->SetBrho(3.46014);
    Open();
    EXPECT_EQ(F().edit_AOT_BRHO->text(), "3.4601");
    EXPECT_EQ(window->Brho(), 3.46014);
    EXPECT_EQ(F().label_AOT_DP2_B->text(), "17.301");
}

TEST_F(AngleOnTargetWindowTest, WithoutASelectingBlockItStartsAtZeroAndStillWorks)
{
    MakeBlock(BLOCK::Drift, "Q", LastBlock);
    Open();
    window->show();
    EXPECT_EQ(F().edit_AOT_BRHO->text(), "0");
    EXPECT_EQ(window->Brho(), 0);
    EXPECT_EQ(F().label_AOT_DP2_I->text(), "-25.1");
    F().edit_AOT_BRHO->setText("3.4601");
    EXPECT_EQ(F().label_AOT_DP2_I->text(), "1426.7");
    // The validators keep out negative numbers.
    EXPECT_NE(F().edit_AOT_DEG->validator(), nullptr);
    F().pbCancel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull() || !window->isVisible());
}
