// The gate dialog of the Monte-Carlo transmission: edits one of the four
// global gates (its condition, its window v1..v2, the quantity it tests and
// the place where that quantity is taken) on a working copy that OK writes
// back. The gate's enabled flag belongs to the Monte-Carlo dialog.
#pragma once

#include <QDialog>

#include <vector>

class BLOCK;
class QAbstractButton;
class QButtonGroup;
struct MCgate;
namespace Ui {
class TGateDlg;
}

class TGateDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int KindCount = 20;
    // Repairs the gate (MCgate::Validate with repair; the repair stays when
    // the dialog is cancelled) and opens on a copy of it.
    TGateDlg(QWidget *parent, MCgate *gate);
    ~TGateDlg() override;

    // The quantity button of the kind (0..19) and the condition button
    // (0 absent, 1 AND, 2 NOT).
    QAbstractButton *KindButton(int kind) const;
    QAbstractButton *ConditionButton(int condition) const;

public slots:
    void CmRB(int i);
    void CmRBstatus(int i);
    void CmOk();
    void CmCancel();
    void make_AZQ_combo();
    void make_VEL_combo();
    void CmCBRF1();

private:
    void UpdateControls();
    void ApplyRF();
    bool TakeSettings();

    MCgate *gate;
    MCgate *work;
    int kind = 0;
    int velocityIndex = 0;
    int ionIndex = 0;
    int code = 0;
    bool ready = false;
    std::vector<BLOCK *> blocks;
    std::vector<BLOCK *> matterBlocks;
    QButtonGroup *kinds;
    QButtonGroup *conditions;
    Ui::TGateDlg *form;
};
