// The primary-beam dialog: the ion and its charge (in the base frame of
// d_CN1_base_Dlg), the kinetic energy typed as any one of five quantities
// (energy per nucleon, total kinetic energy, magnetic rigidity, momentum,
// source voltage), the intensity in any one of four units (enA, pnA, pps,
// kW), the power that the target and the stripper absorb, RF frequency and
// bunch length; and, when the caller gives them, the beam's phase-space
// record (six half-widths with their distribution shapes and correlated
// pairs, in mm or cm) and its offset from the optical axis.
//
// The caller's projectile is edited live (nucleus, energy, intensity); RF
// frequency and bunch length, the phase-space and the axis-offset records are
// written by OK only, always in mm. The dialog answers through the base's
// result variable: 1 OK, 2 the pick on the chart (the caller runs it and opens
// the dialog again). OK sets CompoundCheckPending.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"

class BEAM;
class Cproj;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace Ui {
class TBeamDlg;
}

class TBeamDlg : public d_CN1_base_Dlg
{
    Q_OBJECT
public:
    // phaseSpace and axisOffset may be null. warnUnstable: OK warns when the
    // nucleus is not stable. reducedMode 1: of the half-widths only x and
    // delta are offered; any non-zero mode hides the power estimate and
    // leaves every intensity cell editable (only the selected unit is read).
    TBeamDlg(QWidget *parent, Cproj *projectile, BEAM *phaseSpace, BEAM *axisOffset, int *result,
             bool warnUnstable, int reducedMode);
    ~TBeamDlg() override;

    // The projectile takes the nucleus; the typed energy quantity and the
    // typed intensity are held, everything else follows.
    void NucleusChanged() override;

    int EntryMode() const { return entryMode; }
    int Dimension() const { return dimension; }
    const BEAM *PhaseSpaceCopy() const { return phaseCopy; }
    const BEAM *AxisOffsetCopy() const { return axisCopy; }

    // The addresses of the two help documents, below the program's site.
    static const char ShapesHelpPage[];
    static const char LengthsHelpPage[];

public slots:
    void CmOk() override;
    void CmCancel() override;
    void on_Btn1_help_clicked();
    void on_Btn2_help_clicked();
    void on_pushButton_BeamVector2_clicked();
    void on_rb_mm_clicked();
    void on_rb_cm_clicked();
    void slot_combo_1D(int i);
    void slot_combo_2D(int i);
    void slot_combo_corr(int i);
    void slot_check(int i);
    void slot_RBE(int i);
    void slot_EdE(int i);
    void slot_RBI(int i);
    void slot_EdI(int i);
    void slot_EdR(int i);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Energy cell k's text for the projectile's present energy.
    QString EnergyText(int k) const;
    void LockIntensityCells();
    void ShowPowerLoss();

    // The shape and axis panel.
    void BuildShapeRows();
    void UpdateShapeWidgets();
    void LoadShapeWidgets();
    int UnlinkPartner(int i);
    void ReadBeamCells();
    void ShowBeamCells();
    void ShowUnitLabels();
    void UpdateAxisAngles();
    void SetDimension(int d);
    // False, after a message naming the first one, when a shown cell of the
    // panel, the RF frequency or the bunch length holds no number in range.
    bool CellsReadable();

    Ui::TBeamDlg *form;
    Cproj *projectile;         // the caller's; not owned
    BEAM *phaseSpace;          // the caller's; may be null
    BEAM *phaseCopy = nullptr; // owned
    BEAM *axisOffset;          // the caller's; may be null
    BEAM *axisCopy = nullptr;  // owned
    bool warnUnstable;
    int reducedMode;
    int dimension = -1; // 0 mm, 1 cm
    int entryMode = -1; // 0..4: the typed energy quantity
    bool constructed = false;
    bool shapesLive = false;

    QRadioButton *energyRadio[5] = {};
    QLineEdit *energyCell[5] = {};
    QRadioButton *intensityRadio[4] = {};
    QLineEdit *intensityCell[4] = {};

    struct ShapeRow
    {
        QComboBox *shape1D = nullptr, *shape2D = nullptr, *partner = nullptr;
        QCheckBox *correlated = nullptr;
        QLineEdit *beam = nullptr, *ray = nullptr;
        QLabel *beamUnit = nullptr, *rayUnit = nullptr;
    };
    ShapeRow rows[6];
};
