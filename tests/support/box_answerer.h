// Answers every message box shown while the object lives with OK and records
// it as "title|text". BoxReplies answers a box that offers `answer` (Yes by
// default) with it, any other with OK.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

class BoxAnswerer
{
public:
    QStringList boxes;
    BoxAnswerer()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes << box->windowTitle() + "|" + box->text();
                box->done(QMessageBox::Ok);
            }
        });
        timer.start(5);
    }

private:
    QTimer timer;
};

class BoxReplies
{
public:
    QStringList boxes;
    explicit BoxReplies(QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes << box->windowTitle() + "|" + box->text();
                if (QAbstractButton *b = box->button(answer))
                    b->click();
                else
                    box->done(QMessageBox::Ok);
            }
        });
        timer.start(5);
    }

private:
    QTimer timer;
};
