// Checks of the least windows of the neighbouring subsystems, one table row
// per window: built with its arguments and no parent, it carries its
// Designer object name and its title, and behaves as its callers open it.
//  - Modal: a dialog run with exec(); OK ends the run with 1, Cancel with 0,
//    and the dialog stays alive for the caller that owns it.
//  - Modeless / WindowModal: shown with show() / QDialog::open() (which
//    returns at once with the window window-modal); its Close button closes
//    and frees it.
//  - ModelessKept: shown with show(); its Close button only hides it.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

enum class Opening { Modal, Modeless, WindowModal, ModelessKept };

struct LeastWindowCase
{
    const char *name; // the Designer object name (the class name)
    const char *title;
    Opening opening;
    std::function<QWidget *()> make;
};

// Clicks the button of the form's button box once the event loop runs.
inline void ClickSoon(QWidget *window, QDialogButtonBox::StandardButton which)
{
    auto *box = window->findChild<QDialogButtonBox *>();
    QAbstractButton *button = box ? box->button(which) : nullptr;
    ASSERT_NE(button, nullptr) << "no such button";
    QTimer::singleShot(0, button, &QAbstractButton::click);
}

inline void CheckLeastWindow(const LeastWindowCase &c)
{
    SCOPED_TRACE(c.name);
    QPointer<QWidget> window(c.make());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->objectName(), c.name);
    EXPECT_EQ(window->windowTitle(), c.title);
    EXPECT_TRUE(window->isWindow());
    auto *dialog = qobject_cast<QDialog *>(window.data());
    switch (c.opening) {
    case Opening::Modal:
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->testAttribute(Qt::WA_DeleteOnClose));
        ASSERT_NO_FATAL_FAILURE(ClickSoon(dialog, QDialogButtonBox::Ok));
        EXPECT_EQ(dialog->exec(), 1);
        ASSERT_NO_FATAL_FAILURE(ClickSoon(dialog, QDialogButtonBox::Cancel));
        EXPECT_EQ(dialog->exec(), 0);
        ASSERT_TRUE(window);
        delete dialog;
        return;
    case Opening::WindowModal:
        ASSERT_NE(dialog, nullptr);
        dialog->open();
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        break;
    case Opening::Modeless:
    case Opening::ModelessKept:
        window->show();
        EXPECT_EQ(window->windowModality(), Qt::NonModal);
        break;
    }
    EXPECT_TRUE(window->isVisible());
    ASSERT_NO_FATAL_FAILURE(ClickSoon(window, QDialogButtonBox::Close));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (c.opening == Opening::ModelessKept) {
        ASSERT_TRUE(window) << "closing freed the window";
        EXPECT_TRUE(window->isHidden());
        delete window.data();
    } else {
        EXPECT_TRUE(window.isNull()) << "closing did not free the window";
        delete window.data(); // nothing when freed
    }
}

inline void CheckLeastWindows(const std::vector<LeastWindowCase> &cases)
{
    for (const LeastWindowCase &c : cases) CheckLeastWindow(c);
}
