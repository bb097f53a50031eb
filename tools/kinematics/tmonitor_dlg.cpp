/*
 * Drives a two-body reaction calculator from a dialog: slots copy typed cells and chosen buttons
 * into the calculator held in calc, have it recompute, and write the results back to the cells.
 * Changes enter at one of three depths. UpdateParticipants takes in a new beam, target, fragment
 * or mechanism; ValidQ rebuilds the reaction for the same nuclei; UpdateKinematics redoes angles,
 * energies and rates. The first two continue through UpdateReaction, and all three end in
 * ShowKinematicsCells. The shared flag ready separates the user's edits from the dialog's own:
 * while it is false, the cell slots return at once.
 */
#include "tools/kinematics/tmonitor_dlg.h"

#include "ui_tmonitor_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/distributions/web_addresses.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "dialogs/matter/thick_dlg.h"
#include "dialogs/nucleus/beam_editor_loop.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "dialogs/nucleus/t_difcs_file_dlg.h"
#include "reactions/kinematics_calculator.h"
#include "tools/kinematics/reaction_kinematics_plot.h"
#include "transmission/mc_two_body.h"
#include "widgets/get_main_window.h"
#include "widgets/number_edits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <algorithm>
#include <cstdio>

// The documentation pages of the calculator.
namespace {
const char HelpPage[] = "13_1/kinematics_calculator.html";
const char MottHelpPage[] = "doc/utilities.pdf#page=12";
const char OptimumQDocument[] = "doc/optimum_q_value.pdf";

QString NameOf(const Celement &nucleus)
{
    return QString::fromLatin1(nucleus.GetName(10));
}

// An energy cell: "%.4g" below 1, else the given format, shortened.
QString EnergyText(double e, const char *format)
{
    // The test e < 1 also takes zero and negative energies. With "%.3f", 0.0123456 is printed as
    // "0.01235", keeping four significant digits where three decimals would leave 0.012, while
    // 12.5 starts as "12.500" before it is shortened.
    char text[64];
    std::snprintf(text, sizeof text, e < 1 ? "%.4g" : format, e);
    TrimNumberText(text, '\0');
    return QString::fromLatin1(text);
}

// Runs body with the cell slots silenced, restoring the flag afterwards.
template <typename Body> void Quietly(bool &ready, Body body)
{
    // The earlier value is put back, not true, so a call made inside an already silenced stretch
    // does not switch the slots on too early.
    const bool was = ready;
    ready = false;
    body();
    ready = was;
}
} // namespace

