/*
 * Turns the thickness that a wedge of a chosen slope would have into the tilt and height of a bent
 * plate, and lets the user plot, keep and hand over the result. The mode picks the slope in
 * ShowProfileMode, CmCalc works from that slope into workProfile, CmMakeCurrent stamps the header
 * lines and keeps the profile, and CmOk passes it to the wedge. The flag changed tells whether the
 * numbers still match the settings and decides which buttons work. The flag ready holds the
 * handlers back until the form has been filled.
 */
#include "dialogs/matter/tprofile_curved_dlg.h"

#include "core/distributions/distribution.h"
#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/nuclei/material.h"
#include "core/numerics/rich_text.h"
#include "core/state/globals.h"
#include "optics/block_optic.h"
#include "optics/block_wedge.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include "ui_tprofile_base_dlg.h"
#include "ui_tprofile_curved_dlg.h"

#include <QComboBox>
#include <QDateTime>
#include <QDoubleValidator>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace {

// Indexed by curvedMode 0 to 2; mode 3, the current profile, has no entry here.
const char *const ModeNames[3] = {"Achromatic", "Monochromatic", "User-defined"};

} // namespace

TProfileCurvedDlg::TProfileCurvedDlg(QWidget *parent, BLOCK_Wedge_Dlg *record)
    : TProfileFileDlg(parent, record, 1, 0), form(new Ui::TProfileCurvedDlg)
{
    // While ready is false, ShowProfileMode and CmUserChanged return at once, so filling the
    // widgets below does not act like user input.
    ready = false;
    state = 0;
    profileLoaded = false;
    form->setupUi(this);
    // Has to follow setupUi, which creates the widgets that the form points to.
    TakeFileWidgets(form);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    PlacePanelOver(form->widget_wedge);

    keepInside = wedge->CurvedInternal == 1;
    // The wedge's profile is copied twice: CmCalc overwrites workProfile only, so a trial
    // calculation leaves currentProfile as it was.
    if (wedge->HasCurvedProfile()) {
        currentProfile->Assign(*wedge->CurvedProfile);
        workProfile->Assign(*wedge->CurvedProfile);
    } else {
        workProfile->Create(NPwedge, profileX0, profileL, true);
    }

    // A validator limits typing but still lets unfinished text through textChanged, which is why
    // CmCalc confirms the edits again before using the numbers.
    form->edit_curved_X0->setValidator(new QDoubleValidator(-1000, 1000, 4, form->edit_curved_X0));
    form->edit_curved_L->setValidator(new QDoubleValidator(0, 1000, 4, form->edit_curved_L));
    connect(form->edit_curved_X0, &QLineEdit::textChanged, this, &TProfileFileDlg::ValidX0);
    connect(form->edit_curved_L, &QLineEdit::textChanged, this, &TProfileFileDlg::ValidL);
    connect(form->cmb_curved, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            QOverload<int>::of(&TProfileFileDlg::ValidMode));
    connect(form->rB_curved_wavo, &QRadioButton::clicked, this, &TProfileCurvedDlg::CmRB_keep);
    connect(form->rB_curved_attach, &QRadioButton::clicked, this, &TProfileCurvedDlg::CmRB_keep);
    const std::pair<QPushButton *, void (TProfileCurvedDlg::*)()> buttons[] = {
        {form->pb_calcCurve, &TProfileCurvedDlg::CmCalc},   {form->pb_plot, &TProfileCurvedDlg::CmPlot},
        {form->pb_current, &TProfileCurvedDlg::CmMakeCurrent}, {form->pb_comments, &TProfileCurvedDlg::CmComments},
        {form->pb_attached, &TProfileCurvedDlg::CmBrowseAttached}, {form->pb_load, &TProfileCurvedDlg::CmLoad},
        {form->pb_save, &TProfileCurvedDlg::CmSave},         {form->pb_see, &TProfileCurvedDlg::CmSee},
        {form->pb_erase, &TProfileCurvedDlg::CmErase}};
    for (const auto &[button, slot] : buttons) connect(button, &QPushButton::clicked, this, slot);
    connect(form->pbOk, &QPushButton::clicked, this, [this] { CmOk(); });
    connect(form->pbCancel, &QPushButton::clicked, this, [this] { CmCancel(); });
    connect(form->pbHelp, &QPushButton::clicked, this, [this] { CmHelp(); });

    // The purpose stored in the wedge is only the starting choice; a defined current profile
    // overrides it with mode 3 below.
    curvedMode = wedge->ProfilePurpose;
    form->edit_curved_X0->setText(numberZero(profileX0, 'f', 2));
    form->edit_curved_L->setText(numberZero(profileL, 'f', 2));
    form->label_curved_h->setText(numberZero(profileH, 'f', 2));
    for (int i = 0; i < 3; ++i) form->cmb_curved->addItem(ModeNames[i]);
    if (wedge->ProfileFileName && *wedge->ProfileFileName)
        profileFile = QString::fromLocal8Bit(wedge->ProfileFileName);
    // The named modes take indices 0 to 2, so the item for the current profile must be in the box
    // before index 3 can be selected.
    if (Defined(currentProfile.get())) {
        curvedMode = 3;
        TakeProfileNumbers();
        AddCurrentItem();
    }
    form->cmb_curved->setCurrentIndex(curvedMode);
    fixedAngle = wedge->WedgeAngle();
    base->edit_angle_Fixed->setText(numberZero(fixedAngle, 'f', 4));
    form->rB_curved_wavo->setChecked(keepInside);
    form->rB_curved_attach->setChecked(!keepInside);
    // Raised before the last call, because ShowProfileMode does nothing until ready is true and
    // the buttons and labels would keep their initial state.
    ready = true;
    CmRB_direction();
    ShowProfileMode();
}

