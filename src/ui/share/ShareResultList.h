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

    // Takes the colour of the area the skin gives the list, with text that reads on it
    // (light text on a dark skin).
    void SetBackground(const QColor& color);
};

}  // namespace velmo
