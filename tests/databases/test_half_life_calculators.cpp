// The alpha-decay and spontaneous-fission calculators: their forms, the
// values they show for 212Po, 56Fe and 252Cf against hand calculations from
// AME2016 (data/sources/mass16.txt) and NUBASE2016, and how a choice of model
// reaches the program's settings, stays, or is put back.
#include "support/form_entries.h"
#include "support/radioactivity_calculator_fixture.h"
#include "support/nucleus_cells.h"
#include "support/url_recorder.h"

#include "core/distributions/text_tokens.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "databases/talpha_decay_dlg.h"
#include "databases/tspontaneous_dlg.h"

#include "databases/ui_talpha_decay_dlg.h"
#include "databases/ui_tspontaneous_dlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace {

// AME2016 mass excesses, keV.
constexpr double MePo212 = -10369.487, MePb208 = -21748.598, MeHe4 = 2424.91561;
// The symmetric split of 252Cf halves both numbers, 98 / 2 = 49 and 252 / 2 = 126, so both
// fragments are 126In and its mass excess is subtracted twice.
constexpr double MeCf252 = 76034.617, MeIn126 = -77772.908;

// Adds to the shared fixture a lookup of the model buttons. The index in a button's name is also
// the model number that a click on it stores in the options.
class HalfLifeCalculators : public RadioactivityCalculatorTest
{
protected:
    // Gives null for an index the form does not have, and the callers use the result at once: 0 to
    // 3 exist on the alpha form, 0 to 5 on the fission form.
    QRadioButton *Radio(QWidget *w, int i) { return w->findChild<QRadioButton *>(QString("rB_Alpha_%1").arg(i)); }
};

// The widgets that take focus by Tab follow one another in this order.
void ExpectTabOrder(QWidget &d, const char *const *order, int n)
{
    // The walk starts here, so order[0] must exist on the form; its own place is not compared.
    QWidget *w = d.findChild<QWidget *>(order[0]);
    for (int i = 1; i < n; ++i) {
        // Qt's focus chain also holds labels and group boxes, which the inner loop passes over.
        // The step before that loop is needed, as the walk would otherwise stay on the widget it
        // has just checked.
        w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus)) w = w->nextInFocusChain();
        // After a mismatch the walk goes on from the widget it found, so one widget too many
        // shifts the rest. The first failure reported is the one to look at.
        EXPECT_EQ(w->objectName(), order[i]) << "after " << order[i - 1];
    }
}

// The returned pointer owns the dialog. A mode in which the dialog deletes itself on closing would
// free it twice, and the tests could not read its result and labels after the close.
template <class D> std::unique_ptr<D> Open(int mode = 10)
{
    // Mode above 9: as the decay analysis runs it (not freed on close).
    return std::make_unique<D>(nullptr, mode);
}

} // namespace

// ---- forms ----

namespace {
// The nucleus placeholder and the properties group both forms hold.
const FormEntry SharedEntries[] = {
        {"widget_cn", "QWidget", nullptr},
        {"gB_Prop", "QGroupBox", "Properties from Database / Mass formula"},
        {"label_CN_ISO_Result_Database", "QLabel", "stable"},
        {"label_43", "QLabel", "Masses from:"},
        {"label_SCN_ISO_Mass_Formula", "QLabel", "database"},
        {"groupBox1", "QGroupBox", "Separation energies"},
};
} // namespace

