// Compound files read through libgsf. Stream names of a compound file compare
// without case (ASCII), so the children are matched here rather than with
// gsf_infile_child_by_name, which compares exactly.

#include <gsf/gsf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/StructuredStorage.h"

namespace tavelmir {

namespace {

// Both openers and Commit call this before their first libgsf call. std::call_once makes a second
// thread wait until the first has finished, so no caller goes on before the library is ready and
// the handlers are set.
void InitGsfOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    gsf_init();
    // A damaged file is reported by the reader in the user's words; the
    // library's own warnings and failed assertions about it stay off the terminal.
    const auto quiet = [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {};
    // G_LOG_LEVEL_ERROR is not in the set, so messages of that level still go to GLib's default
    // handling.
    const GLogLevelFlags levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                                              G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
    // GLib keeps log handlers per domain, so each libgsf domain needs its own registration.
    for (const char* domain : {"libgsf", "libgsf:msole", "libgsf:utils", "libgsf:zip"})
      g_log_set_handler(domain, levels, quiet, nullptr);
  });
}

// Takes over the error: the text is copied before g_error_free releases it, so the caller must not
// touch the pointer again. A null error, or one without a message, gives "unknown error".
std::string TakeErrorText(GError* error) {
  std::string text = error && error->message ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

// The lengths are compared first, so one index stays in range for both names. "WORKBOOK" matches
// "Workbook", while bytes outside A to Z have to be equal as they stand.
bool SameNameIgnoringCase(const char* a, const std::string& b) {
  const size_t n = std::strlen(a);
  if (n != b.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    // 'A' is 65 and 65 + 32 is 97, 'a'. The casts to unsigned char keep bytes from 0x80 up from
    // turning negative.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The open compound file, shared by the storage and its streams: a stream may
// outlive the storage object that opened it.
struct TGsfFile {
  // Must not change once the file is open, since the input points into this buffer. The destructor
  // body releases Root before the members go, so the bytes outlast it unless a stream still holds
  // the file.
  std::vector<uint8_t> Bytes;  // the memory the file reads from, when opened from memory
  GsfInfile* Root = nullptr;
  TGsfFile() = default;
  // A copy would release the same Root twice.
  TGsfFile(const TGsfFile&) = delete;
  TGsfFile& operator=(const TGsfFile&) = delete;
  ~TGsfFile() {
    if (Root) g_object_unref(Root);
  }
};

class TGsfStream : public TStorageStream {
 public:
  // Takes over the caller's reference to input; the destructor gives it back.
  TGsfStream(std::shared_ptr<TGsfFile> file, GsfInput* input) : file_(std::move(file)), input_(input) {}
  TGsfStream(const TGsfStream&) = delete;
  TGsfStream& operator=(const TGsfStream&) = delete;
  // The body runs before file_ is released, so the child input goes while the compound file and
  // its bytes still exist.
  ~TGsfStream() override { g_object_unref(input_); }

  int64_t Size() const override { return gsf_input_size(input_); }
  int64_t Position() const override { return gsf_input_tell(input_); }
  // The end itself is a valid position: in a stream of 100 bytes, 100 is accepted and 101 throws.
  // gsf_input_seek returns TRUE on failure, hence the test without a negation.
  void Seek(int64_t position) override {
    if (position < 0 || position > Size() || gsf_input_seek(input_, position, G_SEEK_SET))
      throw EStorageError("Seek outside the stream: offset " + std::to_string(position) + " of " +
                          std::to_string(Size()));
  }
  // Returns fewer bytes than asked near the end: with 30 left, a count of 100 gives 30 and the
  // next call gives 0. The clamp is needed because gsf_input_read fails as a whole when it cannot
  // supply the full amount.
  int32_t Read(void* dest, int32_t count) override {
    if (count <= 0) return 0;
    const int64_t left = Size() - Position();
    const int64_t n = std::min<int64_t>(count, left);
    if (n <= 0) return 0;
    if (!gsf_input_read(input_, static_cast<size_t>(n), static_cast<guint8*>(dest)))
      throw EStorageError("The stream cannot be read at offset " + std::to_string(Position()));
    return static_cast<int32_t>(n);
  }

 private:
  std::shared_ptr<TGsfFile> file_;
  GsfInput* input_;
};

class TGsfStorage : public TStructuredStorage {
 public:
  explicit TGsfStorage(std::shared_ptr<TGsfFile> file) : file_(std::move(file)) {}

  // Looks through the direct children of the root and returns the first match that opens and is a
  // stream, or null when there is none.
  std::unique_ptr<TStorageStream> OpenStream(const std::string& name) override {
    const int count = gsf_infile_num_children(file_->Root);
    for (int i = 0; i < count; ++i) {
      const char* childName = gsf_infile_name_by_index(file_->Root, i);
      if (!childName || !SameNameIgnoringCase(childName, name)) continue;
      // This returns a reference of our own. It is either released below or handed to the
      // TGsfStream.
      GsfInput* child = gsf_infile_child_by_index(file_->Root, i);
      if (!child) continue;
      // A storage of that name is not a stream.
      if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) {
        g_object_unref(child);
        continue;
      }
      // The stream gets a share of file_, which keeps Root and the bytes alive after this storage
      // is gone.
      return std::make_unique<TGsfStream>(file_, child);
    }
    return nullptr;
  }

 private:
  std::shared_ptr<TGsfFile> file_;
};

// Takes over the reference to input whether it succeeds or throws. The text in what opens the
// error message, so it is a quoted file name or "The data".
std::unique_ptr<TStructuredStorage> OpenOver(GsfInput* input, std::shared_ptr<TGsfFile> file,
                                             const std::string& what) {
  GError* error = nullptr;
  GsfInfile* root = gsf_infile_msole_new(input, &error);
  g_object_unref(input);  // the infile holds its own reference
  if (!root) throw EStorageError(what + " is not a readable compound file (" + TakeErrorText(error) + ")");
  if (error) g_error_free(error);
  // Root is set only after success. On the throw above it is still null and the destructor of
  // TGsfFile has nothing to release.
  file->Root = root;
  return std::make_unique<TGsfStorage>(std::move(file));
}

}  // namespace

// A file that cannot be opened gives false too. For one shorter than 8 bytes the count really read
// is passed on, so unset bytes of head are not taken for content.
bool IsCompoundFile(const std::string& fileName) {
  std::FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) return false;
  uint8_t head[8];
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return HasCompoundFileSignature(head, n);
}

