// The isotope list dialog of the initial-fissile-nuclei analyser's batch
// mode: chooses the ZN list file (one nucleus a line, Z then N), shows its
// name and number of valid lines, and hands name and count back on OK.
#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class TIFNlistDlg;
}

// The Designer form alone on a dialog, as it stands before the list dialog fills it.
void BuildIsotopeListForm(QDialog *dialog);

class TIFNlistDlg : public QDialog
{
    Q_OBJECT
public:
    // count: the caller's count of nuclei, set on OK.
    TIFNlistDlg(QWidget *parent, int *count);
    ~TIFNlistDlg() override;

    Ui::TIFNlistDlg *Form() const { return form; }
    const QString &FileName() const { return fileName; }
    int RowCount() const { return rowCount; }

public slots:
    void CmOk();
    void CmCancel();
    void CmOpen();
    void CmView();
    void CmNofile();

private:
    void UpdateListLabels();

    Ui::TIFNlistDlg *form;
    int *count;
    int rowCount = 0;
    bool hasFile = false;
    QString fileName;
};
