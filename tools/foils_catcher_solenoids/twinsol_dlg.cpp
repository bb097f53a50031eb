/*
 * Edits, calculates and plots a beam line of up to three solenoid blocks with an optional
 * absorber. Cells and switches write straight into system; a change to the set-up lowers
 * calculated, and a calculation fills mainPlotData and raises it again. ShowSystem redraws labels
 * and buttons from system, the curves and that flag. The ready flag keeps slots from answering
 * while the window fills its own cells, so code that writes a cell with a slot behind it has to
 * lower ready first. A settings file supplies system and options at the start and takes them back
 * on saving.
 */
#include "tools/foils_catcher_solenoids/twinsol_dlg.h"

#include "ui_twinsol_dlg.h"

#include "core/distributions/distribution.h"
#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/value_checks.h"
#include "dialogs/blocks/matrices/matrix_grid.h"
#include "dialogs/blocks/matrices/tmatrix_single_beam_dlg.h"
#include "dialogs/blocks/matrices/tmatrix_single_dlg.h"
#include "dialogs/matter/thick_dlg.h"
#include "dialogs/nucleus/beam_editor_loop.h"
#include "files/ini_settings.h"
#include "optics/solenoid.h"
#include "optics/twinsol_calculation.h"
#include "optics/twinsol_scan.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "optics/twinsol_positions.h"
#include "tools/foils_catcher_solenoids/tsolenoid_dlg.h"
#include "tools/foils_catcher_solenoids/twinsol_plot.h"
#include "widgets/get_main_window.h"
#include "widgets/image_viewer.h"
#include "widgets/number_edits.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// These are the tails of the widget names edit_TWIN_REDIT_X and so on, and their order is also the
// index order of a BEAM: cell k reads and writes element k. The widgets are looked up by text at
// run time, so renaming one in the form still compiles but leaves findChild with a null pointer.
const char *const RayCells[4] = {"X", "T", "Y", "P"};
// The index here is also the offset of a curve inside one family of mainPlotData. The first four
// match RayCells; R and A follow as the combined values. Reordering the list would put numbers
// under the wrong labels in ShowSystem.
const char *const Coordinates[6] = {"X", "T", "Y", "P", "R", "A"};

QString Fixed(double x, int decimals)
{
    return numberZero(x, 'f', decimals, 10);
}

// A matrix viewer on its own copy of the matrix, freed when it closes: it
// may outlive the window that opened it.
template <class Viewer, class... Args> Viewer *NewMatrixViewer(const MATRIX &m, Args &&...args)
{
    auto *shown = new OPTICAL_MATRIX(m);
    auto *viewer = new Viewer(nullptr, *shown, std::forward<Args>(args)...);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    // The destroyed signal comes from the QObject destructor, which runs after the viewer's own
    // destructor has finished. The matrix is therefore still there for as long as any part of the
    // viewer class might use it.
    QObject::connect(viewer, &QObject::destroyed, [shown] { delete shown; });
    viewer->Grid()->readOnly = true;
    viewer->Grid()->SetEditable(false);
    return viewer;
}

// The beam view keeps the beam vector it was given (it brings it to the
// matrix's units): it gets its own copy as well, freed with it.
TMatrixSingleBeamDlg *NewBeamMatrixViewer(const MATRIX &m, const BEAM &beam, const QString &title)
{
    auto *sigmas = new BEAM(beam);
    auto *viewer = NewMatrixViewer<TMatrixSingleBeamDlg>(m, *sigmas, 0, title);
    // This adds a second handler beside the one that frees the matrix. The two copies do not refer
    // to each other, so the order in which they go does not matter.
    QObject::connect(viewer, &QObject::destroyed, [sigmas] { delete sigmas; });
    return viewer;
}

// Z - q behind the absorber as a settings file keeps it.
const NumberRange ZmQRange{-TwinSolSystem::MostZmQ, TwinSolSystem::MostZmQ};

} // namespace

