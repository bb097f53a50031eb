// The proton and cluster radioactivity calculators: their forms, the values
// they show for 147Tm and 223Ra against hand calculations from AME2016
// (data/sources/mass16.txt) with the barrier 1.438 Z1 Z2 / (1.36 (A1^1/3 +
// A2^1/3) + 0.5) MeV of the program's nuclear data, and how their settings
// reach the program at once, stay on OK or come back on Cancel.
#include "support/box_answerer.h"
#include "support/form_entries.h"
#include "support/nucleus_cells.h"
#include "support/radioactivity_calculator_fixture.h"
#include "support/url_recorder.h"

#include "core/distributions/text_tokens.h"
#include "core/nucleardata/barrier_penetration.h"
#include "core/nucleardata/half_life_models.h"
#include "core/nucleardata/orbital_table.h"
#include "databases/tcluster_ra_dlg.h"
#include "databases/tproton_ra_dlg.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "widgets/image_viewer.h"

#include "databases/ui_tcluster_ra_dlg.h"
#include "databases/ui_tproton_ra_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// AME2016 mass excesses, MeV.
constexpr double MeTm147 = -35.974400, MeEr146 = -44.322012, MeHo145 = -49.120105, MeH1 = 7.28897061;
// Mass excesses can stand in for masses in the S and Q values below because the mass numbers
// balance on both sides of a decay and the A u terms cancel: 223 = 14 + 209 for 223Ra -> 14C +
// 209Pb.
constexpr double MeRa223 = 17.233309, MePb211 = -10.492948, MePb209 = -17.614646, MeC14 = 3.01989278;
constexpr double MeFe56 = -60.607082, MeCa44 = -41.468675, MeRa224 = 18.825917, MePb212 = -7.548850;

// Touching-spheres Coulomb barrier in MeV, symmetric in the two fragments. For a proton on 146Er:
// 1.438 * 1 * 68 = 97.78, the radii give 1.36 * (1 + 5.266) + 0.5 = 9.02 fm, so the barrier is
// about 10.84 MeV.
double Barrier(int Z1, int A1, int Z2, int A2)
{
    return 1.438 * Z1 * Z2 / (1.36 * (std::cbrt(double(A1)) + std::cbrt(double(A2))) + 0.5);
}

double Number(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return v;
}

// The form's named labels, buttons, group boxes and line edits.
QList<QWidget *> TextWidgets(QWidget &w)
{
    // The search is recursive, so widgets nested in group boxes are found as well. Unnamed
    // children and the "qt_" ones that Qt creates inside its own widgets are skipped, because the
    // object name is the key in Texts(). Combo boxes are left out too, so their items take no part
    // in the retranslation check.
    QList<QWidget *> widgets;
    for (QWidget *c : w.findChildren<QWidget *>())
        if (!c->objectName().isEmpty() && !c->objectName().startsWith("qt_") &&
            (qobject_cast<QLabel *>(c) || qobject_cast<QAbstractButton *>(c) ||
             qobject_cast<QGroupBox *>(c) || qobject_cast<QLineEdit *>(c)))
            widgets << c;
    return widgets;
}

// Takes a snapshot keyed by object name. The four classes do not derive from one another, so
// exactly one branch writes per widget. Two widgets sharing a name would collapse into one entry.
QMap<QString, QString> Texts(QWidget &w)
{
    QMap<QString, QString> texts;
    for (QWidget *c : TextWidgets(w)) {
        if (auto *l = qobject_cast<QLabel *>(c)) texts[c->objectName()] = l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(c)) texts[c->objectName()] = b->text();
        if (auto *g = qobject_cast<QGroupBox *>(c)) texts[c->objectName()] = g->title();
        if (auto *e = qobject_cast<QLineEdit *>(c)) texts[c->objectName()] = e->text();
    }
    return texts;
}

// Overwrites the same widgets that Texts() reads, so that a text retranslateUi leaves out shows up
// as "x" in the comparison. Setting a text on a label also drops its picture, so a check of a
// pixmap has to come before this call.
void Scribble(QWidget &w)
{
    for (QWidget *c : TextWidgets(w)) {
        if (auto *l = qobject_cast<QLabel *>(c)) l->setText("x");
        if (auto *b = qobject_cast<QAbstractButton *>(c)) b->setText("x");
        if (auto *g = qobject_cast<QGroupBox *>(c)) g->setTitle("x");
        if (auto *e = qobject_cast<QLineEdit *>(c)) e->setText("x");
    }
    w.setWindowTitle("x");
}

// The retranslation puts back every text and title that setupUi gave.
template <class Form> void ExpectRetranslationRestores(QDialog &d, Form &form, const char *title)
{
    // The snapshot has to be taken while the form still holds what setupUi gave it. Comparing
    // whole maps then catches any single text left at "x" and gtest prints both sides. The window
    // title is no child widget and so is not in the map, which is why it is passed in and checked
    // apart.
    const QMap<QString, QString> before = Texts(d);
    Scribble(d);
    form.retranslateUi(&d);
    EXPECT_EQ(Texts(d), before);
    EXPECT_EQ(d.windowTitle(), title);
}

// Two radio buttons of a form exclude each other.
void ExpectExclusive(QRadioButton *a, QRadioButton *b)
{
    // Clicking a, b and a again moves the choice in both directions, so the result does not depend
    // on which button the form checks at the start. Buttons with different parents and no common
    // button group would both stay checked here.
    a->click();
    b->click();
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(a->isChecked());
    a->click();
    EXPECT_FALSE(b->isChecked());
}

} // namespace

// ---- forms ----

