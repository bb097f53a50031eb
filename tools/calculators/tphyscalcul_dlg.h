// The physical calculator: one ion's energy per mass unit, per nucleon and in
// total, magnetic and electric rigidity, velocity, beta, gamma, momentum and
// momentum per charge, with what a layer of matter does to it (range, energy
// after a loss layer, loss, stragglings, equilibrium charge and thickness,
// the degrader thickness for a wanted remaining energy). One cell is the
// input; typing in it recomputes every other, or the energy is taken from the
// tuned set-up behind a chosen block ("After"). A table follows the ion block
// by block through the matter at the end of the set-up. Quit remembers the
// rigidity and the range material for the next opening. Frees itself when
// closed.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"
#include "tools/calculators/ion_calculations.h"

#include <QIcon>
#include <QString>

#include <memory>
#include <vector>

class BLOCK;
class Compound;
class QLineEdit;
class QRadioButton;

namespace Ui {
class TPhysCalculDlg;
}

// The remembered rigidity (T m) between openings; 1 when the program starts.
extern double CalculatorBrho;

class TPhysCalculDlg : public d_CN1_base_Dlg
{
    Q_OBJECT
public:
    explicit TPhysCalculDlg(QWidget *parent);
    ~TPhysCalculDlg() override;

    void NucleusChanged() override;
    double Energy() const { return E; }
    int Mode() const { return mode; }
    Compound &LossMaterial() { return *lossMaterial; }
    Compound &RangeMaterial() { return *rangeMaterial; }

    // One matter block at the end of the set-up, as it was when the window
    // opened: its picture, name and material, and the ion behind it.
    struct PhysCalculRow
    {
        std::unique_ptr<Compound> material;
        QIcon icon;
        QString name, materialLabel;
        QString remainU, remainMeV, loss, charge;
    };
    const std::vector<PhysCalculRow> &Rows() const { return rows; }

public slots:
    // The cells' slots: each reads its cell while its mode is the input.
    void ValidEnergy();
    void ValidBrho();
    void ValidVelocity();
    void ValidBeta();
    void ValidGamma();
    void ValidTKE();
    void ValidErho();
    void ValidRangeMg();
    void ValidRangeMkm();
    void ValidRestAMeV();
    // The degrader's remaining energy (no input mode; always editable).
    void ValidRestDegraderAMeV();
    void ValidMom();
    void ValidMomTrans();
    void ValidEU();
    void RB(int mode);
    void ChooseLose();
    void ChooseRange();
    void Recalculate();
    void CmCancel() override;
    void CmOk() override;
    void CmHelp();
    // Input mode "After": the energy behind the chosen block of the set-up.
    void EvCbnSelChange();

private:
    // What the cells' slots share: the typed value of a kinematic cell or
    // of a range cell turned into the energy.
    void TakeCell(int cellMode);
    void TakeRange(int cellMode);
    void RunModeSlot();
    QLineEdit *Cell(int cellMode) const;
    bool LargeUnits() const;
    // Set-up blocks, built once when the window opens.
    void FillAfterList();
    void FindFinalMatterBlocks();
    void RebuildBlockTable();
    void InsertBlockRow(int row);
    void ShowBlockRow(int row);
    void FillBlockTable();

    Ui::TPhysCalculDlg *form;
    QLineEdit *cells[PhysCalcModeCount] = {};
    QRadioButton *buttons[PhysCalcModeCount] = {};
    std::unique_ptr<Compound> lossMaterial, rangeMaterial, degraderMaterial, stragglingMaterial;
    int mode = PhysCalcBrho;
    int dialogMode = 0;
    double E = 0;           // MeV/u
    double brho = 0;        // T m, last computed
    double degraderRest = 0; // MeV/u
    bool ready = false;
    std::vector<PhysCalculRow> rows; // the matter blocks at the end, in beam order
};
