// The material editor and its dialogs (the chooser, the material-block and
// Faraday-cup editor, the target and stripper editors), offscreen on the
// program's start-up set-up: the form, the live units against hand values,
// the element rows, roles and modes, OK and Cancel, the re-tuning of the
// spectrometer behind the block, the tools it opens, and the beam's range
// and power in the target against NIST PSTAR and hand values. Message boxes
// and tools are answered by timers.
#include "profile_chain_fixture.h"

#include "app/gui_test_support.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/kinematics.h"
#include "core/state/options_record.h"
#include "dialogs/main_window_recorder.h"
#include "dialogs/matter/material_tools.h"
#include "dialogs/matter/thick_dlg.h"
#include "dialogs/matter/twedge_dlg.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "tests/support/stopping_tables.h"

#include "dialogs/matter/ui_thick_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using gui_test::Answer;
using gui_test::WhenShown;

// Every field of a material that the editor may touch.
void ExpectSameMaterial(const Compound &a, const Compound &b)
{
    EXPECT_EQ(a.flags, b.flags);
    for (int u = 0; u < 8; ++u) {
        EXPECT_EQ(a.thickness[u], b.thickness[u]) << "unit " << u;
        EXPECT_EQ(a.thicknessError[u], b.thicknessError[u]) << "unit " << u;
    }
    EXPECT_EQ(a.density, b.density);
    EXPECT_EQ(a.angle, b.angle);
    EXPECT_EQ(a.errorPercent, b.errorPercent);
    EXPECT_EQ(a.errorMicron, b.errorMicron);
    EXPECT_EQ(a.mixtureMolarMass, b.mixtureMolarMass);
    EXPECT_EQ(a.multiAllowed, b.multiAllowed);
    EXPECT_EQ(a.mainIngredient, b.mainIngredient);
    for (int i = 0; i < Compound::SlotCount; ++i) {
        EXPECT_EQ(a.ingredients[i].used, b.ingredients[i].used) << i;
        EXPECT_EQ(a.ingredients[i].Z, b.ingredients[i].Z) << i;
        EXPECT_EQ(a.ingredients[i].N, b.ingredients[i].N) << i;
        EXPECT_EQ(a.ingredients[i].mass, b.ingredients[i].mass) << i;
        EXPECT_EQ(a.ingredients[i].atoms, b.ingredients[i].atoms) << i;
    }
}

template <class T> T *Child(QWidget *parent, const QString &name)
{
    const QList<T *> found = parent->findChildren<T *>(name);
    EXPECT_EQ(found.size(), 1) << name.toStdString();
    return found.isEmpty() ? nullptr : found.front();
}

QString Text(QWidget *parent, const QString &name)
{
    if (auto *edit = parent->findChild<QLineEdit *>(name)) return edit->text();
    if (auto *label = parent->findChild<QLabel *>(name)) return label->text();
    ADD_FAILURE() << "no edit or label " << name.toStdString();
    return {};
}

void Type(QWidget *parent, const QString &name, const QString &text)
{
    if (auto *edit = Child<QLineEdit>(parent, name)) edit->setText(text); // textChanged, as typing
}

void Click(QWidget *parent, const QString &name)
{
    if (auto *button = Child<QAbstractButton>(parent, name)) button->click();
}

// Silicon, 100 micrometres at 2.33 g/cm3, micrometres current.
Compound Silicon()
{
    Compound si(14, 100, 0);
    si.SetDensity(2.33);
    return si;
}

// Water (dictionary entry "Water,H2O,1.0") of a thickness in mg/cm2.
Compound Water(double mgPerCm2)
{
    Compound c(1, mgPerCm2, 1);
    c.SetIngredientAtoms(0, 2, false);
    c.SetIngredientUsed(1, true, false);
    c.SetIngredientZ(1, 8, false);
    c.UpdateFractions();
    c.SetDensity(1.0);
    c.SetThickness(mgPerCm2, 1);
    return c;
}

class MaterialEditorTest : public ProfileChainTest
{
protected:
    bool savedModified = false;
    void SetUp() override
    {
        ProfileChainTest::SetUp();
        savedModified = ProjectModified;
        ProjectModified = false;
    }
    void TearDown() override
    {
        ProjectModified = savedModified;
        ProfileChainTest::TearDown();
    }
    // The beam: protons of 100 MeV kinetic energy, 1000 pnA.
    void ProtonBeam()
    {
        Projectile->Set(1, 0, 1);
        Projectile->energy = 100.0 / Projectile->IonMass(1);
        Projectile->SetIntensity(1000, 1);
    }
};

// ---------------------------------------------------------------------------
// Form and opening

TEST_F(MaterialEditorTest, EveryRowAndThicknessWidgetIsFoundOnce)
{
    Compound m = Silicon();
    ThickMatDlg dialog(nullptr, &m, "Material", 0);
    const char *rows[] = {"rb_Z", "checkBox_Z", "lineEdit_Z", "pushButton_Z", "lineEdit_Element", "lineEdit_Mass",
                          "lineEdit_Stoich"};
    for (const char *prefix : rows)
        for (int r = 1; r <= 5; ++r) Child<QWidget>(&dialog, prefix + QString::number(r));
    for (const char *prefix : {"rB_dim", "lE_dim", "label_stat_dim"})
        for (int e = 1; e <= 4; ++e) Child<QWidget>(&dialog, prefix + QString::number(e));
    EXPECT_EQ(dialog.windowTitle(), "Material");
    // A chooser opened without a title keeps the form's.
    ThickMatDlg untitled(nullptr, &m, nullptr, 0);
    EXPECT_EQ(untitled.windowTitle(), "Dialog");
}

