/*
 * Keeps six energy cells of a fusion reaction in step, with one beam energy E as the common state.
 * A typed cell goes through TakeCell, which turns its number into E, and Recalculate then derives
 * the other cells and the result labels from E. The radio buttons choose which cell accepts
 * typing. The ready flag blocks the handlers while the code itself writes cells, and the masses of
 * the last valid result serve to convert the next typed value.
 */
#include "tools/calculators/fusion_res_calculator.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "optics/block.h"
#include "reactions/fusion.h"

#include "ui_fusion_res_calculator.h"

#include <QDoubleValidator>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <algorithm>
#include <iterator>

namespace {
// Decimals of the six cells.
constexpr int CellDecimals[FusionCellCount] = {2, 1, 2, 2, 1, 3};
} // namespace

Fusion_Res_calculator::Fusion_Res_calculator(QWidget *parent) : LeastModelessDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    auto *f = form.get();
    // The order of the buttons defines the cell index. The cells, the handlers, CellDecimals and
    // the values of FusionResidueAt must follow the same order.
    QRadioButton *const rb[] = {f->rB_FC_RB_BEAM_AMEV, f->rB_FC_RB_BEAM_MEV, f->rB_FC_RB_CM,
                                f->rB_FC_RB_EE,        f->rB_FC_RB_CRE,      f->rB_FC_RB_ED};
    QLineEdit *const ed[] = {f->edit_FC_EDIT_BEAM_AMEV, f->edit_FC_EDIT_BEAM_MEV, f->edit_FC_EDIT_CM,
                             f->edit_FC_EDIT_EE,        f->edit_FC_EDIT_CRE,      f->edit_FC_EDIT_ED};
    std::copy(std::begin(rb), std::end(rb), buttons);
    std::copy(std::begin(ed), std::end(ed), cells);
    // Each validator is a child of its cell and is deleted with it.
    for (QLineEdit *cell : cells) cell->setValidator(new QDoubleValidator(0, 1e20, 4, cell));
    connect(f->pbCancel, &QPushButton::clicked, this, &Fusion_Res_calculator::CmCancel);
    for (QRadioButton *b : buttons) connect(b, &QRadioButton::clicked, this, &Fusion_Res_calculator::RB);
    void (Fusion_Res_calculator::*handlers[])() = {
        &Fusion_Res_calculator::Valid_BEAM_AMEV, &Fusion_Res_calculator::Valid_BEAM_MEV,
        &Fusion_Res_calculator::Valid_CM,        &Fusion_Res_calculator::Valid_EE,
        &Fusion_Res_calculator::Valid_CRE,       &Fusion_Res_calculator::Valid_ED};
    for (int i = 0; i < FusionCellCount; ++i) connect(cells[i], &QLineEdit::textChanged, this, handlers[i]);
    // setChecked does not emit clicked, so RB does not run and SelectInputCell has to be called
    // below.
    buttons[0]->setChecked(true);
    E = Projectile ? Projectile->energy : 0;
    // Written before ready is set, so TakeCell ignores the change and E keeps its full precision
    // instead of the two decimals shown.
    cells[0]->setText(numberZero(E, 'f', 2));
    ready = true;
    SelectInputCell();
    Recalculate();
}

Fusion_Res_calculator::~Fusion_Res_calculator() = default;

void Fusion_Res_calculator::TakeCell(int index)
{
    // Texts written by Recalculate arrive here too; they must not replace E with a rounded value.
    if (!ready) return;
    const double x = cells[index]->text().toDouble(); // no number reads as 0
    if (index == 0) {
        E = x;
    } else {
        // The masses of the current set-up (also before the first energy).
        FusionMasses m = masses;
        // No valid result has left its masses yet, so they come from the current projectile,
        // target and compound. Only the local copy is filled; the member changes in Recalculate.
        if (m.mp <= 0 && Projectile && FusionCompound && FusionCompound->target) {
            m.mp = Projectile->IonMass(Projectile->Z);
            m.mt = FusionCompound->target->IonMass(FusionCompound->target->Z);
            m.mcn = FusionCompound->IonMass(FusionCompound->Z);
            m.Q = FusionCompound->Q;
        }
        E = FusionEnergyFromCell(index, x, m);
    }
    Recalculate();
}

