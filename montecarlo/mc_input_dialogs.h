// The two file dialogs of the Monte-Carlo sources: the input rays file
// ("Input ions rays from file emitted from target") and the isotope list
// file ("Isotope List File"). Both are run modally; OK stores the choice in
// the program-wide state of the rays file or the isotope list.
#pragma once

#include <QDialog>

namespace Ui {
class TMCinputRaysDlg;
class TMCinputListDlg;
} // namespace Ui

class TMCinputRaysDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TMCinputRaysDlg(QWidget *parent = nullptr);
    ~TMCinputRaysDlg() override;

    // Shows the file name, the counts and the buttons that need a file.
    void Refresh();

    const QString &Path() const { return path; }
    bool FilePresent() const { return present; }
    int RayCount() const { return rays; }

public slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmOpen();
    void CmView();
    void CmNofile();

private:
    void Count();

    bool ready = false;
    QString path;
    bool present = false;
    int rays = 0;
    Ui::TMCinputRaysDlg *form;
};

class TMCinputListDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TMCinputListDlg(QWidget *parent = nullptr);
    ~TMCinputListDlg() override;

    // Shows the file name, the number of isotopes in the list and the
    // buttons that need a file.
    void Refresh();

    const QString &Path() const { return path; }
    bool FilePresent() const { return present; }

public slots:
    void CmOk();
    void CmCancel();
    void CmSave();
    void CmOpen();
    void CmView();
    void CmNofile();

private:
    bool ready = false;
    QString path;
    bool present = false;
    Ui::TMCinputListDlg *form;
};

// Replaces the isotope list by the file's isotopes and tells the outcome:
// the "Open file error" box when the file cannot be opened (-1), a box that
// the file holds no usable isotope when it has none (0, the list unchanged),
// else the warning the reading calls for and the statistics window (1).
int ReadIsotopeList(QWidget *dialog, const QString &path);
