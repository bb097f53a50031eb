// The beam dialog on its own: the five energy quantities against hand values,
// the four intensity units, the power lost in target and stripper, the
// emittance shapes with their correlated pairs, mm and cm, the axis offset,
// OK and Cancel; and the editor of the optimisation beam vector.
#include "tests/app/gui_test_support.h"
#include "tests/support/ame2016_mass_fixture.h"
#include "tests/support/chain_fixture.h"
#include "tests/support/decay_mode_map.h"
#include "tests/support/nucleus_cells.h"
#include "tests/support/url_recorder.h"

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/blocks/matrices/tbeam_optimum_dlg.h"
#include "dialogs/nucleus/beam_editor_loop.h"
#include "dialogs/nucleus/tbeam_dlg.h"
#include "optics/beam.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "widgets/beam_summary.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <cmath>
#include <functional>

namespace {

using nucleus_cells::Cell;
using nucleus_cells::Press;

// Hand formulas for an ion of mass M (u) and charge q at E MeV/u:
// gamma = 1 + E / u, p = M u sqrt(gamma^2 - 1) (MeV/c), B rho = p / (c q)
// (T m, p in MeV/c) with c = 299.792458 Mm/s,
// U = E M / q (MV), the total kinetic energy E M.
struct HandIon
{
    // The mass of the ion, not of the neutral atom: Ca48 has already taken the removed electrons
    // off.
    double M;
    int q;
    static constexpr double u = 931.494061; // MeV, CODATA 2006
    double Tke(double E) const { return E * M; }
    double P(double E) const // GeV/c
    {
        const double g = 1 + E / u;
        return M * u * std::sqrt(g * g - 1) / 1000;
    }
    // P is in GeV/c, so the factor 1000 brings it back to MeV/c before dividing by c q: 41842.7 /
    // (299.792458 x 20) gives about 6.9786 T m.
    double Brho(double E) const { return P(E) * 1000 / (299.792458 * q); }
    double U(double E) const { return E * M * 1000 / q; } // kV
    // The inverse of P: the total energy sqrt(p^2 + m^2) less the rest energy m is the kinetic
    // energy in MeV, and dividing by M makes it MeV/u. 40 GeV/c for 48Ca20+ comes back as 319.034
    // MeV/u.
    double EFromP(double Pgev) const
    {
        const double m = M * u, p = Pgev * 1000;
        return (std::sqrt(p * p + m * m) - m) / M;
    }
};

// 48Ca with q electrons removed: AME2016 mass excess -44224.629 keV
// (mass16.txt), electron 0.51099891 MeV; no electron binding energies.
HandIon Ca48(int q)
{
    // The mass excess and the electron masses are in MeV and are divided by u before being added
    // to the mass number. For q = 20: (-44.2246 - 10.2200) / 931.494 = -0.058449, so M = 47.941551
    // u.
    return {48 + (-44.224629 - q * 0.51099891) / HandIon::u, q};
}

// Answers every message box that appears while it lives, with OK, and keeps
// what each showed.
struct BoxLog
{
    struct Seen
    {
        QString title, text, informative;
    };
    QList<Seen> seen;
    QTimer timer;
    BoxLog()
    {
        // A modal box holds its caller in a nested event loop, where this timer still fires and
        // can close it. One box is taken per tick, because accepting a box may change the widgets
        // still to be walked. An accepted box is hidden, so the visibility check keeps it from
        // being logged twice.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    seen << Seen{box->windowTitle(), box->text(), box->informativeText()};
                    box->accept();
                    return;
                }
        });
        timer.start(5);
    }
};

// The dialogs opened here edit the global Projectile in place, so the tests read each change from
// it while the dialog is still open. The two BEAM records belong to the fixture, and the tests
// look there for what OK or Cancel left behind.
class BeamDialogTest : public Ame2016MassesOn<FactoryChainTest>
{
protected:
    InstalledDecayModeMap map;
    // Six different values, so a cell wired to the wrong component shows a wrong number.
    BEAM phaseSpace{1, 2, 3, 4, 5, 6};
    BEAM axisOffset{10, 20, 30, 40, 0, 0};
    int result = 0;

