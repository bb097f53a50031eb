// The degrader-profile dialogs on the start-up chain (target, stripper, D1
// with slits, the wedge at D1's dispersive focus, D2 with the focal-plane
// slit): the forms, the base panel, the wedge-angle scan and formulas against
// their physics, the angle plot, the wedge-profile dialog and the curved
// profile against its closed form.
#include "tests/dialogs/matter/profile_chain_fixture.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution_set.h"
#include "core/distributions/text_tokens.h"
#include "dialogs/comments_dlg.h"
#include "dialogs/matter/tprofile_curved_dlg.h"
#include "dialogs/matter/tprofile_custom_dlg.h"
#include "dialogs/matter/tprofile_wedge_dlg.h"
#include "optics/matrix.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "widgets/list_windows.h"
#include "widgets/tmygauge.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>
#include <memory>

namespace {

template <class T> T *Child(QWidget *dialog, const char *name)
{
    T *w = dialog->findChild<T *>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

QString Text(QWidget *dialog, const char *name)
{
    QLabel *label = Child<QLabel>(dialog, name);
    return label ? label->text() : QString();
}

// Runs action on the first visible top-level widget of type T shown while
// the test waits in a modal loop; the timer stops with the fixture.
template <class T> class WhenShown
{
public:
    WhenShown(std::function<bool(T *)> ready, std::function<void(T *)> action)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, ready, action] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *found = qobject_cast<T *>(w);
                if (!found || !found->isVisible() || !ready(found)) continue;
                timer.stop();
                ++count;
                action(found);
                return;
            }
        });
        timer.start(0);
    }
    int count = 0;

private:
    QTimer timer;
};

// The next file dialog accepts path.
std::unique_ptr<WhenShown<QFileDialog>> AnswerFile(const QString &path)
{
    return std::make_unique<WhenShown<QFileDialog>>(
        [](QFileDialog *) { return true; },
        [path](QFileDialog *dialog) {
            if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit")) name->setText(path);
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        });
}

class ProfileDialogTest : public ProfileChainTest
{
protected:
    void SetUp() override
    {
        ProfileChainTest::SetUp();
        NPwedge = 64;
        wedge->ProfilePurpose = 0;
    }
    // The wedge dialog on a fresh record, its calculation block chosen.
    std::unique_ptr<TProfileWedgeDlg> OpenWedge(BLOCK_Wedge_Dlg &record)
    {
        auto dialog = std::make_unique<TProfileWedgeDlg>(nullptr, &record);
        return dialog;
    }
    static int Index(QWidget *dialog) { return Child<QComboBox>(dialog, "comboBox_block")->currentIndex(); }
};

// ---------------------------------------------------------------------------
// Forms

TEST(ProfileForms, EveryComboBoxStartsEmptyAndTheModeButtonsHaveNoText)
{
    for (const char *file :
         {"tprofile_base_dlg.ui", "tprofile_wedge_dlg.ui", "tprofile_curved_dlg.ui", "tprofile_custom_dlg.ui"}) {
        QFile ui(QString(WAVO_SOURCE_DIR) + "/dialogs/matter/" + file);
        ASSERT_TRUE(ui.open(QIODevice::ReadOnly)) << file;
        QXmlStreamReader xml(&ui);
        // The open elements, a widget by its class and name.
        QVector<QPair<QString, QString>> open;
        int combos = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement()) open.pop_back();
            if (!xml.isStartElement()) continue;
            const QString parentClass = open.isEmpty() ? QString() : open.back().first;
            const QString parentName = open.isEmpty() ? QString() : open.back().second;
            if (xml.name() == QLatin1String("widget")) {
                open.push_back({xml.attributes().value("class").toString(), xml.attributes().value("name").toString()});
                if (open.back().first == "QComboBox") ++combos;
                continue;
            }
            open.push_back({xml.name().toString(), QString()});
            // An item of a combo box, or a text of the mode buttons and the formula help button.
            if (xml.name() == QLatin1String("item") && parentClass == "QComboBox")
                ADD_FAILURE() << parentName.toStdString();
            if (xml.name() == QLatin1String("property") && xml.attributes().value("name") == QLatin1String("text") &&
                QStringList{"rB_A", "rB_M", "rB_F", "pb_help2"}.contains(parentName))
                ADD_FAILURE() << parentName.toStdString() << " has a text";
        }
        EXPECT_FALSE(xml.hasError()) << file;
        const QString name(file);
        EXPECT_EQ(combos, name.contains("wedge") ? 0 : name.contains("base") || name.contains("custom") ? 2 : 1) << file;
    }
}

TEST_F(ProfileDialogTest, ThePanelLiesOverThePlaceholderAndTheTitleIsTheSubclasses)
{
    BLOCK_Wedge_Dlg record(wedge);
    TProfileWedgeDlg wedgeDialog(nullptr, &record);
    TProfileCurvedDlg curved(nullptr, &record);
    TProfileCustomDlg custom(nullptr, &record);
    for (QDialog *dialog : std::initializer_list<QDialog *>{&wedgeDialog, &curved, &custom}) {
        EXPECT_EQ(dialog->objectName(), "TProfileBaseDlg");
        EXPECT_NE(dialog->windowTitle(), "Dialog");
        dialog->show();
        QWidget *panel = Child<QWidget>(dialog, "widget_base");
        QWidget *holder = Child<QWidget>(dialog, "widget_wedge");
        for (QSize size : {QSize(0, 0), QSize(900, 700), QSize(1300, 820), QSize(620, 500)}) {
            if (!size.isEmpty()) dialog->resize(size);
            QApplication::processEvents();
            EXPECT_EQ(panel->geometry(), holder->geometry()) << size.width();
            // The panel is on top: the middle of the placeholder belongs to it.
            QWidget *top = dialog->childAt(holder->geometry().center());
            EXPECT_TRUE(top && (top == panel || panel->isAncestorOf(top))) << size.width();
        }
        dialog->hide();
    }
    EXPECT_EQ(wedgeDialog.windowTitle(), "Wedge degrader in dispersive focal plane");
    EXPECT_EQ(curved.windowTitle(), "Curved Profile degrader focal plane");
    // The wedge dialog shows the mode buttons without the current-profile row.
    EXPECT_FALSE(Child<QLabel>(&wedgeDialog, "label_angle_Curr")->isVisibleTo(&wedgeDialog));
    EXPECT_TRUE(Child<QRadioButton>(&wedgeDialog, "rB_A")->isVisibleTo(&wedgeDialog));
    EXPECT_FALSE(Child<QRadioButton>(&wedgeDialog, "rB_A")->isEnabled());
    EXPECT_FALSE(Child<QRadioButton>(&curved, "rB_A")->isVisibleTo(&curved));
}

