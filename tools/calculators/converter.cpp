/*
 * Runs a window that shows one quantity in several units. A typed text or a clicked radio button
 * marks the input unit of its page, and ConvertPage then reads that field and rewrites the others.
 * The converting flag, shared by the slots, keeps these rewrites from being taken for typing.
 */
#include "tools/calculators/converter.h"

#include "widgets/platform.h"

#include "ui_converter.h"

#include <QIcon>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBox>

Converter::Converter(QWidget *parent) : QWidget(parent), form(new Ui::Converter)
{
    InitAppResources();
    form->setupUi(this);
    setWindowFlags(Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    setAttribute(Qt::WA_DeleteOnClose);
    converting = false;
    for (int p = 0; p < ConverterPageCount; ++p) {
        for (int i = 0; i < ConverterFactorTable[p].unitCount; ++i) {
            // Object names count units from 1 and the arrays from 0, so fields[3][2] is Edit3_3.
            QLineEdit *field = findChild<QLineEdit *>(QString("Edit%1_%2").arg(p).arg(i + 1));
            QRadioButton *button = findChild<QRadioButton *>(QString("RB%1_%2").arg(p).arg(i + 1));
            fields[p][i] = field;
            buttons[p][i] = button;
            field->setEnabled(true);
        }
        fields[p][0]->setText(p == ConverterTemperaturePage ? "273.15" : "1");
        selected[p] = 0;
    }
    fields[3][2]->setText("1");
    form->toolBox->setCurrentIndex(3);
    buttons[3][2]->setChecked(true);
    converting = true;
    selected[3] = 2;
    ConvertPage(3);
}

Converter::~Converter()
{
    delete form;
}

void Converter::on_toolBox_currentChanged(int page)
{
    ConvertPage(page);
}

void Converter::UnitTyped(int page, int unit)
{
    // Leaving before the assignment matters: a rewritten output field would otherwise become the
    // input.
    if (!converting) return;
    selected[page] = unit;
    ConvertPage(page);
}

void Converter::UnitChosen(int page, int unit)
{
    selected[page] = unit;
    ConvertPage(page);
}

void Converter::ConvertPage(int page)
{
    // A page is also converted when it is opened, so filling the start texts needs no conversion.
    if (!converting || page < 0 || page >= ConverterPageCount) return;
    const int n = ConverterFactorTable[page].unitCount;
    const int s = selected[page];
    for (int m = 0; m < n; ++m) fields[page][m]->setReadOnly(m != s);
    double values[ConverterMaxUnits];
    ConvertUnits(page, s, ConverterInput(fields[page][s]->text()), values);
    converting = false;
    for (int m = 0; m < n; ++m)
        if (m != s) fields[page][m]->setText(ConverterText(values[m]));
    converting = true;
}
