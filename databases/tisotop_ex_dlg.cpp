/*
 * Judges the decay of one nucleus and shows the result beside the chart's own code for it. A
 * change of cell, threshold or chart code leads to DecayAnalysis, which passes the collected
 * input, the status code and the thresholds to JudgeDecay, keeps the answer in analysis and lets
 * ShowLabels display it. The conflict search walks the chart with Step and reads that same field
 * after each move. Threshold edits go straight into the shared settings, so the constructor copies
 * them first and CmCancel writes the copies back. The ready flag holds off the handlers while the
 * widgets are being filled.
 */
#include "databases/tisotop_ex_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nucleardata/nuclide_pages.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "databases/radioactivity_common.h"
#include "databases/talpha_decay_dlg.h"
#include "databases/tdatabase_about_dlg.h"
#include "databases/tproton_ra_dlg.h"
#include "databases/tspontaneous_dlg.h"
#include "files/ini_settings.h"

#include "ui_tisotop_ex_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace {

// The Help page of the decay analysis.
const char *const DecayAnalysisHelpPage = "9_2/9_2_159.pdf#page=4";

// Indexed directly by analysis.sign, so a sign has to be 0, 1 or 2; a further sign value needs a
// further picture here.
const char *const SignPictures[3] = {":/sign_ok.png", ":/sign_decay.png", ":/sign_unbound.png"};

// The order must follow analysis.halfLifeText, because ShowLabels uses one index for both.
const char *const HalfLifeLabelNames[DecayHalfLifeCount] = {
    "label_DB_T12_EXP", "label_DB_T12_BETA", "label_DB_T12_ALPHA", "label_DB_T12_PROTON", "label_DB_T12_SF"};

// The number in an edit, or the fallback when the text is none.
double EditNumber(const QLineEdit *edit, double fallback)
{
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    return ok ? v : fallback;
}

} // namespace

