#include "ui/skin/TDDSkin.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "core/audio/EqualizerPresets.h"
#include "core/base/Files.h"
#include "core/skin/SkinAttributes.h"
#include "ui/skin/SkinApplier.h"

namespace velmo {

void TDDSkin::BuildSkinMenu(QMenu& skinMenu, const std::string& programFolder,
                            const std::string& skinName, std::function<void(QAction*)> onClick) {
    auto* group = new QActionGroup(&skinMenu);
    group->setExclusive(true);
    int n = 0;
    for (const std::string& name : InstalledSkinNames(programFolder)) {
        const QString caption = QString::fromStdString(name);
        // "&" in a folder name is shown as it is, never as an access key.
        auto* item = new QAction(QString(caption).replace("&", "&&"), skinMenu.parentWidget());
        item->setObjectName(QString("skin_%1").arg(++n));
        item->setData(caption);
        item->setCheckable(true);
        item->setChecked(name == skinName);
        group->addAction(item);
        skinMenu.addAction(item);
        QObject::connect(item, &QAction::triggered, item, [item, onClick] {
            if (onClick)
                onClick(item);
        });
    }
}

void TDDSkin::BuildEQMenu(QMenu& eqMenu, const std::string& effectFile, int currentId,
                          std::function<void(QAction*)> onClick) {
    auto* group = new QActionGroup(&eqMenu);
    group->setExclusive(true);
    int n = 0;
    for (const EqPreset& preset : ReadEqualizerMenu(effectFile)) {
        auto* item = new QAction(QString::fromStdString(preset.name).replace("&", "&&"),
                                 eqMenu.parentWidget());
        item->setObjectName(QString("eq_%1").arg(++n));
        item->setData(preset.id);
        item->setCheckable(true);
        item->setChecked(preset.id == currentId);
        group->addAction(item);
        eqMenu.addAction(item);
        QObject::connect(item, &QAction::triggered, item, [item, onClick] {
            if (onClick)
                onClick(item);
        });
    }
}

bool TDDSkin::LoadSkin(const std::string& path, const SkinTargets& windows) {
    SkinApplier applier(windows, ExtractFilePath(path));
    return WalkSkinFile(path, applier);
}

}  // namespace velmo
