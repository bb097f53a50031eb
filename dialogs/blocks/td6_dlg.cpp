/*
 * Edits a compensating dipole in place. The cell and radio handlers write into the block and then
 * refresh through ShowMatrixMode, which recomputes the geometry and shows the radius, angle, arc,
 * matrix elements and search result; the matched block is stored only on OK. The ready flag
 * silences the handlers while code fills the widgets. Between handlers, matrixStale remembers that
 * the geometry is newer than the matrix, resultShown that the stored minima still hold, and
 * matrixRecomputed that Cancel owes the block a fresh matrix.
 */
#include "dialogs/blocks/td6_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "optics/block_dipole.h"
#include "optics/block_optic.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "transmission/summaries.h"
#include "core/value_checks.h"
#include "files/setting_ranges.h"
#include "widgets/number_edits.h"

#include "ui_td6_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {

// A null block or a block without a name gives an empty string, so callers need no check.
QString Name(const BLOCK *block)
{
    return block && block->name ? QString::fromLocal8Bit(block->name) : QString();
}

// The title of plot j (parameters j and j + 4).
const char *const PlotTitles[4] = {"S/S (mm/mm)", "S/A (mm/mrad)", "S/D (mm/%)", "A/D (mrad/%)"};

} // namespace

TD6Dlg::TD6Dlg(QWidget *parent, BLOCK_D6 *block)
    : TBrhoBaseDlg(parent, block, 4), d6(block), d6Form(new Ui::TD6Dlg)
{
    // Held false until the widgets are filled: the setText and setCurrentIndex calls below fire
    // signals already connected, and their handlers would otherwise write half-filled cells back
    // into the block.
    ready = false;
    RecalcBlockOptics();
    d6Form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    StackDipolePanel(d6Form->widget_dipole_base);
    setWindowTitle(Name(block));
    panelShift = 2;
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    edit_L1 = d6Form->edit_L1;
    edit_L2 = d6Form->edit_L2;
    edit_InclinationAngle = d6Form->edit_InclinationAngle;
    edit_InclinationAngle_MIN = d6Form->edit_InclinationAngle_MIN;
    edit_InclinationAngle_MAX = d6Form->edit_InclinationAngle_MAX;
    rB_Rectangle = d6Form->rB_Rectangle;
    rB_Circle = d6Form->rB_Circle;
    label_OptimMessage = d6Form->label_OptimMessage;
    // The result line carries an arrow entity.
    label_OptimMessage->setTextFormat(Qt::RichText);
    cmb_D6 = d6Form->cmb_D6;
    // Both arrays follow the parameter index p: the X and T elements at 0 to 3, the Y and P
    // elements at 4 to 7. PlotSearch relies on the same order when it draws p and p + 4 in one
    // plot.
    QRadioButton *const radios[D6ParameterCount] = {d6Form->rB_XX, d6Form->rB_XT, d6Form->rB_XD, d6Form->rB_TD,
                                                    d6Form->rB_YY, d6Form->rB_YP, d6Form->rB_YD, d6Form->rB_PD};
    QLabel *const labels[D6ParameterCount] = {d6Form->label_XX, d6Form->label_XT, d6Form->label_XD,
                                              d6Form->label_TD, d6Form->label_YY, d6Form->label_YP,
                                              d6Form->label_YD, d6Form->label_PD};
    std::copy(radios, radios + D6ParameterCount, parameterButtons);
    std::copy(labels, labels + D6ParameterCount, elementLabels);

    // The validators only restrict typing. Text set by code bypasses them, and textChanged also
    // fires for unfinished input such as a lone minus sign, so the Valid handlers and CmOk check
    // the cells again.
    for (QLineEdit *edit : {edit_InclinationAngle_MIN, edit_InclinationAngle_MAX, edit_InclinationAngle}) {
        auto *validator = new QDoubleValidator(-60, 60, 4, edit);
        validator->setNotation(QDoubleValidator::StandardNotation);
        edit->setValidator(validator);
    }
    for (QLineEdit *edit : {edit_L1, edit_L2}) {
        auto *validator = new QDoubleValidator(0, 100, 4, edit);
        validator->setNotation(QDoubleValidator::StandardNotation);
        edit->setValidator(validator);
    }

    // The clicked signal is not sent by setChecked, so presetting the radio buttons below triggers
    // nothing; textChanged and currentIndexChanged do fire for changes made by code and depend on
    // the ready flag.
    connect(rB_Rectangle, &QRadioButton::clicked, this, &TD6Dlg::RB_shape);
    connect(rB_Circle, &QRadioButton::clicked, this, &TD6Dlg::RB_shape);
    connect(d6Form->pB_Optimize, &QPushButton::clicked, this, &TD6Dlg::CmOptimize);
    for (QRadioButton *radio : parameterButtons) connect(radio, &QRadioButton::clicked, this, &TD6Dlg::CmRBparam);
    connect(edit_L1, &QLineEdit::textChanged, this, &TD6Dlg::ValidL);
    connect(edit_L2, &QLineEdit::textChanged, this, &TD6Dlg::ValidL);
    for (QLineEdit *edit : {edit_InclinationAngle, edit_InclinationAngle_MIN, edit_InclinationAngle_MAX})
        connect(edit, &QLineEdit::textChanged, this, &TD6Dlg::ValidInclination);
    connect(cmb_D6, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TD6Dlg::CmCB_Block);

    edit_L1->setText(numberZero(block->L1, 'f', 4, 10));
    edit_L2->setText(numberZero(block->L2, 'f', 4, 10));
    // Taken before any edit can reach the block; CmCancel writes these values back. The angle,
    // radius and Brho are kept by the base.
    savedL1 = block->L1;
    savedL2 = block->L2;
    savedInclination = block->InclinationAngle;
    savedMinAngle = block->MinAngle;
    savedMaxAngle = block->MaxAngle;
    savedParameter = block->ParamToMinimize;
    savedFaceShape = block->FaceShape;
    for (int p = 0; p < D6ParameterCount; ++p) parameterButtons[p]->setChecked(p == block->ParamToMinimize);
    edit_InclinationAngle->setText(numberZero(block->InclinationAngle, 'f', 4, 5));
    edit_InclinationAngle_MIN->setText(numberZero(block->MinAngle, 'f', 4, 5));
    edit_InclinationAngle_MAX->setText(numberZero(block->MaxAngle, 'f', 4, 5));

    // The compensating dipole itself, then every enabled block after it;
    // the last one the block names is the block to match.
    cmb_D6->addItem(Name(block));
    // Entry 0 is the dipole itself and entry k the k-th enabled block after it. CmCB_Block walks
    // the chain with the same count, so both loops must skip the same blocks.
    matchBlock = block;
    matchIndex = 0;
    int index = 1;
    for (BLOCK *b = BLOCK::NextEnabled(block); b; b = BLOCK::NextEnabled(b), ++index) {
        cmb_D6->addItem(Name(b));
        if (block->IsBlock(b)) {
            matchBlock = b;
            matchIndex = index;
        }
    }
    cmb_D6->setCurrentIndex(matchIndex);

    (block->FaceShape == 0 ? rB_Rectangle : rB_Circle)->setChecked(true);
    cB_AllowRemote->setChecked(block->RemotePermission == 1);
    ready = true;
    // Radius and angle are results here: ShowMatrixMode rewrites both from CalcGeometry, so typing
    // into them would have no lasting meaning.
    edit_Radius->setReadOnly(true);
    edit_Angle->setReadOnly(true);
    ShowMatrixMode();
    layout()->activate();
    resize(1186, 429);
}

