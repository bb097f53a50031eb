/*
 * Runs the dialog that finds the angle of a wedge degrader in two ways: by a formula from ranges
 * and optics, and by a scan that transports the setting fragment at each angle. The controls write
 * straight into the wedge and then discard earlier results. The scan fills four curves over the
 * angle; the minima of the first two give the achromatic and monochromatic angles, and a plot
 * window can then draw all four. The value -777 marks a failed point or angle throughout.
 * Cancelling puts the plane and the chosen block back.
 */
#include "dialogs/matter/tprofile_base_dlg.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/distribution_set.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/nuclei/distribution_conversions.h"
#include "core/nuclei/material.h"
#include "core/numerics/polynomial_fit.h"
#include "core/state/globals.h"
#include "optics/block_optic.h"
#include "optics/block_wedge.h"
#include "optics/calculated_fragment.h"
#include "optics/matrix.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "transmission/result_table.h"
#include "transmission/summaries.h"
#include "widgets/get_main_window.h"
#include "widgets/platform.h"
#include "widgets/tmygauge.h"

#include "ui_tprofile_base_dlg.h"

#include <QDoubleValidator>
#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Kept in ascending order, because the constructor takes the first entry that is not below
// NPwedge. The position here is also the combo box index.
const int PointChoices[7] = {16, 32, 64, 128, 256, 512, 1024};
// The order must match the list of curves in BuildCurves.
const char *const CurveLabels[TProfileBaseDlg::CurveCount][2] = {
    {"X", "mm"}, {"E", "MeV/u"}, {"disp", "rel"}, {"XP", "mm/MeVc"}};

// The exact comparison works because the marker is assigned as a literal and never computed. NaN
// does not count as failed, so VMinimumPosition tests for it separately.
bool Failed(double v)
{
    return v == -777;
}

} // namespace

// The format must take exactly one double. The text is edited in the array's own buffer, which
// cannot change the array's length, and blanks at the ends are dropped afterwards.
QString ShortNumber(double value, const char *format)
{
    QByteArray text = QString::asprintf(format, value).toLatin1();
    TrimNumberText(text.data(), ' ');
    return QString::fromLatin1(text).trimmed();
}

