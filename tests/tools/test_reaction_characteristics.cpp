// The reaction characteristics of 48Ca on 208Pb, at one energy and per
// participant, against hand calculations from the published formulas
// (W. W. Wilcke et al., At. Data Nucl. Data Tables 25 (1980) 389; R. Bass;
// S. Kox et al., Phys. Rev. C 35 (1987) 1678; V. E. Viola et al.; B. D.
// Wilkins et al.) with the AME2016 mass excesses (M. Wang et al., Chin. Phys.
// C 41 (2017) 030003) and bare ion masses; and the shared calculator that
// keeps every window valid after the dialog that opened it is gone.
#include "tools/detectors/reaction_characteristics.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "databases/tdb_dlg.h"
#include "reactions/fusion.h"
#include "tests/app/gui_test_support.h"
#include "tests/support/form_widgets.h"
#include "tests/support/reaction_utilities_fixture.h"
#include "widgets/list_windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace form_widgets;

constexpr double Pi = 3.141592653589793;
constexpr double Degree = 180 / Pi;

// Ion mass (u) of a fully stripped nucleus from its AME2016 mass excess (MeV).
double IonMass(int A, int Z, double excess)
{
    return A + (excess - Z * 0.51099891) / 931.494061;
}

double Cbrt(int A)
{
    return std::cbrt(double(A));
}
// Equivalent sharp radius and central radius (Wilcke et al.).
double SharpR(int A)
{
    return 1.28 * Cbrt(A) - 0.76 + 0.8 / Cbrt(A);
}
double CentralR(int A)
{
    const double R = SharpR(A);
    return R * (1 - 1 / (R * R));
}
// Half-density radius of the Bass potential.
double BassR(int A)
{
    return 1.12 * Cbrt(A) - 0.94 / Cbrt(A);
}

template <class W> QList<W *> TopLevel()
{
    QList<W *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<W *>(w); window && window->isVisible()) found << window;
    return found;
}

double Number(const QLabel *cell)
{
    bool ok = false;
    const double v = cell->text().toDouble(&ok);
    EXPECT_TRUE(ok) << cell->objectName().toStdString() << ": " << cell->text().toStdString();
    return v;
}

// 48Ca (AME2016 -44.224629 MeV) on 208Pb (-21.748598 MeV), compound 256No
// (87.822062 MeV), the beam at 5 MeV/u.
class ReactionCharacteristicsTest : public ReactionUtilitiesTest
{
protected:
    ReactionCharacteristicsTest() : ReactionUtilitiesTest(82, 20, 28, 5) {}
    void SetUp() override
    {
        ReactionUtilitiesTest::SetUp();
        SetTarget("208Pb");
    }
    void TearDown() override
    {
        CloseAll();
        ReactionUtilitiesTest::TearDown();
    }
    static void CloseAll()
    {
        gui_test::DeleteTopLevel<TParticipant_Dlg>();
        gui_test::DeleteTopLevel<T_RCE_Dlg>();
        gui_test::DeleteTopLevel<T_Reaction_Characteristics_Dlg>();
        gui_test::DeleteTopLevel<TDBDlg>();
        gui_test::DeleteTopLevel<TListWinFile>();
    }
    // The energy window opened by typing text into the energy line.
    T_RCE_Dlg *EnergyWindow(T_Reaction_Characteristics_Dlg &dialog, const QString &text)
    {
        const QList<T_RCE_Dlg *> before = TopLevel<T_RCE_Dlg>();
        Edit(&dialog, "edit_RC_ENERGY")->setText(text);
        Button(&dialog, "pB_RC_BUTTON_ENERGY")->click();
        T_RCE_Dlg *opened = nullptr;
        for (T_RCE_Dlg *w : TopLevel<T_RCE_Dlg>())
            if (!before.contains(w)) {
                EXPECT_EQ(opened, nullptr) << "more than one window";
                opened = w;
            }
        EXPECT_TRUE(opened);
        return opened;
    }
    const double MeCa = -44.224629, MePb = -21.748598, MeNo = 87.822062;
};

} // namespace