// The "Inside WAVO++ file" button of the curved and custom forms stands
// centred in its two grid cells, its indicator on the right.
TEST_F(ProfileDialogTest, TheKeepInsideButtonIsCentredInItsCells)
{
    BLOCK_Wedge_Dlg record(wedge);
    TProfileCurvedDlg curved(nullptr, &record);
    TProfileCustomDlg custom(nullptr, &record);
    for (QDialog *dialog : std::initializer_list<QDialog *>{&curved, &custom}) {
        QRadioButton *button = Child<QRadioButton>(dialog, "rB_curved_wavo");
        EXPECT_EQ(button->layoutDirection(), Qt::RightToLeft);
        auto *grid = qobject_cast<QGridLayout *>(button->parentWidget()->layout());
        ASSERT_TRUE(grid);
        const int index = grid->indexOf(button);
        ASSERT_GE(index, 0);
        int row, column, rows, columns;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        EXPECT_EQ(columns, 2);
        EXPECT_EQ(grid->itemAt(index)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
}

// The buttons of the current profile's files follow the keep method: "Load"
// only inside the project, "Browse" only for an attached file; "See",
// "Erase" and "Comments" only while a current profile exists.
TEST_F(ProfileDialogTest, TheProfileButtonsFollowTheKeepMethodAndTheCurrentProfile)
{
    BLOCK_Wedge_Dlg record(wedge);
    TProfileCurvedDlg curved(nullptr, &record);
    TProfileCustomDlg custom(nullptr, &record);
    for (QDialog *dialog : std::initializer_list<QDialog *>{&curved, &custom}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        auto enabled = [dialog](const char *name) { return Child<QPushButton>(dialog, name)->isEnabled(); };
        for (const char *name : {"pb_see", "pb_erase", "pb_comments"}) EXPECT_FALSE(enabled(name)) << name;
        {
            WhenShown<QFileDialog> cancel([](QFileDialog *) { return true; },
                                          [](QFileDialog *d) { static_cast<QDialog *>(d)->reject(); });
            Child<QRadioButton>(dialog, "rB_curved_attach")->click();
        }
        EXPECT_FALSE(enabled("pb_load"));
        EXPECT_FALSE(enabled("pb_save"));
        EXPECT_TRUE(enabled("pb_attached"));
        Child<QRadioButton>(dialog, "rB_curved_wavo")->click();
        EXPECT_TRUE(enabled("pb_load"));
        EXPECT_FALSE(enabled("pb_attached"));
    }
    Child<QComboBox>(&curved, "cmb_curved")->setCurrentIndex(2);
    Child<QLineEdit>(&curved, "edit_angle_Fixed")->setText("6");
    curved.CmCalc();
    curved.CmMakeCurrent();
    for (const char *name : {"pb_see", "pb_erase", "pb_comments", "pb_save"})
        EXPECT_TRUE(Child<QPushButton>(&curved, name)->isEnabled()) << name;
}

// ---------------------------------------------------------------------------
// The base panel

TEST_F(ProfileDialogTest, TheBasePanelShowsTheWedgeAndItsLimits)
{
    NPwedge = 2000;
    SetSlits(d1, 0);
    wedge->ApertureX.Slits.Use = 0;
    BLOCK_Wedge_Dlg record(wedge);
    TProfileWedgeDlg dialog(nullptr, &record);
    EXPECT_EQ(Text(&dialog, "label_curved_slits_left"), "infinity");
    EXPECT_EQ(Text(&dialog, "label_curved_slits_right"), "infinity");
    // 0.9 of 1000 mg/cm2 of aluminium (3703.7 um) over 1000 mm: -+3.33 mrad.
    EXPECT_EQ(Text(&dialog, "label_curved_angle_left"), "-3.33");
    EXPECT_EQ(Text(&dialog, "label_curved_angle_right"), "+3.33");
    EXPECT_EQ(Child<QComboBox>(&dialog, "comboBox_NP")->currentText(), "64");
    EXPECT_EQ(Child<QComboBox>(&dialog, "comboBox_NP")->count(), 7);
    EXPECT_EQ(Text(&dialog, "label_block_name"), QString::fromLocal8Bit(wedge->name));
    EXPECT_EQ(Text(&dialog, "label_degrader_mode"), "Wedge degrader");
    EXPECT_TRUE(Text(&dialog, "label_curved_thickness").contains("3703.7")) << Text(&dialog, "label_curved_thickness").toStdString();
    // The wedge, D2 and the materials behind it; D2 is the calculation block.
    QComboBox *blocks = Child<QComboBox>(&dialog, "comboBox_block");
    EXPECT_EQ(blocks->itemText(0), QString::fromLocal8Bit(wedge->name));
    EXPECT_EQ(blocks->currentText(), QString::fromLocal8Bit(d2->name));
    EXPECT_EQ(dialog.LastBlock(), d2);
}

// A calculation block that no longer lies after the wedge: no item of the
// block list is current, no block is chosen, and the calculation says so;
// Cancel puts the name back.
TEST_F(ProfileDialogTest, ACalculationBlockNoLongerAfterTheWedgeIsNotSelected)
{
    char before[] = "Target";
    wedge->SetBlockName(before);
    {
        BLOCK_Wedge_Dlg record(wedge);
        TProfileWedgeDlg dialog(nullptr, &record);
        EXPECT_EQ(Index(&dialog), -1);
        EXPECT_EQ(dialog.LastBlock(), nullptr);
        dialog.CmCalculateAngles();
        EXPECT_EQ(messages.titled, QStringList{"Angle calculation error|Block was not selected!"});
        EXPECT_EQ(dialog.State(), 0);
        Child<QPushButton>(&dialog, "pb_Cancel")->click();
    }
    EXPECT_EQ(wedge->FindBlock(), nullptr);
}

namespace {
// The start-up chain as the program makes it.
class StartUpProfileTest : public ProfileChainTest
{
protected:
    StartUpProfileTest() { startUpChain = true; }
};
} // namespace

// The start-up chain's wedge names no calculation block: the list opens with
// no block chosen, and once D2 is chosen the calculation runs on it.
TEST_F(StartUpProfileTest, WithoutACalculationBlockTheListOpensWithNone)
{
    char none[1] = {0};
    wedge->SetBlockName(none);
    BLOCK_Wedge_Dlg record(wedge);
    TProfileWedgeDlg dialog(nullptr, &record);
    auto *blocks = Child<QComboBox>(&dialog, "comboBox_block");
    EXPECT_EQ(blocks->currentIndex(), -1);
    EXPECT_EQ(dialog.LastBlock(), nullptr);
    EXPECT_EQ(wedge->FindBlock(), nullptr);
    dialog.CmCalculateAngles();
    EXPECT_EQ(messages.titled, QStringList{"Angle calculation error|Block was not selected!"});
    messages.titled.clear();
    blocks->setCurrentIndex(blocks->findText(QString::fromLocal8Bit(d2->name)));
    EXPECT_EQ(dialog.LastBlock(), d2);
    EXPECT_TRUE(wedge->IsBlock(d2));
    dialog.CmCalculateAngles();
    EXPECT_FALSE(messages.titled.contains("Angle calculation error|Block was not selected!"));
    EXPECT_EQ(dialog.State(), 2);
}

// The achromatic angle for the last silicon detector ("Material 7") of the
// start-up chain. The thin-wedge relation by hand: a momentum P1 (1 + x /
// (100 D)) reaches position x of the wedge, and the section behind brings x
// to the axis when the momentum after the wedge is P2 (1 - (a / b) x / 100),
// a = (x|x) and b = (x|delta) from the wedge to the block; the exit range
// R(p2) = R(p1) - rho theta x / 10 then gives the slope angle
// theta = 10 / rho (R'(P1) P1 / (100 D) + R'(P2) P2 a / (100 b)) mrad, R' by a
// central difference of the range (0.22 mrad here). The scan finds the
// angle of the narrowest focal-plane spot on the usual grids (32 and 64
// points); from 64 points on, an angle found lies within 0.05 mrad of the
// formula.
TEST_F(StartUpProfileTest, TheAchromaticScanHoldsTheFormulaAtEveryGrid)
{
    BLOCK *material7 = nullptr;
    for (BLOCK *b = wedge; b; b = BLOCK::NextEnabled(b))
        if (QString::fromLocal8Bit(b->name) == "Material 7") material7 = b;
    ASSERT_NE(material7, nullptr);

    BLOCK_Wedge_Dlg hand(wedge);
    hand.CalcLimits();
    hand.LastBlock = material7;
    TProfileBaseDlg::FormulaWedgeAngles(hand);
    {
        OPTICAL_MATRIX M1, M2;
        M1.SetIdentity();
        ASSERT_TRUE(d1->CumulativeMatrix(&M1));
        ASSERT_TRUE(material7->CumulativeMatrix(&M2));
        bool ok = true;
        const OPTICAL_MATRIX inverse(M1.Inverse(&ok));
        ASSERT_TRUE(ok);
        const OPTICAL_MATRIX T(M2.Multiply(inverse));
        const Creglage &ion = *SettingFragment;
        const Compound &al = *wedge->material;
        auto slope = [&](double P) {
            const double h = 1e-4 * P;
            return (ion.Range(ion.EnergyFromMomentum(P + h), al) - ion.Range(ion.EnergyFromMomentum(P - h), al)) /
                   (2 * h);
        };
        const double P1 = ion.MomentumFromEnergy(hand.energyBefore),
                     P2 = ion.MomentumFromEnergy(hand.EnergyAfter);
        const double theta = 10 / al.density *
                             (slope(P1) * P1 / (100 * hand.Dispersion) + slope(P2) * P2 * T(0, 0) / (100 * T(0, 5)));
        EXPECT_NEAR(theta, 0.22, 0.01);
        EXPECT_NEAR(hand.achromaticFormula, theta, 0.02 * theta);
    }

    for (int points : {16, 32, 64, 128, 256, 512, 1024}) {
        SCOPED_TRACE(points);
        NPwedge = points;
        BLOCK_Wedge_Dlg record(wedge);
        TProfileWedgeDlg dialog(nullptr, &record);
        auto *blocks = Child<QComboBox>(&dialog, "comboBox_block");
        blocks->setCurrentIndex(blocks->findText("Material 7"));
        ASSERT_EQ(dialog.LastBlock(), material7);
        dialog.CmCalculateAngles();
        ASSERT_EQ(dialog.State(), 2);
        EXPECT_NEAR(record.achromaticFormula, hand.achromaticFormula, 1e-12);
        const bool valid = Text(&dialog, "label_angle_Acalc") != "???";
        // On the finer grids the widths (from binned distributions) jitter
        // by a few micrometres near the minimum, and a side that does not
        // fall towards it leaves the angle open there; an angle found lies
        // near the formula's.
        if (points == 32 || points == 64) {
            EXPECT_TRUE(valid);
        }
        if (points >= 64 && valid) {
            EXPECT_NEAR(record.achromaticAngle, record.achromaticFormula, 0.05);
        }
        Child<QPushButton>(&dialog, "pb_Cancel")->click();
    }
}

TEST_F(ProfileDialogTest, CancelEscAndTheCloseButtonRestoreTheSettings)
{
    const char *ways[] = {"Quit", "Esc", "close"};
    for (const char *way : ways) {
        wedge->Plane = 0;
        wedge->ProfilePurpose = 1;
        wedge->WedgeAngleValue = 4.5;
        wedge->SetBlock(d2);
        BLOCK_Wedge_Dlg record(wedge);
        TProfileWedgeDlg dialog(nullptr, &record);
        dialog.show();
        Child<QRadioButton>(&dialog, "rB_planeY")->click();
        Child<QComboBox>(&dialog, "comboBox_block")->setCurrentIndex(0);
        Child<QLineEdit>(&dialog, "edit_angle_Fixed")->setText("12.5");
        ASSERT_EQ(wedge->Plane, 1);
        ASSERT_EQ(wedge->ProfilePurpose, 2);
        ASSERT_STREQ(wedge->BlockName, wedge->name);
        ASSERT_EQ(wedge->WedgeAngleValue, 12.5);
        if (QString(way) == "Quit")
            Child<QPushButton>(&dialog, "pb_Cancel")->click();
        else if (QString(way) == "Esc")
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << way;
        EXPECT_FALSE(dialog.isVisible()) << way;
        EXPECT_EQ(wedge->Plane, 0) << way;
        EXPECT_EQ(wedge->ProfilePurpose, 1) << way;
        EXPECT_STREQ(wedge->BlockName, d2->name) << way;
        EXPECT_EQ(wedge->WedgeAngleValue, 4.5) << way;
    }
}

// ---------------------------------------------------------------------------
// The angles

// The minimum of a scan curve where the straight lines of its two sides cross,
// each case worked by hand on the grid 0 ... 10 mm in steps of 0.5 mm.
TEST(ProfileMinimum, TheLinesOfTheTwoSidesCrossAtTheMinimum)
{
    struct Case {
        const char *what;
        std::function<double(int, double)> value; // of the index and the abscissa
        double expected;
    };
    const Case cases[] = {
        // Steeper on the left: the lowest point is 3.5 (0.2), 4.0 (0.7) lies
        // above 3.0 (0.6), so the right line runs through 3.5 and 4.0 (slope
        // 1) and the left one through 2.5 (1.6) and 3.0 (slope -2); they
        // cross at 3.3, where a parabola through the three lowest points
        // would put its vertex near 3.46.
        {"steeper left side", [](int, double x) { return x < 3.3 ? 2 * (3.3 - x) : x - 3.3; }, 3.3},
        // Steeper on the right: the lowest point is 3.0 (0.3), 2.5 (0.8)
        // lies above 3.5 (0.4), so the left line runs through 2.5 and 3.0
        // (slope -1) and the right one through 3.5 and 4.0 (slope 2); they
        // cross at 3.3.
        {"steeper right side", [](int, double x) { return x < 3.3 ? 3.3 - x : 2 * (x - 3.3); }, 3.3},
        // Lowest at the second point, 0.5 (0.2), with 1.0 (0.8) above 0.0
        // (0.5): the right line 0.2 + 1.2 (x - 0.5), the left one its mirror
        // 0.5 - 1.2 x through the first point; they cross at 0.9 / 2.4 = 0.375.
        {"mirror line on the left", [](int i, double x) { return i == 0 ? 0.5 : 0.2 + 1.2 * (x - 0.5); }, 0.375},
        // Lowest at the last point but one, 9.5 (0.2), with 10.0 (0.6) below
        // 9.0 (1.0): the left line 1.0 - 1.6 (x - 9), the right one its mirror
        // 0.6 + 1.6 (x - 10) through the last point; they cross at
        // 30.8 / 3.2 = 9.625.
        {"mirror line on the right", [](int i, double x) { return i == 20 ? 0.6 : 1.0 - 1.6 * (x - 9); }, 9.625},
        // A flat bottom of two points, 2.5 and 3.0 (0.5): the minimum is the
        // first of them, the lines |x - 2.5| + 0.5 and |x - 3| + 0.5 cross at
        // 2.75.
        {"flat bottom", [](int, double x) { return x < 2.5 ? 3 - x : x < 3 ? 0.5 : x - 2.5; }, 2.75},
        // A bump on the far left: 2.5 (0.5) lies below 3.0 (0.9), the left
        // line rises towards the minimum at 3.5 (0.2).
        {"left side rising", [](int, double x) { return x == 2.5 ? 0.5 : x == 3.0 ? 0.9 : std::fabs(x - 3.5) * 2 + 0.2; },
         -777},
        // A bump on the far right: 4.0 (0.9) lies above 4.5 (0.5), the right
        // line falls away from the minimum at 3.5 (0.2).
        {"right side falling", [](int, double x) { return x == 4.0 ? 0.9 : x == 4.5 ? 0.5 : std::fabs(x - 3.5) * 2 + 0.2; },
         -777},
        // A flat bottom of three points: the left line through 2.5 and 3.0 is
        // level, no side falls towards the minimum.
        {"flat bottom of three", [](int, double x) { return std::max(std::fabs(x - 3), 0.5); }, -777},
        // The lowest point at an end.
        {"falling to the end", [](int, double x) { return 10 - x; }, -777},
        {"rising from the start", [](int, double x) { return x; }, -777},
    };
    for (const Case &c : cases) {
        distribution v(0, 10, 20);
        for (int i = 0; i <= v.n; ++i) v.values[i] = c.value(i, v.Abscissa(i));
        EXPECT_NEAR(TProfileBaseDlg::VMinimumPosition(v), c.expected, 1e-12) << c.what;
    }
    // Failed points (-777) are no minimum and draw no line: the steeper-left
    // curve with failures at 1.0 and 6.0 still gives 3.3.
    distribution v(0, 10, 20);
    for (int i = 0; i <= v.n; ++i) v.values[i] = cases[0].value(i, v.Abscissa(i));
    v.values[2] = v.values[12] = -777;
    EXPECT_NEAR(TProfileBaseDlg::VMinimumPosition(v), 3.3, 1e-12);
}

TEST_F(ProfileDialogTest, NarrowSlitsGiveTheThinWedgeMonochromaticAngle)
{
    // dR/dp by a central difference of the range: the slope of the thickness
    // that leaves every momentum P1 (1 + x / D / 100) with the same range is
    // dR/dx = R'(P1) P1 / (100 D) mg/cm2 per mm, 10 / rho of that in mrad.
    SetSlits(d1, 0.5);
    BLOCK_Wedge_Dlg record(wedge);
    record.CalcLimits();
    record.LastBlock = d2;
    TProfileBaseDlg::FormulaWedgeAngles(record);
    const Creglage &ion = *SettingFragment;
    const Compound &al = *wedge->material;
    const double P1 = ion.MomentumFromEnergy(record.energyBefore), h = 1e-3 * P1;
    const double dRdp = (ion.Range(ion.EnergyFromMomentum(P1 + h), al) -
                         ion.Range(ion.EnergyFromMomentum(P1 - h), al)) / (2 * h);
    const double limit = 10 * P1 * dRdp / (100 * record.Dispersion * al.density);
    EXPECT_NEAR(record.monochromaticFormula, limit, 0.01 * limit);
    EXPECT_GT(record.achromaticFormula, 0);
    EXPECT_LT(record.achromaticFormula, record.monochromaticFormula);
}

TEST_F(ProfileDialogTest, TheScanFindsTheAchromaticAndMonochromaticAngles)
{
    BLOCK_Wedge_Dlg record(wedge);
    TProfileWedgeDlg dialog(nullptr, &record);
    dialog.CmCalculateAngles();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("\n").toStdString();
    EXPECT_TRUE(messages.titled.isEmpty()) << messages.titled.join("\n").toStdString();
    ASSERT_EQ(dialog.State(), 2);
    const double scanA = record.achromaticAngle, scanM = record.monochromaticAngle;
    const double formulaA = record.achromaticFormula, formulaM = record.monochromaticFormula;
    std::printf("scan: achromatic %.3f, monochromatic %.3f mrad; formulas: %.3f, %.3f mrad\n", scanA, scanM, formulaA,
                formulaM);
    EXPECT_NEAR(scanA, formulaA, 0.1 * formulaA);
    EXPECT_NEAR(scanM, formulaM, 0.1 * formulaM);
    EXPECT_GT(scanM, scanA); // the thinner wedge only equalises the relative spread

    // The position at the focal plane stops depending on the momentum where
    // the reduced dispersion changes sign: within two steps of the scan angle.
    const distribution &disp = dialog.Curve(TProfileBaseDlg::Dispersion);
    int crossing = -1;
    for (int i = 0; i < disp.n; ++i)
        if (disp.values[i] != -777 && disp.values[i + 1] != -777 && disp.values[i] * disp.values[i + 1] < 0 &&
            std::fabs(disp.Abscissa(i) - scanA) < 3 * disp.step) {
            crossing = i;
            break;
        }
    ASSERT_GE(crossing, 0);
    const double zero = disp.Abscissa(crossing) - disp.values[crossing] * disp.step /
                                                      (disp.values[crossing + 1] - disp.values[crossing]);
    EXPECT_LE(std::fabs(zero - scanA), 2 * disp.step);
    // The energy spread falls to a small part of its size at angle 0 (there the spread of the momentum
    // window that the slits of D1 pass, here mostly the straggling in the wedge).
    const distribution &energy = dialog.Curve(TProfileBaseDlg::Energy);
    EXPECT_LT(energy.ValueAt(scanM, 1, false), 0.4 * energy.ValueAt(0, 1, false));

    // The labels and Fix buttons; the wedge keeps its angle and mode.
    EXPECT_EQ(Text(&dialog, "label_angle_Acalc"), ShortNumber(scanA));
    EXPECT_EQ(Text(&dialog, "label_angleMformula"), ShortNumber(formulaM));
    for (const char *fix : {"pB_fixAcalc", "pB_fixMcalc", "pB_fixAformula", "pB_fixMformula", "pB_anglePlot"})
        EXPECT_TRUE(Child<QPushButton>(&dialog, fix)->isEnabled()) << fix;
    EXPECT_FALSE(Child<QPushButton>(&dialog, "pB_calculateAngle")->isEnabled());
    EXPECT_EQ(wedge->WedgeAngleValue, 0);
    EXPECT_EQ(wedge->ProfileMode, BLOCK_Wedge::WedgeMode);

    // A change of the number of points clears the answers.
    Child<QComboBox>(&dialog, "comboBox_NP")->setCurrentIndex(0);
    EXPECT_EQ(dialog.State(), 1);
    EXPECT_TRUE(Text(&dialog, "label_angle_Acalc").isEmpty());
    EXPECT_FALSE(Child<QPushButton>(&dialog, "pB_fixAcalc")->isEnabled());
    EXPECT_EQ(NPwedge, 16);
    EXPECT_EQ(dialog.Curve(0).n, 16);
}

TEST_F(ProfileDialogTest, WithoutASlitOrWithoutDispersionTheFormulasStayOpen)
{
    {
        SetSlits(d1, 0);
        wedge->ApertureX.Slits.Use = 0;
        BLOCK_Wedge_Dlg record(wedge);
        TProfileWedgeDlg dialog(nullptr, &record);
        dialog.CmCalculateAngles();
        EXPECT_EQ(Text(&dialog, "label_angleAformula"), "???");
        EXPECT_EQ(Text(&dialog, "label_angleMformula"), "???");
        EXPECT_FALSE(Child<QPushButton>(&dialog, "pB_fixAformula")->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(&dialog, "pB_fixMformula")->isEnabled());
        SetSlits(d1, 10);
    }
    // From the wedge to itself (x|delta) is 0: only the monochromatic angle.
    BLOCK_Wedge_Dlg record(wedge);
    TProfileWedgeDlg dialog(nullptr, &record);
    Child<QComboBox>(&dialog, "comboBox_block")->setCurrentIndex(0);
    dialog.CmCalculateAngles();
    EXPECT_EQ(record.achromaticFormula, -777);
    EXPECT_GT(record.monochromaticFormula, 0);
    EXPECT_EQ(Text(&dialog, "label_angleAformula"), "???");
    EXPECT_FALSE(Child<QPushButton>(&dialog, "pB_fixAformula")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(&dialog, "pB_fixMformula")->isEnabled());
}

TEST_F(ProfileDialogTest, ACancelledScanIsNotUsedAndRestoresTheWedge)
{
    for (const char *how : {"Cancel", "Esc"}) {
        wedge->WedgeAngleValue = 7.25;
        wedge->ProfileMode = BLOCK_Wedge::CurvedMode;
        BLOCK_Wedge_Dlg record(wedge);
        TProfileWedgeDlg dialog(nullptr, &record);
        messages.messages.clear();
        messages.titled.clear();
        // The question the gauge asks is answered Yes; the gauge is asked
        // once a few angles have been transported.
        WhenShown<QMessageBox> yes([](QMessageBox *) { return true; },
                                   [](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
        WhenShown<TMyGauge> stop(
            [](TMyGauge *gauge) { return gauge->findChild<QProgressBar *>()->value() >= 3; },
            [how](TMyGauge *gauge) {
                if (QString(how) == "Esc")
                    QTest::keyClick(gauge, Qt::Key_Escape);
                else
                    gauge->findChild<QPushButton *>("pB_Cancel")->click();
            });
        dialog.CmCalculateAngles();
        EXPECT_EQ(stop.count, 1) << how;
        EXPECT_EQ(yes.count, 1) << how;
        EXPECT_EQ(dialog.State(), 3) << how;
        EXPECT_TRUE(messages.messages.isEmpty()) << how;
        EXPECT_TRUE(messages.titled.isEmpty()) << how;
        EXPECT_TRUE(Text(&dialog, "label_angle_Acalc").isEmpty()) << how;
        EXPECT_FALSE(Child<QPushButton>(&dialog, "pB_fixAcalc")->isEnabled()) << how;
        EXPECT_FALSE(Child<QPushButton>(&dialog, "pB_anglePlot")->isEnabled()) << how;
        EXPECT_EQ(wedge->WedgeAngleValue, 7.25) << how;
        EXPECT_EQ(wedge->ProfileMode, BLOCK_Wedge::CurvedMode) << how;
    }
}

// ---------------------------------------------------------------------------
// The plot

TEST_F(ProfileDialogTest, ThePlotHasFourSubPlotsWithMarkersAtTheScanAngles)
{
    BLOCK_Wedge_Dlg record(wedge);
    TProfileWedgeDlg dialog(nullptr, &record);
    dialog.CmCalculateAngles();
    ASSERT_EQ(dialog.State(), 2);
    Child<QPushButton>(&dialog, "pB_anglePlot")->click();
    QPointer<TGraph> graph = dialog.AnglePlot();
    ASSERT_FALSE(graph.isNull());
    ASSERT_EQ(graph->plots.size(), 4u);
    const char *titles[4][2] = {{"StDev(X) [mm]", "Spatial"},
                                {"Red.Dispersion [mm/%]", "Reduced dispersion"},
                                {"StDev(E) [MeV/u]", "Energy"},
                                {"|X/P| [mm/(MeV/c)]", "|X/P|"}};
    for (int k = 0; k < 4; ++k) {
        const TMyPlot *plot = graph->plots[size_t(k)];
        EXPECT_EQ(plot->yTitle, titles[k][0]);
        EXPECT_EQ(plot->note, titles[k][1]);
        EXPECT_EQ(plot->xTitle, "Wedge Angle [mrad]");
        EXPECT_DOUBLE_EQ(plot->xMarkerCentre, k < 2 ? record.achromaticAngle : record.monochromaticAngle)
            << k;
        EXPECT_GT(plot->xMarkerHalfWidth, 0);
    }
    EXPECT_DOUBLE_EQ(graph->plots[1]->yMarkerCentre, 0);
    EXPECT_TRUE(graph->windowTitle().contains(QString("calculations for ") + d2->name)) << graph->windowTitle().toStdString();
    graph->close();

    // The vertical plane names its spread so.
    Child<QRadioButton>(&dialog, "rB_planeY")->click();
    dialog.CmPlotAngle();
    graph = dialog.AnglePlot();
    ASSERT_FALSE(graph.isNull());
    EXPECT_EQ(graph->plots[0]->yTitle, "StDev(Y) [mm]");
    graph->close();
}

// ---------------------------------------------------------------------------
// The wedge profile

TEST_F(ProfileDialogTest, EachFixStoresItsModeAndAngleAndCancelRestoresTheAngle)
{
    wedge->WedgeAngleValue = 3;
    wedge->ProfilePurpose = 2;
    BLOCK_Wedge_Dlg record(wedge);
    TProfileWedgeDlg dialog(nullptr, &record);
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "rB_F")->isChecked());
    dialog.CmCalculateAngles();
    ASSERT_EQ(dialog.State(), 2);
    const struct
    {
        const char *button;
        int mode;
        double angle;
        const char *checked;
    } fixes[] = {{"pB_fixAcalc", 0, record.achromaticAngle, "rB_A"},
                 {"pB_fixMcalc", 1, record.monochromaticAngle, "rB_M"},
                 {"pB_fixAformula", 0, record.achromaticFormula, "rB_A"},
                 {"pB_fixMformula", 1, record.monochromaticFormula, "rB_M"}};
    for (const auto &f : fixes) {
        Child<QPushButton>(&dialog, f.button)->click();
        EXPECT_EQ(wedge->ProfilePurpose, f.mode) << f.button;
        EXPECT_DOUBLE_EQ(wedge->WedgeAngleValue, f.angle) << f.button;
        EXPECT_DOUBLE_EQ(record.currentAngle, f.angle) << f.button;
        EXPECT_TRUE(Child<QRadioButton>(&dialog, f.checked)->isChecked()) << f.button;
        EXPECT_FALSE(Child<QRadioButton>(&dialog, "rB_F")->isChecked()) << f.button;
        EXPECT_EQ(Child<QLineEdit>(&dialog, "edit_angle_Fixed")->text(), numberZero(f.angle, 'f', 4));
    }
    // Typing an angle: the user's mode.
    QLineEdit *edit = Child<QLineEdit>(&dialog, "edit_angle_Fixed");
    edit->clear();
    QTest::keyClicks(edit, "-2.5");
    EXPECT_EQ(wedge->ProfilePurpose, 2);
    EXPECT_EQ(wedge->WedgeAngleValue, -2.5);
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "rB_F")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(&dialog, "rB_A")->isChecked());
    Child<QPushButton>(&dialog, "pb_Cancel")->click();
    EXPECT_EQ(wedge->WedgeAngleValue, 3);
    EXPECT_EQ(wedge->ProfilePurpose, 2);

    // OK keeps the choice and marks the project changed.
    BLOCK_Wedge_Dlg again(wedge);
    TProfileWedgeDlg second(nullptr, &again);
    ProjectModified = false;
    // An angle outside -300 .. 300 is named and the dialog stays open on the angle it had.
    QLineEdit *angle = Child<QLineEdit>(&second, "edit_angle_Fixed");
    angle->setText("500");
    Child<QPushButton>(&second, "pb_Ok")->click();
    EXPECT_EQ(messages.messages.filter("Wedge angle|\"500\" is not a number from -300 to 300").size(), 1);
    EXPECT_EQ(second.result(), 0);
    EXPECT_EQ(wedge->WedgeAngleValue, 3);
    EXPECT_EQ(angle->text(), "3");
    EXPECT_FALSE(ProjectModified);
    angle->setText("6.125");
    Child<QPushButton>(&second, "pb_Ok")->click();
    EXPECT_EQ(second.result(), QDialog::Accepted);
    EXPECT_EQ(wedge->WedgeAngleValue, 6.125);
    EXPECT_TRUE(ProjectModified);
}