// The signals are connected before the cells are filled, so the setText calls below already reach
// the slots. They do nothing because ready becomes true only at the end, once every cell and
// button agrees with the settings.
TMonitorDlg::TMonitorDlg(QWidget *parent)
    : QDialog(parent), form(new Ui::TMonitorDlg), calc(std::make_unique<KinematicsCalculator>())
{
    form->setupUi(this);
    // Qt deletes the dialog once it is closed, so it has to be created with new, and its opener
    // must not use the pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    KinematicsCalculator &c = *calc;
    KinematicsCalculatorSettings &s = c.settings;

    for (QLineEdit *e : {form->edit_ES_DQ3, form->edit_ES_DQ4}) SetNumberValidator(e, 0, 1e20, 8);
    for (QLineEdit *e : {form->edit_ES_DQ1, form->edit_ES_DQ2}) SetNumberValidator(e, 0, 1e6, 4);
    for (QLineEdit *e : {form->edit_ES_Angle1, form->edit_ES_Angle2, form->edit_ES_Angle_CM1,
                         form->edit_ES_Angle_CM2, form->edit_ES_R, form->edit_ES_W, form->edit_ES_H,
                         form->edit_ES_R2, form->edit_ES_W2, form->edit_ES_H2})
        SetNumberValidator(e, 0, 1e6, 4);
    SetNumberValidator(form->edit_ES_CS1_CM, 0, 1e20, 4);
    // The neutron or gamma energy (MeV) and intensity (1/s) typed for a
    // particle beam take no minus sign: the typed intensity feeds the
    // monitors' counting rates, which a negative one would turn negative,
    // and a negative energy would be reported as a particle stopped in the
    // target.
    SetNumberValidator(form->edit_ES_Energy_Static, 0, 1e6, 4);
    // The edit is the validator's parent and frees it. Scientific notation and the C locale match
    // the text the dialog itself writes with QString::number, such as "1.00e+08" with a decimal
    // point, whatever the user's locale.
    auto *intensity = new QDoubleValidator(0, 1e30, 3, form->edit_ES_Intensity_Static);
    intensity->setNotation(QDoubleValidator::ScientificNotation);
    intensity->setLocale(QLocale::c());
    form->edit_ES_Intensity_Static->setValidator(intensity);

    // The signal clicked comes from a user's click, not from setChecked. Code that checks a radio
    // button must therefore call the matching slot itself, as ValidRBbeam does with ValidRBreact.
    auto click = [this](QAbstractButton *b, void (TMonitorDlg::*slot)()) {
        connect(b, &QAbstractButton::clicked, this, slot);
    };
    for (QAbstractButton *b : {form->pB_ES_Beam, form->pB_ES_Beam_Energy, form->pB_ES_Intensity})
        click(b, &TMonitorDlg::MakeBeam);
    click(form->pB_ES_Target, &TMonitorDlg::MakeTarget);
    click(form->pB_ES_Thickness, &TMonitorDlg::MakeTarget);
    click(form->pB_ES_Fragment, &TMonitorDlg::MakeFragment);
    click(form->pbOk, &TMonitorDlg::CmOk);
    click(form->pB_ES_PLOT, &TMonitorDlg::CmPlot);
    click(form->pB_ES_PLOT_Rezer, &TMonitorDlg::CmPlotRezer);
    click(form->pB_ES_PLOT_EE, &TMonitorDlg::CmPlotEE);
    click(form->pB_ES_PLOT_Fission, &TMonitorDlg::CmPlotFission);
    click(form->pB_ES_BATCH, &TMonitorDlg::CmBatch);
    for (QAbstractButton *b : {form->rB_ES_CM1, form->rB_ES_CM2, form->rB_ES_A1, form->rB_ES_A2})
        click(b, &TMonitorDlg::ValidRB);
    for (QAbstractButton *b : {form->rB_MB_BEAM_HI, form->rB_MB_BEAM_N, form->rB_MB_BEAM_G})
        click(b, &TMonitorDlg::ValidRBbeam);
    for (QAbstractButton *b : {form->rB_ES_PLOT_Reaction, form->rB_ES_PLOT_Detector})
        click(b, &TMonitorDlg::ValidEnergyPlot);
    for (QAbstractButton *b : {form->rB_ES_Entrance, form->rB_ES_Middle, form->rB_ES_Exit})
        click(b, &TMonitorDlg::ValidReactionPlace);
    for (QAbstractButton *b : {form->rB_ES_D0, form->rB_ES_D180}) click(b, &TMonitorDlg::ValidDirection);
    for (QAbstractButton *b :
         {form->rB_ES_React_TwoBody, form->rB_ES_React_Scatter, form->rB_ES_React_Breackup})
        click(b, &TMonitorDlg::ValidRBreact);
    click(form->cB_KINEMAT_MOTT, &TMonitorDlg::ValidQ);
    click(form->pB_Kinematics_Share, &TMonitorDlg::CmShareEx);
    click(form->pB_ES_3BODY, &TMonitorDlg::Cm3body);
    click(form->pbHelp, &TMonitorDlg::CmHelp);
    click(form->pB_MB_Help_MOTT, &TMonitorDlg::CmHelpMott);
    click(form->pB_Help_Qopt, &TMonitorDlg::CmHelpQopt);
    // Unlike clicked, textChanged is also sent when code calls setText with a different text. This
    // is why results are written with ready set to false: otherwise showing a result would start
    // the next calculation.
    auto text = [this](QLineEdit *e, void (TMonitorDlg::*slot)()) {
        connect(e, &QLineEdit::textChanged, this, slot);
    };
    for (QLineEdit *e : {form->edit_ES_Angle_CM1, form->edit_ES_Angle_CM2})
        text(e, &TMonitorDlg::CmValidateCM);
    for (QLineEdit *e : {form->edit_ES_Angle1, form->edit_ES_R, form->edit_ES_W, form->edit_ES_H})
        text(e, &TMonitorDlg::CmValidate);
    for (QLineEdit *e : {form->edit_ES_Angle2, form->edit_ES_R2, form->edit_ES_W2, form->edit_ES_H2})
        text(e, &TMonitorDlg::CmValidate2);
    text(form->edit_ES_DQ1, &TMonitorDlg::ValidQ1);
    text(form->edit_ES_DQ2, &TMonitorDlg::ValidQ2);
    text(form->edit_ES_DQ3, &TMonitorDlg::ValidQ3);
    text(form->edit_ES_DQ4, &TMonitorDlg::ValidQ4);
    text(form->edit_ES_CS1_CM, &TMonitorDlg::ValidEditCs);
    text(form->edit_ES_Energy_Static, &TMonitorDlg::CmValidateEnergyN);
    text(form->edit_ES_Intensity_Static, &TMonitorDlg::CmValidateEnergyN);
    connect(form->cmb_Kinemat_Spin_LIST_00, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TMonitorDlg::CmCB00);
    connect(form->cmb_Kinemat_Spin_LIST_05, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TMonitorDlg::CmCB05);
    // The slot is looked up by name at run time, so this dialog need not know the main window's
    // class. Without such a window or slot the connection is left out and sendChooseIso has no
    // effect there.
    if (QMainWindow *main = GetMainWindow())
        if (main->metaObject()->indexOfSlot("CM_ChooseFromIsoTable()") >= 0)
            connect(this, SIGNAL(sendChooseIso()), main, SLOT(CM_ChooseFromIsoTable()));

    ShowCondition();
    // The cells below are filled from the settings and excitations as they stand after this call,
    // so it has to come before them.
    c.TakeFromProgram();
    // A window reopened on the neutron or gamma kind makes that particle A
    // at once. Kept as the project's ion, A would be computed at the
    // particle's energy (MeV taken as MeV/u) under the name "gamma" or
    // beside the neutron button: every cell a plainly wrong result for the
    // reaction the window names. The cells of the particle's energy and
    // intensity are therefore editable from the start, as after a click.
    if (s.beamKind != BeamHeavyIon) c.ApplyBeamKind(c.projectile);

    form->pB_ES_Residual->setEnabled(false);
    // A starting text only. ValidEditCs does not take it while ready is false, and
    // ShowKinematicsCells replaces it if the calculator uses another value.
    form->edit_ES_CS1_CM->setText("100");
    form->cB_KINEMAT_MOTT->setChecked(c.mott);
    form->edit_ES_Angle_CM1->setText(numberZero(s.angleCMC, 'f', 2));
    form->edit_ES_Angle1->setText(numberZero(s.angleLabC, 'f', 2));
    form->edit_ES_H->setText(numberZero(s.monitorC.height, 'f', 2));
    form->edit_ES_W->setText(numberZero(s.monitorC.width, 'f', 2));
    form->edit_ES_R->setText(numberZero(s.monitorC.distance, 'f', 2));
    form->edit_ES_Angle_CM2->setText(numberZero(s.angleCMD, 'f', 2));
    form->edit_ES_Angle2->setText(numberZero(s.angleLabD, 'f', 2));
    form->edit_ES_H2->setText(numberZero(s.monitorD.height, 'f', 2));
    form->edit_ES_W2->setText(numberZero(s.monitorD.width, 'f', 2));
    form->edit_ES_R2->setText(numberZero(s.monitorD.distance, 'f', 2));
    form->edit_ES_DQ1->setText(numberZero(c.exA, 'f', 2));
    form->edit_ES_DQ2->setText(numberZero(c.exB, 'f', 2));
    form->edit_ES_DQ3->setText("0");
    form->edit_ES_DQ4->setText("0");

    // The position in these arrays is the value of inputCell: 0 and 1 are the CM angles of C and
    // D, 2 and 3 their lab angles. ValidRB and ShowKinematicsCells use the same order, so the
    // arrays must change together.
    QRadioButton *inputs[4] = {form->rB_ES_CM1, form->rB_ES_CM2, form->rB_ES_A1, form->rB_ES_A2};
    QLineEdit *angleCells[4] = {form->edit_ES_Angle_CM1, form->edit_ES_Angle_CM2, form->edit_ES_Angle1,
                                form->edit_ES_Angle2};
    // One angle is the input and can be typed; the other three are results derived from it and
    // stay read-only.
    for (int i = 0; i < 4; ++i) {
        inputs[i]->setChecked(i == s.inputCell);
        angleCells[i]->setReadOnly(i != s.inputCell);
    }
    (s.searchDirection == 1 ? form->rB_ES_D180 : form->rB_ES_D0)->setChecked(true);
    const int kind = c.MechanismKind();
    (kind == KindTwoBody   ? form->rB_ES_React_TwoBody
     : kind == KindBreakup ? form->rB_ES_React_Breackup
                           : form->rB_ES_React_Scatter)
        ->setChecked(true);
    // The button is picked by the numeric value of beamKind, so the array order has to match the
    // order of the beam kinds. The same holds for the places array below and for energyCaptions in
    // ValidRBbeam.
    QRadioButton *beams[3] = {form->rB_MB_BEAM_HI, form->rB_MB_BEAM_N, form->rB_MB_BEAM_G};
    beams[s.beamKind]->setChecked(true);
    QRadioButton *places[3] = {form->rB_ES_Entrance, form->rB_ES_Middle, form->rB_ES_Exit};
    places[s.reactionPlace]->setChecked(true);
    (s.plotEnergyChoice == 1 ? form->rB_ES_PLOT_Detector : form->rB_ES_PLOT_Reaction)->setChecked(true);
    form->pB_ES_PLOT_EE->hide();
    // This is a program-wide setting. It starts from the projectile here; the ValidRBreact call at
    // the end leads to UpdateParticipants, which replaces it with the fragment's rigidity if no
    // batch is running.
    TwoBodyMCSettings.ENERGY_SET =
        BrhoFromEnergy(c.projectile.energy, c.projectile.IonMass(c.projectile.Z), c.projectile.Z);

    // Both lists hold 20 spins, and TakeSpin recovers the spin from the index alone. Index 3 is
    // "3" in the first list and "7/2" in the second, which is 3 + 0.5. A change to the entries
    // must be matched there.
    for (int i = 0; i < 20; ++i) {
        form->cmb_Kinemat_Spin_LIST_00->addItem(QString::number(i));
        form->cmb_Kinemat_Spin_LIST_05->addItem(QString::number(2 * i + 1) + "/2");
    }
    form->cmb_Kinemat_Spin_LIST_00->setCurrentIndex(0);
    form->cmb_Kinemat_Spin_LIST_05->setCurrentIndex(0);
    // The beam kind decides who edits the particle energy and intensity.
    const bool heavyIon = s.beamKind == BeamHeavyIon;
    // The same widget states that ValidRBbeam sets after a click have to be set here too, because
    // the setChecked calls above do not run that slot.
    form->edit_ES_Energy_Static->setReadOnly(heavyIon);
    form->edit_ES_Intensity_Static->setReadOnly(heavyIon);
    form->pB_ES_Beam->setEnabled(heavyIon);
    form->edit_ES_DQ1->setVisible(heavyIon);
    form->label_ES_ME1->setVisible(s.beamKind != BeamGamma);
    if (!heavyIon) {
        form->edit_ES_Energy_Static->setText(numberZero(s.particleEnergy, 'f', 3));
        form->edit_ES_Intensity_Static->setText(QString::number(s.particleIntensity, 'e', 2));
        form->rB_ES_React_Breackup->setEnabled(false);
        // Breakup is not offered for a neutron or gamma beam, so a stored breakup falls back to
        // two-body. Checking the button is enough, since the ValidRBreact call below reads the
        // buttons and stores the kind.
        if (kind == KindBreakup) form->rB_ES_React_TwoBody->setChecked(true);
        form->pB_ES_Beam_Energy->setText(s.beamKind == BeamNeutron ? "n-energy (MeV)" : "g-energy (MeV)");
        form->pB_ES_Intensity->setText("Intensity (cps)");
    }
    // The flag must be raised before the call, since ValidRBreact returns at once while it is
    // false. That call makes the first full calculation and fills the result cells.
    ready = true;
    ValidRBreact();
}

