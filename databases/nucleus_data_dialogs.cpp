/*
 * Builds a modeless dialog around the name of one nucleus; the set-up creates the form first,
 * since the name label exists only after that.
 */
#include "databases/nucleus_data_dialogs.h"

#include "core/nuclei/element.h"
#include "ui_d_isotop_branch.h"
#include "widgets/platform.h"

namespace {

QString NameOf(const Celement *nucleus)
{
    return nucleus ? QString::fromLatin1(nucleus->GetName(0)) : QString(" ");
}

template <class Form> void SetUp(QDialog *dialog, Form &form, const Celement *nucleus)
{
    InitAppResources();
    form.setupUi(dialog);
    form.lbNucleus->setText(NameOf(nucleus));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
}

} // namespace

d_IsotopBranch::d_IsotopBranch(QWidget *parent, const Celement &nucleus)
    : QDialog(parent), form(new Ui::d_IsotopBranch)
{
    SetUp(this, *form, &nucleus);
}
// Defined here because unique_ptr needs the complete form type to delete it, and the header only
// declares that type.
d_IsotopBranch::~d_IsotopBranch() = default;
QLabel *d_IsotopBranch::NucleusLabel() const
{
    return form->lbNucleus;
}