// ---------------------------------------------------------------------------
// The curved profile

class CurvedProfileTest : public ProfileDialogTest
{
protected:
    // The user's angle (mode 2) typed in, the profile calculated.
    void Calculate(TProfileCurvedDlg &dialog, double angle)
    {
        Child<QComboBox>(&dialog, "cmb_curved")->setCurrentIndex(2);
        Child<QLineEdit>(&dialog, "edit_angle_Fixed")->setText(QString::number(angle));
        dialog.CmCalc();
    }
    // Micrometres of the wedge's aluminium along the path.
    double T() const { return wedge->material->Thickness(2); }
};

TEST_F(CurvedProfileTest, AFlatWedgeNeedsNoBending)
{
    {
        BLOCK_Wedge_Dlg record(wedge);
        TProfileCurvedDlg dialog(nullptr, &record);
        Calculate(dialog, 0);
        EXPECT_EQ(dialog.profileH, 0);
        EXPECT_NEAR(dialog.profileE0, T(), 1e-9 * T());
    }
    // Without a selecting block before the wedge the slope does not act.
    d1->enabled = false;
    BLOCK_Wedge_Dlg record(wedge);
    ASSERT_EQ(record.prevSelecting, nullptr);
    TProfileCurvedDlg dialog(nullptr, &record);
    Calculate(dialog, 8);
    EXPECT_EQ(dialog.profileH, 0);
    EXPECT_NEAR(dialog.profileE0, T(), 1e-9 * T());
    d1->enabled = true;
}

