// The small shared widgets and the two scan and fit records.
#include "core/numerics/fit_statistics.h"
#include "core/numerics/min_max_tracker.h"
#include "widgets/small_widgets.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(DoubleSpinBox, ReadsTheShownPointFormFirstThenTheLocaleDecimalComma)
{
    DoubleSpinBox box;
    // In German the comma is the decimal sign and the point separates groups, so the two readings
    // of a text can differ.
    box.setLocale(QLocale(QLocale::German, QLocale::Germany));
    box.setDecimals(2);
    box.setRange(-100, 100);
    box.show();
    box.selectAll();
    // The spin box validates after each key. If "1," were refused on the way, the comma would be
    // dropped and the field would end as 15.
    QTest::keyClicks(&box, "1,5");
    box.interpretText();
    EXPECT_DOUBLE_EQ(box.value(), 1.5);
    EXPECT_EQ(box.textFromValue(box.value()), "1.50");
    box.setValue(2.25);
    EXPECT_EQ(box.text(), "2.25");

    // Texts that do not convert are refused; there is no intermediate state.
    int pos = 0;
    // QDoubleSpinBox itself would call "-" and the empty text intermediate in a range that reaches
    // below zero; here both are invalid, like "1,5x".
    for (QString text : {QString("-"), QString(""), QString("1,5x")}) {
        EXPECT_EQ(box.validate(text, pos), QValidator::Invalid) << text.toStdString();
    }
    QString comma("-0,75");
    EXPECT_EQ(box.validate(comma, pos), QValidator::Acceptable);
    EXPECT_DOUBLE_EQ(box.valueFromText("junk"), 2.25) << "a text that does not convert keeps the value";

    // Typing a lone minus sign over the whole text is refused.
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Minus);
    EXPECT_EQ(box.text(), "2.25");

    // The shown text reads back as shown: "1.500" is 1.5, not 1500 in a
    // locale whose group separator is the point.
    box.setDecimals(3);
    // The wide range admits 1500, so a point misread as a group separator would show up as that
    // value and not be stopped by the limit.
    box.setRange(0, 1e6);
    box.setValue(1.5);
    EXPECT_EQ(box.text(), "1.500");
    box.interpretText();
    EXPECT_DOUBLE_EQ(box.value(), 1.5);
    EXPECT_DOUBLE_EQ(box.valueFromText("1.500"), 1.5);
    // With a comma the text is no number in point form, so the German reading applies and gives
    // 1.5.
    EXPECT_DOUBLE_EQ(box.valueFromText("1,500"), 1.5);
}

TEST(ClickableLabel, SignalsOnEveryPressTwiceForADoubleClick)
{
    ClickableLabel label;
    label.resize(80, 20);
    QSignalSpy clicks(&label, &ClickableLabel::clicked);
    // The right button counts as well, and the signal comes with the press; the release adds
    // nothing.
    QTest::mousePress(&label, Qt::RightButton);
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseRelease(&label, Qt::RightButton);
    EXPECT_EQ(clicks.count(), 1);
    // A double click: press, release, double click, release.
    clicks.clear();
    QTest::mousePress(&label, Qt::LeftButton);
    QTest::mouseRelease(&label, Qt::LeftButton);
    // Sent by hand so that exactly one double-click event arrives. The press gives the first
    // signal and this event the second; neither release adds one.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(&label, &dbl);
    QTest::mouseRelease(&label, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 2);
}

