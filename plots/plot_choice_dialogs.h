// Dialogs that pick one of the first six sub-plots of a plot window: the
// sub-plot choice of the statistics and export commands, and the axis-limit
// dialog.
#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class QSignalMapper;
class TGraph;
namespace Ui {
class TChoicePlotDlg;
class TSetAxisDlg;
} // namespace Ui

// The form's buttons stand in two rows of three; with four or more sub-plots
// the numbers fill the grid column by column. Returns the number k of the
// button "pB_CP_B<k>" that serves sub-plot position (0..5).
int SubPlotButtonOrder(int plotCount, int position);

// Which sub-plot a command acts on. Accepted (result 1) through OK or a
// sub-plot button; only then is the 0-based index written.
class TChoicePlotDlg : public QDialog
{
    Q_OBJECT
public:
    TChoicePlotDlg(QWidget *parent, TGraph *window, int *chosen);
    ~TChoicePlotDlg() override;

public slots:
    void CmOk();
    void CmCancel() { done(0); }
    void CmB(int position);

private:
    int *chosen;
    bool chosenByButton = false;
    QPushButton *buttons[6] = {};
    int plotCount = 0;
    Ui::TChoicePlotDlg *ui;
};

// The axis limits of one sub-plot, typed by hand. OK sets that sub-plot's
// frame (no automatic margin, autoscale off, its last log flags) with the Y
// pair in order and the X pair as entered; the window then unzooms.
class TSetAxisDlg : public QDialog
{
    Q_OBJECT
public:
    TSetAxisDlg(QWidget *parent, TGraph *window);
    ~TSetAxisDlg() override;

    int Selected() const { return selected; }

public slots:
    void CmOk();
    void CmCancel() { done(0); }
    void CmCB();
    void CmB(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Selects sub-plot index and shows its limits in the four fields.
    virtual void ShowLimits(int index);

private:

    TGraph *window;
    int selected = 0;
    bool ready = false;
    QPushButton *buttons[6] = {}; // the button of each sub-plot position
    int order[6] = {};            // button number k ("pB_CP_B<k>") of each position
    Ui::TSetAxisDlg *ui;
};