// Builds the Designer form on a plain QDialog, without the fixture, so the texts are the form's
// placeholders and not values for a nucleus.
TEST(HalfLifeCalculatorForms, AlphaFormHasItsObjectsAndPlaceholders)
{
    QDialog d;
    Ui::TAlphaDecayDlg form;
    form.setupUi(&d);
    EXPECT_EQ(d.objectName(), "TAlphaDecayDlg");
    EXPECT_EQ(d.size(), QSize(618, 480));
    EXPECT_EQ(d.windowTitle(), "Alpha decay");
    CheckFormEntries(d, SharedEntries);
    // The model buttons have null in the text column because their captions are checked by prefix
    // below.
    const FormEntry entries[] = {
        {"label_37", "QLabel", "Value\n[MeV]"},
        {"label_1p", "QLabel", "Q_alpha"},
        {"label_PRA_QA", "QLabel", "0.0"},
        {"label_2p", "QLabel", "Q_alpha - CB"},
        {"label_PRA_QACB", "QLabel", "0.0"},
        {"gB_result", "QGroupBox", "Result being used in the code"},
        {"label", "QLabel", "Final result in the code<BR>for alpha decay (T<sub>1/2</sub>, sec)"},
        {"label_PRA_Final_Result", "QLabel", "0.0"},
        {"label_38", "QLabel", "Model ="},
        {"label_PRA_Model", "QLabel", "0"},
        {"gB_PRA", "QGroupBox", "Alpha decay half-life, sec"},
        {"rB_Alpha_0", "QRadioButton", nullptr},
        {"label_PRA_T10", "QLabel", "0.0"},
        {"groupBox_values", "QGroupBox", "Equations:  selected mass model will be used  for Qa"},
        {"rB_Alpha_1", "QRadioButton", nullptr},
        {"rB_Alpha_2", "QRadioButton", nullptr},
        {"rB_Alpha_3", "QRadioButton", nullptr},
        {"label_PRA_T11", "QLabel", "0.0"},
        {"label_PRA_T12", "QLabel", "0.0"},
        {"label_PRA_T13", "QLabel", "0.0"},
        {"label_31", "QLabel", "Experimental half-life value, sec        "},
        {"label_PRA_T14", "QLabel", "0.0"},
        {"pbHelp", "QPushButton", "  Help"},
        {"pB_PRA_Plot", "QPushButton", "  Plot"},
        {"cbDefault", "QCheckBox", "Make default"},
        {"pbCancel", "QPushButton", "  Cancel"},
        {"pbOk", "QPushButton", "  OK"},
    };
    CheckFormEntries(d, entries);
    // Each caption must begin with the number in its button's name, for example "2 - " on
    // rB_Alpha_2, so that the user reads the number that is stored as the model.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(d.findChild<QRadioButton *>(QString("rB_Alpha_%1").arg(i))->text().startsWith(QString("%1 - ").arg(i)));
    // Tab order.
    const char *order[] = {"rB_Alpha_0", "rB_Alpha_1", "rB_Alpha_2", "rB_Alpha_3", "cbDefault",
                           "pbOk",       "pbCancel",   "pbHelp",     "pB_PRA_Plot"};
    ExpectTabOrder(d, order, int(std::size(order)));
    // retranslateUi puts the placeholders back.
    form.label_PRA_QA->setText("x");
    // A label's text, a group's title and the window's title are separate properties with setters
    // of their own, so one of each is overwritten.
    form.gB_PRA->setTitle("x");
    d.setWindowTitle("x");
    form.retranslateUi(&d);
    EXPECT_EQ(form.label_PRA_QA->text(), "0.0");
    EXPECT_EQ(form.gB_PRA->title(), "Alpha decay half-life, sec");
    EXPECT_EQ(d.windowTitle(), "Alpha decay");
}