TEST(ProtonClusterForms, ProtonFormHasItsObjectsOrderAndPlaceholders)
{
    // A plain QDialog carries the form, without the calculator class, so the texts checked are the
    // placeholders of the form and not computed values.
    QDialog d;
    Ui::TProtonRADlg form;
    form.setupUi(&d);
    EXPECT_EQ(d.objectName(), "TProtonRADlg");
    EXPECT_EQ(d.size(), QSize(585, 547));
    EXPECT_EQ(d.windowTitle(), "Proton Radioactivity");
    // A null third field stands for the container, the combo boxes and the line edit, whose
    // contents the table does not give. The line edit's text is checked separately further down.
    const FormEntry entries[] = {
        {"widget_cn", "QWidget", nullptr},
        {"gB_Prop", "QGroupBox", "Properties from Database / Mass formula"},
        {"label_CN_ISO_Result_Database", "QLabel", "stable"},
        {"label_42", "QLabel", "Masses from:"},
        {"label_SCN_ISO_Mass_Formula", "QLabel", "database"},
        {"groupBox1", "QGroupBox", "Separation energies"},
        {"label_37", "QLabel", "Value\n[MeV]"},
        {"label_1p", "QLabel", "S_1p"},
        {"label_2p", "QLabel", "S_2p"},
        {"label_1pCB", "QLabel", "S_1p + CB"},
        {"label_2pCB", "QLabel", "S_2p + CB"},
        {"label_R", "QLabel", "R ="},
        {"edit_PRA_RADIUS", "QLineEdit", nullptr},
        {"label_fm", "QLabel", "fm"},
        {"label_26", "QLabel", "Assume the next momentum for decays"},
        {"label_27", "QLabel", "1p-emission"},
        {"cmb_PRA1", "QComboBox", nullptr},
        {"label_28", "QLabel", "2p-emission"},
        {"cmb_PRA2", "QComboBox", nullptr},
        {"gB_result", "QGroupBox", "Result being used in the code"},
        {"label_35", "QLabel", "Use"},
        {"cmb_PRA_USE", "QComboBox", nullptr},
        {"label_36", "QLabel", "Final result for\np-emission"},
        {"label_PDA_Final_Result", "QLabel", "0.0"},
        {"label_t", "QLabel", "T<sub>1/2</sub> (sec)"},
        {"gB_PRA", "QGroupBox", "Code"},
        {"rB_PRA_TUNNEL", "QRadioButton", "0 - tunnel_f"},
        {"rB_PRA_Proton", "QRadioButton", "1 -  proton_f"},
        {"pbAbout", "QPushButton", "About"},
        {"gB_Wild", "QGroupBox", "Width and lifetime"},
        {"label_13", "QLabel", "L"},
        {"label_14", "QLabel", "0"},
        {"label_L1", "QLabel", "1"},
        {"label_16", "QLabel", "2"},
        {"label_17", "QLabel", "3"},
        {"label_18", "QLabel", "1p-emission"},
        {"label_19", "QLabel", "2p-emission"},
        {"label_20", "QLabel", "Width\n(MeV)"},
        {"label_23", "QLabel", "Width\n(MeV)"},
        {"label_21", "QLabel", "T<sub>1/2</sub><BR>(sec)"},
        {"label_22", "QLabel", "T<sub>1/2</sub><BR>(sec)"},
        {"pB_PRA_Show_Scheme", "QPushButton", "Shells in a \nharmonic\noscillator"},
        {"gB_PRA_2", "QGroupBox", "One-particle Proton levels (spherical case)"},
        {"label_33", "QLabel", "Configuration ="},
        {"label_PRA_Configuration", "QLabel", "0.0"},
        {"label_34", "QLabel", "L ="},
        {"label_PRA_L_Sphere", "QLabel", "0.0"},
        {"cbDefault", "QCheckBox", "Make default"},
        {"pbOk", "QPushButton", "  OK"},
        {"pbCancel", "QPushButton", "  Cancel"},
        {"pbHelp", "QPushButton", "  Help"},
    };
    CheckFormEntries(d, entries);
    // The twenty value labels the dialog finds by name.
    for (const char *prefix : {"label_PRA_S", "label_PRA_T1", "label_PRA_T2", "label_PRA_W1", "label_PRA_W2"})
        for (int i = 0; i < 4; ++i) {
            // The last digit is a separate index: "label_PRA_T1" + "0" gives label_PRA_T10, which
            // is the 1p half-life at l = 0 and not a tenth label. Five prefixes times four digits
            // make the twenty.
            const QString name = QString(prefix) + QString::number(i);
            // Exactly one match is required because findChild would quietly return one of several
            // labels with the same name. The ASSERT also protects the dereference in the next
            // check from a missing label.
            ASSERT_EQ(d.findChildren<QLabel *>(name).size(), 1) << name.toStdString();
            EXPECT_EQ(d.findChild<QLabel *>(name)->text(), "0.0") << name.toStdString();
        }
    EXPECT_EQ(form.edit_PRA_RADIUS->text(), "1.17");
    EXPECT_EQ(form.cmb_PRA1->count(), 0);
    EXPECT_EQ(form.pB_PRA_Show_Scheme->styleSheet(), "background-color: rgb(188, 219, 255);");
    EXPECT_EQ(form.rB_PRA_TUNNEL->layoutDirection(), Qt::RightToLeft);
    CheckButtonIcons(d, {{"pbOk", ":/sign_ok.png"}, {"pbCancel", ":/cancel.png"}, {"pbHelp", ":/help1.png"}});
    // Help comes before Cancel in this tab order, while the cluster form has Cancel before Help.
    const char *const order[] = {"edit_PRA_RADIUS", "cmb_PRA1",      "cmb_PRA2", "cmb_PRA_USE",
                                 "rB_PRA_TUNNEL",   "rB_PRA_Proton", "pbAbout",  "pB_PRA_Show_Scheme",
                                 "cbDefault",       "pbOk",          "pbHelp",   "pbCancel"};
    CheckTabOrder(d, order);
    ExpectExclusive(form.rB_PRA_TUNNEL, form.rB_PRA_Proton);
    ExpectRetranslationRestores(d, form, "Proton Radioactivity");
    // The cell was overwritten with "x" a moment ago, so 1.17 here is put back by retranslateUi
    // and not left over from setupUi.
    EXPECT_EQ(form.edit_PRA_RADIUS->text(), "1.17");
}

