/*
 * Turns the command line's print switches into a request and prints the open documents with it.
 * PrintTo wins when both switches are given.
 */
#include "shell/startup/StartupPrinting.h"

#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "shell/FrameDocuments.h"
#include "shell/MainForm.h"
#include "shell/core/startup/CommandLine.h"

namespace tavelmir {

TPrintRequest CommandLinePrintRequest(const TCommandLine& line) {
  TPrintRequest request;
  if (line.HasSwitch(swPrintTo)) {
    request.Mode = TPrintRequest::PrintTo;
    const std::vector<std::string>& arguments = line.Arguments();
    // With fewer than three arguments there is no printer to read, and Printer keeps its default.
    if (arguments.size() >= 3) request.Printer = arguments[2];
  } else if (line.HasSwitch(swNoPrintDialog)) {
    request.Mode = TPrintRequest::NoDialog;
  }
  return request;
}

int PrintStartupDocuments(TMainForm& frame, const TPrintRequest& request) {
  TFrameDocuments& documents = frame.Documents();
  // A confirmed dialog keeps its printer set-up in the program's options.
  TOptions* program = ProgramOptions();
  TPrintOptions local;
  // A reference, so changes reach the program's options; without them they end with the local
  // copy.
  TPrintOptions& options = program ? program->Print : local;
  int printed = 0;
  for (int i = 0; i < documents.Count(); ++i) {
    TFrameDocument& document = documents.At(i);
    document.Activate();
    // A document that does not print is left out of the count and the loop goes on: one failure
    // among three gives 2.
    if (PrintDocument(document.DocumentModel(), options, &frame, request)) ++printed;
  }
  return printed;
}

}  // namespace tavelmir
