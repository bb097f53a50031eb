/*
 * Runs the dialog that searches for the fissile nuclei whose fission ends in a chosen final
 * fragment, then shows, plots and logs the result. The work has two steps on one shared search
 * object: CmCalculate1 makes the cascade and counts the nuclei, CmCalculate2 turns that count into
 * entries, distributions and statistics. The state field tells how far it got: 0 nothing, 1
 * counted, 2 finished. A changed setting either drops everything through ResetResults or falls
 * back to state 1 through RecountAndRefresh, which keeps the cascade. UpdateResultLabels makes
 * labels and buttons follow the state.
 */
#include "dialogs/fission/initfn_af_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/fission/tifnlist_dlg.h"
#include "dialogs/mechanisms/deexcitation_dialogs.h"
#include "dialogs/mechanisms/tapfex_dlg.h"
#include "dialogs/mechanisms/tfission_properties_dlg.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "files/option_file.h"
#include "files/setting_ranges.h"
#include "optics/block.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/initial_fissile_nuclei_files.h"
#include "reactions/reaction_settings.h"
#include "transmission/summaries.h"
#include "widgets/list_windows.h"

#include "ui_initfn_af_dlg.h"

#include <QDateTime>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QMessageBox>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Bit of the option-file group "AbrasionFission" in the changed-groups mask.
constexpr unsigned AbrasionFissionGroupBit = 17;

// Null when there is no target block or no material in it, so callers test the result before they
// read ingredients.
const Compound *TargetMaterial()
{
    return TargetBlock ? TargetBlock->material : nullptr;
}

QString TargetSymbol()
{
    const Compound *m = TargetMaterial();
    // The const_cast is needed because MainIngredientSymbol is not callable on a const Compound.
    // The symbol is empty when there is no target.
    return m ? QString::fromLatin1(const_cast<Compound *>(m)->MainIngredientSymbol()).trimmed() : QString();
}

// For button texts, since a QPushButton shows markup literally; plot titles take HtmlName.
QString PlainName(const Celement &e)
{
    return QString::fromLatin1(e.GetName(0));
}

QString HtmlName(const Celement &e)
{
    return QString::fromLatin1(e.GetName(10));
}

// The number of an edit, or false for text that is no finite number.
bool EditNumber(const QLineEdit *edit, double &value)
{
    bool ok = false;
    const double x = edit->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(x)) return false;
    value = x;
    return true;
}

// The number of an edit, 0 for text that is no finite number (an emptied cell).
double EditNumberOrZero(const QLineEdit *edit)
{
    double x = 0;
    return EditNumber(edit, x) ? x : 0;
}

} // namespace

// Lays the form out on a dialog of the caller without any of the analyser's behaviour: no slot is
// connected and no setting is read.
void BuildInitialFissileNucleiForm(QDialog *dialog)
{
    Ui::InitFN_AF_Dlg form; // only pointers: the widgets belong to the dialog
    form.setupUi(dialog);
}

