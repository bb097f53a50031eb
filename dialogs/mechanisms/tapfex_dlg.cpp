/*
 * Lets the user choose one of four models for the excitation energy of a prefragment and edit
 * their parameters, showing each model's mean and width for the nucleus in the cells. Edits run
 * slots that store the new value, and most of them then call a Refresh method; it asks
 * MainPrefragmentModel for the numbers and, if its model is the chosen one, updates the summary.
 * Switches and model A parameters go straight into ExcitationOptions and neighbouring globals, so
 * CmCancel has to put them back. The chosen method, the polynomial and the mean temperature wait
 * in the window until CmOk. The plot commands draw curves from the window's values, accepted or
 * not.
 */
#include "dialogs/mechanisms/tapfex_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "files/option_file.h"
#include "files/setting_ranges.h"
#include "optics/block.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/prefragment_model.h"
#include "transmission/summaries.h"
#include "widgets/number_edits.h"

#include "ui_tapfex_dlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Handed to MarkOptionsChanged by CmOk, and only when the cbDefault box is ticked.
constexpr unsigned ExcitationOptionGroup = 5;


// Sub-plot i placed and ranged, with autoscale on and a linear x axis.
void SetupSubPlot(TGraph &graph, int i, double x1, double y1, double x2, double y2, double xmin, double xmax,
                  double ymin, double ymax, bool logY)
{
    graph.SetupPlot(i, x1, y1, x2, y2, 0, xmin, xmax, ymin, ymax, logY, true, false);
}

// Pointers to n curves lying one after the other.
std::vector<const distribution *> Curves(const distribution *first, int n)
{
    // The vector holds addresses into the caller's array, not copies. The plot code uses it as a
    // temporary, so the pointer from data() is good only until that SetDistributions statement
    // ends.
    std::vector<const distribution *> v;
    for (int i = 0; i < n; ++i) v.push_back(first + i);
    return v;
}

// Two decimals suit the result labels; the edits ask for three to five, so that a stored
// coefficient loses less when it is shown and read back.
QString Shown(double v, int decimals = 2)
{
    return numberZero(v, 'f', decimals, 10);
}

// The projectile's name, energy and the target: "%s (%.1f MeV/u) + %s".
QString TargetText()
{
    // Only the target's part is built here; the callers put the projectile before it. A single
    // blank stands for no target block, no material or a thickness that is not above 0.
    const Compound *material = TargetBlock ? TargetBlock->material : nullptr;
    if (!material) return " ";
    Compound &m = *const_cast<Compound *>(material);
    return m.Thickness(m.Unit()) > 0 ? m.Label(0, true) : QString(" ");
}

} // namespace

