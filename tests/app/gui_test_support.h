// Helpers of the window tests: answering message boxes and file dialogs from
// timers, and saving offscreen grabs of windows as PNG files in the build
// folder.
#pragma once

#include "widgets/platform.h"
#include "tests/support/screenshots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QList>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace gui_test {

// Runs action on the first visible top-level widget of type W that appears
// while the returned timer lives (polled every intervalMs, 0: at every pass of
// the event loop, so it also runs inside
// the modal loop of the code under test). Keep the timer for the scope of the
// call that shows the widget: it stops when it goes out of scope. With
// repeat, the action runs again while the widget stays visible (a file dialog
// may ignore an accept while it still reads its folder).
using Answer = std::unique_ptr<QTimer>;
template <typename W>
[[nodiscard]] Answer WhenShown(std::function<void(W *)> action, bool repeat = false, int intervalMs = 10)
{
    Answer timer = std::make_unique<QTimer>();
    QTimer *t = timer.get();
    auto target = std::make_shared<QPointer<W>>();
    auto acted = std::make_shared<bool>(false);
    QObject::connect(t, &QTimer::timeout, [t, action, repeat, target, acted] {
        if (*acted) {
            // Only the widget answered first, as long as it stays open.
            if (*target && (*target)->isVisible())
                action(*target);
            else
                t->stop();
            return;
        }
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<W *>(w); found && found->isVisible()) {
                if (!repeat) t->stop();
                *target = found;
                *acted = true;
                action(found);
                return;
            }
        }
    });
    t->start(intervalMs);
    return timer;
}

// Deletes every top-level window of type W (the plot windows a test left open).
template <typename W> void DeleteTopLevel()
{
    QList<QPointer<W>> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<W *>(w)) found << window;
    for (const QPointer<W> &window : found) delete window.data();
}

// Answers the dialogs of type D in turn, one action per dialog shown.
template <typename D> class DialogScript
{
public:
    explicit DialogScript(std::vector<std::function<void(D *)>> steps) : steps(std::move(steps))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<D *>(w);
                if (!dialog || !dialog->isVisible() || dialog == last) continue;
                last = dialog;
                if (next < this->steps.size()) this->steps[next++](dialog);
                return;
            }
        });
        timer.start(5);
    }
    size_t Shown() const { return next; }

private:
    std::vector<std::function<void(D *)>> steps;
    size_t next = 0;
    QPointer<D> last;
    QTimer timer;
};

// What a message box showed.
struct BoxSeen
{
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next message box with button and records what it showed.
[[nodiscard]] inline Answer AnswerMessageBox(QMessageBox::StandardButton button, BoxSeen *seen = nullptr)
{
    return WhenShown<QMessageBox>([button, seen](QMessageBox *box) {
        if (seen) {
            seen->shown = true;
            seen->title = box->windowTitle();
            seen->icon = box->icon();
            seen->text = box->text();
        }
        if (QAbstractButton *b = box->button(button))
            b->click();
        else
            box->reject();
    });
}

// Accepts the next file dialog with file (or rejects it when file is empty)
// and records the folder it started in.
[[nodiscard]] inline Answer AnswerFileDialog(const QString &file, QString *startFolder = nullptr)
{
    auto first = std::make_shared<bool>(true);
    return WhenShown<QFileDialog>(
        [file, startFolder, first](QFileDialog *dialog) {
            if (startFolder && *first) *startFolder = dialog->directory().absolutePath();
            *first = false;
            if (file.isEmpty()) {
                dialog->reject();
                return;
            }
            // Typed into the name field: selectFile may be overridden while the
            // dialog still reads its folder.
            if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit"))
                name->setText(file);
            else
                dialog->selectFile(file);
            static_cast<QDialog *>(dialog)->accept();
        },
        true);
}

// Saves an offscreen grab of the widget as <build>/screenshots/<name>.png;
// returns the path.
inline QString SaveGrab(QWidget *widget, const QString &name)
{
    const QString path = ScreenshotFile(name);
    WritePng(widget->grab(), path);
    return path;
}

// Prints to a PDF file instead of asking for a printer.
class PdfPrinting : public PrintService
{
public:
    explicit PdfPrinting(QString file) : path(std::move(file)) {}
    bool Setup(QPrinter &printer, QWidget *, const QString &t) override
    {
        title = t;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    }
    QString path;
    QString title;
};

} // namespace gui_test
