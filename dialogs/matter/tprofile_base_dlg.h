// The common base of the degrader-profile dialogs of a wedge block: the
// degrader's block, mode, thickness and energies for the central trajectory,
// the slit edges around the wedge and the slope angles they allow, the
// dispersion plane, the block after which the angle is optimised, and the
// wedge-angle calculation (a transport scan over the angle and two closed
// formulas) with its plot. The subclasses lay their own form below the base
// panel, which is kept over their placeholder `widget_wedge`.
#pragma once

#include <QDialog>
#include <QPointer>

#include "plot/tgraph.h"

#include <array>
#include <memory>

class BLOCK;
class BLOCK_Wedge;
class BLOCK_Wedge_Dlg;
class QLineEdit;

class distribution;

namespace Ui {
class TProfileBaseDlg;
}

class TProfileBaseDlg : public QDialog
{
    Q_OBJECT

public:
    // variant: 0 wedge profile, 1 curved profile, 2 custom shape.
    TProfileBaseDlg(QWidget *parent, BLOCK_Wedge_Dlg *wedgeDlg, int variant);
    ~TProfileBaseDlg() override;

    // The abscissa of the minimum of a width curve, where the straight lines
    // of its two sides cross. -777 when the minimum lies at an end or a side
    // does not fall towards it. Failed points (-777) are left out.
    static double VMinimumPosition(const distribution &curve);
    // The achromatic and monochromatic angles (mrad) from the range-energy
    // relation and the first-order matrices, written into the record; -777
    // where they cannot be computed.
    static void FormulaWedgeAngles(BLOCK_Wedge_Dlg &record);

    // The four scan values at the last block, one per wedge angle.
    enum ScanCurve { Spatial, Energy, Dispersion, PositionPerMomentum, CurveCount };
    const distribution &Curve(int which) const { return *Curves()[which]; }
    int State() const { return state; }
    bool Changed() const { return changed; }
    BLOCK *LastBlock() const { return lastBlock; }
    // The last plot window opened by CmPlotAngle (null once closed).
    TGraph *AnglePlot() const { return anglePlot; }

signals:
    void sendClearCalculation();

public:
    // The profile dialogs override these; ShowProfileMode runs at the end of
    // CmCalculateAngles, CmOk and CmCancel are reached from each dialog's own
    // buttons.
    virtual void ShowProfileMode() {}
    virtual void CmOk();
    virtual void CmCancel();

public slots:
    virtual void CmCalculateAngles();
    virtual void CmHelp();
    void CmRB_direction();
    void CmPlotAngle();
    void CmHelp2();
    virtual void CmUserChanged() {}
    void CmCB_Block(int index);
    void CmCB_NPwedge(int index);

protected:
    // Esc and the title bar's close button cancel as the Cancel button does.
    // Closing without it would leave in the wedge the plane, block and angle
    // chosen so far while the main window keeps the results of the old
    // settings (only OK clears them): its numbers would no longer belong to
    // the wedge (test CancelEscAndTheCloseButtonRestoreTheSettings).
    void reject() override;
    // Lays the base panel over the subclass form's placeholder; each
    // subclass's resizeEvent keeps it there (FollowPlaceholder).
    void PlacePanelOver(QWidget *placeholder);
    // The base panel takes the placeholder's geometry.
    void FollowPlaceholder();
    void SettingsChanged();
    void ClearResults();
    void UpdateButtons();
    // The base's Cancel: closes the dialog, then puts back the plane, the
    // angle mode and the calculation block.
    void BaseCancel();
    QString AngleText(double angle) const;
    // The number of an edit when it is finite and within lo .. hi.
    static bool EditNumber(const QLineEdit *edit, double lo, double hi, double &value);
    // An edit left with no number in its range is named in a message and
    // shows its value again (digits as shown); false then.
    static bool ConfirmEdit(QLineEdit *edit, const char *name, double lo, double hi, double value, int digits);

    int variant;
    QWidget *container = nullptr;
    QWidget *placeholder = nullptr;
    bool ready = false;
    bool keepInside = true;
    bool scanValidA = false, scanValidM = false;
    bool formulaValidA = false, formulaValidM = false;
    int state = 0; // 0 nothing yet, 1 settings changed, 2 angles calculated, 3 failed or running
    bool changed = true;
    int lastBlockIndex = -1;
    BLOCK *savedCalcBlock = nullptr;
    BLOCK *lastBlock = nullptr;
    BLOCK_Wedge_Dlg *wedgeDlg;
    BLOCK_Wedge *wedge;
    // The scan's position spread, energy spread, reduced dispersion and
    // position-to-momentum slope, in the order of ScanCurve.
    std::unique_ptr<distribution> spatialDist, energyDist, dispersionDist, xpDist;
    std::array<distribution *, CurveCount> Curves() const
    {
        return {spatialDist.get(), energyDist.get(), dispersionDist.get(), xpDist.get()};
    }
    QPointer<TGraph> anglePlot;
    Ui::TProfileBaseDlg *base;

private:
    void BuildCurves();
    bool cancelling = false;
};

// "%.2f" shortened, as the angle and slit labels show numbers.
QString ShortNumber(double value, const char *format = "%.2f");
