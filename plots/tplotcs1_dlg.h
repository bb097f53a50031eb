// "Choose a Plot Type": the chooser of a line of nuclei for one-dimensional
// cross-section plots and the local line of the cross-section fits: the kind
// of line (the one-dimensional base's plot type: Z, A, N, N-Z, N-2Z), the
// quantity along it, and the line's value.
#pragma once

#include "plots/tplotcs0base_dlg.h"

#include <cstdint>

namespace Ui {
class TPlotCS1Dlg;
}

// The line choice handed to the chooser: the kind, a further choice the
// chooser keeps (whether the user cross sections are drawn with the line),
// and a word the callers preset to -777.
struct PlotChoice
{
    int32_t kind = 0;
    int32_t option = 0;
    int32_t extra = -777;
};

class TPlotCS1Dlg : public TPlotCS0baseDlg
{
    Q_OBJECT

public:
    // Opens on the caller's kind (0..4; the remembered plot type otherwise).
    // The value cell starts from LocalLineFirst, or the setting fragment's Z
    // while that is -777. Mode 1 hides the further choice.
    TPlotCS1Dlg(QWidget *parent, PlotChoice *lineChoice, int *value, int mode);
    ~TPlotCS1Dlg() override;

public slots:
    // A value that is not a whole number within -400..400 is named in a
    // message and the dialog stays open; otherwise the base remembers the
    // plot type and quantity, the kind goes to LocalLineKind and the choice,
    // the value to the caller and to LocalLineFirst, and the dialog is
    // accepted.
    void CmOk() override;
    void CmCancel() override;

private:
    Ui::TPlotCS1Dlg *form;
    PlotChoice *lineChoice;
    int *value;
};
