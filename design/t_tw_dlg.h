// Settings of the target-and-wedge optimisation: the mode (the target
// against a first wedge, or two wedges against each other), the thickness
// ranges and point counts of the scan, the block whose rigidity is kept, how
// a wedge's angle follows its thickness, the rectangle of nuclei calculated
// at each point, the primary beam, the weights of the combined figure and
// the analysis log. The dialog edits TargetWedgeSettings in place: ranges,
// combos and mode buttons reach the record at once; OK puts the ranges in
// order and stores the rest; Cancel gives back the mode and the first wedge,
// while Esc and the close button only reject.
#pragma once

#include <QDialog>

class QLineEdit;
namespace Ui {
class T_TW_Dlg;
}

class T_TW_Dlg : public QDialog
{
    Q_OBJECT
public:
    // keepLocked: the scan searches the best charge states at every point,
    // so no block's rigidity can be kept.
    T_TW_Dlg(QWidget *parent, bool keepLocked);
    ~T_TW_Dlg() override;

public slots:
    void CmOk();
    void CmCancel();
    void CmCombo();
    void CmRB();
    void CmChange();
    void CmBrowse();
    void CmLocal();

private:
    void ShowRanges();
    void ShowWedgeProperties();
    void ShowLogFileName();
    void ReadScalingChoice();

    Ui::T_TW_Dlg *form;
    QLineEdit *first[3] = {}, *second[3] = {}; // MIN, MAX, N
    QLineEdit *weights[3] = {};
    int savedMode = 0, savedFirstWedge = 0;
    bool keepLocked = false;
    bool ready = false;
};