TIsotopExDlg::TIsotopExDlg(QWidget *parent, const Celement &nucleus)
    : d_CN0_base_Dlg(parent, OpeningNucleusCell(nucleus), RadioactivityModeCell(0),
                     "Isotopes extended version : decay analysis"),
      form(new Ui::TIsotopExDlg)
{
    result = &resultField;
    SetUpDerivedForm(form, "TIsotopExDlg");
    // The copies have to be taken before any handler can change the settings, since CmCancel
    // restores exactly these.
    SaveThresholds();
    // The labels exist only once the form is set up; a name that is not found leaves a null
    // pointer, which ShowLabels skips.
    for (int i = 0; i < DecayHalfLifeCount; ++i)
        halfLifeLabels[i] = findChild<QLabel *>(HalfLifeLabelNames[i]);
    // The validator allows more than the setting does, and textChanged fires for unfinished text
    // too, so the two threshold slots limit the value themselves.
    form->edit_CNI_THRESHOLDSTABLE->setValidator(new QDoubleValidator(0, 1e30, 4, this));
    form->edit_CNI_BRANCH->setValidator(new QDoubleValidator(0, 1000, 4, this));
    // The "does not exist" threshold is edited in the isotopes dialog; here
    // it is shown only.
    form->edit_CNI_THRESHOLD->setReadOnly(true);

    connect(form->pbOk, &QPushButton::clicked, this, &TIsotopExDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TIsotopExDlg::CmCancel);
    // The names cross here: pbHelp runs CmAbout, which opens the help page, while pbHelp2 runs
    // CmHelp, which shows the data-base window.
    connect(form->pbHelp, &QPushButton::clicked, this, &TIsotopExDlg::CmAbout);
    connect(form->pbHelp2, &QPushButton::clicked, this, &TIsotopExDlg::CmHelp);
    connect(form->pB_ISO_ALPHA_DECAY, &QPushButton::clicked, this, &TIsotopExDlg::CmAlphaDecay);
    connect(form->pB_ISO_PROTON_DECAY, &QPushButton::clicked, this, &TIsotopExDlg::CmProtonDecay);
    connect(form->pB_ISO_SF_DIALOG, &QPushButton::clicked, this, &TIsotopExDlg::CmSF);
    connect(form->pB_ISO_JAEA, &QPushButton::clicked, this, &TIsotopExDlg::CmJAEA);
    connect(form->pB_ISO_NNDC, &QPushButton::clicked, this, &TIsotopExDlg::CmNNDC);
    connect(form->pB_ISO_NNDCZ, &QPushButton::clicked, this, &TIsotopExDlg::CmNNDCz);
    connect(form->pB_ISO_TORI, &QPushButton::clicked, this, &TIsotopExDlg::CmTORI);
    connect(form->pB_ISO_FIND_PREV, &QPushButton::clicked, this, &TIsotopExDlg::CmFindPrevConflict);
    connect(form->pB_ISO_FIND_NEXT, &QPushButton::clicked, this, &TIsotopExDlg::CmFindNextConflict);
    connect(form->pB_CN_ISO_CHANGE, &QCommandLinkButton::clicked, this, &TIsotopExDlg::CmChange);
    connect(form->edit_CNI_THRESHOLDSTABLE, &QLineEdit::textChanged, this,
            &TIsotopExDlg::ValidThresholdStable);
    connect(form->edit_CNI_BRANCH, &QLineEdit::textChanged, this, &TIsotopExDlg::ValidThresholdBranch);
    form->cbDefault->setChecked(false);

    form->label_SCN_ISO_Mass->setText(IsotopeMassSourceText(true));
    form->combo_State->clear();
    for (const char *name : DecayModeNames) form->combo_State->addItem(QString::fromLatin1(name));
    // The list is filled in the order of DecayModeNames, so a list index is the decay-mode code
    // itself, and CmChange relies on that. A negative code has no entry and is shown as entry 0.
    form->combo_State->setCurrentIndex(std::max(0, WorkingNucleus().DecayModeCode()));
    ShowThresholds();

    // This must come before the first check, or DecayAnalysis would return at once and leave the
    // labels unfilled.
    ready = true;
    ValidNucleus(false);
}

TIsotopExDlg::~TIsotopExDlg()
{
    // The generated form class is not a QObject, so the parent's clean-up does not free it.
    delete form;
}

void TIsotopExDlg::SaveThresholds()
{
    const OptionsRecordType &o = RadioactivitySettings();
    savedUnbound = o.HalflifeThresholdUnbound;
    savedStable = o.HalflifeThresholdStable;
    savedBranch = o.DecayBranchRatio;
}

void TIsotopExDlg::ShowThresholds()
{
    // The earlier state is kept rather than set to true afterwards, because the constructor calls
    // this while ready is still false. Without the pause, setText would run the edit's handler,
    // which would store the number read back from the formatted text over the exact one.
    const bool wasReady = ready;
    ready = false; // the edits' own handlers wait
    const OptionsRecordType &o = RadioactivitySettings();
    form->edit_CNI_THRESHOLDSTABLE->setText(numberZero(o.HalflifeThresholdStable, 'e', 2, 0));
    form->edit_CNI_BRANCH->setText(numberZero(o.DecayBranchRatio, 'f', 5, 0));
    ready = wasReady;
}

void TIsotopExDlg::NucleusChanged()
{
    DecayAnalysis();
}

void TIsotopExDlg::NucleusError()
{
    // Cells that give no nucleus: nothing to analyse, no conflict to mark.
    analysis = DecayAnalysisResult();
    // ShowLabels does not run on this path, so the mark has to be hidden here.
    form->label_ISO_CONFLICT_REF->setVisible(false);
}

void TIsotopExDlg::DecayAnalysis()
{
    if (!ready) return;
    const Celement &n = WorkingNucleus();
    const DecayThresholds thresholds = CurrentDecayThresholds();
    // Starts as an empty string, so ShowLabels has a valid text to show even if nothing is written
    // into it.
    char energeticText[DecayModeTextSize] = {};
    analysis = JudgeDecay(DecayAnalysisInputOf(n, energeticText), StatusCode(), thresholds, true);
    ShowLabels(energeticText);
}

