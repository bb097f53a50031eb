// "Choose a Plot Type" for one-dimensional plots along a chain of nuclei:
// the one-dimensional plot-type base (which quantity is held constant, and
// the quantity along the chain) with the chain's constant value above it
// (TPlotCS1Dlg), or without the value (TPlotCS0Dlg).
//
// The choice record is the base's: kindX the plot type (0..4), kindY the
// quantity along the chain; first and end belong to the caller. Both are
// updated while the user clicks; OK remembers them for every plot-type
// dialog (LastPlotType, LastFunctionOf).
#pragma once

#include "plots/tplotcs0base_dlg.h"

class QResizeEvent;
namespace Ui {
class TPlotCS0Dlg;
class TPlotCS1Dlg;
}

class TPlotCS1Dlg : public TPlotCS0baseDlg
{
    Q_OBJECT

public:
    // The value cell opens on LastLowerLimit (the setting fragment's Z while
    // that is still -777) and writes *value on every change of its text (0
    // for an empty cell). hide hides the "Function of" group (the cross-
    // section fits need the chain only).
    TPlotCS1Dlg(QWidget *parent, ChartAxisRange *choice, int *value, bool hide);
    ~TPlotCS1Dlg() override;

public slots:
    // A value outside the plot type's range (left from another type) is
    // named in a message and the dialog stays open; otherwise remembers the
    // plot type and quantity, and the value as LastLowerLimit, and accepts.
    void CmOk() override;
    // Rejects; the remembered choice stays as it was.
    void CmCancel() override;
    void GetEditMin();
    // The base's plot-type step, then the value's name and range follow the
    // plot type (the cell's text is not checked again).
    void CmRB() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::TPlotCS1Dlg *form;
    int *value;
    bool ready = false;
};

class TPlotCS0Dlg : public TPlotCS0baseDlg
{
    Q_OBJECT

public:
    TPlotCS0Dlg(QWidget *parent, ChartAxisRange *choice);
    ~TPlotCS0Dlg() override;

public slots:
    void CmOk() override;
    void CmCancel() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::TPlotCS0Dlg *form;
};

// The chain chooser of the cross-section fits: opens TPlotCS1Dlg without
// the "Function of" group on the fit's chain (kind 0..4 and value, made the
// remembered plot choice for the opening). On OK the chosen chain comes back
// in kind and value, and the value becomes both remembered limits; on
// Cancel the remembered choice is put back and false returned.
bool ChooseChainOfNuclei(int &kind, int &value);
