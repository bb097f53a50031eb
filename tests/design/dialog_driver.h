// Answers the modal windows that a design dialog opens while the driver
// lives: message boxes are recorded as "title|text" and answered Yes (or OK
// where there is no Yes, or No when sayYes is false); any other modal dialog
// gets the pending action, run once.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <utility>

class DialogDriver
{
public:
    QStringList boxes;
    bool sayYes = true;
    std::function<void(QWidget *)> pending;
    DialogDriver()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                boxes << box->windowTitle() + "|" + box->text();
                QAbstractButton *yes = box->button(sayYes ? QMessageBox::Yes : QMessageBox::No);
                if (yes)
                    yes->click();
                else
                    box->done(QMessageBox::Ok);
            } else if (modal && pending) {
                // On a timer of its own, so that this one still answers the
                // boxes the action opens.
                auto action = std::move(pending);
                pending = nullptr;
                QTimer::singleShot(0, modal, [action, modal] { action(modal); });
            }
        });
        timer.start(2);
    }

private:
    QTimer timer;
};
