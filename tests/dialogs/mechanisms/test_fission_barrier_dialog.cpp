// The fission barrier settings window: its form, the model table against the
// published test values of Sierk's BARFIT (Phys. Rev. C 33 (1986) 2039), the
// live factor and corrections, the edge cases of the table, what Cancel, Esc
// and the close button put back, what OK stores and tells the main window,
// Help, and the chart and angular-momentum plots with their chooser.
#include "app/gui_test_support.h"
#include "dialogs/main_window_recorder.h"
#include "support/form_entries.h"
#include "support/url_recorder.h"

#include "core/distributions/text_tokens.h"

#include "core/distributions/distribution2.h"
#include "core/nucleardata/chart_maps.h"
#include "core/numerics/rich_text.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/mechanisms/tfission_barrier_dlg.h"
#include "files/option_file.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/tplotcs2db_dlg.h"
#include "reactions/fission_barrier.h"
#include "reactions/reaction_settings.h"
#include "widgets/tmygauge.h"

#include "dialogs/mechanisms/ui_tfission_barrier_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

// QDialog's result: the nucleus dialogs name their answer word "result" too.
int Outcome(const QDialog &dialog)
{
    // Taking the window as a plain QDialog makes the call resolve to QDialog::result(), which a
    // member named "result" in a derived window would otherwise hide.
    return dialog.result();
}

// Options with factor 1 and both corrections off, tables for models 3 and 4
// holding 238U only, and the nuclei the tests open on marked as existing.
class FissionBarrierDialogTest : public ::testing::Test
{
protected:
    // Builds the global state that the window reads and writes, so that each test starts from the
    // same settings. The fixture owns the options record, both tables and the current fragment
    // until TearDown deletes them.
    void SetUp() override
    {
        // The whole chart map is copied before the loop below marks nuclei in it, so TearDown can
        // put back all ChartMapSize bytes whatever a test marks later.
        std::memcpy(savedMap.data(), DecayModeMap, ChartMapSize);
        OptionsRecord = new OptionsRecordType();
        OptionsRecord->FissionBarrierFactor = 1;
        OptionsRecord->ShellCorrections = 0;
        OptionsRecord->OddEvenCorrections = 0;
        OptionsRecord->FissionBarrierMode = 1;
        OptionsRecord->ModeForUser = 1;
        // 2 selects "max (in,out)" and 0 selects "in". With 2, the 238U entry 6.1 / 5.9 in the
        // model 3 table is shown as 6.1.
        OptionsRecord->FB_InOutMax = 2;
        BarrierTableModel3 = new BarrierTable();
        BarrierTableModel4 = new BarrierTable();
        BarrierTableModel3->Set(238, 92, 6.1, 5.9);
        BarrierTableModel4->Set(238, 92, 6.3, 5.5);
        // Each pair is Z, N rather than Z, A: {28, 30} is 58Ni, {93, 136} is 229Np and {92, 146}
        // is 238U.
        for (auto zn : {std::pair{28, 30}, {65, 88}, {93, 136}, {92, 146}, {18, 18}, {104, 158}})
            Celement(zn.first, zn.second).SetDecayModeCode(DecayBetaMinus);
        CurrentFragment = new Creglage(92, 146, 92);
        // The shown L and the two delta parameters are globals outside OptionsRecord, so a fresh
        // record does not reset them. They are saved here because typing in the window changes
        // them at once.
        savedSpin = BarrierDisplaySpin;
        savedN = NdeltaOddEven;
        savedZ = ZdeltaOddEven;
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
    }
    void TearDown() override
    {
        // Plot windows that a test left open go first, while the options, tables and current
        // fragment still exist.
        gui_test::DeleteTopLevel<TGraph>();
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
        BarrierDisplaySpin = savedSpin;
        NdeltaOddEven = savedN;
        ZdeltaOddEven = savedZ;
        delete CurrentFragment;
        // The pointer is cleared after the delete, as are the tables and the options record, so
        // that code running after this test finds null and not a dangling address.
        CurrentFragment = nullptr;
        delete BarrierTableModel3;
        delete BarrierTableModel4;
        BarrierTableModel3 = BarrierTableModel4 = nullptr;
        delete OptionsRecord;
        OptionsRecord = nullptr;
        std::memcpy(DecayModeMap, savedMap.data(), ChartMapSize);
    }
    // Sets the current fragment to Z, N before the window is built, because the window takes its
    // nucleus from there. The window gets the address of the fixture's result, which outlives it,
    // and writes its answer word there. Each call overwrites the earlier answer, so a test must
    // check result before it opens another window. Mode 10 hides the Nuclides button and mode 0
    // shows it.
    std::unique_ptr<TFissionBarrierDlg> Open(int Z = 92, int N = 146, int mode = 10)
    {
        CurrentFragment->SetNucleus(Celement(Z, N));
        result = mode;
        return std::make_unique<TFissionBarrierDlg>(nullptr, &result);
    }
    // The name must belong to a QLabel of the window: findChild gives null for an unknown name or
    // another type, and the result is used at once.
    static QString Text(QWidget *d, const char *name) { return d->findChild<QLabel *>(name)->text(); }
    static double Value(QWidget *d, const char *name) { return Text(d, name).toDouble(); }
    static QLineEdit *Edit(QWidget *d, const char *name) { return d->findChild<QLineEdit *>(name); }
    static void Click(QWidget *d, const char *name) { d->findChild<QAbstractButton *>(name)->click(); }
    // The L = 0 value of model m (0..6).
    static QString Model(QWidget *d, int m)
    {
        // Models count from 0 but the labels from 1, so model 0 is in label_FISBAR_STAT1 and model
        // 6 in label_FISBAR_STAT7.
        return Text(d, QString("label_FISBAR_STAT%1").arg(m + 1).toLatin1().constData());
    }

    int result = 10;
    int savedSpin = 10;
    double savedN = 2.5, savedZ = 9;
    // The parentheses give a vector of ChartMapSize bytes. Braces could be taken as a list holding
    // that one number.
    std::vector<char> savedMap = std::vector<char>(ChartMapSize);
};

// ---------------------------------------------------------------------------
// Form

