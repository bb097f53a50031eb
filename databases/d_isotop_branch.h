// "Decay branching ratio": for one nucleus, how its decays divide between the
// two decay kinds of its chart code. The share of the first kind is kept in
// BranchingRatioTable, which the decay networks read; Save writes the whole
// table to its file, which start-up reads back. The window also changes the
// nucleus's chart code (the decay-mode map file is written at once) and
// shows the "Z-wallet", the branching table of every isotope of the element.
//
// Modeless; Quit, Esc and the close button hide it and undo nothing.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"

class TListWinString;
namespace Ui {
class d_IsotopBranch;
} // namespace Ui

class d_IsotopBranch : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    d_IsotopBranch(QWidget *parent, const Celement &nucleus);
    ~d_IsotopBranch() override;

    Ui::d_IsotopBranch *Form() const { return form; }
    // The shares of the two kinds: fractions after a nucleus is shown, per
    // cent after an edit.
    double Branch1() const { return branch1; }
    double Branch2() const { return branch2; }
    // The last Z-wallet window opened (null before the first).
    TListWinString *LastWallet() const { return lastWallet; }

    void ValidNucleus(bool mismatch) override;

public slots:
    void on_edit_decay1_textChanged(const QString &text);
    void on_edit_decay2_textChanged(const QString &text);
    void on_pushButton_Save_clicked();
    void on_pushButton_Zwallet_clicked();
    void on_Btn_Change_clicked();
    void CmCancel() override;

private:
    // An edited branch (per cent) and the other one shown as its rest.
    void Edited(double &edited, double &other, QWidget *otherEdit, const QString &text);
    void ShowBranches();

    Ui::d_IsotopBranch *form;
    int resultField = 0;
    bool ready = false;
    double branch1 = 1, branch2 = 0;
    TListWinString *lastWallet = nullptr;
};
