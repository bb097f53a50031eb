/*
 * Paints and runs the widget that stands for one block of the beam line, with the helpers that
 * choose its colour variant, picture and type text. The constructor fixes the variant and icon
 * first, because the colours and the button depend on them, and then builds the button, labels,
 * marks table and slits row. Clicks reach the widget's slots, which change the block or store it
 * in SelectedBlock and then emit signals without arguments to the main window. Those signals are
 * queued, so the main window acts after the slot has returned. Pictures come from a cache shared
 * by the widgets, and a live BlockVariantScan shortens the search for a Faraday cup while many
 * variants are computed.
 */
#include "views/tshowblock.h"

#include "core/state/options_record.h"
#include "dialogs/blocks/tacc_dlg.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/chain_queries.h"
#include "optics/chosen_block.h"
#include "views/main_window_link.h"
#include "widgets/block_plot_kind.h"
#include "widgets/small_widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>

// Indexed by the variant without a range check, so the list needs an entry for each value from 0
// to 6 that BlockIconVariant and UpdateIcon can give.
const std::vector<QColor> BlockWidgetColors = {
    QColor(180, 240, 110), QColor(200, 220, 90),  QColor(225, 245, 150), QColor(180, 220, 220),
    QColor(235, 228, 90),  QColor(180, 180, 180), QColor(255, 192, 192)};
// Runs parallel to BlockWidgetColors: entry i is the text colour for background i, so a new
// variant needs an entry in both lists.
const std::vector<QColor> BlockWidgetTextColors = {
    QColor(50, 10, 170), QColor(0, 100, 128),   QColor(100, 70, 70), QColor(70, 10, 230),
    QColor(100, 57, 22), QColor(140, 140, 140), QColor(100, 57, 22)};

// Both hooks are static and so shared by all widgets; null means that the real menu or dialog
// runs.
QAction *(*TShowBlock::MenuHook)(QMenu &menu) = nullptr;
int (*TShowBlock::DialogHook)(QWidget &dialog) = nullptr;

namespace {
// The innermost living scan, or null. Scans form a stack through their outer pointers.
BlockVariantScan *LiveScan = nullptr;
} // namespace

// Walks the chain once from FirstBlock and notes for each block whether an enabled cup came
// earlier. For a chain of target, enabled cup, drift the notes are false, false, true.
BlockVariantScan::BlockVariantScan() : outer(LiveScan)
{
    bool cup = false;
    for (const BLOCK *b = FirstBlock; b; b = b->next) {
        // Stored before the flag is updated, so a cup does not count as lying behind itself.
        cupBefore.emplace(b, cup);
        if (b->enabled && b->kind == BLOCK::FaradayCup) cup = true;
    }
    // The scan becomes visible to HasFaradayCupBefore after its map is complete.
    LiveScan = this;
}

// Puts back the scan that was live before this one. Nested scans must therefore end in the reverse
// order of their creation, as local variables do; otherwise LiveScan could point to a scan already
// destroyed.
BlockVariantScan::~BlockVariantScan()
{
    LiveScan = outer;
}

bool BlockVariantScan::HasFaradayCupBefore(const BLOCK *block)
{
    if (LiveScan) {
        const auto it = LiveScan->cupBefore.find(block);
        // The map of the innermost scan is the one searched; a block it lacks goes straight to the
        // chain's own answer, not to an outer scan.
        if (it != LiveScan->cupBefore.end()) return it->second;
    }
    return BLOCK::HasFaradayCupBefore(block);
}

// The first matching test of the chain wins, so an enabled matter block behind a cup gets 5, not
// 4. The reaction material test comes afterwards and replaces any earlier result, 5 included;
// UpdateIcon turns a disabled block back to 5. The block must not be null.
int BlockIconVariant(const BLOCK *block)
{
    int v = 1;
    if (!block->enabled || BlockVariantScan::HasFaradayCupBefore(block))
        v = 5;
    else if (block->category == 1)
        v = 4;
    else if (BLOCK::IsEmptyDrift(block))
        v = 2;
    else if (block->category == 3)
        v = 0;
    // The count of reaction materials walks the chain: asked only of one.
    if (BLOCK::IsReactionMaterial(block) && ReactionMaterialIndex(nullptr) >= 2) v = 6;
    return v;
}