TEST_F(FissionBarrierDialogTest, FormHoldsItsWidgetsOrderAndValidators)
{
    auto d = Open();
    // The third field is the expected text, and it is null where a widget has no caption or its
    // content depends on the nucleus or the settings. The first model button carries its normal
    // text here because the fit is valid for 238U at L = 10.
    const FormEntry entries[] = {
        {"widget_cn", "QWidget", nullptr},
        {"gB_BARRIER_VANISH_FRAME", "QGroupBox", "\"Barfit\" barrier information"},
        {"label_4", "QLabel", "Barrier vanishes at ="},
        {"label_FISBAR_MAX_L", "QLabel", nullptr},
        {"label_5", "QLabel", "hbar"},
        {"pB_FISBAR_PLOT", "QPushButton", " Fission Barrier Plot : f (A,Z,N)"},
        {"gB_FISBAR_GB_RB_2", "QGroupBox", ""},
        {"label_18", "QLabel", "Use in the code"},
        {"label_20", "QLabel", "Fission Barrier\n at L=0"},
        {"label_19", "QLabel", "Barrier<BR> at L<sub> X</sub>"},
        {"edit_FISBAR_MOMENTUM_EDIT", "QLineEdit", nullptr},
        {"label_21", "QLabel", "G.S. Energy<BR>at L<sub> X</sub> (MeV)"},
        {"rB_FISBAR_RB1", "QRadioButton", BarrierModelTexts[0]},
        {"rB_FISBAR_RB2", "QRadioButton", BarrierModelTexts[1]},
        {"rB_FISBAR_RB3", "QRadioButton", BarrierModelTexts[2]},
        {"rB_FISBAR_RB4", "QRadioButton", BarrierModelTexts[3]},
        {"rB_FISBAR_RB5", "QRadioButton", BarrierModelTexts[4]},
        {"rB_FISBAR_RB6", "QRadioButton", BarrierModelTexts[5]},
        {"rB_FISBAR_RB7", "QRadioButton", BarrierModelTexts[6]},
        {"label_FISBAR_STAT1", "QLabel", nullptr},
        {"label_FISBAR_STAT7", "QLabel", nullptr},
        {"label_FISBAR_STAT_L1", "QLabel", nullptr},
        {"label_FISBAR_STAT_L2", "QLabel", nullptr},
        {"label_FISBAR_SEG", "QLabel", nullptr},
        {"label_FISBAR_YRAST", "QLabel", nullptr},
        {"frame", "QFrame", nullptr},
        {"label", "QLabel", "for models # 3, 4"},
        {"rB_FISBAR_RB_IN", "QRadioButton", "in"},
        {"rB_FISBAR_RB_OUT", "QRadioButton", "out"},
        {"rB_FISBAR_RB_MAX", "QRadioButton", "max (in,out)"},
        {"cbDefault", "QCheckBox", "Make default"},
        {"pbOk", "QPushButton", "  OK"},
        {"pbCancel", "QPushButton", "  Cancel"},
        {"pbHelp", "QPushButton", "  Help"},
        {"groupBox_4", "QGroupBox", "For models # 0,1,2"},
        {"label_6", "QLabel", "Barfac ="},
        {"edit_FISBAR_BARFAC", "QLineEdit", nullptr},
        {"label_7", "QLabel", "factor to multiply\nthe fission barrier\n(default value 1)"},
        {"cB_FISBAR_SHELL", "QCheckBox", "Use WAVO shell corrections for LDM"},
        {"cB_FISBAR_ODDEVEN", "QCheckBox", "Use odd-even  corrections for LDM"},
        {"groupBox_5", "QGroupBox", "Odd-even Delta parameters"},
        {"label_12", "QLabel", "default"},
        {"label_8", "QLabel", "for Protons"},
        {"edit_FISBAR_DELTAZ", "QLineEdit", nullptr},
        {"label_9", "QLabel", "9.0 MeV"},
        {"label_11", "QLabel", "for Neutrons"},
        {"edit_FISBAR_DELTAN", "QLineEdit", nullptr},
        {"label_10", "QLabel", "2.5 MeV"},
        {"groupBox_6", "QGroupBox", "For models # 3,4"},
        {"label_13", "QLabel", "if FILE data are absent\nthen use LDM model #"},
        {"cmb_FISBAR_COMBO", "QComboBox", nullptr},
        {"pB_FISBAR_L_PLOT", "QPushButton", "  1. Fission Barrier Plot:f(L)\n  2. Yrast Line"},
    };
    CheckFormEntries(*d, entries);
    EXPECT_EQ(d->objectName(), "TFissionBarrierDlg");
    EXPECT_EQ(d->windowTitle(), "Fission Barrier");

    // The model buttons form one exclusive group, in/out/max another.
    Ui::TFissionBarrierDlg *f = d->Form();
    QButtonGroup *models = f->rB_FISBAR_RB1->group(), *inOut = f->rB_FISBAR_RB_IN->group();
    ASSERT_NE(models, nullptr);
    ASSERT_NE(inOut, nullptr);
    // The groups must be separate: in a shared exclusive group, choosing "in" would uncheck the
    // chosen model.
    EXPECT_NE(models, inOut);
    EXPECT_TRUE(models->exclusive());
    EXPECT_TRUE(inOut->exclusive());
    EXPECT_EQ(models->buttons().size(), 7);
    EXPECT_EQ(inOut->buttons().size(), 3);
    EXPECT_TRUE(f->rB_FISBAR_RB2->isChecked()); // FissionBarrierMode 1
    EXPECT_TRUE(f->rB_FISBAR_RB_MAX->isChecked());
    // The list offers only models 0 to 2 as a fallback for missing table data. Its current entry
    // comes from ModeForUser, which SetUp set to 1.
    EXPECT_EQ(f->cmb_FISBAR_COMBO->count(), 3);
    EXPECT_EQ(f->cmb_FISBAR_COMBO->itemText(2), BarrierModelTexts[2]);
    EXPECT_EQ(f->cmb_FISBAR_COMBO->currentIndex(), 1);

    // Keyboard order (without rB_FISBAR_RB5) and buddies.
    const char *order[] = {"pB_FISBAR_PLOT",   "edit_FISBAR_MOMENTUM_EDIT", "rB_FISBAR_RB1",      "rB_FISBAR_RB2",
                           "rB_FISBAR_RB3",    "rB_FISBAR_RB4",             "rB_FISBAR_RB6",      "rB_FISBAR_RB7",
                           "edit_FISBAR_BARFAC", "cB_FISBAR_SHELL",         "cB_FISBAR_ODDEVEN",  "edit_FISBAR_DELTAZ",
                           "edit_FISBAR_DELTAN", "cmb_FISBAR_COMBO",        "pB_FISBAR_L_PLOT",   "cbDefault",
                           "pbOk",             "pbCancel",                  "pbHelp"};
    // Each name is checked against the one after it, so the 19 names give 18 pairs and the last
    // one has no successor to check.
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget *w = d->findChild<QWidget *>(order[i]);
        // Qt's focus chain also holds widgets that take no focus, such as labels, so these are
        // stepped over before the names are compared.
        QWidget *next = w->nextInFocusChain();
        while (next && next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
        EXPECT_EQ(next->objectName(), order[i + 1]) << order[i];
    }
    const char *buddies[][2] = {{"label_19", "edit_FISBAR_MOMENTUM_EDIT"}, {"label_6", "edit_FISBAR_BARFAC"},
                                {"label_8", "edit_FISBAR_DELTAZ"},         {"label_11", "edit_FISBAR_DELTAN"},
                                {"label_FISBAR_STAT4", "rB_FISBAR_RB_IN"}, {"label_FISBAR_STAT5", "rB_FISBAR_RB_MAX"}};
    for (const auto &b : buddies) {
        QWidget *buddy = d->findChild<QLabel *>(b[0])->buddy();
        ASSERT_NE(buddy, nullptr) << b[0];
        EXPECT_EQ(buddy->objectName(), b[1]);
    }

    // Validators: 0.01..100 and -100..100 with 4 decimals; L_X at most two digits.
    const struct
    {
        const char *edit;
        double bottom, top;
    } ranges[] = {{"edit_FISBAR_BARFAC", 0.01, 100}, {"edit_FISBAR_DELTAZ", -100, 100}, {"edit_FISBAR_DELTAN", -100, 100}};
    for (const auto &r : ranges) {
        // The cast gives null both for a missing validator and for one of another type, so the
        // assertion after it covers both cases.
        auto *v = qobject_cast<const QDoubleValidator *>(Edit(d.get(), r.edit)->validator());
        ASSERT_NE(v, nullptr) << r.edit;
        EXPECT_EQ(v->bottom(), r.bottom);
        EXPECT_EQ(v->top(), r.top);
        EXPECT_EQ(v->decimals(), 4);
    }
    EXPECT_EQ(Edit(d.get(), "edit_FISBAR_MOMENTUM_EDIT")->inputMask(), "99");
    // SetUp does not set this global or the two deltas, so 10, 9 and 2.5 are the values the
    // program starts with. They hold here only while the tests that run earlier put them back.
    EXPECT_EQ(Edit(d.get(), "edit_FISBAR_MOMENTUM_EDIT")->text(), "10"); // BarrierDisplaySpin
    EXPECT_EQ(Edit(d.get(), "edit_FISBAR_BARFAC")->text(), "1");
    EXPECT_EQ(Edit(d.get(), "edit_FISBAR_DELTAZ")->text(), "9");
    EXPECT_EQ(Edit(d.get(), "edit_FISBAR_DELTAN")->text(), "2.5");
}

