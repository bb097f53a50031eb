// One nucleus of the chart of nuclides: an 80 x 80 square in the colour of
// its decay mode with its name, a band when it is the settings fragment, the
// beam or the fusion compound nucleus, small marks for further data (discovery
// history, isomers, user cross sections, results of other charge states or
// reactions) and, once calculated, its number of result rows and two chosen
// result values. Everything is read from the global objects at paint time, so
// a repaint (never a rebuild) shows changed results and options.
#pragma once

#include <QColor>
#include <QGraphicsItem>
#include <QString>

class Celement;
class QGraphicsTextItem;

// Band colours of the highlighted cells: 0 black, 1 yellow (beam), 2 white
// (settings fragment), 3 green (fusion compound nucleus).
extern const QColor ChartHighlightColours[4];

class isotopeItem : public QGraphicsItem
{
public:
    explicit isotopeItem(const Celement &nucleus);
    ~isotopeItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    int Z = 0, N = 0;
    int size = 80;
    int fontStep = 0;

    // The texts as the last paint left them, for the views and their tests:
    // whether the name shows (close enough to read), the HTML of the name,
    // count and value texts (empty where none shows), their plain text and
    // the colour of each item.
    bool TextsShown() const;
    const QString &Label() const { return label; }
    const QString &CountHtml() const { return countText; }
    const QString &ValueHtml(int k) const { return valueTexts[k]; }
    QString NameText() const;
    QString CountText() const;
    QString ValueTextShown(int k) const;
    QColor NameColour() const;
    QColor CountColour() const;
    QColor ValueColour(int k) const;

    // Text of a result value as the cell prints it: the column's printf
    // format (per-cent columns times 100, "%.1e" above 100 or below 0.001),
    // shortened, with "%" after a per-cent value.
    static QString ValueText(double value, const char *format, bool percent);

private:
    // Levels of detail at or below this show only the coloured square.
    static constexpr double TextDetailLimit = 0.4;

    void PaintDiscoveryMark(QPainter *painter, bool on) const;
    void PaintIsomerMarks(QPainter *painter, int highlight) const;
    void PaintCrossSectionMarks(QPainter *painter, int highlight) const;
    void PaintResults(QPainter *painter, int code);
    void SetText(QGraphicsTextItem *item, QString &stored, const QString &html);

    QString label;
    QString countText;
    QString valueTexts[2];
    QGraphicsTextItem *nameItem = nullptr;
    QGraphicsTextItem *countItem = nullptr;
    QGraphicsTextItem *valueItems[2] = {nullptr, nullptr};
};
