/*
 * Edits the settings record of a two-fragment Monte-Carlo plot while showing what they mean for
 * the caller's reaction. The constructor loads the widgets from the record, then runs
 * CmRBexcitation, which recalculates excitations and evaporation, and MakeStatic, which refreshes
 * the dependent labels and the broadenings. The radio buttons repeat the part of this chain that
 * they affect. Choices are held in members and widgets until CmOk copies them to the record;
 * reject restores the record, except in a batch, where it requests a stop and goes through CmOk.
 * CmPlotTKE is a side branch that scans all splits into a separate window.
 */
#include "tools/kinematics/tfisdlg_plot_dlg.h"

#include "ui_tfisdlg_plot_dlg.h"

#include "core/distributions/distribution.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/two_body_reaction.h"
#include "reactions/two_fragment_pass.h"
#include "transmission/mc_two_body.h"
#include "widgets/dialog_keys.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The ten numeric settings: the edit's key, the field and its name in
// messages.
struct NumericSetting
{
    // Completes the widget name "edit_FD_" + key that Edit looks up. Together with the pointer to
    // member, it lets one table serve the validators, the initial texts and the writing in CmOk,
    // so a new setting needs a row here, a widget of that name and the array sizes and loop bounds
    // of 10 raised.
    const char *key;
    double TwoBodyMC::*field;
    const char *name;
};
const NumericSetting NumericSettings[10] = {
    {"ACC_AX", &TwoBodyMC::ACC_AX, "horizontal angular acceptance"},
    {"ACC_AY", &TwoBodyMC::ACC_AY, "vertical angular acceptance"},
    {"ACC_DAX", &TwoBodyMC::ACC_DAX, "variance of the horizontal acceptance"},
    {"ACC_DAY", &TwoBodyMC::ACC_DAY, "variance of the vertical acceptance"},
    {"DE_BEFORE", &TwoBodyMC::DE_BEFORE, "initial energy spread"},
    {"DE_AFTER", &TwoBodyMC::DE_AFTER, "energy variation after the reaction"},
    {"EDIT_DAX", &TwoBodyMC::EDIT_DAX, "initial horizontal angular spread"},
    {"EDIT_DAY", &TwoBodyMC::EDIT_DAY, "initial vertical angular spread"},
    {"ENERGY_SET", &TwoBodyMC::ENERGY_SET, "setting Brho"},
    {"ENERGY_ACC", &TwoBodyMC::ENERGY_ACC, "momentum acceptance"},
};
// Upper limit of all ten cells, shared by the validators and the check in CmOk; the warning text
// there spells it out and must change with it.
constexpr double EditTop = 1e10;

QString LabelNumber(double x)
{
    return numberZero(x, 'f', 2);
}

// 123.4 as "120", 0.01234 as "0.012": fixed notation, trailing zeros dropped.
QString TwoSignificantDigits(double x)
{
    // Zero, negative and non-finite values have no usable logarithm, so they skip the scaling.
    if (!(x > 0) || !std::isfinite(x)) return numberZero(x, 'f', 2);
    // The decimal exponent sets both the decimals and the rounding. For 123.4 it is 2: the
    // decimals 1 - 2 are raised to 0, the scale is 0.1, and round(12.34) / 0.1 gives 120. For 9.96
    // it is 0: one decimal, scale 10, and round(99.6) / 10 gives 10.
    const int decimals = std::max(0, 1 - static_cast<int>(std::floor(std::log10(x))));
    const double scale = std::pow(10.0, 1 - std::floor(std::log10(x)));
    return numberZero(std::round(x * scale) / scale, 'f', decimals);
}

QString HtmlName(const Celement &nucleus)
{
    return QString::fromLatin1(nucleus.GetName(10));
}

} // namespace