TwinsolDlg::TwinsolDlg(QWidget *parent) : QDialog(parent), form(new Ui::TwinsolDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    SetNumberValidator(form->edit_TWIN_DISTANCE_PLOT, 0, 1000, 4);
    SetNumberValidator(form->edit_TWIN_ABSORBER_DISTANCE, 0, 1000, 4);
    SetNumberValidator(form->edit_TWIN_DISTANCE_STEP, 0, 100, 4);
    for (const char *c : RayCells)
        SetNumberValidator(findChild<QLineEdit *>(QString("edit_TWIN_REDIT_") + c), -1000, 1000, 4);

    // Check boxes and radio buttons are connected through clicked, which setChecked does not emit.
    // Line edits and combo boxes use textChanged and currentIndexChanged, which do fire when the
    // code itself sets a text or an index. Those are the slots that depend on the ready test at
    // their top.
    connect(form->pbCancel, &QPushButton::clicked, this, &TwinsolDlg::CmCancel);
    connect(form->pB_TWIN_SAVE_EXIT, &QPushButton::clicked, this, &TwinsolDlg::CmOk);
    connect(form->pB_TWIN_CALCULATE, &QPushButton::clicked, this, &TwinsolDlg::CmCalculate);
    connect(form->pB_TWINSOL_UTILITY_CALC, &QPushButton::clicked, this, &TwinsolDlg::CmUtility);
    connect(form->cB_TWIN_2ND, &QCheckBox::clicked, this, &TwinsolDlg::Check2ND);
    connect(form->cB_TWIN_ABSORBER, &QCheckBox::clicked, this, &TwinsolDlg::CheckAbsorber);
    connect(form->cB_TWIN_DISPERSIVE, &QCheckBox::clicked, this, &TwinsolDlg::CheckDispersive);
    for (const char *c : RayCells)
        connect(findChild<QLineEdit *>(QString("edit_TWIN_REDIT_") + c), &QLineEdit::textChanged, this,
                &TwinsolDlg::CmChangeBeamRay);
    connect(form->cB_TWIN_SOFTEDGE, &QCheckBox::clicked, this, &TwinsolDlg::CheckSoftEdge);
    connect(form->pB_TWIN_PROJECTILE, &QPushButton::clicked, this, &TwinsolDlg::MakeBeam);
    connect(form->edit_TWIN_DISTANCE_PLOT, &QLineEdit::textChanged, this, &TwinsolDlg::CmChangeStep);
    connect(form->edit_TWIN_DISTANCE_STEP, &QLineEdit::textChanged, this, &TwinsolDlg::CmChangeStep);
    connect(form->pB_TWIN_ABSORBER_SETTINGS, &QPushButton::clicked, this, &TwinsolDlg::CmAbsorberSettings);
    connect(form->edit_TWIN_ABSORBER_DISTANCE, &QLineEdit::textChanged, this, &TwinsolDlg::CmEnChangeAbsorber);
    connect(form->edit_TWIN_CHARGE, &QLineEdit::textChanged, this, &TwinsolDlg::CmEnChangeAbsorber);
    connect(form->pB_TWIN_FILE_LOAD, &QPushButton::clicked, this, &TwinsolDlg::CmBrowse);
    connect(form->pB_TWIN_SAVE_MULTI, &QPushButton::clicked, this, &TwinsolDlg::CmMulti);
    connect(form->rB_TWIN_A, &QRadioButton::clicked, this, &TwinsolDlg::CmRB);
    connect(form->rB_TWIN_P, &QRadioButton::clicked, this, &TwinsolDlg::CmRB);
    connect(form->pB_TWIN_FILE_SAVEAS, &QPushButton::clicked, this, &TwinsolDlg::CmSaveAs);
    connect(form->pB_TWIN_MATRIX, &QPushButton::clicked, this, &TwinsolDlg::CmMatrix);
    connect(form->pB_TWIN_MATR_CURRENT, &QPushButton::clicked, this, &TwinsolDlg::CmMatrixCurrent);
    connect(form->pB_TWIN_SCHEME, &QPushButton::clicked, this, &TwinsolDlg::CmScheme);
    connect(form->pB_TWIN_PLOT, &QPushButton::clicked, this, &TwinsolDlg::CmPlot);
    for (QCheckBox *b : {form->cB_TWIN_BS, form->cB_TWIN_TR, form->cB_TWIN_RAY, form->cB_TWIN_SCRATCH})
        connect(b, &QCheckBox::clicked, this, &TwinsolDlg::CmCheckCB);
    connect(form->pB_TWIN_SET1, &QPushButton::clicked, this, &TwinsolDlg::CmSetSolenoid1);
    connect(form->pB_TWIN_SET2, &QPushButton::clicked, this, &TwinsolDlg::CmSetSolenoid2);
    connect(form->pB_TWIN_SET3, &QPushButton::clicked, this, &TwinsolDlg::CmSetSolenoid3);
    connect(form->pB_TWIN_MATRIX1, &QPushButton::clicked, this, &TwinsolDlg::CmMatrix1);
    connect(form->pB_TWIN_MATRIX2, &QPushButton::clicked, this, &TwinsolDlg::CmMatrix2);
    connect(form->pB_TWIN_MATRIX3, &QPushButton::clicked, this, &TwinsolDlg::CmMatrix3);
    connect(form->cmb_TWIN, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TwinsolDlg::EvCbnSelChangeCombo);
    connect(form->cmb_TWIN2, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TwinsolDlg::EvCbnSelChangeComboAt);
    connect(form->cmb_TWIN_SELECTED_PLOT, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TwinsolDlg::EvCbnSelChangeComboSelect);
    // The main window is known here only as a QMainWindow, so the slot is found by its text
    // signature. Testing indexOfSlot first means that a main window without it simply stays
    // unconnected, instead of connect printing a run-time warning.
    if (QMainWindow *main = GetMainWindow())
        if (main->metaObject()->indexOfSlot("CM_ChooseFromIsoTable()") >= 0)
            connect(this, SIGNAL(sendChooseIso()), main, SLOT(CM_ChooseFromIsoTable()));

    form->pB_TWIN_SAVE_MULTI->hide();
    MakeMainPlotData(4, 1);
    MakeScratchPlotData(4, 1);
    // Defaults come first and the file is read over them. If the read fails, ReadSettings warns
    // and the window opens on the beams and options set here.
    system.reset(new TwinSolSystem);
    SetTwinSolWindowBeams(*system);
    options = TwinSolPlotOptions();
    ReadSettings(system.get(), TwinsolFile);
    form->label_TWIN_FILENAME->setText(FileNameOfPath(TwinsolFile, 0));

    ShowSwitches();
    form->pB_TWIN_SAVE_MULTI->setEnabled(true);
    // Adding items to an empty combo box selects entry 0 and fires EvCbnSelChangeComboSelect. With
    // ready already up, that slot would store 0 in options.SelectedPlot before the next line reads
    // it, and the choice from the settings file would be lost.
    form->cmb_TWIN_SELECTED_PLOT->addItems(
        {"1. X", "2. T (X')", "3. Y", "4. P (Y')", "5. R (X&Y)", "6. A (P&T)"});
    form->cmb_TWIN_SELECTED_PLOT->setCurrentIndex(options.SelectedPlot);
    form->cmb_TWIN_FUNCTION->addItems(TwinSolFunctionItems());
    form->cmb_TWIN_FUNCTION->setCurrentIndex(functionIndex);
    // From here on the slots answer. It cannot move below the refresh calls, because CmShowBeamRay
    // and ShowStep return at once while ready is down and would leave their cells unfilled. It
    // cannot move above the combo box set-up either.
    ready = true;
    ApplySolenoidUse(1);
    ApplySolenoidUse(2);
    ApplyAbsorber();
    ShowBeam();
    CmShowBeamRay();
    ShowStep();
}