TEST(QLinkLabel, SignalsOnEveryReleaseWithAFingerCursor)
{
    QLinkLabel label;
    label.resize(80, 20);
    QSignalSpy clicks(&label, &QLinkLabel::clicked);
    QTest::mousePress(&label, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseRelease(&label, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    // A release counts even without a press of the same button before it, and whichever button it
    // is.
    QTest::mouseRelease(&label, Qt::RightButton);
    EXPECT_EQ(clicks.count(), 2);
    // BitmapCursor is the shape Qt reports for a cursor made from a picture; its active point is
    // the top left corner.
    EXPECT_EQ(label.cursor().shape(), Qt::BitmapCursor);
    EXPECT_FALSE(label.cursor().pixmap().isNull());
    EXPECT_EQ(label.cursor().hotSpot(), QPoint(0, 0));
}

TEST(dcQLineEdit, SignalsBeforeTheWordIsSelected)
{
    dcQLineEdit edit;
    edit.setText("12.5 mm");
    edit.resize(200, 24);
    edit.show();
    // The start value tells a signal that did not come ("unset") from one that came while nothing
    // was selected ("").
    QString selectedAtSignal = "unset";
    QObject::connect(&edit, &dcQLineEdit::doubleClicked, [&] { selectedAtSignal = edit.selectedText(); });
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(6, 12), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    edit.setCursorPosition(0);
    // sendEvent delivers at once and the lambda runs inside it, so it sees the selection as it is
    // at the moment of the signal. The word is selected by the time the call returns.
    QCoreApplication::sendEvent(&edit, &dbl);
    EXPECT_EQ(selectedAtSignal, "");
    EXPECT_FALSE(edit.selectedText().isEmpty());
}

TEST(MinMaxTracker, SpreadRelativeToTheMinimum)
{
    MinMaxTracker t;
    // A value that Reset would visibly change if it cleared the spreads.
    t.spread = 7; // Reset leaves the spreads alone
    t.Reset();
    EXPECT_EQ(t.spread, 7);
    // An index of -1 stands for no value added yet.
    EXPECT_EQ(t.minimumIndex, -1);
    // The first value becomes both minimum and maximum, so the spread is (5 - 5) / 5 = 0. The last
    // argument is the index that is stored with an extreme.
    EXPECT_EQ(t.Add(5, 1, 2, 0), 0.0);
    EXPECT_EQ(t.minimum, 5);
    EXPECT_EQ(t.maximum, 5);
    EXPECT_DOUBLE_EQ(t.Add(10, 3, 4, 1), 1.0); // spread 5 over minimum 5
    EXPECT_EQ(t.maximumIndex, 1);
    EXPECT_EQ(t.maximumParameter1, 3);
    // An equal value keeps the first occurrence.
    t.Add(10, 9, 9, 2);
    EXPECT_EQ(t.maximumIndex, 1);
    // A minimum below 1e-5 divides by 1e-5.
    EXPECT_DOUBLE_EQ(t.Add(0, 0, 0, 3), 10 / 1e-5);
    // The divisor has a floor, so a negative minimum does not turn the sign: (10 - (-1)) / 1e-5,
    // not 11 / -1.
    EXPECT_DOUBLE_EQ(t.Add(-1, 0, 0, 4), 11 / 1e-5);
    EXPECT_EQ(t.minimumIndex, 4);
}

TEST(FitStatistics, TitleRules)
{
    FitStatistics a;
    EXPECT_EQ(a.nLocal, 0);
    EXPECT_TRUE(a.title.isEmpty());
    a.Set("Cross sections", 12, 40, 1.5, 2.5, 0.1, 0.2);
    // A null title keeps the old one while the numbers are still replaced.
    a.Set(nullptr, 13, 41, 1, 2, 3, 4);
    EXPECT_EQ(a.title, "Cross sections");
    EXPECT_EQ(a.nTotal, 41);
    EXPECT_EQ(a.logDifTotal, 4);
    FitStatistics empty;
    // An empty title, unlike a null one, is a real value and clears the old title when copied.
    empty.Set("", 1, 2, 0, 0, 0, 0);
    // CopyFrom changes its object and also returns the new contents, so a and copy now both hold
    // the numbers of empty.
    const FitStatistics copy = a.CopyFrom(empty);
    EXPECT_TRUE(a.title.isEmpty());
    EXPECT_EQ(a.nLocal, 1);
    EXPECT_EQ(copy.nTotal, 2);
}

} // namespace
