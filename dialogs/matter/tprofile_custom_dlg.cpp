/*
 * Finds or evaluates a degrader shape by transporting the beam through it, and describes such a
 * shape by a polynomial. Modes 0 and 1 let a CustomShapeRun search for the thickness along the
 * profile, mode 2 builds it from coefficients and then evaluates it, and mode 3 evaluates the
 * current profile when a plot is asked for. These paths work on workProfile and leave their
 * results in run, which CmPlot draws. CheckedBlock must succeed before a run is made, since it
 * puts the last block and the formula angles into the shared record. A successful fit changes only
 * the coefficients, which reach the wedge on OK.
 */
#include "dialogs/matter/tprofile_custom_dlg.h"
#include "files/setting_ranges.h"

#include "core/distributions/distribution.h"
#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/nuclei/material.h"
#include "core/numerics/rich_text.h"
#include "core/state/globals.h"
#include "optics/block_optic.h"
#include "optics/block_wedge.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "transmission/custom_shape.h"
#include "widgets/list_windows.h"
#include "widgets/number_edits.h"
#include "widgets/tmygauge.h"

#include "ui_tprofile_base_dlg.h"
#include "ui_tprofile_custom_dlg.h"

#include <QComboBox>
#include <QDebug>
#include <QDateTime>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// Indexed by customMode 0 to 2; mode 3, the current profile, has no entry here.
const char *const ModeNames[3] = {"Achromatic", "Monochromatic", "Polynomial"};
const char *const NegativeText = "The shape has been changed! \ndue to negative thickness";

} // namespace

