// Message boxes answered while the object lives, each at once (see
// window_watch.h: nothing polls meanwhile). BoxWatch hands each box to an
// answer once it is the active modal window or, with anyShown, as soon as it
// shows, modal or not. BoxAnswerer answers every box with OK and records it
// as "title|text"; BoxReplies answers a box that offers `answer` (Yes by
// default) with it, any other with OK; BoxAnswers answers each box by its
// title.
#pragma once

#include "support/window_watch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include <functional>
#include <map>

class BoxWatch
{
public:
    explicit BoxWatch(std::function<void(QMessageBox *)> answer, bool anyShown = false)
        : watch([answer, anyShown](QWidget *w) {
              auto *box = qobject_cast<QMessageBox *>(w);
              if (!box) return true;
              if (!anyShown && QApplication::activeModalWidget() != box) return false;
              answer(box);
              return true;
          })
    {
    }

private:
    WindowWatch watch;
};

// "title|text" of a box.
inline QString TitleAndText(const QMessageBox *box) { return box->windowTitle() + "|" + box->text(); }

class BoxAnswerer
{
public:
    QStringList boxes;

private:
    BoxWatch watch{[this](QMessageBox *box) {
        boxes << TitleAndText(box);
        box->done(QMessageBox::Ok);
    }};
};

class BoxReplies
{
public:
    QStringList boxes;
    explicit BoxReplies(QMessageBox::StandardButton answer = QMessageBox::Yes)
        : watch([this, answer](QMessageBox *box) {
              boxes << TitleAndText(box);
              if (QAbstractButton *b = box->button(answer))
                  b->click();
              else
                  box->done(QMessageBox::Ok);
          })
    {
    }

private:
    BoxWatch watch;
};

// Every message box, modal or not, recorded in seen as soon as it shows and
// answered with the button set for its title in answers (OK when none is
// set; closed when it lacks that button).
class BoxAnswers
{
public:
    QStringList seen;
    std::map<QString, QMessageBox::StandardButton> answers;
    BoxAnswers()
        : watch(
              [this](QMessageBox *box) {
                  seen << TitleAndText(box);
                  auto found = answers.find(box->windowTitle());
                  QAbstractButton *b = box->button(found == answers.end() ? QMessageBox::Ok : found->second);
                  if (b)
                      b->click();
                  else
                      box->reject();
              },
              true)
    {
    }
    QStringList Take()
    {
        QStringList s = seen;
        seen.clear();
        return s;
    }

private:
    BoxWatch watch;
};