// Fills the cells from the settings in force while ready is still false. Setting a text emits
// textChanged, and a slot running then would write half-filled cells back into the settings; the
// slots return early until ready is set. Buttons and boxes are connected to clicked, which
// setChecked does not emit.
TApfExDlg::TApfExDlg(QWidget *parent, Celement *nucleus, int *result)
    : d_CN0_base_Dlg(parent, nucleus, result, "Excitation Energy of prefragment"), form(new Ui::TApfExDlg)
{
    working.polynomial = ExcitationPolynomial;
    setObjectName("TApfExDlg"); // the base form named the window after itself
    form->setupUi(this);
    setWindowTitle("Excitation Energy of prefragment");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    PlaceBaseFrameOver(form->widget_cn);

    for (int i = 0; i < 3; ++i) {
        // The edits are looked up by object name, the index running from 0 to 2, as in
        // edit_EE_CB_ENERGY_COEF0. Renaming one in the form breaks this lookup without a compile
        // error, because findChild then gives null.
        energyCoef[i] = findChild<QLineEdit *>(QString("edit_EE_CB_ENERGY_COEF%1").arg(i));
        sigmaCoef[i] = findChild<QLineEdit *>(QString("edit_EE_CB_SIGMA_COEF%1").arg(i));
    }
    // These cells take 0 to 100 and their slots read them with EditNumber. The cells after them
    // use the named Ranges, which their slots apply again through TakeEditNumber.
    for (QLineEdit *edit : {form->edit_APFEX_G_AA_FACTOR, form->edit_APFEX_G, energyCoef[0], energyCoef[1],
                            energyCoef[2], sigmaCoef[0], sigmaCoef[1], sigmaCoef[2]})
        SetNumberValidator(edit, 0, 100);
    SetNumberValidator(form->edit_EE_A_SIGMA_COEF, Ranges::ExcitationCoefficient);
    SetNumberValidator(form->edit_EE_D_TEMP, Ranges::ExcitationCoefficient);
    for (QLineEdit *edit : {form->edit_APFEX_FACTOR_COEF1, form->edit_APFEX_FACTOR_COEF2,
                            form->edit_APFEX_FRICTION_COEF1, form->edit_APFEX_FRICTION_COEF2})
        SetNumberValidator(edit, Ranges::ExcitationFactor);
    SetNumberValidator(form->edit_EE_B_HOLE, Ranges::HoleDepth);

    connect(form->edit_APFEX_G, &QLineEdit::textChanged, this, &TApfExDlg::ValidG);
    connect(form->cB_APFEX_FRICTION_CB, &QCheckBox::clicked, this, &TApfExDlg::ValidFriction);
    connect(form->edit_APFEX_FACTOR_COEF1, &QLineEdit::textChanged, this, &TApfExDlg::ValidFac);
    connect(form->edit_APFEX_FACTOR_COEF2, &QLineEdit::textChanged, this, &TApfExDlg::ValidFac);
    connect(form->edit_APFEX_FRICTION_COEF1, &QLineEdit::textChanged, this, &TApfExDlg::ValidFri);
    connect(form->edit_APFEX_FRICTION_COEF2, &QLineEdit::textChanged, this, &TApfExDlg::ValidFri);
    for (QRadioButton *radio : {form->rB_EE_RB_A, form->rB_EE_RB_B, form->rB_EE_RB_C, form->rB_EE_RB_D})
        connect(radio, &QRadioButton::clicked, this, &TApfExDlg::ValidRB);
    connect(form->edit_EE_A_SIGMA_COEF, &QLineEdit::textChanged, this, &TApfExDlg::ValidA);
    connect(form->edit_EE_B_HOLE, &QLineEdit::textChanged, this, &TApfExDlg::ValidB);
    for (int i = 0; i < 3; ++i) {
        if (energyCoef[i]) connect(energyCoef[i], &QLineEdit::textChanged, this, &TApfExDlg::ValidC);
        if (sigmaCoef[i]) connect(sigmaCoef[i], &QLineEdit::textChanged, this, &TApfExDlg::ValidC);
    }
    connect(form->edit_EE_D_TEMP, &QLineEdit::textChanged, this, &TApfExDlg::ValidD);
    connect(form->edit_APFEX_G_AA_FACTOR, &QLineEdit::textChanged, this, &TApfExDlg::ValidE);
    connect(form->edit_APF_EDIT_THERMA_COEF, &QLineEdit::textChanged, this, &TApfExDlg::Valid_ThermaCoef);
    connect(form->cB_APF_THERMAL, &QCheckBox::clicked, this, &TApfExDlg::CheckCB_Thermal);
    connect(form->cB_APF_LIMITING_TEMPERATURE, &QCheckBox::clicked, this, &TApfExDlg::CheckCB_Thermal);
    connect(form->cB_APF_GEOM_CORRECTION, &QCheckBox::clicked, this, &TApfExDlg::CheckCB_Geom);
    connect(form->pB_EE_PLOT, &QPushButton::clicked, this, &TApfExDlg::CmPlot);
    connect(form->pB_EEZ_PLOT, &QPushButton::clicked, this, &TApfExDlg::CmPlotZ);
    connect(form->pbOk, &QPushButton::clicked, this, &TApfExDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TApfExDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TApfExDlg::CmHelp);

    // Without a beam (none set yet) there is no reaction to name, and every
    // model below would read the projectile through a null pointer.
    if (Projectile)
        form->label_CN_TARGET->setText(
            QString::asprintf("%s (%.1f MeV/u) + ", Projectile->GetName(10), Projectile->energy) + TargetText());

    const ExcitationSettings &s = ExcitationOptions;
    // This copy has to be taken before a slot can write to ExcitationOptions, since
    // RestoreLiveSettings takes the values for Cancel from it.
    savedSettings = s;
    savedLimit = ApplyLimitTemp;
    savedFactor = AA_factor;
    // The method, the hole depth and the mean temperature are edited as copies in the window,
    // unlike the settings saved just above, which change in place.
    method = EvapMethod;
    working.holeDepth = DepthHole;
    working.meanTemperature = D_MeanTemp;

    form->cB_APF_THERMAL->setChecked(s.Thermalization == 1);
    form->cB_APF_LIMITING_TEMPERATURE->setChecked(ApplyLimitTemp == 1);
    form->cB_APF_GEOM_CORRECTION->setChecked(s.GeomAA_Correction == 1);
    form->cB_APFEX_FRICTION_CB->setChecked(s.Friction == 1);
    form->edit_APF_EDIT_THERMA_COEF->setText(Shown(s.ThermaTimeCoef, 3));
    form->edit_APFEX_G->setText(Shown(s.G_Surface, 3));
    form->edit_EE_A_SIGMA_COEF->setText(Shown(s.Ev_A_SigmaCoef, 3));
    form->edit_APFEX_FACTOR_COEF1->setText(Shown(s.G_FactorCoef1, 3));
    form->edit_APFEX_FACTOR_COEF2->setText(Shown(s.G_FactorCoef2, 3));
    form->edit_APFEX_FRICTION_COEF1->setText(Shown(s.G_FrictionCoef1, 3));
    form->edit_APFEX_FRICTION_COEF2->setText(Shown(s.G_FrictionCoef2, 3));
    form->edit_EE_B_HOLE->setText(Shown(working.holeDepth, 3));
    form->edit_EE_D_TEMP->setText(Shown(working.meanTemperature, 3));
    form->edit_APFEX_G_AA_FACTOR->setText(Shown(AA_factor, 5));
    // The two quadratics are unpacked into arrays so that index i matches the edit of the same
    // number: c0 goes to COEF0, c1 to COEF1 and c2 to COEF2.
    const QuadraticCoefficients &e = working.polynomial.energyByRemoved, &w = working.polynomial.sigmaByRemoved;
    const double energy[3] = {e.c0, e.c1, e.c2}, sigma[3] = {w.c0, w.c1, w.c2};
    for (int i = 0; i < 3; ++i) {
        if (energyCoef[i]) energyCoef[i]->setText(Shown(energy[i], 4));
        if (sigmaCoef[i]) sigmaCoef[i]->setText(Shown(sigma[i], 4));
    }
    QRadioButton *radios[ExcitationModelCount] = {form->rB_EE_RB_A, form->rB_EE_RB_B, form->rB_EE_RB_C,
                                                  form->rB_EE_RB_D};
    // A stored method outside 0 to 3 selects no button here, and ShowSummary then takes 0 as the
    // mean.
    if (method >= 0 && method < ExcitationModelCount) radios[method]->setChecked(true);

    // From here on the slots act. This must stay after the last setText above and before the
    // window is handed to the user.
    ready = true;
    form->cbDefault->setChecked(false);
    ValidNucleus(false);
    RefreshA();
    ApplyEditability();
    RefreshAll();
}

