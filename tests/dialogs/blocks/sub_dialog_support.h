// Shared pieces of the block sub-dialog tests: a chain fixture with a
// calibrations folder of its own, message boxes answered and recorded, the
// next modal window of a kind answered by a timer, and widget lookup.
#pragma once

#include "support/chain_fixture.h"
#include "support/text_files.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <map>

// Every visible message box is recorded as "title|text" and answered with
// the button set for its title (OK when none is set).
class BoxAnswers
{
public:
    QStringList seen;
    std::map<QString, QMessageBox::StandardButton> answers;
    BoxAnswers()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    seen << box->windowTitle() + "|" + box->text();
                    auto found = answers.find(box->windowTitle());
                    QAbstractButton *b =
                        box->button(found == answers.end() ? QMessageBox::Ok : found->second);
                    if (b)
                        b->click();
                    else
                        box->reject();
                }
        });
        timer.start(0);
    }
    QStringList Take()
    {
        QStringList s = seen;
        seen.clear();
        return s;
    }

private:
    QTimer timer;
};

// Runs the action on each visible top-level window of type T while it
// lives (the action must close the window).
template <class T> class WhenShown
{
public:
    explicit WhenShown(std::function<void(T *)> action)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, action] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *found = qobject_cast<T *>(w);
                if (!found || !found->isVisible() || found->property("answered").toBool()) continue;
                found->setProperty("answered", true);
                ++count;
                action(found);
                return;
            }
        });
        timer.start(0);
    }
    int count = 0;

private:
    QTimer timer;
};

// File dialogs: each answers with the next path of the list; an empty path
// cancels.
class FileAnswers
{
public:
    explicit FileAnswers(QStringList paths)
        : remaining(std::move(paths)), shown([this](QFileDialog *dialog) {
              const QString path = remaining.isEmpty() ? QString() : remaining.takeFirst();
              asked << dialog->directory().absolutePath();
              if (path.isEmpty()) {
                  dialog->reject();
                  return;
              }
              if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit")) name->setText(path);
              dialog->selectFile(path);
              static_cast<QDialog *>(dialog)->accept();
          })
    {
    }
    QStringList remaining;
    QStringList asked; // the folder each dialog opened in
    int Count() const { return shown.count; }

private:
    WhenShown<QFileDialog> shown;
};

class SubDialogTest : public FactoryChainTest
{
protected:
    QTemporaryDir work;
    QString calibrations;
    QString savedFolder;
    BoxAnswers boxes;

    void SetUp() override
    {
        FactoryChainTest::SetUp();
        savedFolder = CalibrationFolder;
        calibrations = work.path() + "/calibrations";
        QDir().mkpath(calibrations);
        CalibrationFolder = calibrations;
    }
    void TearDown() override
    {
        CalibrationFolder = savedFolder;
        FactoryChainTest::TearDown();
    }
    template <class W> static W *Get(QWidget &dialog, const char *name)
    {
        W *w = dialog.findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void Click(QWidget &d, const char *name) { Get<QAbstractButton>(d, name)->click(); }
};
