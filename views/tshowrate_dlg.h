// "Transmission statistics dialog": one calculated fragment block by block.
// The user picks a block of the chain and sees its own transmissions and the
// rate lost in it, the products up to it with the rate left after it, the
// fragment's share of all calculated rates, sums over its charge-state
// combinations and reactions, statistics of one chosen distribution after
// the block and, for a matter block, of the energy lost in it.
//
// Opened modeless without parent. Every opening and every change of nucleus,
// charge states or reaction calculates the fragment again; while the dialog
// is open its reaction is the program's mechanism. " Quit" gives back the
// mechanism found at opening; Esc and the title bar leave the one chosen last.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"
#include "transmission/analysis/rate_statistics.h"

#include <memory>

namespace Ui {
class TShowRateDlg;
}
class BLOCK;
class Ccalc;
class Creglage;
class QComboBox;

class TShowRateDlg : public d_CN0_baseT_Dlg
{
    Q_OBJECT

public:
    // fragment: the caller's; only copied.
    TShowRateDlg(QWidget *parent, Creglage *fragment);
    ~TShowRateDlg() override;

    // The value type chosen last, shared by every dialog of the run.
    static int ShowRateValueIndex;

    // A charge above Z counts as invalid.
    void ValidNucleus(bool mismatch) override;
    // A new valid nucleus: the fragment takes it with the stage charges of
    // the options (Z minus Z-Q of each stage, at least 1), then the fragment
    // is calculated again.
    void NucleusChanged() override;

    const Creglage &Fragment() const { return *fragment; }
    int RowIndex() const { return rowIndex; }
    const NucleusRows &Rows() const { return rows; }
    int OpeningMechanism() const { return openingMechanism; }

public slots:
    void CmCancel() override;
    void CmHelp();
    void CmPlot();
    void CmLeft();
    void CmRight();
    void EvCbnSelChange();
    void EvCbnSelChangeReaction();
    void EvCbnSelChangeValue();
    void on_pB_CN_SET_CHARGE_STATE_clicked();

private:
    void CalculateFragment();
    void FillChargeStates();
    void ShowEnergyLoss(BLOCK *block, const Ccalc &row, double rateIn);
    void PlotEnergyLoss(BLOCK *block, const Ccalc &row, distribution2 &curve, double rateIn);

    Ui::TShowRateDlg *form;
    Creglage *callerFragment;           // not owned
    std::unique_ptr<Creglage> fragment; // the dialog's copy, what it calculates
    int openingMechanism = 0;
    int rowIndex = -1;
    NucleusRows rows;
    bool ready = false;
    bool plotRequest = false;
    int dialogResult = 0; // the base's result word; mode 0: pick on the chart
};
