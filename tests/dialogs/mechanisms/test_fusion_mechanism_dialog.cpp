// The fusion settings dialog on 16O + 197Au at 6 MeV/u (AME2016 masses): the
// two kinds, the live options and what Cancel, Esc and the close button put
// back, OK and "Make default", the angular momenta shown, the barrier
// warning, the channel run with its cache and the windows it opens.
#include "app/gui_test_support.h"
#include "dialogs/main_window_recorder.h"
#include "support/fission_fixture.h"
#include "support/fusion_hand_case.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/mechanisms/deexcitation_dialogs.h"
#include "dialogs/mechanisms/tfission_properties_dlg.h"
#include "dialogs/mechanisms/fusion_mechanism.h"
#include "files/option_file.h"
#include "optics/block.h"
#include "plot/plot_data.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/fission_barrier.h"
#include "reactions/fusion_plots.h"
#include "tools/detectors/reaction_characteristics.h"
#include "widgets/list_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

class FusionDialogTest : public OxygenOnGoldTest
{
protected:
    void SetUp() override
    {
        OxygenOnGoldTest::SetUp();
        OptionsRecord->Reaction = 1;
        SettingFragment = new Creglage(80, 128, 80);
        CurrentFragment = new Creglage(50, 70, 50);
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
        InstallGuiServices(&gui);
        window = std::make_unique<MainWindowRecorder>();
    }
    void TearDown() override
    {
        // Windows the dialog opened; one may own another.
        QList<QPointer<QWidget>> opened;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TListWinString *>(w) || qobject_cast<TGraph *>(w)) opened << w;
        for (const QPointer<QWidget> &w : opened) delete w.data();
        window.reset();
        delete SettingFragment;
        SettingFragment = nullptr;
        delete CurrentFragment;
        CurrentFragment = nullptr;
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
        OxygenOnGoldTest::TearDown();
    }
    // A dialog whose channel run counts its cascades instead of running them.
    std::unique_ptr<FusionMechanism> Open(int kind)
    {
        auto dialog = std::make_unique<FusionMechanism>(nullptr, kind);
        dialog->SetCompoundCascade([this](int L) {
            ++cascades;
            CompoundCascadeResult r;
            r.formation = 1;
            r.residue = L == 1 ? 0.3 : 0.6;
            r.fission = 1 - r.residue;
            return r;
        });
        return dialog;
    }
    struct Options
    {
        int shape, pcn, vanishing, mode, potential;
        double h, v0, r0, a, d;
        bool operator==(const Options &o) const
        {
            return shape == o.shape && pcn == o.pcn && vanishing == o.vanishing && mode == o.mode &&
                   potential == o.potential && h == o.h && v0 == o.v0 && r0 == o.r0 && a == o.a && d == o.d;
        }
    };
    static Options Current()
    {
        const OptionsRecordType &o = *OptionsRecord;
        return {o.BarrierShape, o.P_CN, o.UseVanishing, o.VanishMode, o.Potential,
                o.H_omega,      o.WS_V0, o.WS_R0,       o.WS_a,       o.FusDiffuseness};
    }
    GaugeRecorder gui;
    std::unique_ptr<MainWindowRecorder> window;
    int cascades = 0;
};

// The controls of a dialog by their object names.
struct Controls
{
    QPushButton *pbOk;
    QPushButton *pB_MECH_FISSION_PROPERTIES;
    QPushButton *pB_NRV_FISSION;
    QPushButton *pbHelp;
    QPushButton *pB_FUSION_BUTTON_CS;
    QPushButton *pbCancel;
    QPushButton *pB_FUSION_INFORMATION;
    QPushButton *pB_FUSION_CS_L;
    QPushButton *pB_FUSION_PLOT_P;
    QLabel *label_FUS_LBFIS;
    QLabel *label_FUS_LCRIT;
    QLabel *label_FUS_LDIRECT_RINT;
    QLabel *label_FUS_LMAX;
    QLabel *label_FUS_LMAX_WAVO;
    QLabel *label_FUSION_REACTION;
    QLabel *label_FUS_BARRIER_BMP_REF;
    QRadioButton *rB_FUSION_RB_VANISH0;
    QRadioButton *rB_FUSION_RB_VANISH1;
    QRadioButton *rB_FO_RB_CLASSICAL;
    QRadioButton *rB_FUSION_RB_POTENT_WS;
    QRadioButton *rB_FUSION_RB_POTENT_BASS;
    QCheckBox *cB_FUSION_VANISHING;
    QCheckBox *cB_FUSION_PCN;
    QCheckBox *cbDefault;
    QLineEdit *edit_FO_HOMEGA;
    QLineEdit *edit_FUS_WS_V0;
    QLineEdit *edit_FUS_WS_R0;
    QLineEdit *edit_FUS_WS_A;
    QLineEdit *edit_FUSION_DIFFUSSINESS;

