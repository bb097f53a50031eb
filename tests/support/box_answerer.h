// Message boxes answered while the object lives, each as soon as it is the
// active modal window (see window_watch.h: nothing polls meanwhile) and
// recorded as "title|text". ModalBoxes answers with a given action;
// BoxAnswerer with OK; BoxReplies a box that offers `answer` (Yes by default)
// with it, any other with OK.
#pragma once

#include "support/window_watch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include <functional>

class ModalBoxes
{
public:
    QStringList boxes;
    explicit ModalBoxes(std::function<void(QMessageBox *)> answer)
        : watch([this, answer](QWidget *w) {
              auto *box = qobject_cast<QMessageBox *>(w);
              if (!box) return true;
              if (QApplication::activeModalWidget() != box) return false;
              boxes << box->windowTitle() + "|" + box->text();
              answer(box);
              return true;
          })
    {
    }

private:
    WindowWatch watch;
};

class BoxAnswerer : public ModalBoxes
{
public:
    BoxAnswerer() : ModalBoxes([](QMessageBox *box) { box->done(QMessageBox::Ok); }) {}
};

class BoxReplies : public ModalBoxes
{
public:
    explicit BoxReplies(QMessageBox::StandardButton answer = QMessageBox::Yes)
        : ModalBoxes([answer](QMessageBox *box) {
              if (QAbstractButton *b = box->button(answer))
                  b->click();
              else
                  box->done(QMessageBox::Ok);
          })
    {
    }
};
