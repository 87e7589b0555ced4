/*
 * Builds the skin and equalizer radio menus, and applies skin.xml files to the windows through a
 * SkinApplier. LoadSkin walks a file directly and lets exceptions escape. The reporting path first
 * reads the file into a SkinSource and then walks its text. It turns every failure, exceptions
 * included, into a message and always asks the dressed windows to repaint. A SkinSource lets one
 * reading serve a second, later application.
 */
#include "ui/skin/TDDSkin.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "core/audio/EqualizerPresets.h"
#include "core/base/Files.h"
#include "core/skin/SkinAttributes.h"
#include "ui/skin/SkinApplier.h"
#include "ui/windows/TQorLrc.h"
#include "ui/windows/TQorMain.h"
#include "ui/windows/TQorShare.h"

namespace velmo {

void TDDSkin::BuildSkinMenu(QMenu& skinMenu, const std::string& programFolder,
                            const std::string& skinName, std::function<void(QAction*)> onClick) {
    // The group belongs to the menu and makes the items exclusive. The actions themselves are
    // parented to the menu's parent widget, not to the menu.
    auto* group = new QActionGroup(&skinMenu);
    group->setExclusive(true);
    int n = 0;
    for (const std::string& name : InstalledSkinNames(programFolder)) {
        const QString caption = QString::fromStdString(name);
        // "&" in a folder name is shown as it is, never as an access key.
        auto* item = new QAction(QString(caption).replace("&", "&&"), skinMenu.parentWidget());
        // The numbering counts only the listed skins and starts at 1, so the third skin is
        // "skin_3".
        item->setObjectName(QString("skin_%1").arg(++n));
        // The data holds the name without the doubled "&", so callers get the folder name exactly
        // as it is.
        item->setData(caption);
        item->setCheckable(true);
        item->setChecked(name == skinName);
        group->addAction(item);
        skinMenu.addAction(item);
        // The item is the context object, so the connection ends with it. onClick is copied into
        // the lambda, and an empty one makes a click do nothing.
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
        // The data is the id, not the name, and the id also decides which item is checked.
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
    // Images load at the screens' scale, with no prefetch and no size-only windows.
    SkinApplier applier(windows, ExtractFilePath(path));
    return WalkSkinFile(path, applier);
}

namespace {

// Every control of the window paints anew from what the skin gave it now.
void RepaintWhole(QWidget* window) {
    // A window that is not among the targets arrives as null and is skipped.
    if (window == nullptr)
        return;
    // update() only schedules a paint, so each child is updated explicitly as well.
    window->update();
    for (QWidget* child : window->findChildren<QWidget*>())
        child->update();
}

}  // namespace

SkinSource SkinSource::Read(const std::string& path) {
    return {path, ReadFileBytes(path)};
}

std::string SkinSource::Folder() const {
    return ExtractFilePath(path);
}

std::string TDDSkin::LoadSkinReporting(const std::string& path, const SkinTargets& windows) {
    return ApplySkinReporting(SkinSource::Read(path), windows);
}

std::string TDDSkin::ApplySkinReporting(const SkinSource& skin, const SkinTargets& dress,
                                        const SkinTargets& sizeOnly,
                                        SkinImagePrefetch* prefetched) {
    std::string failure;
    try {
        SkinApplier applier(dress, skin.Folder(), sizeOnly, prefetched);
        // The checks run in order, so an unreadable file is reported before any walk. A walk that
        // throws keeps the exception's text instead.
        if (!skin.text)
            failure = "cannot read " + skin.path;
        else if (!WalkSkinText(*skin.text, applier))
            failure = "the skin's version is not 3.0";
        else if (dress.main && !applier.MainWindowDressed())
            failure = "the skin has no main window";
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // The repaint runs even after a failure, so controls dressed before the error show their new
    // looks. The desktop strip and the size-only windows are not repainted here.
    for (QWidget* w : {static_cast<QWidget*>(dress.main), static_cast<QWidget*>(dress.share),
                       static_cast<QWidget*>(dress.lrc)})
        RepaintWhole(w);
    return failure;
}

}  // namespace velmo