    explicit Controls(QDialog *d)
        : pbOk(d->findChild<QPushButton *>("pbOk")),
          pB_MECH_FISSION_PROPERTIES(d->findChild<QPushButton *>("pB_MECH_FISSION_PROPERTIES")),
          pB_NRV_FISSION(d->findChild<QPushButton *>("pB_NRV_FISSION")),
          pbHelp(d->findChild<QPushButton *>("pbHelp")),
          pB_FUSION_BUTTON_CS(d->findChild<QPushButton *>("pB_FUSION_BUTTON_CS")),
          pbCancel(d->findChild<QPushButton *>("pbCancel")),
          pB_FUSION_INFORMATION(d->findChild<QPushButton *>("pB_FUSION_INFORMATION")),
          pB_FUSION_CS_L(d->findChild<QPushButton *>("pB_FUSION_CS_L")),
          pB_FUSION_PLOT_P(d->findChild<QPushButton *>("pB_FUSION_PLOT_P")),
          label_FUS_LBFIS(d->findChild<QLabel *>("label_FUS_LBFIS")),
          label_FUS_LCRIT(d->findChild<QLabel *>("label_FUS_LCRIT")),
          label_FUS_LDIRECT_RINT(d->findChild<QLabel *>("label_FUS_LDIRECT_RINT")),
          label_FUS_LMAX(d->findChild<QLabel *>("label_FUS_LMAX")),
          label_FUS_LMAX_WAVO(d->findChild<QLabel *>("label_FUS_LMAX_WAVO")),
          label_FUSION_REACTION(d->findChild<QLabel *>("label_FUSION_REACTION")),
          label_FUS_BARRIER_BMP_REF(d->findChild<QLabel *>("label_FUS_BARRIER_BMP_REF")),
          rB_FUSION_RB_VANISH0(d->findChild<QRadioButton *>("rB_FUSION_RB_VANISH0")),
          rB_FUSION_RB_VANISH1(d->findChild<QRadioButton *>("rB_FUSION_RB_VANISH1")),
          rB_FO_RB_CLASSICAL(d->findChild<QRadioButton *>("rB_FO_RB_CLASSICAL")),
          rB_FUSION_RB_POTENT_WS(d->findChild<QRadioButton *>("rB_FUSION_RB_POTENT_WS")),
          rB_FUSION_RB_POTENT_BASS(d->findChild<QRadioButton *>("rB_FUSION_RB_POTENT_BASS")),
          cB_FUSION_VANISHING(d->findChild<QCheckBox *>("cB_FUSION_VANISHING")),
          cB_FUSION_PCN(d->findChild<QCheckBox *>("cB_FUSION_PCN")),
          cbDefault(d->findChild<QCheckBox *>("cbDefault")),
          edit_FO_HOMEGA(d->findChild<QLineEdit *>("edit_FO_HOMEGA")),
          edit_FUS_WS_V0(d->findChild<QLineEdit *>("edit_FUS_WS_V0")),
          edit_FUS_WS_R0(d->findChild<QLineEdit *>("edit_FUS_WS_R0")),
          edit_FUS_WS_A(d->findChild<QLineEdit *>("edit_FUS_WS_A")),
          edit_FUSION_DIFFUSSINESS(d->findChild<QLineEdit *>("edit_FUSION_DIFFUSSINESS"))
    {
    }
};

template <class W> W *OpenWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<W *>(w); found && found->isVisible()) return found;
    return nullptr;
}

// The two kinds share every option and control; they differ in title, help
// page, the "Fission properties" button and the report's names.
TEST_F(FusionDialogTest, KindsDifferOnlyInTitleHelpButtonAndReportNames)
{
    struct Kind
    {
        const char *title, *help, *heading, *bold, *reference;
        bool properties;
    } kinds[] = {{"Fusion -> Residues", "5_15/wavo_5_15.pdf", "Fusion -> Residues", "<b>Fusion-Residue</b>",
                  "<tr><td>Complete Fusion</td>", false},
                 {"Fusion -> Fission", "paper/2006_june_reactions_wavo.pdf#page=2", "Fusion -> Fission",
                  "<b>Fusion-Fission</b>", "<tr><td>Fusion-Fission</td>", true}};
    QStringList shown[2];
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind);
        const Kind &k = kinds[kind];
        auto dialog = Open(kind);
        const Controls c(dialog.get());
        const Controls *f = &c;
        EXPECT_EQ(dialog->windowTitle(), k.title);
        EXPECT_EQ(dialog->objectName(), "FusionMechanism");
        EXPECT_EQ(f->pB_MECH_FISSION_PROPERTIES->isHidden(), !k.properties);
        EXPECT_FALSE(f->pB_NRV_FISSION->isHidden());
        gui.opened.clear();
        f->pbHelp->click();
        ASSERT_EQ(gui.opened.size(), 1);
        EXPECT_TRUE(gui.opened[0].endsWith(k.help)) << gui.opened[0].toStdString();
        for (auto *edit : dialog->findChildren<QLineEdit *>()) shown[kind] << edit->objectName() + "=" + edit->text();
        for (auto *b : dialog->findChildren<QAbstractButton *>())
            shown[kind] << b->objectName() + (b->isChecked() ? "+" : "-") + (b->isEnabled() ? "e" : "d");
        for (auto *l : {f->label_FUS_LBFIS, f->label_FUS_LCRIT, f->label_FUS_LDIRECT_RINT, f->label_FUS_LMAX,
                        f->label_FUS_LMAX_WAVO, f->label_FUSION_REACTION})
            shown[kind] << l->text();

        f->pB_FUSION_BUTTON_CS->click();
        auto *report = OpenWindow<TListWinString>();
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->windowTitle(), "Fusion Details");
        EXPECT_EQ(report->windowModality(), Qt::WindowModal); // and the slot has returned
        const QString text = report->Text();
        EXPECT_TRUE(text.contains("<BR><b><font color=green>" + QString(k.heading) + "</b></font>"));
        {
            // Qt's rich text shows "&hbar;" as it stands; the section names the
            // sign by its number and shows it.
            QTextDocument shown;
            shown.setHtml("Momentum (&hbar;)");
            EXPECT_TRUE(shown.toPlainText().contains("&hbar;"));
            shown.setHtml(text);
            EXPECT_TRUE(shown.toPlainText().contains(QString("Momentum (") + QChar(0x210F) + ")"));
        }
        EXPECT_TRUE(text.contains(k.bold));
        EXPECT_TRUE(text.contains(k.reference));
        delete report;
    }
    EXPECT_EQ(shown[0], shown[1]);
}