    void SetUp() override
    {
        ASSERT_TRUE(map.loaded);
        Ame2016MassesOn<FactoryChainTest>::SetUp();
        // The hand masses from Ca48 leave out electron binding, and the cells are compared with
        // them to 1e-7. The option is set after the base SetUp so that the base cannot overwrite
        // it.
        OptionsRecord->ionization_energy = 0;
        Projectile = new Cproj(20, 28, 20, 345, 1, 1); // 48Ca20+, 345 MeV/u, 1 pnA
        CurrentFragment = new Creglage(1, 0, 1);
    }
    void TearDown() override
    {
        // Deleted and cleared before the base TearDown, so the base never meets a dangling
        // pointer.
        delete CurrentFragment;
        CurrentFragment = nullptr;
        Ame2016MassesOn<FactoryChainTest>::TearDown();
    }
    // The dialog is shown without exec, so control returns to the test, which then drives it.
    // Without records both BEAM pointers are null. The result code is cleared first, since one
    // test may open several dialogs.
    std::unique_ptr<TBeamDlg> Open(bool withRecords = true, int reduced = 0, bool warn = false)
    {
        result = 0;
        auto d = std::make_unique<TBeamDlg>(nullptr, Projectile, withRecords ? &phaseSpace : nullptr,
                                            withRecords ? &axisOffset : nullptr, &result, warn, reduced);
        d->show();
        return d;
    }
    // Searches the whole tree below the dialog by object name, and a failed search is reported
    // with that name.
    template <typename W> static W *Get(QWidget *d, const QString &name)
    {
        W *w = d->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static QLineEdit *Edit(QWidget *d, const QString &name) { return Get<QLineEdit>(d, name); }
    // Parses with a point as decimal separator whatever the locale. Blank or unreadable text gives
    // 0.
    static double Value(QWidget *d, const QString &name) { return Edit(d, name)->text().toDouble(); }
};

// The cell shows hand in its format: 'f' with the given decimals (value within
// half a unit of the last one), or 'g' 3 (three significant digits). The
// rigidity constant of the code (3.107129578 T m per u) is u / c to 5e-8:
// every value may differ from the hand value by 1e-7 of itself.
void ExpectShown(QLineEdit *cell, double hand, int decimals, const char *what)
{
    const QString text = cell->text();
    // Negative decimals stand for the three-digit format, whose rounding error is at most 5e-3 of
    // the value. 826991.76 kV appears as 8.27e+05, which is off by about 8 where 4135 is allowed.
    if (decimals < 0) {
        EXPECT_NEAR(text.toDouble(), hand, std::fabs(hand) * 5e-3) << what << " " << text.toStdString();
        return;
    }
    // For 345 MeV/u with 5 decimals the allowance is 5e-6 for rounding plus 3.45e-5 for the
    // constant.
    EXPECT_NEAR(text.toDouble(), hand, 0.5 * std::pow(10.0, -decimals) + 1e-7 * std::fabs(hand))
        << what << " " << text.toStdString();
    // This is an upper limit, not an exact count: a number shown without trailing zeros, or with
    // no point at all, passes.
    const int point = text.indexOf('.');
    EXPECT_LE(point < 0 ? 0 : text.size() - point - 1, decimals) << what << " " << text.toStdString();
}

void ExpectEnergyCells(QWidget *d, const HandIon &ion, double E, int except)
{
    struct Row
    {
        const char *cell;
        double value;
        int decimals;
    };
    // The order is that of the entry modes 0 to 4, so a mode number passed as except skips the
    // cell being typed in. That cell holds the typed text and not a formatted value. With -1
    // nothing is skipped.
    const Row rows[5] = {{"le_E1", E, 5},
                         {"le_E2", ion.Tke(E), 3},
                         {"le_E3", ion.Brho(E), 5},
                         {"le_E4", ion.P(E), 4},
                         {"le_E5", ion.U(E), -1}};
    for (int k = 0; k < 5; ++k)
        if (k != except)
            ExpectShown(d->findChild<QLineEdit *>(rows[k].cell), rows[k].value, rows[k].decimals,
                        rows[k].cell);
}

TEST_F(BeamDialogTest, EnergyCellsOf48Ca20At345MeVPerNucleonAreTheHandValues)
{
    auto d = Open();
    const HandIon ion = Ca48(20);
    // By hand: M = 47.941551 u; TKE 16539.835 MeV, B rho 6.97862 Tm,
    // P 41.8427 GeV/c, U 8.27e5 kV.
    EXPECT_NEAR(ion.Tke(345), 16539.835, 1e-3);
    // The helper's own results are pinned to written-out numbers, so a slip in HandIon cannot pass
    // as agreement with the dialog.
    EXPECT_NEAR(ion.Brho(345), 6.97862, 1e-5);
    EXPECT_NEAR(ion.P(345), 41.8427, 1e-4);
    EXPECT_NEAR(ion.U(345), 826991.76, 1e-2);
    EXPECT_NEAR(Projectile->energy, 345, 1e-9);
    ExpectEnergyCells(d.get(), ion, 345, -1);
    EXPECT_EQ(d->EntryMode(), 0);
    // Mode 0 corresponds to le_E1, so that cell alone takes input and the other four are derived
    // displays.
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(Edit(d.get(), QString("le_E%1").arg(k))->isReadOnly(), k != 1) << k;
}

TEST_F(BeamDialogTest, TypingAnyQuantitySetsTheEnergyPerNucleonAndTheOtherCellsFollow)
{
    const HandIon ion = Ca48(20);
    struct Case
    {
        int mode;
        const char *typed;
        double E; // hand value from the typed quantity
    };
    const Case cases[] = {
        {0, "300", 300},
        {1, "20000", 20000 / ion.M},                        // 417.17465 MeV/u
        {2, "6", ion.EFromP(6.0 * 299.792458 * 20 / 1000)}, // 264.65546 MeV/u
        {3, "40", ion.EFromP(40)},                          // 319.03381 MeV/u
        {4, "500", 500.0 / 1000 / ion.M * 20},              // 0.20858733 MeV/u
    };
    for (const Case &c : cases) {
        // The previous case left its typed energy in Projectile, because the dialog writes
        // straight through to it.
        Projectile->energy = 345;
        auto d = Open();
        Get<QRadioButton>(d.get(), QString("RBE_%1").arg(c.mode + 1))->click();
        EXPECT_EQ(d->EntryMode(), c.mode);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(Edit(d.get(), QString("le_E%1").arg(k + 1))->isReadOnly(), k != c.mode) << c.mode;
        Edit(d.get(), QString("le_E%1").arg(c.mode + 1))->setText(c.typed);
        // Read from the typed cell itself, not from a rewritten neighbour.
        EXPECT_NEAR(Projectile->energy, c.E, c.E * 1e-7) << c.mode;
        // The typed text must stay as typed. Reformatting it during entry would disturb the user
        // and could round the value.
        EXPECT_EQ(Edit(d.get(), QString("le_E%1").arg(c.mode + 1))->text(), c.typed);
        ExpectEnergyCells(d.get(), ion, c.E, c.mode);
    }
    // These check the hand inverses against fixed numbers, as the expected energies above come
    // from the same helper.
    EXPECT_NEAR(20000 / ion.M, 417.17465, 1e-5);
    EXPECT_NEAR(ion.EFromP(40), 319.03381, 1e-5);
}

// In Qt a read-only line edit still accepts setText and still reports the change. The dialog
// therefore has to compare the cell with the selected mode itself, and this test sends it such
// changes.
TEST_F(BeamDialogTest, TypingInACellThatIsNotTheSelectedOneChangesNothing)
{
    auto d = Open();
    const QString tke = Edit(d.get(), "le_E2")->text();
    Edit(d.get(), "le_E3")->setText("9.5");
    Edit(d.get(), "le_E5")->setText("100");
    EXPECT_NEAR(Projectile->energy, 345, 1e-9);
    EXPECT_EQ(Edit(d.get(), "le_E2")->text(), tke);
    // Changing the mode changes no value.
    Get<QRadioButton>(d.get(), "RBE_2")->click();
    EXPECT_NEAR(Projectile->energy, 345, 1e-9);
}

// With B rho held, the momentum grows in proportion to the charge. Going from 18+ to 19+ raises p
// by 19/18, and the energy climbs from 345 to about 380 MeV/u.
TEST_F(BeamDialogTest, InBrhoModeAHigherChargeKeepsBrhoAndRaisesTheEnergy)
{
    Projectile->Set(20, 28, 18); // 48Ca18+ at 345 MeV/u, 1 pnA
    auto d = Open();
    Get<QRadioButton>(d.get(), "RBE_3")->click();
    const QString brho = Edit(d.get(), "le_E3")->text();
    // The rigidity at 18+ is 6.97862 x 20 / 18, about 7.754 T m, give or take the small change of
    // ion mass. Hence the 7.75 in the tolerance.
    EXPECT_NEAR(brho.toDouble(), Ca48(18).Brho(345), 1e-5 + 1e-7 * 7.75);
    Cell(d.get(), "Q")->setText("19");
    EXPECT_EQ(Projectile->q, 19);
    EXPECT_EQ(Edit(d.get(), "le_E3")->text(), brho);
    const HandIon ion = Ca48(19);
    // Computed from the displayed text and not from the exact rigidity, because the displayed five
    // decimals are what the dialog has to work from.
    const double E = ion.EFromP(brho.toDouble() * 299.792458 * 19 / 1000); // about 380 MeV/u
    EXPECT_GT(E, 370);
    EXPECT_NEAR(Projectile->energy, E, E * 1e-7);
    // The B rho cell, index 2, is left out here, since its text was already compared unchanged
    // above.
    ExpectEnergyCells(d.get(), ion, E, 2);
    // 1 pnA held: the power follows the energy, A E 1e-6 kW per pnA.
    EXPECT_NEAR(Value(d.get(), "le_I4"), 48 * E * 1e-6, 5e-6); // shown to 5 decimals
    EXPECT_EQ(Projectile->intensity[1], 1);
}

TEST_F(BeamDialogTest, IsolMechanismOpensInVoltageMode)
{
    // Set before Open, since the entry mode is expected to be in place as soon as the dialog
    // appears.
    OptionsRecord->Reaction = 8;
    auto d = Open();
    EXPECT_EQ(d->EntryMode(), 4);
    EXPECT_TRUE(Get<QRadioButton>(d.get(), "RBE_5")->isChecked());
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(Edit(d.get(), QString("le_E%1").arg(k))->isReadOnly(), k != 5) << k;
    // The energy is read back from the three digits of the voltage cell.
    const HandIon ion = Ca48(20);
    // The cell shows 8.27e+05 kV, and 827 x 20 / 47.941551 is 345.0034, so the energy moves
    // slightly on opening. The first check ties it closely to the displayed digits, the second
    // bounds the shift by three-digit rounding.
    EXPECT_NEAR(Projectile->energy, Value(d.get(), "le_E5") / 1000 / ion.M * 20, 345 * 1e-10);
    EXPECT_NEAR(Projectile->energy, 345, 345 * 5e-3);
}

// The selected unit is the quantity held fixed. When the energy changes, the other cells are
// recomputed from it, so the same energy step has different effects in pnA and in kW.
TEST_F(BeamDialogTest, IntensityUnits)
{
    auto d = Open();
    // 1 pnA: 1e-9 / 1.6021766208e-19 = 6.2415e9 pps; q = 20: 20 enA;
    // 1e-9 A x 48 x 345 MeV = 16560 W... per elementary charge: 0.01656 kW.
    EXPECT_NEAR(Value(d.get(), "le_I1"), 20, 1e-9);
    EXPECT_NEAR(Value(d.get(), "le_I3"), 6.2415e9, 1e5);
    EXPECT_NEAR(Value(d.get(), "le_I4"), 0.01656, 1e-8);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(Edit(d.get(), QString("le_I%1").arg(k))->isReadOnly(), k != 2) << k;

    // pnA selected: the kW cell follows the energy.
    Edit(d.get(), "le_E1")->setText("172.5");
    // Half the energy at the same particle rate is half the power: 48 x 172.5 x 1e-6 = 0.00828 kW.
    EXPECT_NEAR(Value(d.get(), "le_I4"), 0.00828, 1e-8);
    EXPECT_EQ(Projectile->intensity[1], 1);
    // kW selected: the particle rate follows.
    Get<QRadioButton>(d.get(), "RBI_4")->click();
    // Units count from 0 while the buttons count from 1, so RBI_4 is unit 3 and le_I2 matches
    // intensity[1].
    EXPECT_EQ(Projectile->intensityUnit, 3);
    EXPECT_TRUE(Edit(d.get(), "le_I2")->isReadOnly());
    Edit(d.get(), "le_E1")->setText("345");
    EXPECT_NEAR(Value(d.get(), "le_I4"), 0.00828, 1e-8);
    // The power stayed at 0.00828 kW while the energy doubled back to 345, so the rate falls from
    // 1 to 0.5 pnA. The wider tolerance allows for the limited digits of the cells.
    EXPECT_NEAR(Value(d.get(), "le_I2"), 0.5, 1e-4);
    // Typing a rate in an unselected cell changes nothing.
    Edit(d.get(), "le_I3")->setText("1e12");
    EXPECT_NEAR(Projectile->intensity[1], 0.5, 1e-4);
}

// Here the read-only flag no longer tells which cell counts, so typing into an unselected one must
// be ignored by the dialog's own check of the unit.
TEST_F(BeamDialogTest, ReducedModeLeavesEveryIntensityCellEditableButReadsOnlyTheSelectedOne)
{
    auto d = Open(true, 1);
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(Edit(d.get(), QString("le_I%1").arg(k))->isReadOnly()) << k;
    Edit(d.get(), "le_I1")->setText("100");
    EXPECT_EQ(Projectile->intensity[1], 1);
    Edit(d.get(), "le_I2")->setText("3");
    // 3 pnA at charge 20 is 60 enA. The 100 typed into the enA cell before has left no trace.
    EXPECT_NEAR(Projectile->intensity[0], 60, 1e-9);
    // A single space is how the label is blanked when no power loss is shown.
    EXPECT_EQ(Get<QLabel>(d.get(), "label_EnergyLoss")->text(), " ");
}

// Three regimes are covered: a target that stops the beam, layers that slow it, and dialogs that
// show no loss at all.
TEST_F(BeamDialogTest, PowerLostInTargetAndStripper)
{
    ASSERT_NE(TargetBlock->material, nullptr);
    ASSERT_NE(StripperBlock->material, nullptr);
    auto power = [](QWidget *d) { return Get<QLabel>(d, "label_EnergyLoss")->text(); };
    {
        // Far thicker than the range of 48Ca at 345 MeV/u (a few g/cm2): all of it.
        TargetBlock->material->SetThickness(1e6, 3);
        auto d = Open();
        EXPECT_NEAR(power(d.get()).toDouble(), 0.01656, 5e-5);
        // At zero energy the lost fraction 1 - E2 / E would divide by zero, so the label has to
        // give a plain 0.
        Edit(d.get(), "le_E1")->setText("0");
        EXPECT_EQ(power(d.get()), "0");
    }
    {
        // Thin layers: (1 - E2 / E) P through both.
        TargetBlock->material->SetThickness(2000, 3);
        StripperBlock->material->SetThickness(500, 3);
        // The block above typed 0 into the energy cell, and that went into Projectile.
        Projectile->energy = 345;
        Projectile->SetIntensity(100, 1); // 1.656 kW
        auto d = Open();
        // The layers are crossed in beam order: the energy left after the target is the one
        // entering the stripper. Swapping them would change the result, since stopping depends on
        // energy.
        const double E1 = Projectile->EnergyAfter(345, *TargetBlock->material, 2000);
        const double E2 = Projectile->EnergyAfter(E1, *StripperBlock->material, 500);
        // These make sure each layer takes some energy and neither stops the beam. Otherwise the
        // comparison below could pass with a layer left out.
        ASSERT_GT(E1, E2);
        ASSERT_LT(E1, 345);
        ASSERT_GT(E2, 0);
        EXPECT_NEAR(power(d.get()).toDouble(), (1 - E2 / 345) * 1.656, 5e-5);
    }
    // The temporary dialog lives until the end of the full expression, so the raw pointer is still
    // valid while the label is read.
    EXPECT_EQ(power(Open(false).get()), " ");
    EXPECT_EQ(power(Open(true, 1).get()), " ");
}

// Row k of the panel is Links[k - 1], and the letters in the link list name rows: X is row 1 and Y
// is row 3. The first dialog makes a pair and stores it, and the second reopens it, unlinks it and
// cancels.
TEST_F(BeamDialogTest, CheckingAndLinkingShapes)
{
    {
        auto d = Open();
        QWidget *w = d.get();
        Get<QCheckBox>(w, "checkBox_3")->click();
        EXPECT_TRUE(Get<QComboBox>(w, "combo_2d_3")->isVisible());
        EXPECT_TRUE(Get<QComboBox>(w, "combo_cr_3")->isVisible());
        EXPECT_FALSE(Get<QComboBox>(w, "combo_2d_1")->isVisible());
        // While a 2D shape is in force, the 1D list shows its projection and is locked. Choosing
        // another 2D shape must therefore change the 1D text as well.
        EXPECT_EQ(Get<QComboBox>(w, "combo_1d_3")->currentText(), "Ellipse uniform (proj.)");
        EXPECT_FALSE(Get<QComboBox>(w, "combo_1d_3")->isEnabled());
        Get<QComboBox>(w, "combo_2d_3")->setCurrentText("Rectangle hollow");
        EXPECT_EQ(Get<QComboBox>(w, "combo_1d_3")->currentText(), "Rectangle uniform");

        Get<QComboBox>(w, "combo_cr_3")->setCurrentText("X");
        // Linking from row 3 also checks row 1, points it back to Y and gives it the same 2D
        // shape, so the two rows cannot disagree.
        EXPECT_TRUE(Get<QCheckBox>(w, "checkBox_1")->isChecked());
        EXPECT_EQ(Get<QComboBox>(w, "combo_cr_1")->currentText(), "Y");
        EXPECT_EQ(Get<QComboBox>(w, "combo_2d_1")->currentText(), "Rectangle hollow");
        // The partner is locked so that the pair is edited from one side, here the row where the
        // link was made.
        for (const char *name : {"checkBox_1", "combo_2d_1", "combo_cr_1"})
            EXPECT_FALSE(Get<QWidget>(w, name)->isEnabled()) << name;
        EXPECT_TRUE(Get<QCheckBox>(w, "checkBox_3")->isEnabled());
        Press(w, "pbOk");
        EXPECT_EQ(d->QDialog::result(), QDialog::Accepted);
    }
    // Partner() gives a row number counted from 1, with 0 for no partner, while the index into
    // Links counts from 0. Links[0] and Links[2] therefore name each other as 3 and 1.
    EXPECT_EQ(phaseSpace.Links[0].Partner(), 3);
    EXPECT_EQ(phaseSpace.Links[2].Partner(), 1);
    EXPECT_EQ(phaseSpace.Links[0].Shape2D(), 3);
    {
        // Reopened: the later member of the pair is the disabled one.
        auto d = Open();
        QWidget *w = d.get();
        for (const char *name : {"checkBox_3", "combo_2d_3", "combo_cr_3"})
            EXPECT_FALSE(Get<QWidget>(w, name)->isEnabled()) << name;
        for (const char *name : {"checkBox_1", "combo_2d_1", "combo_cr_1"})
            EXPECT_TRUE(Get<QWidget>(w, name)->isEnabled()) << name;
        // Unchecking a linked row frees its partner.
        Get<QCheckBox>(w, "checkBox_1")->click();
        EXPECT_FALSE(Get<QCheckBox>(w, "checkBox_3")->isChecked());
        EXPECT_TRUE(Get<QCheckBox>(w, "checkBox_3")->isEnabled());
        EXPECT_EQ(Get<QComboBox>(w, "combo_cr_3")->currentText(), " ");
        // The dialog works on its own copy. State 1 is an uncorrelated row, and both members must
        // return to it, as a one-sided link would be inconsistent.
        EXPECT_EQ(d->PhaseSpaceCopy()->Links[2].State(), 1);
        EXPECT_EQ(d->PhaseSpaceCopy()->Links[0].Partner(), 0);
        Press(w, "pbCancel");
    }
    // The unlinking happened in the dialog's copy, so the caller's record still holds the pair.
    EXPECT_EQ(phaseSpace.Links[0].Partner(), 3); // cancelled
}

// A refused link leaves the row in state 2, correlated, with partner 0. That is tolerated while
// editing but must not be stored, so OK resets such rows and lets the user look before closing.
TEST_F(BeamDialogTest, RefusedLinksLeaveTheRowWithoutPartnerUntilOkRepairsIt)
{
    auto d = Open();
    QWidget *w = d.get();
    // Must exist before the first refusal, because a modal box would otherwise wait for an answer
    // and hang the test.
    BoxLog boxes;
    // With itself.
    Get<QCheckBox>(w, "checkBox_5")->click();
    // L names row 5, the row being edited.
    Get<QComboBox>(w, "combo_cr_5")->setCurrentText("L");
    ASSERT_EQ(boxes.seen.size(), 1);
    EXPECT_EQ(boxes.seen[0].text, "error!");
    EXPECT_EQ(boxes.seen[0].informative, "You can not link a parameter with itself!");
    EXPECT_EQ(Get<QComboBox>(w, "combo_cr_5")->currentText(), " ");
    EXPECT_EQ(d->PhaseSpaceCopy()->Links[4].State(), 2);
    EXPECT_EQ(d->PhaseSpaceCopy()->Links[4].Partner(), 0);
    // With a row already linked to a third.
    Get<QCheckBox>(w, "checkBox_3")->click();
    Get<QComboBox>(w, "combo_cr_3")->setCurrentText("X");
    Get<QComboBox>(w, "combo_cr_5")->setCurrentText("X");
    ASSERT_EQ(boxes.seen.size(), 2);
    EXPECT_EQ(boxes.seen[1].informative, "This parameter has been already link by another one!");
    EXPECT_EQ(d->PhaseSpaceCopy()->Links[4].State(), 2);
    EXPECT_EQ(d->PhaseSpaceCopy()->Links[4].Partner(), 0);
    // The refusal must also leave the existing pair alone: row 1 still belongs to row 3 and has
    // not been taken over by row 5.
    EXPECT_EQ(d->PhaseSpaceCopy()->Links[0].Partner(), 3);

    // OK repairs, warns and stays open; a second OK closes.
    Press(w, "pbOk");
    ASSERT_EQ(boxes.seen.size(), 3);
    EXPECT_EQ(boxes.seen[2].title, "Please check modified shapes");
    EXPECT_EQ(boxes.seen[2].text, "Beam emittance shapes have been corrected by WAVO++!");
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(Get<QCheckBox>(w, "checkBox_5")->isChecked());
    // The valid pair is missing from the caller's record too, so the first OK stored neither the
    // repaired row nor the good ones.
    EXPECT_EQ(phaseSpace.Links[4].State(), 1); // nothing written yet
    EXPECT_EQ(phaseSpace.Links[0].State(), 1);
    // The repaired copy has nothing left to correct, so this time OK stores it and closes without
    // a further box.
    Press(w, "pbOk");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->QDialog::result(), QDialog::Accepted);
    EXPECT_EQ(boxes.seen.size(), 3);
    EXPECT_EQ(phaseSpace.Links[4].State(), 1);
    EXPECT_EQ(phaseSpace.Links[0].Partner(), 3);
    EXPECT_EQ(phaseSpace.Links[2].Partner(), 1);
}

