// Blocks of whole pages, set up in one call, in huge pages where the system offers them.
#include "core/storage/PageMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vorane {

namespace {

size_t pageSize()
{
#if defined(__linux__)
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
#else
    return 4096;
#endif
}

size_t wholePages(size_t bytes)
{
    const size_t page = pageSize();
    return (bytes + page - 1) / page * page;
}

} // namespace

PageBlock::PageBlock(PageBlock &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_capacity(std::exchange(other.m_capacity, 0))
{
}

PageBlock &PageBlock::operator=(PageBlock &&other) noexcept
{
    if (this != &other) {
        PageBlock gone(std::move(*this));
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

PageBlock::~PageBlock()
{
#if defined(VORANE_SANITIZE)
    std::free(m_data);
#elif defined(__linux__)
    if (m_data)
        munmap(m_data, m_capacity);
#else
    std::free(m_data);
#endif
}

#if defined(__linux__)
namespace {

constexpr size_t HugePage = size_t(2) << 20;

// Sets up the pages of [start, start + bytes), start on a page, one huge page's worth at a
// time. While the system sets pages up it holds the process's memory map, and any other
// thread that maps memory meanwhile waits: the window thread drawing the menu's first
// frame waited a third of a second behind one call for an 80 MB dictionary. Between two
// steps of 2 MB it waits a millisecond at most.
void populate(void *start, size_t bytes)
{
    auto *at = static_cast<unsigned char *>(start);
    for (size_t done = 0; done < bytes; done += HugePage)
        madvise(at + done, std::min(HugePage, bytes - done), MADV_POPULATE_WRITE);
}

// A block of at least 2 MB in huge pages where the system offers them (a few faults for
// megabytes), its pages set up at once; null when the system refuses the memory.
void *hugeBlock(size_t capacity)
{
    void *raw = mmap(nullptr, capacity + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const size_t tail = start + capacity + HugePage - (aligned + capacity))
        munmap(reinterpret_cast<void *>(aligned + capacity), tail);
    void *block = reinterpret_cast<void *>(aligned);
    madvise(block, capacity, MADV_HUGEPAGE);
    populate(block, capacity);
    return block;
}

} // namespace
#endif

void PageBlock::grow(size_t bytes)
{
    if (bytes <= m_capacity)
        return;
#if defined(VORANE_SANITIZE)
    // Checked builds hold exactly the bytes asked, from the plain allocator: a read past
    // the end of a column or of its index is then seen by the address checker, where whole
    // pages would hide it.
    void *grown = std::realloc(m_data, bytes);
    if (!grown)
        throw std::bad_alloc();
    std::memset(static_cast<unsigned char *>(grown) + m_capacity, 0, bytes - m_capacity);
    m_data = static_cast<unsigned char *>(grown);
    m_capacity = bytes;
    return;
#endif
#if defined(__linux__)
    if (bytes >= HugePage / 2) {
        const size_t capacity = (bytes + HugePage - 1) / HugePage * HugePage;
        void *data = hugeBlock(capacity);
        if (!data)
            throw std::bad_alloc();
        if (m_data) {
            std::memcpy(data, m_data, m_capacity);
            munmap(m_data, m_capacity);
        }
        m_data = static_cast<unsigned char *>(data);
        m_capacity = capacity;
        return;
    }
#endif
    const size_t capacity = wholePages(bytes);
#if defined(__linux__)
    void *data = m_data ? mremap(m_data, m_capacity, capacity, MREMAP_MAYMOVE)
                        : mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (data == MAP_FAILED)
        throw std::bad_alloc();
    // The pages a move added are set up at once too; an older system leaves them to faults.
    if (m_data)
        populate(static_cast<unsigned char *>(data) + m_capacity, capacity - m_capacity);
#else
    void *data = std::realloc(m_data, capacity);
    if (!data)
        throw std::bad_alloc();
    std::memset(static_cast<unsigned char *>(data) + m_capacity, 0, capacity - m_capacity);
#endif
    m_data = static_cast<unsigned char *>(data);
    m_capacity = capacity;
}

void PageBlock::shrink(size_t bytes)
{
#if defined(VORANE_SANITIZE)
    // To the byte, as it grew.
    if (bytes >= m_capacity)
        return;
    if (bytes == 0) {
        PageBlock gone(std::move(*this));
        return;
    }
    if (void *data = std::realloc(m_data, bytes)) {
        m_data = static_cast<unsigned char *>(data);
        m_capacity = bytes;
    }
    return;
#endif
    const size_t capacity = wholePages(bytes);
    if (capacity >= m_capacity)
        return;
    if (capacity == 0) {
        PageBlock gone(std::move(*this));
        return;
    }
#if defined(__linux__)
    // Shrinking leaves the pages kept where they are.
    if (mremap(m_data, m_capacity, capacity, 0) == MAP_FAILED)
        return;
#else
    if (void *data = std::realloc(m_data, capacity))
        m_data = static_cast<unsigned char *>(data);
    else
        return;
#endif
    m_capacity = capacity;
}

} // namespace vorane
