// "Systematics: Choose a Plot Type": how the systematic distributions over
// the produced fragments (0 Q_gg, 1 Q_g, 2 dBE, 3 dBE_sn, 4 dBE_sn18) are
// drawn: the full plot-type base (without the <N>/Z and summed cross-section
// types, which stay visible but cannot be chosen) and the odd-even
// corrections for neutrons and protons, which exist for Q_gg and Q_g only.
#pragma once

#include "plots/tplotcs2base_dlg.h"

#include <cstdint>

class QCheckBox;
class QResizeEvent;
namespace Ui {
class TPlotCS2QgDlg;
}

// The limits record of this dialog: the base's four fields, then the two
// corrections it writes on OK and the systematics index it reads.
struct SystematicsPlotLimits : PlotLimits
{
    int32_t neutronCorrections = 0; // 1: the neutron odd-even correction
    int32_t protonCorrections = 0;  // 1: the proton odd-even correction
    int32_t systematics = 0;        // 0..4, set by the caller
};

// The last correction choices of both systematics dialogs, kept for the run
// (0 at start, not saved).
struct OddEvenCorrectionSwitches
{
    int neutron = 0;
    int proton = 0;
};
extern OddEvenCorrectionSwitches OddEvenCorrectionChoice;

// The two correction boxes of a systematics dialog: preset from the last
// choices for Q_gg and Q_g (systematics 0 and 1), unchecked and disabled for
// the others; on OK their states go to the record's fields and the memory.
void PresetOddEvenCorrections(QCheckBox *neutron, QCheckBox *proton, int systematics);
void StoreOddEvenCorrections(const QCheckBox *neutron, const QCheckBox *proton, int32_t &neutronField,
                             int32_t &protonField);

class TPlotCS2QgDlg : public TPlotCS2baseDlg
{
    Q_OBJECT
public:
    TPlotCS2QgDlg(QWidget *parent, ChartAxisRange *choice, SystematicsPlotLimits *limits);
    ~TPlotCS2QgDlg() override;

public slots:
    // The corrections go to the record and the memory at once, then the
    // base's OK (which may refuse the limits and keep the dialog open).
    void CmOk() override;
    void CmCancel() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::TPlotCS2QgDlg *form;
    SystematicsPlotLimits *corrections;
};
