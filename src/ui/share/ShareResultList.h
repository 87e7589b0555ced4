#pragma once
// dvt1, the share window's result list: a tree view used as a table, with the header,
// columns and cells the search results need (see ShareResultModel).

#include <QTreeView>

namespace velmo {

class ShareResultModel;

class ShareResultList : public QTreeView {
    Q_OBJECT
  public:
    ShareResultList(ShareResultModel* model, QWidget* parent = nullptr);

    // The centre of a cell in the list's viewport (tests click there).
    QPoint CellCentre(const QModelIndex& index) const;
};

}  // namespace velmo
