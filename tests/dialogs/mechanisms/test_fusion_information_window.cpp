// The fusion information window for 16O + 197Au at 6 MeV/u on 5 mg/cm2 of
// gold: the rows that follow "Probabilty_CN", the number formats, the
// values of the three places against hand values, the reaction line, a
// second opening after a change of the beam, and the buttons.
#include "dialogs/main_window_recorder.h"
#include "support/fission_fixture.h"
#include "support/fusion_hand_case.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/mechanisms/tfusion_inf_dlg.h"
#include "optics/block.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "tools/calculators/calculators.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Adds the recorder of the main window calls to the oxygen-on-gold set-up. The window takes its
// values from the globals at construction, so the tests change those first and then open a new
// window.
class FusionInformationWindowTest : public OxygenOnGoldTargetTest
{
protected:
    void SetUp() override
    {
        OxygenOnGoldTargetTest::SetUp();
        window = std::make_unique<MainWindowRecorder>();
    }
    void TearDown() override
    {
        // The calculator opened by the button has no parent, so it does not go away with the
        // information window and has to be deleted here.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<Fusion_Res_calculator *>(w)) delete w;
        window.reset();
        OxygenOnGoldTargetTest::TearDown();
    }
    // A missing label gives a text that names it, so a wrong name shows up as a readable mismatch
    // instead of a null pointer.
    static QString Text(const TFusionInfDlg &d, const char *name)
    {
        const QLabel *label = d.findChild<QLabel *>(name);
        return label ? label->text() : QString("(missing %1)").arg(name);
    }
    static bool Hidden(const TFusionInfDlg &d, const QString &name)
    {
        // isHidden tells whether the label itself was hidden, which also works for a window never
        // shown; isVisible would be false for all labels there. A missing label counts as hidden,
        // so it is the pass with P_CN 1 that exposes a wrong name.
        const QLabel *label = d.findChild<QLabel *>(name);
        return !label || label->isHidden();
    }
    std::unique_ptr<MainWindowRecorder> window;
};

} // namespace

TEST_F(FusionInformationWindowTest, ProbabilityOptionShowsOrHidesTheCaptureAndProbabilityRows)
{
    for (int pcn : {0, 1}) {
        // Set before the window is built, because the choice of rows is made for the window being
        // opened.
        OptionsRecord->P_CN = pcn;
        TFusionInfDlg d(nullptr);
        const bool shown = pcn != 0;
        for (const char *name : {"label_FI_STAT_CAPT", "label_FI_STAT_PCN"})
            EXPECT_EQ(Hidden(d, name), !shown) << name << " P_CN " << pcn;
        // The digit at the end of a name is the place, 0 to 2, the same index as in
        // Information().place.
        for (int i = 0; i < 3; ++i)
            for (const char *prefix : {"label_FI_CAPT", "label_FI_PCN"})
                EXPECT_EQ(Hidden(d, prefix + QString::number(i)), !shown) << prefix << i;
        const QStringList captions = {Text(d, "label_FI_FR_STAT"), Text(d, "label_FI_FF_STAT"),
                                      Text(d, "label_FI_FB_STAT")};
        if (!shown) {
            for (const QString &c : captions) EXPECT_TRUE(c.startsWith("Fusion")) << c.toStdString();
            // Without the probability there is no product to check, so the first pass ends here.
            continue;
        }
        EXPECT_EQ(captions[0], "Compound formation CS [mb]");
        EXPECT_EQ(captions[1], "Compound- 1stFission CS [mb]");
        EXPECT_EQ(captions[2], "Compound-Breakup CS [mb]");
        for (int i = 0; i < 3; ++i) {
            const FusionInformationPlace &p = d.Information().place[i];
            // Below 1 the fusion value differs from the capture value, so the next check can tell
            // the product from the capture alone.
            EXPECT_LT(p.probability, 1);
            EXPECT_DOUBLE_EQ(p.fusion, p.capture * p.probability);
            EXPECT_EQ(d.ValueLabel(TFusionInfDlg::RowFusion, i)->text(),
                      QString::number(p.capture * p.probability, 'g', 3));
            // Always in exponent form with two decimals, whereas the cross sections switch between
            // plain and exponent form.
            EXPECT_EQ(d.ValueLabel(TFusionInfDlg::RowPcn, i)->text(), QString::number(p.probability, 'e', 2));
        }
    }
}

