#include "shell/core/DocumentTemplates.h"

#include <algorithm>
#include <filesystem>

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
  for (const TBuiltIn& builtIn : kBuiltIns) {
    const std::string path = folder + builtIn.FileName;
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
  }
  return list;
}

std::vector<std::string> SessionDocumentNames(const std::string& list) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(';', start), list.size());
    if (end > start) names.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

}  // namespace tavelmir