// ---------------------------------------------------------------------------
// The table

TEST_F(FissionBarrierDialogTest, ModelZeroShowsThePublishedBarfitValues)
{
    // Sierk's test table: B(L=0) and B(L) of 58Ni, 153Tb and 229Np.
    const struct
    {
        int Z, N, L;
        double B0, BL;
    } cases[] = {{28, 30, 25, 33.14, 19.50}, {65, 88, 50, 28.88, 16.16}, {93, 136, 45, 3.76, 1.26}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Z);
        auto d = Open(c.Z, c.N);
        // Both numbers have two decimals, so the smallest possible difference is 0.01. A tolerance
        // of 0.0051 therefore asks for the same last digit and only absorbs floating-point noise.
        EXPECT_NEAR(Model(d.get(), 0).toDouble(), c.B0, 0.0051);
        // Setting the text is enough to recompute the L_X cells and to store the global, with no
        // Enter or OK needed.
        Edit(d.get(), "edit_FISBAR_MOMENTUM_EDIT")->setText(QString::number(c.L));
        EXPECT_NEAR(Value(d.get(), "label_FISBAR_STAT_L1"), c.BL, 0.0051);
        EXPECT_EQ(BarrierDisplaySpin, c.L);
        // No published figure is used for model 1, so its cell is compared with a direct
        // FissionBarrier call formatted to two decimals. That function takes A first, hence Z + N,
        // and then Z.
        EXPECT_EQ(Text(d.get(), "label_FISBAR_STAT_L2"), numberZero(FissionBarrier(c.Z + c.N, c.Z, c.L, 1, 1, true), 'f', 2, 10));
    }
}

