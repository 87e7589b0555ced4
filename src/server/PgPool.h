#pragma once
// A bounded pool of PostgreSQL connections shared by the request threads. Connections are
// made when first needed (each set up by the owner's callback, which prepares its
// statements), handed out one thread at a time, and dropped when they break, so a
// restarted database is reconnected to on the next request.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "server/PgConnection.h"

namespace velmo::server {

class PgPool {
  public:
    using SetUp = std::function<void(PgConnection&)>;
    PgPool(std::string address, int size, SetUp setUp);

    // A connection for one thread; back in the pool when the lease ends.
    class Lease {
      public:
        Lease(PgPool& pool, std::unique_ptr<PgConnection> connection)
            : pool_(&pool), connection_(std::move(connection)) {}
        Lease(Lease&& other) noexcept
            : pool_(std::exchange(other.pool_, nullptr)),
              connection_(std::move(other.connection_)) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        PgConnection& operator*() const { return *connection_; }
        PgConnection* operator->() const { return connection_.get(); }
        // Leaves the connection out of the pool (it failed in a way that may repeat).
        void Drop() { connection_.reset(); }

      private:
        PgPool* pool_;
        std::unique_ptr<PgConnection> connection_;
    };

    // Waits up to kLongestWait for a free connection; throws StoreError when none comes
    // free or a new one cannot be made.
    Lease Take();

    static constexpr std::chrono::seconds kLongestWait{10};

  private:
    void GiveBack(std::unique_ptr<PgConnection> connection);

    const std::string address_;
    const int size_;
    const SetUp setUp_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    int open_ = 0;  // connections handed out or idle
};

}  // namespace velmo::server
