#include "shell/FrameDefaultTemplate.h"

#include <filesystem>
#include <memory>

#include "document/model/Document.h"
#include "formats/files/FormatTable.h"
#include "formats/files/SaveDocument.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "shell/FrameDocuments.h"
#include "shell/core/DocumentTemplates.h"

namespace tavelmir {

std::string TFrameDefaultTemplate::TemplateName() const {
  if (!templateName_.empty()) return templateName_;
  const TOptions* options = ProgramOptions();
  if (!options) return kNormalTemplateName;
  const TDefaultDocTemplates& templates = options->General.Templates;
  const std::string& name = templates.Template[static_cast<size_t>(TCodingManager::TemplateSlotOf(templates.DefDocFmt))];
  return name.empty() ? kNormalTemplateName : name;
}

std::string TFrameDefaultTemplate::FileName() {
  return std::filesystem::path(TemplateName()).filename().string();
}

bool TFrameDefaultTemplate::Change(const std::function<void(TDocument&)>& change) {
  std::unique_ptr<TDocument> owned;
  const std::string name = TemplateName();
  TDocument* target = documents_.LoadTemplate(name, owned);
  if (!target) return false;
  // A missing template was told and Normal.rtf stood in: that one was not asked about.
  if (owned && owned->FileName != TemplatePath(documents_.TemplatesFolderPath, name)) return false;
  change(*target);
  // An open template keeps the change until its user saves it.
  if (!owned) return true;
  // Its own format, unless that cannot be written here without asking (a password).
  const int32_t format = IsFormatWritable(owned->Format) && owned->Format != kEncryptedFormat ? owned->Format : dfRtf;
  return documents_.FileCommands().SaveRangeAs(*owned, WholeDocumentRange(*owned), owned->FileName, format);
}

}  // namespace tavelmir