// During editing the locked row is the partner of the one that made the link, but a reload locks
// the later row. When the pair was made from row 3 these differ, so the reload has to unlock row 1
// as well as lock row 3.
TEST_F(BeamDialogTest, AfterOkRepairedTheLinksAPairLinkedFromItsLaterRowCanStillBeUnlinked)
{
    auto d = Open();
    QWidget *w = d.get();
    BoxLog boxes;
    // Row 3 links X: row 1 is the disabled member for now.
    Get<QCheckBox>(w, "checkBox_3")->click();
    Get<QComboBox>(w, "combo_cr_3")->setCurrentText("X");
    // The starting state the test depends on: without row 1 locked here, the reload would have
    // nothing to undo.
    ASSERT_FALSE(Get<QCheckBox>(w, "checkBox_1")->isEnabled());
    // Row 5 left correlated without a partner makes OK repair and reload.
    Get<QCheckBox>(w, "checkBox_5")->click();
    Press(w, "pbOk");
    ASSERT_EQ(boxes.seen.size(), 1);
    ASSERT_TRUE(d->isVisible());
    // The reload disables the later member only; both off would lock the pair.
    for (const char *name : {"checkBox_3", "combo_2d_3", "combo_cr_3"})
        EXPECT_FALSE(Get<QWidget>(w, name)->isEnabled()) << name;
    for (const char *name : {"checkBox_1", "combo_2d_1", "combo_cr_1"})
        EXPECT_TRUE(Get<QWidget>(w, name)->isEnabled()) << name;
    Get<QCheckBox>(w, "checkBox_1")->click();
    // Unchecking the one row still enabled must release both members.
    EXPECT_EQ(d->PhaseSpaceCopy()->Links[0].State(), 1);
    EXPECT_EQ(d->PhaseSpaceCopy()->Links[2].State(), 1);
    EXPECT_TRUE(Get<QCheckBox>(w, "checkBox_3")->isEnabled());
    Press(w, "pbCancel");
}

