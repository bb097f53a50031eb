// "Goodies: Calculation utilities": what becomes of one ion on its way
// through the separator as it is set up. The ion starts after the target
// and the stripper with the settings fragment's energy and spread there and
// is carried by the envelope calculation of the detector observables. After
// the chosen block the dialog shows its energy, spread, rigidity, velocity,
// the straggling gathered since the stripper and the share that survived
// nuclear reactions; for a matter block also what that block alone does; its
// range in one chosen material and its energy loss in another; and the time
// of flight between two matter blocks.
//
// Modeless, without parent, freed when it closes. Every change recalculates.
// Exit stores the two materials for the next opening; the title bar's close
// and Esc leave the remembered ones. The block lists are built once; each
// calculation finds their entries in the chain as it is then, and an entry
// that no longer names a block there (or names a fitting constraint, which
// the walk skips) blanks the results.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"

#include <memory>

namespace Ui {
class TGoodiesDlg;
}
class BLOCK;
class Compound;
class Creglage;
class QLabel;
class QResizeEvent;

class TGoodiesDlg : public d_CN0_baseT_Dlg
{
    Q_OBJECT

public:
    explicit TGoodiesDlg(QWidget *parent);
    ~TGoodiesDlg() override;

    Ui::TGoodiesDlg *Form() const { return form; }
    const Creglage &Ion() const { return *ion; }
    const Compound &RangeMaterial() const { return *rangeMaterial; }
    const Compound &LossMaterial() const { return *lossMaterial; }
    // The dialog's materials; what the material buttons edit.
    Compound &RangeMaterialToEdit() { return *rangeMaterial; }
    Compound &LossMaterialToEdit() { return *lossMaterial; }

    // The ion check the base runs on every change of the cells: a charge above Z is refused; a new nucleus
    // becomes the ion with the options' charge states (Z less the stage's Z-q, at least 1) and refills the
    // charge-state list; then the base's check, which calculates an accepted nucleus.
    void ValidNucleus(bool refuse) override;
    // An accepted nucleus: everything is calculated.
    void NucleusChanged() override;
    // "Error!" (refused cells) or the status name, and the results blank.
    void NucleusError() override;

    // Refills the charge-state list from the ion.
    void FillChargeStates();

public slots:
    void EvCbnSelChange();
    void calculate();
    void ChooseLose();
    void ChooseRange();
    void CmCancel() override;
    void CmHelp();
    void on_pB_CN_SET_CHARGE_STATE_clicked();

protected:
    // The ion panel stays over its placeholder; the Nuclides button keeps its
    // height of 40 pixels.
    void resizeEvent(QResizeEvent *event) override;

private:
    // The block of the after list's entry, or null beyond the chain.
    BLOCK *ObservationBlock() const;
    void ShowMaterials();
    void BlankResults();
    void ShowInto(BLOCK *block);

    Ui::TGoodiesDlg *form;
    bool ready = false;
    int afterIndex = 0;
    std::unique_ptr<Compound> rangeMaterial;
    std::unique_ptr<Compound> lossMaterial;
    std::unique_ptr<Creglage> ion;
};
