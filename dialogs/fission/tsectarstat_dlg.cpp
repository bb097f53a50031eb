#include "dialogs/fission/tsectarstat_dlg.h"

#include "ui_tsectarstat_dlg.h"

#include <QIcon>
#include <QPushButton>

TSecTarStatDlg::TSecTarStatDlg(QWidget *parent) : QDialog(parent), form(new Ui::TSecTarStatDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    connect(form->pbCancel, &QPushButton::clicked, this, &TSecTarStatDlg::CmCancel);
}

TSecTarStatDlg::~TSecTarStatDlg()
{
    delete form;
}

void TSecTarStatDlg::CmCancel()
{
    reject();
}