// ---------------------------------------------------------------------------
// Participants

TEST_F(ReactionCharacteristicsTest, ParticipantWindowShowsTheRadiiOfItsMassNumber)
{
    // R, R1, C, C1, R charge, R a by hand (Wilcke et al.; Bass) for A = 208, 12, 1.
    struct Case
    {
        int Z, N;
        const char *R, *R1, *C, *C1, *Rcharge, *Ra;
    } cases[] = {
        {82, 126, "6.96", "6.94", "6.82", "6.8", "6.97", "6.48"},
        {6, 6, "2.52", "2.59", "2.12", "2.21", "3.32", "2.15"},
        {1, 0, "1.32", "1.13", "0.56", "0.25", "1.62", "0.18"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Z + c.N);
        auto calculator = std::make_shared<FusionReaction>();
        calculator->Init(Celement(c.Z, c.N), Celement(6, 6), 5, false);
        TParticipant_Dlg w(nullptr, calculator, calculator->projectile);
        EXPECT_EQ(Label(&w, "label_RCP_R")->text(), c.R);
        EXPECT_EQ(Label(&w, "label_RCP_R1")->text(), c.R1);
        EXPECT_EQ(Label(&w, "label_RCP_C")->text(), c.C);
        EXPECT_EQ(Label(&w, "label_RCP_C1")->text(), c.C1);
        EXPECT_EQ(Label(&w, "label_RCP_Rcharge")->text(), c.Rcharge);
        EXPECT_EQ(Label(&w, "label_RCP_Ra")->text(), c.Ra);
    }
}

TEST_F(ReactionCharacteristicsTest, ParticipantTitleMassExcessAndUnknownMass)
{
    auto calculator = std::make_shared<FusionReaction>();
    // 4He (AME2016 2.4249 MeV) on a nucleus no mass table holds.
    calculator->Init(Celement(2, 2), Celement(120, 200), 5, false);
    TParticipant_Dlg helium(nullptr, calculator, calculator->projectile);
    EXPECT_EQ(helium.windowTitle(), " 4He");
    EXPECT_EQ(Label(&helium, "label_RCP_Qgg")->text(), "2.42");
    TParticipant_Dlg unknown(nullptr, calculator, calculator->target);
    EXPECT_TRUE(unknown.windowTitle().startsWith("320"));
    EXPECT_EQ(Label(&unknown, "label_RCP_Qgg")->text(), "unknown");
    EXPECT_EQ(Label(&unknown, "label_RCP_R")->text(), QString::number(SharpR(320), 'f', 2));
}

TEST_F(ReactionCharacteristicsTest, ParticipantReferencesNameOneSourcePerFormulaFamily)
{
    // R and C (built on R) share a source; R1, C1 (built on R1) and the charge
    // radius another; the mass excess and the Bass radius one each.
    auto calculator = std::make_shared<FusionReaction>();
    calculator->Init(Celement(20, 28), Celement(82, 126), 5, false);
    TParticipant_Dlg w(nullptr, calculator, calculator->target);
    const auto ref = [&](const char *name) { return Label(&w, name)->text(); };
    EXPECT_EQ(ref("label_48"), ref("label_46"));
    EXPECT_EQ(ref("label_47"), ref("label_33"));
    EXPECT_EQ(ref("label_47"), ref("label_38"));
    const QStringList sources = {ref("label_49"), ref("label_48"), ref("label_47"), ref("label_40")};
    for (int i = 0; i < sources.size(); ++i)
        for (int j = i + 1; j < sources.size(); ++j) EXPECT_NE(sources[i], sources[j]) << i << " " << j;
}

