// The Wien filter editor: what it shows for the block's fields (hand values
// of the selected velocity and rigidity), where the dispersion goes, the
// transport matrix it offers, and what Cancel gives back.
#include "support/chain_fixture.h"
#include "support/window_watch.h"
#include "tests/support/block_key_trip.h"
#include "tests/support/message_recorder.h"
#include "tests/support/panel_over_placeholder.h"

#include "core/distributions/text_tokens.h"
#include "dialogs/blocks/lenses/twien_dlg.h"
#include "dialogs/blocks/matrices/twien_matrix_dlg.h"
#include "optics/block_wien.h"
#include "widgets/small_widgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <functional>

namespace {

// Answers the modal windows that open while it lives: the bending question
// with `recalculate`, the Wien matrix view by clicking `buttons` in order.
class ModalAnswers
{
public:
    QMessageBox::StandardButton recalculate = QMessageBox::No;
    QStringList buttons;
    int matrixViews = 0;
    QStringList questions;

private:
    WindowWatch watch{[this](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        auto *view = qobject_cast<TWienMatrixDlg *>(w);
        if (!box && !view) return true;
        if (QApplication::activeModalWidget() != w) return false;
        if (box) {
            questions << box->windowTitle();
            box->button(box->windowTitle() == "Recalculate?" ? recalculate : QMessageBox::Ok)->click();
        } else {
            ++matrixViews;
            for (const QString &b : buttons)
                if (auto *button = view->findChild<QPushButton *>(b); button && view->isVisible())
                    button->click();
            if (view->isVisible()) view->reject();
        }
        return true;
    }};
};

class WienDialogTest : public FactoryChainTest
{
protected:
    BLOCK_Wien *wien = nullptr;
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        delete SettingFragment;
        SettingFragment = new Creglage(18, 22, 18); // 40Ar18+
        wien = static_cast<BLOCK_Wien *>(MakeBlock(BLOCK::Wien, "Wien", nullptr));
    }
    template <class T> T *Child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // E and B typed into their rows, each after choosing its row.
    void SetFields(TWienDlg &d, double E, double B)
    {
        Child<QRadioButton>(&d, "rB_WIEN_RB_E")->click();
        Child<QDoubleSpinBox>(&d, "sB_BW_BRE")->setValue(E);
        Child<QRadioButton>(&d, "rB_WIEN_RB_B")->click();
        Child<QDoubleSpinBox>(&d, "sB_BW_BLU")->setValue(B);
    }
};

} // namespace

// The common panel is not laid into the form's placeholder: it lies over it,
// drawn above it, with its rectangle when opened and after a resize, and the
// placeholder leaves it the room its controls need.
TEST_F(WienDialogTest, ThePanelLiesOverThePlaceholder)
{
    TWienDlg d(nullptr, wien);
    ExpectPanelOverPlaceholder(&d, "groupBox_properties", "widget_properties_base");
    EXPECT_TRUE(Child<QWidget>(&d, "widget_properties_base")->children().isEmpty());
    d.CmCancel();
}

// The value rows read a number typed with the locale's decimal comma.
TEST_F(WienDialogTest, TheValueRowsTakeANumberTypedWithADecimalComma)
{
    TWienDlg d(nullptr, wien);
    for (const char *name : {"sB_BW_BRE", "sB_BW_BLU", "sB_BW_DISP"}) {
        auto *spin = qobject_cast<DoubleSpinBox *>(Child<QDoubleSpinBox>(&d, name));
        ASSERT_NE(spin, nullptr) << name;
        spin->setLocale(QLocale(QLocale::German));
        EXPECT_DOUBLE_EQ(spin->valueFromText("1,5"), 1.5) << name;
    }
}

