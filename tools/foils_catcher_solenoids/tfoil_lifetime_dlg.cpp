/*
 * Runs a window that calculates a foil's temperature under a beam and its lifetimes from radiation
 * damage and sublimation. Beam, foil and spot are held in the window's own model, while the
 * parameters and choices live in the global FoilSettings. A control's slot stores its input and
 * calls Calculate, which runs the model and passes on to ShowResults and ApplyVisibility. Since
 * writing a cell fires the same slots as typing, Ready must be false whenever the code fills cells
 * itself.
 */
#include "tools/foils_catcher_solenoids/tfoil_lifetime_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/distributions/web_addresses.h"
#include "core/state/globals.h"
#include "dialogs/matter/thick_dlg.h"
#include "dialogs/nucleus/beam_editor_loop.h"
#include "files/foil_settings_file.h"
#include "optics/beam.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "tools/foils_catcher_solenoids/tflux_sigma_dlg.h"
#include "widgets/get_main_window.h"
#include "widgets/number_edits.h"

#include "ui_tfoil_lifetime_dlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <initializer_list>

// The first three constants are page paths for OpenWebSitePage. The fourth is a key that
// WebAddress turns into a full address, so the two kinds cannot be exchanged.
const char TFoilLifeTimeDlg::ArticlesPage[] = "paper/foil/";
const char TFoilLifeTimeDlg::DocumentsPage[] = "doc/foil/";
const char TFoilLifeTimeDlg::K1HelpPage[] = "doc/foil/part2_foil_lifetime_v_8_3_13.pdf";
const char TFoilLifeTimeDlg::HeatCapacityPageKey[] = "EncyclopaediaHeatCapacity";

namespace {

const char FileFilter[] = "Stripper foil files (*.foil);;All files (*.*)";

// The window's copies of the program's beam, target material and beam spot.
Cproj StartBeam()
{
    return Projectile ? Cproj(*Projectile) : Cproj(18, 22, 18, 10, 1, 1);
}

Compound StartFoil()
{
    return TargetBlock && TargetBlock->material ? Compound(*TargetBlock->material) : Compound(6, 1, 2);
}

// Wraps the six spot values in an object so that the constructor can pass them as an array from a
// temporary. They stay 0 without a BeamEmittance. The temporary ends with the model's
// initialisation, so its address must not be kept.
struct StartSpot
{
    double v[6] = {0, 0, 0, 0, 0, 0};
    StartSpot()
    {
        if (BeamEmittance)
            for (int i = 0; i < 6; ++i) v[i] = (*BeamEmittance)[i];
    }
};

QList<QRadioButton *> FindGroup(QWidget *owner, const char *prefix, std::initializer_list<const char *> members)
{
    QList<QRadioButton *> group;
    // A button's place in the list becomes the number stored in FoilSettings, so the order of the
    // names is part of the meaning of the settings. Each name must exist in the form, because the
    // pointers are used later without a test.
    for (const char *m : members) group << owner->findChild<QRadioButton *>(QString(prefix) + m);
    return group;
}

QString Text(double x, char format, int precision)
{
    return numberZero(x, format, precision, 10);
}

} // namespace

