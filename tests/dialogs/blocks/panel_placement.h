// The common panel of the dipole editors lies over the placeholder on the
// right of the dipole panel: the placeholder's left edge and width in the
// dialog, the dipole panel's top and bottom.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QResizeEvent>
#include <QTest>

namespace panel_placement {

inline QRect Placeholder(QDialog &d)
{
    auto *placeholder = d.findChild<QWidget *>("widget_properties_base");
    auto *dipole = d.findChild<QWidget *>("widget_dipole");
    return QRect(placeholder->mapTo(&d, QPoint(0, 0)).x(), dipole->geometry().top(), placeholder->width(),
                 dipole->height());
}

// The panel covers the placeholder, whole, on top of everything under it;
// the dipole panel covers its own placeholder in the window.
inline void ExpectPanelInPlace(QDialog &d, const char *when)
{
    SCOPED_TRACE(when);
    auto *panel = d.findChild<QWidget *>("groupBox_properties");
    auto *dipole = d.findChild<QWidget *>("widget_dipole");
    auto *dipoleBase = d.findChild<QWidget *>("widget_dipole_base");
    EXPECT_EQ(panel->parentWidget(), &d);
    EXPECT_EQ(panel->geometry(), Placeholder(d));
    EXPECT_EQ(dipole->geometry(), dipoleBase->geometry());
    EXPECT_GE(panel->width(), panel->minimumSizeHint().width());
    EXPECT_GE(panel->height(), panel->minimumSizeHint().height());
    // What a click in the panel's middle reaches is the panel's.
    QWidget *hit = d.childAt(panel->geometry().center());
    EXPECT_TRUE(hit == panel || panel->isAncestorOf(hit));
    // The dipole group stays left of the panel, whole.
    auto *group = d.findChild<QWidget *>("widget_brho");
    EXPECT_LE(group->mapTo(&d, QPoint(group->width(), 0)).x(), panel->x());
}

// The first resize adds the editor's shift to the panel's left edge, the
// later ones place it exactly, opened and after each single resize.
inline void ExpectPanelFollowsResizes(QDialog &d, int shift)
{
    auto *panel = d.findChild<QWidget *>("groupBox_properties");
    ASSERT_NE(panel, nullptr);
    // Not yet shown: the panel is placed from where the dipole panel is
    // when the resize comes, before the editor moves the dipole panel.
    QResizeEvent event(d.size(), d.size());
    const QRect before = Placeholder(d);
    QApplication::sendEvent(&d, &event);
    EXPECT_EQ(panel->geometry(), before.translated(shift, 0));
    const QRect settled = Placeholder(d);
    QApplication::sendEvent(&d, &event);
    EXPECT_EQ(panel->geometry(), settled);

    d.show();
    QTest::qWait(150);
    // Under load the layout may still be settling the opening size: wait
    // until it has held for a few rounds of events before taking it.
    for (int round = 0, still = 0; round < 100 && still < 3; ++round) {
        const QSize was = d.size();
        QTest::qWait(10);
        still = d.size() == was ? still + 1 : 0;
    }
    ExpectPanelInPlace(d, "opened");
    const QSize opened = d.size();
    for (QSize grown : {QSize(250, 180), QSize(60, 20), QSize(500, 300)}) {
        d.resize(opened + grown);
        QApplication::processEvents();
        EXPECT_EQ(d.size(), opened + grown);
        ExpectPanelInPlace(d, "resized");
    }
    d.resize(opened);
    QApplication::processEvents();
    ExpectPanelInPlace(d, "back to the opening size");
}

} // namespace panel_placement