TMonitorDlg::~TMonitorDlg()
{
    // The form object is not a widget, so Qt's parent ownership does not free it. The widgets it
    // points to are children of the dialog and are deleted by the base class; calc frees itself.
    delete form;
}

void TMonitorDlg::CmOk()
{
    accept();
}

void TMonitorDlg::ShowCondition()
{
    // A negative index means that no condition holds, and the message line is hidden. Otherwise
    // one message is shown, the first, even if several conditions hold at once.
    const int first = calc->FirstCondition();
    if (first < 0) {
        form->label_ES_Message->hide();
        return;
    }
    form->label_ES_Message->setText(KinematicsConditionMessage(first));
    form->label_ES_Message->show();
}

// For text that code puts into an editable cell. A plain setText would run the cell's slot, which
// would read the text back as if the user had typed it and recalculate.
void TMonitorDlg::SetCell(QLineEdit *edit, const QString &text)
{
    Quietly(ready, [&] { edit->setText(text); });
}

// ---------------------------------------------------------------------------
// Cell slots

void TMonitorDlg::ValidRB()
{
    if (!ready) return;
    QRadioButton *inputs[4] = {form->rB_ES_CM1, form->rB_ES_CM2, form->rB_ES_A1, form->rB_ES_A2};
    QLineEdit *cells[4] = {form->edit_ES_Angle_CM1, form->edit_ES_Angle_CM2, form->edit_ES_Angle1,
                           form->edit_ES_Angle2};
    // Cell 3 is what remains when none of the first three buttons is checked, so the fourth is not
    // tested.
    int input = 3;
    for (int i = 0; i < 3; ++i)
        if (inputs[i]->isChecked()) {
            input = i;
            break;
        }
    // The angle in the settings is not read again from the cell. The newly chosen input goes on
    // from its last calculated value at full precision, not from the three decimals shown.
    calc->settings.inputCell = input;
    for (int i = 0; i < 4; ++i) cells[i]->setReadOnly(i != input);
    UpdateKinematics();
}

