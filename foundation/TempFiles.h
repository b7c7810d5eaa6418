#pragma once

#include <string>

namespace tavelmir {

// Temporary files of one program instance. They all live in one private
// folder ("~Tavel-XXXXXX" in the system's temporary folder, mode 0700, made
// by mkdtemp on first use), so no other user or instance can predict, plant
// or remove them, and the clean-up at exit removes that folder alone. Files
// are created exclusively (O_EXCL) when their name is chosen; the caller
// then writes them. Folder names end with "/".
class TTempFiles {
 public:
  // Kinds of MakeTempFileNameOfKind.
  enum TKind { KindTmp = 0, KindSafeCopy = 1, KindRtf = 2, KindBmp = 3 };

  explicit TTempFiles(std::string systemFolder);
  // Removes the private folder.
  ~TTempFiles();
  TTempFiles(const TTempFiles&) = delete;
  TTempFiles& operator=(const TTempFiles&) = delete;

  const std::string& SystemFolder() const { return system_; }
  // Raises EError when the folder cannot be made.
  const std::string& PrivateFolder();

  // "~Tavel<n><ext>" in the private folder for the first n free, created empty.
  std::string MakeTempFileName(const std::string& ext);
  // "Tavel<n><ext>" in the system folder, created empty: survives the clean-up
  // (the uninstaller's copy).
  std::string MakeUninstallTempFileName(const std::string& ext);
  // ".tmp", ".qad", ".rtf", ".bmp"; another kind raises EError.
  std::string MakeTempFileNameOfKind(int kind);
  // "~Tavel<n>/" in the private folder, created.
  std::string MakeTempFolder();
  // The private folder + name; raises EError for a name that is empty, ".",
  // "..", holds a "/" or a NUL, or is too long.
  std::string TempPathFor(const std::string& name);
  // Whether the user's name can be a file name: it exists in the private
  // folder, or it can be created there (and is removed again).
  bool IsUsableFileName(const std::string& name);

  // Removes the private folder and everything in it, following no link.
  // Only the process that made the folder removes it, so a forked child
  // leaving does not take its parent's files.
  void CleanUp();

  static bool IsPlainFileName(const std::string& name);

 private:
  std::string MakeExclusive(const std::string& folder, const char* prefix, const std::string& ext);

  std::string system_;
  std::string private_;
  int ownerPid_ = 0;
};

// $TMPDIR when it names a folder, else "/tmp/"; ends with "/".
std::string GetTempFolder();
// The program-wide instance over GetTempFolder().
TTempFiles& ProgramTempFiles();

inline std::string MakeTempFileName(const std::string& ext) { return ProgramTempFiles().MakeTempFileName(ext); }
inline std::string MakeUninstallTempFileName(const std::string& ext) {
  return ProgramTempFiles().MakeUninstallTempFileName(ext);
}
inline std::string MakeTempFileNameOfKind(int kind) { return ProgramTempFiles().MakeTempFileNameOfKind(kind); }
inline bool IsUsableFileName(const std::string& name) { return ProgramTempFiles().IsUsableFileName(name); }
// Run at the end of the program.
inline void CleanUpTempFiles() { ProgramTempFiles().CleanUp(); }

}  // namespace tavelmir