// The hand case: the grazing L worked without our code, and the characteristic
// momenta of the reaction object in their labels.
TEST_F(FusionDialogTest, LabelsShowTheAngularMomentaOfTheHandCase)
{
    auto dialog = Open(0);
    const Controls c(dialog.get());
        const Controls *f = &c;
    const fusion_hand_case::Values hand = fusion_hand_case::OxygenOnGold();
    EXPECT_EQ(f->label_FUS_LMAX->text(), QString::number(hand.Lgr, 'f', 1));
    const FusionReaction &r = dialog->Reaction();
    EXPECT_EQ(f->label_FUS_LCRIT->text(), QString::number(r.nL));
    EXPECT_EQ(f->label_FUS_LDIRECT_RINT->text(), QString::number(int(r.Llim)));
    EXPECT_EQ(f->label_FUS_LMAX_WAVO->text(), numberZero(r.Lcrit, 'f', 1));
    EXPECT_EQ(f->label_FUS_LBFIS->text(), QString::number(dialog->LBarFit()));
    EXPECT_GT(dialog->LBarFit(), 10); // 213Fr lies inside the Sierk fit
    EXPECT_EQ(f->rB_FUSION_RB_VANISH0->text(), BarrierModelTexts[0]);
    EXPECT_EQ(f->rB_FUSION_RB_VANISH1->text(), BarrierModelTexts[1]);
    EXPECT_TRUE(f->label_FUSION_REACTION->text().contains("&rarr;"));
    EXPECT_TRUE(f->label_FUSION_REACTION->text().contains(QString::asprintf("=%.1fMeV)", r.Ex)));
    // Vanishing off: "-", while L_vanish is still kept for the channels.
    f->cB_FUSION_VANISHING->click();
    EXPECT_EQ(f->label_FUS_LBFIS->text(), "-");
    EXPECT_EQ(dialog->LVanish(), dialog->LBarFit());
    f->rB_FUSION_RB_VANISH1->setEnabled(true);
    f->rB_FUSION_RB_VANISH1->click();
    EXPECT_EQ(dialog->LVanish(), RotatingLdmMaxSpin(213, 87));
}

// A compound outside the Sierk fit (Z below 19 or above 111) forces the
// Cohen model and disables the Sierk radio; Cancel restores "VanishMode".
TEST_F(FusionDialogTest, CompoundOutsideTheSierkFitForcesCohen)
{
    struct Case
    {
        int beamZ, beamN, targetZ;
    } cases[] = {{3, 4, 4}, {30, 40, 82}}; // 7Li + 9Be -> 16N; 70Zn + 208Pb -> 278Cn
    for (const Case &k : cases) {
        SCOPED_TRACE(k.beamZ);
        UseTarget(k.targetZ);
        UseBeam(k.beamZ, k.beamN, 6);
        OptionsRecord->VanishMode = 0;
        auto dialog = Open(0);
        const Controls c(dialog.get());
        const Controls *f = &c;
        EXPECT_LT(dialog->LBarFit(), 1);
        EXPECT_TRUE(f->rB_FUSION_RB_VANISH1->isChecked());
        EXPECT_FALSE(f->rB_FUSION_RB_VANISH0->isEnabled());
        EXPECT_EQ(OptionsRecord->VanishMode, 1);
        EXPECT_EQ(dialog->LVanish(), dialog->LFisRot());
        // Switching vanishing off and on again leaves the Sierk radio disabled.
        f->cB_FUSION_VANISHING->click();
        f->cB_FUSION_VANISHING->click();
        EXPECT_FALSE(f->rB_FUSION_RB_VANISH0->isEnabled());
        EXPECT_TRUE(f->rB_FUSION_RB_VANISH1->isEnabled());
        f->pbCancel->click();
        EXPECT_EQ(OptionsRecord->VanishMode, 0);
    }
}

