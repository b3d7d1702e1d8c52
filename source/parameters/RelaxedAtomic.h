#pragma once

#include <atomic>

//==============================================================================
/** A value the message thread writes while the audio thread reads it: every
    load and store is whole and relaxed, so neither thread ever waits and no
    read can tear. Reads and writes look like those of a plain field.
*/
template <typename Type>
class RelaxedAtomic
{
public:
    RelaxedAtomic() noexcept = default;
    RelaxedAtomic (Type initial) noexcept
        : value (initial)
    {
    }

    Type load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (Type newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

    operator Type() const noexcept { return load(); }
    RelaxedAtomic& operator= (Type newValue) noexcept
    {
        store (newValue);
        return *this;
    }

    RelaxedAtomic (const RelaxedAtomic&) = delete;
    RelaxedAtomic& operator= (const RelaxedAtomic&) = delete;

private:
    std::atomic<Type> value {};
    static_assert (std::atomic<Type>::is_always_lock_free);
};