TFoilLifeTimeDlg::TFoilLifeTimeDlg(QWidget *parent)
    : QDialog(parent), model(StartBeam(), StartFoil(), StartSpot().v), form(new Ui::TFoilLifeTimeDlg)
{
    setAttribute(Qt::WA_DeleteOnClose);
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    form->label_FOIL_BMP_REF->setPixmap(QPixmap(":/formula/foil_lifetime.gif"));

    // The positions give 0 constant, 1 pulsing, 2 rotating and 3 both. The slots and
    // ApplyVisibility test for exactly these numbers, so a new mode cannot simply be inserted in
    // the middle.
    fluxButtons = FindGroup(this, "rB_FOIL_BEAM_", {"CONSTANT", "PULSING", "ROTATING", "PULSE_ROTATING"});
    shapeButtons = FindGroup(this, "rB_FOIL_SHAPE_", {"GAUSSIAN", "UELLIPSE", "URECTANGLE"});
    capacityButtons = FindGroup(this, "rB_FOIL_CAPACITY_", {"CARBON", "MANUALLY"});
    modeButtons = FindGroup(this, "rB_FOIL_RB_", {"FAST", "MIDDLE", "SLOW", "SLOW2", "SLOW3"});
    // The signal clicked comes from the user and not from setChecked, so FillForm can set the
    // buttons without starting these slots.
    for (QRadioButton *b : fluxButtons) connect(b, &QRadioButton::clicked, this, &TFoilLifeTimeDlg::CmRBbeam);
    for (QRadioButton *b : shapeButtons) connect(b, &QRadioButton::clicked, this, &TFoilLifeTimeDlg::CmRBshape);
    for (QRadioButton *b : capacityButtons) connect(b, &QRadioButton::clicked, this, &TFoilLifeTimeDlg::CmRBcap);
    for (QRadioButton *b : modeButtons) connect(b, &QRadioButton::clicked, this, &TFoilLifeTimeDlg::CmRBmode);

    struct Range { QLineEdit *edit; double low, high; };
    // The range of K11 is the only one that reaches below zero. These limits govern typing;
    // epsilon and WAVOcoef are narrowed further in CmChangeParameters.
    const Range ranges[] = {
        {form->edit_FOIL_PULSE, 0, 1e6},          {form->edit_FOIL_REPETITION, 0, 1e6},
        {form->edit_FOIL_TARGET_RADIUS, 0, 1e6},  {form->edit_FOIL_ROTATION_FREQUENCY, 0, 1e6},
        {form->edit_FOIL_EPSILON, 0, 1e6},        {form->edit_FOIL_ED, 0, 1e6},
        {form->edit_FOIL_K1, 0, 1e6},             {form->edit_FOIL_K2, 0, 1e6},
        {form->edit_FOIL_K10, 0, 1e6},            {form->edit_FOIL_K11, -100, 1e6},
        {form->edit_FOIL_ALPHA, 0, 1e20},         {form->edit_FOIL_ALPHA_VIREK, 0, 1e20},
        {form->edit_FOIL_CAPACITY_EDIT, 0, 1e6},  {form->edit_FOIL_WAVOCOEF, 0, 1e6},
        {form->edit_FOIL_T0, 0, 1e6},
    };
    for (const Range &r : ranges) SetScientificValidator(r.edit, r.low, r.high, 4);

    auto click = [this](QPushButton *b, void (TFoilLifeTimeDlg::*slot)()) {
        connect(b, &QPushButton::clicked, this, slot);
    };
    click(form->pbOk, &TFoilLifeTimeDlg::CmOk);
    click(form->pbHelp, &TFoilLifeTimeDlg::CmHelp);
    click(form->pB_FOIL_WAVODOC, &TFoilLifeTimeDlg::CmWavoDoc);
    click(form->pB_FOIL_HELP_K1, &TFoilLifeTimeDlg::CmHelpK1);
    click(form->pB_FOIL_TABLE_CAPACITIES, &TFoilLifeTimeDlg::CmCapacityTable);
    connect(form->cB_FOIL_K1_CHECKBOX, &QCheckBox::clicked, this, &TFoilLifeTimeDlg::CmK1check);
    click(form->pB_FOIL_BTN_OPEN, &TFoilLifeTimeDlg::CmOpen);
    click(form->pB_FOIL_BTN_SAVE, &TFoilLifeTimeDlg::CmSave);
    for (QPushButton *b : {form->pB_ES_BEAM, form->pB_ES_BEAM_ENERGY, form->pB_ES_INTENSITY})
        click(b, &TFoilLifeTimeDlg::MakeBeam);
    for (QPushButton *b : {form->pB_ES_TARGET, form->pB_ES_THICKNESS}) click(b, &TFoilLifeTimeDlg::MakeTarget);
    click(form->pB_FOIL_REDUCED_RADIUS_BUTTON, &TFoilLifeTimeDlg::CmTargetRadius);
    click(form->pB_FOIL_PLOT_RADIATION, &TFoilLifeTimeDlg::CmPlotRadiation);
    click(form->pB_FOIL_PLOT_SUBLIMATION, &TFoilLifeTimeDlg::CmPlotSublimation);
    click(form->pB_ES_PLOT, &TFoilLifeTimeDlg::CmPulsedPlot);

    // Unlike clicked, textChanged is also sent when the program writes a new text, which is why
    // the slots connected here test Ready.
    auto text = [this](QLineEdit *e, void (TFoilLifeTimeDlg::*slot)()) {
        connect(e, &QLineEdit::textChanged, this, slot);
    };
    text(form->edit_FOIL_PULSE, &TFoilLifeTimeDlg::CmChangePulse);
    text(form->edit_FOIL_REPETITION, &TFoilLifeTimeDlg::CmChangeFrequency);
    text(form->edit_FOIL_TARGET_RADIUS, &TFoilLifeTimeDlg::CmChangeTargetRadius);
    // The rotation radius and frequency share one slot, which reads both cells whichever of them
    // changed.
    text(form->edit_FOIL_ROTATION_FREQUENCY, &TFoilLifeTimeDlg::CmChangeTargetRadius);
    text(form->edit_FOIL_CAPACITY_EDIT, &TFoilLifeTimeDlg::CmChangeCapacity);
    for (QLineEdit *e : {form->edit_FOIL_EPSILON, form->edit_FOIL_ED, form->edit_FOIL_K1, form->edit_FOIL_K10,
                         form->edit_FOIL_K11, form->edit_FOIL_K2, form->edit_FOIL_ALPHA, form->edit_FOIL_ALPHA_VIREK,
                         form->edit_FOIL_WAVOCOEF, form->edit_FOIL_T0})
        text(e, &TFoilLifeTimeDlg::CmChangeParameters);

    if (QMainWindow *main = GetMainWindow())
        if (main->metaObject()->indexOfSlot("CM_ChooseFromIsoTable()") >= 0)
            connect(this, SIGNAL(sendChooseIso()), main, SLOT(CM_ChooseFromIsoTable()));

    // FillForm leaves Ready false, so it has to be raised before the Read methods, whose Calculate
    // would otherwise do nothing. UpdateK1Widgets and ReadCapacityChoice also set which cells can
    // be edited. CmOpen repeats this sequence after loading a file.
    FillForm();
    Ready = true;
    UpdateK1Widgets();
    ReadCapacityChoice();
    ReadFluxStructure();
}