TEST_F(ReactionCharacteristicsTest, DatabaseLeavesTheParticipantInTheCurrentFragment)
{
    auto calculator = std::make_shared<FusionReaction>();
    calculator->Init(Celement(20, 28), Celement(82, 126), 5, false);
    TParticipant_Dlg w(nullptr, calculator, calculator->target);
    bool shown = false;
    gui_test::Answer cancel = gui_test::WhenShown<TDBDlg>([&](TDBDlg *d) {
        shown = true;
        EXPECT_EQ(CurrentFragment->A, 208); // the data base opens on it
        d->reject();
    });
    Button(&w, "pB_RCP_DATABASE")->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(CurrentFragment->Z, 82);
    EXPECT_EQ(CurrentFragment->A, 208);
}

// ---------------------------------------------------------------------------
// Energy-independent table

TEST_F(ReactionCharacteristicsTest, TableRowsEqualTheirFormulasByHand)
{
    T_Reaction_Characteristics_Dlg dialog(nullptr);
    QWidget *f = &dialog;
    EXPECT_EQ(Button(f, "pB_RC_PROJECTILE")->text(), "48Ca");
    EXPECT_EQ(Button(f, "pB_RC_TARGET")->text(), "208Pb");
    EXPECT_EQ(Button(f, "pB_RC_COMPOUND")->text(), "256No*");
    EXPECT_EQ(Edit(f, "edit_RC_ENERGY")->text(), "5");
    EXPECT_EQ(Label(f, "label_RC_Qgg")->text(), "-153.8"); // -44.224629 - 21.748598 - 87.822062

    const double ZZ = 20 * 82, S = Cbrt(48) + Cbrt(208);
    const double Csum = CentralR(48) + CentralR(208);
    const double Rint = Csum + 4.49 - Csum / 6.35;
    const double Rbar = Rint - 0.3117 * std::pow(ZZ, 0.2122);
    const double Rc = 1.36 * S + 0.5;
    const double RintB = 3.2 + BassR(48) + BassR(208);
    const double I = (154.0 - 102) / 256;
    const struct
    {
        const QLabel *cell;
        double value, tolerance;
    } rows[] = {
        {Label(f, "label_RC_RpRt"), SharpR(48) + SharpR(208), 0.005},
        {Label(f, "label_RC_CpCt"), Csum, 0.005},
        {Label(f, "label_RC_Rint"), Rint, 0.005},
        {Label(f, "label_RC_R0"), Rint / S, 0.005},
        {Label(f, "label_RC_Rint2"), Csum + 3.2, 0.005},
        {Label(f, "label_RC_RintB"), RintB, 0.005},
        {Label(f, "label_RC_Rbar"), Rbar, 0.005},
        {Label(f, "label_RC_Rc"), Rc, 0.005},
        {Label(f, "label_RC_VC"), 1.438 * ZZ / Rint, 0.005},
        {Label(f, "label_RC_VC_Rbar"), 1.438 * ZZ / Rbar, 0.005},
        {Label(f, "label_RC_VC_Rc"), 1.438 * ZZ / Rc, 0.005},
        {Label(f, "label_RC_Bint"), 1.438 * ZZ / RintB - BassR(48) * BassR(208) / (BassR(48) + BassR(208)), 0.005},
        {Label(f, "label_RC_Xf"), 102.0 * 102 / 256 / 50.883 / (1 - 1.7826 * I * I), 0.005},
        {Label(f, "label_RC_TKEfission"), 0.1071 * 102 * 102 / Cbrt(256) + 22.3, 0.05},
        {Label(f, "label_RC_TKEfission85"), 0.1189 * 102 * 102 / Cbrt(256) + 7.3, 0.05},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.cell->objectName().toStdString());
        EXPECT_NEAR(Number(row.cell), row.value, row.tolerance + 1e-9);
    }
    // The value takes the exponent 0.2122 while its formula cell reads 0.2112:
    // 0.008 fm apart here.
    EXPECT_GT(std::abs(Rint - 0.3117 * std::pow(ZZ, 0.2112) - Rbar), 0.01);
    const QString formula = Label(f, "label_49")->text();
    EXPECT_TRUE(formula.endsWith("<sup>0.2112</sup>")) << formula.toStdString();
}

