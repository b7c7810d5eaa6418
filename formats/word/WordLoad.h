#pragma once

// The MS Word and Windows Write readers' entries into document loading
// (TDocumentReaders): the compound-file test and the two readers.

namespace tavelmir {

class TLoadContext;

// The test for formats 1 and 2: the file is a compound file whose
// "WordDocument" stream starts with wIdent 0xA5DC or 0xA5EC and an nFib
// above 100. Accepted, the storage stays open in context.Storage and the
// stream's first 1,024 bytes are in context.WordHeader. A compound file
// that is refused (encrypted, no "WordDocument" stream, damaged, another
// program's stream) gets its reason in context.StorageRefusal.
bool IsWordStorageFile(TLoadContext& context);

// Readers: true when the document was read; false after telling the user.
bool ReadWordForLoad(TLoadContext& context);
bool ReadWriteForLoad(TLoadContext& context);

}  // namespace tavelmir
