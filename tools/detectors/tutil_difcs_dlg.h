// The first step of transforming differential cross sections between the
// laboratory and the centre of mass: the two-body reaction A + B -> C* + D*
// from the beam, the target nucleus and the detected fragment (the residual
// balances Z and N), with the mass excesses, the products' excitation
// energies, the beam energy and the Q value. "Converter" (OK) writes the
// reaction into the caller's two-body record and recomputes it at the beam's
// energy; Quit leaves the record as the caller built it. Run modally.
#pragma once

#include <QDialog>

#include <memory>

class Celement;
class LabCmReaction;
class QKeyEvent;
class TwoBodyReactionTable;
namespace Ui {
class TUtilDifCSDlg;
}

class TUtilDifCSDlg : public QDialog
{
    Q_OBJECT
public:
    // Opens on the primary beam, the first element of the target block's
    // material and the setting fragment. The record stays the caller's; it
    // may be null (then OK writes nothing).
    TUtilDifCSDlg(QWidget *parent, TwoBodyReactionTable *reaction);
    ~TUtilDifCSDlg() override;

    Ui::TUtilDifCSDlg *Form() const { return form.get(); }
    TwoBodyReactionTable *Reaction() const { return record; }
    const LabCmReaction &Participants() const { return *reaction; }

signals:
    void sendChooseIso();

public slots:
    void CmOk();
    void CmCancel();
    void MakeStatic();
    // Beam (also from "Beam energy"): the beam dialog on a copy, with the
    // pick on the chart of nuclides.
    void MakeBeam();
    void MakeTarget();
    void MakeFragment();
    void ValidQ();
    void ValidQ1();
    void ValidQ2();
    void ValidQ3();
    void ValidQ4();
    void MakeResidual();

private:
    void TakeExcitation(int which);
    // The plain nucleus dialog titled title on the nucleus; true on OK, the
    // chosen nucleus then in CurrentFragment.
    bool ChooseNucleus(const Celement &nucleus, const char *title);

    std::unique_ptr<Ui::TUtilDifCSDlg> form;
    TwoBodyReactionTable *record;
    std::unique_ptr<LabCmReaction> reaction;
    bool ready = false;
};
