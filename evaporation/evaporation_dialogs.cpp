/*
 * Runs the window that takes an initial nucleus, an excitation window and a starting cross
 * section, follows the decay with an EvaporationCascade and shows the totals, result files and
 * charts. CalcMode says where the initial population comes from: 0 the fields of this window, 1
 * the projectile, 2 a CSEV file. An input change clears Calculated and calls Display, which
 * deletes the outdated cascade and resets the buttons; Recalculate then builds a new one. Ready
 * mutes the input slots while code fills the fields, and running bars a second calculation while
 * the first processes events. The nuclide charts share one route: open the window, compute the
 * cells, then finish axes, markers and subtitles.
 */
#include "evaporation/evaporation_dialogs.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/fission/initfn_af_dlg.h"
#include "dialogs/mechanisms/deexcitation_dialogs.h"
#include "dialogs/mechanisms/tdecay_channel_analysis_dlg.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "evaporation/csev_dialogs.h"
#include "optics/block.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/evaporation_calculator.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"
#include "reactions/statistical_deexcitation.h"
#include "transmission/summaries.h"
#include "ui_tevaporation_dlg.h"
#include "widgets/dialog_keys.h"
#include "widgets/list_windows.h"
#include "widgets/message_titles.h"
#include "widgets/tmygauge.h"

#include <QByteArray>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The base's result word: 1 on entry keeps the pick on the chart; the
// calculator never reads the base's answer.
int *EntryResultWord()
{
    // Static, so the pointer handed to the base stays valid after the return; the word is set to 1
    // again for each new dialog.
    static int word;
    word = 1;
    return &word;
}

// The position is the index used for the label arrays: 0 to 9 match ChannelSwitches and the
// per-channel cross sections, 10 and 11 are the SUM and MAX rows. Reordering the entries would put
// values under the wrong channel.
const char *const LabelSuffixes[12] = {"1N", "2N", "1P", "2P", "A", "D", "T", "3HE", "FIS", "BRE", "SUM", "MAX"};

QString CrossSectionText(double mb)
{
    return numberZero(mb, 'e', 2);
}

QString EnergyText(double mev)
{
    return numberZero(mev, 'f', 2);
}

double ReadNumber(const QLineEdit *edit)
{
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

} // namespace

