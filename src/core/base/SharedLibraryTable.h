#pragma once
// The one table of a library opened at run time: loaded by its first user, on whichever
// thread that is (callers meanwhile wait), and replaceable by a test's own table.

#include <atomic>

namespace velmo {

template <typename Table>
class SharedLibraryTable {
  public:
    // The table a test put in place, else the one `load()` made on the first call. Called
    // from one place for each Table, so that there is one `load`.
    template <typename Load>
    static const Table& Get(Load load) {
        if (const Table* standIn = StandIn().load(std::memory_order_acquire))
            return *standIn;
        static const Table shared = load();
        return shared;
    }

    // For tests: while one lives, Get() returns `table` (which must outlive it). Only one
    // at a time, made and destroyed while nothing uses the library.
    class ScopedStandIn {
      public:
        explicit ScopedStandIn(const Table& table) {
            StandIn().store(&table, std::memory_order_release);
        }
        ~ScopedStandIn() { StandIn().store(nullptr, std::memory_order_release); }
        ScopedStandIn(const ScopedStandIn&) = delete;
        ScopedStandIn& operator=(const ScopedStandIn&) = delete;
    };

  private:
    static std::atomic<const Table*>& StandIn() {
        static std::atomic<const Table*> standIn{nullptr};
        return standIn;
    }
};

}  // namespace velmo
