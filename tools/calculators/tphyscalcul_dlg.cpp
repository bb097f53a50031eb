#include "tools/calculators/tphyscalcul_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/matter/thick_dlg.h"
#include "files/global_state.h"
#include "matter/global/charge_exchange.h"
#include "optics/chain_queries.h"

#include "ui_tphyscalcul_dlg.h"

#include <QButtonGroup>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

double CalculatorBrho = 1.0;

namespace {
// The ion the base starts from: a copy of the setting fragment (the base
// keeps the address, so the copy outlives every window).
Celement *StartIon()
{
    static Celement copy(18, 22, 18);
    if (SettingFragment) copy = static_cast<const Celement &>(*SettingFragment);
    return &copy;
}
int *StartMode()
{
    static int startMode;
    startMode = 0; // up to 9: the pick on the chart stays usable
    return &startMode;
}
QString Num(double x, char format, int precision) { return numberZero(x, format, precision); }
} // namespace

TPhysCalculDlg::TPhysCalculDlg(QWidget *parent)
    : d_CN1_base_Dlg(parent, StartIon(), StartMode(), "Physical calculator"), form(new Ui::TPhysCalculDlg)
{
    setAttribute(Qt::WA_DeleteOnClose);
    cellsOn = false;
    ready = false;
    const int electrons = OptionsRecord ? OptionsRecord->ZmQ_AfterReaction : 0;
    SetChargeCell(std::max(working->Z - electrons, 1));
    lossMaterial = std::make_unique<Compound>(14, 0.0, 0);
    rangeMaterial = std::make_unique<Compound>(CalculatorRangeMaterial ? *CalculatorRangeMaterial : Compound(14, 100, 0));
    stragglingMaterial = std::make_unique<Compound>(*rangeMaterial);
    degraderMaterial = std::make_unique<Compound>(*rangeMaterial);
    if (CalculatorBrho <= 0) {
        const double first = FirstSelectingBrho();
        CalculatorBrho = first > 0 ? first : 1.0;
    }
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    PlaceBaseFrameOver(form->widget_cn);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    auto *f = form;
    QLineEdit *const ed[PhysCalcModeCount] = {
        f->edit_PHYSCALCUL_ENERGY_U, f->edit_PHYSCALCUL_BRHO,     f->edit_PHYSCALCUL_ERHO,
        f->edit_PHYSCALCUL_MOM,      f->edit_PHYSCALCUL_MOMTRANS, nullptr,
        f->edit_PHYSCALCUL_ENERGY,   f->edit_PHYSCALCUL_TKE,      f->edit_PHYSCALCUL_VELOCITY,
        f->edit_PHYSCALCUL_BETA,     f->edit_PHYSCALCUL_GAMMA,    f->edit_PHYSCALCUL_RANGE_MG,
        f->edit_PHYSCALCUL_RANGE_MKM, f->edit_PHYSCALCUL_REST_VALUE};
    QRadioButton *const rb[PhysCalcModeCount] = {
        f->rB_PHYSCALCUL_EU,      f->rB_PHYSCALCUL_BRHO,      f->rB_PHYSCALCUL_ERHO,
        f->rB_PHYSCALCUL_MOM,     f->rB_PHYSCALCUL_MOMTRANS,  nullptr,
        f->rB_PHYSCALCUL_ENERGY,  f->rB_PHYSCALCUL_TKE,       f->rB_PHYSCALCUL_VELOCITY,
        f->rB_PHYSCALCUL_BETA,    f->rB_PHYSCALCUL_GAMMA,     f->rB_PHYSCALCUL_RANGE_MGCM2,
        f->rB_PHYSCALCUL_RANGE_MICRON, f->rB_PHYSCALCUL_LOSS};
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int m = 0; m < PhysCalcModeCount; ++m) {
        cells[m] = ed[m];
        buttons[m] = rb[m];
        if (!ed[m]) continue;
        const double bottom = m == PhysCalcGamma ? 1 : 0, top = m == PhysCalcBeta ? 1 : 1e20;
        auto *validator = new QDoubleValidator(bottom, top, 8, ed[m]);
        validator->setNotation(QDoubleValidator::StandardNotation);
        ed[m]->setValidator(validator);
        group->addButton(rb[m], m);
        if (m == PhysCalcRangeMass || m == PhysCalcRangeLength)
            connect(ed[m], &QLineEdit::textChanged, this, [this, m] { TakeRange(m); });
        else if (m == PhysCalcRemain)
            connect(ed[m], &QLineEdit::textChanged, this, [this] { TakeRemain(); });
        else
            connect(ed[m], &QLineEdit::textChanged, this, [this, m] { TakeCell(m); });
        connect(rb[m], &QRadioButton::clicked, this, [this, m] { RB(m); });
    }
    f->edit_PHYSCALCUL_DEGRADER_ENERGY->setValidator(new QDoubleValidator(0, 1e20, 8, f->edit_PHYSCALCUL_DEGRADER_ENERGY));
    connect(f->edit_PHYSCALCUL_DEGRADER_ENERGY, &QLineEdit::textChanged, this, [this] { TakeDegrader(); });
    connect(f->pbCancel, &QPushButton::clicked, this, &TPhysCalculDlg::CmCancel);
    connect(f->pbHelp, &QPushButton::clicked, this, &TPhysCalculDlg::CmHelp);
    connect(f->pB_PHYSCALCUL_LOSS, &QPushButton::clicked, this, &TPhysCalculDlg::ChooseLose);
    connect(f->pB_PHYSCALCUL_RANGE, &QPushButton::clicked, this, &TPhysCalculDlg::ChooseRange);
    degraderRest = 0;
    f->edit_PHYSCALCUL_DEGRADER_ENERGY->setText("0");
    f->label_PHYSCALCUL_LOSS_DETECTOR->setText(lossMaterial->Label(3, true));
    f->label_PHYSCALCUL_RANGE_STATIC->setText(rangeMaterial->Label(0, false));
    f->rB_PHYSCALCUL_BRHO->setChecked(true);
    f->edit_PHYSCALCUL_BRHO->setText(Num(CalculatorBrho, 'f', 4));
    RB(PhysCalcBrho);
    cellsOn = true;
    ready = true;
    ValidNucleus(false);
}