// Signals are connected before the fields are filled, so Ready must stay false until the end:
// setText emits textChanged, and CmChange would otherwise read half-filled fields back into the
// inputs.
TEvaporationDlg::TEvaporationDlg(QWidget *parent)
    : d_CN0_baseT_Dlg(parent, SettingFragment, EntryResultWord(), "Evaporation calculator"),
      form(new Ui::TEvaporationDlg)
{
    const EvaporationCalculatorStart start = EvaporationCalculatorStartOf();
    InitialNucleus = std::make_unique<Celement>(start.initialZ, start.initialN);
    form->setupUi(this);
    // Has to follow setupUi, which creates widget_cn.
    PlaceBaseFrameOver(form->widget_cn);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    Cascade = nullptr;
    ExcitationShape = 0;
    Ready = false;
    CalcMode = start.mode;
    CsevStatistics.Reset();

    for (int i = 0; i < 12; ++i) {
        // The labels are found by object name, for example label_EVAP_PAR_1N for index 0.
        // findChild gives null for a name the form lacks, hence the null tests in the loops that
        // hide or blank them.
        parentLabels[i] = findChild<QLabel *>(QString("label_EVAP_PAR_") + LabelSuffixes[i]);
        daughterLabels[i] = findChild<QLabel *>(QString("label_EVAP_DAU_") + LabelSuffixes[i]);
    }
    for (int i = 0; i < 10; ++i) {
        sumLabels[i] = findChild<QLabel *>(QString("label_EVAP_SUM_") + LabelSuffixes[i]);
        // The channel captions are numbered from 1, so index 0 takes label_EVAP_ST1.
        channelNames[i] = findChild<QLabel *>(QString("label_EVAP_ST%1").arg(i + 1));
    }
    // The eleventh entry has no channel; it is in the array so that Display blanks it together
    // with the channel sums.
    sumLabels[10] = form->label_EVAP_SUM_INIT;

    // Limits typing to plain numbers from 0 to top with at most three decimals. The validator does
    // not apply to setText, so code can still put a single space into a field. The edit owns its
    // validator.
    auto decimals = [](QLineEdit *edit, double top) {
        auto *v = new QDoubleValidator(0, top, 3, edit);
        v->setNotation(QDoubleValidator::StandardNotation);
        edit->setValidator(v);
    };
    decimals(form->edit_EVAP_EXCITE_HIGH, 1e10);
    decimals(form->edit_EVAP_EXCITE_LOW, 1e6);
    decimals(form->edit_EVAP_CS_INIT, 1e10);

    auto click = [this](QAbstractButton *b, void (TEvaporationDlg::*slot)()) {
        connect(b, &QAbstractButton::clicked, this, slot);
    };
    click(form->pbOk, &TEvaporationDlg::CmOk);
    click(form->pbCancel, &TEvaporationDlg::CmCancel);
    click(form->pB_EVAP_PREFRAGMENT, &TEvaporationDlg::CmPrefragment);
    click(form->rB_EVAP_RB_FUSION, &TEvaporationDlg::RB);
    click(form->rB_EVAP_RB_FRAGMENTATION, &TEvaporationDlg::RB);
    click(form->rB_EVAP_RB_FILE, &TEvaporationDlg::RB);
    click(form->pB_EVAP_CALCULATE, &TEvaporationDlg::Recalculate);
    click(form->pbHelp, &TEvaporationDlg::CmLink);
    click(form->pbHelp3, &TEvaporationDlg::CmLink3);
    click(form->pbHelp4, &TEvaporationDlg::CmLink4);
    click(form->cB_EVAP_CB_FILE_CS, &TEvaporationDlg::CmChange);
    click(form->cB_EVAP_CB_FILE_PD, &TEvaporationDlg::CmChange);
    click(form->cB_EVAP_CB_FILE_FISSION, &TEvaporationDlg::CmChange);
    click(form->pB_EVAP_FILE_CS_BROWSE, &TEvaporationDlg::CmBrowseCS);
    click(form->pB_EVAP_FILE_PD_BROWSE, &TEvaporationDlg::CmBrowsePD);
    click(form->pB_EVAP_FILE_FISSION_BROWSE, &TEvaporationDlg::CmBrowseFission);
    click(form->pB_EVAP_FILE_CS_SHOW, &TEvaporationDlg::CmShowCS);
    click(form->pB_EVAP_FILE_PD_SHOW, &TEvaporationDlg::CmShowPD);
    click(form->pB_EVAP_FILE_FISSION_SHOW, &TEvaporationDlg::CmShowFission);
    click(form->pB_EVAP_PLOT, &TEvaporationDlg::CmPlotCS);
    click(form->pB_EVAP_PLOT_TEMPERATURE, &TEvaporationDlg::CmPlotTemp);
    click(form->pB_EVAP_EE_PLOT, &TEvaporationDlg::CmPlotEE);
    click(form->pB_EVAP_EXENERGY_PLOT, &TEvaporationDlg::CmPlotEEfission);
    click(form->pB_EVAP_FISSION_PLOT, &TEvaporationDlg::CmPlotCSfission);
    click(form->pB_EVAP_BREAKUP_PLOT, &TEvaporationDlg::CmPlotBreakup);
    click(form->pB_EVAP_BEAM, &TEvaporationDlg::CmBeam);
    click(form->rB_EC_RB_GAUSS, &TEvaporationDlg::RB2);
    click(form->rB_EC_RB_RECT, &TEvaporationDlg::RB2);
    click(form->pB_EVAP_ANALYSIS, &TEvaporationDlg::CmAnalysis);
    click(form->pB_INIT_PREFRAGMENT_PLOT, &TEvaporationDlg::CmPlotInitPrefragment);
    click(form->pB_INIT_FISSILENUCLEI_PLOT, &TEvaporationDlg::CmPlotFissileNuclei);
    // textChanged fires for text set by code as well as for typing, unlike the clicked signals
    // above; this is why CmChange tests Ready.
    for (QLineEdit *e : {form->edit_EVAP_EXCITE_HIGH, form->edit_EVAP_EXCITE_LOW, form->edit_EVAP_CS_INIT,
                         form->edit_EVAP_LASTZ})
        connect(e, &QLineEdit::textChanged, this, &TEvaporationDlg::CmChange);

    // The hidden button's slot only calls Recalculate, as Calculate does, and keyPressEvent can
    // still reach it.
    form->pbOk->hide();

    // The inputs must be in place before UpdateModeControls below, which writes them into the
    // fields.
    ExcitationHigh = start.window.high;
    ExcitationLow = start.window.low;
    InitialCS = start.initialCS;
    LastZ = start.lastZ;
    form->edit_EVAP_LASTZ->setText(numberZero(LastZ, 'f', 0));

    // setChecked does not emit clicked, so neither RB nor RB2 runs while the start values are set.
    form->rB_EVAP_RB_FUSION->setChecked(CalcMode == 0);
    form->rB_EVAP_RB_FRAGMENTATION->setChecked(CalcMode == 1);
    form->rB_EVAP_RB_FILE->setChecked(CalcMode == 2);
    form->rB_EC_RB_GAUSS->setChecked(ExcitationShape == 0);
    form->rB_EC_RB_RECT->setChecked(ExcitationShape != 0);
    form->cB_EVAP_CB_FILE_CS->setChecked(CreateCSreferences == 1);
    form->cB_EVAP_CB_FILE_PD->setChecked(CreatePDreferences == 1);
    form->cB_EVAP_CB_FILE_FISSION->setChecked(false);

    SetResultFileNames(0);
    UpdateModeControls();
    Calculated = false;
    // Must precede Display, which returns at once while Ready is false.
    Ready = true;
    Display();
}

// The cascade and the Ui structure belong to this object and are deleted here; the widgets
// themselves are children of the dialog and go with it.
TEvaporationDlg::~TEvaporationDlg()
{
    DeleteCascade();
    delete form;
}

// Clears the cascade before deleting it and resets the pointer. The null pointer is what the plot
// slots test, and it makes a repeated call do nothing.
void TEvaporationDlg::DeleteCascade()
{
    if (!Cascade) return;
    Cascade->Clear();
    delete Cascade;
    Cascade = nullptr;
}

// ---------------------------------------------------------------------------
// Modes and inputs
// ---------------------------------------------------------------------------

