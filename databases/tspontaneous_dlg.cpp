/*
 * Shows the fission figures of the working nucleus and lets the user choose the half-life formula.
 * The choice is not held in the dialog: FissionFormula gives a reference to the program's own
 * option, so a click on a radio button changes it at once and NucleusChanged then recomputes all
 * the labels from it. The constructor saves the option first, and CmCancel, which Esc and the
 * close button also reach, writes it back. The ready flag holds the handlers off until the widgets
 * have been found.
 */
#include "databases/tspontaneous_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclear_properties.h"
#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "databases/radioactivity_common.h"
#include "files/ini_settings.h"
#include "plots/analysis_windows.h"

#include "ui_tspontaneous_dlg.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDebug>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {
// Mark of a nucleus without a mass, compared exactly; it also fills the half-lives that are not
// computed for light nuclei.
constexpr double Missing = -777;
// About 365.24 days, used to turn seconds into the logarithm of years.
constexpr double SecondsPerYear = 31556926.0;
const char *const BoundStyle = "background-color: rgb(164, 243, 121)";
const char *const ValueStyle = "background-color: rgb(234, 254, 255)";
const char *const MissingStyle = "background: red";
// Returns a reference, so assigning to the call changes the program's option. Without an options
// record a local static serves, starting at 4, the formula named "Max".
int &FissionFormula()
{
    static int none = 4;
    return OptionsRecord ? OptionsRecord->SpontaneousFissionModel : none;
}
} // namespace

// The index is at once the option value, the radio button's id, the number in the widget names and
// the argument of SpontaneousFissionHalfLife; a change of order must be made in all of them.
const char *const TSpontaneousDlg::FormulaNames[6] = {"1", "2", "3-1", "3-2", "Max", "IJMPE"};

TSpontaneousDlg::TSpontaneousDlg(QWidget *parent, int mode)
    : d_CN0_base_Dlg(parent, RadioactivityStartNucleus(), RadioactivityModeCell(mode), "Spontaneous Fission"),
      form(new Ui::TSpontaneousDlg)
{
    resultField = -1;
    result = &resultField;
    // Must be read before the user can click, as it is the value Cancel restores.
    savedFormula = FissionFormula();
    setObjectName("TSpontaneousDlg"); // the base form named the window after itself
    form->setupUi(this);
    setWindowTitle("Spontaneous fission");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    if (mode <= 9) FreeWhenFinished(this);
    PlaceBaseFrameOver(form->widget_cn);

    formulas = new QButtonGroup(this);
    formulas->setExclusive(true);
    for (int i = 0; i < 6; ++i) {
        // The widgets are found by name and used without a test, so setupUi must have run and the
        // form must hold rB_Alpha_0 to rB_Alpha_5 and label_PRA_T10 to label_PRA_T15.
        auto *radio = findChild<QRadioButton *>(QString("rB_Alpha_%1").arg(i));
        radio->setChecked(i == savedFormula);
        connect(radio, &QRadioButton::clicked, this, &TSpontaneousDlg::CmRB);
        formulas->addButton(radio, i);
        values[i] = findChild<QLabel *>(QString("label_PRA_T1%1").arg(i));
    }
    connect(form->pB_PRA_Plot, &QPushButton::clicked, this, &TSpontaneousDlg::CmPlotSpontanuesFission);
    connect(form->pbOk, &QPushButton::clicked, this, &TSpontaneousDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TSpontaneousDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TSpontaneousDlg::CmLink);
    form->cbDefault->setChecked(false);
    form->label_SCN_ISO_Mass_Formula->setText(MassSourceText());

    // Set only now that values[] is filled; before this, NucleusChanged and CmRB return at once.
    ready = true;
    ValidNucleus(false);
}

TSpontaneousDlg::~TSpontaneousDlg()
{
    delete form;
}

