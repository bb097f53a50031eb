// The ideal-magnet calculator: the focusing strengths it shows for each
// magnet, its error texts, and the matrices it lists, against the
// first- and second-order matrices of an ideal magnet in K. L. Brown,
// "A First- and Second-Order Matrix Theory for the Design of Beam Transport
// Systems and Charged Particle Spectrometers", SLAC-75 (1982): a sector
// bend R11 = cos(h L), R12 = sin(h L)/h, R16 = (1 - cos(h L))/h; a
// quadrupole R11 = cos(kL), R12 = sin(kL)/k, R33 = cosh(kL); a pure
// sextupole, whose x'' = -(B0/(a^2 Brho)) x^2 integrated by hand over a
// thin-to-first-order length L gives T111 = -(B0/(a^2 Brho)) L^2/2.
#include "dialogs/blocks/sub_dialog_support.h"
#include "support/form_entries.h"
#include "support/url_recorder.h"

#include "core/distributions/web_addresses.h"
#include "dialogs/blocks/tideal_magnet_dlg.h"
#include "widgets/list_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

const QString Dashes = QString(93, '-') + "\n";

class IdealMagnet : public SubDialogTest
{
protected:
    QPointer<TIdealMagnetDlg> dialog;
    void SetUp() override
    {
        SubDialogTest::SetUp();
        dialog = new TIdealMagnetDlg(nullptr);
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TListWinString *>(w)) w->close();
        if (dialog) dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
        SubDialogTest::TearDown();
    }
    QLineEdit *Edit(const char *name) { return Get<QLineEdit>(*dialog, name); }
    QString Text(const char *label) { return Get<QLabel>(*dialog, label)->text(); }
    // Runs Calculate and gives the text of the window it opened.
    QString Calculate()
    {
        TListWinString *before = dialog->LastListing();
        Click(*dialog, "pB_IM_CALC");
        TListWinString *listing = dialog->LastListing();
        EXPECT_NE(listing, nullptr);
        EXPECT_NE(listing, before);
        return listing ? listing->Text() : QString();
    }
    // Element (i, j), 1-based, of the first-order matrix of a listing.
    static double R(const QString &text, int i, int j)
    {
        static const char Letters[] = "XTYFLD";
        const QString head = QString("  %1 [%2]:  ").arg(i).arg(Letters[i - 1]);
        const int at = text.indexOf(head);
        EXPECT_GE(at, 0) << i;
        return text.mid(at + head.size() + 13 * (j - 1), 13).trimmed().toDouble();
    }
    static QString Cell(const QString &text, int i, int j)
    {
        static const char Letters[] = "XTYFLD";
        const QString head = QString("  %1 [%2]:  ").arg(i).arg(Letters[i - 1]);
        return text.mid(text.indexOf(head) + head.size() + 13 * (j - 1), 13);
    }
};