TEST_F(FissionBarrierDialogTest, FactorAndOddEvenTermTouchModelsZeroToTwoOnly)
{
    auto d = Open(92, 146);
    double before[7];
    for (int m = 0; m < 7; ++m) before[m] = Model(d.get(), m).toDouble();
    EXPECT_EQ(Model(d.get(), 3), "6.1"); // the larger of inner and outer
    EXPECT_EQ(Model(d.get(), 4), "6.3");
    EXPECT_EQ(Model(d.get(), 5), "-"); // no file for models 5 and 6
    EXPECT_EQ(Model(d.get(), 6), "-");
    Edit(d.get(), "edit_FISBAR_BARFAC")->setText("2");
    EXPECT_EQ(OptionsRecord->FissionBarrierFactor, 2);
    // Doubling a rounded cell can be one hundredth off: a barrier of 4.004 shows 4.00, while the
    // doubled 8.008 shows 8.01 and not 8.00. The tolerance of 0.011 lets just that step pass.
    for (int m = 0; m < 3; ++m) EXPECT_NEAR(Model(d.get(), m).toDouble(), 2 * before[m], 0.011) << m;
    // Models 5 and 6 show "-", which converts to 0 both times, so for them this compares 0 with 0.
    // The real check is on the table models 3 and 4.
    for (int m = 3; m < 7; ++m) EXPECT_EQ(Model(d.get(), m).toDouble(), before[m]) << m;

    // Odd-even on: 229Np (odd Z, even N) gains 9/sqrt(229) on models 0-2; 58Ni nothing.
    for (auto zn : {std::pair{93, 136}, {28, 30}}) {
        auto n = Open(zn.first, zn.second);
        double off[7];
        for (int m = 0; m < 7; ++m) off[m] = Model(n.get(), m).toDouble();
        EXPECT_FALSE(Edit(n.get(), "edit_FISBAR_DELTAZ")->isEnabled());
        Click(n.get(), "cB_FISBAR_ODDEVEN");
        EXPECT_EQ(OptionsRecord->OddEvenCorrections, 1);
        EXPECT_TRUE(Edit(n.get(), "edit_FISBAR_DELTAZ")->isEnabled());
        EXPECT_TRUE(Edit(n.get(), "edit_FISBAR_DELTAN")->isEnabled());
        // For 229Np this is 9 / 15.13 = 0.595 MeV. The factor 2 typed into the first window is
        // still in force, yet the gain is expected once, so the odd-even term is added without
        // being multiplied by the factor.
        const double gain = zn.first == 93 ? 9 / std::sqrt(229.0) : 0;
        for (int m = 0; m < 3; ++m) EXPECT_NEAR(Model(n.get(), m).toDouble() - off[m], gain, 0.011) << m;
        // Unchecking disables both delta cells at once.
        Click(n.get(), "cB_FISBAR_ODDEVEN");
        EXPECT_FALSE(Edit(n.get(), "edit_FISBAR_DELTAZ")->isEnabled());
        EXPECT_FALSE(Edit(n.get(), "edit_FISBAR_DELTAN")->isEnabled());
        // The windows are cancelled in the reverse order of opening, because each one puts back
        // the settings it found. This one found the factor 2, and the outer window then restores
        // 1.
        n->CmCancel();
    }
    d->CmCancel();
}

TEST_F(FissionBarrierDialogTest, TableEdgeCases)
{
    // Compared with the button's text character by character, so it can change only together with
    // the form.
    const QString invalid = "0 - \"Barfit\" -> invalid for this istope(A,Z)";
    // Z <= 18: 50 in both columns of model 0, the fitted model's title, the
    // rotating drop's vanishing L.
    {
        auto d = Open(18, 18);
        EXPECT_EQ(Model(d.get(), 0), "50");
        EXPECT_EQ(Text(d.get(), "label_FISBAR_STAT_L1"), "50");
        EXPECT_EQ(d->Form()->gB_BARRIER_VANISH_FRAME->title(), "\"Barfit\" barrier information");
        // The comparison is exact, so it passes only while the label shows the function's value
        // without losing digits. The arguments are A and Z: 36 and 18.
        EXPECT_EQ(Value(d.get(), "label_FISBAR_MAX_L"), RotatingLdmMaxSpin(36, 18));
    }
    // Z = 115: model 1's value in model 0's L = 0 cell, blank L_X cells, the invalid-fit text.
    {
        auto d = Open(115, 175);
        EXPECT_EQ(Model(d.get(), 0), Model(d.get(), 1));
        // A blank cell holds a single space. It is neither empty nor "-", which stands for a model
        // without a value.
        EXPECT_EQ(Text(d.get(), "label_FISBAR_STAT_L1"), " ");
        EXPECT_EQ(Text(d.get(), "label_FISBAR_SEG"), " ");
        EXPECT_EQ(d->Form()->rB_FISBAR_RB1->text(), invalid);
        EXPECT_EQ(d->Form()->gB_BARRIER_VANISH_FRAME->title(), "\"FisRot\" barrier information");
        EXPECT_EQ(Value(d.get(), "label_FISBAR_MAX_L"), RotatingLdmMaxSpin(290, 115));
    }
    // Z 103..111 with L_X > 0: the fit at L = 0, the invalid text and blank L_X cells.
    {
        // L_X is above 0 without any typing, because the window opens with the global's value of
        // 10.
        auto d = Open(104, 158);
        double B0, e, lmax;
        BarfitBarrier(262, 104, 0, &B0, &e, &lmax);
        EXPECT_EQ(Model(d.get(), 0), numberZero(B0, 'f', 2, 10));
        // Shows that the L = 0 cell holds the fit's own value and is not borrowed from model 1, as
        // it is at Z = 115.
        EXPECT_NE(Model(d.get(), 0), Model(d.get(), 1));
        EXPECT_EQ(Text(d.get(), "label_FISBAR_STAT_L1"), " ");
        EXPECT_EQ(d->Form()->rB_FISBAR_RB1->text(), invalid);
        // At L_X = 0 the fit holds again.
        Edit(d.get(), "edit_FISBAR_MOMENTUM_EDIT")->setText("0");
        EXPECT_EQ(d->Form()->rB_FISBAR_RB1->text(), BarrierModelTexts[0]);
    }
    // L_X beyond the fit's vanishing L: 0 in the cell, the fit's L still shown.
    {
        auto d = Open(92, 146);
        double B, e, lmax;
        BarfitBarrier(238, 92, 0, &B, &e, &lmax);
        // The L_X box takes two digits at most. With lmax below 98 the number typed next is at
        // most 97 + 2 = 99 and still fits.
        ASSERT_LT(lmax, 98);
        // The cast drops the fraction, so adding 2 lands more than one unit beyond the limit: an
        // lmax of 70.4 would give 72.
        Edit(d.get(), "edit_FISBAR_MOMENTUM_EDIT")->setText(QString::number(int(lmax) + 2));
        EXPECT_EQ(Text(d.get(), "label_FISBAR_STAT_L1"), "0");
        EXPECT_EQ(d->Form()->rB_FISBAR_RB1->text(), invalid);
        EXPECT_EQ(d->Form()->gB_BARRIER_VANISH_FRAME->title(), "\"FisRot\" barrier information");
        EXPECT_EQ(Text(d.get(), "label_FISBAR_MAX_L"), numberZero(lmax, 'f', 1, 10));
        EXPECT_TRUE(d->Form()->pB_FISBAR_L_PLOT->isEnabled());
    }
}