TwinsolDlg::~TwinsolDlg()
{
    FreeMainPlotData();
    FreeScratchPlotData();
}

// ---------------------------------------------------------------------------
// Settings file

TwinSolSystem *TwinsolDlg::ReadSettings(TwinSolSystem *target, QString &fileName)
{
    if (!target) target = new TwinSolSystem;
    QStringList problems;
    lastReadOk = ReadTwinSolSettings(fileName, *target, options, &problems);
    if (lastReadOk) calculated = false;
    if (!problems.isEmpty())
        QMessageBox::warning(this, "TwinSol",
                             lastReadOk ? QString("Values of %1 not used:\n%2").arg(fileName, problems.join('\n'))
                                        : QString("%1 was not read; the set-up stays as it was.\n%2")
                                              .arg(fileName, problems.join('\n')));
    return target;
}

// Returns 1 when the file was written, -1 without a source and -2 when writing failed, the last
// after a warning. Callers such as CmSaveAs need only test for a negative result.
int TwinsolDlg::WriteSettings(TwinSolSystem *source, const QString &fileName)
{
    if (!source) return -1;
    if (WriteTwinSolSettings(fileName, *source, options)) return 1;
    QMessageBox::warning(this, "TwinSol", QString("Could not write %1; the old file is kept.").arg(fileName));
    return -2;
}

// While the last settings file exists its full path is returned, not just its folder, so the file
// dialog opens there with that file preselected. Otherwise the dialog starts in FilesFolder.
QString TwinsolDlg::StartFolder() const
{
    const QString last = TwinSolSettingsPath(TwinsolFile);
    return QFileInfo(last).isFile() ? last : FilesFolder;
}

// An empty result means the dialog was cancelled, and both callers stop on it before touching
// system or the last file.
QString TwinsolDlg::ChooseSettingsFile(bool save)
{
    const char *const filter = "Twinsol files (*.twnsl);;All files (*.*)";
    const QString chosen = save ? QFileDialog::getSaveFileName(this, "Save", StartFolder(), filter)
                                : QFileDialog::getOpenFileName(this, "Open", StartFolder(), filter);
    if (chosen.isEmpty()) form->label_TWIN_FILENAME->setText(" ");
    return chosen;
}

// A chosen file becomes the last file (label and preferences) only when it
// was read or written: a refused one leaves both as they were. Remembered
// anyway, the name of a file that was never written (or was refused) would
// make the next window open on the defaults instead of the last set-up that
// was saved, and " Save && Exit" would write over the wrong file.
void TwinsolDlg::MakeLastFile(const QString &path)
{
    TwinsolFile = path;
    form->label_TWIN_FILENAME->setText(FileNameOfPath(TwinsolFile, 0));
    WriteIniSettings();
}

void TwinsolDlg::CmBrowse()
{
    QString chosen = ChooseSettingsFile(false);
    if (chosen.isEmpty()) return;
    ReadSettings(system.get(), chosen);
    if (!lastReadOk) return;
    MakeLastFile(chosen);
    ShowFileChoice();
}

// The check boxes, the direction buttons and the absorber cells from the
// system and the plot options; no slot reacts to these writes.
void TwinsolDlg::ShowSwitches()
{
    const bool wasReady = ready;
    ready = false;
    form->cB_TWIN_2ND->setChecked(system->Solenoids[1].Use != 0);
    form->cB_TWIN_DISPERSIVE->setChecked(system->Solenoids[2].Use != 0);
    form->cB_TWIN_ABSORBER->setChecked(system->UseAbsorber != 0);
    form->rB_TWIN_P->setChecked(system->Solenoids[1].Direction == 1);
    form->rB_TWIN_A->setChecked(system->Solenoids[1].Direction == -1);
    form->cB_TWIN_SOFTEDGE->setChecked(system->UseFringe != 0);
    form->cB_TWIN_BS->setChecked(options.TransportBeamSigma > 0);
    form->cB_TWIN_TR->setChecked(options.TransportBeamRay > 0);
    form->cB_TWIN_RAY->setChecked(options.RayTrace > 0);
    form->cB_TWIN_SCRATCH->setChecked(options.ScratchFileData > 0);
    form->edit_TWIN_CHARGE->setText(QString::number(system->ZmQAfterAbsorber));
    form->edit_TWIN_ABSORBER_DISTANCE->setText(Fixed(system->AbsorberPosition, 3));
    ready = wasReady;
}

// ShowSwitches has to come before ApplyAbsorber, which takes the absorber's state from the check
// box: in the other order the box of the previous set-up would overwrite the UseAbsorber just
// read. The ApplySolenoidUse calls renew the block positions and the lists built from them.
void TwinsolDlg::ShowFileChoice()
{
    ShowSwitches();
    ShowBeam();
    CmShowBeamRay();
    ShowStep();
    form->cmb_TWIN_SELECTED_PLOT->setCurrentIndex(options.SelectedPlot);
    ApplySolenoidUse(1);
    ApplySolenoidUse(2);
    ApplyAbsorber();
}