TEST_F(WienDialogTest, ShowsLengthsVelocityAndRigidityOfTheFields)
{
    TWienDlg d(nullptr, wien);
    EXPECT_EQ(d.windowTitle(), "Wien");
    EXPECT_EQ(Child<QLineEdit>(&d, "edit_WIEN_L_FILTER")->text(), "6");
    EXPECT_EQ(Child<QLabel>(&d, "label_WIEN_L_BLOCK")->text(), "10");
    EXPECT_TRUE(Child<QLineEdit>(&d, "edit_WIEN_L_FILTER")->isReadOnly()); // Section mode

    // beta = E r / (c B) = 14989.6229 kV/m / (29.9792458 (kV/m)/G * 1000 G) = 0.5.
    SetFields(d, 14989.6229, 1000);
    EXPECT_EQ(wien->ElectricField, 14989.6229);
    EXPECT_EQ(wien->MagneticField, 1000);
    EXPECT_NEAR(wien->SelectedBeta(), 0.5, 1e-9);
    // B rho = p / (q c) = m u c beta gamma / q: 931.494061 / 299.792458 = 3.107129578 T m per u.
    const double m = SettingFragment->IonMass(18), bg = 0.5 / std::sqrt(0.75);
    EXPECT_EQ(Child<QLabel>(&d, "label_WIEN_BRHO_SET")->text(),
              numberZero(3.107129578 * m * bg / 18, 'f', 4));
    EXPECT_NE(Child<QLabel>(&d, "label_WIEN_CLASSICAL")->text(), "0");

    // E r >= c B asks for beta >= 1.
    Child<QRadioButton>(&d, "rB_WIEN_RB_E")->click();
    Child<QDoubleSpinBox>(&d, "sB_BW_BRE")->setValue(29979.2458);
    EXPECT_EQ(Child<QLabel>(&d, "label_WIEN_BRHO_SET")->text(), "****");
    EXPECT_EQ(Child<QDoubleSpinBox>(&d, "sB_BW_DISP")->value(), 0);
}

TEST_F(WienDialogTest, DispersionFollowsThePlaneAndTheBendingSign)
{
    ModalAnswers answers;
    answers.buttons = QStringList{"pbAcceptMatrix"};
    answers.recalculate = QMessageBox::Yes;
    TWienDlg d(nullptr, wien);
    SetFields(d, 14989.6229, 1000);
    auto *disp = Child<QDoubleSpinBox>(&d, "sB_BW_DISP");
    const double D = wien->ApplyDispersion();
    ASSERT_GT(D, 0); // the default coefficient is positive
    EXPECT_NEAR(disp->value(), D, 1e-3);
    EXPECT_EQ(wien->Maps.Own(2, 5), D); // vertical plane by default
    Child<QRadioButton>(&d, "rB_WIEN_RB_X")->click();
    EXPECT_EQ(wien->Plane, 0);
    EXPECT_EQ(wien->Maps.Own(0, 5), D);
    EXPECT_EQ(wien->Maps.Own(2, 5), 0);

    // The computed map of the clockwise filter: negative dispersion terms and
    // coefficient, and the D row keeps the sign.
    d.CmDipoleTransport();
    ASSERT_EQ(answers.matrixViews, 1);
    const double clockwise = wien->DiC, x5 = wien->Maps.Own(0, 5), t5 = wien->Maps.Own(1, 5);
    EXPECT_LT(clockwise, 0);
    EXPECT_LT(x5, 0);
    EXPECT_LT(t5, 0);
    EXPECT_NEAR(disp->value(), wien->ApplyDispersion(), 1e-3);
    EXPECT_LT(disp->value(), 0);
    EXPECT_EQ(Child<QLineEdit>(&d, "edit_WIEN_DC")->text(), numberZero(clockwise, 'e', 4));

    // Counter-clockwise, recalculated at once: both terms change sign.
    Child<QRadioButton>(&d, "rB_WIEN_RB_COUNTERCLOCKWISE")->click();
    EXPECT_EQ(answers.questions, QStringList{"Recalculate?"});
    ASSERT_EQ(answers.matrixViews, 2);
    EXPECT_EQ(wien->Bending, 1);
    EXPECT_NEAR(wien->DiC, -clockwise, 1e-4 * std::fabs(clockwise)); // as displayed, 4 decimals
    EXPECT_NEAR(wien->Maps.Own(0, 5), -x5, 1e-4 * std::fabs(x5));
    EXPECT_NEAR(wien->Maps.Own(1, 5), -t5, 1e-12 * std::fabs(t5));
    // Clicking the checked direction asks nothing.
    Child<QRadioButton>(&d, "rB_WIEN_RB_COUNTERCLOCKWISE")->click();
    EXPECT_EQ(answers.questions.size(), 1);
}