TFoilLifeTimeDlg::~TFoilLifeTimeDlg()
{
    delete form;
}

void TFoilLifeTimeDlg::WriteEdit(QLineEdit *edit, double value, char format, int precision)
{
    // If the text changes, this fires the slot of the cell. Callers therefore lower Ready first.
    edit->setText(Text(value, format, precision));
}

void TFoilLifeTimeDlg::FillForm()
{
    // The lock protects the settings being shown. Without it, writing the pulse cell in a pulsed
    // mode would run CmChangePulse, which would store the old text of the repetition cell over the
    // value about to be displayed. The caller raises Ready again.
    Ready = false;
    model.Foil.MakeSingleElement();
    model.Beam.natural = false;
    model.FoilNucleus.natural = false;
    const FoilSettingsRecord &s = FoilSettings;
    WriteEdit(form->edit_FOIL_PULSE, s.PulseDuration, 'e', 3);
    WriteEdit(form->edit_FOIL_REPETITION, s.RepetitionFrequency, 'g', 3);
    WriteEdit(form->edit_FOIL_TARGET_RADIUS, s.RotationTargetRadius, 'g', 3);
    WriteEdit(form->edit_FOIL_ROTATION_FREQUENCY, s.RotationTargetFrequency, 'g', 3);
    WriteEdit(form->edit_FOIL_EPSILON, s.epsilon, 'g', 3);
    WriteEdit(form->edit_FOIL_ED, s.DisplacementEnergy, 'g', 3);
    WriteEdit(form->edit_FOIL_K1, s.foil_k1, 'g', 3);
    WriteEdit(form->edit_FOIL_K2, s.foil_k2, 'g', 3);
    WriteEdit(form->edit_FOIL_K10, s.foil_k10, 'g', 3);
    WriteEdit(form->edit_FOIL_K11, s.foil_k11, 'g', 3);
    WriteEdit(form->edit_FOIL_ALPHA, s.AlphaStationary, 'g', 3);
    WriteEdit(form->edit_FOIL_ALPHA_VIREK, s.AlphaPulsed, 'g', 3);
    WriteEdit(form->edit_FOIL_CAPACITY_EDIT, s.CapacityConstant, 'g', 3);
    WriteEdit(form->edit_FOIL_WAVOCOEF, s.WAVOcoef, 'f', 3);
    WriteEdit(form->edit_FOIL_T0, s.InitialTemperature, 'f', 3);
    auto check = [](const QList<QRadioButton *> &group, int at) {
        // Only the button at the stored index is checked, so the numbers in the settings must
        // follow the order given to FindGroup.
        for (int i = 0; i < group.size(); ++i) group[i]->setChecked(i == at);
    };
    check(fluxButtons, s.FluxStructure);
    check(shapeButtons, s.SpotShape);
    check(capacityButtons, s.CapacityMode);
    check(modeButtons, s.PlotDimension);
    form->cB_FOIL_K1_CHECKBOX->setChecked(s.SelectK1 != 0);
}