TApfExDlg::~TApfExDlg()
{
    delete form;
}

TGraph *TApfExDlg::LastPlot() const
{
    return lastPlot;
}

// A call that comes before the constructor has filled the cells is dropped; the constructor
// refreshes the models itself at its end.
void TApfExDlg::NucleusChanged()
{
    if (ready) RefreshAll();
}

// ---- live settings ----

void TApfExDlg::ValidG()
{
    if (!ready) return;
    // Read without a range check, unlike the factor and friction coefficients, and in force at
    // once. Model A alone is recomputed.
    ExcitationOptions.G_Surface = EditNumber(form->edit_APFEX_G);
    RefreshA();
}

void TApfExDlg::ValidFriction()
{
    if (!ready) return;
    ExcitationOptions.Friction = form->cB_APFEX_FRICTION_CB->isChecked() ? 1 : 0;
    RefreshA();
}

// The model parameters below are taken through their file ranges: a number
// beyond the range (the validator lets it stand while it is typed) leaves
// the value as it was, since the option file would not read it back; text
// that is no number reads as 0.
void TApfExDlg::ValidFac()
{
    // A change in either cell reads both. A cell whose number is beyond the range keeps its old
    // value without blocking the other one.
    if (!ready) return;
    TakeEditNumber(form->edit_APFEX_FACTOR_COEF1, Ranges::ExcitationFactor,
                   ExcitationOptions.G_FactorCoef1);
    TakeEditNumber(form->edit_APFEX_FACTOR_COEF2, Ranges::ExcitationFactor,
                   ExcitationOptions.G_FactorCoef2);
    RefreshA();
}

void TApfExDlg::ValidFri()
{
    if (!ready) return;
    TakeEditNumber(form->edit_APFEX_FRICTION_COEF1, Ranges::ExcitationFactor,
                   ExcitationOptions.G_FrictionCoef1);
    TakeEditNumber(form->edit_APFEX_FRICTION_COEF2, Ranges::ExcitationFactor,
                   ExcitationOptions.G_FrictionCoef2);
    RefreshA();
}

// Switching the model needs no new computation: modelMeans holds the last mean of each of the
// four, so only the edit locks and the summary change. D is the fallback when none of A, B and C
// is checked. EvapMethod itself follows on OK.
void TApfExDlg::ValidRB()
{
    if (!ready) return;
    method = form->rB_EE_RB_A->isChecked() ? 0 : form->rB_EE_RB_B->isChecked() ? 1 : form->rB_EE_RB_C->isChecked() ? 2 : 3;
    ApplyEditability();
    ShowSummary();
}

void TApfExDlg::ValidA()
{
    if (!ready) return;
    TakeEditNumber(form->edit_EE_A_SIGMA_COEF, Ranges::ExcitationCoefficient,
                   ExcitationOptions.Ev_A_SigmaCoef);
    RefreshA();
}

void TApfExDlg::ValidB()
{
    if (!ready) return;
    // The new depth goes into the window's copy, which RefreshB passes to the model explicitly, so
    // the labels follow the typed value.
    TakeEditNumber(form->edit_EE_B_HOLE, Ranges::HoleDepth, working.holeDepth);
    RefreshB();
}

void TApfExDlg::ValidC()
{
    // Rebuilds both quadratics from the six cells whichever one changed. There is no range check
    // here; a cell that was not found counts as 0.
    if (!ready) return;
    auto read = [](QLineEdit *edit) { return edit ? EditNumber(edit) : 0.0; };
    working.polynomial.energyByRemoved = {read(energyCoef[0]), read(energyCoef[1]), read(energyCoef[2])};
    working.polynomial.sigmaByRemoved = {read(sigmaCoef[0]), read(sigmaCoef[1]), read(sigmaCoef[2])};
    RefreshC();
}

void TApfExDlg::ValidD()
{
    if (!ready) return;
    TakeEditNumber(form->edit_EE_D_TEMP, Ranges::ExcitationCoefficient, working.meanTemperature);
    RefreshD();
}

