/*
 * Presents results_ as a two-level tree: each result is a top-level row, and two detail rows for
 * speed and size hang under its first column. An index's internal id tells the two kinds apart and
 * names the parent, so parent() and ResultOf need no lookup. Text and ImageIndex choose a cell's
 * text and image, which data() hands to the view by role. MarkUsed changes a result row's image
 * and announces the change.
 */
#include "ui/share/ShareResultModel.h"

#include <QSize>

#include "ui/share/ShareIcons.h"

namespace velmo {

namespace {

// A detail row carries its result's row + 1; a result row carries 0.
constexpr quintptr kResultRowId = 0;

// The title and header width of one column.
struct ColumnInfo {
    const char* title;
    int width;
};

}  // namespace

ShareResultModel::ShareResultModel(QObject* parent) : QAbstractItemModel(parent) {}

void ShareResultModel::Clear() {
    // An empty model skips the reset, so views get no reset signal when nothing changes.
    if (results_.empty())
        return;
    beginResetModel();
    results_.clear();
    endResetModel();
}

void ShareResultModel::Append(ShareResult result) {
    // New results go after the last one, so existing indexes keep their rows.
    const int row = ResultCount();
    beginInsertRows({}, row, row);
    results_.push_back(std::move(result));
    endInsertRows();
}

void ShareResultModel::MarkUsed(int index) {
    if (index < 0 || index >= ResultCount())
        return;
    results_[static_cast<std::size_t>(index)].image = kIconResultUsed;
    // Only the result row's cells are reported; its detail rows show nothing that changed.
    Q_EMIT dataChanged(this->index(index, 0), this->index(index, kColumnCount - 1));
}

bool ShareResultModel::IsResultRow(const QModelIndex& index) {
    return index.isValid() && index.internalId() == kResultRowId;
}

int ShareResultModel::ResultOf(const QModelIndex& index) {
    if (!index.isValid())
        return -1;
    // For example, a detail row under result 3 carries id 4 and yields 3.
    return IsResultRow(index) ? index.row() : static_cast<int>(index.internalId()) - 1;
}

QModelIndex ShareResultModel::index(int row, int column, const QModelIndex& parent) const {
    // hasIndex checks row and column against rowCount and columnCount, so detail indexes exist
    // only under a result row's first column.
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, kResultRowId);
    // The id is the parent's row + 1, never 0, so a detail row cannot be mistaken for a result
    // row.
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex ShareResultModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || IsResultRow(child))
        return {};
    return createIndex(ResultOf(child), 0, kResultRowId);
}

int ShareResultModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return ResultCount();
    // Detail rows, and result cells beyond the first column, have no children.
    return IsResultRow(parent) && parent.column() == 0 ? kDetailRows : 0;
}

int ShareResultModel::columnCount(const QModelIndex&) const {
    return kColumnCount;
}

QString ShareResultModel::Text(const QModelIndex& index) const {
    const ShareResult& r = Result(ResultOf(index));
    const int column = index.column();
    if (IsResultRow(index)) {
        switch (column) {
            case kTitle:
                return QString::fromStdString(r.title);
            case kSinger:
                return QString::fromStdString(r.singer);
            case kAlbum:
                return QString::fromStdString(r.album);
            default:
                // The play and add cells show a single space, not an empty text.
                return QStringLiteral(" ");
        }
    }
    if (column != kTitle)
        return {};
    // Detail row 0 shows the speed and row 1 the size, both in the title column only.
    if (index.row() == 0)
        return QStringLiteral("速度：") + QString::number(r.speed);
    return QStringLiteral("大小：") + QString::fromStdString(r.size);
}

int ShareResultModel::ImageIndex(const QModelIndex& index) const {
    const int column = index.column();
    if (!IsResultRow(index))
        return column == kTitle ? kIconDetail : -1;
    switch (column) {
        case kTitle:
            return Result(index.row()).image;
        case kPlay:
            return kIconPlay;
        case kAdd:
            return kIconAdd;
        default:
            return -1;
    }
}

QVariant ShareResultModel::data(const QModelIndex& index, int role) const {
    // Rejects an index that outlived a Clear or points past the results, before Result is read.
    if (!index.isValid() || ResultOf(index) >= ResultCount())
        return {};
    switch (role) {
        case Qt::DisplayRole:
            return Text(index);
        case Qt::DecorationRole: {
            const int image = ImageIndex(index);
            return image < 0 ? QVariant() : QVariant(ShareIcon(image));
        }
        case Qt::TextAlignmentRole:
            return index.column() >= kPlay ? int(Qt::AlignCenter)
                                           : int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::SizeHintRole:
            // Detail rows give no height and take the view's default.
            return IsResultRow(index) ? QVariant(QSize(-1, kResultRowHeight)) : QVariant();
        default:
            return {};
    }
}

QVariant ShareResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static constexpr ColumnInfo kColumns[kColumnCount] = {
        {"歌曲名", 420}, {"歌手", 100}, {"专辑", 100}, {"播放", 40}, {"添加", 40}};
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromUtf8(kColumns[section].title);
        case Qt::TextAlignmentRole:
            return section >= kPlay ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::SizeHintRole:
            // The height matches the list's fixed header height of 22.
            return QSize(kColumns[section].width, 22);
        default:
            return {};
    }
}

Qt::ItemFlags ShareResultModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Detail rows are leaves, and no cell is editable.
    if (!IsResultRow(index))
        f |= Qt::ItemNeverHasChildren;
    return f;
}

}  // namespace velmo