void TFoilLifeTimeDlg::UpdateK1Widgets()
{
    // With the box ticked, k1 is a result of the model: its cell is locked and k10 and k11 become
    // the inputs. Otherwise the user types k1 and the other two are locked.
    const bool derived = FoilSettings.SelectK1 != 0;
    form->edit_FOIL_K1->setEnabled(!derived);
    form->edit_FOIL_K10->setEnabled(derived);
    form->edit_FOIL_K11->setEnabled(derived);
    for (int i = 1; i <= 4; ++i)
        if (QLabel *l = findChild<QLabel *>(QString("label_FOIL_K1_S%1").arg(i))) l->setEnabled(derived);
    form->label_FOIL_K1_MESSAGE->setText(derived ? "WAVO reduced value" : "default 50   (Carbon)");
}

int TFoilLifeTimeDlg::CheckedIn(const QList<QRadioButton *> &group)
{
    for (int i = 0; i < group.size(); ++i)
        if (group[i]->isChecked()) return i;
    // With -1 the callers keep the earlier setting instead of storing an index that matches no
    // button.
    return -1;
}

void TFoilLifeTimeDlg::ReadFluxStructure()
{
    const int i = CheckedIn(fluxButtons);
    if (i >= 0) FoilSettings.FluxStructure = i;
    Calculate();
}

void TFoilLifeTimeDlg::ReadCapacityChoice()
{
    if (capacityButtons[0]->isChecked()) FoilSettings.CapacityMode = 0;
    else if (capacityButtons[1]->isChecked()) FoilSettings.CapacityMode = 1;
    // The constant can be typed only when the second button, manual input, is chosen. Its value
    // stays in the settings while the cell is locked.
    form->edit_FOIL_CAPACITY_EDIT->setEnabled(FoilSettings.CapacityMode == 1);
    Calculate();
}

void TFoilLifeTimeDlg::Calculate()
{
    // Every recalculation in this window passes this test, so lowering Ready is enough to stop
    // both the model and the display. Slots must store their input before they call this method.
    if (!Ready) return;
    ShowResults(model.Calculate());
}

