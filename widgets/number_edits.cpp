#include "widgets/number_edits.h"

#include "core/value_checks.h"

#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>
#include <QString>

#include <cmath>

namespace {

bool Read(const QLineEdit *edit, double *value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(edit->text().trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

} // namespace

void SetNumberValidator(QLineEdit *edit, double bottom, double top, int decimals)
{
    auto *validator = new QDoubleValidator(bottom, top, decimals, edit);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale::c());
    edit->setValidator(validator);
}

void SetNumberValidator(QLineEdit *edit, const NumberRange &range, int decimals)
{
    SetNumberValidator(edit, range.low, range.high, decimals);
}

void SetScientificValidator(QLineEdit *edit, double bottom, double top, int decimals)
{
    auto *validator = new QDoubleValidator(bottom, top, decimals, edit);
    validator->setNotation(QDoubleValidator::ScientificNotation);
    validator->setLocale(QLocale::c());
    edit->setValidator(validator);
}

double EditNumber(const QLineEdit *edit)
{
    double v = 0;
    return Read(edit, &v) ? v : 0;
}

bool EditNumberInRange(const QLineEdit *edit, double low, double high, double *value)
{
    double v = 0;
    if (!Read(edit, &v) || v < low || v > high) return false;
    *value = v;
    return true;
}

void TakeEditNumber(const QLineEdit *edit, const NumberRange &range, double &value)
{
    const double x = EditNumber(edit);
    if (range.Holds(x)) value = x;
}
