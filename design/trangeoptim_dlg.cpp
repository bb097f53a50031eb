/*
 * Scans the thickness or tilt angle of a degrader, and for two dimensions a wedge angle as well,
 * and plots the yields in a stopper further down the beam. The combo boxes hold positions in the
 * list of enabled blocks after the stripper, while the stored references keep kind and ordinal, so
 * a choice survives refilling. Calculate refreshes the lists, reads the inputs, copies everything
 * into the RangeScanContext that the window inherits, and hands over to one of three scans. The
 * flag ready silences the slots while controls are filled; scanning keeps the window alive and its
 * lists unchanged during a scan.
 */
#include "design/trangeoptim_dlg.h"

#include "ui_trangeoptim_dlg.h"

#include "core/distributions/distribution.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "optics/chosen_block.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "transmission/result_table.h"
#include "transmission/summaries.h"
#include "widgets/message_titles.h"

#include <QByteArray>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int TiltingRef = PlotDetectorSettings::RoTilting;
constexpr int StopperRef = PlotDetectorSettings::RoStopper;
constexpr int WedgeRef = PlotDetectorSettings::RoWedge;

// Kind letter and ordinal of a block ("M2"), as the block references keep it.
QByteArray Reference(const BLOCK *b)
{
    return QByteArray(1, BLOCK::KindLetters[b->kind]) + QByteArray::number(b->OrdinalInKind(nullptr));
}

// Compares by kind and ordinal, not by name or pointer. Without PlotOptions nothing matches.
bool Refers(int ref, const BLOCK *b)
{
    return PlotOptions && Reference(b) == QByteArray(PlotOptions->names[ref]);
}

void SetReference(int ref, const QByteArray &text)
{
    if (!PlotOptions) return;
    char *name = PlotOptions->names[ref];
    // strncpy writes no terminator when the text fills the space, so one byte is held back and set
    // to zero explicitly. A longer text is cut.
    const size_t n = sizeof(PlotOptions->names[ref]);
    std::strncpy(name, text.constData(), n - 1);
    name[n - 1] = 0;
}

// Gives an empty text for a null block or a block without a name, so callers can pass a lookup
// result unchecked.
QString NameOf(const BLOCK *b)
{
    return QString::fromLatin1(b && b->name ? b->name : "");
}

// The enabled blocks of a kind after the stripper, in beam order.
std::vector<BLOCK *> BlocksAfterStripper(int kind)
{
    // Positions in this list are what the combo boxes and the index members mean. The stripper
    // itself is left out, and disabled blocks are not counted, so enabling or removing a block can
    // shift the positions after it.
    std::vector<BLOCK *> blocks;
    if (!StripperBlock) return blocks;
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b; b = BLOCK::NextEnabled(b))
        if (b->kind == kind) blocks.push_back(b);
    return blocks;
}

// An index of -1, used for "nothing chosen", gives null like any other index out of range.
BLOCK *At(const std::vector<BLOCK *> &blocks, int i)
{
    return i >= 0 && i < static_cast<int>(blocks.size()) ? blocks[static_cast<size_t>(i)] : nullptr;
}

// Information lines 0 and 1 (settings summaries); the chosen block stays.
void SummaryLines(TGraph *graph)
{
    BLOCK *chosen = SelectedBlock;
    graph->SetInfoLine(FormatSettingsSummaryHtml(0, true), 0);
    SelectedBlock = chosen;
    graph->SetInfoLine(FormatSettingsSummaryHtml(1, true), 1);
}

std::unique_ptr<distribution> Curve(const RangeScanContext &c, const std::vector<double> &values)
{
    auto d = std::make_unique<distribution>(c.scanMin, c.scanMax, c.steps);
    // The copy writes all of values without a bounds check, so the scan must not deliver more
    // points than a distribution with c.steps holds. The values bypass the object's own methods,
    // which is why its statistics are reset afterwards.
    std::copy(values.begin(), values.end(), d->values);
    d->ResetStatistics();
    return d;
}

} // namespace

