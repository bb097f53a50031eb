// The prefragment and evaporation settings window and its AUTO-mode window:
// the forms, dR of the AUTO window against hand values of
// a0 + a1 Ax^(1/3) + a2 Ax^(2/3), the enabling rules of the channel, mode,
// fission and break-up controls, what Cancel, Esc and the close button put
// back, what OK stores and tells the main window, the prefragment table of
// 32Si from a 48Ca beam, Help, and the two plot commands with their chooser.
#include "app/gui_test_support.h"
#include "dialogs/main_window_recorder.h"
#include "support/calcium_beam_fixture.h"
#include "support/form_entries.h"
#include "support/url_recorder.h"

#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/mechanisms/tapf_dlg.h"
#include "dialogs/mechanisms/tapfauto_dlg.h"
#include "dialogs/mechanisms/tapfex_dlg.h"
#include "dialogs/mechanisms/tfission_barrier_dlg.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "files/option_file.h"
#include "files/setting_ranges.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/evaporation_settings_curves.h"
#include "reactions/fission_barrier.h"
#include "reactions/prefragment_model.h"
#include "reactions/reaction_settings.h"
#include "reactions/statistical_deexcitation.h"

#include "dialogs/mechanisms/ui_tapf_dlg.h"
#include "dialogs/mechanisms/ui_tapfauto_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

// QDialog's result: the nucleus dialogs name their answer word "result" too.
int Outcome(const QDialog &dialog)
{
    // The parameter is the base class, so name lookup starts in QDialog and finds its result(),
    // whatever a derived dialog declares under that name.
    return dialog.result();
}

// Returns the cell by its object name on the form. The name is not checked here, so a caller has
// to pass one that the form has.
QLineEdit *Edit(QWidget *d, const char *name)
{
    return d->findChild<QLineEdit *>(name);
}
// QAbstractButton covers push buttons, radio buttons and check boxes alike. A click toggles a
// check box, and on a disabled button it has no effect, so tests click before a mode disables the
// control.
void Click(QWidget *d, const char *name)
{
    d->findChild<QAbstractButton *>(name)->click();
}
// isEnabled also takes the parents into account: a cell inside a disabled group counts as
// disabled.
bool Enabled(QWidget *d, const char *name)
{
    return d->findChild<QWidget *>(name)->isEnabled();
}

// The de-excitation settings, the AUTO values, the excitation settings and
// an options record of their own; restored after each test.
class ApfDialogTest : public CalciumBeamTest
{
protected:
    // Builds the beam, saves the global settings and then gives them fixed values, so that the
    // numbers expected in the tests do not depend on what ran before. The saving has to come
    // before the first assignment.
    void SetUp() override
    {
        SetUpBeam(14, 18); // 32Si
        // The whole chart of decay modes is copied, since the loop below changes entries of it for
        // three nuclei.
        std::memcpy(savedMap.data(), DecayModeMap, ChartMapSize);
        // The fragment 32Si, 120Sn of the plots and the beam 48Ca.
        for (auto zn : {std::pair{14, 18}, {50, 70}, {20, 28}})
            Celement(zn.first, zn.second).SetDecayModeCode(DecayBetaMinus);
        deexcitation = DeexcitationSettings::Current();
        // Filled by position, so the order has to be that of the members of Saved. A new setting
        // needs a member, a place in this list and a line in TearDown.
        saved = {MethodApf, ExcitationApf, ProtectedChannels, R_Evaporation, DeltaOddEvenEvap, DeltaOddEvenFission,
                 tun_a0, tun_a1, tun_a2, Auto_A_Bound, A_Pairing, MakeFullVersionCSfile, AvoidUnboundCS};
        // These three coefficients are the ones in the hand sums of the AUTO window tests; with
        // other values the expected dR texts no longer hold.
        tun_a0 = -0.61392;
        tun_a1 = 0.44559;
        tun_a2 = 0.12008;
        MethodApf = 1;
        ExcitationApf = 0;
        // Debugging mode, in which the channel boxes can be clicked freely.
        ProtectedChannels = 0;
        Mode_Apf_manual = 1;
        StateDensityMode = 1;
        Tunnelling = 1;
        R_Evaporation = 2.5;
        DeltaOddEvenEvap = 12;
        DeltaOddEvenFission = 14;
        NPevaporation = 32;
        AvoidUnboundCS = 0;
        // Copied into the global array, so tests may flip switches there and still compare with
        // the constant list.
        std::copy(std::begin(DefaultChannels), std::end(DefaultChannels), std::begin(ChannelSwitches));
        CreateModels();
    }
    // Puts the saved values back and leaves the beam to the base class at the end. The base
    // version has to be called by name because this one overrides it.
    void TearDown() override
    {
        deexcitation.Restore();
        MethodApf = saved.method;
        ExcitationApf = saved.excitation;
        ProtectedChannels = saved.protectedChannels;
        R_Evaporation = saved.radius;
        DeltaOddEvenEvap = saved.deltaEvap;
        DeltaOddEvenFission = saved.deltaFission;
        tun_a0 = saved.a0;
        tun_a1 = saved.a1;
        tun_a2 = saved.a2;
        Auto_A_Bound = saved.bound;
        A_Pairing = saved.pairing;
        MakeFullVersionCSfile = saved.fullFile;
        AvoidUnboundCS = saved.avoid;
        std::memcpy(DecayModeMap, savedMap.data(), ChartMapSize);
        CalciumBeamTest::TearDown();
    }
    // Opens the window on a nucleus, in mode 0 with the prefragment part or in mode 1 for
    // evaporation alone. The nucleus and the answer word are members of the fixture because the
    // dialog gets their addresses and they have to outlive it. The word starts at 10, so the 1
    // written by OK can be told from no answer. A second call resets both.
    std::unique_ptr<TApfDlg> Open(int mode = 0, int Z = 14, int N = 18)
    {
        nucleus = Celement(Z, N);
        result = 10;
        return std::make_unique<TApfDlg>(nullptr, &nucleus, &result, mode);
    }
    // n, p, alpha, fission and break-up on.
    static constexpr int16_t DefaultChannels[DecayChannelCount] = {1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0};
    // Holds the settings that SetUp saves by hand. The member order is the order of the list
    // there, as the struct is filled as an aggregate.
    struct Saved
    {
        int32_t method, excitation, protectedChannels;
        double radius, deltaEvap, deltaFission, a0, a1, a2;
        int32_t bound, pairing;
        int16_t fullFile;
        int32_t avoid;
    } saved{};
    DeexcitationSettings deexcitation{};
    Celement nucleus;
    int result = 10;
    // Round brackets give a buffer of ChartMapSize bytes; in braces the number would be taken as
    // the one element of a list.
    std::vector<char> savedMap = std::vector<char>(ChartMapSize);
};

// ---------------------------------------------------------------------------
// AUTO mode

TEST_F(ApfDialogTest, AutoWindowShowsRadiusTermForItsMass)
{
    // a0 + a1 Ax^(1/3) + a2 Ax^(2/3) by hand: Ax = 8: -0.61392 + 0.89118 +
    // 0.48032 = 0.75758; 27: -0.61392 + 1.33677 + 1.08072 = 1.80357; 100:
    // -0.61392 + 0.44559 x 4.64159 + 0.12008 x 21.54435 = 4.04096; 0: a0.
    const struct
    {
        double Ax;
        const char *shown;
    } cases[] = {{8, "0.758"}, {27, "1.804"}, {100, "4.041"}, {0, "-0.614"}};
    // The label rounds to three decimals, 0.75758 to 0.758, while the cells show the coefficients
    // with all their digits.
    for (const auto &c : cases) {
        TApfAutoDlg d(nullptr, c.Ax);
        EXPECT_EQ(d.Form()->label_B_EFF_DR->text(), c.shown) << c.Ax;
        EXPECT_EQ(d.Form()->edit_B_EFF_A0->text(), "-0.61392");
        EXPECT_EQ(d.Form()->edit_B_EFF_A2->text(), "0.12008");
    }
}

