// The radiation length of a material by the complete formula (with the
// Coulomb correction) and the simple fit formula, side by side. It starts
// from a copy of the target block's material; "Material" edits the copy in
// the material chooser. No global object is written. Run modally.
#pragma once

#include <QDialog>

#include <memory>

class Compound;
namespace Ui {
class TRadLengthDlg;
}

class TRadLengthDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TRadLengthDlg(QWidget *parent);
    ~TRadLengthDlg() override;

    Ui::TRadLengthDlg *Ui() const { return form.get(); }
    Compound &Material() const { return *material; }

public slots:
    void CmOk();
    void MakeTarget();

private:
    void ShowRadiationLength();

    std::unique_ptr<Compound> material;
    std::unique_ptr<Ui::TRadLengthDlg> form;
};
