// The magnetic dipole editor on the optical block editor base: rigidity,
// field and coil current follow each other through the radius and the
// block's calibration table; the radius check, the arc length and its
// warning; the tweak steps; the Section/Element mode and the charge state;
// the neighbour calculations; OK, Cancel and their keys; help; the forms.
// Message boxes are answered by a timer that records them.
#include "dialogs/blocks/sub_dialog_support.h"
#include "dialogs/blocks/panel_placement.h"
#include "dialogs/blocks/tweak_timers.h"
#include "support/form_entries.h"
#include "support/text_files.h"
#include "support/url_recorder.h"

#include "core/distributions/web_addresses.h"
#include "core/gui_services.h"
#include "core/nuclei/material.h"
#include "dialogs/blocks/tbrho_dlg.h"
#include "files/ini_settings.h"
#include "optics/block_dipole.h"
#include "optics/result_columns.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

const char ThreePoints[] = "2 3\n0 0\n100 1.0\n200 1.8\n";

class DipoleEditor : public FactoryChainTest
{
protected:
    QTemporaryDir calibrations;
    QString savedFolder;
    double savedTweak = 1;
    BoxAnswers boxes;

    void SetUp() override
    {
        FactoryChainTest::SetUp();
        savedFolder = CalibrationFolder;
        CalibrationFolder = calibrations.path();
        savedTweak = TweakPercent;
        TweakPercent = 1;
    }
    void TearDown() override
    {
        CalibrationFolder = savedFolder;
        TweakPercent = savedTweak;
        FactoryChainTest::TearDown();
    }
    static BLOCK_D *Dipole(const char *name, double brho = 2, double radius = 3)
    {
        auto *d = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, name, nullptr));
        d->Radius = radius;
        d->Angle = 45;
        d->SetBrho(brho);
        return d;
    }
    void Calibrate(BLOCK_D *d, const char *name, const std::string &text)
    {
        if (!text.empty()) WriteText(calibrations.filePath(name), text);
        QByteArray stored(name);
        d->SetCalibrationFile(stored.data());
    }
    template <class W> static W *Get(QWidget &dialog, const char *name)
    {
        W *w = dialog.findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QDoubleSpinBox *Spin(QWidget &d, int row)
    {
        return Get<QDoubleSpinBox>(d, row == 0 ? "dSB_Brho" : row == 1 ? "dSB_B" : "dSB_I");
    }
    static QRadioButton *Selector(QWidget &d, int row)
    {
        return Get<QRadioButton>(d, row == 0 ? "rb_Brho" : row == 1 ? "rb_B" : "rb_I");
    }
    static void Click(QWidget &d, const char *name) { Get<QAbstractButton>(d, name)->click(); }
};

TEST_F(DipoleEditor, RigidityAndFieldFollowEachOtherThroughTheRadius)
{
    BLOCK_D *d = Dipole("D1");
    TBrhoDlg dialog(nullptr, d);
    EXPECT_EQ(dialog.IndependentRow(), 0);
    // Without a calibration table the current row is hidden.
    EXPECT_TRUE(Spin(dialog, 2)->isHidden());
    EXPECT_FALSE(Selector(dialog, 2)->isEnabled());
    EXPECT_TRUE(Spin(dialog, 1)->isReadOnly());

    // R = 3 m: B = Brho / R.
    Spin(dialog, 0)->setValue(6);
    EXPECT_DOUBLE_EQ(Spin(dialog, 1)->value(), 2);
    EXPECT_DOUBLE_EQ(d->Rigidity, 6);
    EXPECT_DOUBLE_EQ(d->Field, 2);
    Selector(dialog, 1)->click();
    EXPECT_EQ(dialog.IndependentRow(), 1);
    EXPECT_FALSE(Spin(dialog, 1)->isReadOnly());
    EXPECT_TRUE(Spin(dialog, 0)->isReadOnly());
    Spin(dialog, 1)->setValue(1.5);
    EXPECT_DOUBLE_EQ(Spin(dialog, 0)->value(), 4.5);
    EXPECT_DOUBLE_EQ(d->Rigidity, 4.5);

    // A radius edit keeps the independent row: B stays, Brho follows...
    Get<QLineEdit>(dialog, "edit_Radius")->setText("2");
    EXPECT_DOUBLE_EQ(d->Radius, 2);
    EXPECT_DOUBLE_EQ(Spin(dialog, 1)->value(), 1.5);
    EXPECT_DOUBLE_EQ(d->Rigidity, 3);
    // ... and with Brho independent, Brho stays and B follows.
    Selector(dialog, 0)->click();
    Get<QLineEdit>(dialog, "edit_Radius")->setText("4");
    EXPECT_DOUBLE_EQ(d->Rigidity, 3);
    EXPECT_DOUBLE_EQ(Spin(dialog, 1)->value(), 0.75);
    EXPECT_DOUBLE_EQ(d->Field, d->Rigidity / d->Radius);
    EXPECT_TRUE(boxes.Take().isEmpty());
}