// Deletes itself on closing, so it has to be created with new. The order matters: slots are
// connected first, then the widgets are filled from the options and the IFN settings, and only
// then does ready let the slots act.
InitFN_AF_Dlg::InitFN_AF_Dlg(QWidget *parent, Celement *nucleus) : QDialog(parent), form(new Ui::InitFN_AF_Dlg)
{
    form->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    logPath = CrossSectionsFolder + "/IFN.log";
    if (nucleus) search.finalFragment = *nucleus;

    form->edit_AF_ZB_COEF->setValidator(new QDoubleValidator(0.1, 1, 4, form->edit_AF_ZB_COEF));
    form->edit_AF_NB_COEF->setValidator(new QDoubleValidator(0.1, 1, 4, form->edit_AF_NB_COEF));
    form->edit_AFIFN_CS_THRESHOLD->setValidator(new QDoubleValidator(Ranges::AbrasionFissionThreshold.low,
                                                                     Ranges::AbrasionFissionThreshold.high, 4,
                                                                     form->edit_AFIFN_CS_THRESHOLD));

    // The clicked signal comes from the user and not from setChecked, so filling the check boxes
    // and radio buttons below runs no slot. The edits use textChanged, which setText does emit;
    // the ready flag covers those.
    const auto click = [this](QAbstractButton *b, void (InitFN_AF_Dlg::*slot)()) {
        connect(b, &QAbstractButton::clicked, this, slot);
    };
    click(form->pbOk, &InitFN_AF_Dlg::CmOk);
    click(form->pbCancel, &InitFN_AF_Dlg::CmCancel);
    click(form->pbHelp, &InitFN_AF_Dlg::CmHelp);
    click(form->pB_MECH_FISSION_Properties, &InitFN_AF_Dlg::CmFissionProperties);
    click(form->pB_Mechanism_Prefragment, &InitFN_AF_Dlg::CmPrefragment);
    click(form->pB_Mechanism_EXenergy, &InitFN_AF_Dlg::CmExE);
    click(form->pB_AFIFN_FF, &InitFN_AF_Dlg::CmFFF);
    connect(form->edit_AF_ZB_COEF, &QLineEdit::textChanged, this, &InitFN_AF_Dlg::CmZb);
    connect(form->edit_AF_NB_COEF, &QLineEdit::textChanged, this, &InitFN_AF_Dlg::CmZb);
    click(form->cB_IFN_COULOMB, &InitFN_AF_Dlg::CmZb);
    connect(form->edit_AFIFN_CS_THRESHOLD, &QLineEdit::textChanged, this, &InitFN_AF_Dlg::CmThreshold);
    click(form->rB_AFIFN_1, &InitFN_AF_Dlg::CmRB);
    click(form->rB_AFIFN_3, &InitFN_AF_Dlg::CmRB);
    click(form->rB_IFN_RB_A, &InitFN_AF_Dlg::CmRBstat);
    click(form->rB_IFN_RB_P, &InitFN_AF_Dlg::CmRBstat);
    click(form->rB_IFN_RB_M, &InitFN_AF_Dlg::CmRBstat);
    click(form->pB_AA_Calculate_All, &InitFN_AF_Dlg::CmCalculateAll);
    click(form->pB_AA_Calculate, &InitFN_AF_Dlg::CmCalculate1);
    click(form->pB_AA_Calculate_2, &InitFN_AF_Dlg::CmCalculate2);
    click(form->pB_INITFFF_PLOT_AF_CS, &InitFN_AF_Dlg::CmPlotCSfission);
    click(form->pB_INITFFF_PLOT_CS, &InitFN_AF_Dlg::CmPlotCS_IFF);
    click(form->pB_INITFFF_PLOT_EX, &InitFN_AF_Dlg::CmPlotEx);
    click(form->pB_INITFFF_PLOT_V, &InitFN_AF_Dlg::CmPlotV);
    click(form->pB_INITFFF_PLOT_DA, &InitFN_AF_Dlg::CmPlotD);
    click(form->cB_AFIFN_FILE, &InitFN_AF_Dlg::CmFileCheckBox);
    click(form->cB_AFIFN_FILE_CBLOG, &InitFN_AF_Dlg::CmFileCheckBox);
    click(form->pB_AFIFN_FILE_Browse, &InitFN_AF_Dlg::CmFileBrowse);
    click(form->pB_AFIFN_FILE_Show, &InitFN_AF_Dlg::CmFileShow);
    click(form->pB_AFIFN_File_BrowseLog, &InitFN_AF_Dlg::CmFileBrowseLog);
    click(form->pB_AFIFN_File_ShowLog, &InitFN_AF_Dlg::CmFileShowLog);
    click(form->pB_IFN_BATCH_FILE, &InitFN_AF_Dlg::CmBatchFile);
    click(form->pB_IFN_BATCH_RUN, &InitFN_AF_Dlg::CmBatchRun);

    (IFNPointsMode == 1 ? form->rB_AFIFN_3 : form->rB_AFIFN_1)->setChecked(true);
    if (OptionsRecord) {
        form->edit_AF_ZB_COEF->setText(numberZero(OptionsRecord->Zb_coef, 'f', 3, 10));
        form->edit_AF_NB_COEF->setText(numberZero(OptionsRecord->Nb_coef, 'f', 3, 10));
        form->edit_AFIFN_CS_THRESHOLD->setText(numberZero(OptionsRecord->CSthreshold, 'e', 1, 10));
        // Taken from the record and not from the formatted text, because CmZb at the end of the
        // constructor writes the coefficients back as the edits show them. CmCancel restores these
        // values.
        savedZb = OptionsRecord->Zb_coef;
        savedNb = OptionsRecord->Nb_coef;
        savedThreshold = OptionsRecord->CSthreshold;
    }
    form->pB_AFIFN_FF->setText(PlainName(search.finalFragment));
    form->cB_AFIFN_FILE->setChecked(IFNDetailedOutput);
    MakeResultFileName();
    form->cB_AFIFN_FILE_CBLOG->setChecked(IFNWriteLog);
    form->cB_IFIN_BATCH->setChecked(IFNPlotEachRun);
    form->label_AFIFN_FILE_NameLog->setText(FileNameOfPath(logPath, 0));
    QRadioButton *statistics[3] = {form->rB_IFN_RB_A, form->rB_IFN_RB_P, form->rB_IFN_RB_M};
    statistics[std::clamp(IFNStatisticsMode, 0, 2)]->setChecked(true);
    form->cB_IFN_COULOMB->setChecked(IFNCoulombChannel);

    // Must stay after the last setText. Otherwise filling the Zb edit would run CmZb while the Nb
    // edit is still empty, and 0 would overwrite Nb_coef before it is shown.
    ready = true;
    // Computes the stop values and their labels for the first time; with state still 0 it resets
    // nothing.
    CmZb();
    UpdateResultLabels();
    // Without arrays to fill, the call serves only to get the number of nuclei in the list. It can
    // be -1 for a file that does not open, so listCount is tested with > 0 or < 1 and not against
    // 0.
    listCount = ReadZNFile(ZNListFileName, nullptr, nullptr, 0);
    UpdateBatchControls();
}

InitFN_AF_Dlg::~InitFN_AF_Dlg()
{
    ClearIFNElements();
    // Frees only the structure of pointers; the widgets are children of the dialog and go with it.
    delete form;
}

void InitFN_AF_Dlg::FreeIFNElements()
{
    search.FreeIFNElements();
}

void InitFN_AF_Dlg::ClearIFNElements()
{
    if (!search.entries.empty()) FreeIFNElements();
}

// The window made last by PlotChart or NewDistributionPlot, whichever ran later.
TGraph *InitFN_AF_Dlg::LastPlot() const
{
    return lastPlot.data();
}