TEST(HalfLifeCalculatorForms, FissionFormHasItsObjectsAndPlaceholders)
{
    QDialog d;
    Ui::TSpontaneousDlg form;
    form.setupUi(&d);
    EXPECT_EQ(d.objectName(), "TSpontaneousDlg");
    EXPECT_EQ(d.size(), QSize(633, 513));
    EXPECT_EQ(d.windowTitle(), "Spontaneous fission");
    CheckFormEntries(d, SharedEntries);
    const FormEntry entries[] = {
        {"label", "QLabel", "Z<sup>2</sup>/A="},
        {"label_SPONTANEOUS_Z2A", "QLabel", "Text26"},
        {"label_37", "QLabel", "Value, [MeV]"},
        {"label_1p", "QLabel", "Q_symmetr ="},
        {"label_PRA_S0", "QLabel", "0.0"},
        {"label_2p", "QLabel", "Fission barrier ="},
        {"label_PRA_S1", "QLabel", "0.0"},
        {"gB_result_2", "QGroupBox", "Result being used in the code"},
        {"label_38", "QLabel", "Model ="},
        {"label_PRA_Model", "QLabel", "0"},
        {"label_2", "QLabel",
         "<html><head/><body><p>Final result in the code<br/>for Spontaneous fission</p></body></html>"},
        {"label_3", "QLabel", " T<sub>1/2</sub>, sec"},
        {"label_PRA_Final_Result", "QLabel", "0.0"},
        {"label_4", "QLabel", "lg(T<sub>1/2</sub>/yr)"},
        {"label_PRA_Final_Result_LG", "QLabel", "0.0"},
        {"gB_PRA", "QGroupBox", "Spontaneous Fission half-life, sec : Calculation"},
        {"groupBox_values", "QGroupBox", nullptr},
        {"rB_Alpha_0", "QRadioButton", "Formula 1                       (equation 3 in  **  [NPA759])"},
        {"rB_Alpha_1", "QRadioButton", "Formula 2                       (equation 4 in  **  [NPA759])"},
        {"rB_Alpha_2", "QRadioButton", "Formula 3-1                    (equation 5 in  **  [NPA759])"},
        {"rB_Alpha_3", "QRadioButton", "Formula 3-2                    (equation 6 in  **  [NPA759])"},
        {"rB_Alpha_4", "QRadioButton", "Maximum value of all above formulas (recommended)"},
        {"rB_Alpha_5", "QRadioButton", nullptr},
        {"label_PRA_T10", "QLabel", "0.0"},
        {"label_PRA_T15", "QLabel", "0.0"},
        {"groupBox", "QGroupBox", "Isotope experiment half-life value"},
        {"label_PRA_T35", "QLabel", "0.0"},
        {"label_PRA_T36", "QLabel", "0.0"},
        {"pbHelp", "QPushButton", "  Help"},
        {"pB_PRA_Plot", "QPushButton", "  Plot"},
        {"cbDefault", "QCheckBox", "Make default"},
        {"pbOk", "QPushButton", "  OK"},
        {"pbCancel", "QPushButton", "  Cancel"},
    };
    CheckFormEntries(d, entries);
    // This title and the caption of rB_Alpha_5 are null in the table above and are checked here in
    // parts.
    EXPECT_TRUE(form.groupBox_values->title().startsWith("**  "));
    EXPECT_TRUE(form.rB_Alpha_5->text().contains("\n/ uses Fission Barrier; pay attention for its model /"));
    // The reference's authors are joined by an ampersand, doubled in the
    // caption so that it shows instead of marking a shortcut.
    EXPECT_TRUE(form.rB_Alpha_5->text().contains(" && ")) << form.rB_Alpha_5->text().toStdString();
    EXPECT_TRUE(form.rB_Alpha_5->text().contains(" 1250013 \n")) << form.rB_Alpha_5->text().toStdString();
    const char *order[] = {"rB_Alpha_0", "rB_Alpha_1", "rB_Alpha_2", "rB_Alpha_3", "rB_Alpha_4", "rB_Alpha_5",
                           "pB_PRA_Plot", "cbDefault", "pbHelp", "pbOk", "pbCancel"};
    // The order differs from the alpha form: Plot follows the models directly, and Help comes
    // before OK and Cancel.
    ExpectTabOrder(d, order, int(std::size(order)));
    form.label_SPONTANEOUS_Z2A->setText("x");
    form.retranslateUi(&d);
    EXPECT_EQ(form.label_SPONTANEOUS_Z2A->text(), "Text26");
}

// ---- alpha decay ----

