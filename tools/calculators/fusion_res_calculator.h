// The fusion-residue calculator: beam energy, centre-of-mass energy,
// excitation and recoil energy of the compound nucleus and the residue's
// energy of a complete-fusion reaction of the beam with the target's main
// element, for a negligibly thin target; whichever is typed, the others
// follow. The set-up is left exactly as it was. Frees itself when closed.
#pragma once

#include "tools/calculators/ion_calculations.h"
#include "widgets/least_modeless_dialog.h"

class QLineEdit;
class QRadioButton;

namespace Ui {
class Fusion_Res_calculator;
}

class Fusion_Res_calculator : public LeastModelessDialog<Ui::Fusion_Res_calculator>
{
    Q_OBJECT
public:
    explicit Fusion_Res_calculator(QWidget *parent);
    ~Fusion_Res_calculator() override;

    int InputCell() const { return inputCell; }
    double BeamEnergy() const { return E; }

public slots:
    void Valid_BEAM_AMEV();
    void Valid_BEAM_MEV();
    void Valid_CM();
    void Valid_EE();
    void Valid_CRE();
    void Valid_ED();
    void CmCancel();
    void CmOk() {}
    void RB();

private:
    void SelectInputCell();
    void Recalculate();
    // A typed value in cell index becomes E.
    void TakeCell(int index);

    QRadioButton *buttons[FusionCellCount];
    QLineEdit *cells[FusionCellCount];
    FusionMasses masses; // of the last recalculation
    int inputCell = 0;
    double E = 0; // MeV/u
    bool ready = false;
};