// Copies the global settings into the search object. It has to run before each count or
// calculation, since the slots change the globals and not the search. Without an options record
// the threshold and sigmaIff keep their earlier values.
void InitFN_AF_Dlg::TakeSettings()
{
    search.points = IFNPointsMode == 1 ? 3 : 1;
    // Clamped because the mode also picks one of three radio buttons and one of three legends; a
    // stored 5, for example, counts as 2.
    search.statisticsMode = std::clamp(IFNStatisticsMode, 0, 2);
    if (OptionsRecord) {
        search.threshold = OptionsRecord->CSthreshold;
        search.sigmaIff = OptionsRecord->FisEXsigma;
    }
    search.sigmaPfn = ExcitationPolynomial.sigmaByRemoved.c1;
    search.beamEnergy = Projectile ? Projectile->energy : 0;
}

// Brings texts and buttons in line with state, so it has to be called after state and the counts
// are set. State above 0 shows the region's cross section and the counts, state 2 also the
// statistics of the final fragment; otherwise dashes stand there.
void InitFN_AF_Dlg::UpdateResultLabels()
{
    if (!ready) return;
    QString reaction;
    if (Projectile)
        reaction = QString::asprintf("%s (%.1f MeV/u)  +  ", Projectile->GetName(10), Projectile->energy);
    form->label_AA_Reaction->setText(reaction + TargetSymbol());
    const QString none = "---";
    if (state > 0) {
        form->label_AFIFN_Total_CS->setText(QString::asprintf("%.2e", search.regionCS));
        form->label_AFIFN_Number_Total->setText(QString::number(search.fissileCount));
        form->label_AFIFN_Number_Used->setText(QString::number(search.usedCount));
    } else {
        for (QLabel *l : {form->label_AFIFN_Total_CS, form->label_AFIFN_Number_Total, form->label_AFIFN_Number_Used})
            l->setText(none);
    }
    // Each row pairs a label with its quantity and two formats. The mean format takes two numbers
    // and the sides format three, which must match the arguments passed below.
    struct Row
    {
        QLabel *label;
        IFNQuantity q;
        const char *mean, *sides;
    } rows[] = {
        {form->label_AFIFN_EX, IFN_Eiff, "%.2f    (%.2f)", "%.1f  (-%.1f; +%.1f)"},
        {form->label_AFIFN_V, IFN_Vcm, "%.3f    (%.3f)", "%.3f  (-%.3f; +%.3f)"},
        {form->label_AFIFN_DN, IFN_dA, "%.2f    (%.2f)", "%.2f  (-%.2f; +%.2f)"},
        {form->label_PFIFN_EX, IFN_Epfn, "%.2f    (%.2f)", "%.1f  (-%.1f; +%.1f)"},
        {form->label_PFIFN_Z, IFN_Zpfn, "%.2f    (%.2f)", "%.2f  (-%.2f; +%.2f)"},
        {form->label_PFIFN_N, IFN_Npfn, "%.2f    (%.2f)", "%.2f  (-%.2f; +%.2f)"},
    };
    if (state > 1) {
        form->label_AFIFN_CS->setText(QString::asprintf("%.2e", search.finalTotal));
        for (const Row &r : rows) {
            const IFNStatistic &s = search.stats[r.q];
            // In mode 0 the lower member is shown as the standard deviation: centre 45.2 and lower
            // 3.1 give "45.20    (3.10)" for the excitation energy. In the other modes, with upper
            // 4.7, the same row reads "45.2  (-3.1; +4.7)".
            r.label->setText(IFNStatisticsMode == 0 ? QString::asprintf(r.mean, s.centre, s.lower)
                                                    : QString::asprintf(r.sides, s.centre, s.lower, s.upper));
        }
    } else {
        form->label_AFIFN_CS->setText(none);
        for (const Row &r : rows) r.label->setText(none);
    }
    form->pB_INITFFF_PLOT_AF_CS->setEnabled(state > 0);
    // The buttons lead through the steps: the first calculation is open only in state 0, the
    // second only in state 1, the combined one in both. The distribution plots need state 2, the
    // fission-channel plot just the cascade of state 1.
    form->pB_AA_Calculate_All->setEnabled(state < 2);
    form->pB_AA_Calculate->setEnabled(state == 0);
    form->pB_AA_Calculate_2->setEnabled(state == 1);
    for (QPushButton *b : {form->pB_INITFFF_PLOT_CS, form->pB_INITFFF_PLOT_EX, form->pB_INITFFF_PLOT_V,
                           form->pB_INITFFF_PLOT_DA})
        b->setEnabled(state == 2);
    form->label_AFIFN_FILE_Name->setEnabled(IFNDetailedOutput);
    form->pB_AFIFN_FILE_Browse->setEnabled(IFNDetailedOutput);
    // The file can be shown only in state 2, as it is the second calculation that writes it.
    form->pB_AFIFN_FILE_Show->setEnabled(IFNDetailedOutput && state == 2);
    form->label_AFIFN_FILE_NameLog->setEnabled(IFNWriteLog);
    form->pB_AFIFN_File_BrowseLog->setEnabled(IFNWriteLog);
    form->pB_AFIFN_File_ShowLog->setEnabled(IFNWriteLog && state == 2);
    static const char *const legends[3] = {
        "mean (StDev)", "prob(-vrns; +vrns), where\n\"prob\": more probable value;\n\"vrnc\":variance",
        "mdn (-vrns; +vrns), where\n\"mdn\" : median; \"vrnc\":variance"};
    form->label_IFN_STATISTIC_MESS->setText(legends[std::clamp(IFNStatisticsMode, 0, 2)]);
}

