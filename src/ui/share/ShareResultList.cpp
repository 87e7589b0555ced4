/*
 * Sets up the result list view: a fixed header height, column widths that match the model's header
 * hints, a stretching title column, single-row selection, and a delegate that centres the play and
 * add images. SetBackground derives the list's and header's palette from one skin colour.
 * CellCentre maps a cell to viewport coordinates.
 */
#include "ui/share/ShareResultList.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "ui/share/ShareResultModel.h"

namespace velmo {

namespace {

constexpr int kHeaderHeight = 22;
// Widths are in model column order and match the widths the model's header reports.
constexpr int kColumnWidths[ShareResultModel::kColumnCount] = {420, 100, 100, 40, 40};

// The play and add cells show their image in the middle of the cell; the stock delegate
// would put it at the left edge.
class CentredIconDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Title, singer and album cells take the stock painting.
        if (index.column() < ShareResultModel::kPlay) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The stock item is drawn without its image, so selection and background still show, and
        // then the pixmap is drawn by hand. With no widget style, only the pixmap is drawn.
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.features &= ~QStyleOptionViewItem::HasDecoration;
        plain.icon = QIcon();
        const QWidget* widget = plain.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
        const QVariant image = index.data(Qt::DecorationRole);
        if (image.canConvert<QPixmap>()) {
            const QPixmap pixmap = image.value<QPixmap>();
            const QRect target(QPoint(), pixmap.size());
            // Moves the image's centre onto the cell's. For example, a 20 x 20 image has centre
            // (9, 9), and a 40 x 20 cell at (520, 40) has centre (539, 49), so the image lands at
            // (530, 40).
            painter->drawPixmap(target.translated(option.rect.center() - target.center()), pixmap);
        }
    }
};

}  // namespace

ShareResultList::ShareResultList(ShareResultModel* model, QWidget* parent) : QTreeView(parent) {
    setObjectName("dvt1");
    setModel(model);
    setItemDelegate(new CentredIconDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    // Result rows ask for 20 pixels and detail rows give no size hint, so rows cannot be treated
    // as equal in height.
    setUniformRowHeights(false);
    setIconSize(QSize(20, 20));
    setFrameShape(QFrame::NoFrame);

    QHeaderView* h = header();
    h->setFixedHeight(kHeaderHeight);
    // Tahoma where it is installed; fontconfig gives the nearest sans otherwise.
    QFont font("Tahoma");
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    h->setFont(font);
    h->setSectionsMovable(true);
    h->setStretchLastSection(false);
    h->setSortIndicatorShown(false);
    for (int c = 0; c < ShareResultModel::kColumnCount; ++c)
        h->resizeSection(c, kColumnWidths[c]);
    // The title column takes what the window's width leaves the others.
    h->setSectionResizeMode(ShareResultModel::kTitle, QHeaderView::Stretch);
}

void ShareResultList::SetBackground(const QColor& color) {
    // Lightness below one half counts as dark. The alternate, window and button colours then move
    // toward the middle: lighter on a dark skin, darker on a light one.
    const bool dark = color.lightnessF() < 0.5;
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::AlternateBase, dark ? color.lighter(115) : color.darker(104));
    p.setColor(QPalette::Text, dark ? QColor(0xc9, 0xd1, 0xdc) : QColor(0x24, 0x30, 0x3c));
    p.setColor(QPalette::Window, dark ? color.lighter(130) : color.darker(106));
    p.setColor(QPalette::Button, dark ? color.lighter(130) : color.darker(106));
    p.setColor(QPalette::WindowText, p.color(QPalette::Text));
    p.setColor(QPalette::ButtonText, p.color(QPalette::Text));
    setPalette(p);
    // The header takes the same palette so its sections match the list.
    header()->setPalette(p);
}

QPoint ShareResultList::CellCentre(const QModelIndex& index) const {
    return visualRect(index).center();
}

}  // namespace velmo