void TEvaporationDlg::UpdateModeControls()
{
    // A channel switched off shows neither its caption nor its value frames.
    for (int i = 0; i < 10; ++i) {
        const bool on = ChannelSwitches[i] != 0;
        for (QLabel *l : {channelNames[i], parentLabels[i], daughterLabels[i], sumLabels[i]})
            if (l) l->setVisible(on);
    }
    // Only mode 0 takes the excitation window and the cross section from the fields; in the other
    // modes they are blanked and read-only.
    const bool own = CalcMode == 0;
    if (own) {
        form->edit_EVAP_EXCITE_HIGH->setText(numberZero(ExcitationHigh, 'f', 1));
        form->edit_EVAP_EXCITE_LOW->setText(numberZero(ExcitationLow, 'f', 1));
        // Magnitudes below 1e-10 mb (the 1e-12 floor of the start) read as 0.
        form->edit_EVAP_CS_INIT->setText(std::fabs(InitialCS) < 1e-10 ? QString("0") : numberZero(InitialCS, 'g', 3));
    } else {
        // Only the display is blanked. CmChange reads these fields in mode 0 alone, so the stored
        // numbers survive and come back when mode 0 is chosen again.
        for (QLineEdit *e : {form->edit_EVAP_EXCITE_HIGH, form->edit_EVAP_EXCITE_LOW, form->edit_EVAP_CS_INIT})
            e->setText(" ");
    }
    for (QLineEdit *e : {form->edit_EVAP_EXCITE_HIGH, form->edit_EVAP_EXCITE_LOW, form->edit_EVAP_CS_INIT})
        e->setReadOnly(!own);
    // In mode 1 the projectile is the initial nucleus and overwrites one chosen with CmBeam.
    // Without a projectile the former nucleus stays.
    if (CalcMode == 1 && Projectile) *InitialNucleus = *Projectile;
    form->label_EVAP_BEAM_STATIC->setText(QString::fromLatin1(InitialNucleus->GetName(10)));
    form->label_EVAP_BEAM_STATIC->setVisible(CalcMode != 2);
    form->pB_EVAP_BEAM->setEnabled(own);
    form->pB_INIT_PREFRAGMENT_PLOT->setVisible(CalcMode != 0);
    form->pbHelp3->setVisible(CalcMode != 0);
    for (QWidget *w : {static_cast<QWidget *>(form->label_EVAP_RES_CS_EPAX_LABEL),
                       static_cast<QWidget *>(form->label_EVAP_RES_CS_EPAX),
                       static_cast<QWidget *>(form->label_EVAP_RES_CS_EPAX_MB)})
        w->setVisible(CalcMode == 1);
    for (QWidget *w : {static_cast<QWidget *>(form->label_EVAP_RES_CS_INIT_LABLE),
                       static_cast<QWidget *>(form->label_EVAP_RES_CS_FINAL_INIT),
                       static_cast<QWidget *>(form->label_EVAP_RES_CS_INIT_MB)})
        w->setVisible(CalcMode != 0);
    form->rB_EC_RB_GAUSS->setEnabled(own);
    form->rB_EC_RB_RECT->setEnabled(own);
}

// Switches to the mode of the checked radio button and drops the results. Recalculate also calls
// it when the file dialog is left with Quit.
void TEvaporationDlg::ModeChanged()
{
    // Without this, entering mode 0 would lose inputs: setting the first field would fire
    // CmChange, which would read the two fields still holding a space as 0.
    Ready = false;
    // Mode 2 is what remains when neither of the first two buttons is checked.
    CalcMode = form->rB_EVAP_RB_FUSION->isChecked() ? 0 : form->rB_EVAP_RB_FRAGMENTATION->isChecked() ? 1 : 2;
    UpdateModeControls();
    Ready = true;
    Calculated = false;
    Display();
    // The result file names depend on the mode and the initial nucleus, so they are built anew,
    // replacing names picked with Browse.
    SetResultFileNames(0);
}

void TEvaporationDlg::RB()
{
    if (Ready) ModeChanged();
}

void TEvaporationDlg::RB2()
{
    if (!Ready) return;
    ExcitationShape = form->rB_EC_RB_GAUSS->isChecked() ? 0 : 1;
    Calculated = false;
    UpdateModeControls();
    Display();
}

// Serves the number fields and the result-file boxes alike. A box toggled after a run also voids
// the result, because the files are written only while the cascade runs. LastZ is not taken here;
// Recalculate reads it.
void TEvaporationDlg::CmChange()
{
    if (!Ready) return;
    if (CalcMode == 0) {
        ExcitationHigh = ReadNumber(form->edit_EVAP_EXCITE_HIGH);
        ExcitationLow = ReadNumber(form->edit_EVAP_EXCITE_LOW);
        InitialCS = ReadNumber(form->edit_EVAP_CS_INIT);
    }
    Calculated = false;
    Display();
}

// The cascade stays: Display looks the newly chosen nucleus up in the existing results, so no new
// run is needed.
void TEvaporationDlg::NucleusChanged()
{
    Display();
}

void TEvaporationDlg::CmBeam()
{
    hide();
    // CurrentFragment carries the choice: it is set to the present initial nucleus before the
    // chooser opens and read back after acceptance. If the chooser is not accepted, InitialNucleus
    // keeps its value.
    if (CurrentFragment) CurrentFragment->SetNucleus(*InitialNucleus);
    int word = 10;
    d_CN0_Dlg chooser(nullptr, InitialNucleus.get(), &word, "Choose initial nucleaus");
    if (chooser.exec() == QDialog::Accepted) {
        if (CurrentFragment) *InitialNucleus = *CurrentFragment;
        Calculated = false;
        Display();
        form->label_EVAP_BEAM_STATIC->setText(QString::fromLatin1(InitialNucleus->GetName(10)));
        SetResultFileNames(0);
    }
    show();
    activateWindow();
}

void TEvaporationDlg::CmPrefragment()
{
    hide();
    int word = 10;
    // The settings dialog works on a copy, so it cannot change the working nucleus through this
    // pointer.
    Celement finalNucleus(WorkingNucleus());
    TApfDlg settings(nullptr, &finalNucleus, &word, CalcMode == 1 ? 0 : 1);
    if (settings.exec() == QDialog::Accepted) {
        // Accepted settings can alter the decay, so the old results are dropped; Display then
        // deletes the cascade.
        Calculated = false;
        UpdateModeControls();
        Display();
    }
    show();
    activateWindow();
}

// ---------------------------------------------------------------------------
// The calculation
// ---------------------------------------------------------------------------