TEST_F(FusionDialogTest, EditsAndBoxesWriteTheOptionsLive)
{
    auto dialog = Open(0);
    const Controls c(dialog.get());
        const Controls *f = &c;
    // Values below 0.01 are stored as 0.01, except the depth V0.
    const std::pair<QLineEdit *, double *> edits[] = {
        {f->edit_FO_HOMEGA, &OptionsRecord->H_omega},          {f->edit_FUS_WS_V0, &OptionsRecord->WS_V0},
        {f->edit_FUS_WS_R0, &OptionsRecord->WS_R0},            {f->edit_FUS_WS_A, &OptionsRecord->WS_a},
        {f->edit_FUSION_DIFFUSSINESS, &OptionsRecord->FusDiffuseness}};
    for (const auto &e : edits) {
        e.first->setText("0");
        EXPECT_DOUBLE_EQ(*e.second, e.first == f->edit_FUS_WS_V0 ? 0 : 0.01) << e.first->objectName().toStdString();
        e.first->setText("2.5");
        EXPECT_DOUBLE_EQ(*e.second, 2.5);
    }
    // The validators keep out signs and letters; an empty, half-typed or too
    // large number leaves the option as it was, and OK names the edit and
    // keeps the dialog open.
    f->edit_FO_HOMEGA->clear();
    QTest::keyClicks(f->edit_FO_HOMEGA, "-3x1");
    EXPECT_EQ(f->edit_FO_HOMEGA->text(), "31");
    EXPECT_EQ(OptionsRecord->H_omega, 31);
    QTest::keyClicks(f->edit_FO_HOMEGA, "0");
    EXPECT_EQ(f->edit_FO_HOMEGA->text(), "310");
    EXPECT_EQ(OptionsRecord->H_omega, 31);
    f->edit_FUS_WS_V0->clear();
    EXPECT_EQ(OptionsRecord->WS_V0, 2.5);
    dialog->show();
    QStringList boxes;
    {
        auto answer = gui_test::WhenShown<QMessageBox>([&boxes](QMessageBox *box) {
            boxes << box->windowTitle() + "|" + box->text();
            box->accept();
        });
        f->pbOk->click();
    }
    EXPECT_EQ(boxes, QStringList({"\"WAVO++\" -  Attention!|h_omega: \"310\" is not a number from 0 to 100."}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(window->calls.isEmpty());
    f->edit_FO_HOMEGA->setText("3");
    // The P_CN box runs CmVanish, which writes "UseVanishing" with "P_CN".
    OptionsRecord->UseVanishing = 0; // behind the dialog's back; its box is checked
    ASSERT_TRUE(f->cB_FUSION_VANISHING->isChecked());
    f->cB_FUSION_PCN->click();
    EXPECT_EQ(OptionsRecord->P_CN, 0);
    EXPECT_EQ(OptionsRecord->UseVanishing, 1);
    // The barrier shape: classical disables h-omega.
    f->rB_FO_RB_CLASSICAL->click();
    EXPECT_EQ(OptionsRecord->BarrierShape, 0);
    EXPECT_FALSE(f->edit_FO_HOMEGA->isEnabled());
}

// Woods-Saxon enables its edits and moves L_crit, L_max at R_int and L_dir at
// once; the grazing L belongs to the opening and stays.
TEST_F(FusionDialogTest, WoodsSaxonChangesTheMomentaButNotTheGrazingL)
{
    // At R_int the default Woods-Saxon well and the Bass potential nearly
    // agree (-2.39 and -2.38 MeV): a larger radius parameter sets them apart.
    OptionsRecord->Potential = 0;
    OptionsRecord->WS_R0 = 1.25;
    auto dialog = Open(0);
    const Controls c(dialog.get());
        const Controls *f = &c;
    for (QLineEdit *e : {f->edit_FUS_WS_V0, f->edit_FUS_WS_R0, f->edit_FUS_WS_A}) EXPECT_FALSE(e->isEnabled());
    const QString grazing = f->label_FUS_LMAX->text();
    const QString bass[3] = {f->label_FUS_LCRIT->text(), f->label_FUS_LMAX_WAVO->text(),
                             f->label_FUS_LDIRECT_RINT->text()};
    f->rB_FUSION_RB_POTENT_WS->click();
    EXPECT_EQ(OptionsRecord->Potential, 1);
    for (QLineEdit *e : {f->edit_FUS_WS_V0, f->edit_FUS_WS_R0, f->edit_FUS_WS_A}) EXPECT_TRUE(e->isEnabled());
    // A reaction object made afresh with the Woods-Saxon potential.
    FusionReaction ws;
    ws.InitFromBeam(TargetBlock->material->MainIngredient());
    EXPECT_EQ(f->label_FUS_LCRIT->text(), QString::number(ws.nL));
    EXPECT_EQ(f->label_FUS_LMAX_WAVO->text(), numberZero(ws.Lcrit, 'f', 1));
    EXPECT_EQ(f->label_FUS_LDIRECT_RINT->text(), QString::number(int(ws.Llim)));
    EXPECT_NE(f->label_FUS_LCRIT->text(), bass[0]);
    EXPECT_NE(f->label_FUS_LMAX_WAVO->text(), bass[1]);
    EXPECT_NE(f->label_FUS_LDIRECT_RINT->text(), bass[2]);
    EXPECT_EQ(f->label_FUS_LMAX->text(), grazing);
}

// OK tells the main window ClearCalculation then RedrawSetup and marks the
// option group "Fusion" (bit 14) only with "Make default"; keypad Enter is
// OK; Esc and the close button restore all ten options.
TEST_F(FusionDialogTest, OkCancelEscAndCloseKeepTheirPromises)
{
    const Options before = Current();
    auto change = [](const Controls *f) {
        f->rB_FO_RB_CLASSICAL->click();
        f->cB_FUSION_PCN->click();
        f->cB_FUSION_VANISHING->click();
        f->rB_FUSION_RB_POTENT_BASS->click();
        f->edit_FO_HOMEGA->setText("4");
        f->edit_FUS_WS_V0->setText("90");
        f->edit_FUS_WS_R0->setText("1.2");
        f->edit_FUS_WS_A->setText("0.6");
        f->edit_FUSION_DIFFUSSINESS->setText("2");
        OptionsRecord->VanishMode = 1; // the radio is disabled with vanishing off
    };
    using Close = std::function<void(FusionMechanism *)>;
    const Close closers[] = {
        [](FusionMechanism *d) { Controls(d).pbCancel->click(); },
        [](FusionMechanism *d) { QTest::keyClick(d, Qt::Key_Escape); },
        [](FusionMechanism *d) { d->close(); },
    };
    for (const Close &close : closers) {
        auto dialog = Open(1);
        dialog->show();
        const Controls c(dialog.get());
        change(&c);
        Options changed = Current();
        EXPECT_FALSE(changed == before);
        close(dialog.get());
        EXPECT_TRUE(Current() == before);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    EXPECT_TRUE(window->calls.isEmpty());

    for (bool makeDefault : {false, true}) {
        auto dialog = Open(0);
        dialog->show();
        const Controls c(dialog.get());
        change(&c);
        c.cbDefault->setChecked(makeDefault);
        QTest::keyClick(dialog.get(), Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(window->calls, QStringList({"ClearCalculation", "RedrawSetup"}));
        EXPECT_EQ(OptionsChangedFlags[0], makeDefault ? 1u << 14 : 0u);
        EXPECT_EQ(OptionsRecord->FusDiffuseness, 2);
        EXPECT_EQ(OptionsRecord->BarrierShape, 0);
        window->calls.clear();
        delete OptionsRecord;
        OptionsRecord = new OptionsRecordType();
        OptionsRecord->ionization_energy = 0;
    }
    auto dialog = Open(0);
    Controls(dialog.get()).pB_FUSION_INFORMATION->click();
    EXPECT_EQ(window->calls, QStringList({"CmCompoundInform"}));
}

// The warning picture: compound Z of 96 or more with a weak barrier setting
// (model 0, 1 or 2 with a factor below 1.2, or the experimental table 4).
TEST_F(FusionDialogTest, BarrierWarningFollowsItsRule)
{
    struct Case
    {
        int beamZ, beamN, mode;
        double factor;
        bool shown;
    } cases[] = {{20, 28, 0, 1.0, true},  {20, 28, 1, 1.19, true}, {20, 28, 2, 1.0, true},
                 {20, 28, 1, 1.2, false}, {20, 28, 3, 1.0, false}, {20, 28, 4, 5.0, true},
                 {20, 28, 5, 1.0, false}, {8, 8, 1, 1.0, false},   {8, 8, 4, 1.0, false},
                 {14, 16, 1, 1.0, true},  {13, 16, 1, 1.0, false}}; // on 208Pb: Z 102, 90, 96, 95
    UseTarget(82);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.beamZ << " mode " << c.mode << " factor " << c.factor);
        UseBeam(c.beamZ, c.beamN, 6);
        OptionsRecord->FissionBarrierMode = c.mode;
        OptionsRecord->FissionBarrierFactor = c.factor;
        auto dialog = Open(0);
        const QLabel *picture = Controls(dialog.get()).label_FUS_BARRIER_BMP_REF;
        EXPECT_EQ(!picture->isHidden(), c.shown);
        EXPECT_FALSE(picture->pixmap(Qt::ReturnByValue).isNull()); // the picture is in the resources
    }
}

// The channel run is cached until an accepted settings sub-dialog; a
// cancelled run is not taken as a result.
TEST_F(FusionDialogTest, ChannelRunIsCachedUntilASettingsDialogIsAccepted)
{
    auto dialog = Open(1);
    const Controls c(dialog.get());
        const Controls *f = &c;
    f->pB_FUSION_CS_L->click();
    const int first = cascades;
    EXPECT_GT(first, 0);
    EXPECT_EQ(gui.starts, 1);
    f->pB_FUSION_BUTTON_CS->click();
    f->pB_FUSION_PLOT_P->click();
    EXPECT_EQ(cascades, first);
    EXPECT_EQ(gui.starts, 1);

    // Cancel of a sub-dialog changes nothing; OK makes the next use run again.
    for (bool accept : {false, true}) {
        auto answer = gui_test::WhenShown<TFissionPropertiesDlg>([accept](TFissionPropertiesDlg *d) {
            d->findChild<QPushButton *>(accept ? "pbOk" : "pbCancel")->click();
        });
        window->calls.clear();
        f->pB_MECH_FISSION_PROPERTIES->click();
        f->pB_FUSION_BUTTON_CS->click();
        EXPECT_EQ(cascades, accept ? 2 * first : first);
        if (accept) {
            EXPECT_EQ(window->calls.mid(window->calls.size() - 2),
                      QStringList({"ClearCalculation", "RedrawSetup"}));
        }
    }

    // A cancelled run leaves the channels stale: the next use runs again.
    gui.cancelAfter = -1;
    dialog->ComputeDeexcitationChannels();
    EXPECT_FALSE(dialog->Fractions().Usable());
    gui.cancelAfter = 1 << 30;
    const int gaugesBefore = gui.starts;
    f->pB_FUSION_CS_L->click();
    EXPECT_EQ(gui.starts, gaugesBefore + 1);
    EXPECT_TRUE(dialog->Fractions().Usable());
}

// "Partial cross sections": eight curves, Capture hidden, Elastic drawn but
// not listed; "Probabilities as f (L)" makes the smallest fractions cumulative.
TEST_F(FusionDialogTest, PlotsShowTheChannels)
{
    auto dialog = Open(0);
    Controls(dialog.get()).pB_FUSION_CS_L->click();
    TGraph *plot = dialog->LastPlot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->title, "Partial cross sections");
    ASSERT_EQ(plot->plots.size(), 1u);
    const auto &curves = plot->plots[0]->curves;
    ASSERT_EQ(curves.size(), size_t(FusionChannelCount));
    const FusionPartialCrossSections &cs = dialog->PartialCrossSections();
    for (int c = 0; c < FusionChannelCount; ++c) EXPECT_EQ(curves[size_t(c)].visible, cs.present[c]) << c;
    EXPECT_FALSE(curves[ChannelCapture].visible);
    EXPECT_TRUE(curves[ChannelElastic].visible);
    EXPECT_TRUE(plot->infoLines[1].startsWith("Cross Sections[mb] : Intr="));
    EXPECT_FALSE(plot->infoLines[1].contains("Capt="));
    EXPECT_FALSE(plot->infoLines[1].contains("EL="));
    EXPECT_TRUE(plot->infoLines[1].contains(QString::asprintf("Comp=%.2e; ", cs.total[ChannelCompound])));
    EXPECT_TRUE(plot->infoLines[0].contains("[with P<sub>CN</sub>, Penetration<sup>Q.M</sup>]"));
    EXPECT_TRUE(plot->infoLines[2].startsWith(dialog->FormatAngularMomentumInfo(0)));
    // The curve of each channel holds its partial cross sections.
    EXPECT_DOUBLE_EQ(curves[ChannelCompound].curve->values[3], cs.wave[ChannelCompound][3]);

    // The fake cascade gives residue 0.3 at L = 1 and 0.6 elsewhere, fission
    // 0.7 and 0.4: the smallest fission becomes the smallest residue.
    ASSERT_DOUBLE_EQ(dialog->Fractions().smallest[StepFission], 0.4);
    Controls(dialog.get()).pB_FUSION_PLOT_P->click();
    const double *least = dialog->Fractions().smallest;
    EXPECT_DOUBLE_EQ(least[StepResidue], 0.3);
    EXPECT_DOUBLE_EQ(least[StepFission], 0.3);
    EXPECT_DOUBLE_EQ(least[StepBreakup], 0.3); // no break-up: 1 at start, then capped
    TGraph *probabilities = dialog->LastPlot();
    ASSERT_NE(probabilities, plot);
    EXPECT_EQ(probabilities->title, "Probabilities as f (L)");
    ASSERT_EQ(probabilities->plots.size(), 2u);
    EXPECT_EQ(probabilities->plots[0]->curves.size(), 2u);
    EXPECT_EQ(probabilities->plots[1]->curves.size(), 3u);
    EXPECT_EQ(probabilities->infoLines[1], dialog->FormatAngularMomentumInfo(1));
}

// ---- The potential and barrier plots ----

// 16O + 208Pb: the Bass barrier of R. Bass (Nuclear Reactions with Heavy Ions,
// Springer 1980), worked by hand in test_fusion.cpp: 76.93 MeV.
TEST_F(FusionDialogTest, BassPlotShowsBothShapesAndMarksTheClassicalRadius)
{
    UseTarget(82);
    char isotope[] = "208Pb";
    TargetBlock->material->SetIngredientFromText(0, isotope, true);
    UseBeam(8, 8, 6);
    auto dialog = Open(0);
    dialog->findChild<QPushButton *>("pB_FUSION_BASS")->click();
    TGraph *plot = dialog->LastPlot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->title, "Fusion Cross Section from Bass");
    ASSERT_EQ(plot->plots.size(), 2u);
    const BassPlotData d = MakeBassPlot(dialog->Reaction());
    ASSERT_GT(d.sigmaClassical, 0);
    TMyPlot *left = plot->plots[0], *right = plot->plots[1];
    ASSERT_EQ(left->curves.size(), 2u);
    ASSERT_EQ(right->curves.size(), 1u);
    for (const PlotCurve *c : {&left->curves[0], &left->curves[1], &right->curves[0]}) {
        const distribution2 &curve = *c->curve;
        EXPECT_EQ(curve.values[0], curve.values[1]);
        EXPECT_NEAR(curve.x[curve.n], 29.95, 1e-3);
    }
    EXPECT_NEAR(right->yMarkerCentre, 76.933, 1e-3);
    EXPECT_EQ(right->yMarkerHalfWidth, 0.01);
    EXPECT_TRUE(plot->infoLines[1].contains("B<sub>fusion</sub>=76.9 MeV"))
        << plot->infoLines[1].toStdString();
    for (TMyPlot *p : {left, right}) {
        EXPECT_DOUBLE_EQ(p->homeXMin, d.xmin);
        EXPECT_DOUBLE_EQ(p->homeXMax, 1.3 * dialog->Reaction().Rint);
    }
    EXPECT_DOUBLE_EQ(left->homeYMax, 1.05 * 2.5 * std::max(d.sigmaClassical, d.sigmaQuantum));

    // Below the barrier: classical 0, two curves, markers at 0 and sigma_qm.
    UseBeam(8, 8, 5.0); // E_cm about 74 MeV, 3 MeV below the barrier
    dialog = Open(0);
    dialog->findChild<QPushButton *>("pB_FUSION_BASS")->click();
    plot = dialog->LastPlot();
    const BassPlotData below = MakeBassPlot(dialog->Reaction());
    ASSERT_EQ(below.sigmaClassical, 0);
    ASSERT_GT(below.sigmaQuantum, 0.02); // above the least marker half-width
    left = plot->plots[0];
    EXPECT_EQ(left->curves.size(), 2u);
    EXPECT_DOUBLE_EQ(left->yMarkerCentre - left->yMarkerHalfWidth, 0);
    EXPECT_DOUBLE_EQ(left->yMarkerCentre + left->yMarkerHalfWidth, below.sigmaQuantum);
    // The information line gives the quantum fusion radius, the markers the classical one.
    ASSERT_NE(QString::asprintf("%.2f", below.radiusQuantum),
              QString::asprintf("%.2f", below.radiusClassical));
    EXPECT_TRUE(
        plot->infoLines[1].contains(QString::asprintf("R<sub>fusion</sub>=%.2f fm", below.radiusQuantum)))
        << plot->infoLines[1].toStdString();
    for (TMyPlot *p : {plot->plots[0], plot->plots[1]}) {
        EXPECT_DOUBLE_EQ(p->xMarkerCentre - p->xMarkerHalfWidth,
                         std::min(below.radiusClassical, below.barrierRadius));
        EXPECT_DOUBLE_EQ(p->xMarkerCentre + p->xMarkerHalfWidth,
                         std::max(below.radiusClassical, below.barrierRadius));
    }

    // Far below (E_cm + Q < 0) both are 0: the classical curve alone.
    UseBeam(8, 8, 1.5);
    dialog = Open(0);
    dialog->findChild<QPushButton *>("pB_FUSION_BASS")->click();
    plot = dialog->LastPlot();
    ASSERT_EQ(plot->plots[0]->curves.size(), 1u);
    EXPECT_EQ(plot->plots[0]->curves[0].legend, "Classical");
    // Its y range is 2.5 times 0; the sub-plot's axes still span a height.
    left = plot->plots[0];
    EXPECT_EQ(left->homeYMin, 0);
    EXPECT_EQ(left->homeYMax, 0);
    EXPECT_GT(left->axes.yHigh, left->axes.yLow);
}