TEST_F(FusionInformationWindowTest, NumberFormats)
{
    // Zero is written as a bare "0". The others have three significant digits: 0.000123 still fits
    // the plain form, while 1234.5 needs the exponent.
    EXPECT_EQ(TFusionInfDlg::FormatCrossSection(0), "0");
    EXPECT_EQ(TFusionInfDlg::FormatCrossSection(0.000123), "0.000123");
    EXPECT_EQ(TFusionInfDlg::FormatCrossSection(1234.5), "1.23e+03");
    TFusionInfDlg d(nullptr);
    // A reference into the window, valid only while d exists.
    const FusionInformation &info = d.Information();
    EXPECT_EQ(Text(d, "label_FI_STAT_ELAB0"), "6"); // trailing zeros dropped
    EXPECT_EQ(Text(d, "label_FI_STAT_QVALUE"), numberZero(FusionCompound->Q, 'f', 3));
    EXPECT_EQ(Text(d, "label_FI_STAT_BARRIER"), numberZero(FusionCompound->barrier, 'f', 2));
    EXPECT_EQ(Text(d, "label_FI_STAT_RADIUS"), numberZero(FusionCompound->radiusAtMinimum, 'f', 2));
    // These three checks take a different place each, 1, 2 and 0, so that swapped columns would be
    // noticed along with swapped rows.
    EXPECT_EQ(Text(d, "label_FI_STAT_BASS_SECTION1"), QString::number(info.place[1].fusion, 'g', 3));
    EXPECT_EQ(Text(d, "label_FI_STAT_FF2"), QString::number(info.place[2].fission, 'g', 3));
    EXPECT_EQ(Text(d, "label_FI_STAT_FB0"), QString::number(info.place[0].breakup, 'g', 3));
}

// The compound takes E_lab (M_CN - M_t) / M_CN of the beam's kinetic energy
// (momentum conservation), with the AME2016 ion masses of fusion_hand_case.h.
TEST_F(FusionInformationWindowTest, PlacesHoldTheBeamEnergiesAndTheCompoundRecoil)
{
    using fusion_hand_case::IonMass;
    // Arguments are mass number, charge and mass excess in keV. The compound is the sum of the two
    // partners: 16 + 197 = 213 and 8 + 79 = 87.
    const double Mp = IonMass(16, 8, -4737.00135), Mt = IonMass(197, 79, -31139.738),
                 Mcn = IonMass(213, 87, -3552.848);
    TFusionInfDlg d(nullptr);
    EXPECT_EQ(Text(d, "label_FI_STAT_ELABMEV0"), numberZero(6 * Mp, 'f', 1));                 // 95.9 MeV
    // The factor uses the compound mass minus the target mass, not the projectile mass, so the
    // energy bound in the fusion is included.
    EXPECT_EQ(Text(d, "label_FI_STAT_COMP0"), numberZero(6 * Mp * (Mcn - Mt) / Mcn, 'f', 1)); // 7.2 MeV
    // The energy behind the whole target, calculated here independently of the window.
    const double exit = Projectile->EnergyAfter(6.0, *TargetBlock->material, BlockThickness(TargetBlock));
    // Requires a loss of more than 0.1 MeV/u; with less, the values of place 2 could hardly be
    // told from those of the entrance.
    ASSERT_LT(exit, 5.9);
    EXPECT_EQ(Text(d, "label_FI_STAT_ELAB2"), numberZero(exit, 'f', 2));
    EXPECT_EQ(Text(d, "label_FI_STAT_COMP2"), numberZero(exit * Mp * (Mcn - Mt) / Mcn, 'f', 1));
    // After the stripper: from the entrance and the exit.
    EXPECT_EQ(Text(d, "label_FU_INF_EMIN"),
              numberZero(ReactionPlaces[0][ReactionPlaceFragmentEnergy], 'f', 3));
    // The two ends are checked by position, row 0 for the lower label and row 2 for the upper,
    // with no sorting by size.
    EXPECT_EQ(Text(d, "label_FU_INF_EMAX"),
              numberZero(ReactionPlaces[2][ReactionPlaceFragmentEnergy], 'f', 3));
    EXPECT_EQ(Text(d, "label_FU_INF_CMIN"),
              numberZero(ReactionPlaces[0][ReactionPlaceFragmentCharge], 'f', 2));
    EXPECT_EQ(Text(d, "label_FU_INF_CMAX"),
              numberZero(ReactionPlaces[2][ReactionPlaceFragmentCharge], 'f', 2));
    // Guards against both labels being filled from the same row, which could otherwise pass
    // unnoticed.
    EXPECT_NE(Text(d, "label_FU_INF_EMIN"), Text(d, "label_FU_INF_EMAX"));
}