void TEvaporationDlg::Recalculate()
{
    // The cascade processes events while it runs: a second start from within
    // them would delete the cascade being built under the running one.
    if (running) return;
    // Unreadable text becomes 0. In modes 0 and 1 that fails the range test below; in mode 2 it is
    // raised to 1 further down.
    LastZ = ReadNumber(form->edit_EVAP_LASTZ);
    // With an initial Z of 28, LastZ may run from 1 to 28. Mode 2 is exempt because its nuclei
    // come from the file, so InitialNucleus sets no upper limit there.
    if (CalcMode != 2 && (LastZ < 1 || LastZ > InitialNucleus->Z)) {
        Gui().ShowTitledMessage(MessageKind::Information, AttentionTitle,
                                QString::asprintf("Last Z must be >= 1 and  =< %d !", InitialNucleus->Z), this);
        Calculated = false;
        Display();
        return;
    }
    // Cascade stays null from here until the new run has finished, so a Display called by an event
    // during the run finds nothing to delete.
    DeleteCascade();
    // The cascade numbers its modes differently: CalcMode 0 becomes 1, 1 becomes 0 and 2 becomes
    // 3.
    int cascadeMode = CalcMode == 0 ? 1 : 0;
    if (CalcMode == 2) {
        TEvapCalcFileDlg file(nullptr, &CsevStatistics);
        if (file.exec() != QDialog::Accepted) {
            // The old cascade is already gone, so Calculated must not stay true; ModeChanged
            // clears it and refreshes the window.
            if (Ready) ModeChanged();
            return;
        }
        cascadeMode = 3;
        // Must come after the file dialog was accepted and before Run, which is handed the
        // resulting paths.
        if (CsevAutoRename) SetResultFileNames(1);
        // The cascade walks the chart down to at least Z 1.
        if (LastZ < 1) LastZ = 1;
    }
    const bool writeCS = form->cB_EVAP_CB_FILE_CS->isChecked();
    const bool writePD = form->cB_EVAP_CB_FILE_PD->isChecked();
    const bool writeFission = form->cB_EVAP_CB_FILE_FISSION->isChecked();
    // Run gets copies of both nuclei, so nothing it does to them reaches the working or the
    // initial nucleus.
    const Celement finalNucleus(WorkingNucleus());
    Celement start(*InitialNucleus);
    auto *run = new EvaporationCascade;
    running = true;
    // A result file that is not wanted is passed as a false flag with an empty path. LastZ is cut
    // to a whole number, so 5.7 runs as 5.
    run->Run(this, start, 0, cascadeMode, false, int(LastZ), writeCS, writePD, writeFission, ExcitationLow,
             ExcitationHigh, InitialCS, ExcitationShape, writeCS ? CsFile : QString(),
             writePD ? PdFile : QString(), writeFission ? FissionFile : QString(), &finalNucleus, 0);
    running = false;
    // A stop from the gauge leaves a valid cascade down to the Z reached;
    // the calculator goes on, so the flag is cleared.
    StopFlag = 0;
    // Stored only once Run has returned, so the slots that test Cascade never see a half-built
    // one.
    Cascade = run;
    // In mode 2 the projectile becomes the initial nucleus after the run; the charts then draw
    // their N and Z markers at its position.
    if (CalcMode == 2 && Projectile) *InitialNucleus = *Projectile;
    Calculated = true;
    Display();
}

// ---------------------------------------------------------------------------
// The results panel
// ---------------------------------------------------------------------------