namespace {

// Uses the block's kind as an index into the names, so their order must follow the kinds of BLOCK.
// The caller checks the range of the kind first, as BlockIcon does.
const char *PictureName(const BLOCK *block)
{
    static const char *const names[BLOCK::KindCount] = {
        "target", "strip", "wedge", "mat", "faraday", "dipole",  "wien",     "drift", "rotate",
        "shift",  "e",     "gns",   "d6",  "kicker",  "buncher", "solenoid", "delay", "fit"};
    if (block->kind != BLOCK::Drift) return names[block->kind];
    if (block->driftType == 4) return "driftF";
    // The length is tested between the sub-types: a finger drift keeps its own picture at zero
    // length, while a drift of type 2 or 3 with zero length is shown as slits.
    if (const_cast<BLOCK *>(block)->GetLength(true) == 0) return "driftS";
    if (block->driftType == 2) return "driftq";
    if (block->driftType == 3) return "driftE";
    return "drift";
}
} // namespace

namespace {
// Adds the pictures of a block (base as ":/blocks/dipole", empty for none) to the icon.
void AddBlockPictures(const QString &base, QIcon &icon)
{
    // One picture is enough here: for a mode without a file of its own, QIcon derives the image
    // from the Normal one.
    if (base.isEmpty()) {
        icon.addFile(":/blocks/no.png", QSize(), QIcon::Normal, QIcon::Off);
        return;
    }
    const QSize size(31, 20);
    icon.addFile(base + ".bmp", size, QIcon::Normal, QIcon::Off);
    icon.addFile(base + "_dis.bmp", size, QIcon::Disabled, QIcon::Off);
    icon.addFile(base + "_down.bmp", size, QIcon::Active, QIcon::Off);
    icon.addFile(base + "_foc.bmp", size, QIcon::Selected, QIcon::Off);
}

// An icon read from the program's resources, read once: adding a file to an
// icon decodes the picture, and every block widget shows the same few. The
// copies share the read pictures (an icon changed later detaches its own).
// The cache lives as long as the program (resources never change).
QHash<QString, QIcon> &IconCache()
{
    // Held by a pointer that is not deleted, so no static destructor releases pixmaps at exit,
    // when the application object they need may be gone.
    static auto *cache = new QHash<QString, QIcon>;
    return *cache;
}

// The icon kept under key, made by make() the first time.
template <class Make> QIcon CachedIcon(const QString &key, Make make)
{
    // On a miss make() runs first and its icon is then inserted; on a hit it is not called. The
    // result is returned by value, so a later insertion that rehashes the table cannot invalidate
    // it.
    QHash<QString, QIcon> &cache = IconCache();
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) it = cache.insert(key, make());
    return *it;
}

QIcon ResourceIcon(const QString &name)
{
    // The resource path itself is the key. Block pictures use keys starting with "block:", so the
    // two groups cannot collide.
    return CachedIcon(name, [&] { return QIcon(name); });
}
} // namespace

void BlockIcon(const BLOCK *block, QIcon &icon)
{
    // The range test protects the name table in PictureName. A null block or an unknown kind
    // leaves the base empty, which selects the "no" picture.
    const QString base = !block || block->kind < 0 || block->kind >= BLOCK::KindCount
                             ? QString()
                             : QString(":/blocks/") + PictureName(block);
    // An icon that already holds pictures keeps them and gets the new ones added, bypassing the
    // cache. A caller that wants a replacement must pass an empty icon, as UpdateIcon does.
    if (!icon.isNull()) {
        AddBlockPictures(base, icon);
        return;
    }
    // An empty icon takes the block's pictures as read before.
    icon = CachedIcon("block:" + base, [&] {
        QIcon read;
        AddBlockPictures(base, read);
        return read;
    });
}

// Follows the same order as PictureName, so text and picture agree: a drift of type 2 with zero
// length reads "_slits_", not "<Quad>". Unlike BlockIcon, it needs a block that is not null.
QString BlockTypeLabel(const BLOCK *block)
{
    switch (block->kind) {
    case BLOCK::Drift:
        if (block->driftType == 4) return "_finger_";
        if (const_cast<BLOCK *>(block)->GetLength(true) == 0) return "_slits_";
        switch (block->driftType) {
        case 2:
            return "<Quad>";
        case 3:
            return "<eQuad>";
        case 0:
            return "beamline";
        default:
            return "drift";
        }
    case BLOCK::Dipole:
        return "** Dipole";
    case BLOCK::CompensatingDipole:
        return "* CmpDip";
    default:
        return QString::fromLatin1(block->shortKindName ? block->shortKindName : "");
    }
}