// The unit switch divides the lengths, at indices 0, 2 and 4, by 10 and leaves the other
// components alone. The records stay in mm, so OK has to convert back.
TEST_F(BeamDialogTest, MillimetresAndCentimetres)
{
    auto d = Open();
    QWidget *w = d.get();
    Get<QRadioButton>(w, "rb_cm")->click();
    EXPECT_EQ(d->Dimension(), 1);
    // From {1, 2, 3, 4, 5, 6}: 1 mm becomes 0.1 cm, while the 2 mrad beside it stays 2.
    const char *const expected[6] = {"0.1", "2", "0.3", "4", "0.5", "6"};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(Value(w, QString("beamEdit_%1").arg(k + 1)), QString(expected[k]).toDouble()) << k;
    EXPECT_EQ(Value(w, "rayEdit_1"), 1);
    EXPECT_EQ(Value(w, "rayEdit_2"), 20);
    EXPECT_EQ(Value(w, "rayEdit_3"), 3);
    EXPECT_EQ(Value(w, "rayEdit_4"), 40);
    for (const char *label : {"labelBeam_1", "labelBeam_3", "labelBeam_5", "labelRay_1", "labelRay_3"})
        EXPECT_EQ(Get<QLabel>(w, label)->text(), "cm") << label;
    EXPECT_EQ(Get<QLabel>(w, "labelBeam_2")->text(), "mrad");
    // 10 mrad = 0.01 x 180 / pi = 0.573 degree.
    Edit(w, "rayEdit_2")->setText("10");
    // This cell is derived from the angle typed into rayEdit_2 and follows it at once.
    EXPECT_EQ(Edit(w, "rayEdit_5")->text(), "0.573");
    EXPECT_TRUE(Edit(w, "rayEdit_5")->isReadOnly());
    Edit(w, "beamEdit_3")->setText("0.25"); // cm
    Press(w, "pbOk");
    EXPECT_EQ(phaseSpace.Unit, 0);
    // The typed 0.25 cm is stored as 2.5 mm. The untouched lengths must survive the trip to cm and
    // back, hence a tolerance and not equality.
    const double stored[6] = {1, 2, 2.5, 4, 5, 6};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(phaseSpace[k], stored[k], 1e-12) << k;
    EXPECT_EQ(axisOffset.Unit, 0);
    EXPECT_NEAR(axisOffset[0], 10, 1e-12);
    // The angle was typed as 10 mrad and is stored unscaled although cm is selected. The lengths
    // on either side return from 1 and 3 cm to 10 and 30 mm.
    EXPECT_NEAR(axisOffset[1], 10, 1e-12);
    EXPECT_NEAR(axisOffset[2], 30, 1e-12);
}