// Values from 0.01 to 100 are kept and anything else becomes 1, so the factor can never be 0 or
// negative. For example 250 gives 1, 0.005 gives 1, and an emptied cell, which reads as 0, gives 1
// as well. No label is recomputed.
void TApfExDlg::ValidE()
{
    if (!ready) return;
    const double v = EditNumber(form->edit_APFEX_G_AA_FACTOR);
    AA_factor = v > 100 || v < 0.01 ? 1 : v;
}

// The coefficient belongs to no single model, so all four are refreshed; whichever is chosen then
// redraws the summary.
void TApfExDlg::Valid_ThermaCoef()
{
    if (!ready) return;
    ExcitationOptions.ThermaTimeCoef = EditNumber(form->edit_APF_EDIT_THERMA_COEF);
    RefreshAll();
}

// Either box writes both switches. The refresh also shows or hides the thermalization cells,
// because the chosen model's refresh ends in ShowSummary.
void TApfExDlg::CheckCB_Thermal()
{
    if (!ready) return;
    ExcitationOptions.Thermalization = form->cB_APF_THERMAL->isChecked() ? 1 : 0;
    ApplyLimitTemp = form->cB_APF_LIMITING_TEMPERATURE->isChecked() ? 1 : 0;
    RefreshAll();
}

void TApfExDlg::CheckCB_Geom()
{
    if (!ready) return;
    ExcitationOptions.GeomAA_Correction = form->cB_APF_GEOM_CORRECTION->isChecked() ? 1 : 0;
    RefreshA();
}

// ---- the four models for the nucleus in the cells ----

void TApfExDlg::RefreshA()
{
    PrefragmentModel *model = MainPrefragmentModel;
    // No beam or no model yet: the model would read a null projectile.
    if (!model || !Projectile) return;
    const Celement &nucleus = WorkingNucleus();
    const ExcitationSettings &s = ExcitationOptions;
    // This call must come before the labels: sizeFactor, ChP, ChT and frictionTerm are read from
    // the model afterwards, as by-products of the computation.
    const double E = model->MeanExcitation(nucleus.A, true, false, true, false);
    modelMeans[0] = E;
    form->label_EE_A_ENERGY->setText(Shown(E));
    form->label_APFEX_FACTOR_STAT->setText(Shown(model->sizeFactor));
    // The absolute difference lets a nucleus heavier than the projectile be treated like a lighter
    // one.
    const int removed = std::abs(nucleus.A - Projectile->A);
    // The width grows with the square root of the nucleons removed. With a coefficient of 10, a
    // projectile of mass 48 and a nucleus of mass 44, four are removed and the width is 20. For a
    // difference of 0 or 1 it is the coefficient itself, so it does not drop to 0 at the
    // projectile's mass.
    form->label_EE_A_SIGMA->setText(Shown(removed > 1 ? s.Ev_A_SigmaCoef * std::sqrt(double(removed)) : s.Ev_A_SigmaCoef));
    form->label_APFEX_CP->setText(Shown(model->ChP));
    form->label_APFEX_CT->setText(Shown(model->ChT));
    // With friction switched off the label is blanked, so that a term left from an earlier
    // computation is not taken for a current one.
    form->label_APFEX_FRICTION_STAT->setText(s.Friction != 0 ? Shown(model->frictionTerm) : QString(" "));
    if (method == 0) ShowSummary();
}

void TApfExDlg::RefreshB()
{
    PrefragmentModel *model = MainPrefragmentModel;
    // No beam or no model yet: the model would read a null projectile.
    if (!model || !Projectile) return;
    double mean = 0, sigma = 0;
    // The depth typed in the window is passed along, and the two values per hole are read from
    // pickupTable only after the call.
    model->PickupExcitationOf(WorkingNucleus(), mean, sigma, working.holeDepth, false);
    modelMeans[1] = mean;
    form->label_EE_B_ENERGY->setText(Shown(mean));
    form->label_EE_B_SIGMA->setText(Shown(sigma));
    form->label_EE_B_ENERGY_MEAN->setText(Shown(model->pickupTable->meanPerHole));
    form->label_EE_B_SIGMA_MEAN->setText(Shown(model->pickupTable->widthPerHole));
    if (method == 1) ShowSummary();
}

void TApfExDlg::RefreshC()
{
    PrefragmentModel *model = MainPrefragmentModel;
    // No beam or no model yet: the model would read a null projectile.
    if (!model || !Projectile) return;
    double mean = 0, sigma = 0;
    // The window's own polynomial is passed by address, so the result follows the cells before OK
    // has stored them.
    model->PolynomialExcitationOf(WorkingNucleus(), mean, sigma, &working.polynomial, false);
    modelMeans[2] = mean;
    form->label_EE_C_ENERGY->setText(Shown(mean));
    form->label_EE_C_SIGMA->setText(Shown(sigma));
    if (method == 2) ShowSummary();
}