// Before a beam is set there is no current fragment: the window opens on
// 238U instead of copying a null nucleus (a crash).
TEST_F(FissionBarrierDialogTest, WithoutACurrentFragmentTheWindowOpensOnUranium238)
{
    // Open() is not used in this test because it writes through CurrentFragment, which must be
    // null here. The fixture's object is kept aside so that it is not lost.
    Creglage *const current = CurrentFragment;
    CurrentFragment = nullptr;
    int code = 10;
    {
        TFissionBarrierDlg d(nullptr, &code);
        EXPECT_EQ(d.findChild<QLineEdit *>("lineEdit_Z")->text(), "92");
        EXPECT_EQ(d.findChild<QLineEdit *>("lineEdit_A")->text(), "238");
        EXPECT_NE(Model(&d, 1), "-"); // the rotating liquid drop has a barrier for 238U
    }
    // Put back only after the inner block has destroyed the window, so the window never sees the
    // fragment and TearDown can still delete it.
    CurrentFragment = current;
}

TEST_F(FissionBarrierDialogTest, TheTableBarrierUsedForTheHeaviestCompoundsIsMarked)
{
    // 256No: ETFSI inner barrier 5.60 MeV (A. Mamdouh et al., Nucl. Phys. A
    // 679 (2001) 337), which the calculations take in place of the rotating
    // liquid drop chosen here; 238U keeps the chosen model.
    BarrierTableModel3->Set(256, 102, 5.60, 0);
    {
        auto d = Open(102, 154);
        // The table entry has 0 for the outer barrier and the mode is the larger of the two, so
        // max(5.60, 0) is shown, without its trailing zero.
        EXPECT_EQ(Model(d.get(), 3), "5.6");
        for (int m = 0; m < FissionBarrierModelCount; ++m) {
            QLabel *l = d->findChild<QLabel *>(QString("label_FISBAR_STAT%1").arg(m + 1));
            // Comparing with m == 3 checks both directions in one pass: the model 3 cell must
            // carry the mark and every other cell must not.
            EXPECT_EQ(l->toolTip().startsWith("Used by the calculations for Z >= 100"), m == 3) << m;
            EXPECT_EQ(l->styleSheet().contains("bold"), m == 3) << m;
        }
    }
    {
        auto d = Open(92, 146);
        for (int m = 0; m < FissionBarrierModelCount; ++m) {
            QLabel *l = d->findChild<QLabel *>(QString("label_FISBAR_STAT%1").arg(m + 1));
            // 238U has entries in both tables too, so what keeps the mark away is its Z of 92,
            // below 100, and not a lack of table data.
            EXPECT_TRUE(l->toolTip().isEmpty()) << m;
            EXPECT_TRUE(l->styleSheet().isEmpty()) << m;
        }
    }
}

// ---------------------------------------------------------------------------
// Cancel, OK, keys, Help

TEST_F(FissionBarrierDialogTest, CancelEscAndCloseRestoreTheLiveSettings)
{
    // Pass 0 clicks Cancel, pass 1 presses Esc and pass 2 sends a close event. Each pass works on
    // a new window with the same edits.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        auto d = Open();
        // The window has to be visible, since QDialog turns a close event into a rejection only
        // while it is shown.
        d->show();
        Edit(d.get(), "edit_FISBAR_BARFAC")->setText("1.5");
        Click(d.get(), "cB_FISBAR_SHELL");
        Click(d.get(), "cB_FISBAR_ODDEVEN");
        Click(d.get(), "rB_FISBAR_RB_IN");
        Edit(d.get(), "edit_FISBAR_DELTAZ")->setText("7");
        Edit(d.get(), "edit_FISBAR_DELTAN")->setText("-3");
        Edit(d.get(), "edit_FISBAR_MOMENTUM_EDIT")->setText("33");
        Click(d.get(), "rB_FISBAR_RB4");
        d->Form()->cmb_FISBAR_COMBO->setCurrentIndex(2);
        // These checks come before closing to prove that the edits reached the globals at once.
        // Without them the checks after closing could pass because nothing had ever changed.
        EXPECT_EQ(OptionsRecord->FissionBarrierFactor, 1.5);
        EXPECT_EQ(OptionsRecord->ShellCorrections, 1);
        EXPECT_EQ(OptionsRecord->OddEvenCorrections, 1);
        EXPECT_EQ(OptionsRecord->FB_InOutMax, 0);
        EXPECT_EQ(ZdeltaOddEven, 7);
        EXPECT_EQ(NdeltaOddEven, -3);
        if (way == 0) {
            Click(d.get(), "pbCancel");
        } else if (way == 1) {
            QTest::keyClick(d.get(), Qt::Key_Escape);
        } else {
            QCloseEvent close;
            QApplication::sendEvent(d.get(), &close);
        }
        EXPECT_EQ(Outcome(*d), QDialog::Rejected);
        EXPECT_EQ(OptionsRecord->FissionBarrierFactor, 1);
        EXPECT_EQ(OptionsRecord->ShellCorrections, 0);
        EXPECT_EQ(OptionsRecord->OddEvenCorrections, 0);
        EXPECT_EQ(OptionsRecord->FB_InOutMax, 2);
        EXPECT_EQ(ZdeltaOddEven, savedZ);
        EXPECT_EQ(NdeltaOddEven, savedN);
        EXPECT_EQ(OptionsRecord->FissionBarrierMode, 1); // written only at OK
        EXPECT_EQ(OptionsRecord->ModeForUser, 1);
        // -1 tells the caller that there is no nucleus to take. It must be checked before the
        // Open() below, which sets result to 10 again.
        EXPECT_EQ(result, -1);
        // L_X survives and the next window shows it.
        EXPECT_EQ(BarrierDisplaySpin, 33);
        // The temporary window lives until the end of this statement, so its edit box still exists
        // while the text is read.
        EXPECT_EQ(Edit(Open().get(), "edit_FISBAR_MOMENTUM_EDIT")->text(), "33");
        // Back to the starting value for the next pass. Otherwise 33 would be typed into a box
        // that already shows 33, and QLineEdit signals no change for equal text.
        BarrierDisplaySpin = 10;
    }
}