// The record and its Wedge must exist; both are used without a test.
TProfileBaseDlg::TProfileBaseDlg(QWidget *parent, BLOCK_Wedge_Dlg *record, int variantIn)
    : QDialog(parent), variant(variantIn), wedgeDlg(record), wedge(record->Wedge), base(new Ui::TProfileBaseDlg)
{
    InitAppResources();
    base->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    container = base->widget_base;
    // The curves must exist before CmRB_direction runs at the end, since that sets the range of
    // each.
    BuildCurves();

    base->edit_angle_Fixed->setValidator(new QDoubleValidator(-300, 300, 4, base->edit_angle_Fixed));
    connect(base->pB_calculateAngle, &QPushButton::clicked, this, [this] { CmCalculateAngles(); });
    connect(base->pB_anglePlot, &QPushButton::clicked, this, &TProfileBaseDlg::CmPlotAngle);
    connect(base->pb_help2, &QPushButton::clicked, this, &TProfileBaseDlg::CmHelp2);
    connect(base->rB_planeX, &QRadioButton::clicked, this, &TProfileBaseDlg::CmRB_direction);
    connect(base->rB_planeY, &QRadioButton::clicked, this, &TProfileBaseDlg::CmRB_direction);
    connect(base->edit_angle_Fixed, &QLineEdit::textChanged, this, [this] { CmUserChanged(); });
    // Adding the first item to an empty combo box already emits this signal. The two combo box
    // handlers therefore return until ready is set at the end of the constructor.
    connect(base->comboBox_block, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TProfileBaseDlg::CmCB_Block);
    connect(base->comboBox_NP, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TProfileBaseDlg::CmCB_NPwedge);
    // The slot is connected by name because QMainWindow does not declare it. The queued connection
    // lets CmOk finish and close the dialog before the calculation is cleared.
    if (QMainWindow *window = GetMainWindow())
        connect(this, SIGNAL(sendClearCalculation()), window, SLOT(ClearCalculation()), Qt::QueuedConnection);

    // The mode buttons and the four fix buttons belong to variant 0; UpdateButtons leaves the fix
    // buttons alone in other variants.
    for (QRadioButton *b : {base->rB_A, base->rB_M, base->rB_F}) {
        b->setVisible(variant == 0);
        b->setEnabled(false);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{base->pB_fixAcalc, base->pB_fixMcalc, base->pB_fixAformula,
                                                       base->pB_fixMformula, base->label_mode})
        w->setVisible(variant == 0);

    base->label_block_name->setText(QString::fromLocal8Bit(wedge->name));
    const int mode = wedge->ProfileMode;
    // A mode outside 0 to 3 shows an empty text, so the name table is not read past its end.
    base->label_degrader_mode->setText(mode >= 0 && mode < 4 ? BLOCK_Wedge::ProfileModeNames[mode] : "");
    base->label_setting_fragment->setText(SettingFragment ? QString::fromLatin1(SettingFragment->GetName(1)) : "");
    Compound *material = wedge->material;
    // Written as a negated comparison so that a NaN thickness also counts as zero. The dialog
    // still opens after the warning.
    if (!material || !(material->Thickness(3) > 0)) {
        Gui().ShowMessage(MessageKind::Warning, "Warning!", "The degrader thickness is equal to 0 !");
        base->label_curved_thickness->setText("0");
    } else {
        base->label_curved_thickness->setText(material->Label(0, false) + " (" +
                                              ShortNumber(material->Thickness(2)) + " " +
                                              QString::fromLatin1(material->UnitName(0, 2)) + ")");
    }
    base->label_curved_energy_before->setText(numberZero(wedgeDlg->energyBefore, 'f', 2));
    base->label_curved_energy_after->setText(numberZero(wedgeDlg->EnergyAfter, 'f', 2));
    base->rB_planeX->setChecked(wedge->Plane == 0);
    base->rB_planeY->setChecked(wedge->Plane == 1);

    int index = 0;
    // The list starts at the wedge itself and follows the enabled blocks, so a combo box index
    // equals the number of NextEnabled steps from the wedge. CmCB_Block relies on this. The first
    // block that matches the wedge's stored choice is remembered for BaseCancel.
    for (BLOCK *b = wedge; b; b = BLOCK::NextEnabled(b), ++index) {
        base->comboBox_block->addItem(QString::fromLocal8Bit(b->name));
        if (lastBlockIndex < 0 && wedge->IsBlock(b)) {
            lastBlockIndex = index;
            savedCalcBlock = lastBlock = b;
        }
    }
    base->comboBox_block->setCurrentIndex(lastBlockIndex);
    // An NPwedge of 100 selects 128, the first entry that is large enough. Above 1024 no entry
    // fits and index 2, which is 64, stays selected.
    int np = 2;
    for (int k = 0; k < 7; ++k)
        if (PointChoices[k] >= NPwedge) {
            np = k;
            break;
        }
    for (int v : PointChoices) base->comboBox_NP->addItem(QString::asprintf("%i", v));
    base->comboBox_NP->setCurrentIndex(np);

    // From here on the handlers react. The direct call computes the limits, fills the slit and
    // angle labels, sets the curve ranges and puts the buttons in their first state.
    ready = true;
    CmRB_direction();
}

TProfileBaseDlg::~TProfileBaseDlg()
{
    delete base;
}

// Replaces all four curves, so pointers taken earlier from Curves() are no longer valid. If the
// angle limits are empty or reversed, the range 0 to 1 stands in, and there is at least one
// interval.
void TProfileBaseDlg::BuildCurves()
{
    const double a = wedgeDlg->angleLow, b = wedgeDlg->angleHigh;
    const bool haveRange = b > a;
    std::unique_ptr<distribution> *made[CurveCount] = {&spatialDist, &energyDist, &dispersionDist, &xpDist};
    for (int k = 0; k < CurveCount; ++k) {
        *made[k] =
            std::make_unique<distribution>(haveRange ? a : 0, haveRange ? b : 1, std::max(1, int(NPwedge)));
        (*made[k])->SetName(CurveLabels[k][0]);
        (*made[k])->SetUnit(CurveLabels[k][1]);
    }
}

// Puts the base panel on top of an area reserved in another layout. Geometry is relative to the
// parent widget, so the panel and the holder must share one for them to coincide.
void TProfileBaseDlg::PlacePanelOver(QWidget *holder)
{
    placeholder = holder;
    placeholder->lower();
    container->raise();
    FollowPlaceholder();
}

void TProfileBaseDlg::FollowPlaceholder()
{
    if (placeholder) container->setGeometry(placeholder->geometry());
}

QString TProfileBaseDlg::AngleText(double angle) const
{
    return Failed(angle) ? QString("???") : ShortNumber(angle);
}

bool TProfileBaseDlg::EditNumber(const QLineEdit *edit, double lo, double hi, double &value)
{
    bool ok = false;
    const double v = edit->text().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < lo || v > hi) return false;
    value = v;
    return true;
}