TEST(ProtonClusterForms, ClusterFormHasItsObjectsOrderAndPlaceholders)
{
    // Checked on a bare QDialog like the proton form, so the texts are placeholders here as well.
    QDialog d;
    Ui::TClusterRADlg form;
    form.setupUi(&d);
    EXPECT_EQ(d.objectName(), "TClusterRADlg");
    EXPECT_EQ(d.size(), QSize(632, 436));
    EXPECT_EQ(d.windowTitle(), "Cluster RadioActivity");
    // Some names are shared with the proton form but carry other quantities: label_PRA_S1P stands
    // beside Q of the cluster, label_PRA_S2P beside Q - CB, and label_PRA_T10 holds the logarithm
    // of the half-life in place of the half-life itself.
    const FormEntry entries[] = {
        {"widget_cn", "QWidget", nullptr},
        {"gB_Prop", "QGroupBox", ""},
        {"label_43", "QLabel", "Masses from:"},
        {"label_SCN_ISO_Mass_Formula", "QLabel", "database"},
        {"gB_Code", "QGroupBox", "Code"},
        {"rB_PRA_TUNNEL", "QRadioButton", "0 - \"tunnel\""},
        {"rB_PRA_PROTON", "QRadioButton", "1 - \"proton\""},
        {"pbAbout", "QPushButton", "About"},
        {"gB_cluster", "QGroupBox", "Cluster (Lighter product)"},
        {"label_CLUSTER_STATIC", "QLabel", "12C"},
        {"pB_CLUSTER_CHOOSE", "QPushButton", "Choose"},
        {"gB_residue", "QGroupBox", "Residue (Heavier product)"},
        {"label_CLUSTER_STATIC_HEAVIER", "QLabel", "200Pb"},
        {"gB_separ", "QGroupBox", "Separation energies et al."},
        {"label_11", "QLabel", "Excitation\nenergy"},
        {"edit_PRA_EXCITATION", "QLineEdit", nullptr},
        {"label_37", "QLabel", "MeV"},
        {"label_12", "QLabel", "Q<sub>cluster </sub>"},
        {"label_PRA_S1P", "QLabel", "0.0"},
        {"label_38", "QLabel", "MeV"},
        {"label_13", "QLabel", "Q<sub>cluster </sub>- CB"},
        {"label_PRA_S2P", "QLabel", "0.0"},
        {"label_39", "QLabel", "MeV"},
        {"label_14", "QLabel", "R"},
        {"edit_PRA_RADIUS", "QLineEdit", nullptr},
        {"label_15", "QLabel", "fm"},
        {"gB_LifeTime", "QGroupBox", "Lifetime"},
        {"label", "QLabel", " cluster emission\n@ L=0"},
        {"label_6", "QLabel", "Lg[ T<sub>1/2</sub> (sec)]"},
        {"label_PRA_T10", "QLabel", "0.0"},
        {"label_Ref_Cluster", "QLabel", ""},
        {"cbDefault", "QCheckBox", "Make default"},
        {"pbOk", "QPushButton", "  OK"},
        {"pbCancel", "QPushButton", "  Cancel"},
        {"pbHelp", "QPushButton", "  Help"},
    };
    CheckFormEntries(d, entries);
    EXPECT_EQ(form.edit_PRA_EXCITATION->text(), "0");
    // This 1.17 is the text of the form alone. The calculator tests below find 1.02 fm in force
    // once the dialog has opened on its settings.
    EXPECT_EQ(form.edit_PRA_RADIUS->text(), "1.17");
    // The reference table, drawn at 307 x 356, scaled into the label.
    EXPECT_EQ(form.label_Ref_Cluster->pixmap(Qt::ReturnByValue).size(), QSize(307, 356));
    EXPECT_TRUE(form.label_Ref_Cluster->hasScaledContents());
    CheckButtonIcons(d, {{"pbOk", ":/sign_ok.png"}, {"pbCancel", ":/cancel.png"}, {"pbHelp", ":/help1.png"}});
    const char *const order[] = {"pB_CLUSTER_CHOOSE", "edit_PRA_EXCITATION",
                                 "edit_PRA_RADIUS",   "rB_PRA_TUNNEL",
                                 "rB_PRA_PROTON",     "pbAbout",
                                 "cbDefault",         "pbOk",
                                 "pbCancel",          "pbHelp"};
    CheckTabOrder(d, order);
    ExpectExclusive(form.rB_PRA_TUNNEL, form.rB_PRA_PROTON);
    // The picture is checked after a retranslation of the untouched form. It has to come first,
    // because ExpectRetranslationRestores writes "x" into every label, which removes the pixmap,
    // and retranslateUi puts back texts.
    form.retranslateUi(&d);
    EXPECT_FALSE(form.label_Ref_Cluster->pixmap(Qt::ReturnByValue).isNull()); // the picture stays
    ExpectRetranslationRestores(d, form, "Cluster RadioActivity");
    EXPECT_EQ(form.edit_PRA_RADIUS->text(), "1.17");
}

// ---- proton radioactivity ----

namespace {
// Fixture whose dialogs open on 147Tm. The tests read the global options directly, since the
// dialog writes each control's value there at once, and look up the value labels by object name.
class ProtonCalculator : public RadioactivityCalculatorTest
{
protected:
    void SetUp() override
    {
        // The current fragment has to be set before Open(), because the dialog takes its nucleus
        // from it. Z = 69 and N = 78 give A = 147.
        RadioactivityCalculatorTest::SetUp();
        fragment.Set(69, 78, 69); // 147Tm
    }
    // The test owns the dialog, which therefore outlives OK or Cancel, and result() can still be
    // read after the click. The windows in MenuWindowsAreTopLevelAndFreedWhenClosed are built
    // without the second argument and free themselves instead.
    std::unique_ptr<TProtonRADlg> Open() { return std::make_unique<TProtonRADlg>(nullptr, 10); }
    // Yields null for a name the dialog does not have, and the callers dereference the result
    // unchecked, so a renamed label crashes the test instead of failing it.
    static QLabel *Label(TProtonRADlg *d, const QString &name) { return d->findChild<QLabel *>(name); }
    // The sixteen width and half-life labels of 1p (emission 1) or 2p (2).
    static std::vector<QLabel *> WidthLabels(TProtonRADlg *d, int emission)
    {
        // For one emission the list holds W and T for l = 0 to 3, eight labels in pairs. Kind "W",
        // emission 1 and l = 0 give label_PRA_W10.
        std::vector<QLabel *> labels;
        for (int l = 0; l < 4; ++l)
            for (const char *kind : {"W", "T"})
                labels.push_back(Label(d, QString("label_PRA_%1%2%3").arg(kind).arg(emission).arg(l)));
        return labels;
    }
};
} // namespace

// The sign of S and of S + CB decides what is shown for an emission: S above 0 gives the bound
// verdict, S below 0 with S + CB above 0 gives widths and half-lives, and S + CB below 0 gives the
// unbound verdict. Here 1p falls into the second case and 2p into the first.
TEST_F(ProtonCalculator, Thulium147SeparationEnergiesVerdictsAndWidths)
{
    auto d = Open();
    EXPECT_EQ(d->windowTitle(), "Proton Radioactivity");
    EXPECT_EQ(d->WorkingNucleus().A, 147);
    // S(p) = M(146Er) + M(1H) - M(147Tm); the proton barrier on 146Er.
    const double Sp = MeEr146 + MeH1 - MeTm147;
    // -44.322 + 7.289 + 35.974 = -1.059 MeV. The literal pins the number itself, while the next
    // check runs the hand calculation through the program's own formatter, so the two would
    // disagree if either the masses or the formatting changed.
    EXPECT_EQ(Text(d.get(), "label_PRA_S0"), "-1.059");
    EXPECT_EQ(Text(d.get(), "label_PRA_S0"), numberZero(Sp, 'f', 3));
    // About -1.059 + 10.839 = 9.78 MeV. It is positive, so the proton sits below the top of the
    // barrier and has to tunnel.
    EXPECT_EQ(Text(d.get(), "label_PRA_S2"), numberZero(Sp + Barrier(1, 1, 68, 146), 'f', 3));
    // S(2p) = M(145Ho) + 2 M(1H) - M(147Tm) = 1.432 MeV: 2p-bound.
    EXPECT_EQ(Text(d.get(), "label_PRA_S1"), numberZero(MeHo145 + 2 * MeH1 - MeTm147, 'f', 3));
    EXPECT_EQ(Text(d.get(), "label_PRA_S1"), "1.432");
    EXPECT_FALSE(Text(d.get(), "label_SCN_ISO_Mass_Formula").isEmpty());
    // "stable" is the form's placeholder, so any other text shows that the dialog has filled the
    // label in.
    EXPECT_NE(Text(d.get(), "label_CN_ISO_Result_Database"), "stable");

    // 1p through the barrier: its eight labels shown, no 1p verdict; 2p bound.
    for (QLabel *l : WidthLabels(d.get(), 1)) EXPECT_FALSE(l->isHidden()) << l->objectName().toStdString();
    // The dialog is not shown in this test, and isVisible() would be false for every child.
    // isHidden() reports whether the label itself was hidden, whatever the state of its window.
    for (QLabel *l : WidthLabels(d.get(), 2)) EXPECT_TRUE(l->isHidden()) << l->objectName().toStdString();
    // The verdict labels are indexed from 0: index 0 is 1p and index 1 is 2p, whereas WidthLabels
    // counts the emissions as 1 and 2.
    EXPECT_TRUE(d->BoundLabel(0)->isHidden());
    EXPECT_TRUE(d->UnboundLabel(0)->isHidden());
    EXPECT_FALSE(d->BoundLabel(1)->isHidden());
    // Starts far above any width, so that the comparison at l = 0 passes and the loop needs no
    // special first step.
    double previous = 1e300;
    for (int l = 0; l < 4; ++l) {
        const double width = Number(Text(d.get(), QString("label_PRA_W1%1").arg(l)));
        const double T = Number(Text(d.get(), QString("label_PRA_T1%1").arg(l)));
        // T1/2 = hbar ln 2 / width = 4.575e-22 MeV s / width, both shown to two digits.
        EXPECT_NEAR(T * width / 4.575e-22, 1, 0.06) << l;
        // The centrifugal barrier grows with l: the width falls.
        EXPECT_LT(width, previous) << l;
        previous = width;
    }

    // The last proton: the ground state's 11/2- (NUBASE2016) puts it in
    // 1h11/2, l = 5, where the filling order alone would open 3s1/2 with the
    // 69th proton. 146Tm (odd-odd) keeps the filling order's sub-level.
    EXPECT_EQ(Text(d.get(), "label_PRA_Configuration"), "1 h 11/2  (g.s. 11/2-)");
    EXPECT_EQ(Text(d.get(), "label_PRA_L_Sphere"), "5");
    nucleus_cells::Type(d.get(), 69, 146);
    // Stops the test if the cells did not bring up 146Tm, since the checks that follow would then
    // compare against the wrong nucleus.
    ASSERT_EQ(d->WorkingNucleus().A, 146);
    // The table is a global shared with the program. It is created here just when none exists yet,
    // and it is left in place afterwards.
    if (!ShellOrbitals) ShellOrbitals = new OrbitalTable();
    const ShellSubLevel *level = ShellOrbitals->LevelOfNucleon(69);
    EXPECT_EQ(Text(d.get(), "label_PRA_Configuration"), QString::fromLatin1(level->name));
    // The check before takes its expected text from the orbital table. This literal pins the table
    // too: the 69th proton has to open 3s1/2, which is l = 0.
    EXPECT_TRUE(Text(d.get(), "label_PRA_Configuration").startsWith("3 s 1/2"));
    EXPECT_EQ(Text(d.get(), "label_PRA_L_Sphere"), "0");
}

