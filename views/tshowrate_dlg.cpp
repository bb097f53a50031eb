/*
 * Calculates one fragment and shows, for the block picked, its transmission factors, rates and
 * distribution statistics. A change of nucleus, charge states or reaction leads to
 * CalculateFragment, which works on the dialog's copy through the shared CurrentFragment and
 * WorkingRow, looks up the stored row and ends in EvCbnSelChange. A change of block or value type
 * only runs EvCbnSelChange again on the results at hand. The ready flag keeps the slots idle while
 * the constructor fills the boxes, and plotRequest carries a press of the plot button into the
 * next refresh.
 */
#include "views/tshowrate_dlg.h"

#include "ui_tshowrate_dlg.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/setupq_dlg.h"
#include "dialogs/nucleus/d_cn2_base_dlg.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"
#include "transmission/summaries.h"
#include "widgets/platform.h"

#include <QByteArray>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

int TShowRateDlg::ShowRateValueIndex = 0;

namespace {

// The base's result word: mode 0 (the Nuclides button picks on the chart
// while the dialog stays modeless); what the base writes back is not used.
int *ModeWord()
{
    // Static storage keeps the pointer valid after the return. The word is shared by every dialog,
    // so it is set back to 0 before each one is built.
    static int word;
    word = 0;
    return &word;
}

// The reaction combo holds the mechanisms 0 .. 8.
constexpr int ReactionEntries = 9;

QString Factor(double value)
{
    // The factors are fractions and are shown in percent: 0.25 is formatted as 25 with two
    // decimals.
    return numberZero(100 * value, 'f', 2, 10);
}

QString Rate(double value)
{
    return numberZero(value, 'e', 2, 10);
}

void ShowAll(std::initializer_list<QWidget *> widgets, bool on)
{
    for (QWidget *w : widgets) w->setVisible(on);
}

} // namespace

// The parameter hides the member of the same name: in the initialiser the copy is made from the
// caller's object, and in the body the member needs this->.
TShowRateDlg::TShowRateDlg(QWidget *parent, Creglage *fragment)
    : d_CN0_baseT_Dlg(parent, fragment, ModeWord(), "Transmission statistics dialog"),
      form(new Ui::TShowRateDlg), callerFragment(fragment), fragment(new Creglage(*fragment))
{
    InitAppResources();
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // Has to follow setupUi, which creates widget_cn.
    PlaceBaseFrameOver(form->widget_cn);
    if (nuclidesButton) nuclidesButton->setFixedHeight(40);
    this->fragment->EnsureStages();

    form->pB_CN_SET_CHARGE_STATE->setEnabled(OptionsRecord && OptionsRecord->ChargeStateMode != 0);
    FillChargeStates();

    // The connections are made before the boxes are filled, so adding the first entry already
    // fires a slot; that slot returns because ready is still false.
    connect(form->pbCancel, &QPushButton::clicked, this, &TShowRateDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TShowRateDlg::CmHelp);
    connect(form->pB_TSD_PLOT, &QPushButton::clicked, this, &TShowRateDlg::CmPlot);
    connect(form->pB_TSD_M, &QPushButton::clicked, this, &TShowRateDlg::CmLeft);
    connect(form->pB_TSD_P, &QPushButton::clicked, this, &TShowRateDlg::CmRight);
    connect(form->cmb_CALCUL_CB_AFTER, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TShowRateDlg::EvCbnSelChange);
    connect(form->cmb_CN_REACTION_STRING, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TShowRateDlg::EvCbnSelChangeReaction);
    connect(form->cmb_TSD_CB_VALUE, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TShowRateDlg::EvCbnSelChangeValue);

    // Read before the first CalculateFragment, which may overwrite the mechanism in the options;
    // CmCancel restores this value.
    openingMechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    // EvCbnSelChange turns the list position back into a block through StatisticsBlock, so the
    // entries must keep the order of that function. The first block is listed without a test; the
    // later ones come from NextEnabledNonFit.
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabledNonFit(b))
        form->cmb_CALCUL_CB_AFTER->addItem(QString::fromLatin1(b->name ? b->name : ""));
    form->cmb_CALCUL_CB_AFTER->setCurrentIndex(0);
    for (int i = 0; i < ReactionEntries; ++i)
        form->cmb_CN_REACTION_STRING->addItem(QString::fromLatin1(ReactionCodeNames.Descriptive[i]));
    // A production-block mechanism (9 .. 11) has no entry: none is selected
    // and the mechanism stays until the user chooses a reaction.
    form->cmb_CN_REACTION_STRING->setCurrentIndex(
        openingMechanism >= 0 && openingMechanism < ReactionEntries ? openingMechanism : -1);
    for (int i = 0; i < ShowRateValueCount; ++i)
        form->cmb_TSD_CB_VALUE->addItem(QString::fromLatin1(ShowRateValueNames[i]));
    // The clamp keeps a remembered index inside the list.
    form->cmb_TSD_CB_VALUE->setCurrentIndex(std::clamp(ShowRateValueIndex, 0, ShowRateValueCount - 1));

    ValidNucleus(false); // the status line
    // From here on the slots act. They ignored the filling of the boxes, so the first calculation
    // is started by hand, and EvCbnSelChangeValue follows because it alone sets the unit label.
    ready = true;
    CalculateFragment();
    EvCbnSelChangeValue();
}

