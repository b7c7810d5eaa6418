#pragma once

#include <cstdint>
#include <string>

namespace tavelmir {

class TLoadContext;

// Honest stand-ins for readers not built yet: each refuses its format with a
// message that says so, and loses nothing.
bool NullRtfReader(TLoadContext& context);
bool NullWordReader(TLoadContext& context);
bool NullWriteReader(TLoadContext& context);
// Recognises a compound file by its signature and refuses it (no MS Word
// reader to say whether it holds a Word stream).
bool NullIsWordStorageFile(TLoadContext& context);

// The eight bytes that start a compound (structured storage) file.
bool StartsAsCompoundFile(const uint8_t* bytes, int32_t count);

// "Documents in the format "%s" cannot be opened by this version yet."
std::string NotSupportedYetMessage(int32_t format);

}  // namespace tavelmir
