// The contour dialog of a plot window: shows the first sub-plot's contour
// (count, saved or not, its file) and creates, deletes, loads, saves and lists
// it; and the comments dialog that edits the header of a contour file.
#pragma once

#include "widgets/list_windows.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class TGraph;
namespace Ui {
class TPlotContourDlg;
class TCommentsTextDlg;
} // namespace Ui

// Edits a multi-line text in place: OK (result 1) writes the plain text back,
// Quit or closing the window leaves it unchanged.
class TCommentsTextDlg : public QDialog
{
    Q_OBJECT
public:
    TCommentsTextDlg(QWidget *parent, QString *text);
    ~TCommentsTextDlg() override;

public slots:
    void CmOk();
    void CmCancel() { done(0); }

private:
    QString *text;
    Ui::TCommentsTextDlg *ui;
};

// Result 1 only through "Create new contour" (the window then starts drawing
// a new contour on its first sub-plot); Load, Save, Delete and View act at once
// and leave the dialog open.
class TPlotContourDlg : public QDialog
{
    Q_OBJECT
public:
    TPlotContourDlg(QWidget *parent, TGraph *window);
    ~TPlotContourDlg() override;

    const QString &FilePath() const { return filePath; }
    const QString &Comments() const { return comments; }
    // The text window of the last View, while it is open.
    TListWinString *ViewWindow() const { return viewWindow; }

public slots:
    void CmOk() { done(1); }
    void CmCancel() { done(0); }
    void CmDelete();
    void CmLoad();
    void CmSave();
    void CmView();

protected:
    // The user's choices: a file to open or to save to (empty: cancelled) and
    // the comment text (false: cancelled); and the warning box.
    virtual QString AskOpenPath(const QString &start);
    virtual QString AskSavePath(const QString &start);
    virtual bool EditComments(QString *text);
    virtual void Warn(const QString &title, const QString &text);

private:
    void Refresh();
    // Without a file behind the contour the comment text becomes the date,
    // time and version, the plot name, both axis titles and the point count.
    void DefaultComments();

    TGraph *window;
    QString filePath;
    QString comments;
    QPointer<TListWinString> viewWindow;
    Ui::TPlotContourDlg *ui;
};
