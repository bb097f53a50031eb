/*
 * Runs a calculator in which one chosen quantity of an ion fixes its energy E in MeV/u and
 * everything else is computed from E. A radio button sets mode through RB, the slot of the active
 * cell or the block list turns the input into E, and Recalculate writes the other cells, the loss,
 * range and straggling labels and the block table. Writing a cell fires its slot again, so the
 * test of mode in each input method and the flags ready and cellsOn keep the calculation from
 * calling itself. The constructor raises both flags only when widgets, materials and rows exist.
 * CmCancel hands the rigidity and the range material to globals for the next opening.
 */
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
#include "optics/block.h"
#include "optics/chain_queries.h"
#include "views/tshowblock.h"

#include "ui_tphyscalcul_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <algorithm>
#include <cmath>

// 1 T m when the program starts; an opening after a Quit that left no
// positive rigidity takes the one the separator is tuned to (its first
// selecting block), 1 T m without one.
double CalculatorBrho = 1.0;

namespace {
// The ion the base starts from: a copy of the setting fragment (the base
// keeps the address, so the copy outlives every window).
Celement *StartIon()
{
    static Celement copy(18, 22, 18);
    // The initialiser of the static copy runs only once; this assignment brings it up to date at
    // each opening when there is a setting fragment.
    if (SettingFragment) copy = static_cast<const Celement &>(*SettingFragment);
    return &copy;
}
int *StartMode()
{
    static int startMode;
    // The base receives the address, so the variable cannot be a plain local, and being static it
    // has to be set back for each new window.
    startMode = 0; // up to 9: the pick on the chart stays usable
    return &startMode;
}
QString Num(double x, char format, int precision) { return numberZero(x, format, precision); }
} // namespace

