// The prefragment excitation-energy dialog: its form, the four model panels
// for 40Ar from a 48Ca beam against hand values, the live edits and what
// Cancel, Esc and the close button put back, what OK stores, Help, and the
// two comparison plots with the switches they set for a while. Beams too
// light to have prefragments open their plots without a fault.
#include "app/gui_test_support.h"
#include "support/calcium_beam_fixture.h"
#include "support/box_answerer.h"
#include "support/form_entries.h"
#include "support/url_recorder.h"

#include "core/distributions/text_tokens.h"
#include "core/numerics/rich_text.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/mechanisms/tapfex_dlg.h"
#include "files/option_file.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/prefragment_model.h"
#include "reactions/reaction_settings.h"
#include "transmission/summaries.h"

#include "dialogs/mechanisms/ui_tapfex_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// QDialog's result: the nucleus dialogs name their answer word "result" too.
int Outcome(const QDialog &dialog)
{
    // The parameter is the base class, so the call finds QDialog's own member and not the word of
    // the same name in the derived dialog.
    return dialog.result();
}

// Turns a computed expectation into text, so that a label can be compared with it as a string and
// not within a tolerance.
QString Shown(double v)
{
    return numberZero(v, 'f', 2, 10);
}

// The dialog edits globals, so the fixture saves them, puts known values in their place, and
// restores them after each test. The numbers the tests expect rest on SetUp: change a value there
// and the hand values below change with it.
class ApfExDialogTest : public CalciumBeamTest
{
protected:
    void SetUp() override
    {
        // Z = 18 and N = 22 make 40Ar, the same nucleus that Open() takes by default.
        SetUpBeam(18, 22);
        // The braces fill Saved by position, so this list must follow the order of its fields;
        // several are doubles, and a swapped pair would compile. It has to run before the
        // assignments below, or the test values would be saved instead.
        saved = {ExcitationOptions, ApplyLimitTemp, AA_factor, EvapMethod, DepthHole, D_MeanTemp,
                 ExcitationPolynomial};
        // Fresh settings carry the defaults that later tests name as numbers: gamma 0.95 and the
        // geometric correction on.
        ExcitationOptions = ExcitationSettings();
        ApplyLimitTemp = 0;
        AA_factor = 1;
        // The method is an index counted from model A = 0, so 2 chooses model C.
        EvapMethod = 2;
        DepthHole = 40;
        D_MeanTemp = 5;
        ExcitationPolynomial.mode = 0;
        // The braces hold c0, c1 and c2. With 8 nucleons removed only c1 counts: 13.3 * 8 = 106.4
        // MeV for the energy and 9.6 * sqrt(8) = 27.15 MeV for the width.
        ExcitationPolynomial.energyByRemoved = {0, 13.3, 0};
        ExcitationPolynomial.sigmaByRemoved = {0, 9.6, 0};
        // Comes last, so that the models are created with the values above already in force.
        CreateModels();
    }
    void TearDown() override
    {
        // Everything saved goes back before the base fixture takes its beam down, the reverse of
        // the order in SetUp.
        ExcitationOptions = saved.settings;
        ApplyLimitTemp = saved.limit;
        AA_factor = saved.factor;
        EvapMethod = saved.method;
        DepthHole = saved.depth;
        D_MeanTemp = saved.temperature;
        ExcitationPolynomial = saved.polynomial;
        CalciumBeamTest::TearDown();
    }
    // The dialog gets pointers to the fixture's nucleus and result, so both must outlive it; as a
    // local of the test body it is gone before they are. In "d = Open(...)" the new dialog is
    // built before the old one is destroyed, and for that moment the two share both objects.
    std::unique_ptr<TApfExDlg> Open(int Z = 18, int N = 22)
    {
        nucleus = Celement(Z, N);
        // A start value that is neither of the answers the tests look for, 1 after OK and -1 after
        // Cancel or bad cells, so an answer that was never written shows up.
        result = 10;
        return std::make_unique<TApfExDlg>(nullptr, &nucleus, &result);
    }
    // The name must be that of a QLabel in the form, since the pointer found is used at once; the
    // same holds for the helpers below.
    static QString Text(QWidget *d, const char *name) { return d->findChild<QLabel *>(name)->text(); }
    // Text that is not a number converts to 0, so a check for a value above 0 also fails on a
    // blank label.
    static double Value(QWidget *d, const char *name) { return Text(d, name).toDouble(); }
    static QLineEdit *Edit(QWidget *d, const char *name) { return d->findChild<QLineEdit *>(name); }
    // click() acts as a user's click does: it toggles a check box and does nothing on a disabled
    // button. A test must therefore first choose the model that enables the control it wants.
    static void Click(QWidget *d, const char *name) { d->findChild<QAbstractButton *>(name)->click(); }

    // Holds the globals between SetUp and TearDown. The order of the fields is the order of the
    // list in SetUp.
    struct Saved
    {
        ExcitationSettings settings;
        int32_t limit;
        double factor;
        int32_t method;
        double depth, temperature;
        AAOptions polynomial;
    } saved;
    Celement nucleus;
    int result = 10;
};

} // namespace

