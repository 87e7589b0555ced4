#include "server/PgPool.h"

namespace velmo::server {

PgPool::PgPool(std::string address, int size, SetUp setUp)
    : address_(std::move(address)), size_(size < 1 ? 1 : size), setUp_(std::move(setUp)) {}

PgPool::Lease::~Lease() {
    if (pool_)
        pool_->GiveBack(std::move(connection_));
}

PgPool::Lease PgPool::Take() {
    std::unique_lock lock(mutex_);
    if (!freed_.wait_for(lock, kLongestWait, [this] { return !idle_.empty() || open_ < size_; }))
        throw StoreError("no database connection came free");
    if (!idle_.empty()) {
        std::unique_ptr<PgConnection> connection = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(connection));
    }
    ++open_;
    lock.unlock();
    try {
        auto connection = std::make_unique<PgConnection>(address_);
        setUp_(*connection);
        return Lease(*this, std::move(connection));
    } catch (...) {
        lock.lock();
        --open_;
        freed_.notify_one();
        throw;
    }
}

void PgPool::GiveBack(std::unique_ptr<PgConnection> connection) {
    // A connection left inside a transaction (its work threw) is rolled back first.
    if (connection && !connection->Broken() && !connection->Idle()) {
        try {
            connection->Execute("ROLLBACK");
        } catch (const StoreError&) {
        }
    }
    std::lock_guard lock(mutex_);
    if (connection && connection->Idle())
        idle_.push_back(std::move(connection));
    else
        --open_;
    freed_.notify_one();
}

}  // namespace velmo::server