TFisDlgPlotDlg::TFisDlgPlotDlg(QWidget *parent, TwoBodyMC *settingsIn, TwoBodyReactionTable *reactionIn,
                               const char *captionIn, int kind, const distribution *angularIn, int batchModeIn)
    : QDialog(parent), form(new Ui::TFisDlgPlotDlg), reaction(reactionIn), angular(angularIn),
      caption(QString::fromLatin1(captionIn ? captionIn : "")), settings(settingsIn), reactionKind(kind),
      batchMode(batchModeIn)
{
    form->setupUi(this);
    initialized = false;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    // The copy must be taken before the lines below alter the record. The state word is kept
    // separately and put back by its own assignment in reject.
    original = std::make_unique<TwoBodyMC>();
    original->CopySettings(*settings);
    originalState = settings->accepted;
    settings->accepted = 0;
    // A beam of Z 0, such as a neutron or gamma, has its energy shown in MeV instead of MeV/u.
    projectileCharged = reaction->projectile.Z > 0;
    // Saved before the first pass, because the passes change the excitation energies in the
    // reaction itself. Without these copies, switching from the systematics back to the manual
    // source would find the original values overwritten.
    manualExC = static_cast<double>(reaction->ejectile.excitation);
    manualExD = static_cast<double>(reaction->residue.excitation);

    plotKinds = new QButtonGroup(this);
    plotKinds->setExclusive(true);
    // A button's id is its index in TwoBodyPlotKinds, which is also the value stored in plotKind,
    // so reordering that table changes the meaning of a stored setting. A kind without a button in
    // the form is skipped.
    for (int i = 0; i < 16; ++i)
        if (auto *b = findChild<QRadioButton *>(QString("rB_PF_") + TwoBodyPlotKinds[i].name))
            plotKinds->addButton(b, i);
    for (const NumericSetting &s : NumericSettings) Edit(s.key)->setValidator(new QDoubleValidator(0, EditTop, 2, this));
    // The slots hang on clicked, which Qt emits for user actions but not for setChecked. Filling
    // the form below therefore starts no recalculation, and the end of the constructor has to call
    // the passes itself.
    connect(form->pbOk, &QPushButton::clicked, this, &TFisDlgPlotDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TFisDlgPlotDlg::CmCancel);
    connect(form->rB_PHISDLG_TARGET_YES, &QRadioButton::clicked, this, &TFisDlgPlotDlg::CmRBtarget);
    connect(form->rB_PHISDLG_TARGET_NO, &QRadioButton::clicked, this, &TFisDlgPlotDlg::CmRBtarget);
    connect(form->rB_PHISDLG_TKE, &QRadioButton::clicked, this, &TFisDlgPlotDlg::CmRBexcitation);
    connect(form->rB_PHISDLG_MANUALY, &QRadioButton::clicked, this, &TFisDlgPlotDlg::CmRBexcitation);
    connect(form->rB_PHIS_EXCITED, &QRadioButton::clicked, this, &TFisDlgPlotDlg::CmRBfragment);
    connect(form->rB_PHIS_FINAL, &QRadioButton::clicked, this, &TFisDlgPlotDlg::CmRBfragment);
    connect(form->cB_PHYS_PLOT_D, &QCheckBox::clicked, this, &TFisDlgPlotDlg::MakeStatic);
    connect(form->pB_PF_TKE_PLOT, &QPushButton::clicked, this, &TFisDlgPlotDlg::CmPlotTKE);

    form->label_PLOT_FIS_BEAM->setText(QString::asprintf("%s (%.1f MeV%s)", reaction->projectile.GetName(10),
                                                         static_cast<double>(reaction->projectile.energyPerNucleon),
                                                         projectileCharged ? "/u" : " "));

    if (QAbstractButton *b = plotKinds->button(settings->plotKind)) b->setChecked(true);
    form->rB_FD_ELLIPSE->setChecked(settings->accShape == 0);
    form->rB_FD_RECTANGLE->setChecked(settings->accShape == 1);

    // Without a target material there is no thickness to take into account, so the working value
    // is 0 whatever the record holds.
    useTarget = reaction->targetMaterial ? settings->useTarget : 0;
    form->rB_PHISDLG_TARGET_YES->setChecked(settings->useTarget == 1);
    form->rB_PHISDLG_TARGET_NO->setChecked(settings->useTarget == 0);
    form->cB_PHYS_PLOT_D->setChecked(settings->plotPartner);
    form->cB_PHYS_TRANS_BOTH_FRAGMENTS->setChecked(settings->bothMustPass);

    // The systematics need a break-up, and one that either has no target nucleus or has a positive
    // fusion Q value. Otherwise the manual source is forced in the record, and the TKE plot and
    // the choice of source are disabled.
    systematicsAvailable = reactionKind == 2 && (reaction->targetless || reaction->FusionQValue() > 0);
    if (systematicsAvailable) {
        tkeSystematics = reaction->ejectile.CoulombBarrierChecked(reaction->residue);
        form->label_PHISDLG_TKE->setText(LabelNumber(tkeSystematics));
    } else {
        form->label_PHISDLG_TKE->setText(" ");
        settings->tkeSource = 1;
        form->pB_PF_TKE_PLOT->setEnabled(false);
    }

    tkeSource = settings->tkeSource;
    form->rB_PHISDLG_TKE->setChecked(tkeSource == 0);
    form->rB_PHISDLG_MANUALY->setChecked(tkeSource == 1);
    form->rB_PHISDLG_TKE->setEnabled(systematicsAvailable);
    form->rB_PHISDLG_MANUALY->setEnabled(systematicsAvailable);

    form->label_FP_REACTION->setText(caption);
    for (const NumericSetting &s : NumericSettings) Edit(s.key)->setText(numberZero(settings->*s.field, 'f', 3));

    if (batchMode > 0) {
        // The mass of C has to be noted before the first pass, since a batch pass may change the
        // neutron numbers of C and D. A batch also always works with the final fragments, so that
        // choice is fixed and its buttons are locked.
        requestedMass = reaction->ejectile.A;
        settings->fragmentChoice = 1;
        form->rB_PHIS_EXCITED->setEnabled(false);
        form->rB_PHIS_FINAL->setEnabled(false);
    }
    finalFragment = settings->fragmentChoice;
    form->rB_PHIS_EXCITED->setChecked(finalFragment == 0);
    form->rB_PHIS_FINAL->setChecked(finalFragment == 1);
    energyBroadening = angularBroadening = 0;
    form->label_ANG_FILE_BMP_REF->setVisible(angular != nullptr);
    form->label_ANG_ISO_BMP_REF->setVisible(angular == nullptr);

    // From here on the guarded slots do their work. The excitation pass comes first because the
    // broadenings in MakeStatic are calculated from the reaction it updates, and CmOk must come
    // last because it stores the results of both.
    initialized = true;
    CmRBexcitation();
    UpdateFragmentChoice();
    if (batchMode == 2) CmOk();
}

