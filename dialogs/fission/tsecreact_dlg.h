// Secondary reactions in the target: whether they count in the fragment
// rates, the point count of their distributions, the cross-section model of
// the second step, the filters of the fragmentation or the fission set (by
// the production mechanism), and the coefficients the transmission runs keep:
// their count, "Calculate down to Z=1", clearing, plots and the reduced
// cross-section file.
//
// The model combo writes at once; Cancel puts back the model found at
// opening or at the last Apply, while Esc and the close button only close
// the window. Everything else is written by Apply and OK.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
struct ReactionFilter;
namespace Ui {
class TSecReactDlg;
}

// Builds the dialog's Designer form alone on a dialog, as designed (nothing
// filled, no connection); the widgets belong to the dialog.
void SetupSecReactForm(QDialog &dialog);

class TSecReactDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TSecReactDlg(QWidget *parent);
    ~TSecReactDlg() override;

signals:
    void sendClearCalculation();
    void sendRedrawSetup();
    void sendOutputSecondary();

public slots:
    void CmOk();
    void CmApply();
    void CmCancel();
    void CmHelp();
    void CmOutputSecondary();
    void ValidChange();
    void ValidEPAX();
    void CmClear();
    void CalculateAll();
    void CmSave();
    void CmCoefPlot();
    void CmReducedPlot();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void UpdateControls();

    Ui::TSecReactDlg *form;
    ReactionFilter *filter;
    int savedModel = 0;
    QComboBox *useCombos[3] = {};
    bool modified = false;
    bool ready = false;
};
