// Hands every window (top-level widget) that shows while the watch lives to
// `look`, at the first pass of the event loop after its Show event, which is
// inside the modal loop of a dialog or message box shown by exec(); windows
// already visible when the watch starts are handed too. Nothing runs while no
// window shows (no timer turns the event loop meanwhile, so a test's waits
// sleep). `look` returns true when done with the window; false (not ready:
// another modal window over it, say) hands it again every retryMs for as long
// as it stays visible.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class WindowWatch : public QObject
{
public:
    using Look = std::function<bool(QWidget *)>;
    explicit WindowWatch(Look look, int retryMs = 5) : look(std::move(look)), retryMs(retryMs)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible()) Later(w, 0);
        qApp->installEventFilter(this);
    }
    ~WindowWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            if (auto *w = static_cast<QWidget *>(watched); w->isWindow()) Later(w, 0);
        return false;
    }

private:
    void Later(QWidget *w, int ms)
    {
        QTimer::singleShot(ms, this, [this, window = QPointer<QWidget>(w)] {
            if (window && window->isVisible() && !look(window)) Later(window, retryMs);
        });
    }
    Look look;
    int retryMs;
};