TFisDlgPlotDlg::~TFisDlgPlotDlg()
{
    // Frees only the record of widget pointers; the widgets are children of the dialog and are
    // destroyed by its base class.
    delete form;
}

TGraph *TFisDlgPlotDlg::LastTkePlot() const
{
    return tkePlot.data();
}

QLineEdit *TFisDlgPlotDlg::Edit(const char *key) const
{
    // The callers use the result without testing it for null, so each key must have a line edit of
    // the matching name in the form.
    return findChild<QLineEdit *>(QString("edit_FD_") + key);
}

void TFisDlgPlotDlg::keyPressEvent(QKeyEvent *event)
{
    // Keys that RouteDialogKey does not take go on to the normal dialog handling.
    if (!RouteDialogKey(event, [this] { CmOk(); }, [this] { CmCancel(); })) QDialog::keyPressEvent(event);
}

void TFisDlgPlotDlg::UpdateFragmentChoice()
{
    // The acceptances and the target choice apply to final fragments only, so the excited choice
    // locks them. Their texts stay and are still checked by CmOk. MakeStatic follows because its
    // messages depend on finalFragment.
    finalFragment = form->rB_PHIS_EXCITED->isChecked() ? 0 : 1;
    const bool final = finalFragment == 1;
    const bool targetChoice = final && reaction->targetMaterial;
    form->rB_PHISDLG_TARGET_NO->setEnabled(targetChoice);
    form->rB_PHISDLG_TARGET_YES->setEnabled(targetChoice);
    form->rB_FD_ELLIPSE->setEnabled(final);
    form->rB_FD_RECTANGLE->setEnabled(final);
    for (const char *key : {"ACC_AX", "ACC_AY", "ACC_DAX", "ACC_DAY", "ENERGY_SET", "ENERGY_ACC"})
        Edit(key)->setEnabled(final);
    MakeStatic();
}

void TFisDlgPlotDlg::CmRBfragment()
{
    if (initialized) UpdateFragmentChoice();
}