void TFoilLifeTimeDlg::ShowResults(bool complete)
{
    const FoilSettingsRecord &s = FoilSettings;
    const FoilLifetimeModel &m = model;
    const double x = m.Spot[0], y = m.Spot[2];
    // Step 1: the spot's captions and values, shown even when a Gaussian of
    // no size stops the calculation.
    switch (s.SpotShape) {
    // The captions marked A are not written for a Gaussian because one sigma describes the round
    // spot and ApplyVisibility hides them.
    case 0:
        form->label_FOIL_STATIC_B->setText("Reduced beam spot\nradius (sigma)");
        form->label_FOIL_STATIC_AREA->setText("Area " + Text(s.procent, 'f', 1) + "%");
        form->label_FOIL_STATIC_VALUE_B->setText(Text(m.SpotSigma, 'f', 2));
        break;
    case 1:
        form->label_FOIL_STATIC_A->setText("\nseminor axis \"x\" =");
        form->label_FOIL_STATIC_B->setText("\nseminor axis \"y\" =");
        form->label_FOIL_STATIC_AREA->setText("Area =");
        form->label_FOIL_STATIC_VALUE_A->setText(Text(x, 'f', 2));
        form->label_FOIL_STATIC_VALUE_B->setText(Text(y, 'f', 2));
        break;
    default:
        form->label_FOIL_STATIC_A->setText("\nWidth \"W\" =");
        form->label_FOIL_STATIC_B->setText("\nHeight \"H\" =");
        form->label_FOIL_STATIC_AREA->setText("Area =");
        // The model holds half sizes. A Spot[0] of 3 appears as 3.00 for the semi-axis of an
        // ellipse but as 6.00 for the full width of a rectangle.
        form->label_FOIL_STATIC_VALUE_A->setText(Text(2 * x, 'f', 2));
        form->label_FOIL_STATIC_VALUE_B->setText(Text(2 * y, 'f', 2));
        break;
    }
    if (!complete) return;

    if (s.FluxStructure != 0) {
        form->label_FOIL_PULSE_REDUCED->setText(Text(m.ReducedPulse, 'g', 3));
        form->label_FOIL_REPETITION_REDUCED->setText(Text(m.ReducedFrequency, 'g', 3));
    }
    form->label_FOIL_ONOFF_RATIO->setText(Text(m.DutyFactor, 'g', 3));
    form->label_ES_BEAM_STATIC->setText(QString::fromLatin1(m.Beam.GetName(10, false, -1)));
    form->label_ES_TARGET_STATIC->setText(QString::fromLatin1(m.FoilNucleus.GetName(10, false, -1)));
    form->label_ES_ENERGY_STATIC->setText(Text(m.Beam.energy, 'f', 1) + " MeV/u");
    // One buffer serves both texts. Each QString copies the characters before the buffer is used
    // again, so the order of the two calls does not matter, but a pointer into the buffer must not
    // be kept.
    char buffer[128];
    form->label_ES_INTENSITY_STATIC->setText(QString::fromLatin1(m.Beam.IntensityText(buffer)));
    form->label_ES_THICKNESS_STATIC->setText(QString::fromUtf8(m.Foil.ThicknessText(buffer, 1, -1)));
    form->label_FOIL_STATIC_VALUE_AREA->setText(Text(m.Area * 100, 'f', 2));
    form->label_FOIL_BEAM_LOST->setText(Text(m.PowerLost, 'g', 3));
    if (s.SelectK1 != 0) {
        // The derived k1 is shown with Ready lowered, because the write would otherwise run
        // CmChangeParameters and start a second calculation inside this one. The earlier state of
        // Ready is put back. foil_k1 is not touched, so the typed value survives.
        const bool was = Ready;
        Ready = false;
        WriteEdit(form->edit_FOIL_K1, m.K1, 'g', 3);
        Ready = was;
    }
    form->label_FOIL_FLUX->setText(Text(m.FluxDensity, 'g', 3));
    form->label_FOIL_FLUX_PPS->setText(Text(m.ParticleFlux, 'e', 2));
    form->label_FOIL_FLUX_W->setText(Text(m.PowerDensity, 'g', 2));
    form->label_FOIL_KD->setText(Text(m.DisplacementRate, 'e', 2));
    // The mark is added when the duty factor is below 1, that is, when the beam does not heat the
    // foil all the time.
    form->label_FOIL_TEMPERATURE->setText(Text(m.Temperature, 'f', 1) + (m.DutyFactor < 1 ? " *!*" : ""));
    // A negative lifetime is the model's sign for no limit and must be caught before the division.
    // Other values are in seconds, so 7200 is also shown as 2 hours. The sublimation lifetime
    // below follows the same rule.
    if (m.RadiationLifetime < 0) {
        form->label_FOIL_LIFETIME_SEC->setText("INF");
        form->label_FOIL_LIFETIME_HOUR->setText("INF");
    } else {
        form->label_FOIL_LIFETIME_SEC->setText(Text(m.RadiationLifetime, 'e', 2));
        form->label_FOIL_LIFETIME_HOUR->setText(Text(m.RadiationLifetime / 3600, 'g', 2));
    }
    if (m.SublimationLifetime < 0) {
        form->label_FOIL_SUBL_LIFETIME_SEC->setText("INF");
        form->label_FOIL_SUBL_LIFETIME_HOUR->setText("INF");
    } else {
        form->label_FOIL_SUBL_LIFETIME_SEC->setText(Text(m.SublimationLifetime, 'e', 2));
        form->label_FOIL_SUBL_LIFETIME_HOUR->setText(QString::asprintf("%.2g", m.SublimationLifetime / 3600));
    }
    form->label_FOIL_RISING_TIME->setText(Text(m.RiseTime, 'e', 2));
    form->label_FOIL_PLATEAU->setText(Text(m.PlateauTime, 'e', 2));
    form->label_FOIL_FALL_TIME->setText(Text(m.CoolingTime, 'e', 2));
    form->label_FOIL_STATIC_RANGETOPLOT->setText(Text(m.PlotRange, 'e', 2));
    form->label_FOIL_STAT_MESSAGEA->setText(QString::asprintf(
        "[a]  T0 = %.1fK     \n[b]  T0 = %.1f K, P>0\n[c]  T0 = %.1f K, P=0", s.InitialTemperature, m.Temperature,
        m.Temperature));
    // The file name is refreshed with the results, which is why CmSave calls Calculate after a
    // change of name alone.
    form->label_FOIL_FILENAME->setText(FileNameOfPath(FoilFileName, 1));
    ApplyVisibility();
}

