// Numbers of words, as searches and word lists hold them.
#pragma once

#include "core/storage/PageMemory.h"

#include <cstdint>
#include <vector>

namespace vorane {

// Word numbers of one length in a word source (see WordSource.h), ascending where a search
// gave them.
using WordNumbers = std::vector<std::uint32_t, UnsetAllocator<std::uint32_t>>;

} // namespace vorane