TRangeOptimDlg::TRangeOptimDlg(QWidget *parent) : QDialog(parent, Qt::WindowFlags())
{
    // The signals are connected before the controls are filled; with ready false the slots that
    // test it return without storing half-filled controls as settings.
    ready = false;
    ui = new Ui::TRangeOptimDlg;
    ui->setupUi(this);
    setWindowFlags(Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    for (QLineEdit *e : {ui->edit_RO_EDIT_MIN, ui->edit_RO_EDIT_MAX})
        e->setValidator(new QDoubleValidator(0, 1000000, 4, e));
    connect(ui->pB_RO_PLOT_FROM_ANGLE, &QPushButton::clicked, this, &TRangeOptimDlg::CmCalculate0);
    connect(ui->pB_RO_CALC2, &QPushButton::clicked, this, &TRangeOptimDlg::CmCalculate1);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TRangeOptimDlg::CmCancel);
    connect(ui->pbHelp, &QPushButton::clicked, this, &TRangeOptimDlg::CmHelp);
    connect(ui->pbHelp2, &QPushButton::clicked, this, &TRangeOptimDlg::CmHelp2);
    connect(ui->cmb_RO_COMBO_TILT, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TRangeOptimDlg::CmCB_T);
    connect(ui->cmb_RO_COMBO_STOP, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TRangeOptimDlg::CmCB_S);
    connect(ui->cmb_RO_COMBO_WEDGE, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TRangeOptimDlg::CmCB_W);
    for (QRadioButton *b : {ui->rB_RO_RB_THICK, ui->rB_RO_RB_ANGLE})
        connect(b, &QRadioButton::clicked, this, &TRangeOptimDlg::CmRB);
    for (QRadioButton *b : {ui->rB_RO_RB_1D, ui->rB_RO_RB_2D})
        connect(b, &QRadioButton::clicked, this, &TRangeOptimDlg::CmRB12D);
    for (QRadioButton *b : {ui->rB_RO_RB_CONVOLUTE, ui->rB_RO_RB_GAUSS})
        connect(b, &QRadioButton::clicked, this, &TRangeOptimDlg::CmRBstrag);

    FillLists();

    const RangeOptimSettings &s = RangeOptimiserSettings();
    ui->cB_RANGEOPT_TUNE_OPTICS->setChecked(s.tuneOptics == 1);
    (s.varyAngle == 0 ? ui->rB_RO_RB_THICK : ui->rB_RO_RB_ANGLE)->setChecked(true);
    (s.stragglingMethod == 0 ? ui->rB_RO_RB_CONVOLUTE : ui->rB_RO_RB_GAUSS)->setChecked(true);
    // One Gaussian for the whole distribution is not offered.
    ui->rB_RO_RB_CONVOLUTE->setEnabled(false);
    ui->edit_RO_WEDGE_EDIT_MIN->setText(numberZero(s.wedgeAngleRange[0], 'f', 2));
    ui->edit_RO_WEDGE_EDIT_MAX->setText(numberZero(s.wedgeAngleRange[1], 'f', 2));
    ui->edit_RO_WEDGE_EDIT_STEPS->setText(QString::number(s.wedgeSteps));
    ui->edit_RO_EDIT_STEPS->setText(QString::number(s.steps));
    (s.twoDimensional == 0 ? ui->rB_RO_RB_1D : ui->rB_RO_RB_2D)->setChecked(true);

    // CmRB does nothing while ready is false, so the flag has to be set before this call sequence.
    // FillStopperCombo comes first because its intensity estimate sets the upper thickness limit,
    // which CmRB then shows.
    ready = true;
    FillStopperCombo();
    CmRB();
    ReadDimension();
    UpdateTuningState();
    ui->pB_RO_PLOT_FROM_ANGLE->setMinimumHeight(40);
    ui->pB_RO_CALC2->setMinimumHeight(40);
}

TRangeOptimDlg::~TRangeOptimDlg()
{
    delete ui;
}

TGraph *TRangeOptimDlg::LastPlot() const
{
    // OpenPlot puts a TGraph into lastPlot, which makes the downcast valid.
    return static_cast<TGraph *>(lastPlot.data());
}

// The chain is walked again at each call and no block pointer is kept, so the result belongs to
// the chain as it is now.
BLOCK *TRangeOptimDlg::MaterialAt(int i)
{
    return At(BlocksAfterStripper(BLOCK::Material), i);
}

BLOCK *TRangeOptimDlg::WedgeAt(int i)
{
    return At(BlocksAfterStripper(BLOCK::Wedge), i);
}

BLOCK *TRangeOptimDlg::StopperAt(int i) const
{
    // Stopper positions count from the first material after the degrader: with degraderIndex 1,
    // position 0 is material 2. Without a degrader there can be no stopper.
    if (degraderIndex < 0 || i < 0) return nullptr;
    return MaterialAt(degraderIndex + 1 + i);
}