void TFoilLifeTimeDlg::ApplyVisibility()
{
    const int f = FoilSettings.FluxStructure;
    // Mode 3 combines pulsing with rotation, so both sets of inputs appear. The reduced pulse and
    // frequency appear in each mode except 0, matching the condition under which ShowResults fills
    // them.
    const bool pulsed = f == 1 || f == 3, rotating = f == 2 || f == 3, reduced = f != 0;
    // The casts give labels and edits one common pointer type, without which the braced list could
    // not be looped over. The list of reduced values holds labels only and needs none.
    for (QWidget *w : {static_cast<QWidget *>(form->label_FOIL_PULSE_ST1), static_cast<QWidget *>(form->edit_FOIL_PULSE),
                       static_cast<QWidget *>(form->label_FOIL_PULSE_ST2),
                       static_cast<QWidget *>(form->label_FOIL_REPETITION_ST1),
                       static_cast<QWidget *>(form->edit_FOIL_REPETITION),
                       static_cast<QWidget *>(form->label_FOIL_REPETITION_ST2)})
        w->setVisible(pulsed);
    for (QWidget *w : {static_cast<QWidget *>(form->label_FOIL_STAT_ROT1), static_cast<QWidget *>(form->label_FOIL_STAT_ROT2),
                       static_cast<QWidget *>(form->label_FOIL_STAT_ROT3), static_cast<QWidget *>(form->label_FOIL_STAT_ROT4),
                       static_cast<QWidget *>(form->edit_FOIL_ROTATION_FREQUENCY),
                       static_cast<QWidget *>(form->edit_FOIL_TARGET_RADIUS)})
        w->setVisible(rotating);
    for (QWidget *w : {form->label_FOIL_STAT_RED1, form->label_FOIL_STAT_RED2, form->label_FOIL_STAT_RED3,
                       form->label_FOIL_STAT_RED4, form->label_FOIL_PULSE_REDUCED, form->label_FOIL_REPETITION_REDUCED})
        w->setVisible(reduced);
    const bool uniform = FoilSettings.SpotShape != 0;
    for (QWidget *w : {form->label_FOIL_STATIC_A, form->label_FOIL_STATIC_VALUE_A, form->label_FOIL_STATIC_A2})
        w->setVisible(uniform);
    // The flux dialog finds a Gaussian sigma, so its button is offered only for that shape.
    form->pB_FOIL_REDUCED_RADIUS_BUTTON->setVisible(!uniform);
}

// ---------------------------------------------------------------------------
// Radio groups, the k1 check box and the edits

void TFoilLifeTimeDlg::CmRBbeam()
{
    if (Ready) ReadFluxStructure();
}

void TFoilLifeTimeDlg::CmRBshape()
{
    if (!Ready) return;
    const int i = CheckedIn(shapeButtons);
    if (i >= 0) FoilSettings.SpotShape = i;
    Calculate();
}

void TFoilLifeTimeDlg::CmRBcap()
{
    if (Ready) ReadCapacityChoice();
}

void TFoilLifeTimeDlg::CmRBmode()
{
    if (!Ready) return;
    const int i = CheckedIn(modeButtons);
    if (i >= 0) FoilSettings.PlotDimension = i;
    Calculate();
}