// OK reads all six cells, including the four disabled ones. Their blank text counts as 0, so the
// earlier 2, 3, 4 and 5 are overwritten and the first and last values remain.
TEST_F(BeamDialogTest, ReducedModeOneStoresTheBlankCellsAsZero)
{
    auto d = Open(true, 1);
    for (int k = 1; k <= 6; ++k) {
        QLineEdit *cell = Edit(d.get(), QString("beamEdit_%1").arg(k));
        EXPECT_EQ(cell->isEnabled(), k == 1 || k == 6) << k;
        if (k > 1 && k < 6) {
            EXPECT_EQ(cell->text(), " ") << k;
        }
    }
    Press(d.get(), "pbOk");
    const double stored[6] = {1, 0, 0, 0, 0, 6};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(phaseSpace[k], stored[k]) << k;
}

// The warning informs but does not block: after the box is answered the dialog still accepts and
// stores everything.
TEST_F(BeamDialogTest, OkWarnsOnAnUnstableNucleusAndStoresRfAndBunchLength)
{
    BoxLog boxes;
    auto d = Open(true, 0, true);
    nucleus_cells::Type(d.get(), 20, 49); // 49Ca: beta- (NUBASE2016)
    EXPECT_EQ(Projectile->A, 49);
    Edit(d.get(), "lineEdit_RF")->setText("12.5");
    Edit(d.get(), "lineEdit_BunchLength")->setText("2.25");
    // Cleared after typing, so the flag found set below must come from OK and not from the change
    // of nucleus.
    CompoundCheckPending = false;
    Press(d.get(), "pbOk");
    ASSERT_EQ(boxes.seen.size(), 1);
    EXPECT_EQ(boxes.seen[0].title, "Projectile");
    EXPECT_EQ(boxes.seen[0].text, "Particle is unstable!");
    EXPECT_EQ(d->QDialog::result(), QDialog::Accepted);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Projectile->rfFrequency, 12.5);
    EXPECT_EQ(Projectile->bunchLength, 2.25);
    EXPECT_TRUE(CompoundCheckPending);
    // OK also carries the new nucleus over to the fragment, which the fixture had made with
    // another mass number.
    EXPECT_EQ(CurrentFragment->A, 49);

    // A stable nucleus, or no warning asked for: no box.
    for (bool warn : {true, false}) {
        // Each pass removes one of the two conditions: first a stable 48Ca with warnings on, then
        // the unstable 49Ca with warnings off. The box count must stay at 1.
        Projectile->Set(20, warn ? 28 : 29, 20);
        auto again = Open(true, 0, warn);
        Press(again.get(), "pbOk");
        EXPECT_EQ(again->QDialog::result(), QDialog::Accepted);
    }
    EXPECT_EQ(boxes.seen.size(), 1);
}

