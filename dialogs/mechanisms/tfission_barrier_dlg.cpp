/*
 * Edits the fission-barrier settings and shows their effect on the nucleus in the cells as they
 * change. The slots for the factor, spin, deltas, corrections and in/out/max store what was
 * entered and call Refresh, which recomputes the table and fills the labels from it. The
 * constructor saves the opening values before ready is set, and CmCancel writes them back; CmOk
 * adds the model and the fallback, which are not stored earlier. CmPlot asks for an area and draws
 * a chart of its own, while CmPlotL relies on the vanishing points in the last table.
 */
#include "dialogs/mechanisms/tfission_barrier_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/option_file.h"
#include "files/setting_ranges.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/analysis_windows.h"
#include "plots/tplotcs2db_dlg.h"
#include "reactions/reaction_settings.h"
#include "transmission/analysis/nuclide_property_chart.h"
#include "transmission/fission_barrier_chart.h"
#include "views/main_window_link.h"
#include "widgets/number_edits.h"

#include "ui_tfission_barrier_dlg.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The group passed to MarkOptionsChanged when the default box is checked on OK.
constexpr unsigned FissionBarrierOptionGroup = 21;

// The nucleus the window opens on. The base copies the nucleus it is given,
// so with no current fragment (no beam set yet) it would copy from a null
// pointer and crash: the window then opens on 238U.
Celement *StartNucleus()
{
    // Static, so that the pointer handed to the base constructor stays valid after this function
    // returns. The arguments are Z and N: 92 + 146 = 238.
    static Celement uranium(92, 146);
    return CurrentFragment ? static_cast<Celement *>(CurrentFragment) : &uranium;
}

const double FactorLow = Ranges::BarrierFactor.low, FactorHigh = Ranges::BarrierFactor.high,
             DeltaLow = Ranges::OddEvenDelta.low, DeltaHigh = Ranges::OddEvenDelta.high;

QString Shown(double v, int decimals = 2)
{
    return numberZero(v, 'f', decimals, 10);
}

} // namespace