void TFoilLifeTimeDlg::CmK1check()
{
    if (!Ready) return;
    FoilSettings.SelectK1 = form->cB_FOIL_K1_CHECKBOX->isChecked() ? 1 : 0;
    // While k1 was derived, its cell showed the model's result. Unticking the box brings back the
    // stored value: with foil_k1 at 50 and a derived 72 on display, the cell returns to 50. Ready
    // is lowered so that this write does not count as typing.
    if (FoilSettings.SelectK1 == 0) {
        Ready = false;
        WriteEdit(form->edit_FOIL_K1, FoilSettings.foil_k1, 'g', 3);
        Ready = true;
    }
    UpdateK1Widgets();
    Calculate();
}

void TFoilLifeTimeDlg::CmChangePulse()
{
    const int f = FoilSettings.FluxStructure;
    // Pulse settings are taken only in modes 1 and 3, where their cells are visible. Both cells
    // are read, so CmChangeFrequency can use the same code.
    if (!Ready || (f != 1 && f != 3)) return;
    FoilSettings.RepetitionFrequency = EditNumber(form->edit_FOIL_REPETITION);
    FoilSettings.PulseDuration = EditNumber(form->edit_FOIL_PULSE);
    Calculate();
}

void TFoilLifeTimeDlg::CmChangeFrequency()
{
    CmChangePulse();
}

void TFoilLifeTimeDlg::CmChangeTargetRadius()
{
    const int f = FoilSettings.FluxStructure;
    // Rotation settings are likewise taken only in modes 2 and 3.
    if (!Ready || (f != 2 && f != 3)) return;
    FoilSettings.RotationTargetRadius = EditNumber(form->edit_FOIL_TARGET_RADIUS);
    FoilSettings.RotationTargetFrequency = EditNumber(form->edit_FOIL_ROTATION_FREQUENCY);
    Calculate();
}

void TFoilLifeTimeDlg::CmChangeCapacity()
{
    if (!Ready) return;
    FoilSettings.CapacityConstant = EditNumber(form->edit_FOIL_CAPACITY_EDIT);
    Calculate();
}

void TFoilLifeTimeDlg::CmChangeParameters()
{
    if (!Ready) return;
    FoilSettingsRecord &s = FoilSettings;
    s.epsilon = EditNumber(form->edit_FOIL_EPSILON);
    s.DisplacementEnergy = EditNumber(form->edit_FOIL_ED);
    // With a derived k1 the cell holds a calculated number rounded for display, so it must not
    // replace the value the user typed earlier.
    if (s.SelectK1 == 0) s.foil_k1 = EditNumber(form->edit_FOIL_K1);
    s.foil_k2 = EditNumber(form->edit_FOIL_K2);
    s.foil_k10 = EditNumber(form->edit_FOIL_K10);
    s.foil_k11 = EditNumber(form->edit_FOIL_K11);
    s.AlphaStationary = EditNumber(form->edit_FOIL_ALPHA);
    s.AlphaPulsed = EditNumber(form->edit_FOIL_ALPHA_VIREK);
    s.WAVOcoef = EditNumber(form->edit_FOIL_WAVOCOEF);
    s.InitialTemperature = EditNumber(form->edit_FOIL_T0);
    // The limits apply to the stored values and not to the text. Typing 1.7 for epsilon calculates
    // with 1.0, and a WAVOcoef of 0 is used as 0.1, while the cells keep what was typed so that
    // typing is not disturbed.
    s.epsilon = std::clamp(s.epsilon, 0.0, 1.0);
    s.WAVOcoef = std::clamp(s.WAVOcoef, 0.1, 10.0);
    Calculate();
}

// ---------------------------------------------------------------------------
// Sub-dialogs

void TFoilLifeTimeDlg::MakeBeam()
{
    // Beam and spot are edited as copies, so a cancelled editor leaves the model as it was. The
    // spot is carried over number by number because BEAM and the model's Spot are separate types.
    Cproj copy(model.Beam);
    BEAM spot;
    for (int i = 0; i < 6; ++i) spot[i] = model.Spot[i];
    // The callback sends this window's own signal when the editor asks for a pick on the chart;
    // the constructor has connected it to the main window if the slot exists there.
    if (!EditBeamWithChartPicks(this, copy, &spot, false, 0, [this] { emit sendChooseIso(); })) return;
    model.Beam = copy;
    // The assignment has just copied the editor's flag, so it must be cleared again, as FillForm
    // does.
    model.Beam.natural = false;
    for (int i = 0; i < 6; ++i) model.Spot[i] = spot[i];
    Calculate();
}

