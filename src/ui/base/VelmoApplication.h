#pragma once
// The QApplication of the player. An exception that escapes an event handler on the main
// thread is dropped at the dispatch point, so one faulty handler never ends the program.

#include <QApplication>

namespace velmo {

class VelmoApplication : public QApplication {
  public:
    VelmoApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace velmo
