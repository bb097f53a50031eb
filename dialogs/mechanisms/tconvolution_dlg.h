// The convolution model of the fragments' longitudinal momentum
// distribution: a Gaussian (fragmentation) folded with an exponential tail
// (friction). Its three modes differ in the energy that sets the tail's
// slope; each has a coefficient and a shift, the reduced width of the
// Gaussian is common to all.
//
// The dialog writes every edit into the options at once and shows, for the
// settings fragment, what each mode gives beside the Gaussian of the other
// width models, so that the modes can be compared before one is chosen.
// While a value is out of its range the error sign shows, the modes cannot
// be switched, nothing is recomputed and OK and both plots refuse. Cancel,
// Esc and the close button put back every value of opening; OK tells the
// main window that the results are stale.
#pragma once

#include <QDialog>

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
namespace Ui {
class TConvolutionDlg;
}

class TConvolutionDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TConvolutionDlg(QWidget *parent);
    ~TConvolutionDlg() override;

    bool IsValid() const { return valid; }
    double P0() const { return p0; }
    int VelocityReference() const { return velocityReference; }
    int WidthReference() const { return widthReference; }

public slots:
    void ValidA();
    void ValidB();
    void ValidC();
    void ValidsA();
    void ValidsB();
    void ValidsC();
    void RB();
    void ValidG();
    void ValidSigma();
    // "Momentum distributions" and "Convolution Analysis" in new plot windows.
    void CmPlot();
    void CmPlotCon();
    void CmOk();
    void CmCancel();
    void CmHelp();

signals:
    void sendClearCalculation();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct ModeRow
    {
        QRadioButton *radio = nullptr;
        QLabel *energy = nullptr, *sigma = nullptr, *tau = nullptr, *momentum = nullptr, *peak = nullptr,
               *mean = nullptr;
        QLineEdit *coefficient = nullptr, *shift = nullptr;
    };
    void ApplyMode();
    void Validate();
    void UpdateModeRow(int mode);
    void Recalculate();
    void CoefficientEdited(int mode);
    void ShiftEdited(int mode);
    static double Number(const QLineEdit *edit);

    Ui::TConvolutionDlg *form;
    ModeRow rows[3];
    bool ready = false;
    bool valid = true;
    int velocityReference = 0;
    int widthReference = 0;
    double p0 = 0;
    // The values of opening, put back by Cancel.
    int savedMode = 0;
    double savedCoef[3] = {}, savedShift[3] = {};
    double savedSigma = 0, savedG = 0;
};
