// skinart: draws the images of the shipped skins, checks skin files, and renders previews.
//
//   skinart --generate <Default|Midnight> <folder>   write every image of the skin
//   skinart --check <skin.xml>...                     check skins (images next to each file)
//   skinart --check-set <skin.xml>...                 the same, and that together they set
//                                                     every control the player has
//   skinart --preview <skin.xml> <out.png>            sheet of all windows and button states
//   skinart --screenshot <skin.xml> <out.png>         the main window alone
//   skinart --list                                    names of the images --generate writes
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "Check.h"
#include "Preview.h"
#include "SkinArt.h"
#include "Theme.h"

namespace {

// Qt notes that it has no runtime folder when run from a build without a session; that
// says nothing about the art, so it is not repeated on every build.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths:"))) {
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int usage() {
    std::fputs(
        "usage: skinart --generate <skin> <folder> | --check[-set] <skin.xml>... |\n"
        "               --preview <skin.xml> <out.png> | --screenshot <skin.xml> <out.png> |\n"
        "               --list\n",
        stderr);
    return 2;
}

int fail(const QString& message) {
    std::fprintf(stderr, "skinart: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing only; never open a display, even on a desktop.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments().mid(1);
    if (args.isEmpty()) {
        return usage();
    }
    const QString& command = args.front();
    QString error;

    if (command == QLatin1String("--list") && args.size() == 1) {
        for (const QString& f : skinart::skinArtFiles()) {
            std::printf("%s\n", qPrintable(f));
        }
        return 0;
    }
    if (command == QLatin1String("--generate") && args.size() == 3) {
        const skinart::Theme* theme = skinart::themeByName(args[1]);
        if (theme == nullptr) {
            return fail(QStringLiteral("no skin called %1").arg(args[1]));
        }
        return skinart::writeSkinArt(*theme, args[2], &error) ? 0 : fail(error);
    }
    const bool checkSet = command == QLatin1String("--check-set");
    if ((command == QLatin1String("--check") || checkSet) && args.size() >= 2) {
        QStringList problems;
        if (!skinart::checkSkins(args.mid(1), checkSet, &problems)) {
            for (const QString& p : problems) {
                std::fprintf(stderr, "%s\n", qPrintable(p));
            }
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("--preview") && args.size() == 3) {
        return skinart::writePreview(args[1], args[2], &error) ? 0 : fail(error);
    }
    if (command == QLatin1String("--screenshot") && args.size() == 3) {
        return skinart::writeScreenshot(args[1], args[2], &error) ? 0 : fail(error);
    }
    return usage();
}