// Enlarging or shrinking any of the editors moves the form's container with
// the placeholder of the editor's own layout, which stays under it.
TEST_F(MaterialEditorTest, TheFormFollowsThePlaceholderWhenTheWindowIsResized)
{
    Compound m = Silicon();
    auto *detector = MakeBlock(BLOCK::Material, "M1", StripperBlock);
    ASSERT_NE(detector, nullptr);
    const std::function<QDialog *()> opens[] = {
        [&] { return new ThickMatDlg(nullptr, &m, "Material", 0); },
        [&] { return new ThickMatBlockDlg(nullptr, detector, 0); },
        [&] { return new TTargetDlg(nullptr, TargetBlock, 0); },
        [&] { return new TTargetFusionDlg(nullptr, TargetBlock, 0); },
        [&] { return new TWedgeDlg(nullptr, wedge); },
    };
    for (const auto &open : opens) {
        std::unique_ptr<QDialog> dialog(open());
        QWidget *form = Child<QWidget>(dialog.get(), "widget_base");
        QWidget *holder = Child<QWidget>(dialog.get(), "widget_target");
        ASSERT_TRUE(form && holder);
        dialog->show();
        for (QSize grow : {QSize(200, 120), QSize(40, 10)}) {
            const QSize before = holder->size();
            dialog->resize(dialog->size() + grow);
            QApplication::processEvents();
            EXPECT_GT(holder->width(), before.width()) << dialog->metaObject()->className();
            EXPECT_EQ(form->geometry(), holder->geometry()) << dialog->metaObject()->className();
        }
        dialog->resize(dialog->minimumSizeHint());
        QApplication::processEvents();
        EXPECT_EQ(form->geometry(), holder->geometry()) << dialog->metaObject()->className();
        dialog->hide();
    }
}

TEST_F(MaterialEditorTest, OpeningChangesNothingInTheMaterial)
{
    // Awkward values: more digits than the edits show, a tilt, two elements,
    // the second the main ingredient, the thickness in g/cm2 along the path.
    Compound m(4, 0, 0);
    m.SetIngredientUsed(1, true, true);
    m.SetIngredientZ(1, 6, true);
    m.SetIngredientAtoms(1, 3, true);
    m.SetDensity(1.234567891);
    m.SetAngle(12.345678);
    m.SetThickness(0.123456789123, 7);
    m.SetMainIngredient(1);
    m.SetThicknessError(3.3, false);
    auto *material = dynamic_cast<BLOCK_Compound *>(MakeBlock(BLOCK::Material, "M1", StripperBlock));
    ASSERT_NE(material, nullptr);
    static_cast<Compound &>(*material) = m;
    TargetBlock->material->operator=(m);
    const Compound copy(m);
    const std::function<QDialog *()> opens[] = {
        [&] { return new ThickMatDlg(nullptr, &m, "Material", 0); },
        [&] { return new ThickMatDlg(nullptr, &m, "Gas to fill", 2); },
        [&] { return new ThickMatBlockDlg(nullptr, material, 0); },
        [&] { return new ThickMatBlockDlg(nullptr, material, 1); },
        [&] { return new TTargetDlg(nullptr, TargetBlock, 0); },
        [&] { return new TTargetFusionDlg(nullptr, TargetBlock, 0); },
    };
    for (const auto &open : opens) {
        std::unique_ptr<QDialog> dialog(open());
        dialog->show();
        QCoreApplication::processEvents();
        SCOPED_TRACE(dialog->metaObject()->className());
        ExpectSameMaterial(m, copy);
        ExpectSameMaterial(*material, copy);
        ExpectSameMaterial(*TargetBlock->material, copy);
    }
}

// ---------------------------------------------------------------------------
// Live units