TProfileCurvedDlg::~TProfileCurvedDlg()
{
    // The form only holds pointers; the widgets are children of the dialog and are destroyed with
    // it.
    delete form;
}

void TProfileCurvedDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FollowPlaceholder();
}

QComboBox *TProfileCurvedDlg::ModeBox() const
{
    return form->cmb_curved;
}

QRadioButton *TProfileCurvedDlg::InsideButton() const
{
    return form->rB_curved_wavo;
}

bool TProfileCurvedDlg::TakeProfileNumbers()
{
    // When the base finds no numbers to take, the plate thickness and height stay as they were.
    if (!TProfileFileDlg::TakeProfileNumbers()) return false;
    profileE0 = workProfile->TotalThickness;
    profileH = workProfile->MaxHeight;
    return true;
}

// Copies the angle of the chosen mode into modeAngle and sets buttons and labels to match. CmCalc
// takes its slope from modeAngle, so this has to run after a change of mode or of the angles and
// before the calculation.
void TProfileCurvedDlg::ShowProfileMode()
{
    if (!ready) return;
    base->edit_angle_Fixed->setEnabled(curvedMode == 2);
    switch (curvedMode) {
    case 0:
        modeAngle = wedgeDlg->achromaticAngle;
        break;
    case 1:
        modeAngle = wedgeDlg->monochromaticAngle;
        break;
    case 2: modeAngle = fixedAngle; break;
    default: modeAngle = profileAngle; break;
    }
    // Modes 0 to 2 can be calculated only while out of date and plotted only while up to date. A
    // current profile is finished, so it can always be plotted and never recalculated.
    form->pb_calcCurve->setEnabled(changed && curvedMode != 3);
    form->pb_plot->setEnabled(curvedMode == 3 || !changed);
    // A refused calculation also clears changed, so the positive thickness is tested too;
    // otherwise a failed profile could be made current.
    form->pb_current->setEnabled(curvedMode != 3 && !changed && profileE0 > 0);
    ShowCurrentProfile(form->label_profile_name);
    if (curvedMode == 3) {
        form->label_curved_h->setText(numberZero(profileH, 'f', 2));
        form->label_curved_E0->setText(numberZero(profileE0, 'f', 2));
    } else {
        // Blank labels stand for numbers that no longer belong to the settings; a height of -777
        // marks a refused calculation.
        form->label_curved_h->setText(changed || profileH == -777 ? QString(" ") : ShortNumber(profileH));
        form->label_curved_E0->setText(changed ? QString(" ") : ShortNumber(profileE0, "%.3f"));
    }
}