void TSpontaneousDlg::NucleusChanged()
{
    if (!ready) return;
    const Celement &n = WorkingNucleus();
    char text[DecayModeTextSize] = {};
    n.EnergeticDecayModes(text, SharedQValues);
    form->label_CN_ISO_Result_Database->setText(QString::fromLatin1(text));
    // The double factor avoids an integer division: Z = 92 and A = 238 give 8464 / 238 = 35.6.
    form->label_SPONTANEOUS_Z2A->setText(numberZero(n.Z * double(n.Z) / n.A, 'f', 1));

    // Symmetric fission into (Z/2, N/2) and the rest. A nucleus without a
    // mass: its missing-value mark (-777) would enter Q as a mass excess and
    // give a Q value hundreds of MeV off; no Q value is shown instead.
    const Celement first(n.Z / 2, n.N / 2), second(n.Z - n.Z / 2, n.N - n.N / 2);
    // Mass excesses can stand for masses in Q because the nucleon number is the same on both
    // sides. The halves are integer divisions, so Z = 93, N = 144 splits into (46, 72) and (47,
    // 72).
    const double M = n.MassExcessByMethod(nullptr, EffectiveMassMethod);
    const double M1 = first.MassExcessByMethod(nullptr, EffectiveMassMethod);
    const double M2 = second.MassExcessByMethod(nullptr, EffectiveMassMethod);
    form->label_PRA_S0->setText(M == Missing || M1 == Missing || M2 == Missing ? QString(" ")
                                                                               : numberZero(M - M1 - M2, 'f', 2));
    const OptionsRecordType &o = RadioactivitySettings();
    const double Bf = n.FissionBarrier(0, o.FissionBarrierFactor, o.FissionBarrierMode, false);
    form->label_PRA_S1->setText(numberZero(Bf, 'f', 2));

    // Up to Z = 2 no formula is called and each row reads "bound".
    const bool light = n.Z <= 2;
    double T[6];
    for (int i = 0; i < 6; ++i) T[i] = light ? Missing : n.SpontaneousFissionHalfLife(i);
    // Three cases: above 9e19 s the row reads "bound", a positive value is shown in seconds, and
    // zero, a negative value or NaN leaves the label blank on red.
    for (int i = 0; i < 6; ++i) {
        if (light || T[i] > 9e19)
            SetResultLabel(values[i], "bound", BoundStyle);
        else if (T[i] > 0)
            SetResultLabel(values[i], numberZero(T[i], 'e', 1), ValueStyle);
        else
            SetResultLabel(values[i], " ", MissingStyle);
    }

    const double x = n.HalfLifeByModel(HalfLifeFromDataBase, false, nullptr);
    // From 1e20 s on the data base value counts as stable; zero or a negative value means none is
    // known. For 3.1556926e9 s the second label shows 2.00, the logarithm of 100 years.
    if (x >= 1e20) {
        form->label_PRA_T35->setText("stable");
        form->label_PRA_T36->setText("stable");
    } else if (x > 0) {
        form->label_PRA_T35->setText(numberZero(x, 'e', 1));
        form->label_PRA_T36->setText(numberZero(std::log10(x / SecondsPerYear), 'f', 2));
    } else {
        form->label_PRA_T35->setText("?");
        form->label_PRA_T36->setText("?");
    }

    // Read from the live option, not from savedFormula. It indexes both FormulaNames and T, so it
    // must lie in 0..5.
    const int formula = FissionFormula();
    form->label_PRA_Model->setText(FormulaNames[formula]);
    // This local name hides the base class's result pointer, which the constructor sets.
    QLabel *result = form->label_PRA_Final_Result, *lg = form->label_PRA_Final_Result_LG;
    const double Tm = T[formula];
    if (light || Tm >= 1e20) {
        SetResultLabel(result, "bound", BoundStyle);
        SetResultLabel(lg, "bound", BoundStyle);
    } else if (Tm > 0) {
        // Values up to just below 1e20 s are shown as numbers.
        SetResultLabel(result, numberZero(Tm, 'e', 1), ValueStyle);
        // 3.1556926e13 s is a million years and gives 6.00.
        SetResultLabel(lg, numberZero(std::log10(Tm / SecondsPerYear), 'f', 2), ValueStyle);
    } else {
        SetResultLabel(result, " ", ValueStyle);
        SetResultLabel(lg, " ", ValueStyle);
    }
}

void TSpontaneousDlg::CmRB()
{
    // The click handler is not told which button was pressed, so the group is searched for the
    // checked one; the group is exclusive, and the first match ends the search.
    if (!ready) return;
    for (int i = 0; i < 6; ++i)
        if (formulas->button(i)->isChecked()) {
            FissionFormula() = i;
            break;
        }
    NucleusChanged();
}

void TSpontaneousDlg::CmOk()
{
    // The chosen formula already stands in the program's options, so OK has only the ini file left
    // to write.
    if (form->cbDefault->isChecked()) WriteIniSettings();
    accept();
}

void TSpontaneousDlg::CmCancel()
{
    // Restored before reject() ends the dialog, so that whoever waits for it finds the old
    // formula.
    FissionFormula() = savedFormula;
    reject();
}

void TSpontaneousDlg::CmLink()
{
    OpenWebSitePage(HalfLifeHelpPage);
}

void TSpontaneousDlg::CmPlotSpontanuesFission()
{
    PlotHalfLifeFormulas(true);
}

void TSpontaneousDlg::keyPressEvent(QKeyEvent *event)
{
    if (!CalculatorKey(event, [this] { CmCancel(); })) QDialog::keyPressEvent(event);
}

void TSpontaneousDlg::closeEvent(QCloseEvent *event)
{
    // The event is refused so that Qt does not close the window itself; CmCancel then ends the
    // dialog through reject() with the formula restored.
    event->ignore();
    CmCancel();
}
