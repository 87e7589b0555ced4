#pragma once
// The search results as the share window's list shows them: one result row per song with
// two detail rows under it (speed and size), five columns (title, singer, album, and the
// play and add cells). The rows hold their own copies of the result's values, so the
// list never reaches into the search service while painting.

#include <QAbstractItemModel>

#include <cstdint>
#include <string>
#include <vector>

namespace velmo {

struct ShareResult {
    std::string key;
    std::string title;
    std::string singer;
    std::string album;
    std::string size;
    std::int32_t speed = 0;
    std::int32_t kind = 0;
    // The result row's image: 0 until it is played or added, then 4.
    int image = 0;
};

class ShareResultModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    enum Column { kTitle = 0, kSinger, kAlbum, kPlay, kAdd, kColumnCount };
    static constexpr int kResultRowHeight = 20;
    static constexpr int kDetailRows = 2;

    explicit ShareResultModel(QObject* parent = nullptr);

    void Clear();
    void Append(ShareResult result);
    // Result rows (top-level rows), not counting detail rows.
    int ResultCount() const { return static_cast<int>(results_.size()); }
    const ShareResult& Result(int index) const { return results_[static_cast<std::size_t>(index)]; }
    // Shows the result's image as used (4).
    void MarkUsed(int index);

    // The result an index belongs to, and whether it is the result row itself.
    static bool IsResultRow(const QModelIndex& index);
    static int ResultOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    QString Text(const QModelIndex& index) const;
    int ImageIndex(const QModelIndex& index) const;

    std::vector<ShareResult> results_;
};

}  // namespace velmo