void TFisDlgPlotDlg::CmRBtarget()
{
    if (!initialized) return;
    useTarget = form->rB_PHISDLG_TARGET_YES->isChecked() ? 1 : 0;
    MakeStatic();
}

void TFisDlgPlotDlg::MakeStatic()
{
    // Refreshes everything that follows from the current choices without repeating the excitation
    // pass, so it is cheap enough for each click. It expects useTarget and finalFragment to be up
    // to date, as it reads these members and not their buttons.
    if (!initialized) return;
    form->cB_PHYS_TRANS_BOTH_FRAGMENTS->setVisible(form->cB_PHYS_PLOT_D->isChecked());
    const bool final = finalFragment == 1;
    form->label_PHISDLG_MESSAGE_INCLUSION->setVisible(useTarget == 1 && final);
    // The energy variation after the reaction is typed in only when a final fragment is plotted
    // without the target thickness, so its cell and labels appear just for that case.
    const bool straggling = useTarget == 0 && final;
    form->label_PHISDLG_MESSAGE->setVisible(straggling);
    form->label_PHIDLG_STAT1->setVisible(straggling);
    form->label_PHIDLG_STAT2->setVisible(straggling);
    form->edit_FD_DE_AFTER->setVisible(straggling);

    QString target = HtmlName(reaction->target);
    if (useTarget == 1 && final && reaction->targetMaterial) {
        const Compound &m = *reaction->targetMaterial;
        // The thickness is requested with bits 0 and 2 of the unit code kept and bit 1 set: code 1
        // becomes 3, code 4 becomes 6. The unit name uses the unchanged code.
        const int unit = m.Unit();
        target += QString(" (%1 %2)")
                      .arg(TwoSignificantDigits(m.Thickness((unit & 5) | 2)), QString::fromLatin1(m.UnitName(1, unit)));
    }
    form->label_PLOT_FIS_TARGET->setText(target);

    // Fills the two members that CmOk later writes to the record, so they must be recalculated
    // after any change of the reaction or of the target choice.
    EmissionBroadening(*reaction, useTarget == 1, energyBroadening, angularBroadening);
    form->label_PHIS_ENE_BROAD->setText(LabelNumber(energyBroadening));
    form->label_PHIS_ANG_BROAD->setText(LabelNumber(angularBroadening));
}

void TFisDlgPlotDlg::CmRBexcitation()
{
    if (!initialized) return;
    // A batch takes the systematics whatever the buttons show; interactively the checked button
    // decides.
    tkeSource = batchMode > 0 || form->rB_PHISDLG_TKE->isChecked() ? 0 : 1;
    TwoFragmentPassInput input;
    input.source = tkeSource;
    input.batchMode = batchMode;
    input.requestedMass = requestedMass;
    input.manualExC = manualExC;
    input.manualExD = manualExD;
    // The pass works on the caller's reaction directly and returns only the texts, the calculated
    // TKE and the request for the manual source. Running it again with the other source replaces
    // the earlier results.
    const TwoFragmentPassOutput out = RunTwoFragmentPass(*reaction, input);
    if (out.wantsManual) {
        // The systematics give no bound pair here: the manual energies from
        // now on, for the rest of the dialog's life.
        initialized = false;
        // Since setChecked does not emit clicked, the pass is started again by hand below. With
        // the manual button now checked, an interactive dialog takes source 1 in that second run
        // and uses the saved excitation energies.
        form->rB_PHISDLG_MANUALY->setChecked(true);
        form->rB_PHISDLG_TKE->setEnabled(false);
        initialized = true;
        CmRBexcitation();
        return;
    }
    form->label_PLOT_FIS_FRAGMENT->setText(out.fragmentName);
    form->label_PLOT_FIS_RESID->setText(out.residueName);
    form->label_PHISDLG_QREACTION->setText(out.qText);
    form->label_PHISDLG_EX3->setText(out.exCText);
    form->label_PHISDLG_EX4->setText(out.exDText);
    form->label_PLOT_FIS_DN_C->setText(out.countCText);
    form->label_PLOT_FIS_FRAGMENT_FINAL->setText(out.finalCText);
    form->label_PLOT_FIS_DN_D->setText(out.countDText);
    form->label_PLOT_FIS_RESID_FINAL->setText(out.finalDText);
    tkeCalculated = out.tkeCalculated;
    form->label_PHISDLG_TKE_CALC->setText(systematicsAvailable ? LabelNumber(tkeCalculated) : QString(" "));
    MakeStatic();
}