TEST_F(HalfLifeCalculators, AlphaShowsPolonium212)
{
    auto d = Open<TAlphaDecayDlg>();
    EXPECT_EQ(d->windowTitle(), "Alpha decay");
    // No nucleus is typed or set in this test, so these two lines show that the dialog opens on
    // the one already current.
    EXPECT_EQ(d->WorkingNucleus().Z, 84);
    EXPECT_EQ(d->WorkingNucleus().A, 212);
    // Q(alpha) by hand from AME2016; the barrier 1.438 Z1 Z2 / (1.36 (A1^1/3 +
    // A2^1/3) + 0.5) MeV of an alpha on 208Pb.
    const double Q = (MePo212 - MePb208 - MeHe4) / 1000;
    // In numbers: 235.832 / (1.36 * (1.587 + 5.925) + 0.5) = 22.006 MeV. With Q = 8.954 MeV the
    // difference shown is about -13.05 MeV, an alpha well below the barrier.
    const double B = 1.438 * 2 * 82 / (1.36 * (std::cbrt(4.0) + std::cbrt(208.0)) + 0.5);
    // The literal fixes the text without the help of numberZero, which the next check uses to
    // build its expectation.
    EXPECT_EQ(Text(d.get(), "label_PRA_QA"), "8.954");
    EXPECT_EQ(Text(d.get(), "label_PRA_QA"), numberZero(Q, 'f', 3));
    EXPECT_EQ(Text(d.get(), "label_PRA_QACB"), numberZero(Q - B, 'f', 3));
    // The dialog is not shown by this test, and isVisible would be false for its children whatever
    // their state. isHidden tells whether a label was itself hidden.
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(d->findChild<QLabel *>(QString("label_PRA_T1%1").arg(k))->isHidden()) << k;
    EXPECT_TRUE(d->BoundLabel()->isHidden());
    EXPECT_TRUE(d->UnboundLabel()->isHidden());
    // Model 0 is left out because it reads the installed tables, which this test does not load.
    // Celement takes Z and N, hence 128 = 212 - 84.
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(Text(d.get(), QString("label_PRA_T1%1").arg(k).toLatin1()),
                  numberZero(Celement(84, 128).AlphaHalfLife(k), 'e', 1));
    // NUBASE2016: 294.7 ns.
    EXPECT_EQ(Text(d.get(), "label_PRA_T14"), "2.9e-07");
    EXPECT_FALSE(Text(d.get(), "label_SCN_ISO_Mass_Formula").isEmpty());
}

// Model 0 reads the installed partial alpha half-lives, T1/2 / alpha branch of
// NUBASE2016 (G. Audi et al., Chin. Phys. C 41 (2017) 030001): 212Po 294.7 ns
// (A = 100), 238U 4.468 Gy = 1.41e17 s (A = 100; Q(alpha) 4.27 MeV, below
// 6 MeV), 212Bi 3633 s / 0.3594 = 1.011e4 s. Stable 206Pb (Q(alpha) 1.14 MeV
// in AME2016) has no entry: practically stable against alpha decay.
TEST_F(HalfLifeCalculators, AlphaModelZeroShowsTheEvaluatedHalfLives)
{
    // The tables must be in place before the dialog opens and before AlphaHalfLife(0) is called
    // below.
    LoadInstalledDecayTables();
    options.AlphaDecayModel = 0;
    auto d = Open<TAlphaDecayDlg>();
    EXPECT_TRUE(Radio(d.get(), 0)->isChecked());
    struct Case
    {
        // The text has one decimal, as the cell shows it; the number keeps more digits for the
        // check of the calculator itself.
        int Z, A;
        const char *shown;
        double seconds;
    } cases[] = {
        {84, 212, "2.9e-07", 2.947e-7},
        {92, 238, "1.4e+17", 1.41e17},
        {83, 212, "1.0e+04", 1.011e4},
    };
    // One dialog serves all three nuclei, so the cells must also follow a nucleus typed after
    // opening.
    for (const Case &c : cases) {
        nucleus_cells::Type(d.get(), c.Z, c.A);
        // Stops the test if the typed nucleus was not taken, since the checks below would then
        // compare another nucleus's values.
        ASSERT_EQ(d->WorkingNucleus().A, c.A);
        EXPECT_EQ(Text(d.get(), "label_PRA_T10"), c.shown) << c.Z;
        EXPECT_EQ(Text(d.get(), "label_PRA_Final_Result"), c.shown) << c.Z;
        // The half-lives span some 24 powers of ten, so the ratio is compared. For 212Bi, 3633 /
        // 0.3594 = 10108.5 s against 1.011e4 s differs by 1.5e-4, within the 5e-4 allowed for
        // rounding.
        EXPECT_NEAR(Celement(c.Z, c.A - c.Z).AlphaHalfLife(0) / c.seconds, 1.0, 5e-4) << c.Z;
    }
    // 206Pb as Z = 82, N = 124. The comparison is exact because a nucleus without an entry gets a
    // fixed value, not a computed one.
    EXPECT_EQ(Celement(82, 124).AlphaHalfLife(0), 1e20);
}