// ---------------------------------------------------------------------------
// The form

TEST(ApfExForm, NamesKindsAndTextsBeforeTheDialogFillsIt)
{
    // A plain QDialog carries the form here, so none of the dialog's own code runs and the labels
    // still hold the texts of the form itself, such as "241.25".
    QDialog window;
    Ui::TApfExDlg form;
    form.setupUi(&window);
    const FormEntry entries[] = {
        {"widget_cn", "QWidget", nullptr},
        {"label", "QLabel", "Reaction"},
        {"label_CN_TARGET", "QLabel", "reaction"},
        {"label_5", "QLabel", "Excitation Energy in the code ="},
        {"label_APFEX_EX", "QLabel", "241.25"},
        {"label_6", "QLabel", "MeV"},
        {"label_APF_TERMA_FACTOR0", "QLabel", "Thermalization factor ="},
        {"label_APF_TERMA_FACTOR", "QLabel", "241.25"},
        {"gB_EE", "QGroupBox", "Models"},
        {"rB_EE_RB_A", "QRadioButton", nullptr},
        {"rB_EE_RB_B", "QRadioButton", nullptr},
        {"rB_EE_RB_C", "QRadioButton", "C.   Parametrized Gaussian distribution"},
        {"rB_EE_RB_D", "QRadioButton", "D.   Exponential excitation-energy distribution"},
        {"cB_APF_LIMITING_TEMPERATURE", "QCheckBox", nullptr},
        {"cB_APF_GEOM_CORRECTION", "QCheckBox", "Use WAVO++ corrections for Geometric A-A model"},
        {"cB_APF_THERMAL", "QCheckBox", nullptr},
        {"label_APF_INTR_STAT", "QLabel", "Intrinsic equilibration time coefficient ="},
        {"edit_APF_EDIT_THERMA_COEF", "QLineEdit", nullptr},
        {"label_APF_INTR_STAT2", "QLabel", "1e-22\nMeV s "},
        {"pB_EE_PLOT", "QPushButton", " Plot as f (A_pf)"},
        {"pB_EEZ_PLOT", "QPushButton", "  Plot as f (Z_pf)"},
        {"cbDefault", "QCheckBox", "Make default"},
        {"pbOk", "QPushButton", "  OK"},
        {"pbCancel", "QPushButton", "  Cancel"},
        {"pbHelp", "QPushButton", "  Help"},
        {"frame", "QFrame", nullptr},
        {"label_61", "QLabel", "Global Abrasion Cross-Section Factor = "},
        {"edit_APFEX_G_AA_FACTOR", "QLineEdit", nullptr},
        {"label_62", "QLabel", "(default 1)"},
        {"groupBox_3", "QGroupBox", nullptr},
        {"label_EE_A_ENERGY", "QLabel", "241.25"},
        {"label_EE_A_SIGMA", "QLabel", "12"},
        {"label_11", "QLabel", "gamma ="},
        {"edit_APFEX_G", "QLineEdit", nullptr},
        {"label_12", "QLabel", "MeV/fm<sup> 2</sup>"},
        {"label_14", "QLabel", "sigma ="},
        {"edit_EE_A_SIGMA_COEF", "QLineEdit", nullptr},
        {"label_13", "QLabel", "*d_abr<sup> 1/2</sup> <small>[MeV]</small>"},
        {"groupBox_4", "QGroupBox", "Excitation Energy Transfer (friction)"},
        {"label_16", "QLabel",
         "E<sub> friction</sub> =  coef<sub> 1 </sub>* C<sub> p</sub> + coef<sub> 2</sub>  * C<sub> p</sub> * "
         "C<sub> t</sub>"},
        {"label_17", "QLabel",
         "Cp is  the length of the longest chord in the projectile \nsurface interface, Ct  is the chord of "
         "intersection"},
        {"edit_APFEX_FRICTION_COEF1", "QLineEdit", nullptr},
        {"edit_APFEX_FRICTION_COEF2", "QLineEdit", nullptr},
        {"cB_APFEX_FRICTION_CB", "QCheckBox", "Use Friction"},
        {"label_APFEX_CP", "QLabel", "1.256"},
        {"label_APFEX_CT", "QLabel", "1.256"},
        {"label_25", "QLabel", "E-friction="},
        {"label_APFEX_FRICTION_STAT", "QLabel", "1.256"},
        {"groupBox_5", "QGroupBox", "f-correction factor of Surface distortion excitation"},
        {"label_26", "QLabel", "f = 1 + c<sub> 1</sub> * d_abr / Ap + c<sub> 2</sub>  * (d_abr / Ap)<sup>2</sup>"},
        {"edit_APFEX_FACTOR_COEF1", "QLineEdit", nullptr},
        {"edit_APFEX_FACTOR_COEF2", "QLineEdit", nullptr},
        {"label_29", "QLabel", "f="},
        {"label_APFEX_FACTOR_STAT", "QLabel", "241.25"},
        {"groupBox_6", "QGroupBox", nullptr},
        {"label_30", "QLabel", "Hole depth\n(MeV)"},
        {"edit_EE_B_HOLE", "QLineEdit", nullptr},
        {"label_EE_B_ENERGY_MEAN", "QLabel", "241.25"},
        {"label_EE_B_SIGMA_MEAN", "QLabel", "10"},
        {"label_EE_B_ENERGY", "QLabel", "241.25"},
        {"label_EE_B_SIGMA", "QLabel", "10"},
        {"groupBox_7", "QGroupBox", nullptr},
        {"frame_2", "QFrame", nullptr},
        {"label_reaction_35", "QLabel", "<E*>"},
        {"frame_3", "QFrame", nullptr},
        {"label_reaction_36", "QLabel", "sigma"},
        {"label_EE_C_ENERGY", "QLabel", "203"},
        {"label_EE_C_SIGMA", "QLabel", "12"},
        {"label_49", "QLabel", "Ap is the projectile mass,\n d-abr is the number of abraded nucleons"},
        {"groupBox_10", "QGroupBox", nullptr},
        {"label_50", "QLabel", "Mean Temperature\n(MeV)"},
        {"edit_EE_D_TEMP", "QLineEdit", nullptr},
        {"label_EE_D_ENERGY_MEAN", "QLabel", "241.25"},
        {"label_EE_D_SIGMA_MEAN", "QLabel", "0"},
        {"label_EE_D_ENERGY", "QLabel", "241.25"},
        {"label_EE_D_SIGMA", "QLabel", "10"},
    };
    CheckFormEntries(window, entries);
    EXPECT_EQ(window.objectName(), "TApfExDlg");
    EXPECT_EQ(window.windowTitle(), "Excitation Energy of prefragment");

    // One exclusive group of four; model C and the geometric correction checked.
    QRadioButton *radios[] = {form.rB_EE_RB_A, form.rB_EE_RB_B, form.rB_EE_RB_C, form.rB_EE_RB_D};
    // Qt makes auto-exclusive radio buttons exclude one another only under the same parent, so
    // both conditions are checked for each button; the click on A further down then shows that C
    // really goes off.
    for (QRadioButton *r : radios) {
        EXPECT_EQ(r->parentWidget(), form.gB_EE);
        EXPECT_TRUE(r->autoExclusive());
    }
    EXPECT_TRUE(form.rB_EE_RB_C->isChecked());
    form.rB_EE_RB_A->click();
    EXPECT_FALSE(form.rB_EE_RB_C->isChecked());
    EXPECT_TRUE(form.cB_APF_GEOM_CORRECTION->isChecked());
    // The first three belong to the energy, the last three to sigma, each as c0, c1, c2. For i = 4
    // the name becomes edit_EE_CB_SIGMA_COEF1 and the text "9.6".
    const char *coefficients[] = {"0", "13.3", "0", "0", "9.6", "0"};
    for (int i = 0; i < 6; ++i) {
        const QString name = QString(i < 3 ? "edit_EE_CB_ENERGY_COEF%1" : "edit_EE_CB_SIGMA_COEF%1").arg(i % 3);
        auto *edit = window.findChild<QLineEdit *>(name);
        // Stops the test here when the name is missing, because the next line uses the pointer.
        ASSERT_NE(edit, nullptr) << name.toStdString();
        EXPECT_EQ(edit->text(), coefficients[i]) << name.toStdString();
    }
}

