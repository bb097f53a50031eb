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

// Every unit of every page, as (page, unit counted from 1).
#define CONVERTER_UNITS(X) \
    X(0, 1) X(0, 2) X(0, 3) X(0, 4) X(0, 5) \
    X(1, 1) X(1, 2) X(1, 3) X(1, 4) X(1, 5) X(1, 6) X(1, 7) X(1, 8) X(1, 9) X(1, 10) X(1, 11) \
    X(2, 1) X(2, 2) X(2, 3) X(2, 4) X(2, 5) X(2, 6) X(2, 7) X(2, 8) X(2, 9) X(2, 10) X(2, 11) \
    X(3, 1) X(3, 2) X(3, 3) X(3, 4) X(3, 5) X(3, 6) X(3, 7) X(3, 8) X(3, 9) \
    X(4, 1) X(4, 2) X(4, 3) X(4, 4) X(4, 5) X(4, 6) X(4, 7) X(4, 8) \
    X(5, 1) X(5, 2) X(5, 3) X(5, 4) X(5, 5) X(5, 6) X(5, 7) X(5, 8) \
    X(6, 1) X(6, 2) X(6, 3) X(6, 4) X(6, 5) X(6, 6) X(6, 7) X(6, 8) \
    X(7, 1) X(7, 2) X(7, 3) X(7, 4) \
    X(8, 1) X(8, 2) X(8, 3) X(8, 4) X(8, 5) X(8, 6) X(8, 7) X(8, 8) X(8, 9) \
    X(9, 1) X(9, 2) X(9, 3) X(9, 4) X(9, 5) X(9, 6) X(9, 7) X(9, 8) X(9, 9) X(9, 10) X(9, 11) X(9, 12)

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

    // A slot per field Editp_i and one per radio button RBp_i of unit i (from
    // 1) of page p, connected by their object names: a typed text makes the
    // unit the input, and so does a click on its button.
#define CONVERTER_FIELD_SLOT(p, i) \
    void on_Edit##p##_##i##_textChanged(const QString &) { UnitTyped(p, i - 1); }
#define CONVERTER_BUTTON_SLOT(p, i) \
    void on_RB##p##_##i##_clicked() { UnitChosen(p, i - 1); }
    CONVERTER_UNITS(CONVERTER_FIELD_SLOT)
    CONVERTER_UNITS(CONVERTER_BUTTON_SLOT)
#undef CONVERTER_FIELD_SLOT
#undef CONVERTER_BUTTON_SLOT

private:
    void UnitTyped(int page, int unit);
    void UnitChosen(int page, int unit);

    int selected[ConverterPageCount] = {};
    bool converting = false; // the guard: the slots convert only while it is set
    Ui::Converter *form;
    QLineEdit *fields[ConverterPageCount][ConverterMaxUnits] = {};
    QRadioButton *buttons[ConverterPageCount][ConverterMaxUnits] = {};
};