void TFoilLifeTimeDlg::MakeTarget()
{
    Compound edited(model.Foil);
    ThickMatDlg dialog(nullptr, &edited, "Target", 0);
    if (dialog.exec() != QDialog::Accepted) return;
    model.Foil = edited;
    // The model holds the foil both as a material and as a nucleus. The nucleus has to be set
    // again after each change of material, or the two would describe different foils.
    model.FoilNucleus.SetFromMaterial(model.Foil);
    model.FoilNucleus.natural = false;
    Calculate();
}

void TFoilLifeTimeDlg::CmTargetRadius()
{
    double sigma = 0;
    // The dialog works directly on FoilSettings.procent but writes it only on OK, so after a
    // cancel neither the share nor the spot has changed.
    TFluxSigmaDlg dialog(nullptr, &sigma, &FoilSettings.procent);
    if (dialog.exec() != QDialog::Accepted) return;
    // A round spot has the same size in x and y. SpotSigma is set with them because ShowResults
    // displays that member for a Gaussian.
    model.Spot[0] = model.Spot[2] = sigma;
    model.SpotSigma = sigma;
    Calculate();
}

// ---------------------------------------------------------------------------
// Settings files

void TFoilLifeTimeDlg::CmOpen()
{
    QString start = FoilFileName;
    // Changes start in place, so that a name without a folder opens the chooser in FilesFolder.
    MakeAbsolutePath(start, FilesFolder);
    const QString chosen = QFileDialog::getOpenFileName(this, "Open", start, FileFilter);
    if (chosen.isEmpty()) return;
    QStringList problems;
    if (!ReadFoilSettingsFile(chosen, model, &problems)) {
        QMessageBox::warning(this, "Open",
                             FileNameOfPath(chosen, 1) + " was not read; the set-up stays as it was.\n" +
                                 problems.join("\n"));
        return;
    }
    // The name is adopted only after a successful read, so a failed Open leaves the window tied to
    // its earlier file.
    FoilFileName = chosen;
    FillForm();
    Ready = true;
    UpdateK1Widgets();
    ReadCapacityChoice();
    ReadFluxStructure();
    // A file can be read and still contain rejected values. They are reported last, when the form
    // already shows what is in force.
    if (!problems.isEmpty())
        QMessageBox::warning(this, "Open", "Some values of " + FileNameOfPath(chosen, 1) +
                                               " were not used:\n" + problems.join("\n"));
}

void TFoilLifeTimeDlg::CmSave()
{
    QString start = FoilFileName;
    MakeAbsolutePath(start, FilesFolder);
    const QString chosen = QFileDialog::getSaveFileName(this, "Save", start, FileFilter);
    if (chosen.isEmpty()) return;
    // A failed write returns before the name changes, so the next Open or Save still starts from
    // the earlier file.
    if (!WriteFoilSettingsFile(chosen, model)) {
        QMessageBox::warning(this, "Save", "Could not write " + chosen + "; an earlier file of that name is kept.");
        return;
    }
    FoilFileName = chosen;
    Calculate();
}

// ---------------------------------------------------------------------------
// Exit and help

void TFoilLifeTimeDlg::CmOk()
{
    accept();
}

void TFoilLifeTimeDlg::done(int result)
{
    // Both accept() and reject() end here. The window is freed through deleteLater, once control
    // is back in the event loop, because the slot that called accept() is still running on this
    // object. The window must therefore be created with new, and its opener must not use the
    // pointer after closing.
    QDialog::done(result);
    deleteLater();
}

void TFoilLifeTimeDlg::CmHelp()
{
    OpenWebSitePage(ArticlesPage);
}

void TFoilLifeTimeDlg::CmWavoDoc()
{
    OpenWebSitePage(DocumentsPage);
}

void TFoilLifeTimeDlg::CmHelpK1()
{
    OpenWebSitePage(K1HelpPage);
}

void TFoilLifeTimeDlg::CmCapacityTable()
{
    // The address is looked up by its key at each click.
    OpenUrl(WebAddress(HeatCapacityPageKey));
}
