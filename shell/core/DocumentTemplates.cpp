/*
 * Finds, lists and loads document templates, falling back to copies built into the program.
 * TTemplateLoading::Load is the centre: Acquire, for default templates, and StylesOf, for style
 * lists, both go through it and differ in how they keep a loaded copy alive. The loading_ flag
 * makes both return nothing while a template is itself being read, which stops that template from
 * pulling in another.
 */
#include "shell/core/DocumentTemplates.h"

#include <algorithm>
#include <filesystem>

#include "document/model/Document.h"
#include "formats/files/FormatTable.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/text/TextRoutines.h"
#include "platform/Folders.h"

namespace tavelmir {

namespace {

struct TBuiltIn {
  const char* FileName;
  const char* Resource;
};
constexpr TBuiltIn kBuiltIns[] = {{kNormalTemplateName, "NORMAL"}, {kPlainTemplateName, "PLAIN"}};
constexpr const char* kTemplateType = "DOCTEMPLATE";

// An empty folder stays empty rather than becoming "/", which lets IsTemplateFile and
// ChooseDocumentTemplate recognise that there is no folder.
std::string WithSlash(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

}  // namespace

TResourceData BuiltInTemplateData(const std::string& fileName) {
  const std::string name = std::filesystem::path(fileName).filename().string();
  for (const TBuiltIn& builtIn : kBuiltIns)
    if (SameTextAscii(name, builtIn.FileName)) return GetResource(builtIn.Resource, kTemplateType);
  return {};
}

bool IsBuiltInTemplate(const std::string& templatesFolder, const std::string& fullName) {
  const std::string folder = WithSlash(templatesFolder);
  for (const TBuiltIn& builtIn : kBuiltIns)
    if (fullName == folder + builtIn.FileName) return true;
  return false;
}

bool IsTemplateFile(const std::string& templatesFolder, const std::string& fileName) {
  const std::string folder = WithSlash(templatesFolder);
  // The slash that ends the prefix keeps out sibling folders: with "/u/T/", "/u/T/a.rtf" matches
  // and "/u/T2/a.rtf" does not. The folder itself fails the size test.
  return !folder.empty() && fileName.size() > folder.size() && fileName.compare(0, folder.size(), folder) == 0;
}

std::string TemplatePath(const std::string& templatesFolder, const std::string& name) {
  if (name.empty()) return WithSlash(templatesFolder) + kNormalTemplateName;
  if (name.front() == '/') return name;
  return WithSlash(templatesFolder) + name;
}

bool ChooseDocumentTemplate(const std::string& templatesFolder, std::string& name, const TAskTemplateFile& ask,
                            const std::function<void(const std::string&)>& inform) {
  const std::string folder = WithSlash(templatesFolder);
  if (folder.empty()) return false;
  for (;;) {
    const std::string start = name.empty() ? std::string() : folder + name;
    const bool startExists = !start.empty() && FileExists(start);
    if (!startExists) name.clear();
    const std::string chosen = ask(startExists ? start : std::string(), folder);
    if (chosen.empty()) return false;
    if (IsTemplateFile(folder, chosen)) {
      name = chosen.substr(folder.size());
      return true;
    }
    if (inform) inform(FormatWithText(kTemplatesFolderInformation, folder));
  }
}

void WriteBuiltInTemplates(const std::string& templatesFolder) {
  const std::string folder = WithSlash(templatesFolder);
  for (const TBuiltIn& builtIn : kBuiltIns) {
    const std::string path = folder + builtIn.FileName;
    if (!FileExists(path)) SaveResourceToFile(builtIn.Resource, kTemplateType, path);
  }
}

std::vector<std::string> ListTemplates(const std::string& templatesFolder) {
  const std::string folder = WithSlash(templatesFolder);
  std::vector<std::string> list;
  if (FolderExists(folder)) FindFilesInTree(folder, "*", list);
  // A built-in template is listed even without a file on disk, since Load can read it from the
  // program's resources.
  for (const TBuiltIn& builtIn : kBuiltIns) {
    const std::string path = folder + builtIn.FileName;
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
  }
  return list;
}

TTemplateLoading::TTemplateLoading(TFolder folder, TFindOpen findOpen)
    : folder_(std::move(folder)), findOpen_(std::move(findOpen)) {}

TTemplateLoading::~TTemplateLoading() = default;

TDocument* TTemplateLoading::Load(const std::string& name, std::unique_ptr<TDocument>& owned) {
  owned.reset();
  const std::string folder = folder_();
  const std::string path = TemplatePath(folder, name.empty() ? kNormalTemplateName : name);
  // An open document is looked for under the name as given and then under the resolved path; when
  // one is found, owned stays empty and the caller must not free the result.
  TDocument* open = findOpen_(name.empty() ? path : name);
  if (open == nullptr) open = findOpen_(path);
  if (open != nullptr) return open;
  // Restores the former value on every exit, thrown ones included, so a nested Load does not clear
  // the flag for the outer one.
  struct TLoading {
    bool& Flag;
    bool Was;
    explicit TLoading(bool& flag) : Flag(flag), Was(flag) { Flag = true; }
    ~TLoading() { Flag = Was; }
  } loading(loading_);
  const bool builtIn = IsBuiltInTemplate(folder, path);
  if (FileExists(path)) {
    owned = std::make_unique<TDocument>();
    TDocOpeningOptions options;
    options.FileName = path;
    // A failed load leaves owned empty, and the built-in copy further down is tried next.
    if (!LoadFrom(*owned, options)) owned.reset();
  } else if (!builtIn) {
    ShowError("Cannot open file \"" + path + "\"");
  }
  if (owned) return owned.get();
  // The program's own copy: of this template when it is built in, else of Normal.rtf.
  const TResourceData data = BuiltInTemplateData(builtIn ? path : kNormalTemplateName);
  if (data.Empty()) return nullptr;
  owned = std::make_unique<TDocument>();
  TDocOpeningOptions options;
  options.Source = TDocOpeningOptions::FromMemory;
  options.Data = data.Data;
  options.DataSize = static_cast<int32_t>(data.Size);
  options.Format = 0;
  if (!LoadFrom(*owned, options)) {
    owned.reset();
    return nullptr;
  }
  // The copy gets the path of the template it stands for, so a missing "Letter.rtf" yields a
  // document named after Normal.rtf in the templates folder.
  owned->FileName = builtIn ? path : TemplatePath(folder, kNormalTemplateName);
  return owned.get();
}

std::string TTemplateLoading::TemplateNameOf(int32_t format) {
  const TOptions* options = ProgramOptions();
  const TCodingManager coding(options ? options->General.Templates.Template : TCodingManager::DefaultTemplateNames());
  const std::string name = coding.GetTemplateFileName(format);
  return name.empty() ? kNormalTemplateName : name;
}

TDocument* TTemplateLoading::Acquire(int32_t format, const std::string& fileName) {
  if (loading_ || IsTemplateFile(folder_(), fileName)) return nullptr;
  std::unique_ptr<TDocument> owned;
  TDocument* found = Load(TemplateNameOf(format), owned);
  // Only a copy loaded here is kept in the map, under its own address; an already open document is
  // not entered, so Release on it erases nothing.
  if (owned) acquired_[found] = std::move(owned);
  return found;
}

void TTemplateLoading::Release(TDocument* templateDocument) { acquired_.erase(templateDocument); }

std::shared_ptr<const TStyleList> TTemplateLoading::StylesOf(const std::string& name) {
  if (loading_) return nullptr;
  std::unique_ptr<TDocument> owned;
  TDocument* found = Load(name, owned);
  if (found == nullptr) return nullptr;
  // The style list lives as long as its document: an open one outlives the caller.
  std::shared_ptr<TDocument> holder(std::move(owned));
  // The result points at the style list but shares ownership of the whole document; for an open
  // document the holder is empty and the pointer owns nothing.
  return std::shared_ptr<const TStyleList>(holder, &found->StyleList());
}

std::shared_ptr<const TStyleList> TTemplateLoading::LoadTemplateStyles(const std::string& name) {
  // StylesOf would turn an empty name into Normal.rtf, so it is stopped here.
  return name.empty() ? nullptr : StylesOf(name);
}

std::shared_ptr<const TStyleList> TTemplateLoading::DefaultTemplateStyles(int32_t format) {
  return StylesOf(TemplateNameOf(format));
}

std::vector<std::string> SessionDocumentNames(const std::string& list) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= list.size()) {
    // With no further ";" the end becomes the list's size, and start then passes it and ends the
    // loop: "a;;b" gives "a" at 0, an empty part at 2 and "b" at 3.
    const size_t end = std::min(list.find(';', start), list.size());
    if (end > start) names.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

}  // namespace tavelmir