TEST_F(MaterialEditorTest, UnitsFollowAsTheUserTypes)
{
    Compound si = Silicon();
    ThickMatDlg dialog(nullptr, &si, "Material", 0);
    // 100 um x 2.33 g/cm3 = 23.3 mg/cm2; 23.3 mg / (28.085 u x 1.66054e-21 mg/u) = 5.00e20 atoms/cm2.
    EXPECT_EQ(Text(&dialog, "lE_dim1"), "100");
    EXPECT_EQ(Text(&dialog, "lE_dim2"), "23.3");
    EXPECT_EQ(Text(&dialog, "label_NA"), "5.00e+20");
    EXPECT_EQ(Text(&dialog, "label_COMPOUND_NAME"), "Si");

    // cos 60 = 1/2: the path doubles.
    Type(&dialog, "lineEdit_ANGLE", "60");
    EXPECT_EQ(Text(&dialog, "lE_dim3"), "200");
    EXPECT_EQ(Text(&dialog, "lE_dim4"), "46.6");
    EXPECT_NEAR(si.Thickness(3), 46.6, 1e-9);
    EXPECT_EQ(Text(&dialog, "label_NA"), "9.99e+20"); // twice 4.996e20

    // Millimetres and g/cm2: every cell divided by 1000, the material unchanged.
    const Compound before(si);
    Click(&dialog, "rB_g_mm");
    EXPECT_EQ(Text(&dialog, "lE_dim1"), "0.1");
    EXPECT_EQ(Text(&dialog, "lE_dim2"), "0.0233");
    EXPECT_EQ(Text(&dialog, "lE_dim3"), "0.2");
    EXPECT_EQ(Text(&dialog, "lE_dim4"), "0.0466");
    EXPECT_EQ(Text(&dialog, "label_stat_dim1"), "mm");
    EXPECT_EQ(Text(&dialog, "label_stat_dim4"), "g/cm<sup>2</sup>");
    for (int u = 0; u < 8; ++u) EXPECT_EQ(si.Thickness(u), before.Thickness(u)) << u;
    EXPECT_EQ(si.Unit(), 4);
    Click(&dialog, "rB_mg_um");
    EXPECT_EQ(Text(&dialog, "label_stat_dim1"), QString::fromUtf8("\u03bcm"));
    EXPECT_EQ(Text(&dialog, "lE_dim2"), "23.3");

    // mg/cm2 current: a density change keeps it and moves the micrometres.
    Click(&dialog, "rB_dim2");
    EXPECT_EQ(si.Unit(), 1);
    EXPECT_TRUE(dialog.findChild<QLineEdit *>("lE_dim1")->isReadOnly());
    Type(&dialog, "lineEdit_DENSITY", "4.66");
    EXPECT_EQ(Text(&dialog, "lE_dim2"), "23.3");
    EXPECT_EQ(Text(&dialog, "lE_dim1"), "50");
    EXPECT_DOUBLE_EQ(si.Thickness(1), 23.3);

    // Typing the current unit derives the others: 46.6 mg/cm2 at 4.66 g/cm3 = 100 um.
    Type(&dialog, "lE_dim2", "46.6");
    EXPECT_EQ(Text(&dialog, "lE_dim1"), "100");
    // A cell that is no number in its range leaves the material alone.
    Type(&dialog, "lineEdit_DENSITY", "");
    EXPECT_DOUBLE_EQ(si.density, 4.66);
    Type(&dialog, "lineEdit_ANGLE", "90");
    EXPECT_DOUBLE_EQ(si.angle, 60);
}

TEST_F(MaterialEditorTest, MassCellCutsToTheMassNumberAndANewElementTakesItsDefaultDensity)
{
    Compound c(6, 100, 1);
    ThickMatDlg dialog(nullptr, &c, "Material", 0);
    Type(&dialog, "lineEdit_Mass1", "12.6");
    EXPECT_EQ(c.ingredients[0].A, 12);
    EXPECT_EQ(c.ingredients[0].N, 6);
    EXPECT_EQ(Text(&dialog, "lineEdit_Mass1"), "12.6"); // kept as typed

    // Gold: 19.3 g/cm3 (CRC Handbook), shown and kept to 5 digits.
    Type(&dialog, "lineEdit_Z1", "79");
    EXPECT_EQ(Text(&dialog, "lineEdit_Element1"), "Au");
    EXPECT_NEAR(c.density, 19.3, 0.02);
    EXPECT_EQ(Text(&dialog, "lineEdit_DENSITY"), QString::number(c.density, 'g', 5));
    EXPECT_EQ(QString::number(c.density, 'g', 5).toDouble(), c.density);
    // Copper by its symbol: 8.96 g/cm3 (CRC Handbook).
    Type(&dialog, "lineEdit_Element1", "Cu");
    EXPECT_EQ(Text(&dialog, "lineEdit_Z1"), "29");
    EXPECT_NEAR(c.density, 8.96, 0.05);
    EXPECT_EQ(Text(&dialog, "lineEdit_DENSITY"), QString::number(c.density, 'g', 5));
    // The mg/cm2 value stays, the formula follows.
    EXPECT_DOUBLE_EQ(c.Thickness(1), 100);
    EXPECT_EQ(Text(&dialog, "label_COMPOUND_NAME"), "Cu");
    // A symbol of no element leaves the row as it is.
    Type(&dialog, "lineEdit_Element1", "Qx");
    EXPECT_EQ(c.ingredients[0].Z, 29);
}

// ---------------------------------------------------------------------------
// Rows

TEST_F(MaterialEditorTest, RowsOneAndTheOthersOfAOneElementMaterialCannotBeSwitched)
{
    Compound c(6, 100, 1);
    c.multiAllowed = false;
    ThickMatDlg dialog(nullptr, &c, "Material", 0);
    auto *first = Child<QCheckBox>(&dialog, "checkBox_Z1");
    auto *second = Child<QCheckBox>(&dialog, "checkBox_Z2");
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&dialog, "pB_CompoundDictionary")->isEnabled());
    first->setChecked(false);
    dialog.cmCheck(0);
    second->setChecked(true);
    dialog.cmCheck(1);
    EXPECT_TRUE(c.IsIngredientUsed(0));
    EXPECT_FALSE(c.IsIngredientUsed(1));
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(second->isChecked());
}