void TApfExDlg::RefreshD()
{
    PrefragmentModel *model = MainPrefragmentModel;
    // No beam or no model yet: the model would read a null projectile.
    if (!model || !Projectile) return;
    const Celement &nucleus = WorkingNucleus();
    double mean = 0, sigma = 0;
    // Mean and width come back through the reference arguments, computed with the window's
    // temperature instead of the stored one.
    model->HoleExcitationOf(nucleus, mean, sigma, working.meanTemperature, false);
    modelMeans[3] = mean;
    form->label_EE_D_ENERGY->setText(Shown(mean));
    form->label_EE_D_SIGMA->setText(Shown(sigma));
    // Equal masses count as one nucleon removed, which keeps the two divisions below away from 0.
    const int removed = nucleus.A == Projectile->A ? 1 : std::abs(Projectile->A - nucleus.A);
    // The mean is shared out linearly and the width by the square root: with four nucleons
    // removed, a mean of 60 and a width of 20 show as 15 and 10.
    form->label_EE_D_ENERGY_MEAN->setText(Shown(mean / removed));
    form->label_EE_D_SIGMA_MEAN->setText(Shown(sigma / std::sqrt(double(removed))));
    if (method == 3) ShowSummary();
}

// Exactly one of these calls redraws the summary when the method is 0 to 3. A comes first because
// its call is the one whose ChT and ChP the window shows, and the summary uses both.
void TApfExDlg::RefreshAll()
{
    RefreshA();
    RefreshB();
    RefreshC();
    RefreshD();
}

// Shows the chosen model's mean, reduced by the thermalization factor when that switch is on. It
// works from modelMeans, so the model's refresh has to store its mean before calling this.
void TApfExDlg::ShowSummary()
{
    double E = method >= 0 && method < ExcitationModelCount ? modelMeans[method] : 0;
    double factor = 1;
    const bool thermal = ExcitationOptions.Thermalization != 0;
    if (thermal && MainPrefragmentModel) {
        // The factor is computed from the unreduced energy and applied afterwards. A mean of 80
        // with a factor of 0.5 shows as 40; without thermalization or without a model the factor
        // stays 1.
        factor = ThermalizationFactor(E, WorkingNucleus().A, MainPrefragmentModel->ChT, MainPrefragmentModel->ChP);
        E *= factor;
    }
    form->label_APFEX_EX->setText(Shown(E));
    form->label_APF_TERMA_FACTOR->setText(Shown(factor));
    // The casts give the list a single element type, since labels and edits share only the QWidget
    // base.
    for (QWidget *w : {static_cast<QWidget *>(form->label_APF_TERMA_FACTOR0),
                       static_cast<QWidget *>(form->label_APF_TERMA_FACTOR),
                       static_cast<QWidget *>(form->label_APF_INTR_STAT),
                       static_cast<QWidget *>(form->edit_APF_EDIT_THERMA_COEF),
                       static_cast<QWidget *>(form->label_APF_INTR_STAT2)})
        w->setVisible(thermal);
}

// Unlocks the parameters of the chosen model and locks those of the other three. Locked edits are
// read-only, not disabled, so their values stay readable; a check box has no read-only state and
// is disabled instead. The thermalization, geometry and AA factor controls are left alone.
void TApfExDlg::ApplyEditability()
{
    for (QLineEdit *edit : {form->edit_APFEX_G, form->edit_EE_A_SIGMA_COEF, form->edit_APFEX_FACTOR_COEF1,
                            form->edit_APFEX_FACTOR_COEF2, form->edit_APFEX_FRICTION_COEF1,
                            form->edit_APFEX_FRICTION_COEF2})
        edit->setReadOnly(method != 0);
    form->cB_APFEX_FRICTION_CB->setEnabled(method == 0);
    form->edit_EE_B_HOLE->setReadOnly(method != 1);
    for (int i = 0; i < 3; ++i) {
        if (energyCoef[i]) energyCoef[i]->setReadOnly(method != 2);
        if (sigmaCoef[i]) sigmaCoef[i]->setReadOnly(method != 2);
    }
    form->edit_EE_D_TEMP->setReadOnly(method != 3);
}

// ---- OK, Cancel, Help ----

void TApfExDlg::CmOk()
{
    // Cells left beyond their range have not been taken (see ValidFac): OK
    // names them, the values in force stay, and the window closes as usual.
    WarnCellsBeyondRange(this, {
        {form->edit_APFEX_FACTOR_COEF1, Ranges::ExcitationFactor, "The distortion factor's c1"},
        {form->edit_APFEX_FACTOR_COEF2, Ranges::ExcitationFactor, "The distortion factor's c2"},
        {form->edit_APFEX_FRICTION_COEF1, Ranges::ExcitationFactor, "The friction's coef1"},
        {form->edit_APFEX_FRICTION_COEF2, Ranges::ExcitationFactor, "The friction's coef2"},
        {form->edit_EE_A_SIGMA_COEF, Ranges::ExcitationCoefficient, "The width coefficient of model A"},
        {form->edit_EE_B_HOLE, Ranges::HoleDepth, "The hole depth of model B (MeV)"},
        {form->edit_EE_D_TEMP, Ranges::ExcitationCoefficient, "The mean temperature of model D (MeV)"},
    });
    d_CN0_base_Dlg::CmOk();
    // The values held back in the window take effect here. The model A parameters and the switches
    // need no write, as their slots have already stored them.
    EvapMethod = method;
    DepthHole = working.holeDepth;
    D_MeanTemp = working.meanTemperature;
    ExcitationPolynomial = working.polynomial;
    // The new values are in force with or without this tick; it only decides whether the option
    // group is marked as changed.
    if (form->cbDefault->isChecked()) MarkOptionsChanged(ExcitationOptionGroup);
    accept();
}