// ---------------------------------------------------------------------------
// The model panels

TEST_F(ApfExDialogTest, PanelsOfArgonFortyAgainstHandValues)
{
    auto d = Open(); // 40Ar: 8 nucleons abraded from 48Ca
    // C: 13.3 MeV per abraded nucleon, 9.6 MeV per root.
    EXPECT_EQ(Text(d.get(), "label_EE_C_ENERGY"), "106.4");
    // 9.6 * 2.828 = 27.15 MeV.
    EXPECT_EQ(Text(d.get(), "label_EE_C_SIGMA"), Shown(9.6 * std::sqrt(8.0)));
    EXPECT_EQ(Text(d.get(), "label_APFEX_EX"), "106.4"); // C is chosen
    // D: a sum of 8 exponential hole energies of mean T = 5 MeV is a Gamma
    // distribution of mean 8 T and width sqrt(8) T.
    EXPECT_NEAR(Value(d.get(), "label_EE_D_ENERGY"), 40, 0.4);
    // The tolerance is one percent: 0.14 around 14.14 MeV, as the 0.4 around 40 MeV is for the
    // energy.
    EXPECT_NEAR(Value(d.get(), "label_EE_D_SIGMA"), 5 * std::sqrt(8.0), 0.01 * 5 * std::sqrt(8.0));
    // The mean labels give the share of one hole: 40 / 8 = 5 for the energy and 14.14 / sqrt(8) =
    // 5 for the width. The two agree because an exponential distribution is as wide as its mean.
    EXPECT_NEAR(Value(d.get(), "label_EE_D_ENERGY_MEAN"), 5, 0.05);
    EXPECT_NEAR(Value(d.get(), "label_EE_D_SIGMA_MEAN"), 5, 0.05);
    // B: a one-hole spectrum falling linearly to 0 at 40 MeV has the mean 40/3.
    EXPECT_NEAR(Value(d.get(), "label_EE_B_ENERGY_MEAN"), 40.0 / 3, 0.01 * 40 / 3);
    // A: the width 9.6 sqrt(8); friction and chords shown.
    EXPECT_EQ(Text(d.get(), "label_EE_A_SIGMA"), Shown(9.6 * std::sqrt(8.0)));
    EXPECT_GT(Value(d.get(), "label_APFEX_CP"), 0);
    EXPECT_GT(Value(d.get(), "label_EE_A_ENERGY"), 0);

    // The beam itself: A's width is the coefficient alone, D divides by 1.
    d = Open(20, 28);
    // Nothing is abraded here, so a plain 9.6 * sqrt(0) would give 0; the label must show the
    // coefficient itself.
    EXPECT_EQ(Text(d.get(), "label_EE_A_SIGMA"), "9.6");
    // With no abraded nucleon a division by their number would be 0 / 0. Equal texts in both rows
    // show that the divisor used is 1.
    EXPECT_EQ(Text(d.get(), "label_EE_D_ENERGY_MEAN"), Text(d.get(), "label_EE_D_ENERGY"));
    EXPECT_EQ(Text(d.get(), "label_EE_D_SIGMA_MEAN"), Text(d.get(), "label_EE_D_SIGMA"));

    // From 61 holes on model D is the parametrisation T d, T sqrt(d): exactly T.
    delete Projectile;
    // 238U replaces the calcium beam to reach a large number of holes: 238 - 170 = 68. The old
    // object is deleted first, as the global pointer is the one that held it.
    Projectile = new Cproj(92, 146, 92, 1000, 1, 1);
    // The models still belong to the calcium beam and must be created again before the dialog
    // opens.
    CreatePrefragmentModels();
    d = Open(70, 100); // 68 abraded
    // The formula leaves no numerical error to allow for, so the texts are compared exactly: 5 *
    // 68 = 340 in all, 340 / 68 = 5 for one hole, and the width 5 * sqrt(68) / sqrt(68) = 5.
    EXPECT_EQ(Text(d.get(), "label_EE_D_ENERGY_MEAN"), "5");
    EXPECT_EQ(Text(d.get(), "label_EE_D_SIGMA_MEAN"), "5");
    EXPECT_EQ(Text(d.get(), "label_EE_D_ENERGY"), "340");
}

