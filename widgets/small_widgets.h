// Small widgets many windows share: a locale-reading spin box, link-like and
// clickable labels and a line edit that reports double clicks.
#pragma once

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>

// Reads typed numbers in the widget's locale (a decimal comma where the
// locale has one) or in the form it shows, and always shows them with a
// decimal point and without group separators.
class DoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit DoubleSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;
};

// A label that looks and acts like a link: finger cursor, clicked() on the
// release of any mouse button.
class QLinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit QLinkLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A label that emits clicked() as soon as any mouse button is pressed on it.
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// A line edit that emits doubleClicked() before its own double-click handling
// (which selects the word under the cursor).
class dcQLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit dcQLineEdit(QWidget *parent = nullptr);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