TEST_F(ReactionCharacteristicsTest, FissionEnergiesAndFissility)
{
    // 4He + 232Th -> 236U: 0.1189 Z^2 / A^1/3 + 7.3 = 170.1 MeV (V. E. Viola,
    // K. Kwiatkowski, M. Walker, Phys. Rev. C 31 (1985) 1550), near the
    // measured ~170 MeV of thermal-neutron fission of 235U.
    SetBeam(2, 2, 10);
    SetTarget("232Th");
    {
        T_Reaction_Characteristics_Dlg dialog(nullptr);
        EXPECT_EQ(Button(&dialog, "pB_RC_COMPOUND")->text(), "236U*");
        EXPECT_EQ(Label(&dialog, "label_RC_TKEfission85")->text(), "170.1");
    }
    // 4He + 234Th -> 238U: the liquid-drop fissility 0.77 (W. D. Myers and
    // W. J. Swiatecki, Nucl. Phys. 81 (1966) 1).
    SetTarget("234Th");
    {
        T_Reaction_Characteristics_Dlg dialog(nullptr);
        EXPECT_EQ(Label(&dialog, "label_RC_Xf")->text(), "0.77");
    }
    // 48Ca + 210Bi -> 258Db splits into 128Sb (51, 77) and 130Te (52, 78):
    // the light one takes FisBeta1 (B. D. Wilkins, E. P. Steinberg, R. R.
    // Chasman, Phys. Rev. C 14 (1976) 1832), D = 1.16 A1^1/3 (1 + 2 b1 / 3) +
    // 1.16 A2^1/3 (1 + 2 b2 / 3) + d.
    SetBeam(20, 28, 5);
    SetTarget("210Bi");
    OptionsRecord->FisBeta1 = 2;
    OptionsRecord->FisBeta2 = 0;
    OptionsRecord->FisTKE_d = 2;
    const double D = 1.16 * Cbrt(128) * (1 + 2 * 2.0 / 3) + 1.16 * Cbrt(130) + 2;
    const double swapped = 1.16 * Cbrt(128) + 1.16 * Cbrt(130) * (1 + 2 * 2.0 / 3) + 2;
    T_Reaction_Characteristics_Dlg dialog(nullptr);
    const double tke = Number(Label(&dialog, "label_RC_TKEfissionWillkins"));
    EXPECT_NEAR(tke, 1.44 * 51 * 52 / D, 0.05);
    EXPECT_GT(std::abs(tke - 1.44 * 51 * 52 / swapped), 0.3); // the deformations swapped
}

TEST_F(ReactionCharacteristicsTest, CompoundTargetUsesItsFirstElement)
{
    char oxygen[] = "16O";
    TargetBlock->material->SetIngredientFromText(1, oxygen, true);
    TargetBlock->material->SetIngredientUsed(1, true, true);
    ASSERT_TRUE(TargetBlock->material->IsMixture());
    T_Reaction_Characteristics_Dlg dialog(nullptr);
    EXPECT_EQ(Button(&dialog, "pB_RC_TARGET")->text(), "208Pb");
    EXPECT_EQ(Button(&dialog, "pB_RC_COMPOUND")->text(), "256No*");
}

