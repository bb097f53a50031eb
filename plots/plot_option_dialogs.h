// Small option dialogs of the plot window. Each works on values its caller
// passes and writes them only on OK (result 1); Cancel or closing the window
// (result 0) leaves them unchanged.
#pragma once

#include "core/numerics/phys_value.h"
#include "files/ini_settings.h"

#include <QDialog>

#include <cstdint>
#include <memory>

class QRadioButton;
class TGraph;
struct PlotCurve;
struct PlotSpot;
namespace Ui {
class TSigmaDlg;
class TGammaPlotDlg;
class TTableOfNuclidesOptDlg;
class TZscaleDlg;
class TZscaleLinDlg;
class TPlotLinLogDlg;
class TEditPeakDlg;
class TMethodsDlg;
class TIdentDlg;
class TIdentOptionDlg;
class TPlotCalibrationChoiceDlg;
} // namespace Ui

// Width of the spot ellipses, 1 to 4 standard deviations. A width outside
// 1..4 is set to 1 at once.
class TSigmaDlg : public QDialog
{
    Q_OBJECT
public:
    TSigmaDlg(QWidget *parent, int *width);
    ~TSigmaDlg() override;
public slots:
    void RB();
    void CmOk();
    void CmCancel() { done(0); }

private:
    int *width;
    int index = 0;
    bool ready = false;
    QRadioButton *buttons[4] = {};
    Ui::TSigmaDlg *ui;
};

// Which value identification spots show: 0 fragments, 1 with an isomeric
// gamma ray, 2 with any gamma ray. A choice outside 0..2 checks no button and
// is written back unchanged unless one is clicked.
class TGammaPlotDlg : public QDialog
{
    Q_OBJECT
public:
    TGammaPlotDlg(QWidget *parent, int *choice);
    ~TGammaPlotDlg() override;
public slots:
    void RB();
    void CmOk();
    void CmCancel() { done(0); }

private:
    int *choice;
    int remembered = 0;
    bool ready = false;
    QRadioButton *buttons[3] = {};
    Ui::TGammaPlotDlg *ui;
};

// The nuclide background of chart plots: whether it is painted (the caller's
// flag) and its colour, the program-wide ChartBackgroundColour (blue-green-red).
class TTableOfNuclidesOptDlg : public QDialog
{
    Q_OBJECT
public:
    TTableOfNuclidesOptDlg(QWidget *parent, bool *use);
    ~TTableOfNuclidesOptDlg() override;

    uint32_t Colour() const { return colour; }
    // The colour chosen in the colour dialog, as if the user had picked it.
    void SetColour(uint32_t bgr);

public slots:
    void CmCBchanged();
    void ClickFromColorDlg();
    void CmOk();
    void CmCancel() { done(0); }

private:
    bool *use;
    uint32_t colour;
    bool ready = false;
    Ui::TTableOfNuclidesOptDlg *ui;
};

// Logarithmic colour scale: the lowest level (threshold) and the decades
// between levels, chosen from StepTable.
class TZscaleDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int StepCount = 12;
    static const double StepTable[StepCount];

    TZscaleDlg(QWidget *parent, double *threshold, double *step);
    ~TZscaleDlg() override;
public slots:
    // Writes the step of the chosen item and the threshold (0 or less, or no
    // number, becomes 1e-10).
    void CmOk();
    void CmCancel() { done(0); }

private:
    double *threshold, *step;
    Ui::TZscaleDlg *ui;
};

// Linear colour scale: the lowest level and the step between levels.
class TZscaleLinDlg : public QDialog
{
    Q_OBJECT
public:
    TZscaleLinDlg(QWidget *parent, double *minimum, double *step);
    ~TZscaleLinDlg() override;
public slots:
    void CmOk();
    void CmCancel() { done(0); }

private:
    double *minimum, *step;
    Ui::TZscaleLinDlg *ui;
};

// Linear or logarithmic X and Y of the window's first sub-plot: OK writes its
// log flags (those of the last frame set-up); the window passes them on.
class TPlotLinLogDlg : public QDialog
{
    Q_OBJECT
public:
    TPlotLinLogDlg(QWidget *parent, TGraph *window);
    ~TPlotLinLogDlg() override;
public slots:
    void RB_X();
    void RB_Y();
    void CmOk();
    void CmCancel() { done(0); }

private:
    TGraph *window;
    bool xLinear = true, yLinear = true, ready = false;
    Ui::TPlotLinLogDlg *ui;
};

// One peak of a peak-search plot: its number (label) is shown, its name and
// its available flag (shown) are edited.
class TEditPeakDlg : public QDialog
{
    Q_OBJECT
public:
    TEditPeakDlg(QWidget *parent, PlotSpot *peak);
    ~TEditPeakDlg() override;
public slots:
    void CmOk();
    void CmCancel() { done(0); }

private:
    PlotSpot *peak;
    Ui::TEditPeakDlg *ui;
};

