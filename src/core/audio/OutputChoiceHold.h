#pragma once
// Holds back the player's search for the sound server. Reaching it loads the server's
// client library (with some twenty libraries behind it) and opens a connection, and the
// first picture needs neither: the main window holds the choice until it is painted, so
// that the start spends its two cores on the window. Nothing is held unless a hold lives.

#include <stop_token>

namespace velmo {

class OutputChoiceHold {
  public:
    OutputChoiceHold();
    ~OutputChoiceHold();
    OutputChoiceHold(const OutputChoiceHold&) = delete;
    OutputChoiceHold& operator=(const OutputChoiceHold&) = delete;

    // Waits while any hold lives. False when `stop` was requested first.
    static bool WaitUntilReleased(std::stop_token stop);
};

}  // namespace velmo