TEST_F(ProtonCalculator, FinalResultFollowsTheOrbitalMomentumChoice)
{
    auto d = Open();
    // "L = 5": index 6, the width of l = 5.
    d->Form()->cmb_PRA1->setCurrentText("L = 5");
    // Entry 0 of the list is the calculated case, so the setting is l + 1: "L = 0" is stored as 1
    // and "L = 5" as 6.
    EXPECT_EQ(options.L_1p, 6);
    const QString l5 = Text(d.get(), "label_PDA_Final_Result");
    // ProtonHalfLife() takes no argument for the momentum, yet follows the choice just made
    // through the global options. The expected value therefore has to be computed after the combo
    // box has changed.
    EXPECT_EQ(l5, numberZero(Celement(69, 78).ProtonHalfLife(), 'e', 1));
    EXPECT_FALSE(d->Form()->label_t->isHidden());
    // NUBASE2016: 580 ms with 15 % proton branch, from h11/2: within a
    // factor 3.
    EXPECT_LT(std::fabs(std::log10(Number(l5) / (0.580 / 0.15))), std::log10(3.0));
    // The calculated case takes l of the last proton: h11/2 from the ground
    // state's 11/2-, the same as "L = 5"; "L = 0" gives the 3s1/2 value.
    d->Form()->cmb_PRA1->setCurrentIndex(0);
    EXPECT_EQ(options.L_1p, 0);
    const QString calculated = Text(d.get(), "label_PDA_Final_Result");
    EXPECT_EQ(calculated, l5);
    d->Form()->cmb_PRA1->setCurrentText("L = 0");
    EXPECT_EQ(options.L_1p, 1);
    const QString s = Text(d.get(), "label_PDA_Final_Result");
    // The same call as for "L = 5", now made with options.L_1p at 1. The inequality that follows
    // confirms that the setting really reaches the calculation.
    EXPECT_EQ(s, numberZero(Celement(69, 78).ProtonHalfLife(), 'e', 1));
    EXPECT_NE(s, l5);
    // The table shows the penetration code's width of l = 0, whose
    // Wigner-limit reduced width bounds the width from above: the result,
    // from the 3s1/2 orbital's own width and vacancy, is longer.
    EXPECT_GT(Number(s), Number(Text(d.get(), "label_PRA_T10")));
}

TEST_F(ProtonCalculator, OnlyTwoProtonCaseIgnoresTheOneProtonDecay)
{
    auto d = Open();
    d->Form()->cmb_PRA_USE->setCurrentText("only 2p case");
    EXPECT_EQ(options.ProtonDecayUse, 2);
    // 147Tm is 2p-bound: nothing left to decay by.
    EXPECT_EQ(Text(d.get(), "label_PDA_Final_Result"), "xp-bound");
    EXPECT_TRUE(d->Form()->label_t->isHidden());
    // The choice of case acts on the final result alone. The table of 1p widths and half-lives
    // stays on show, although 1p no longer counts.
    for (QLabel *l : WidthLabels(d.get(), 1)) EXPECT_FALSE(l->isHidden()) << l->objectName().toStdString();
}

TEST_F(ProtonCalculator, BoundAndUnboundNuclei)
{
    auto d = Open();
    // 56Fe: both separation energies positive.
    nucleus_cells::Type(d.get(), 26, 56);
    ASSERT_EQ(d->WorkingNucleus().A, 56);
    // The verdict labels run over 0 and 1, the width labels further down over 1 and 2, for the
    // same pair of emissions.
    for (int e = 0; e < 2; ++e) {
        EXPECT_FALSE(d->BoundLabel(e)->isHidden()) << e;
        EXPECT_TRUE(d->UnboundLabel(e)->isHidden()) << e;
    }
    for (int e = 1; e <= 2; ++e)
        for (QLabel *l : WidthLabels(d.get(), e)) EXPECT_TRUE(l->isHidden()) << l->objectName().toStdString();
    EXPECT_EQ(Text(d.get(), "label_PDA_Final_Result"), "xp-bound");
    EXPECT_TRUE(d->Form()->label_t->isHidden());
    // Hydrogen and helium have no proton decay to compute.
    for (auto [Z, A] : {std::pair{1, 2}, std::pair{2, 4}}) {
        nucleus_cells::Type(d.get(), Z, A);
        ASSERT_EQ(d->WorkingNucleus().Z, Z);
        // The same text serves two situations: nuclei with Z of 1 or 2, for which no proton
        // half-life is computed, and a proton above its barrier as in the next test.
        EXPECT_EQ(Text(d.get(), "label_PDA_Final_Result"), "xp-unbound") << Z;
        EXPECT_TRUE(d->Form()->label_t->isHidden());
    }
}

