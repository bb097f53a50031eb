// The editor of a solenoid's coaxial electrode: its length, radii, centre
// offset from the coil centre and the two potentials. OK writes the six
// values as shown; Cancel and the close button leave the record untouched.
// Whether the electrode is used is set by the solenoid editor.
#pragma once

#include <QDialog>

#include <memory>

class SolenoidElectrode;

namespace Ui {
class TElectrodeDlg;
}

class TElectrodeDlg : public QDialog
{
    Q_OBJECT
public:
    TElectrodeDlg(QWidget *parent, SolenoidElectrode *electrode);
    ~TElectrodeDlg() override;

    Ui::TElectrodeDlg *Form() const { return form.get(); }

public slots:
    void CmCancel();
    void CmOk();

private:
    SolenoidElectrode *electrode;
    std::unique_ptr<Ui::TElectrodeDlg> form;
};