TFissionBarrierDlg::TFissionBarrierDlg(QWidget *parent, int *result)
    : d_CN0_base_Dlg(parent, StartNucleus(), result, "Fission Barrier"), form(new Ui::TFissionBarrierDlg)
{
    setObjectName("TFissionBarrierDlg"); // the base form named the window after itself
    form->setupUi(this);
    setWindowTitle("Fission Barrier");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    PlaceBaseFrameOver(form->widget_cn);

    SetNumberValidator(form->edit_FISBAR_BARFAC, FactorLow, FactorHigh);
    SetNumberValidator(form->edit_FISBAR_DELTAZ, DeltaLow, DeltaHigh);
    SetNumberValidator(form->edit_FISBAR_DELTAN, DeltaLow, DeltaHigh);
    // The widget names count from 1 and the models from 0, so rB_FISBAR_RB1 belongs to model 0.
    // findChild returns null for a name the form lacks, and the pointers are used without a test
    // further down, so renaming a widget in the form means changing these strings too.
    for (int k = 1; k <= FissionBarrierModelCount; ++k) {
        modelButtons[k - 1] = findChild<QRadioButton *>(QString("rB_FISBAR_RB%1").arg(k));
        modelValues[k - 1] = findChild<QLabel *>(QString("label_FISBAR_STAT%1").arg(k));
    }

    connect(form->pbOk, &QPushButton::clicked, this, &TFissionBarrierDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TFissionBarrierDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TFissionBarrierDlg::CmHelp);
    connect(form->pB_FISBAR_PLOT, &QPushButton::clicked, this, &TFissionBarrierDlg::CmPlot);
    connect(form->pB_FISBAR_L_PLOT, &QPushButton::clicked, this, &TFissionBarrierDlg::CmPlotL);
    // textChanged also fires when the constructor fills the boxes below. The slots return while
    // ready is false; otherwise filling the first box would already store values and refresh a
    // half-filled window.
    connect(form->edit_FISBAR_BARFAC, &QLineEdit::textChanged, this, &TFissionBarrierDlg::ValidBarFac);
    connect(form->edit_FISBAR_MOMENTUM_EDIT, &QLineEdit::textChanged, this, &TFissionBarrierDlg::ValidL);
    connect(form->edit_FISBAR_DELTAZ, &QLineEdit::textChanged, this, &TFissionBarrierDlg::ValidDelta);
    connect(form->edit_FISBAR_DELTAN, &QLineEdit::textChanged, this, &TFissionBarrierDlg::ValidDelta);
    // clicked comes from the user's action and not from setChecked, so setting the boxes and radio
    // buttons from the options does not run these slots.
    connect(form->cB_FISBAR_SHELL, &QCheckBox::clicked, this, &TFissionBarrierDlg::CmCheckBox);
    connect(form->cB_FISBAR_ODDEVEN, &QCheckBox::clicked, this, &TFissionBarrierDlg::CmCheckBox);
    for (QRadioButton *radio : {form->rB_FISBAR_RB_IN, form->rB_FISBAR_RB_OUT, form->rB_FISBAR_RB_MAX})
        connect(radio, &QRadioButton::clicked, this, &TFissionBarrierDlg::CmRBInOut);
    ConnectToMainWindow(this, SIGNAL(sendClearCalculation()), SLOT(ClearCalculation()));

    // Reads go through OptionsOrDefaults and so work without an options record; the writes in the
    // slots test OptionsRecord first.
    const OptionsRecordType &o = OptionsOrDefaults();
    // The snapshot for CmCancel has to be taken before the user can edit, since the slots
    // overwrite these settings in place.
    savedFactor = o.FissionBarrierFactor;
    savedOddEven = o.OddEvenCorrections;
    savedShell = o.ShellCorrections;
    savedInOut = o.FB_InOutMax;
    // The two deltas live outside the options record and are saved separately.
    savedNdelta = NdeltaOddEven;
    savedZdelta = ZdeltaOddEven;
    spin = BarrierDisplaySpin;

    form->cB_FISBAR_SHELL->setChecked(o.ShellCorrections == 1);
    form->cB_FISBAR_ODDEVEN->setChecked(o.OddEvenCorrections == 1);
    form->edit_FISBAR_MOMENTUM_EDIT->setText(QString::number(spin));
    form->edit_FISBAR_BARFAC->setText(Shown(o.FissionBarrierFactor, 3));
    form->edit_FISBAR_DELTAZ->setText(Shown(ZdeltaOddEven));
    form->edit_FISBAR_DELTAN->setText(Shown(NdeltaOddEven));
    for (int m = 0; m < FissionBarrierModelCount; ++m) {
        modelButtons[m]->setText(BarrierModelTexts[m]);
        modelButtons[m]->setChecked(o.FissionBarrierMode == m);
        modelButtons[m]->setEnabled(true);
    }
    form->rB_FISBAR_RB_IN->setChecked(o.FB_InOutMax == 0);
    form->rB_FISBAR_RB_OUT->setChecked(o.FB_InOutMax == 1);
    form->rB_FISBAR_RB_MAX->setChecked(o.FB_InOutMax == 2);
    // Only models 0 to 2 are offered, so the combo index is the model number itself.
    for (int m = 0; m < 3; ++m) form->cmb_FISBAR_COMBO->addItem(BarrierModelTexts[m]);
    // A stored value outside the list is brought to its nearest end: 5 selects index 2 and -1
    // selects index 0. CmOk then stores the index shown, not the former value.
    form->cmb_FISBAR_COMBO->setCurrentIndex(std::clamp(int(o.ModeForUser), 0, 2));
    form->cbDefault->setChecked(false);

    // Set before ValidNucleus, because NucleusChanged ignores calls that arrive while ready is
    // false.
    ready = true;
    ValidNucleus(false);
}

TFissionBarrierDlg::~TFissionBarrierDlg()
{
    delete form;
}

TGraph *TFissionBarrierDlg::LastPlot() const
{
    return lastPlot;
}

// The base can report a nucleus while the constructor is still running; the model buttons and
// labels may not be looked up yet, so such calls are dropped.
void TFissionBarrierDlg::NucleusChanged()
{
    if (ready) Refresh();
}