TEST_F(IdealMagnet, OpensOnTheDefaultBendingMagnet)
{
    // 1 m bent by 19.0854 degrees: rho = 1 / 0.333103 rad = 3.00208 m,
    // k2x = h^2 = 0.110958, k2y = n h^2 = 0.
    EXPECT_TRUE(Get<QRadioButton>(*dialog, "rB_IM_DIPOLE")->isChecked());
    EXPECT_TRUE(Get<QCheckBox>(*dialog, "cB_IM")->isChecked());
    EXPECT_EQ(Text("label_IM_RADIUS"), "3.0021");
    EXPECT_EQ(Text("label_n1"), "0.111");
    EXPECT_EQ(Text("label_n2"), "0");
    EXPECT_EQ(Text("label_n3"), "0.3331");
    for (const char *e : {"edit_IM_N", "edit_IM_BETA", "edit_IM_ANGLE"}) EXPECT_TRUE(Edit(e)->isEnabled()) << e;
    for (const char *e : {"edit_IM_QUAD_A", "edit_IM_QUAD_B", "edit_IM_QUAD_BRHO"})
        EXPECT_FALSE(Edit(e)->isEnabled()) << e;
    EXPECT_EQ(Edit("edit_IM_ANGLE")->text(), "19.0854");
    EXPECT_EQ(Edit("edit_IM_QUAD_BRHO")->text(), "3.336");
    EXPECT_FALSE(Get<QLabel>(*dialog, "label_TRANS_D_REF")->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(IdealMagnet, ListsTheSectorBendOfBrown)
{
    const QString text = Calculate();
    // The head, written by hand from the report's formats.
    const QString head = "Bending magnet\n\nLength = 1.0000\n     n = 0.0000e+00\n  beta = 0.0000e+00\n"
                         " angle = 19.09\n\nradius = 3\n\n"
                         "   k2x = +1.1096e-01   k2y = +0.0000e+00   k2s = +0.0000e+00     h =  3.3310e-01\n" +
                         Dashes + QString(59, ' ') + "transport format [cm-mrad]\n" + QString(24, ' ') +
                         "* TRANSFORM 1 *\n\n";
    EXPECT_TRUE(text.startsWith(head)) << text.left(head.size()).toStdString();
    EXPECT_EQ(dialog->LastListing()->windowTitle(),
              " Utility: The First- and Second-Order Matrix Elements for an Ideal Magnet");
    const double theta = 19.0854 * M_PI / 180, rho = 1 / theta;
    // Brown's sector bend in cm, mrad and per cent: R12 in cm/mrad = m/rad / 10,
    // R16 in cm/% = m per unit momentum, R21 in mrad/cm = rad/m * 10.
    EXPECT_NEAR(R(text, 1, 1), std::cos(theta), 1e-4);
    EXPECT_NEAR(R(text, 1, 2), rho * std::sin(theta) / 10, 1e-5);
    EXPECT_NEAR(R(text, 1, 6), rho * (1 - std::cos(theta)), 1e-4);
    EXPECT_NEAR(R(text, 2, 1), -std::sin(theta) / rho * 10, 1e-4);
    EXPECT_EQ(Cell(text, 3, 3), "   1         ");
    EXPECT_NEAR(R(text, 3, 4), 0.1, 1e-6);
    EXPECT_TRUE(text.contains(QString(24, ' ') + "* TRANSFORM 2 *\n\n  1   1:  "));
    // The momentum does not change in a magnet: the last matrix is empty,
    // and no dash line follows it.
    EXPECT_TRUE(text.endsWith("  6   6:  " + QString("   0         ").repeated(6) + "\n"));
}

TEST_F(IdealMagnet, ListsTheQuadrupoleOfBrown)
{
    Click(*dialog, "rB_IM_QUAD");
    // k^2 = 10 x 10 kG / (10 cm x 3.336 Tm) = 2.9976 m^-2.
    EXPECT_EQ(Text("label_n1"), "2.9976");
    EXPECT_EQ(Text("label_IM_RADIUS"), " ");
    EXPECT_EQ(Edit("edit_IM_N")->text(), "0");
    EXPECT_EQ(Edit("edit_IM_BETA")->text(), "0");
    EXPECT_TRUE(Text("label_n1a").contains("<sub>q</sub>"));
    for (const char *l : {"label_n2", "label_n3", "label_n2a", "label_n3b"})
        EXPECT_TRUE(Get<QLabel>(*dialog, l)->isHidden()) << l;
    for (const char *e : {"edit_IM_N", "edit_IM_BETA", "edit_IM_ANGLE"}) EXPECT_FALSE(Edit(e)->isEnabled()) << e;
    const QString text = Calculate();
    EXPECT_TRUE(text.startsWith("Quadrupole\n\nLength = 1.0000\n")) << text.left(40).toStdString();
    EXPECT_TRUE(text.contains("half-ap= 10.000\nBfield = 10.0000\n  Brho = 3.3360\n"));
    // cos(sqrt(k) L), sin(sqrt(k) L)/sqrt(k) in cm/mrad, cosh(sqrt(k) L).
    EXPECT_EQ(Cell(text, 1, 1), "  -1.5987e-01");
    EXPECT_EQ(Cell(text, 1, 2), "  +5.7015e-02");
    EXPECT_EQ(Cell(text, 3, 3), "  +2.9127e+00");
    const double k = std::sqrt(10 * 10 / (10 * 3.336));
    EXPECT_NEAR(R(text, 1, 1), std::cos(k), 1e-4);
    EXPECT_NEAR(R(text, 3, 4), std::sinh(k) / k / 10, 1e-5);
}

TEST_F(IdealMagnet, ListsTheSextupole)
{
    Click(*dialog, "rB_IM_SEXT");
    // k2s = 10 kG / ((10 cm)^2 x 3.336 Tm) in the calculator's units: 0.2998.
    EXPECT_EQ(Text("label_n1"), "0.2998");
    EXPECT_TRUE(Text("label_n1a").contains("<sub>s</sub>"));
    const QString text = Calculate();
    // T111 = -(B0/(a^2 Brho)) L^2/2 = -(1 T / (0.01 m^2 x 3.336 Tm)) / 2 = -14.988 /m = -0.14988 /cm.
    const QString t1 = "  1   1:  ";
    const int at = text.indexOf(t1);
    ASSERT_GE(at, 0);
    EXPECT_EQ(text.mid(at + t1.size(), 13), "  -1.4988e-01");
    // First order: a drift of 1 m (100 cm, 0.1 cm/mrad) to the printed digits.
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) {
            const double drift = i == j ? 1 : ((i == 1 && j == 2) || (i == 3 && j == 4)) ? 0.1 : 0;
            EXPECT_NEAR(R(text, i, j), drift, 5e-5 * std::max(1.0, std::fabs(drift))) << i << "," << j;
        }
}

// The messages of unusable inputs: which texts the labels show and whether
// Calculate stays enabled.
TEST_F(IdealMagnet, UnusableInputsAreNamed)
{
    struct Case
    {
        const char *mode;
        std::vector<std::pair<const char *, const char *>> edits;
        const char *radius, *values;
    };
    const Case cases[] = {
        {"rB_IM_DIPOLE", {{"edit_IM_ANGLE", "0"}}, "wrong Angle", "wrong Angle"},
        {"rB_IM_DIPOLE", {{"edit_IM_ANGLE", "0"}, {"edit_IM_LEFF", "0"}}, "wrong Angle", "bad Length"},
        {"rB_IM_DIPOLE", {{"edit_IM_LEFF", ""}}, "bad Length", "bad Length"},
        {"rB_IM_QUAD", {{"edit_IM_QUAD_BRHO", "0"}}, " ", "wrong Brho"},
        {"rB_IM_SEXT", {{"edit_IM_QUAD_BRHO", "0"}}, " ", "wrong Brho"},
        {"rB_IM_QUAD", {{"edit_IM_QUAD_A", "-"}}, " ", "bad Aperture"},
        {"rB_IM_SEXT", {{"edit_IM_QUAD_B", "0"}}, " ", "bad Bfield"},
    };
    for (const Case &c : cases) {
        TIdealMagnetDlg *d = new TIdealMagnetDlg(nullptr);
        Click(*d, c.mode);
        for (const auto &e : c.edits) Get<QLineEdit>(*d, e.first)->setText(e.second);
        EXPECT_EQ(Get<QLabel>(*d, "label_IM_RADIUS")->text(), c.radius) << c.mode << c.values;
        EXPECT_EQ(Get<QLabel>(*d, "label_n1")->text(), c.values) << c.mode << c.values;
        if (QString(c.mode) == "rB_IM_DIPOLE") {
            EXPECT_EQ(Get<QLabel>(*d, "label_n3")->text(), c.values);
        }
        EXPECT_FALSE(Get<QPushButton>(*d, "pB_IM_CALC")->isEnabled()) << c.mode << c.values;
        d->close();
    }
    // A length of 0 blocks nothing in the quadrupole.
    Click(*dialog, "rB_IM_QUAD");
    Edit("edit_IM_LEFF")->setText("0");
    EXPECT_TRUE(Get<QPushButton>(*dialog, "pB_IM_CALC")->isEnabled());
    EXPECT_TRUE(boxes.Take().isEmpty());
}

TEST_F(IdealMagnet, SecondOrderOffEndsAfterTheFirstOrder)
{
    Get<QCheckBox>(*dialog, "cB_IM")->setChecked(false);
    const QString text = Calculate();
    EXPECT_FALSE(text.contains("* TRANSFORM 2 *"));
    EXPECT_TRUE(text.endsWith("\n" + Dashes + "\n"));
    // Each Calculate opens one more window.
    TListWinString *first = dialog->LastListing();
    Calculate();
    EXPECT_NE(dialog->LastListing(), first);
}

TEST_F(IdealMagnet, AQuadrupoleAfterABendHasNoCurvature)
{
    Edit("edit_IM_N")->setText("0.5");
    EXPECT_EQ(Text("label_n2"), "0.0555");
    Click(*dialog, "rB_IM_QUAD");
    // The first recalculation already takes n = 0: the quadrupole is the
    // limit h -> 0, not a magnet with the bend's curvature.
    EXPECT_EQ(dialog->Geometry().h, 1e-12);
    EXPECT_EQ(dialog->Geometry().n, 0);
    const QString text = Calculate();
    EXPECT_TRUE(text.contains("     n = -2.9976e+24\n  beta = 0.0000e+00\n")) << text.left(120).toStdString();
    EXPECT_EQ(Cell(text, 1, 1), "  -1.5987e-01");
}

TEST_F(IdealMagnet, QuitClosesAndHelpOpensTheManual)
{
    UrlRecorder recorder;
    Click(*dialog, "pbHelp");
    EXPECT_EQ(recorder.opened, QStringList{WebAddress("SiteBase") + "doc/trans/trans2.pdf#page=15"});
    Click(*dialog, "pbCancel");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(IdealMagnet, TheFormHoldsItsWidgets)
{
    static const FormEntry entries[] = {
        {"groupBox", "QGroupBox", "General settings"},
        {"label", "QLabel", "Central trajectory\nlength "},
        {"edit_IM_LEFF", "QLineEdit", nullptr},
        {"label_2", "QLabel", "m"},
        {"label_TRANS_N_REF", "QLabel", nullptr},
        {"label_4", "QLabel", "="},
        {"edit_IM_N", "QLineEdit", nullptr},
        {"label_TRANS_B_REF", "QLabel", nullptr},
        {"label_5", "QLabel", "="},
        {"edit_IM_BETA", "QLineEdit", nullptr},
        {"gB_IM_MODE", "QGroupBox", "mode"},
        {"rB_IM_DIPOLE", "QRadioButton", "Bending magnet"},
        {"rB_IM_QUAD", "QRadioButton", "Quadrupole"},
        {"rB_IM_SEXT", "QRadioButton", "Sextupole"},
        {"cB_IM", "QCheckBox", "   Calculate 2nd order matrix elements"},
        {"groupBox_3", "QGroupBox", "Bending magnet settings (no fringed fields)"},
        {"label_8", "QLabel", "Angle of\nthe bend"},
        {"edit_IM_ANGLE", "QLineEdit", nullptr},
        {"label_7", "QLabel", "degrees"},
        {"label_10", "QLabel", "Radius of the\ncurvature"},
        {"label_IM_RADIUS", "QLabel", nullptr},
        {"label_9", "QLabel", "m"},
        {"groupBox_4", "QGroupBox", "Quadrupole && Sextupole settings"},
        {"label_12", "QLabel", "Radius (half-aperture) ="},
        {"edit_IM_QUAD_A", "QLineEdit", nullptr},
        {"label_11", "QLabel", "cm"},
        {"label_14", "QLabel", "B (fieeld at pole tip) ="},
        {"edit_IM_QUAD_B", "QLineEdit", nullptr},
        {"label_13", "QLabel", "kG"},
        {"label_16", "QLabel", "Corresponding Bhro-value ="},
        {"edit_IM_QUAD_BRHO", "QLineEdit", nullptr},
        {"label_15", "QLabel", "Tm"},
        {"label_n1a", "QLabel", nullptr},
        {"label_n1c", "QLabel", "="},
        {"label_n1", "QLabel", nullptr},
        {"label_n1b", "QLabel", "m<sup>(-2)</sup>"},
        {"label_n2a", "QLabel", "<font size=4>k<sup>2</sup><sub >y</sub></font>"},
        {"label_n2c", "QLabel", "="},
        {"label_n2", "QLabel", nullptr},
        {"label_n2b", "QLabel", "m<sup>(-2)</sup>"},
        {"label_n3a", "QLabel", "<font size=4>h</font>"},
        {"label_n3c", "QLabel", "="},
        {"label_n3", "QLabel", nullptr},
        {"label_n3b", "QLabel", "m<sup>(-1)</sup>"},
        {"label_TRANS_D_REF", "QLabel", nullptr},
        {"pB_IM_CALC", "QPushButton", "Calculate Optical matrix"},
        {"pbHelp", "QPushButton", "  Help"},
        {"pbCancel", "QPushButton", " Quit"},
    };
    CheckFormEntries(*dialog, entries);
    EXPECT_EQ(dialog->windowTitle(), "Ideal magnet - TRANSPORT formalism");
    for (const char *picture : {"label_TRANS_N_REF", "label_TRANS_B_REF"})
        EXPECT_FALSE(Get<QLabel>(*dialog, picture)->pixmap(Qt::ReturnByValue).isNull()) << picture;
}

} // namespace