void TMonitorDlg::ValidDirection()
{
    if (!ready) return;
    if (form->rB_ES_D0->isChecked()) calc->settings.searchDirection = 0;
    if (form->rB_ES_D180->isChecked()) calc->settings.searchDirection = 1;
    UpdateKinematics();
}

// Nothing is recalculated: the choice only matters to CmPlot, which reads it when the next plot is
// drawn.
void TMonitorDlg::ValidEnergyPlot()
{
    if (!ready) return;
    if (form->rB_ES_PLOT_Reaction->isChecked()) calc->settings.plotEnergyChoice = 0;
    if (form->rB_ES_PLOT_Detector->isChecked()) calc->settings.plotEnergyChoice = 1;
}

void TMonitorDlg::ValidReactionPlace()
{
    if (!ready) return;
    // The codes are 0 for the entrance, 1 for the middle and 2 for the exit of the target, in the
    // order of the places array in the constructor. The change goes through ValidQ, so the
    // reaction is rebuilt and not just the angles.
    calc->settings.reactionPlace = form->rB_ES_Entrance->isChecked() ? 0
                                   : form->rB_ES_Middle->isChecked() ? 1
                                                                     : 2;
    ValidQ();
}

void TMonitorDlg::CmValidateCM()
{
    if (!ready) return;
    KinematicsCalculatorSettings &s = calc->settings;
    // Both CM cells share this slot, and only the one that is the input is read. The other holds a
    // rounded result or "Error!", which must not overwrite the angle in the settings.
    if (s.inputCell == 0) s.angleCMC = EditNumber(form->edit_ES_Angle_CM1);
    if (s.inputCell == 1) s.angleCMD = EditNumber(form->edit_ES_Angle_CM2);
    UpdateKinematics();
}

// The lab angle of the monitor's particle when it is the input cell, and the
// monitor's distance, width and height; then the kinematics.
void TMonitorDlg::ReadMonitorCells(int which)
{
    if (!ready) return;
    KinematicsCalculatorSettings &s = calc->settings;
    const bool c = which == 0;
    // C's lab angle is input cell 2 and D's is 3. If neither is the input, the angle is left
    // alone, but the monitor's geometry below is still read, since it can be typed whichever angle
    // is the input.
    if (s.inputCell == (c ? 2 : 3))
        (c ? s.angleLabC : s.angleLabD) = EditNumber(c ? form->edit_ES_Angle1 : form->edit_ES_Angle2);
    MonitorGeometry &m = c ? s.monitorC : s.monitorD;
    m.height = EditNumber(c ? form->edit_ES_H : form->edit_ES_H2);
    m.width = EditNumber(c ? form->edit_ES_W : form->edit_ES_W2);
    m.distance = EditNumber(c ? form->edit_ES_R : form->edit_ES_R2);
    UpdateKinematics();
}

void TMonitorDlg::CmValidate()
{
    ReadMonitorCells(0);
}

void TMonitorDlg::CmValidate2()
{
    ReadMonitorCells(1);
}

// The typed value goes into its own field, crossSectionCMInput. The one in use, crossSectionCM, is
// what ShowKinematicsCells shows, and the two need not be equal.
void TMonitorDlg::ValidEditCs()
{
    if (!ready) return;
    calc->crossSectionCMInput = EditNumber(form->edit_ES_CS1_CM);
    UpdateKinematics();
}

// The spin chosen for A stays with the reaction through its rebuilds: the
// combo keeps showing the chosen spin, and a rebuild that went back to the
// reaction's own estimate would compute the Mott cross section and the
// counting rates for a spin other than the one shown.
void TMonitorDlg::TakeSpin()
{
    // An even mass number takes an integer spin and an odd one a half-integer spin. At index 2, A
    // = 12 gives 2 and A = 13 gives 2.5, the entry "5/2". The parity comes from the projectile, so
    // a new projectile must be in place before this is called.
    calc->chosenSpin = calc->projectile.A % 2 == 0 ? form->cmb_Kinemat_Spin_LIST_00->currentIndex()
                                                   : form->cmb_Kinemat_Spin_LIST_05->currentIndex() + 0.5;
    // The reaction may not exist yet. If it does and treats identical nuclei, the spin is written
    // into it directly, so the spin combos need no rebuild and can go on with UpdateKinematics.
    if (calc->reaction && calc->reaction->IsIdenticalWithCorrections())
        calc->reaction->projectile.spin = calc->chosenSpin;
}

void TMonitorDlg::CmCB00()
{
    if (!ready || !calc->reaction) return;
    TakeSpin();
    UpdateKinematics();
}

void TMonitorDlg::CmCB05()
{
    if (!ready || !calc->reaction) return;
    TakeSpin();
    UpdateKinematics();
}

// Common to the four excitation cells. The reference points at the calculator's own field, so the
// new value is in place before ValidQ rebuilds the reaction with it.
void TMonitorDlg::ValidExcitation(QLineEdit *edit, double &value)
{
    if (!ready) return;
    value = EditNumber(edit);
    ValidQ();
}

