/*
 * Makes the program the desktop's default for file extensions and can give them back to the
 * program that had them. Each associated extension has a registry key holding the earlier default,
 * the desktop id set by us and the MIME type; a separate space-separated list remembers the chosen
 * extensions. The desktop entry and the MIME package are generated from those keys, so a key must
 * be written or deleted before the text is built again. Extensions are normalized on the way in,
 * which the key names and the list searches rely on.
 */
#include "shell/core/startup/FileAssociations.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "foundation/text/Hyperlinks.h"
#include "platform/DesktopIntegration.h"
#include "platform/Registry.h"

namespace tavelmir {

// The row order matters: rows 0 and 1 are the document types, which can be chosen and remembered,
// and the loops starting at row 2 treat the rest as the program's own types.
const TFileTypeRow kFileTypes[kFileTypeCount] = {
    {".rtf", "application/rtf", "Tavelmir Document", true},
    {".cod", "application/x-tavelmir-encrypted-document", "Tavelmir Encrypted Document", true},
    {".qti", "application/x-tavelmir-toolbar-image-set", "Tavelmir Toolbar Image Set", false},
    {".qts", "application/x-tavelmir-toolbar-settings", "Tavelmir Toolbar Settings", false},
    {".qsc", "application/x-tavelmir-spellcheck-system", "Tavelmir Spellcheck System", false},
    {".qsn", "application/x-tavelmir-sound-scheme", "Tavelmir Sound Scheme", false},
    {".qsd", "application/x-tavelmir-sound-settings", "Tavelmir Sound Settings", false},
    {".fpl", "application/x-tavelmir-format-palette", "Tavelmir Format Palette", false},
};

namespace {

constexpr const char* kSave = "Save";
constexpr const char* kLast = "Last";
constexpr const char* kMime = "MimeType";
constexpr const char* kFileAssoc = "FileAssoc";
constexpr const char* kExtraTypePrefix = "application/x-tavelmir-ext-";

// A missing value and an empty one both read as an empty string; exists tells them apart. The Save
// value needs this, because empty there means that no other program was the default, and missing
// means the extension was not associated yet.
std::string ReadString(const IRegistry& registry, const std::string& key, const char* name, bool* exists = nullptr) {
  const auto value = registry.ReadValue(key, name);
  if (exists) *exists = value.has_value();
  return value ? value->Text : std::string();
}

std::string KeyOf(const std::string& extension) { return std::string(kAssociationsKey) + "\\" + extension; }

// Compares exactly, so the extension must already be in lower case with its dot.
const TFileTypeRow* RowOf(const std::string& extension) {
  for (const TFileTypeRow& row : kFileTypes)
    if (extension == row.Extension) return &row;
  return nullptr;
}

std::string XmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

}  // namespace

bool IsValidAssociationExtension(const std::string& extension) { return !NormalizeExtension(extension).empty(); }

// Gives lower case with one leading dot, so "RTF" and ".rtf" both become ".rtf"; an empty result
// means refused. Allowing only ASCII letters and digits, 16 at most, keeps out the backslash that
// separates registry keys and the space that separates the remembered list.
std::string NormalizeExtension(const std::string& extension) {
  std::string ext = !extension.empty() && extension[0] == '.' ? extension.substr(1) : extension;
  if (ext.empty() || ext.size() > 16) return {};
  for (char& c : ext) {
    if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 127) return {};
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return "." + ext;
}

// The MimeType line is left out when there are no types. Actions must be written before the Print
// group opens, since a key belongs to the group above it. The main entry takes several files (%F),
// the print action one at a time (%f).
std::string DesktopEntryText(const std::string& programFile, const std::vector<std::string>& mimeTypes) {
  std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Version=1.0\n"
      "Name=Tavelmir Marivane\n"
      "GenericName=Word Processor\n"
      "Comment=Write and edit documents\n"
      "Exec=" + DesktopExecValue(programFile, "") + " %F\n"
      "Terminal=false\n"
      "Categories=Office;WordProcessor;\n";
  if (!mimeTypes.empty()) {
    text += "MimeType=";
    for (const std::string& type : mimeTypes) text += type + ";";
    text += "\n";
  }
  text += "Actions=Print;\n\n[Desktop Action Print]\nName=Print\nExec=" + DesktopExecValue(programFile, "/p") +
          " %f\n";
  return text;
}

std::string MimePackageXml(const std::vector<std::pair<std::string, std::string>>& extraTypes) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  auto add = [&xml](const std::string& type, const std::string& comment, const std::string& extension) {
    xml += "  <mime-type type=\"" + XmlEscape(type) + "\">\n    <comment>" + XmlEscape(comment) +
           "</comment>\n    <glob pattern=\"*" + XmlEscape(extension) + "\"/>\n  </mime-type>\n";
  };
  // RTF is the desktop's own type; the rest are ours.
  for (const TFileTypeRow& row : kFileTypes)
    if (std::string(row.MimeType).rfind("application/x-tavelmir-", 0) == 0) add(row.MimeType, row.Description, row.Extension);
  for (const auto& [type, extension] : extraTypes) add(type, "Document (" + extension + ")", extension);
  xml += "</mime-info>\n";
  return xml;
}