namespace {
// The options a table view gives its items (the view's palette, font, state
// and layout choices); the caller sets the cell, the text or the icon.
QStyleOptionViewItem ViewItemOption(const QWidget *view)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    // initFrom copies the state of the whole widget. Left in, hover and focus would be drawn on
    // each cell at once.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    if (!view->hasFocus()) option.state &= ~QStyle::State_Active;
    // In an inactive window initFrom picks the inactive colours; an enabled widget goes back to
    // the normal group, so its cells do not change colour with the window's activation.
    if (option.state & QStyle::State_Enabled) option.palette.setCurrentColorGroup(QPalette::Normal);
    option.font = view->font();
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationAlignment = Qt::AlignCenter;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = Qt::ElideRight;
    option.showDecorationSelected = true;
    option.widget = view;
    return option;
}
} // namespace

void BlockCellFrame::mousePressEvent(QMouseEvent *event)
{
    // Any button records the cell here; the left button is checked on release. A press outside the
    // cells stores -1, which no release can match.
    pressedCell = CellAt(event->pos());
}

void BlockCellFrame::mouseReleaseEvent(QMouseEvent *event)
{
    const int cell = CellAt(event->pos());
    const bool click = event->button() == Qt::LeftButton && cell >= 0 && cell == pressedCell;
    // Cleared before CellClicked, because the handler may open a modal dialog and process further
    // events before it returns. Pressing on cell 3 and releasing on cell 1 ends here without a
    // click.
    pressedCell = -1;
    if (click) CellClicked(cell);
}

void BlockCellFrame::mouseDoubleClickEvent(QMouseEvent *)
{
    // Qt sends this event in place of the second press, and a release still follows. With -1
    // stored, that release matches no cell.
    pressedCell = -1;
}

BlockMarksTable::BlockMarksTable(QWidget *parent) : BlockCellFrame(parent)
{
    // The frame of a table view; 27 pixels for the two 13-pixel cells.
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setMinimumSize(27, 26);
    setMaximumSize(27, 27);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void BlockMarksTable::SetCellWidget(int row, int column, QWidget *widget)
{
    // A reference to the slot, so the assignment below updates the array. Row and column must each
    // be 0 or 1, as they are not checked.
    QWidget *&cell = cellWidgets[row * 2 + column];
    // Without this return, setting the same widget again would delete it and keep a dangling
    // pointer.
    if (cell == widget) return;
    // The table owns its cell widgets, so pointers held elsewhere to the replaced one become
    // invalid.
    delete cell;
    cell = widget;
    if (widget) {
        // setParent hides a widget even when the parent stays the same, so it is called just for a
        // real change of parent.
        if (widget->parentWidget() != this) widget->setParent(this);
        widget->setGeometry(CellRect(row, column));
    }
}

void BlockMarksTable::SetPlotIcon(const QIcon &icon)
{
    // Copies of one cached icon share a cache key, so setting the same icon repeatedly causes no
    // repaint.
    if (icon.cacheKey() == plotIcon.cacheKey()) return;
    plotIcon = icon;
    update(CellRect(1, 1));
}

QRect BlockMarksTable::CellRect(int row, int column) const
{
    // The grid line is the last pixel of each cell.
    const QRect inside = contentsRect();
    // With a frame of 1 pixel and a table 27 wide, the contents span x from 1 to 25. Column 0 then
    // covers 1 to 12, its grid line is at 13, and column 1 covers 14 to 25. The intersection trims
    // cells that a thicker frame would cut.
    return QRect(inside.x() + column * CellSize, inside.y() + row * CellSize, CellSize - 1, CellSize - 1)
        .intersected(inside);
}

int BlockMarksTable::CellAt(const QPoint &point) const
{
    // A grid line counts as part of the cell before it. An offset of (20, 5) inside the frame
    // gives column 1, row 0 and so cell 1; an offset of 26 or more in either direction lies past
    // the last cell.
    const QRect inside = contentsRect();
    if (!inside.contains(point)) return -1;
    const int row = (point.y() - inside.y()) / CellSize, column = (point.x() - inside.x()) / CellSize;
    return row < 2 && column < 2 ? row * 2 + column : -1;
}

void BlockMarksTable::PlaceCellWidgets()
{
    for (int cell = 0; cell < 4; ++cell)
        if (cellWidgets[cell]) cellWidgets[cell]->setGeometry(CellRect(cell / 2, cell % 2));
}

void BlockMarksTable::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // CellRect depends on the contents area, so positions set by SetCellWidget before the table
    // had its final size are corrected here.
    PlaceCellWidgets();
}

