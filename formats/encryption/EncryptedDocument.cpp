/*
 * Connects document encryption to loading and saving through a read filter and a write filter.
 * When saving, EncryptedDocumentHeader sets up the filter's cipher state, Apply enciphers the
 * body, and EncryptedDocumentCheckBlock gives a hash over what has passed through. When loading,
 * Start finds a password that verifies against the whole file before Apply deciphers it. The
 * cipher state runs on from block to block, so bytes must pass through it once and in file order.
 * The document keeps its password in enciphered form, and it is deciphered just where a header is
 * built or read.
 */
#include "formats/encryption/EncryptedDocument.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/model/Document.h"
#include "formats/encryption/EncryptionManager.h"
#include "formats/files/LoadContext.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/files/SaveContext.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

// Reads with the Retry/Cancel question on errors; false when cancelled.
bool ReadEncryptedBlock(const TReadAtFunction& read, int64_t offset, uint8_t* dest, int32_t count,
                        const std::string& name, TLoadSaveUi& ui) {
  for (;;) {
    try {
      // A short read fails at once without a question; Retry applies to exceptions and repeats the
      // same block.
      return read(offset, dest, count) == count;
    } catch (const EFileError&) {
      if (ui.ShowMessage({TMessageKind::Error, TMessageButtons::RetryCancel, kNotOptional,
                          FormatMessageText("Error reading file \"%s\"", name)}) != TMessageAnswer::Retry)
        return false;
    }
  }
}

}  // namespace

bool CompareCheckBlock(TCipherState& stream, uint8_t* raw) {
  // Taken before the check block is deciphered, so that it covers the document's bytes and not the
  // block itself.
  const TCipherKey accumulator = stream.CheckAccumulator();
  stream.Decipher(raw, kEncryptedCheckBlockSize);
  const TCipherKey expected = Hash(accumulator);
  uint8_t difference = 0;
  // Collects the differences of all bytes, so the time taken does not tell where the first one is.
  for (int i = 0; i < kEncryptedCheckBlockSize; ++i) difference |= static_cast<uint8_t>(expected[static_cast<size_t>(i)] ^ raw[i]);
  return difference == 0;
}

namespace {

class TEncipherFilter final : public TWriteFilter {
 public:
  explicit TEncipherFilter(std::string encipheredPassword) : password_(std::move(encipheredPassword)) {}
  ~TEncipherFilter() override { WipeString(password_); }

  void Apply(uint8_t* bytes, int32_t count, int64_t written) override {
    // The header's own bytes were enciphered when it was built.
    const int64_t skip = std::clamp<int64_t>(kEncryptedHeaderSize - written, 0, count);
    // A block at the start of the file skips kEncryptedHeaderSize bytes, or all of itself if it is
    // shorter; one that begins after the header skips none.
    Stream.Encipher(bytes + skip, count - skip);
  }

  // Reads the saved file back and deciphers it, so a bad write is reported while the document is
  // still open.
  bool VerifyWritten(const std::string& path, TLoadSaveUi& ui) override {
    if (VerifyEncryptedFile(path, password_, ui)) return true;
    ui.ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional, CrcCheckFailedMessage(DisplayName)});
    return false;
  }

  const std::string& Password() const { return password_; }
  // Open to the header and check block functions, which start and finish the stream outside Apply.
  TCipherState Stream;
  std::string DisplayName;

 private:
  std::string password_;
};

class TDecipherFilter final : public TReadFilter {
 public:
  void Start(TLoadContext& context, uint8_t* header, int32_t count) override;
  void Apply(uint8_t* bytes, int32_t count) override { stream_.Decipher(bytes, count); }

 private:
  TCipherState stream_;
};

// With the right password the body deciphers to RTF; a check block that
// fails all the same means a damaged file, not a wrong password.
bool BodyStartsAsRtf(TLoadSource& source, const std::string& encipheredPassword) {
  constexpr int32_t kLead = 5;
  uint8_t bytes[kEncryptedHeaderSize + kLead];
  try {
    // A file too short for header and lead returns false, which the caller treats as a wrong
    // password.
    if (source.ReadAt(0, bytes, sizeof bytes) != static_cast<int32_t>(sizeof bytes)) return false;
  } catch (const EFileError&) {
    return false;
  }
  // A state of its own, so that this trial leaves the filter's stream_ untouched.
  TCipherState stream;
  const TSecretText clear = GetEncryptionManager().DecryptString(encipheredPassword);
  GetEncryptionManager().ReadHeader(bytes, clear, stream);
  stream.Decipher(bytes + kEncryptedHeaderSize, kLead);
  const bool rtf = std::memcmp(bytes + kEncryptedHeaderSize, "{\\rtf", kLead) == 0;
  WipeBytes(bytes, sizeof bytes);
  return rtf;
}

