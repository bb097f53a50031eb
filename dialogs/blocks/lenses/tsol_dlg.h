// Editor of a solenoid block (kind 15): its field or coil current (one is
// given, the other follows through the coil's field constant and the
// finite-coil factor), geometry, field direction, soft-edge corrections and
// the quantity its tuning minimises after a chosen block. It shows the
// setting fragment's beam in front of the solenoid, tunes the field and
// plots the tuning quantities against the field. Edits reach the block at
// once; OK keeps them, Cancel, Esc and the close button give back the block
// of the opening. Both end with sendRefresh.
#pragma once

#include "optics/solenoid.h"

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class BLOCK;
class BLOCK_Sol;
class QDoubleSpinBox;
class TGraph;
class QLabel;
class QRadioButton;
namespace Ui {
class TSolDlg;
}

// The tuning quantities over a scan of the solenoid's field: the group of
// the tuning parameter (0 beam widths, 1 mean ray, 2 matrix elements), the
// field range and, per sub-plot, its curves' names and values at the 257
// fields (matrix elements carry the display offset 0.001 x their place in
// the sub-plot).
struct SolenoidTuningScan
{
    static constexpr int Points = 257;
    int group = 0;
    double low = 0, high = 0;
    struct Curve
    {
        std::string name;
        std::vector<double> values;
    };
    std::vector<std::vector<Curve>> plots;
    std::vector<std::string> titles;
    double Field(int k) const { return low + k * (high - low) / (Points - 1); }
};

class TSolDlg : public QDialog
{
    Q_OBJECT
public:
    TSolDlg(QWidget *parent, BLOCK_Sol *block);
    ~TSolDlg() override;

    int IndependentRow() const { return independentRow; }
    BLOCK *ReferenceBlock() const { return reference; }
    double MeanEnergy() const { return meanEnergy; }
    // The tuning quantities of the present settings over the field scan
    // around the present field; the field is the same afterwards.
    SolenoidTuningScan ScanTuning();
    // False, after a message, when half the coil is longer than either half.
    bool CheckGeometry();
    // False, after a message naming it, when a length or field-constant cell
    // holds no number of its range (an emptied cell, a lone sign).
    bool CheckCells();

signals:
    void sendRefresh();

public slots:
    void CheckSoftEdge();
    void CmTunePlot();
    void TuneSolenoid();
    void CmDriftCB();
    void ValidValues();
    void ValidTunes();
    void CmCB_Block();
    void RBPM();
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmValueSelection();
    void RB2();
    void ValidZmQ();
    void CmOptic();
    void CmSlits();
    void ValidTweak();
    void pB_GenerealSettings_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ShowValues();
    void ShowGeometry();
    void RecalculateRows(int row);
    void RefreshTweakSteps();
    void UpdateDerivedLabels();
    void ShowBeamParameters();

    // A value row: its radio button, spin box and unit label, its value and
    // whether it takes part (both rows do).
    struct ValueRow
    {
        QRadioButton *selector;
        QDoubleSpinBox *spin;
        QLabel *unitLabel;
        double value;
        bool active;
    } rows[2];
    int rowCount = 2;
    BLOCK_Sol *block;
    bool ready = false;
    bool tweakError = false;
    bool closing = false;
    int independentRow = 0;
    o_solenoid savedCoil;
    int savedFringe, savedDirection, savedGlobal, savedTuning, savedDrift, savedZmQ;
    BLOCK *savedReference;
    BLOCK *reference;
    double meanEnergy = 0.1, energySpread = 0, meanMomentum = 0, momentumSpread = 0;
    bool fromDistributions = false;
    TGraph *progress = nullptr; // the plot window whose progress a scan reports
    Ui::TSolDlg *form;
};