void BlockMarksTable::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    const QRect inside = contentsRect();
    QPainter painter(this);
    // Keeps the icon and the grid lines from painting over the frame drawn just before.
    painter.setClipRect(inside);
    QStyleOptionViewItem option = ViewItemOption(this);
    // The plot icon, centred in its cell.
    if (!plotIcon.isNull()) {
        QStyleOptionViewItem item = option;
        item.rect = CellRect(1, 1);
        item.features |= QStyleOptionViewItem::HasDecoration;
        item.icon = plotIcon;
        item.displayAlignment = Qt::AlignCenter;
        const QIcon::Mode mode = item.state & QStyle::State_Enabled ? QIcon::Normal : QIcon::Disabled;
        // Limits the decoration to what the icon can supply: with a style size of 16 and a picture
        // of 10 pixels the item uses 10.
        item.decorationSize = item.decorationSize.boundedTo(plotIcon.actualSize(item.decorationSize, mode));
        style()->drawControl(QStyle::CE_ItemViewItem, &item, &painter, this);
        // Set again so that the grid does not depend on the clip the style leaves behind.
        painter.setClipRect(inside);
    }
    // The grid: a line after each cell, across the whole table.
    const QColor grid =
        QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    painter.setPen(QPen(grid, 0));
    for (int k = 1; k <= 2; ++k) {
        // The offsets are 12 and 25, the pixels that CellRect leaves free after each cell.
        const int x = inside.x() + k * CellSize - 1, y = inside.y() + k * CellSize - 1;
        painter.drawLine(inside.left(), y, inside.right(), y);
        painter.drawLine(x, inside.top(), x, inside.bottom());
    }
}

void BlockMarksTable::CellClicked(int cell)
{
    // Undoes row * 2 + column: cell 3 becomes (1, 1), the cell that slotPlot answers.
    emit clicked(cell / 2, cell % 2);
}

namespace {
const int SlitColumnWidths[BlockSlitsRow::Columns] = {32, 13, 32, 32, 13, 32};
// The sum of the six widths above; it must change together with them.
const int SlitColumnsWidth = 154;
} // namespace