// AskAndVerifyPassword: the document's own password, else the remembered
// one when the option says so, else the user's, until one verifies or the
// user gives up (EAbort).
void TDecipherFilter::Start(TLoadContext& context, uint8_t* header, int32_t count) {
  // ReadHeader at the end needs the whole header within this first block.
  if (count < kEncryptedHeaderSize) throw EError("The encrypted document is too short");
  TEncryptionManager& manager = GetEncryptionManager();
  TLoadSaveUi& ui = context.Ui;
  const std::string& name = context.Options.FileName;
  std::string password = context.Document.EncipheredPassword;
  bool remembered = false;
  if (password.empty() && (context.Settings.ReuseEncPass & kReuseOpeningPassword) &&
      !manager.RememberedOpeningPassword.empty()) {
    password = manager.RememberedOpeningPassword;
    remembered = true;
  }
  for (;;) {
    if (password.empty()) {
      std::string typed;
      // Room up front keeps the growing string from leaving copies of the password in released
      // memory, where WipeString could not reach them.
      typed.reserve(512);
      const bool given = ui.AskPassword(TPasswordQuestion::Opening, typed);
      if (given) password = manager.EncryptString(typed);
      WipeString(typed);
      if (!given) throw EAbort();
      remembered = false;
    }
    // Verification runs a progress of its own, so the loading progress is ended here and started
    // again afterwards.
    ui.EndProgress(false);
    TLoadSource& source = context.Source;
    const bool verified = VerifyEncryptedFile(
        [&source](int64_t offset, void* dest, int32_t n) { return source.ReadAt(offset, dest, n); }, source.Size(),
        name, password, ui);
    ui.StartProgress(source.Size(),
                     FormatMessageText("Loading document \"%s\" ...", ui.ShortenPathForDisplay(name, 350)));
    if (verified) break;
    // The password is right but the file damaged, so asking for another one would not help; the
    // user decides whether to go on.
    if (BodyStartsAsRtf(source, password)) {
      if (ui.ShowMessage({TMessageKind::Confirmation, TMessageButtons::YesNo, kNotOptional,
                          DamagedEncryptedMessage(name)}) == TMessageAnswer::Yes)
        break;
      WipeString(password);
      throw EAbort();
    }
    // The loop relies on the string being empty after this: the next pass then asks the user
    // instead of trying the same password again.
    WipeString(password);
    // The user did not type the remembered password, so no "Incorrect password" question is shown
    // for it.
    if (remembered) continue;
    if (ui.ShowMessage({TMessageKind::Confirmation, TMessageButtons::YesNo, kNotOptional,
                        "Incorrect password. Would you like to try opening this encrypted document with another "
                        "password?"}) != TMessageAnswer::Yes)
      throw EAbort();
  }
  const TSecretText clear = manager.DecryptString(password);
  // Sets up stream_ for the Apply calls that follow.
  manager.ReadHeader(header, clear, stream_);
  // Kept in the document so that CreateEncipherer can save it again under the same password.
  context.Document.EncipheredPassword = password;
  WipeString(password);
}

TEncipherFilter& EncipherFilterOf(TSaveContext& context) {
  auto* filter = dynamic_cast<TEncipherFilter*>(context.Filter.get());
  // Also covers a context with no filter, as dynamic_cast of null gives null.
  if (!filter) throw EError("The encrypted document has no cipher");
  return *filter;
}

}  // namespace

std::string DamagedEncryptedMessage(const std::string& fileName) {
  return FormatMessageText(
      "The encrypted document \"%s\" is damaged: the password is right, but the file does not end as it was "
      "saved (it may have been cut short).||Open what can be read?",
      fileName);
}

std::string CrcCheckFailedMessage(const std::string& fileName) {
  return FormatMessageText(
      "CRC check failed. The \"%s\" file might be corrupted.||Tavelmir will most likely be unable to open this "
      "document with your original password.||||We strongly recommend that you resave this file under another "
      "document format.",
      fileName);
}