bool InitFN_AF_Dlg::CheckThreshold()
{
    // An emptied cell or a text that is no number reads 0; only a number beyond
    // the threshold's range (which the validator lets stand while it is typed)
    // is refused: it is named and the current value stays.
    double x = 0;
    // When the text is no number, EditNumber fails and the check passes: CmThreshold has already
    // stored 0 for it.
    if (!EditNumber(form->edit_AFIFN_CS_THRESHOLD, x) || Ranges::AbrasionFissionThreshold.Holds(x))
        return true;
    QMessageBox::warning(this, "Error!",
                         QString("The cross-section threshold \"%1\" is no number from 0 to 1e10 mb; %2 mb stays.")
                             .arg(form->edit_AFIFN_CS_THRESHOLD->text())
                             .arg(OptionsRecord ? OptionsRecord->CSthreshold : 0));
    return false;
}

// Both coefficients must lie from 0.1 to 1, ends included. Without an options record they count as
// 0, so the check fails and no calculation starts.
bool InitFN_AF_Dlg::CheckCoefficients()
{
    const double zb = OptionsRecord ? OptionsRecord->Zb_coef : 0, nb = OptionsRecord ? OptionsRecord->Nb_coef : 0;
    if (zb >= 0.1 && zb <= 1 && nb >= 0.1 && nb <= 1) return true;
    QMessageBox::warning(this, "Error!", "check coefficients to get Zstop and Nstop!");
    return false;
}

// Runs on every change of the two coefficient edits and on a click of the Coulomb box. All three
// shape the first calculation, so existing results are dropped completely and not just recounted.
void InitFN_AF_Dlg::CmZb()
{
    if (!ready || !OptionsRecord) return;
    // Typed values go straight into the options (0 for a text that is no number);
    // CheckCoefficients judges them before they are used.
    OptionsRecord->Zb_coef = EditNumberOrZero(form->edit_AF_ZB_COEF);
    OptionsRecord->Nb_coef = EditNumberOrZero(form->edit_AF_NB_COEF);
    const int Zb = Projectile ? Projectile->Z : 0, Nb = Projectile ? Projectile->N : 0;
    // Adding 0.5 before the cut rounds to the nearest integer: Z = 92 with a coefficient of 0.7
    // gives 64.4 + 0.5 = 64.9, so Zstop is 64.
    search.Zstop = int(Zb * OptionsRecord->Zb_coef + 0.5);
    search.Nstop = int(Nb * OptionsRecord->Nb_coef + 0.5);
    form->label_AF_ZMIN->setText(QString::asprintf("Z_stop = %3d", search.Zstop));
    form->label_AF_NMIN->setText(QString::asprintf("N_stop = %3d", search.Nstop));
    IFNCoulombChannel = form->cB_IFN_COULOMB->isChecked();
    if (state != 0) ResetResults();
}

// The threshold only decides which nuclei of the cascade are used, so a change repeats the count
// and leaves the cascade alone. In state 0 there is nothing to count yet.
void InitFN_AF_Dlg::CmThreshold()
{
    if (!ready || !OptionsRecord) return;
    // A text that is no number reads 0; a number beyond the range (as while it is
    // typed) changes nothing, and CheckThreshold names it before it could be used:
    // stored, it would go into the option file, which refuses it when read back.
    const double x = EditNumberOrZero(form->edit_AFIFN_CS_THRESHOLD);
    if (!Ranges::AbrasionFissionThreshold.Holds(x)) return;
    OptionsRecord->CSthreshold = x;
    if (state == 1 || state == 2) RecountAndRefresh();
}

// The number of points is part of the result file name, so the name is made anew. In state 1 no
// recount is needed here, because CmCalculate2 takes the settings and counts again itself.
void InitFN_AF_Dlg::CmRB()
{
    if (!ready) return;
    IFNPointsMode = form->rB_AFIFN_3->isChecked() ? 1 : 0;
    MakeResultFileName();
    if (state == 2) RecountAndRefresh();
}

// Finished results belong to the statistics mode they were made with, so state 2 falls back to 1.
// In the other states only the legend changes, which is why the labels are still refreshed.
void InitFN_AF_Dlg::CmRBstat()
{
    if (!ready) return;
    IFNStatisticsMode = form->rB_IFN_RB_A->isChecked() ? 0 : form->rB_IFN_RB_P->isChecked() ? 1 : 2;
    IFNPointsMode = form->rB_AFIFN_3->isChecked() ? 1 : 0;
    MakeResultFileName();
    if (state == 2)
        RecountAndRefresh();
    else
        UpdateResultLabels();
}

void InitFN_AF_Dlg::CmFileCheckBox()
{
    IFNDetailedOutput = form->cB_AFIFN_FILE->isChecked();
    IFNWriteLog = form->cB_AFIFN_FILE_CBLOG->isChecked();
    UpdateResultLabels();
}

