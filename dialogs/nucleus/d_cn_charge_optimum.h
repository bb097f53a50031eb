// The "Optimum charge state combination" dialog: for the fragment it was
// opened with, the charge state set at every selecting stage, the best
// combination found by Calculate beside it, and Accept, which makes the best
// combination the separator's charge-state setting (turning the
// charge-state mode on when it is off). The cells only check and show a
// nucleus; another fragment is chosen with the Nuclides button.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"

class Creglage;
class QComboBox;
class QLabel;

namespace Ui {
class d_CN_chargeOptimum;
}

class d_CN_chargeOptimum : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    d_CN_chargeOptimum(QWidget *parent, Creglage *fragment, const char *title, int *result);
    ~d_CN_chargeOptimum() override;

    void ValidNucleus(bool mismatch) override;
    bool ResultValid() const { return resultValid; }
    const Creglage &ResultCopy() const { return *resultCopy; }
    const Creglage &CurrentCopy() const { return *currentCopy; }

    // The search Calculate runs (OptimizeChargeStateCombination; tests put
    // a scripted one in its place).
    using ChargeSearch = double (*)(Creglage *fragment, bool forceGauge);
    static ChargeSearch Search;

signals:
    void sendNewSettings();

public slots:
    void CmCalculateCharge();
    void CmOk() override;
    void CmCancel() override;

protected:
    // The base frame takes the rectangle of widget_cn.
    void resizeEvent(QResizeEvent *event) override;

private:
    void FillCurrentCombo();

    bool resultValid = false;
    Creglage *resultCopy;
    Creglage *currentCopy;
    QComboBox *currentList, *resultList;
    QLabel *currentLine, *resultLine;
    Ui::d_CN_chargeOptimum *form;
};

// "%1+ " for every stage charge of the fragment, concatenated.
QString StageChargesLine(const Creglage &fragment);
// One row per enabled selecting block behind the stripper: the fragment's
// charge at the block's stage, the separator text and the block's name;
// "No charge states" when there is no such block.
QStringList SelectingBlockChargeRows(const Creglage &fragment, const char *separator);
