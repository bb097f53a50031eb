// "mrad <--> degrees": the two angular acceptances of a block, horizontal and
// vertical, shown in mrad and in degrees; typing in either unit converts into
// the other, and OK hands both values back in mrad. Cancel, Escape and the
// close button leave the caller's values alone.
#pragma once

#include <QDialog>

class QLineEdit;
namespace Ui {
class TAngleDM_Dlg;
}

class TAngleDM_Dlg : public QDialog
{
    Q_OBJECT
public:
    // horizontal and vertical: the caller's angles in mrad, read at once and
    // written only by OK.
    TAngleDM_Dlg(QWidget *parent, double *horizontal, double *vertical);
    ~TAngleDM_Dlg() override;

    Ui::TAngleDM_Dlg *Form() const { return ui; }

public slots:
    void ValidMH();
    void ValidDH();
    void ValidMV();
    void ValidDV();
    void CmOk();
    void CmCancel();

private:
    // Reads an edit: empty or not a number counts as 0; a number beyond the
    // edit's range leaves value as it was and returns false.
    static bool ReadEdit(const QLineEdit *edit, double &value);
    // While ready: read = the number of from; converted = that number in the
    // other unit (degrees or mrad), shown in to.
    void Convert(QLineEdit *from, double &read, QLineEdit *to, double &converted, bool toDegrees);
    // Writes value into edit (three decimals) without running the conversions.
    void Show(QLineEdit *edit, double value);

    bool ready = false;
    double horizontalMrad;
    double verticalMrad;
    double horizontalDeg = 0;
    double verticalDeg = 0;
    double *horizontalResult;
    double *verticalResult;
    QLineEdit *edit_DM_MRAD_H;
    QLineEdit *edit_DM_DEGREES_H;
    QLineEdit *edit_DM_MRAD_V;
    QLineEdit *edit_DM_DEGREES_V;
    Ui::TAngleDM_Dlg *ui;
};
