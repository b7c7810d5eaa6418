#pragma once

#include <string>
#include <vector>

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

// The documents of the last session ("DocsToReload"): the parts between
// ";", empty parts skipped.
std::vector<std::string> SessionDocumentNames(const std::string& list);

}  // namespace tavelmir
