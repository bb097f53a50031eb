// One nucleus of the chart of nuclides: an 80 x 80 square in the colour of
// its decay mode with its name, a band when it is the settings fragment, the
// beam or the fusion compound nucleus, small marks for further data (discovery
// history, isomers, user cross sections, results of other charge states or
// reactions) and, once calculated, its number of result rows and two chosen
// result values. Everything is read from the global objects at paint time, so
// a repaint (never a rebuild) shows changed results and options.
#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QGraphicsItem>
#include <QString>
#include <QVector>

class Celement;

// Band colours of the highlighted cells: 0 black, 1 yellow (beam), 2 white
// (settings fragment), 3 green (fusion compound nucleus).
extern const QColor ChartHighlightColours[4];

class isotopeItem : public QGraphicsItem
{
public:
    explicit isotopeItem(const Celement &nucleus);
    ~isotopeItem() override = default;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    int Z = 0, N = 0;
    int size = 80;
    int fontStep = 0;

    // The texts as the last paint left them, for the views and their tests:
    // whether they were drawn (close enough to read), the HTML of the name,
    // count and value texts (empty where none shows), their plain text and
    // the colour each was drawn in.
    bool TextsShown() const { return textsVisible; }
    const QString &Label() const { return name.html; }
    const QString &CountHtml() const { return count.html; }
    const QString &ValueHtml(int k) const { return values[k].html; }
    const QString &NameText() const { return name.plain; }
    const QString &CountText() const { return count.plain; }
    const QString &ValueTextShown(int k) const { return values[k].plain; }
    QColor NameColour() const { return name.colour; }
    QColor CountColour() const { return count.colour; }
    QColor ValueColour(int k) const { return values[k].colour; }

    // Text of a result value as the cell prints it: the column's printf
    // format (per-cent columns times 100, "%.1e" above 100 or below 0.001),
    // shortened, with "%" after a per-cent value.
    static QString ValueText(double value, const char *format, bool percent);

private:
    // Levels of detail at or below this show only the coloured square.
    static constexpr double TextDetailLimit = 0.4;

    // One rich text of the cell: laid out once by the rich-text engine (on
    // the first paint that shows it, and again only when it changes) and
    // kept as placed glyph runs, which a paint only draws.
    struct CellText
    {
        QString html, plain;
        QColor colour;
        QVector<QGlyphRun> runs; // placed from the text's top-left corner
        QPointF pos;             // of that corner in the cell
        double width = 0;        // of the text with its margins
        bool laidOut = false;
        // Sets the text; false when it is the one already set (a new one is
        // laid out on its next paint).
        bool Set(const QString &newHtml, const QString &newPlain);
        void LayOut();
        void Draw(QPainter *painter) const;
    };

    void PaintDiscoveryMark(QPainter *painter, bool on) const;
    void PaintIsomerMarks(QPainter *painter, int highlight) const;
    void PaintCrossSectionMarks(QPainter *painter, int highlight) const;
    void PaintResults(QPainter *painter, int code);
    void ClearResultTexts();

    bool textsVisible = false;
    CellText name, count, values[2];
};