// An emptied or out-of-range factor or delta box leaves the value in force
// (a factor of 0 would wipe out every barrier); OK names the box and keeps it.
TEST_F(FissionBarrierDialogTest, NumbersOutOfRangeLeaveTheValueInForce)
{
    // Set before the window opens so that the odd-even term is in use from the start. 229Np has an
    // odd Z, so the proton delta counts in its barrier.
    OptionsRecord->OddEvenCorrections = 1;
    auto d = Open(93, 136);
    // 1.5 differs from the default factor 1, so the test can tell a kept value from one that was
    // reset.
    Edit(d.get(), "edit_FISBAR_BARFAC")->setText("1.5");
    const QString shown = Model(d.get(), 0);
    // The cases are an empty box, a number below 0.01, text that is no number, and one above 100.
    // setText() does not run the validator, so the window's own check has to stop them.
    for (const char *text : {"", "0", "-", "1e9"}) {
        SCOPED_TRACE(text);
        Edit(d.get(), "edit_FISBAR_BARFAC")->setText(text);
        EXPECT_EQ(OptionsRecord->FissionBarrierFactor, 1.5);
        EXPECT_EQ(Model(d.get(), 0), shown);
    }
    Edit(d.get(), "edit_FISBAR_DELTAZ")->setText("-");
    Edit(d.get(), "edit_FISBAR_DELTAN")->setText("250");
    EXPECT_EQ(ZdeltaOddEven, savedZ);
    EXPECT_EQ(NdeltaOddEven, savedN);

    gui_test::BoxSeen seen;
    // The answer is prepared before the click because the message box runs inside it, and pbOk's
    // click() returns only after the box is closed.
    auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
    Click(d.get(), "pbOk");
    EXPECT_TRUE(seen.text.contains("Barfac")) << seen.text.toStdString();
    EXPECT_TRUE(seen.text.contains(": 1.5 is kept")) << seen.text.toStdString();
    EXPECT_TRUE(seen.text.contains("proton delta")) << seen.text.toStdString();
    EXPECT_TRUE(seen.text.contains("neutron delta")) << seen.text.toStdString();
    // The message does not block the window: OK still accepts and keeps the last valid values.
    EXPECT_EQ(Outcome(*d), QDialog::Accepted);
    EXPECT_EQ(OptionsRecord->FissionBarrierFactor, 1.5);
    EXPECT_EQ(ZdeltaOddEven, savedZ);
}

