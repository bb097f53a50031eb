// The differential cross-section file of a two-body reaction. Placeholder:
// the titled window with its Close button; the file, the excitation energies
// and the plots come later.
#pragma once

#include <QDialog>

namespace Ui {
class T_DifCSFileDlg;
}
class DiffCS;
class TwoBodyReactionTable;

class T_DifCSFileDlg : public QDialog
{
    Q_OBJECT
public:
    // Keeps neither the record nor the reaction, so the caller may release
    // its reaction table at once; mode 1 is the viewer opened from the menu.
    T_DifCSFileDlg(QWidget *parent, DiffCS *record, const TwoBodyReactionTable *reaction, int mode);
    ~T_DifCSFileDlg() override;

private:
    Ui::T_DifCSFileDlg *form;
};