// Back to state 0, for settings on which the cascade itself depends. Setting usedCount to 0 also
// blocks CmCalculate2, which looks at that count and not at state, until CmCalculate1 has run
// again.
void InitFN_AF_Dlg::ResetResults()
{
    state = 0;
    ClearIFNElements();
    search.fissileCount = search.usedCount = search.entryCount = 0;
    search.regionCS = 0;
    UpdateResultLabels();
}

// Back to state 1: entries are freed and the nuclei counted again in the cascade already there.
// Call it only from state 1 or 2, as it sets state to 1 without running the first calculation.
void InitFN_AF_Dlg::RecountAndRefresh()
{
    state = 1;
    ClearIFNElements();
    TakeSettings();
    search.CountFissileNuclei();
    UpdateResultLabels();
}

void InitFN_AF_Dlg::CmOk()
{
    // The edits have already written into the options, so these checks only decide whether the
    // dialog may close; on failure it stays open.
    if (!CheckCoefficients() || !CheckThreshold()) return;
    // accept() hides the window but does not destroy it at once, even with delete-on-close set, so
    // the form can still be read below.
    accept();
    if (form->cbDefault->isChecked()) {
        MarkOptionsChanged(AbrasionFissionGroupBit);
        form->cbDefault->setChecked(false);
    }
}

// The edits store while typing, so leaving without changes means writing back the values kept by
// the constructor.
void InitFN_AF_Dlg::CmCancel()
{
    if (OptionsRecord) {
        OptionsRecord->Zb_coef = savedZb;
        OptionsRecord->Nb_coef = savedNb;
        OptionsRecord->CSthreshold = savedThreshold;
    }
    reject();
}

void InitFN_AF_Dlg::CmHelp()
{
    OpenWebSitePage("10_1/11_0_28_IFN_search.pdf");
}

void InitFN_AF_Dlg::CmFissionProperties()
{
    auto dialog = std::make_unique<TFissionPropertiesDlg>(nullptr);
    // exec() returns 1 for an accepted dialog. New fission properties change the cascade, hence
    // the full reset; a cancelled dialog leaves the results standing.
    if (dialog->exec() == 1) ResetResults();
}

void InitFN_AF_Dlg::CmPrefragment()
{
    int mode = 10;
    auto dialog = std::make_unique<TApfDlg>(nullptr, &search.finalFragment, &mode, 1);
    if (dialog->exec() == 1) ResetResults();
}

void InitFN_AF_Dlg::CmExE()
{
    // The excitation-energy dialog works on CurrentFragment, which is first set to one proton and
    // one neutron less than the beam: for Z = 92, N = 146 that is Z = 91, N = 145. This changes
    // the global fragment even if the dialog is then cancelled.
    if (CurrentFragment && Projectile) CurrentFragment->Set(Projectile->Z - 1, Projectile->N - 1, -1);
    int mode = 10;
    auto dialog = std::make_unique<TApfExDlg>(nullptr, CurrentFragment, &mode);
    if (dialog->exec() == 1) ResetResults();
}

void InitFN_AF_Dlg::CmFFF()
{
    // Mode 10: no pick on the chart from inside the analyser.
    int mode = 10;
    // The dialog edits a copy, so a cancelled choice leaves the search with its old fragment.
    Celement chosen(search.finalFragment);
    auto dialog = std::make_unique<d_CN0_Dlg>(nullptr, &chosen, &mode, "Choose Final Fission Fragment");
    if (dialog->exec() != 1) return;
    search.finalFragment = chosen;
    form->pB_AFIFN_FF->setText(PlainName(search.finalFragment));
    MakeResultFileName();
    ResetResults();
}

// Builds the name from beam, target, final fragment, number of points and statistics mode, so it
// has to be called after any of them changes. It also replaces a name picked with CmFileBrowse.
void InitFN_AF_Dlg::MakeResultFileName()
{
    const Compound *m = TargetMaterial();
    // The first ingredient of the material stands for the whole target; without a material both
    // numbers are 0.
    const int tZ = m ? m->ingredients[0].Z : 0, tA = m ? m->ingredients[0].A : 0;
    const Celement beam = Projectile ? Celement(Projectile->Z, Projectile->N) : Celement(1, 0);
    resultPath = MakeIFNResultFileName(CrossSectionsFolder, beam, tZ, tA, search.finalFragment,
                                       IFNPointsMode == 1 ? 3 : 1, IFNStatisticsMode);
    form->label_AFIFN_FILE_Name->setText(FileNameOfPath(resultPath, 0));
}

void InitFN_AF_Dlg::CmCalculate1()
{
    // Does nothing once a count exists, so CmCalculateAll and CmBatchRun can call it freely and an
    // existing cascade is reused.
    if (state > 0 || !CheckCoefficients() || !CheckThreshold() || !Projectile) return;
    TakeSettings();
    search.Calculate1(this, *Projectile, IFNCoulombChannel);
    state = 1;
    UpdateResultLabels();
}