void TProfileCurvedDlg::CmUserChanged()
{
    if (!ready) return;
    EditNumber(base->edit_angle_Fixed, -300, 300, fixedAngle);
    // In the other modes the slope does not come from this edit, so typing there does not make the
    // profile out of date.
    if (curvedMode == 2) {
        changed = true;
        ShowProfileMode();
    }
}

// ---------------------------------------------------------------------------
// The profile

void TProfileCurvedDlg::CmCalc()
{
    Compound *material = wedge->material;
    // Nothing to do without a thickness, for a finished profile (mode 3), or while the angle
    // calculation is running or has failed (state 3).
    if (!material || material->Thickness(3) == 0 || curvedMode == 3 || state == 3) return;
    ConfirmEdit(form->edit_curved_X0, "X0", -1000, 1000, profileX0, 4);
    ConfirmEdit(form->edit_curved_L, "L", 0, 1000, profileL, 4);
    if (curvedMode == 2) ConfirmEdit(base->edit_angle_Fixed, "Wedge angle", -300, 300, fixedAngle, 4);
    // The angles are calculated first when state does not say they are done. ShowProfileMode then
    // carries the new angle into modeAngle, which is read as theta just below.
    if (state != 2) {
        CmCalculateAngles();
        ShowProfileMode();
    }
    changed = false;
    const double theta = modeAngle;
    DegraderProfile &p = *workProfile;
    // The grid is reused when it has the standard number of intervals; a profile with another
    // count gets a new grid.
    if (p.Thickness && p.Thickness->n == NPwedge)
        p.SetRange(profileX0, profileL);
    else
        p.Create(NPwedge, profileX0, profileL, true);
    distribution &T = *p.Thickness, &tangent = *p.Tangent, &height = *p.Height;
    // For example, 270 mg/cm2 at a density of 2.7 g/cm3 gives 270 * 10 / 2.7 = 1000 micrometres.
    const double toMicrons = 10.0 / material->density; // mg/cm2 -> micrometres
    // A distribution of n intervals has n + 1 points, so the loops run up to and including n.
    for (int i = 0; i <= T.n; ++i) T.values[i] = wedgeDlg->ThicknessAt(T.Abscissa(i), theta) * toMicrons;
    // The acos below needs E0 / T to be at most 1, so E0 must be the smallest thickness. The
    // thinner end is that as long as the thickness runs one way across the profile.
    const double E0 = std::min(T.values[0], T.values[T.n]);
    profileE0 = E0;
    // Written as a negation so that a NaN in E0 is refused along with zero and negative values.
    if (!(E0 > 0)) {
        Gui().ShowTitledMessage(MessageKind::Critical, "Profile calculation",
                                "Settings are wrong! \nThickness (at X=0) \nis negative.", this);
        profileH = -777;
        ShowProfileMode();
        return;
    }
    form->pb_save->setEnabled(true);
    // The plate is tilted until its path along the beam is T, so cos phi = E0 / T. With E0 = 800
    // and T = 1000 the cosine is 0.8 and the tangent 0.75: the plate rises 0.75 mm per mm. At the
    // thin end the tangent is 0.
    for (int i = 0; i <= T.n; ++i)
        tangent.values[i] = std::tan(std::acos(E0 / T.values[i]));
    double h = 0;
    const double step = T.step;
    // The height is the trapezoid sum of the tangents, begun at the thin end where the plate lies
    // flat, so it grows from 0 to its maximum at the thick end. With a step of 0.5 mm, tangents
    // 0.70 and 0.80 add 0.375 mm.
    if (T.values[T.n] >= T.values[0]) {
        height.values[0] = 0;
        for (int i = 1; i <= T.n; ++i)
            height.values[i] = height.values[i - 1] + (tangent.values[i - 1] + tangent.values[i]) / 2 * step;
        h = height.values[T.n];
    } else {
        // The same sum from the right, for a profile that is thinner there.
        height.values[T.n] = 0;
        for (int i = T.n - 1; i >= 0; --i)
            height.values[i] = height.values[i + 1] + (tangent.values[i + 1] + tangent.values[i]) / 2 * step;
        h = height.values[0];
    }
    // The values were written straight into the arrays, so statistics taken from earlier values
    // must not survive.
    for (distribution *d : {&T, &tangent, &height}) d->ResetStatistics();
    profileH = h;
    p.TotalThickness = E0;
    p.MaxHeight = h;
    p.SlopeAngle = theta;
    ShowProfileMode();
}