void TFisDlgPlotDlg::CmOk()
{
    // Every cell must hold a number of its range before anything is written:
    // an emptied or mistyped cell taken as 0 would give an acceptance of
    // 0 mrad or a setting Brho of 0, so that no event passes and the map
    // stays empty with nothing said. The cell is named and keeps its text.
    double values[10];
    // Disabled and hidden cells are checked as well, because all ten values are written below.
    // They are gathered in a local array first, so a bad cell late in the table leaves the earlier
    // fields of the record unchanged.
    for (int i = 0; i < 10; ++i) {
        const NumericSetting &s = NumericSettings[i];
        bool ok = false;
        values[i] = Edit(s.key)->text().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(values[i]) || values[i] < 0 || values[i] > EditTop) {
            QMessageBox::warning(this, "WAVO++ warning",
                                 QString("The %1 must be a number from 0 to 1e10.").arg(s.name));
            Edit(s.key)->setFocus();
            return;
        }
    }
    settings->accepted = 1;
    // Accepting hides the dialog and sets its result but does not destroy the widgets, so they can
    // still be read below. Code connected to the accepted signal runs before the remaining fields
    // are written.
    accept();
    // The id is -1 when no button is checked; the stored kind is then kept.
    if (plotKinds->checkedId() >= 0) settings->plotKind = plotKinds->checkedId();
    settings->plotPartner = form->cB_PHYS_PLOT_D->isChecked();
    settings->bothMustPass = form->cB_PHYS_TRANS_BOTH_FRAGMENTS->isChecked();
    settings->accShape = form->rB_FD_RECTANGLE->isChecked() ? 1 : 0;
    settings->useTarget = useTarget;
    settings->tkeSource = tkeSource;
    settings->fragmentChoice = finalFragment;
    // An excited fragment is plotted as it leaves the reaction, so a target choice left over from
    // the final fragment is overridden here.
    if (finalFragment == 0) settings->useTarget = 0;
    for (int i = 0; i < 10; ++i) settings->*NumericSettings[i].field = values[i];
    settings->energyBroadening = energyBroadening;
    settings->angularBroadening = angularBroadening;
}

void TFisDlgPlotDlg::CmCancel()
{
    reject();
}

void TFisDlgPlotDlg::reject()
{
    // CmOk ends a batch dialog as accepted, so the caller learns of the stop from StopFlag and not
    // from the dialog's result. CmOk does not lead back here, so the two cannot call each other
    // endlessly.
    if (batchMode > 0) {
        // The batch stops after this nucleus, with its settings written.
        StopFlag = 1;
        CmOk();
        return;
    }
    // What opening changed (the state word, a forced manual source) goes
    // back: a rejected dialog leaves the record as it was.
    settings->CopySettings(*original);
    settings->accepted = originalState;
    QDialog::reject();
}