void InitFN_AF_Dlg::CmCalculate2()
{
    // Without nuclei used, or with more than the table takes, the step does
    // nothing; the count of nuclei used is on show beside the threshold.
    if (!search.cascade || search.usedCount < 1 || search.usedCount > IFNMaxNucleiUsed || !CheckThreshold())
        return;
    // The points may have changed since the count: the entries and the time estimate follow them.
    TakeSettings();
    search.CountFissileNuclei();
    std::unique_ptr<ProgressGauge> gauge(Gui().NewProgressGauge());
    // An empty path tells the search that no detailed result file is wanted.
    const IFNRunEnd end =
        search.Calculate2(ActiveIFNEntryModel(), gauge.get(), IFNDetailedOutput ? resultPath : QString());
    if (end == IFNRunEnd::ResultFileError) {
        QMessageBox::warning(this, resultPath, "Can't open result file!");
        return;
    }
    // A run that did not finish leaves state as it was, so the plot buttons are not opened for
    // partial results.
    if (end != IFNRunEnd::Done) return;
    if (IFNWriteLog && !AppendIFNLog(logPath, search)) {
        QMessageBox::information(this, "Can't open result file!", FileNameOfPath(logPath, 1));
        return; // the state and the labels stay as they were
    }
    state = 2;
    UpdateResultLabels();
}

// From state 1 the first call returns at once and only the second step runs. If the first step is
// refused, usedCount is still 0 and the second does nothing either.
void InitFN_AF_Dlg::CmCalculateAll()
{
    CmCalculate1();
    CmCalculate2();
}

void InitFN_AF_Dlg::CmFileBrowse()
{
    const QString name = QFileDialog::getSaveFileName(nullptr, "Save as", resultPath,
                                                      "FN cross-sections (*.wfncs);;All files (*.*)");
    if (name.isEmpty()) return;
    resultPath = name;
    form->label_AFIFN_FILE_Name->setText(FileNameOfPath(resultPath, 0));
    // The finished results were not written under the new name, so the second calculation is
    // opened again to fill that file.
    if (state == 2) RecountAndRefresh();
}

void InitFN_AF_Dlg::CmFileBrowseLog()
{
    const QString name =
        QFileDialog::getSaveFileName(nullptr, "Save As", logPath, "IFN log file (*.log);;All files (*.*)");
    if (name.isEmpty()) return;
    logPath = name;
    form->label_AFIFN_FILE_NameLog->setText(FileNameOfPath(logPath, 0));
    // As with the result file, the new log gets its record only from another run of the second
    // step.
    if (state == 2) RecountAndRefresh();
}

void InitFN_AF_Dlg::CmFileShow()
{
    if (state == 2 && IFNDetailedOutput) (new TListWinFile(nullptr, resultPath))->show();
}

void InitFN_AF_Dlg::CmFileShowLog()
{
    if (IFNWriteLog) (new TListWinFile(nullptr, logPath))->show();
}

// Reflects listCount alone: a missing file and an empty list both disable the run and show the
// same text.
void InitFN_AF_Dlg::UpdateBatchControls()
{
    if (!ready) return;
    form->pB_IFN_BATCH_RUN->setEnabled(listCount > 0);
    form->pB_IFN_BATCH_FILE->setText(listCount > 0 ? FileNameOfPath(ZNListFileName, 0) + tr("   [n=%1]").arg(listCount)
                                                   : QString("  no file or bad file"));
}

void InitFN_AF_Dlg::CmBatchFile()
{
    int count = 0;
    // The dialog hands the number of nuclei back through count, which is taken over only after it
    // is accepted.
    auto dialog = std::make_unique<TIFNlistDlg>(nullptr, &count);
    if (dialog->exec() != 1) return;
    listCount = count;
    UpdateBatchControls();
}

// Runs the second step for each nucleus of the list, as if it were chosen by hand each time, with
// one shared cascade. The final fragment, its button and the file name are those of the last
// listed nucleus afterwards.
void InitFN_AF_Dlg::CmBatchRun()
{
    IFNPlotEachRun = form->cB_IFIN_BATCH->isChecked();
    if (listCount < 1) return;
    batchRunning = true;
    // The value -777 marks a slot that the reading did not fill; the loop skips such slots. The
    // list is read again here, and listCount limits how many codes fit.
    std::vector<int> codes(listCount, -777);
    const int read = ReadZNFile(ZNListFileName, codes.data(), nullptr, listCount);
    if (read == -1) QMessageBox::warning(this, "Read ZN file", "File open error!\n" + ZNListFileName);
    if (read < 1) {
        batchRunning = false;
        return;
    }
    std::unique_ptr<ProgressGauge> gauge(Gui().NewProgressGauge());
    if (gauge) gauge->Start("IFN Batch mode", "Initialization", 0, listCount, 350, -200);
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    // Once before the loop, because the cascade serves all final fragments and only the second
    // step is repeated.
    CmCalculate1();
    for (int i = 0; i < listCount; ++i) {
        if (codes[i] == -777) continue;
        // A code holds Z in the thousands and N below: 50082 gives Z = 50 and N = 82.
        search.finalFragment = Celement(codes[i] / 1000, codes[i] % 1000);
        form->pB_AFIFN_FF->setText(PlainName(search.finalFragment));
        MakeResultFileName();
        if (gauge) {
            QString label = QString::asprintf("#%d - %s", i + 1, search.finalFragment.GetName(0));
            if (i > 0) {
                // Mean time per nucleus done so far, times those left. After 30 s for 3 of 12 it
                // is 10 s times 9, or 90 s, shown as 00:01:30. The test for i > 0 avoids a
                // division by zero.
                const double x = (QDateTime::currentMSecsSinceEpoch() - start) / 1000.0 / i * (listCount - i);
                const long h = long(x / 3600), m = long((x - 3600.0 * h) / 60), s = long(std::fmod(x, 60.0));
                label += QString::asprintf(": remains %02ld:%02ld:%02ld", h, m, s);
            }
            gauge->SetLabelText(label);
            gauge->SetValue(i);
            gauge->CheckCancel();
        }
        // After a stop the loop still walks through the rest of the list, but calculates and plots
        // nothing more.
        if (StopFlag) continue;
        // The entries of the previous nucleus go before the next run. CmCalculate2 itself counts
        // again for the new fragment, so state need not be set back.
        FreeIFNElements();
        CmCalculate2();
        if (IFNPlotEachRun) CmPlotCS_IFF();
    }
    if (gauge) gauge->Stop();
    // Cleared so that a cancelled batch does not stop the next calculation.
    StopFlag = 0;
    batchRunning = false;
}

