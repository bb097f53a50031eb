// The user cross sections of one nucleus: the stored value of the nucleus in
// the cells for the reaction chosen in the combo box, the number of stored
// entries, and beside them what the production models give for the same
// nucleus and reaction. For the two-body reaction the value is a differential
// cross section read through T_DifCSFileDlg. Under the ISOL method the
// values are coefficients and no unit is shown.
//
// While one of these windows is open, CrossSectionDialogOpen is 1 and the
// cascades' LastZAskMode is 2 (0 under the ISOL method: no cascade is run);
// both return to 0 and 1 when the last one ends.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"

#include <QString>

namespace Ui {
class TCSDlg;
}
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TCSDlg : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    // The nucleus is copied into the cells; it is never written back.
    TCSDlg(QWidget *parent, Celement *nucleus);
    ~TCSDlg() override;

    void NucleusChanged() override;
    int SelectedReaction() const { return selectedReaction; }
    // Windows open now (those not yet ended by Quit or the close button).
    static int OpenCount() { return openCount; }

signals:
    // The user cross sections changed: the results are cleared (queued).
    void sendClearCalc();

public slots:
    void ButtonInput();
    void ButtonInputDiff();
    void ButtonDelete();
    void CmEnd();
    void CmOk() override;
    void DeleteAll();
    void CmComboReaction();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The base frame takes the rectangle of widget_cn.
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ShowReactionRows();
    void ShowUserCrossSection();
    // After a change of the list: the refresh, then both signals.
    void ListChanged();
    // Gives back the two context words once; the last window resets them.
    // The window from the menu and the one from the cross-section file
    // dialog can be open together: if the first to end reset the words, the
    // last-Z dialog would offer its manual input (which stores a user cross
    // section) and the cascades would ask again, while the other window still
    // shows the list and counts from before.
    void Release();

    static int openCount;
    bool holding = false;
    int rowCount = 1;
    int selectedReaction = 0;
    Ui::TCSDlg *form;
    QLabel *rowLabel[6] = {}, *valueLabel[6] = {}, *unitLabel[6] = {};
};
