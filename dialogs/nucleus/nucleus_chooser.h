// What the nucleus-choosing dialogs share: Z and A in two spin boxes, OK
// (the nucleus takes them), Cancel, and a pick on the chart of nuclides.
#pragma once

#include <QDialog>

class Celement;
class QPushButton;
class QSpinBox;

class NucleusChooser : public QDialog
{
    Q_OBJECT
public:
    // *result becomes 1 on OK, 2 for a pick on the chart and stays as it was
    // on Cancel.
    NucleusChooser(QWidget *parent, Celement *nucleus, int *result);

    int ChosenZ() const;
    int ChosenA() const;

public slots:
    void accept() override;
    void PickOnChart();

protected:
    // After setupUi: the form's spin boxes and pick button, and the title.
    void Bind(QSpinBox *z, QSpinBox *a, QPushButton *pick, const QString &title);
    // Makes the edited nucleus the chosen one, fully stripped.
    virtual void TakeNucleus(int Z, int A);
    // On OK, after the nucleus: writes the dialog's further values.
    virtual void Apply() {}
    QSpinBox *ZBox() const { return spinZ; }

private:
    Celement *nucleus;
    int *result;
    QSpinBox *spinZ = nullptr;
    QSpinBox *spinA = nullptr;
};