// ---- plots ----

void InitFN_AF_Dlg::SetPlotInfoLines(TGraph *graph, bool withSettings)
{
    // The first info line names the reaction. The settings are added only for the plots of the
    // second step, so the fission-channel chart goes without them.
    QString line0 = QString::asprintf("ABRASION-ABLATION  -  %s + ", Projectile ? Projectile->GetName(10) : "") +
                    TargetSymbol();
    if (withSettings && OptionsRecord)
        line0 += QString::asprintf(";  c<sub>Zbound</sub>=%.2f; c<sub>Nbound</sub>=%.2f; CS<sub>thrshld</sub>=%.1e mb; "
                                   "sE*<sub>fission</sub>=%.1f MeV; N<sub>e-points</sub>=%d",
                                   OptionsRecord->Zb_coef, OptionsRecord->Nb_coef, OptionsRecord->CSthreshold,
                                   OptionsRecord->FisEXsigma, IFNPointsMode == 1 ? 3 : 1);
    graph->SetInfoLineText(line0, 0);
    std::vector<char> text(SummaryTextSize, 0);
    FormatReactionSettingsHtml(text.data(), text.size(), EvapMethod, ExcitationPolynomial, true, true);
    graph->SetInfoLineText(QString::fromLatin1(text.data()), 1);
    // The buffer is used twice; zeroing it keeps nothing of the first text behind the second.
    std::fill(text.begin(), text.end(), 0);
    FormatReactionSettingsHtml(text.data(), text.size(), 7, ExcitationPolynomial, true, false);
    graph->SetInfoLineText(QString::fromLatin1(text.data()), 2);
}

void InitFN_AF_Dlg::PlotChart(const QString &title, const std::vector<double> &N, const std::vector<double> &Z,
                              const std::vector<double> &value, bool withSettings)
{
    // Draws one cell per nucleus; N, Z and value are parallel and must have the same length. They
    // may be empty, and the chart then shows just the surroundings of the beam.
    auto *graph = new TGraph(nullptr, 25, 1);
    lastPlot = graph;
    graph->show();
    graph->SetTitleText(title);
    graph->ShowProgress();
    const int Nb = Projectile ? Projectile->N : 0, Zb = Projectile ? Projectile->Z : 0;
    // The frame starts around the beam nucleus and grows by half a cell beyond each nucleus. With
    // a beam of N = 146 and a lightest nucleus of N = 130, nMin becomes 129.5 and the axis starts
    // at 129.
    double nMin = Nb - 1, nMax = Nb + 1, zMin = Zb - 1, zMax = Zb + 1;
    for (size_t i = 0; i < N.size(); ++i) {
        graph->SetProgress(int(i * 100 / N.size()));
        nMin = std::min(nMin, N[i] - 0.5);
        nMax = std::max(nMax, N[i] + 0.5);
        zMin = std::min(zMin, Z[i] - 0.5);
        zMax = std::max(zMax, Z[i] + 0.5);
    }
    graph->HideProgress();
    graph->CreatePlots(1, false);
    TMyPlot *plot = graph->plots[0];
    graph->SetupPlot(0, 0, 1000, 900, 0, 2, nMin - 0.5, nMax + 0.5, std::max(0.0, zMin - 1), zMax + 0.2, false,
                     true, false);
    // A half width of 0.5 in both directions makes the cells touch, each centred on its whole N
    // and Z.
    const std::vector<double> half(N.size(), 0.5);
    plot->SetCells(int(N.size()), N.data(), half.data(), Z.data(), half.data(), value.data(), true, 25, nullptr,
                   nullptr);
    plot->SetAxisTitles("Neutrons (N)", "Protons (Z)");
    const int Nstop = search.Nstop, Zstop = search.Zstop;
    // Half width and centre of the span between stop value and beam, with both end cells whole. Nb
    // = 146 and Nstop = 102 give 22.5 and 124, that is from 101.5 to 146.5.
    plot->SetXMarker((std::abs(Nb - Nstop) + 1) / 2.0, (Nstop + Nb) / 2.0);
    plot->SetYMarker((std::abs(Zb - Zstop) + 1) / 2.0, (Zstop + Zb) / 2.0);
    plot->SetNuclideAxes(2, 0);
    plot->SetNuclideBackground(2, 0);
    plot->backgroundBuilt = false; // built, shown only when the user asks for it
    graph->Redraw();
    plot->SetValueUnit("mb");
    SetPlotInfoLines(graph, withSettings);
    // During a batch this call is left out; batchRunning is set for that alone.
    if (!batchRunning) graph->ShowGraph(2);
    graph->CmDoDifferentRectangle();
}

