// "2nd step: optimum charge state combination": shown after the search for
// the optimum target found a combination. It shows the reaction, the
// fragment, the optimum thickness and the maximum rate, and the current and
// the best combinations side by side. Accept applies the best combination to
// the separator; "Accept & Repeat" applies it and closes with 2, which the
// timer also does after 5 s (50 ms when opened with the result -777, the
// batch run's way).
#pragma once

#include <QDialog>

class Creglage;
class QComboBox;
class QLabel;

namespace Ui {
class TOptChargeShowResultsDlg;
}

class TOptChargeShowResultsDlg : public QDialog
{
    Q_OBJECT
public:
    TOptChargeShowResultsDlg(QWidget *parent, Creglage *current, Creglage *best, int *result, double maximumRate,
                             double optimumThickness);
    ~TOptChargeShowResultsDlg() override;
    // The timer's delay (ms).
    int Delay() const { return delay; }

signals:
    void sendNewSettings();

public slots:
    void CmAccept();
    void CmOk();
    void CmCancel();
    void EvTimer(uint);

private:
    void ShowCombinations();

    double maximumRate;
    double optimumThickness;
    int *result;
    bool applied = false;
    QLabel *currentLine, *resultLine;
    QComboBox *resultList, *currentList;
    Creglage *current;
    Creglage *best;
    int delay = 5000;
    Ui::TOptChargeShowResultsDlg *form;
};