void TApfExDlg::CmCancel()
{
    d_CN0_base_Dlg::CmCancel();
    reject();
    // reject() closes the window but does not destroy this object on the spot, so the saved values
    // can still be read here.
    RestoreLiveSettings();
}

// Undoes what the slots wrote in place, field by field. A new setting of ExcitationOptions that a
// slot writes at once needs a line here; savedSettings already holds it, being a copy of the whole
// struct. A new global would need its own saved value too.
void TApfExDlg::RestoreLiveSettings()
{
    ExcitationSettings &s = ExcitationOptions;
    s.Friction = savedSettings.Friction;
    s.Thermalization = savedSettings.Thermalization;
    s.G_Surface = savedSettings.G_Surface;
    s.Ev_A_SigmaCoef = savedSettings.Ev_A_SigmaCoef;
    s.G_FrictionCoef1 = savedSettings.G_FrictionCoef1;
    s.G_FrictionCoef2 = savedSettings.G_FrictionCoef2;
    s.G_FactorCoef1 = savedSettings.G_FactorCoef1;
    s.G_FactorCoef2 = savedSettings.G_FactorCoef2;
    s.GeomAA_Correction = savedSettings.GeomAA_Correction;
    s.ThermaTimeCoef = savedSettings.ThermaTimeCoef;
    ApplyLimitTemp = savedLimit;
    AA_factor = savedFactor;
}

void TApfExDlg::CmHelp()
{
    OpenWebSitePage("6_4/wavo++_6_4.pdf#page=13");
}

// ---- plots ----

QString TApfExDlg::PlotTitle() const
{
    // The title is HTML, hence the arrow entity. Without a projectile its name is left out and the
    // rest still stands.
    QString title = "Excitation energy for ";
    if (Projectile) title += QString::fromLatin1(Projectile->GetName(10));
    title += " + " + TargetText() + " &rarr; ";
    return title + QString::fromLatin1(WorkingNucleus().GetName(10));
}

void TApfExDlg::SetPlotInfoLines(TGraph *graph)
{
    ExcitationSwitchesGuard guard(ExcitationOptions);
    DepthHole = working.holeDepth;
    for (int line = 0; line < 3; ++line) {
        char text[4096] = "";
        FormatReactionSettingsHtml(text, sizeof text, line, working.polynomial, line == 2, line == 2);
        graph->SetInfoLine(text, line);
    }
}