TEST_F(ApfDialogTest, AutoWindowFormHoldsItsWidgets)
{
    // Values set before the opening, so that the two mass cells below can be seen to take theirs
    // from the settings.
    Auto_A_Bound = 300;
    A_Pairing = 1;
    TApfAutoDlg d(nullptr, 27);
    EXPECT_EQ(d.windowTitle(), "Settings of AUTO mode");
    EXPECT_EQ(d.objectName(), "TApfAutoDlg");
    // Object name, class and text of the widgets. The text is null for the cells and for the dR
    // label, which get theirs from the settings.
    const FormEntry entries[] = {
        {"groupBox_6", "QGroupBox", "Effective Coulomb Barrier"},
        {"label_B_EFF_BMP_REF", "QLabel", ""},
        {"label_20", "QLabel", "where A<sub> x</sub> = A<sub> 1</sub> + A<sub> 2</sub>"},
        {"label_15", "QLabel", "a2 ="},
        {"edit_B_EFF_A2", "QLineEdit", nullptr},
        {"label_16", "QLabel", "a1 ="},
        {"edit_B_EFF_A1", "QLineEdit", nullptr},
        {"label_17", "QLabel", "a0 ="},
        {"edit_B_EFF_A0", "QLineEdit", nullptr},
        {"label_18", "QLabel", "dR ="},
        {"label_B_EFF_DR", "QLabel", nullptr},
        {"label_19", "QLabel", "fm"},
        {"groupBox_7", "QGroupBox", "Unbound nuclei"},
        {"label_21", "QLabel", "Take into account unbound nuclei with <b>A &lt; </b>"},
        {"edit_B_EFF_UNBOUND", "QLineEdit", nullptr},
        {"groupBox_8", "QGroupBox", "State density"},
        {"label_22", "QLabel", "Include pairing and shell corrections for nuclei with <b>A &gt; </b>"},
        {"edit_AUTO_STATE_PAIRING", "QLineEdit", nullptr},
        {"cbDefault", "QCheckBox", "Make default"},
        {"pbOk", "QPushButton", "  OK"},
        {"pbCancel", "QPushButton", "  Cancel"},
        {"pbHelp", "QPushButton", "  Help"},
    };
    CheckFormEntries(d, entries);
    // The formula picture is drawn by the build and shown unscaled.
    EXPECT_FALSE(d.Form()->label_B_EFF_BMP_REF->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(d.Form()->edit_B_EFF_UNBOUND->text(), "300");
    EXPECT_EQ(d.Form()->edit_AUTO_STATE_PAIRING->text(), "1");
    // The mask limits the cell to three digits, so a mass limit above 999 cannot be entered.
    EXPECT_EQ(d.Form()->edit_B_EFF_UNBOUND->inputMask(), "099");
}

TEST_F(ApfDialogTest, AutoWindowWritesCoefficientsAtEveryKeystrokeAndOnlyCancelRestoresThem)
{
    // Three ways to leave the window. They are not equal here: Cancel puts the coefficients back,
    // the other two leave what was typed.
    enum class Way { Cancel, Esc, Close };
    for (Way way : {Way::Cancel, Way::Esc, Way::Close}) {
        TApfAutoDlg d(nullptr, 27);
        QLineEdit *a2 = d.Form()->edit_B_EFF_A2;
        // Selecting the text first makes the keys replace the old number instead of adding to it.
        a2->selectAll();
        QTest::keyClicks(a2, "0.2");
        EXPECT_EQ(tun_a2, 0.2);
        // -0.61392 + 1.33677 + 0.2 x 9 = 2.52285
        EXPECT_EQ(d.Form()->label_B_EFF_DR->text(), "2.523");
        // A cleared cell counts as 0: -0.61392 + 1.33677.
        a2->clear();
        EXPECT_EQ(tun_a2, 0);
        EXPECT_EQ(d.Form()->label_B_EFF_DR->text(), "0.723");
        // A lone minus sign is not a number yet and counts as 0, just like an empty cell.
        d.Form()->edit_B_EFF_A0->setText("-");
        EXPECT_EQ(tun_a0, 0);
        // QDialog turns a close into a reject only while it is visible, and the visibility check
        // further down needs a window that was open.
        d.show();
        if (way == Way::Cancel) {
            Click(&d, "pbCancel");
        } else if (way == Way::Esc) {
            QTest::keyClick(&d, Qt::Key_Escape);
        } else {
            d.close();
        }
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        // The global values are read after the window has closed, so they show what this way of
        // leaving did to them.
        if (way == Way::Cancel) {
            EXPECT_EQ(tun_a0, -0.61392);
            EXPECT_EQ(tun_a2, 0.12008);
        } else {
            // Esc and the close button only reject: the typed values stay.
            EXPECT_EQ(tun_a0, 0) << int(way);
            EXPECT_EQ(tun_a2, 0) << int(way);
            // Put back by hand, since Esc and close did not do it. The next turn needs the old a0
            // for its sum of 2.523.
            tun_a0 = -0.61392;
            tun_a2 = 0.12008;
        }
    }
}

// The validator lets a number beyond -100..100 stand while it is typed
// ("150" on the way to "15.0"); the coefficient takes only numbers within
// the cells' range, which the option file reads back: the ends are taken.
TEST_F(ApfDialogTest, AutoWindowTakesACoefficientOnlyWithinItsCellsRange)
{
    TApfAutoDlg d(nullptr, 27);
    QLineEdit *a0 = d.Form()->edit_B_EFF_A0;
    // Both ends belong to the range. On the way to -100 the cell passes through "-", "-1" and
    // "-10", and the last key has to give exactly the end.
    for (const char *end : {"-100", "100"}) {
        a0->selectAll();
        QTest::keyClicks(a0, end);
        EXPECT_EQ(tun_a0, std::atof(end));
    }
    // Typed, each keystroke in turn: the coefficient keeps the last number
    // within range ("15", "-100", "1").
    for (const char *beyond : {"150", "-100.5", "1e3"}) {
        SCOPED_TRACE(beyond);
        a0->selectAll();
        QTest::keyClicks(a0, beyond);
        // The cell and the coefficient part here: the cell keeps what was typed, while the setting
        // stays within the range.
        EXPECT_EQ(a0->text(), QString(beyond));
        EXPECT_TRUE(Ranges::TunnellingCoefficient.Holds(tun_a0)) << tun_a0;
    }
    // OK names the cell left beyond the range; the value in force stays.
    const double kept = tun_a0;
    gui_test::BoxSeen seen;
    {
        // The message box runs inside click(), so its answer has to be prepared first. The braces
        // end the helper's life right after the click.
        auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        d.Form()->pbOk->click();
    }
    EXPECT_EQ(seen.text, "a0 (fm) must be a number from -100 to 100: the value in force is kept.");
    EXPECT_EQ(tun_a0, kept);
    // The message does not stop OK: the window closes as accepted and leaves out just the refused
    // cell.
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(ApfDialogTest, AutoWindowOkWritesMassLimitsAndMarksOnlyWithMakeDefault)
{
    UrlRecorder urls;
    Auto_A_Bound = 300;
    A_Pairing = 1;
    {
        TApfAutoDlg d(nullptr, 27);
        Click(&d, "pbHelp");
        // Help opens its page and leaves the window open, so the edits that follow go into the
        // same dialog.
        EXPECT_EQ(urls.opened.size(), 1);
        EXPECT_TRUE(urls.opened.value(0).endsWith("4_18/wavo_4_18.html#g221"));
        d.Form()->edit_B_EFF_A1->setText("0.5");
        d.Form()->edit_B_EFF_UNBOUND->setText("999");
        // An empty mass cell is stored as 0, not refused and not left at the old 1.
        d.Form()->edit_AUTO_STATE_PAIRING->setText("");
        Click(&d, "pbOk");
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(tun_a1, 0.5);
        EXPECT_EQ(Auto_A_Bound, 999);
        EXPECT_EQ(A_Pairing, 0);
        // OK by itself changes the values in force. The options are marked as changed only when
        // "Make default" is ticked.
        EXPECT_EQ(OptionsChangedFlags[0], 0u);
    }
    TApfAutoDlg d(nullptr, 27);
    d.Form()->edit_B_EFF_UNBOUND->setText("1234"); // the mask keeps three digits
    EXPECT_EQ(d.Form()->edit_B_EFF_UNBOUND->text(), "123");
    d.Form()->cbDefault->setChecked(true);
    Click(&d, "pbOk");
    EXPECT_EQ(Auto_A_Bound, 123);
    // Bit 4, a value of 16, belongs to the AUTO window. The settings window has bit 3, a value of
    // 8, so the two can be told apart in the same word.
    EXPECT_EQ(OptionsChangedFlags[0], 1u << 4);
}

// ---------------------------------------------------------------------------
// Settings window: form

TEST_F(ApfDialogTest, FormHoldsItsWidgetsAndTabOrder)
{
    auto d = Open();
    EXPECT_EQ(d->objectName(), "TApfDlg");
    EXPECT_EQ(d->windowTitle(), "Prefragment and Evaporation calculation settings");
    EXPECT_EQ(d->BaseFrame()->title(), "Fragment");
    // Object name, class and text. A null text stands where the form's caption is not compared in
    // this table, as for cells filled from the settings and for the long source note in label_39,
    // which is looked at separately.
    const FormEntry entries[] = {
        {"widget_cn", "QWidget", nullptr},
        {"gB_APF_ExEnergy", "QGroupBox", "Excitation energy"},
        {"label_APF_EX", "QLabel", nullptr},
        {"label_6", "QLabel", "MeV"},
        {"pB_APF_MODIFY", "QPushButton", "Modify"},
        {"gB_APF_METHOD_SEARCH", "QGroupBox", "Methood of prefragment search"},
        {"rB_APF_RB0", "QRadioButton", "A. Search in the N/Z beam direction"},
        {"rB_APF_RB1", "QRadioButton", "B. Search a 'parent' uisng  emission\n widths (W) and X-sections (EPAX)"},
        {"rB_APF_RB2", "QRadioButton", "C. Search a 'parent' uisng  emission\nwidths (W) and Abrasion initial CS"},
        {"gB_APF_EX_SEARCH", "QGroupBox", "Excitation Energy"},
        {"label", "QLabel", "for prefragment search"},
        {"rB_APF_RB_SURFACE", "QRadioButton", "Surface (Geometrical)"},
        {"rB_APF_RB_EperA", "QRadioButton", "Excitation energy\nper abraded nucleon\n(E* = coef * dA_abr) "},
        {"gB_APF_options", "QGroupBox", "Prefragment Search Options"},
        {"label_CN_APF_WAVOMODE", "QLabel", nullptr},
        {"tableWidget", "QTableWidget", nullptr},
        {"label_CN_S3", "QLabel", "Cross section (EPAX 2.15)  ="},
        {"label_APF_CS", "QLabel", nullptr},
        {"label_CN_S4", "QLabel", "mb"},
        {"groupBox_4", "QGroupBox", "Evaporation options"},
        {"label_5", "QLabel", "Dimension of evaporation\ndistributions [32]"},
        {"cmb_APF_NPevap", "QComboBox", nullptr},
        {"label_7", "QLabel", "Version of Cross-Section\nevaporation file "},
        {"cmb_APF_COMBO_FILE_CS", "QComboBox", nullptr},
        {"label_9", "QLabel", "Correction dR for the deduced\neffective Coulomb barrier in\nthe TUNNELLING mode [fm]"},
        {"edit_APF_CORRECTION_RADIUS", "QLineEdit", nullptr},
        {"groupBox_5", "QGroupBox", "Fission Barrier"},
        {"label_12", "QLabel", "Model ="},
        {"label_EVAP_MODEL_FISBAR", "QLabel", nullptr},
        {"label_13", "QLabel", "BarFac ="},
        {"label_EVAP_BARFAC", "QLabel", nullptr},
        {"pB_FISBAR_BUTTON", "QPushButton", "  settings"},
        {"cB_APF_TUNNELLING", "QCheckBox", "Tunnelling for charge particle evaporation"},
        {"cB_APF_CB_UNSTABLE", "QCheckBox", "Take into account unbound nuclei"},
        {"cB_APF_CB_FILE_CS", "QCheckBox", "Create cross-sections file"},
        {"cB_APF_CB_FILE_PD", "QCheckBox", "Create Parent-Daughter references file"},
        {"cB_APF_CB_ABLATION", "QCheckBox", "Use Ablation in Abrasion-Ablation\ncalculations (for plots)"},
        {"cB_APF_CB_AVOID_UNBOUND_CS", "QCheckBox", "Avoid residual cross section for nuclei\nwith T1/2 < 1ns"},
        {"pB_APF_PLOT", "QPushButton", "  State density && T plots"},
        {"gB_APF_DECAY_MODES", "QGroupBox", "Decay modes"},
        {"label_EVAP_ST1", "QLabel", "1n"},
        {"label_EVAP_ST2", "QLabel", "2n"},
        {"label_EVAP_ST3", "QLabel", "1p"},
        {"label_EVAP_ST4", "QLabel", "2p"},
        {"label_EVAP_ST5", "QLabel", "&alpha;"},
        {"label_EVAP_ST6", "QLabel", "d"},
        {"label_EVAP_ST7", "QLabel", "t"},
        {"label_EVAP_ST8", "QLabel", "<sup>3 </sup>He"},
        {"label_EVAP_ST9", "QLabel", "Fission"},
        {"label_EVAP_ST10", "QLabel", "Breakup"},
        {"label_EVAP_ST11", "QLabel", "&gamma;"},
        {"line", "QFrame", nullptr},
        {"rB_APF_RB_PROTECTED_CHANNEL", "QRadioButton", "protected mode"},
        {"rB_APF_RB_DEBUGGING_CHANNEL", "QRadioButton", "debugging mode"},
        {"gB_APF_MODE_GB", "QGroupBox", "Mode"},
        {"rB_APF_RB_MANUAL", "QRadioButton", "manual"},
        {"pB_APF_AUTO_SET", "QPushButton", "  settings"},
        {"rB_APF_RB_AUTO", "QRadioButton", "auto"},
        {"gB_APF_GB_VELOCITY", "QGroupBox", "For \"daughter\" nuleus excitation energy distribution apply:"},
        {"rB_APF_VELOCITY_RB_DISTRIB", "QRadioButton",
         "energy distribution of the emitted light particle (qualitatively)"},
        {"rB_APF_VELOCITY_RB_MEAN", "QRadioButton", "average energy of the emitted light particle  (fast)"},
        {"gB_APF_GB_STATE_DENSITY", "QGroupBox", "State density"},
        {"rB_APF_SD_A", "QRadioButton", "[A] - Equidistant model"},
        {"rB_APF_SD_B", "QRadioButton", "[B] - as [A] + pairing corrections"},
        {"rB_APF_SD_C", "QRadioButton", "[C] - as [B] + shell corrections"},
        {"groupBox_12", "QGroupBox", "Dissipative effects in fission"},
        {"cB_APF_KRAMERS_FACTOR", "QCheckBox", "use Krammers's factor"},
        {"cB_APF_GAMMA_FISSION", "QCheckBox", "use Gamma_f(t) as a\nstep function"},
        {"label_28", "QLabel", "Reduced dissipation<BR>coefficient \"beta\"<BR>( 10<sup> 21 </sup>) / s"},
        {"label_29", "QLabel", "beta ="},
        {"edit_APF_DISSIPATION_BETA", "QLineEdit", nullptr},
        {"groupBox_11", "QGroupBox", "Odd-Even Delta parameters"},
        {"label_24", "QLabel", "default"},
        {"label_23", "QLabel", "Evaporation ="},
        {"edit_EVAP_DELTA_EVAP", "QLineEdit", nullptr},
        {"label_25", "QLabel", "12"},
        {"label_27", "QLabel", "Fission ="},
        {"edit_EVAP_DELTA_FISSION", "QLineEdit", nullptr},
        {"label_26", "QLabel", "14"},
        {"pB_APF_CHAN_PLOT", "QPushButton", " Probability && Width plots"},
        {"groupBox_13", "QGroupBox", "Break-up parameters"},
        {"label_30", "QLabel",
         "The limiting temperature calculated\nfrom the curve based on three\n points for masses 50,150,250"},
        {"label_39", "QLabel", nullptr},
        {"label_32", "QLabel", "T (A=050)="},
        {"edit_EVAP_BREAKUP_T050", "QLineEdit", nullptr},
        {"label_31", "QLabel", "8.0"},
        {"label_34", "QLabel", "T (A=150)="},
        {"edit_EVAP_BREAKUP_T150", "QLineEdit", nullptr},
        {"label_33", "QLabel", "5.9"},
        {"label_36", "QLabel", "T (A=250)="},
        {"edit_EVAP_BREAKUP_T250", "QLineEdit", nullptr},
        {"label_35", "QLabel", "4.7"},
        {"label_38", "QLabel", "Diffuseness="},
        {"edit_EVAP_BREAKUP_DIF", "QLineEdit", nullptr},
        {"label_37", "QLabel", "0.05"},
        {"cbDefault", "QCheckBox", "Make default"},
        {"pbOk", "QPushButton", "  OK"},
        {"pbCancel", "QPushButton", "  Cancel"},
        {"pbHelp", "QPushButton", "  Help"},
    };
    CheckFormEntries(*d, entries);
    // Box names count from 1 and channels from 0, so box 1 belongs to channel 0. The boxes have no
    // caption of their own: a QLabel beside them shows it, as a check box cannot draw rich text
    // such as the raised 3 of 3He.
    for (int i = 1; i <= DecayChannelCount; ++i) {
        auto *box = d->findChild<QCheckBox *>(QString("cB_APF_CB%1").arg(i));
        ASSERT_NE(box, nullptr) << i;
        EXPECT_TRUE(box->text().isEmpty());
    }
    for (int i = 0; i < 3; ++i) EXPECT_NE(d->findChild<QRadioButton *>(QString("rB_APF_RB%1").arg(i)), nullptr);
    // The published source of the 8.0, 5.9 and 4.7 MeV defaults.
    EXPECT_TRUE(d->Form()->label_39->text().contains("Natowitz"));
    EXPECT_TRUE(d->Form()->label_EVAP_MODEL_FISBAR->text().contains("FisRot")) << "model 1 by default";

    // The tab order from the cells' neighbour to Help.
    const char *order[] = {"rB_APF_RB0", "rB_APF_RB1", "rB_APF_RB2", "pB_APF_MODIFY", "rB_APF_RB_SURFACE",
                           "rB_APF_RB_EperA", "tableWidget", "cmb_APF_NPevap", "cmb_APF_COMBO_FILE_CS",
                           "edit_APF_CORRECTION_RADIUS", "pB_FISBAR_BUTTON", "cB_APF_TUNNELLING",
                           "cB_APF_CB_UNSTABLE", "cB_APF_CB_FILE_CS", "cB_APF_CB_FILE_PD", "cB_APF_CB_ABLATION",
                           "cB_APF_CB_AVOID_UNBOUND_CS", "cB_APF_CB1", "cB_APF_CB2", "cB_APF_CB3", "cB_APF_CB4",
                           "cB_APF_CB5", "cB_APF_CB6", "cB_APF_CB7", "cB_APF_CB8", "cB_APF_CB9", "cB_APF_CB10",
                           "cB_APF_CB11", "rB_APF_RB_PROTECTED_CHANNEL", "rB_APF_RB_DEBUGGING_CHANNEL",
                           "rB_APF_RB_MANUAL", "rB_APF_RB_AUTO", "pB_APF_AUTO_SET", "rB_APF_VELOCITY_RB_DISTRIB",
                           "rB_APF_VELOCITY_RB_MEAN", "rB_APF_SD_A", "rB_APF_SD_B", "rB_APF_SD_C",
                           "cB_APF_KRAMERS_FACTOR", "cB_APF_GAMMA_FISSION", "edit_APF_DISSIPATION_BETA",
                           "edit_EVAP_DELTA_EVAP", "edit_EVAP_DELTA_FISSION", "edit_EVAP_BREAKUP_T050",
                           "edit_EVAP_BREAKUP_T150", "edit_EVAP_BREAKUP_T250", "edit_EVAP_BREAKUP_DIF",
                           "pB_APF_PLOT", "pB_APF_CHAN_PLOT", "cbDefault", "pbOk", "pbCancel", "pbHelp"};
    // Widgets that take no focus (labels, groups) lie between them in the chain.
    QStringList names;
    // The listed names as a set to stop at during the walk along the focus chain.
    for (const char *name : order) names << name;
    // The last name has no follower in the list, hence i + 1 in the condition.
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget *w = d->findChild<QWidget *>(order[i]);
        ASSERT_NE(w, nullptr) << order[i];
        // The walk goes on until it meets a listed widget or comes back to its start, so it ends
        // even if no other listed widget is in the chain. What is compared is the order of the
        // listed widgets among themselves.
        QWidget *next = w->nextInFocusChain();
        while (next != w && !names.contains(next->objectName())) next = next->nextInFocusChain();
        EXPECT_EQ(next->objectName(), order[i + 1]) << order[i];
    }
}

// ---------------------------------------------------------------------------
// Settings window: controls

TEST_F(ApfDialogTest, StoredPointCountSelectsItsChoice)
{
    // The stored count need not be one of the choices: 100 selects 128, and 2000, above the
    // largest value tried here, falls back to 32. Counts that are on the list select themselves.
    const struct
    {
        int stored;
        const char *shown;
    } cases[] = {{100, "128"}, {2000, "32"}, {16, "16"}, {32, "32"}, {1024, "1024"}};
    for (const auto &c : cases) {
        NPevaporation = c.stored;
        // Mode 1 does not compute the prefragment table, which the tests of the controls have no
        // need for.
        auto d = Open(1);
        EXPECT_EQ(d->Form()->cmb_APF_NPevap->currentText(), c.shown) << c.stored;
    }
}

TEST_F(ApfDialogTest, ProtectedModeFixesEightChannelsAndLeavesThreeFree)
{
    // Switched on before the window opens, to see later that protected mode leaves this channel as
    // it was.
    ChannelSwitches[ChannelD] = 1;
    auto d = Open(1);
    // Debugging mode: n turned off, 2n and gamma on.
    for (const char *name : {"cB_APF_CB1", "cB_APF_CB2", "cB_APF_CB11"}) Click(d.get(), name);
    // The switches follow the clicks at once: 1n goes from 1 to 0, 2n and gamma from 0 to 1. All
    // three now differ from what protected mode prescribes.
    EXPECT_EQ(ChannelSwitches[Channel1n], 0);
    EXPECT_EQ(ChannelSwitches[Channel2n], 1);
    EXPECT_EQ(ChannelSwitches[ChannelGamma], 1);
    // Protected mode.
    Click(d.get(), "rB_APF_RB_PROTECTED_CHANNEL");
    EXPECT_EQ(ProtectedChannels, 1);
    // The prescribed state by channel, with -1 for the three that stay free: d, t and 3He.
    const int16_t fixed[DecayChannelCount] = {1, 0, 1, 0, 1, -1, -1, -1, 1, 1, 0};
    for (int c = 0; c < DecayChannelCount; ++c) {
        auto *box = d->findChild<QCheckBox *>(QString("cB_APF_CB%1").arg(c + 1));
        if (fixed[c] < 0) {
            EXPECT_TRUE(box->isEnabled()) << c;
            // A free channel has no prescribed state. For d and t the states are checked after the
            // loop.
            continue;
        }
        // 1n is back at 1, and 2n and gamma are back at 0, so the mode overwrites the earlier
        // clicks as well as locking the boxes.
        EXPECT_EQ(ChannelSwitches[c], fixed[c]) << c;
        EXPECT_EQ(box->isChecked(), fixed[c] == 1) << c;
        EXPECT_FALSE(box->isEnabled()) << c;
    }
    EXPECT_EQ(ChannelSwitches[ChannelD], 1); // d kept its state
    EXPECT_EQ(ChannelSwitches[ChannelT], 0);
    Click(d.get(), "rB_APF_RB_DEBUGGING_CHANNEL");
    EXPECT_EQ(ProtectedChannels, 0);
    EXPECT_TRUE(Enabled(d.get(), "cB_APF_CB1"));
    // Going back to debugging mode unlocks the boxes but does not bring the earlier clicks back:
    // 1n stays on, although it had been turned off before.
    EXPECT_EQ(ChannelSwitches[Channel1n], 1);
}

TEST_F(ApfDialogTest, AutoAndManualModesEnableTheirControls)
{
    // SetUp chose manual mode with tunnelling on, the combination in which the dR cell can be
    // edited.
    auto d = Open(1);
    EXPECT_TRUE(Enabled(d.get(), "edit_APF_CORRECTION_RADIUS"));
    EXPECT_EQ(Edit(d.get(), "edit_APF_CORRECTION_RADIUS")->text(), "2.5");
    // dR takes 0 to 100 fm.
    const auto *radius =
        qobject_cast<const QDoubleValidator *>(Edit(d.get(), "edit_APF_CORRECTION_RADIUS")->validator());
    // The cast gives null for another kind of validator, and the lines below use the pointer.
    ASSERT_NE(radius, nullptr);
    EXPECT_EQ(radius->bottom(), 0);
    EXPECT_EQ(radius->top(), 100);
    EXPECT_EQ(radius->decimals(), 4);
    // The upper end itself is accepted and goes to the setting as soon as the text changes.
    Edit(d.get(), "edit_APF_CORRECTION_RADIUS")->setText("100");
    EXPECT_EQ(R_Evaporation, 100);
    // Back to 2.5, which is the value AUTO mode has to leave alone further down.
    Edit(d.get(), "edit_APF_CORRECTION_RADIUS")->setText("2.5");
    EXPECT_FALSE(Enabled(d.get(), "pB_APF_AUTO_SET"));
    Click(d.get(), "rB_APF_RB_AUTO");
    EXPECT_EQ(Mode_Apf_manual, 0);
    // AUTO mode decides these by itself, so their controls are off. The button that leads to its
    // own settings is on instead.
    for (const char *name : {"rB_APF_SD_A", "rB_APF_SD_B", "rB_APF_SD_C", "cB_APF_TUNNELLING",
                             "edit_APF_CORRECTION_RADIUS", "edit_EVAP_DELTA_EVAP", "edit_EVAP_DELTA_FISSION"})
        EXPECT_FALSE(Enabled(d.get(), name)) << name;
    EXPECT_EQ(Edit(d.get(), "edit_APF_CORRECTION_RADIUS")->text(), " - ");
    EXPECT_TRUE(Enabled(d.get(), "pB_APF_AUTO_SET"));
    // The dash in the cell is for display. It must not be read as a number, or going to AUTO would
    // lose the manual dR.
    EXPECT_EQ(R_Evaporation, 2.5);

    Click(d.get(), "rB_APF_RB_MANUAL");
    EXPECT_EQ(Mode_Apf_manual, 1);
    // Back in manual mode the cells are on again because tunnelling is on and the state density is
    // [B]; the next steps take these two conditions away in turn.
    for (const char *name : {"rB_APF_SD_A", "cB_APF_TUNNELLING", "edit_APF_CORRECTION_RADIUS",
                             "edit_EVAP_DELTA_EVAP", "edit_EVAP_DELTA_FISSION"})
        EXPECT_TRUE(Enabled(d.get(), name)) << name;
    EXPECT_FALSE(Enabled(d.get(), "pB_APF_AUTO_SET"));
    // Tunnelling off: dR goes; [A]: the odd-even deltas go, even in manual mode.
    Click(d.get(), "cB_APF_TUNNELLING");
    EXPECT_EQ(Tunnelling, 0);
    // The dR cell needs manual mode and tunnelling together, so one of them missing is enough to
    // disable it.
    EXPECT_FALSE(Enabled(d.get(), "edit_APF_CORRECTION_RADIUS"));
    Click(d.get(), "rB_APF_SD_A");
    // The stored numbers are 0 for [A], 1 for [B] and 2 for [C].
    EXPECT_EQ(StateDensityMode, 0);
    EXPECT_FALSE(Enabled(d.get(), "edit_EVAP_DELTA_EVAP"));
    EXPECT_FALSE(Enabled(d.get(), "edit_EVAP_DELTA_FISSION"));
    Click(d.get(), "rB_APF_SD_C");
    EXPECT_EQ(StateDensityMode, 2);
    // The odd-even deltas are available with [C] again: they need manual mode and a density other
    // than [A].
    EXPECT_TRUE(Enabled(d.get(), "edit_EVAP_DELTA_EVAP"));
}

TEST_F(ApfDialogTest, FissionAndBreakupChannelsEnableTheirControlsAndEditsAreRaised)
{
    auto d = Open(1);
    Click(d.get(), "cB_APF_CB9"); // fission off
    // The dissipation settings belong to fission, so they go off with its channel.
    for (const char *name : {"cB_APF_KRAMERS_FACTOR", "cB_APF_GAMMA_FISSION", "edit_APF_DISSIPATION_BETA"})
        EXPECT_FALSE(Enabled(d.get(), name)) << name;
    Click(d.get(), "cB_APF_CB10"); // break-up off
    // The limiting temperatures and the diffuseness depend on the break-up channel in the same
    // way.
    for (const char *name : {"edit_EVAP_BREAKUP_T050", "edit_EVAP_BREAKUP_T150", "edit_EVAP_BREAKUP_T250",
                             "edit_EVAP_BREAKUP_DIF"})
        EXPECT_FALSE(Enabled(d.get(), name)) << name;
    Click(d.get(), "cB_APF_CB10");
    Click(d.get(), "cB_APF_CB9");
    // Switching the channels on again enables the cells at once, in the same window.
    EXPECT_TRUE(Enabled(d.get(), "edit_EVAP_BREAKUP_DIF"));
    EXPECT_TRUE(Enabled(d.get(), "edit_APF_DISSIPATION_BETA"));

    // Zero is a number but too small here, so it is raised to the smallest value allowed: 0.01 for
    // the temperature and 0.001 for the diffuseness.
    Edit(d.get(), "edit_EVAP_BREAKUP_T150")->setText("0");
    Edit(d.get(), "edit_EVAP_BREAKUP_DIF")->setText("0");
    EXPECT_EQ(OptionsRecord->BreakupTemperature150, 0.01);
    EXPECT_EQ(OptionsRecord->BreakupDiffuseness, 0.001);
    // A text that is no number in range leaves the value in force.
    Edit(d.get(), "edit_EVAP_BREAKUP_T050")->setText("250");
    // 250 is too large and is dropped. It is not cut down to the upper end, so the earlier 8.0
    // stands.
    EXPECT_EQ(OptionsRecord->BreakupTemperature050, 8.0);
    Edit(d.get(), "edit_EVAP_DELTA_EVAP")->setText("10.5");
    EXPECT_EQ(DeltaOddEvenEvap, 10.5);
    Edit(d.get(), "edit_APF_DISSIPATION_BETA")->setText("3");
    Click(d.get(), "cB_APF_KRAMERS_FACTOR");
    // Cells and boxes write into the options record directly, before OK is pressed.
    EXPECT_EQ(OptionsRecord->DissipationBeta, 3);
    EXPECT_EQ(OptionsRecord->DissipationKramers, 1);
}

TEST_F(ApfDialogTest, CancelEscAndCloseRestoreEverySavedValueButSubWindowChangesStay)
{
    enum class Way { Cancel, Esc, Close };
    // Unlike the AUTO window, this one restores its settings on all three ways out, so the checks
    // after the loop's closing step are the same for each.
    for (Way way : {Way::Cancel, Way::Esc, Way::Close}) {
        auto d = Open(1);
        Click(d.get(), "rB_APF_RB2");
        Click(d.get(), "rB_APF_RB_EperA");
        Click(d.get(), "rB_APF_SD_C");
        // The channel clicks come before protected mode, which disables the 1p box; a click on it
        // after that would change nothing.
        Click(d.get(), "cB_APF_CB3");
        Click(d.get(), "cB_APF_CB6");
        Click(d.get(), "rB_APF_RB_PROTECTED_CHANNEL");
        Edit(d.get(), "edit_APF_CORRECTION_RADIUS")->setText("4");
        Edit(d.get(), "edit_EVAP_DELTA_FISSION")->setText("9");
        Edit(d.get(), "edit_EVAP_BREAKUP_T250")->setText("3");
        Edit(d.get(), "edit_APF_DISSIPATION_BETA")->setText("7");
        Click(d.get(), "cB_APF_GAMMA_FISSION");
        // Tunnelling and state density are changed before AUTO mode is chosen, because AUTO
        // disables both controls.
        Click(d.get(), "cB_APF_TUNNELLING");
        // A change of the AUTO window, kept after its OK.
        auto autoOk = gui_test::WhenShown<TApfAutoDlg>([](TApfAutoDlg *a) {
            a->Form()->edit_B_EFF_A1->setText("0.5");
            a->Form()->pbOk->click();
        });
        // AUTO has to be chosen first: its settings button is disabled in manual mode and the next
        // click would do nothing.
        Click(d.get(), "rB_APF_RB_AUTO");
        Click(d.get(), "pB_APF_AUTO_SET");
        // The AUTO window has written its value. Stopping here if it has not keeps the last check
        // of the loop meaningful.
        ASSERT_EQ(tun_a1, 0.5);
        // Shows that the edits are really in force before the window closes, so the old values
        // below are restored ones.
        EXPECT_EQ(MethodApf, 2);
        EXPECT_EQ(Mode_Apf_manual, 0);

        // Needed for the close button, since QDialog rejects on close only while visible, and for
        // the isVisible check.
        d->show();
        if (way == Way::Cancel) {
            Click(d.get(), "pbCancel");
        } else if (way == Way::Esc) {
            QTest::keyClick(d.get(), Qt::Key_Escape);
        } else {
            d->close();
        }
        SCOPED_TRACE(int(way));
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(Outcome(*d), QDialog::Rejected);
        // From here on the values are those of SetUp, which the window found when it opened.
        EXPECT_EQ(MethodApf, 1);
        EXPECT_EQ(ExcitationApf, 0);
        EXPECT_EQ(StateDensityMode, 1);
        EXPECT_EQ(Mode_Apf_manual, 1);
        EXPECT_EQ(Tunnelling, 1);
        EXPECT_EQ(ProtectedChannels, 0);
        EXPECT_EQ(R_Evaporation, 2.5);
        EXPECT_EQ(DeltaOddEvenFission, 14);
        // Covers three changes together: the clicks on 1p and d, and the channels set by protected
        // mode.
        for (int c = 0; c < DecayChannelCount; ++c) EXPECT_EQ(ChannelSwitches[c], DefaultChannels[c]) << c;
        EXPECT_EQ(OptionsRecord->BreakupTemperature250, 4.7);
        EXPECT_EQ(OptionsRecord->DissipationBeta, 1.0);
        EXPECT_EQ(OptionsRecord->DissipationStepFunction, 1);
        EXPECT_EQ(tun_a1, 0.5); // the AUTO window's OK stands
        // Put back by hand, as the window leaves it. With 0.5 still there, the check after the
        // next opening would pass without the AUTO window having done anything.
        tun_a1 = 0.44559;
    }
}

// A number cell emptied or typed beyond its range keeps the value in force
// (an emptied cell would otherwise go in as 0); OK names it and still closes.
TEST_F(ApfDialogTest, OkNamesACellWithoutANumberInItsRangeAndTheValueInForceStays)
{
    auto d = Open(1);
    // The values in force before the bad texts. They are compared twice, after the typing and
    // again after OK.
    const double delta = DeltaOddEvenEvap, beta = OptionsRecord->DissipationBeta;
    Edit(d.get(), "edit_EVAP_DELTA_EVAP")->setText("");
    Edit(d.get(), "edit_APF_DISSIPATION_BETA")->setText("5000");
    EXPECT_EQ(DeltaOddEvenEvap, delta);
    EXPECT_EQ(OptionsRecord->DissipationBeta, beta);
    QStringList boxes;
    // Click() waits inside the modal box, whose event loop still serves this timer. At 5 ms
    // intervals it notes the text of a visible box and accepts it, so several boxes in a row are
    // answered too.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                // The list is captured by reference and declared before the timer, so it lives
                // longer than the connection that fills it.
                boxes << box->text();
                box->accept();
            }
    });
    answer.start(5);
    Click(d.get(), "pbOk");
    answer.stop();
    // A fatal check, because the lines below read the first entry.
    ASSERT_FALSE(boxes.isEmpty());
    // Both bad cells are named in the same first box, with the range that applies to them.
    EXPECT_TRUE(boxes[0].contains("The odd-even delta of evaporation (MeV) must be a number from 0 to 100"))
        << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("The dissipation coefficient beta must be a number from 0 to 1000"))
        << boxes[0].toStdString();
    // The window closes as accepted, yet neither 0 for the empty cell nor 5000 has been stored.
    EXPECT_EQ(DeltaOddEvenEvap, delta);
    EXPECT_EQ(OptionsRecord->DissipationBeta, beta);
    EXPECT_EQ(Outcome(*d), QDialog::Accepted);
}

