// "Cross section file": the user (memory) cross sections of the program's one
// list. Names the list's file and loads it, saves the list under a new name
// with a comment, copies the cross sections the program calculated for the
// current mechanism into the list, and switches the list's four settings
// (append or overwrite, attached file or inside the project, show in plots,
// chi-square).
//
// The settings act on the list at once; Cancel puts them back. Loading,
// copying and removing act at once and stay. OK and Cancel clear the main
// window's results when the list changed in a way that invalidates them (a
// load, a copy, the removal of entries, a new entry count from the
// cross-section data dialog, a switch of the chi-square); the close button
// and Esc only close the window.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

namespace Ui {
class TCSfileDlg;
}
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TCSfileDlg : public QDialog
{
    Q_OBJECT

public:
    // The comment offered by Save As holds at most this many bytes.
    static constexpr int CommentCapacity = 3999;

    explicit TCSfileDlg(QWidget *parent);
    ~TCSfileDlg() override;

    bool Changed() const { return changed; }
    bool FileNamed() const { return fileNamed; }
    const QByteArray &Comment() const { return comment; }

signals:
    void sendClearCalculation();
    void sendClearCalculationReaction();

public slots:
    void CmOk();
    void CmHelp();
    void CmCancel();
    void CmBrowse();
    void CmCopyToMemory();
    void CmLoad();
    void CmSave();
    void CmView();
    void CmRemove();
    void CmPlot();
    void CmCSdialog();
    void CmCheckAlls();
    void CmClearFilename();

private:
    void RefreshControls();
    // Whether the program holds a valid, non-empty calculation of mechanism m.
    static bool CalculationToCopy(int m);
    // Gives the list the file at path (absolute), with no comment.
    static void NameListFile(const QString &path);

    bool ready = false;
    bool changed = false;
    bool fileNamed = false;
    int savedAppendOverwrite = 0;
    int savedAttachedInside = 0;
    int savedShowCSinPlot = 0;
    int savedChi2 = 0;
    QByteArray comment; // UTF-8
    QString filePath;   // relative to the cross-section folder once browsed
    QString savePath;

    QPushButton *loadButton;
    QPushButton *viewButton;
    QPushButton *saveButton;
    QPushButton *removeButton;
    QPushButton *plotButton;
    QPushButton *copyButton;
    QLabel *fileLabel;
    QLabel *countLabel;
    QLabel *totalLabel;
    QRadioButton *appendRadio;
    QRadioButton *overwriteRadio;
    QRadioButton *attachedRadio;
    QRadioButton *insideRadio;
    QCheckBox *defaultBox;
    QCheckBox *showBox;
    QCheckBox *chi2Box;
    Ui::TCSfileDlg *form;
};