TEST_F(MaterialEditorTest, OkRefusesAUsedRowWithoutAtoms)
{
    Compound water = Water(100);
    ThickMatDlg dialog(nullptr, &water, "Material", 0);
    dialog.show();
    QSignalSpy refresh(&dialog, &ThickDlg::sendRefreshBlock);
    Type(&dialog, "lineEdit_Stoich2", "");
    gui_test::BoxSeen box;
    {
        Answer answer = gui_test::AnswerMessageBox(QMessageBox::Ok, &box);
        Click(&dialog, "pbOk");
    }
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.title, "Error in Compound!");
    EXPECT_EQ(box.text, "Check Stoich. value in compound: 2");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(refresh.count(), 0);
    EXPECT_FALSE(ProjectModified);
    EXPECT_EQ(water.ingredients[1].atoms, 1); // the material kept its last number
}

// A cell that is no number in its range is not taken while typed; OK would
// otherwise keep a material other than the one the form shows.
TEST_F(MaterialEditorTest, OkNamesACellThatIsNoNumberAndTheMaterialKeepsItsValue)
{
    struct Case {
        const char *cell;
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {"lineEdit_Z1", "", "Not taken: Z of element 1: a whole number from 1 to 103"},      // not hydrogen
        {"lineEdit_Mass1", "", "Not taken: Mass of element 1: a mass number from Z to 300"}, // not A = 0
        {"lineEdit_Mass1", "13", "Not taken: Mass of element 1: a mass number from Z to 300"}, // A below Z: no nucleus
        {"lE_dim1", "", "Not taken: Thickness: a number from 0 to 100000"},                    // not a layer of 0
        {"lineEdit_DENSITY", "", "Not taken: Density: a number above 0 and up to 30 g/cm3"},   // not 1 g/cm3
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " = '" + c.text + "'");
        Compound si = Silicon();
        const Compound before(si);
        ThickMatDlg dialog(nullptr, &si, "Material", 0);
        dialog.show();
        QSignalSpy refresh(&dialog, &ThickDlg::sendRefreshBlock);
        Type(&dialog, c.cell, c.text);
        gui_test::BoxSeen box;
        {
            Answer answer = gui_test::AnswerMessageBox(QMessageBox::Ok, &box);
            Click(&dialog, "pbOk");
        }
        EXPECT_TRUE(box.shown);
        EXPECT_EQ(box.title, "Check cells!");
        EXPECT_EQ(box.text, c.message);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(refresh.count(), 0);
        EXPECT_EQ(si.ingredients[0].Z, before.ingredients[0].Z);
        EXPECT_EQ(si.ingredients[0].A, before.ingredients[0].A);
        EXPECT_DOUBLE_EQ(si.density, before.density);
        for (int u = 0; u < 8; ++u) EXPECT_DOUBLE_EQ(si.Thickness(u), before.Thickness(u)) << u;
    }
}

TEST_F(MaterialEditorTest, AngleRewritesTheTypedCellOnlyInMillimetres)
{
    Compound si = Silicon();
    ThickMatDlg dialog(nullptr, &si, "Material", 0);
    // Micrometres: the cell being typed in keeps its text.
    Type(&dialog, "lE_dim1", "100.0");
    Type(&dialog, "lineEdit_ANGLE", "60");
    EXPECT_EQ(Text(&dialog, "lE_dim1"), "100.0");
    EXPECT_EQ(Text(&dialog, "lE_dim3"), "200"); // cos 60 = 1/2
    // Millimetres: the index handed over carries the dimension, so all four are written.
    Click(&dialog, "rB_g_mm");
    Type(&dialog, "lE_dim1", "0.10");
    Type(&dialog, "lineEdit_ANGLE", "0");
    EXPECT_EQ(Text(&dialog, "lE_dim1"), "0.1");
    EXPECT_EQ(Text(&dialog, "lE_dim3"), "0.1");
}

TEST_F(MaterialEditorTest, GasToFillKeepsItsDefaultDensityAsShown)
{
    Compound gas(7, 1, 1);
    gas.SetGas(true);
    ThickMatDlg dialog(nullptr, &gas, "Material", 2);
    EXPECT_TRUE(dialog.findChild<QLineEdit *>("lineEdit_DENSITY")->isReadOnly());
    // Argon, ideal gas at 760 Torr and 293.15 K: 39.948 x 760 / (62.36 x 293.15) = 1.661e-3 g/cm3.
    Type(&dialog, "lineEdit_Z1", "18");
    EXPECT_NEAR(gas.density, 1.661e-3, 0.002e-3);
    EXPECT_EQ(Text(&dialog, "lineEdit_DENSITY"), QString::number(gas.density, 'g', 5));
    EXPECT_EQ(QString::number(gas.density, 'g', 5).toDouble(), gas.density); // kept as shown
}

// ---------------------------------------------------------------------------
// Roles and modes