TPhysCalculDlg::~TPhysCalculDlg()
{
    delete form;
}

QLineEdit *TPhysCalculDlg::Cell(int cellMode) const { return cells[cellMode]; }

bool TPhysCalculDlg::LargeUnits() const
{
    const int unit = rangeMaterial->Unit();
    return unit >= 4 && unit <= 7;
}

void TPhysCalculDlg::TakeCell(int cellMode)
{
    if (mode != cellMode) return;
    const double v = cells[cellMode]->text().toDouble(); // no number reads as 0
    const CellEnergy r = EnergyFromCell(*working, cellMode, v);
    if (r.replacement) {
        cells[cellMode]->setText(QString::fromLatin1(r.replacement)); // fires this slot again
        return;
    }
    E = r.E;
    Recalculate();
}

void TPhysCalculDlg::TakeRange(int cellMode)
{
    if (mode != cellMode) return;
    const double v = cells[cellMode]->text().toDouble();
    const bool large = LargeUnits();
    const int unit = cellMode == PhysCalcRangeMass ? (large ? 7 : 3) : (large ? 6 : 2);
    rangeMaterial->SetThickness(v, unit);
    E = Creglage(*working).EnergyFromRange(rangeMaterial->Thickness(3), *rangeMaterial);
    Recalculate();
}

void TPhysCalculDlg::TakeRemain()
{
    if (mode != PhysCalcRemain) return;
    const double v = cells[PhysCalcRemain]->text().toDouble();
    E = working->EnergyAfter(v, *lossMaterial, -lossMaterial->Thickness(3));
    Recalculate();
}

void TPhysCalculDlg::TakeDegrader()
{
    if (!cellsOn || !ready) return;
    degraderRest = form->edit_PHYSCALCUL_DEGRADER_ENERGY->text().toDouble();
    Recalculate();
}

void TPhysCalculDlg::RunModeSlot()
{
    if (mode == PhysCalcRangeMass || mode == PhysCalcRangeLength) TakeRange(mode);
    else if (mode == PhysCalcRemain) TakeRemain();
    else if (mode >= 0 && mode < PhysCalcModeCount && cells[mode]) TakeCell(mode);
}

