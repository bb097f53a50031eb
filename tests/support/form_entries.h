// Checks of a window's Designer forms against their tables: every object
// named is found exactly once among the window's children, of its kind, and
// with its text (a label's, button's or line edit's text, a group box's title); a null
// text marks a placeholder that the window replaces at opening. Also the
// buttons' icons and the order in which Tab walks the controls.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <cstddef>
#include <utility>

struct FormEntry
{
    const char *name, *kind, *text;
};

inline void CheckFormEntries(QWidget &window, const FormEntry *begin, const FormEntry *end)
{
    for (const FormEntry *e = begin; e != end; ++e) {
        const QList<QObject *> found = window.findChildren<QObject *>(e->name);
        ASSERT_EQ(found.size(), 1) << e->name;
        QObject *o = found.front();
        EXPECT_STREQ(o->metaObject()->className(), e->kind) << e->name;
        if (!e->text) continue;
        QString text;
        if (auto *l = qobject_cast<QLabel *>(o))
            text = l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(o))
            text = b->text();
        else if (auto *g = qobject_cast<QGroupBox *>(o))
            text = g->title();
        else if (auto *edit = qobject_cast<QLineEdit *>(o))
            text = edit->text();
        EXPECT_EQ(text, QString::fromUtf8(e->text)) << e->name;
    }
}

template <std::size_t N> void CheckFormEntries(QWidget &window, const FormEntry (&entries)[N])
{
    CheckFormEntries(window, entries, entries + N);
}

// Each named button shows the picture of its resource path (which exists).
inline void CheckButtonIcons(QWidget &window, std::initializer_list<std::pair<const char *, const char *>> icons)
{
    for (const auto &[name, path] : icons) {
        auto *button = window.findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(QFile::exists(path)) << path;
        const QIcon expected(path);
        EXPECT_EQ(button->icon().pixmap(32, 32).toImage(), expected.pixmap(32, 32).toImage()) << name << " " << path;
    }
}

// Tab leads from each named control to the next (controls that take no focus
// are passed over).
template <std::size_t N> void CheckTabOrder(QWidget &window, const char *const (&names)[N])
{
    QWidget *w = window.findChild<QWidget *>(names[0]);
    ASSERT_NE(w, nullptr) << names[0];
    for (std::size_t i = 1; i < N; ++i) {
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
        EXPECT_EQ(w->objectName(), names[i]);
    }
}