void TMonitorDlg::ValidQ1()
{
    ValidExcitation(form->edit_ES_DQ1, calc->exA);
}
void TMonitorDlg::ValidQ2()
{
    ValidExcitation(form->edit_ES_DQ2, calc->exB);
}
void TMonitorDlg::ValidQ3()
{
    ValidExcitation(form->edit_ES_DQ3, calc->exC);
}
void TMonitorDlg::ValidQ4()
{
    ValidExcitation(form->edit_ES_DQ4, calc->exD);
}

void TMonitorDlg::CmValidateEnergyN()
{
    // For a heavy ion these cells hold display text such as "80 MeV/u" written by UpdateReaction.
    // Reading it here would replace the stored neutron or gamma energy.
    if (!ready || calc->settings.beamKind == BeamHeavyIon) return;
    calc->settings.particleEnergy = EditNumber(form->edit_ES_Energy_Static);
    calc->settings.particleIntensity = EditNumber(form->edit_ES_Intensity_Static);
    ValidQ();
}

void TMonitorDlg::CmShareEx()
{
    if (!ready || !calc->qOptShown) return;
    double shareC = 0, shareD = 0;
    // Both shares are taken before either cell is written, because the first setText already runs
    // ValidQ3 and rebuilds the reaction. The values put to use are the ones read back from the
    // cells, rounded to three decimals.
    calc->ShareOptimumExcitation(shareC, shareD);
    // The two cells' own slots rebuild the reaction.
    form->edit_ES_DQ3->setText(numberZero(shareC, 'f', 3));
    form->edit_ES_DQ4->setText(numberZero(shareD, 'f', 3));
}

// ---------------------------------------------------------------------------
// Reaction set-up

void TMonitorDlg::ValidRBbeam()
{
    if (!ready) return;
    KinematicsCalculator &c = *calc;
    KinematicsCalculatorSettings &s = c.settings;
    if (form->rB_MB_BEAM_HI->isChecked())
        s.beamKind = BeamHeavyIon;
    else if (form->rB_MB_BEAM_N->isChecked())
        s.beamKind = BeamNeutron;
    else if (form->rB_MB_BEAM_G->isChecked())
        s.beamKind = BeamGamma;
    const bool heavyIon = s.beamKind == BeamHeavyIon;
    form->pB_ES_Beam->setEnabled(heavyIon);
    // The kind is passed through the settings, so beamKind has to be set first. The program's
    // projectile is the source when there is one, otherwise the calculator's own is used.
    c.ApplyBeamKind(Projectile ? static_cast<const Celement &>(*Projectile) : c.projectile);
    form->label_ES_ME1->setVisible(s.beamKind != BeamGamma);
    form->edit_ES_DQ1->setVisible(heavyIon);
    form->edit_ES_Energy_Static->setReadOnly(heavyIon);
    form->edit_ES_Intensity_Static->setReadOnly(heavyIon);
    static const char *const energyCaptions[3] = {"Beam energy", "n-energy (MeV)", "g-energy (MeV)"};
    form->pB_ES_Beam_Energy->setText(energyCaptions[s.beamKind]);
    form->pB_ES_Intensity->setText(heavyIon ? "Intensity" : "Intensity (cps)");
    // Enabled first and disabled again below for a neutron or gamma, so that going back to a heavy
    // ion makes breakup available once more.
    form->rB_ES_React_Breackup->setEnabled(true);
    // Silenced, because otherwise each changed cell would rebuild the reaction separately, with
    // the other cells not yet reset. One calculation follows at the end.
    Quietly(ready, [&] {
        for (QLineEdit *e : {form->edit_ES_DQ1, form->edit_ES_DQ2, form->edit_ES_DQ3, form->edit_ES_DQ4})
            e->setText("0");
    });
    if (!heavyIon) {
        Quietly(ready, [&] {
            form->edit_ES_Energy_Static->setText(numberZero(s.particleEnergy, 'f', 3));
            form->edit_ES_Intensity_Static->setText(QString::number(s.particleIntensity, 'e', 2));
        });
        form->rB_ES_React_Breackup->setEnabled(false);
        if (s.reactionKind == KindBreakup) {
            form->rB_ES_React_TwoBody->setChecked(true);
            // ValidRBreact stores the new kind and itself ends in UpdateParticipants. The return
            // avoids doing the whole calculation a second time.
            ValidRBreact();
            return;
        }
    }
    UpdateParticipants();
}

// Also called directly by the constructor and by ValidRBbeam after they check a button in code. It
// reads the buttons as they stand, so the right one must be checked before the call.
void TMonitorDlg::ValidRBreact()
{
    if (!ready) return;
    KinematicsCalculator &c = *calc;
    KinematicsCalculatorSettings &s = c.settings;
    if (form->rB_ES_React_TwoBody->isChecked()) {
        s.reactionKind = KindTwoBody;
        reactionTitle = form->rB_ES_React_TwoBody->text();
    } else if (form->rB_ES_React_Scatter->isChecked()) {
        s.reactionKind = KindScattering;
        reactionTitle = form->rB_ES_React_Scatter->text();
    } else {
        s.reactionKind = KindBreakup;
        reactionTitle = "Breakup (Fission)";
    }
    const bool scattering = s.reactionKind == KindScattering, breakup = s.reactionKind == KindBreakup;
    form->pB_ES_Fragment->setEnabled(!scattering);
    form->edit_ES_CS1_CM->setVisible(!(scattering && s.beamKind == BeamHeavyIon));
    form->edit_ES_DQ2->setVisible(!breakup);
    form->cB_KINEMAT_MOTT->setVisible(scattering);
    form->pB_MB_Help_MOTT->setVisible(scattering);
    if (breakup) {
        // In a breakup B's excitation is set to zero and its cells are blanked. When the user goes
        // back to another mechanism, the cell is filled from exB and so shows zero, not the value
        // typed earlier.
        c.exB = 0;
        SetCell(form->edit_ES_DQ2, " ");
        form->label_ES_ME2->setText(" ");
    } else {
        SetCell(form->edit_ES_DQ2, numberZero(c.exB, 'f', 2));
    }
    UpdateParticipants();
}