// Before a beam is set there is no projectile: the window opens, takes edits
// and plots nothing instead of reading a null projectile (a crash).
TEST_F(ApfExDialogTest, WithoutABeamTheWindowOpensAndPlotsNothing)
{
    // Keeps the beam so that it can go back before the fixture's TearDown runs.
    Cproj *const beam = Projectile;
    Projectile = nullptr;
    {
        // The inner block makes the dialog end while there is still no projectile, so its
        // destructor is covered too.
        auto d = Open();
        Click(d.get(), "rB_EE_RB_A");
        Edit(d.get(), "edit_APFEX_G")->setText("0.5");
        // The live edit reaches the global without a beam as well, which gives Cancel something to
        // put back.
        EXPECT_EQ(ExcitationOptions.G_Surface, 0.5);
        Click(d.get(), "pB_EE_PLOT");
        Click(d.get(), "pB_EEZ_PLOT");
        EXPECT_EQ(d->LastPlot(), nullptr);
        // Calls the handler directly, without the button. The check after the block then finds the
        // default gamma again.
        d->CmCancel();
    }
    Projectile = beam;
    EXPECT_EQ(ExcitationOptions.G_Surface, ExcitationSettings().G_Surface);
}

// An empty gamma stores 0: model A keeps only the friction energy.
TEST_F(ApfExDialogTest, EmptyGammaLeavesTheFrictionEnergy)
{
    // Set before the dialog opens, so that the box starts checked and the click further down
    // switches friction off.
    ExcitationOptions.Friction = 1;
    auto d = Open();
    Click(d.get(), "rB_EE_RB_A");
    Edit(d.get(), "edit_APFEX_G")->setText("");
    EXPECT_EQ(ExcitationOptions.G_Surface, 0);
    // With gamma at 0 the surface term vanishes, and what remains must read the same as the
    // friction label.
    EXPECT_EQ(Text(d.get(), "label_EE_A_ENERGY"), Text(d.get(), "label_APFEX_FRICTION_STAT"));
    EXPECT_GT(Value(d.get(), "label_EE_A_ENERGY"), 0);
    // This click works only because model A is chosen; under the other models the box is disabled.
    Click(d.get(), "cB_APFEX_FRICTION_CB"); // off
    EXPECT_EQ(ExcitationOptions.Friction, 0);
    EXPECT_EQ(Text(d.get(), "label_EE_A_ENERGY"), "0");
    // With friction off the label holds a single space, not a "0" and not an empty text.
    EXPECT_EQ(Text(d.get(), "label_APFEX_FRICTION_STAT"), " ");
    // The headline energy follows the chosen model, here A, down to 0.
    EXPECT_EQ(Text(d.get(), "label_APFEX_EX"), "0");
}