// Plots the four models against the prefragment mass, with cross section, temperature, impact
// parameter and angular momentum beside them. It uses the cells' nucleus and the window's
// parameters, so a change can be judged before it is accepted.
void TApfExDlg::CmPlot()
{
    PrefragmentModel *model = MainPrefragmentModel;
    // No beam or no model yet: no prefragments to plot, and the curves
    // would read a null projectile.
    if (!model || !Projectile) return;
    // The window has no parent, so closing this dialog does not destroy it. It is shown before the
    // computation so that the progress is visible meanwhile.
    auto *graph = new TGraph(nullptr, 1, 1);
    lastPlot = graph;
    graph->show();
    graph->SetTitleText(PlotTitle());
    graph->ShowProgress();
    graph->SetProgress(10);
    PrefragmentMassCurves c;
    ComputePrefragmentMassCurves(*model, WorkingNucleus(), working, c, [graph](int p) { graph->SetProgress(p); });
    graph->HideProgress();

    const double Ap = c.Ap;
    graph->CreatePlots(7, false);
    // The sub-plots are placed on a 0 to 1000 grid in three columns. Numbers 0, 2 and 4 take y
    // from 1000 to 500, and 1 and 3 the rest of the first two columns; 5 and 6 share what is left
    // of the third.
    auto setup = [graph](int i, double x1, double y1, double x2, double y2, double xmin, double xmax, double ymin,
                         double ymax, bool logY) { SetupSubPlot(*graph, i, x1, y1, x2, y2, xmin, xmax, ymin, ymax, logY); };
    // Equal factors for curves drawn unscaled. The array is as long as the largest set, the five
    // temperature curves, and shorter sets use its beginning.
    const double ones[5] = {1, 1, 1, 1, 1};

    // These spectra are drawn with the model weights as factors, so the largest weight sets the
    // top of the axis.
    setup(0, 0, 1000, 333, 500, c.spectrumFirst, c.spectrumLast, 0,
          *std::max_element(c.weights, c.weights + ExcitationModelCount), false);
    graph->plots[0]->SetDistributions(ExcitationModelCount, Curves(c.spectra, 4).data(), ExcitationModelNames,
                                      c.weights, 1, true, 3, false);
    graph->plots[0]->SetAxisTitles("Excitation Energy [MeV]", "a.u.");
    graph->plots[0]->SetNote("Ex.Energy distribution");

    // The mass axis stops 0.1 short of both 0 and the projectile's mass: for a projectile of mass
    // 48 it runs from 0.1 to 47.9.
    setup(1, 0, 500, 333, 0, 0.1, Ap - 0.1, 0, c.meanMax, false);
    graph->plots[1]->SetDistributions(4, Curves(c.mean, 4).data(), ExcitationModelNames, ones, 1, true, 1, false);
    graph->plots[1]->SetAxisTitles("A prefragment", "Exicitation Energy [MeV]");
    graph->plots[1]->SetNote("Ex.Energy as f(A<sub>pf</sub>)");

    const distribution *cs[3] = {&c.crossSection[0], &c.crossSection[1], &c.crossSection[2]};
    const char *csNames[3] = {"Sum(Z) with WAVO<sup>++</sup> geom.corrections",
                              "Sum(Z) without WAVO<sup>++</sup> geom.corrections",
                              "For more probable Z with WAVO<sup>++</sup> geom.corrections"};
    // A logarithmic axis cannot start at 0, so it begins at half the smallest positive value: 0.02
    // gives a lower end of 0.01.
    setup(2, 334, 1000, 666, 500, 0.9, Ap - 0.1, c.crossSectionMinPositive / 2, c.crossSectionMax, true);
    graph->plots[2]->SetDistributions(3, cs, csNames, ones, 1, true, 4, false);
    graph->plots[2]->SetAxisTitles("A prefragment", "Cross section [mb]");
    graph->plots[2]->SetNote("Geometrical cross section");

    // The added 0.1 keeps the axis from collapsing when the widths are all 0: it then runs from 0
    // to 0.1.
    setup(3, 334, 500, 666, 0, 0.1, Ap - 0.1, c.widthMin / 10, c.widthMax + 0.1, false);
    graph->plots[3]->SetDistributions(4, Curves(c.width, 4).data(), ExcitationModelNames, ones, 1, true, 1, false);
    graph->plots[3]->SetAxisTitles("A prefragment", "RMS(E*) [MeV]");
    graph->plots[3]->SetNote("RMS(E*) as f(A<sub>pf</sub>)");

    const char *temperatureNames[5] = {ExcitationModelNames[0], ExcitationModelNames[1], ExcitationModelNames[2],
                                       ExcitationModelNames[3], "Limiting temperature"};
    // The margin below must not push the axis under 0: a lowest temperature of 0.05 would give
    // -0.05 and is cut to 0.
    setup(4, 667, 1000, 1000, 500, 0.1, Ap - 0.1, std::max(0.0, c.temperatureMin - 0.1), c.temperatureMax + 0.1,
          false);
    graph->plots[4]->SetDistributions(5, Curves(c.temperature, 5).data(), temperatureNames, ones, 1, true, 4, false);
    graph->plots[4]->SetAxisTitles("A prefragment", "Temperature corresp.to E*");
    graph->plots[4]->SetNote("Temperature");

    const char *impactNames[2] = {"with WAVO<sup>++</sup> corrections", "without WAVO<sup>++</sup> corrections"};
    setup(5, 667, 500, 833, 0, 0.1, Ap - 0.1, 0, c.impactMax + 0.1, false);
    graph->plots[5]->SetDistributions(2, Curves(c.impact, 2).data(), impactNames, ones, 1, true, 5, true);
    graph->plots[5]->SetAxisTitles("A prefragment", "Impact parameter* [fm]");
    graph->plots[5]->SetNote("Impact parameter*");

    const char *angularNames[2] = {"based on wave number (k) ", "normalized on L_direct"};
    setup(6, 834, 500, 1000, 0, 0.1, Ap - 0.1, 0, c.angularMax + 1, false);
    graph->plots[6]->SetDistributions(2, Curves(c.angular, 2).data(), angularNames, ones, 1, true, 5, true);
    graph->plots[6]->SetAxisTitles("A prefragment", "Angular momentum [hbar] (Compound case)");
    graph->plots[6]->SetNote("Angular momentum");

    SetPlotInfoLines(graph);
    graph->ShowGraph(2);
}