TShowRateDlg::~TShowRateDlg()
{
    // Frees only the holder of the widget pointers; the widgets belong to the dialog as their Qt
    // parent, and the fragment copy to its unique_ptr.
    delete form;
}

void TShowRateDlg::ValidNucleus(bool mismatch)
{
    if (!validationOn) return;
    // A charge equal to Z, a fully stripped ion, passes; with Z=26 a charge of 27 is a mismatch.
    d_CN0_baseT_Dlg::ValidNucleus(mismatch || working->q > working->Z);
}

void TShowRateDlg::NucleusChanged()
{
    if (TakeNucleusWithOptionCharges(*fragment, *working)) FillChargeStates();
    // Before the dialog is ready the nucleus is taken over but not yet calculated.
    if (ready) CalculateFragment();
}

void TShowRateDlg::FillChargeStates()
{
    FillChargeStateList(form->cmb_CN_CHARGE_STATE_STRING, *fragment);
}

void TShowRateDlg::CalculateFragment()
{
    if (!OptionsRecord) return;
    // Clears the old results first. Mechanisms 7 and 8 skip the calculation below, and the display
    // then falls back to this row, which would otherwise show the previous fragment.
    if (WorkingRow) WorkingRow->ZeroResults();
    const int entry = form->cmb_CN_REACTION_STRING->currentIndex();
    // With no entry selected (-1) the mechanism in the options stays, which keeps a
    // production-block mechanism in force.
    if (entry >= 0) OptionsRecord->Reaction = entry;
    const int mechanism = OptionsRecord->Reaction;
    // Stays -1 when nothing is calculated, which tells EvCbnSelChange that there is no stored row.
    rowIndex = -1;
    if (mechanism != 7 && mechanism != 8) {
        if (!CurrentFragment) CurrentFragment = new Creglage(*fragment);
        *CurrentFragment = *fragment;
        // The call is not given the fragment: it goes in through CurrentFragment, and the result
        // is copied from there to WorkingRow.
        TransmitFragment(this, 0, false);
        if (!WorkingRow) WorkingRow = new Ccalc(*CurrentFragment);
        *WorkingRow = *CurrentFragment;
        // The reaction is set before the row is stored, because the lookup below searches by
        // mechanism.
        WorkingRow->SetReaction(mechanism);
        WorkingRow->CalculateAndStore(true);
        rowIndex = LookUpResult(*fragment, 3, mechanism);
    }
    // Collected after the storing, so that the sums can include the row just calculated.
    rows = CollectNucleusRows(*fragment, mechanism);
    EvCbnSelChange();
}