// ---------------------------------------------------------------------------
// Live edits, Cancel, editability

TEST_F(ApfExDialogTest, LiveEditsFollowAndCancelPutsThemBack)
{
    auto d = Open();
    // Taken before any edit, so that the change of gamma can be seen in the label.
    const QString before = Text(d.get(), "label_EE_A_ENERGY");
    Click(d.get(), "rB_EE_RB_A");
    Edit(d.get(), "edit_APFEX_G")->setText("0.5");
    EXPECT_EQ(ExcitationOptions.G_Surface, 0.5);
    EXPECT_NE(Text(d.get(), "label_EE_A_ENERGY"), before);
    // Read-only in Qt stops typing, not setText(), and the change signal still goes out.
    Edit(d.get(), "edit_EE_CB_ENERGY_COEF1")->setText("10"); // read-only, but text still moves
    // 10 MeV * 8 abraded nucleons = 80 MeV.
    EXPECT_EQ(Text(d.get(), "label_EE_C_ENERGY"), "80");
    Click(d.get(), "cB_APF_LIMITING_TEMPERATURE");
    Edit(d.get(), "edit_APFEX_G_AA_FACTOR")->setText("3");
    Click(d.get(), "cB_APF_GEOM_CORRECTION");
    EXPECT_EQ(ApplyLimitTemp, 1);
    EXPECT_EQ(AA_factor, 3);
    EXPECT_EQ(ExcitationOptions.GeomAA_Correction, 0);
    Click(d.get(), "pbCancel");
    EXPECT_EQ(Outcome(*d), QDialog::Rejected);
    // The default gamma again, after the 0.5 written live.
    EXPECT_EQ(ExcitationOptions.G_Surface, 0.95);
    EXPECT_EQ(ExcitationOptions.GeomAA_Correction, 1);
    EXPECT_EQ(ApplyLimitTemp, 0);
    EXPECT_EQ(AA_factor, 1);
    // The click on model A never reached this global, so it must still be 2 after Cancel.
    EXPECT_EQ(EvapMethod, 2);
    EXPECT_EQ(ExcitationPolynomial.energyByRemoved.c1, 13.3);
    // Cancel answers -1 in place of the 10 that Open() stored.
    EXPECT_EQ(result, -1);

    // Esc and the close button run Cancel too.
    for (int way = 0; way < 2; ++way) {
        d = Open();
        Edit(d.get(), "edit_APFEX_G")->setText("0.25"); // read-only under C, yet the text writes
        // QDialog's own close handling rejects only a visible dialog, so the window has to be
        // shown first.
        d->show();
        if (way == 0) {
            QTest::keyClick(d.get(), Qt::Key_Escape);
        } else {
            // The event is sent straight to the dialog and handled before sendEvent() returns, so
            // the checks can follow at once.
            QCloseEvent close;
            QApplication::sendEvent(d.get(), &close);
        }
        EXPECT_EQ(ExcitationOptions.G_Surface, 0.95) << way;
        EXPECT_EQ(Outcome(*d), QDialog::Rejected) << way;
    }
}

// A number beyond the range the option file reads a parameter with leaves
// the parameter as it was (it would not read back); an emptied cell reads 0.
TEST_F(ApfExDialogTest, ANumberBeyondItsFileRangeLeavesTheParameterAndAnEmptyCellReadsZero)
{
    auto d = Open();
    Click(d.get(), "rB_EE_RB_A");
    // The values in force before the edits, which a refused number must leave alone and Cancel
    // must bring back.
    const double sigma = ExcitationOptions.Ev_A_SigmaCoef, factor = ExcitationOptions.G_FactorCoef1;
    // 150 lies above the range 0 to 100 of the width, and -150 below the range -100 to 100 of c1.
    Edit(d.get(), "edit_EE_A_SIGMA_COEF")->setText("150");
    Edit(d.get(), "edit_APFEX_FACTOR_COEF1")->setText("-150");
    EXPECT_EQ(ExcitationOptions.Ev_A_SigmaCoef, sigma);
    EXPECT_EQ(ExcitationOptions.G_FactorCoef1, factor);
    // OK names both cells left beyond their ranges; the values stay.
    {
        // Must exist before the click: a message box holds the call until something answers it.
        BoxAnswers boxes;
        Click(d.get(), "pbOk");
        // (the nucleus panel's own check may follow with a box of its own)
        EXPECT_EQ(boxes.Take().value(0), d->windowTitle() + "|" +
                                             "The distortion factor's c1 must be a number from -100 to 100: the "
                                             "value in force is kept.\nThe width coefficient of model A must be a "
                                             "number from 0 to 100: the value in force is kept.");
        EXPECT_EQ(ExcitationOptions.Ev_A_SigmaCoef, sigma);
        EXPECT_EQ(ExcitationOptions.G_FactorCoef1, factor);
    }
    d = Open();
    Click(d.get(), "rB_EE_RB_A");
    // An emptied cell is taken as 0, which is written, unlike a number out of range.
    Edit(d.get(), "edit_EE_A_SIGMA_COEF")->setText("");
    Edit(d.get(), "edit_APFEX_FACTOR_COEF1")->setText("");
    EXPECT_EQ(ExcitationOptions.Ev_A_SigmaCoef, 0);
    EXPECT_EQ(ExcitationOptions.G_FactorCoef1, 0);
    Click(d.get(), "pbCancel");
    EXPECT_EQ(ExcitationOptions.Ev_A_SigmaCoef, sigma);
    EXPECT_EQ(ExcitationOptions.G_FactorCoef1, factor);
}