void InitFN_AF_Dlg::CmPlotCSfission()
{
    // Needs just the cascade, so the chart is available from state 1 on.
    if (!search.cascade) return;
    std::vector<double> N, Z, value;
    for (const AbraAbla *node = search.cascade->Head; node; node = node->Next) {
        const double cs = NodeFissionCS(*node);
        // Written as a negated test so that a NaN is skipped as well as zero and negative values.
        if (!(cs > 0)) continue;
        N.push_back(node->N);
        Z.push_back(node->Z);
        value.push_back(cs);
    }
    PlotChart("Fission channel cross-sections", N, Z, value, false);
}

void InitFN_AF_Dlg::CmPlotCS_IFF()
{
    std::vector<double> N, Z, value;
    for (const IFN_element &e : search.entries) {
        // The entries of one nucleus follow each other, and point 0 opens a new cell. Later points
        // add to the last cell: three points with 0.2, 0.5 and 0.3 mb make one cell of 1.0 mb.
        if (e.point == 0) {
            N.push_back(e.N);
            Z.push_back(e.Z);
            value.push_back(0);
        }
        // Guards back() against a list that does not begin with a point 0.
        if (!value.empty()) value.back() += e.finalCS;
    }
    // A nucleus whose entries gave nothing is left out of the cells; it still widens the frame.
    for (double &v : value)
        if (v < 1e-20) v = -777;
    PlotChart(QString("Initial Fissile Nuclei for %1 final fragment").arg(HtmlName(search.finalFragment)), N, Z,
              value, true);
}

// Common start of the three distribution plots: an empty plot from 0 to xMax with a tenth of
// headroom above the highest value, so 20 gives an axis up to 22. The caller adds the curves, the
// axis titles and the info lines.
TGraph *InitFN_AF_Dlg::NewDistributionPlot(const QString &title, double xMax, double yMax)
{
    auto *graph = new TGraph(nullptr, 1, 1);
    lastPlot = graph;
    graph->show();
    graph->SetTitleText(title);
    graph->ShowProgress();
    graph->HideProgress();
    graph->CreatePlots(1, false);
    graph->SetupPlot(0, 0, 1000, 1000, 0, 0, 0, xMax, 0, 1.1 * yMax, true, true, false);
    return graph;
}

void InitFN_AF_Dlg::CmPlotD()
{
    const distribution *d[3] = {search.results[IFNRes_dA].get(), search.results[IFNRes_dN].get(),
                                search.results[IFNRes_dZ].get()};
    // The distributions come from the second step; if one of the three is missing, no window
    // opens.
    if (!d[0] || !d[1] || !d[2]) return;
    const IFNStatistic &s = search.stats[IFN_dA];
    // The axis reaches five upper widths past the centre: centre 6 and upper 2 give 16 times
    // 1.001, about 16.02. The height follows dA alone, and dN and dZ share that scale.
    TGraph *graph = NewDistributionPlot(
        QString("Emitted nucleons from initial fission fragment coming to %1").arg(HtmlName(search.finalFragment)),
        (5 * s.upper + s.centre) * 1.001, d[0]->MaxValue());
    static const char *const names[3] = {"dA", "dN", "dZ"};
    const double weights[3] = {1, 1, 1};
    graph->plots[0]->SetDistributions(3, d, names, weights, 1, true, 4, false);
    graph->plots[0]->SetAxisTitles("Number of  emitted nucleons [X]", "dSigma / dX [mb]");
    SetPlotInfoLines(graph, true);
    graph->ShowGraph(0);
}

void InitFN_AF_Dlg::CmPlotEx()
{
    const distribution *d = search.results[IFNRes_Eiff].get();
    if (!d) return;
    const IFNStatistic &s = search.stats[IFN_Eiff];
    // Eight upper widths here, more than the five of CmPlotD: centre 40 and upper 5 MeV give an
    // axis up to about 80.1 MeV.
    TGraph *graph = NewDistributionPlot(QString("Excitation energy of initial fission fragments coming to %1 final "
                                                "fragment")
                                            .arg(HtmlName(search.finalFragment)),
                                        (8 * s.upper + s.centre) * 1.001, d->MaxValue());
    const distribution2 curve(*d);
    graph->plots[0]->SetXYCurve(&curve, "Excitation Energy", 2, false, 1, false);
    graph->plots[0]->SetAxisTitles("Excitation Energy [MeV]", "dSigma / dE* [mb/MeV]");
    SetPlotInfoLines(graph, true);
    graph->ShowGraph(0);
}

void InitFN_AF_Dlg::CmPlotV()
{
    const distribution *d = search.results[IFNRes_Vcm].get();
    if (!d) return;
    // The axis ends a fixed 1 cm/ns past the centre, whatever the width: a centre of 1.4 gives
    // about 2.4 cm/ns.
    TGraph *graph = NewDistributionPlot(QString("%1 final fragment velocity in CMS").arg(HtmlName(search.finalFragment)),
                                        (1 + search.stats[IFN_Vcm].centre) * 1.001, d->MaxValue());
    const distribution2 curve(*d);
    graph->plots[0]->SetXYCurve(&curve, "Velocity in CMS", 2, false, 4, false);
    graph->plots[0]->SetAxisTitles("Velocity in CMS [cm/ns]", "dSigma / dV [mb/(cm/ns)]");
    SetPlotInfoLines(graph, true);
    graph->ShowGraph(0);
}