TEST_F(ProtonCalculator, UnboundAboveTheBarrierFromATestMassTable)
{
    // 147Tm made 20 MeV proton-unbound: S(p) + B(p) = -20 + 10.8 < 0.
    masses->effectiveTable.SetValue(147, 69, MeEr146 + MeH1 + 20, 0);
    // The changed mass has to be in the table before the dialog opens, since opening already
    // computes the values. SetValue takes A before Z, the reverse of nucleus_cells::Type. With
    // M(147Tm) = M(146Er) + M(1H) + 20, S(p) comes out at exactly -20 MeV.
    auto d = Open();
    // The shown text carries no trailing zeros, so the expected string is "-20" and not "-20.000".
    EXPECT_EQ(Text(d.get(), "label_PRA_S0"), "-20");
    EXPECT_FALSE(d->UnboundLabel(0)->isHidden());
    EXPECT_TRUE(d->BoundLabel(0)->isHidden());
    for (QLabel *l : WidthLabels(d.get(), 1)) EXPECT_TRUE(l->isHidden());
    EXPECT_EQ(Text(d.get(), "label_PDA_Final_Result"), "xp-unbound");
}

TEST_F(ProtonCalculator, EachControlChangesItsSettingAtOnceAndRecomputes)
{
    // One row per control: act works the control, setting tells whether the global option took the
    // new value. The lambdas of setting read options when called, so they have to be called after
    // act.
    struct Case
    {
        const char *what;
        std::function<void(TProtonRADlg *)> act;
        std::function<bool()> setting;
        bool changesTheResult; // 147Tm is 2p-bound: its 2p L changes no number shown
    };
    // Each row moves its setting away from the value the dialog opens with (radius 1.17, 1p L 0,
    // 2p L 1, case 0, code 1). A row that chose the opening value would pass without proving
    // anything.
    const Case cases[] = {
        {"radius", [](TProtonRADlg *d) { d->Form()->edit_PRA_RADIUS->setText("1.3"); },
         [&] { return options.ProtonDecayRadius == 1.3; }, true},
        {"1p L", [](TProtonRADlg *d) { d->Form()->cmb_PRA1->setCurrentIndex(4); },
         [&] { return options.L_1p == 4; }, true},
        {"2p L", [](TProtonRADlg *d) { d->Form()->cmb_PRA2->setCurrentIndex(3); },
         [&] { return options.L_2p == 3; }, false},
        {"case", [](TProtonRADlg *d) { d->Form()->cmb_PRA_USE->setCurrentIndex(2); },
         [&] { return options.ProtonDecayUse == 2; }, true},
        {"code 0", [](TProtonRADlg *d) { d->Form()->rB_PRA_TUNNEL->click(); },
         [&] { return options.ProtonDecayCode == 0; }, true},
    };
    for (const Case &c : cases) {
        auto d = Open();
        // Two texts are joined because a control may reach just one of them: the 1p momentum
        // changes the final result but not the l = 0 width in the table, and a change in either is
        // enough here.
        const QString before = Text(d.get(), "label_PDA_Final_Result") + Text(d.get(), "label_PRA_W10");
        // A planted marker that a recomputation overwrites. It exposes the recomputation even for
        // the 2p momentum, where the numbers come out the same as before.
        d->Form()->label_CN_ISO_Result_Database->setText("x");
        c.act(d.get());
        EXPECT_TRUE(c.setting()) << c.what;
        EXPECT_NE(Text(d.get(), "label_CN_ISO_Result_Database"), "x") << c.what; // recomputed
        if (c.changesTheResult) {
            EXPECT_NE(Text(d.get(), "label_PDA_Final_Result") + Text(d.get(), "label_PRA_W10"), before)
                << c.what;
        }
        // Cancel puts the settings back, so the next row starts again from the opening values.
        d->Form()->pbCancel->click();
    }
    // The other code back again, and a cell being typed keeps the radius.
    auto d = Open();
    d->Form()->rB_PRA_TUNNEL->click();
    d->Form()->rB_PRA_Proton->click();
    EXPECT_EQ(options.ProtonDecayCode, 1);
    d->Form()->edit_PRA_RADIUS->setText("");
    // An empty cell is a normal state while the user is typing, so the last usable radius stays in
    // force and the setting does not drop to 0.
    EXPECT_EQ(options.ProtonDecayRadius, 1.17);
    // The cell takes radii up to 1000 fm and the widths follow; a larger one
    // keeps the radius in use.
    d->Form()->edit_PRA_RADIUS->setText("1000");
    EXPECT_EQ(options.ProtonDecayRadius, 1000);
    // trimmed() makes a text of blanks fail like an empty one, so a width has to be shown even at
    // the largest radius allowed.
    EXPECT_NE(Text(d.get(), "label_PRA_W10").trimmed(), "");
    d->Form()->edit_PRA_RADIUS->setText("1000.5");
    // 1000 itself is still accepted and 1000.5 is not, so the upper limit is inclusive. The radius
    // kept is the last accepted one, not the one the dialog opened with.
    EXPECT_EQ(options.ProtonDecayRadius, 1000);
}

// A radius cell that holds no radius the barrier codes can compute with
// (empty, 0 fm, beyond 1000 fm, no number at all) must neither reach them as
// 0 fm nor pass unnoticed: the radius in force stays and OK names the cell.
TEST_F(ProtonCalculator, RadiusCellHoldingNoRadiusKeepsTheRadiusAndOkNamesIt)
{
    // Each text fails in its own way: no text, the excluded lower limit, just above the upper
    // limit, not a number, and a negative number.
    for (const char *text : {"", "0", "1000.5", "abc", "-1"}) {
        auto d = Open();
        // 1.3 differs from the opening 1.17, so the checks can tell keeping the last valid radius
        // from going back to the one at opening.
        d->Form()->edit_PRA_RADIUS->setText("1.3");
        const QString widths = Text(d.get(), "label_PRA_W10");
        d->Form()->edit_PRA_RADIUS->setText(text);
        EXPECT_EQ(options.ProtonDecayRadius, 1.3) << text;
        EXPECT_EQ(Text(d.get(), "label_PRA_W10"), widths) << text;
        // Has to exist before the click, because the message box raised by OK is answered and
        // recorded by it while the click is still running.
        BoxAnswerer boxes;
        d->Form()->pbOk->click();
        // The ASSERT guards the access to boxes[0] below. A recorded box reads as its title and
        // its message joined by "|", with the rejected cell text quoted as it was typed.
        ASSERT_EQ(boxes.boxes.size(), 1) << text;
        EXPECT_EQ(boxes.boxes[0], QString("Proton Radioactivity|R (fm) = \"%1\" is not a finite number above 0 "
                                          "and at most 1000: the value in force, 1.3, is kept.")
                                      .arg(text));
        // The message informs but does not hold the dialog open: OK still accepts, with the radius
        // in force as the setting.
        EXPECT_EQ(d->QDialog::result(), QDialog::Accepted) << text;
        EXPECT_EQ(options.ProtonDecayRadius, 1.3) << text;
    }
    // The counterpart: a valid radius goes through OK without any box and stays as the setting.
    auto d = Open();
    d->Form()->edit_PRA_RADIUS->setText("1.25");
    BoxAnswerer boxes;
    d->Form()->pbOk->click();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_EQ(options.ProtonDecayRadius, 1.25);
}

