#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tavelmir {

class TDocument;

// A windowless document read quietly from RTF bytes (a resource, a built-in
// template); null when they cannot be read.
std::unique_ptr<TDocument> LoadRtfFromMemory(const uint8_t* data, size_t size);

}  // namespace tavelmir