TD6Dlg::~TD6Dlg()
{
    delete d6Form;
}

TGraph *TD6Dlg::LastPlot() const
{
    return lastPlot.data();
}

// Recomputes the geometry and redraws what depends on it, but makes no call to CalcDipoleMatrix:
// after a geometry edit the message label stays visible until a search or a matrix dialog clears
// matrixStale.
void TD6Dlg::ShowMatrixMode()
{
    d6->CalcGeometry();
    const bool wasReady = ready;
    ready = false;
    // A radius beyond 10000 of either sign is shown as a word, so 12000 reads "inf" while the
    // block keeps the number.
    edit_Radius->setText(std::fabs(d6->Radius) > 10000 ? QString("inf") : numberZero(d6->Radius, 'f', 2, 10));
    // The cell is written while the dialog is not ready, so the block keeps
    // the exact angle of its inclination and the cell only shows it to three
    // decimals: taking the shown text back would bend the block by a rounded
    // angle that no longer fits the radius, arc and matrix computed from the
    // inclination.
    edit_Angle->setText(numberZero(d6->Angle, 'f', 3, 5));
    ShowArcLength(0);
    // Put back rather than set to true, so that a call made while the dialog is still being filled
    // does not wake the handlers early.
    ready = wasReady;
    CmValueSelection();
    for (int p = 0; p < D6ParameterCount; ++p) {
        double v = 0;
        // When D6Element reports no value, the label keeps its previous text.
        if (D6Element(matchBlock, p, v)) elementLabels[p]->setText(numberZero(v, 'f', 2, 10));
    }
    OrderInclinationRange(*d6);
    label_OptimMessage->setVisible(resultShown);
    if (resultShown) {
        // The index comes from the block, so it is limited before it reaches the arrays: with
        // eight parameters, 9 becomes 7 and -1 becomes 0.
        const int p = std::clamp(int(d6->ParamToMinimize), 0, D6ParameterCount - 1);
        label_OptimMessage->setText(QString("AbsMinimum  &rarr;  \"%1\"=%2  at  Angle=%3")
                                        .arg(D6Parameters[p].name)
                                        .arg(minimumValue[p], 0, 'f', 1)
                                        .arg(minimumAngle[p], 0, 'f', 2));
    }
    d6Form->label_StatMessage->setVisible(matrixStale);
}