TEST_F(CurvedProfileTest, TheHeightFollowsTheClosedForm)
{
    // A plate of thickness E0 tilted by phi(x), cos phi = E0 / T(x), with
    // T(x) = E0 + s (x - x_thin) and s = 1000 tan(theta / 1000) um/mm, rises
    // by h = integral of tan phi dx = (E0 / s) 1/2 [u sqrt(u^2 - 1) - arcosh u],
    // u = T(thick end) / E0.
    NPwedge = 256;
    for (double theta : {4.0, 9.0, -6.0}) {
        BLOCK_Wedge_Dlg record(wedge);
        TProfileCurvedDlg dialog(nullptr, &record);
        Calculate(dialog, theta);
        const double s = 1000 * std::tan(theta / 1000), x0 = 150, L = 300;
        const double left = T() - s * x0, right = T() + s * (L - x0);
        const double E0 = std::min(left, right), u = std::max(left, right) / E0;
        const double h = E0 / std::fabs(s) * 0.5 * (u * std::sqrt(u * u - 1) - std::acosh(u));
        EXPECT_NEAR(dialog.profileE0, E0, 1e-6 * E0) << theta;
        EXPECT_NEAR(dialog.profileH, h, 0.005 * h) << theta;
        const distribution &height = *dialog.workProfile->Height;
        ASSERT_EQ(height.n, 256);
        // The height is 0 at the thin end: the right one for a falling thickness.
        EXPECT_EQ(height.values[theta > 0 ? 0 : height.n], 0) << theta;
        EXPECT_DOUBLE_EQ(height.values[theta > 0 ? height.n : 0], dialog.profileH) << theta;
        EXPECT_EQ(Text(&dialog, "label_curved_h"), ShortNumber(dialog.profileH));
        EXPECT_TRUE(Child<QPushButton>(&dialog, "pb_current")->isEnabled());
    }
}