void TShowRateDlg::EvCbnSelChange()
{
    if (!ready) return;
    BLOCK *B = StatisticsBlock(form->cmb_CALCUL_CB_AFTER->currentIndex());
    const bool stored = rowIndex >= 0 && rowIndex <= ResultTableLast;
    // Prefers the stored row; without a valid index the working row supplies the values.
    const Ccalc *R = stored ? ResultTable[rowIndex] : WorkingRow;
    if (!B || !R) {
        // The request is dropped here too, or a later change of block would open a plot nobody
        // asked for.
        plotRequest = false;
        return;
    }
    // Passes -1 instead of an index when the row is not in the table.
    const int rateRow = stored ? rowIndex : -1;
    Ui::TShowRateDlg &f = *form;

    // In the result, own holds the factors of this block alone and product those accumulated up to
    // it.
    const BlockFactors factors = FactorsUpToBlock(*R, B);
    QLabel *into[] = {f.label_TSD_I_TOTAL, f.label_TSD_I_X, f.label_TSD_I_Y, f.label_TSD_I_AX,
                      f.label_TSD_I_AY};
    // The labels in the array must stay in the order of own[0] to own[4]: total, X, Y and the two
    // angles.
    for (int j = 0; j < 5; ++j) into[j]->setText(Factor(factors.own[j]));

    const BlockRowsShown shown = RowsShownFor(B);
    // Only mode 1 shows the charge-state sums, whereas the charge button is enabled in every mode
    // but 0.
    const bool chargeStates = OptionsRecord && OptionsRecord->ChargeStateMode == 1;
    ShowAll({f.label_TSD_I_MATER_S1, f.label_TSD_I_MATER, f.label_TSD_I_MATER_S2, f.label_TSD_I_STOP_S1,
             f.label_TSD_I_STOP, f.label_TSD_I_STOP_S2, f.label_TSD_I_Q_S1, f.label_TSD_I_Q,
             f.label_TSD_I_Q_S2},
            shown.matter);
    ShowAll({f.label_TSD_I_SR_S1, f.label_TSD_I_SR, f.label_TSD_I_SR_S2}, shown.secondary);
    ShowAll({f.label_TSD_I_STATES_S1, f.label_TSD_I_STATES, f.label_TSD_I_STATES_S2, f.label_TSD_A_STATES_S1,
             f.label_TSD_A_STATES, f.label_TSD_A_STATES_S2},
            chargeStates);
    ShowAll({f.label_S1, f.pB_TSD_PLOT, f.label_S2, f.label_TSD_I_MEAN, f.label_S6, f.label_TSD_I_FWHM,
             f.label_S5, f.label_TSD_I_MAXV, f.label_S3, f.label_TSD_I_STDEV},
            shown.energyLoss);
    if (shown.matter) { // a matter block, or the gas of a gas-filled separator
        f.label_TSD_I_MATER->setText(Factor(factors.own[5]));
        f.label_TSD_I_Q->setText(Factor(factors.own[6]));
        f.label_TSD_I_STOP->setText(Factor(factors.own[7]));
    }
    if (B->kind == BLOCK::Target) f.label_TSD_I_SR->setText(Factor(factors.own[8]));

    f.label_TSD_A_TOTAL->setText(Factor(factors.product[BlockFactors::Total]));
    f.label_TSD_A_SPATIAL->setText(Factor(factors.product[BlockFactors::Spatial]));
    f.label_TSD_A_ANGULAR->setText(Factor(factors.product[BlockFactors::Angular]));
    f.label_TSD_A_MATER->setText(Factor(factors.product[BlockFactors::Unreacted]));
    f.label_TSD_A_STOP->setText(Factor(factors.product[BlockFactors::Unstopped]));
    f.label_TSD_A_Q->setText(Factor(factors.product[BlockFactors::ChargeRatio]));
    f.label_TSD_A_SR->setText(Factor(factors.product[BlockFactors::Secondary]));

    BlockRates rates = RatesAtBlock(B, rateRow);
    f.label_TSD_I_RATE->setText(Rate(rates.lost));
    f.label_TSD_A_RATE->setText(Rate(rates.out));
    // This one total is the denominator of all three ratio labels, so their shares can be
    // compared.
    const double total = TableRateAfterBlock(B);
    f.label_TSD_A_RATE_RATIO->setText(ShareText(rates.out, total));

    const ValueStatistics v = ValueAfterBlock(B, *R, ShowRateValueIndex, rates.out, StageIndexAt(B));
    QLabel *cells4[] = {f.label_TSD_MEAN, f.label_TSD_MAXV, f.label_TSD_STDEV, f.label_TSD_FWHM};
    const double values4[] = {v.mean, v.maxPosition, v.sigma, v.fwhm};
    // Blank is tested before none: a blank value leaves the cell empty, a missing one shows a
    // dash.
    for (int i = 0; i < 4; ++i) cells4[i]->setText(v.blank ? " " : v.none ? "-" : Rate(values4[i]));

    // Must come before the charge-state sum below replaces rates, because the plot is scaled by
    // the incoming rate of this row alone.
    if (shown.energyLoss) ShowEnergyLoss(B, *R, rates.in);

    if (chargeStates) {
        BlockRates sum = SummedRates(B, rows.reaction);
        // A row outside the table is not in the sum, so its own rates are added.
        if (rateRow < 0) {
            sum.in += rates.in;
            sum.out += rates.out;
        }
        // The loss is derived again from the sums: 10 in and 7 out give 3 lost.
        sum.lost = sum.in - sum.out;
        rates = sum;
    }
    f.label_TSD_I_STATES->setText(Rate(rates.lost));
    f.label_TSD_A_STATES->setText(Rate(rates.out));
    f.label_TSD_A_STATES_RATIO->setText(ShareText(rates.out, total));

    const BlockRates all = SummedRates(B, rows.nucleus);
    // The larger value is taken, so the figure for all reactions is not below that of the current
    // one. If the table sum is 0 and this row has 5 in and 4 out, the labels show 1 lost and 4
    // left.
    const double in = std::max(rates.in, all.in), out = std::max(rates.out, all.out);
    f.label_TSD_I_REACTIONS->setText(Rate(in - out));
    f.label_TSD_A_REACTIONS->setText(Rate(out));
    f.label_TSD_A_REACTIONS_RATIO->setText(ShareText(out, total));
    // The request serves one refresh only; the next change of block does not plot again.
    plotRequest = false;
}