TEST_F(ApfDialogTest, OkWarnsStoresAndTellsTheMainWindow)
{
    // Has to exist before OK, so that the calls meant for the main window are recorded.
    MainWindowRecorder window;
    auto d = Open(1);
    d->Form()->cmb_APF_NPevap->setCurrentIndex(0); // 16
    d->Form()->cmb_APF_COMBO_FILE_CS->setCurrentIndex(1);
    Click(d.get(), "cB_APF_CB_AVOID_UNBOUND_CS");
    Click(d.get(), "rB_APF_VELOCITY_RB_MEAN");
    // With 16 points and alpha off, two separate warnings are due, and their order is part of the
    // test.
    Click(d.get(), "cB_APF_CB5"); // alpha off: a debugging set-up
    QStringList boxes; // every box shown, "title|text", answered with OK
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                // Title and text are joined with a bar so that one comparison covers both.
                boxes << box->windowTitle() + "|" + box->text();
                box->accept();
            }
    });
    answer.start(5);
    Click(d.get(), "pbOk");
    answer.stop();
    // Exactly two boxes. The fatal check also guards the two reads below.
    ASSERT_EQ(boxes.size(), 2) << boxes.join("\n").toStdString();
    EXPECT_EQ(boxes[0], "Dimension is equal to 16|NP=16 is just for debugging purposes!\nAplly 32 for calculations "
                        "OR higher");
    EXPECT_EQ(boxes[1], "One of the  necessary channels (n,p,a) is turned off|You are in debug mode!");
    EXPECT_EQ(Outcome(*d), QDialog::Accepted);
    // Written through the address that Open handed over; it was 10 until OK.
    EXPECT_EQ(result, 1);
    // The warning about 16 points does not correct anything: the chosen number is stored.
    EXPECT_EQ(NPevaporation, 16);
    EXPECT_EQ(MakeFullVersionCSfile, 1);
    EXPECT_EQ(AvoidUnboundCS, 1);
    EXPECT_EQ(EvaporationVelocity, 1);
    // One call and no other: the new settings make earlier results invalid, so OK has them
    // cleared.
    EXPECT_EQ(window.calls, QStringList({"ClearCalculation"}));
    EXPECT_EQ(OptionsChangedFlags[0], 0u);

    // "Make default" marks bit 3.
    ChannelSwitches[ChannelAlpha] = 1;
    // With alpha on again and 32 points there is nothing to warn about. That matters, since the OK
    // below has no helper ready to answer a box.
    NPevaporation = 32;
    d = Open(1);
    d->Form()->cbDefault->setChecked(true);
    Click(d.get(), "pbOk");
    // Bit 3, a value of 8. The flag word was still 0 after the first OK, so this comes from the
    // ticked box.
    EXPECT_EQ(OptionsChangedFlags[0], 1u << 3);
    EXPECT_EQ(NPevaporation, 32);

    // Cells the base refuses keep the window open, the settings written.
    d = Open(1);
    d->show();
    gui_test::BoxSeen refused;
    {
        auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &refused);
        // A mass number of 2 cannot go with Z = 14, as A would be smaller than Z.
        d->findChild<QLineEdit *>("lineEdit_A")->setText("2");
        Click(d.get(), "pbOk");
    }
    EXPECT_EQ(refused.text, "Check cells!");
    // The refusal leaves the window open so that the cells can be put right.
    EXPECT_TRUE(d->isVisible());
    // The keypad Enter neither accepts nor closes.
    QTest::keyClick(d.get(), Qt::Key_Enter, Qt::KeypadModifier);
    // QDialog would normally press its default button on Enter. Here the key must not do that, so
    // that finishing a number on the keypad does not close the window.
    EXPECT_TRUE(d->isVisible());
}