TProfileCustomDlg::TProfileCustomDlg(QWidget *parent, BLOCK_Wedge_Dlg *record)
    : TProfileFileDlg(parent, record, 2, 1), form(new Ui::TProfileCustomDlg)
{
    // Keeps ShowProfileMode and ValidPolynomOrder from acting on half-filled widgets until the end
    // of the constructor.
    ready = false;
    for (double &c : polynom.coef) c = 0;
    polynom.order = 3;
    form->setupUi(this);
    TakeFileWidgets(form);
    PlacePanelOver(form->widget_wedge);

    // The coefficient rows are looked up by object name, so renaming one in the form still
    // compiles but leaves a null pointer here. That is why the other methods test these pointers
    // before use.
    for (int k = 0; k < 5; ++k) {
        coefEdit[k] = findChild<QLineEdit *>(QString("edit_customp_a%1_ed").arg(k));
        coefLabel[k] = findChild<QLabel *>(QString("label_customp_a%1_st").arg(k));
        coefUnit[k] = findChild<QLabel *>(QString("label_customp_a%1_mm").arg(k));
        if (!coefEdit[k] || !coefLabel[k] || !coefUnit[k]) qDebug("coefficient row %d not found", k);
        if (coefEdit[k]) SetNumberValidator(coefEdit[k], Ranges::ProfilePolynomial);
    }
    form->edit_curved_X0->setValidator(new QDoubleValidator(-1000, 1000, 4, form->edit_curved_X0));
    form->edit_customp_left->setValidator(new QDoubleValidator(-1000, 1000, 4, form->edit_customp_left));
    form->edit_customp_right->setValidator(new QDoubleValidator(-1000, 1000, 4, form->edit_customp_right));
    form->edit_curved_L->setValidator(new QDoubleValidator(0, 1000, 4, form->edit_curved_L));

    // Replaces the defaults set above with the wedge's own coefficients and order.
    polynom.Assign(wedge->Polynom);
    keepInside = wedge->CustomInternal == 1;
    // Two copies, so that calculations can overwrite workProfile while currentProfile keeps what
    // the wedge had.
    if (wedge->CustomProfile) {
        currentProfile->Assign(*wedge->CustomProfile);
        workProfile->Assign(*wedge->CustomProfile);
    } else {
        workProfile->Create(NPwedge, profileX0, profileL, true);
    }

    connect(form->edit_curved_X0, &QLineEdit::textChanged, this, &TProfileFileDlg::ValidX0);
    connect(form->edit_curved_L, &QLineEdit::textChanged, this, &TProfileFileDlg::ValidL);
    connect(form->cmb_Curved, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            QOverload<int>::of(&TProfileFileDlg::ValidMode));
    connect(form->cmb_CustomPolynomOrder, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TProfileCustomDlg::ValidPolynomOrder);
    connect(form->rB_curved_wavo, &QRadioButton::clicked, this, &TProfileCustomDlg::CmRB_keep);
    connect(form->rB_curved_attach, &QRadioButton::clicked, this, &TProfileCustomDlg::CmRB_keep);
    const std::pair<QPushButton *, void (TProfileCustomDlg::*)()> buttons[] = {
        {form->pb_Plot, &TProfileCustomDlg::CmPlot},
        {form->pb_calcCurve, &TProfileCustomDlg::CmCalc},
        {form->pb_load, &TProfileCustomDlg::CmLoad},
        {form->pb_save, &TProfileCustomDlg::CmSave},
        {form->pb_see, &TProfileCustomDlg::CmSee},
        {form->pb_erase, &TProfileCustomDlg::CmErase},
        {form->pb_Current, &TProfileCustomDlg::CmMakeCurrent},
        {form->pb_attached, &TProfileCustomDlg::CmBrowseAttached},
        {form->pb_comments, &TProfileCustomDlg::CmComments},
        {form->pB_custompFit, &TProfileCustomDlg::CmPolynomFit}};
    for (const auto &[button, slot] : buttons) connect(button, &QPushButton::clicked, this, slot);
    connect(form->pbOk, &QPushButton::clicked, this, [this] { CmOk(); });
    connect(form->pbCancel, &QPushButton::clicked, this, [this] { CmCancel(); });
    connect(form->pbHelp, &QPushButton::clicked, this, [this] { CmHelp(); });

    // A stored purpose of 2 opens as achromatic here, so polynomial mode is never the starting
    // choice.
    customMode = wedge->ProfilePurpose == 2 ? 0 : wedge->ProfilePurpose;
    form->edit_curved_X0->setText(numberZero(profileX0, 'f', 2));
    form->edit_curved_L->setText(numberZero(profileL, 'f', 2));
    for (int i = 0; i < 3; ++i) form->cmb_Curved->addItem(ModeNames[i]);
    if (wedge->CustomFileName && *wedge->CustomFileName) profileFile = QString::fromLocal8Bit(wedge->CustomFileName);
    // A defined current profile overrides the stored purpose. Its item has to be added before
    // index 3 can be selected.
    if (Defined(currentProfile.get())) {
        customMode = 3;
        TakeProfileNumbers();
        AddCurrentItem();
    }
    form->cmb_Curved->setCurrentIndex(customMode);

    // The fit range starts a tenth of the slit width inside each slit: slits at -50 and 50 give
    // -40 to 40.
    const double width = wedgeDlg->slitHigh - wedgeDlg->slitLow;
    fitLeft = wedgeDlg->slitLow + width / 10;
    fitRight = wedgeDlg->slitHigh - width / 10;
    form->edit_customp_left->setText(numberZero(fitLeft, 'f', 1));
    form->edit_customp_right->setText(numberZero(fitRight, 'f', 1));
    // Adding the first item selects it and emits the index signal. ValidPolynomOrder ignores it
    // because ready is still false; otherwise it would set the order to 1 and clear a2 to a4 just
    // read from the wedge.
    for (int k = 1; k <= 4; ++k) form->cmb_CustomPolynomOrder->addItem(QString::number(k));
    base->edit_angle_Fixed->hide();
    base->label_stat_Fixed->hide();
    form->rB_curved_attach->setChecked(!keepInside);
    form->rB_curved_wavo->setChecked(keepInside);

    // The central thickness comes from the wedge's material, in micrometres, and fixes a0 in
    // millimetres: 1500 gives a0 = 1.5. This replaces the a0 copied from the wedge, so the
    // polynomial follows a thickness changed since.
    profileE0 = WedgeThickness(2);
    form->label_curved_E0->setText(numberZero(profileE0, 'f', 2));
    polynom.coef[0] = profileE0 / 1000;
    // The order box offers 1 to 4, and its index below is the order less one.
    polynom.order = std::clamp(int(polynom.order), 1, 4);
    ShowCoefficients();
    // a0 is tied to the material's thickness, so it is shown but cannot be typed.
    if (coefEdit[0]) coefEdit[0]->setReadOnly(true);

    ready = true;
    // Selecting the index that is already current emits no signal, as happens for order 1, so
    // ValidPolynomOrder is also called directly to hide the unused rows.
    form->cmb_CustomPolynomOrder->setCurrentIndex(polynom.order - 1);
    ValidPolynomOrder();
    CmRB_direction();
    ShowProfileMode();
}