// The longest path, for a change of nuclei or mechanism. The Mott choice and the spin are handed
// over before the calculator works, so that it has the values on screen; UpdateReaction then shows
// the outcome.
void TMonitorDlg::UpdateParticipants()
{
    KinematicsCalculator &c = *calc;
    c.mott = form->cB_KINEMAT_MOTT->isChecked();
    TakeSpin();
    Quietly(ready, [&] { c.UpdateParticipants(); });
    // A batch keeps the rigidity its settings were made for.
    if (batchRunning == 0) TwoBodyMCSettings.ENERGY_SET = c.FragmentRigidity();
    UpdateReaction();
}

// Shorter than UpdateParticipants: the nuclei stay and the reaction is rebuilt, for a change of
// excitation, particle energy, reaction place or the Mott box.
void TMonitorDlg::ValidQ()
{
    if (!ready) return;
    calc->mott = form->cB_KINEMAT_MOTT->isChecked();
    TakeSpin();
    calc->Rebuild();
    UpdateReaction();
}

// Shows what belongs to the reaction as a whole, then leaves the angle-dependent cells to
// ShowKinematicsCells. The calculator must hold a reaction at this point, since the pointer is
// dereferenced without a test.
void TMonitorDlg::UpdateReaction()
{
    KinematicsCalculator &c = *calc;
    const KinematicsCalculatorSettings &s = c.settings;
    const TwoBodyReactionTable &r = *c.reaction;
    const bool scattering = s.reactionKind == KindScattering, breakup = s.reactionKind == KindBreakup;
    const bool heavyIon = s.beamKind == BeamHeavyIon;
    const bool wasReady = ready;
    ready = false;

    // Mott scattering of identical nuclei, with the spin row.
    bool spinRow = false;
    if (scattering) {
        const bool mottPossible = c.MottBoxEnabled();
        form->cB_KINEMAT_MOTT->setEnabled(mottPossible);
        if (!mottPossible) form->cB_KINEMAT_MOTT->setChecked(false);
        spinRow = r.IsIdenticalWithCorrections();
    }
    // The spin row has two combos, and at most one is visible: integer spins for an even mass
    // number, half-integer spins for an odd one. It is the same test as in TakeSpin, so the
    // visible combo is the one that is read.
    const bool evenA = c.projectile.A % 2 == 0;
    form->label_Spin->setVisible(spinRow);
    form->cmb_Kinemat_Spin_LIST_00->setVisible(spinRow && evenA);
    form->cmb_Kinemat_Spin_LIST_05->setVisible(spinRow && !evenA);

    form->label_ES_BEAM_Static->setText(s.beamKind == BeamGamma ? QString("gamma") : NameOf(c.projectile));
    form->label_ES_Target_Static->setText(NameOf(c.targetNucleus));
    form->label_ES_Fragment_Static->setText(NameOf(c.fragment));
    form->label_ES_Residual_Static->setText(NameOf(c.residual));

    form->label_ES_ME1->setText(numberZero(c.massExcessA, 'f', 2));
    form->label_ES_ME2->setText(breakup ? QString(" ") : numberZero(c.massExcessB, 'f', 2));
    // A neutron as C has Z = 0 and N = 1: its mass excess is shown, but the excitation cell, which
    // asks for Z > 0, is hidden. With both numbers zero, neither is shown.
    const bool cNucleus = c.fragment.Z > 0 || c.fragment.N > 0;
    form->label_ES_ME3->setText(numberZero(c.massExcessC, 'f', 2));
    form->label_ES_ME3->setVisible(cNucleus);
    form->edit_ES_DQ3->setVisible(c.fragment.Z > 0);
    const QString dCaption = c.DIsGamma() ? "gamma (D)" : "residual (D)";
    form->label_ES_ST1->setText(dCaption);
    form->label_ES_ST2->setText(dCaption);
    form->label_ES_ME4->setText(c.DIsGamma() ? QString("energy=") : numberZero(c.massExcessD, 'f', 2));

    if (heavyIon) {
        char buffer[128];
        form->edit_ES_Energy_Static->setText(numberZero(c.projectile.energy, 'f', 1) + " MeV/u");
        form->edit_ES_Intensity_Static->setText(QString::fromLatin1(c.projectile.IntensityText(buffer)));
    }
    char thickness[128];
    form->label_ES_THICKNESS_STATIC->setText(
        QString::fromUtf8(c.targetMaterial.ThicknessText(thickness, 1, -1)));

    // A gamma's cell shows its energy; a nucleus's its excitation. When D
    // turns from a gamma into a nucleus the cell would otherwise keep the
    // gamma's energy while the reaction computes D with the excitation 0 the
    // gamma left: a cell stating an excitation that is not in use.
    if (c.DIsGamma())
        form->edit_ES_DQ4->setText(numberZero(c.qValue, 'f', 3));
    else if (EditNumber(form->edit_ES_DQ4) != c.exD)
        form->edit_ES_DQ4->setText(numberZero(c.exD, 'f', 3));
    // With no protons in D, as for a single neutron, no excitation can be typed. The user then
    // cannot overwrite the value shown there.
    form->edit_ES_DQ4->setReadOnly(c.residual.Z < 1);
    form->label_EQ_Qground->setText(QString::asprintf("Q_value =  %+.2f MeV", c.qValue));

    form->pB_ES_PLOT->setEnabled(c.KinematicsPlotEnabled());
    const bool twoFragment = c.twoFragmentPlotsEnabled;
    form->pB_ES_PLOT_Fission->setEnabled(twoFragment);
    form->pB_ES_BATCH->setVisible(twoFragment);
    form->pB_ES_PLOT_Rezer->setVisible(c.RutherfordPlotVisible());
    form->pB_ES_PLOT_Rezer->setEnabled(c.RutherfordPlotEnabled());
    form->pB_ES_PLOT_EE->setEnabled(!c.AvailableBelowZero());

    form->label_ES_MAX_Angle1->setText(numberZero(c.maxLabAngleC, 'f', 2));
    form->label_ES_MAX_Angle2->setText(numberZero(c.maxLabAngleD, 'f', 2));
    form->label_KC_ECM->setText(QString::asprintf("E(CM) = %.2f MeV", r.availableEnergy));
    form->label_KC_ECM->setVisible(!breakup);

    const bool qOpt = c.qOptShown;
    form->label_EQ_Q_Optional->setVisible(qOpt);
    form->pB_Help_Qopt->setVisible(qOpt);
    form->pB_Kinematics_Share->setVisible(qOpt);
    if (qOpt)
        form->label_EQ_Q_Optional->setText(
            QString::asprintf("Q_opt= %+.1f  &&  Ex= %+.1f MeV", c.qOpt, c.exOpt));
    // Put back before the next call, which saves and restores the flag for itself. By the time the
    // message box opens, the slots work again and the cells are complete; this matters because the
    // box runs its own event loop.
    ready = wasReady;

    ShowKinematicsCells();
    // The box is raised on this path and not in UpdateKinematics, so typing an angle does not
    // bring it up again at every key. The condition line still gets its text on both paths.
    if (c.conditionFlags[ConditionBelowThreshold])
        QMessageBox::information(this, "E_CM + Q_value < 0!",
                                 "Check Excitation energy cells\nand primary beam energy!");
}

