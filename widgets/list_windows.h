// Windows that show a text a command produced (TListWinString) or the
// contents of a text file (TListWinFile), read-only, with Save As and Print.
#pragma once

#include <QDialog>

class QTextEdit;
class QToolBar;

class TListWinString : public QDialog
{
    Q_OBJECT

public:
    // text may be null: the title is then the text. mode: 0 the view decides
    // between rich and plain text, 1 plain text, 2 HTML.
    TListWinString(QWidget *parent, const QString &title, const QString *text, int mode);
    ~TListWinString() override;

    // Shows a new text, letting the view decide between rich and plain text.
    void SetText(const QString &text);

    QTextEdit *View() const { return view; }
    const QString &Text() const { return text; }

public slots:
    void pb_Save();
    void pb_Print();

protected:
    QToolBar *toolBar;
    QTextEdit *view;
    QString savePath; // where Save As starts: a folder or a file
    int mode;
    QString text;
};

class TListWinFile : public TListWinString
{
    Q_OBJECT

public:
    // Shows the file (read as UTF-8); an unreadable file gives a warning and
    // the window shows the file name.
    TListWinFile(QWidget *parent, const QString &fileName);
};