TPhysCalculDlg::TPhysCalculDlg(QWidget *parent)
    : d_CN1_base_Dlg(parent, StartIon(), StartMode(), "Physical calculator"), form(new Ui::TPhysCalculDlg)
{
    // The lines below write into cells whose slots are already connected. While ready is false,
    // NucleusChanged and Recalculate return at once, so nothing is computed from half-built
    // members.
    cellsOn = false;
    ready = false;
    // At least one charge: with as many electrons as protons left on the ion
    // (a light ion and a large Z - q setting) the panel refuses the charge
    // (1 <= q <= Z), and the window would open on "error!" without a value.
    const int electrons = OptionsRecord ? OptionsRecord->ZmQ_AfterReaction : 0;
    // With Z = 2 and a setting of 3 electrons the difference is -1, and max turns it into 1.
    SetChargeCell(std::max(working->Z - electrons, 1));
    lossMaterial = std::make_unique<Compound>(14, 0.0, 0);
    // The window works on its own copy of the global range material, so a choice made here reaches
    // the global only in CmCancel. The thickness of this copy is not a setting: Recalculate
    // overwrites it with the range of the ion.
    rangeMaterial = std::make_unique<Compound>(CalculatorRangeMaterial ? *CalculatorRangeMaterial : Compound(14, 100, 0));
    // This copy and the next serve as unit converters: Recalculate sets their thickness in mg/cm2
    // and reads it back as a mass thickness and as a length.
    stragglingMaterial = std::make_unique<Compound>(*rangeMaterial);
    degraderMaterial = std::make_unique<Compound>(*rangeMaterial);
    if (CalculatorBrho <= 0) {
        const double first = FirstSelectingBrho();
        CalculatorBrho = first > 0 ? first : 1.0;
    }
    form->setupUi(this);
    setWindowFlags(Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    PlaceBaseFrameOver(form->widget_cn);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    auto *f = form;
    // This array and the two below are indexed by mode number, so their order must follow the
    // PhysCalc constants. The null entry belongs to the mode that takes its energy from the block
    // list instead of a typed number.
    QLineEdit *const ed[PhysCalcModeCount] = {
        f->edit_PHYSCALCUL_ENERGY_U, f->edit_PHYSCALCUL_BRHO,     f->edit_PHYSCALCUL_ERHO,
        f->edit_PHYSCALCUL_MOM,      f->edit_PHYSCALCUL_MOMTRANS, nullptr,
        f->edit_PHYSCALCUL_ENERGY,   f->edit_PHYSCALCUL_TKE,      f->edit_PHYSCALCUL_VELOCITY,
        f->edit_PHYSCALCUL_BETA,     f->edit_PHYSCALCUL_GAMMA,    f->edit_PHYSCALCUL_RANGE_MG,
        f->edit_PHYSCALCUL_RANGE_MKM, f->edit_PHYSCALCUL_REST_VALUE};
    QRadioButton *const rb[PhysCalcModeCount] = {
        f->rB_PHYSCALCUL_EU,      f->rB_PHYSCALCUL_BRHO,      f->rB_PHYSCALCUL_ERHO,
        f->rB_PHYSCALCUL_MOM,     f->rB_PHYSCALCUL_MOMTRANS,  f->rB_PHYSCALCUL_AFTER,
        f->rB_PHYSCALCUL_ENERGY,  f->rB_PHYSCALCUL_TKE,       f->rB_PHYSCALCUL_VELOCITY,
        f->rB_PHYSCALCUL_BETA,    f->rB_PHYSCALCUL_GAMMA,     f->rB_PHYSCALCUL_RANGE_MGCM2,
        f->rB_PHYSCALCUL_RANGE_MICRON, f->rB_PHYSCALCUL_LOSS};
    using CellSlot = void (TPhysCalculDlg::*)();
    const CellSlot cellSlots[PhysCalcModeCount] = {
        &TPhysCalculDlg::ValidEU,     &TPhysCalculDlg::ValidBrho,     &TPhysCalculDlg::ValidErho,
        &TPhysCalculDlg::ValidMom,    &TPhysCalculDlg::ValidMomTrans, nullptr,
        &TPhysCalculDlg::ValidEnergy, &TPhysCalculDlg::ValidTKE,      &TPhysCalculDlg::ValidVelocity,
        &TPhysCalculDlg::ValidBeta,   &TPhysCalculDlg::ValidGamma,    &TPhysCalculDlg::ValidRangeMg,
        &TPhysCalculDlg::ValidRangeMkm, &TPhysCalculDlg::ValidRestAMeV};
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int m = 0; m < PhysCalcModeCount; ++m) {
        cells[m] = ed[m];
        buttons[m] = rb[m];
        group->addButton(rb[m], m);
        // clicked is not emitted by setChecked, which is why the constructor has to call RB itself
        // for the starting mode. The lambda takes m by value, so each button keeps its own number
        // after the loop ends.
        connect(rb[m], &QRadioButton::clicked, this, [this, m] { RB(m); });
        if (!ed[m]) continue;
        // Gamma cannot be below 1 and beta cannot exceed 1; the other cells accept numbers from 0
        // up. An emptied cell still reaches its slot, where it reads as 0, so the validator alone
        // does not keep the input in range.
        const double bottom = m == PhysCalcGamma ? 1 : 0, top = m == PhysCalcBeta ? 1 : 1e20;
        ed[m]->setValidator(new QDoubleValidator(bottom, top, 8, ed[m]));
        connect(ed[m], &QLineEdit::textChanged, this, cellSlots[m]);
    }
    f->edit_PHYSCALCUL_DEGRADER_ENERGY->setValidator(new QDoubleValidator(0, 1e20, 8, f->edit_PHYSCALCUL_DEGRADER_ENERGY));
    // This cell is a parameter, not one of the modes: it gives the energy that should remain
    // behind the degrader. It is therefore connected outside the loop and stays editable whatever
    // the mode is.
    connect(f->edit_PHYSCALCUL_DEGRADER_ENERGY, &QLineEdit::textChanged, this, &TPhysCalculDlg::ValidRestDegraderAMeV);
    connect(f->pbCancel, &QPushButton::clicked, this, &TPhysCalculDlg::CmCancel);
    connect(f->pbHelp, &QPushButton::clicked, this, &TPhysCalculDlg::CmHelp);
    connect(f->pB_PHYSCALCUL_LOSS, &QPushButton::clicked, this, &TPhysCalculDlg::ChooseLose);
    connect(f->pB_PHYSCALCUL_RANGE, &QPushButton::clicked, this, &TPhysCalculDlg::ChooseRange);
    connect(f->cmb_PHYSCALCUL_AFTER, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TPhysCalculDlg::EvCbnSelChange);
    // The block table: picture and name, material, then the ion behind each block.
    QTableWidget *t = f->table;
    const char *const headers[] = {"Block", "Z\nThickness", "Remain\nMeV/u", "Remain\nMeV", "E-Loss\nMeV", "<q>"};
    const int widths[] = {98, 108, 52, 52, 52, 38};
    t->setColumnCount(6);
    for (int c = 0; c < 6; ++c) {
        t->setHorizontalHeaderItem(c, new QTableWidgetItem(tr(headers[c])));
        t->setColumnWidth(c, widths[c]);
        // The first two columns share the space that is left, so the widths set above count only
        // for the four fixed ones.
        t->horizontalHeader()->setSectionResizeMode(c, c < 2 ? QHeaderView::Stretch : QHeaderView::Fixed);
    }
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(22);
    t->setIconSize(QSize(31, 20));
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The member is set directly because the slot of the cell ignores the text written below while
    // ready is still false.
    degraderRest = 0;
    f->edit_PHYSCALCUL_DEGRADER_ENERGY->setText("0");
    FillAfterList();
    f->cmb_PHYSCALCUL_AFTER->setCurrentIndex(0);
    FindFinalMatterBlocks();
    RebuildBlockTable();
    if (!rows.empty()) {
        // The layer to look through is the first detector at the end of the set-up.
        *lossMaterial = *rows.front().material;
        // A layer without thickness would show no loss at all, so it gets 100 in unit 0. The
        // negated comparison also catches a thickness that is not a number.
        if (!(lossMaterial->Thickness(3) > 0)) lossMaterial->SetThickness(100, 0);
    }
    f->label_PHYSCALCUL_LOSS_DETECTOR->setText(lossMaterial->Label(3, true));
    f->label_PHYSCALCUL_RANGE_STATIC->setText(rangeMaterial->Label(0, false));
    f->rB_PHYSCALCUL_BRHO->setChecked(true);
    f->edit_PHYSCALCUL_BRHO->setText(Num(CalculatorBrho, 'f', 4));
    RB(PhysCalcBrho);
    // Both flags go up before ValidNucleus, since a calculation started by it would otherwise be
    // dropped at the first test in Recalculate.
    cellsOn = true;
    ready = true;
    ValidNucleus(false);
}