void TEvaporationDlg::Display()
{
    // While Ready is false the fields and CalcMode may not match yet.
    if (!Ready) return;
    // The one place where a cleared Calculated turns into a deleted cascade; the input slots only
    // clear the flag and call Display.
    if (Cascade && !Calculated) DeleteCascade();
    FissionOn = ChannelSwitches[ChannelFission] == 1;
    const bool breakupOn = ChannelSwitches[ChannelBreakup] == 1;

    for (QPushButton *b : {form->pB_EVAP_PLOT, form->pB_EVAP_PLOT_TEMPERATURE, form->pB_EVAP_EE_PLOT,
                           form->pB_EVAP_ANALYSIS})
        b->setEnabled(Calculated);
    form->pB_EVAP_EXENERGY_PLOT->setEnabled(Calculated && FissionOn);
    form->pB_EVAP_FISSION_PLOT->setEnabled(Calculated && FissionOn);
    form->pB_EVAP_BREAKUP_PLOT->setEnabled(Calculated && breakupOn);
    // A finished result greys Calculate until an input changes. Mode 2 keeps it enabled, since
    // another file can be chosen at each start.
    form->pB_EVAP_CALCULATE->setEnabled(!Calculated || CalcMode == 2);
    UpdateCsFileControls();
    UpdatePdFileControls();
    UpdateFissionFileControls();

    // All result labels are blanked first, so a value that is absent for the present nucleus does
    // not leave the previous nucleus's number standing.
    for (QLabel *l : parentLabels)
        if (l) l->setText(" ");
    for (QLabel *l : daughterLabels)
        if (l) l->setText(" ");
    for (QLabel *l : sumLabels)
        if (l) l->setText(" ");
    for (QLabel *l : {form->label_EVAP_N, form->label_EVAP_RES_CS_FINAL, form->label_EVAP_RES_CS_FINAL_INIT,
                      form->label_EVAP_RES_CS_EPAX, form->label_EVAP_SEPARATION_ENERGY_WTCB,
                      form->label_EVAP_SEPARATION_ENERGY, form->label_EVAP_FISBAR, form->label_EVAP_ENERGY_AVERAGE,
                      form->label_EVAP_TEMP_AVERAGE, form->label_EVAP_EX_FISSION_AVERAGE,
                      form->label_EVAP_SUM_RESID, form->label_EVAP_SUM_FIS, form->label_EVAP_SUM_BRE})
        l->setText(" ");
    form->label_EVAP_MESSAGE->hide();
    if (!Calculated || !Cascade) return;

    form->label_EVAP_N->setText(QString::number(Cascade->ProcessedCount));
    const Celement &finalNucleus = WorkingNucleus();
    // The label filled here is visible in mode 1 only, so the cross section is computed for that
    // mode alone.
    if (CalcMode == 1) {
        ProductionCS dispatcher(nullptr);
        form->label_EVAP_RES_CS_EPAX->setText(CrossSectionText(dispatcher.CrossSectionOf(finalNucleus, 2, false)));
    }
    // The first eight channels go through the array; fission and break-up follow by their own
    // labels. A channel that is switched off stays blank.
    for (int c = 0; c < 8; ++c)
        if (ChannelSwitches[c] != 0) sumLabels[c]->setText(CrossSectionText(Cascade->ChannelTotal[c]));
    if (ChannelSwitches[ChannelFission] != 0)
        form->label_EVAP_SUM_FIS->setText(CrossSectionText(Cascade->ChannelTotal[ChannelFission]));
    if (ChannelSwitches[ChannelBreakup] != 0)
        form->label_EVAP_SUM_BRE->setText(CrossSectionText(Cascade->ChannelTotal[ChannelBreakup]));
    form->label_EVAP_SUM_RESID->setText(CrossSectionText(Cascade->TotalRest));
    form->label_EVAP_SUM_INIT->setText(CrossSectionText(Cascade->TotalInit));

    // FindNucleus leaves its find in Cascade->Current, which the rest of the method reads. If the
    // nucleus is not in the cascade, the totals above stay visible and the rows of the nucleus
    // stay blank.
    if (!Cascade->FindNucleus(finalNucleus.Z, finalNucleus.N, false) || !Cascade->Current) return;
    const AbraAbla &node = *Cascade->Current;
    const double threshold = DecayThresholdOf(node, FissionOn);
    form->label_EVAP_RES_CS_FINAL_INIT->setText(CrossSectionText(node.CSinit));
    form->label_EVAP_RES_CS_FINAL->setText(CrossSectionText(node.CSrest));
    parentLabels[10]->setText(CrossSectionText(node.CSparent));
    daughterLabels[10]->setText(CrossSectionText(node.CSevapor));
    parentLabels[11]->setText(QString::fromLatin1(node.par).trimmed());
    daughterLabels[11]->setText(QString::fromLatin1(node.dau).trimmed());
    // <E*> is the mean of the node's whole population (its temperature is
    // taken there); the mean excitation at which it fissions has its own row.
    form->label_EVAP_ENERGY_AVERAGE->setText(EnergyText(std::max(node.MeanE, 0.0)));
    form->label_EVAP_TEMP_AVERAGE->setText(EnergyText(std::max(node.Temperature, 0.0)));
    const double fissionCS = node.OutgoingCS[ChannelFission];
    // Without a fission cross section the row shows zero instead of MeanExcit.
    form->label_EVAP_EX_FISSION_AVERAGE->setText(EnergyText(fissionCS > 0 ? node.MeanExcit : 0));
    // A threshold of 1e20 or more counts as no value, and both rows stay blank. The lowest
    // separation energy below has its own test and can appear without them.
    if (threshold < 1e20) {
        form->label_EVAP_SEPARATION_ENERGY->setText(EnergyText(node.LowestParticleThreshold));
        // When node.L is 0 the stored fission threshold is shown; otherwise FissionBarrier is
        // asked, with 0 as its first argument.
        const double barrier =
            node.L == 0 ? node.Threshold[ChannelFission] : node.FissionBarrier(0, -1, -1, false);
        form->label_EVAP_FISBAR->setText(EnergyText(barrier));
    }
    if (node.LowestSeparation < 1e20) form->label_EVAP_SEPARATION_ENERGY_WTCB->setText(EnergyText(node.LowestSeparation));
    // The message appears only for a negative decay threshold; it was hidden above, so an early
    // return leaves it hidden.
    form->label_EVAP_MESSAGE->setVisible(threshold < 0);
    for (int c = 0; c < 10; ++c) {
        if (ChannelSwitches[c] == 0) continue;
        // Zero flows are left blank, so only the channels that feed or drain this nucleus show a
        // number.
        if (node.IncomingCS[c] > 0) parentLabels[c]->setText(CrossSectionText(node.IncomingCS[c]));
        if (node.OutgoingCS[c] > 0) daughterLabels[c]->setText(CrossSectionText(node.OutgoingCS[c]));
    }
}

// ---------------------------------------------------------------------------
// Result files
// ---------------------------------------------------------------------------

void TEvaporationDlg::SetResultFileNames(int flag)
{
    // Sets all three paths together, so names chosen with Browse are lost. Flag 1 is passed only
    // by a file-mode run with CsevAutoRename set; the other callers pass 0.
    const EvaporationResultPaths paths = EvaporationResultFiles(CalcMode, *InitialNucleus, flag == 1);
    CsFile = paths.cs;
    PdFile = paths.pd;
    FissionFile = paths.fission;
    form->label_EVAP_FILE_CS_STATIC->setText(FileNameOfPath(CsFile, 1));
    form->label_EVAP_FILE_PD_STATIC->setText(FileNameOfPath(PdFile, 1));
    form->label_EVAP_FILE_FISSION_STATIC->setText(FileNameOfPath(FissionFile, 1));
}

void TEvaporationDlg::UpdateCsFileControls()
{
    UpdateFileRow(0);
}

void TEvaporationDlg::UpdatePdFileControls()
{
    UpdateFileRow(1);
}

void TEvaporationDlg::UpdateFissionFileControls()
{
    UpdateFileRow(2);
}