void TPhysCalculDlg::RB(int newMode)
{
    for (QLineEdit *cell : cells)
        if (cell) cell->setReadOnly(true);
    mode = newMode;
    if (newMode >= 0 && newMode < PhysCalcModeCount && cells[newMode]) cells[newMode]->setReadOnly(false);
}

void TPhysCalculDlg::NucleusChanged()
{
    if (!ready || statusCode < 0) return;
    RunModeSlot();
}

void TPhysCalculDlg::Recalculate()
{
    if (statusCode < 0 || !ready) return;
    const bool wasOn = cellsOn;
    cellsOn = false;
    ready = false;
    auto *f = form;
    const QString formula = lossMaterial->Thickness(3) > 0 ? lossMaterial->Label(0, false) : QString(" ");
    f->gB_PC_FOR->setTitle(tr("Equilibrium values after \"%1\"  material").arg(formula));
    if (E < PhysCalcMinEnergy) {
        E = PhysCalcMinEnergy;
        cellsOn = wasOn;
        ready = true;
        return;
    }
    if (OptionsRecord) {
        f->label_PHYSCALCUL_METHOD_LOSS->setText(QString::number(OptionsRecord->EnergyLoss));
        f->label_PHYSCALCUL_METHOD_CHARGE->setText(QString::number(OptionsRecord->ChargeState));
        f->label_PHYSCALCUL_METHOD_STRAG_ENE->setText(QString::number(OptionsRecord->EnergyStraggling));
        f->label_PHYSCALCUL_METHOD_STRAG_ANG->setText(QString::number(OptionsRecord->AngularStraggling));
    }
    const Creglage ion(*working);
    const IonKinematicCells k = IonCellsFromEnergy(*working, E);
    brho = k.brho;
    // Range: the thickness in mg/cm2 along the path, the chosen unit family kept.
    const int rangeUnit = rangeMaterial->Unit();
    rangeMaterial->SetThickness(working->Range(E, *rangeMaterial), 3);
    rangeMaterial->flags = (rangeMaterial->flags & ~7) | rangeUnit;
    const double lossThickness = lossMaterial->Thickness(3);
    const double after = working->EnergyAfter(E, *lossMaterial, lossThickness);
    const double loss = (E - after) * k.M;
    f->label_PC_IONMASS_VALUE->setText(Num(k.M, 'f', 4));
    const double brhoAfter = BrhoFromEnergy(after, k.M, working->Z);
    const double rest = working->Range(degraderRest, *rangeMaterial);
    degraderMaterial.reset(new Compound(*rangeMaterial));
    degraderMaterial->SetThickness(rangeMaterial->Thickness(3) - rest, 3);
    const bool layer = lossThickness > 0;
    const double energyStraggling = layer ? ion.EnergyStraggling(E, *lossMaterial, lossThickness) : 0;
    const double angular = layer ? working->AngularStraggling((E + after) / 2, *lossMaterial, lossThickness) : 0;
    const double lateral = layer ? 1000 * working->LateralStraggling(E, *lossMaterial, lossThickness) : 0;
    const double rangeStraggling = ion.RangeStraggling(E, *rangeMaterial);
    stragglingMaterial.reset(new Compound(*rangeMaterial));
    stragglingMaterial->SetThickness(rangeStraggling, 3);
    const bool large = LargeUnits();
    const int massUnit = large ? 7 : 3, lengthUnit = large ? 6 : 2;
    f->label_PHYSCALCUL_RANGE_MG_STRAG->setText(Num(stragglingMaterial->Thickness(massUnit), 'g', 4));
    f->label_PHYSCALCUL_RANGE_MKM_STRAG->setText(Num(stragglingMaterial->Thickness(lengthUnit), 'f', 4));
    f->label_PHYSCALCUL_DEGRADER_MG->setText(Num(degraderMaterial->Thickness(massUnit), 'g', 4));
    f->label_PHYSCALCUL_DEGRADER_MICRON->setText(Num(degraderMaterial->Thickness(lengthUnit), 'g', 4));
    f->label_PHYSCALCUL_LOSS_VALUE->setText(Num(loss, 'g', 3));
    f->label_PHYSCALCUL_LOSS_ESM->setText(Num(energyStraggling, 'g', 3));
    f->label_PHYSCALCUL_LOSS_ESA->setText(Num(angular, 'g', 3));
    f->label_PC_LATER_STRAG->setText(Num(lateral, 'g', 3));
    f->label_PHYSCALCUL_LOSS_BRHO->setText(Num(brhoAfter, 'f', 5));
    double width = 0;
    const double meanCharge = ion.MeanCharge(after, *lossMaterial, width, true);
    f->label_PC_Q->setText(Num(meanCharge, 'f', 2));
    f->label_PC_DQ->setText(Num(width, 'f', 2));
    const struct {
        int cellMode;
        double value;
        char format;
        int precision;
    } shown[] = {{PhysCalcEnergyA, k.amev, 'f', 4},
                 {PhysCalcBrho, k.brho, 'f', 5},
                 {PhysCalcErho, k.erho * 1e-6, 'g', 4},
                 {PhysCalcTKE, k.tke, 'g', 4},
                 {PhysCalcVelocity, k.velocity, 'g', 4},
                 {PhysCalcBeta, k.beta, 'f', 6},
                 {PhysCalcGamma, k.gamma, 'f', 6},
                 {PhysCalcRangeMass, rangeMaterial->Thickness(massUnit), 'g', 4},
                 {PhysCalcRangeLength, rangeMaterial->Thickness(lengthUnit), 'g', 4},
                 {PhysCalcRemain, after, 'g', 4},
                 {PhysCalcMomentum, k.p, 'g', 3},
                 {PhysCalcMomPerQ, k.pq, 'f', 6},
                 {PhysCalcEnergyU, E, 'g', 4}};
    for (const auto &s : shown)
        if (s.cellMode != mode) cells[s.cellMode]->setText(Num(s.value, s.format, s.precision));
    f->label_PC_S11->setText(large ? "g/cm<sup>2</sup>" : "mg/cm<sup>2</sup>");
    f->label_PC_S38->setText(large ? "g/cm<sup>2</sup>" : "mg/cm<sup>2</sup>");
    f->label_PC_S12->setText(large ? "mm" : QString::fromUtf8("μm"));
    f->label_PC_S39->setText(large ? "mm" : QString::fromUtf8("μm"));
    const double equilibrium =
        EquilibriumThickness(OptionsRecord ? OptionsRecord->equil_thickness : 0, *working, after, *lossMaterial);
    f->label_PHYSCALC_EQUIL->setText(equilibrium > 0 ? Num(equilibrium, 'f', 3) : QString("***"));
    cellsOn = wasOn;
    ready = true;
}