TProfileCustomDlg::~TProfileCustomDlg()
{
    delete form;
}

void TProfileCustomDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FollowPlaceholder();
}

double TProfileCustomDlg::WedgeThickness(int unit) const
{
    // No material counts as thickness 0, which the callers' tests for a positive thickness then
    // refuse.
    return wedge->material ? wedge->material->Thickness(unit) : 0;
}

QComboBox *TProfileCustomDlg::ModeBox() const
{
    return form->cmb_Curved;
}

QRadioButton *TProfileCustomDlg::InsideButton() const
{
    return form->rB_curved_wavo;
}

TListWinString *TProfileCustomDlg::FitReport() const
{
    return fitReport;
}

double TProfileCustomDlg::AngleAtZero() const
{
    // -777 marks that no run has been made yet.
    return run ? run->AngleAtZero() : -777;
}

void TProfileCustomDlg::ShowCoefficients()
{
    // The earlier value is put back instead of true, because the constructor calls this before the
    // dialog is ready.
    const bool wasReady = ready;
    ready = false;
    for (int k = 0; k < 5; ++k)
        if (coefEdit[k]) coefEdit[k]->setText(numberZero(polynom.coef[k], 'e', 4));
    ready = wasReady;
}

bool TProfileCustomDlg::TakeProfileNumbers()
{
    // When the base finds no numbers to take, the total thickness stays as it was.
    if (!TProfileFileDlg::TakeProfileNumbers()) return false;
    profileTotal = workProfile->TotalThickness;
    return true;
}

void TProfileCustomDlg::ShowProfileMode()
{
    if (!ready) return;
    const int m = customMode;
    // A polynomial can be recalculated at any time, the two angle modes only after a change, and a
    // current profile not at all.
    form->pb_calcCurve->setEnabled(m != 3 && (m == 2 || changed));
    form->pb_Plot->setEnabled(m == 3 || !changed);
    form->pb_Current->setEnabled(m != 3 && !changed);
    // The fit describes an existing shape, so its limits and button work only for the current
    // profile.
    for (QWidget *w : std::initializer_list<QWidget *>{form->edit_customp_left, form->edit_customp_right,
                                                       form->pB_custompFit})
        w->setEnabled(m == 3);
    form->cmb_CustomPolynomOrder->setEnabled(m == 2 || m == 3);
    // Starts at 1 because a0 stays read-only in every mode; the others can be typed only in
    // polynomial mode.
    for (int k = 1; k < 5; ++k)
        if (coefEdit[k]) coefEdit[k]->setReadOnly(m != 2);
    ShowCurrentProfile(form->label_curved_profile_attach);
}

// Takes the order from the box and keeps coefficients and rows consistent with it: coefficients
// above the order are always 0.
void TProfileCustomDlg::ValidPolynomOrder()
{
    if (!ready) return;
    // No selection (-1) counts as the first item. Index 2 gives order 3, so a0 to a3 are shown and
    // a4 is cleared.
    polynom.order = std::max(0, form->cmb_CustomPolynomOrder->currentIndex()) + 1;
    for (int k = 0; k < 5; ++k) {
        const bool shown = k <= polynom.order;
        for (QWidget *w : std::initializer_list<QWidget *>{coefEdit[k], coefLabel[k], coefUnit[k]})
            if (w) w->setVisible(shown);
        if (shown) continue;
        // A hidden coefficient must not go on shaping the profile. Lowering the order therefore
        // loses it, and raising the order again shows 0.
        polynom.coef[k] = 0;
        if (coefEdit[k]) {
            // Keeps the reset from being taken for typing.
            const QSignalBlocker quiet(coefEdit[k]);
            coefEdit[k]->setText("0");
        }
    }
}

