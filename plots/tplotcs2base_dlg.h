// The common part of the plot-type dialogs of chart plots: which family of
// nuclei makes the rows (plot type: isotopes, isobars, isotones, N-Z and
// N-2Z lines, and the sums), the quantity along a row, the range of rows
// with an all/odd/even filter, and whether the plot is drawn as curves or as
// a two-dimensional chart. The answers are remembered for the whole run, so
// that every plot-type dialog opens with the previous one.
//
// The caller's records: a ChartAxisRange (kindX the plot type, kindY the
// quantity along a row; first and end are left alone) and a PlotLimits
// (first and last the range, option a choice of the derived dialog, filter
// the parity), filled from the remembered answers at construction and with
// the user's answer on OK. PlotDimension changes as soon as a dimension
// button is clicked.
//
// A derived dialog builds its own form with a placeholder widget named
// "widget_accept2", calls StackBasePanel and keeps the base's panel over the
// placeholder from its resizeEvent with FitBasePanel.
#pragma once

#include "core/distributions/nuclide_axes.h"
#include "files/plot_type_records.h"
#include "transmission/nuclide_selection.h"

#include <QDialog>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
namespace Ui {
class TPlotCS2baseDlg;
}

// The remembered answers (start values 0, 0, -777, 1000, 0, 0, 0; -777 and
// 1000 stand for the settings fragment's Z).
extern int LastPlotType, LastFunctionOf, LastLowerLimit, LastUpperLimit, LastPlotOption, LastParity;
// 0 curves ("function of"), 1 two-dimensional chart ("Vertical Axis").
extern int PlotDimension;

constexpr int PlotTypeCount = 9;
// The quantity a plot type forces along its rows (also when the chosen one
// equals the type), the name of its limited quantity and the limits' range.
extern const int PlotTypeDefaultFunctionOf[PlotTypeCount];
extern const char *const PlotTypeLimitNames[PlotTypeCount];
extern const int PlotTypeLimitRanges[PlotTypeCount][2];

class TPlotCS2baseDlg : public QDialog
{
    Q_OBJECT
public:
    TPlotCS2baseDlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits);
    ~TPlotCS2baseDlg() override;

    QRadioButton *TypeButton(int i) const { return typeButtons[i]; }

public slots:
    virtual void CmOk();
    virtual void CmCancel();
    virtual void UpdateLimitLabels();
    virtual void UpdateLimitValidators();
    virtual void CmRB();
    virtual void CmRBA();
    virtual void GetEditMin();
    virtual void GetEditMax();
    virtual void RBaoe();
    virtual void RBdim();
    // "NZ chart": isotones with Z vertical, N from 0 to 200, all, two-dimensional.
    void CmSetToNZchart();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The base's OK step: remembers the choice; false (after the warning)
    // when the upper limit is below the lower one.
    bool StoreChoice();
    // Raises the base's panel above the derived form's placeholder and gives it
    // the placeholder's rectangle; the derived dialog's resizeEvent calls
    // FitBasePanel to keep it there.
    void StackBasePanel(QWidget *placeholder);
    void FitBasePanel();
    void UpdateFunctionButtons();
    void ReadParity();

    Ui::TPlotCS2baseDlg *base;
    QFrame *panel;
    ChartAxisRange *choice;
    PlotLimits *limits;
    QRadioButton *typeButtons[PlotTypeCount] = {};
    QRadioButton *functionButtons[5] = {};
    bool updating = false;
    QWidget *basePlaceholder = nullptr;
};
