#include "ui/share/PageViewModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>

#include <cstring>
#include <mutex>

namespace velmo {

namespace {

std::mutex folderLock;
std::string moduleFolder;

// The web engine expects to be loaded before the application exists and says so when it
// is loaded later, as here; the module then makes the OpenGL context the engine shares
// itself, before the first page (making it at start would load the GL driver into every
// start of the player). What the engine prints about that, and the dump of its set-up it
// prints at every start, are not for the user's terminal.
class QuietLateStart {
  public:
    QuietLateStart() : previous_(qInstallMessageHandler(&Filter)) { Previous() = previous_; }
    ~QuietLateStart() { qInstallMessageHandler(previous_); }
    QuietLateStart(const QuietLateStart&) = delete;
    QuietLateStart& operator=(const QuietLateStart&) = delete;

  private:
    static QtMessageHandler& Previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static bool Expected(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtInfoMsg)
            return context.category && std::strcmp(context.category, "qt.webenginecontext") == 0;
        return type == QtWarningMsg &&
               (text.startsWith(
                    QLatin1String("Qt WebEngine seems to be initialized from a plugin")) ||
                text.startsWith(QLatin1String("Attribute Qt::AA_ShareOpenGLContexts must be set")));
    }
    static void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (Expected(type, context, text))
            return;
        if (QtMessageHandler previous = Previous())
            previous(type, context, text);
        else
            qt_message_output(type, context, text);
    }
    QtMessageHandler previous_;
};

}  // namespace

void SetPageViewModuleFolder(const std::string& folder) {
    std::lock_guard lock(folderLock);
    moduleFolder = folder;
}

std::string PageViewModulePath() {
    std::string folder;
    {
        std::lock_guard lock(folderLock);
        folder = moduleFolder;
    }
    if (!folder.empty())
        return folder + "/" + kPageViewModuleFile;
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString besideProgram = programFolder + "/" + kPageViewModuleFile;
    if (QFileInfo::exists(besideProgram))
        return besideProgram.toStdString();
    return QFileInfo(programFolder + "/../lib/velmo/" + kPageViewModuleFile)
        .absoluteFilePath()
        .toStdString();
}

PageViewMade MakePageView(const std::string& userAgent) {
    PageViewMade made;
    const QString path = QString::fromStdString(PageViewModulePath());
    QuietLateStart quiet;
    QPluginLoader loader(path);
    QObject* instance = loader.instance();
    auto* factory = qobject_cast<PageViewFactory*>(instance);
    if (!factory) {
        made.error = instance ? path.toStdString() + " is not the player's web view module"
                              : loader.errorString().toStdString();
        return made;
    }
    made.view = factory->CreatePageView(userAgent);
    return made;
}

}  // namespace velmo