TEST_F(BeamDialogTest, AnRfFrequencyOutOfRangeIsNamedAndOkRefused)
{
    BoxLog boxes;
    auto d = Open();
    // setText bypasses any validator on the cell, so the range check made by OK is what gets
    // tested.
    Edit(d.get(), "lineEdit_RF")->setText("20000");
    Press(d.get(), "pbOk");
    ASSERT_EQ(boxes.seen.size(), 1);
    EXPECT_TRUE(boxes.seen[0].text.startsWith("RF frequency")) << boxes.seen[0].text.toStdString();
    EXPECT_TRUE(d->isVisible());
    // The refused value must not reach the record, which keeps the frequency it had before.
    EXPECT_EQ(Projectile->rfFrequency, 20);
}

TEST_F(BeamDialogTest, ADecimalCommaLocaleStillTakesTheCellsAsShown)
{
    // A default-constructed QLocale captures the current default, which is process-wide and would
    // leak into later tests if it were not put back.
    const QLocale saved;
    // In German a comma separates decimals and a point groups thousands, so locale-aware parsing
    // would refuse 12.5 or misread it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    BoxLog boxes;
    phaseSpace[0] = 1.25;
    auto d = Open();
    Edit(d.get(), "lineEdit_RF")->setText("12.5");
    Press(d.get(), "pbOk");
    // Put back before the checks, so the outcome of none of them can leave the German locale
    // behind.
    QLocale::setDefault(saved);
    EXPECT_EQ(boxes.seen.size(), 0);
    EXPECT_EQ(d->QDialog::result(), QDialog::Accepted);
    EXPECT_EQ(Projectile->rfFrequency, 12.5);
    EXPECT_EQ(phaseSpace[0], 1.25);
}

