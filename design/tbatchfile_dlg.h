// "Rate & transmission calculation : batch mode": the mode (a beam list or
// one run with the current settings), the list or the result table, the two
// corners of the chart rectangle of a single run, the per-fragment options
// and the rigidity limit. It works on the batch run's settings record and
// answers through its result: the number of beams after OK, -1 after Cancel,
// the close button or Esc.
#pragma once

#include "core/nuclei/element.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;
struct BatchRunSettingsRecord;
namespace Ui {
class TBatchFileDlg;
}

class TBatchFileDlg : public QDialog
{
    Q_OBJECT
public:
    TBatchFileDlg(QWidget *parent, BatchRunSettingsRecord *settings, double *limit);
    ~TBatchFileDlg() override;

    // The option flags, corners, result and mode being edited.
    const BatchRunSettingsRecord &WorkingCopy() const;

Q_SIGNALS:
    void sendMainCNS();

public Q_SLOTS:
    void CmOk();
    void CmHelp();
    void CmBrowse();
    void CmCancel();
    void CmCorner1();
    void CmCorner2();
    void CmTargetOptimization();
    void make_static();
    void make_mode();

private:
    void PickCorner(Celement &corner);

    int mode = 1;
    BatchRunSettingsRecord *settings;
    BatchRunSettingsRecord *working;
    double *limitSettings;
    double limit = 0;
    bool ready = false;
    Celement corner1, corner2;
    QCheckBox *options[6];
    QRadioButton *modeButtons[2];
    QLineEdit *limitEdit;
    Ui::TBatchFileDlg *form;
};