TPhysCalculDlg::~TPhysCalculDlg()
{
    delete form;
}

QLineEdit *TPhysCalculDlg::Cell(int cellMode) const { return cells[cellMode]; }

// Tells which pair of units the range cells use: units 4 to 7 mean g/cm2 (7) and mm (6), the
// others mg/cm2 (3) and micrometres (2). A material in unit 5 is thus shown in units 7 and 6.
bool TPhysCalculDlg::LargeUnits() const
{
    const int unit = rangeMaterial->Unit();
    return unit >= 4 && unit <= 7;
}

void TPhysCalculDlg::TakeCell(int cellMode)
{
    // Recalculate writes every cell but the active one, and each write fires the slot of that
    // cell. Those calls end here, so only the active input can change E.
    if (mode != cellMode) return;
    const double v = cells[cellMode]->text().toDouble(); // no number reads as 0
    const CellEnergy r = EnergyFromCell(*working, cellMode, v);
    if (r.replacement) {
        // The slot runs again with the replacement text and computes E from that, so this call
        // must return without using r.E.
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
    // The family is read before SetThickness is given a new unit. The units chosen next stay in
    // the same family, so LargeUnits gives the same answer afterwards.
    const bool large = LargeUnits();
    const int unit = cellMode == PhysCalcRangeMass ? (large ? 7 : 3) : (large ? 6 : 2);
    rangeMaterial->SetThickness(v, unit);
    // The typed value goes in as one unit and comes out in mg/cm2, so mass and length cells share
    // one calculation. With large units a length typed as 2 is taken as 2 mm.
    E = Creglage(*working).EnergyFromRange(rangeMaterial->Thickness(3), *rangeMaterial);
    Recalculate();
}

void TPhysCalculDlg::ValidRestAMeV()
{
    if (mode != PhysCalcRemain) return;
    const double v = cells[PhysCalcRemain]->text().toDouble();
    // The negative thickness runs the loss backwards: from the energy left behind the layer to the
    // energy in front of it, which is E.
    E = working->EnergyAfter(v, *lossMaterial, -lossMaterial->Thickness(3));
    Recalculate();
}

void TPhysCalculDlg::ValidRestDegraderAMeV()
{
    // There is no mode to test here, since the cell is not an input for E. E stays as it is and
    // only the values derived from it are shown again.
    if (!cellsOn || !ready) return;
    degraderRest = form->edit_PHYSCALCUL_DEGRADER_ENERGY->text().toDouble();
    Recalculate();
}

void TPhysCalculDlg::ValidEnergy() { TakeCell(PhysCalcEnergyA); }
void TPhysCalculDlg::ValidBrho() { TakeCell(PhysCalcBrho); }
void TPhysCalculDlg::ValidVelocity() { TakeCell(PhysCalcVelocity); }
void TPhysCalculDlg::ValidBeta() { TakeCell(PhysCalcBeta); }
void TPhysCalculDlg::ValidGamma() { TakeCell(PhysCalcGamma); }
void TPhysCalculDlg::ValidTKE() { TakeCell(PhysCalcTKE); }
void TPhysCalculDlg::ValidErho() { TakeCell(PhysCalcErho); }
void TPhysCalculDlg::ValidRangeMg() { TakeRange(PhysCalcRangeMass); }
void TPhysCalculDlg::ValidRangeMkm() { TakeRange(PhysCalcRangeLength); }
void TPhysCalculDlg::ValidMom() { TakeCell(PhysCalcMomentum); }
void TPhysCalculDlg::ValidMomTrans() { TakeCell(PhysCalcMomPerQ); }
void TPhysCalculDlg::ValidEU() { TakeCell(PhysCalcEnergyU); }

// Takes the active input once more, for use after the ion has changed. The typed quantity is kept
// and E follows: the same rigidity with another charge gives another energy.
void TPhysCalculDlg::RunModeSlot()
{
    if (mode == PhysCalcAfter) {
        EvCbnSelChange();
        return;
    }
    if (mode == PhysCalcRangeMass || mode == PhysCalcRangeLength) TakeRange(mode);
    else if (mode == PhysCalcRemain) ValidRestAMeV();
    else if (mode >= 0 && mode < PhysCalcModeCount && cells[mode]) TakeCell(mode);
}

// Makes only the chosen cell writable and computes nothing for a typed mode, because that cell
// already shows the value for the present E. In block-list mode every cell stays read-only and the
// list supplies the energy at once.
void TPhysCalculDlg::RB(int newMode)
{
    for (QLineEdit *cell : cells)
        if (cell) cell->setReadOnly(true);
    form->cmb_PHYSCALCUL_AFTER->hide();
    mode = newMode;
    if (newMode >= 0 && newMode < PhysCalcModeCount && cells[newMode]) cells[newMode]->setReadOnly(false);
    if (newMode == PhysCalcAfter) {
        form->cmb_PHYSCALCUL_AFTER->show();
        EvCbnSelChange();
    }
}

void TPhysCalculDlg::FillAfterList()
{
    // Every enabled block from the stripper up to the last optical element
    // (a Faraday cup ends the beam line).
    QComboBox *list = form->cmb_PHYSCALCUL_AFTER;
    // EvCbnSelChange finds a block by counting enabled blocks from the stripper, so the entries
    // must be an unbroken run from there. Leaving out a block in the middle would shift every
    // later choice.
    for (BLOCK *b = StripperBlock; b; b = BLOCK::NextEnabled(b)) {
        if (b->kind == BLOCK::FaradayCup) break;
        // A block without a name still gets an empty entry, which keeps the positions in step with
        // the chain.
        if (b == StripperBlock || b->IsOptical() || BLOCK::HasOpticalFrom(b, true))
            list->addItem(QString::fromLocal8Bit(b->name ? b->name : ""));
    }
}

void TPhysCalculDlg::EvCbnSelChange()
{
    if (mode != PhysCalcAfter) return;
    const int index = form->cmb_PHYSCALCUL_AFTER->currentIndex();
    BLOCK *block = StripperBlock;
    // Index 0 is the stripper itself and index 3 is the third enabled block after it. The walk
    // stops at a null pointer when the chain is now shorter than the list.
    for (int i = 0; i < index && block; ++i) block = BLOCK::NextEnabled(block);
    // The chain has changed under the list: there is no block to ask.
    if (!block || index < 0) return;
    // The beam flag and the charges are set on a copy, so the ion shown in the panel is not
    // altered by the question put to the block.
    Creglage ion(*working);
    if (Projectile && ion.IsSameNucleus(*Projectile)) ion.SetBeamFlag(true);
    ion.SetAllCharges(working->q);
    E = block->GetEnergyAfter(ion, -1, false);
    Recalculate();
}

// Fills rows with copies of the materials, names and icons, so the table does not depend on the
// blocks afterwards. Entries are appended without clearing rows, so it is called once, from the
// constructor, before the table is built. With no last block the search has no start and rows
// stays empty.
void TPhysCalculDlg::FindFinalMatterBlocks()
{
    // The beam line ends at the first Faraday cup when one lies before the
    // last block, else at the last block.
    BLOCK *end = LastBlock;
    if (LastBlock && BLOCK::HasFaradayCupBefore(LastBlock)) {
        end = nullptr;
        for (BLOCK *b = StripperBlock; b; b = BLOCK::NextEnabled(b))
            if (b->kind == BLOCK::FaradayCup) {
                end = b;
                break;
            }
    }
    // Back from there to the last optical element (or the stripper): the
    // matter blocks met are the rows, in beam order.
    std::vector<BLOCK *> found;
    for (BLOCK *b = end; b && b != StripperBlock && !(b->enabled && b->IsOptical()); b = BLOCK::PrevEnabled(b))
        if (b->enabled && b->IsMatter() && b->material) found.push_back(b);
    // The walk above went against the beam, so reading found from its end restores the beam order.
    // The constructor relies on this when it takes rows.front() as the first detector, and
    // FillBlockTable when it passes the energy on.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        PhysCalculRow row;
        row.material = std::make_unique<Compound>(*(*it)->material);
        BlockIcon(*it, row.icon);
        row.name = QString::fromLocal8Bit((*it)->name ? (*it)->name : "");
        row.materialLabel = row.material->Label(2, false);
        rows.push_back(std::move(row));
    }
}

