// The placement of a panel that a dialog keeps over an empty placeholder of
// its form instead of laying it into the placeholder.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QWidget>

// The panel lies above the placeholder (not inside it) and covers exactly its
// rectangle, which leaves the panel at least the room its controls need, at
// the opening size and after the dialog is made larger (the placeholder then
// moves or grows, so a panel that is not moved along is seen).
inline void ExpectPanelOverPlaceholder(QDialog *d, const char *panelName, const char *placeholderName)
{
    QWidget *panel = d->findChild<QWidget *>(panelName);
    QWidget *placeholder = d->findChild<QWidget *>(placeholderName);
    ASSERT_NE(panel, nullptr) << panelName;
    ASSERT_NE(placeholder, nullptr) << placeholderName;
    auto placeholderRect = [&] { return QRect(placeholder->mapTo(d, QPoint(0, 0)), placeholder->size()); };
    auto onTop = [&] {
        QWidget *hit = d->childAt(placeholderRect().center());
        return hit && (hit == panel || panel->isAncestorOf(hit));
    };
    d->show();
    EXPECT_FALSE(placeholder->isAncestorOf(panel)) << panelName;
    EXPECT_TRUE(panel->isVisible()) << panelName;
    EXPECT_EQ(panel->mapTo(d, QPoint(0, 0)), placeholderRect().topLeft()) << "opening size";
    EXPECT_EQ(panel->size(), placeholder->size()) << "opening size";
    // The panel is never squeezed below the room its controls need.
    EXPECT_GE(placeholder->width(), panel->minimumSizeHint().width()) << "opening size";
    EXPECT_GE(placeholder->height(), panel->minimumSizeHint().height()) << "opening size";
    EXPECT_TRUE(onTop()) << "opening size";

    const QRect before = placeholderRect();
    d->resize(d->width() + 160, d->height() + 120);
    EXPECT_NE(placeholderRect(), before) << "the larger dialog moves or grows the placeholder";
    EXPECT_EQ(panel->mapTo(d, QPoint(0, 0)), placeholderRect().topLeft()) << "after a resize";
    EXPECT_EQ(panel->size(), placeholder->size()) << "after a resize";
    EXPECT_TRUE(onTop()) << "after a resize";
    d->hide();
}
