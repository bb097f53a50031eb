// "Choose a Plot Type": the chooser of a line of nuclei for one-dimensional
// cross-section plots and the local line of the cross-section fits, as far
// as the fits need it: the kind of line (Z, A, N, N-Z, N-2Z) and its value.
#pragma once

#include <QDialog>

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

class TPlotCS1Dlg : public QDialog
{
    Q_OBJECT

public:
    // The value cell starts from LocalLineFirst, or the setting fragment's Z
    // while that is -777. Mode 1 hides the further choice.
    TPlotCS1Dlg(QWidget *parent, PlotChoice *choice, int *value, int mode);
    ~TPlotCS1Dlg() override;

public slots:
    // A value that is not a whole number within -400..400 is named in a
    // message and the dialog stays open; otherwise the kind goes to
    // LocalLineKind and the choice, the value to the caller and to
    // LocalLineFirst, and the dialog is accepted.
    void CmOk();

private:
    Ui::TPlotCS1Dlg *form;
    PlotChoice *choice;
    int *value;
};