TEST_F(ProtonCalculator, CancelEscAndCloseRestoreTheFiveSettingsKeypadEnterDoesNothing)
{
    // Each way of leaving gets a fresh dialog. The values it has to restore are those the previous
    // round put back, so a failure in one round can carry over into the next.
    for (const char *how : {"Cancel", "Esc", "close"}) {
        auto d = Open();
        d->Form()->edit_PRA_RADIUS->setText("1.25");
        d->Form()->cmb_PRA1->setCurrentIndex(3);
        d->Form()->cmb_PRA2->setCurrentIndex(5);
        d->Form()->cmb_PRA_USE->setCurrentIndex(1);
        d->Form()->rB_PRA_TUNNEL->click();
        QSignalSpy finished(d.get(), &QDialog::finished);
        // In a QDialog, Enter normally presses the default button. Here it must neither finish the
        // dialog nor undo a value already applied, which the two checks after it cover.
        QTest::keyClick(d.get(), Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(finished.count(), 0);
        EXPECT_EQ(options.ProtonDecayRadius, 1.25);
        CloseBy(how, d.get(), d->Form()->pbCancel);
        // The five expected values are the settings as they stood at opening. All five were
        // changed above, so one missing from the restored set would show.
        EXPECT_EQ(options.ProtonDecayRadius, 1.17) << how;
        EXPECT_EQ(options.L_1p, 0) << how;
        EXPECT_EQ(options.L_2p, 1) << how;
        EXPECT_EQ(options.ProtonDecayUse, 0) << how;
        EXPECT_EQ(options.ProtonDecayCode, 1) << how;
        EXPECT_EQ(d->QDialog::result(), QDialog::Rejected) << how;
    }
}

TEST_F(ProtonCalculator, OkKeepsTheSettingsAndMakeDefaultWritesThem)
{
    {
        // The inner scope destroys the first dialog before its setting is read, so the value has
        // to live on in the options and not in the window.
        auto d = Open();
        d->Form()->cmb_PRA2->setCurrentIndex(2);
        d->Form()->pbOk->click();
        EXPECT_EQ(d->QDialog::result(), QDialog::Accepted);
    }
    EXPECT_EQ(options.L_2p, 2);
    // OK without "Make default" changes the running program alone and leaves no ini file behind.
    EXPECT_FALSE(QFile::exists(IniFilePath));
    auto d = Open();
    d->Form()->edit_PRA_RADIUS->setText("1.2");
    d->Form()->cmb_PRA1->setCurrentIndex(6);
    d->Form()->cmb_PRA_USE->setCurrentIndex(1);
    d->Form()->rB_PRA_TUNNEL->click();
    d->Form()->cbDefault->setChecked(true);
    d->Form()->pbOk->click();
    // Read through a fresh QSettings object after OK, so the values come from what the dialog
    // stored in the ini file.
    QSettings ini(IniFilePath, QSettings::IniFormat);
    EXPECT_EQ(ini.value("ProtonDecay/Code").toInt(), 0);
    EXPECT_EQ(ini.value("ProtonDecay/Use").toInt(), 1);
    EXPECT_EQ(ini.value("ProtonDecay/L_1p").toInt(), 6);
    // The second dialog did not touch the 2p momentum. The 2 comes from the OK of the first one,
    // which shows that the settings in force are written and not just those changed in this
    // dialog.
    EXPECT_EQ(ini.value("ProtonDecay/L_2p").toInt(), 2);
    EXPECT_DOUBLE_EQ(ini.value("ProtonDecay/Radius").toDouble(), 1.2);
}

TEST_F(ProtonCalculator, ShellsPictureOutlivesTheDialogAboutIsModalHelpOpensTheDocument)
{
    auto d = Open();
    d->Form()->pB_PRA_Show_Scheme->click();
    // A QPointer turns null when its object is deleted, so it can tell after the dialog is gone
    // whether the viewer went with it.
    QPointer<ImageViewer> viewer = d->LastScheme();
    ASSERT_FALSE(viewer.isNull());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->Picture(), QImage(":/levels/levels.png"));
    // Two null images compare equal, so the comparison above would also pass if the resource could
    // not be loaded. This check rules that out.
    EXPECT_FALSE(viewer->Picture().isNull());
    d.reset();
    // Objects released with deleteLater() are freed when the event loop handles the request.
    // Sending those events by hand brings out a viewer that was merely scheduled for deletion with
    // the dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(viewer.isNull());
    EXPECT_TRUE(viewer->isVisible());
    viewer->close();

    d = Open();
    QString title, text;
    // The click on About does not return until the modal window closes, so the first function
    // works on the window while the second one is still waiting. Title and text are copied out
    // because the window may be gone afterwards.
    AnswerModal(
        [&](QWidget *about) {
            title = about->windowTitle();
            text = about->findChild<QLabel *>("label")->text();
            about->findChild<QPushButton *>("pbOk")->click();
        },
        [&] { d->Form()->pbAbout->click(); });
    EXPECT_EQ(title, "About Codes");
    EXPECT_TRUE(text.contains("Comput. Phys. Commun. 27 (1982) 147"));
    EXPECT_TRUE(text.contains("\"tunnel.f\""));
    EXPECT_TRUE(text.contains("\"proton.f\""));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The recorder is in place before the click so that it catches the address the Help button
    // opens. Just the end of the address is compared, which leaves the place it is served from
    // open.
    UrlRecorder urls;
    d->Form()->pbHelp->click();
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].endsWith("8_3/Halflives_v8_3_140.pdf"));
}

// ---- cluster radioactivity ----

namespace {
// Fixture for the cluster calculator, opening on 223Ra (Z = 88, N = 135). Expected half-lives come
// from the program's own penetration code, so the tests check that the dialog passes the right
// nuclei, Q and settings to it, not the physics of the code.
class ClusterCalculator : public RadioactivityCalculatorTest
{
protected:
    void SetUp() override
    {
        RadioactivityCalculatorTest::SetUp();
        fragment.Set(88, 135, 88); // 223Ra
    }
    std::unique_ptr<TClusterRADlg> Open() { return std::make_unique<TClusterRADlg>(nullptr, 10); }
    // lg T1/2 = lg(4.575e-22 / width) of l = 0 at the cluster settings.
    double Log10HalfLife(int Ad, int Zd, int Ac, int Zc, double Q)
    {
        // The call leaves its result in the global PartialWidthTable, with l as the index, and the
        // next call replaces it. The radius is read from the options at the time of the call, so
        // expected values must be computed after the dialog has applied a change. A width of 1e-40
        // MeV gives lg T = 18.66.
        ClusterEmissionWidths(Ad, Zd, Ac, Zc, 0, options.ClusterEmissionRadius, Q);
        return std::log10(4.575e-22 / PartialWidthTable[0]);
    }
};
} // namespace