// Recomputes the table for the working nucleus at the current spin and rewrites every label that
// depends on it. The slots store their value first and call this afterwards, so the table already
// reflects the edit.
void TFissionBarrierDlg::Refresh()
{
    const Celement &n = WorkingNucleus();
    table = ComputeBarrierModelTable(n.A, n.Z, spin);
    // For the heaviest compounds the calculations take the ETFSI table's
    // barrier in place of the liquid-drop model chosen: its value is marked,
    // as otherwise the window would show the chosen model as the one in force
    // while every cross section is computed with another barrier.
    const int used = EffectiveBarrierModel(n.A, n.Z);
    const bool replaced = used != OptionsOrDefaults().FissionBarrierMode;
    for (int m = 0; m < FissionBarrierModelCount; ++m) {
        // A barrier of zero or below is shown as a dash, not as a number.
        modelValues[m]->setText(table.atZero[m] > 0 ? Shown(table.atZero[m]) : QString("-"));
        // At most one row is marked, and only when the model in force differs from the one stored
        // in the options. With stored model 1 and effective model 1 no row is marked.
        const bool mark = replaced && m == used;
        // The empty style and tooltip are needed as well: they remove a mark left by the nucleus
        // shown before.
        modelValues[m]->setStyleSheet(mark ? "font-weight: bold; color: rgb(0, 0, 160)" : "");
        modelValues[m]->setToolTip(mark ? QString("Used by the calculations for Z >= %1: the liquid-drop models "
                                                  "lack the shell barrier of the heaviest nuclei.")
                                              .arg(HeaviestCompoundZ)
                                        : QString());
    }
    // Only a negative fitBarrier blanks this cell; at zero the value is still shown.
    form->label_FISBAR_STAT_L1->setText(table.fitBarrier < 0 ? QString(" ") : Shown(table.model0AtLx));
    form->label_FISBAR_STAT_L2->setText(Shown(table.model1AtLx));
    form->label_FISBAR_SEG->setText(table.FitValid() ? Shown(table.fitGroundState) : QString(" "));
    form->label_FISBAR_MAX_L->setText(Shown(table.ShownVanishL(), 1));
    // The spin plot is offered when at least one of the two models gives a positive vanishing
    // momentum; CmPlotL passes both on.
    form->pB_FISBAR_L_PLOT->setEnabled(table.fitVanishL > 0 || table.rldmVanishL > 0);
    form->label_FISBAR_YRAST->setText(Shown(table.rldmYrast));
    const bool oddEven = OptionsOrDefaults().OddEvenCorrections == 1;
    // The deltas can be edited only while the odd-even corrections are on. WarnOfBadNumbers uses
    // the same condition, so it does not complain about a disabled box.
    form->edit_FISBAR_DELTAZ->setEnabled(oddEven);
    form->edit_FISBAR_DELTAN->setEnabled(oddEven);
    // The caption depends on the nucleus and is set both ways, so that it returns to normal when a
    // valid nucleus follows an invalid one.
    modelButtons[0]->setText(table.FitValid() ? BarrierModelTexts[0]
                                              : "0 - \"Barfit\" -> invalid for this istope(A,Z)");
    form->gB_BARRIER_VANISH_FRAME->setTitle(table.FitValid() ? "\"Barfit\" barrier information"
                                                             : "\"FisRot\" barrier information");
}

// ---- live settings ----

// A factor or a delta being typed is written only once it is a number in its
// range: an emptied or half-typed box leaves the current value in force.
void TFissionBarrierDlg::ValidBarFac()
{
    if (!ready) return;
    double factor = 0;
    // The number goes into a local first, and without an options record it is dropped; the table
    // is refreshed in either case.
    if (OptionsRecord && EditNumberInRange(form->edit_FISBAR_BARFAC, FactorLow, FactorHigh, &factor))
        OptionsRecord->FissionBarrierFactor = factor;
    Refresh();
}