BlockSlitsRow::BlockSlitsRow(QWidget *parent) : BlockCellFrame(parent)
{
    static const QCursor cursor(QPixmap(":/cursor/slits_n1.png"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    setMinimumSize(SlitColumnsWidth + 1, RowHeight);
    // The row may grow by 500 pixels over its minimum, but the cells stay at the left. The extra
    // space belongs to no cell and takes no clicks.
    setMaximumSize(SlitColumnsWidth + 501, RowHeight);
    setCursor(cursor);
    static const QString unset("d");
    for (QString &text : texts) text = unset;
}

void BlockSlitsRow::SetText(int column, const QString &text)
{
    if (texts[column] == text) return;
    texts[column] = text;
    update(CellRect(column));
}

QRect BlockSlitsRow::CellRect(int column) const
{
    // Adds up the widths of the columns before this one: column 3 starts at 32 + 13 + 32 = 77.
    int x = 0;
    for (int c = 0; c < column; ++c) x += SlitColumnWidths[c];
    return QRect(x, 0, SlitColumnWidths[column], RowHeight);
}

int BlockSlitsRow::CellAt(const QPoint &point) const
{
    if (point.y() < 0 || point.y() >= RowHeight || point.x() < 0) return -1;
    int x = 0;
    for (int c = 0; c < Columns; ++c) {
        // x is the first pixel after column c, so 44 still falls in column 1 (32 to 44) and 45 in
        // column 2.
        x += SlitColumnWidths[c];
        if (point.x() < x) return c;
    }
    return -1;
}

void BlockSlitsRow::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    // Each minus edge is set right and each plus edge left, so both numbers sit against the letter
    // of their plane.
    static const Qt::Alignment alignments[Columns] = {Qt::AlignRight, Qt::AlignHCenter, Qt::AlignLeft,
                                                      Qt::AlignRight, Qt::AlignHCenter, Qt::AlignLeft};
    QPainter painter(this);
    QStyleOptionViewItem option = ViewItemOption(this);
    QFont font("Helvetica");
    font.setPixelSize(9);
    // Family and pixel size come from the font set here; attributes not set on it are taken from
    // the widget's font. The metrics must be renewed afterwards, as the option stores them
    // separately.
    option.font = font.resolve(option.font);
    option.fontMetrics = QFontMetrics(option.font);
    option.palette.setBrush(QPalette::Text, QColor(50, 120, 0));
    option.features |= QStyleOptionViewItem::HasDisplay;
    for (int c = 0; c < Columns; ++c) {
        if (texts[c].isEmpty()) continue;
        // A fresh copy for each cell, so that text and rectangle do not carry over to the next.
        QStyleOptionViewItem item = option;
        item.rect = CellRect(c);
        item.text = texts[c];
        item.displayAlignment = alignments[c] | Qt::AlignVCenter;
        style()->drawControl(QStyle::CE_ItemViewItem, &item, &painter, this);
    }
}

void BlockSlitsRow::CellClicked(int cell)
{
    emit clicked(cell);
}

TShowBlock::TShowBlock(QWidget *parent, BLOCK *block, bool enableBox)
    : QWidget(parent), block(block), enableBox(enableBox), plotIcon(ResourceIcon(":/plot_icon.png"))
{
    variant = 0;
    // Must come before the base colour and the button, which read variant and icon. Without a
    // block the variant stays 0 and the icon empty.
    if (block) UpdateIcon();
    const QColor base = BlockWidgetColors[size_t(variant)];

    slitsFlag = block && (block->ApertureX.Slits.Show || block->ApertureY.Slits.Show) ? 1 : 0;
    // A QRect made from two points includes both, so the size is 300 x 42 with slits and 300 x 28
    // without.
    setGeometry(QRect(QPoint(0, 0), QPoint(299, slitsFlag ? 41 : 27)));
    // A factor below 100 reverses the meaning: darker(96) gives a slightly lighter colour here,
    // and lighter(96) makes the button slightly darker than the base.
    setStyleSheet(QString("background-color: %1;").arg(base.darker(96).name()));
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);

    auto *grid = new QGridLayout();
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, slitsFlag ? 0 : 1);

    button = new QPushButton(QString::fromLocal8Bit(block && block->name ? block->name : ""), this);
    button->setMinimumSize(130, 27);
    button->setMaximumSize(130, 27);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setIcon(icon);
    button->setIconSize(QSize(130, 27));
    static const QCursor finger(QPixmap(":/cursor/finger.cur"), 0, 0);
    button->setCursor(finger);
    button->setStyleSheet(QString("background-color: %1;").arg(base.lighter(96).name()));
    connect(button, &QPushButton::clicked, this, &TShowBlock::SetSlots);

    // Queued delivery lets a slot go on using its members after an emit, since the main window
    // reacts once control is back in the event loop. The signals and slots are matched by their
    // text at run time, so a misspelt name is not caught by the compiler.
    const auto queued = [this](const char *signal, const char *slot) {
        ConnectToMainWindow(this, signal, slot, Qt::QueuedConnection);
    };
    queued(SIGNAL(sendBlockEditSignal()), SLOT(BlockEditSlot()));
    queued(SIGNAL(sendRefreshScheme()), SLOT(refreshScheme()));
    queued(SIGNAL(sendRefreshSignal()), SLOT(CmRefresh()));
    queued(SIGNAL(sendCmRenewBlocks()), SLOT(CmRenewBlocks()));
    queued(SIGNAL(sendPlotAll()), SLOT(CmPlotAllBlock()));
    queued(SIGNAL(sendMCblock()), SLOT(CmMCblock()));
    queued(SIGNAL(sendClearCalcul()), SLOT(ClearCalculation()));

    // The position in this table is the index that ChoosePlot receives, and 0 to 9 are stored as
    // the plot kind. Entries must not be reordered for the sake of the menu's look.
    static const struct
    {
        const char *text;
        const char *icon;
    } actions[11] = {{"Block selection distributions", ":/plottool/plot_all.gif"},
                     {"Angular distributions", ":/plottool/plot_a.gif"},
                     {"Horizontal X space distributions", ":/plottool/plot_x.gif"},
                     {"Vertical Y space distributions", ":/plottool/plot_y.gif"},
                     {"Momentum distributions", nullptr},
                     {"Energy distribution", ":/plottool/plot_e.gif"},
                     {"Total Kinetic Energy distributions", nullptr},
                     {"Electrostatic rigidity distributions", nullptr},
                     {"Beam and Setting fragment charge state distributions", ":/plottool/plot_beam.gif"},
                     {"Debug distributions", nullptr},
                     {"Monte Carlo transmission calculations", ":/trans0_MC.gif"}};
    for (int i = 0; i < 11; ++i) {
        // Owned by the widget, not by a menu, so the same actions serve each menu that is opened.
        plotActions[i] = new QAction(tr(actions[i].text), this);
        if (actions[i].icon) plotActions[i]->setIcon(ResourceIcon(actions[i].icon));
    }

    grid->addWidget(button, 0, 0);
    nameLabel = new QLabel("label1", this);
    nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nameLabel->setMinimumSize(45, 27);
    nameLabel->setMaximumSize(60, 27);
    nameLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    grid->addWidget(nameLabel, 0, 1);
    valueLabel = new QLabel("label2", this);
    valueLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    valueLabel->setMinimumSize(60, 27);
    valueLabel->setMaximumSize(125, 27);
    valueLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    grid->addWidget(valueLabel, 0, 2);

    marks = new BlockMarksTable(this);
    letterLabel = new QLabel(marks);
    letterLabel->setAlignment(Qt::AlignCenter);
    marks->SetCellWidget(0, 0, letterLabel);
    markerLabel = new ClickableLabel(marks);
    markerLabel->setAlignment(Qt::AlignCenter);
    marks->SetCellWidget(1, 0, markerLabel);
    connect(markerLabel, &ClickableLabel::clicked, this, &TShowBlock::slotItemVEZI);
    // Without the box enableCheck stays null, which slotCheckBoxT tests for.
    if (enableBox) {
        enableCheck = new QCheckBox(marks);
        enableCheck->setChecked(block && block->enabled);
        enableCheck->setStyleSheet(
            "QCheckBox { spacing: 0px; }"
            "QCheckBox::indicator { width: 10px; height: 10px; }"
            "QCheckBox::indicator:checked { image: url(:/checkbox/checkbox_checked.png); }"
            "QCheckBox::indicator:unchecked {"
            " image: url(:/checkbox/checkbox_unchecked_pressed.png); }");
        marks->SetCellWidget(0, 1, enableCheck);
        // clicked comes from the user and not from setChecked, so setting the box in code does not
        // switch the block or renew the chain.
        connect(enableCheck, &QCheckBox::clicked, this, &TShowBlock::slotCheckBoxT);
    }
    connect(marks, &BlockMarksTable::clicked, this, &TShowBlock::slotPlot, Qt::QueuedConnection);
    grid->addWidget(marks, 0, 3);

    slits = new BlockSlitsRow(this);
    grid->addWidget(slits, 1, 0, 1, 4);
    connect(slits, &BlockSlitsRow::clicked, this, &TShowBlock::slotSlits);

    setLayout(grid);
    // Polished now, with its children: a style sheet set later (a new
    // variant, also before the first show) then reaches the children at
    // once, and the style's cached rules of each go with it when it is
    // deleted. Unpolished, the children kept the colour of the first sheet,
    // and rows built and deleted unshown left rules behind that a later row
    // at the same address showed.
    ensurePolished();
    Refresh();
}

