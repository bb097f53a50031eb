// The production-mechanism dialog. Least form: the mechanism in a list, the
// further mechanisms a run computes as check boxes, OK and Cancel. While it
// is open the beam summary previews the mechanism chosen in the list; OK
// makes the choices the project's and, when they changed, asks the main
// window for new settings.
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class QCheckBox;

namespace Ui {
class TMechanismDlg;
}

class TMechanismDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TMechanismDlg(QWidget *parent = nullptr);
    ~TMechanismDlg() override;

    // The mechanism index chosen in the list.
    int Choice() const;
    // The set of mechanisms chosen (bit i: mechanism i), the chosen
    // mechanism always among them.
    uint32_t ChosenSet() const;

public slots:
    void accept() override;
    // Every ending (OK, Cancel, Esc, closing the window) ends the preview.
    void done(int result) override;

signals:
    void sendNewSettings();

private:
    void Preview(int mechanism);

    Ui::TMechanismDlg *form;
    std::vector<QCheckBox *> members; // one per offered mechanism
    int opened = 0;                   // the mechanism at opening
    int forced = 0;                   // the mechanism whose box is checked and locked
};