TEST_F(HalfLifeCalculators, AlphaModelChoiceIsLiveAndCancelPutsItBack)
{
    options.AlphaDecayModel = 1;
    // Each way out starts from a new dialog, and the check of button 1 would fail if the round
    // before had left model 2 behind.
    for (const char *how : {"Cancel", "Esc", "close"}) {
        auto d = Open<TAlphaDecayDlg>();
        EXPECT_TRUE(Radio(d.get(), 1)->isChecked());
        Radio(d.get(), 2)->click();
        // The option changes with the click, before OK or Cancel. The dialog therefore has to
        // remember the model it was opened with.
        EXPECT_EQ(options.AlphaDecayModel, 2) << how;
        EXPECT_EQ(Text(d.get(), "label_PRA_Model"), "2");
        // The cell of model k is label_PRA_T1k, so with model 2 the final result repeats
        // label_PRA_T12.
        EXPECT_EQ(Text(d.get(), "label_PRA_Final_Result"), Text(d.get(), "label_PRA_T12"));
        CloseBy(how, d.get(), d->Form()->pbCancel);
        EXPECT_EQ(options.AlphaDecayModel, 1) << how;
        // The qualified name reads the result kept by QDialog, whatever the derived class may
        // declare under the same name.
        EXPECT_EQ(d->QDialog::result(), QDialog::Rejected) << how;
    }
}

TEST_F(HalfLifeCalculators, AlphaOkWritesTheIniFileOnlyWhenMadeDefault)
{
    {
        // The inner block destroys the first dialog before the file is looked for, so a write made
        // on destruction would be noticed too.
        auto d = Open<TAlphaDecayDlg>();
        Radio(d.get(), 3)->click();
        d->Form()->pbOk->click();
        EXPECT_EQ(d->QDialog::result(), QDialog::Accepted);
    }
    // OK keeps the choice in the running program even though nothing is written to disc.
    EXPECT_EQ(options.AlphaDecayModel, 3);
    EXPECT_FALSE(QFile::exists(IniFilePath));
    auto d = Open<TAlphaDecayDlg>();
    Radio(d.get(), 2)->click();
    d->Form()->cbDefault->setChecked(true);
    d->Form()->pbOk->click();
    // A missing key would read as 0, so a 2 here must come from a stored value.
    EXPECT_EQ(QSettings(IniFilePath, QSettings::IniFormat).value("AlphaDecay/Model").toInt(), 2);
}

TEST_F(HalfLifeCalculators, AlphaModelFourAndBoundNucleus)
{
    options.AlphaDecayModel = 4;
    auto d = Open<TAlphaDecayDlg>();
    // Model 4 has no button on this form, so none may appear chosen; the final result is then the
    // experimental half-life of label_PRA_T14.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Radio(d.get(), i)->isChecked()) << i;
    EXPECT_EQ(Text(d.get(), "label_PRA_Final_Result"), Text(d.get(), "label_PRA_T14"));
    // 56Fe: Q(alpha) < 0.
    nucleus_cells::Type(d.get(), 26, 56);
    EXPECT_EQ(d->WorkingNucleus().A, 56);
    EXPECT_FALSE(d->BoundLabel()->isHidden());
    EXPECT_TRUE(d->UnboundLabel()->isHidden());
    // Model 4 is still set, but for a bound nucleus the final result is this word and not a
    // half-life.
    EXPECT_EQ(Text(d.get(), "label_PRA_Final_Result"), "stable");
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(d->findChild<QLabel *>(QString("label_PRA_T1%1").arg(k))->isHidden());
}

TEST_F(HalfLifeCalculators, AlphaHelpOpensTheHalfLifeDocument)
{
    // Must exist before the click, so that the address opened by Help is recorded.
    UrlRecorder urls;
    auto d = Open<TAlphaDecayDlg>();
    d->Form()->pbHelp->click();
    // An assertion rather than an expectation, because the next line reads the first element.
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].endsWith("8_3/Halflives_v8_3_140.pdf"));
}

TEST_F(HalfLifeCalculators, MenuWindowIsTopLevelAndFreedWhenClosed)
{
    // Without a mode argument the dialog frees itself after closing. QPointer turns null when that
    // happens, so the test can see it without touching freed memory.
    QPointer<TAlphaDecayDlg> alpha = new TAlphaDecayDlg(nullptr);
    QPointer<TSpontaneousDlg> fission = new TSpontaneousDlg(nullptr);
    EXPECT_TRUE(alpha->isWindow());
    EXPECT_TRUE(fission->isWindow());
    alpha->show();
    fission->show();
    // The close itself is ignored; the Cancel it runs ends and frees them.
    EXPECT_FALSE(alpha->close());
    EXPECT_FALSE(fission->close());
    // The dialogs can still be read here: their deletion is only posted and waits for the events
    // sent below.
    EXPECT_EQ(alpha->QDialog::result(), QDialog::Rejected);
    EXPECT_EQ(fission->QDialog::result(), QDialog::Rejected);
    // No event loop runs in the test, so the posted deletions have to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alpha.isNull());
    EXPECT_TRUE(fission.isNull());
}