// The flags change before the refresh because ShowMatrixMode reads both to show or hide the two
// message labels.
void TD6Dlg::GeometryEdited()
{
    matrixStale = true;
    resultShown = false;
    ShowMatrixMode();
}

void TD6Dlg::RB_shape()
{
    if (!ready) return;
    d6->FaceShape = rB_Circle->isChecked() ? 1 : 0;
    GeometryEdited();
}

// A cell without a number in the range the project reads the value with
// leaves the block's value (OK names the cell): read as 0, or brought to the
// validator's end, it would bend the platform to a geometry nobody asked
// for, and cut a half length a project holds above 100 m.
void TD6Dlg::ValidL()
{
    if (!ready) return;
    // Both cells are read whichever one changed, as the two edits share this slot.
    TakeCellNumber(edit_L1, Ranges::Length, d6->L1);
    TakeCellNumber(edit_L2, Ranges::Length, d6->L2);
    GeometryEdited();
}

void TD6Dlg::ValidInclination()
{
    if (!ready) return;
    TakeCellNumber(edit_InclinationAngle, Ranges::Degrees, d6->InclinationAngle);
    TakeCellNumber(edit_InclinationAngle_MIN, Ranges::Degrees, d6->MinAngle);
    TakeCellNumber(edit_InclinationAngle_MAX, Ranges::Degrees, d6->MaxAngle);
    GeometryEdited();
}

// Switching the block discards the shown result, since the minima were searched for the former
// block. The choice stays in the dialog until CmOk hands it to the dipole.
void TD6Dlg::CmCB_Block()
{
    if (!ready) return;
    matchIndex = cmb_D6->currentIndex();
    // Covers the dipole's own entry and also -1, which a combo box reports when nothing is
    // selected.
    if (matchIndex <= 0) {
        matchBlock = d6;
    } else {
        BLOCK *b = BLOCK::NextEnabled(d6);
        // The walk starts at the first enabled block, so entry 3 needs two more steps (k = 1 and
        // 2). If the chain ends earlier, the former matchBlock stays.
        for (int k = 1; b && k < matchIndex; ++k) b = BLOCK::NextEnabled(b);
        if (b) matchBlock = b;
    }
    resultShown = false;
    ShowMatrixMode();
}