TEST_F(ApfDialogTest, HelpOpensItsPage)
{
    UrlRecorder urls;
    auto d = Open(1);
    Click(d.get(), "pbHelp");
    // Fatal, because the next line reads the first address.
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].endsWith("6_3/wavo++_6_3.pdf#page=11")) << urls.opened[0].toStdString();
}

TEST_F(ApfDialogTest, EvaporationOnlyModeHidesThePrefragmentPartAndComputesNoTable)
{
    auto d = Open(1);
    EXPECT_EQ(d->windowTitle(), "Evaporation calculation settings");
    d->show();
    // Lets the events of the first showing run, so that the window has its reduced height when it
    // is measured.
    QApplication::processEvents();
    // The casts give the list one common pointer type. isHidden is true for a widget that was
    // hidden itself, which is a stronger statement than not being visible.
    for (QWidget *w : {static_cast<QWidget *>(d->Form()->gB_APF_METHOD_SEARCH),
                       static_cast<QWidget *>(d->Form()->gB_APF_EX_SEARCH),
                       static_cast<QWidget *>(d->Form()->gB_APF_ExEnergy),
                       static_cast<QWidget *>(d->Form()->gB_APF_options), static_cast<QWidget *>(d->BaseFrame()),
                       d->Form()->widget_cn})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    // The first resize halves the form's 787 pixels, as far as the layout lets it.
    EXPECT_EQ(d->height(), std::max(787 / 2, d->minimumHeight()));
    EXPECT_LT(d->height(), 787);
    // Changes the search method through its hidden button. Even that must not start the table
    // computation in this mode.
    Click(d.get(), "rB_APF_RB2");
    EXPECT_EQ(d->TableComputations(), 0);
    EXPECT_EQ(d->Form()->label_APF_CS->text(), "45.23");
    // The table has its items, but they are empty, as nothing was computed.
    EXPECT_TRUE(d->Form()->tableWidget->item(0, 0)->text().isEmpty());
}

