#pragma once

#include "document/layout/PageFieldResults.h"

namespace tavelmir {

// The page-field services of the program: the page and statistics fields of
// TPageFieldResults, and the story text operations, the document-properties
// dialog and the saved mark over editing. The story operations file their
// records into the edit's operation and do nothing outside one (a sink that
// is no TOperation).
class TProgramPageFieldServices : public TPageFieldResults {
 public:
  void DeleteStoryText(TDocument& document, TField& story, TEditChangeInfo& change,
                       TSubOperationSink* operation) override;
  TField* CopyStory(TDocument& document, const TField& source, TEditChangeInfo& change,
                    TSubOperationSink* operation) override;
  // The record dialog on a copy of the document's properties, taken on OK.
  bool ShowDocumentProperties(TDocument& document) override;
  void MarkSavedStateUnreachable(TDocument& document) override;
};

// Installs TProgramPageFieldServices for the process; nil-safe to call again.
void InstallProgramPageFieldServices();

// Registers the worker of Same As Previous (kind 47), which links or
// unlinks the edited header or footer through these services.
void RegisterSameAsPreviousWorker();

}  // namespace tavelmir
