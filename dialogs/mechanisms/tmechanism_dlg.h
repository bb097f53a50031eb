// The production-mechanism dialog. Least form: the mechanism in a list, OK
// and Cancel. While it is open the beam summary previews the mechanism
// chosen in the list; OK makes it the project's mechanism and asks the main
// window for new settings.
#pragma once

#include <QDialog>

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

public slots:
    void accept() override;
    // Every ending (OK, Cancel, Esc, closing the window) ends the preview.
    void done(int result) override;

signals:
    void sendNewSettings();

private:
    void Preview(int mechanism);

    Ui::TMechanismDlg *form;
};
