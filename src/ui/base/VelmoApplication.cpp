/*
 * Wraps each event dispatch in a catch-all.
 */
#include "ui/base/VelmoApplication.h"

namespace velmo {

VelmoApplication::VelmoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VelmoApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // A swallowed exception reports the event as not handled.
        return false;
    }
}

}  // namespace velmo