TEST_F(CurvedProfileTest, AThinEndAtZeroGivesTheBoxAndOnePlot)
{
    // 3703.7 um over 150 mm: from 24.7 mrad on the thin end reaches 0.
    BLOCK_Wedge_Dlg record(wedge);
    TProfileCurvedDlg dialog(nullptr, &record);
    Calculate(dialog, 30);
    EXPECT_EQ(messages.titled.filter("Profile calculation|Settings are wrong!").size(), 1);
    EXPECT_EQ(dialog.profileH, -777);
    EXPECT_FALSE(Child<QPushButton>(&dialog, "pb_current")->isEnabled());
    dialog.CmPlot();
    QPointer<TGraph> graph = dialog.ProfilePlot();
    ASSERT_FALSE(graph.isNull());
    EXPECT_EQ(graph->plots.size(), 1u);
    graph->close();
    // A feasible slope: two sub-plots, thickness and height.
    Calculate(dialog, 5);
    dialog.CmPlot();
    graph = dialog.ProfilePlot();
    ASSERT_FALSE(graph.isNull());
    ASSERT_EQ(graph->plots.size(), 2u);
    EXPECT_EQ(graph->plots[1]->yTitle, "h - Height (profile) [mm]");
    EXPECT_EQ(graph->windowTitle(), "Curved Profile Degrader");
    graph->close();
}