TEST_F(ClusterCalculator, Radium223EmitsCarbon12)
{
    auto d = Open();
    EXPECT_EQ(d->windowTitle(), "Cluster RadioActivity");
    // 12C is the cluster in the settings when the dialog opens. It leaves Z = 88 - 6 = 82 and A =
    // 223 - 12 = 211 for the residue, 211Pb.
    EXPECT_EQ(d->Cluster().Z, 6);
    EXPECT_EQ(d->Cluster().A, 12);
    EXPECT_EQ(Text(d.get(), "label_CLUSTER_STATIC_HEAVIER"),
              QString::fromLatin1(Celement(82, 129).GetName(10)));
    EXPECT_TRUE(Text(d.get(), "label_CLUSTER_STATIC_HEAVIER").contains("211"));
    // Q = M(223Ra) - M(12C) - M(211Pb), 12C being 0 by definition.
    const double Q = MeRa223 - MePb211;
    // About 60.42 MeV, so Q - CB is about -32.69 MeV. Being negative there means tunnelling, not a
    // bound nucleus: the "bound" verdict for 56Fe further down goes with a negative Q.
    const double CB = Barrier(6, 12, 82, 211);
    EXPECT_EQ(Text(d.get(), "label_PRA_S1P"), "27.73");
    EXPECT_EQ(Text(d.get(), "label_PRA_S2P"), numberZero(Q - CB, 'f', 2));
    const double lg = Log10HalfLife(211, 82, 12, 6, Q);
    EXPECT_EQ(Text(d.get(), "label_PRA_T10"), numberZero(lg, 'f', 2));
    // The background colour belongs to the verdict: this one goes with a computed half-life, red
    // with "unbound" and green with "bound".
    EXPECT_EQ(d->Form()->label_PRA_T10->styleSheet(), "background-color: rgb(234, 254, 255)");
    EXPECT_FALSE(Text(d.get(), "label_SCN_ISO_Mass_Formula").isEmpty());

    // A larger radius: a thinner barrier, a shorter half-life; the setting follows at once.
    d->Form()->edit_PRA_RADIUS->setText("1.1");
    EXPECT_EQ(options.ClusterEmissionRadius, 1.1);
    EXPECT_LT(Number(Text(d.get(), "label_PRA_T10")), lg);
    // lg above was computed at the opening radius of 1.02. The helper is called again here and now
    // picks up 1.1 from the options.
    EXPECT_EQ(Text(d.get(), "label_PRA_T10"), numberZero(Log10HalfLife(211, 82, 12, 6, Q), 'f', 2));

    // The two codes give their own widths.
    for (auto [radio, code] :
         {std::pair{d->Form()->rB_PRA_TUNNEL, 0}, std::pair{d->Form()->rB_PRA_PROTON, 1}}) {
        // Code 1 is in force at opening, so starting with the button for code 0 makes both clicks
        // a real change.
        radio->click();
        EXPECT_EQ(options.ClusterEmissionCode, code);
        EXPECT_EQ(Text(d.get(), "label_PRA_T10"), numberZero(Log10HalfLife(211, 82, 12, 6, Q), 'f', 2))
            << code;
    }
    // An excitation of the parent adds to Q.
    d->Form()->edit_PRA_EXCITATION->setText("1.5");
    // 27.726 + 1.5 = 29.226, shown as 29.23.
    EXPECT_EQ(Text(d.get(), "label_PRA_S1P"), numberZero(Q + 1.5, 'f', 2));

    // The radius cell takes up to 100 fm; a larger one keeps the radius in use.
    d->Form()->edit_PRA_RADIUS->setText("100");
    EXPECT_EQ(options.ClusterEmissionRadius, 100);
    // The excitation typed before is still in its cell, so the expected Q keeps the 1.5 MeV.
    EXPECT_EQ(Text(d.get(), "label_PRA_T10"), numberZero(Log10HalfLife(211, 82, 12, 6, Q + 1.5), 'f', 2));
    d->Form()->edit_PRA_RADIUS->setText("100.5");
    EXPECT_EQ(options.ClusterEmissionRadius, 100);
}

// As the proton calculator's: a radius cell holding no radius (0 fm would
// reach the barrier code) keeps the radius in force, and OK names the cell.
TEST_F(ClusterCalculator, RadiusCellHoldingNoRadiusKeepsTheRadiusAndOkNamesIt)
{
    for (const char *text : {"", "0", "100.5", "abc"}) {
        auto d = Open();
        // No valid radius is typed first, so both this text and the radius to be kept are those
        // from opening, 1.02 fm.
        const QString shown = Text(d.get(), "label_PRA_T10");
        d->Form()->edit_PRA_RADIUS->setText(text);
        EXPECT_EQ(options.ClusterEmissionRadius, 1.02) << text;
        EXPECT_EQ(Text(d.get(), "label_PRA_T10"), shown) << text;
        BoxAnswerer boxes;
        d->Form()->pbOk->click();
        ASSERT_EQ(boxes.boxes.size(), 1) << text;
        EXPECT_EQ(boxes.boxes[0], QString("Cluster RadioActivity|R (fm) = \"%1\" is not a finite number above 0 "
                                          "and at most 100: the value in force, 1.02, is kept.")
                                      .arg(text));
        // As in the proton dialog, OK reports the cell and still accepts.
        EXPECT_EQ(d->QDialog::result(), QDialog::Accepted) << text;
        EXPECT_EQ(options.ClusterEmissionRadius, 1.02) << text;
    }
}

TEST_F(ClusterCalculator, NoDaughterIsUnboundAndTheFormerDaughterStays)
{
    auto d = Open();
    // Kept for the comparison below, because a parent without a daughter leaves this label as it
    // was.
    const QString former = Text(d.get(), "label_CLUSTER_STATIC_HEAVIER");
    // 12C itself as parent: no protons left.
    nucleus_cells::Type(d.get(), 6, 12);
    ASSERT_EQ(d->WorkingNucleus().A, 12);
    // The energies are blanked with a single space and not with an empty string, so the comparison
    // is with " ".
    EXPECT_EQ(Text(d.get(), "label_PRA_S1P"), " ");
    EXPECT_EQ(Text(d.get(), "label_PRA_S2P"), " ");
    EXPECT_EQ(Text(d.get(), "label_PRA_T10"), "unbound");
    EXPECT_EQ(d->Form()->label_PRA_T10->styleSheet(), "background: red");
    EXPECT_EQ(Text(d.get(), "label_CLUSTER_STATIC_HEAVIER"), former);
    // 13C: as many protons as the cluster, one more neutron.
    nucleus_cells::Type(d.get(), 6, 13);
    // 13C minus 12C leaves Z = 0 and N = 1. One remaining neutron is no residue, so the test is on
    // the protons left and not on the mass left.
    EXPECT_EQ(Text(d.get(), "label_PRA_T10"), "unbound");
    // 56Fe -> 12C + 44Ca: Q = -19.14 MeV, below the barrier too.
    nucleus_cells::Type(d.get(), 26, 56);
    // -60.607 + 41.469 = -19.138 MeV. A daughter exists here, so the energies are shown again and
    // the verdict changes from "unbound" to "bound".
    EXPECT_EQ(Text(d.get(), "label_PRA_S1P"), numberZero(MeFe56 - MeCa44, 'f', 2));
    EXPECT_EQ(Text(d.get(), "label_PRA_T10"), "bound");
    EXPECT_EQ(d->Form()->label_PRA_T10->styleSheet(), "background-color: rgb(164, 243, 121)");
}

