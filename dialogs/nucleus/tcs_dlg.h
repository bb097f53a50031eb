// The user cross sections of one nucleus. Placeholder: the titled window
// with its Close button; the list of the nucleus's entries comes later.
#pragma once

#include <QDialog>

namespace Ui {
class TCSDlg;
}
class Celement;

class TCSDlg : public QDialog
{
    Q_OBJECT
public:
    // The nucleus is not kept.
    TCSDlg(QWidget *parent, Celement *nucleus);
    ~TCSDlg() override;

private:
    Ui::TCSDlg *form;
};
