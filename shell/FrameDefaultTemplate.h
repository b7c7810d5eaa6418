#pragma once

#include "dialogs/core/DefaultTemplate.h"

namespace tavelmir {

class TFrameDocuments;

// The template of new documents as the frame's documents hold it: the
// options' template of the default document format, open as a document or
// loaded without a window from the templates folder (or from the program).
class TFrameDefaultTemplate final : public TDefaultTemplate {
 public:
  explicit TFrameDefaultTemplate(TFrameDocuments& documents) : documents_(documents) {}

  std::string FileName() override;
  bool Change(const std::function<void(TDocument&)>& change) override;

 private:
  // The name as the options give it (relative to the templates folder or absolute).
  std::string TemplateName() const;

  TFrameDocuments& documents_;
};

}  // namespace tavelmir
