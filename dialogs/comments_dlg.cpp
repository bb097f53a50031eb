#include "dialogs/comments_dlg.h"

#include "ui_comments_dlg.h"
#include "widgets/platform.h"

#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

TCommentsDlg::TCommentsDlg(QWidget *parent, QString *text)
    : QDialog(parent), text(text), form(new Ui::TCommentsDlg)
{
    InitAppResources();
    form->setupUi(this);
    edit = form->editComments;
    // Title bar and close button only; Qt::Dialog keeps the window type, which the hints alone would
    // replace by a plain widget (a parented one would then be drawn inside its parent).
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    connect(form->pbOk, &QPushButton::clicked, this, &TCommentsDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TCommentsDlg::CmCancel);
    edit->setText(*text);
}

TCommentsDlg::~TCommentsDlg()
{
    delete form;
}

void TCommentsDlg::CmOk()
{
    *text = edit->text();
    accept();
}

void TCommentsDlg::CmCancel()
{
    reject();
}