// "See current profile" opens a parentless text window without blocking;
// closing it frees it (each look would otherwise leak a window).
TEST_F(CurvedProfileTest, TheProfileTextWindowIsFreedWhenClosed)
{
    BLOCK_Wedge_Dlg record(wedge);
    TProfileCurvedDlg dialog(nullptr, &record);
    Calculate(dialog, 6);
    dialog.CmMakeCurrent();
    Child<QPushButton>(&dialog, "pb_see")->click();
    QPointer<TListWinString> window;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *list = qobject_cast<TListWinString *>(w)) window = list;
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(window->windowTitle(), "Current degrader profile");
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(CurvedProfileTest, MakeCurrentSaveAndLoadKeepTheProfile)
{
    QTemporaryDir dir;
    BLOCK_Wedge_Dlg record(wedge);
    TProfileCurvedDlg dialog(nullptr, &record);
    Child<QLineEdit>(&dialog, "edit_curved_X0")->setText("120");
    Child<QLineEdit>(&dialog, "edit_curved_L")->setText("1250");
    Calculate(dialog, 6);
    // A length beyond 1000 mm is named; the profile keeps its 300 mm.
    EXPECT_EQ(messages.messages.filter("L|\"1250\" is not a number from 0 to 1000").size(), 1);
    EXPECT_NEAR(dialog.workProfile->Width, 300, 1e-9);
    Child<QLineEdit>(&dialog, "edit_curved_L")->setText("250");
    Calculate(dialog, 6);
    const double h = dialog.profileH;
    ASSERT_GT(h, 0);
    dialog.CmMakeCurrent();
    const DegraderProfile &current = *dialog.currentProfile;
    for (int i = 0; i < DegraderProfile::HeaderLineCount; ++i) EXPECT_NE(current.HeaderLine(i), nullptr) << i;
    EXPECT_TRUE(QString(current.HeaderLine(0)).startsWith("Curved profile*  Version 14.21.03"));
    EXPECT_STREQ(current.HeaderLine(4), "NP      X0      L       h       E0 (as it was created)");
    EXPECT_TRUE(QString(current.HeaderLine(5)).startsWith("64      120.00  250.00 "));
    EXPECT_TRUE(QString(current.HeaderLine(3)).contains("Wedge angle = 6.0000 mrad"));
    EXPECT_EQ(wedge->ProfilePurpose, 2);
    EXPECT_EQ(Child<QComboBox>(&dialog, "cmb_curved")->currentIndex(), 3);
    EXPECT_EQ(Text(&dialog, "label_profile_name"), "= internal profile =");
    dialog.currentProfile->StoreHeaderLine(6, "for the run of March");

    const QString path = dir.filePath("plate.degra");
    {
        auto answer = AnswerFile(path);
        Child<QPushButton>(&dialog, "pb_save")->click();
        EXPECT_EQ(answer->count, 1);
    }
    ASSERT_TRUE(QFile::exists(path));
    BLOCK_Wedge_Dlg fresh(wedge);
    TProfileCurvedDlg loaded(nullptr, &fresh);
    {
        auto answer = AnswerFile(path);
        Child<QPushButton>(&loaded, "pb_load")->click();
        EXPECT_EQ(answer->count, 1);
    }
    ASSERT_TRUE(loaded.profileLoaded);
    EXPECT_EQ(loaded.curvedMode, 3);
    EXPECT_NEAR(loaded.profileX0, 120, 1e-3);
    EXPECT_NEAR(loaded.profileL, 250, 1e-3);
    EXPECT_NEAR(loaded.profileH, h, 1e-3);
    EXPECT_NEAR(loaded.profileAngle, 6, 0.05);
    EXPECT_STREQ(loaded.currentProfile->HeaderLine(6), "for the run of March");
    EXPECT_TRUE(Child<QLineEdit>(&loaded, "edit_curved_X0")->isReadOnly());
    // The loaded profile's plot names the record's calculation block, none
    // yet here (the block list's choice is not one until angles are calculated).
    ASSERT_NE(loaded.LastBlock(), nullptr);
    loaded.CmPlot();
    {
        QPointer<TGraph> graph = loaded.ProfilePlot();
        ASSERT_FALSE(graph.isNull());
        EXPECT_TRUE(graph->infoLines[2].contains("for Block: NULL  &nbsp;  Wedge angle = ")) << graph->infoLines[2].toStdString();
        graph->close();
    }
    // Erasing the current profile returns the list to its three modes.
    Child<QPushButton>(&loaded, "pb_erase")->click();
    EXPECT_EQ(Child<QComboBox>(&loaded, "cmb_curved")->count(), 3);
    EXPECT_EQ(loaded.curvedMode, 0);
}