TEST_F(ReactionCharacteristicsTest, UnusableEnergiesBecomeTheLowestAndPressesShareTheCalculator)
{
    T_Reaction_Characteristics_Dlg dialog(nullptr);
    // "inf" and "nan" are numbers to the conversion, but no energy: the
    // calculator's energies and angles would all come out NaN.
    for (const char *text : {"abc", "0", "-3", "", "inf", "nan"}) {
        SCOPED_TRACE(text);
        T_RCE_Dlg *w = EnergyWindow(dialog, text);
        ASSERT_TRUE(w);
        EXPECT_EQ(Edit(&dialog, "edit_RC_ENERGY")->text(), "0.001");
        EXPECT_EQ(dialog.Calculator().E, 0.001);
        EXPECT_EQ(Label(w, "label_RC_Elab_div_A")->text(), "0"); // 0.001 to two decimals
        w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    T_RCE_Dlg *first = EnergyWindow(dialog, "5");
    T_RCE_Dlg *second = EnergyWindow(dialog, "10");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(&first->Calculator(), &dialog.Calculator());
    EXPECT_EQ(&second->Calculator(), &dialog.Calculator());
    // Each keeps the values of its own energy.
    EXPECT_EQ(Label(first, "label_RC_Elab_div_A")->text(), "5");
    EXPECT_EQ(Label(second, "label_RC_Elab_div_A")->text(), "10");
}

// ---------------------------------------------------------------------------
// At one energy

TEST_F(ReactionCharacteristicsTest, EnergyWindowRowsEqualTheirFormulasByHand)
{
    T_Reaction_Characteristics_Dlg dialog(nullptr);
    T_RCE_Dlg *w = EnergyWindow(dialog, "6");
    ASSERT_TRUE(w);
    QWidget *f = w;
    EXPECT_EQ(Button(f, "pB_RCE_PROJECTILE")->text(), "48Ca");
    EXPECT_EQ(Button(f, "pB_RCE_COMPOUND")->text(), "256No*");

    const double E = 6, mp = IonMass(48, 20, MeCa), mt = IonMass(208, 82, MePb), mc = IonMass(256, 102, MeNo);
    const double Elab = E * mp, Ecm = E * mp * mt / mc, ZZ = 20 * 82;
    const double Csum = CentralR(48) + CentralR(208), Rint = Csum + 4.49 - Csum / 6.35;
    const double Rsum = SharpR(48) + SharpR(208);
    ASSERT_GT(Ecm, 1.438 * ZZ / Rint); // above the Coulomb barrier at Rint
    const double eta = 0.15746 * ZZ / std::sqrt(E);
    const double k = 0.2187 * mt * std::sqrt(mp * Elab) / mc;
    const double a = 1.4399650676710507 * ZZ / 2 / Ecm;
    const double thetaQ = 2 * std::asin(eta / (k * Rint - eta));
    const double Lmax = eta / std::tan(thetaQ / 2);
    const double grazing = 2 * std::atan(eta / Lmax);
    const double Lcg = k * Rsum * std::sqrt(1 - 2 * a / Rsum) - 0.5;
    const double sigmaMax = 10 * Pi * (Lmax + 0.5) * (Lmax + 0.5) / (k * k);
    const double sigmaCg = 10 * Pi * (Lcg + 0.5) * (Lcg + 0.5) / (k * k);
    // Kox et al.: r = 1.1 (5 (At - 2 Zt) Zp / (Ap At) + 1.9 ap at / (ap + at) + ap + at - c).
    const double ap = Cbrt(48), at = Cbrt(208);
    const double c = 1.94087 * std::exp(-std::exp(-0.04798 * (E - 31.41065)));
    const double r = 1.1 * (5.0 * (208 - 2 * 82) * 20 / (48 * 208) + 1.9 * ap * at / (ap + at) + ap + at - c);
    const double BC = 1.438 * ZZ / (1.36 * (ap + at) + 0.5);
    const double kox = std::min(sigmaMax, 10 * Pi * r * r * (1 - BC / Ecm));
    const double dgr = a * (1 + 1 / std::sin(thetaQ / 2));
    const struct
    {
        const QLabel *cell;
        double value, tolerance;
    } rows[] = {
        {Label(f, "label_RC_Elab"), Elab, 0.05},
        {Label(f, "label_RC_Ecm"), Ecm, 0.05},
        {Label(f, "label_RC_Excitation"), Ecm + MeCa + MePb - MeNo, 0.05},
        {Label(f, "label_RC_ETA"), eta, 0.005},
        {Label(f, "label_RC_k"), k, 0.005},
        {Label(f, "label_RC_A_parameter"), a, 0.005},
        {Label(f, "label_RC_QP_CM"), thetaQ * Degree, 0.005},
        {Label(f, "label_RC_Theta_gr"), grazing * Degree, 0.005},
        {Label(f, "label_RC_Lmax"), Lmax, 0.05},
        {Label(f, "label_RC_Lcritical"), Lcg, 0.06},
        {Label(f, "label_RC_CSmax"), sigmaMax, 0.05},
        {Label(f, "label_RC_CScrit"), sigmaCg, 0.5},
        {Label(f, "label_RC_CSKox"), kox, 0.05},
        {Label(f, "label_RC_Dgr"), dgr, 0.005},
        {Label(f, "label_RC_AngleDifr"), 2 * std::asin(Pi / (2 * k * SharpR(208))) * Degree, 0.005},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.cell->objectName().toStdString());
        EXPECT_NEAR(Number(row.cell), row.value, row.tolerance + 1e-3 * std::abs(row.value) * 1e-2);
    }
    // The critical angular momentum's formula text gives the value of its row
    // (Lcg above subtracts one half).
    EXPECT_EQ(Label(f, "label_57")->text(), "k  (Rt+Rp) sqrt(1-2a/(Rt+Rp))-0.5");
    // Bass total reaction cross section 10 pi R_B^2 (1 - V_B / E_cm), R_B =
    // Rbp + Rbt + 3.2, V_B = 1.438 Zp Zt / R_B - Rbp Rbt / (Rbp + Rbt).
    const double RB = BassR(48) + BassR(208) + 3.2;
    const double VB = 1.438 * ZZ / RB - BassR(48) * BassR(208) / (BassR(48) + BassR(208));
    EXPECT_NEAR(Number(Label(f, "label_CS_TOTAL_BASS")), 10 * Pi * RB * RB * (1 - VB / Ecm), 0.06);
    EXPECT_GT(Number(Label(f, "label_RC_FBarrier")), 150); // the Bass barrier of 48Ca + 208Pb, about 180 MeV
    EXPECT_GT(Number(Label(f, "label_RC_FCS")), 0);
}