// Chooses the models in turn and checks the cells of all four each time, so a cell left open from
// the model before is caught as well as one that stays closed.
TEST_F(ApfExDialogTest, EachModelOpensOnlyItsOwnParameters)
{
    auto d = Open();
    // Rows with fewer than six names are filled up with null pointers, which the inner loop skips.
    const char *modelEdits[4][6] = {
        {"edit_APFEX_G", "edit_EE_A_SIGMA_COEF", "edit_APFEX_FACTOR_COEF1", "edit_APFEX_FACTOR_COEF2",
         "edit_APFEX_FRICTION_COEF1", "edit_APFEX_FRICTION_COEF2"},
        {"edit_EE_B_HOLE"},
        {"edit_EE_CB_ENERGY_COEF0", "edit_EE_CB_ENERGY_COEF1", "edit_EE_CB_ENERGY_COEF2", "edit_EE_CB_SIGMA_COEF0",
         "edit_EE_CB_SIGMA_COEF1", "edit_EE_CB_SIGMA_COEF2"},
        {"edit_EE_D_TEMP"},
    };
    // The order matters: the index in this list is compared with WorkingMethod() and picks the row
    // of modelEdits.
    const char *radios[4] = {"rB_EE_RB_A", "rB_EE_RB_B", "rB_EE_RB_C", "rB_EE_RB_D"};
    for (int chosen = 0; chosen < 4; ++chosen) {
        Click(d.get(), radios[chosen]);
        EXPECT_EQ(d->WorkingMethod(), chosen);
        for (int m = 0; m < 4; ++m)
            for (const char *name : modelEdits[m])
                if (name) {
                    // The cells are locked as read-only, while the friction box is disabled; that
                    // is why the two are checked in different ways.
                    EXPECT_EQ(Edit(d.get(), name)->isReadOnly(), m != chosen) << chosen << " " << name;
                }
        EXPECT_EQ(d->findChild<QCheckBox *>("cB_APFEX_FRICTION_CB")->isEnabled(), chosen == 0);
        // The cross-section factor belongs to no single model and stays open under all four.
        EXPECT_FALSE(Edit(d.get(), "edit_APFEX_G_AA_FACTOR")->isReadOnly());
    }
    // Changing the model writes nothing until OK.
    EXPECT_EQ(EvapMethod, 2);
}

// Switches thermalization off in an open window and follows both the five widgets that belong to
// it and the headline energy.
TEST_F(ApfExDialogTest, ThermalizationShowsItsFactorAndHidesItWhenOff)
{
    // Set before Open(), so that the dialog starts with the box checked and the click below turns
    // it off.
    ExcitationOptions.Thermalization = 1;
    auto d = Open();
    // isVisible() is false for every child of a window that is not shown, so without this line the
    // checks below would fail, and the later ones would pass for the wrong reason.
    d->show();
    const char *thermal[] = {"label_APF_TERMA_FACTOR0", "label_APF_TERMA_FACTOR", "label_APF_INTR_STAT",
                             "edit_APF_EDIT_THERMA_COEF", "label_APF_INTR_STAT2"};
    for (const char *name : thermal) EXPECT_TRUE(d->findChild<QWidget *>(name)->isVisible()) << name;
    // The factor must lie above 0 and at most at 1.
    const double factor = Value(d.get(), "label_APF_TERMA_FACTOR");
    EXPECT_GT(factor, 0);
    EXPECT_LE(factor, 1);
    Click(d.get(), "cB_APF_THERMAL");
    EXPECT_EQ(ExcitationOptions.Thermalization, 0);
    for (const char *name : thermal) EXPECT_FALSE(d->findChild<QWidget *>(name)->isVisible()) << name;
    // With thermalization off the headline repeats the energy of the chosen model unchanged, first
    // for C and then for D.
    EXPECT_EQ(Text(d.get(), "label_APFEX_EX"), Text(d.get(), "label_EE_C_ENERGY"));
    Click(d.get(), "rB_EE_RB_D");
    EXPECT_EQ(Text(d.get(), "label_APFEX_EX"), Text(d.get(), "label_EE_D_ENERGY"));
}

// Numbers from 0.01 to 100 are stored as typed, both ends included; for 0.005 and 100.5 the stored
// factor is 1.
TEST_F(ApfExDialogTest, CrossSectionFactorOutsideItsRangeIsOne)
{
    auto d = Open();
    const struct
    {
        const char *text;
        double stored;
    } cases[] = {{"0.005", 1}, {"100.5", 1}, {"0.01", 0.01}, {"100", 100}, {"2.5", 2.5}};
    for (const auto &c : cases) {
        Edit(d.get(), "edit_APFEX_G_AA_FACTOR")->setText(c.text);
        EXPECT_EQ(AA_factor, c.stored) << c.text;
    }
}

