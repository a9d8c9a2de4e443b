// A fixed-size queue between exactly one producing and one consuming thread, without locks, so
// the audio thread can take from it (or give to it) without ever waiting for the game thread.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace kit_sound {

template <typename T, size_t N>
class CSpscQueue {
    static_assert(N > 0 && (N & (N - 1)) == 0, "the capacity is a power of two");

public:
    // Producer: false when the queue is full.
    bool Push(const T& item) {
        const size_t tail = m_Tail.load(std::memory_order_relaxed);
        if (tail - m_Head.load(std::memory_order_acquire) == N) return false;
        m_Items[tail & (N - 1)] = item;
        m_Tail.store(tail + 1, std::memory_order_release);
        return true;
    }
    // Producer: how many more items fit now (at least; the consumer may free more meanwhile).
    size_t Room() const { return N - (m_Tail.load(std::memory_order_relaxed) - m_Head.load(std::memory_order_acquire)); }

    // Consumer: the oldest item, null when empty. It stays valid until PopFront.
    const T* Front() const {
        const size_t head = m_Head.load(std::memory_order_relaxed);
        if (head == m_Tail.load(std::memory_order_acquire)) return nullptr;
        return &m_Items[head & (N - 1)];
    }
    void PopFront() { m_Head.store(m_Head.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    bool Pop(T& item) {
        const T* front = Front();
        if (!front) return false;
        item = *front;
        PopFront();
        return true;
    }

private:
    std::array<T, N> m_Items{};
    alignas(64) std::atomic<size_t> m_Head{0};  // written by the consumer
    alignas(64) std::atomic<size_t> m_Tail{0};  // written by the producer
};

}  // namespace kit_sound