TFileAssociations::TFileAssociations(IRegistry& registry, IDesktopIntegration& desktop, std::string programFile)
    : registry_(registry), desktop_(desktop), programFile_(std::move(programFile)) {}

// Several extensions can share a MIME type, so each type is listed once, in the order its first
// key comes up.
std::vector<std::string> TFileAssociations::AssociatedMimeTypes() const {
  std::vector<std::string> types;
  for (const std::string& extension : registry_.KeyNames(kAssociationsKey)) {
    const std::string type = ReadString(registry_, KeyOf(extension), kMime);
    if (!type.empty() && std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
  }
  return types;
}

// Picks out the types made up by MimeTypeFor. Types known to the desktop are skipped, as they need
// no definition from us.
std::vector<std::pair<std::string, std::string>> TFileAssociations::ExtraMimeTypes() const {
  std::vector<std::pair<std::string, std::string>> extra;
  for (const std::string& extension : registry_.KeyNames(kAssociationsKey)) {
    const std::string type = ReadString(registry_, KeyOf(extension), kMime);
    if (type.rfind(kExtraTypePrefix, 0) == 0) extra.emplace_back(type, extension);
  }
  return extra;
}

void TFileAssociations::WriteDesktopEntry() {
  desktop_.WriteDesktopEntry(kDesktopId, DesktopEntryText(programFile_, AssociatedMimeTypes()));
}

void TFileAssociations::RegisterDocumentTypes() {
  desktop_.WriteMimePackage(kMimePackageName, MimePackageXml(ExtraMimeTypes()));
  WriteDesktopEntry();
}

// Tries our own table, then the desktop's knowledge, and only then makes up a type: an unknown
// ".abc" becomes "application/x-tavelmir-ext-abc". The extension must be normalized, because its
// first character is cut off as the dot.
std::string TFileAssociations::MimeTypeFor(const std::string& extension) {
  if (const TFileTypeRow* row = RowOf(extension)) return row->MimeType;
  const std::string known = desktop_.MimeTypeOfExtension(extension.substr(1));
  if (!known.empty()) return known;
  return kExtraTypePrefix + extension.substr(1);
}

void TFileAssociations::AssociateFileType(const std::string& extension, bool remember) {
  const std::string ext = NormalizeExtension(extension);
  if (ext.empty()) return;
  AssociateExtension(ext, MimeTypeFor(ext), remember);
}

void TFileAssociations::AssociateExtension(const std::string& extension, const std::string& mimeType, bool remember) {
  const std::string ext = NormalizeExtension(extension);
  if (ext.empty()) return;
  if (remember) {
    std::string list = ReadString(registry_, kInternalKey, kFileAssoc);
    // The space put in front and the one after each entry make this a whole-word search: ".rt" is
    // not found in ".rtf ", and the first entry matches like the others.
    if ((" " + list).find(" " + ext + " ") == std::string::npos) {
      list += ext + " ";
      registry_.WriteValue(kInternalKey, kFileAssoc, TRegistryValue::OfString(list));
    }
  }
  const std::string key = KeyOf(ext);
  bool saved = false;
  ReadString(registry_, key, kSave, &saved);
  // The earlier default is recorded only the first time. Associating again would otherwise replace
  // it with our own id, and there would be nothing to give back; for the same reason our id is
  // stored as empty.
  if (!saved) {
    std::string previous = desktop_.QueryDefault(mimeType);
    if (previous == kDesktopId) previous.clear();
    registry_.WriteValue(key, kSave, TRegistryValue::OfString(previous));
  }
  registry_.WriteValue(key, kLast, TRegistryValue::OfString(kDesktopId));
  // Compared before the new type is written, or it would always look unchanged. The write then has
  // to come before the package and the entry are built, as both read their types from the
  // registry.
  const bool newType = ReadString(registry_, key, kMime) != mimeType;
  registry_.WriteValue(key, kMime, TRegistryValue::OfString(mimeType));
  if (newType && mimeType.rfind(kExtraTypePrefix, 0) == 0) desktop_.WriteMimePackage(kMimePackageName, MimePackageXml(ExtraMimeTypes()));
  if (newType) WriteDesktopEntry();
  desktop_.SetDefault(kDesktopId, mimeType);
}

// The list is split at underscores and empty pieces are skipped, so "rtf__cod" gives two entries.
// With entries, only those are remembered and rows 2 and up are added; the document rows are left
// alone unless named. An empty list associates the whole table and remembers rows 0 and 1.
void TFileAssociations::AssociateFileTypes(const std::string& list) {
  RegisterDocumentTypes();
  std::vector<std::string> entries;
  std::stringstream parts(list);
  std::string entry;
  while (std::getline(parts, entry, '_'))
    if (!entry.empty()) entries.push_back(entry);
  if (!entries.empty()) {
    for (const std::string& e : entries) AssociateFileType(e, true);
    for (int row = 2; row < kFileTypeCount; ++row) AssociateFileType(kFileTypes[row].Extension, false);
    return;
  }
  for (int row = 0; row < kFileTypeCount; ++row) AssociateFileType(kFileTypes[row].Extension, row < 2);
}

// Restores the default only when the extension was associated before, but clears it from the
// remembered list in either case.
void TFileAssociations::UnassociateExtension(const std::string& extension) {
  const std::string ext = NormalizeExtension(extension);
  if (ext.empty()) return;
  const std::string key = KeyOf(ext);
  bool saved = false;
  const std::string previous = ReadString(registry_, key, kSave, &saved);
  if (saved) {
    const std::string mimeType = ReadString(registry_, key, kMime);
    const std::string last = ReadString(registry_, key, kLast);
    // Only while we still hold the type: a program that took it over since keeps it.
    if (!mimeType.empty() && desktop_.QueryDefault(mimeType) == last) {
      desktop_.ClearDefault(kDesktopId, mimeType);
      if (!previous.empty()) desktop_.SetDefault(previous, mimeType);
    }
    // Deleting the key first drops its type from the new desktop entry, unless another extension
    // still uses it.
    registry_.DeleteKey(key);
    WriteDesktopEntry();
  }
  std::string list = ReadString(registry_, kInternalKey, kFileAssoc);
  const size_t at = (" " + list).find(" " + ext + " ");
  if (at != std::string::npos) {
    // The added leading space makes the position found fit the plain list: in ".rtf .cod " the
    // match for ".cod" is at 5, where its dot stands, and erasing 5 characters takes the trailing
    // space too and leaves ".rtf ".
    list.erase(at, ext.size() + 1);
    if (list.empty())
      registry_.DeleteValue(kInternalKey, kFileAssoc);
    else
      registry_.WriteValue(kInternalKey, kFileAssoc, TRegistryValue::OfString(list));
  }
}

void TFileAssociations::UnassociateAll() {
  bool exists = false;
  const std::string list = ReadString(registry_, kInternalKey, kFileAssoc, &exists);
  if (exists) {
    std::vector<std::string> entries;
    std::stringstream parts(list);
    std::string entry;
    while (parts >> entry) entries.push_back(entry);
    // The list is gone before the loop starts, so the calls below have no entry to remove and do
    // not rewrite it each time; the copied entries keep the work going.
    registry_.DeleteValue(kInternalKey, kFileAssoc);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) UnassociateExtension(*it);
  }
  // These rows are associated without being remembered, so the list does not lead to them and the
  // table must.
  for (int row = 2; row < kFileTypeCount; ++row) UnassociateExtension(kFileTypes[row].Extension);
}

