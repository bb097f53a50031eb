// The projection choice of a two-dimensional plot: onto X or Y, over the
// visible window or inside the first sub-plot's contour.
#pragma once

#include <QDialog>

class QButtonGroup;
namespace Ui {
class TProjectionDlg;
}

class TProjectionDlg : public QDialog
{
    Q_OBJECT
public:
    // Projection codes: 0 window onto X, 1 window onto Y, 2 contour onto X,
    // 3 contour onto Y (odd codes project onto Y). The contour codes can be
    // chosen only when contourAvailable is set. OK (result 1) writes the code.
    TProjectionDlg(QWidget *parent, int *code, bool contourAvailable);
    ~TProjectionDlg() override;

public slots:
    void RB();
    void CmOk();
    void CmCancel() { done(0); }

private:
    int *code;
    int current = 0;
    bool ready = false;
    QButtonGroup *group;
    Ui::TProjectionDlg *ui;
};