TEST_F(ReactionCharacteristicsTest, BelowTheBarrierAnglesAre180AndGrazingValuesZero)
{
    T_Reaction_Characteristics_Dlg dialog(nullptr);
    T_RCE_Dlg *w = EnergyWindow(dialog, "3"); // Ecm about 117 MeV, far below 1.438 Zp Zt / Rint
    ASSERT_TRUE(w);
    QWidget *f = w;
    EXPECT_EQ(Label(f, "label_RC_QP_CM")->text(), "180");
    EXPECT_EQ(Label(f, "label_RC_Theta_gr")->text(), "180"); // 179.999 to two decimals
    EXPECT_EQ(Label(f, "label_RC_Lmax")->text(), "0");
    EXPECT_EQ(Label(f, "label_RC_CSmax")->text(), "0");
    EXPECT_EQ(Label(f, "label_RC_Dgr")->text(), "0");
    EXPECT_EQ(Label(f, "label_RC_CSKox")->text(), "0");
}

TEST_F(ReactionCharacteristicsTest, MissingMassReadsUnknownInTheQAndExcitationCells)
{
    SetBeam(20, 40, 6); // 60Ca: no measured mass in AME2016
    T_Reaction_Characteristics_Dlg dialog(nullptr);
    EXPECT_EQ(Label(&dialog, "label_RC_Qgg")->text(), "unknown");
    EXPECT_NE(Label(&dialog, "label_RC_Rint")->text(), "unknown");
    T_RCE_Dlg *w = EnergyWindow(dialog, "6");
    ASSERT_TRUE(w);
    EXPECT_EQ(Label(w, "label_RC_Excitation")->text(), "unknown");
    Button(w, "pB_RCE_PROJECTILE")->click();
    const QList<TParticipant_Dlg *> windows = TopLevel<TParticipant_Dlg>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(Label(windows[0], "label_RCP_Qgg")->text(), "unknown");
}