// ---------------------------------------------------------------------------
// The calculations

BLOCK *TProfileCustomDlg::CheckedBlock(int &code)
{
    // Each failure shows its own box and sets a negative code, which EvaluateProfile returns to
    // its caller: -3 for no choice in the list, -4 when the wedge finds no block.
    if (lastBlockIndex < 0) {
        Gui().ShowTitledMessage(MessageKind::Information, "WavoAttention",
                                "Choose the Last block for calculation!", this);
        code = -3;
        return nullptr;
    }
    BLOCK *last = wedge->FindBlock();
    if (!last) {
        Gui().ShowTitledMessage(MessageKind::Critical, "Wrong settings!", "Setting block was not selected",
                                this);
        code = -4;
        return nullptr;
    }
    // The block is in the record before the formulas are worked out on it. CmCalc reads both
    // formula angles after this call, so they belong to the present settings.
    wedgeDlg->LastBlock = last;
    FormulaWedgeAngles(*wedgeDlg);
    return last;
}

// Gives the caller a run with the slits and the central thickness set; the caller still has to
// choose the mode and, for a search, the trial step and starting thickness.
std::unique_ptr<CustomShapeRun> TProfileCustomDlg::NewRun(BLOCK *evaluation)
{
    auto r = std::make_unique<CustomShapeRun>(wedge, evaluation, wedgeDlg->slitLow, wedgeDlg->slitHigh);
    r->centreMicrons = profileE0;
    return r;
}

// The block checks that both calculations begin with; false after the box.
static bool BlockUsable(BLOCK *last, int &code)
{
    // The code is written only on failure, so a caller's starting value survives a success.
    if (!last) {
        Gui().ShowTitledMessage(MessageKind::Critical, "Angle calculation error", "Block was not selected!",
                                nullptr);
        code = -8;
        return false;
    }
    // A Faraday cup stops the beam, so nothing would arrive at a block behind it.
    if (BLOCK::HasFaradayCupBefore(last)) {
        Gui().ShowTitledMessage(MessageKind::Critical, "Angle calculation error",
                                "Selected block is after a Faraday-cup!", nullptr);
        code = -7;
        return false;
    }
    return true;
}

void TProfileCustomDlg::CmCalc()
{
    // Set again on each calculation, because an earlier evaluation may have skipped the energies.
    calcEnergies = true;
    if (!(WedgeThickness(3) > 0)) return;
    // The polynomial path does its own checks and plotting, so it leaves before the search is set
    // up.
    if (customMode == 2) {
        PolynomialShape();
        return;
    }
    if (customMode == 3) return;
    int code = 0;
    if (!BlockUsable(lastBlock, code)) return;
    ConfirmEdit(form->edit_curved_X0, "X0", -1000, 1000, profileX0, 4);
    ConfirmEdit(form->edit_curved_L, "L", 0, 1000, profileL, 4);
    DegraderProfile &p = *workProfile;
    // The grid is reused when it has the standard number of intervals; otherwise a new one is made
    // for the same extent.
    if (p.Thickness && p.Thickness->n == NPwedge)
        p.SetRange(profileX0, profileL);
    else
        p.Create(NPwedge, profileX0, profileL, true);
    BLOCK *last = CheckedBlock(code);
    if (!last) return;
    // -777 means that the formula could not give an angle.
    formulaValidA = wedgeDlg->achromaticFormula != -777;
    formulaValidM = wedgeDlg->monochromaticFormula != -777;
    base->label_angleAformula->setText(AngleText(wedgeDlg->achromaticFormula));
    base->label_angleMformula->setText(AngleText(wedgeDlg->monochromaticFormula));

    run = NewRun(last);
    run->mode = customMode == 0 ? CustomShapeRun::Achromatic : CustomShapeRun::Monochromatic;
    const distribution &grid = *p.Thickness;
    // The search looks at strips narrower than or equal to a share of the grid step, set by the
    // divisor for this number of intervals.
    const double strip = grid.step / CustomStripDivisor(grid.n);
    // The trial step is scaled from the central thickness, the formula angle of the chosen mode
    // and the strip width, so it needs the angles that CheckedBlock has just refreshed.
    run->trialStep = CustomTrialStep(
        WedgeThickness(7), customMode == 0 ? wedgeDlg->achromaticFormula : wedgeDlg->monochromaticFormula,
        strip);
    run->startThickness = WedgeThickness(6);
    {
        // The inner block destroys the gauge as soon as the run ends, before any message box or
        // plot appears.
        TMyGauge gauge(nullptr, "Profile Degrader", "Custom shape calculation", 0, grid.n);
        run->Run(p, &gauge);
    }
    form->pb_Plot->setEnabled(false);
    run->RebuildProfile(p);
    // Without transmission on the axis there is no reference for the other points, so the settings
    // stay marked as changed and nothing is plotted.
    if (!run->centreTransmitted) {
        Gui().ShowTitledMessage(MessageKind::Critical, "Custom profile degrader",
                                "Transmission at the central axis\nequal to zero!\n\nCheck settings", this);
        ShowProfileMode();
        return;
    }
    // The shape was altered to avoid negative thickness, so the search's results no longer
    // describe it. EvaluateProfile makes a new run on the altered shape and returns 1 on success,
    // also marking the result up to date; a lower code means that its own message has been shown
    // or nothing could be done.
    if (run->negative) {
        Gui().ShowTitledMessage(MessageKind::Critical, "Custom profile", NegativeText, this);
        if (EvaluateProfile() < 1) return;
    } else {
        changed = false;
        profileAngle = run->AngleAtZero();
        form->pb_save->setEnabled(true);
        ShowProfileMode();
    }
    CmPlot();
}

