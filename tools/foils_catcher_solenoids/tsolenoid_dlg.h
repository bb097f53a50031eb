// The editor of one solenoid of the twin-solenoid utility: coil geometry,
// the central field B(0) or the current (whichever is given, the other
// follows), the field per ampere, the electrode switch and its editor, the
// block's matrix for the system's ion and a side view of the block. Every
// edit goes into a working copy; OK checks that the coil fits in both halves
// and copies it back, Cancel and the close button leave the record as it was.
#pragma once

#include "plot/tgraph.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class Cproj;
class QLineEdit;
class QRadioButton;
class o_solenoid;

namespace Ui {
class TSolenoidDlg;
}

class TSolenoidDlg : public QDialog
{
    Q_OBJECT
public:
    TSolenoidDlg(QWidget *parent, o_solenoid *solenoid, const Cproj *ion, bool edgeCorrection);
    ~TSolenoidDlg() override;

    Ui::TSolenoidDlg *Form() const { return form.get(); }
    const o_solenoid &WorkingCopy() const { return *work; }
    // The drawing the last CmScheme opened (null before).
    TGraph *LastDrawing() const { return lastDrawing.data(); }

public slots:
    void CmCancel();
    void CmOk();
    void CheckElectrode();
    void CheckGas();
    void CmElectrode();
    void CmGas();
    void CmScheme();
    void CmMatrix();
    void ValidValues();
    void CmRB();
    void CmValue0();
    void CmValue1();

private:
    void CmValue(int index);
    void ShowDerived();

    bool ready = false;
    o_solenoid *record;
    std::unique_ptr<o_solenoid> work;
    int direction;
    bool edgeCorrection;
    const Cproj *ion;
    struct ValueSlot
    {
        QRadioButton *button;
        QLineEdit *edit;
        double value;
    } slots_[2];
    QPointer<TGraph> lastDrawing;
    std::unique_ptr<Ui::TSolenoidDlg> form;
};