TEST_F(DipoleEditor, TheCurrentFollowsTheTableAndReopeningOnTheCurrentKeepsTheMagnet)
{
    BLOCK_D *d = Dipole("D1", 2, 2);
    Calibrate(d, "magnet.cal", ThreePoints);
    TBrhoDlg dialog(nullptr, d);
    EXPECT_FALSE(Spin(dialog, 2)->isHidden());
    EXPECT_TRUE(Selector(dialog, 2)->isEnabled());
    // Brho 2 Tm at R = 2 m: B = 1 T, the node of 100 A.
    EXPECT_NEAR(Spin(dialog, 2)->value(), 100, 1e-9);
    Selector(dialog, 2)->click();
    // 150 A: the parabola through the three points gives 1.425 T (by hand:
    // 0.75 * 1.0 + 0.375 * 1.8), so Brho = 2 m * 1.425 T.
    Spin(dialog, 2)->setValue(150);
    EXPECT_NEAR(Spin(dialog, 1)->value(), 1.425, 1e-12);
    EXPECT_NEAR(Spin(dialog, 0)->value(), 2.85, 1e-12);
    EXPECT_NEAR(d->Rigidity, 2.85, 1e-12);
    Click(dialog, "pbOk");
    EXPECT_EQ(d->DialogValue, 2);
    EXPECT_TRUE(boxes.Take().isEmpty());

    // Opened again with the current row chosen, the editor leaves the
    // magnet where it is: the current shown comes from the field, the
    // rigidity stays. By hand, the parabola through (0, 0), (1, 100),
    // (1.8, 200) at 1.425 T: 100 * 1.425 * 0.375 / 0.8 + 200 * 1.425 * 0.425
    // / 1.44 = 150.9115 A (not 150: the two lookups are no inverses).
    TBrhoDlg again(nullptr, d);
    EXPECT_EQ(again.IndependentRow(), 2);
    EXPECT_TRUE(Selector(again, 2)->isChecked());
    EXPECT_FALSE(Spin(again, 2)->isReadOnly());
    EXPECT_NEAR(d->Rigidity, 2.85, 1e-12);
    EXPECT_NEAR(Spin(again, 2)->value(), 100 * 1.425 * 0.375 / 0.8 + 200 * 1.425 * 0.425 / 1.44, 6e-4);
}

TEST_F(DipoleEditor, AnAbsentOrBadTableIsReportedAndHidesTheCurrentRow)
{
    const struct
    {
        const char *name;
        std::string text;
        const char *title;
    } cases[] = {
        {"gone.cal", "", "Calibration file is absent!"},
        {"header.cal", "2\n0 0\n1 1\n", "Bad format!"},
        {"short.cal", "2 3\n0 0\n100 1\n200\n", "Bad format!"},
        {"missing.cal", "2 3\n0 0\n100 1\n", "Bad format!"},
    };
    for (const auto &c : cases) {
        BLOCK_D *d = Dipole("D1", 2, 2);
        Calibrate(d, c.name, c.text);
        // The current row was the independent one: the rigidity takes
        // over, so the block keeps its setting.
        d->DialogValue = 2;
        {
            TBrhoDlg dialog(nullptr, d);
            EXPECT_EQ(boxes.Take(), QStringList{QString(c.title) + "|File: " + calibrations.filePath(c.name)})
                << c.name;
            EXPECT_TRUE(Spin(dialog, 2)->isHidden()) << c.name;
            EXPECT_TRUE(Get<QLabel>(dialog, "label_dimI")->isHidden()) << c.name;
            EXPECT_EQ(dialog.IndependentRow(), 0) << c.name;
            EXPECT_DOUBLE_EQ(d->Rigidity, 2) << c.name;
        }
        delete d;
    }
}