TEST_F(ApfDialogTest, PrefragmentTableOfSilicon32)
{
    auto d = Open(0);
    QTableWidget *t = d->Form()->tableWidget;
    // Fatal size checks, since the loops below use the items without testing them. The columns are
    // the search methods A, B and C, and the rows are the quantities.
    ASSERT_EQ(t->rowCount(), 6);
    ASSERT_EQ(t->columnCount(), 3);
    EXPECT_GT(d->TableComputations(), 0);
    for (int c = 0; c < 3; ++c) {
        // The first five rows are filled for all three methods. The sixth is looked at by column,
        // as method A has no value there.
        for (int r = 0; r < 5; ++r) EXPECT_FALSE(t->item(r, c)->text().isEmpty()) << r << c;
        EXPECT_FALSE(t->item(0, c)->flags() & Qt::ItemIsEditable);
    }
    EXPECT_TRUE(t->item(5, 0)->text().isEmpty()); // no corrected probability by method A
    EXPECT_FALSE(t->item(5, 1)->text().isEmpty());
    // The prefragment lies between the fragment and the beam.
    for (int c = 0; c < 3; ++c) {
        // Row 2 holds the mass number of the prefragment. It cannot be lighter than the fragment,
        // 32, nor heavier than the beam, 48.
        const double M = t->item(2, c)->text().toDouble();
        EXPECT_GE(M, 32) << c;
        EXPECT_LE(M, 48) << c;
    }
    // Filling three columns means running the search by three methods, which must not leave the
    // last of them as the chosen one.
    EXPECT_EQ(MethodApf, 1); // the search ran by every method and left the chosen one
    // The small margin allows for rounding when the mass comes out at exactly 32.
    EXPECT_LE(d->AutoMass(), 32 + 1e-9);
    // The reaction line: beam + target material -> fragment, names as the
    // window shows them, then the mechanism.
    const QString beam = QString::fromLatin1(Projectile->GetName(10));
    const QString fragment = QString::fromLatin1(Celement(14, 18).GetName(10));
    // The names are taken from the same calls the window uses, so the test fixes the order, the
    // arrow and the markup of the line.
    EXPECT_EQ(d->Form()->label_CN_APF_WAVOMODE->text(),
              "<font size=4>" + beam + " + " + TargetBlock->material->Label(0, true) + " &rarr; " + fragment +
                  "</font> &nbsp;  &nbsp; <font size=2>[current reaction: Projectile Fragmentation]</font>");
    EXPECT_FALSE(d->Form()->label_APF_EX->text().isEmpty());

    // The opener of the AUTO window refreshes after its OK only.
    Click(d.get(), "rB_APF_RB_AUTO");
    // Read after the click on AUTO, so a computation started by the change of mode is not counted
    // below.
    const int before = d->TableComputations();
    {
        // The braces end this handler before the next one is set up; both wait for the same class
        // of window.
        auto cancel = gui_test::WhenShown<TApfAutoDlg>([](TApfAutoDlg *a) { a->Form()->pbCancel->click(); });
        Click(d.get(), "pB_APF_AUTO_SET");
    }
    // Cancel changed nothing, so there is nothing to compute again.
    EXPECT_EQ(d->TableComputations(), before);
    {
        auto ok = gui_test::WhenShown<TApfAutoDlg>([](TApfAutoDlg *a) { a->Form()->pbOk->click(); });
        Click(d.get(), "pB_APF_AUTO_SET");
    }
    // Exactly one more: OK refreshes the table once, not once for each coefficient.
    EXPECT_EQ(d->TableComputations(), before + 1);
}