TEST_F(FusionInformationWindowTest, ReactionLineAndASecondOpening)
{
    {
        TFusionInfDlg d(nullptr);
        const QString line = Text(d, "label_FI_REACTION");
        EXPECT_TRUE(line.startsWith(QString::fromLatin1(Projectile->GetName(10)) + " (6.0 MeV/u) + "))
            << line.toStdString();
        EXPECT_TRUE(line.contains("Au")) << line.toStdString();
        // The label holds rich text: the raised asterisk marks the excited compound, and the
        // entity is the arrow before the products.
        EXPECT_TRUE(line.contains("<sup> *</sup>  &#8594; ")) << line.toStdString();
        EXPECT_EQ(Text(d, "label_FI_STAT_ELAB0"), "6");
    }
    // A new beam energy and a target of thickness 0: the next window shows them.
    Projectile->energy = 7.5;
    // With no thickness there is no target nucleus to name, so the reaction line keeps the plus
    // sign and the arrow with just blanks between them.
    TargetBlock->material->SetThickness(0, 3);
    TFusionInfDlg d(nullptr);
    const QString line = Text(d, "label_FI_REACTION");
    EXPECT_TRUE(line.contains("(7.5 MeV/u) +   &#8594; ")) << line.toStdString();
    EXPECT_FALSE(line.contains("Au")) << line.toStdString();
    EXPECT_EQ(Text(d, "label_FI_STAT_ELAB0"), "7.5");
}

TEST_F(FusionInformationWindowTest, ButtonsEscAndClose)
{
    TFusionInfDlg d(nullptr);
    d.show();
    // The plot is passed on to the main window, and the information window stays open.
    d.findChild<QPushButton *>("pB_INFORM_EXCITATION_PLOT")->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(window->calls, QStringList({"CmCompoundInformPlot"}));

    d.findChild<QPushButton *>("pB_INFORM_FUSION_CALCULATOR")->click(); // returns at once
    EXPECT_TRUE(d.isVisible());
    // Becomes null by itself if the calculator is deleted, so the pointer cannot dangle after the
    // close below.
    QPointer<Fusion_Res_calculator> calculator;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<Fusion_Res_calculator *>(w)) calculator = c;
    ASSERT_TRUE(calculator);
    EXPECT_TRUE(calculator->isVisible());
    EXPECT_EQ(calculator->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(calculator->parentWidget(), nullptr);
    // Closed before the keyboard step, because an application-modal window keeps input from the
    // other windows.
    calculator->close();

    d.findChild<QPushButton *>("pbCancel")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);

    // A dialog's result is Rejected from the start, so it is set to Accepted first; the check
    // after Esc then proves that the closing wrote it. The close button below is tested in the
    // same way.
    d.setResult(QDialog::Accepted);
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);

    d.setResult(QDialog::Accepted);
    d.show();
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // Still the one call of the plot button: neither the calculator nor any way of closing told
    // the main window anything.
    EXPECT_EQ(window->calls.size(), 1);
}
