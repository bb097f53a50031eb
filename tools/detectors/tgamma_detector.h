// "Gamma detection": edits the program's one gamma-detector model in place.
// Each accepted keystroke goes straight into GammaDetector; the copy taken
// at opening comes back on Cancel, Esc or the title bar's close. OK keeps
// the edits, marks the option group for the option file with "Make
// default", and rebuilds the isomer list so that every isomer line's
// detected fraction follows the new detector. "Efficiency Plot" draws the
// total efficiency from 1 to 4000 keV.
//
// The derived geometry quantity is the one whose radio button is checked;
// its cell is read-only. A stored mode outside 0..2 checks none: nothing is
// derived and no cell is rewritten until the user picks one.
#pragma once

#include "core/nuclei/gamma_detector_efficiency.h"

#include <QDialog>
#include <QPointer>

namespace Ui {
class TGammaDetector;
}
class QLineEdit;
class QRadioButton;
class TGraph;

class TGammaDetector : public QDialog
{
    Q_OBJECT

public:
    explicit TGammaDetector(QWidget *parent);
    ~TGammaDetector() override;

    Ui::TGammaDetector *Form() const { return form; }
    const GammaDetectorEfficiency &SavedCopy() const { return savedCopy; }
    // The window of the last "Efficiency Plot" while it is open.
    TGraph *LastPlot() const;

public slots:
    void CmCancel();
    void CmOk();
    void CmHelp();
    void CmPlot();
    void CmRB();
    void ValidEff();
    void ValidCoef();
    void ValidGate();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct GeometryRow
    {
        QRadioButton *button = nullptr;
        QLineEdit *cell = nullptr;
        double value = 0;
    };

    void UpdateMode();
    void ShowTotalEfficiency();

    bool ready = false;
    GeometryRow geometryRows[3]; // area, distance, efficiency: the model's modes 0..2
    GammaDetectorEfficiency savedCopy;
    QLineEdit *coefficientCells[5] = {};
    Ui::TGammaDetector *form;
    QPointer<TGraph> lastPlot;
};