bool TProfileBaseDlg::ConfirmEdit(QLineEdit *edit, const char *name, double lo, double hi, double value, int digits)
{
    double v = 0;
    if (EditNumber(edit, lo, hi, v)) return true;
    // All texts go in with one arg call, so a "%2" typed by the user is shown as it is and not
    // replaced.
    Gui().ShowMessage(MessageKind::Warning, name,
                      QString("\"%1\" is not a number from %2 to %3: %4 stays %5.")
                          .arg(edit->text(), numberZero(lo, 'f', 0), numberZero(hi, 'f', 0), name,
                               numberZero(value, 'f', digits)));
    // Without the blocker, putting the old number back would emit textChanged and count as a
    // change by the user.
    const QSignalBlocker quiet(edit);
    edit->setText(numberZero(value, 'f', digits));
    return false;
}

void TProfileBaseDlg::CmRB_direction()
{
    if (!ready) return;
    wedge->Plane = base->rB_planeX->isChecked() ? 0 : 1;
    // The limits are recomputed after the plane is stored, and the labels and curve ranges below
    // are read from the record after that. Keep this order.
    wedgeDlg->CalcLimits();
    // The limits -1000 and 1000 mean an open slit. FormulaWedgeAngles tests for the same two
    // values and gives no angle then.
    base->label_curved_slits_left->setText(
        wedgeDlg->slitLow == -1000 ? QString("infinity") : ShortNumber(wedgeDlg->slitLow, "%+.2f"));
    base->label_curved_slits_right->setText(
        wedgeDlg->slitHigh == 1000 ? QString("infinity") : ShortNumber(wedgeDlg->slitHigh, "%+.2f"));
    base->label_curved_angle_left->setText(ShortNumber(wedgeDlg->angleLow, "%+.2f"));
    base->label_curved_angle_right->setText(ShortNumber(wedgeDlg->angleHigh, "%+.2f"));
    for (distribution *c : Curves()) c->SetRange(wedgeDlg->angleLow, wedgeDlg->angleHigh);
    SettingsChanged();
}

void TProfileBaseDlg::CmCB_Block(int index)
{
    if (!ready) return;
    lastBlockIndex = index;
    BLOCK *b = wedge;
    // Index 2 means two steps from the wedge. An index of -1 or a chain that ends too early leaves
    // lastBlock null, and CmCalculateAngles then refuses to start.
    for (int k = 0; k < index && b; ++k) b = BLOCK::NextEnabled(b);
    if (index >= 0 && b) {
        wedge->SetBlock(b);
        lastBlock = b;
    } else {
        lastBlock = nullptr;
    }
    SettingsChanged();
}

void TProfileBaseDlg::CmCB_NPwedge(int index)
{
    if (!ready || index < 0 || index > 6) return;
    NPwedge = PointChoices[index];
    // The number of points is fixed when a curve is created, so the curves are rebuilt, not
    // resized.
    BuildCurves();
    SettingsChanged();
}

void TProfileBaseDlg::SettingsChanged()
{
    changed = true;
    // State 2 means a finished scan and 3 one that has started. Both fall back to 1, which enables
    // the calculation again and disables the plot.
    if (state > 1) state = 1;
    ClearResults();
}

void TProfileBaseDlg::ClearResults()
{
    for (QLabel *l : {base->label_angle_Acalc, base->label_angle_Mcalc, base->label_angleAformula,
                      base->label_angleMformula})
        l->clear();
    // The flags must be cleared before UpdateButtons reads them, or a fix button would stay
    // enabled for an angle that is gone.
    scanValidA = scanValidM = formulaValidA = formulaValidM = false;
    UpdateButtons();
}

void TProfileBaseDlg::UpdateButtons()
{
    base->pB_calculateAngle->setEnabled(state == 0 || state == 1);
    base->pB_anglePlot->setEnabled(state == 2);
    if (variant != 0) return;
    base->pB_fixAcalc->setEnabled(scanValidA);
    base->pB_fixMcalc->setEnabled(scanValidM);
    base->pB_fixAformula->setEnabled(formulaValidA);
    base->pB_fixMformula->setEnabled(formulaValidM);
}

void TProfileBaseDlg::CmOk()
{
    emit sendClearCalculation();
    ProjectModified = true;
    accept();
}

void TProfileBaseDlg::reject()
{
    // While BaseCancel is closing the dialog, a nested reject goes straight to QDialog. Otherwise
    // it would enter CmCancel again and repeat the restore.
    if (cancelling) {
        QDialog::reject();
        return;
    }
    CmCancel();
}