TEST_F(ClusterCalculator, NucleusWithoutAMassGivesNoQValue)
{
    masses->effectiveTable.SetValue(211, 82, -777, -777); // the daughter 211Pb
    // Opened after the mass has been taken away, since opening computes at once. The daughter
    // itself exists, which is why the result is "?" and not "unbound".
    auto d = Open();
    EXPECT_EQ(Text(d.get(), "label_PRA_S1P"), " ");
    EXPECT_EQ(Text(d.get(), "label_PRA_S2P"), " ");
    EXPECT_EQ(Text(d.get(), "label_PRA_T10"), "?");
    // 224Ra -> 12C + 212Pb has its masses.
    nucleus_cells::Type(d.get(), 88, 224);
    // 18.826 + 7.549 = 26.375 MeV, shown as 26.37. It also shows that the dialog recovers from "?"
    // as soon as a parent with known masses is typed.
    EXPECT_EQ(Text(d.get(), "label_PRA_S1P"), numberZero(MeRa224 - MePb212, 'f', 2));
}

TEST_F(ClusterCalculator, ChosenClusterBecomesTheSettingOnOk)
{
    auto d = Open();
    // The chooser runs as a modal window inside the click on Choose. The first function types 14C
    // into its cells and closes it with OK, and the parent dialog recomputes before the click
    // returns.
    AnswerModal(
        [](QWidget *chooser) {
            EXPECT_EQ(chooser->windowTitle(), "Cluster");
            nucleus_cells::Type(chooser, 6, 14);
            chooser->findChild<QPushButton *>("pbOk")->click();
        },
        [&] { d->Form()->pB_CLUSTER_CHOOSE->click(); });
    // The chooser made 14C the current fragment; the daughter is 209Pb.
    EXPECT_EQ(fragment.Z, 6);
    // The global fragment is now the cluster, while the calculator goes on with 223Ra as its
    // parent: the daughter has 88 - 6 = 82 protons and 223 - 14 = 209 nucleons.
    EXPECT_EQ(fragment.A, 14);
    EXPECT_EQ(d->Daughter().Z, 82);
    EXPECT_EQ(d->Daughter().A, 209);
    EXPECT_EQ(Text(d.get(), "label_CLUSTER_STATIC"), QString::fromLatin1(Celement(6, 8).GetName(10)));
    // 17.233 - 3.020 + 17.615 = 31.828 MeV, shown as 31.83. Unlike 12C, the cluster has a mass
    // excess of its own to subtract.
    EXPECT_EQ(Text(d.get(), "label_PRA_S1P"), numberZero(MeRa223 - MeC14 - MePb209, 'f', 2));
    EXPECT_EQ(options.Z_cluster, 6); // not before OK
    EXPECT_EQ(options.A_cluster, 12);
    // OK takes the cluster, not the parent: the current fragment stays 14C.
    nucleus_cells::Type(d.get(), 88, 224);
    // With a new parent typed and "Make default" set, OK has to put 14C both into the options and
    // into the ini file.
    d->Form()->cbDefault->setChecked(true);
    d->Form()->pbOk->click();
    EXPECT_EQ(d->QDialog::result(), QDialog::Accepted);
    EXPECT_EQ(options.Z_cluster, 6);
    EXPECT_EQ(options.A_cluster, 14);
    EXPECT_EQ(fragment.A, 14);
    QSettings ini(IniFilePath, QSettings::IniFormat);
    EXPECT_EQ(ini.value("ClusterEmission/Z_cluster").toInt(), 6);
    EXPECT_EQ(ini.value("ClusterEmission/A_cluster").toInt(), 14);
    // The code was not touched in this test, so the 1 is the setting in force, written along with
    // the cluster.
    EXPECT_EQ(ini.value("ClusterEmission/Code").toInt(), 1);
}

TEST_F(ClusterCalculator, CancelEscAndCloseRestoreTheClusterSettings)
{
    for (const char *how : {"Cancel", "Esc", "close"}) {
        auto d = Open();
        d->Form()->edit_PRA_RADIUS->setText("1.3");
        d->Form()->rB_PRA_TUNNEL->click();
        options.Z_cluster = 8; // as another window might have left them
        options.A_cluster = 16;
        QSignalSpy finished(d.get(), &QDialog::finished);
        // The keypad Enter is tried with changed values in place, and it must not end the dialog
        // here either.
        QTest::keyClick(d.get(), Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(finished.count(), 0);
        CloseBy(how, d.get(), d->Form()->pbCancel);
        // The radius and the code were changed through the dialog, Z and A of the cluster behind
        // its back. All four must return to their values at opening, so the dialog has to restore
        // copies of its own.
        EXPECT_EQ(options.ClusterEmissionRadius, 1.02) << how;
        EXPECT_EQ(options.ClusterEmissionCode, 1) << how;
        EXPECT_EQ(options.Z_cluster, 6) << how;
        EXPECT_EQ(options.A_cluster, 12) << how;
        EXPECT_EQ(d->QDialog::result(), QDialog::Rejected) << how;
    }
}

TEST_F(ClusterCalculator, AboutAndHelp)
{
    auto d = Open();
    QString title;
    // The same "About Codes" window as from the proton dialog. It is modal, so the first function
    // has to close it or the click on About would not return.
    AnswerModal(
        [&](QWidget *about) {
            title = about->windowTitle();
            about->findChild<QPushButton *>("pbOk")->click();
        },
        [&] { d->Form()->pbAbout->click(); });
    EXPECT_EQ(title, "About Codes");
    UrlRecorder urls;
    d->Form()->pbHelp->click();
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].endsWith("8_3/Halflives_v8_3_140.pdf"));
}

TEST_F(ClusterCalculator, MenuWindowsAreTopLevelAndFreedWhenClosed)
{
    // Nothing here deletes the two windows: they have no parent and are expected to free
    // themselves once closed. The QPointers watch that without owning them.
    QPointer<TProtonRADlg> proton = new TProtonRADlg(nullptr);
    QPointer<TClusterRADlg> cluster = new TClusterRADlg(nullptr);
    for (QDialog *w : {static_cast<QDialog *>(proton), static_cast<QDialog *>(cluster)}) {
        EXPECT_TRUE(w->isWindow());
        EXPECT_FALSE(w->isModal());
        w->show();
        // The close itself is ignored; the Cancel it runs ends and frees it.
        EXPECT_FALSE(w->close());
        EXPECT_FALSE(w->isVisible());
    }
    // Carries out the pending deletions now. Without it the windows would still exist at the
    // checks below, because no event loop is running in the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(proton.isNull());
    EXPECT_TRUE(cluster.isNull());
}