void TFissionBarrierDlg::ValidL()
{
    if (!ready) return;
    // The conversion to int drops a fraction, so 12.7 would be taken as 12. The value goes to both
    // the member used by Refresh and BarrierDisplaySpin, from which the next opening starts.
    spin = BarrierDisplaySpin = int(EditNumber(form->edit_FISBAR_MOMENTUM_EDIT));
    Refresh();
}

void TFissionBarrierDlg::ValidDelta()
{
    if (!ready) return;
    // Each box writes straight into its own delta, so a half-typed neutron value does not hold
    // back a valid proton value.
    EditNumberInRange(form->edit_FISBAR_DELTAN, DeltaLow, DeltaHigh, &NdeltaOddEven);
    EditNumberInRange(form->edit_FISBAR_DELTAZ, DeltaLow, DeltaHigh, &ZdeltaOddEven);
    Refresh();
}

void TFissionBarrierDlg::CmCheckBox()
{
    if (!ready) return;
    if (OptionsRecord) {
        // One slot serves both check boxes and stores both states, whichever was clicked.
        OptionsRecord->ShellCorrections = form->cB_FISBAR_SHELL->isChecked() ? 1 : 0;
        OptionsRecord->OddEvenCorrections = form->cB_FISBAR_ODDEVEN->isChecked() ? 1 : 0;
    }
    Refresh();
}

void TFissionBarrierDlg::CmRBInOut()
{
    if (!ready) return;
    // The codes are 0 for inner, 1 for outer and 2 for the larger, as the constructor reads them.
    // With neither of the first two checked, the result is 2.
    if (OptionsRecord)
        OptionsRecord->FB_InOutMax = form->rB_FISBAR_RB_IN->isChecked() ? 0 : form->rB_FISBAR_RB_OUT->isChecked() ? 1 : 2;
    Refresh();
}

// ---- OK, Cancel, Help, keys ----

// Names the boxes whose text is not a number in range; the values in force
// (the last good ones) are kept and OK goes on.
void TFissionBarrierDlg::WarnOfBadNumbers()
{
    QStringList bad;
    // Receives the parsed number only because the call needs a target; the messages quote the
    // stored values instead.
    double v = 0;
    if (!EditNumberInRange(form->edit_FISBAR_BARFAC, FactorLow, FactorHigh, &v))
        bad << QString("Barfac must be a number from 0.01 to 100: %1 is kept.")
                   .arg(Shown(OptionsOrDefaults().FissionBarrierFactor, 3));
    if (OptionsOrDefaults().OddEvenCorrections == 1) {
        if (!EditNumberInRange(form->edit_FISBAR_DELTAZ, DeltaLow, DeltaHigh, &v))
            bad << QString("The proton delta must be a number from -100 to 100: %1 MeV is kept.")
                       .arg(Shown(ZdeltaOddEven));
        if (!EditNumberInRange(form->edit_FISBAR_DELTAN, DeltaLow, DeltaHigh, &v))
            bad << QString("The neutron delta must be a number from -100 to 100: %1 MeV is kept.")
                       .arg(Shown(NdeltaOddEven));
    }
    if (!bad.isEmpty()) QMessageBox::warning(this, "Fission Barrier", bad.join("\n"));
}

// The settings edited live are already stored by now, so only the model and the fallback remain to
// be written. Bad boxes are named first, but they do not stop the dialog from closing.
void TFissionBarrierDlg::CmOk()
{
    WarnOfBadNumbers();
    if (OptionsRecord) {
        // The index of the checked button is the model number; if none is checked, the stored
        // model stays.
        for (int m = 0; m < FissionBarrierModelCount; ++m)
            if (modelButtons[m]->isChecked()) {
                OptionsRecord->FissionBarrierMode = m;
                break;
            }
        OptionsRecord->ModeForUser = form->cmb_FISBAR_COMBO->currentIndex();
    }
    d_CN0_base_Dlg::CmOk();
    if (form->cbDefault->isChecked()) MarkOptionsChanged(FissionBarrierOptionGroup);
    accept();
    // Sent after all settings are stored, so that a receiver reading them finds the new values.
    emit sendClearCalculation();
}

