#include "dialogs/nucleus/t_difcs_file_dlg.h"

#include "ui_t_difcs_file_dlg.h"

T_DifCSFileDlg::T_DifCSFileDlg(QWidget *parent, DiffCS *, const TwoBodyReactionTable *, int)
    : QDialog(parent), form(new Ui::T_DifCSFileDlg)
{
    form->setupUi(this);
}

T_DifCSFileDlg::~T_DifCSFileDlg()
{
    delete form;
}
