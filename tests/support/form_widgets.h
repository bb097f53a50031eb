// A window's label, line edit or push button by its form's object name (null
// when there is none).
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace form_widgets {

inline QLabel *Label(QWidget *w, const char *name)
{
    return w->findChild<QLabel *>(name);
}
inline QLineEdit *Edit(QWidget *w, const char *name)
{
    return w->findChild<QLineEdit *>(name);
}
inline QPushButton *Button(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(name);
}

} // namespace form_widgets