void TProfileCurvedDlg::CmPlot()
{
    // For a current profile CmCalc returns at once, and the stored curves are drawn as they are.
    if (changed) CmCalc();
    const DegraderProfile &p = *workProfile;
    if (!p.Thickness || !p.Height) return;
    auto *graph = new TGraph(nullptr, 1, 1);
    profilePlot = graph;
    graph->show();
    graph->SetTitle("Curved Profile Degrader");
    graph->HideProgress();
    // The height panel is left out when the plate thickness is not positive.
    const bool two = profileE0 > 0;
    graph->CreatePlots(two ? 2 : 1, false);
    const double lowSlit = wedgeDlg->slitLow, highSlit = wedgeDlg->slitHigh;
    // X0 is the distance from the left edge to the axis: X0 = 50 and L = 120 give -50 to 70. A
    // slit beyond an edge widens the range with a tenth to spare, so a low slit at -60 moves the
    // left end to -66. Slits at -1000 and 1000 leave the range alone.
    double x1 = -profileX0, x2 = profileL - profileX0;
    if (lowSlit != -1000 && 1.1 * lowSlit < x1) x1 = 1.1 * lowSlit;
    if (highSlit != 1000 && 1.1 * highSlit > x2) x2 = 1.1 * highSlit;
    const distribution &T = *p.Thickness;
    const double tmax = std::max(T.values[0], T.values[T.n]);
    // After a refused calculation both ends can be 0: the y range would then
    // be empty, and the plot would divide by its height.
    graph->SetupPlot(0, 0, 1000, two ? 500 : 1000, 0, 0, x1, x2, 0.999 * profileE0,
                     tmax > 0.999 * profileE0 ? tmax : 0.999 * profileE0 + 1, false, false, false);
    auto fill = [&](int index, const distribution &d, const char *legend, const char *yTitle) {
        TMyPlot *plot = graph->plots[size_t(index)];
        const distribution *list[1] = {&d};
        const char *legends[1] = {legend};
        const double weights[1] = {1};
        plot->SetDistributions(1, list, legends, weights, 1, false, 0, false);
        plot->SetAxisTitles("L - Length [mm]", yTitle);
        // Half the slit width and the slit centre: slits at -20 and 30 give 25 and 5.
        plot->SetXMarker(std::fabs(highSlit - lowSlit) / 2, (lowSlit + highSlit) / 2);
        plot->SetYMarker(1e-4, 0);
    };
    fill(0, T, "Thickness", "Ez - Degrader thickness [micron]");
    if (two) {
        // The limits stay apart even for a flat plate, whose height is 0 everywhere.
        graph->SetupPlot(1, 500, 1000, 1000, 0, 0, x1, x2, -0.01, std::max(0.01, profileH), false, false, false);
        fill(1, *p.Height, "H", "h - Height (profile) [mm]");
    }
    BLOCK *last = wedgeDlg->LastBlock;
    SetPlotInfoLines(graph, "Block: \"%s\";  &nbsp;    Settings: %s; &nbsp;    Energy: %.2f MeV/u");
    graph->SetInfoLineText(QString("Mode: %1  &nbsp;  for Block: %2  &nbsp;  Wedge angle = %3 mrad")
                               .arg(form->cmb_curved->currentText(),
                                    last ? QString::fromLocal8Bit(last->name) : QString("NULL"),
                                    QString::asprintf("%.3f", modeAngle)),
                           2);
    graph->ShowGraph(0);
}