// How curves are drawn: method (0 simple line .. 6 no lines), the symbols,
// errors, slits and grids switches and the line thickness 1..9, written
// through the six pointers on OK only. The curves of any sub-plot of the
// window can be hidden or shown: that takes effect, and is repainted, at once
// and stays when the dialog is cancelled.
class TMethodsDlg : public QDialog
{
    Q_OBJECT
public:
    // Legends are listed cut to this many characters.
    static constexpr int CurveNameLength = 48;

    TMethodsDlg(QWidget *parent, int *method, bool *symbols, bool *errors, bool *slits, bool *grids,
                int *thickness, TGraph *window);
    ~TMethodsDlg() override;
public slots:
    void RB(int code);
    // Each click inverts its own working switch.
    void CB();
    void CB_Error();
    void CB_Slits();
    void CB_Grids();
    void ThickSelect();
    // Lists the chosen sub-plot's curves and chooses the first.
    void PlotSelect();
    void DistSelect();
    // The chosen curve drawn or not, repainted at once.
    void CB_DrawDist();
    void CmOk();
    void CmCancel() { done(0); }

private:
    // The chosen curve, or null while none is chosen.
    PlotCurve *ChosenCurve() const;

    int *methodOut, *thicknessOut;
    bool *symbolsOut, *errorsOut, *slitsOut, *gridsOut;
    TGraph *window;
    int method, thickness;
    bool symbols, errors, slits, grids;
    int plotIndex = -1, curveIndex = -1;
    bool ready = false;
    QRadioButton *methodButtons[7] = {};
    Ui::TMethodsDlg *ui;
};

// One label style of chart plots, edited in place: show mode, font colour
// and shading, italic, bold, underline, and the height, width and vertical
// shift steps -3..+6. A value outside its range (an edited ini file) is shown
// clamped, so OK stores only values within the ranges.
class TIdentOptionDlg : public QDialog
{
    Q_OBJECT
public:
    TIdentOptionDlg(QWidget *parent, LabelStyle *style, const char *title);
    ~TIdentOptionDlg() override;
public slots:
    void CmOk();
    void CmCancel() { done(0); }

private:
    LabelStyle *style;
    QRadioButton *showButtons[3] = {};
    QRadioButton *colourButtons[6] = {};
    Ui::TIdentOptionDlg *ui;
};

// The label settings of a chart plot on a working copy: the two label styles
// (through TIdentOptionDlg), unit text, half-life units, grid, green
// projectile lines and cell borders with their colour. OK writes the caller's
// record, and with "Make a default" also the program-wide defaults, which are
// then saved with the ini file; Cancel writes nothing.
class TIdentDlg : public QDialog
{
    Q_OBJECT
public:
    TIdentDlg(QWidget *parent, ChartLabelSettings *settings);
    ~TIdentDlg() override;
public slots:
    void SetIdent();
    void SetValue();
    // The border switch into the working copy; the colour button is shown
    // only while borders are drawn, in the border colour.
    void CmBorder();
    void ClickFromColorDlg();
    void CmOk();
    void CmCancel() { done(0); }

private:
    void ShowSummaries();

    ChartLabelSettings *settings;
    ChartLabelSettings working;
    Ui::TIdentDlg *ui;
};

// Text of one label style as the identification dialog shows it.
QString LabelStyleSummary(const LabelStyle &style);
// The style with every field forced into its range.
LabelStyle ClampedLabelStyle(const LabelStyle &style);

// Physical values or channels on each axis of the window's first sub-plot,
// and the calibrations behind them. An axis without a calibration cannot be
// switched or edited. The calibrations are edited on working copies (through
// the channel calibration dialog); OK and Apply write the display flags into
// the first sub-plot, the working copies into the calibration objects the
// sub-plot refers to (a detector block's, so every plot of that block
// follows), and repaint the window. Cancel after Apply keeps what was applied.
class TPlotCalibrationChoiceDlg : public QDialog
{
    Q_OBJECT
public:
    TPlotCalibrationChoiceDlg(QWidget *parent, TGraph *window);
    ~TPlotCalibrationChoiceDlg() override;
    void ApplyToPlot();
    // The working copy of an axis' calibration; null for an axis without one.
    PhysValue *XWorking() const { return xWorking.get(); }
    PhysValue *YWorking() const { return yWorking.get(); }

public slots:
    void RB_X();
    void RB_Y();
    void CmOk();
    void CmCancel() { done(0); }
    void CmApply();
    void CmButX();
    void CmButY();

private:
    // The channel calibration dialog on a working copy, titled by the axis.
    void EditWorking(PhysValue *working, const QString &axisTitle);

    TGraph *window;
    std::unique_ptr<PhysValue> xWorking, yWorking;
    bool xPlain = true, yPlain = true, ready = false;
    Ui::TPlotCalibrationChoiceDlg *ui;
};