void TProfileCustomDlg::PolynomialShape()
{
    const char *names[5] = {"a0", "a1", "a2", "a3", "a4"};
    // a0 is left out because it is fixed by the material. An edit that fails the check shows the
    // last good coefficient again, and that value is used.
    for (int k = 1; k <= polynom.order; ++k)
        if (coefEdit[k] && ConfirmEdit(coefEdit[k], names[k], Ranges::ProfilePolynomial.low, Ranges::ProfilePolynomial.high,
                                       polynom.coef[k], 4))
            EditNumber(coefEdit[k], Ranges::ProfilePolynomial.low, Ranges::ProfilePolynomial.high, polynom.coef[k]);
    // An existing grid is kept, whatever its extent; a new one is made only when there is none.
    if (!workProfile->Thickness) workProfile->Create(NPwedge, profileX0, profileL, true);
    // A true result means that the polynomial went negative somewhere and the thickness was
    // corrected there.
    if (PolynomialShapeOf(*workProfile, polynom))
        Gui().ShowTitledMessage(MessageKind::Critical, "Polynom shape calculation", NegativeText, this);
    EvaluateProfile();
    CmPlot();
    ShowProfileMode();
}

int TProfileCustomDlg::EvaluateProfile()
{
    // Returns 1 on success and a negative code otherwise: -1 no thickness, -2 no profile, -7 or -8
    // an unusable block, -3 or -4 from CheckedBlock. Only modes 0 and 1 need the material's
    // thickness here.
    if (customMode < 2 && !(WedgeThickness(3) > 0)) return -1;
    if (!workProfile->Thickness) return -2;
    int code = 1;
    if (!BlockUsable(lastBlock, code)) return code;
    calcEnergies = true;
    // Only the polynomial and the current profile offer the shortcut; a corrected shape from modes
    // 0 and 1 is always evaluated in full.
    if (customMode >= 2 &&
        Gui().AskQuestion("Skip to make faster?", "Do you  want to skip energy and position calculations?", false,
                          QuestionAnswer::No) == QuestionAnswer::Yes)
        calcEnergies = false;
    BLOCK *last = CheckedBlock(code);
    if (!last) return code;
    run = NewRun(last);
    // Evaluate takes the thickness as given, so no trial step or starting thickness is set.
    run->mode = CustomShapeRun::Evaluate;
    run->calcEnergies = calcEnergies;
    {
        // The gauge lives only for the length of the run, so it is gone before the message boxes
        // below.
        TMyGauge gauge(nullptr, "Profile Degrader", "Custom shape calculation", 0, workProfile->Thickness->n);
        run->Run(*workProfile, &gauge);
    }
    if (!run->centreTransmitted)
        Gui().ShowTitledMessage(MessageKind::Critical, "Custom profile degrader",
                                "Transmission at the central axis\nequal to zero!\n\nCheck settings", this);
    else if (run->negative)
        Gui().ShowTitledMessage(MessageKind::Critical, "Custom profile", NegativeText, this);
    changed = false;
    profileAngle = run->AngleAtZero();
    form->pb_save->setEnabled(true);
    ShowProfileMode();
    return 1;
}