// ---- spontaneous fission ----

TEST_F(HalfLifeCalculators, FissionShowsCalifornium252)
{
    // 252Cf as Z = 98 and N = 154. It is set before Open, which shows the values of the current
    // nucleus.
    fragment.Set(98, 154, 98);
    auto d = Open<TSpontaneousDlg>();
    EXPECT_EQ(d->windowTitle(), "Spontaneous fission");
    EXPECT_EQ(Text(d.get(), "label_SPONTANEOUS_Z2A"), "38.1"); // 98^2 / 252 = 38.11
    EXPECT_EQ(Text(d.get(), "label_PRA_S0"), numberZero((MeCf252 - 2 * MeIn126) / 1000, 'f', 2)); // 231.58
    const Celement cf(98, 154);
    // A start below any half-life, so the first formula's value always replaces it.
    double largest = -777;
    // The maximum is taken over formulas 0 to 3. Number 4 on the form is this maximum itself, and
    // number 5, which uses the fission barrier, does not enter it.
    for (int f = 0; f <= 3; ++f) largest = std::max(largest, cf.SpontaneousFissionHalfLife(f));
    EXPECT_EQ(Text(d.get(), "label_PRA_T14"), numberZero(largest, 'e', 1));
    // NUBASE2016: 2.645 y; lg(2.645) = 0.42.
    EXPECT_EQ(Text(d.get(), "label_PRA_T35"), numberZero(2.645 * 31556926, 'e', 1));
    // The experimental half-life appears twice: in seconds above, 2.645 * 31556926 = 8.3e7, and
    // here as the logarithm of the years.
    EXPECT_EQ(Text(d.get(), "label_PRA_T36"), "0.42");
    EXPECT_EQ(Text(d.get(), "label_PRA_Model"), "Max");
    EXPECT_EQ(Text(d.get(), "label_PRA_Final_Result"), Text(d.get(), "label_PRA_T14"));
}

// A fragment of the symmetric split without a mass must not give a Q value
// made of the missing-value mark (-777 as a mass excess: about 777 MeV off).
TEST_F(HalfLifeCalculators, FissionSymmetricQWithoutAFragmentMassShowsNoValue)
{
    fragment.Set(98, 154, 98);
    // The arguments are A then Z, the reverse of the Z-first order of fragment.Set. The mass is
    // removed before the dialog opens and works out its Q value.
    masses->effectiveTable.SetValue(126, 49, -777, -777); // 126In, both halves of 252Cf
    auto d = Open<TSpontaneousDlg>();
    // The cell holds a single blank, which differs from both an empty text and the form's
    // placeholder "0.0".
    EXPECT_EQ(Text(d.get(), "label_PRA_S0"), " ");
}

