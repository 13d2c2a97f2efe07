// Memory for the dictionary's columns: blocks of whole pages, and an allocator that leaves
// new room unset.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace vorane {

// Memory taken from the system in whole pages, set up in one call when it is taken or
// grown rather than page by page as it is first written: each first write to a page is a
// fault into the system, and a load writes thousands of pages (in a virtual machine a
// fault costs more than the copy it serves). New bytes read as zero.
class PageBlock {
public:
    PageBlock() = default;
    PageBlock(PageBlock &&other) noexcept;
    PageBlock &operator=(PageBlock &&other) noexcept;
    ~PageBlock();

    unsigned char *data() const { return m_data; }
    size_t capacity() const { return m_capacity; }
    // Holds at least `bytes`, keeping what it held; throws std::bad_alloc.
    void grow(size_t bytes);
    // Gives back the whole pages past `bytes`.
    void shrink(size_t bytes);

private:
    unsigned char *m_data = nullptr;
    size_t m_capacity = 0;
};

// An allocator that leaves the room it makes unset where std::allocator would zero it:
// a list of word numbers is sized once, then every number is written, and a zero fill
// before would double the writes of a copy that is most of a search's time.
template <class T>
struct UnsetAllocator {
    using value_type = T;
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U> &) noexcept {}
    T *allocate(size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T *p, size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
    template <class U>
    void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
    template <class U, class... Args>
    void construct(U *p, Args &&...args) { ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...); }
    template <class U>
    bool operator==(const UnsetAllocator<U> &) const noexcept { return true; }
};

} // namespace vorane