TEST_F(ApfDialogTest, SubWindowsOpenOnTheirNucleiAndTheBarrierLabelsFollow)
{
    auto d = Open(0);
    EXPECT_EQ(d->Form()->label_EVAP_BARFAC->text(), "1");
    // The excitation-energy window opens on the fragment in the cells.
    int excitationZ = 0;
    {
        auto cancel = gui_test::WhenShown<TApfExDlg>([&excitationZ](TApfExDlg *e) {
            excitationZ = e->WorkingNucleus().Z;
            // Left without a change, so that the window below starts from the same settings.
            e->CmCancel();
        });
        Click(d.get(), "pB_APF_MODIFY");
    }
    EXPECT_EQ(excitationZ, 14);
    // The barrier window opens on the beam (projectile fragmentation), and
    // its OK shows the new factor and model here.
    int barrierZ = 0;
    {
        // The edits run in the barrier window's own modal loop. The labels are read after it has
        // closed, when the opener has taken the new values over.
        auto ok = gui_test::WhenShown<TFissionBarrierDlg>([&barrierZ](TFissionBarrierDlg *b) {
            barrierZ = b->WorkingNucleus().Z;
            b->findChild<QLineEdit *>("edit_FISBAR_BARFAC")->setText("1.25");
            // The window opens on model 1, the default, so choosing model 0 makes a visible
            // difference in the label.
            b->findChild<QAbstractButton *>("rB_FISBAR_RB1")->click(); // model 0
            b->findChild<QAbstractButton *>("pbOk")->click();
        });
        Click(d.get(), "pB_FISBAR_BUTTON");
    }
    // The barrier belongs to the beam nucleus, Z = 20, and not to the fragment with Z = 14 in the
    // cells.
    EXPECT_EQ(barrierZ, 20);
    EXPECT_EQ(d->Form()->label_EVAP_BARFAC->text(), "1.25");
    EXPECT_EQ(d->Form()->label_EVAP_MODEL_FISBAR->text(), BarrierModelShortNames[0]);
}