void TShowRateDlg::ShowEnergyLoss(BLOCK *block, const Ccalc &row, double rateIn)
{
    distribution2 curve;
    const EnergyLossStatistics s = EnergyLossInBlock(block, row, &curve);
    const double mean = s.valid ? s.mean : 0.0;
    // A mean of exactly 0 shows the mean and peak position, but leaves the widths blank and hides
    // the plot button. An invalid or negative result blanks all four labels.
    const bool positive = s.valid && mean > 0;
    form->label_TSD_I_MEAN->setText(s.valid && mean >= 0 ? Rate(mean) : " ");
    form->label_TSD_I_MAXV->setText(s.valid && mean >= 0 ? Rate(s.maxPosition) : " ");
    form->label_TSD_I_STDEV->setText(positive ? Rate(s.sigma) : " ");
    form->label_TSD_I_FWHM->setText(positive ? Rate(s.fwhm) : " ");
    // Overrides the visibility that EvCbnSelChange has just given the button.
    form->pB_TSD_PLOT->setVisible(positive);
    if (positive && plotRequest) PlotEnergyLoss(block, row, curve, rateIn);
}

void TShowRateDlg::PlotEnergyLoss(BLOCK *block, const Ccalc &row, distribution2 &curve, double rateIn)
{
    const double weight = ScaleEnergyLossCurve(curve, rateIn);
    // QByteArray keeps its own copy of the text. The legend array points into it, so it must live
    // through the SetXYCurves call.
    const QByteArray name(row.GetName(OptionsRecord && OptionsRecord->ChargeStateMode > 0 ? 11 : 10));
    auto *graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->SetTitleText(
        QString("Energy Loss in %1").arg(QString::fromLatin1(block->name ? block->name : "")));
    graph->ShowProgress();
    graph->HideProgress();
    graph->CreatePlots(1, false);
    // The margins come from the curve: a range of 10 to 20 gives an axis from 9 to 22. The
    // vertical axis ends 30 percent above the weighted peak, and the same weight goes to
    // SetXYCurves, so axis and curve agree.
    graph->SetupPlot(0, 0, 1000, 1000, 0, 0, 0.9 * curve.MinX(), 1.1 * curve.MaxX(), 0,
                     1.3 * curve.MaxValue() * weight, false, true, false);
    TMyPlot *plot = graph->plots[0];
    const distribution2 *curves[] = {&curve};
    const char *legends[] = {name.constData()};
    plot->SetXYCurves(1, curves, legends, &weight, 1, true, 1, false);
    graph->SetInfoLineText(QString("Setting fragment : %1").arg(QString::fromLatin1(name)), 0);
    plot->SetAxisTitles("Energy Loss (MeV)", "Yields (pps/MeV)");
    graph->SetInfoLine(FormatSettingsSummaryHtml(0, true), 1);
    graph->SetInfoLine(FormatSettingsSummaryHtml(1, true), 2);
    graph->ShowGraph(0);
}