void TIsotopExDlg::ShowLabels(const char *energeticText)
{
    // The list returns to the chart's code at each analysis, so a choice not yet applied through
    // CmChange is dropped, for example by editing a threshold. No handler is connected to the
    // list, so this changes nothing in the chart.
    form->combo_State->setCurrentIndex(std::max(0, WorkingNucleus().DecayModeCode()));
    form->label_property_result->setText(QString::fromLatin1(energeticText));
    form->edit_CNI_THRESHOLD->setText(
        numberZero(RadioactivitySettings().HalflifeThresholdUnbound, 'e', 2, 0));
    for (int i = 0; i < DecayHalfLifeCount; ++i)
        if (halfLifeLabels[i]) halfLifeLabels[i]->setText(analysis.halfLifeText[i]);
    // The rows of the masses panel, in the order of the mass-derived types
    // 0..6, then fission (a sign only).
    QLabel *values[DecayMassValueCount] = {form->label_DB_S1N,  form->label_DB_S2N,   form->label_DB_S1P,
                                           form->label_DB_S2P,  form->label_DB_ALPHA, form->label_DB_BETA,
                                           form->label_DB_BETAP};
    QLabel *signs[DecayMassRowCount] = {
        form->label_ISO_BMP_1N, form->label_ISO_BMP_2N, form->label_ISO_BMP_1P, form->label_ISO_BMP_2P,
        form->label_ISO_BMP_QA, form->label_ISO_BMP_BM, form->label_ISO_BMP_BP, form->label_ISO_BMP_SF};
    for (int i = 0; i < DecayMassValueCount; ++i) values[i]->setText(analysis.massText[i]);
    for (int i = 0; i < DecayMassRowCount; ++i) signs[i]->setPixmap(QPixmap(SignPictures[analysis.sign[i]]));
    form->label_ISO_CONFLICT_REF->setVisible(analysis.conflict);
    form->label_ISO_DETAILED_ANALYSIS->setText(QString::fromLatin1(DecayModeNames[analysis.verdict]));
}

// ---- conflict search ----

bool TIsotopExDlg::Step(bool forward)
{
    // The step works on copies, so at an end of the grid the working nucleus stays as it was.
    int Z = working->Z, N = working->N;
    if (!StepChartCell(Z, N, forward)) return false;
    working->Set(Z, N, Z);
    // FindConflict reads analysis.conflict as soon as this returns, so the analysis of the new
    // cell has to be finished within this call.
    ShowNucleus(true);
    return true;
}

bool TIsotopExDlg::CmFindNext()
{
    return Step(true);
}

bool TIsotopExDlg::CmFindPrev()
{
    return Step(false);
}

void TIsotopExDlg::FindConflict(bool forward)
{
    // The window waits for the walk to end, without events or a way to stop
    // it. The longest walk, across the whole grid (201 x 501 cells) without
    // a conflict, took 14 s on a machine shared by several builds; a search
    // mostly stops at a conflict long before.
    while (forward ? CmFindNext() : CmFindPrev()) {
        // The test comes after a step, so a conflict at the starting nucleus is passed over and
        // repeated searches move on. If none is found, the dialog ends at the last cell reached
        // and CurrentFragment is unchanged.
        if (analysis.conflict) {
            if (CurrentFragment) CurrentFragment->SetNucleus(*working);
            emit sendLocateAff();
            return;
        }
    }
}

void TIsotopExDlg::CmFindNextConflict()
{
    FindConflict(true);
}

void TIsotopExDlg::CmFindPrevConflict()
{
    FindConflict(false);
}

// ---- the chart's code and the thresholds ----