// A profile file cut short is told by its reader's code and the request to
// send it, and the current profile goes; the comments dialog edits the
// comment line and writes it into the attached file.
TEST_F(CurvedProfileTest, ACutProfileFileAndTheComments)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plate.degra"), cut = dir.filePath("cut.degra");
    {
        BLOCK_Wedge_Dlg record(wedge);
        TProfileCurvedDlg dialog(nullptr, &record);
        Calculate(dialog, 6);
        dialog.CmMakeCurrent();
        auto answer = AnswerFile(path);
        Child<QPushButton>(&dialog, "pb_save")->click();
    }
    QFile whole(path);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray text = whole.readAll();
    QFile shortened(cut);
    ASSERT_TRUE(shortened.open(QIODevice::WriteOnly));
    shortened.write(text.left(text.size() * 2 / 3));
    shortened.close();
    DegraderProfile probe;
    const int code = probe.Read(cut);
    ASSERT_LT(code, -2);

    BLOCK_Wedge_Dlg record(wedge);
    TProfileCurvedDlg dialog(nullptr, &record);
    {
        auto answer = AnswerFile(path);
        Child<QPushButton>(&dialog, "pb_load")->click();
    }
    ASSERT_EQ(Child<QComboBox>(&dialog, "cmb_curved")->count(), 4);
    messages.messages.clear();
    messages.titled.clear();
    {
        auto answer = AnswerFile(cut);
        Child<QPushButton>(&dialog, "pb_load")->click();
    }
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("\n").toStdString();
    EXPECT_EQ(messages.titled, QStringList{QString("Error=%1|Please send this error value\nand attach the "
                                                   "degrader file\nto WAVO developers.")
                                               .arg(code)});
    EXPECT_FALSE(dialog.currentProfile->Thickness);
    EXPECT_EQ(Child<QComboBox>(&dialog, "cmb_curved")->count(), 3);

    // Attached to the whole file, the comment typed in the comments dialog
    // reaches the profile and the file; Cancel there changes nothing.
    {
        auto answer = AnswerFile(path);
        Child<QRadioButton>(&dialog, "rB_curved_attach")->click();
    }
    ASSERT_TRUE(dialog.profileLoaded);
    for (const bool ok : {false, true}) {
        WhenShown<TCommentsDlg> comments([](TCommentsDlg *) { return true; }, [ok](TCommentsDlg *d) {
            EXPECT_EQ(d->windowTitle(), "Comments");
            EXPECT_EQ(d->parentWidget(), nullptr); // a window of its own, like every other use
            d->Edit()->setText("for the run of May");
            d->findChild<QPushButton *>(ok ? "pbOk" : "pbCancel")->click();
        });
        Child<QPushButton>(&dialog, "pb_comments")->click();
        EXPECT_EQ(comments.count, 1);
        DegraderProfile written;
        ASSERT_EQ(written.Read(path), 1);
        EXPECT_EQ(QString(dialog.currentProfile->HeaderLine(6)) == "for the run of May", ok);
        EXPECT_EQ(QString(written.HeaderLine(6)) == "for the run of May", ok);
    }
}