// Each formula's cell takes its style from its value alone: "bound" above
// 9e19 s, a value, or an empty red cell where a formula gives none. 132Sn
// (stable, NUBASE2016) gets 1e-20 s from formula 2, far from the nuclei it
// was fitted to, and 48Ca 10^-479 years, below the smallest number (0).
TEST_F(HalfLifeCalculators, FissionFormulaCellsTakeTheStyleOfTheirValue)
{
    const QString bound = "background-color: rgb(164, 243, 121)", value = "background-color: rgb(234, 254, 255)",
                  none = "background: red";
    // Formula 2 is number 1, counted from 0. Choosing it makes the final result follow the cell
    // whose value is extreme in both nuclei below.
    options.SpontaneousFissionModel = 1;
    fragment.Set(50, 82, 50);
    auto d = Open<TSpontaneousDlg>();
    EXPECT_EQ(Celement(50, 82).SpontaneousFissionHalfLife(1), 1e-20);
    QLabel *t11 = d->findChild<QLabel *>("label_PRA_T11");
    EXPECT_EQ(t11->text(), numberZero(1e-20, 'e', 1));
    EXPECT_EQ(t11->styleSheet(), value);
    EXPECT_EQ(Text(d.get(), "label_PRA_Final_Result"), numberZero(1e-20, 'e', 1));
    // The pattern takes in the cells T10 to T15 and both final results, in seconds and as a
    // logarithm; the experimental cells T35 and T36 stay outside it.
    for (QLabel *l : d->findChildren<QLabel *>(QRegularExpression("^label_PRA_(T1[0-5]|Final_Result.*)$")))
        EXPECT_TRUE(l->toolTip().isEmpty()) << l->objectName().toStdString();

    nucleus_cells::Type(d.get(), 20, 48);
    const Celement ca48(20, 28);
    // The smallest positive double is about 5e-324, so 10^-479 becomes exactly 0.
    EXPECT_EQ(ca48.SpontaneousFissionHalfLife(1), 0);
    for (int i = 0; i < 6; ++i) {
        QLabel *l = d->findChild<QLabel *>(QString("label_PRA_T1%1").arg(i));
        // The 0 of formula 2 counts as no value, while the other five cells of the same nucleus
        // say "bound": one formula's failure must not spread to its neighbours.
        if (i == 1) {
            EXPECT_EQ(l->text(), " ");
            EXPECT_EQ(l->styleSheet(), none);
        } else {
            // Asks the calculator directly, so that "bound" in the cell is tied to a value above
            // the limit.
            EXPECT_GT(ca48.SpontaneousFissionHalfLife(i), 9e19) << i;
            EXPECT_EQ(l->text(), "bound") << i;
            EXPECT_EQ(l->styleSheet(), bound) << i;
        }
    }
    // Formula 2 is still the chosen model, so its missing value leaves both final cells blank,
    // though the other formulas give one.
    EXPECT_EQ(Text(d.get(), "label_PRA_Final_Result"), " ");
    EXPECT_EQ(Text(d.get(), "label_PRA_Final_Result_LG"), " ");
    d->Form()->pbCancel->click();
}

TEST_F(HalfLifeCalculators, FissionFormulaChoiceFollowsTheBarrierAndCancelRestores)
{
    fragment.Set(98, 154, 98);
    // Both calculators name their buttons alike. A value set here and checked at the end shows
    // that the fission dialog leaves the alpha model alone.
    options.AlphaDecayModel = 2;
    auto d = Open<TSpontaneousDlg>();
    Radio(d.get(), 5)->click();
    EXPECT_EQ(options.SpontaneousFissionModel, 5);
    EXPECT_EQ(Text(d.get(), "label_PRA_Model"), "IJMPE");
    const QString before = Text(d.get(), "label_PRA_T15");
    // Picks a barrier mode different from the current one, whichever that is: 0 becomes 2, and
    // anything else becomes 0.
    options.FissionBarrierMode = options.FissionBarrierMode == 0 ? 2 : 0;
    // The option was changed from outside the dialog, so the cells are refreshed by an explicit
    // call.
    d->NucleusChanged();
    EXPECT_NE(Text(d.get(), "label_PRA_T15"), before);
    d->Form()->pbCancel->click();
    // The test sets no fission model, so 4, the maximum of the formulas, is what was in force when
    // the dialog opened.
    EXPECT_EQ(options.SpontaneousFissionModel, 4);
    EXPECT_EQ(options.AlphaDecayModel, 2);
}

TEST_F(HalfLifeCalculators, FissionLightNucleusIsBoundEverywhere)
{
    // 4He, Z = 2 and N = 2.
    fragment.Set(2, 2, 2);
    auto d = Open<TSpontaneousDlg>();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Text(d.get(), QString("label_PRA_T1%1").arg(i).toLatin1()), "bound");
    EXPECT_EQ(Text(d.get(), "label_PRA_Final_Result"), "bound");
    // The logarithm cell shows the word as well, not the logarithm of a limiting value.
    EXPECT_EQ(Text(d.get(), "label_PRA_Final_Result_LG"), "bound");
    // 208Pb: every formula beyond 1e20 s.
    nucleus_cells::Type(d.get(), 82, 208);
    // The nucleus is typed into the open dialog, so these cells have been worked out anew and are
    // not left over from 4He only if the typing was taken.
    EXPECT_EQ(Text(d.get(), "label_PRA_T12"), "bound");
    EXPECT_EQ(Text(d.get(), "label_PRA_Final_Result"), "bound");
}