void TFisDlgPlotDlg::CmPlotTKE()
{
    if (!systematicsAvailable) return;
    const Celement nucleus(reaction->TotalZ(), reaction->TotalN(), 0, true);
    // The window has no parent, so it can stay open after this dialog is closed. The member
    // tkePlot becomes null by itself when the window is destroyed, and a new plot replaces the
    // pointer without closing the earlier window.
    auto *graph = new TGraph(nullptr, 1, 0);
    tkePlot = graph;
    QPointer<TGraph> alive(graph);
    graph->show();
    const QString name = HtmlName(nucleus);
    // The title and the legends are rich text: "<d_n>" is written with
    // entities, as the bare brackets would be taken for a tag and vanish.
    graph->SetTitleText(QString("TKE and &lt;d_n&gt; of fissioning nucleus: %1*").arg(name));
    graph->ShowProgress();
    // The flag is shared with the batch run. It is cleared before the scan so that an old request
    // does not carry over, and again afterwards so that none raised meanwhile remains set.
    StopFlag = 0;
    // The scan runs to its last point: the gauge only shows the progress.
    // The gauge lets events through, and a window freed meanwhile (the
    // program closing its windows) must not be written to afterwards.
    const TkeScanResult scan = ScanFragmentTKE(*reaction, [alive](int percent) {
        if (alive) alive->UpdateProgress(percent);
        return false;
    });
    StopFlag = 0;
    if (!alive) return;
    graph->HideProgress();

    // The curves cover the points made.
    const int count = static_cast<int>(scan.points.size());
    tkePoints = count;
    // Point i belongs to Z = 2 + i. With 89 points, last is 90 and last - 2 gives 88 unit steps.
    // The minimum of 2 keeps at least one step, from 2 to 3, when the scan gave one point or none.
    const int last = 2 + std::max(count, 2) - 1;
    std::unique_ptr<distribution> curves[7];
    for (auto &c : curves) c = std::make_unique<distribution>(2, last, last - 2);
    for (int i = 0; i < count; ++i) {
        const TkeScanPoint &p = scan.points[i];
        const double v[7] = {p.tkeSystematics,  p.tkeCalculated,   p.excitationLight,
                             p.excitationHeavy, p.evaporatedLight, p.evaporatedHeavy,
                             p.evaporatedLight + p.evaporatedHeavy};
        // The order of v must match the curves and the legends: 0 to 3 are energies for the upper
        // plot, 4 to 6 nucleon numbers for the lower one, which is why its legends start at
        // legends + 4.
        for (int k = 0; k < 7; ++k) curves[k]->SetValue(i, v[k]);
    }
    const char *legends[7] = {"TKE systematics (Wilkins) [A]",
                              "TKE from calculations [B]",
                              "Excitation Energy (Light) from [B]",
                              "Excitation Energy (Heavy) from [B]",
                              "&lt;d_n&gt; - from light fragment",
                              "&lt;d_n&gt; - from heavy fragment",
                              "&lt;d_n&gt; - sum"};
    const distribution *left[4] = {curves[0].get(), curves[1].get(), curves[2].get(), curves[3].get()};
    const distribution *right[3] = {curves[4].get(), curves[5].get(), curves[6].get()};
    const double ones[4] = {1, 1, 1, 1};
    // A nucleus of Z 3 or less has no split, and its trackers stay at their
    // starts (+-1e50): taken as ranges, its empty plots would show energy
    // axes from 0 down to -1e50 and a Z axis running back from 2 to 1. The
    // empty curves get the ranges 2..3 and 0..1 instead.
    const double xHigh = count > 0 ? scan.Zcn - 2 : 3;
    const double leftMax = count > 0 ? scan.leftMax : 1;
    // Leaves some room below the lowest curve: a minimum of 2 nucleons starts the axis at 1.8.
    const double rightMin = count > 0 ? 0.9 * scan.rightMin : 0;
    const double rightMax = count > 0 ? scan.rightMax : 1;

    graph->CreatePlots(2, false);
    graph->SetupPlot(0, 0, 1000, 500, 0, 0, 2, xHigh, 0, leftMax, false, true, false);
    graph->SetupPlot(1, 500, 1000, 1000, 0, 1, 2, xHigh, rightMin, rightMax, false, true, false);
    TMyPlot *plots[2] = {graph->plots[0], graph->plots[1]};
    plots[0]->SetDistributions(4, left, legends, ones, 1, true, 0, false);
    plots[1]->SetDistributions(3, right, legends + 4, ones, 1, true, 0, false);
    plots[0]->SetAxisTitles("Z (Atomic number)", "Energy (MeV)");
    plots[1]->SetAxisTitles("Z (Atomic number)", "Average number of evaporated nucleons");
    const double zc = reaction->ejectile.Z, zd = reaction->residue.Z;
    // Marks the charges of the current split by half-width and centre: Z 40 and 52 give 6 about
    // 46, hence lines at 40 and 52. The small addition keeps the half-width above 0 for a
    // symmetric split, where the difference vanishes.
    for (TMyPlot *plot : plots) plot->SetXMarker(std::fabs(zc - zd) / 2 + 1e-5, (zc + zd) / 2);
    for (int line = 0; line < 3; ++line)
        graph->SetInfoLineText(TkeScanInfoLine(line, *reaction, scan.excitation), line);
    graph->ShowGraph(0);
    // A window title is plain text, so the angle brackets are written as they are, unlike in the
    // rich-text title above.
    graph->setWindowTitle(QString("TKE and <d_n> of fissioning nucleus: %1*").arg(QString::fromLatin1(nucleus.GetName(0))));
}