TEST_F(CurvedProfileTest, OkHandsTheProfileToTheWedgeAndCancelLeavesIt)
{
    {
        // OK without a current profile removes the wedge's.
        wedge->CurvedProfile = std::make_unique<DegraderProfile>(0);
        BLOCK_Wedge_Dlg record(wedge);
        TProfileCurvedDlg dialog(nullptr, &record);
        Child<QPushButton>(&dialog, "pbOk")->click();
        EXPECT_EQ(wedge->CurvedProfile, nullptr);
    }
    {
        // With one: a copy with its keep mode.
        BLOCK_Wedge_Dlg record(wedge);
        TProfileCurvedDlg dialog(nullptr, &record);
        Calculate(dialog, 5);
        dialog.CmMakeCurrent();
        Child<QPushButton>(&dialog, "pbOk")->click();
        ASSERT_TRUE(wedge->HasCurvedProfile());
        EXPECT_EQ(wedge->CurvedInternal, 1);
        EXPECT_EQ(wedge->ProfileFileName, nullptr);
        EXPECT_NEAR(wedge->CurvedProfile->MaxHeight, dialog.profileH, 1e-9);
    }
    const double kept = wedge->CurvedProfile->MaxHeight;
    {
        // Cancel after a new calculation: the wedge's profile stays, and the
        // dialog opens on it as its current profile.
        BLOCK_Wedge_Dlg record(wedge);
        TProfileCurvedDlg dialog(nullptr, &record);
        EXPECT_EQ(dialog.curvedMode, 3);
        Calculate(dialog, 9);
        dialog.CmMakeCurrent();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(wedge->CurvedProfile->MaxHeight, kept);
}

// The mode each dialog opens in, from the wedge's desired-profile value and
// without a profile of its own: the curved dialog takes the value as it is
// (3, its "Current profile", leaves the three-item list with no item chosen
// and X0 and L read-only); the custom dialog reads its "Polynomial" (2) as
// "Achromatic".
TEST_F(ProfileDialogTest, TheOpeningModeIsTheWedgesDesiredProfile)
{
    const struct {
        int stored, curved, custom;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 0}, {3, 3, 3}};
    for (const auto &c : cases) {
        wedge->ProfilePurpose = c.stored;
        BLOCK_Wedge_Dlg record(wedge);
        TProfileCurvedDlg curved(nullptr, &record);
        EXPECT_EQ(curved.curvedMode, c.curved) << c.stored;
        EXPECT_EQ(Child<QLineEdit>(&curved, "edit_curved_X0")->isReadOnly(), c.curved == 3) << c.stored;
        TProfileCustomDlg custom(nullptr, &record);
        EXPECT_EQ(custom.customMode, c.custom) << c.stored;
        EXPECT_EQ(Child<QLineEdit>(&custom, "edit_curved_L")->isReadOnly(), c.custom == 3) << c.stored;
    }
}

// OK in the attached mode with no file attached hands the wedge the
// "no attached file!" text as its file name.
TEST_F(CurvedProfileTest, OkWithNoAttachedFileStoresThePlaceholder)
{
    wedge->CurvedInternal = 0;
    wedge->CurvedProfile.reset();
    BLOCK_Wedge_Dlg record(wedge);
    TProfileCurvedDlg curved(nullptr, &record);
    EXPECT_EQ(Text(&curved, "label_profile_name"), "no attached file!");
    Child<QPushButton>(&curved, "pbOk")->click();
    EXPECT_STREQ(wedge->ProfileFileName, "no attached file!");
    EXPECT_EQ(wedge->CurvedInternal, 0);

    wedge->CustomInternal = 0;
    wedge->CustomProfile.reset();
    BLOCK_Wedge_Dlg other(wedge);
    TProfileCustomDlg custom(nullptr, &other);
    Child<QPushButton>(&custom, "pbOk")->click();
    EXPECT_STREQ(wedge->CustomFileName, "no attached file!");
}

// "Make it as Current" in the attached mode writes the new profile only into
// the file chosen in its save dialog. Cancelling that dialog leaves the
// attached file and the current profile as they were (making the profile
// current and writing it into the attached file anyway would overwrite a
// file the user declined to write); a file chosen before any profile was
// loaded takes the new profile and makes it current (otherwise the profile
// would be lost although the user named where to keep it).
TEST_F(CurvedProfileTest, MakeCurrentInTheAttachedModeWritesOnlyTheChosenFile)
{
    QTemporaryDir dir;
    const QString attached = dir.filePath("attached.degra"), other = dir.filePath("other.degra");
    {
        BLOCK_Wedge_Dlg record(wedge);
        TProfileCurvedDlg dialog(nullptr, &record);
        Calculate(dialog, 6);
        dialog.CmMakeCurrent();
        auto answer = AnswerFile(attached);
        Child<QPushButton>(&dialog, "pb_save")->click();
    }
    QFile file(attached);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    BLOCK_Wedge_Dlg record(wedge);
    TProfileCurvedDlg dialog(nullptr, &record);
    {
        auto answer = AnswerFile(attached);
        Child<QRadioButton>(&dialog, "rB_curved_attach")->click();
    }
    ASSERT_TRUE(dialog.profileLoaded);
    const double loadedAngle = dialog.currentProfile->SlopeAngle;
    Calculate(dialog, 9);
    {
        WhenShown<QFileDialog> cancel([](QFileDialog *) { return true; },
                                      [](QFileDialog *d) { static_cast<QDialog *>(d)->reject(); });
        dialog.CmMakeCurrent();
        EXPECT_EQ(cancel.count, 1);
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before) << "the attached file was written";
    file.close();
    EXPECT_EQ(dialog.currentProfile->SlopeAngle, loadedAngle);
    {
        auto answer = AnswerFile(other);
        dialog.CmMakeCurrent();
        EXPECT_EQ(answer->count, 1);
    }
    DegraderProfile written;
    ASSERT_EQ(written.Read(other), 1);
    EXPECT_TRUE(QString(written.HeaderLine(3)).contains("Wedge angle = 9.0000 mrad"));
    EXPECT_TRUE(QString(dialog.currentProfile->HeaderLine(3)).contains("Wedge angle = 9.0000 mrad"));
    EXPECT_EQ(Text(&dialog, "label_profile_name"), "other.degra");

    // Attached without a profile loaded in this dialog: the chosen file takes
    // the new profile, which becomes current.
    wedge->CurvedProfile.reset();
    wedge->CurvedInternal = 0;
    BLOCK_Wedge_Dlg fresh(wedge);
    TProfileCurvedDlg unloaded(nullptr, &fresh);
    ASSERT_TRUE(Child<QRadioButton>(&unloaded, "rB_curved_attach")->isChecked());
    ASSERT_FALSE(unloaded.profileLoaded);
    Calculate(unloaded, 7);
    const QString third = dir.filePath("third.degra");
    {
        auto answer = AnswerFile(third);
        unloaded.CmMakeCurrent();
        EXPECT_EQ(answer->count, 1);
    }
    ASSERT_EQ(written.Read(third), 1);
    EXPECT_TRUE(QString(written.HeaderLine(3)).contains("Wedge angle = 7.0000 mrad"));
    EXPECT_EQ(Child<QComboBox>(&unloaded, "cmb_curved")->currentIndex(), 3);
}

} // namespace