TEST_F(FusionDialogTest, BarrierAgainstAngularMomentumPlot)
{
    UseBeam(8, 8, 20); // the top partial waves pass beyond the barrier
    auto dialog = Open(0);
    dialog->findChild<QPushButton *>("pB_FUSION_PLOT_VR_fromL")->click();
    TGraph *plot = dialog->LastPlot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->title, "Barrier amplitude and position as f(L)");
    ASSERT_EQ(plot->plots.size(), 2u);
    TMyPlot *left = plot->plots[0], *right = plot->plots[1];
    ASSERT_EQ(left->curves.size(), 3u);
    ASSERT_EQ(right->curves.size(), 4u);
    EXPECT_EQ(right->drawMethod, 5);
    const FusionAngularMomenta m = dialog->Momenta();
    const double Ltop = std::max(20.0, m.Lmax() + 15);
    EXPECT_DOUBLE_EQ(left->homeXMax, Ltop);
    EXPECT_NEAR(right->curves[1].curve->x[right->curves[1].curve->n], Ltop, 1e-9);
    // "X - Barrier position" is 0 where L/k lies beyond the barrier.
    const distribution2 &R = *right->curves[0].curve, &X = *right->curves[1].curve,
                        &Y = *right->curves[2].curve;
    int beyond = 0;
    for (int j = 0; j <= X.n; ++j) {
        EXPECT_NEAR(Y.values[j], j / dialog->Reaction().k, 1e-9);
        if (Y.values[j] > R.values[j]) {
            EXPECT_EQ(X.values[j], 0) << j;
            ++beyond;
        } else {
            EXPECT_GT(X.values[j], 0) << j;
        }
    }
    EXPECT_GT(beyond, 0);
    for (TMyPlot *p : {left, right}) {
        EXPECT_DOUBLE_EQ(p->xMarkerCentre, (m.lcrit + m.Lmax()) / 2);
    }
    EXPECT_DOUBLE_EQ(left->yMarkerCentre, dialog->Reaction().Ecm);
    EXPECT_DOUBLE_EQ(right->yMarkerCentre - right->yMarkerHalfWidth, dialog->Reaction().Csum);
    EXPECT_EQ(plot->infoLines[1], dialog->FormatAngularMomentumInfo(2));
}

