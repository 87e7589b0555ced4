#pragma once
// Handles of the audio layer: 32-bit numbers that name a stream, an effect or a sync.
// A handle carries its slot and the slot's generation, so a handle of a freed object
// never reaches the object that reuses the slot; zero is never a handle.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace velmo {

using AudioHandle = std::uint32_t;

// The kind of object a handle names, kept in its top two bits.
enum class HandleKind : std::uint32_t { Stream = 1, Effect = 2, Sync = 3 };

template <class T>
class HandleTable {
  public:
    explicit HandleTable(HandleKind kind) : kind_(static_cast<std::uint32_t>(kind)) {}

    // Stores `object` and returns its handle; 0 when every slot is taken.
    AudioHandle add(std::shared_ptr<T> object) {
        std::lock_guard lock(mutex_);
        std::uint32_t slot = 0;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            if (slots_.size() >= kMaxSlots)
                return 0;
            slots_.push_back({});
            slot = static_cast<std::uint32_t>(slots_.size() - 1);
        }
        Slot& s = slots_[slot];
        s.object = std::move(object);
        return encode(slot, s.generation);
    }

    // The object of a live handle of this table, or null.
    std::shared_ptr<T> find(AudioHandle handle) const {
        std::lock_guard lock(mutex_);
        const Slot* s = slotOf(handle);
        return s ? s->object : nullptr;
    }

    // Takes the object out; the handle (and every copy of it) is dead afterwards.
    std::shared_ptr<T> remove(AudioHandle handle) {
        std::lock_guard lock(mutex_);
        Slot* s = const_cast<Slot*>(slotOf(handle));
        if (!s)
            return nullptr;
        std::shared_ptr<T> object = std::move(s->object);
        s->object.reset();
        s->generation = (s->generation + 1) & kGenerationMask;
        free_.push_back(slotIndex(handle));
        return object;
    }

    // Every live object, for shutting the layer down.
    std::vector<AudioHandle> handles() const {
        std::lock_guard lock(mutex_);
        std::vector<AudioHandle> out;
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].object)
                out.push_back(encode(i, slots_[i].generation));
        return out;
    }

  private:
    static constexpr std::uint32_t kSlotBits = 12;
    static constexpr std::uint32_t kGenerationBits = 18;
    static constexpr std::uint32_t kMaxSlots = (1u << kSlotBits) - 1;
    static constexpr std::uint32_t kGenerationMask = (1u << kGenerationBits) - 1;

    struct Slot {
        std::uint32_t generation = 0;
        std::shared_ptr<T> object;
    };

    AudioHandle encode(std::uint32_t slot, std::uint32_t generation) const {
        return (kind_ << (kSlotBits + kGenerationBits)) | (generation << kSlotBits) | (slot + 1);
    }
    static std::uint32_t slotIndex(AudioHandle h) { return (h & kMaxSlots) - 1; }

    const Slot* slotOf(AudioHandle h) const {
        if ((h >> (kSlotBits + kGenerationBits)) != kind_ || (h & kMaxSlots) == 0)
            return nullptr;
        const std::uint32_t slot = slotIndex(h);
        if (slot >= slots_.size())
            return nullptr;
        const Slot& s = slots_[slot];
        if (!s.object || s.generation != ((h >> kSlotBits) & kGenerationMask))
            return nullptr;
        return &s;
    }

    const std::uint32_t kind_;
    mutable std::mutex mutex_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace velmo
