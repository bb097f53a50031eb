#include "doka_iso_dlg.h"

#include "core/distributions/text_tokens.h"
#include "platform.h"
#include "ui_doka_iso_dlg.h"

#include <QDoubleValidator>

TDOKAisoDlg::TDOKAisoDlg(QWidget *parent, double *d, int *e)
    : QDialog(parent), days(d), events(e), form(new Ui::TDOKAisoDlg)
{
    InitAppResources();
    form->setupUi(this);
    daysEdit = form->edit_DDOKA_DAYS;
    eventsEdit = form->edit_DDOKA_EVENTS;
    // Title bar and close button only; Qt::Dialog keeps the window type, which the hints alone would
    // replace by a plain widget (a parented one would then be drawn inside its parent).
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    daysEdit->setValidator(new QDoubleValidator(0, 1e10, 4, daysEdit));
    connect(form->pbOk, &QPushButton::clicked, this, &TDOKAisoDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TDOKAisoDlg::CmCancel);
    // The field holds six characters: longer numbers are cut (0.12345 -> 0.1234).
    daysEdit->setText(numberZero(*days, 'f', 5, 10));
    eventsEdit->setText(QString::number(*events));
}

TDOKAisoDlg::~TDOKAisoDlg()
{
    delete form;
}

// A days value that is not a positive number becomes 1 day, an events value
// that is not a positive integer 1 event.
void TDOKAisoDlg::CmOk()
{
    *days = daysEdit->text().toDouble();
    if (*days <= 0) *days = 1.0;
    *events = eventsEdit->text().toInt(nullptr, 10);
    if (*events <= 0) *events = 1;
    accept();
}

void TDOKAisoDlg::CmCancel()
{
    reject();
}