// resultShown is left alone: a search stores the minima of all parameters, so choosing another one
// just shows its stored minimum without a new search.
void TD6Dlg::CmRBparam()
{
    if (!ready) return;
    for (int p = 0; p < D6ParameterCount; ++p)
        if (parameterButtons[p]->isChecked()) d6->ParamToMinimize = p;
    ShowMatrixMode();
}

// A search that returns false leaves the flags, the stored minima and the last plot as they were.
// After a successful one the minima are copied before the refresh, which prints the one for the
// chosen parameter.
void TD6Dlg::CmOptimize()
{
    D6Search search;
    if (!SearchInclination(*d6, matchBlock, search)) return;
    matrixRecomputed = true;
    for (int p = 0; p < D6ParameterCount; ++p) {
        minimumAngle[p] = search.minimumAngle[p];
        minimumValue[p] = search.minimumValue[p];
    }
    PlotSearch(search);
    resultShown = true;
    matrixStale = false;
    ShowMatrixMode();
}

void TD6Dlg::PlotSearch(const D6Search &search)
{
    // The window has no parent, so it is not destroyed as a child of this dialog. lastPlot is a
    // QPointer and turns null by itself once the window is deleted.
    auto *graph = new TGraph(nullptr, 1, 1);
    lastPlot = graph;
    graph->show();
    graph->SetTitle("Compensating Dipole: Platform Inclination Angle");
    graph->ShowProgress();
    graph->HideProgress();
    graph->CreatePlots(4, false);
    // S/S top left, S/A bottom left, S/D top right, A/D bottom right.
    const double places[4][4] = {{0, 1000, 500, 500}, {0, 500, 500, 0}, {500, 1000, 1000, 500}, {500, 500, 1000, 0}};
    // The angle range of the first curve serves all four plots, which keeps their horizontal axes
    // equal.
    const double from = search.curves[0]->first, to = search.curves[0]->last;
    for (int j = 0; j < 4; ++j) {
        const double low = search.low[j], high = search.high[j];
        // Each limit moves outward by 5 percent plus 0.5, whatever its sign: a low of 10 gives 9
        // and of -10 gives -11, a high of 20 gives 21.5 and of -20 gives -18.5. The 0.5 keeps the
        // range open when a curve is flat at zero.
        const double ymin = low * (low > 0 ? 0.95 : 1.05) - 0.5;
        const double ymax = high * (high < 0 ? 0.95 : 1.05) + 0.5;
        graph->SetupPlot(j, places[j][0], places[j][1], places[j][2], places[j][3], 1, from, to, ymin, ymax, false,
                         true, false);
        TMyPlot *plot = graph->plots[size_t(j)];
        const distribution *curves[2] = {search.curves[j].get(), search.curves[j + 4].get()};
        const char *legends[2] = {D6Parameters[j].name, D6Parameters[j + 4].name};
        const double weights[2] = {1, 1};
        plot->SetDistributions(2, curves, legends, weights, 1, true, 1, true);
        plot->SetAxisTitles("Inclination angle (deg)", PlotTitles[j]);
        plot->SetNote(PlotTitles[j]);
        const double a = search.minimumAngle[j], b = search.minimumAngle[j + 4];
        // Passes half the distance between the two minima and their midpoint: minima at 10 and 14
        // degrees give 2 and 12. The floor of 1e-4 keeps the first value above zero when both
        // minima coincide.
        plot->SetXMarker(std::max(1e-4, std::fabs(b - a) / 2), (a + b) / 2);
        plot->SetYMarker(0.1, 0);
    }
    graph->SetInfoLineText(QString("Compensating Dipole : \"%1\";   Block to match GOM values : \"%2\"")
                               .arg(Name(d6), Name(matchBlock)),
                           0);
    graph->SetInfoLine(FormatSettingsSummaryHtml(0, true), 1);
    graph->SetInfoLine(FormatSettingsSummaryHtml(1, true), 2);
    graph->ShowGraph(2);
}