void TShowRateDlg::CmCancel()
{
    // Only " Quit" gives back the mechanism found at opening; Esc and the title
    // bar's close reject the dialog and leave the mechanism chosen last.
    reject();
    if (OptionsRecord) OptionsRecord->Reaction = openingMechanism;
}

void TShowRateDlg::CmHelp()
{
    OpenWebSitePage("6_1/wavo++_6.htm#_Toc26162472");
}

void TShowRateDlg::CmPlot()
{
    // Only a flag is set here, because the curve exists only inside ShowEnergyLoss; the refresh
    // recomputes it and plots it if the mean is positive.
    plotRequest = true;
    EvCbnSelChange();
}

void TShowRateDlg::CmLeft()
{
    QComboBox *box = form->cmb_CALCUL_CB_AFTER;
    // Setting the index fires EvCbnSelChange through the connection, so no refresh is called here.
    // At the first block nothing happens.
    if (box->currentIndex() > 0) box->setCurrentIndex(box->currentIndex() - 1);
}

void TShowRateDlg::CmRight()
{
    QComboBox *box = form->cmb_CALCUL_CB_AFTER;
    // In an empty box the index is -1 and count - 1 is also -1, so nothing is selected.
    if (box->currentIndex() < box->count() - 1) box->setCurrentIndex(box->currentIndex() + 1);
}

void TShowRateDlg::EvCbnSelChangeReaction()
{
    // Goes through NucleusChanged instead of straight to CalculateFragment, so the nucleus and the
    // option charges are taken again first.
    if (ready) NucleusChanged();
}

void TShowRateDlg::EvCbnSelChangeValue()
{
    if (!ready) return;
    const int v = form->cmb_TSD_CB_VALUE->currentIndex();
    // An empty selection gives -1, which must not index the unit table.
    if (v < 0) return;
    // Stored before the refresh, which reads the static index and not the box.
    ShowRateValueIndex = v;
    form->label_TSD_DIMENSION->setText(QString::fromLatin1(ShowRateValueUnits[v]));
    EvCbnSelChange();
}

// Connected by its name through setupUi; an explicit connect as well would run it twice for each
// click.
void TShowRateDlg::on_pB_CN_SET_CHARGE_STATE_clicked()
{
    SetupQ_dlg dialog(this, *fragment, 1);
    // The value 1 is QDialog::Accepted. On any other result the list is not refilled and nothing
    // is recalculated.
    if (dialog.exec() == 1) {
        FillChargeStates();
        if (ready) CalculateFragment();
    }
}
