#include "small_widgets.h"

#include "platform.h"

#include <QMouseEvent>

DoubleSpinBox::DoubleSpinBox(QWidget *parent) : QDoubleSpinBox(parent) {}

// The box shows its value with a decimal point and no group separators, and
// reads it back when editing ends; read as a number of a decimal-comma
// locale, "1.500" would become 1500. So a text is first read in that shown
// form, then in the widget's locale ("1,5" with a decimal comma).
static bool ReadNumber(const QLocale &locale, const QString &text, double &value)
{
    QLocale shown = QLocale::c();
    shown.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    value = shown.toDouble(text, &ok);
    if (!ok) value = locale.toDouble(text, &ok);
    return ok;
}

// A text is either a number or refused: there is no intermediate state, so a
// lone "-" or an empty field cannot be typed.
QValidator::State DoubleSpinBox::validate(QString &input, int &) const
{
    double v = 0;
    return ReadNumber(locale(), input, v) ? QValidator::Acceptable : QValidator::Invalid;
}

double DoubleSpinBox::valueFromText(const QString &text) const
{
    double v = 0;
    return ReadNumber(locale(), text, v) ? v : value();
}

QString DoubleSpinBox::textFromValue(double value) const
{
    return QString::number(value, 'f', decimals());
}

QLinkLabel::QLinkLabel(QWidget *parent) : QLabel(parent)
{
    InitAppResources();
    setCursor(QCursor(QPixmap(":/cursor/finger.cur"), 0, 0));
}

void QLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    emit clicked();
}

ClickableLabel::ClickableLabel(QWidget *parent, Qt::WindowFlags flags) : QLabel(parent, flags) {}

void ClickableLabel::mousePressEvent(QMouseEvent *)
{
    emit clicked();
}

dcQLineEdit::dcQLineEdit(QWidget *parent) : QLineEdit(parent) {}

void dcQLineEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked();
    QLineEdit::mouseDoubleClickEvent(event);
}
