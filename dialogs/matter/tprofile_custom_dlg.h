// The custom-shape degrader of a wedge block: a plate whose thickness is
// chosen point by point across the dispersive plane so that every part of
// the beam reaches the focal plane at the same position (achromatic) or with
// the same energy (monochromatic), or shaped by a polynomial of the position.
// The dialog calculates, plots and fits the shape, makes it the wedge's
// current profile, kept inside the project or in a ".custom" file, and hands
// it with the polynomial to the wedge on OK.
#pragma once

#include "dialogs/matter/tprofile_file_dlg.h"
#include "optics/block_wedge.h"

#include <QPointer>
#include <QString>

#include <memory>

class CustomShapeRun;
class QLabel;
class QLineEdit;
class TListWinString;

namespace Ui {
class TProfileCustomDlg;
}

class TProfileCustomDlg : public TProfileFileDlg
{
    Q_OBJECT

public:
    TProfileCustomDlg(QWidget *parent, BLOCK_Wedge_Dlg *wedgeDlg);
    ~TProfileCustomDlg() override;

    // The dialog's working values, read by the tests.
    int &customMode = profileMode; // 0 achromatic, 1 monochromatic, 2 polynomial, 3 current profile
    bool calcEnergies = true;
    double profileE0 = 0;    // micrometres: the wedge's thickness at the opening
    double profileTotal = 0; // micrometres, of the working profile
    ProfilePolynom polynom;
    double fitLeft = -30, fitRight = 40;
    // The results of the last calculation (null before one).
    const CustomShapeRun *Results() const { return run.get(); }
    // The last profile plot and fit report (null once closed).
    TGraph *ProfilePlot() const { return profilePlot; }
    TListWinString *FitReport() const;
    // The slope angle at X = 0 of the results (mrad); -777 without.
    double AngleAtZero() const;
    // Evaluates the working profile at the focal plane: 1 done, -1 zero
    // thickness (modes 0, 1), -2 no profile, -3 no block chosen, -4 the
    // wedge's block not found, -7 the block lies after a Faraday cup, -8 no block.
    int EvaluateProfile();

public slots:
    void ShowProfileMode() override;
    void CmOk() override;
    void CmCancel() override;
    void CmHelp() override;
    void CmPlot();
    void CmCalc();
    void CmMakeCurrent();
    void ValidPolynomOrder();
    void CmPolynomFit();

protected:
    // The base panel takes the geometry of widget_wedge.
    void resizeEvent(QResizeEvent *event) override;
    QComboBox *ModeBox() const override;
    QRadioButton *InsideButton() const override;
    bool TakeProfileNumbers() override;
    void ProfileErased() override { profileAngle = -777; }

private:
    void ShowCoefficients();
    void PolynomialShape();
    // The evaluation block named by the wedge, with the formula angles for
    // it; null after the box (code -3 or -4).
    BLOCK *CheckedBlock(int &code);
    // A run on the wedge, prepared as both calculations need it.
    std::unique_ptr<CustomShapeRun> NewRun(BLOCK *evaluation);
    double WedgeThickness(int unit) const;

    Ui::TProfileCustomDlg *form;
    QLineEdit *coefEdit[5] = {};
    QLabel *coefLabel[5] = {};
    QLabel *coefUnit[5] = {};
    std::unique_ptr<CustomShapeRun> run;
    QPointer<TGraph> profilePlot;
    QPointer<TListWinString> fitReport;
};