void TPhysCalculDlg::RebuildBlockTable()
{
    form->table->clearContents();
    form->table->setRowCount(0);
    for (int r = 0; r < int(rows.size()); ++r) InsertBlockRow(r);
}

void TPhysCalculDlg::InsertBlockRow(int row)
{
    QTableWidget *t = form->table;
    t->insertRow(row);
    // All six items are created here, also the still empty ones, because FillBlockTable writes
    // through item() without testing for a null pointer.
    for (int c = 0; c < 6; ++c) {
        auto *item = new QTableWidgetItem;
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (c >= 2) item->setTextAlignment(Qt::AlignCenter);
        t->setItem(row, c, item);
    }
    ShowBlockRow(row);
}

void TPhysCalculDlg::ShowBlockRow(int row)
{
    const PhysCalculRow &r = rows[row];
    form->table->item(row, 0)->setIcon(r.icon);
    form->table->item(row, 0)->setText(r.name);
    form->table->item(row, 1)->setText(r.materialLabel);
}

// Follows the ion through the rows, each starting with the energy the one before left over. With E
// = 100, 80 left behind the first row and M = 40, that row shows 80 MeV/u, 3200 MeV and a loss of
// 800 MeV, and the second row starts from 80.
void TPhysCalculDlg::FillBlockTable()
{
    const Creglage ion(*working);
    const double M = working->IonMass(working->q);
    double in = E;
    QTableWidget *t = form->table;
    for (int i = 0; i < int(rows.size()); ++i) {
        PhysCalculRow &r = rows[i];
        if (r.material->Thickness(3) > 0 && in > 0) {
            const double out = ion.EnergyAfterTarget(in, *r.material);
            // The mean charge is taken at the exit energy, not at the entrance; a result that is
            // not positive is shown as a blank.
            const double charge = ion.ChargeStateDistribution(out, *r.material, true);
            r.remainU = Num(out, 'g', 3);
            r.remainMeV = Num(M * out, 'g', 3);
            r.loss = Num((in - out) * M, 'g', 3);
            r.charge = charge > 0 ? Num(charge, 'f', 1) : QString(" ");
            in = out;
        } else {
            // No layer, or nothing left to lose: the energy passes unchanged.
            r.remainU = r.remainMeV = r.loss = "0";
            r.charge = QString();
        }
        t->item(i, 2)->setText(r.remainU);
        t->item(i, 3)->setText(r.remainMeV);
        t->item(i, 4)->setText(r.loss);
        t->item(i, 5)->setText(r.charge);
    }
}