void TProfileBaseDlg::CmCancel()
{
    BaseCancel();
}

void TProfileBaseDlg::BaseCancel()
{
    cancelling = true;
    QDialog::reject();
    cancelling = false;
    // The controls changed the wedge directly, so the plane and purpose are taken back from the
    // record. The limits follow, because CmRB_direction computed them for the plane then selected.
    wedge->Plane = wedgeDlg->Plane;
    wedge->ProfilePurpose = wedgeDlg->ProfilePurpose;
    wedgeDlg->CalcLimits();
    if (savedCalcBlock) {
        wedge->SetBlock(savedCalcBlock);
    } else {
        char empty[1] = {0};
        wedge->SetBlockName(empty);
    }
}

void TProfileBaseDlg::CmHelp()
{
    OpenWebSitePage("6_1/wavo++_6.pdf#page=19");
}

void TProfileBaseDlg::CmHelp2()
{
    OpenWebSitePage("6_5/wavo++_6_5.pdf#page=6");
}

// ---------------------------------------------------------------------------
// The wedge-angle calculation

double TProfileBaseDlg::VMinimumPosition(const distribution &d)
{
    // The valid points in order; a failed point neither is the minimum nor
    // draws a side line.
    std::vector<int> k;
    // Holds the indices of the usable points. From here on, neighbours are neighbours in this
    // list, even when failed points lie between them in the curve.
    for (int i = 0; i <= d.n; ++i)
        if (!Failed(d.values[i]) && std::isfinite(d.values[i])) k.push_back(i);
    const int n = int(k.size()) - 1;
    // Three usable points are the fewest that can enclose a minimum.
    if (n < 2) return -777;
    auto v = [&](int j) { return d.values[k[size_t(j)]]; };
    auto x = [&](int j) { return d.Abscissa(k[size_t(j)]); };
    // The minimum, the middle of its flat bottom.
    int first = 0;
    // The strict comparison keeps the leftmost of equal minima, which the next loop extends to the
    // right. For a flat bottom at 4 and 5 the middle is 4.
    for (int j = 1; j <= n; ++j)
        if (v(j) < v(first)) first = j;
    int last = first;
    while (last < n && v(last + 1) == v(first)) ++last;
    const int m = (first + last) / 2;
    // A minimum at either end has no second side, so its position is unknown.
    if (m == 0 || m == n) return -777;
    // Each side of the minimum is a straight line: the steeper neighbour's
    // side through the minimum and that neighbour, the other side through the
    // next two points out; with only one point on that side, the mirror image
    // of the measured line through it.
    double sl, xl, yl, sr, xr, yr; // the slopes and a point of each line
    bool measuredLeft = true, measuredRight = true;
    // For the values 2.3, 1.3, 0.3, 0.7, 1.7 at x = 0 to 4, the minimum is at 2 and the left
    // neighbour is higher. The left line runs through 1 and 2 with slope -1, the right one through
    // 3 and 4 with slope 1, and they meet at x = 2.3.
    if (v(m + 1) > v(m - 1)) {
        sr = (v(m + 1) - v(m)) / (x(m + 1) - x(m));
        xr = x(m), yr = v(m);
        if (m == 1) {
            sl = -sr;
            measuredLeft = false;
        } else {
            sl = (v(m - 1) - v(m - 2)) / (x(m - 1) - x(m - 2));
        }
        xl = x(m - 1), yl = v(m - 1);
    } else {
        sl = (v(m) - v(m - 1)) / (x(m) - x(m - 1));
        xl = x(m), yl = v(m);
        if (m + 2 > n) {
            sr = -sl;
            measuredRight = false;
        } else {
            sr = (v(m + 2) - v(m + 1)) / (x(m + 2) - x(m + 1));
        }
        xr = x(m + 1), yr = v(m + 1);
    }
    // A side that does not fall towards the minimum gives no angle. This includes a bottom of
    // three or more equal points, where the line through the middle is flat. A mirrored slope
    // needs no test, as it takes the opposite sign of the measured one. NaN fails too.
    if ((measuredLeft && !(sl < 0)) || (measuredRight && !(sr > 0))) return -777;
    // yl + sl (X - xl) = yr + sr (X - xr); the slope tests leave sl < 0 < sr.
    return (yr - yl + sl * xl - sr * xr) / (sl - sr);
}