void Fusion_Res_calculator::Valid_BEAM_AMEV() { TakeCell(0); }
void Fusion_Res_calculator::Valid_BEAM_MEV() { TakeCell(1); }
void Fusion_Res_calculator::Valid_CM() { TakeCell(2); }
void Fusion_Res_calculator::Valid_EE() { TakeCell(3); }
void Fusion_Res_calculator::Valid_CRE() { TakeCell(4); }
void Fusion_Res_calculator::Valid_ED() { TakeCell(5); }

void Fusion_Res_calculator::CmCancel() { reject(); }

void Fusion_Res_calculator::RB()
{
    // Choosing another input cell leaves E and the shown values as they are, so nothing is
    // recalculated.
    if (ready) SelectInputCell();
}

void Fusion_Res_calculator::SelectInputCell()
{
    for (int i = 0; i < FusionCellCount; ++i) {
        if (buttons[i]->isChecked()) inputCell = i;
        cells[i]->setReadOnly(!buttons[i]->isChecked());
    }
}

void Fusion_Res_calculator::Recalculate()
{
    if (!ready) return;
    // The setText calls below emit textChanged, which would lead back here through TakeCell. Every
    // path from here on must reach the line that sets ready again.
    ready = false;
    auto *f = form.get();
    QString line;
    // The reaction line needs all of these objects; without one of them it stays empty, while the
    // energy is still evaluated below.
    if (Projectile && TargetBlock && TargetBlock->material && SettingFragment && FusionCompound) {
        line = QString("%1 (%2 MeV/u) + ")
                   .arg(QString::fromLatin1(Projectile->GetName(10)))
                   .arg(std::max(E, 0.0), 0, 'f', 1);
        // A target without thickness is shown as a blank in place of its name.
        const QString target = TargetBlock->material->Thickness(3) > 0 ? TargetBlock->material->Label(0, false) : " ";
        line += target + " -> ";
        line += QString::fromLatin1(FusionCompound->GetName(10)) + " *  -> ";
        line += QString::fromLatin1(SettingFragment->GetName(10));
    }
    f->label_FI_REACTION->setText(line);
    const FusionResidueValues v = FusionResidueAt(E);
    if (v.valid) {
        // Stored only from a valid result, so after an energy that gives none the next typed cell
        // is still converted with the last usable masses.
        masses = v.masses;
        f->label_FI_STAT_QVALUE->setText(numberZero(v.Q, 'f', 3));
        f->label_FI_STAT_BARRIER->setText(numberZero(v.barrier, 'f', 2));
        f->label_FI_STAT_RADIUS->setText(numberZero(v.radius, 'f', 2));
        // The input cell is left out so that typing is not disturbed: a "5" typed into the first
        // cell would at once become "5.00".
        for (int i = 0; i < FusionCellCount; ++i)
            if (i != inputCell) cells[i]->setText(numberZero(v.cells[i], 'f', CellDecimals[i]));
        f->label_FC_STAT_BASS_SECTION->setText(numberZero(v.crossSection, 'f', 1));
        f->label_FU_INF_CMIN->setText(numberZero(v.residueCharge, 'f', 2));
    } else {
        // Without a valid result the derived cells go blank, but the input keeps its text so that
        // it can be corrected.
        for (int i = 0; i < FusionCellCount; ++i)
            if (i != inputCell) cells[i]->setText(" ");
        f->label_FC_STAT_BASS_SECTION->setText(" ");
        f->label_FU_INF_CMIN->setText(" ");
    }
    ready = true;
}