// ---------------------------------------------------------------------------
// Plots

TEST_F(ApfDialogTest, StatesPlotOfTin120)
{
    auto d = Open(1);
    // Set directly after the opening. Drawing three density models must leave both at these
    // values, which is checked once the plot is there.
    Mode_Apf_manual = 0;
    StateDensityMode = 1;
    {
        auto choose = gui_test::WhenShown<d_CN0_Dlg>([](d_CN0_Dlg *c) {
            // Z = 50 with A = 120 gives N = 70, the nucleus the expected curves are computed for.
            c->findChild<QLineEdit *>("lineEdit_Z")->setText("50");
            c->findChild<QLineEdit *>("lineEdit_A")->setText("120");
            c->findChild<QAbstractButton *>("pbOk")->click();
        });
        Click(d.get(), "pB_APF_PLOT");
    }
    TGraph *graph = d->LastPlot();
    ASSERT_NE(graph, nullptr);
    // The nucleus chosen for the plot becomes the current fragment; the window itself was opened
    // on 32Si.
    EXPECT_EQ(CurrentFragment->Z, 50);
    EXPECT_EQ(CurrentFragment->A, 120);
    EXPECT_EQ(Mode_Apf_manual, 0);
    EXPECT_EQ(StateDensityMode, 1);
    // Fatal, as the plots are used by index below.
    ASSERT_EQ(graph->plots.size(), 3u);
    StateDensityCurves expected;
    // The same computation is run here without the window, and the marker position of the graph
    // has to agree with it.
    ComputeStateDensityCurves(Celement(50, 70), expected);
    for (int p = 0; p < 3; ++p) {
        // One curve for each of the models [A], [B] and [C] in each of the three plots.
        ASSERT_EQ(graph->plots[p]->curves.size(), 3u) << p;
        EXPECT_NEAR(graph->plots[p]->xMarkerCentre, expected.pairingCentre, 1e-12);
    }
    EXPECT_EQ(graph->plots[0]->curves[1].legend, "[B]- as [A] + pairing corrections");
    EXPECT_EQ(graph->plots[1]->curves[1].legend, "[B]- as [A] + fission option");
    EXPECT_NEAR(graph->plots[2]->yMarkerCentre, 6.4355, 1e-9);
    EXPECT_NEAR(graph->plots[2]->yMarkerHalfWidth, 0.1, 1e-12);
    // Lines 1 and 2 of the three; line 0 stays empty.
    EXPECT_TRUE(graph->infoLines[0].isEmpty());
    EXPECT_EQ(graph->infoLines[1], QString(LevelDensitySourceText));
    EXPECT_EQ(graph->infoLines[2], "without collective effects");
}

