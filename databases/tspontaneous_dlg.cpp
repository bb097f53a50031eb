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
constexpr double Missing = -777;
constexpr double SecondsPerYear = 31556926.0;
const char *const BoundStyle = "background-color: rgb(164, 243, 121)";
const char *const ValueStyle = "background-color: rgb(234, 254, 255)";
const char *const MissingStyle = "background: red";
// A value the formula gives outside the range where it holds.
const char *const OutsideRangeStyle = "background-color: rgb(255, 214, 153); color: rgb(120, 60, 0)";

// Formula 1 (index 0) corrects its Z^2/A systematics by dM (mass excess minus
// the liquid-drop mass excess) times about -5 decades per MeV: a ground-state
// shell correction against the smooth mass surface it was fitted with. The
// program's liquid drop is fitted to the measured masses, so its dM is no such
// correction, and the formula falls far short of the measured partial
// half-lives (NUBASE2016): 238U by 16 decades, 240Pu by 13, 244Cm by 10,
// 252Cf by 8. It is outside its range for every nucleus.
const char *const FormulaOneOutsideRange =
    "Outside the formula's range: its shell term dM is taken against the program's liquid-drop masses, "
    "not against the smooth mass surface the formula was fitted with. For the actinides it comes out "
    "8 to 16 decades shorter than the measured half-lives (252Cf 8, 244Cm 10, 240Pu 13, 238U 16).";

// The formulas are fits to measured spontaneous-fission half-lives, which
// exist only for ground states of Z = 90 to 117 (NUBASE2016); elsewhere they
// extrapolate without meaning (formula 2 gives 132Sn 1e-20 s).
constexpr int FittedZFirst = 90, FittedZLast = 117;
const char *const FormulaOutsideFittedNuclei =
    "Outside the formula's range: it was fitted to measured spontaneous-fission half-lives, which exist "
    "only for Z = 90 to 117; for other nuclei its value is an extrapolation without meaning "
    "(formula 2 gives 132Sn 1e-20 s).";

// The tool tip of the out-of-range mark of formula f for nucleus Z, whose six
// half-lives are T (null when none applies).
const char *OutsideRange(int f, int Z, const double *T)
{
    if (Z <= 2 || f < 0 || f > 5) return nullptr;
    if (f == 0) return FormulaOneOutsideRange;
    if (Z < FittedZFirst || Z > FittedZLast) return FormulaOutsideFittedNuclei;
    // The largest of formulas 1 to 3-2 is out of range where formula 1 gives it.
    if (f == 4 && T[0] > T[1] && T[0] > T[2] && T[0] > T[3]) return FormulaOneOutsideRange;
    return nullptr;
}

int &FissionFormula()
{
    static int none = 4;
    return OptionsRecord ? OptionsRecord->SpontaneousFissionModel : none;
}
} // namespace

const char *const TSpontaneousDlg::FormulaNames[6] = {"1", "2", "3-1", "3-2", "Max", "IJMPE"};

TSpontaneousDlg::TSpontaneousDlg(QWidget *parent, int mode)
    : d_CN0_base_Dlg(parent, RadioactivityStartNucleus(), RadioactivityModeCell(mode), "Spontaneous Fission"),
      form(new Ui::TSpontaneousDlg)
{
    resultField = -1;
    result = &resultField;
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
    form->label_SPONTANEOUS_Z2A->setText(n.A > 0 ? numberZero(n.Z * double(n.Z) / n.A, 'f', 1) : QString(" "));

    // Symmetric fission into (Z/2, N/2) and the rest. A nucleus without a
    // mass: its missing-value mark (-777) would enter Q as a mass excess and
    // give a Q value hundreds of MeV off; no Q value is shown instead.
    const Celement first(n.Z / 2, n.N / 2), second(n.Z - n.Z / 2, n.N - n.N / 2);
    const double M = n.MassExcessByMethod(nullptr, EffectiveMassMethod);
    const double M1 = first.MassExcessByMethod(nullptr, EffectiveMassMethod);
    const double M2 = second.MassExcessByMethod(nullptr, EffectiveMassMethod);
    form->label_PRA_S0->setText(M == Missing || M1 == Missing || M2 == Missing ? QString(" ")
                                                                               : numberZero(M - M1 - M2, 'f', 2));
    const int barrierModel = OptionsRecord ? OptionsRecord->FissionBarrierMode : 1;
    const double barrierFactor = OptionsRecord ? OptionsRecord->FissionBarrierFactor : 1.0;
    const double Bf = n.FissionBarrier(0, barrierFactor, barrierModel, false);
    form->label_PRA_S1->setText(Bf == Missing ? QString(" ") : numberZero(Bf, 'f', 2));

    // The six formulas do not depend on the alpha verdict: they are shown
    // for every nucleus above Z = 2. A value that vanishes (10^-479 years,
    // below the smallest number, from formula 2 for 48Ca) comes only from far
    // outside a formula's range: there the cell shows no value, with the
    // out-of-range mark (it is no half-life, long or short).
    const bool light = n.Z <= 2;
    double T[6];
    for (int i = 0; i < 6; ++i) T[i] = light ? Missing : n.SpontaneousFissionHalfLife(i);
    for (int i = 0; i < 6; ++i) {
        const char *outside = OutsideRange(i, n.Z, T);
        if (light || T[i] > 9e19)
            SetResultLabel(values[i], "bound", outside ? OutsideRangeStyle : BoundStyle);
        else if (T[i] > 0)
            SetResultLabel(values[i], numberZero(T[i], 'e', 1), outside ? OutsideRangeStyle : ValueStyle);
        else
            SetResultLabel(values[i], " ", T[i] == 0 && outside ? OutsideRangeStyle : MissingStyle);
        values[i]->setToolTip(outside ? outside : "");
    }

    const double x = n.HalfLifeByModel(HalfLifeFromDataBase, false, nullptr);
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

    const int formula = FissionFormula();
    form->label_PRA_Model->setText(formula >= 0 && formula < 6 ? FormulaNames[formula] : "?");
    QLabel *result = form->label_PRA_Final_Result, *lg = form->label_PRA_Final_Result_LG;
    const double Tm = formula >= 0 && formula < 6 ? T[formula] : Missing;
    const char *outside = OutsideRange(formula, n.Z, T);
    result->setToolTip(outside ? outside : "");
    lg->setToolTip(outside ? outside : "");
    if (light || Tm >= 1e20) {
        const char *style = outside ? OutsideRangeStyle : BoundStyle;
        SetResultLabel(result, "bound", style);
        SetResultLabel(lg, "bound", style);
    } else if (Tm > 0) {
        // Values up to just below 1e20 s are shown as numbers.
        const char *style = outside ? OutsideRangeStyle : ValueStyle;
        SetResultLabel(result, numberZero(Tm, 'e', 1), style);
        SetResultLabel(lg, numberZero(std::log10(Tm / SecondsPerYear), 'f', 2), style);
    } else {
        const char *style = Tm == 0 && outside ? OutsideRangeStyle : ValueStyle;
        SetResultLabel(result, " ", style);
        SetResultLabel(lg, " ", style);
    }
}

void TSpontaneousDlg::CmRB()
{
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
    if (form->cbDefault->isChecked()) WriteIniSettings();
    accept();
}

void TSpontaneousDlg::CmCancel()
{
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
    event->ignore();
    CmCancel();
}
