// "Acceptances & Slits": the apertures of one block. Per plane the aperture
// limits (throughout the block), the slit cut after the block with its minus
// and plus edge, and the angular acceptance (a half-width in mrad); the shapes
// of slits, aperture and angular acceptance; which of them the calculations
// use and whether the slits are drawn in the set-up scheme. It shows what the
// cuts mean: the dispersions at the block, the momentum acceptance that the
// slit width and the angular acceptance allow, and the solid angle.
//
// Edges and limits reach the block while they are edited; shapes, switches
// and acceptances on OK (which then asks the main window for a refresh, after
// the dialog has closed). Cancel, Escape and the close button put the two slit
// intervals back as they were at opening. The keypad's Enter key is OK.
// A rotation, shift, delay or fit block has no apertures: the dialog ends at
// once as Rejected.
#pragma once

#include "optics/block_apertures.h"

#include <QDialog>

class BLOCK;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
namespace Ui {
class TAccDlg;
}

// Ties a slider of positions 0..100 to a coordinate range; an inverted
// slider counts its positions from the other end.
class SliderValueMapper
{
public:
    bool inverted = false;
    double minimum = 0; // coordinate at position 0 (after the inversion)
    double maximum = 100;
    QSlider *slider = nullptr;

    void Attach(QSlider *s);
    void SetRange(double a, double b);
    void SetValue(double x);
    // The ends give exactly the range's ends.
    double Value() const;
};

class TAccDlg : public QDialog
{
    Q_OBJECT
public:
    TAccDlg(QWidget *parent, BLOCK *block);
    ~TAccDlg() override;

    Ui::TAccDlg *Form() const { return ui; }
    // The dispersions found at opening: (x|d), (theta|d), (y|d), (phi|d) in mm/% and mrad/%.
    double DispersionX() const { return dispersionX; }
    double AngularDispersionX() const { return angularDispersionX; }
    double DispersionY() const { return dispersionY; }
    double AngularDispersionY() const { return angularDispersionY; }
    // True when the block has no apertures and the dialog ends at once.
    bool EndsAtOnce() const { return endAtOnce; }

    int exec() override;

signals:
    void sendRefresh();

public slots:
    void ValidEXM();
    void ValidEXP();
    void ValidEYM();
    void ValidEYP();
    void valid_LimXM();
    void valid_LimXP();
    void valid_LimYM();
    void valid_LimYP();
    void CmRBX();
    void CmRBY();
    void CmRBA();
    void ValidAX();
    void ValidAY();
    void ButDM();
    void CmUseX();
    void CmUseY();
    void CmUseAX();
    void CmUseAY();
    void on_pBHelpLocal_clicked();
    void on_pbHelp_clicked();
    void CmOk();
    void CmCancel();
    void on_horizontalSlider_Slits_XM_valueChanged(int);
    void on_horizontalSlider_Slits_XP_valueChanged(int);
    void on_verticalSlider_Slits_YM_valueChanged(int);
    void on_verticalSlider_Slits_YP_valueChanged(int);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // One plane's widgets, interval and numbers; 0 horizontal, 1 vertical.
    struct PlaneParts
    {
        SlitInterval *slits;
        BlockAperture *aperture;
        bool *use;
        bool *angularOn;
        double *acceptance;
        double *dispersion;
        double *angularDispersion;
        QLineEdit *edgeMinus, *edgePlus, *limitLower, *limitUpper, *acceptanceEdit;
        QSlider *sliderMinus, *sliderPlus;
        SliderValueMapper *mapperMinus, *mapperPlus;
        QRadioButton *conjointly, *separately;
        QCheckBox *useBox, *showBox, *angularBox;
        QLabel *dispersionLabel, *momentumLabel, *angularDispersionLabel, *angularMomentumLabel;
    };
    PlaneParts Plane(int plane);

    // Each operation of a plane, once for both: 0 horizontal, 1 vertical.
    void RefreshPlane(int plane);
    void ApplySymmetryPlane(int plane);
    void ApplyUsePlane(int plane);
    void ApplyAngularUsePlane(int plane);
    void UpdateSlitMomentumPlane(int plane);
    void UpdateAngularMomentumPlane(int plane);

    // The edits, sliders and momentum label of a plane from its interval.
    void RefreshX() { RefreshPlane(0); }
    void RefreshY() { RefreshPlane(1); }
    // Conjointly or separately, as the plane's radio buttons say.
    void ApplySymmetryX() { ApplySymmetryPlane(0); }
    void ApplySymmetryY() { ApplySymmetryPlane(1); }
    // The slit cut's use switch and the controls it enables.
    void ApplyUseX() { ApplyUsePlane(0); }
    void ApplyUseY() { ApplyUsePlane(1); }
    // The angular acceptance's use switch and the controls it enables.
    void ApplyAngularUseX() { ApplyAngularUsePlane(0); }
    void ApplyAngularUseY() { ApplyAngularUsePlane(1); }
    // Momentum acceptance of the slit width over the dispersion.
    void UpdateSlitMomentumX() { UpdateSlitMomentumPlane(0); }
    void UpdateSlitMomentumY() { UpdateSlitMomentumPlane(1); }
    // Momentum acceptance of the angular acceptance over the angular dispersion.
    void UpdateAngularMomentumX() { UpdateAngularMomentumPlane(0); }
    void UpdateAngularMomentumY() { UpdateAngularMomentumPlane(1); }
    void UpdateAngular();
    // The typed limit (lower or upper) or edge (minus or plus) of a plane.
    void Typed(int plane, bool limit, bool upper);
    void SliderMoved(int plane, bool plus);
    void ReadAcceptance(int plane);
    void FindDispersions();

    BLOCK *block;
    bool useX = false, useY = false;
    bool angularOnX = false, angularOnY = false;
    char momentumText[30] = {};
    bool ready = false;
    bool endAtOnce = false;
    ApertureShapeRecord slitPair;
    SlitInterval savedX{0, 0, false};
    SlitInterval savedY{0, 0, false};
    double acceptanceX = 0, acceptanceY = 0;
    int angularShape = 0;
    double dispersionX = 0, dispersionY = 0;
    double angularDispersionX = 0, angularDispersionY = 0;
    SliderValueMapper *mapperYP, *mapperYM, *mapperXP, *mapperXM;
    Ui::TAccDlg *ui;
};