// Plots cross sections, probable masses and excitation per nucleon against the prefragment's
// charge, then the excitation per nucleon against its mass. The curves are not tied to the nucleus
// in the cells, which appears only in the title.
void TApfExDlg::CmPlotZ()
{
    PrefragmentModel *model = MainPrefragmentModel;
    // No beam or no model yet: no prefragments to plot, and the curves
    // would read a null projectile.
    if (!model || !Projectile) return;
    // The curves against the charge first; the window opens before those
    // against the mass, whose progress it shows.
    TGraph *graph = nullptr;
    PrefragmentChargeCurves c;
    ComputePrefragmentChargeCurves(
        *model, working, c,
        [&graph](int p) {
            // The window pointer is captured by reference because it is still null when this
            // function object is made; progress reported before the window exists is dropped.
            if (graph) graph->SetProgress(p);
        },
        [&] {
            // Run by the computation between its two parts. The assignment reaches the progress
            // callback above through the shared reference.
            graph = new TGraph(nullptr, 1, 1);
            lastPlot = graph;
            graph->show();
            graph->SetTitleText(PlotTitle());
            graph->ShowProgress();
            // The charge curves are finished by now, so the bar is stepped straight to 30.
            for (int p : {10, 20, 30}) graph->SetProgress(p);
        });
    // The pointer is still null if the computation never called back to open the window; there is
    // then nothing to draw into.
    if (!graph) return;
    graph->HideProgress();

    const double Ap = c.Ap, Zp = c.Zp;
    graph->CreatePlots(6, false);
    auto setup = [graph](int i, double x1, double y1, double x2, double y2, double xmin, double xmax, double ymin,
                         double ymax, bool logY) { SetupSubPlot(*graph, i, x1, y1, x2, y2, xmin, xmax, ymin, ymax, logY); };
    const double ones[4] = {1, 1, 1, 1};

    const char *sumNames[3] = {"AA: Sum(A*) with WAVO geom corrections", "AA: Sum(A*) without WAVO geom corrections",
                               "EPAX2: Sum(A-final)"};
    // The lower end is half the smallest positive sum but at least 0.001: 0.01 gives 0.005, while
    // 0.0004 would give 0.0002 and is raised to 0.001.
    setup(0, 0, 1000, 500, 500, 0.9, Zp + 0.1, std::max(0.001, c.sumMinPositive / 2), 2 * c.sumMax, true);
    graph->plots[0]->SetDistributions(3, Curves(c.sums, 3).data(), sumNames, ones, 1, true, 1, true);
    graph->plots[0]->SetAxisTitles("Z<sub>prefragment</sub>", "Cross section [mb]");
    graph->plots[0]->SetNote("Geometrical cross section");

    const char *massNames[3] = {"AA: A<sub>pf</sub> probable with WAVO geom correction",
                                "AA: A<sub>pf</sub> probable without WAVO geom correction", "EPAX2 : <A_final>"};
    // One mass unit of margin on either side, with the lower end held at 0 or above.
    setup(1, 500, 1000, 1000, 500, 0.9, Zp + 0.1, std::max(0.0, c.meanMassMin - 1), c.meanMassMax + 1, false);
    graph->plots[1]->SetDistributions(3, Curves(c.meanMass, 3).data(), massNames, ones, 1, true, 1, true);
    graph->plots[1]->SetAxisTitles("Z<sub>prefragment</sub>", "A<sub>probable</sub>");
    graph->plots[1]->SetNote("A<sub>probable</sub>");

    // The four lower plots share one scheme: half the smallest value below and 0.1 above the
    // largest. Values from 0.4 to 2 give an axis from 0.2 to 2.1.
    setup(2, 0, 500, 250, 0, 0.9, Zp + 0.1, c.meanPerNucleonMin / 2, c.meanPerNucleonMax + 0.1, false);
    graph->plots[2]->SetDistributions(4, Curves(c.meanPerNucleon, 4).data(), ExcitationModelNames, ones, 1, true, 1,
                                      false);
    graph->plots[2]->SetAxisTitles("Z<sub>prefragment</sub>", "Ex.Energy/A<sub>pf</sub> &nbsp; [MeV]");
    graph->plots[2]->SetNote("E*/A<sub>pf</sub> as f(Z<sub>pf</sub>)");

    setup(3, 250, 500, 500, 0, 0.9, Zp + 0.1, c.widthPerNucleonMin / 2, c.widthPerNucleonMax + 0.1, false);
    graph->plots[3]->SetDistributions(4, Curves(c.widthPerNucleon, 4).data(), ExcitationModelNames, ones, 1, true,
                                      1, false);
    graph->plots[3]->SetAxisTitles("Z<sub>prefragment</sub>", "RMS(E*/A<sub>pf</sub>) &nbsp; [MeV]");
    graph->plots[3]->SetNote("RMS(E*/A<sub>pf</sub>) as f(Z<sub>pf</sub>)");

    // From here on the x axis is the mass, so its range uses Ap where the plots before used Zp.
    setup(4, 500, 500, 750, 0, 0.1, Ap - 0.1, c.massMeanPerNucleonMin / 2, c.massMeanPerNucleonMax + 0.1, false);
    graph->plots[4]->SetDistributions(4, Curves(c.massMeanPerNucleon, 4).data(), ExcitationModelNames, ones, 1,
                                      true, 1, false);
    graph->plots[4]->SetAxisTitles("A<sub>prefragment</sub>", "Ex.Energy/A<sub>pf</sub> &nbsp; [MeV]");
    graph->plots[4]->SetNoteText("E*/A<sub>pf</sub> as f(A<sub>pf</sub>)");

    setup(5, 750, 500, 1000, 0, 0.1, Ap - 0.1, c.massWidthPerNucleonMin / 2, c.massWidthPerNucleonMax + 0.1, false);
    graph->plots[5]->SetDistributions(4, Curves(c.massWidthPerNucleon, 4).data(), ExcitationModelNames, ones, 1,
                                      true, 1, false);
    graph->plots[5]->SetAxisTitles("A<sub>prefragment</sub>", "RMS(E*/A<sub>pf</sub>) &nbsp; [MeV]");
    graph->plots[5]->SetNoteText("RMS(E*/A<sub>pf</sub>) as f(A<sub>pf</sub>)");

    // The description lines are set before ShowGraph, the last call on the finished window.
    SetPlotInfoLines(graph);
    graph->ShowGraph(2);
}