TEST_F(MaterialEditorTest, RolesAndModesShowWhatTheyNeed)
{
    auto *detector = dynamic_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, "Detector", StripperBlock));
    auto *cup = dynamic_cast<BLOCK_M *>(MakeBlock(BLOCK::FaradayCup, "Cup", nullptr));
    ASSERT_TRUE(detector && cup);
    Compound m = Silicon();
    m.SetGas(true);
    struct Case
    {
        std::function<ThickDlg *()> open;
        int role;
        bool range, loss, general, down, calibration;
        const char *calibrationText;
        bool production;
    };
    const Case cases[] = {
        {[&] { return new ThickMatDlg(nullptr, &m, "Material", 0); }, ThickDlg::MaterialOnly, false, false, false, true,
         false, nullptr, false},
        {[&] { return new ThickMatDlg(nullptr, &m, "Range to", 1); }, ThickDlg::MaterialOnly, false, false, false, false,
         false, nullptr, false},
        {[&] { return new ThickMatBlockDlg(nullptr, detector, 0); }, ThickDlg::MaterialBlock, false, false, true, true,
         true, "  Calibration, Resolution,\n  Thickness defect", true},
        {[&] { return new ThickMatBlockDlg(nullptr, cup, 1); }, ThickDlg::FaradayCup, false, false, false, false, true,
         "  Resolution", true},
        {[&] { return new TTargetDlg(nullptr, TargetBlock, 0); }, ThickDlg::Target, true, true, false, false, true,
         "  Thickness defect", true},
        {[&] { return new TTargetDlg(nullptr, StripperBlock, 0); }, ThickDlg::Stripper, true, true, false, false, true,
         "  Thickness defect", true},
    };
    for (const Case &c : cases) {
        std::unique_ptr<ThickDlg> dialog(c.open());
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        Ui::ThickDlg *f = dialog->Form();
        EXPECT_EQ(dialog->Role(), c.role);
        EXPECT_EQ(!f->label_Range->isHidden(), c.range);
        EXPECT_EQ(!f->label_nameRange->isHidden(), c.range);
        EXPECT_EQ(!f->label_Eloss->isHidden(), c.loss);
        EXPECT_EQ(!f->pB_absorbedDose->isHidden(), c.loss);
        EXPECT_EQ(!f->pB_Block_General_Settings->isHidden(), c.general);
        EXPECT_EQ(!f->pB_materialCalculateDown->isHidden(), c.down);
        EXPECT_EQ(!f->pB_calibration->isHidden(), c.calibration);
        if (c.calibrationText) {
            EXPECT_EQ(f->pB_calibration->text(), c.calibrationText);
        }
        EXPECT_EQ(!f->cB_MAT_PRODUCTION_TARGET->isHidden(), c.production);
        if (c.role == ThickDlg::Target || c.role == ThickDlg::Stripper) {
            EXPECT_FALSE(f->cB_MAT_PRODUCTION_TARGET->isEnabled());
            EXPECT_TRUE(f->cB_MAT_PRODUCTION_TARGET->isChecked());
        }
    }

    // The Faraday cup: no thickness and no angle; its production box is
    // neither loaded nor stored.
    cup->ReactionMaterial = 1;
    const Compound cupMaterial(*cup);
    {
        ThickMatBlockDlg dialog(nullptr, cup, 1);
        Ui::ThickDlg *f = dialog.Form();
        for (int e = 1; e <= 4; ++e) EXPECT_FALSE(Child<QLineEdit>(&dialog, "lE_dim" + QString::number(e))->isEnabled());
        EXPECT_FALSE(f->lineEdit_ANGLE->isEnabled());
        EXPECT_FALSE(f->cB_MAT_PRODUCTION_TARGET->isChecked());
        dialog.show();
        // An angle set from code does not reach the material (mode 1).
        f->lineEdit_ANGLE->setText("30");
        f->cB_MAT_PRODUCTION_TARGET->setChecked(false);
        f->pbOk->click();
        EXPECT_EQ(dialog.result(), 1);
    }
    EXPECT_EQ(cup->ReactionMaterial, 1);
    EXPECT_EQ(cup->angle, cupMaterial.angle);

    // A material block loads and stores it.
    detector->ReactionMaterial = 1;
    {
        ThickMatBlockDlg dialog(nullptr, detector, 0);
        EXPECT_TRUE(dialog.Form()->cB_MAT_PRODUCTION_TARGET->isChecked());
        dialog.show();
        dialog.Form()->cB_MAT_PRODUCTION_TARGET->setChecked(false);
        dialog.Form()->pbOk->click();
    }
    EXPECT_EQ(detector->ReactionMaterial, 0);

    // Mode 2, a gas to fill: the state is fixed and the density read-only.
    {
        ThickMatDlg dialog(nullptr, &m, "Gas to fill", 2);
        Ui::ThickDlg *f = dialog.Form();
        EXPECT_FALSE(f->rB_SOLID->isEnabled());
        EXPECT_FALSE(f->rB_GAS->isEnabled());
        EXPECT_FALSE(f->rB_g_mm->isEnabled());
        EXPECT_TRUE(f->lineEdit_DENSITY->isReadOnly());
        EXPECT_TRUE(f->pB_CALC_DENSITY->isHidden());
        const double density = m.density;
        dialog.rB_SOLID_GAS();
        EXPECT_TRUE(m.IsGas());
        EXPECT_EQ(m.density, density);
        // The user cannot type there; what the dialog writes (the default
        // density, the gas density tool's answer) is kept.
        f->lineEdit_DENSITY->setText("3");
        EXPECT_DOUBLE_EQ(m.density, 3);
    }
    // Mode 3, a detector: only the length units.
    {
        ThickMatDlg dialog(nullptr, &m, "Detector in the focal plane", 3);
        EXPECT_FALSE(dialog.Form()->rB_SOLID->isEnabled());
        EXPECT_FALSE(dialog.Form()->lE_dim2->isEnabled());
        EXPECT_FALSE(dialog.Form()->lE_dim4->isEnabled());
        EXPECT_TRUE(dialog.Form()->lE_dim1->isEnabled());
    }
}