// ---------------------------------------------------------------------------
// Plot and fit

void TProfileCustomDlg::CmPlot()
{
    // A current profile may not have been evaluated yet, so that is done now. In the other modes a
    // missing result means that there is nothing to draw.
    if (!run || !run->HasResults()) {
        if (customMode != 3) return;
        if (EvaluateProfile() < 0 || !run || !run->HasResults()) return;
    }
    const CustomShapeRun &r = *run;
    auto *graph = new TGraph(nullptr, 1, 1);
    profilePlot = graph;
    graph->show();
    graph->SetTitle("Custom Shape Degrader");
    graph->HideProgress();
    graph->CreatePlots(5, false);
    const double lowSlit = wedgeDlg->slitLow, highSlit = wedgeDlg->slitHigh;
    // The slits widen the range only when both are set; -1000 and 1000 stand for an unset slit.
    const bool slits = lowSlit != -1000 && highSlit != 1000;
    // The profile runs from -X0 to L - X0. With X0 = 50 and a low slit at -60 the left end becomes
    // -66, so the slit edge stays visible.
    const double x1 = slits ? std::min(-profileX0, 1.1 * lowSlit) : -profileX0;
    const double x2 = slits ? std::max(profileL - profileX0, 1.1 * highSlit) : profileL - profileX0;
    auto minOf = [](const distribution &d) {
        double v = d.values[0];
        for (int i = 1; i <= d.n; ++i) v = std::min(v, d.values[i]);
        return v;
    };
    auto maxOf = [](const distribution &d) {
        double v = d.values[0];
        for (int i = 1; i <= d.n; ++i) v = std::max(v, d.values[i]);
        return v;
    };
    using R = CustomShapeRun;
    // Borrowed pointers; the curves belong to run.
    const distribution *res[R::ResultCount];
    for (int k = 0; k < R::ResultCount; ++k) res[k] = r.results[k].get();
    // Mean, peak and sigma share one axis, so the range spans all three, with a margin that keeps
    // it open when they are constant.
    const double pLo = std::min({minOf(*res[R::MeanX]), minOf(*res[R::PeakX]), minOf(*res[R::SigmaX])}) - 0.1;
    const double pHi = std::max({maxOf(*res[R::MeanX]), maxOf(*res[R::PeakX]), maxOf(*res[R::SigmaX])}) + 0.1;
    // Mean and peak alone set this range, and its lower end is held at 0: a lowest value of 0.4
    // would otherwise give -0.6.
    const double eLo = std::max(0.0, std::min(minOf(*res[R::MeanE]), minOf(*res[R::PeakE])) - 1);
    const double eHi = std::max(maxOf(*res[R::MeanE]), maxOf(*res[R::PeakE])) + 1;
    const distribution &t = *res[R::ThicknessMm], &angle = *res[R::SlopeAngle];
    // Without a height curve the thickness takes its place, so the reference below is always
    // valid.
    const distribution &height = workProfile->Height ? *workProfile->Height : t;
    const double angleAtZero = r.AngleAtZero();
    // One row for each panel. The curves and legends of a row must match in number and order,
    // since the loop passes a single count for both.
    const struct
    {
        double a, b, c, d;
        std::initializer_list<const distribution *> curves;
        std::initializer_list<const char *> legends;
        const char *title, *unit;
        double ymin, ymax, marker;
    } panels[5] = {
        {0, 1000, 500, 500, {res[R::MeanX], res[R::PeakX], res[R::SigmaX]}, {"Mean", "Max", "Sigma"},
         "Position @ FP", "mm", pLo, pHi, r.refPosition},
        {0, 500, 500, 0, {res[R::MeanE], res[R::PeakE], res[R::SigmaE]}, {"Mean", "Max", "Sigma"},
         "Energy @ FP", "MeV/u", eLo, eHi, r.refEnergy},
        {500, 1000, 1000, 500, {&t}, {"Thickness"}, "Degrader thickness", "mm", 0.95 * minOf(t), 1.05 * maxOf(t),
         t.values[r.zeroIndex]},
        {500, 500, 750, 0, {&angle}, {"Angle"}, "Degrader angle", "mrad", minOf(angle) - 0.3, maxOf(angle) + 1,
         angleAtZero},
        {750, 500, 1000, 0, {&height}, {"H"}, "Curved profile", "mm", 0, 1.05 * maxOf(height), 0},
    };
    for (int k = 0; k < 5; ++k) {
        const auto &s = panels[k];
        // An empty y range is opened to one unit: a height that is 0 everywhere has ymax = ymin =
        // 0 and is drawn from 0 to 1.
        graph->SetupPlot(k, s.a, s.b, s.c, s.d, 1, x1, x2, s.ymin, s.ymax > s.ymin ? s.ymax : s.ymin + 1, false,
                         true, false);
        TMyPlot *plot = graph->plots[size_t(k)];
        std::vector<const distribution *> list(s.curves);
        std::vector<const char *> legends(s.legends);
        std::vector<double> weights(list.size(), 1);
        plot->SetDistributions(int(list.size()), list.data(), legends.data(), weights.data(), 1, false, 0, false);
        const QByteArray yTitle = QString::asprintf("%s (%s)", s.title, s.unit).toLatin1();
        plot->SetAxisTitles("L - Length [mm]", yTitle.constData());
        // Half the slit width and the slit centre: slits at -20 and 30 give 25 and 5.
        plot->SetXMarker(std::fabs(highSlit - lowSlit) / 2, (lowSlit + highSlit) / 2);
        plot->SetYMarker(1e-4, s.marker);
        plot->SetNote(s.title);
    }
    BLOCK *last = wedgeDlg->LastBlock;
    SetPlotInfoLines(graph, "Block: \"%s\";  &nbsp;   Settings: %s;  &nbsp;   Energy: %.2f MeV/u");
    graph->SetInfoLineText(
        QString("%1Mode: %2;  &nbsp;  for Block: %3;  &nbsp;  Wedge angle (at X=0) = %4 mrad")
            .arg(r.calcEnergies || run->mode != CustomShapeRun::Evaluate
                     ? QString(" ")
                     : QString("*** Energy/position calculations have been skipped !!! ***        "),
                 form->cmb_Curved->currentText(), last ? QString::fromLocal8Bit(last->name) : QString("NULL"),
                 QString::asprintf("%.3f", angleAtZero)),
        2);
    graph->ShowGraph(2);
}