void TPhysCalculDlg::NucleusChanged()
{
    if (!ready || statusCode < 0) return;
    RunModeSlot();
}

void TPhysCalculDlg::Recalculate()
{
    if (statusCode < 0 || !ready) return;
    // Both flags are down while the cells are written, and each way out from here has to put them
    // back. If ready stayed false, later input would be ignored.
    const bool wasOn = cellsOn;
    cellsOn = false;
    ready = false;
    auto *f = form;
    const QString formula = lossMaterial->Thickness(3) > 0 ? lossMaterial->Label(0, false) : QString(" ");
    f->gB_PC_FOR->setTitle(tr("Equilibrium values after \"%1\"  material").arg(formula));
    // Too small an energy is raised to the limit and the method leaves with the old values still
    // in the other cells. An input cell emptied while typing therefore does not wipe the window.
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
    // Kept for CmCancel, which stores it as the starting rigidity of the next opening.
    brho = k.brho;
    // Range: the thickness in mg/cm2 along the path, the chosen unit family kept.
    const int rangeUnit = rangeMaterial->Unit();
    rangeMaterial->SetThickness(working->Range(E, *rangeMaterial), 3);
    // The low three bits of flags hold the unit, which SetThickness has just been given as 3.
    // Putting the old number back keeps the display family: with unit 6, LargeUnits would
    // otherwise turn false and the cells would change from mm to micrometres.
    rangeMaterial->flags = (rangeMaterial->flags & ~7) | rangeUnit;
    const double lossThickness = lossMaterial->Thickness(3);
    const double after = working->EnergyAfter(E, *lossMaterial, lossThickness);
    // Energies are per mass unit, so the ion mass turns the difference into MeV: from 50 to 47.5
    // with a mass of 40 the loss is 100 MeV.
    const double loss = (E - after) * k.M;
    f->label_PC_IONMASS_VALUE->setText(Num(k.M, 'f', 4));
    // The rigidity behind the layer is computed for charge Z, the bare nucleus, and not for the
    // charge q in the panel.
    const double brhoAfter = BrhoFromEnergy(after, k.M, working->Z);
    const double rest = working->Range(degraderRest, *rangeMaterial);
    degraderMaterial.reset(new Compound(*rangeMaterial));
    // The degrader is the part of the range used up before the ion reaches the wanted remaining
    // energy: a range of 500 mg/cm2 at E and 120 at that energy leave 380.
    degraderMaterial->SetThickness(rangeMaterial->Thickness(3) - rest, 3);
    const bool layer = lossThickness > 0;
    const double energyStraggling = layer ? ion.EnergyStraggling(E, *lossMaterial, lossThickness) : 0;
    // Angular straggling is taken at the mean of the entrance and exit energies, 90 for 100 and
    // 80, while energy and lateral straggling start from E. Without a layer all three are shown as
    // 0.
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
    // The active cell is left out, so the text being typed is not replaced by its rounded value.
    // The block-list mode has no entry in the table, so none of the cells used here is null.
    for (const auto &s : shown)
        if (s.cellMode != mode) cells[s.cellMode]->setText(Num(s.value, s.format, s.precision));
    f->label_PC_S11->setText(large ? "g/cm<sup>2</sup>" : "mg/cm<sup>2</sup>");
    f->label_PC_S38->setText(large ? "g/cm<sup>2</sup>" : "mg/cm<sup>2</sup>");
    f->label_PC_S12->setText(large ? "mm" : QString::fromUtf8("μm"));
    f->label_PC_S39->setText(large ? "mm" : QString::fromUtf8("μm"));
    const double equilibrium =
        EquilibriumThickness(OptionsRecord ? OptionsRecord->equil_thickness : 0, *working, after, *lossMaterial);
    f->label_PHYSCALC_EQUIL->setText(equilibrium > 0 ? Num(equilibrium, 'f', 3) : QString("***"));
    FillBlockTable();
    cellsOn = wasOn;
    ready = true;
}