// One row of result-file controls: 0 cross sections, 1 parent-daughter references, 2 fission.
void TEvaporationDlg::UpdateFileRow(int row)
{
    QCheckBox *box = row == 0 ? form->cB_EVAP_CB_FILE_CS : row == 1 ? form->cB_EVAP_CB_FILE_PD
                                                                    : form->cB_EVAP_CB_FILE_FISSION;
    QPushButton *browse = row == 0   ? form->pB_EVAP_FILE_CS_BROWSE
                          : row == 1 ? form->pB_EVAP_FILE_PD_BROWSE
                                     : form->pB_EVAP_FILE_FISSION_BROWSE;
    QPushButton *show = row == 0   ? form->pB_EVAP_FILE_CS_SHOW
                        : row == 1 ? form->pB_EVAP_FILE_PD_SHOW
                                   : form->pB_EVAP_FILE_FISSION_SHOW;
    if (row == 2) {
        // A fission file cannot be asked for while the fission channel is off. setChecked emits no
        // clicked signal, so CmChange and with it Display are not entered again from here.
        if (!FissionOn) box->setChecked(false);
        box->setEnabled(FissionOn);
        form->label_EVAP_EX_FISSION_AVERAGE_STAT->setVisible(FissionOn);
        form->label_EVAP_EX_FISSION_AVERAGE->setVisible(FissionOn);
        form->label_efa_mev->setVisible(FissionOn);
    }
    // The file exists only after a run with the box checked. Toggling the box clears Calculated,
    // so the two conditions together describe the last run.
    show->setEnabled(Calculated && box->isChecked());
    browse->setEnabled(box->isChecked());
}

QString TEvaporationDlg::AskSaveFile(const QString &start, const QString &filter)
{
    return QFileDialog::getSaveFileName(this, "Save", start, filter);
}

// The path is a reference to one of the three members, so the choice takes effect directly.
void TEvaporationDlg::Browse(QString &path, QLabel *nameLabel, const QString &filter)
{
    // The path becomes absolute for the dialog's starting point and stays so even if the choice is
    // cancelled.
    MakeAbsolutePath(path, WorkDir);
    const QString chosen = AskSaveFile(path, filter);
    if (chosen.isEmpty()) return;
    path = chosen;
    nameLabel->setText(FileNameOfPath(path, 1));
    // The new file does not hold the present result, as files are written only during a run;
    // Calculate must be pressed again.
    Calculated = false;
    Display();
}

void TEvaporationDlg::CmBrowseCS()
{
    Browse(CsFile, form->label_EVAP_FILE_CS_STATIC, "Evaporation cross-sections (*.wcs);;All files (*.*)");
}

void TEvaporationDlg::CmBrowsePD()
{
    Browse(PdFile, form->label_EVAP_FILE_PD_STATIC, "Parent-Daughter CS-references (*.wcr);;All files (*.*)");
}

void TEvaporationDlg::CmBrowseFission()
{
    Browse(FissionFile, form->label_EVAP_FILE_FISSION_STATIC, "Fission cross-sections (*.wfcs);;All files (*.*)");
}

