/*
 * Keeps two working objects in step: the nucleus edited in the cells and a copy of the caller's
 * fragment with its stage charges. A check that finds a changed nucleus moves it into the
 * fragment, resets the charges and rebuilds the list. The Set button edits the fragment's charges
 * instead, and OK copies the fragment out.
 */
#include "dialogs/nucleus/d_cn2_base_dlg.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/setupq_dlg.h"
#include "optics/block.h"

#include "ui_d_cn2_base_dlg.h"
#include "ui_d_cn2_baset_dlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLayout>

d_CN2_base_Dlg::d_CN2_base_Dlg(QWidget *parent, Creglage *fragment, int *result, const char *title)
    : d_CN2_base_Dlg(parent, fragment, result, title, false)
{
}

// The caller's fragment is dereferenced here and must not be null.
d_CN2_base_Dlg::d_CN2_base_Dlg(QWidget *parent, Creglage *caller, int *result, const char *title,
                               bool stacked)
    : d_CN0_base_Dlg(parent, caller, result, title), fragment(new Creglage(*caller)), callerFragment(caller)
{
    Build(title, stacked);
}

// The two generated form classes are unrelated types with the same widget names, so one template
// serves both.
template <typename Form> Form *d_CN2_base_Dlg::UseForm(Form *form)
{
    form->setupUi(this);
    container = form->frame_base2;
    basePlaceholder = form->widget_cn2;
    chargeList = form->comboBox_Charge;
    setButton = form->pushButton_Set;
    return form;
}

void d_CN2_base_Dlg::Build(const char *title, bool stacked)
{
    cellsOn = false;
    validationOn = false;
    if (stacked)
        stackedForm = UseForm(new Ui::d_CN2_baseT_Dlg);
    else
        sideForm = UseForm(new Ui::d_CN2_base_Dlg);
    basePlaceholder->stackUnder(BaseFrame());
    // Qt::Dialog keeps the window type: the two hints alone turn a dialog with
    // a parent into a child widget drawn inside the parent's panels.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    if (title) setWindowTitle(QString::fromUtf8(title));
    connect(setButton, &QPushButton::clicked, this, &d_CN2_base_Dlg::CmSet);
    if (OptionsRecord->ChargeStateMode == 0) setButton->setEnabled(false);
    // FillChargeCombo ends in a check, which would do nothing with validationOn still false.
    cellsOn = true;
    validationOn = true;
    FillChargeCombo();
}

d_CN2_base_Dlg::~d_CN2_base_Dlg()
{
    // Build creates just one of the two forms; the other pointer stays null, and deleting it has
    // no effect.
    delete sideForm;
    delete stackedForm;
    delete fragment;
}

// Without a stripper block the loop does not run and the box gets only the placeholder row.
void FillChargeStateList(QComboBox *box, const Creglage &fragment)
{
    box->clear();
    for (BLOCK *b = StripperBlock ? BLOCK::NextEnabled(StripperBlock) : nullptr; b;
         b = BLOCK::NextEnabled(b)) {
        if (!b->IsSelecting()) continue;
        // A stage the fragment does not carry shows its ionic charge.
        const int i = b->chargeStateIndex;
        // With a stageCount of 2 the valid indices are 0 and 1, so index 2 or -1 falls back to
        // fragment.q.
        const int q = fragment.stageCharges && i >= 0 && i < fragment.stageCount ? fragment.stageCharges[i]
                                                                                 : fragment.q;
        box->addItem(QString("%1+   %2").arg(q).arg(QString::fromLatin1(b->name ? b->name : "")));
    }
    if (box->count() == 0) box->addItem("No charge states");
    box->setCurrentIndex(0);
}

bool TakeNucleusWithOptionCharges(Creglage &fragment, const Celement &nucleus)
{
    if (fragment.IsSameNucleus(nucleus)) return false;
    // The nucleus goes in first because the charges are computed from its Z: Z 20 with 2 electrons
    // at a stage gives 18.
    fragment.SetNucleus(nucleus);
    fragment.SetChargesFromZminusQ();
    return true;
}

void d_CN2_base_Dlg::FillChargeCombo()
{
    FillChargeStateList(chargeList, *fragment);
    ValidNucleus(false);
}

// FillChargeCombo calls back into this method, but by then the fragment holds the working nucleus,
// so the nested call stops at TakeNucleusWithOptionCharges. That nested check started with
// mismatch false, so the last line repeats the check with the real value.
void d_CN2_base_Dlg::ValidNucleus(bool mismatch)
{
    if (!validationOn) return;
    if (working->q > working->Z) mismatch = true;
    d_CN0_base_Dlg::ValidNucleus(mismatch);
    if (!TakeNucleusWithOptionCharges(*fragment, *working)) return;
    FillChargeCombo();
    d_CN0_base_Dlg::ValidNucleus(mismatch);
}

// CurrentFragment may be the caller's own fragment, in which case the second assignment copies an
// object onto itself.
void d_CN2_base_Dlg::ApplyNucleus()
{
    *callerFragment = *fragment;
    *CurrentFragment = *callerFragment;
}

void d_CN2_base_Dlg::CmSet()
{
    SetupQ_dlg editor(nullptr, *fragment, 1);
    // While the nucleus is unchanged, the check inside FillChargeCombo leaves the charges just set
    // alone.
    if (editor.exec() == QDialog::Accepted) FillChargeCombo();
}

void d_CN2_base_Dlg::PlaceContainerOver(QWidget *placeholder)
{
    containerPlaceholder = placeholder;
    // Qt changes the stacking order only between children of the same parent.
    placeholder->stackUnder(container);
    PlaceOver(container, placeholder);
}

void d_CN2_base_Dlg::resizeEvent(QResizeEvent *event)
{
    // Bypasses d_CN0_base_Dlg::resizeEvent, because here the base frame follows a placeholder
    // inside the container, which has to move first.
    QDialog::resizeEvent(event);
    PlaceOver(container, containerPlaceholder);
    // The container was just resized and its layout would place widget_cn2
    // only later: without placing it now the base frame would take the
    // placeholder's old rectangle and leave part of the cells outside.
    if (container->layout()) container->layout()->activate();
    PlaceOver(BaseFrame(), basePlaceholder);
}

d_CN2_baseT_Dlg::d_CN2_baseT_Dlg(QWidget *parent, Creglage *fragment, int *result, const char *title)
    : d_CN2_base_Dlg(parent, fragment, result, title, true)
{
}