TEST_F(WienDialogTest, MatrixViewAnswersDecideWhatIsTaken)
{
    struct Case
    {
        QStringList buttons;
        bool coefficient, matrix;
    } cases[] = {
        {{"pbAcceptCoef", "pbCancel"}, true, false},
        {{"pbAcceptMatrix"}, true, true},
        {{"pbCancel"}, false, false},
    };
    for (const Case &c : cases) {
        ModalAnswers answers;
        answers.buttons = c.buttons;
        wien->Maps.Own.SetIdentity();
        wien->DiC = 0.00048139;
        TWienDlg d(nullptr, wien);
        SetFields(d, 14989.6229, 1000);
        const double theta0 = wien->Maps.Own(3, 3);
        d.CmDipoleTransport();
        ASSERT_EQ(answers.matrixViews, 1);
        EXPECT_EQ(wien->DiC != 0.00048139, c.coefficient) << c.buttons.join(",").toStdString();
        // The vertical plane's (phi|phi) = cos(theta) < 1 only in the computed map.
        EXPECT_EQ(wien->Maps.Own(3, 3) != theta0, c.matrix) << c.buttons.join(",").toStdString();
        d.CmCancel();
    }
}

TEST_F(WienDialogTest, CancelGivesBackTheFieldsOfTheOpening)
{
    ModalAnswers answers; // "No" to the bending question
    wien->ElectricField = 300;
    wien->MagneticField = 200;
    TWienDlg d(nullptr, wien);
    d.show();
    SetFields(d, 14989.6229, 1000);
    Child<QLineEdit>(&d, "edit_WIEN_DC")->setText("0.002");
    Child<QLineEdit>(&d, "edit_WIEN_RRF")->setText("1.5");
    EXPECT_EQ(wien->DiC, 0.002);
    EXPECT_EQ(wien->LengthRatio, 1.5);
    Child<QRadioButton>(&d, "rB_WIEN_RB_X")->click();
    Child<QRadioButton>(&d, "rB_WIEN_RB_COUNTERCLOCKWISE")->click();
    EXPECT_EQ(wien->KeepB, 1);
    Child<QPushButton>(&d, "pbCancel")->click();
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(wien->ElectricField, 300);
    EXPECT_EQ(wien->MagneticField, 200);
    EXPECT_EQ(wien->DiC, 0.00048139);
    EXPECT_EQ(wien->LengthRatio, 1);
    EXPECT_EQ(wien->Plane, 1);
    EXPECT_EQ(wien->KeepB, 0);
    EXPECT_EQ(wien->Bending, 0);
    EXPECT_EQ(wien->length, 10);
}

TEST_F(WienDialogTest, ElementModeGivesTheBlockTheFilterLength)
{
    ModalAnswers answers;
    TWienDlg d(nullptr, wien);
    d.findChild<QRadioButton *>("rB_Eblock")->click();
    EXPECT_EQ(answers.questions, QStringList{"\"E\"-block mode selected!"});
    EXPECT_EQ(wien->ActiveFraction, 1);
    EXPECT_NEAR(wien->length, 6, 1e-12);
    EXPECT_FALSE(Child<QLineEdit>(&d, "edit_WIEN_L_FILTER")->isReadOnly());
    Child<QLineEdit>(&d, "edit_WIEN_L_FILTER")->setText("4.5");
    EXPECT_EQ(wien->length, 4.5);
    EXPECT_EQ(Child<QLabel>(&d, "label_WIEN_L_BLOCK")->text(), "4.5");
    Child<QPushButton>(&d, "pbOk")->click();
    EXPECT_EQ(d.result(), 1);
}

// The quantity the window holds (E, B, or the dispersion) is carried by a
// save and a reopening without a word.
TEST_F(WienDialogTest, EveryHeldQuantityComesBackFromAFile)
{
    ModalAnswers answers;
    MessageRecorder gui;
    struct Choice
    {
        const char *radio;
        int keep;
    };
    for (const Choice &c : {Choice{"rB_WIEN_RB_E", 0}, Choice{"rB_WIEN_RB_B", 1}, Choice{"rB_WIEN_RB_D", 2}}) {
        SCOPED_TRACE(c.radio);
        {
            TWienDlg d(nullptr, wien);
            d.show();
            Child<QRadioButton>(&d, c.radio)->click();
            Child<QPushButton>(&d, "pbOk")->click();
        }
        ASSERT_EQ(wien->KeepB, c.keep);
        auto *reopened = static_cast<BLOCK_Wien *>(MakeBlock(BLOCK::Wien, "Wien 2", nullptr));
        gui.messages.clear();
        CarryBlockKeys(wien, reopened);
        EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
        EXPECT_EQ(reopened->KeepB, c.keep);
        delete reopened;
    }
}