void TEvaporationDlg::ShowFile(const QString &path)
{
    // The window deletes itself when closed, so no pointer to it is kept.
    auto *window = new TListWinFile(nullptr, path);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

void TEvaporationDlg::CmShowCS()
{
    ShowFile(CsFile);
}

void TEvaporationDlg::CmShowPD()
{
    ShowFile(PdFile);
}

void TEvaporationDlg::CmShowFission()
{
    ShowFile(FissionFile);
}

// ---------------------------------------------------------------------------
// Keys, closing, links
// ---------------------------------------------------------------------------

void TEvaporationDlg::CmOk()
{
    Recalculate();
}

void TEvaporationDlg::CmCancel()
{
    reject();
}

void TEvaporationDlg::keyPressEvent(QKeyEvent *event)
{
    // Keys the router does not take go on to the base dialog.
    if (RouteDialogKey(event, [this] { CmOk(); }, [this] { CmCancel(); })) return;
    d_CN0_baseT_Dlg::keyPressEvent(event);
}

void TEvaporationDlg::closeEvent(QCloseEvent *event)
{
    // The close event is refused and turned into CmCancel, so the window's close button ends the
    // dialog in the same way as Cancel.
    event->ignore();
    CmCancel();
}

void TEvaporationDlg::CmPlotFissileNuclei()
{
    auto *analyser = new InitFN_AF_Dlg(nullptr, SettingFragment);
    analyser->setAttribute(Qt::WA_DeleteOnClose);
    analyser->open();
}

void TEvaporationDlg::CmLink()
{
    OpenWebSitePage("12_3/evaporation_calculator.pdf");
}

void TEvaporationDlg::CmLink3()
{
    OpenWebSitePage("5_2/abrasion_ablation.pdf");
}

void TEvaporationDlg::CmLink4()
{
    OpenWebSitePage("10_1/11_0_28_IFN_search.pdf");
}

void TEvaporationDlg::CmHelp()
{
    OpenWebSitePage("12_3/evaporation_results.pdf");
}

// ---------------------------------------------------------------------------
// Plots
// ---------------------------------------------------------------------------

void TEvaporationDlg::CmPlotSubtitles(TGraph *graph)
{
    static const char *const ModeNames[3] = {"EVAPORATION", "ABRASION-ABLATION",
                                             "File with initial set of excited nuclei"};
    // The clamp keeps the index within the three names.
    QString line0 = QString::asprintf("%s   - &nbsp;  ", ModeNames[std::clamp(CalcMode, 0, 2)]);
    const QString initialName = QString::fromLatin1(InitialNucleus->GetName(10));
    if (CalcMode == 0) {
        line0 += "Compound nucleus  " + initialName;
    } else if (CalcMode == 1) {
        // Without a target block or its material, the line ends after the plus sign.
        Compound *target = TargetBlock ? TargetBlock->material : nullptr;
        line0 += initialName + " + " + (target ? QString::fromLatin1(target->MainIngredientSymbol()) : QString());
    } else {
        line0 += FileNameOfPath(CsevFileName, 1);
    }
    graph->SetInfoLineText(line0, 0);

    // One buffer serves both formatters, so it is zeroed again before its second use.
    std::vector<char> text(SummaryTextSize, 0);
    QString line1;
    if (CalcMode == 0) {
        FormatFusionSummaryHtml(text.data(), text.size(), ExcitationLow, ExcitationHigh, InitialCS);
        line1 = QString::fromLatin1(text.data());
    } else if (CalcMode == 1) {
        FormatReactionSettingsHtml(text.data(), text.size(), EvapMethod, ExcitationPolynomial, true, true);
        line1 = QString::fromLatin1(text.data());
    } else {
        // The member CsevStatistics hides the type of the same name, so the type needs the leading
        // colons.
        const ::CsevStatistics &c = CsevStatistics;
        line1 = QString::asprintf("CStotal=%.3g; &nbsp;  Ntot=%d; &nbsp; &lt;Ex.Energy&gt;=%.2fMeV; &nbsp; "
                                  "&lt;Z&gt;=%.1f; &nbsp; &lt;N&gt;=%.1f; &nbsp; Zmax=%d; &nbsp; Nmax=%d",
                                  c.TotalCS, c.Count, c.MeanExcitation, c.MeanZ, c.MeanN, c.MaxZ, c.MaxN);
    }
    graph->SetInfoLineText(line1, 1);
    std::fill(text.begin(), text.end(), 0);
    FormatReactionSettingsHtml(text.data(), text.size(), 7, ExcitationPolynomial, true, true);
    graph->SetInfoLineText(QString::fromLatin1(text.data()), 2);
}

// The window is shown before any cell is computed, so that the progress of the calculation can be
// seen in it.
TGraph *TEvaporationDlg::OpenChart(const QString &title, bool progress)
{
    auto *graph = new TGraph(nullptr, 25, 1);
    graph->show();
    graph->SetTitleText(title);
    if (progress) graph->ShowProgress();
    return graph;
}

// Turns computed cells into the finished nuclide chart, with N across and Z upwards. The plot must
// be created before plots[0] is used.
void TEvaporationDlg::FinishChart(TGraph *graph, const ChartCells &cells, bool logarithmic, const char *unit)
{
    graph->HideProgress();
    graph->CreatePlots(1, false);
    graph->SetupPlot(0, 0, 1000, 900, 0, 2, cells.AxisXLow(), cells.AxisXHigh(), cells.AxisYLow(),
                     cells.AxisYHigh(), false, true, false);
    TMyPlot *plot = graph->plots[0];
    plot->SetCells(cells.Count(), cells.x.data(), cells.halfX.data(), cells.y.data(), cells.halfY.data(),
                   cells.value.data(), logarithmic, 25, nullptr, nullptr);
    plot->SetAxisTitles("Neutrons (N)", "Protons (Z)");
    plot->SetNuclideAxes(2, 0);
    plot->SetNuclideBackground(2, 0);
    graph->Redraw();
    // A half-width of 0.5 frames exactly one nuclide: for N 30 the marker runs from 29.5 to 30.5.
    // It marks InitialNucleus, which must therefore hold the wanted nucleus when this method is
    // called.
    plot->SetXMarker(0.5, InitialNucleus->N);
    plot->SetYMarker(0.5, InitialNucleus->Z);
    plot->SetValueUnit(unit);
    CmPlotSubtitles(graph);
}

// Common path of the five map buttons. The look supplies title, unit and scale, and the cells are
// computed from the cascade while the open chart shows the progress.
void TEvaporationDlg::PlotMap(EvaporationMap map)
{
    if (!Cascade) return;
    const EvaporationMapLook look = EvaporationMapLookOf(map);
    TGraph *graph = OpenChart(look.title);
    const ChartCells cells = EvaporationMapCells(*Cascade, map, InitialNucleus->N, InitialNucleus->Z,
                                                 [graph](int percent) { graph->SetProgress(percent); });
    FinishChart(graph, cells, look.logarithmic, look.unit);
    graph->ShowGraph(2);
    graph->CmDoDifferentRectangle();
}

void TEvaporationDlg::CmPlotCS()
{
    PlotMap(EvaporationMap::Residue);
}

void TEvaporationDlg::CmPlotTemp()
{
    PlotMap(EvaporationMap::Temperature);
}

void TEvaporationDlg::CmPlotEEfission()
{
    PlotMap(EvaporationMap::FissionEnergy);
}

void TEvaporationDlg::CmPlotCSfission()
{
    PlotMap(EvaporationMap::FissionCS);
}

void TEvaporationDlg::CmPlotBreakup()
{
    PlotMap(EvaporationMap::BreakupCS);
}

// The dialog writes its choice through the two pointers; the answer counts only when true is
// returned.
bool TEvaporationDlg::AskAnalysis(DecayAnalysisMode &mode, QString &title)
{
    TDecayChannelAnalysisDlg dialog(nullptr, &mode, &title);
    return dialog.exec() == QDialog::Accepted;
}

void TEvaporationDlg::CmAnalysis()
{
    // Without a cascade the map would be read from a null pointer (the button
    // is disabled then, but the slot is public).
    if (!Cascade) return;
    DecayAnalysisMode mode;
    QString title;
    // Mode and title are used only after acceptance; a cancelled dialog opens no chart.
    if (!AskAnalysis(mode, title)) return;
    PlotChannelAnalysis(mode, title);
}

// Same route as PlotMap, with the cells chosen by the analysis mode and the scale always
// logarithmic.
void TEvaporationDlg::PlotChannelAnalysis(const DecayAnalysisMode &mode, const QString &title)
{
    if (!Cascade) return;
    TGraph *graph = OpenChart(title);
    const ChartCells cells = DecayAnalysisCells(*Cascade, mode, InitialNucleus->N, InitialNucleus->Z,
                                                [graph](int percent) { graph->SetProgress(percent); });
    FinishChart(graph, cells, true, DecayAnalysisUnit(mode));
    graph->ShowGraph(2);
    graph->CmDoDifferentRectangle();
}

// Draws four panels of excitation distributions for the final nucleus. Unlike the maps, it may
// start a calculation itself.
void TEvaporationDlg::CmPlotEE()
{
    const Celement finalNucleus(WorkingNucleus());
    const Celement *ranFor = Cascade ? Cascade->InitialNucleus : nullptr;
    // The nucleus kept in the cascade must match the working nucleus in Z and A. If another one
    // was chosen since the run, or there is no cascade, the calculation is repeated.
    if (!ranFor || ranFor->Z != finalNucleus.Z || ranFor->A != finalNucleus.A) {
        Recalculate();
        // Recalculate can return without a result, for example when Last Z is out of range or the
        // file dialog is left with Quit.
        if (!Calculated || !Cascade) return;
    }
    // This call also sets Cascade->Current, from which the node is taken below.
    if (!Cascade->FindNucleus(finalNucleus.Z, finalNucleus.N, false) || !Cascade->Current) {
        Gui().ShowTitledMessage(MessageKind::Warning, AttentionTitle,
                                "Cross sections for this isotop have not been calculated!", this);
        return;
    }
    // The window of the final nucleus: its own starting window, or up to its
    // decay threshold when it was only fed by its parents.
    const AbraAbla &node = *Cascade->Current;
    // A nucleus with its own starting cross section uses Ex_L to Ex_H. For CSinit 0 the limits
    // passed are 0 and -1, where the negative upper limit stands for the decay threshold.
    const bool ownPopulation = node.CSinit > 0;
    const std::vector<ExcitationPanel> panels = ExcitationPanels(
        *Cascade, ownPopulation ? node.Ex_L : 0, ownPopulation ? node.Ex_H : -1, Cascade->InitialThreshold);

    auto *graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->SetTitleText(QString::fromLatin1(finalNucleus.GetName(10)) + " excitation distributions");
    graph->ShowProgress();
    graph->HideProgress();
    graph->CreatePlots(4, false);
    // Corner pairs on a scale of 0 to 1000: panels 0 and 1 share the left half, 2 and 3 the right
    // half, each 500 by 500.
    static const double Place[4][4] = {{0, 1000, 500, 500}, {0, 500, 500, 0}, {500, 1000, 1000, 500},
                                       {500, 500, 1000, 0}};
    for (int i = 0; i < 4; ++i) {
        const ExcitationPanel &p = panels[size_t(i)];
        graph->SetupPlot(i, Place[i][0], Place[i][1], Place[i][2], Place[i][3], 0, p.xmin, p.xmax, p.ymin, p.ymax,
                         true, true, false);
        TMyPlot *plot = graph->plots[size_t(i)];
        // A panel without curves still gets its axes, titles and note.
        if (!p.curves.empty()) {
            std::vector<const distribution2 *> curves;
            // Holds the legend bytes that the char pointers below refer to, so it must live until
            // SetXYCurves has been called.
            std::vector<QByteArray> texts;
            for (const ExcitationPanelCurve &c : p.curves) {
                curves.push_back(c.curve);
                texts.push_back(c.legend.toLatin1());
            }
            std::vector<const char *> legends;
            for (const QByteArray &t : texts) legends.push_back(t.constData());
            // A weight of 1 for each curve leaves the distributions unscaled.
            const std::vector<double> weights(curves.size(), 1.0);
            plot->SetXYCurves(int(curves.size()), curves.data(), legends.data(), weights.data(), 1, true, 1,
                              p.symbols);
        }
        // A half-width of zero means that the panel has no marker.
        if (p.markerHalfWidth > 0) plot->SetXMarker(p.markerHalfWidth, p.markerCentre);
        plot->SetAxisTitles(i == 3 ? "Particle energy [MeV]" : "Excit.energy [MeV]", "d(CS)/d(E) [mb/MeV]");
        plot->SetNote(p.note);
    }
    CmPlotSubtitles(graph);
    graph->ShowGraph(2);
}

// Searches the prefragments between the final nucleus and the projectile that can lead to the
// final nucleus, then shows them as a chart and a text log.
void TEvaporationDlg::CmPlotInitPrefragment()
{
    if (!Projectile || running) return;
    const Celement finalNucleus(WorkingNucleus());
    // A grid of one candidate or none gives nothing to chart, so no window is opened.
    if (PrefragmentGrid{finalNucleus.Z, finalNucleus.N, Projectile->Z, Projectile->N}.Count() <= 1) return;
    const QString name = QString::fromLatin1(finalNucleus.GetName(10));
    // The search puts each candidate into InitialNucleus. The saved value has to be back before
    // FinishChart, which takes the markers and subtitles from there.
    const Celement saved(*InitialNucleus);
    TGraph *graph = OpenChart("Initial Prefragments Plot for " + name, false);
    // The closing Display therefore deletes any cascade, and the calculator has to be run again
    // after this plot.
    Calculated = false;
    // Keeps Recalculate, and a second search, from starting while InitialNucleus holds candidates.
    running = true;
    PrefragmentSearchHooks hooks;
    hooks.progressParent = this;
    // The initial nucleus holds each candidate while it is evaluated.
    hooks.candidate = InitialNucleus.get();
    hooks.newGauge = [this]() -> ProgressGauge * { return new TMyGauge(this, QString(), nullptr, 0, 100); };
    const PrefragmentSearchResult r = SearchInitialPrefragments(finalNucleus, *Projectile, hooks);
    *InitialNucleus = saved;
    running = false;
    graph->SetTitleText(QString("Initial Prefragments Plot for %1 (%2 mb)").arg(name, QString::asprintf("%.2e", r.sum)));
    FinishChart(graph, r.cells, true, "mb");
    graph->SetInfoLineText(PrefragmentInfoLine(graph->infoLines[0], r), 0);

    // Built last, so that the log carries the final title and info lines.
    const QString log = PrefragmentLogText(graph->title, graph->infoLines, r);
    auto *window = new TListWinString(nullptr, "Initial prefragments plots log", &log, 1);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::WindowModal);
    window->open();
    graph->CmDoDifferentRectangle();
    graph->ShowGraph(2);
    Display();
}