// The child widgets and actions go through Qt's parent links; the block is not owned and stays.
TShowBlock::~TShowBlock() = default;

QAction *TShowBlock::PlotAction(int index)
{
    return plotActions[index];
}

void TShowBlock::UpdateIcon()
{
    // Saved before the new value is computed, so a caller can compare the two and see whether the
    // colours must change.
    previousVariant = variant;
    variant = BlockIconVariant(block);
    // The order matters: a rotation gets 3 even behind a cup, but a disabled one ends as 5. The
    // block must not be null, which the constructor checks before calling.
    if (block->kind == BLOCK::Rotate) variant = 3;
    if (!block->enabled) variant = 5;
    icon = QIcon();
    BlockIcon(block, icon);
}

void TShowBlock::SetSlots()
{
    // The signal carries no argument, so the block is handed over through SelectedBlock, which
    // must be set first.
    SelectedBlock = block;
    emit sendBlockEditSignal();
}

void TShowBlock::slotSlits()
{
    if (!block) return;
    // The dialog receives the block directly, so SelectedBlock is left as it was.
    TAccDlg dialog(nullptr, block);
    if (DialogHook)
        DialogHook(dialog);
    else
        dialog.exec();
}

void TShowBlock::slotPlot(int row, int column)
{
    if (!block || row != 1 || column != 1) return;
    // Asks the chain itself, so the answer reflects cups switched on or off since the widget was
    // drawn.
    if (!block->enabled || block->kind == BLOCK::FaradayCup || block->kind == BLOCK::Fit ||
        BLOCK::HasFaradayCupBefore(block))
        return;
    SelectedBlock = block;
    emit sendMCblock();
}

