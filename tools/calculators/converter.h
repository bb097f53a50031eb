// "Units converter": one number in every unit of one quantity. A tool box
// holds a page per quantity with a field and a radio button per unit; the
// checked unit's field is the input, the others show the converted values
// and are read-only. Each window converts on its own; nothing is kept.
#pragma once

#include "core/numerics/unit_conversion.h"

#include <QWidget>

class QLineEdit;
class QRadioButton;
namespace Ui {
class Converter;
}

class Converter : public QWidget
{
    Q_OBJECT
public:
    explicit Converter(QWidget *parent);
    ~Converter() override;

    QLineEdit *Field(int page, int unit) const { return fields[page][unit]; }
    QRadioButton *UnitButton(int page, int unit) const { return buttons[page][unit]; }
    int SelectedUnit(int page) const { return selected[page]; }

    // Converts the page's input into all its other units.
    void ConvertPage(int page);

public slots:
    void on_toolBox_currentChanged(int page);

private:
    int selected[ConverterPageCount] = {};
    bool converting = false; // the guard: the slots convert only while it is set
    Ui::Converter *form;
    QLineEdit *fields[ConverterPageCount][ConverterMaxUnits] = {};
    QRadioButton *buttons[ConverterPageCount][ConverterMaxUnits] = {};
};
