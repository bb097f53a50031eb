// Driving the nucleus-choosing dialogs as the user does: typing into the
// cells and pressing their buttons, found by the forms' object names.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace nucleus_cells {

inline QLineEdit *Cell(QWidget *dialog, const char *name)
{
    return dialog->findChild<QLineEdit *>(QString("lineEdit_") + name);
}

// Z first, then A: the A cell leads, so the nucleus ends as (Z, A).
inline void Type(QWidget *dialog, int Z, int A)
{
    Cell(dialog, "Z")->setText(QString::number(Z));
    Cell(dialog, "A")->setText(QString::number(A));
}

inline void Press(QWidget *dialog, const char *button)
{
    dialog->findChild<QPushButton *>(button)->click();
}

inline QString Status(QWidget *dialog)
{
    return dialog->findChild<QLabel *>("label_DecayLine")->text();
}

} // namespace nucleus_cells
