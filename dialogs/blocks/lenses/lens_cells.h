// Number cells of the lens editors: a validator of the range and decimals,
// read in the C locale (a point as the decimal sign whatever the system's).
#pragma once

#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>

inline void SetNumberCell(QLineEdit *edit, double low, double high, int decimals,
                          QDoubleValidator::Notation notation = QDoubleValidator::StandardNotation)
{
    auto *v = new QDoubleValidator(low, high, decimals, edit);
    v->setNotation(notation);
    v->setLocale(QLocale::c());
    edit->setValidator(v);
}
