// "Comments": edits one free comment text that the caller keeps with a file
// (a project's title, the head of a cross-section file, a degrader profile).
// On OK the field's text is written back into the caller's string as it
// stands; Quit, the close button and Esc leave it alone.
#pragma once

#include <QDialog>

namespace Ui {
class TCommentsDlg;
}
class QLineEdit;

class TCommentsDlg : public QDialog
{
    Q_OBJECT

public:
    TCommentsDlg(QWidget *parent, QString *text);
    ~TCommentsDlg() override;

    QLineEdit *Edit() const { return edit; }

public slots:
    void CmOk();
    void CmCancel();

private:
    QLineEdit *edit;
    QString *text; // the caller's, not owned
    Ui::TCommentsDlg *form;
};