TEST_F(FissionBarrierDialogTest, OkWritesModelAndFallbackAndTellsTheMainWindow)
{
    MainWindowRecorder window;
    auto d = Open(93, 136);
    Click(d.get(), "rB_FISBAR_RB5");
    d->Form()->cmb_FISBAR_COMBO->setCurrentIndex(0);
    Edit(d.get(), "edit_FISBAR_BARFAC")->setText("1.2");
    // The keypad Enter neither accepts nor closes.
    d->show();
    // The model was chosen but not confirmed, so the record must still hold 1 after this key.
    QTest::keyClick(d.get(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(OptionsRecord->FissionBarrierMode, 1);
    Click(d.get(), "pbOk");
    EXPECT_EQ(Outcome(*d), QDialog::Accepted);
    EXPECT_EQ(result, 1);
    // The fifth button is model 4 because models count from 0. Entry 0 of the fallback list is
    // stored as ModeForUser 0 in the same way.
    EXPECT_EQ(OptionsRecord->FissionBarrierMode, 4);
    EXPECT_EQ(OptionsRecord->ModeForUser, 0);
    EXPECT_EQ(OptionsRecord->FissionBarrierFactor, 1.2);
    EXPECT_EQ(CurrentFragment->Z, 93);
    // The whole list is compared, so a second call or a RedrawSetup would fail here as well.
    EXPECT_EQ(window.calls, QStringList({"ClearCalculation"}));
    EXPECT_EQ(OptionsChangedFlags[0], 0u); // "Make default" unchecked

    // "Make default" marks the group bit 21.
    d = Open();
    d->findChild<QCheckBox *>("cbDefault")->setChecked(true);
    Click(d.get(), "pbOk");
    // Equality with the single bit also shows that no other bit of this word was set.
    EXPECT_EQ(OptionsChangedFlags[0], 1u << 21);

    // Bad cells: "Check cells!", and still the model, the mark, accept and the signal.
    OptionsChangedFlags[0] = 0;
    // The previous OK also reported ClearCalculation, so the list is emptied to see only what the
    // next one sends.
    window.calls.clear();
    d = Open();
    Click(d.get(), "rB_FISBAR_RB3");
    d->findChild<QCheckBox *>("cbDefault")->setChecked(true);
    d->findChild<QLineEdit *>("lineEdit_Z")->setText("");
    d->findChild<QLineEdit *>("lineEdit_A")->setText("");
    gui_test::BoxSeen seen;
    auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
    Click(d.get(), "pbOk");
    EXPECT_EQ(seen.text, "Check cells!");
    // The window is accepted although result is -1, so a caller has to look at the answer word to
    // know whether there is a nucleus. QDialog's result alone does not tell.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Outcome(*d), QDialog::Accepted);
    EXPECT_EQ(OptionsRecord->FissionBarrierMode, 2);
    EXPECT_EQ(OptionsChangedFlags[0], 1u << 21);
    EXPECT_EQ(window.calls, QStringList({"ClearCalculation"}));
}

TEST_F(FissionBarrierDialogTest, NuclidesAndHelp)
{
    auto d = Open(92, 146, 0);
    // isHidden() is used because the window is not shown yet: isVisible() would be false for every
    // child, hidden on purpose or not.
    EXPECT_FALSE(d->findChild<QPushButton *>("pushButton_Nuclides")->isHidden());
    // The click is queued and runs inside the event loop that exec() starts, so it reaches a
    // window that is already open.
    QTimer::singleShot(0, d.get(), [&d] { Click(d.get(), "pushButton_Nuclides"); });
    // exec() gives 0, the code for a rejected window, while the answer word is 2. The request for
    // the nuclide list travels only through result.
    EXPECT_EQ(d->exec(), 0);
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(Open(92, 146, 10)->findChild<QPushButton *>("pushButton_Nuclides")->isHidden());

    UrlRecorder urls;
    d = Open();
    Click(d.get(), "pbHelp");
    ASSERT_EQ(urls.opened.size(), 1);
    // Only the end of the address is compared, so the base in front of it may differ.
    EXPECT_TRUE(urls.opened[0].endsWith("7_5/wavo++_7_5.pdf#page=13")) << urls.opened[0].toStdString();
}

// ---------------------------------------------------------------------------
// Plots

// Runs the barrier window's chart plot with the chooser answered by step.
TGraph *ChartPlot(TFissionBarrierDlg &d, std::function<void(TPlotCS2DB_Dlg *)> step)
{
    // The script must exist before the click, because the chooser is modal and has to be answered
    // while click() is still running.
    gui_test::DialogScript<TPlotCS2DB_Dlg> script({std::move(step)});
    QPointer<TGraph> before = d.LastPlot();
    d.Form()->pB_FISBAR_PLOT->click();
    EXPECT_EQ(script.Shown(), 1u);
    // A new window is recognised by comparing LastPlot() with its value before the click, so a
    // cancelled or empty plot gives null even if an earlier plot is still open. The QPointer
    // becomes null if that earlier window is deleted meanwhile.
    return d.LastPlot() == before ? nullptr : d.LastPlot();
}

// Sets the chooser: isotopes of Z = lower..upper along N, one-dimensional.
void Choose(TPlotCS2DB_Dlg *c, int lower, int upper, int first, int second, bool difference, bool map = false)
{
    c->findChild<QRadioButton *>("rB_PLOT_CS_RB1")->click();
    c->findChild<QRadioButton *>("rB_PLOT_CS_FUNC_RB3")->click();
    c->findChild<QRadioButton *>(map ? "rB_PLOT_CS_RB_TWODIM" : "rB_PLOT_CS_RB_ONEDIM")->click();
    c->findChild<QLineEdit *>("edit_PLOT_CS_EDIT_MIN")->setText(QString::number(lower));
    c->findChild<QLineEdit *>("edit_PLOT_CS_EDIT_MAX")->setText(QString::number(upper));
    // The kind of plot is chosen before the list entries because it changes the first list: a
    // difference removes its "All methods" entry, and index 7 exists there only for plain data.
    c->findChild<QRadioButton *>(difference ? "rB_CS_DB_RB_DIF" : "rB_CS_DB_RB_DATA")->click();
    c->findChild<QComboBox *>("cmb_CS_DB_COMBO1")->setCurrentIndex(first);
    c->findChild<QComboBox *>("cmb_CS_DB_COMBO2")->setCurrentIndex(second);
}

TEST_F(FissionBarrierDialogTest, ChartPlotThroughItsChooser)
{
    // Six isotopes, A = 232 to 237, get the alpha mode. 238U keeps the beta-minus code from SetUp,
    // so the filtered map below must hold six cells and not seven.
    for (int N = 140; N <= 145; ++N) Celement(92, N).SetDecayModeCode(DecayAlpha);
    auto d = Open();
    // Cancel opens no window; the chooser lists the seven models and "All methods".
    TGraph *graph = ChartPlot(*d, [](TPlotCS2DB_Dlg *c) {
        for (const char *name : {"cmb_CS_DB_COMBO1", "cmb_CS_DB_COMBO2"}) {
            auto *box = c->findChild<QComboBox *>(name);
            EXPECT_EQ(box->count(), 8);
            for (int m = 0; m < 7; ++m) EXPECT_EQ(box->itemText(m), BarrierModelTexts[m]);
            EXPECT_EQ(box->itemText(7), "All methods");
        }
        EXPECT_TRUE(c->findChild<QCheckBox *>("cB_PLOT_CS_SHOW_EXTRAPOLATE")->isHidden());
        EXPECT_EQ(c->findChild<QComboBox *>("cmb_PLOTDB_DECAYMODE")->itemText(0), "All modes");
        c->findChild<QPushButton *>("pbCancel")->click();
    });
    EXPECT_EQ(graph, nullptr);

    // Upper below lower is refused; the chooser stays until a good range.
    gui_test::BoxSeen refused;
    // One step handles both attempts, because a refused range leaves the same chooser open and its
    // event loop running.
    graph = ChartPlot(*d, [&refused](TPlotCS2DB_Dlg *c) {
        Choose(c, 92, 90, 7, 0, false);
        auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &refused);
        c->findChild<QPushButton *>("pbOk")->click();
        EXPECT_TRUE(c->isVisible());
        Choose(c, 92, 92, 7, 0, false);
        c->findChild<QPushButton *>("pbOk")->click();
    });
    EXPECT_EQ(refused.text, "Upper Limit < Lower Limit");
    // All models: seven curves with the short names, models 3 and 4 with the mode word.
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->kind, 1);
    ASSERT_EQ(graph->plots.size(), 1u);
    const TMyPlot &p = *graph->plots[0];
    ASSERT_EQ(p.curves.size(), 7u);
    for (int m = 0; m < 7; ++m) {
        QString legend = BarrierModelShortNames[m];
        // The word follows FB_InOutMax, which is 2 here, and only the two table models have inner
        // and outer values to choose from.
        if (m == 3 || m == 4) legend += " - \"qMax\"";
        EXPECT_EQ(p.curves[size_t(m)].legend, HtmlToMarkedText(legend.toLatin1().constData())) << m;
    }
    EXPECT_EQ(p.xTitle, HtmlToMarkedText("N"));

    // The chart map with a decay-mode filter: one cell of kind 25 per
    // nucleus of that mode that has a barrier, unit MeV.
    graph = ChartPlot(*d, [](TPlotCS2DB_Dlg *c) {
        Choose(c, 92, 92, 1, 0, false, true);
        // Entry 0 of the list is "All modes", so each decay code is one place further down.
        c->findChild<QComboBox *>("cmb_PLOTDB_DECAYMODE")->setCurrentIndex(DecayAlpha + 1);
        c->findChild<QPushButton *>("pbOk")->click();
    });
    // Choosing the map leaves this global changed. It is reset before the assertion, which could
    // end the test early and pass the setting on to later ones.
    PlotDimension = 0;
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->kind, 25);
    const TMyPlot &map = *graph->plots[0];
    ASSERT_EQ(map.cells.size(), 6u);
    for (const PlotCell &cell : map.cells) {
        EXPECT_EQ(cell.x, 92);
        EXPECT_EQ(cell.halfX, 0.5);
        EXPECT_EQ(cell.halfY, 0.5);
        // The cell's x is Z and its y is N, so the mass number is 92 + y: the cell at y = 140 must
        // hold the barrier of 232U.
        EXPECT_DOUBLE_EQ(cell.value, FissionBarrier(92 + int(cell.y), 92, 0, -1, 1, true));
    }
    EXPECT_EQ(map.valueUnit, "MeV");
    EXPECT_TRUE(graph->infoLines[1].contains("decay mode: Alpha decay"));
    // The filter is kept in a global too, and without this reset it would still apply to the next
    // chart plot.
    DataSetPlotDecayFilter[1] = 0;

    // "All methods" as the second set of a difference (the first list has no
    // such entry then) has no values: a message, no window.
    gui_test::BoxSeen empty;
    auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &empty);
    graph = ChartPlot(*d, [](TPlotCS2DB_Dlg *c) {
        Choose(c, 92, 92, 0, 7, true);
        EXPECT_EQ(c->findChild<QComboBox *>("cmb_CS_DB_COMBO1")->count(), 7);
        c->findChild<QPushButton *>("pbOk")->click();
    });
    EXPECT_EQ(graph, nullptr);
    EXPECT_TRUE(empty.shown);
    EXPECT_TRUE(empty.text.contains("no fission-barrier values"));
    DataSetPlotDifference[1] = 0;
}