// Coulomb potential of two uniform spheres, R_C = 1.36 (16^1/3 + 197^1/3) + 0.5
// fm: 1.438 Zp Zt / R beyond R_C and (1.438 Zp Zt / 2 R_C)(3 - R^2/R_C^2) inside.
TEST_F(FusionDialogTest, PotentialEnergyPlot)
{
    auto dialog = Open(0);
    dialog->findChild<QPushButton *>("pB_FUSION_PLOT_E")->click();
    TGraph *plot = dialog->LastPlot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->title, "Potential energy plot");
    ASSERT_EQ(plot->plots.size(), 2u);
    TMyPlot *left = plot->plots[0], *right = plot->plots[1];
    ASSERT_EQ(left->curves.size(), 5u);
    ASSERT_EQ(right->curves.size(), 6u);
    const FusionReaction &r = dialog->Reaction();
    const distribution2 &coulomb = *left->curves[1].curve;
    ASSERT_EQ(coulomb.n, 128);
    EXPECT_DOUBLE_EQ(coulomb.x[0], 0.75 * r.Csum);
    EXPECT_NEAR(coulomb.x[128], 1.5 * r.Rint, 1e-9);
    const double RC = 1.36 * (std::cbrt(16.0) + std::cbrt(197.0)) + 0.5, ZZ = 8 * 79;
    ASSERT_LT(coulomb.x[0], RC);
    EXPECT_NEAR(coulomb.values[0], 1.438 * ZZ / (2 * RC) * (3 - coulomb.x[0] * coulomb.x[0] / (RC * RC)),
                1e-3);
    EXPECT_NEAR(coulomb.values[128], 1.438 * ZZ / coulomb.x[128], 1e-3);
    // The nuclear potential is negative inside: the curves keep their sign.
    EXPECT_LT(left->curves[0].curve->values[0], -10);
    // The y ranges leave out the curves at Lmax.
    const PotentialPlotData d =
        MakePotentialPlot(r, {int(dialog->Momenta().lcrit), dialog->Momenta().Lmax()});
    EXPECT_DOUBLE_EQ(left->homeYMin, d.componentMin - 25);
    EXPECT_DOUBLE_EQ(left->homeYMax, 1.05 * (d.componentMax + 1));
    EXPECT_DOUBLE_EQ(right->homeYMin, d.totalMin - 25);
    EXPECT_DOUBLE_EQ(right->homeYMax, 1.05 * (std::max(r.Ecm, d.totalMax) + 1));
    EXPECT_DOUBLE_EQ(right->yMarkerCentre, r.Ecm);
    EXPECT_DOUBLE_EQ(left->xMarkerCentre - left->xMarkerHalfWidth, std::min(r.Csum, r.Rint));
}