void TFileAssociations::RemoveDesktopFiles() {
  desktop_.WriteDesktopEntry(kDesktopId, "");
  desktop_.WriteMimePackage(kMimePackageName, "");
}

// An empty name changes nothing; otherwise the file is added behind a semicolon, so "a" with "b"
// becomes "a;b".
void InstallSpellCheckSystem(IRegistry& registry, const std::string& systemFile) {
  if (systemFile.empty()) return;
  const std::string systems = ReadString(registry, kSpellCheckKey, "Systems");
  registry.WriteValue(kSpellCheckKey, "Systems", TRegistryValue::OfString(systems + ";" + systemFile));
}

std::string TFileAssociations::RememberedExtensions() const { return ReadString(registry_, kInternalKey, kFileAssoc); }

// The remembered list says what was asked for, not what holds now, so each type's current default
// is checked with the desktop. The results have no dot.
std::vector<std::string> TFileAssociations::StillOursExtensions() const {
  std::vector<std::string> ours;
  std::istringstream words(RememberedExtensions());
  for (std::string word; words >> word;) {
    const std::string ext = NormalizeExtension(word);
    if (ext.empty()) continue;
    const std::string type = ReadString(registry_, KeyOf(ext), kMime);
    if (!type.empty() && desktop_.QueryDefault(type) == kDesktopId) ours.push_back(ext.substr(1));
  }
  // Sorting comes first because unique removes only neighbouring duplicates.
  std::sort(ours.begin(), ours.end());
  ours.erase(std::unique(ours.begin(), ours.end()), ours.end());
  return ours;
}

}  // namespace tavelmir
