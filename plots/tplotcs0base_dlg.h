// The one-dimensional plot-type base: five plot types (isotopes, isobars,
// isotones, N-Z and N-2Z lines) and the quantity along the line, no limits.
// It opens with the remembered plot type and quantity (shared with the full
// base of tplotcs2base_dlg.h, so a summary type 5..8 left there opens type
// 0 here); the quantity equal to the type is replaced by the type's forced
// one and its button disabled. CmOk remembers the choice; accepting and
// rejecting are left to the derived dialog, which stacks the base's panel
// over its placeholder with StackBasePanel and keeps it there from its
// resizeEvent.
#pragma once

#include "transmission/nuclide_selection.h"

#include <QDialog>

class QFrame;
class QRadioButton;
namespace Ui {
class TPlotCS0baseDlg;
}

class TPlotCS0baseDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int TypeCount = 5;

    TPlotCS0baseDlg(QWidget *parent, ChartAxisRange *choice);
    ~TPlotCS0baseDlg() override;

    QRadioButton *TypeButton(int i) const { return typeButtons[i]; }
    QRadioButton *FunctionButton(int i) const { return functionButtons[i]; }

public slots:
    virtual void CmOk();
    virtual void CmCancel();
    virtual void CmRB();
    virtual void CmRBA();

protected:
    // Raises the base's panel above the derived form's placeholder and gives it
    // the placeholder's rectangle; the derived dialog's resizeEvent calls
    // FitBasePanel to keep it there.
    void StackBasePanel(QWidget *placeholder);
    void FitBasePanel();
    void UpdateFunctionButtons();

    Ui::TPlotCS0baseDlg *base;
    QFrame *panel;
    ChartAxisRange *choice;
    QRadioButton *typeButtons[TypeCount] = {};
    QRadioButton *functionButtons[5] = {};
    bool updating = false;
    QWidget *basePlaceholder = nullptr;
};