void TShowBlock::slotCheckBoxT()
{
    if (!block || !enableCheck) return;
    // The block is changed first, so that both the refresh and the later work of the main window
    // see the new state.
    block->enabled = enableCheck->isChecked();
    Refresh();
    emit sendCmRenewBlocks();
}

void TShowBlock::slotItemVEZI()
{
    // The cast gives null for a null block as well as for one of another class, so the later tests
    // may use block freely. The marker reacts for an enabled block of positive thickness while the
    // charge state option is on.
    auto *matter = dynamic_cast<BLOCK_Compound *>(block);
    if (!matter || !block->enabled || BlockThickness(block) <= 0 || !OptionsRecord ||
        OptionsRecord->ChargeStateMode == 0)
        return;
    // Switches between two states: any value below 1 becomes 1, and any value from 1 up becomes 0.
    matter->ChargeStage = matter->ChargeStage < 1 ? 1 : 0;
    emit sendClearCalcul();
    Refresh();
}

void TShowBlock::ChoosePlot(int index)
{
    // Does not set SelectedBlock; contextMenuEvent does so before calling, and another caller must
    // see to it too. An index outside 0 to 10 does nothing.
    if (index >= 0 && index <= 9) {
        DistributionPlotKind = index;
        emit sendPlotAll();
    } else if (index == 10) {
        emit sendMCblock();
    }
}

void TShowBlock::contextMenuEvent(QContextMenuEvent *event)
{
    if (!block || !block->enabled || block->kind == BLOCK::Fit) return;
    // Set before the menu opens, so the block stays selected even when the menu is dismissed.
    SelectedBlock = block;
    QMenu menu(this);
    menu.setTitle(tr("Plot after this block"));
    menu.setTearOffEnabled(false);
    menu.setStyleSheet("QMenu { border: 2px solid darkgray; }"
                       "QMenu::item { color: rgb(65,27,27); padding: 3px 15px 2px 20px; margin: 3px;"
                       " border: 1px solid transparent; }"
                       "QMenu::item:selected { border-color: blue; color: rgb(235,255,235);"
                       " background: rgba(250, 100, 100, 150); }");
    for (int i = 0; i <= 8; ++i) menu.addAction(PlotAction(i));
    menu.addSeparator();
    menu.addAction(PlotAction(9));
    menu.addSeparator();
    menu.addAction(PlotAction(10));
    QAction *chosen = MenuHook ? MenuHook(menu) : menu.exec(event->globalPos());
    if (!chosen) return;
    // The chosen action is found by its address, and its position gives the plot index. An action
    // from the hook that is not among the eleven has no effect.
    for (int i = 0; i < 11; ++i)
        if (plotActions[i] == chosen) {
            ChoosePlot(i);
            return;
        }
}
