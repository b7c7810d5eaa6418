#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editing/fields/TableOfContents.h"
#include "formats/files/LoadDocument.h"
#include "foundation/Resources.h"

namespace tavelmir {

// Document templates live in one folder of the user's data ("Templates/",
// beside the program only in a portable installation). Two are built in:
// "Normal.rtf" (resource "NORMAL") and "Plain.rtf" ("PLAIN"), both of type
// "DOCTEMPLATE"; they are written into the folder when missing there.
inline constexpr const char* kNormalTemplateName = "Normal.rtf";
inline constexpr const char* kPlainTemplateName = "Plain.rtf";

// The built-in template's bytes for a file name (its folder ignored; the
// name compared without regard to case); empty for any other name.
TResourceData BuiltInTemplateData(const std::string& fileName);
// The file is the folder's Normal.rtf or Plain.rtf.
bool IsBuiltInTemplate(const std::string& templatesFolder, const std::string& fullName);
// The file lies in the templates folder or below it.
bool IsTemplateFile(const std::string& templatesFolder, const std::string& fileName);
// A template name as given: absolute, or relative to the folder; "" is Normal.rtf.
std::string TemplatePath(const std::string& templatesFolder, const std::string& name);
// Writes each built-in template missing from the folder; an existing file,
// changed by the user, is kept.
void WriteBuiltInTemplates(const std::string& templatesFolder);
// Every file of the folder's tree (subfolders first), then the built-in
// templates not among them.
std::vector<std::string> ListTemplates(const std::string& templatesFolder);

// What choosing a template asks of the file dialog: the file the user
// picked, starting at a file (or, when that is empty, a folder); "" for Cancel.
using TAskTemplateFile = std::function<std::string(const std::string& file, const std::string& folder)>;
inline constexpr const char* kTemplatesFolderInformation =
    "Document templates should be stored under this folder (or any of its subfolder):\r\r\"%s\"";
// Asks for a template in the templates folder, starting at `name` (relative
// to the folder) when that file exists. A file outside the folder is refused
// with the information above (`inform`) and the dialog opens again. True and
// the chosen name relative to the folder when one was chosen.
bool ChooseDocumentTemplate(const std::string& templatesFolder, std::string& name, const TAskTemplateFile& ask,
                            const std::function<void(const std::string&)>& inform);

// The document list's templates: each loaded by name as the list loads
// them, and handed to the loader (the default template of Write and text
// files) and to the table of contents (the TOC styles of a named template
// and of the document format's default one).
class TTemplateLoading final : public TDefaultTemplates, public TTocTemplateSource {
 public:
  // The templates folder as it stands; the open document of a name, or nullptr.
  using TFolder = std::function<std::string()>;
  using TFindOpen = std::function<TDocument*(const std::string& name)>;
  TTemplateLoading(TFolder folder, TFindOpen findOpen);
  ~TTemplateLoading() override;

  // A template by name (as given, or relative to the templates folder; ""
  // is Normal.rtf): an open document of that name, else a window-less copy
  // loaded from its file or, for a built-in one, from the program (a name
  // neither open nor on disk is told and Normal.rtf stands in). Null when
  // nothing could be read. `owned` holds what the caller frees.
  TDocument* Load(const std::string& name, std::unique_ptr<TDocument>& owned);
  // The template name of a document format, from the options' six slots.
  static std::string TemplateNameOf(int32_t format);

  // TDefaultTemplates: none for a file inside the templates folder.
  TDocument* Acquire(int32_t format, const std::string& fileName) override;
  void Release(TDocument* templateDocument) override;
  // TTocTemplateSource: an empty name is no template.
  std::shared_ptr<const TStyleList> LoadTemplateStyles(const std::string& name) override;
  std::shared_ptr<const TStyleList> DefaultTemplateStyles(int32_t format) override;

 private:
  std::shared_ptr<const TStyleList> StylesOf(const std::string& name);

  TFolder folder_;
  TFindOpen findOpen_;
  std::map<TDocument*, std::unique_ptr<TDocument>> acquired_;
  // A template that is itself a text file outside the folder asks for no template of its own.
  bool loading_ = false;
};

// The documents of the last session ("DocsToReload"): the parts between
// ";", empty parts skipped.
std::vector<std::string> SessionDocumentNames(const std::string& list);

}  // namespace tavelmir
