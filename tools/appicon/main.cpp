// velmo-desktopfiles --icons DIR            DIR/hicolor/<n>x<n>/apps/velmo.png for each size
// velmo-desktopfiles --desktop-entry FILE EXEC   the desktop entry starting EXEC
// Runs at build time without a display.

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/DesktopEntry.h"
#include "core/base/Files.h"
#include "ui/tray/AppIcon.h"

namespace {

// The square sizes written under hicolor/<n>x<n>/apps. Each pixmap must come out exactly this
// wide.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

int WriteIcons(const std::string& root) {
    const QIcon icon = velmo::VelmoAppIcon();
    for (int size : kSizes) {
        const std::string n = std::to_string(size);
        const std::string folder =
            velmo::IncludeTrailingSlash(root) + "hicolor/" + n + "x" + n + "/apps/";
        velmo::EnsureFolder(folder, true);
        const QPixmap pixmap = icon.pixmap(size, size);
        // QIcon::pixmap can return a smaller pixmap than asked, so the width is checked. The first
        // failing size returns 1, leaving the sizes before it already written.
        if (pixmap.width() != size || !pixmap.save(QString::fromStdString(folder + "velmo.png"))) {
            std::fprintf(stderr, "velmo-desktopfiles: cannot write the %d-pixel icon\n", size);
            return 1;
        }
    }
    return 0;
}

int WriteEntry(const std::string& file, const std::string& exec) {
    // The result tests false on failure and carries an error text, which is printed as it is.
    const velmo::WriteResult written = velmo::AtomicWriteFile(file, velmo::DesktopEntryText(exec));
    if (!written) {
        std::fprintf(stderr, "velmo-desktopfiles: %s\n", written.error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QT_QPA_PLATFORM is set to offscreen just above, before this object exists, so it starts
    // without a display. It must exist before any QIcon or QPixmap is made.
    QGuiApplication app(argc, argv);
    // The argument count must match exactly. Anything else prints usage and returns 2, which tells
    // it apart from 1 for a failed write.
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--icons" && argc == 3)
        return WriteIcons(argv[2]);
    if (mode == "--desktop-entry" && argc == 4)
        return WriteEntry(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: velmo-desktopfiles --icons DIR\n"
                 "       velmo-desktopfiles --desktop-entry FILE EXEC\n");
    return 2;
}