// ---------------------------------------------------------------------------
// Kinematics cells

void TMonitorDlg::UpdateKinematics()
{
    if (!ready) return;
    calc->UpdateKinematics();
    ShowKinematicsCells();
}

void TMonitorDlg::ShowKinematicsCells()
{
    const KinematicsCalculator &c = *calc;
    const KinematicsCalculatorSettings &s = c.settings;
    const bool wasReady = ready;
    ready = false;

    QLineEdit *angleCells[4] = {form->edit_ES_Angle_CM1, form->edit_ES_Angle_CM2, form->edit_ES_Angle1,
                                form->edit_ES_Angle2};
    const double angles[4] = {s.angleCMC, s.angleCMD, s.angleLabC, s.angleLabD};
    // Either condition leaves no valid angles, so the three calculated angles and the CM cross
    // sections show "Error!" in place of numbers from an earlier input.
    const bool blocked = c.angleBeyondMax || c.projectileStopped;
    for (int i = 0; i < 4; ++i)
        if (i != s.inputCell)
            angleCells[i]->setText(blocked ? QString("Error!") : numberZero(angles[i], 'f', 3));
    if (blocked) {
        form->edit_ES_CS1_CM->setText("Error!");
        form->label_ES_CS2_CM->setText("Error!");
    } else {
        // The typed cross section stays as typed while it holds the value in
        // use: rewritten after every key, a "2." being typed would turn back
        // into "2" and no decimal cross section could be entered.
        const QString sigma = numberZero(c.crossSectionCM, 'g', 3);
        // The text is compared as well as the number. After a blocked pass the cell still says
        // "Error!", and that has to go even if the number read from it happens to equal the value
        // in use.
        if (EditNumber(form->edit_ES_CS1_CM) != c.crossSectionCM || form->edit_ES_CS1_CM->text() == "Error!")
            form->edit_ES_CS1_CM->setText(sigma);
        form->label_ES_CS2_CM->setText(sigma);
    }

    const char *formatD = c.DIsGamma() ? "%.4f" : "%.3f";
    // The arrow marks C going backward in the lab: at 120 degrees 5.25 is shown as "5.25 <-". At
    // exactly 90 there is no mark.
    const QString backward = s.angleLabC > 90 ? " <-" : "";
    form->label_ES_Eenergy1->setText(EnergyText(c.energyAtDetectorC, "%.3f") + backward);
    form->label_ES_Energy2->setText(EnergyText(c.energyAtDetectorD, formatD));
    form->label_ES_E_Reaction1_LAB->setText(EnergyText(c.energyLabC, "%.3f") + backward);
    form->label_ES_E_Reaction2_LAB->setText(EnergyText(c.energyLabD, formatD));
    // Energies below zero are shown as zero. Beside a gamma, C's recoil energy can be very small,
    // so it gets significant digits: 0.000123456 appears as "0.0001235", where four decimals would
    // leave "0.0001".
    form->label_ES_E_Reaction1_CM->setText(
        QString::asprintf(c.DIsGamma() ? "%.4g" : "%.4f", std::max(0.0, c.energyCMC)));
    form->label_ES_E_Reaction2_CM->setText(QString::asprintf(formatD, std::max(0.0, c.energyCMD)));

    // One row per monitor lets a single loop fill the cells of both. The rows are initialised by
    // position, so a new field must go to the same place in the struct and in both rows.
    struct MonitorCells
    {
        bool placed, countingComputed;
        double halfTheta, solidAngle, counting, solidAngleCM, halfThetaCM;
        QLabel *deltaThetaCell, *solidAngleCell, *countingCell, *solidAngleCMCell, *deltaThetaCMCell;
    };
    const MonitorCells monitors[2] = {
        {c.monitorCPlaced, c.countingComputedC, c.halfThetaC, c.solidAngleC, c.countingC, c.solidAngleCMC,
         c.halfThetaCMC, form->label_ES_Delta_Theta1, form->label_ES_SOLID_Angle1, form->label_ES_Counting1,
         form->label_ES_SOLID_Angle1_CM, form->label_ES_Delta_Theta1_CM},
        {c.monitorDPlaced, c.countingComputedD, c.halfThetaD, c.solidAngleD, c.countingD, c.solidAngleCMD,
         c.halfThetaCMD, form->label_ES_Delta_Theta2, form->label_ES_SOLID_Angle2, form->label_ES_Counting2,
         form->label_ES_SOLID_Angle2_CM, form->label_ES_Delta_Theta2_CM}};
    for (const MonitorCells &m : monitors) {
        if (m.placed) {
            // The calculator keeps half the opening angle and the cell shows the full one: a half
            // angle of 0.573 appears as 1.146. The CM cell below is doubled in the same way.
            m.deltaThetaCell->setText(numberZero(2 * m.halfTheta, 'f', 3));
            m.solidAngleCell->setText(numberZero(m.solidAngle, 'g', 3));
        } else {
            m.deltaThetaCell->setText("Error!");
            m.solidAngleCell->setText("Error!");
        }
        // A monitor that is not placed, or whose angles are in error, has no
        // rate: an earlier one would stand beside the "Error!" cells. One in
        // the beam keeps its last rate, the condition line telling why.
        if (m.countingComputed)
            m.countingCell->setText(QString::number(m.counting, 'e', 2));
        else if (!m.placed || blocked)
            m.countingCell->setText("Error!");
        m.solidAngleCMCell->setText(numberZero(m.solidAngleCM, 'g', 3));
        m.deltaThetaCMCell->setText(numberZero(2 * m.halfThetaCM, 'g', 3));
    }
    form->label_ES_CS1->setText(numberZero(c.crossSectionLabC, 'g', 3));
    form->label_ES_CS2->setText(numberZero(c.crossSectionLabD, 'g', 3));
    ShowCondition();
    ready = wasReady;
}