// Nothing is stored for good until all checks pass; each refusal returns with the dialog still
// open. The cell texts come first because a bad cell leaves the block's older value in place, and
// the range test below reads the block.
void TD6Dlg::CmOk()
{
    if (!CellsHoldNumbers(this, {{edit_InclinationAngle, Ranges::Degrees, "Platform inclination angle (deg)"},
                                 {edit_L1, Ranges::Length, "L1 (1st half length) (m)"},
                                 {edit_L2, Ranges::Length, "L2 (2nd half length) (m)"},
                                 {edit_InclinationAngle_MIN, Ranges::Degrees, "Minimum angle (deg)"},
                                 {edit_InclinationAngle_MAX, Ranges::Degrees, "Maximum angle (deg)"}}))
        return;
    // The limits themselves are allowed: with a range of -10 to 10, an angle of 10 passes and 10.5
    // is refused.
    if (d6->InclinationAngle > d6->MaxAngle || d6->InclinationAngle < d6->MinAngle) {
        QMessageBox::warning(this, "Error", "The Platform inclination angle is out of range!", QMessageBox::Ok);
        return;
    }
    if (matrixStale) {
        const auto answer = QMessageBox::question(this, "Recalculate?",
                                                  "Some dialog cells has been edited,\nbut the Matrix was not "
                                                  "recalculated.\nDou you want to recalculate?",
                                                  QMessageBox::Yes | QMessageBox::No);
        // No, or closing the question, returns to the dialog instead of accepting the edited
        // geometry with the older matrix.
        if (answer != QMessageBox::Yes) return;
        // The geometry must come first, since the matrix has to fit it; the optics are
        // recalculated once the block's own matrix is new.
        d6->CalcGeometry();
        d6->CalcDipoleMatrix(d6->SecondOrderOn);
        RecalcBlockOptics();
        // Matters if the dialog is still open after this: a later Cancel then knows that the
        // matrix must be computed again.
        matrixRecomputed = true;
    } else {
        d6Form->label_StatMessage->hide();
    }
    // The matched block and the remote permission are written by this editor only here, so
    // CmCancel has no saved copies of them.
    d6->SetBlock(matchBlock);
    d6->RemotePermission = cB_AllowRemote->isChecked() ? 1 : 0;
    TBrhoBaseDlg::CmOk();
    d6->UpdateMatricesFrom();
}

// The saved inputs return first, then the base puts back angle, radius and Brho. Only after that
// may the matrix be recomputed, or it would again describe the edited geometry.
void TD6Dlg::CmCancel()
{
    d6->L1 = savedL1;
    d6->L2 = savedL2;
    d6->InclinationAngle = savedInclination;
    d6->MinAngle = savedMinAngle;
    d6->MaxAngle = savedMaxAngle;
    d6->ParamToMinimize = savedParameter;
    d6->FaceShape = savedFaceShape;
    TBrhoBaseDlg::CmCancel();
    // A matrix recomputed here fits the edited geometry: the restored one
    // gets its own.
    if (matrixRecomputed) {
        d6->CalcGeometry();
        d6->CalcDipoleMatrix(d6->SecondOrderOn);
    }
    d6->UpdateMatricesFrom();
}

void TD6Dlg::CmHelp()
{
    OpenWebSitePage("3_4/wavo34_CompensatingDipole.pdf");
}

// The stored minima are dropped and the matrix is marked stale, so the next OK asks for a
// recalculation. The flags are set before ShowMatrixMode, which displays them.
void TD6Dlg::CmOptic()
{
    TBlockBaseDlg::CmOptic();
    resultShown = false;
    matrixStale = true;
    RecalcBlockOptics();
    ShowMatrixMode();
}

// Unlike CmOptic this clears the stale flag, so OK goes on without offering a recalculation.
void TD6Dlg::CmDipoleTransport()
{
    TBlockBaseDlg::CmDipoleTransport();
    resultShown = false;
    matrixStale = false;
    RecalcBlockOptics();
    ShowMatrixMode();
}

void TD6Dlg::resizeEvent(QResizeEvent *event)
{
    TBrhoBaseDlg::resizeEvent(event);
    // Runs after the base's resize and moves the dipole panel by hand onto its placeholder.
    widget_dipole->setGeometry(d6Form->widget_dipole_base->geometry());
}