void TProfileBaseDlg::FormulaWedgeAngles(BLOCK_Wedge_Dlg &r)
{
    // Both results start as failed, so each early return below reports no angle.
    r.achromaticFormula = r.monochromaticFormula = -777;
    const double D = r.Dispersion;
    if (r.slitLow == -1000 || r.slitHigh == 1000 || std::fabs(D) < 1e-10 || !SettingFragment ||
        !r.Wedge->material)
        return;
    BLOCK_Wedge *w = r.Wedge;
    const int plane = w->Plane == 1 ? 1 : 0;
    OPTICAL_MATRIX M1, M2;
    M1.SetIdentity();
    if (BLOCK *optic = BLOCK::FindOpticalBack(w)) optic->CumulativeMatrix(&M1);
    BLOCK *last = r.LastBlock ? r.LastBlock : w;
    // If the last block has no matrix, M2 equals M1 and their quotient is the identity. Then b is
    // 0 and just the monochromatic angle can be found.
    if (!last->CumulativeMatrix(&M2)) M2 = M1;
    // The results of Inverse and Multiply live in a shared work matrix: copied at once.
    bool ok = true;
    const OPTICAL_MATRIX inverse(M1.Inverse(&ok));
    if (!ok) return;
    // Multiplying by the inverse takes the optics accumulated in M1 out of M2 and leaves the path
    // from there to the last block.
    const OPTICAL_MATRIX T(M2.Multiply(inverse));
    // Row 0 holds the horizontal position and row 2 the vertical one. The element a carries the
    // position at the wedge to the last block, b adds the effect of the momentum.
    const int k = 2 * plane;
    const double a = T(k, k);
    double b = T(k, 5);
    bool achromatic = true;
    // Without dispersion behind the wedge no momentum change can cancel the position, so there is
    // no achromatic angle. The replacement value merely keeps a / b defined in the loop, and the
    // sums built with it are not used.
    if (std::fabs(b) <= 1.3e-5) {
        b = -10;
        achromatic = false;
    }
    const Creglage &ion = *SettingFragment;
    const Compound &matter = *w->material;
    const double P1 = ion.MomentumFromEnergy(r.energyBefore);
    const double P2 = ion.MomentumFromEnergy(r.EnergyAfter);
    const double R2 = ion.Range(r.EnergyAfter, matter);
    double S = 0, Sxx = 0, SxLO = 0, SLO = 0, SxLR = 0, SLR = 0;
    const int N = 257;
    // Samples 257 positions across the slit, both ends included. From -10 to 10 the step is 20 /
    // 256 and sample 128 lies at x = 0.
    for (int i = 0; i < N; ++i) {
        const double x = r.slitLow + i * std::fabs(r.slitHigh - r.slitLow) / 256.0;
        // D is the dispersion per percent of momentum: x = 10 with D = 20 means 0.5 percent more,
        // a factor of 1.005. L is the range of that ion in front of the wedge.
        const double L = ion.Range(ion.EnergyFromMomentum(P1 * (1 + x / D / 100)), matter);
        // The ion lands on the axis when a * x + b * delta = 0, so it must leave with a momentum
        // changed by -a / b * x percent. L - O is the thickness that achieves this at x.
        const double O = ion.Range(ion.EnergyFromMomentum(P2 * (1 - a / b * x / 100)), matter);
        S += x;
        Sxx += x * x;
        SxLO += x * (L - O);
        SLO += L - O;
        // For the monochromatic shape all ions leave with the same energy, so the same remaining
        // range R2 is subtracted everywhere.
        SxLR += x * (L - R2);
        SLR += L - R2;
    }
    // This is the denominator of a least-squares line. It vanishes when the slit has no width, and
    // then no slope exists.
    const double delta = N * Sxx - S * S;
    if (!(std::fabs(delta) > 1e-10)) return;
    const double rho = matter.density;
    // The slope of the required thickness over x is the wedge angle. Division by the density turns
    // range into length: a slope of 0.54 at density 2.7 gives 0.54 / 2.7 * 10 = 2.
    if (achromatic) r.achromaticFormula = (N * SxLO - S * SLO) / delta / rho * 10;
    r.monochromaticFormula = (N * SxLR - S * SLR) / delta / rho * 10;
}

