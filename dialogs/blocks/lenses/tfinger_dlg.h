// The five finger slits of a finger drift block and the two parameters of
// the finger model (edge diffuseness, suppression inside a finger), with a
// plot of the transmission mask across the plane. The dialog edits copies:
// OK (or Return) writes the block's fingers and the options record; Cancel,
// Esc and the close button write nothing.
#pragma once

#include "core/distributions/distribution.h"
#include "optics/block_drift.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class TGraph;
namespace Ui {
class TFingerDlg;
}

class TFingerDlg : public QDialog
{
    Q_OBJECT
public:
    TFingerDlg(QWidget *parent, BLOCK_Drift *block);
    ~TFingerDlg() override;

    const FingerRecord *Fingers() const { return fingers; }
    double Diffuseness() const { return diffuseness; }
    double Suppression() const { return suppression; }
    const distribution &Mask() const { return mask; }
    TGraph *LastPlot() const;

    static constexpr const char *HelpPage = "13/13_04_Finger.pdf";

signals:
    void sendRefresh();

public slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmPlot();
    // Use of finger 1 .. 5 from its check box.
    void CmCB1() { SetFingerUse(0); }
    void CmCB2() { SetFingerUse(1); }
    void CmCB3() { SetFingerUse(2); }
    void CmCB4() { SetFingerUse(3); }
    void CmCB5() { SetFingerUse(4); }
    // Centre and width of finger 1 .. 5 from its two edits.
    void CmE1() { ReadFinger(0); }
    void CmE2() { ReadFinger(1); }
    void CmE3() { ReadFinger(2); }
    void CmE4() { ReadFinger(3); }
    void CmE5() { ReadFinger(4); }
    void CmEset();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Row
    {
        QCheckBox *use;
        QLineEdit *centre;
        QLineEdit *width;
        QLabel *left;
        QLabel *right;
    };
    void ShowFingerRows();
    void ShowFingerEdges(int finger);
    void SetFingerUse(int finger);
    void ReadFinger(int finger);

    BLOCK_Drift *block;
    Ui::TFingerDlg *ui;
    bool ready = false;
    FingerRecord fingers[5];
    double diffuseness = 0.01;
    double suppression = 1e12;
    distribution mask;
    Row rows[5];
    QPointer<TGraph> lastPlot;
};
