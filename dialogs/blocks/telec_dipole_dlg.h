// The editor of an electrostatic deflector block: four linked rows (electric
// field E, plate voltage U = E g, electric rigidity E r0 and the setting
// fragment's magnetic rigidity), the bending plane, the plate gap, the radius
// and angle with the arc length they give, the electrode shape, and the
// deflector utility behind the common panel's matrix button, which lists the
// deflector's matrices and can make them the block's own. Every edit is
// written into the block at once; Cancel puts back what the block had at
// opening.
#pragma once

#include "dialogs/blocks/block_base_dlg.h"
#include "optics/dipole_geometry.h"
#include "optics/matrix.h"
#include "widgets/image_viewer.h"
#include "widgets/list_windows.h"

#include <QPointer>

class BLOCK_ED;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;
namespace Ui {
class TElecDipoleDlg;
}

class TElecDipoleDlg : public TBlockBaseDlg
{
    Q_OBJECT
public:
    TElecDipoleDlg(QWidget *parent, BLOCK_ED *block);
    ~TElecDipoleDlg() override;

    bool GapError() const { return gapError; }
    const OPTICAL_MATRIX &MomentumMatrix() const { return momentumMatrix; }
    const OPTICAL_MATRIX &RigidityMatrix() const { return rigidityMatrix; }
    // The listing window of the last deflector utility run and the last
    // scheme window (each frees itself when closed).
    TListWinString *LastListing() const { return lastListing; }
    ImageViewer *LastScheme() const { return lastScheme; }

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmHelp() override;
    void RBXY();
    void CmScheme();
    void ValidAngle();
    void ValidRadius();
    void ValidGap();
    void CmRB_Bend();
    void Cm2order();
    void RB2() override;

public:
    // The base's slots, overridden.
    void RBmethod() override;
    void CmDipoleTransport() override;

protected:
    void ReloadFromBlock() override;
    void RecalculateRows(int row) override;
    // The common panel takes the placeholder's geometry.
    void resizeEvent(QResizeEvent *event) override;

private:
    // Mode -1 blanks the arc length and the spherical radius; otherwise both
    // show the block's (the arc becomes the block length in Element mode).
    void ShowLength(int mode);
    // The warning when the arc is longer than the block; never stops.
    void CheckLength();
    void EnableByMode();

    BLOCK_ED *deflector;
    double savedAngle, savedRadius, savedField, savedGap, savedTorRadius;
    int savedDirection, savedBendType, savedSecondOrder;
    double savedVoltage; // Cancel gives it back with the field and gap it belongs to
    OPTICAL_MATRIX momentumMatrix;
    OPTICAL_MATRIX rigidityMatrix;
    QLabel *label_Length;
    QLabel *label_Radius_SPH;
    QRadioButton *rB_Wien_X;
    QRadioButton *rB_Wien_Y;
    QCheckBox *cB_BrhoSecondOrder;
    QCheckBox *cB_Recalc;
    // rB_CYL, rB_SPH, rB_TOR: index = the electrode shape (BendType).
    QRadioButton *bendRadios[3] = {};
    Ui::TElecDipoleDlg *form;
    QButtonGroup *rowGroup;
    QPointer<TListWinString> lastListing;
    QPointer<ImageViewer> lastScheme;
};

// The deflector utility's report (title line to the last matrix) for the
// geometry the electric matrix computation filled, its momentum matrix and,
// with secondOrder, its six second-order matrices. Elements below 1e-12 in
// the momentum and second-order matrices become 0 in them as they are
// listed; rigidity receives the momentum matrix with the horizontal
// dispersion terms divided by 2 - beta^2 (and (5,6) by its square): an
// electric-rigidity deviation is (2 - beta^2) times the momentum deviation.
QByteArray DeflectorListing(const QString &title, const DipoleGeometry &geometry, OPTICAL_MATRIX &momentum,
                            OPTICAL_MATRIX &rigidity, OPTICAL_MATRIX *second, bool secondOrder);