void TPhysCalculDlg::ChooseLose()
{
    ThickMatDlg chooser(this, lossMaterial.get(), "Physical calculator: Choose material", 4);
    chooser.exec();
    form->label_PHYSCALCUL_LOSS_DETECTOR->setText(lossMaterial->Label(3, true));
    if (mode == PhysCalcRemain) TakeRemain();
    else Recalculate();
}

void TPhysCalculDlg::ChooseRange()
{
    ThickMatDlg chooser(this, rangeMaterial.get(), "Physical calculator: Range to", 1);
    if (chooser.exec() != 1) return;
    form->label_PHYSCALCUL_RANGE_STATIC->setText(rangeMaterial->Label(0, false));
    degraderMaterial.reset(new Compound(*rangeMaterial));
    Recalculate();
}

void TPhysCalculDlg::CmHelp()
{
    OpenWebSitePage("doc/WAVO2000.pdf#page=20");
}

void TPhysCalculDlg::CmCancel()
{
    CalculatorBrho = brho;
    if (CalculatorRangeMaterial) *CalculatorRangeMaterial = *rangeMaterial;
    d_CN1_base_Dlg::CmCancel();
    reject(); // frees the window (WA_DeleteOnClose)
}

void TPhysCalculDlg::CmOk()
{
    accept(); // frees the window (WA_DeleteOnClose)
}
