/*
 * Fills the form from the caller's double and writes back through the same pointer only on Ok, so
 * Cancel leaves the variable untouched. The pointer must be non-null and outlive the dialog.
 */
#include "value_input_dlg.h"

#include "platform.h"
#include "ui_value_input_dlg.h"

#include <QDoubleValidator>

TValueInputDlg::TValueInputDlg(QWidget *parent, const char *caption, const char *label, double *v)
    : QDialog(parent), value(v), form(new Ui::TValueInputDlg)
{
    InitAppResources();
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setWindowTitle(QString::fromLatin1(caption));
    form->label->setText(QString::fromLatin1(label));
    form->edit->setValidator(new QDoubleValidator(-1e20, 1e20, 5, form->edit));
    // With four significant digits, 1234.56 is shown, and stored by an unedited Ok, as 1235.
    form->edit->setText(QString::number(*value, 'g', 4));
}

TValueInputDlg::~TValueInputDlg()
{
    delete form;
}

// What is stored is the number shown (four significant digits unless edited);
// an empty field stores 0.
void TValueInputDlg::on_pB_Ok_clicked()
{
    *value = form->edit->text().toDouble();
    accept();
}

void TValueInputDlg::on_pB_Cancel_clicked()
{
    reject();
}