void TProfileBaseDlg::CmCalculateAngles()
{
    // These first two checks return before any state changes, so earlier results stay on the form.
    if (!lastBlock) {
        Gui().ShowTitledMessage(MessageKind::Critical, "Angle calculation error", "Block was not selected!",
                                this);
        return;
    }
    if (BLOCK::HasFaradayCupBefore(lastBlock)) {
        Gui().ShowTitledMessage(MessageKind::Critical, "Angle calculation error",
                                "Selected block is after a Faraday-cup!", this);
        return;
    }
    base->label_angleAformula->clear();
    base->label_angleMformula->clear();
    wedgeDlg->achromaticFormula = wedgeDlg->monochromaticFormula = 0;
    // Must precede ClearResults, which updates the buttons: state 3 disables both calculation and
    // plot while the scan runs. An early return below leaves it at 3 until a setting changes.
    state = 3;
    ClearResults();
    if (lastBlockIndex < 0) {
        Gui().ShowTitledMessage(MessageKind::Information, "WavoAttention",
                                "Choose the Last block for calculation!", this);
        return;
    }
    BLOCK *last = wedge->FindBlock();
    if (!last) {
        Gui().ShowTitledMessage(MessageKind::Critical, "Wrong settings!", "Setting block was not selected",
                                this);
        return;
    }
    wedgeDlg->LastBlock = last;

    FormulaWedgeAngles(*wedgeDlg);
    formulaValidA = !Failed(wedgeDlg->achromaticFormula);
    formulaValidM = !Failed(wedgeDlg->monochromaticFormula);
    base->label_angleAformula->setText(AngleText(wedgeDlg->achromaticFormula));
    base->label_angleMformula->setText(AngleText(wedgeDlg->monochromaticFormula));

    distribution &spatial = *spatialDist, &energy = *energyDist, &disp = *dispersionDist, &xp = *xpDist;
    const int n = spatial.n;
    TMyGauge gauge(this, "Profile Degrader", "Wedge angle calculation", 0, n);
    gauge.Start();

    // The scan works on the wedge itself, so its angle and mode are saved here and put back after
    // the loop. The loop must be left by break, not by return, or the wedge would keep a trial
    // angle.
    const double savedAngle = wedge->WedgeAngleValue;
    const int savedMode = wedge->ProfileMode;
    wedge->ProfileMode = BLOCK_Wedge::WedgeMode;
    DistributionSet set;
    set.block = last;
    // The global row is used when there is one, and its contents are overwritten. Otherwise ownRow
    // keeps a private row alive until the end of the method.
    std::unique_ptr<Ccalc> ownRow;
    if (!WorkingRow) ownRow = std::make_unique<Ccalc>(16, 26);
    Ccalc &work = WorkingRow ? *WorkingRow : *ownRow;
    if (SettingFragment) work = *SettingFragment;
    const int plane = wedge->Plane == 1 ? 1 : 0;
    double P = 0;
    bool usable = false, cancelled = false;
    for (int i = 0; i <= n; ++i) {
        gauge.SetValue(i);
        if (gauge.CheckCancel()) {
            cancelled = true;
            break;
        }
        wedge->WedgeAngleValue = spatial.Abscissa(i);
        set.ClearColumns();
        work.Transport(nullptr, &set, 0, false, true);
        const double *row = work.values;
        const bool hasRow = row && work.valueCount > Ccalc::EnergyAfterTargetColumn;
        // The reference momentum behind the last block is taken once, at the first angle, and then
        // scales the dispersion at every angle.
        if (i == 0 && hasRow && SettingFragment)
            P = last->GetMomentumAfter(*SettingFragment, row[Ccalc::EnergyAfterTargetColumn], false);
        // No transmission at this angle. All four curves get the marker, so the search for minima
        // and the plots skip the point.
        if (!hasRow || !(row[Ccalc::TotalTransmissionColumn] > 0)) {
            spatial.values[i] = energy.values[i] = disp.values[i] = xp.values[i] = -777;
            continue;
        }
        const BlockAperture &aperture = plane ? last->ApertureY : last->ApertureX;
        // The calculated width is a fallback. The cut distribution is preferred and then the uncut
        // one, provided it has any content.
        double xWidth = aperture.PositionWidth;
        for (distribution *d : {aperture.PositionCut, aperture.PositionUncut})
            if (d && d->MaxValue() > 0) {
                xWidth = d->RecomputeSigma();
                break;
            }
        // The lower bound of 0 also means that a computed width can never be mistaken for the -777
        // marker; a NaN becomes 0 as well.
        spatial.values[i] = std::max(0.0, xWidth);
        distribution e(*last->ExitMomentum);
        DistributionMomentumToEnergy(work, *last->ExitMomentum, e);
        energy.values[i] = std::max(0.0, e.RecomputeSigma());
        // With momentum as the argument, entry k of the position column belongs to entry k of the
        // momentum column, which the loop below relies on.
        set.SetArgument(ColumnMomentum, true);
        const distribution2 &pos = set.Column(plane ? ColumnY : ColumnX);
        const distribution2 &mom = set.Column(ColumnMomentum);
        std::vector<double> px, pp;
        for (int k = 0; k <= mom.n && k <= pos.n; ++k) {
            px.push_back(pos.values[k]);
            pp.push_back(mom.Abscissa(k));
        }
        // Fits momentum as a straight line over position, so c1 is momentum per mm. With P = 5000
        // and c1 = 25 the reduced dispersion is 5000 / 25 / 100 = 2 mm per percent. A failed fit
        // or a zero slope gives 0.
        double coef[2] = {0, 0};
        double c1 = 0, relRms = 0, absRms = 0;
        if (px.size() >= 2 &&
            PolynomialLeastSquares(px.data(), pp.data(), nullptr, coef, int(px.size()), 1, 0, relRms, absRms) == 1)
            c1 = coef[1];
        disp.values[i] = std::fabs(c1) > 1e-30 ? P / c1 / 100 : 0;
        // Entry 6 is for the horizontal plane and 7 for the vertical. The sign is dropped because
        // this curve is drawn on a logarithmic axis.
        xp.values[i] = std::fabs(last->Correlations[6 + plane]);
        usable = true;
    }
    gauge.Stop(true);
    wedge->WedgeAngleValue = savedAngle;
    wedge->ProfileMode = savedMode;
    // The values were written directly into the arrays, so statistics the curves may hold from
    // before no longer fit them.
    for (distribution *c : Curves()) c->ResetStatistics();

    if (!usable) {
        Gui().ShowTitledMessage(
            MessageKind::Information, "Angle is not calculated!",
            "The Spectrometer is not set\nfor the isotope of interest!\nCheck dipoles settings.", this);
    } else if (!cancelled) {
        // A full scan with at least one transmitted angle enables the plot. A cancelled scan stays
        // at state 3, with its angles not shown.
        state = 2;
        // The narrowest spatial width marks the achromatic angle, the narrowest energy width the
        // monochromatic one.
        double a = VMinimumPosition(spatial), m = VMinimumPosition(energy);
        scanValidA = !Failed(a);
        scanValidM = !Failed(m);
        base->label_angle_Acalc->setText(AngleText(a));
        base->label_angle_Mcalc->setText(AngleText(m));
        wedgeDlg->achromaticAngle = scanValidA ? a : 0;
        wedgeDlg->monochromaticAngle = scanValidM ? m : 0;
        if (scanValidA) {
            // The dispersion's extreme that lies on the far side of the
            // achromatic angle is no crossing of zero: drop it from the plot.
            const int lo = disp.MinIndex(), hi = disp.MaxIndex();
            const double xlo = disp.Abscissa(lo), xhi = disp.Abscissa(hi);
            // With the extremes at 2 and 5 and the angle at 8, the one at 2 is dropped; with the
            // angle at 1, the one at 5. An angle between them leaves both.
            if (a > xlo && a > xhi)
                disp.values[xlo < xhi ? lo : hi] = -777;
            else if (a < xlo && a < xhi)
                disp.values[xlo > xhi ? lo : hi] = -777;
        }
        // The state remains 2 even if an angle was not found, so the user can open the plots this
        // message refers to.
        if (!scanValidA || !scanValidM)
            Gui().ShowTitledMessage(
                MessageKind::Information, "Angle is not calculated!",
                "1.Try to increase a maximum\npossible angle by closing slits\nor making thicker the "
                "wedge.\n2.Check slits size after wedge\n  (See plots for details)",
                this);
    }
    UpdateButtons();
    ShowProfileMode();
}

