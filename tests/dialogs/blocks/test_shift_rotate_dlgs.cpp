// The axis shift and beam rotation editors: what reaches the block, when,
// and in which unit; what Cancel, Esc and the close button leave behind.
#include "dialogs/main_window_recorder.h"
#include "support/box_answerer.h"
#include "support/chain_fixture.h"

#include "dialogs/blocks/lenses/trotate_dlg.h"
#include "dialogs/blocks/lenses/tshift_dlg.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/matrix.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <memory>

namespace {

using ShiftRotateTest = FactoryChainTest;

template <class T> T *Child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Closes the next modal window that is not `except` by rejecting it.
void RejectNextModal(QWidget *except)
{
    QTimer::singleShot(0, [except] {
        if (QWidget *w = QApplication::activeModalWidget(); w && w != except) {
            if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
        }
    });
}

} // namespace

TEST_F(ShiftRotateTest, ShiftShowsPositionsInTheChosenUnitAndStoresMillimetres)
{
    auto *block = static_cast<BLOCK_Shift *>(MakeBlock(BLOCK::Shift, "Shift", nullptr));
    block->Offsets[0] = 12.5;
    block->Offsets[1] = 17.4533; // mrad: 1 degree
    block->Offsets[2] = -3;
    TShiftDlg dialog(nullptr, block);
    auto *x = Child<QLineEdit>(&dialog, "edit_BX_RAY");
    EXPECT_EQ(dialog.windowTitle(), "Shift");
    EXPECT_EQ(x->text(), "12.5");
    EXPECT_EQ(Child<QLineEdit>(&dialog, "edit_ANGLE")->text(), "17.45");
    // 17.45 mrad = 0.99981 degrees: shown with 3 decimals as 1.
    EXPECT_EQ(Child<QLabel>(&dialog, "label_ANGLE_DEGREES")->text(), "1");
    EXPECT_EQ(Child<QLabel>(&dialog, "label_ANGLEF_DEGREES")->text(), "0");
    EXPECT_FALSE(Child<QPushButton>(&dialog, "pB_BLOCKSET_OPTIC")->isVisibleTo(&dialog));

    Child<QRadioButton>(&dialog, "rB_CM")->click();
    EXPECT_EQ(x->text(), "1.25");
    EXPECT_EQ(Child<QLabel>(&dialog, "sray1")->text(), "cm");
    EXPECT_EQ(Child<QLabel>(&dialog, "sray2")->text(), "cm");
    Child<QRadioButton>(&dialog, "rB_MM")->click();
    EXPECT_EQ(x->text(), "12.5");

    // Typed in cm, stored in mm; the angle as shown, two decimals.
    Child<QRadioButton>(&dialog, "rB_CM")->click();
    x->setText("2.5");
    EXPECT_EQ(block->Offsets[0], 12.5); // nothing reaches the block before OK
    Child<QPushButton>(&dialog, "pbOk")->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_NEAR(block->Offsets[0], 25, 1e-12);
    EXPECT_NEAR(block->Offsets[1], 17.45, 1e-12);
    EXPECT_NEAR(block->Offsets[2], -3, 1e-12);
    EXPECT_EQ(block->Offsets.Unit, 0);
    delete block;
}

TEST_F(ShiftRotateTest, ShiftCancelEscAndCloseLeaveTheBlock)
{
    auto *block = static_cast<BLOCK_Shift *>(MakeBlock(BLOCK::Shift, "Shift", nullptr));
    block->Offsets[0] = 1.23456;
    for (int way = 0; way < 3; ++way) {
        TShiftDlg dialog(nullptr, block);
        dialog.show();
        Child<QLineEdit>(&dialog, "edit_BX_RAY")->setText("7");
        Child<QLineEdit>(&dialog, "edit_ANGLE")->setText("9");
        if (way == 0) Child<QPushButton>(&dialog, "pbCancel")->click();
        if (way == 1) QTest::keyClick(&dialog, Qt::Key_Escape);
        if (way == 2) dialog.close();
        EXPECT_EQ(dialog.result(), 0) << way;
        EXPECT_EQ(block->Offsets[0], 1.23456) << way;
        EXPECT_EQ(block->Offsets[1], 0) << way;
    }
    // OK without an edit stores the offsets as shown, two decimals.
    TShiftDlg dialog(nullptr, block);
    Child<QPushButton>(&dialog, "pbOk")->click();
    EXPECT_NEAR(block->Offsets[0], 1.23, 1e-12);
    delete block;
}