// ---------------------------------------------------------------------------
// Choosers

void TMonitorDlg::MakeBeam()
{
    if (!ready || calc->settings.beamKind != BeamHeavyIon) return;
    // The user edits a copy, and a cancelled dialog returns before it is stored, so the calculator
    // keeps its projectile. The last argument lets the editor ask for a pick on the chart, by way
    // of the signal connected in the constructor.
    Cproj copy(calc->projectile);
    if (!EditBeamWithChartPicks(this, copy, nullptr, false, 0, [this] { emit sendChooseIso(); })) return;
    calc->projectile = copy;
    UpdateParticipants();
}

void TMonitorDlg::MakeTarget()
{
    if (!ready) return;
    // The dialog works on the calculator's own material through a pointer. The target nucleus is a
    // separate member and has to be derived from the material again once the dialog is accepted.
    ThickMatDlg dialog(nullptr, &calc->targetMaterial, "Target", 0);
    if (dialog.exec() != QDialog::Accepted) return;
    calc->targetNucleus.SetFromMaterial(calc->targetMaterial);
    // Cleared after SetFromMaterial, so that the flag is false whatever that call left in it.
    calc->targetNucleus.natural = false;
    UpdateParticipants();
}

void TMonitorDlg::MakeFragment()
{
    if (!ready) return;
    Celement chosen(calc->fragment);
    int mode = 10; // no pick on the chart
    d_CN0_Dlg dialog(nullptr, &chosen, &mode, "Fragment");
    if (dialog.exec() != QDialog::Accepted) return;
    chosen.natural = false;
    chosen.Set(chosen.Z, chosen.N, 0);
    // The program's own fragment, if there is one, receives the choice as well, so that it and the
    // calculator hold the same nucleus.
    if (CurrentFragment) CurrentFragment->SetNucleus(chosen);
    calc->fragment = chosen;
    UpdateParticipants();
}

// ---------------------------------------------------------------------------
// Plots and pages

void TMonitorDlg::CmPlot()
{
    const KinematicsCalculator &c = *calc;
    const KinematicsCalculatorSettings &s = c.settings;
    // The bands of the monitor whose angle the user edits.
    const bool d = s.inputCell == 1 || s.inputCell == 3;
    const double energyAtDetector = d ? c.energyAtDetectorD : c.energyAtDetectorC;
    // With the detector choice the centre is the energy at the detector; otherwise it is the mid
    // lab energy of the same particle at the reaction.
    const double energyCentre = s.plotEnergyChoice == 1 ? energyAtDetector
                                : d                     ? c.energyLabMidD
                                                        : c.energyLabMidC;
    PlotReactionKinematics(
        nullptr, c.energyAtReaction, c.projectile, c.exA, c.targetNucleus, c.exB, c.fragment, c.exC,
        c.residual, c.exD, &c.targetMaterial, s.reactionPlace, s.plotEnergyChoice,
        s.reactionKind == KindBreakup, c.qValue, d ? c.halfThetaCMD : c.halfThetaCMC, d ? c.cmMidD : c.cmMidC,
        d ? c.halfThetaD : c.halfThetaC, d ? s.angleLabD : s.angleLabC, c.halfThetaC, s.angleLabC,
        c.halfThetaD, s.angleLabD, d ? c.energyLabSpreadD : c.energyLabSpreadC, energyCentre);
}

void TMonitorDlg::CmPlotRezer()
{
    if (calc->settings.reactionKind == KindTwoBody) {
        // The call to show returns at once, so the window has to outlive this method. It is
        // created with new and frees itself when closed.
        auto *dialog = new T_DifCSFileDlg(nullptr, nullptr, calc->reaction.get(), 1);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return;
    }
    PlotRutherford(*calc);
}

void TMonitorDlg::CmPlotEE() {}

void TMonitorDlg::CmHelp()
{
    OpenWebSitePage(HelpPage);
}

void TMonitorDlg::CmHelpMott()
{
    OpenWebSitePage(MottHelpPage);
}

void TMonitorDlg::CmHelpQopt()
{
    OpenWebSitePage(OptimumQDocument);
}

void TMonitorDlg::Cm3body()
{
    // The address is looked up by its key, unlike the help pages, whose paths are constants at the
    // top.
    OpenUrl(WebAddress("ThreeBodyKinematicsPage"));
}