// ---------------------------------------------------------------------------
// OK and Help

TEST_F(ApfExDialogTest, OkWritesTheWorkingValuesAndMarksTheExcitationGroup)
{
    auto d = Open();
    Click(d.get(), "rB_EE_RB_B");
    Edit(d.get(), "edit_EE_B_HOLE")->setText("33");
    // Model B is chosen, yet cells of C and D are changed as well: OK must store the working
    // values of all models, not just those of the chosen one.
    Edit(d.get(), "edit_EE_D_TEMP")->setText("7");
    Edit(d.get(), "edit_EE_CB_SIGMA_COEF2")->setText("1.5");
    EXPECT_EQ(DepthHole, 40); // not yet
    d->findChild<QCheckBox *>("cbDefault")->setChecked(true);
    // Prepared before the click, and kept in a variable so that it lasts while OK runs.
    auto boxes = gui_test::AnswerMessageBox(QMessageBox::Ok);
    Click(d.get(), "pbOk");
    EXPECT_EQ(Outcome(*d), QDialog::Accepted);
    EXPECT_EQ(result, 1);
    // Index 1 is model B.
    EXPECT_EQ(EvapMethod, 1);
    EXPECT_EQ(DepthHole, 33);
    EXPECT_EQ(D_MeanTemp, 7);
    EXPECT_EQ(ExcitationPolynomial.sigmaByRemoved.c2, 1.5);
    // A coefficient nobody touched must come through OK unchanged.
    EXPECT_EQ(ExcitationPolynomial.energyByRemoved.c1, 13.3);
    // Compared as a whole word, so bit 5 must be set and no other; the second word must stay
    // empty.
    EXPECT_EQ(OptionsChangedFlags[0], 1u << 5);
    EXPECT_EQ(OptionsChangedFlags[1], 0u);
    EXPECT_EQ(CurrentFragment->Z, 18);
    EXPECT_EQ(CurrentFragment->A, 40);
}

// Cells that form no nucleus: "Check cells!", the answer stays -1, yet the
// working values are written and the dialog is accepted.
TEST_F(ApfExDialogTest, OkWithBadCellsStillWritesAndAccepts)
{
    auto d = Open();
    Edit(d.get(), "edit_EE_B_HOLE")->setText("25");
    // With both Z and A empty the cells describe no nucleus.
    d->findChild<QLineEdit *>("lineEdit_Z")->setText("");
    d->findChild<QLineEdit *>("lineEdit_A")->setText("");
    gui_test::BoxSeen seen;
    auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
    Click(d.get(), "pbOk");
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.text, "Check cells!");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Outcome(*d), QDialog::Accepted);
    EXPECT_EQ(DepthHole, 25);
    // The "Make default" box was left alone here, unlike in the test before, and no option group
    // is marked.
    EXPECT_EQ(OptionsChangedFlags[0], 0u);
}

// The recorder has to stand before the click, since it takes the address that the dialog hands
// over.
TEST_F(ApfExDialogTest, HelpHandsItsPageToTheBrowser)
{
    UrlRecorder urls;
    auto d = Open();
    Click(d.get(), "pbHelp");
    // Stops the test when nothing was recorded, because the next line reads the first entry.
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].endsWith("6_4/wavo++_6_4.pdf#page=13")) << urls.opened[0].toStdString();
    // Help must not finish the dialog as OK does.
    EXPECT_FALSE(Outcome(*d) == QDialog::Accepted);
}

// ---------------------------------------------------------------------------
// Plots

