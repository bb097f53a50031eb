// The utilities for detectors and reaction characteristics not built yet
// (the gamma detection, the energy-loss calculator, the rigidity analyser,
// the angle on target, the MSP-144 utility, the calibration by charge states
// and the radiation length have their own files), as their least windows,
// titled with their subject: the modal ones with OK and Cancel, the others
// opened without waiting (show() or the window-modal open()) and freeing
// themselves when closed. Their working contents come with the utilities.
#pragma once

#include "widgets/least_modeless_dialog.h"

class TwoBodyReactionTable;
namespace Ui {
class T_Reaction_Characteristics_Dlg;
class TUtilDifCSDlg;
} // namespace Ui

class T_Reaction_Characteristics_Dlg : public LeastModelessDialog<Ui::T_Reaction_Characteristics_Dlg>
{
    Q_OBJECT
public:
    explicit T_Reaction_Characteristics_Dlg(QWidget *parent);
    ~T_Reaction_Characteristics_Dlg() override;
};

// LAB to CM conversion of differential cross sections on the caller's
// two-body reaction table, which the caller keeps and releases; run modally,
// and on OK (result 1) the caller goes on to the differential cross-section
// file of the same table.
class TUtilDifCSDlg : public LeastDialog<Ui::TUtilDifCSDlg>
{
    Q_OBJECT
public:
    TUtilDifCSDlg(QWidget *parent, TwoBodyReactionTable *reaction);
    ~TUtilDifCSDlg() override;

    TwoBodyReactionTable *Reaction() const { return reaction; }

private:
    TwoBodyReactionTable *reaction;
};