bool VerifyEncryptedFile(const TReadAtFunction& read, int64_t size, const std::string& name,
                         const std::string& encipheredPassword, TLoadSaveUi& ui, int32_t blockSize) {
  ui.StartProgress(size, "CRC check ...");
  const int64_t dataEnd = size - kEncryptedCheckBlockSize;
  // There must be at least one body byte between header and check block, and a block must be able
  // to hold the whole header, because ReadHeader runs on the first block alone.
  bool ok = dataEnd > kEncryptedHeaderSize && blockSize >= kEncryptedHeaderSize;
  uint8_t check[kEncryptedCheckBlockSize];
  TCipherState stream;
  // Read first but compared last: its deciphering has to follow that of the whole body.
  if (ok) ok = ReadEncryptedBlock(read, dataEnd, check, kEncryptedCheckBlockSize, name, ui);
  if (ok) {
    std::vector<uint8_t> block(static_cast<size_t>(blockSize));
    for (int64_t offset = 0; ok && offset < dataEnd;) {
      const auto n = static_cast<int32_t>(std::min<int64_t>(blockSize, dataEnd - offset));
      ok = ReadEncryptedBlock(read, offset, block.data(), n, name, ui);
      if (!ok) break;
      if (offset == 0) {
        const TSecretText clear = GetEncryptionManager().DecryptString(encipheredPassword);
        GetEncryptionManager().ReadHeader(block.data(), clear, stream);
        // The rest of the first block is body already; the header itself does not go through
        // Decipher here.
        stream.Decipher(block.data() + kEncryptedHeaderSize, n - kEncryptedHeaderSize);
      } else {
        stream.Decipher(block.data(), n);
      }
      offset += n;
      ui.StepProgress(offset);
    }
    // The plain text of the document does not stay in memory.
    WipeBytes(block.data(), block.size());
    if (ok) ok = CompareCheckBlock(stream, check);
  }
  ui.EndProgress(ok);
  return ok;
}

bool VerifyEncryptedFile(const std::string& path, const std::string& encipheredPassword, TLoadSaveUi& ui) {
  std::unique_ptr<TFile> file;
  try {
    file = FileSystem().OpenExisting(path, TFileAccess::Read, TFileShare::ShareNone);
  } catch (const EFileError&) {
    // A file that cannot be opened counts as not verified, and no message is shown here.
    return false;
  }
  // The lambda borrows this pointer; `file` keeps the object alive until the verification returns.
  TFile* f = file.get();
  return VerifyEncryptedFile([f](int64_t offset, void* dest, int32_t n) { return f->ReadAt(offset, dest, n); },
                             f->Size(), path, encipheredPassword, ui);
}

std::unique_ptr<TReadFilter> CreateDecipherer(TLoadContext&) { return std::make_unique<TDecipherFilter>(); }

std::unique_ptr<TWriteFilter> CreateEncipherer(TSaveContext& context) {
  // The filter holds its own copy of the password and wipes it when destroyed.
  auto filter = std::make_unique<TEncipherFilter>(context.Document.EncipheredPassword);
  filter->DisplayName = context.Document.FileName;
  return filter;
}

// Has to run before any body bytes are written, since BuildHeader prepares the stream that
// enciphers them.
std::string EncryptedDocumentHeader(TSaveContext& context) {
  TEncipherFilter& filter = EncipherFilterOf(context);
  if (filter.Password().empty()) throw EError("The encrypted document has no password");
  TEncryptionManager& manager = GetEncryptionManager();
  std::string header(kEncryptedHeaderSize, '\0');
  const TSecretText clear = manager.DecryptString(filter.Password());
  // The user interface is handed over only when the save goes to a file; otherwise null is passed.
  manager.BuildHeader(reinterpret_cast<uint8_t*>(header.data()), clear, filter.Stream,
                      context.ToFile() ? &context.Ui : nullptr);
  return header;
}

// Call it after the last body byte has been enciphered, or the hash will not match the one
// CompareCheckBlock computes. The block is returned as plain bytes, while the reader deciphers the
// stored one before comparing.
std::string EncryptedDocumentCheckBlock(TSaveContext& context) {
  TEncipherFilter& filter = EncipherFilterOf(context);
  const TCipherKey check = Hash(filter.Stream.CheckAccumulator());
  filter.Stream.SetCheckAccumulator(check);
  return std::string(reinterpret_cast<const char*>(check.data()), check.size());
}

}  // namespace tavelmir