TEST_F(DipoleEditor, ATinyRadiusFreezesTheRowsAndBlocksOk)
{
    BLOCK_D *d = Dipole("D1", 6);
    TBrhoDlg dialog(nullptr, d);
    dialog.show();
    QLabel *error = Get<QLabel>(dialog, "label_ERROR");
    QLabel *length = Get<QLabel>(dialog, "label_Length");
    EXPECT_FALSE(error->isVisible());
    Get<QLineEdit>(dialog, "edit_Radius")->setText("0.0005");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(length->text(), "");
    EXPECT_DOUBLE_EQ(d->Radius, 3);
    // The rows are frozen.
    Spin(dialog, 0)->setValue(8);
    EXPECT_DOUBLE_EQ(Spin(dialog, 1)->value(), 2);
    EXPECT_DOUBLE_EQ(d->Rigidity, 6);
    Click(dialog, "pbOk");
    EXPECT_EQ(boxes.Take(), QStringList{"Flag Error!|Check cells!\n(Radius or Tweak)"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    // A sound radius clears it all and recomputes the rows.
    Get<QLineEdit>(dialog, "edit_Radius")->setText("0.5");
    EXPECT_FALSE(error->isVisible());
    EXPECT_EQ(length->text(), "0.3927"); // 0.5 * pi / 4
    EXPECT_DOUBLE_EQ(Spin(dialog, 1)->value(), 16);
    EXPECT_DOUBLE_EQ(d->Rigidity, 8);
    Click(dialog, "pbOk");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A project refuses a dipole angle beyond a full turn, a radius beyond its
// longest length and a rigidity of 0: the editor never stores one, so the
// project it saves stays readable.
TEST_F(DipoleEditor, ValuesAProjectRefusesAreNeverStored)
{
    BLOCK_D *d = Dipole("D1", 6);
    TBrhoDlg dialog(nullptr, d);
    Get<QLineEdit>(dialog, "edit_Angle")->setText("400");
    EXPECT_DOUBLE_EQ(d->Angle, 45);
    Get<QLineEdit>(dialog, "edit_Angle")->setText("-360");
    EXPECT_DOUBLE_EQ(d->Angle, -360);
    Get<QLineEdit>(dialog, "edit_Radius")->setText("2e6");
    EXPECT_TRUE(Get<QLabel>(dialog, "label_ERROR")->isVisibleTo(&dialog));
    EXPECT_DOUBLE_EQ(d->Radius, 3);
    Get<QLineEdit>(dialog, "edit_Radius")->setText("3");
    // The rigidity row keeps its least value above 0; with B chosen, a field
    // of 0 leaves the block that least rigidity.
    EXPECT_DOUBLE_EQ(Spin(dialog, 0)->minimum(), 1e-5);
    EXPECT_DOUBLE_EQ(Spin(dialog, 0)->maximum(), 100000);
    Selector(dialog, 1)->click();
    Spin(dialog, 1)->setValue(0);
    EXPECT_DOUBLE_EQ(d->Rigidity, 1e-5);
    // An angle left beyond a full turn is named at OK; the block keeps its own.
    Get<QLineEdit>(dialog, "edit_Angle")->setText("30");
    Get<QLineEdit>(dialog, "edit_Angle")->setText("400");
    Click(dialog, "pbOk");
    EXPECT_EQ(boxes.Take(),
              QStringList{"Check cells!|Angle must be a number from -360 to 360: the value in force is kept."});
    EXPECT_DOUBLE_EQ(d->Angle, 30);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(DipoleEditor, TheArcLengthAndItsWarning)
{
    const QString warning = "Check cells!|Length of the dipole exceeds\n\r the block length!";
    // Section mode: the arc 3 * pi / 4 = 2.35619 m against the block length.
    const struct
    {
        double length;
        bool warned;
    } cases[] = {{2, true}, {2.355, false}};
    for (const auto &c : cases)
        for (const char *button : {"pbOk", "pbCancel"}) {
            BLOCK_D *d = Dipole("D1");
            d->length = c.length;
            {
                TBrhoDlg dialog(nullptr, d);
                EXPECT_EQ(Get<QLabel>(dialog, "label_Length")->text(), "2.3562");
                Click(dialog, button);
                EXPECT_EQ(boxes.Take(), c.warned ? QStringList{warning} : QStringList{})
                    << c.length << button;
            }
            delete d;
        }
    // Element mode: the block's length follows the arc.
    BLOCK_D *d = Dipole("D1");
    d->SetConstructionMode(1);
    TBrhoDlg dialog(nullptr, d);
    Get<QLineEdit>(dialog, "edit_Angle")->setText("90");
    EXPECT_NEAR(d->length, 3 * M_PI / 2, 1e-12);
    Get<QLineEdit>(dialog, "edit_Radius")->setText("2");
    EXPECT_NEAR(d->length, M_PI, 1e-12);
    EXPECT_EQ(Get<QLabel>(dialog, "label_Length")->text(), "3.1416");
    Click(dialog, "pbOk");
    EXPECT_TRUE(boxes.Take().isEmpty());
}

TEST_F(DipoleEditor, TheTweakStepsTheRows)
{
    BLOCK_D *d = Dipole("D1");
    auto dialog = std::make_unique<TBrhoDlg>(nullptr, d);
    QLineEdit *tweak = Get<QLineEdit>(*dialog, "lineEdit_Tweak");
    EXPECT_EQ(tweak->text(), "1");
    Spin(*dialog, 0)->setValue(12.5);
    // 0.1 until the five-second timers of the recalculations have fired,
    // then 1 % of the value.
    EXPECT_DOUBLE_EQ(Spin(*dialog, 0)->singleStep(), 0.1);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(Spin(*dialog, 0)->singleStep(), 0.1);
    RunOutTweakTimers(*dialog);
    EXPECT_DOUBLE_EQ(Spin(*dialog, 0)->singleStep(), 0.125);
    EXPECT_DOUBLE_EQ(Spin(*dialog, 1)->singleStep(), 0.125 / 3);

    // Typing 0.5 into the emptied cell: the empty cell, the "0" and the
    // "0." are each refused with a box, the whole "0.5" steps the rows at
    // once.
    const QString refused = "Tweak error!|Tweak value range is 0:50.\nCheck a tweak cell!";
    tweak->clear();
    EXPECT_EQ(boxes.Take(), QStringList{refused});
    EXPECT_TRUE(dialog->TweakError());
    QTest::keyClicks(tweak, "0.5");
    EXPECT_EQ(boxes.Take(), QStringList({refused, refused}));
    EXPECT_FALSE(dialog->TweakError());
    EXPECT_DOUBLE_EQ(TweakPercent, 0.5);
    EXPECT_DOUBLE_EQ(Spin(*dialog, 0)->singleStep(), 0.0625);

    // OK is refused while the tweak is bad; the global tweak keeps its last
    // good value.
    tweak->setText("60");
    EXPECT_EQ(boxes.Take().size(), 1);
    EXPECT_TRUE(dialog->TweakError());
    EXPECT_DOUBLE_EQ(TweakPercent, 0.5);
    Click(*dialog, "pbOk");
    EXPECT_EQ(boxes.Take(), QStringList{"Flag Error!|Check cells!\n(Radius or Tweak)"});
    EXPECT_EQ(dialog->result(), 0);
    tweak->setText("2");
    // After Cancel the tweak stays in force: it steps the next editor.
    Click(*dialog, "pbCancel");
    dialog.reset();
    EXPECT_DOUBLE_EQ(TweakPercent, 2);
    TBrhoDlg next(nullptr, d);
    EXPECT_EQ(Get<QLineEdit>(next, "lineEdit_Tweak")->text(), "2");
}

TEST_F(DipoleEditor, ConstructionModeAndChargeState)
{
    delete SettingFragment;
    SettingFragment = new Creglage(20, 28, 20);
    OptionsRecord->ChargeStateMode = 1;
    BLOCK_D *d = Dipole("D1");
    d->electrons = 2;
    d->QuadsBefore = 2;
    d->QuadsAfter = 1;
    d->QuadsBeforeHidden = 1;
    d->QuadsAfterHidden = 3;
    AssignBlockChargeStates();
    TBrhoDlg dialog(nullptr, d);
    auto *remote = Get<QCheckBox>(dialog, "cB_AllowRemote");
    auto *matrix = Get<QPushButton>(dialog, "pB_MatrixCalc");
    EXPECT_FALSE(remote->isEnabled());
    EXPECT_FALSE(matrix->isEnabled());
    Click(dialog, "rB_Eblock");
    EXPECT_EQ(boxes.Take(),
              QStringList{"\"E\"-block mode selected!|This block is set as Element!\nIts matrix CAN be "
                          "calculated by means of the code\nCommon purpose block legnth is set by the "
                          "code."});
    EXPECT_EQ(d->ConstructionMode, 1);
    EXPECT_NEAR(d->length, 3 * M_PI / 4, 1e-12);
    EXPECT_TRUE(remote->isEnabled());
    EXPECT_TRUE(matrix->isEnabled());
    Click(dialog, "rB_Sblock");
    EXPECT_EQ(boxes.Take(),
              QStringList{"\"S\"-block mode selected!|This block is set as Section!\nIts matrix "
                          "CANNOT be calculated here.\nCheck block legnth, quad numbers!"});
    EXPECT_EQ(d->ConstructionMode, 0);
    EXPECT_FALSE(remote->isEnabled());
    EXPECT_FALSE(matrix->isEnabled());
    Click(dialog, "rB_Eblock");
    boxes.Take();

    // Z-q: at most Z - 1; the cell keeps what was typed.
    auto *zq = Get<QLineEdit>(dialog, "editBlocksetZQ");
    EXPECT_EQ(zq->text(), "2");
    EXPECT_FALSE(zq->isReadOnly());
    zq->setText("99");
    EXPECT_EQ(d->electrons, 19);
    EXPECT_EQ(zq->text(), "99");
    EXPECT_EQ(OptionsRecord->StageChargeChoices[0], 19);

    EXPECT_EQ(d->QuadsBefore, 0);

    // Cancel gives back the opening mode, length, quadrupoles and Z-q.
    Click(dialog, "pbCancel");
    boxes.Take();
    EXPECT_EQ(d->ConstructionMode, 0);
    EXPECT_DOUBLE_EQ(d->length, 12);
    EXPECT_EQ(d->QuadsBefore, 2);
    EXPECT_EQ(d->QuadsAfter, 1);
    EXPECT_EQ(d->QuadsBeforeHidden, 1);
    EXPECT_EQ(d->QuadsAfterHidden, 3);
    EXPECT_EQ(d->electrons, 2);

    // With charge states off the cell is read-only.
    OptionsRecord->ChargeStateMode = 0;
    TBrhoDlg off(nullptr, d);
    EXPECT_TRUE(Get<QLineEdit>(off, "editBlocksetZQ")->isReadOnly());
}

TEST_F(DipoleEditor, TheNeighbourButtons)
{
    BLOCK_D *d = Dipole("D1");
    {
        TBrhoDlg dialog(nullptr, d);
        EXPECT_FALSE(Get<QPushButton>(dialog, "pB_NextBlock")->isEnabled());
        EXPECT_EQ(Get<QPushButton>(dialog, "pB_PrevBlock")->text(), "  Target");
        EXPECT_EQ(dialog.PreviousSelecting(), TargetBlock);
    }
    StripperBlock->material->SetThickness(10, 3);
    TBrhoDlg dialog(nullptr, d);
    EXPECT_EQ(Get<QPushButton>(dialog, "pB_PrevBlock")->text(), "  Stripper");
    EXPECT_EQ(dialog.PreviousSelecting(), StripperBlock);
}

// A dipole that records the order in which blocks are tuned.
struct RecordingDipole : BLOCK_D
{
    QStringList *order;
    RecordingDipole(const char *name, QStringList *order)
        : BLOCK_D(BLOCK::Dipole, name, nullptr), order(order)
    {
    }
    void TuneToMomentum(double p) override
    {
        *order << name;
        BLOCK_D::TuneToMomentum(p);
    }
};

// Five dipoles at 1 to 5 Tm with no matter between them, the middle one
// edited: each other one is tuned from its neighbour nearer the edited one,
// nearest first, so all come to its rigidity (a far one tuned first would
// take its neighbour's old value); "ALL" does the up-stream ones first.
TEST_F(DipoleEditor, OtherBlocksAreRetunedFromTheEditedOne)
{
    const struct
    {
        const char *button;
        double expected[5];
        QStringList order;
    } cases[] = {
        {"pB_calcALL", {3, 3, 3, 3, 3}, {"D1", "D0", "D3", "D4"}},
        {"pB_CalcUpStream", {3, 3, 3, 4, 5}, {"D1", "D0"}},
        {"pB_DownStream", {1, 2, 3, 3, 3}, {"D3", "D4"}},
    };
    for (const auto &c : cases) {
        QStringList order;
        BLOCK_D *dipoles[5];
        for (int i = 0; i < 5; ++i) {
            dipoles[i] = new RecordingDipole(("D" + std::to_string(i)).c_str(), &order);
            dipoles[i]->SetBrho(i + 1);
        }
        AssignBlockChargeStates();
        {
            TBrhoDlg dialog(nullptr, dipoles[2]);
            EXPECT_EQ(dialog.PreviousSelecting(), dipoles[1]);
            EXPECT_EQ(dialog.NextSelecting(), dipoles[3]);
            QSignalSpy refresh(&dialog, &TBlockBaseDlg::sendRefresh);
            Click(dialog, c.button);
            EXPECT_EQ(refresh.count(), 1) << c.button;
            for (int i = 0; i < 5; ++i)
                EXPECT_NEAR(dipoles[i]->GetBrho(), c.expected[i], 1e-9) << c.button << i;
            EXPECT_EQ(order, c.order) << c.button;
        }
        for (BLOCK_D *b : dipoles) delete b;
    }
    // From the next block: the edited block's rows follow.
    BLOCK_D *a = Dipole("A", 2);
    BLOCK_D *b = Dipole("B", 4);
    AssignBlockChargeStates();
    TBrhoDlg dialog(nullptr, a);
    Selector(dialog, 1)->click();
    Click(dialog, "pB_NextBlock");
    EXPECT_NEAR(a->GetBrho(), 4, 1e-9);
    EXPECT_NEAR(Spin(dialog, 0)->value(), 4, 1e-9);
    EXPECT_NEAR(Spin(dialog, 1)->value(), 4.0 / 3, 1e-5);
    EXPECT_EQ(dialog.IndependentRow(), 1);
    (void)b;
}

TEST_F(DipoleEditor, OkStoresTheRowAndTheRemoteFlag)
{
    BLOCK_D *d = Dipole("D1");
    d->SetConstructionMode(1);
    TBrhoDlg dialog(nullptr, d);
    QSignalSpy refresh(&dialog, &TBlockBaseDlg::sendRefresh);
    Get<QCheckBox>(dialog, "cB_AllowRemote")->setChecked(true);
    Selector(dialog, 1)->click();
    Click(dialog, "pbOk");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(refresh.count(), 1);
    EXPECT_EQ(d->DialogValue, 1);
    EXPECT_EQ(d->RemotePermission, 1);
}

TEST_F(DipoleEditor, CancelEscapeAndCloseRestoreTheDipole)
{
    enum Way { Button, Escape, CloseButton };
    for (Way way : {Button, Escape, CloseButton}) {
        BLOCK_D *d = Dipole("D1", 2);
        d->Angle = 30;
        {
            TBrhoDlg dialog(nullptr, d);
            dialog.show();
            QSignalSpy refresh(&dialog, &TBlockBaseDlg::sendRefresh);
            Get<QLineEdit>(dialog, "edit_Angle")->setText("60");
            Get<QLineEdit>(dialog, "edit_Radius")->setText("5");
            Spin(dialog, 0)->setValue(7);
            EXPECT_DOUBLE_EQ(d->Rigidity, 7);
            if (way == Button)
                Click(dialog, "pbCancel");
            else if (way == Escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
            EXPECT_FALSE(dialog.isVisible()) << way;
            EXPECT_EQ(dialog.result(), QDialog::Rejected) << way;
            EXPECT_EQ(refresh.count(), 0) << way;
        }
        EXPECT_DOUBLE_EQ(d->Angle, 30) << way;
        EXPECT_DOUBLE_EQ(d->Radius, 3) << way;
        EXPECT_DOUBLE_EQ(d->Rigidity, 2) << way;
        EXPECT_DOUBLE_EQ(d->Field, 2.0 / 3) << way;
        delete d;
    }
    // Return is OK; a bad cell blocks it.
    BLOCK_D *d = Dipole("D1");
    TBrhoDlg dialog(nullptr, d);
    dialog.show();
    Get<QLineEdit>(dialog, "edit_Radius")->setText("x");
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(boxes.Take(), QStringList{"Flag Error!|Check cells!\n(Radius or Tweak)"});
    EXPECT_TRUE(dialog.isVisible());
    Get<QLineEdit>(dialog, "edit_Radius")->setText("3");
    QTest::keyClick(Get<QLineEdit>(dialog, "edit_Radius"), Qt::Key_Enter);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // A focused button does not take Return for itself (retuning the other
    // blocks here): Return is OK.
    TBrhoDlg focused(nullptr, d);
    focused.show();
    QSignalSpy refresh(&focused, &TBlockBaseDlg::sendRefresh);
    auto *upStream = Get<QPushButton>(focused, "pB_CalcUpStream");
    upStream->setFocus();
    QTest::keyClick(upStream, Qt::Key_Return);
    EXPECT_FALSE(focused.isVisible());
    EXPECT_EQ(focused.result(), QDialog::Accepted);
    EXPECT_EQ(refresh.count(), 1);
}

// The base's slots in the order the editors' meta-objects list them; OK,
// Cancel, Help and the row choice are plain virtual operations, not slots.
TEST(BlockEditorBase, ItsSlotsAndItsSignal)
{
    const QMetaObject &meta = TBlockBaseDlg::staticMetaObject;
    QStringList slotNames, signalNames;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Slot) slotNames << method.name();
        if (method.methodType() == QMetaMethod::Signal) signalNames << method.name();
    }
    EXPECT_EQ(slotNames, QStringList({"CmHelp_SE_method", "CalculFromNext", "CalculFromPrevious", "CalculOtherAll",
                                      "CalculOtherUp", "CalculOtherDown", "pB_Calibration_clicked",
                                      "CmValueSelection", "CmGeneral", "CmOptic", "CmDipoleTransport", "ValidZmQ",
                                      "CmSlits", "RBmethod", "ValidTweak"}));
    EXPECT_EQ(signalNames, QStringList{"sendRefresh"});
}

TEST_F(DipoleEditor, HelpOpensTheManualPages)
{
    UrlRecorder recorder;
    BLOCK_D *d = Dipole("D1");
    TBrhoDlg dialog(nullptr, d);
    Click(dialog, "pbHelp");
    Click(dialog, "pB_HelpESblock");
    const QString site = WebAddress("SiteBase");
    EXPECT_EQ(recorder.opened, (QStringList{site + "6_1/wavo++_6.pdf#page=13", site + "9_8/SE_blocks.pdf"}));
}

// The two forms' widgets: each object name found once, of its kind, with its
// text (null where the editor replaces the form's text).
TEST_F(DipoleEditor, TheFormsWidgets)
{
    const FormEntry widgets[] = {
        {"groupBox_properties", "QGroupBox", "Optical block properties and data"},
        {"gB_SE", "QGroupBox", "Section-Element construction property"},
        {"rB_Sblock", "QRadioButton", "S-block (Section)   "},
        {"rB_Eblock", "QRadioButton", "  E-block (Element)   "},
        {"pB_HelpESblock", "QPushButton", ""},
        {"label_9", "QLabel", "Setting Charge state\nfor the Block (Z-q)"},
        {"editBlocksetZQ", "QLineEdit", nullptr},
        {"label_22", "QLabel", "Tweak"},
        {"lineEdit_Tweak", "QLineEdit", nullptr},
        {"label_11", "QLabel", "%"},
        {"pB_Slits", "QPushButton", " Slits && Acceptances"},
        {"pB_OpticalMatrix", "QPushButton", "Optical matrix"},
        {"pB_GeneralSettings", "QPushButton", "General block settings"},
        {"pB_Calibration", "QPushButton", "  Calibration file"},
        {"gB_CalcFrom", "QGroupBox", "Calculate Values using"},
        {"label_10", "QLabel", "Setting fragment from"},
        {"pB_PrevBlock", "QPushButton", nullptr},
        {"pB_NextBlock", "QPushButton", nullptr},
        {"gB_OtherBlocks", "QGroupBox", "Calculate other blocks"},
        {"pB_CalcUpStream", "QPushButton", "Up-stream"},
        {"pB_calcALL", "QPushButton", "  ALL"},
        {"pB_DownStream", "QPushButton", "Down-stream"},
        {"gB_MatrCalc", "QGroupBox", "Matrix calcualtion"},
        {"pB_MatrixCalc", "QPushButton", "   Matix calculations"},
        {"cB_AllowRemote", "QCheckBox", "Allow remote\nmatrices calcualtions"},
        {"labelCOSYlink", "QLabel", nullptr},
        {"widget_dipole", "QWidget", nullptr},
        {"widget_brho", "QWidget", nullptr},
        {"widget_properties_base", "QWidget", nullptr},
        {"gB_dipole", "QGroupBox", "Dispersive block (M-dipole)"},
        {"groupBox_3", "QGroupBox", "Strength"},
        {"groupBox_2", "QGroupBox", "Bend Sector"},
        {"rb_Brho", "QRadioButton", "Brho"},
        {"dSB_Brho", "QDoubleSpinBox", nullptr},
        {"label_dimBrho", "QLabel", " Tm"},
        {"rb_B", "QRadioButton", "B"},
        {"dSB_B", "QDoubleSpinBox", nullptr},
        {"label_dimB", "QLabel", " T"},
        {"rb_I", "QRadioButton", "I"},
        {"dSB_I", "QDoubleSpinBox", nullptr},
        {"label_dimI", "QLabel", " A"},
        {"label_Radius", "QLabel", "Radius ="},
        {"edit_Radius", "QLineEdit", nullptr},
        {"label_4", "QLabel", "m"},
        {"label", "QLabel", "Angle ="},
        {"edit_Angle", "QLineEdit", nullptr},
        {"label_5", "QLabel", "deg"},
        {"label_8", "QLabel", "Length ="},
        {"label_Length", "QLabel", nullptr},
        {"label_7", "QLabel", "m"},
        {"label_ERROR", "QLabel", nullptr},
        {"pbOk", "QPushButton", "  OK"},
        {"pbCancel", "QPushButton", " Cancel"},
        {"pbHelp", "QPushButton", "  Help"},
        {"widget_dipole_base", "QWidget", nullptr},
    };
    BLOCK_D *d = Dipole("D1");
    TBrhoDlg dialog(nullptr, d);
    CheckFormEntries(dialog, widgets);
    EXPECT_EQ(dialog.windowTitle(), "D1");
    EXPECT_FALSE(dialog.windowIcon().isNull());
    // The editor fills the cells the form leaves as samples.
    EXPECT_EQ(Get<QLineEdit>(dialog, "edit_Radius")->text(), "3");
    EXPECT_EQ(Get<QLineEdit>(dialog, "edit_Angle")->text(), "45");
    EXPECT_TRUE(Get<QLabel>(dialog, "labelCOSYlink")->isHidden());
    // The panel's pictures are all there.
    for (const char *button :
         {"pB_Slits", "pB_Calibration", "pB_CalcUpStream", "pB_DownStream", "pB_PrevBlock"})
        EXPECT_FALSE(Get<QPushButton>(dialog, button)->icon().isNull()) << button;
    EXPECT_FALSE(Get<QLabel>(dialog, "label_ERROR")->pixmap(Qt::ReturnByValue).isNull());
}

// The common panel lies over the placeholder on the right of the dipole
// group at the opening size and after every resize; the first resize moves
// it three pixels to the right.
TEST_F(DipoleEditor, TheCommonPanelFollowsTheWindow)
{
    TBrhoDlg dialog(nullptr, Dipole("D panel"));
    panel_placement::ExpectPanelFollowsResizes(dialog, 3);
    Click(dialog, "pbCancel");
}

} // namespace