std::unique_ptr<TStructuredStorage> OpenStructuredStorage(const std::string& fileName) {
  InitGsfOnce();
  // The signature is tested before libgsf sees the file, so a file of another kind gets this
  // message and not the library's.
  if (!IsCompoundFile(fileName)) throw EStorageError("\"" + fileName + "\" is not a compound file");
  GError* error = nullptr;
  GsfInput* input = gsf_input_stdio_new(fileName.c_str(), &error);
  if (!input) throw EStorageError("\"" + fileName + "\" cannot be opened (" + TakeErrorText(error) + ")");
  if (error) g_error_free(error);
  return OpenOver(input, std::make_shared<TGsfFile>(), "\"" + fileName + "\"");
}

std::unique_ptr<TStructuredStorage> OpenStructuredStorageFromMemory(const uint8_t* data, size_t size) {
  InitGsfOnce();
  if (!HasCompoundFileSignature(data, size)) throw EStorageError("The data is not a compound file");
  auto file = std::make_shared<TGsfFile>();
  // The data is copied, so the caller may free its buffer as soon as this returns.
  file->Bytes.assign(data, data + size);
  // FALSE leaves the memory with us: libgsf reads from Bytes but does not free it.
  GsfInput* input = gsf_input_memory_new(file->Bytes.data(), static_cast<gsf_off_t>(size), FALSE);
  if (!input) throw EStorageError("The data cannot be read");
  return OpenOver(input, std::move(file), "The data");
}

}  // namespace tavelmir

// ---------------------------------------------------------------- creating

namespace tavelmir {

namespace {

// Holds the streams in plain memory; libgsf comes in only at Commit, which writes them in the
// order they were first added.
class TGsfStorageBuilder : public TStorageBuilder {
 public:
  void AddStream(const std::string& name, std::vector<uint8_t> bytes) override {
    for (auto& entry : streams_)
      if (entry.first == name) {
        // A repeated name replaces the bytes and keeps its first place in the order.
        entry.second = std::move(bytes);
        return;
      }
    streams_.emplace_back(name, std::move(bytes));
  }

  // The order matters: each child is closed before the root, and the root before the bytes are
  // taken from memory. Failures are only noted on the way and thrown at the end, once each object
  // has been released.
  std::vector<uint8_t> Commit() override {
    InitGsfOnce();
    GsfOutput* memory = gsf_output_memory_new();
    if (!memory) throw EStorageError("No compound file can be created");
    GsfOutfile* root = gsf_outfile_msole_new(memory);
    if (!root) {
      g_object_unref(memory);
      throw EStorageError("No compound file can be created");
    }
    bool ok = true;
    std::string failed;
    for (const auto& [name, bytes] : streams_) {
      GsfOutput* child = gsf_outfile_new_child(root, name.c_str(), FALSE);
      if (!child) {
        ok = false;
        failed = name;
        break;
      }
      // An empty stream skips the write, as data() of an empty vector may be null, but the child
      // is still created and closed.
      const bool written = bytes.empty() || gsf_output_write(child, bytes.size(), bytes.data());
      const bool closed = gsf_output_close(child);
      g_object_unref(child);
      if (!written || !closed) {
        ok = false;
        failed = name;
        break;
      }
    }
    // Closing the root writes the directory and allocation tables, without which the bytes in
    // memory are no compound file.
    const bool rootClosed = gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    // Copied while memory is still referenced, because the bytes belong to that output. On a
    // failure the result stays empty.
    std::vector<uint8_t> result;
    if (ok && rootClosed) {
      const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
      const gsf_off_t size = gsf_output_size(memory);
      if (data && size > 0) result.assign(data, data + size);
    }
    if (!gsf_output_is_closed(memory)) gsf_output_close(memory);
    g_object_unref(memory);
    if (!ok) throw EStorageError("The stream \"" + failed + "\" cannot be written into the compound file");
    if (!rootClosed || result.empty()) throw EStorageError("The compound file cannot be completed");
    return result;
  }

 private:
  std::vector<std::pair<std::string, std::vector<uint8_t>>> streams_;
};

}  // namespace

std::unique_ptr<TStorageBuilder> CreateStructuredStorage() { return std::make_unique<TGsfStorageBuilder>(); }

// Builds a file in one call. When a name occurs twice, the later bytes win, as in AddStream.
std::vector<uint8_t> BuildCompoundFile(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& streams) {
  TGsfStorageBuilder builder;
  for (const auto& [name, bytes] : streams) builder.AddStream(name, bytes);
  return builder.Commit();
}

}  // namespace tavelmir