// ---------------------------------------------------------------------------
// OK and Cancel

TEST_F(MaterialEditorTest, OkStoresTheFlagsAndRefreshesTheMainWindowAfterTheSlot)
{
    MainWindowRecorder window;
    OptionsRecord->ChargeStateMode = 1;
    auto *detector = dynamic_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, "Detector", StripperBlock));
    ASSERT_NE(detector, nullptr);
    detector->ChargeStage = 1;
    detector->ReactionMaterial = 0;
    detector->SetThicknessError(10, false);
    detector->SetThickness(100, 0);
    ThickMatBlockDlg dialog(nullptr, detector, 0);
    Ui::ThickDlg *f = dialog.Form();
    EXPECT_FALSE(f->cB_UseQ->isHidden());
    EXPECT_TRUE(f->cB_UseQ->isChecked());
    QSignalSpy refresh(&dialog, &ThickDlg::sendRefreshBlock);
    dialog.show();
    f->cB_UseQ->setChecked(false);
    f->cB_MAT_PRODUCTION_TARGET->setChecked(true);
    Type(&dialog, "lE_dim1", "200");
    f->pbOk->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(detector->ChargeStage, 0);
    EXPECT_EQ(detector->ReactionMaterial, 1);
    EXPECT_TRUE(ProjectModified);
    EXPECT_EQ(refresh.count(), 1);
    // The errors follow the new thickness: 10 % of 200 um.
    EXPECT_DOUBLE_EQ(detector->ThicknessError(0), 20);
    // Queued: the main window refreshes from the event loop.
    EXPECT_TRUE(window.calls.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.calls, QStringList{"CmRefresh"});
    OptionsRecord->ChargeStateMode = 0;
}

TEST_F(MaterialEditorTest, CancelEscAndCloseRestoreEveryField)
{
    Compound water = Water(100);
    water.SetAngle(10);
    const Compound copy(water);
    const std::function<void(ThickDlg *)> ways[] = {
        [](ThickDlg *d) { d->Form()->pbCancel->click(); },
        [](ThickDlg *d) { QTest::keyClick(d, Qt::Key_Escape); },
        [](ThickDlg *d) { d->close(); },
    };
    for (const auto &leave : ways) {
        ThickMatDlg dialog(nullptr, &water, "Material", 0);
        dialog.show();
        Type(&dialog, "lineEdit_Z2", "7");
        Type(&dialog, "lineEdit_Stoich1", "3");
        Type(&dialog, "lineEdit_ANGLE", "45");
        Type(&dialog, "lE_dim1", "7");
        Click(&dialog, "rB_GAS");
        Click(&dialog, "rB_g_mm");
        dialog.Form()->checkBox_Z3->click();
        EXPECT_EQ(water.ingredients[1].Z, 7);
        EXPECT_TRUE(water.IsGas());
        leave(&dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), 0);
        ExpectSameMaterial(water, copy);
    }
}

// After "Set the spectrometer after this block" the next dipole takes the
// rigidity of the setting fragment behind the edited layer: from D1's
// rigidity before the layer existed, the energy at D1 (EnergyFromBrho), the
// energy loss in the layer, and the rigidity at the energy behind it
// (BrhoFromEnergy). Cancel restores the material and the dipole.
TEST_F(MaterialEditorTest, SettingTheSpectrometerAfterTheBlockAndCancellingIt)
{
    const int q = SettingFragment->q;
    const double m = SettingFragment->IonMass(q);
    const double brho0 = d1->GetBrho();
    const double E1 = EnergyFromBrho(brho0, m, q);
    auto *layer = dynamic_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, "Degrader", StripperBlock));
    ASSERT_NE(layer, nullptr);
    layer->SetIngredientZ(0, 13, true);
    layer->SetThickness(300, 1); // 300 mg/cm2 of aluminium
    const Compound copy(*layer);
    MainWindowRecorder window;
    ThickMatBlockDlg dialog(nullptr, layer, 0);
    QSignalSpy refresh(&dialog, &ThickDlg::sendRefreshBlock);
    dialog.show();
    Type(&dialog, "lE_dim2", "500"); // the edit the re-tuning uses
    const double E2 = SettingFragment->EnergyAfter(E1, *layer, BlockThickness(layer));
    ASSERT_GT(E2, 0);
    ASSERT_LT(E2, E1);
    Click(&dialog, "pB_materialCalculateDown");
    EXPECT_NEAR(d1->GetBrho() / BrhoFromEnergy(E2, m, q), 1.0, 2e-5);
    EXPECT_EQ(refresh.count(), 1);
    EXPECT_TRUE(ProjectModified);
    Click(&dialog, "pbCancel");
    ExpectSameMaterial(*layer, copy);
    EXPECT_EQ(refresh.count(), 2);
    EXPECT_NEAR(d1->GetBrho(), brho0, 1e-9);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.calls.count("CmRefresh"), 2);
}

// ---------------------------------------------------------------------------
// Tools

