#pragma once
// Adding a captioned item with its action to one of the main window's popup menus.

#include <QAction>
#include <QMenu>
#include <QString>

#include <functional>
#include <utility>

namespace velmo {

inline QAction* AddItem(QMenu* menu, const char* caption, std::function<void()> action) {
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    QObject::connect(item, &QAction::triggered, menu, [action = std::move(action)] { action(); });
    return item;
}

}  // namespace velmo