namespace {

// Smallest and largest values other than -777; false when there are none.
bool DefinedRange(const distribution &d, double &lo, double &hi)
{
    // If no value is defined, lo and hi keep what the caller put in. CmPlotAngle uses this for its
    // default axis limits.
    bool any = false;
    for (int i = 0; i <= d.n; ++i) {
        const double v = d.values[i];
        if (v == -777) continue;
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    }
    return any;
}

} // namespace

void TProfileBaseDlg::CmPlotAngle()
{
    const distribution &spatial = *spatialDist, &energy = *energyDist, &disp = *dispersionDist, &xp = *xpDist;
    auto *graph = new TGraph(nullptr, 1, 1);
    anglePlot = graph;
    graph->show();
    BLOCK *last = wedgeDlg->LastBlock ? wedgeDlg->LastBlock : lastBlock;
    graph->SetTitleText(QString("%1 calculations for %2")
                            .arg(QString::fromLocal8Bit(wedge->name),
                                 last ? QString::fromLocal8Bit(last->name) : QString("NULL")));
    graph->HideProgress();
    graph->CreatePlots(4, false);
    // Widens the axis by a tenth on both sides when the range spans zero: -20 to 20 becomes -22 to
    // 22.
    const double x1 = 1.1 * spatial.first, x2 = 1.1 * spatial.last;
    const char *xTitle = "Wedge Angle [mrad]";
    // Draws one curve in one quarter of the window. The numbers a, b and c, d are opposite corners
    // on a grid from 0 to 1000.
    auto place = [&](int index, double a, double b, double c, double d, const distribution &curve, double ymin,
                     double ymax, bool logY, const char *yTitle, const char *note) {
        graph->SetupPlot(index, a, b, c, d, 0, x1, x2, ymin, ymax, logY, false, false);
        TMyPlot *plot = graph->plots[size_t(index)];
        // The plot draws the angles that transmitted the fragment only.
        std::vector<int> kept;
        // Values of zero or less have no logarithm and are left out of a logarithmic plot.
        for (int i = 0; i <= curve.n; ++i)
            if (!Failed(curve.values[i]) && (!logY || curve.values[i] > 0)) kept.push_back(i);
        if (!kept.empty()) {
            // Leaving out failed angles breaks the even spacing, so the points are copied into a
            // curve with its own abscissas.
            distribution2 shown(0, 1, std::max(1, int(kept.size()) - 1));
            for (size_t j = 0; j < kept.size(); ++j) {
                shown.x[j] = curve.Abscissa(kept[j]);
                shown.values[j] = curve.values[kept[j]];
            }
            // The curve has at least two points, so a single one is repeated to fill the second
            // place.
            if (kept.size() == 1) {
                shown.x[1] = shown.x[0];
                shown.values[1] = shown.values[0];
            }
            shown.first = shown.x[0];
            shown.last = shown.x[shown.n];
            shown.ResetStatistics();
            const distribution2 *list[1] = {&shown};
            const double weights[1] = {1};
            plot->SetXYCurves(1, list, nullptr, weights, 0, false, 0, true);
        }
        plot->SetAxisTitles(xTitle, yTitle);
        plot->SetNote(note);
    };
    auto maxDefined = [](const distribution &d) {
        double lo = 0, hi = 0;
        return DefinedRange(d, lo, hi) ? hi : 1.0;
    };
    const bool vertical = wedge->Plane == 1;
    place(0, 0, 1000, 500, 500, spatial, 0, 1.1 * maxDefined(spatial), false,
          vertical ? "StDev(Y) [mm]" : "StDev(X) [mm]", "Spatial");
    double lo = -1, hi = 1;
    DefinedRange(disp, lo, hi);
    // The upper margin uses the already lowered limit: 0 to 10 becomes -0.5 to 10.525. A constant
    // curve has no height and gets an axis of length 1.
    lo -= 0.05 * (hi - lo);
    hi += 0.05 * (hi - lo);
    if (!(hi > lo)) hi = lo + 1;
    place(1, 0, 500, 500, 0, disp, lo, hi, false, "Red.Dispersion [mm/%]", "Reduced dispersion");
    // Marks the zero level, where the reduced dispersion changes sign.
    graph->plots[1]->SetYMarker(1e-4, 0);
    place(2, 500, 1000, 1000, 500, energy, 0, 1.1 * maxDefined(energy), false, "StDev(E) [MeV/u]", "Energy");
    double xlo = 1, xhi = 1;
    // A logarithmic axis needs a positive lower limit. Values from 0 to 5 are therefore shown from
    // 1e-3 upwards, and the upper limit is at least 1e-2 before the margins.
    if (!DefinedRange(xp, xlo, xhi) || !(xlo > 0)) {
        xlo = 1e-3;
        xhi = std::max(xhi, 1e-2);
    }
    place(3, 500, 500, 1000, 0, xp, 0.9 * xlo, 1.1 * xhi, true, "|X/P| [mm/(MeV/c)]", "|X/P|");
    // The achromatic angle is marked on the spatial and dispersion plots, the monochromatic one on
    // the energy and |X/P| plots. An angle that was not found gets no marker, although the record
    // holds 0 for it.
    if (scanValidA)
        for (int k : {0, 1}) graph->plots[size_t(k)]->SetXMarker(1e-4, wedgeDlg->achromaticAngle);
    if (scanValidM)
        for (int k : {2, 3}) graph->plots[size_t(k)]->SetXMarker(1e-4, wedgeDlg->monochromaticAngle);
    graph->SetInfoLine(FormatSettingsSummaryHtml(0, true), 0);
    graph->SetInfoLine(FormatSettingsSummaryHtml(1, true), 1);
    graph->SetInfoLine(vertical ? "Vertical direction" : "Horizontal direction", 2);
    graph->ShowGraph(1);
}