// The energy and participant windows keep the calculator after the dialog
// that made it is deleted (the fusion settings dialog deletes it after exec);
// the sanitizer build checks that nothing freed is read.
TEST_F(ReactionCharacteristicsTest, WindowsOutliveTheDialogThatOpenedThem)
{
    auto *dialog = new T_Reaction_Characteristics_Dlg(nullptr);
    dialog->show();
    QPointer<T_RCE_Dlg> w = EnergyWindow(*dialog, "6");
    ASSERT_TRUE(w);
    Button(dialog, "pB_RC_TARGET")->click();
    delete dialog;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w);
    Button(w, "pB_RCE_PROJECTILE")->click();
    Button(w, "pB_RCE_COMPOUND")->click();
    const QList<TParticipant_Dlg *> windows = TopLevel<TParticipant_Dlg>();
    ASSERT_EQ(windows.size(), 3);
    QStringList titles;
    TParticipant_Dlg *calcium = nullptr;
    for (TParticipant_Dlg *p : windows) {
        titles << p->windowTitle();
        if (p->windowTitle() == "48Ca") calcium = p;
    }
    titles.sort();
    EXPECT_EQ(titles.join(","), "208Pb,256No,48Ca");
    ASSERT_TRUE(calcium);
    EXPECT_EQ(Label(calcium, "label_RCP_R")->text(), QString::number(SharpR(48), 'f', 2));
    // Closing frees each window.
    QPointer<TParticipant_Dlg> first = windows[0];
    Button(first, "pbCancel")->click();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(w.isNull());
}

// Both tables are dialogs of their own, each with its own slots in the order
// that its buttons' commands are declared.
TEST(ReactionCharacteristicsClasses, EachTableIsADialogWithItsOwnSlots)
{
    auto slotNames = [](const QMetaObject &meta) {
        QStringList names;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            if (meta.method(i).methodType() == QMetaMethod::Slot) names << meta.method(i).name();
        return names;
    };
    EXPECT_EQ(T_Reaction_Characteristics_Dlg::staticMetaObject.superClass(), &QDialog::staticMetaObject);
    EXPECT_EQ(T_RCE_Dlg::staticMetaObject.superClass(), &QDialog::staticMetaObject);
    EXPECT_EQ(slotNames(T_Reaction_Characteristics_Dlg::staticMetaObject),
              QStringList({"CmCompound", "CmTarget", "CmProjectile", "CmButtonEnergy", "CmCancel"}));
    EXPECT_EQ(slotNames(T_RCE_Dlg::staticMetaObject), QStringList({"CmCompound", "CmTarget", "CmProjectile", "CmCancel"}));
}

// Without a primary beam there is no reaction: the dialog shows every value
// as unknown and offers no participant or energy window (their participants
// would be read through null).
TEST_F(ReactionCharacteristicsTest, WithoutABeamNothingIsCharacterised)
{
    Cproj *const beam = Projectile;
    Projectile = nullptr;
    {
        T_Reaction_Characteristics_Dlg dialog(nullptr);
        EXPECT_EQ(Label(&dialog, "label_RC_Rint")->text(), "unknown");
        EXPECT_FALSE(dialog.findChild<QPushButton *>("pB_RC_COMPOUND")->isEnabled());
        EXPECT_FALSE(dialog.findChild<QPushButton *>("pB_RC_BUTTON_ENERGY")->isEnabled());
    }
    Projectile = beam;
}
