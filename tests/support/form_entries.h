// Checks of a window's Designer forms against their tables: every object
// named is found exactly once among the window's children, of its kind, and
// with its text (a label's or button's text, a group box's title); a null
// text marks a placeholder that the window replaces at opening.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <cstddef>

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
        EXPECT_EQ(text, QString::fromUtf8(e->text)) << e->name;
    }
}

template <std::size_t N> void CheckFormEntries(QWidget &window, const FormEntry (&entries)[N])
{
    CheckFormEntries(window, entries, entries + N);
}