void TPhysCalculDlg::ChooseLose()
{
    ThickMatDlg chooser(this, lossMaterial.get(), "Physical calculator: Choose material", 4);
    // The chooser works directly on lossMaterial and its return value is not used, so the label
    // and the values are refreshed in any case.
    chooser.exec();
    form->label_PHYSCALCUL_LOSS_DETECTOR->setText(lossMaterial->Label(3, true));
    // In this mode the energy behind the layer is the fixed quantity, so a new layer means a new
    // E. In the others E is fixed and only the loss changes.
    if (mode == PhysCalcRemain) ValidRestAMeV();
    else Recalculate();
}

void TPhysCalculDlg::ChooseRange()
{
    ThickMatDlg chooser(this, rangeMaterial.get(), "Physical calculator: Range to", 1);
    if (chooser.exec() != 1) return;
    form->label_PHYSCALCUL_RANGE_STATIC->setText(rangeMaterial->Label(0, true));
    degraderMaterial.reset(new Compound(*rangeMaterial));
    // The energy stays: both range cells show its range in the new material,
    // also when one of them is the input.
    const int rangeUnit = rangeMaterial->Unit();
    // The old thickness was the range in the previous material. It is replaced by the range of the
    // same ion at the same E in the new one, with the unit bits restored as in Recalculate.
    rangeMaterial->SetThickness(working->Range(E, *rangeMaterial), 3);
    rangeMaterial->flags = (rangeMaterial->flags & ~7) | rangeUnit;
    const bool large = LargeUnits();
    // Recalculate does not write the active cell, so both range cells are filled here. If one of
    // them is the input, its new text also runs TakeRange.
    cells[PhysCalcRangeMass]->setText(Num(rangeMaterial->Thickness(large ? 7 : 3), 'g', 4));
    cells[PhysCalcRangeLength]->setText(Num(rangeMaterial->Thickness(large ? 6 : 2), 'g', 4));
    Recalculate();
}

void TPhysCalculDlg::CmHelp()
{
    OpenWebSitePage("doc/WAVO2000.pdf#page=20");
}

void TPhysCalculDlg::CmCancel()
{
    CalculatorBrho = brho;
    // The material is copied into the global object, since the window's own one is freed with the
    // window. Both values are stored before the base and reject close it.
    if (CalculatorRangeMaterial) *CalculatorRangeMaterial = *rangeMaterial;
    d_CN1_base_Dlg::CmCancel();
    reject();
}

void TPhysCalculDlg::CmOk()
{
    accept();
}