void TProfileCustomDlg::CmPolynomFit()
{
    const char *title = "Custom profile fit";
    // A valid edit is read into the limit; an invalid one shows the earlier limit again, and the
    // fit goes on with that.
    if (ConfirmEdit(form->edit_customp_left, "x-left", -1000, 1000, fitLeft, 1))
        EditNumber(form->edit_customp_left, -1000, 1000, fitLeft);
    if (ConfirmEdit(form->edit_customp_right, "x-right", -1000, 1000, fitRight, 1))
        EditNumber(form->edit_customp_right, -1000, 1000, fitRight);
    // The fit works on a copy, so each refused case below leaves the coefficients and their edits
    // untouched.
    ProfilePolynom fitted;
    fitted.Assign(polynom);
    const CustomShapeFit fit = FitCustomShape(*workProfile, fitLeft, fitRight, fitted);
    switch (fit.code) {
    case -1:
        Gui().ShowTitledMessage(MessageKind::Critical, title,
                                "Wrong polynom boundaries!\nShould be X_right > X_left", this);
        return;
    case -2:
        Gui().ShowTitledMessage(
            MessageKind::Critical, title,
            "Wrong polynom boundaries!\nCurrent shape is not overcrossed\nwith polynom boundaries", this);
        return;
    case -3:
        Gui().ShowTitledMessage(MessageKind::Critical, title,
                                "Wrong settings!\nThere are not enough points to fit.\nCheck settings!",
                                this);
        return;
    default:
        break;
    }
    // The fitted coefficients become the dialog's own: polynomial mode starts from them and CmOk
    // stores them in the wedge.
    polynom.Assign(fitted);
    auto *window = new TListWinString(nullptr, "Polynomial description of already calculated custom shape",
                                      &fit.report, 1);
    // The report window has no parent to delete it, so it deletes itself when closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    fitReport = window;
    window->open();
    // Lowered so that writing the edits does not count as typing, then put back to its earlier
    // value.
    const bool wasReady = ready;
    ready = false;
    for (int k = 0; k < 5; ++k)
        if (coefEdit[k]) coefEdit[k]->setText(QString::number(polynom.coef[k], 'e', 4));
    ready = wasReady;
}