// Records which gauges were shown and hidden, and the bar's values.
class GaugeWatch : public QObject
{
public:
    QList<QObject *> shown, hidden;
    // The filter sits on the application because the gauge belongs to a plot window that does not
    // exist yet when the watch starts. It then sees the events of every object, and eventFilter
    // picks out the gauges.
    GaugeWatch() { qApp->installEventFilter(this); }
    ~GaugeWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (qobject_cast<TMyGauge *>(o)) {
            if (e->type() == QEvent::Show) shown << o;
            if (e->type() == QEvent::Hide) hidden << o;
        }
        // Returning false passes every event on, so watching does not change how the gauge
        // behaves.
        return false;
    }
};

// The window opens with its gauge before the curves are computed.
TEST_F(FissionBarrierDialogTest, AngularMomentumPlot)
{
    // Set before the window opens so that it starts with this factor, which the second info line
    // must then show as 2.00.
    OptionsRecord->FissionBarrierFactor = 2;
    auto d = Open(92, 146);
    GaugeWatch watch;
    d->Form()->pB_FISBAR_L_PLOT->click();
    TGraph *graph = d->LastPlot();
    ASSERT_NE(graph, nullptr);
    // The recorded pointers are compared with the address of this window's own gauge, so a gauge
    // in another window would not satisfy the check.
    EXPECT_TRUE(watch.shown.contains(&graph->gauge));
    EXPECT_TRUE(watch.hidden.contains(&graph->gauge));
    EXPECT_FALSE(graph->progressActive);
    ASSERT_EQ(graph->plots.size(), 2u);
    const BarrierModelTable &t = d->Table();
    // The curves run 10 units past the larger vanishing L, and the extra 0.5 makes the cast round
    // to the nearest whole number: 75.2 gives 85 and 75.6 gives 86.
    const int n = int(std::max(t.fitVanishL, t.rldmVanishL) + 10.5);
    for (const TMyPlot *p : graph->plots) {
        ASSERT_EQ(p->curves.size(), 2u);
        EXPECT_EQ(p->curves[0].legend, HtmlToMarkedText(BarrierModelTexts[0]));
    }
    EXPECT_EQ(graph->plots[0]->note, HtmlToMarkedText("Fission Barrier"));
    EXPECT_EQ(graph->plots[1]->note, HtmlToMarkedText("Yrast Line"));
    EXPECT_EQ(graph->plots[0]->yTitle, HtmlToMarkedText("Fission Barrier, MeV"));
    EXPECT_TRUE(graph->infoLines[1].startsWith("Barfac=2.00;"));
    EXPECT_TRUE(graph->infoLines[2].contains(QString("L=%1 (BarFit)").arg(int(t.fitVanishL))));
    EXPECT_EQ(graph->plots[0]->curves[0].curve->n, n);
}

TEST_F(FissionBarrierDialogTest, ChartPlotShowsItsGaugeWhileTheRowsAreComputed)
{
    auto d = Open();
    GaugeWatch watch;
    TGraph *graph = ChartPlot(*d, [](TPlotCS2DB_Dlg *c) {
        Choose(c, 90, 94, 0, 0, false);
        c->findChild<QPushButton *>("pbOk")->click();
    });
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(watch.shown.contains(&graph->gauge));
    EXPECT_TRUE(watch.hidden.contains(&graph->gauge));
    EXPECT_FALSE(graph->progressActive);
    EXPECT_EQ(graph->plots.size(), 1u);

    // An area without values: the gauge's window goes again, a message says why.
    watch.shown.clear();
    // Counted after the first plot, whose window stays open, so the number compared at the end
    // already includes it.
    const int windows = int(QApplication::topLevelWidgets().size());
    gui_test::BoxSeen empty;
    auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &empty);
    graph = ChartPlot(*d, [](TPlotCS2DB_Dlg *c) {
        Choose(c, 92, 92, 0, 7, true);
        c->findChild<QPushButton *>("pbOk")->click();
    });
    DataSetPlotDifference[1] = 0;
    EXPECT_EQ(graph, nullptr);
    // Shows that a window with a gauge did open for this attempt and was then removed. The list
    // was emptied above, so the first plot cannot satisfy this.
    EXPECT_FALSE(watch.shown.isEmpty());
    EXPECT_TRUE(empty.text.contains("no fission-barrier values"));
    // Lets events still pending from the closed windows run before the windows are counted again.
    QApplication::processEvents();
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windows);
}

} // namespace

