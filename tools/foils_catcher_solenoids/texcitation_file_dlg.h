// The excitation-function file of the CATCHER utility: a text file of rows
// of projectile energy (MeV/u) and production cross section (mb), chosen,
// viewed and cleared on a working copy of the utility's set-up; OK copies the
// copy back.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class IsolCatcherSetup;
class QLabel;
class QPushButton;

namespace Ui {
class TExcitationFileDlg;
}

class TExcitationFileDlg : public QDialog
{
    Q_OBJECT
public:
    TExcitationFileDlg(QWidget *parent, IsolCatcherSetup *record);
    ~TExcitationFileDlg() override;

    void ShowFile();
    const IsolCatcherSetup &WorkingCopy() const { return *copy; }
    Ui::TExcitationFileDlg *Form() const { return form.get(); }

public slots:
    void CmOk();
    void CmCancel();
    void CmOpen();
    void CmView();
    void CmNofile();

private:
    bool hasFile = false;
    QString fileName; // the last chosen or given name, absolute when known
    IsolCatcherSetup *record;
    std::unique_ptr<IsolCatcherSetup> copy;
    std::unique_ptr<Ui::TExcitationFileDlg> form;
    QLabel *nameLabel, *rowsLabel;
    QPushButton *viewButton, *openButton, *clearButton;
};