// Rebuilds the degrader and wedge lists and finds the stored choices in them again. The stopper
// list depends on the degrader and is left empty in meaning (stopperIndex -1) until
// FillStopperCombo runs, so callers must call that next.
void TRangeOptimDlg::FillLists()
{
    const bool was = ready;
    ready = false;
    // The blockers stop clear, addItem and setCurrentIndex from reaching CmCB_T and CmCB_W, which
    // would overwrite the stored references with passing selections.
    const QSignalBlocker blockTilt(ui->cmb_RO_COMBO_TILT), blockWedge(ui->cmb_RO_COMBO_WEDGE);
    ui->cmb_RO_COMBO_TILT->clear();
    ui->cmb_RO_COMBO_WEDGE->clear();
    degraderCount = stopperCount = wedgeCount = 0;
    dispersiveCount = 0;
    degraderIndex = stopperIndex = wedgeIndex = -1;
    for (BLOCK *b : BlocksAfterStripper(BLOCK::Material)) {
        ui->cmb_RO_COMBO_TILT->addItem(NameOf(b));
        // The first material stands in until a referred one is found. With three materials M1, M2,
        // M3 and the stored reference "M2" the index goes to 0, then 1, and stays 1.
        if (degraderIndex < 0 || Refers(TiltingRef, b)) degraderIndex = degraderCount;
        ++degraderCount;
    }
    for (BLOCK *b : BlocksAfterStripper(BLOCK::Wedge)) {
        ui->cmb_RO_COMBO_WEDGE->addItem(NameOf(b));
        if (wedgeIndex < 0 || Refers(WedgeRef, b)) wedgeIndex = wedgeCount;
        ++wedgeCount;
    }
    // A reference that named no block now names the block that stands in.
    if (BLOCK *d = MaterialAt(degraderIndex)) SetReference(TiltingRef, Reference(d));
    if (BLOCK *w = WedgeAt(wedgeIndex)) SetReference(WedgeRef, Reference(w));
    ui->cmb_RO_COMBO_TILT->setCurrentIndex(degraderIndex);
    ui->cmb_RO_COMBO_WEDGE->setCurrentIndex(wedgeIndex);
    ready = was;
}

// Refills everything that depends on the chain, in order of dependence: degrader and wedge, then
// stopper and intensity, then the widgets that show them. During a scan it does nothing, so the
// positions are not rebuilt under it.
void TRangeOptimDlg::RefreshChain()
{
    if (scanning) return;
    const bool was = ready;
    FillLists();
    ready = was;
    if (!ready) return;
    FillStopperCombo();
    UpdateModeWidgets();
    UpdateTuningState();
}

// The window is modeless: blocks may be removed or added while it stays
// open, so its lists are refilled whenever it becomes active again (kept
// block pointers of a removed block would otherwise be used by a scan).
bool TRangeOptimDlg::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) RefreshChain();
    return QDialog::event(e);
}

