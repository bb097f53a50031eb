#include "plots/channel_calibration_dlg.h"

#include "core/distributions/text_tokens.h"
#include "widgets/platform.h"

#include "ui_channel_calibration_dlg.h"

#include <QDoubleValidator>
#include <QMessageBox>
#include <cmath>

TChannelCalibrationDlg::TChannelCalibrationDlg(QWidget *parent, PhysValue *value, const QString &title)
    : QDialog(parent), record(value), ui(new Ui::TChannelCalibrationDlg)
{
    InitAppResources();
    ui->setupUi(this);
    SetToolDialogFrame(this);
    setWindowTitle(QString("%1 calibration :  Channels <-> Physical values").arg(title));
    if (record) copy = *record;
    ui->labelName->setText(copy.name.isEmpty() ? title : QString("%1 (%2)").arg(title, copy.name));
    for (QLineEdit *edit : {ui->editFactor, ui->editOffset, ui->editInverseFactor, ui->editInverseOffset}) {
        edit->setValidator(new QDoubleValidator(-1e12, 1e12, 10, edit));
        connect(edit, &QLineEdit::textEdited, this, &TChannelCalibrationDlg::CmTyped);
    }
    (copy.forward ? ui->rbForward : ui->rbInverse)->setChecked(true);
    connect(ui->rbForward, &QRadioButton::clicked, this, &TChannelCalibrationDlg::CmDirection);
    connect(ui->rbInverse, &QRadioButton::clicked, this, &TChannelCalibrationDlg::CmDirection);
    connect(ui->pbOk, &QPushButton::clicked, this, &TChannelCalibrationDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TChannelCalibrationDlg::CmCancel);
    ShowPairs();
    ready = true;
    CmDirection();
}

TChannelCalibrationDlg::~TChannelCalibrationDlg()
{
    delete ui;
}

void TChannelCalibrationDlg::ShowPairs()
{
    const bool forward = ui->rbForward->isChecked();
    if (!forward || !ready) {
        ui->editFactor->setText(numberZero(copy.factor, 'g', 6));
        ui->editOffset->setText(numberZero(copy.offset, 'g', 6));
    }
    if (forward || !ready) {
        ui->editInverseFactor->setText(numberZero(copy.inverseFactor, 'g', 6));
        ui->editInverseOffset->setText(numberZero(copy.inverseOffset, 'g', 6));
    }
}

void TChannelCalibrationDlg::CmDirection()
{
    if (!ready) return;
    const bool forward = ui->rbForward->isChecked();
    ui->editFactor->setReadOnly(!forward);
    ui->editOffset->setReadOnly(!forward);
    ui->editInverseFactor->setReadOnly(forward);
    ui->editInverseOffset->setReadOnly(forward);
}

// The pair typed gives the other one at once; text that is no number
// leaves the copy as it was.
void TChannelCalibrationDlg::CmTyped()
{
    if (!ready) return;
    const bool forward = ui->rbForward->isChecked();
    bool okA = false, okB = false;
    const double a = (forward ? ui->editFactor : ui->editInverseFactor)->text().toDouble(&okA);
    const double b = (forward ? ui->editOffset : ui->editInverseOffset)->text().toDouble(&okB);
    if (!okA || !okB || !std::isfinite(a) || !std::isfinite(b)) return;
    if (forward)
        copy.SetForward(a, b);
    else
        copy.SetInverse(a, b);
    ShowPairs();
}

void TChannelCalibrationDlg::CmOk()
{
    const bool forward = ui->rbForward->isChecked();
    const struct
    {
        QLineEdit *edit;
        const char *name;
    } typed[2] = {{forward ? ui->editFactor : ui->editInverseFactor, "Factor"},
                  {forward ? ui->editOffset : ui->editInverseOffset, "Offset"}};
    double values[2];
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        values[i] = typed[i].edit->text().toDouble(&ok);
        if (!ok || !std::isfinite(values[i])) {
            QMessageBox::warning(
                this, windowTitle(),
                QString("%1: \"%2\" is not a number.").arg(typed[i].name, typed[i].edit->text()));
            typed[i].edit->setFocus();
            return;
        }
    }
    if (forward)
        copy.SetForward(values[0], values[1]);
    else
        copy.SetInverse(values[0], values[1]);
    if (record) *record = copy;
    accept();
}