TEST_F(FusionDialogTest, TwoDimensionalPotentialMaps)
{
    auto dialog = Open(0);
    dialog->findChild<QPushButton *>("pB_FUSION_PLOT_VL")->click();
    TGraph *plot = dialog->LastPlot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->kind, 25);
    EXPECT_EQ(plot->title, "2D Potential plots as f(R,L) & df(R,L)/dR");
    ASSERT_EQ(plot->plots.size(), 2u);
    const FusionAngularMomenta m = dialog->Momenta();
    const int rows = int(std::max({double(m.lcrit), 10.0, m.Lmax() + 0.5}) + 2);
    TMyPlot *upper = plot->plots[0], *lower = plot->plots[1];
    EXPECT_EQ(upper->cells.size(), size_t(100 * rows));
    EXPECT_EQ(lower->cells.size(), size_t(99 * rows)); // the first difference cell of a row is skipped
    for (const PlotCell &c : lower->cells) EXPECT_NE(c.value, SkippedCell);
    const FusionReaction &r = dialog->Reaction();
    const double Rstart = 0.8 * r.Rsum;
    EXPECT_DOUBLE_EQ(upper->cells[0].x, Rstart);
    EXPECT_GT(lower->cells[0].x, Rstart);
    const double low =
        std::min({r.Potential(r.Rsum, 0, -1), r.Potential(Rstart, r.Ltouch, -1), r.Potential(r.Rint, 0, -1)});
    EXPECT_EQ(upper->linearStart, low);
    for (TMyPlot *p : {upper, lower}) {
        EXPECT_EQ(p->mapOptions[6], 2);
        EXPECT_EQ(p->valueUnit, "MeV");
        EXPECT_EQ(p->yMarkerCentre, m.lcrit);
        EXPECT_DOUBLE_EQ(p->xMarkerCentre, (r.Csum + r.Rint) / 2);
    }
    EXPECT_GE(lower->linearStart + 17 * lower->linearStep, 0);
}

} // namespace