// Before any beam is set there is no current fragment; the chooser copies the
// nucleus it is handed, so the plot must not hand it a null one (a crash).
TEST_F(ApfDialogTest, StatesPlotWithoutCurrentFragmentDoesNotCrash)
{
    auto d = Open(1);
    // The window was opened with a fragment present. The pointer is kept so that the test can take
    // it away just for the plot.
    Creglage *const current = CurrentFragment;
    CurrentFragment = nullptr;
    {
        auto choose = gui_test::WhenShown<d_CN0_Dlg>([](d_CN0_Dlg *c) {
            c->findChild<QLineEdit *>("lineEdit_Z")->setText("50");
            c->findChild<QLineEdit *>("lineEdit_A")->setText("120");
            c->findChild<QAbstractButton *>("pbOk")->click();
        });
        Click(d.get(), "pB_APF_PLOT");
    }
    // Put back before the fatal checks: if one of them failed, the test would end at once and
    // leave the null pointer to what runs next.
    CurrentFragment = current;
    TGraph *graph = d->LastPlot();
    ASSERT_NE(graph, nullptr);
    // The chosen 120Sn is plotted: its three sub-plots of three models each.
    ASSERT_EQ(graph->plots.size(), 3u);
    EXPECT_EQ(graph->plots[0]->curves.size(), 3u);
}

TEST_F(ApfDialogTest, ChannelsPlotDrawsSwitchedOnChannelsAndCancelDrawsNothing)
{
    auto d = Open(1);
    {
        auto cancel = gui_test::WhenShown<d_CN0_Dlg>([](d_CN0_Dlg *c) { c->reject(); });
        Click(d.get(), "pB_APF_CHAN_PLOT");
    }
    // Cancel in the chooser ends the command before anything is drawn, and the current fragment
    // stays the one with Z = 14.
    EXPECT_EQ(d->LastPlot(), nullptr);
    EXPECT_EQ(CurrentFragment->Z, 14);
    // Chosen through the window, so that the information line has to name AUTO in place of the
    // model and of dR.
    Click(d.get(), "rB_APF_RB_AUTO");
    {
        // The chooser is accepted as it opens, without a nucleus being typed.
        auto ok = gui_test::WhenShown<d_CN0_Dlg>([](d_CN0_Dlg *c) { c->findChild<QAbstractButton *>("pbOk")->click(); });
        Click(d.get(), "pB_APF_CHAN_PLOT");
    }
    TGraph *graph = d->LastPlot();
    ASSERT_NE(graph, nullptr);
    // One plot for the probabilities and one for the widths, with the same channels in both.
    ASSERT_EQ(graph->plots.size(), 2u);
    EXPECT_EQ(graph->plots[0]->curves.size(), 5u); // n, p, alpha, fission, break-up
    // Curves follow the channel order. Gamma, which comes after break-up, is switched off, so
    // break-up is the last one.
    EXPECT_EQ(graph->plots[1]->curves.back().legend, "Brkup");
    // In AUTO mode the information line names no model and no dR.
    EXPECT_TRUE(graph->infoLines[0].isEmpty());
    EXPECT_TRUE(graph->infoLines[1].contains("St.Density: auto")) << graph->infoLines[1].toStdString();
    EXPECT_TRUE(graph->infoLines[1].endsWith("Tunnelling: auto")) << graph->infoLines[1].toStdString();
    EXPECT_EQ(graph->plots[0]->yMarkerCentre, 1.0);

    // No channel on: a message and no window.
    std::fill(std::begin(ChannelSwitches), std::end(ChannelSwitches), int16_t(0));
    // Removes the first graph, so that a null LastPlot at the end means that no new one was drawn.
    // The pointer taken above must not be used after this.
    gui_test::DeleteTopLevel<TGraph>();
    gui_test::BoxSeen seen;
    {
        // With no channel on, the command ends in a message box, which has to be answered before
        // click() can return.
        auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        Click(d.get(), "pB_APF_CHAN_PLOT");
    }
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.text.contains("No decay channel"));
    EXPECT_EQ(d->LastPlot(), nullptr);
}

} // namespace
