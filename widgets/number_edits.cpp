/*
 * Gives line edits their number validators and reads the numbers back. All reading goes through
 * Read, which uses the same C locale as the validators. On top of it stand two ways of taking a
 * value: TakeEditNumber treats unreadable text as 0, with WarnCellsBeyondRange to report what it
 * left out, while TakeCellNumber and CellsHoldNumbers share CellValue and refuse such text.
 */
#include "widgets/number_edits.h"

#include "core/value_checks.h"

#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cmath>

namespace {

bool Read(const QLineEdit *edit, double *value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(edit->text().trimmed(), &ok);
    // Text such as "inf" or "nan" can convert successfully, hence the separate finite test; *value
    // is untouched on failure.
    if (!ok || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

} // namespace

void SetNumberValidator(QLineEdit *edit, double bottom, double top, int decimals)
{
    // The edit is the validator's parent and frees it.
    auto *validator = new QDoubleValidator(bottom, top, decimals, edit);
    validator->setNotation(QDoubleValidator::StandardNotation);
    // Keeps the decimal point a dot whatever the user's locale, as Read expects.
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
    // Both ends belong to the range.
    if (!Read(edit, &v) || v < low || v > high) return false;
    *value = v;
    return true;
}

void TakeEditNumber(const QLineEdit *edit, const NumberRange &range, double &value)
{
    // Unreadable text arrives as 0, so an emptied edit sets value to 0 where the range holds 0 and
    // leaves it alone where it does not.
    const double x = EditNumber(edit);
    if (range.Holds(x)) value = x;
}

namespace {

QString NotTaken(const NumberRange &range, const QString &name)
{
    return QString("%1 must be a number from %2 to %3: the value in force is kept.")
        .arg(name)
        .arg(range.low)
        .arg(range.high);
}

// The cell's number when it has one the range holds.
bool CellValue(const QLineEdit *edit, const NumberRange &range, bool emptyReadsZero, double *value)
{
    if (emptyReadsZero && edit->text().trimmed().isEmpty()) {
        *value = 0;
        return range.Holds(0);
    }
    // Read may already have stored a number that the range then refuses, so callers pass a local
    // variable.
    return Read(edit, value) && range.Holds(*value);
}

} // namespace

QString EditBeyondRange(const QLineEdit *edit, const NumberRange &range, const QString &name)
{
    double v = 0;
    if (!Read(edit, &v) || range.Holds(v)) return QString();
    return NotTaken(range, name);
}

bool TakeCellNumber(const QLineEdit *edit, const NumberRange &range, double &value, bool emptyReadsZero)
{
    double v = 0;
    if (!CellValue(edit, range, emptyReadsZero, &v)) return false;
    value = v;
    return true;
}

bool CellsHoldNumbers(QWidget *parent, const std::vector<RangedCell> &cells)
{
    QStringList refused;
    // Goes through every cell before warning, so the user sees all refusals in one message.
    for (const RangedCell &cell : cells) {
        if (cell.edit->isReadOnly() || !cell.edit->isEnabled()) continue;
        double v = 0;
        if (!CellValue(cell.edit, cell.range, cell.emptyReadsZero, &v)) refused << NotTaken(cell.range, cell.name);
    }
    if (refused.isEmpty()) return true;
    QMessageBox::warning(parent, parent ? parent->windowTitle() : QString(), refused.join("\n"));
    return false;
}

void WarnCellsBeyondRange(QWidget *parent, std::initializer_list<RangedCell> cells)
{
    QStringList beyond;
    for (const RangedCell &cell : cells) {
        if (cell.edit->isReadOnly()) continue;
        // Empty for a cell in range and also for text that is no number, so neither adds a line.
        const QString text = EditBeyondRange(cell.edit, cell.range, cell.name);
        if (!text.isEmpty()) beyond << text;
    }
    if (!beyond.isEmpty())
        QMessageBox::warning(parent, parent ? parent->windowTitle() : QString(), beyond.join("\n"));
}