// A closed window is freed when the menu opens the next one. The scan runs
// inside this window's slot, and the plot window's gauge lets the menu be used
// meanwhile: a window that finished during its scan would be freed under the
// running scan (a crash). It only hides then, and finishes once the scan ends.
void TRangeOptimDlg::closeEvent(QCloseEvent *e)
{
    if (scanning) {
        closeAfterScan = true;
        hide();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// QDialog's accept and reject both end here, so the Cancel button and the Escape key are held back
// during a scan just as the close button is in closeEvent. Calculate later calls QDialog::done
// directly to finish the delayed close.
void TRangeOptimDlg::done(int r)
{
    if (scanning) {
        closeAfterScan = true;
        hide();
        return;
    }
    QDialog::done(r);
}

void TRangeOptimDlg::CmCalculate0()
{
    Calculate(0);
}

void TRangeOptimDlg::CmCalculate1()
{
    Calculate(1);
}

void TRangeOptimDlg::CmCancel()
{
    // Cancel still stores the inputs, so the next window opens with them. The result is ignored: a
    // refused field is named in a message and the window closes all the same.
    ReadInputs();
    reject();
}

void TRangeOptimDlg::CmHelp()
{
    OpenWebSitePage("6_1/wavo++_6.pdf#page=38");
}

void TRangeOptimDlg::CmHelp2()
{
    OpenWebSitePage("9_8/9_8_7_RO.pdf");
}

// The choice of the degrader decides which materials can be stoppers, how large the intensity is
// and which unit applies, so all of these follow from here.
void TRangeOptimDlg::CmCB_T(int index)
{
    if (!ready) return;
    degraderIndex = index;
    if (BLOCK *d = MaterialAt(index))
        SetReference(TiltingRef, Reference(d));
    else
        SetReference(TiltingRef, "??");
    UpdateIntensity();
    FillStopperCombo();
    UpdateModeWidgets();
    UpdateTuningState();
}

void TRangeOptimDlg::CmCB_S(int index)
{
    if (!ready) return;
    stopperIndex = index;
    if (BLOCK *s = StopperAt(index)) SetReference(StopperRef, Reference(s));
    UpdateCalculateButtons();
    UpdateTuningState();
}

void TRangeOptimDlg::CmCB_W(int index)
{
    if (!ready) return;
    wedgeIndex = index;
    if (BLOCK *w = WedgeAt(index))
        SetReference(WedgeRef, Reference(w));
    else
        SetReference(WedgeRef, "??");
    UpdateModeWidgets();
}

void TRangeOptimDlg::FillStopperCombo()
{
    const bool was = ready;
    ready = false;
    {
        const QSignalBlocker block(ui->cmb_RO_COMBO_STOP);
        ui->cmb_RO_COMBO_STOP->clear();
        stopperCount = 0;
        stopperIndex = -1;
        const std::vector<BLOCK *> materials = BlocksAfterStripper(BLOCK::Material);
        for (int k = degraderIndex + 1; degraderIndex >= 0 && k < static_cast<int>(materials.size()); ++k) {
            BLOCK *b = materials[static_cast<size_t>(k)];
            ui->cmb_RO_COMBO_STOP->addItem(NameOf(b));
            if (stopperIndex < 0 && Refers(StopperRef, b)) stopperIndex = stopperCount;
            ++stopperCount;
        }
        // No stored stopper among the entries: none is chosen, the list shows none.
        ui->cmb_RO_COMBO_STOP->setCurrentIndex(stopperIndex);
    }
    ready = was;
    // Moving the degrader to or past the stored stopper takes that stopper out of the list, and
    // its reference is cleared here.
    if (stopperIndex < 0) SetReference(StopperRef, "??");
    // The intensity goes first because the button state depends on it.
    UpdateIntensity();
    UpdateCalculateButtons();
}

// A scan needs both blocks and a positive intensity. The scanning flag also blocks a second start
// while the event loop runs inside the first.
void TRangeOptimDlg::UpdateCalculateButtons()
{
    const bool on = !scanning && degraderIndex >= 0 && stopperIndex >= 0 && intensity > 0;
    ui->pB_RO_PLOT_FROM_ANGLE->setEnabled(on);
    ui->pB_RO_CALC2->setEnabled(on);
}

// Here dispersiveCount is -1 when no valid pair of blocks with intensity exists and otherwise the
// number of selecting blocks between degrader and stopper. A count of 0 leaves the group enabled
// but the tuning box disabled, as there is nothing to tune.
void TRangeOptimDlg::UpdateTuningState()
{
    // Written as a negation so that an intensity that is not a number also counts as unusable.
    if (degraderIndex < 0 || stopperIndex < 0 || !(intensity > 0)) {
        dispersiveCount = -1;
        ui->gbTuning->setEnabled(false);
    } else {
        dispersiveCount =
            static_cast<int>(SelectingBlocksBetween(MaterialAt(degraderIndex), StopperAt(stopperIndex)).size());
        ui->gbTuning->setEnabled(true);
    }
    ui->cB_RANGEOPT_TUNE_OPTICS->setEnabled(dispersiveCount > 0);
}

// One pair of edits serves both the thickness and the angle range. Switching loads the stored
// range of the new mode; text typed since the last ReadInputs is not stored first.
void TRangeOptimDlg::CmRB()
{
    if (!ready) return;
    RangeOptimSettings &s = RangeOptimiserSettings();
    s.varyAngle = ui->rB_RO_RB_THICK->isChecked() ? 0 : 1;
    ui->gB_RO_FRAME->setTitle(s.varyAngle == 0 ? "Adjustable Degrader Thickness" : "Inclination Angle of Degrader");
    ui->gB_RO_GB_NAME->setTitle(s.varyAngle == 0 ? "Plot versus the tilting material THICKNESS"
                                                 : "Plot versus the tilting material ANGLE");
    const double *range = s.varyAngle == 0 ? s.thicknessRange : s.angleRange;
    ui->edit_RO_EDIT_MIN->setText(numberZero(range[0], 'f', 2));
    ui->edit_RO_EDIT_MAX->setText(numberZero(range[1], 'f', 2));
    UpdateModeWidgets();
}

void TRangeOptimDlg::UpdateModeWidgets()
{
    const RangeOptimSettings &s = RangeOptimiserSettings();
    BLOCK *d = MaterialAt(degraderIndex);
    QString unit = " ";
    // Angles are shown in degrees whatever the block is. A thickness takes the unit of the
    // degrader's material, and a blank stands in when there is none.
    if (s.varyAngle == 1)
        unit = "degrees";
    else if (d && d->material)
        unit = QString::fromLatin1(d->material->UnitName(0, -1));
    ui->label_RO_STATIC1->setText(unit);
    ui->label_RO_STATIC2->setText(unit);
    const bool twoD = s.twoDimensional == 1;
    ui->cmb_RO_COMBO_WEDGE->setEnabled(twoD);
    for (QLineEdit *e : {ui->edit_RO_WEDGE_EDIT_MIN, ui->edit_RO_WEDGE_EDIT_MAX, ui->edit_RO_WEDGE_EDIT_STEPS}) {
        // The wedge fields are visible in two dimensions but can be edited only if there is a
        // wedge to vary.
        e->setEnabled(twoD && wedgeIndex >= 0);
        e->setVisible(twoD);
    }
    for (QLabel *l : {ui->label_RO_WEDGE_MIN_STAT, ui->label_RO_WEDGE_MAX_STAT, ui->label_RO_WEDGE_STEPS_STAT,
                      ui->label_RO_MRAD1, ui->label_RO_MRAD2})
        l->setVisible(twoD);
}

// Separate from CmRB12D so that the constructor can apply the checked button directly, without
// going through the slot.
void TRangeOptimDlg::ReadDimension()
{
    RangeOptimiserSettings().twoDimensional = ui->rB_RO_RB_1D->isChecked() ? 0 : 1;
    UpdateModeWidgets();
}

void TRangeOptimDlg::CmRB12D()
{
    if (ready) ReadDimension();
}

void TRangeOptimDlg::CmRBstrag()
{
    if (!ready) return;
    RangeOptimiserSettings().stragglingMethod = ui->rB_RO_RB_CONVOLUTE->isChecked() ? 0 : 1;
}

namespace {
// Above this many intervals an axis is taken for a typing error.
constexpr double MaxRangeSteps = 100000;
} // namespace

// A text that is no number (or lies outside its limits) is named in a
// warning and the setting keeps its value, where a plain reading would take
// it as 0: every value typed into a dialog is checked where it enters.
bool TRangeOptimDlg::ReadInputs()
{
    RangeOptimSettings &s = RangeOptimiserSettings();
    struct Field
    {
        QLineEdit *edit;
        const char *name;
        double *value;
        double low, high;
    };
    // The minimum and maximum fields write into the range of the current mode; the other mode's
    // range is untouched.
    double *range = s.varyAngle == 0 ? s.thicknessRange : s.angleRange;
    // The step counts are integers in the settings but pass through doubles so that one loop can
    // handle all fields. Starting from the stored counts keeps the old value when a field is
    // refused.
    double stepCount = s.steps, wedgeStepCount = s.wedgeSteps;
    // Negative step counts pass this table and are left to RangeScanSteps below. The limits still
    // matter for them: any value between -1e9 and MaxRangeSteps fits an int, so the later casts
    // are defined.
    const Field fields[] = {
        {ui->edit_RO_EDIT_MIN, "minimal value", &range[0], 0, 1e6},
        {ui->edit_RO_EDIT_MAX, "maximal value", &range[1], 0, 1e6},
        {ui->edit_RO_EDIT_STEPS, "number of steps", &stepCount, -1e9, MaxRangeSteps},
        {ui->edit_RO_WEDGE_EDIT_MIN, "minimal wedge angle", &s.wedgeAngleRange[0], -1e6, 1e6},
        {ui->edit_RO_WEDGE_EDIT_MAX, "maximal wedge angle", &s.wedgeAngleRange[1], -1e6, 1e6},
        {ui->edit_RO_WEDGE_EDIT_STEPS, "number of wedge steps", &wedgeStepCount, -1e9, MaxRangeSteps},
    };
    bool good = true;
    for (const Field &f : fields) {
        bool ok = false;
        const double v = f.edit->text().trimmed().toDouble(&ok);
        // The test for a finite value is needed besides the limits: "nan" converts successfully,
        // and both comparisons are false for it.
        if (!ok || !std::isfinite(v) || v < f.low || v > f.high) {
            Gui().ShowTitledMessage(MessageKind::Warning, AttentionTitle,
                                    QString("The %1 \"%2\" is not a number within its limits;\n"
                                            "the previous value %3 is kept.")
                                        .arg(f.name, f.edit->text(), numberZero(*f.value, 'g', 6)),
                                    this);
            good = false;
            // The loop goes on after a refusal, so every bad field gets its message and the good
            // ones are stored. Calculate does not start a scan when the result is false.
            continue;
        }
        *f.value = v;
    }
    // The cast drops the fraction before RangeScanSteps sees the count: 12.7 arrives as 12.
    s.steps = RangeScanSteps(static_cast<int>(stepCount));
    s.wedgeSteps = RangeScanSteps(static_cast<int>(wedgeStepCount));
    s.tuneOptics = ui->cB_RANGEOPT_TUNE_OPTICS->isChecked() ? 1 : 0;
    return good;
}

// Estimates the intensity for the chosen pair and updates what depends on it: the rate, the
// backward thickness and the upper limit of the thickness range. A missing block is passed on as
// null.
void TRangeOptimDlg::UpdateIntensity()
{
    // A running scan owns the working fragment; the estimate follows after it.
    if (scanning) return;
    BLOCK *d = MaterialAt(degraderIndex);
    BLOCK *st = stopperIndex >= 0 ? StopperAt(stopperIndex) : nullptr;
    const RangeIntensity r = EstimateRangeIntensity(d, st);
    intensity = r.A;
    ui->label_RO_RATE->setText(numberZero(r.A, 'g', 3));
    // The backward thickness is shown only for a complete pair; d must be known here because its
    // material supplies the unit.
    if (d && st && r.backward) {
        ui->label_RO_BACKWARD_VALUE->setText(numberZero(r.backwardThickness, 'g', 3));
        ui->label_RO_BACKWARD_DIM->setText(QString::fromLatin1(d->material->UnitName(0, -1)));
    } else {
        ui->label_RO_BACKWARD_VALUE->setText("N/A");
        ui->label_RO_BACKWARD_DIM->setText(" ");
    }
    RangeOptimSettings &s = RangeOptimiserSettings();
    // The limit is stored in both modes, but the edit is changed only in thickness mode, since
    // otherwise it holds an angle.
    s.thicknessRange[1] = r.Rmax;
    if (s.varyAngle == 0) ui->edit_RO_EDIT_MAX->setText(numberZero(r.Rmax, 'f', 1));
}

QString TRangeOptimDlg::AxisUnit() const
{
    // The window inherits the scan context, and this reference names that part of it. It is valid
    // only after Calculate has filled it.
    const RangeScanContext &c = *this;
    if (c.varyAngle == 1) return "deg";
    // The scanned thicknesses are in the scan unit (along the path).
    return c.degrader && c.degrader->material ? QString::fromLatin1(c.degrader->material->UnitName(0, c.scanUnit))
                                              : QString();
}

// Prepares the scan context, runs the scan that fits the mode and the button, and brings the
// result table and the window up to date afterwards. In two dimensions both buttons lead to the
// same scan; otherwise button 1 plots isotopes and button 0 the stopped particles.
void TRangeOptimDlg::Calculate(int button)
{
    if (scanning) return;
    // The chain may have changed since the lists were filled.
    RefreshChain();
    // The result is kept rather than acted on at once, so that the context below is cleared of the
    // previous scan's blocks even if the inputs are refused.
    const bool inputsRead = ReadInputs();
    const RangeOptimSettings &s = RangeOptimiserSettings();
    const bool twoD = s.twoDimensional == 1;
    RangeScanContext &c = *this;
    // The assignment through the base reference resets the inherited context alone; the window's
    // own members, such as its indices, are unaffected.
    c = RangeScanContext();
    c.degrader = MaterialAt(degraderIndex);
    c.stopper = stopperIndex >= 0 ? StopperAt(stopperIndex) : nullptr;
    c.wedge = twoD ? WedgeAt(wedgeIndex) : nullptr;
    if (!inputsRead || !c.degrader || !c.degrader->material) return;
    // The settings are copied, not referred to, so changing a control during the scan does not
    // alter its axes. The degrader and its material are known to exist from here on.
    c.varyAngle = s.varyAngle;
    const double *range = s.varyAngle == 0 ? s.thicknessRange : s.angleRange;
    // The limits may be typed in either order: 20 and 5 give a scan from 5 to 20. The wedge angles
    // are treated the same way.
    c.scanMin = std::min(range[0], range[1]);
    c.scanMax = std::max(range[0], range[1]);
    c.steps = s.steps;
    c.wedgeMin = std::min(s.wedgeAngleRange[0], s.wedgeAngleRange[1]);
    c.wedgeMax = std::max(s.wedgeAngleRange[0], s.wedgeAngleRange[1]);
    c.wedgeSteps = s.wedgeSteps;
    // Tuning needs both the box and at least one selecting block. The box can stay checked while
    // disabled, so its setting alone is not enough.
    c.tune = dispersiveCount >= 1 && s.tuneOptics == 1;
    c.stragglingMethod = s.stragglingMethod;
    c.scanUnit = RangeScanUnit(c.degrader->material->Unit());
    const RangeScanCheck check = CheckRangeScan(c, intensity, twoD);
    if (check == RangeScanCheck::Nothing) return;
    if (check == RangeScanCheck::AngleTooLarge) {
        Gui().ShowTitledMessage(MessageKind::Warning, AttentionTitle, RangeAngleWarning, this);
        return;
    }

    // Set before the buttons are updated, which disables them through this flag, and before any
    // plot opens whose gauge lets other events in.
    scanning = true;
    UpdateCalculateButtons();
    // Only the isotope scan sets this; for the other scans it stays 0 and no rows are transported
    // again.
    scannedRows = 0;
    {
        // The inner block ends the life of keep before RetransportRows, which relies on the
        // degrader being back in its earlier state.
        const RangeChainKeeper keep(c);
        if (twoD)
            Optimize2DStopped();
        else if (button == 1)
            Optimize1DIsotopes();
        else
            Optimize1DStopped();
    }
    // The rows scanned are transported once more with the degrader as it is
    // again: left as the scan's last point wrote them, the result table would
    // show transmissions of a degrader that no longer exists (wrong results).
    if (scannedRows > 0) RetransportRows(scannedRows);
    // Cleared before the updates that follow: with the flag set, UpdateIntensity returns at once
    // and the buttons stay disabled.
    scanning = false;
    // Choices made while the scan ran.
    UpdateIntensity();
    UpdateCalculateButtons();
    UpdateTuningState();
    if (closeAfterScan) QDialog::done(QDialog::Rejected);
}

// The plot is shown before the scan so that its progress gauge is visible during it. It has no
// parent, and the user can close it at any time.
TGraph *TRangeOptimDlg::OpenPlot(int kind, const QString &title)
{
    auto *graph = new TGraph(nullptr, kind, 1);
    graph->show();
    graph->SetTitleText(title);
    graph->ShowProgress();
    lastPlot = graph;
    return graph;
}

void TRangeOptimDlg::Optimize1DStopped()
{
    const RangeScanContext &c = *this;
    // Taken before the scan: its blocks may leave the chain while it runs.
    const QString degraderName = NameOf(c.degrader), stopperName = NameOf(c.stopper), unit = AxisUnit();
    // The plot may be closed and deleted while the scan runs. The QPointer then turns null, the
    // progress callback does nothing, and the finished scan's result is dropped below instead of
    // being drawn into a deleted window.
    const QPointer<TGraph> graph =
        OpenPlot(1, QString("Range 1D-Optimizer: Number of particles stopped in %1").arg(stopperName));
    const RangeScan1D s = ScanRangeStopped(c, [graph](int p) {
        if (graph) graph->UpdateProgress(p);
    });
    if (!graph) return;
    graph->HideProgress();
    graph->CreatePlots(1, false);
    // The horizontal axis reaches one percent past the limits, so a scan from 10 to 50 is drawn
    // from 9.9 to 50.5. The vertical axis leaves five percent above the highest value.
    graph->SetupPlot(0, 0, 1000, 1000, 0, 1, 0.99 * c.scanMin, 1.01 * c.scanMax, 0, 1.05 * s.runningMax, false, true,
                     false);
    // curves owns the distributions and pointers merely refers to them, so curves has to live at
    // least through SetDistributions. That call is told to read four entries, so the scan must
    // return four curves.
    std::vector<std::unique_ptr<distribution>> curves;
    std::vector<const distribution *> pointers;
    for (const std::vector<double> &v : s.curves) {
        curves.push_back(Curve(c, v));
        pointers.push_back(curves.back().get());
    }
    const double weights[4] = {1, 1, 1, 1};
    graph->plots[0]->SetDistributions(4, pointers.data(), RangeStoppedLegends, weights, 1, true, 0, true);
    const QString x = c.varyAngle == 0 ? QString("Thickness of %1 [%2]").arg(degraderName, unit)
                                       : QString("Inclination angle of %1 [deg]").arg(degraderName);
    graph->plots[0]->SetAxisTitleTexts(x, "Yields [pps]");
    SummaryLines(graph);
    // All values are given in one arg call. They are inserted in a single pass, so a block name
    // that itself contains something like "%1" is not replaced again.
    graph->SetInfoLineText(QString("A<sub>yield</sub> before %1; &nbsp; B<sub>yield</sub> before %2; &nbsp; "
                                   "C<sub>yield</sub> after %2; &nbsp; Yield<sub>max</sub> = %3 pps @ %4 %5")
                               .arg(degraderName, stopperName, QString::asprintf("%.2e", s.yMax),
                                    QString::asprintf("%.2f", s.xMax), unit),
                           2);
    graph->ShowGraph(0);
}

void TRangeOptimDlg::Optimize1DIsotopes()
{
    const RangeScanContext &c = *this;
    const QString degraderName = NameOf(c.degrader), stopperName = NameOf(c.stopper), unit = AxisUnit();
    const QPointer<TGraph> graph =
        OpenPlot(1, QString("Range 1D-Optimizer: Isotopes stopped in %1").arg(stopperName));
    int settingRow = -1;
    // A negative result means an empty result table, and 0 that the options allow no curve.
    // Otherwise rows 0 to N - 1 of the table are those to be scanned.
    const int N = PrepareIsotopeRows(c, this, settingRow);
    // If the plot was closed during the preparation, the scan does not start at all.
    if (!graph) return;
    if (N < 1) {
        // Nothing to plot: no row, or no curve allowed by the options.
        graph->HideProgress();
        graph->SetInfoLineText(N < 0 ? QString("The result table is empty.")
                                     : QString("The options allow no distribution to be plotted."),
                               2);
        graph->ShowGraph(0);
        return;
    }
    const RangeScan1D s = ScanRangeIsotopes(c, N, settingRow, [graph](int p) {
        if (graph) graph->UpdateProgress(p);
    });
    // Stored before the test of the plot: the scan has changed the rows even if the window is
    // gone, and Calculate must transport them again in that case too.
    scannedRows = N;
    if (!graph) return;
    graph->HideProgress();
    graph->CreatePlots(1, false);
    // The vertical axis starts five decades below the maximum rather than at zero: a highest value
    // of 20000 gives 0.2 to 21000.
    graph->SetupPlot(0, 0, 1000, 1000, 0, 1, 0.99 * c.scanMin, 1.01 * c.scanMax, 1e-5 * s.runningMax,
                     1.05 * s.runningMax, true, true, false);
    std::vector<std::unique_ptr<distribution>> curves;
    std::vector<const distribution *> pointers;
    std::vector<QByteArray> names;
    std::vector<const char *> legends;
    for (int i = 0; i < N; ++i) {
        curves.push_back(Curve(c, s.curves[static_cast<size_t>(i)]));
        pointers.push_back(curves.back().get());
        // The table may have been cleared from the main window during the scan.
        names.push_back(i <= ResultTableLast ? QByteArray(ResultTable[i]->GetName(10 + OptionsRecord->ChargeStateMode))
                                             : QByteArray("?"));
    }
    // The legends point into the buffers held by names. They are collected in a second loop, when
    // names is complete, and names must not be changed afterwards.
    for (const QByteArray &n : names) legends.push_back(n.constData());
    const std::vector<double> weights(static_cast<size_t>(N), 1.0);
    graph->plots[0]->SetDistributions(N, pointers.data(), legends.data(), weights.data(), 2, true, 0, false);
    const QString x = c.varyAngle == 0 ? QString("Thickness of %1 [%2]").arg(degraderName, unit)
                                       : QString("Inclination angle of %1 [deg]").arg(degraderName);
    graph->plots[0]->SetAxisTitleTexts(x, "Yields [pps]");
    SummaryLines(graph);
    graph->SetInfoLineText(QString("Yield<sub>max</sub> = %1 pps @ %2 %3")
                               .arg(QString::asprintf("%.2e", s.yMax), QString::asprintf("%.2f", s.xMax), unit),
                           2);
    graph->ShowGraph(0);
}

void TRangeOptimDlg::Optimize2DStopped()
{
    const RangeScanContext &c = *this;
    const QString degraderName = NameOf(c.degrader), stopperName = NameOf(c.stopper), unit = AxisUnit();
    const QString wedgeName = NameOf(c.wedge);
    const QPointer<TGraph> graph =
        OpenPlot(25, QString("Range 2D-Optimizer: Number of particles stopped in %1").arg(stopperName));
    const RangeScan2D s = ScanRange2D(c, [graph](int p) {
        if (graph) graph->UpdateProgress(p);
    });
    if (!graph) return;
    graph->HideProgress();
    graph->CreatePlots(1, false);
    // Each axis is widened by half a cell so that the cells centred on the limits are drawn whole.
    // A scan from 0 to 100 in 50 steps has hx = 1 and an axis from -1 to 101.
    const double hx = (c.scanMax - c.scanMin) / c.steps / 2, hy = (c.wedgeMax - c.wedgeMin) / c.wedgeSteps / 2;
    graph->SetupPlot(0, 0, 1000, 900, 0, 2, c.scanMin - hx, c.scanMax + hx, c.wedgeMin - hy, c.wedgeMax + hy, false,
                     true, false);
    TMyPlot *plot = graph->plots[0];
    // The number of cells is taken from value alone, so the positions and half widths must have at
    // least as many entries.
    plot->SetCells(static_cast<int>(s.value.size()), s.x.data(), s.halfX.data(), s.y.data(), s.halfY.data(),
                   s.value.data(), false, 25, nullptr, nullptr);
    plot->SetAxisTitleTexts(QString("Adjustable detector (%1)").arg(unit), "Wedge angle (mrad)");
    plot->SetValueUnit("pps");
    SummaryLines(graph);
    graph->SetInfoLineText(QString("Adjustable degrader: \"%1\"; &nbsp;   Wedge block: \"%2\"; &nbsp; "
                                   "max(%3) @ x=%4 & y=%5 ")
                               .arg(degraderName, wedgeName, QString::asprintf("%.3g", s.maximum),
                                    QString::asprintf("%.2f", s.xAtMax), QString::asprintf("%.2f", s.yAtMax)),
                           2);
    graph->ShowGraph(0);
}
