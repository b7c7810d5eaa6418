#pragma once

#include <string>

#include "dialogs/core/DefaultTemplate.h"

namespace tavelmir {

class TFrameDocuments;

// The template of new documents as the frame's documents hold it: the
// options' template of the default document format, open as a document or
// loaded without a window from the templates folder (or from the program).
class TFrameDefaultTemplate final : public TDefaultTemplate {
 public:
  // `templateName`: as the options name templates; empty takes the options'.
  explicit TFrameDefaultTemplate(TFrameDocuments& documents, std::string templateName = {})
      : documents_(documents), templateName_(std::move(templateName)) {}

  std::string FileName() override;
  bool Change(const std::function<void(TDocument&)>& change) override;

 private:
  // The name as the options give it (relative to the templates folder or absolute).
  std::string TemplateName() const;

  TFrameDocuments& documents_;
  std::string templateName_;
};

}  // namespace tavelmir