void TwinsolDlg::CmSaveAs()
{
    const QString chosen = ChooseSettingsFile(true);
    if (chosen.isEmpty() || WriteSettings(system.get(), chosen) < 0) return;
    MakeLastFile(chosen);
}

// ---------------------------------------------------------------------------
// Commands

void TwinsolDlg::CmCancel()
{
    reject();
}

// A charge beyond the range was never taken by CmEnChangeAbsorber, so the file receives the last
// value that was within it. The warning tells the user that the cell and the stored value differ.
void TwinsolDlg::CmOk()
{
    WarnCellsBeyondRange(this, {{form->edit_TWIN_CHARGE, ZmQRange, "Change state after absorber (Z-Q)"}});
    WriteSettings(system.get(), TwinSolSettingsPath(TwinsolFile));
    accept();
}

void TwinsolDlg::CmCalculate()
{
    if (!ready || calculated) return;
    CalculateSystem(0);
}

// Scans one parameter of the system and plots a chosen function at utilityPosition in a new graph
// window. It does not need a finished calculation. The scan uses mainPlotData as its work space;
// if calculated was down beforehand, the curves are left from the scan and ShowSystem keeps their
// values off the labels.
void TwinsolDlg::CmUtility()
{
    if (!ready) return;
    // No slot follows these two combo boxes, so their indexes are picked up here, when the scan
    // starts. FillPositionCombos later uses parameterIndex to select an entry in the rebuilt list.
    parameterIndex = form->cmb_TWIN_FROM->currentIndex();
    functionIndex = form->cmb_TWIN_FUNCTION->currentIndex();
    const int parameterItem = parameterIndex;
    const int functionItem = functionIndex;
    TwinSolScanParameter parameter;
    int group = 0, quantity = 0;
    if (!DecodeTwinSolParameter(*system, parameterItem, parameter) ||
        !DecodeTwinSolFunction(functionItem, group, quantity))
        return;

    auto *graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->SetTitle("TwinSol Utility");
    graph->ShowProgress();
    TwinSolScan scan;
    // The progress lambda captures nothing and gets the graph through its context pointer, so the
    // graph has to exist before the scan begins.
    ScanTwinSol(
        *system, mainPlotData, parameterItem, functionItem, utilityPosition, scan,
        [](int percent, void *context) { static_cast<TGraph *>(context)->SetProgress(percent); }, graph);
    // The curves now hold the last scan point: the restored set-up is
    // calculated again so that the window shows its own values.
    if (calculated) CalculateSystem(2);
    graph->HideProgress();

    const int panelCount = static_cast<int>(scan.panels.size());
    graph->CreatePlots(panelCount, false);
    const QString xTitle = form->cmb_TWIN_FROM->itemText(parameterItem);
    auto item = [&](int i) { return form->cmb_TWIN_FUNCTION->itemText(i); };
    static const char *const infoTexts[5] = {"Beam Sigma", "Matrix Rays", "Trace rays", "Matrix coefficients",
                                             "Magentic fileds"};
    // The first index is the layout, the second the panel. Layout 0 has three panels, layout 1
    // four and layout 2 one; the zero rows are fillers. A panel added to a scan needs a row here
    // and a title below.
    static const double rectangles[3][4][4] = {
        {{0, 1000, 500, 500}, {200, 500, 800, 0}, {500, 1000, 1000, 500}, {0, 0, 0, 0}},
        {{0, 1000, 500, 500}, {0, 500, 500, 0}, {500, 1000, 1000, 500}, {500, 500, 1000, 0}},
        {{0, 1000, 1000, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
    // Groups 0 to 2 are the three beam families and share layout 0; group 3, the matrix elements,
    // gives 1, and group 4, the fields, gives 2.
    const int layout = group <= 2 ? 0 : group - 2;
    const QString letters = "XTYP";
    for (int j = 0; j < panelCount; ++j) {
        const TwinSolScanPanel &panel = scan.panels[j];
        QStringList names;
        QString yTitle;
        // The six functions of a family alternate between size and angle. For group 1, first is 6:
        // panel 0 is named by items 6, 8 and 10 in mm, panel 2 by items 7, 9 and 11 in mrad. Panel
        // 1 holds only the chosen function, so its unit depends on whether quantity is odd (mrad)
        // or even (mm).
        if (group <= 2) {
            const int first = 6 * group;
            if (j == 1) names << item(functionItem);
            else
                for (int c = 0; c < 3; ++c) names << item(first + 2 * c + (j == 2 ? 1 : 0));
            const char *const titles[3] = {"mm", quantity % 2 ? "mrad" : "mm", "mrad"};
            yTitle = titles[j];
        } else if (group == 3) {
            // Names are collected row by row, and curve c of the panel later takes name c. The
            // curves in the scan therefore have to be stored in this same order, or the legends
            // would name the wrong elements.
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    if (TwinSolElementPanel(r, c) == j)
                        names << QString("matr \"%1/%2\"    ").arg(letters[r]).arg(letters[c]);
            const char *const titles[4] = {"X/X", "X/T [mm/mrad]", "T/X [mrad/mm]", "X/Y"};
            yTitle = titles[j];
        } else {
            names << item(34) << item(35);
            yTitle = "Field [T]";
        }
        const double lo = panel.lowest, hi = panel.highest;
        // The margin is 5 % of the span but at least 0.1, so a constant curve still gets an axis
        // with some height. An all-positive curve is not given a negative axis: from 0.3 to 10.3
        // the margin is 0.5, 0.3 - 0.5 falls below zero, and the axis runs from 0 to 10.8.
        const double pad = std::max(0.1, 0.05 * std::fabs(hi - lo));
        const double ymin = lo > 0 && lo - pad < 0 ? 0 : lo - pad;
        const double *r = rectangles[layout][j];
        graph->SetupPlot(j, r[0], r[1], r[2], r[3], 1, scan.start * 0.99, scan.end * 1.01, ymin, hi + pad, false,
                         true, false);
        // The byte arrays own the characters that legends points to, so latin has to live until
        // SetDistributions has been called. names.value gives an empty string for a curve without
        // a name, where plain indexing would run past the list.
        std::vector<QByteArray> latin;
        std::vector<const char *> legends;
        std::vector<const distribution *> curves;
        std::vector<double> weights;
        for (size_t c = 0; c < panel.curves.size(); ++c) {
            latin.push_back(names.value(static_cast<int>(c)).toLatin1());
            curves.push_back(panel.curves[c].get());
            weights.push_back(1);
        }
        for (const QByteArray &b : latin) legends.push_back(b.constData());
        TMyPlot *plot = graph->plots[j];
        plot->SetDistributions(static_cast<int>(curves.size()), curves.data(), legends.data(), weights.data(), 1,
                               true, 1, true);
        plot->SetXMarker(1e-5, scan.present);
        plot->SetYMarker(1e-5, 0);
        plot->SetAxisTitleTexts(xTitle, yTitle);
        plot->SetNoteText(group <= 2 && j == 1 ? names.value(0) : yTitle);
    }
    graph->SetInfoLineText(QString(infoTexts[group]) + " &nbsp;    from  &nbsp;    \"" + xTitle + "\"", 0);
    graph->SetInfoLineText(form->cmb_TWIN2->currentText() + QString::asprintf(" ;   &nbsp;   Z = %.3f m", utilityPosition),
                           1);
    // utilityAtCoil was set by ShowSystem together with utilityPosition. The extra line appears
    // when a solenoid's own parameter was scanned and the chosen point is tied to a coil, since
    // the line above prints just one Z for the whole scan.
    const int p = parameter.parameter;
    if (parameter.solenoid >= 0 && (p == 2 || p == 4 || p == 5) && utilityAtCoil)
        graph->SetInfoLineText(
            "Attention!!! &nbsp;   x1L, x1R, xC, x2L, x2R  on these plots are not equal to shown Z!", 2);
    graph->ShowGraph(2);
    lastPlot = graph;
    ShowSystem();
}
TGraph *TwinsolDlg::LastPlot() const
{
    return lastPlot.data();
}

// With no kind of curve selected there would be nothing to draw, so the ray trace is switched on.
// The option is set by hand because setChecked does not trigger CmCheckCB.
void TwinsolDlg::CmPlot()
{
    if (!ready || !calculated) return;
    if (options.TransportBeamSigma <= 0 && options.TransportBeamRay <= 0 && options.RayTrace <= 0) {
        options.RayTrace = 1;
        form->cB_TWIN_RAY->setChecked(true);
    }
    // The option can be on while no scratch system exists, for instance straight from a settings
    // file, so both are tested before the scratch curves are handed over.
    const bool overlay = options.ScratchFileData > 0 && scratch;
    lastPlot = PlotTwinSol(*system, mainPlotData, overlay ? &scratchPlotData : nullptr, options);
}

// Mode 0 is the user's calculation, with messages and refresh. Mode 1 fills only the scratch
// curves and leaves calculated alone. Mode 2 silently refills the main curves after a scan; its
// caller has checked that calculated is already up and refreshes the window itself.
void TwinsolDlg::CalculateSystem(int which)
{
    if (which == 1) {
        // The scratch grid reaches 1 mm further.
        if (scratch) CalculateTwinSolPath(*scratch, scratchPlotData, 0.001);
        return;
    }
    const int code = CalculateTwinSolPath(*system, mainPlotData);
    if (which != 0) return;
    // Without a grid there are no curves to show, so calculated stays down and the Calculate
    // button remains available for another step or distance.
    if (code == 0) {
        QMessageBox::warning(this, "TwinSol",
                             QString("Step %1 m over %2 m gives no grid: the calculation was not made.")
                                 .arg(system->Step)
                                 .arg(system->MaxDistance));
        return;
    }
    // Raised before the warnings, because a stopped ray or one outside an electrode still counts
    // as a finished calculation whose curves can be shown. The electrode codes are multiples of
    // -777, and the division recovers the solenoid number: -1554 / -777 gives 2.
    calculated = true;
    if (code == -779)
        QMessageBox::warning(this, "Too thick midplane absorber!\nCheck thickness", "Projectile stopped in the Absorber!");
    else if (code == -777 || code == -1554 || code == -2331)
        QMessageBox::warning(this, QString("Solenoid ~ %1").arg(code / -777), "the ray is out of the electrode");
    ShowSystem();
}

void TwinsolDlg::CmMulti()
{
    if (!scratch) scratch.reset(new TwinSolSystem);
    scratch->Assign(*system);
    WriteSettings(scratch.get(), TwinSolSettingsPath(scratchFileName));
    CalculateSystem(1);
    ShowSystem();
}

// For edits that only make the curves outdated. When calculated is already down it returns without
// any refresh, so code that also changes something ShowSystem displays, such as a block's length,
// has to call ShowSystem itself.
void TwinsolDlg::Invalidate()
{
    if (!calculated) return;
    calculated = false;
    ShowSystem();
}

// ---------------------------------------------------------------------------
// Cells and switches

void TwinsolDlg::Check2ND()
{
    if (!ready) return;
    system->Solenoids[1].Use = form->cB_TWIN_2ND->isChecked() ? 1 : 0;
    ApplySolenoidUse(1);
}

void TwinsolDlg::CheckDispersive()
{
    if (!ready) return;
    system->Solenoids[2].Use = form->cB_TWIN_DISPERSIVE->isChecked() ? 1 : 0;
    ApplySolenoidUse(2);
}

void TwinsolDlg::CheckAbsorber()
{
    if (!ready) return;
    ApplyAbsorber();
}

// The index counts from 0 while the widget names count from 1: i = 1 enables pB_TWIN_MATRIX2 and
// pB_TWIN_SET2. The two direction buttons belong to that block alone. UpdatePositions has to run
// before the lists and labels are renewed, as both are derived from the system.
void TwinsolDlg::ApplySolenoidUse(int i)
{
    const bool on = system->Solenoids[i].Use != 0;
    findChild<QPushButton *>(QString("pB_TWIN_MATRIX%1").arg(i + 1))->setEnabled(on);
    findChild<QPushButton *>(QString("pB_TWIN_SET%1").arg(i + 1))->setEnabled(on);
    if (i == 1) {
        form->rB_TWIN_A->setEnabled(on);
        form->rB_TWIN_P->setEnabled(on);
    }
    calculated = false;
    // The blocks behind a block switched on or off start elsewhere now. Left
    // at their old starts until a calculation, a point such as "3-nd
    // solenoid: xC" would show, and hand the utility plot, a path length
    // inside another block (a wrong position).
    system->UpdatePositions();
    FillPositionCombos();
    ShowSystem();
}

void TwinsolDlg::ApplyAbsorber()
{
    const uint8_t on = form->cB_TWIN_ABSORBER->isChecked() ? 1 : 0;
    // Compared before the new state is stored, so a plain refresh with an unchanged box keeps an
    // existing calculation, while a real switch discards it.
    const bool changed = on != system->UseAbsorber;
    system->UseAbsorber = on;
    for (QWidget *w : std::initializer_list<QWidget *>{form->pB_TWIN_ABSORBER_SETTINGS, form->edit_TWIN_ABSORBER_DISTANCE,
                                                       form->edit_TWIN_CHARGE, form->label_TWIN_ABSORBER_S1,
                                                       form->label_TWIN_ABSORBER_S2, form->label_TWIN_ABSORBER_S3})
        w->setEnabled(on != 0);
    if (changed && calculated) calculated = false;
    ShowSystem();
}

// Every one of the four cells leads here, and all four are read again whichever changed. Beams[1]
// is the single ray; the sigmas of the beam are kept in Beams[0] and are not touched.
void TwinsolDlg::CmChangeBeamRay()
{
    if (!ready) return;
    for (int k = 0; k < 4; ++k)
        (*system->Beams[1])[k] = EditNumber(findChild<QLineEdit *>(QString("edit_TWIN_REDIT_") + RayCells[k]));
    ShowRayStat();
    Invalidate();
}

void TwinsolDlg::CheckSoftEdge()
{
    if (!ready) return;
    system->UseFringe = form->cB_TWIN_SOFTEDGE->isChecked() ? 1 : 0;
    Invalidate();
}

void TwinsolDlg::CmChangeStep()
{
    if (!ready) return;
    // The lower limit applies to the stored step only; the cell keeps what was typed, so that the
    // text is not rewritten under the user's cursor. A step typed as 0 is therefore calculated as
    // TwinSolMinimumStep.
    system->Step = std::max(EditNumber(form->edit_TWIN_DISTANCE_STEP), TwinSolMinimumStep);
    system->MaxDistance = EditNumber(form->edit_TWIN_DISTANCE_PLOT);
    Invalidate();
}

void TwinsolDlg::CmEnChangeAbsorber()
{
    if (!ready) return;
    // The cell as a decimal integer (text that is none gives 0). A number
    // beyond what a settings file keeps is not taken: written by " Save &&
    // Exit", it would make the file refused when it is read again (lost
    // set-up). OK names the cell.
    if (ZmQRange.Holds(EditNumber(form->edit_TWIN_CHARGE)))
        system->ZmQAfterAbsorber = form->edit_TWIN_CHARGE->text().trimmed().toInt();
    system->AbsorberPosition = EditNumber(form->edit_TWIN_ABSORBER_DISTANCE);
    Invalidate();
}

void TwinsolDlg::CmRB()
{
    if (!ready) return;
    system->Solenoids[1].Direction = form->rB_TWIN_A->isChecked() ? -1 : 1;
    Invalidate();
}

// These options choose which curves CmPlot draws, not how they are calculated, so calculated is
// left as it is.
void TwinsolDlg::CmCheckCB()
{
    if (!ready) return;
    options.TransportBeamSigma = form->cB_TWIN_BS->isChecked() ? 1 : 0;
    options.TransportBeamRay = form->cB_TWIN_TR->isChecked() ? 1 : 0;
    options.RayTrace = form->cB_TWIN_RAY->isChecked() ? 1 : 0;
    options.ScratchFileData = form->cB_TWIN_SCRATCH->isChecked() ? 1 : 0;
}

void TwinsolDlg::EvCbnSelChangeCombo()
{
    if (!ready) return;
    trackingIndex = form->cmb_TWIN->currentIndex();
    ShowSystem();
}

void TwinsolDlg::EvCbnSelChangeComboAt()
{
    if (!ready) return;
    utilityIndex = form->cmb_TWIN2->currentIndex();
    ShowSystem();
}

void TwinsolDlg::EvCbnSelChangeComboSelect()
{
    if (!ready) return;
    options.SelectedPlot = form->cmb_TWIN_SELECTED_PLOT->currentIndex();
}

// ---------------------------------------------------------------------------
// Refresh

void TwinsolDlg::FillPositionCombos()
{
    const QStringList positions = TwinSolPositionItems(*system);
    for (QComboBox *box : {form->cmb_TWIN, form->cmb_TWIN2}) {
        box->clear();
        box->addItems(positions);
    }
    form->cmb_TWIN_FROM->clear();
    form->cmb_TWIN_FROM->addItems(TwinSolParameterItems(*system));
    const int last = positions.size() - 1;
    trackingIndex = std::min(std::max(trackingIndex, 0), last);
    utilityIndex = std::min(std::max(utilityIndex, 0), last);
    parameterIndex = std::min(std::max(parameterIndex, 0), form->cmb_TWIN_FROM->count() - 1);
    const bool wasReady = ready;
    ready = false;
    form->cmb_TWIN->setCurrentIndex(trackingIndex);
    form->cmb_TWIN2->setCurrentIndex(utilityIndex);
    form->cmb_TWIN_FROM->setCurrentIndex(parameterIndex);
    ready = wasReady;
}

// The one place that brings labels and buttons in line with system and calculated. It also derives
// trackingPosition, utilityPosition and utilityAtCoil from the selected entries, and
// CmMatrixCurrent and CmUtility rely on these. Whoever moves a block must therefore call it before
// those commands are used again.
void TwinsolDlg::ShowSystem()
{
    form->pB_TWIN_CALCULATE->setEnabled(!calculated);
    form->pB_TWIN_PLOT->setEnabled(calculated);
    form->cB_TWIN_SCRATCH->setEnabled(scratch != nullptr);
    // Only the box is cleared. options.ScratchFileData keeps its value, since setChecked does not
    // run CmCheckCB.
    if (!scratch && options.ScratchFileData > 0) form->cB_TWIN_SCRATCH->setChecked(false);
    for (int k = 2; k <= 3; ++k) {
        const bool on = system->Solenoids[k - 1].Use != 0;
        findChild<QLabel *>(QString("label_TWIN_B%1").arg(k))->setEnabled(on);
        findChild<QLabel *>(QString("label_TWIN_LEN%1").arg(k))->setEnabled(on);
        for (int s = 1; s <= 4; ++s) findChild<QLabel *>(QString("label_TWIN_B%1_S%2").arg(k).arg(s))->setEnabled(on);
    }
    for (int k = 1; k <= 3; ++k) {
        const o_solenoid &sol = system->Solenoids[k - 1];
        findChild<QLabel *>(QString("label_TWIN_LEN%1").arg(k))->setText(Fixed(sol.FirstHalf + sol.SecondHalf, 3));
        findChild<QLabel *>(QString("label_TWIN_B%1").arg(k))->setText(Fixed(sol.Field, 4));
    }
    form->label_TWIN_LENGTH->setText(Fixed(system->TotalLength(), 3));
    form->label_TWINSOL_ABSORBER_STAT->setText(system->UseAbsorber ? system->Absorber.Label(2, true) : QString(" "));

    trackingPosition = TwinSolPosition(*system, trackingIndex);
    form->label_TWIN_ZM->setText(Fixed(trackingPosition, 3) + " m");
    // The curves are calculated only as far as MaxDistance, so a point beyond it gets blank labels
    // instead of a value read past their end.
    const bool values = calculated && trackingPosition <= system->MaxDistance;
    for (int j = 1; j <= 3; ++j)
        for (int c = 0; c < 6; ++c) {
            QLabel *label = findChild<QLabel *>(QString("label_TWIN_A%1_%2").arg(j).arg(Coordinates[c]));
            // A label's number picks the family and its letter the offset: label_TWIN_A2_Y shows
            // curve Family(1) + 2.
            label->setText(values ? Fixed(mainPlotData.Curves[TwinSolPlotData::Family(j - 1) + c]->ValueAt(
                                              trackingPosition, 1, false),
                                          2)
                                  : QString(" "));
        }
    if (values) {
        form->label_TWIN_RAY_TOF->setText(
            Fixed(mainPlotData.Curves[TwinSolPlotData::TimeOfFlight]->ValueAt(trackingPosition, 1, false), 2));
        form->label_TWIN_RAY_ENERGY->setText(Fixed(
            EnergyFromBeta(mainPlotData.Curves[TwinSolPlotData::Beta]->ValueAt(trackingPosition, 1, false)), 2));
    } else {
        form->label_TWIN_RAY_TOF->setText(" ");
        form->label_TWIN_RAY_ENERGY->setText(" ");
    }
    form->pB_TWIN_MATR_CURRENT->setEnabled(values);
    utilityPosition = TwinSolPosition(*system, utilityIndex, &utilityAtCoil);
    form->label_TWIN_ZM2->setText(Fixed(utilityPosition, 3) + " m");
}

void TwinsolDlg::ShowBeam()
{
    const Cproj &ion = *system->Ion;
    QString name = QString::fromLatin1(ion.GetName(10));
    if (name.endsWith(' ')) name.chop(1);
    form->label_TWIN_STAT_PROJ->setText(
        QString("<font size=4>%1 </font><font size=2> (%2 MeV/u)</font>").arg(name).arg(ion.energy, 0, 'f', 2));
    const BEAM &b = *system->Beams[0];
    // These labels name the fourth coordinate F, unlike the P of RayCells, so that list cannot be
    // used for them.
    const char *const rows[4] = {"X", "T", "Y", "F"};
    for (int k = 0; k < 4; ++k) findChild<QLabel *>(QString("label_TWIN_STAT_") + rows[k])->setText(Fixed(b[k], 2));
    form->label_TWIN_STAT_R->setText(Fixed(b.Radius(), 2));
    form->label_TWIN_STAT_A->setText(Fixed(b.Divergence(), 2));
    form->label_TWIN_STAT_PTRANS->setText(Fixed(ion.MomentumPerCharge(ion.energy), 4));
}

void TwinsolDlg::ShowStep()
{
    if (!ready) return;
    // Setting the step text fires CmChangeStep, which reads both cells. With ready up it would
    // store the old distance still on display in system->MaxDistance, and the next line would then
    // show that instead of the new one.
    ready = false;
    form->edit_TWIN_DISTANCE_STEP->setText(Fixed(system->Step, 5));
    form->edit_TWIN_DISTANCE_PLOT->setText(Fixed(system->MaxDistance, 3));
    ready = true;
}

void TwinsolDlg::CmShowBeamRay()
{
    if (!ready) return;
    // Each setText would otherwise run CmChangeBeamRay, which reads all four cells: filling X
    // would overwrite T, Y and P of the ray with their old texts. It would also replace the stored
    // values by their two-decimal display.
    ready = false;
    for (int k = 0; k < 4; ++k)
        findChild<QLineEdit *>(QString("edit_TWIN_REDIT_") + RayCells[k])->setText(Fixed((*system->Beams[1])[k], 2));
    ready = true;
    // Has to follow the line that raises ready again, because ShowRayStat does nothing while it is
    // down.
    ShowRayStat();
}

void TwinsolDlg::ShowRayStat()
{
    if (!ready) return;
    const BEAM &r = *system->Beams[1];
    form->label_TWIN_RSTAT_R->setText(Fixed(r.Radius(), 2));
    form->label_TWIN_RSTAT_A->setText(Fixed(r.Divergence(), 2));
}

// ---------------------------------------------------------------------------
// Editors

void TwinsolDlg::CmSetSolenoid1()
{
    EditSolenoid(0);
}
void TwinsolDlg::CmSetSolenoid2()
{
    EditSolenoid(1);
}
void TwinsolDlg::CmSetSolenoid3()
{
    EditSolenoid(2);
}

// The dialog writes an accepted edit back into the solenoid record it was given, so nothing is
// copied here; any other way of closing it leaves the calculation valid.
void TwinsolDlg::EditSolenoid(int i)
{
    TSolenoidDlg dialog(nullptr, &system->Solenoids[i], system->Ion, system->UseFringe != 0);
    if (dialog.exec() != QDialog::Accepted) return;
    calculated = false;
    // A new block length moves the blocks behind it: left at their old
    // starts until a calculation, their points would show, and hand the
    // utility plot, path lengths off by the change (a wrong position).
    system->UpdatePositions();
    ShowSystem();
}

void TwinsolDlg::CmAbsorberSettings()
{
    ThickMatDlg dialog(nullptr, &system->Absorber, "Choose material: Midplane Absorber", 0);
    if (dialog.exec() != QDialog::Accepted) return;
    calculated = false;
    ShowSystem();
}

void TwinsolDlg::MakeBeam()
{
    // The editor works on copies of the ion and the sigmas, so leaving it without accepting
    // changes nothing in system. The ion is then assigned by value, which keeps the pointer
    // system->Ion unchanged.
    Cproj copy(*system->Ion);
    BEAM sigmas(*system->Beams[0]);
    if (!EditBeamWithChartPicks(this, copy, &sigmas, true, 0, [this] { emit sendChooseIso(); })) return;
    *system->Ion = copy;
    system->Beams[0]->Assign(sigmas);
    ShowBeam();
    Invalidate();
}

// ---------------------------------------------------------------------------
// Matrices and the scheme

void TwinsolDlg::CmMatrix()
{
    // The position -1 asks for the matrix of the whole system, whereas CmMatrixCurrent passes the
    // selected position. This one does not depend on a finished calculation.
    NewBeamMatrixViewer(system->MatrixUpTo(-1), *system->Beams[0], "Twinsol global matrix")->open();
}

void TwinsolDlg::CmMatrixCurrent()
{
    if (!calculated || trackingPosition > system->MaxDistance) return;
    NewBeamMatrixViewer(system->MatrixUpTo(trackingPosition), *system->Beams[0], "Twinsol global matrix")->open();
}

void TwinsolDlg::CmMatrix1()
{
    ShowSolenoidMatrix(0);
}
void TwinsolDlg::CmMatrix2()
{
    ShowSolenoidMatrix(1);
}
void TwinsolDlg::CmMatrix3()
{
    ShowSolenoidMatrix(2);
}

// Beams[0] is the beam at the start of the line, so it is shown only with the first block. For the
// other two it would not be the beam that enters them, and they get the plain matrix view.
void TwinsolDlg::ShowSolenoidMatrix(int i)
{
    const OPTICAL_MATRIX &m = system->SolenoidMatrix(i);
    if (i == 0)
        NewBeamMatrixViewer(m, *system->Beams[0], "Solenoid block matrix")->show();
    else
        NewMatrixViewer<TMatrixSingleDlg>(m, "Solenoid block matrix")->show();
}

void TwinsolDlg::CmScheme()
{
    // The viewer has no parent and deletes itself when closed, so it can stay open after this
    // window has gone.
    auto *viewer = new ImageViewer(nullptr);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowTitle("Twinsol scheme");
    viewer->loadImageFile(":/scheme_big/GraphSolenoid.bmp");
    viewer->show();
}