// ---------------------------------------------------------------------------
// The current profile

void TProfileCustomDlg::CmMakeCurrent()
{
    DegraderProfile &p = *workProfile;
    if (!p.Thickness) return;
    const QDateTime now = QDateTime::currentDateTime();
    auto store = [&p](int line, const QString &text) { p.StoreHeaderLine(line, text.toLocal8Bit().constData()); };
    store(0, QString::asprintf("Custom shape*  %s   %02d-%02d-%4d   %02d:%02d:%02d", "Version 14.21.03",
                               now.date().day(), now.date().month(), now.date().year(), now.time().hour(),
                               now.time().minute(), now.time().second()));
    store(1, QString::asprintf(
                 "Block: \"%s\";  &nbsp;  Settings: %s;  &nbsp;   Energy before block: %.2f MeV/u",
                 wedge->name, SettingFragment ? SettingFragment->GetName(1) : "", wedgeDlg->energyBefore));
    double dispersion = 0;
    // No optical block behind the search gives a null cast, and the dispersion is then recorded as
    // 0.
    if (auto *optic = dynamic_cast<BLOCK_Optic *>(BLOCK::FindOpticalBack(wedge)))
        dispersion = optic->Dispersion(wedge->Plane == 1 ? 1 : 0, true);
    store(2, QString("Degrader: %1; &nbsp;  Dispersion: ").arg(base->label_curved_thickness->text()) +
                 QString::asprintf("%.2f mm/%%", dispersion));
    // The polynomial has no angle in the record, so its entry is 0; mode 3 keeps the angle it
    // already has.
    if (customMode < 3) {
        const double angles[3] = {wedgeDlg->achromaticAngle, wedgeDlg->monochromaticAngle, 0};
        profileAngle = angles[customMode];
    }
    // Written to the wedge here and not in CmOk, and read back by the constructor as the starting
    // mode.
    wedge->ProfilePurpose = customMode;
    store(3, QString("Mode: %1 for Block \"%2\"; &nbsp;    Wedge angle = ")
                     .arg(form->cmb_Curved->currentText(),
                          wedge->BlockName ? QString::fromLocal8Bit(wedge->BlockName) : QString()) +
                 QString::asprintf("%.4f mrad", profileAngle));
    store(4, "NP      X0      L       E0 (as it was created)");
    store(5, QString::asprintf("%-7d %-7.2f %-7.2f %-7.2f", p.Thickness->n, profileX0, profileL, profileTotal));
    store(6, "comments here: ");
    // Called after the header lines are stored, so that the profile kept carries them.
    KeepWorkingProfile();
}

// ---------------------------------------------------------------------------
// OK, Cancel, Help

void TProfileCustomDlg::CmOk()
{
    // The same routine serves the curved dialog; here it gets the wedge's custom slot, its inside
    // flag and the setter for its file name.
    HandToWedge(wedge->CustomProfile, wedge->CustomInternal, &BLOCK_Wedge::SetCustomFileName);
    // The only place where the coefficients go back to the wedge, so typed or fitted values are
    // dropped on Cancel.
    wedge->Polynom.Assign(polynom);
    TProfileBaseDlg::CmOk();
}

void TProfileCustomDlg::CmCancel()
{
    BaseCancel();
}

void TProfileCustomDlg::CmHelp()
{
    OpenWebSitePage("8_5/8_5_028_CustomShapeDegrader.pdf");
}
