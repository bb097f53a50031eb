// Choosing a fragment with its charge state after each selecting block of
// the chain: the nucleus in the base frame of d_CN0_base_Dlg, and beside it
// (d_CN2_base_Dlg) or under it (d_CN2_baseT_Dlg) the list of the charge
// states, one row per enabled selecting block after the stripper, with the
// Set button that opens the charge-state editor.
//
// The dialog works on a copy of the caller's fragment. A change of Z or A
// resets the copy's stage charges from the options record's electrons per
// stage; OK writes the copy into the caller's fragment and CurrentFragment.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"

class Celement;
class Creglage;
class QComboBox;
class QFrame;

// Fills the box with one row "q+   block" per enabled selecting block after
// the stripper (q the fragment's charge at the block's stage, its ionic
// charge for a stage it does not carry), or "No charge states"; selects the
// first row.
void FillChargeStateList(QComboBox *box, const Creglage &fragment);
// A fragment that is not the nucleus takes it, with the options record's
// charge states (Z less each stage's electrons, at least 1); the charge
// states chosen with Set give way. False when it already was that nucleus.
bool TakeNucleusWithOptionCharges(Creglage &fragment, const Celement &nucleus);

namespace Ui {
class d_CN2_base_Dlg;
class d_CN2_baseT_Dlg;
} // namespace Ui

class d_CN2_base_Dlg : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    d_CN2_base_Dlg(QWidget *parent, Creglage *fragment, int *result, const char *title);
    ~d_CN2_base_Dlg() override;

    const Creglage &WorkingFragment() const { return *fragment; }

    void ValidNucleus(bool mismatch) override;
    // The caller's fragment and CurrentFragment take the working fragment,
    // its stage charges included.
    // OK stays the base's, which hands the working fragment over only when
    // the cells are accepted. Writing it into the caller's fragment after
    // "Check cells!" too would let a later Cancel return a fragment the user
    // never confirmed: the main window opens this dialog on the current
    // fragment itself, which would then carry a half-typed nucleus with reset
    // charge states.
    void ApplyNucleus() override;

public slots:
    // The charge-state editor on the working fragment; accepted, the list
    // is rebuilt.
    void CmSet();

protected:
    d_CN2_base_Dlg(QWidget *parent, Creglage *fragment, int *result, const char *title, bool stacked);
    // The list of the charge states, then the check.
    void FillChargeCombo();
    // A derived form's placeholder under the container frame frame_base2.
    void PlaceContainerOver(QWidget *placeholder);
    void resizeEvent(QResizeEvent *event) override;

    QFrame *container = nullptr; // frame_base2
    Creglage *fragment;          // owned working copy
    QComboBox *chargeList = nullptr;
    QPushButton *setButton = nullptr;
    Creglage *callerFragment;

private:
    void Build(const char *title, bool stacked);
    // Builds the form on the dialog and keeps its widgets.
    template <typename Form> Form *UseForm(Form *form);

    Ui::d_CN2_base_Dlg *sideForm = nullptr;
    Ui::d_CN2_baseT_Dlg *stackedForm = nullptr;
    QWidget *basePlaceholder = nullptr; // widget_cn2
    QWidget *containerPlaceholder = nullptr;
};

// The same with the charge-state list under the nucleus.
class d_CN2_baseT_Dlg : public d_CN2_base_Dlg
{
    Q_OBJECT
public:
    d_CN2_baseT_Dlg(QWidget *parent, Creglage *fragment, int *result, const char *title);
};
