// The widget of one spectrometer block in the main window's set-up panel:
// the block's picture and name on a button, a two-line summary of its main
// setting, a two-by-two table of marks and controls and, when the block has
// slits in use, a row with the slit edges. Its parts open the block's
// dialogs, switch the block on and off or ask for plots after the block;
// it never computes physics.
//
// The set-up column holds a widget for every block of the chain (thousands
// for an imported beam line), so the widget stays light: the marks table and
// the slits row are painted by small frames that draw their cells as a table
// view draws them (same frame, grid and item drawing of the style), instead
// of two item views with their headers, scroll bars, models and timers.
//
// Colour variants of a widget: 0 selecting optical block, 1 other optical
// block, 2 empty drift (slits), 3 rotation (the button only), 4 matter
// block, 5 disabled or behind an enabled Faraday cup, 6 reaction material.
#pragma once

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <unordered_map>
#include <vector>

class BLOCK;
class ClickableLabel;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;

// Background bases and text colours of the widgets, by colour variant.
extern const std::vector<QColor> BlockWidgetColors;
extern const std::vector<QColor> BlockWidgetTextColors;

// The colour variant of a block (never 3).
int BlockIconVariant(const BLOCK *block);

// While one lives, BlockIconVariant learns whether an enabled Faraday cup
// lies before a block from one walk along the chain, made when the scan was
// made, instead of walking back from the block: a column of n blocks asked
// it n times (quadratic). The chain must not change while a scan lives.
class BlockVariantScan
{
public:
    BlockVariantScan();
    ~BlockVariantScan();
    BlockVariantScan(const BlockVariantScan &) = delete;
    BlockVariantScan &operator=(const BlockVariantScan &) = delete;

    // Whether an enabled Faraday cup lies before the block, by the live
    // scan; the chain's own answer for a block the scan did not meet or
    // without a scan.
    static bool HasFaradayCupBefore(const BLOCK *block);

private:
    BlockVariantScan *outer;
    std::unordered_map<const BLOCK *, bool> cupBefore;
};
// Adds the block's picture in its four modes (31 x 20) to the icon; the
// picture "no.png" without a block or for an unknown kind.
void BlockIcon(const BLOCK *block, QIcon &icon);
// The short type text that other windows show for a block.
QString BlockTypeLabel(const BLOCK *block);

// A frame of cells that takes a left click as an item view does: released
// on the cell it was pressed on, it goes to CellClicked; the second click of
// a double click asks nothing more.
class BlockCellFrame : public QFrame
{
public:
    explicit BlockCellFrame(QWidget *parent) : QFrame(parent) {}

protected:
    // The cell under a point, -1 outside the cells.
    virtual int CellAt(const QPoint &point) const = 0;
    virtual void CellClicked(int cell) = 0;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int pressedCell = -1;
};

// The two-by-two marks table of a block widget: 13-pixel cells inside a
// sunken frame with the grid of a table view, a widget in any cell and an
// icon in cell (1, 1). A click on a cell (not on a cell's widget, which
// takes its own clicks) emits clicked.
class BlockMarksTable : public BlockCellFrame
{
    Q_OBJECT
public:
    static constexpr int CellSize = 13;

    explicit BlockMarksTable(QWidget *parent);

    // The widget in a cell (taken over by the table; null empties the cell).
    void SetCellWidget(int row, int column, QWidget *widget);
    // The icon of cell (1, 1); the cell repaints when it changes.
    void SetPlotIcon(const QIcon &icon);
    // A cell's area without its grid line, in the table's coordinates.
    QRect CellRect(int row, int column) const;

signals:
    void clicked(int row, int column);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Cells are numbered row * 2 + column.
    int CellAt(const QPoint &point) const override;
    void CellClicked(int cell) override;

private:
    void PlaceCellWidgets();

    QWidget *cellWidgets[4] = {};
    QIcon plotIcon;
};

