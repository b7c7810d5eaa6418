#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavelmir {

class IRegistry;
class IDesktopIntegration;

// The program's eight file types; rows 0 and 1 are documents.
struct TFileTypeRow {
  const char* Extension;
  const char* MimeType;
  const char* Description;
  bool Document;
};
inline constexpr int kFileTypeCount = 8;
extern const TFileTypeRow kFileTypes[kFileTypeCount];

inline constexpr const char* kDesktopId = "tavelmir.desktop";
inline constexpr const char* kMimePackageName = "tavelmir";
// Our settings store: "FileAssoc" (extensions associated as documents, each
// followed by a blank) under Internal, and per extension the handler it had
// before ("Save"), ours when we set it ("Last") and its MIME type.
inline constexpr const char* kInternalKey = "\\Software\\Brevimark\\Tavelmir.1_x\\Internal";
inline constexpr const char* kAssociationsKey = "\\Software\\Brevimark\\Tavelmir.1_x\\Internal\\Associations";

// An extension as given to the "Associate" switch, with or without its dot:
// 1 to 16 ASCII letters or digits.
bool IsValidAssociationExtension(const std::string& extension);

// The desktop entry of the program: opens files, with a Print action; lists
// the MIME types it handles. Shared with the setup program.
std::string DesktopEntryText(const std::string& programFile, const std::vector<std::string>& mimeTypes);
// The shared-mime-info package defining our own types and the extra ones
// made for extensions the desktop does not know (type, extension pairs).
std::string MimePackageXml(const std::vector<std::pair<std::string, std::string>>& extraTypes);

// Points file types at the program and gives them back. Changes to the
// settings store are made in `registry`; the caller commits them. Each
// extension's previous handler is kept in its key under kAssociationsKey ("Save",
// "Last", "MimeType"), so giving a type back restores what the user had,
// unless another program took the type over since.
class TFileAssociations {
 public:
  TFileAssociations(IRegistry& registry, IDesktopIntegration& desktop, std::string programFile);

  // Writes the MIME package of our types and the desktop entry.
  void RegisterDocumentTypes();
  // ".ext" or "ext"; a table extension gets its row's type, any other is
  // associated as a document. Invalid extensions are ignored.
  void AssociateFileType(const std::string& extension, bool remember);
  void AssociateExtension(const std::string& extension, const std::string& mimeType, bool remember);
  // The "Associate" switch: extensions joined by "_", empty for all types.
  void AssociateFileTypes(const std::string& list);
  void UnassociateExtension(const std::string& extension);
  void UnassociateAll();
  // Removes the desktop entry and the MIME package (uninstall).
  void RemoveDesktopFiles();

  std::string RememberedExtensions() const;
  // The remembered extensions (without dots, sorted) whose type the desktop
  // still opens with our desktop entry.
  std::vector<std::string> StillOursExtensions() const;

 private:
  std::string MimeTypeFor(const std::string& extension);
  std::vector<std::string> AssociatedMimeTypes() const;
  std::vector<std::pair<std::string, std::string>> ExtraMimeTypes() const;
  void WriteDesktopEntry();

  IRegistry& registry_;
  IDesktopIntegration& desktop_;
  std::string programFile_;
};

// The "InstallSpellChecker" switch: appends a spell-check system file to
// the "Systems" value (names separated by ";").
inline constexpr const char* kSpellCheckKey = "\\Software\\Brevimark\\Tavelmir.1_x\\SpellCheck";
void InstallSpellCheckSystem(IRegistry& registry, const std::string& systemFile);

// ".ext" in lower case, "" when not valid.
std::string NormalizeExtension(const std::string& extension);

}  // namespace tavelmir
