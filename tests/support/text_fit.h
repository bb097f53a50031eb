// Texts a window cuts: every shown label, check box and radio button whose
// text is wider than the widget, and every group box whose title is wider
// than the box, measured with the widget's own font metrics at the window's
// present size. Word-wrapped labels and labels without text are left out.
#pragma once

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

namespace text_fit {

// Width of a text with the font: plain text by its longest line, rich text
// as laid out by a text document (its ideal width).
inline int TextWidth(const QString &text, const QFont &font, bool rich)
{
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        return int(doc.idealWidth() + 0.5);
    }
    const QFontMetrics fm(font);
    int widest = 0;
    for (const QString &line : text.split('\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

inline QString Name(const QWidget *w)
{
    return QString("%1 %2").arg(w->metaObject()->className(), w->objectName());
}

// "window class: widget class name: text (text width > widget width)" for
// every text the window cuts; the group boxes' titles are laid out by style
// (by their own style when it is null).
inline QStringList ClippedTexts(QWidget *window, const QStyle *style = nullptr)
{
    QStringList out;
    const QString where = QString::fromLatin1(window->metaObject()->className()) + ": ";
    auto add = [&](const QWidget *w, const QString &text, int need, int have) {
        out << QString("%1%2: \"%3\" (%4 > %5)").arg(where, Name(w), QString(text).replace('\n', ' ')).arg(need).arg(have);
    };
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(window) || label->wordWrap() || label->text().trimmed().isEmpty()) continue;
        // A label without word wrap asks for the width of its longest line
        // (with its margins and indent); less is cut.
        const int need = label->sizeHint().width();
        if (need > label->width()) add(label, label->text(), need, label->width());
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!qobject_cast<QCheckBox *>(button) && !qobject_cast<QRadioButton *>(button)) continue;
        if (!button->isVisibleTo(window) || button->text().trimmed().isEmpty()) continue;
        // The indicator and its spacing come before the text.
        QStyleOptionButton option;
        option.initFrom(button);
        const bool check = qobject_cast<QCheckBox *>(button) != nullptr;
        const int indicator =
            button->style()->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                         &option, button) +
            button->style()->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                                         &option, button);
        QString text = button->text();
        text.remove(QRegularExpression("&(?!&)"));
        const int need = indicator + TextWidth(text, button->font(), false);
        if (need > button->width()) add(button, button->text(), need, button->width());
    }
    for (QGroupBox *box : window->findChildren<QGroupBox *>()) {
        if (!box->isVisibleTo(window) || box->title().trimmed().isEmpty()) continue;
        QString title = box->title();
        title.remove(QRegularExpression("&(?!&)"));
        // The style lays the title out in its label rectangle and paints it
        // clipped to it: the rectangle must hold the text and lie in the box.
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.textAlignment = box->alignment();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QStyle *boxStyle = style ? style : box->style();
        const QRect label = boxStyle->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        const int text = TextWidth(title, box->font(), false);
        if (label.width() < text || label.right() >= box->width())
            add(box, box->title(), std::max(text, label.right() + 1), std::min(label.width(), box->width()));
    }
    return out;
}

} // namespace text_fit