void TProfileCurvedDlg::CmMakeCurrent()
{
    DegraderProfile &p = *workProfile;
    const QDateTime now = QDateTime::currentDateTime();
    p.StoreHeaderLine(0, QString::asprintf("Curved profile*  %s   %02d-%02d-%4d   %02d:%02d:%02d", "Version 14.21.03",
                                           now.date().day(), now.date().month(), now.date().year(),
                                           now.time().hour(), now.time().minute(), now.time().second())
                             .toLocal8Bit()
                             .constData());
    p.StoreHeaderLine(
        1, QString::asprintf("Block: \"%s\"; &nbsp;    Settings: %s; &nbsp;      Energy before block: "
                             "%.2f MeV/u",
                             wedge->name, SettingFragment ? SettingFragment->GetName(1) : "",
                             wedgeDlg->energyBefore)
               .toLocal8Bit()
               .constData());
    double dispersion = 0;
    // The cast of a null or non-optical block gives null, and the dispersion is then recorded as
    // 0.
    if (auto *optic = dynamic_cast<BLOCK_Optic *>(BLOCK::FindOpticalBack(wedge)))
        dispersion = optic->Dispersion(wedge->Plane == 1 ? 1 : 0, true);
    p.StoreHeaderLine(2, (QString("Degrader: %1; &nbsp;     Dispersion: ").arg(base->label_curved_thickness->text()) +
                          QString::asprintf("%.2f mm/%%", dispersion))
                             .toLocal8Bit()
                             .constData());
    // A profile in mode 3 keeps the angle it came with.
    if (curvedMode < 3) {
        const double angles[3] = {wedgeDlg->achromaticAngle, wedgeDlg->monochromaticAngle, fixedAngle};
        profileAngle = angles[curvedMode];
    }
    // Written to the wedge here and not in CmOk; the constructor reads it back as the starting
    // mode.
    wedge->ProfilePurpose = curvedMode;
    p.StoreHeaderLine(3, (QString("Mode: %1 for Block \"%2\"; &nbsp;  Wedge angle = ")
                              .arg(form->cmb_curved->currentText(),
                                   wedge->BlockName ? QString::fromLocal8Bit(wedge->BlockName) : QString()) +
                          QString::asprintf("%.4f mrad", profileAngle))
                             .toLocal8Bit()
                             .constData());
    p.StoreHeaderLine(4, "NP      X0      L       h       E0 (as it was created)");
    p.StoreHeaderLine(5, QString::asprintf("%-7d %-7.2f %-7.2f %-7.2f %-7.2f", p.Thickness ? p.Thickness->n : 0,
                                           profileX0, profileL, profileH, profileE0)
                             .toLatin1()
                             .constData());
    p.StoreHeaderLine(6, "comments here: ");
    // Called last, so that the profile kept already carries its header lines.
    KeepWorkingProfile();
}

// ---------------------------------------------------------------------------
// OK and Cancel

void TProfileCurvedDlg::CmOk()
{
    // HandToWedge is shared with the custom-shape dialog; the arguments name the wedge's curved
    // slot, its inside flag and the setter for its file name.
    HandToWedge(wedge->CurvedProfile, wedge->CurvedInternal, &BLOCK_Wedge::SetProfileFileName);
    TProfileBaseDlg::CmOk();
}

void TProfileCurvedDlg::CmCancel()
{
    BaseCancel();
    // BaseCancel does not cover the angle value, so it is put back here from the record.
    wedge->WedgeAngleValue = wedgeDlg->Angle;
}