void TIsotopExDlg::CmChange()
{
    if (!ready) return;
    working->SetDecayModeCode(form->combo_State->currentIndex());
    // The save must follow the change of the code, or the map would be written without it.
    SaveDecayModeMapReported();
    if (CurrentFragment) CurrentFragment->SetNucleus(*working);
    emit sendLocateAff();
    // Judges again with the new code, so that the conflict mark follows it.
    ValidNucleus(false);
}

void TIsotopExDlg::ValidThresholdStable()
{
    if (!ready) return;
    const double v = EditNumber(form->edit_CNI_THRESHOLDSTABLE, 1e6);
    // Typing "2e8" stores 1e6 for "2", 1e6 again for "2e", which is no number, and then 2e8. The
    // cell's text is not rewritten, so it can differ from the stored value: 5e21 stays visible
    // while 1e20 is used.
    RadioactivitySettings().HalflifeThresholdStable = std::min(std::max(v, 1e6), 1e20);
    DecayAnalysis();
}

void TIsotopExDlg::ValidThresholdBranch()
{
    if (!ready) return;
    // The fallback 0 lies below the lower limit, so a text that is no number gives 1e-5; an entry
    // of 75 gives 50.
    const double v = EditNumber(form->edit_CNI_BRANCH, 0);
    RadioactivitySettings().DecayBranchRatio = std::min(std::max(v, 1e-5), 50.0);
    DecayAnalysis();
}

// ---- other dialogs and pages ----

void TIsotopExDlg::RunCalculator(QDialog *dialog)
{
    dialog->exec();
    // Deleting here fits the mode 10 that the openers pass: TProtonRADlg, for one, arranges its
    // own freeing only for modes up to 9, and doing both would delete it twice.
    delete dialog;
}

void TIsotopExDlg::CmAlphaDecay()
{
    // The calculator receives no nucleus as an argument, so the working one is put into
    // CurrentFragment before it is built.
    if (CurrentFragment) CurrentFragment->SetNucleus(*working);
    RunCalculator(new TAlphaDecayDlg(nullptr, 10));
}

void TIsotopExDlg::CmProtonDecay()
{
    if (CurrentFragment) CurrentFragment->SetNucleus(*working);
    RunCalculator(new TProtonRADlg(nullptr, 10));
}

void TIsotopExDlg::CmSF()
{
    if (CurrentFragment) CurrentFragment->SetNucleus(*working);
    RunCalculator(new TSpontaneousDlg(nullptr, 10));
}

void TIsotopExDlg::CmHelp()
{
    TDatabaseAboutDlg about(nullptr);
    about.exec();
}

void TIsotopExDlg::CmAbout()
{
    OpenWebSitePage(DecayAnalysisHelpPage);
}

void TIsotopExDlg::CmNNDC()
{
    working->OpenNndcChartPage();
}

void TIsotopExDlg::CmJAEA()
{
    working->OpenJaeaNuclidePage();
}

void TIsotopExDlg::CmNNDCz()
{
    working->OpenNndcElementPage();
}

void TIsotopExDlg::CmTORI()
{
    working->OpenToriNuclidePage();
}

// ---- closing ----

void TIsotopExDlg::CmOk()
{
    // No check of the cells and nothing applied: the analysis only looks.
    if (form->cbDefault->isChecked()) WriteIniSettings();
    accept();
}

void TIsotopExDlg::CmCancel()
{
    OptionsRecordType &o = RadioactivitySettings();
    // This window only displays the unbound threshold, but it is put back too, so a change made
    // elsewhere meanwhile is also undone. A chart code set by CmChange is not taken back.
    o.HalflifeThresholdUnbound = savedUnbound;
    o.HalflifeThresholdStable = savedStable;
    o.DecayBranchRatio = savedBranch;
    reject();
}

void TIsotopExDlg::keyPressEvent(QKeyEvent *event)
{
    // Esc has to reach CmCancel, because QDialog's own handling would only reject and leave the
    // edited thresholds in force.
    if (CalculatorKey(event, [this] { CmCancel(); })) return;
    QDialog::keyPressEvent(event);
}
