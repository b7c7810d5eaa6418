// Print mode: the documents of the command line printed as soon as they are
// open, on the printer the command line names ("PrintTo": no dialog), with
// the print dialog confirmed at once ("NoPrintDialog") or shown ("Print").
#pragma once

#include "document/ui/PrintDocument.h"

namespace tavelmir {

class TCommandLine;
class TMainForm;

// "PrintTo" names the printer after the file (the shell's print-to verb
// passes the switch, the file, the printer, the driver and the port).
TPrintRequest CommandLinePrintRequest(const TCommandLine& line);

// Every open document, in list order, activated and printed; the number of
// documents that printed. Failures have shown their message.
int PrintStartupDocuments(TMainForm& frame, const TPrintRequest& request);

}  // namespace tavelmir