// Opening writes to the caller's record in one case: a correlated row without a partner is reset
// at once. Everything changed afterwards stays in the dialog until OK, so Cancel drops it.
TEST_F(BeamDialogTest, CancelLeavesTheRecordsApartFromRepairedLinks)
{
    phaseSpace.Links[1].SetState(2); // correlated without a partner
    phaseSpace.Links[1].SetShape1D(1);
    // Taken before Open, so a change made by the opening itself would also show.
    const BEAM offsetBefore = axisOffset;
    auto d = Open();
    EXPECT_EQ(phaseSpace.Links[1].State(), 1); // repaired at opening
    Get<QRadioButton>(d.get(), "rb_cm")->click();
    Edit(d.get(), "beamEdit_1")->setText("7");
    Edit(d.get(), "rayEdit_1")->setText("7");
    Get<QCheckBox>(d.get(), "checkBox_4")->click();
    Edit(d.get(), "lineEdit_RF")->setText("99");
    Press(d.get(), "pbCancel");
    EXPECT_EQ(d->QDialog::result(), QDialog::Rejected);
    EXPECT_EQ(phaseSpace.Unit, 0);
    EXPECT_EQ(phaseSpace[0], 1);
    // Checking row 4 changed the dialog's copy alone.
    EXPECT_EQ(phaseSpace.Links[3].State(), 1);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(axisOffset[k], offsetBefore[k]);
    EXPECT_EQ(Projectile->rfFrequency, 20);
}

// The editor reopened after a chart pick starts from the pick's result code;
// a Cancel there must end the loop, not run the pick again and again. A third
// editor, if the loop went on, is answered with OK so the test ends.
TEST_F(BeamDialogTest, CancelAfterAChartPickEndsTheEditorLoopWithoutAnotherPick)
{
    QWidget caller;
    caller.show();
    // The loop edits this copy, so the program's own projectile can be compared at the end.
    Cproj copy(*Projectile);
    int picks = 0;
    bool callerHiddenDuringPick = false;
    // One step per editor shown, in order: ask for a pick, cancel, and a spare OK that a correct
    // loop never reaches.
    gui_test::DialogScript<TBeamDlg> script({[](TBeamDlg *d) { Press(d, "pushButton_Nuclides"); },
                                             [](TBeamDlg *d) { Press(d, "pbCancel"); },
                                             [](TBeamDlg *d) { Press(d, "pbOk"); }});
    const bool accepted = EditBeamWithChartPicks(&caller, copy, nullptr, false, 0, [&] {
        ++picks;
        // The caller has to be out of the way while the user clicks on the chart, and it must be
        // back when the loop ends.
        callerHiddenDuringPick = !caller.isVisible();
        CurrentFragment->Set(50, 82, 50); // the click on 132Sn
    });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(picks, 1);
    // Two editors mean the spare step was not used.
    EXPECT_EQ(script.Shown(), 2u);
    EXPECT_TRUE(callerHiddenDuringPick);
    EXPECT_TRUE(caller.isVisible());
    // The copy keeps the picked nucleus even though the loop returned false. A caller must
    // therefore look at the return value before using it.
    EXPECT_EQ(copy.Z, 50); // the reopened editor worked on the picked nucleus
    EXPECT_EQ(copy.A, 132);
    EXPECT_EQ(Projectile->Z, 20);
}