// "General reaction characteristics" runs the characteristics of the beam and
// target modally and frees it afterwards; an energy window opened from it
// keeps the calculator and reads valid participants after that (the
// sanitizer build checks).
TEST_F(FusionDialogTest, GeneralReactionCharacteristicsOutliveTheirDialog)
{
    auto dialog = Open(1);
    QPointer<T_Reaction_Characteristics_Dlg> characteristics;
    gui_test::Answer run = gui_test::WhenShown<T_Reaction_Characteristics_Dlg>([&](T_Reaction_Characteristics_Dlg *d) {
        characteristics = d;
        EXPECT_TRUE(d->isModal());
        EXPECT_EQ(d->findChild<QPushButton *>("pB_RC_TARGET")->text(), "197Au");
        d->findChild<QPushButton *>("pB_RC_BUTTON_ENERGY")->click();
        d->reject();
    });
    dialog->findChild<QPushButton *>("pB_MECH_GENERAL_REACTION")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(characteristics.isNull());
    QPointer<T_RCE_Dlg> energy = OpenWindow<T_RCE_Dlg>();
    ASSERT_TRUE(energy);
    EXPECT_EQ(energy->findChild<QLabel *>("label_RC_Elab_div_A")->text(), "6");
    energy->findChild<QPushButton *>("pB_RCE_TARGET")->click();
    QPointer<TParticipant_Dlg> target = OpenWindow<TParticipant_Dlg>();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->windowTitle(), "197Au");
    EXPECT_EQ(target->findChild<QLabel *>("label_RCP_Qgg")->text(), "-31.14"); // AME2016 197Au
    target->close();
    energy->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(target.isNull());
    EXPECT_TRUE(energy.isNull());
}