// An angle cell emptied or holding no number yet: read as 0 it would store
// an axis direction the user never typed. The angle and its degree label
// stay, OK names the cell and stores nothing. The validator lets no angle
// beyond what a project keeps be typed; one set into the cell (as a
// program's text would be) is named the same way.
TEST_F(ShiftRotateTest, ShiftAngleWithoutANumberInRangeIsNamedAndKept)
{
    struct Case
    {
        const char *cell, *label, *text, *named;
        bool typed;
    };
    const Case cases[] = {
        {"edit_ANGLE", "label_ANGLE_DEGREES", "", "d T (mrad)", true},
        {"edit_ANGLE", "label_ANGLE_DEGREES", "-", "d T (mrad)", true},
        {"edit_ANGLEF", "label_ANGLEF_DEGREES", ".", "d P (mrad)", true},
        {"edit_ANGLEF", "label_ANGLEF_DEGREES", "2e4", "d P (mrad)", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " \"" + c.text + "\"");
        auto *block = static_cast<BLOCK_Shift *>(MakeBlock(BLOCK::Shift, "Shift", nullptr));
        block->Offsets[1] = 17.4533; // mrad: 1 degree
        block->Offsets[3] = 17.4533;
        TShiftDlg dialog(nullptr, block);
        dialog.show();
        auto *cell = Child<QLineEdit>(&dialog, c.cell);
        if (c.typed) {
            cell->selectAll();
            QTest::keyClick(cell, Qt::Key_Delete);
            QTest::keyClicks(cell, c.text);
        } else {
            cell->setText(c.text);
        }
        ASSERT_EQ(cell->text(), c.text);
        EXPECT_EQ(Child<QLabel>(&dialog, c.label)->text(), "1");
        BoxAnswers boxes;
        Child<QPushButton>(&dialog, "pbOk")->click();
        EXPECT_EQ(boxes.Take(),
                  QStringList{QString("Shift|%1 must be a number from -10000 to 10000: the value in force is kept.")
                                  .arg(c.named)});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(block->Offsets[1], 17.4533);
        EXPECT_EQ(block->Offsets[3], 17.4533);
        dialog.reject();
        delete block;
    }
}

TEST_F(ShiftRotateTest, RotationOpensOnAListedAngleAndStoresItOnOk)
{
    MainWindowRecorder main;
    auto *block = static_cast<BLOCK_Rotate *>(MakeBlock(BLOCK::Rotate, "Rotation", nullptr));
    block->Angle = 45; // not offered: "0" is selected
    auto dialog = std::make_unique<TRotateDlg>(nullptr, block);
    auto *angles = Child<QComboBox>(dialog.get(), "cmb_ROTATE_COMBO");
    ASSERT_EQ(angles->count(), 4);
    EXPECT_EQ(angles->itemText(1), "-90");
    EXPECT_EQ(angles->currentText(), "0");
    dialog->show();
    angles->setCurrentText("180");
    Child<QPushButton>(dialog.get(), "pbOk")->click();
    EXPECT_EQ(dialog->result(), 1);
    EXPECT_EQ(block->Angle, 180);
    // The rotation by 180 degrees turns x into -x.
    EXPECT_NEAR(block->Maps.Own(0, 0), -1, 1e-12);
    // Queued: the dialog is closed and the main window has not run yet.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(main.calls.isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(main.calls, QStringList{"NewSettings"});
    delete block;
}

TEST_F(ShiftRotateTest, RotationCancelEscOrCloseAfterTheMatrixGiveTheOpeningAngleBack)
{
    MainWindowRecorder main;
    auto *block = static_cast<BLOCK_Rotate *>(MakeBlock(BLOCK::Rotate, "Rotation", nullptr));
    block->Angle = -90;
    OPTICAL_MATRIX opening;
    opening.SetRotation(-90);
    ASSERT_NEAR(std::fabs(opening(0, 2)), 1, 1e-12);
    for (int way = 0; way < 3; ++way) {
        TRotateDlg dialog(nullptr, block);
        dialog.show();
        Child<QComboBox>(&dialog, "cmb_ROTATE_COMBO")->setCurrentText("90");
        RejectNextModal(&dialog);
        Child<QPushButton>(&dialog, "pB_BLOCKSET_OPTIC")->click();
        EXPECT_EQ(block->Angle, 90) << way; // written before the matrix view opened
        if (way == 0) Child<QPushButton>(&dialog, "pbCancel")->click();
        if (way == 1) QTest::keyClick(&dialog, Qt::Key_Escape);
        if (way == 2) dialog.close();
        EXPECT_EQ(dialog.result(), 0) << way;
        EXPECT_EQ(block->Angle, -90) << way;
        EXPECT_NEAR(block->Maps.Own(0, 2), opening(0, 2), 1e-12) << way; // the matrix of -90 degrees again
    }
    QApplication::processEvents();
    EXPECT_TRUE(main.calls.isEmpty());
    delete block;
}
