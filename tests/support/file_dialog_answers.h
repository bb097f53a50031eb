// Answers the real file dialogs (QFileDialog) shown while it lives, the way
// a user would: each one's caption, filters, folder and start (its folder and
// name field) are recorded, then it is accepted with the next of `answers`,
// or with `answer` once those are used up; an empty answer cancels it.
#pragma once

#include "support/window_watch.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStringList>

class FileDialogAnswers
{
public:
    struct Asked
    {
        QString caption, filters, start;
        bool save;
    };
    QString answer;
    QStringList answers;
    QList<Asked> asked;
    // Of the last dialog answered.
    QString caption, filters, folder;
    // Each dialog's start: its folder, "/" and what its name field held.
    QStringList starts;

private:
    WindowWatch watch{[this](QWidget *w) {
        auto *d = qobject_cast<QFileDialog *>(w);
        if (!d) return true;
        if (QApplication::activeModalWidget() != d) return false;
        auto *name = d->findChild<QLineEdit *>("fileNameEdit");
        caption = d->windowTitle();
        filters = d->nameFilters().join(";;");
        folder = d->directory().absolutePath();
        starts << folder + "/" + (name ? name->text() : QString());
        asked << Asked{caption, filters, starts.last(), d->acceptMode() == QFileDialog::AcceptSave};
        const QString given = answers.isEmpty() ? answer : answers.takeFirst();
        if (given.isEmpty()) {
            d->reject();
            return true;
        }
        d->selectFile(given);
        if (name) name->setText(given);
        // Accepted at once: the save dialog's question whether to replace an
        // existing file is the file dialog's own business.
        static_cast<QDialog *>(d)->done(QDialog::Accepted);
        return true;
    }};
};