// Puts back what the live slots changed. The model and the fallback need no restoring, as CmOk
// alone writes them, and spin is left at its last value.
void TFissionBarrierDlg::CmCancel()
{
    d_CN0_base_Dlg::CmCancel();
    if (OptionsRecord) {
        OptionsRecord->FissionBarrierFactor = savedFactor;
        OptionsRecord->OddEvenCorrections = savedOddEven;
        OptionsRecord->ShellCorrections = savedShell;
        OptionsRecord->FB_InOutMax = savedInOut;
    }
    // Outside the test above, because the deltas do not belong to the options record and may have
    // been changed without one.
    NdeltaOddEven = savedNdelta;
    ZdeltaOddEven = savedZdelta;
    reject();
}

void TFissionBarrierDlg::CmHelp()
{
    OpenWebSitePage("7_5/wavo++_7_5.pdf#page=13");
}

void TFissionBarrierDlg::keyPressEvent(QKeyEvent *event)
{
    // The Escape handling of QDialog would only reject the dialog; going through CmCancel also
    // restores the settings.
    if (event->key() == Qt::Key_Escape) {
        CmCancel();
        return;
    }
    // Key_Enter is the keypad key and is swallowed here. The main Return key has its own code,
    // Key_Return, and goes on to QDialog.
    if (event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- plots ----

void TFissionBarrierDlg::CmPlot()
{
    if (!ready) return;
    NuclideChartChoice chosen;
    // The area is asked for before a window is created, so backing out leaves nothing to clean up.
    if (!AskNuclideChartChoice(1, chosen)) return;
    BarrierChartChoice c;
    c.rowKind = chosen.rowKind;
    c.columnKind = chosen.columnKind;
    c.rows = chosen.rows;
    c.difference = chosen.difference;
    c.setA = chosen.firstSet;
    c.setB = chosen.secondSet;
    c.decayFilter = chosen.decayFilter;
    c.chartMap = chosen.chart;

    // The window shows the gauge while the rows are computed.
    QPointer<TGraph> graph = new TGraph(nullptr, c.chartMap ? 25 : 1, 1);
    graph->show();
    graph->SetTitleText("Fission barrier");
    graph->ShowProgress();
    BarrierChart chart;
    // The callback captures the QPointer by reference, and the pointer turns null once the window
    // is destroyed. Both the callback and the test after the computation rely on this; a plain
    // pointer would dangle if the user closed the window meanwhile.
    ComputeBarrierChart(c, chart, [&graph](int percent) {
        if (graph) graph->SetProgress(percent);
    });
    if (!graph) return; // closed while it computed
    graph->HideProgress();
    if (!chart.anyValue) {
        // No point has a value, so there is no range to draw: the window
        // goes and a message says why.
        delete graph.data();
        QMessageBox::information(this, "Fission barrier", "The chosen area holds no fission-barrier values.",
                                 QMessageBox::Ok);
        return;
    }
    // Set only once there is something to draw, so an empty area leaves lastPlot at the earlier
    // plot.
    lastPlot = graph.data();
    graph->CreatePlots(1, false);
    TMyPlot *plot = graph->plots[0];
    const int R = c.rowKind, X = c.columnKind;
    if (c.chartMap) {
        // The 0.4 on every side keeps the outermost nuclides off the frame: columns 90 to 100 give
        // an axis from 89.6 to 100.4.
        graph->SetupPlot(0, 0, 1000, 900, 0, 2, chart.xmin - 0.4, chart.xmax + 0.4, chart.ymin - 0.4,
                         chart.ymax + 0.4, false, true, false);
        // One entry per cell, passed for both the X and the Y direction.
        const std::vector<double> half(chart.cellX.size(), 0.5);
        plot->SetCells(int(chart.cellX.size()), chart.cellX.data(), half.data(), chart.cellY.data(), half.data(),
                       chart.cellValue.data(), false, 25, nullptr, nullptr);
        plot->SetAxisTitles(ChartAxisTitles[R], ChartAxisTitles[X]);
        plot->SetNuclideAxes(R, X);
        plot->SetValueUnit("MeV");
    } else {
        // Barriers are plotted from zero or above, but a difference of two sets can be negative
        // and must keep its lower limit. With ymin = 1.5 the axis starts at max(-0.5, 0) = 0, and
        // for a difference at -0.5.
        const double ymin = c.difference == 1 ? chart.ymin - 2 : std::max(chart.ymin - 2, 0.0),
                     ymax = chart.ymax + 2;
        const double xmin = chart.xmin - 0.4, xmax = chart.xmax + 0.4;
        graph->SetupPlot(0, 0, 1000, 1000, 0, 1, xmin, xmax, ymin, ymax, false, true, false);
        // These pointers refer into chart.rows, which must not be resized while they are in use.
        std::vector<const distribution *> curves;
        // Owns the bytes that legends points to. The pointers stay usable only as long as these
        // arrays exist and are not modified, so a temporary from toLatin1 would not do.
        std::vector<QByteArray> names;
        std::vector<const char *> legends;
        const std::vector<double> weights(chart.rows.size(), 1);
        names.reserve(chart.rows.size());
        for (const BarrierChartRow &row : chart.rows) {
            curves.push_back(&row.curve);
            names.push_back(row.legend.toLatin1());
            legends.push_back(names.back().constData());
        }
        plot->SetDistributions(int(curves.size()), curves.data(), legends.data(), weights.data(), 1, true, 0, true);
        // The prefix d_ tells a plot of differences from one of plain barriers.
        const QByteArray yTitle = QString::asprintf("%sFission barrier, MeV", c.difference == 1 ? "d_" : " ").toLatin1();
        plot->SetAxisTitles(ChartAxisNames[X], yTitle.constData());
        plot->SetYMarker(1e-6, 0);
    }
    for (int i = 0; i < 3; ++i)
        if (!chart.info[i].isEmpty()) graph->SetInfoLineText(chart.info[i], i);
    graph->ShowGraph(0);
}

// Draws barrier and yrast energy of the two rotating models against angular momentum, for the
// working nucleus. The vanishing points come from the last Refresh, so the table must belong to
// the nucleus in the cells.
void TFissionBarrierDlg::CmPlotL()
{
    if (!ready) return;
    const Celement &n = WorkingNucleus();
    // Held in a variable because its constData pointer is used for the title and again for the
    // curves.
    const QByteArray name = n.GetName(10);
    auto *graph = new TGraph(nullptr, 1, 1);
    lastPlot = graph;
    graph->show();
    graph->SetTitleText(QString::asprintf("%s fission barrier properties", name.constData()));
    graph->ShowProgress();
    BarrierSpinCurves c;
    ComputeBarrierSpinCurves(n.A, n.Z, name.constData(), table.fitVanishL, table.rldmVanishL, c);
    graph->HideProgress();
    graph->CreatePlots(2, false);
    const double ones[2] = {1, 1};
    const char *legends[2] = {BarrierModelTexts[0], BarrierModelTexts[1]};
    const distribution *barriers[2] = {&c.barrier[0], &c.barrier[1]};
    const distribution *yrasts[2] = {&c.yrast[0], &c.yrast[1]};
    // Both panels run from 0 to c.n, so the same momentum lies at the same place in each. The 1
    // MeV added on top keeps the highest curve off the frame: a maximum of 12 gives an axis up to
    // 13.
    graph->SetupPlot(0, 0, 1000, 500, 0, 1, 0, c.n, 0, c.barrierMax + 1, false, true, false);
    graph->SetupPlot(1, 500, 1000, 1000, 0, 1, 0, c.n, 0, c.yrastMax + 1, false, true, false);
    graph->plots[0]->SetDistributions(2, barriers, legends, ones, 1, true, 1, false);
    graph->plots[0]->SetAxisTitles("Angular Momentum, hbar", "Fission Barrier, MeV");
    graph->plots[0]->SetNote("Fission Barrier");
    graph->plots[1]->SetDistributions(2, yrasts, legends, ones, 1, true, 1, false);
    graph->plots[1]->SetAxisTitles("Angular Momentum, hbar", "Yrast, MeV");
    graph->plots[1]->SetNote("Yrast Line");
    graph->SetInfoLineText(c.info[0], 1);
    graph->SetInfoLineText(c.info[1], 2);
    graph->ShowGraph(1);
}
