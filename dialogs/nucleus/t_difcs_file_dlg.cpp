/*
 * Edits a table of cross section over angle together with the excitation energies of the two
 * products, and draws the results. The constructor copies the caller's record and reaction, and
 * the slots work on these copies until CmOk writes the record back. Before plotting or confirming,
 * ApplyExcitationEnergies brings the cells into the reaction, so the curves and kinematics match
 * what the user typed. Loading or clearing a file changes hasData, after which ShowFileInfo must
 * run to refresh the labels and enable the buttons that need a table. The line counts and the
 * Monte Carlo settings are global and outlive the dialog.
 */
#include "dialogs/nucleus/t_difcs_file_dlg.h"

#include "ui_t_difcs_file_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "dialogs/nucleus/difcs_plot_curves.h"
#include "optics/block.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/fusion.h"
#include "reactions/two_body_reaction.h"
#include "tools/kinematics/reaction_kinematics_plot.h"
#include "tools/kinematics/tfisdlg_plot_dlg.h"
#include "transmission/mc_two_body.h"
#include "widgets/list_windows.h"

#include <QDoubleValidator>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <algorithm>
#include <cmath>

DiffCSLineCountsRecord DiffCSLineCounts;

namespace {

QString Name(const Celement &nucleus)
{
    // fromLatin1 copies the characters, so the returned string does not depend on the storage
    // behind GetName.
    return QString::fromLatin1(nucleus.GetName(10));
}

// A cell read as a number; text that is not a finite number reads as 0.
double CellValue(const QLineEdit *cell)
{
    bool ok = false;
    const double v = cell->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

QString ExcitationsText(const TwoBodyReactionTable &r)
{
    // The closing bracket matches the "(Excitations " that callers put in front. With only the
    // ejectile excited, by 1.5, the text is "0.0+0.0=>1.5+0.0)".
    return QString::asprintf("%.1f+%.1f=>%.1f+%.1f)", double(r.projectile.excitation), double(r.target.excitation),
                             double(r.ejectile.excitation), double(r.residue.excitation));
}

// Q for the information lines. An elastic reaction has Q = 0, but the
// difference of the mass excesses leaves a rounding residue that would read
// as "-0.00 MeV", a negative Q the reaction does not have.
double ShownQ(double q)
{
    // A residue of -4e-8 becomes 0, while -0.5 passes unchanged. A real Q below the threshold
    // loses nothing, as the lines print two decimals.
    return std::fabs(q) < 1e-6 ? 0.0 : q;
}

} // namespace

// The reaction must not be null, since it is copied at once; the record may be, and then the
// dialog starts with an empty one and CmOk writes nothing back.
T_DifCSFileDlg::T_DifCSFileDlg(QWidget *parent, DiffCS *record, const TwoBodyReactionTable *reactionIn, int modeIn)
    : QDialog(parent), mode(modeIn), callerRecord(record), form(new Ui::T_DifCSFileDlg)
{
    reaction = std::make_unique<TwoBodyReactionTable>(*reactionIn);
    if (record) working.CopyFrom(*record);
    // The beam and target are taken in their ground states. This touches only the dialog's copy of
    // the reaction.
    reaction->projectile.SetExcitation(0);
    reaction->target.SetExcitation(0);
    // Kept for CmCancel, because each plot slot may change the excitations in the reaction before
    // the user decides.
    savedExcitation[0] = double(reaction->ejectile.excitation);
    savedExcitation[1] = double(reaction->residue.excitation);
    // The reaction's energies replace those that came with the record, so the record, the cells
    // and the reaction agree from the start.
    working.extra[0] = savedExcitation[0];
    working.extra[1] = savedExcitation[1];
    // A record that kept its file's name but not its table (the file could
    // not be read) has no data: View, Plot and the 2D kinematics would read
    // the missing table.
    hasData = working.fileName != nullptr && working.dOmega != nullptr;
    fileName = working.fileName ? working.FilePath(false) : QStringLiteral("diffCS.cs");

    form->setupUi(this);
    fileNameLabel = form->label_BLOCK_CALIBRATION_NAME_S;
    dataRows = form->label_BLOCK_CALIBRATION_ROW;
    commentRows = form->label_INPUTRAYS_COMMENT_CELL;
    totalRows = form->label_INPUTRAYS_TOTAL_CELL;
    integralLabel = form->label_CSDIF_INTEGRAL;
    reactionLabel = form->label_CSDIF_REACTION;
    excitationLabels[0] = form->label_CSDIF_EX_STAT1;
    excitationLabels[1] = form->label_CSDIF_EX_STAT2;
    excitationCells[0] = form->edit_CSDIF_EX_EDIT1;
    excitationCells[1] = form->edit_CSDIF_EX_EDIT2;
    viewButton = form->pB_BLOCK_CALIBRATION_VIEW;
    clearButton = form->pB_BLOCK_CALIBRATION_CLEAR;
    plotButton = form->pB_CSDIF_PLOT;
    kinematics2Button = form->pB_CSDIFF_KINEMATICS2;
    okButton = form->pbOk;
    cancelButton = form->pbCancel;
    // Qt::Dialog keeps the window type: flags without it turn a dialog with a
    // parent into a child widget drawn inside the parent's panels.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // Each validator is a child of its cell and is deleted with it. An empty cell is still
    // possible while typing; CellValue reads it as 0.
    for (QLineEdit *cell : {excitationCells[0], excitationCells[1]})
        cell->setValidator(new QDoubleValidator(0, 100000, 4, cell));
    connect(okButton, &QPushButton::clicked, this, &T_DifCSFileDlg::CmOk);
    connect(cancelButton, &QPushButton::clicked, this, &T_DifCSFileDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &T_DifCSFileDlg::CmHelp);
    connect(form->pB_BLOCK_CALIBRATION_OPEN, &QPushButton::clicked, this, &T_DifCSFileDlg::CmOpen);
    connect(clearButton, &QPushButton::clicked, this, &T_DifCSFileDlg::CmNofile);
    connect(viewButton, &QPushButton::clicked, this, &T_DifCSFileDlg::CmView);
    connect(plotButton, &QPushButton::clicked, this, &T_DifCSFileDlg::CmPlot);
    connect(form->pB_CSDIFF_KINEMATICS, &QPushButton::clicked, this, &T_DifCSFileDlg::CmPlotKin);
    connect(kinematics2Button, &QPushButton::clicked, this, &T_DifCSFileDlg::CmPlotKin2);

    MakeAbsolutePath(fileName, WorkDir);
    // The global may hold counts from a file read by an earlier dialog. Resetting it to -1 makes
    // ShowFileInfo leave the counters blank until this dialog reads a file.
    DiffCSLineCounts = DiffCSLineCountsRecord();

    const TwoBodyReactionTable &r = *reaction;
    reactionLabel->setText(
        QString::asprintf("%s (%.1f MeV/u) + ", r.projectile.GetName(10), double(r.projectile.energyPerNucleon)) +
        QString::asprintf("%s &rarr; ", r.target.GetName(10)) + Name(r.ejectile) +
        QString::asprintf("  ( +%s)", r.residue.GetName(10)));
    excitationLabels[0]->setText(tr("%1 E<sup>*</sup> =").arg(Name(r.ejectile)));
    excitationLabels[1]->setText(tr("%1 E<sup>*</sup> =").arg(Name(r.residue)));
    excitationCells[0]->setText(numberZero(savedExcitation[0], 'f', 4));
    excitationCells[1]->setText(numberZero(savedExcitation[1], 'f', 4));
    if (mode == 1) {
        // Opened without waiting and without a pointer kept: released when it ends.
        setAttribute(Qt::WA_DeleteOnClose);
        okButton->hide();
        cancelButton->setText("Quit");
    }
    ShowFileInfo();
}

T_DifCSFileDlg::~T_DifCSFileDlg()
{
    // The form object only holds pointers to the widgets; the widgets themselves are children of
    // the dialog and are deleted by its base class.
    delete form;
}

QString T_DifCSFileDlg::ShortFileName() const
{
    return QFileInfo(fileName).fileName();
}

// Brings labels and buttons in line with hasData. It is also what protects CmView, which reads the
// table without a null check: its button is enabled only while there is data.
void T_DifCSFileDlg::ShowFileInfo()
{
    const QString blank = QStringLiteral(" ");
    QLabel *counters[3] = {dataRows, commentRows,
                           totalRows};
    if (hasData) {
        fileNameLabel->setText(working.FilePath(false));
        integralLabel->setText(working.total > 0 ? numberZero(working.total, 'g', 4) : blank);
        // A table that came with the caller's record was not read here, so its counts are unknown
        // and shown as blanks rather than as -1.
        if (DiffCSLineCounts.total < 0) {
            for (QLabel *l : counters) l->setText(blank);
        } else {
            counters[0]->setText(QString::number(DiffCSLineCounts.data));
            counters[1]->setText(QString::number(DiffCSLineCounts.comments));
            counters[2]->setText(QString::number(DiffCSLineCounts.total));
        }
    } else {
        fileNameLabel->setText("--- absent ---");
        for (QLabel *l : counters) l->setText(blank);
        integralLabel->setText(blank);
    }
    for (QPushButton *b : {viewButton, clearButton, plotButton,
                           kinematics2Button})
        b->setEnabled(hasData);
}

// Compares the cells with the reaction and recomputes only on a difference. If the reaction holds
// 0 and 0 and the cells read 0 and 2.5, only the residue is set, then Q and the tables are renewed
// at the same beam energy. Calling it again with the same cells should cost no recomputation.
void T_DifCSFileDlg::ApplyExcitationEnergies()
{
    const double e1 = CellValue(excitationCells[0]);
    const double e2 = CellValue(excitationCells[1]);
    bool changed = false;
    if (e1 != double(reaction->ejectile.excitation)) {
        reaction->ejectile.SetExcitation(e1);
        changed = true;
    }
    if (e2 != double(reaction->residue.excitation)) {
        reaction->residue.SetExcitation(e2);
        changed = true;
    }
    // Stored even when nothing changed, so the record matches the cells whenever it is copied or
    // plotted.
    working.extra[0] = e1;
    working.extra[1] = e2;
    if (changed) {
        // Q comes first, so that the kinematics are computed for the new excitations and not the
        // previous ones.
        reaction->ComputeQ(false);
        reaction->Compute(double(reaction->projectile.energyPerNucleon));
    }
}

void T_DifCSFileDlg::CmOk()
{
    // Must run before the copy: the excitation energies travel to the caller inside the record, in
    // extra[0] and extra[1].
    ApplyExcitationEnergies();
    if (callerRecord) callerRecord->CopyFrom(working);
    accept();
}

void T_DifCSFileDlg::CmCancel()
{
    // Undoes what the plot slots did to the reaction, so Reaction() gives the products' opening
    // excitations again after a cancel. The working record needs no undo, as it is never copied to
    // the caller on this path.
    reaction->ejectile.SetExcitation(savedExcitation[0]);
    reaction->residue.SetExcitation(savedExcitation[1]);
    reaction->ComputeQ(false);
    reaction->Compute(double(reaction->projectile.energyPerNucleon));
    reject();
}

void T_DifCSFileDlg::CmHelp()
{
    OpenWebSitePage("9_6/DifCS/9_6_44_DifCS.pdf");
}

void T_DifCSFileDlg::CmOpen()
{
    const QString chosen = QFileDialog::getOpenFileName(
        this, "Open", fileName, "Text files (*.txt);;Cross section files (*.cs);;All files (*.*)");
    // Closing the file picker without a choice leaves the loaded table and the name as they were.
    if (chosen.isEmpty()) return;
    fileName = chosen;
    const QByteArray path = fileName.toUtf8();
    DiffCSLineCountsRecord counts;
    const int read = working.Load(path.constData(), &counts.comments, &counts.data, &counts.total);
    // The counts go through a local record, so a negative result from Load keeps the previous
    // global counts. A result of 0 publishes the counts but still leaves hasData false, and the
    // buttons stay disabled.
    if (read >= 0) DiffCSLineCounts = counts;
    hasData = read > 0;
    ShowFileInfo();
}

void T_DifCSFileDlg::CmView()
{
    QString text = "d Sigma / d Omega [mb/sr] in Center-Of-Mass\n\n";
    text += tr("File: %1\n\n").arg(working.FilePath(true));
    if (working.comment && *working.comment)
        text += QString("Comment:\n") + QString::fromLocal8Bit(working.comment) + "\n";
    const distribution2 &t = *working.dOmega;
    // n is the last index, not the number of points: n = 2 prints three rows, #01 to #03.
    for (int i = 0; i <= t.n; ++i) text += QString::asprintf("#%02d\t %6.2f \t %.3g\n", i + 1, t.x[i], t.values[i]);
    text += QString::asprintf("\nIntegrated Cross Section: %.4g mb", working.total);
    auto *window = new TListWinString(nullptr, "Differential Cross section", &text, 1);
    // The window has no parent and open() returns at once, so it must delete itself when closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

void T_DifCSFileDlg::CmNofile()
{
    hasData = false;
    // Copying an empty record over the working one would also wipe the excitation energies, which
    // belong to the reaction and not to the file. They are put aside and restored. The caller's
    // record keeps its table until CmOk.
    const double kept[2] = {working.extra[0], working.extra[1]};
    working.CopyFrom(DiffCS());
    working.extra[0] = kept[0];
    working.extra[1] = kept[1];
    DiffCSLineCounts.total = DiffCSLineCounts.data = DiffCSLineCounts.comments = 0;
    ShowFileInfo();
}

void T_DifCSFileDlg::CmPlot()
{
    // Both early returns come before the graph is created, so a record without a positive
    // integral, or curves that cannot be computed, open no empty window.
    if (!(working.total > 0)) return;
    ApplyExcitationEnergies();
    DifCSPlotCurves curves;
    if (!ComputeDifCSPlotCurves(*reaction, working, curves)) return;
    const TwoBodyReactionTable &r = *reaction;

    auto *graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->SetTitle(QString::asprintf("Differential Cross Section :  %s", r.ejectile.GetName(10)).toLatin1().constData());
    graph->ShowProgress();
    graph->HideProgress();
    graph->CreatePlots(4, false);

    graph->SetInfoLineText(QString::asprintf("%s (%.1f MeV/u) + ", r.projectile.GetName(10),
                                             double(r.projectile.energyPerNucleon)) +
                               QString::asprintf("%s &rarr; ", r.target.GetName(10)) + Name(r.ejectile) +
                               QString::asprintf("  (+ %s)", r.residue.GetName(10)),
                           0);
    QString line1 = QString("User file: \"%1\";").arg(ShortFileName()) +
                    QString::asprintf("        Integrated Cross Section: %.4g mb;", working.total);
    bool grazing = false;
    double thetaGrazing = 0;
    // A neutral projectile gets no grazing angle: the text is omitted and the flag stays false,
    // which also suppresses the markers further down.
    if (r.projectile.Z > 0) {
        FusionReaction fusion;
        fusion.InitSingleElement(r.projectile, r.target, double(r.projectile.energyPerNucleon), false);
        // Read before Clear(), so the value does not depend on what that call resets.
        thetaGrazing = fusion.thetaGr;
        fusion.Clear();
        grazing = true;
        line1 += QString::asprintf("  &nbsp;      Grazing angle in CMS [%s+", r.projectile.GetName(10));
        line1 += QString::asprintf("%s]: %.2f deg", r.target.GetName(10), thetaGrazing);
    }
    graph->SetInfoLineText(line1, 1);
    graph->SetInfoLineText(
        QString::asprintf("Max.Angle in Lab: %.2f deg corresponds to CM Angle %.1f deg; &nbsp;     ", curves.labMax,
                          curves.cmAtLabMax) +
            QString::asprintf("Q reaction : %.2f MeV &nbsp; (Excitations ", ShownQ(r.qValue)) + ExcitationsText(r),
        2);

    static const char *const legends[4] = {"User data from file  ", "Isotropic  ", "User data from file BACKWARD  ",
                                           "Isotropic BACKWARD  "};
    static const double weights[4] = {1, 1, 1, 1};
    // Leaves a 2 % margin to the right of the largest laboratory angle: 40 degrees gives an axis
    // up to 40.8.
    const double xLab = 1.02 * curves.labMax;
    graph->SetupPlot(0, 0, 1000, 500, 500, 0, 0, 180, 0, curves.yMax[0], false, true, false);
    graph->SetupPlot(1, 0, 500, 500, 0, 0, 0, 180, 0, curves.yMax[1], false, true, false);
    // The laboratory plots start at 0.0001 of their maximum, four decades below the top, so a
    // maximum of 200 gives a lower edge of 0.02. The centre-of-mass plots start at 0 and span the
    // full 0 to 180 degrees.
    graph->SetupPlot(2, 500, 1000, 1000, 500, 1, 0, xLab, 0.0001 * curves.yMax[2], curves.yMax[2], false, true, false);
    graph->SetupPlot(3, 500, 500, 1000, 0, 1, 0, xLab, 0.0001 * curves.yMax[3], curves.yMax[3], false, true, false);
    // The order of the curves must follow legends: user data, isotropic, then the two backward
    // branches. The centre-of-mass plots use the first two entries; labCount decides how many of
    // the four laboratory curves are drawn.
    const distribution2 *cmOmega[2] = {curves.userOmega.get(), &curves.isoOmega};
    const distribution *cmTheta[2] = {curves.userTheta.get(), &curves.isoTheta};
    const distribution2 *labOmega[4] = {&curves.labOmega[0], &curves.labOmega[1], &curves.labOmega[2],
                                        &curves.labOmega[3]};
    const distribution2 *labTheta[4] = {&curves.labTheta[0], &curves.labTheta[1], &curves.labTheta[2],
                                        &curves.labTheta[3]};
    TMyPlot **p = graph->plots.data();
    p[0]->SetXYCurves(2, cmOmega, legends, weights, 1, true, 1, false);
    p[1]->SetDistributions(2, cmTheta, legends, weights, 1, true, 1, false);
    p[2]->SetXYCurves(curves.labCount, labOmega, legends, weights, 1, true, 1, false);
    p[3]->SetXYCurves(curves.labCount, labTheta, legends, weights, 1, true, 1, false);
    static const char *const yTitles[4] = {"dSigma / dOmega - CM [mb/sr]", "dSigma / dTheta - CM [mb/rad]",
                                           "dSigma / dOmega - LAB [mb/sr]", "dSigma / dTheta - LAB [mb/rad]"};
    static const char *const notes[4] = {"dSigma/dOmega  <CM>", "dSigma/dTheta  <CM>", "dSigma/dOmega  <LAB>",
                                         "dSigma/dTheta  <LAB>"};
    for (int i = 0; i < 4; ++i) {
        p[i]->SetAxisTitles(i < 2 ? "Angle [CMS-deg]" : "Angle [LAB-deg]", yTitles[i]);
        p[i]->SetNote(notes[i]);
    }
    if (grazing) {
        // The two numbers act as half-width and centre, so a tiny first value puts the marker
        // lines practically on the grazing angle.
        p[0]->SetXMarker(0.0001, thetaGrazing);
        p[1]->SetXMarker(0.0001, thetaGrazing);
        // The grazing angle is a centre-of-mass angle and has to be converted before it can be
        // marked on the laboratory axes.
        const double lab = r.LabAngle(thetaGrazing, 0);
        p[2]->SetXMarker(1e-05, lab);
        p[3]->SetXMarker(1e-05, lab);
    }
    graph->ShowGraph(2);
}

void T_DifCSFileDlg::CmPlotKin()
{
    // Needs only the reaction, not a loaded table, which is why its button is not among those
    // ShowFileInfo disables.
    ApplyExcitationEnergies();
    const TwoBodyReactionTable &r = *reaction;
    // The target block's material, the entrance, energies right after the
    // reaction, no break-up and no markers.
    PlotReactionKinematics(this, double(r.projectile.energyPerNucleon), r.projectile,
                           double(r.projectile.excitation), r.target, double(r.target.excitation), r.ejectile,
                           double(r.ejectile.excitation), r.residue, double(r.residue.excitation),
                           TargetBlock ? TargetBlock->material : nullptr, 0, 0,
                           false, r.qValue, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

void T_DifCSFileDlg::CmPlotKin2()
{
    ApplyExcitationEnergies();
    TwoBodyReactionTable &r = *reaction;
    // A reference to the global settings, so choices made in the plot dialog are still there next
    // time. ENERGY_SET is the exception: it is overwritten on each call, even if the user then
    // cancels, with the rigidity of the fully stripped ejectile.
    TwoBodyMC &settings = TwoBodyMCSettings;
    settings.ENERGY_SET =
        BrhoFromEnergy(double(r.ejectile.energyPerNucleon), r.ejectile.IonMass(r.ejectile.Z), r.ejectile.Z);
    {
        // The inner scope destroys the settings dialog before the graph window is created.
        TFisDlgPlotDlg dialog(nullptr, &settings, &r, "TWO BODY reaction", 0, working.AngularDistribution(), 0);
        if (dialog.exec() != QDialog::Accepted) return;
    }
    auto *graph = new TGraph(nullptr, 26, 1);
    graph->show();
    const bool finalMode = settings.fragmentChoice == 1;
    const bool excitedEjectile = r.ejectile.excitation > 0;
    // The most probable final nucleus of the ejectile, only when it is shown.
    TwoBodyReactionTable copy(r);
    // EvaporateProduct works on the copy, so whatever it changes there cannot reach the reaction
    // that feeds the generator and the information lines.
    const QString deexcited = finalMode ? Name(copy.EvaporateProduct(0)) : QString();
    if (finalMode)
        graph->SetTitleText(QString("%1  fragment kinematics (expected final)").arg(deexcited));
    else
        graph->SetTitleText(
            QString("%1%2 fragment kinematics ").arg(Name(r.ejectile)).arg(excitedEjectile ? '*' : ' '));
    graph->CreatePlots(1, false);
    TMyPlot *plot = graph->plots[0];
    plot->Init2DMap(26);
    auto generator = std::make_unique<TwoBodyMC>();
    // Setup has to come before the move below, which leaves the local pointer empty and the plot
    // as owner of the generator.
    generator->Setup(r, settings, double(r.projectile.energyPerNucleon), working.AngularDistribution(), false);
    plot->twoBody = std::move(generator);

    QString line0 = Name(r.projectile) + " + " + Name(r.target) + " => ";
    // With ejectile E and final product D, the final mode writes "D(E*)" for an excited ejectile
    // and plain "E" otherwise; the other mode writes "E*" or "E".
    if (finalMode && excitedEjectile)
        line0 += deexcited + "(" + Name(r.ejectile) + "*)";
    else
        line0 += Name(r.ejectile) + (!finalMode && excitedEjectile ? "*" : "");
    line0 += " + " + Name(r.residue) + (r.residue.excitation > 0 ? "*" : "");
    line0 += QString::asprintf("        (Projectile Energy : %.2f MeV/u)", double(r.projectile.energyPerNucleon));
    graph->SetInfoLineText(line0, 0);
    QString line1;
    if (settings.useTarget == 1) line1 = QString("Target: %1;     ").arg(Name(r.target));
    line1 += QString::asprintf("Q reaction: %.2f MeV (Excitations ", ShownQ(r.qValue)) + ExcitationsText(r);
    graph->SetInfoLineText(line1, 1);
    QString line2 = QString("User Ang.Distrib.(CM): \"%1\"").arg(ShortFileName());
    if (finalMode)
        line2 += QString::asprintf(";    %s Ang.Acceptance (mrad): H = %.1f(%.1f); V = %.1f(%.1f)",
                                   settings.accShape == 0 ? "Ellipse" : "Rectangle", settings.ACC_AX,
                                   settings.ACC_DAX, settings.ACC_AY, settings.ACC_DAY);
    graph->SetInfoLineText(line2, 2);

    // The clamp keeps the index within entries 0 to 15 of the table: -1 selects entry 0 and 20
    // selects entry 15.
    const TwoBodyPlotKind &kind = TwoBodyPlotKinds[std::clamp(settings.plotKind, 0, 15)];
    plot->SetAxisTitles(TwoBodyQuantities[kind.x], TwoBodyQuantities[kind.y]);
    // Laboratory angles in mrad: the lines at +-90 degrees (Ax, Ay) or at 90
    // and 180 degrees (the polar angle A).
    const double quarter = 1570.7963267948965;
    if (kind.x == 4 || kind.x == 5) plot->SetXMarker(quarter, 0);
    // The first number is the half-width and the second the centre: 2356.19 - 785.40 = 1570.80
    // mrad is 90 degrees, and 2356.19 + 785.40 = 3141.59 mrad is 180 degrees. For Ax and Ay the
    // centre is 0, which gives the symmetric pair.
    if (kind.x == 6) plot->SetXMarker(785.3981633974482, 2356.194490192345);
    if (kind.y == 4 || kind.y == 5) plot->SetYMarker(quarter, 0);
    if (kind.y == 6) plot->SetYMarker(785.3981633974482, 2356.194490192345);
    graph->ShowGraph(2);
    // Called last, when the plot already has its generator, axes and markers.
    graph->CmButtonMonteCarlo();
}