// With null record pointers there is nothing to show or store in the panel. Its controls are
// switched off, and OK must still finish without touching the missing records.
TEST_F(BeamDialogTest, WithoutRecordsTheShapePanelIsOff)
{
    auto d = Open(false);
    EXPECT_FALSE(Edit(d.get(), "lineEdit_RF")->isEnabled());
    EXPECT_FALSE(Get<QRadioButton>(d.get(), "rb_mm")->isEnabled());
    EXPECT_FALSE(Get<QComboBox>(d.get(), "combo_1d_1")->isEnabled());
    EXPECT_FALSE(Get<QCheckBox>(d.get(), "checkBox_1")->isVisible());
    EXPECT_FALSE(Edit(d.get(), "beamEdit_1")->isEnabled());
    EXPECT_FALSE(Edit(d.get(), "rayEdit_1")->isEnabled());
    Press(d.get(), "pbOk");
    EXPECT_EQ(d->QDialog::result(), QDialog::Accepted);
}

TEST_F(BeamDialogTest, HelpButtonsHandTheirAddressesToTheBrowser)
{
    // Created before the buttons are pressed, so the requests are recorded.
    UrlRecorder urls;
    auto d = Open();
    Press(d.get(), "Btn1_help");
    Press(d.get(), "Btn2_help");
    ASSERT_EQ(urls.opened.size(), 2);
    // The end of each address is compared, which leaves the base it is built on open.
    EXPECT_TRUE(urls.opened[0].endsWith(TBeamDlg::ShapesHelpPage)) << urls.opened[0].toStdString();
    EXPECT_TRUE(urls.opened[1].endsWith(TBeamDlg::LengthsHelpPage)) << urls.opened[1].toStdString();
}

// The button opens a second, modal editor on the global BeamSigmaVector. The test replaces that
// vector with known values and puts the saved one back at the end.
TEST_F(BeamDialogTest, SigmaVectorButtonEditsTheOptimisationBeamVector)
{
    const BEAM saved = BeamSigmaVector;
    BeamSigmaVector = BEAM(1, 30, 1, 30, 0, 1.5);
    BeamSigmaVector.Unit = 0;
    auto d = Open();
    QString shownInCm;
    QTimer editor;
    // The button press below does not return until the editor closes, so the editor has to be
    // driven from a timer that runs in its nested event loop.
    QObject::connect(&editor, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<TBeamOptimumDlg *>(w); e && e->isVisible()) {
                // Stopped before the widgets are used, so a later tick cannot enter this block
                // again.
                editor.stop();
                e->findChild<QRadioButton *>("rb_cm")->click();
                shownInCm = e->findChild<QLineEdit *>("editBeam_1")->text() + " " +
                            e->findChild<QLabel *>("ldim_1")->text() + " " +
                            e->findChild<QLineEdit *>("editBeam_2")->text();
                // Typed in cm, so 5 mm is expected in the vector.
                e->findChild<QLineEdit *>("editBeam_3")->setText("0.5");
                Press(e, "Btn_ok");
            }
    });
    editor.start(5);
    Press(d.get(), "pushButton_BeamVector2");
    // The string stays empty if the editor never appeared. Here 1 mm is shown as 0.1 cm, and the
    // angle of 30 is not scaled.
    EXPECT_EQ(shownInCm, "0.1 cm 30");
    EXPECT_EQ(BeamSigmaVector.Unit, 0);
    EXPECT_NEAR(BeamSigmaVector[0], 1, 1e-12);
    // 0.5 cm has become 5 mm and the unit is mm again, although the editor was closed in cm mode.
    EXPECT_NEAR(BeamSigmaVector[2], 5, 1e-12);
    EXPECT_NEAR(BeamSigmaVector[1], 30, 1e-12);
    BeamSigmaVector = saved;
}

// Unreadable text keeps the editor open and the message begins with the name of the cell, so the
// user can find it.
TEST_F(BeamDialogTest, BeamVectorEditorRefusesNoNumberAndCancelKeepsTheVector)
{
    BEAM vector(1, 2, 3, 4, 5, 6);
    BoxLog boxes;
    {
        TBeamOptimumDlg e(nullptr, vector);
        e.show();
        e.findChild<QLineEdit *>("editBeam_4")->setText("abc");
        Press(&e, "Btn_ok");
        ASSERT_EQ(boxes.seen.size(), 1);
        EXPECT_TRUE(boxes.seen[0].text.startsWith("P:")) << boxes.seen[0].text.toStdString();
        EXPECT_TRUE(e.isVisible());
        // A valid number is put in before Cancel, so the unchanged vector proves that Cancel
        // discards it and not that the text was unreadable.
        e.findChild<QLineEdit *>("editBeam_4")->setText("40");
        Press(&e, "Btn_cancel");
        EXPECT_EQ(e.QDialog::result(), QDialog::Rejected);
    }
    EXPECT_EQ(vector[3], 4);
}

} // namespace
