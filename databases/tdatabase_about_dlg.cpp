#include "databases/tdatabase_about_dlg.h"

#include "ui_tdatabase_about_dlg.h"

#include <QIcon>

TDatabaseAboutDlg::TDatabaseAboutDlg(QWidget *parent) : QDialog(parent), form(new Ui::TDatabaseAboutDlg)
{
    form->setupUi(this);
    // Title bar and close button only; opened without a parent, the note is a
    // top-level window of its own.
    setWindowFlags(Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
}

TDatabaseAboutDlg::~TDatabaseAboutDlg()
{
    delete form;
}

void TDatabaseAboutDlg::on_pbOk_clicked()
{
    reject();
}