TEST_F(MaterialEditorTest, ToolsAnswerIntoTheForm)
{
    // Nitrogen gas N2 at 293.15 K and 760 Torr: rho = P M / (R T) =
    // 101325 Pa x 28.0134 g/mol / (8.314462 J/(mol K) x 293.15 K) = 1.16454e-3 g/cm3.
    Compound n2(7, 100, 0);
    {
        ThickMatDlg dialog(nullptr, &n2, "Gas to fill", 0);
        dialog.show();
        Click(&dialog, "rB_GAS");
        Type(&dialog, "lineEdit_Stoich1", "2");
        Type(&dialog, "lineEdit_DENSITY", "0.5");
        EXPECT_FALSE(dialog.Form()->pB_CALC_DENSITY->isHidden());
        Answer fix = WhenShown<TGasDenDlg>([](TGasDenDlg *d) { d->findChild<QPushButton *>("pbOk")->click(); });
        Click(&dialog, "pB_CALC_DENSITY");
        EXPECT_NEAR(n2.density / 1.16454e-3, 1.0, 1e-3);
        // Five significant digits, also for a gas.
        EXPECT_EQ(Text(&dialog, "lineEdit_DENSITY"), QString::number(n2.density, 'g', 5));
    }

    // The angle tool: 100 um at 0 degrees, 200 um along the path: 60 degrees.
    Compound si = Silicon();
    ThickMatDlg dialog(nullptr, &si, "Material", 0);
    dialog.show();
    {
        Answer angle = WhenShown<TThickAngleDlg>([](TThickAngleDlg *d) {
            d->findChild<QRadioButton *>("rB_angleEFF")->click();
            d->findChild<QLineEdit *>("ledit_angelThickEff")->setText("200");
            d->findChild<QPushButton *>("pB_Ok")->click();
        });
        Click(&dialog, "pB_ANGLE_CALCULATE");
    }
    EXPECT_NEAR(si.angle, 60, 1e-9);
    EXPECT_EQ(Text(&dialog, "lineEdit_ANGLE"), "60");
    EXPECT_EQ(Text(&dialog, "lE_dim3"), "200");

    // The periodic table: gold in row 1.
    {
        Answer pick = WhenShown<TPTDlg>([](TPTDlg *d) { d->findChild<QToolButton *>("tB_PT_AU")->click(); });
        Click(&dialog, "pushButton_Z1");
    }
    EXPECT_EQ(si.ingredients[0].Z, 79);
    EXPECT_EQ(Text(&dialog, "lineEdit_Z1"), "79");
    EXPECT_EQ(Text(&dialog, "lineEdit_Element1"), "Au");
    EXPECT_EQ(Text(&dialog, "label_COMPOUND_NAME"), "Au");

    // The dictionary's water ("Water,H2O1,1.0" of the installed file).
    {
        Answer water = WhenShown<TCompoundDlg>([](TCompoundDlg *d) {
            QComboBox *liquids = d->List(2);
            liquids->setCurrentIndex(liquids->findText("Water", Qt::MatchStartsWith));
            d->findChild<QPushButton *>("pb_Compound3")->click();
        });
        Click(&dialog, "pB_CompoundDictionary");
    }
    EXPECT_EQ(si.IngredientCount(), 2);
    EXPECT_EQ(Text(&dialog, "lineEdit_Z2"), "8");
    EXPECT_TRUE(dialog.Form()->checkBox_Z2->isChecked());
    EXPECT_EQ(Text(&dialog, "lineEdit_DENSITY"), "1");
    EXPECT_EQ(Text(&dialog, "label_COMPOUND_NAME"), si.Label(0, true));
    EXPECT_TRUE(Text(&dialog, "label_COMPOUND_NAME").startsWith("H<sub>2"));
}

TEST_F(MaterialEditorTest, CalibrationOpensOnTheBlockAndTheDoseGetsThePowerLoss)
{
    auto *detector = dynamic_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, "Detector", StripperBlock));
    ASSERT_NE(detector, nullptr);
    // 1 when the calibration dialog showed the block's channel calibrations,
    // 0 when it showed the thickness defect only, -1 when it did not open.
    const auto calibrationFrame = [](ThickDlg &dialog) {
        int seen = -1;
        dialog.show();
        Answer look = WhenShown<TCalibrThickDlg>([&seen](TCalibrThickDlg *d) {
            seen = d->findChild<QWidget *>("frame_calibration")->isHidden() ? 0 : 1;
            d->reject();
        });
        Click(&dialog, "pB_calibration");
        return seen;
    };
    ThickMatBlockDlg detectorEditor(nullptr, detector, 0);
    EXPECT_EQ(calibrationFrame(detectorEditor), 1);
    TTargetDlg targetEditor(nullptr, TargetBlock, 0);
    EXPECT_EQ(calibrationFrame(targetEditor), 0);

    ProtonBeam();
    *TargetBlock->material = Water(10000);
    TTargetDlg dialog(nullptr, TargetBlock, 0);
    dialog.show();
    double received = -1;
    {
        Answer dose = WhenShown<TAbsorbedDoseDlg>([&received](TAbsorbedDoseDlg *d) {
            received = d->Power();
            d->findChild<QPushButton *>("pbCancel")->click();
        });
        Click(&dialog, "pB_absorbedDose");
    }
    EXPECT_GT(dialog.BeamPowerLoss(), 0);
    EXPECT_EQ(received, dialog.BeamPowerLoss());
}

// ---------------------------------------------------------------------------
// Target and stripper