TEST_F(ApfExDialogTest, PlotAgainstMassHasSevenSubPlotsAndRestoresTheSwitches)
{
    DepthHole = 40;
    auto d = Open();
    Click(d.get(), "rB_EE_RB_A");
    // Done while model A is chosen, before the switch to B.
    Click(d.get(), "cB_APF_GEOM_CORRECTION"); // a live edit: off
    Click(d.get(), "rB_EE_RB_B");
    Edit(d.get(), "edit_EE_B_HOLE")->setText("30"); // working value only
    Click(d.get(), "pB_EE_PLOT");
    // The plot changes this switch for its comparison, and must put back the live value 0, not the
    // default 1.
    EXPECT_EQ(ExcitationOptions.GeomAA_Correction, 0);
    // The working depth of 30 serves the plot, but the global must read 40 again, as only OK may
    // store the new one.
    EXPECT_EQ(DepthHole, 40);
    TGraph *graph = d->LastPlot();
    ASSERT_NE(graph, nullptr);
    // A wrong count ends the test, since the loop below reads seven entries.
    ASSERT_EQ(graph->plots.size(), 7u);
    const struct
    {
        size_t curves;
        const char *x, *y, *note;
    } expected[7] = {
        {4, "Excitation Energy [MeV]", "a.u.", "Ex.Energy distribution"},
        {4, "A prefragment", "Exicitation Energy [MeV]", "Ex.Energy as f(A<sub>pf</sub>)"},
        {3, "A prefragment", "Cross section [mb]", "Geometrical cross section"},
        {4, "A prefragment", "RMS(E*) [MeV]", "RMS(E*) as f(A<sub>pf</sub>)"},
        {5, "A prefragment", "Temperature corresp.to E*", "Temperature"},
        {2, "A prefragment", "Impact parameter* [fm]", "Impact parameter*"},
        {2, "A prefragment", "Angular momentum [hbar] (Compound case)", "Angular momentum"},
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const TMyPlot &p = *graph->plots[size_t(i)];
        EXPECT_EQ(p.curves.size(), expected[i].curves);
        // The plots hold marked text and not HTML, so the expected titles go through the same
        // conversion.
        EXPECT_EQ(p.xTitle, HtmlToMarkedText(expected[i].x));
        EXPECT_EQ(p.yTitle, HtmlToMarkedText(expected[i].y));
        EXPECT_EQ(p.note, HtmlToMarkedText(expected[i].note));
    }
    // The information lines: methods 0, 1 and 2, the second with the working hole depth.
    for (int line = 0; line < 3; ++line) {
        char text[4096] = "";
        // The depth is no argument of the formatter, so the global is set to the working value for
        // this call and put back to 40 right after.
        DepthHole = 30;
        // The line number doubles as the method, and both switches at the end are on for method 2
        // only.
        FormatReactionSettingsHtml(text, sizeof text, line, ExcitationPolynomial, line == 2, line == 2);
        DepthHole = 40;
        EXPECT_EQ(graph->infoLines[line], QString::fromLatin1(text)) << line;
    }
    EXPECT_TRUE(graph->infoLines[1].contains("30"));
}

// Stays on model C, so the cell for the hole depth is read-only, but setText() still changes the
// working value. The plot must use 30 and leave 40 in the global.
TEST_F(ApfExDialogTest, PlotAgainstChargeHasSixSubPlotsAndRestoresTheHoleDepth)
{
    auto d = Open();
    Edit(d.get(), "edit_EE_B_HOLE")->setText("30");
    Click(d.get(), "pB_EEZ_PLOT");
    EXPECT_EQ(DepthHole, 40);
    // No box was clicked here, so the correction must come back as the default 1.
    EXPECT_EQ(ExcitationOptions.GeomAA_Correction, 1);
    TGraph *graph = d->LastPlot();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->plots.size(), 6u);
    const size_t curves[6] = {3, 3, 4, 4, 4, 4};
    const char *notes[6] = {"Geometrical cross section", "A<sub>probable</sub>",
                            "E*/A<sub>pf</sub> as f(Z<sub>pf</sub>)", "RMS(E*/A<sub>pf</sub>) as f(Z<sub>pf</sub>)",
                            "E*/A<sub>pf</sub> as f(A<sub>pf</sub>)", "RMS(E*/A<sub>pf</sub>) as f(A<sub>pf</sub>)"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(graph->plots[size_t(i)]->curves.size(), curves[i]) << i;
        EXPECT_EQ(graph->plots[size_t(i)]->note, HtmlToMarkedText(notes[i])) << i;
    }
    // The line for model B names the working depth, which shows that the plot used it.
    EXPECT_TRUE(graph->infoLines[1].contains("30"));
}

// Beams of mass 1 and 2 and of charge 1 have no prefragments to speak of:
// both commands still open their windows.
TEST_F(ApfExDialogTest, LightBeamsOpenBothPlots)
{
    // Pairs of Z and N: hydrogen, deuterium and tritium.
    const int beams[][2] = {{1, 0}, {1, 1}, {1, 2}};
    for (const auto &b : beams) {
        // Names the beam in a failure as 100 Z + N, for example 102 for tritium.
        SCOPED_TRACE(b[0] * 100 + b[1]);
        delete Projectile;
        Projectile = new Cproj(b[0], b[1], b[0], 100, 1, 1);
        // The models must match the new beam before the dialog opens and plots.
        CreatePrefragmentModels();
        // The fragment is the beam itself, so nothing is abraded.
        auto d = Open(b[0], b[1]);
        Click(d.get(), "pB_EE_PLOT");
        ASSERT_NE(d->LastPlot(), nullptr);
        EXPECT_EQ(d->LastPlot()->plots.size(), 7u);
        { QImage img = d->LastPlot()->grab().toImage(); EXPECT_FALSE(img.isNull()); }
        Click(d.get(), "pB_EEZ_PLOT");
        ASSERT_NE(d->LastPlot(), nullptr);
        // LastPlot() now refers to the charge window: six plots, no longer seven.
        EXPECT_EQ(d->LastPlot()->plots.size(), 6u);
        { QImage img = d->LastPlot()->grab().toImage(); EXPECT_FALSE(img.isNull()); }
        // Covers the curves of the charge window, the last one opened. The index runs up to and
        // including n, so n + 1 values are read from each curve, and a single NaN or infinity
        // fails.
        for (TMyPlot *p : d->LastPlot()->plots)
            for (const PlotCurve &c : p->curves)
                for (int i = 0; i <= c.curve->n; ++i) EXPECT_TRUE(std::isfinite(c.curve->values[i]));
    }
}