// The slits row of a block widget: six cells of the widths 32, 13, 32, 32,
// 13, 32 pixels with the minus edge, the plane's letter and the plus edge of
// the X and then the Y plane, in the small green type of the row. A click on
// a cell emits clicked.
class BlockSlitsRow : public BlockCellFrame
{
    Q_OBJECT
public:
    static constexpr int Columns = 6;
    static constexpr int RowHeight = 13;

    explicit BlockSlitsRow(QWidget *parent);

    const QString &Text(int column) const { return texts[column]; }
    void SetText(int column, const QString &text);
    // A cell's area, in the row's coordinates.
    QRect CellRect(int column) const;

signals:
    void clicked(int column);

protected:
    void paintEvent(QPaintEvent *event) override;
    int CellAt(const QPoint &point) const override;
    void CellClicked(int cell) override;

private:
    QString texts[Columns];
};

class TShowBlock : public QWidget
{
    Q_OBJECT
public:
    // The header panel passes enableBox false (target and stripper), the
    // set-up column true.
    TShowBlock(QWidget *parent, BLOCK *block, bool enableBox);
    ~TShowBlock() override;

    // Brings the widget up to date with its block.
    void Refresh();
    // Recomputes the variant (3 for a rotation, 5 for a disabled block) and
    // rebuilds the icon.
    void UpdateIcon();
    // What choosing the entry of the plot menu does: 0..9 set the plot kind
    // and ask for the plot, 10 asks for the Monte-Carlo run of the block.
    void ChoosePlot(int index);

    // Runs the plot menu instead of QMenu::exec when set (tests); returns
    // the chosen action or null.
    static QAction *(*MenuHook)(QMenu &menu);
    // Runs the acceptance dialog instead of exec when set (tests).
    static int (*DialogHook)(QWidget &dialog);

    BLOCK *Block() const { return block; }
    QPushButton *Button() const { return button; }
    QLabel *NameLabel() const { return nameLabel; }
    QLabel *ValueLabel() const { return valueLabel; }
    QLabel *LetterLabel() const { return letterLabel; }
    ClickableLabel *MarkerLabel() const { return markerLabel; }
    QCheckBox *EnableBox() const { return enableCheck; }
    BlockMarksTable *MarksTable() const { return marks; }
    BlockSlitsRow *SlitsTable() const { return slits; }
    // The eleven actions of the plot menu.
    QAction *PlotAction(int index);
    int Variant() const { return variant; }
    int PreviousVariant() const { return previousVariant; }
    bool HasSlits() const { return slitsFlag != 0; }

signals:
    void sendBlockEditSignal();
    void sendRefreshSignal();
    void sendRefreshScheme();
    void sendCmRenewBlocks();
    void sendPlotAll();
    void sendMCblock();
    void sendClearCalcul();

public slots:
    void SetSlots();
    // A click on the slits row (any cell).
    void slotSlits();
    // A click in the marks table: only cell (1, 1) asks for the Monte-Carlo run.
    void slotPlot(int row, int column);
    void slotCheckBoxT();
    void slotItemVEZI();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Name, value and unit of the summary; the name's font-size correction.
    int Summary(QString &name, QString &value, QString &unit);
    void ShowSlitEdges();

    BLOCK *block;
    int variant = 0;
    int previousVariant = 0;
    bool enableBox;
    QIcon icon;
    QIcon plotIcon;
    QPushButton *button = nullptr;
    QLabel *nameLabel = nullptr;
    QLabel *valueLabel = nullptr;
    BlockMarksTable *marks = nullptr;
    QLabel *letterLabel = nullptr;
    ClickableLabel *markerLabel = nullptr;
    QCheckBox *enableCheck = nullptr;
    uint8_t slitsFlag = 0;
    BlockSlitsRow *slits = nullptr;
    QAction *plotActions[11] = {};
};

// The summary of a drift: name, value and unit by its sub-type and display
// choice; the result corrects the name's font size.
int DriftSummary(TShowBlock *widget, BLOCK *block, QString &name, QString &value, QString &unit);