// NIST PSTAR (ICRU Report 49), liquid water, 100 MeV: CSDA range 7.718 g/cm2
// (data/sources/stopping/nist_pstar/Water_Liquid.txt), so 3.859 g/cm2 is half
// of it. The program's water is the sum of its elements (mean excitation
// energy 69 eV against PSTAR's 75 eV), which makes its range 1.3 % shorter
// (see the energy-loss tests): the ratio is held to 0.500 within 1.5 %.
TEST_F(MaterialEditorTest, TargetShowsTheRangeRatioAndTheLostPower)
{
    double pstarRange = 0;
    for (const auto &row : ReadNumberRows(StoppingDataPath("nist_pstar/Water_Liquid.txt")))
        if (row.size() >= 6 && row[0] == 100.0) pstarRange = row[4];
    ASSERT_DOUBLE_EQ(pstarRange, 7.718);
    ProtonBeam();
    // 1000 pnA of protons: 6.2415e12 /s x 1 u x E MeV/u x 1.602177e-13 J/MeV = 1e-3 x E kW.
    const double beamKW = 1e-3 * Projectile->energy;
    EXPECT_NEAR(Projectile->intensity[3], beamKW, 1e-6 * beamKW);

    *TargetBlock->material = Water(1000 * pstarRange / 2);
    StripperBlock->material->SetThickness(0, 1);
    {
        TTargetDlg dialog(nullptr, TargetBlock, 0);
        const double ratio = Text(&dialog, "label_Range").toDouble();
        EXPECT_NEAR(ratio, 0.5, 0.5 * 0.015);
        // The text is the ratio to four decimals.
        EXPECT_EQ(Text(&dialog, "label_Range"), numberZero(ratio, 'f', 4));
        // Half the range is crossed: part of the power stays, part goes on.
        EXPECT_GT(dialog.BeamPowerLoss(), 0.1 * beamKW);
        EXPECT_LT(dialog.BeamPowerLoss(), 0.6 * beamKW);
        // Thicker than the range: the whole beam power stays in the target.
        dialog.show();
        Type(&dialog, "lE_dim2", "10000");
        EXPECT_NEAR(dialog.BeamPowerLoss(), beamKW, 1e-9);
        EXPECT_EQ(Text(&dialog, "label_Eloss"), numberZero(beamKW, 'g', 4));
        EXPECT_GT(Text(&dialog, "label_Range").toDouble(), 1.0);
    }
    // The stripper sees the beam behind the target: behind an empty target
    // the same half range, behind a target that stops the beam nothing.
    *StripperBlock->material = Water(1000 * pstarRange / 2);
    TargetBlock->material->SetThickness(0, 1);
    {
        TTargetDlg dialog(nullptr, StripperBlock, 0);
        EXPECT_NEAR(Text(&dialog, "label_Range").toDouble(), 0.5, 0.5 * 0.015);
        EXPECT_GT(dialog.BeamPowerLoss(), 0.1 * beamKW);
    }
    TargetBlock->material->SetThickness(10000, 1);
    {
        TTargetDlg dialog(nullptr, StripperBlock, 0);
        EXPECT_EQ(Text(&dialog, "label_Range"), "777");
        EXPECT_EQ(Text(&dialog, "label_Eloss"), "0");
    }
    // No beam energy: no range (777) and no power.
    Projectile->energy = 0;
    {
        TTargetDlg dialog(nullptr, TargetBlock, 0);
        EXPECT_EQ(Text(&dialog, "label_Range"), "777");
        EXPECT_EQ(Text(&dialog, "label_Eloss"), "0");
        EXPECT_EQ(dialog.BeamPowerLoss(), 0);
    }
}

TEST_F(MaterialEditorTest, FusionTargetMarksTheReactionPartner)
{
    Compound &target = *TargetBlock->material;
    target = Compound(4, 100, 1);
    {
        TTargetFusionDlg dialog(nullptr, TargetBlock, 0);
        dialog.show();
        for (int r = 1; r <= 5; ++r) EXPECT_FALSE(Child<QRadioButton>(&dialog, "rb_Z" + QString::number(r))->isVisible());
        EXPECT_FALSE(dialog.Form()->label_FusCmpnd1->isVisible());
        EXPECT_FALSE(Child<QLabel>(&dialog, "label_FusionCmpnd2")->isVisible());
    }
    target.SetIngredientUsed(1, true, true);
    target.SetIngredientZ(1, 73, true);
    target.SetMainIngredient(0);
    const Compound copy(target);
    TTargetFusionDlg dialog(nullptr, TargetBlock, 0);
    dialog.show();
    auto *first = Child<QRadioButton>(&dialog, "rb_Z1");
    auto *second = Child<QRadioButton>(&dialog, "rb_Z2");
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(Child<QRadioButton>(&dialog, "rb_Z3")->isVisible());
    EXPECT_TRUE(dialog.Form()->label_FusCmpnd1->isVisible());
    EXPECT_TRUE(first->isChecked());
    second->click();
    EXPECT_EQ(target.mainIngredient, 1);
    // Switching the partner's row off moves the mark to the other element.
    dialog.Form()->checkBox_Z2->click();
    EXPECT_EQ(target.MainIngredient(), 0);
    EXPECT_TRUE(first->isChecked());
    dialog.Form()->checkBox_Z2->click();
    second->click();
    EXPECT_EQ(target.mainIngredient, 1);
    dialog.Form()->pbCancel->click();
    EXPECT_EQ(target.mainIngredient, 0);
    ExpectSameMaterial(target, copy);
}

} // namespace
