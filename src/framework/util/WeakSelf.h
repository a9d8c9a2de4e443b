// Weak references to an object that lives where its owner put it (a table slot, an array
// member, a local) rather than in a shared_ptr: callbacks that may outlive the object hold
// one and find the object gone once it has been destroyed.
#pragma once

#include <memory>

template <class T>
class cWeakSelf {
public:
    explicit cWeakSelf(T* self) : m_Self(self, [](T*) {}) {}
    // A copy of the owner is another object and must not share its references.
    cWeakSelf(const cWeakSelf&) = delete;
    cWeakSelf& operator=(const cWeakSelf&) = delete;

    std::weak_ptr<T> Get() const { return m_Self; }

private:
    // Owns nothing: it only gives the references something to expire with.
    std::shared_ptr<T> m_Self;
};
