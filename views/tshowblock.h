// The widget of one spectrometer block in the main window's set-up panel:
// the block's picture and name on a button, a two-line summary of its main
// setting, a two-by-two table of marks and controls and, when the block has
// slits in use, a row with the slit edges. Its parts open the block's
// dialogs, switch the block on and off or ask for plots after the block;
// it never computes physics.
//
// Colour variants of a widget: 0 selecting optical block, 1 other optical
// block, 2 empty drift (slits), 3 rotation (the button only), 4 matter
// block, 5 disabled or behind an enabled Faraday cup, 6 reaction material.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <vector>

class BLOCK;
class ClickableLabel;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QModelIndex;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// Background bases and text colours of the widgets, by colour variant.
extern const std::vector<QColor> BlockWidgetColors;
extern const std::vector<QColor> BlockWidgetTextColors;

// The colour variant of a block (never 3).
int BlockIconVariant(const BLOCK *block);
// Adds the block's picture in its four modes (31 x 20) to the icon; the
// picture "no.png" without a block or for an unknown kind.
void BlockIcon(const BLOCK *block, QIcon &icon);
// The short type text that other windows show for a block.
QString BlockTypeLabel(const BLOCK *block);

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
    QTableWidget *MarksTable() const { return marks; }
    QTableWidget *SlitsTable() const { return slits; }
    QTableWidgetItem *SlitItem(int column) const { return slitItems[column]; }
    QAction *PlotAction(int index) const { return plotActions[index]; }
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
    void slotSlits(const QModelIndex &index);
    void slotPlot(const QModelIndex &index);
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
    QTableWidget *marks = nullptr;
    int rowCount = 2;
    QLabel *letterLabel = nullptr;
    ClickableLabel *markerLabel = nullptr;
    QCheckBox *enableCheck = nullptr;
    uint8_t slitsFlag = 0;
    QTableWidget *slits = nullptr;
    QTableWidgetItem *slitItems[6] = {};
    QAction *plotActions[11] = {};
};

// The summary of a drift: name, value and unit by its sub-type and display
// choice; the result corrects the name's font size.
int DriftSummary(TShowBlock *widget, BLOCK *block, QString &name, QString &value, QString &unit);
